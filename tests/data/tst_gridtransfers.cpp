// Transfers between flex grid columns and table columns (the stage lists of the input form), and the
// flex grid view itself.

#include "FakeMainServices.h"
#include "data/clsDATEN.h"
#include "platform/Connection.h"
#include "platform/FlexGrid.h"
#include "platform/RecordSet.h"

#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace plova;
using plova::test::FakeMainServices;

// Runs clsDATEN's transfers between a FlexGrid and table E3: DFTF writes a grid column into a
// table column, DTFF and DTFFM read one back. The database is a template copy that init() opens
// afresh for each test. A typical test stores known rows with storeStages(), lays out a grid with
// grid(), transfers, and compares what stages() or column() reads back. Answers to message boxes
// must be queued before the transfer that asks. The last tests check the FlexGrid view without the
// database.
class TestGridTransfers : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: the database copy lies in m_dir, and m_data is built on
    // *m_main. Destruction in reverse order, as in cleanup(), keeps what is used alive longer than
    // its user.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeMainServices> m_main;
    std::unique_ptr<clsDATEN> m_data;
    std::unique_ptr<QTableWidget> m_table;

    // Usable only between init() and cleanup(), since m_main is null outside them.
    Connection& db() { return *m_main->cnnX(); }

    // A stage-list grid: one fixed caption row, columns NR and SI, the given data rows.
    FlexGrid grid(const QList<QStringList>& rows)
    {
        // The view writes into m_table, so a second call within one test overwrites the first
        // grid's cells instead of making another grid.
        FlexGrid g(*m_table);
        g.setFixedCols(0);
        g.setCols(2);
        // The extra row is the caption. The size must be set before any text, because
        // setTextMatrix() throws VbError outside the grid.
        g.setRows(1 + int(rows.size()));
        g.setTextMatrix(0, 0, "Nr.");
        g.setTextMatrix(0, 1, "{g,1}s [kN/m²]");
        // value(c) gives an empty string for a row with fewer than two texts, so short rows leave
        // blank cells.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 2; ++c)
                g.setTextMatrix(r + 1, c, rows[r].value(c));
        return g;
    }
    // Rows of sample 12 in NR order as "NR:SI".
    QStringList stages(int id = 12)
    {
        QStringList result;
        RecordSet rows(db(), "SELECT NR, SI FROM E3 WHERE ID = ? ORDER BY NR", {Variant(id)});
        for (; !rows.atEnd(); rows.moveNext()) {
            // NULL gets its own word so that it can't pass for 0. QString::number() ignores the
            // default locale, so expected values have a decimal point (200.5) even though the
            // grids use a comma.
            auto text = [](const Variant& v) { return v.isNull() ? QString("NULL") : QString::number(v.toDouble()); };
            result.append(text(rows.field(0)) + ":" + text(rows.field(1)));
        }
        return result;
    }
    void storeStages(int count)
    {
        // SI follows from NR as 10 * (NR + 1), so five stages hold 10, 20, 30, 40 and 50.
        for (int nr = 0; nr < count; ++nr)
            db().execute("INSERT INTO E3 (ID, NR, SI) VALUES (12, ?, ?)", {Variant(nr), Variant(10.0 * (nr + 1))});
        // A row of another sample, which shows whether a transfer for sample 12 touches rows
        // outside its own.
        db().execute("INSERT INTO E3 (ID, NR, SI) VALUES (13, 0, 77)");
    }
    // Saves a grid as the input form does: column 0 into NR, column 1 into SI, visited in NR order.
    bool save(const FlexGrid& g)
    {
        // SI is not attempted when the NR transfer returns false. Tests that expect exactly one
        // box call DFTF for a single column instead.
        return m_data->DFTF("NR", g, "0", {.SPI1 = "NR"}) && m_data->DFTF("SI", g, "1", {.SPI1 = "NR"});
    }
    QStringList column(const FlexGrid& g, int col)
    {
        QStringList texts;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            texts.append(g.TextMatrix(r, col));
        return texts;
    }
    void verifyNoUnexpectedBox()
    {
        // A failed QVERIFY2 leaves only this helper, not the calling test, so tests call it as
        // their last step.
        QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
    }

private slots:
    void init()
    {
        // The grid texts are German: "200,5" has a decimal comma and "1.000,0" a grouping point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_dir = std::make_unique<QTemporaryDir>();
        m_main = std::make_unique<FakeMainServices>();
        m_main->openTemplateCopy(m_dir->path());
        m_data = std::make_unique<clsDATEN>(*m_main);
        m_data->setETABELLE("E3");
        // The same id is the default of stages() and is written out in storeStages(); the three
        // must agree.
        m_data->setESPIDW(12);
        m_table = std::make_unique<QTableWidget>();
    }
    void cleanup()
    {
        m_table.reset();
        m_data.reset();
        m_main.reset();
        m_dir.reset();
        // The default locale is global to the process and would otherwise outlast the test.
        QLocale::setDefault(QLocale::c());
    }

    void gridOverStoredRows_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("3 rows over 5: two deleted") << 5;
        QTest::newRow("3 rows over 1: two added") << 1;
        QTest::newRow("3 rows over none") << 0;
    }
    void gridOverStoredRows()
    {
        QFETCH(int, stored);
        storeStages(stored);
        // Covers blanks around a number and a decimal comma: " 100 " is stored as 100 and "200,5"
        // as 200.5.
        QVERIFY(save(grid({{"0", "50"}, {"1", " 100 "}, {"2", "200,5"}})));
        QCOMPARE(stages(), QStringList({"0:50", "1:100", "2:200.5"}));
        QCOMPARE(stages(13), QStringList{"0:77"});
        verifyNoUnexpectedBox();
    }

    void disabledGridDeletesTheSamplesRows()
    {
        storeStages(4);
        FlexGrid g = grid({{"", ""}});
        // The disabled state makes the difference: an enabled grid with a blank cell keeps its row
        // and stores NULL, while this one removes all four rows without asking.
        g.setEnabled(false);
        QVERIFY(save(g));
        QCOMPARE(stages(), QStringList());
        QCOMPARE(stages(13), QStringList{"0:77"});
        verifyNoUnexpectedBox();
    }

    void blankCellStoresNull()
    {
        storeStages(2);
        QVERIFY(save(grid({{"0", "  "}, {"1", "3"}})));
        QCOMPARE(stages(), QStringList({"0:NULL", "1:3"}));
    }

    void refusedValue_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("after");
        // Row 1 keeps its stored 20 because "abc" is refused, row 2 becomes 300, and NR 3 is
        // deleted because the grid has only three data rows.
        QTest::newRow("OK goes on with the other rows")
            << int(MsgResult::Ok) << true << QStringList({"0:50", "1:20", "2:300"});
        // The valid 50 of the first row must not remain either, so a cancelled transfer leaves no
        // partial result.
        QTest::newRow("Cancel leaves the table as it was")
            << int(MsgResult::Cancel) << false << QStringList({"0:10", "1:20", "2:30", "3:40"});
    }
    void refusedValue()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QStringList, after);
        storeStages(4);
        FlexGrid g = grid({{"0", "50"}, {"1", "abc"}, {"2", "300"}});
        g.setIndex(1);
        // Queued first because DFTF asks while it runs and returns only after the answer.
        m_main->scripted().queueMessage(MsgResult(answer));
        QCOMPARE(m_data->DFTF("SI", g, "1", {.SPI1 = "NR"}), result);
        const MessageRequest& box = m_main->scripted().lastMessage();
        QVERIFY2(box.text.startsWith("Werte der Spalte SI der Tabelle E3 können nicht in die Spalte 1\r\n"
                                     "der FlexGrid-Tabelle 1 geschrieben werden!\r\nVB-Error: "),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains("SI"), qPrintable(box.text));
        QCOMPARE(box.title, QString("Datenfehler"));
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(stages(), after);
        verifyNoUnexpectedBox();
    }

    void readIntoGrid_data()
    {
        QTest::addColumn<int>("gridRows"); // data rows before the read
        QTest::addColumn<int>("znr");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("si");
        // The row count includes the caption: five values and one caption make 6.
        QTest::newRow("grows to hold five rows") << 2 << 0 << 6 << QStringList({"10", "20", "30", "40", "50"});
        QTest::newRow("ZNR 1 starts at the first data row")
            << 2 << 1 << 6 << QStringList({"10", "20", "30", "40", "50"});
        // One caption, two old rows and five values make 8 rows, with the first value in grid row
        // 3.
        QTest::newRow("ZNR 2 starts at row 3")
            << 2 << 2 << 8 << QStringList({"alt", "alt", "10", "20", "30", "40", "50"});
        QTest::newRow("longer grid keeps its extra rows")
            << 7 << 0 << 8 << QStringList({"10", "20", "30", "40", "50", "alt", "alt"});
    }
    void readIntoGrid()
    {
        QFETCH(int, gridRows);
        QFETCH(int, znr);
        QFETCH(int, rows);
        QFETCH(QStringList, si);
        storeStages(5);
        QList<QStringList> data;
        for (int r = 0; r < gridRows; ++r)
            data.append(QStringList{"x", "alt"});
        FlexGrid g = grid(data);
        // Disabled beforehand, so that the checks below prove that a read which finds rows enables
        // the grid again.
        g.setEnabled(false);
        QVERIFY(m_data->DTFF("SI", g, "1", {.SPI1 = "NR"}, std::int16_t(znr)));
        QCOMPARE(g.Rows(), rows);
        QCOMPARE(column(g, 1), si);
        QVERIFY(g.Enabled());
        QCOMPARE(g.BackColor(), FlexGrid::windowBackground());
        QCOMPARE(g.TextMatrix(0, 1), QString("{g,1}s [kN/m²]"));
        verifyNoUnexpectedBox();
    }

    void nullKeepsItsCell()
    {
        storeStages(3);
        db().execute("UPDATE E3 SET SI = NULL WHERE ID = 12 AND NR = 1");
        FlexGrid g = grid({{"", "a"}, {"", "b"}, {"", "c"}});
        // The row with NULL still takes its place: "b" stays, and 30 lands in the third row rather
        // than moving up.
        QVERIFY(m_data->DTFFM("SI", g, "1", {.SPI1 = "NR"}));
        QCOMPARE(column(g, 1), QStringList({"10", "b", "30"}));
    }

    void emptySelectionDisablesTheGrid()
    {
        FlexGrid g = grid({{"0", "15"}});
        // Sample 12 has no stages yet. An empty selection counts as success and shows in the
        // grid's state, not in the result.
        QVERIFY(m_data->DTFF("SI", g, "1", {.SPI1 = "NR"}));
        QVERIFY(!g.Enabled());
        QCOMPARE(g.BackColor(), g.BackColorFixed());
        // The old text stays in the cell, so only the disabled state tells that the grid is empty.
        QCOMPARE(column(g, 1), QStringList{"15"});
        // Saved again, the disabled grid stores nothing.
        storeStages(2);
        QVERIFY(save(g));
        QCOMPARE(stages(), QStringList());
    }

    void roundTripInTheLocale()
    {
        QVERIFY(save(grid({{"0", " 2,5 "}, {"1", "1.000,0"}, {"2", "12"}})));
        QCOMPARE(stages(), QStringList({"0:2.5", "1:1000", "2:12"}));
        FlexGrid g(*m_table);
        // Drops the data rows just saved from the shared m_table, so the texts compared below can
        // come only from the database.
        g.setRows(1);
        QVERIFY(m_data->DTFF("NR", g, "0", {.SPI1 = "NR"}) && m_data->DTFF("SI", g, "1", {.SPI1 = "NR"}));
        QCOMPARE(column(g, 0), QStringList({"0", "1", "2"}));
        // Numbers return in the locale's form but without grouping: "1.000,0" comes back as
        // "1000".
        QCOMPARE(column(g, 1), QStringList({"2,5", "1000", "12"}));
    }

    void badColumnNumber()
    {
        storeStages(2);
        FlexGrid g = grid({{"0", "1"}});
        m_main->scripted().queueMessage(MsgResult::Cancel);
        QVERIFY(!m_data->DFTF("SI", g, "x", {.SPI1 = "NR"}));
        QCOMPARE(stages(), QStringList({"0:10", "1:20"}));
        // Writing and reading each show a box of their own, so each needs its own answer.
        m_main->scripted().queueMessage(MsgResult::Cancel);
        QVERIFY(!m_data->DTFF("SI", g, "x", {.SPI1 = "NR"}));
        QVERIFY(m_main->scripted().lastMessage().text.contains("eingelesen werden!"));
    }

    void badColumnNumberFillsNoOtherColumn()
    {
        storeStages(2);
        FlexGrid g = grid({{"a", "b"}});
        m_main->scripted().queueMessage(MsgResult::Ok);
        m_main->scripted().queueMessage(MsgResult::Ok);
        QVERIFY(m_data->DTFF("SI", g, "x", {.SPI1 = "NR"}));
        // One box for each of the two stored rows. After OK the read goes on and returns true,
        // though no value was placed.
        QCOMPARE(m_main->scripted().messages().size(), 2);
        // The grid still grew from one data row to two; the new row is blank in both columns.
        QCOMPARE(column(g, 0), QStringList({"a", ""}));
        QCOMPARE(column(g, 1), QStringList({"b", ""}));
        verifyNoUnexpectedBox();
    }

    // Only the grid's own switch marks an emptied grid: a grid in a window disabled for a while holds
    // its rows all the same.
    void gridInADisabledWindowIsWritten()
    {
        storeStages(3);
        QWidget window;
        auto* table = new QTableWidget(&window);
        FlexGrid g(*table);
        g.setCols(2);
        g.setRows(3);
        for (int r = 1; r < 3; ++r) {
            g.setTextMatrix(r, 0, QString::number(r - 1));
            g.setTextMatrix(r, 1, QString::number(5 * r));
        }
        // Qt reports a child of a disabled window as disabled too, so Enabled() must not simply
        // follow the widget's effective state.
        window.setEnabled(false);
        QVERIFY(g.Enabled());
        QVERIFY(save(g));
        QCOMPARE(stages(), QStringList({"0:5", "1:10"}));
        g.setEnabled(false);
        // Enabling the window must not enable a grid that was switched off itself.
        window.setEnabled(true);
        QVERIFY(!g.Enabled());
        verifyNoUnexpectedBox();
    }

    void enabledGridWithoutDataRows_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("OK saves it as empty") << int(MsgResult::Ok) << true << QStringList();
        QTest::newRow("Cancel keeps the rows") << int(MsgResult::Cancel) << false << QStringList({"0:10", "1:20"});
    }
    void enabledGridWithoutDataRows()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QStringList, after);
        storeStages(2);
        // Only the caption row exists. Unlike a disabled grid, this one is not silently taken as
        // empty: the user is asked first.
        FlexGrid g = grid({});
        m_main->scripted().queueMessage(MsgResult(answer));
        QCOMPARE(m_data->DFTF("SI", g, "1", {.SPI1 = "NR"}), result);
        QVERIFY2(m_main->scripted().lastMessage().text.contains("geschrieben werden!\r\nVB-Error: 9\r\n"),
                 qPrintable(m_main->scripted().lastMessage().text));
        QCOMPARE(stages(), after);
        verifyNoUnexpectedBox();
    }

    void flexGridView()
    {
        FlexGrid g(*m_table);
        QCOMPARE(g.FixedRows(), 1);
        g.setCols(3);
        g.setRows(4);
        g.setFixedCols(1);
        g.setTextMatrix(2, 1, "x");
        // A second view of the same table sees the same grid.
        FlexGrid other(*m_table);
        QCOMPARE(other.TextMatrix(2, 1), QString("x"));
        QCOMPARE(other.FixedCols(), 1);
        QCOMPARE(other.TextMatrix(3, 2), QString());
        // Row 4 and column 3 are the first indexes past a grid of 4 rows and 3 columns.
        QVERIFY_THROWS_EXCEPTION(VbError, other.TextMatrix(4, 0));
        QVERIFY_THROWS_EXCEPTION(VbError, other.setTextMatrix(0, 3, "y"));
        g.setColWidth(1, 1701);
        QVERIFY(qAbs(g.ColWidth(1) - 1701) < 30);
        // Shrinking discards the cells, so the "x" in row 2 must not reappear when the grid grows
        // again.
        g.setRows(2);
        g.setRows(4);
        QCOMPARE(g.TextMatrix(2, 1), QString());
        // Fixed cells show the fixed colour and cannot be selected.
        QCOMPARE(m_table->item(0, 2)->background().color(), g.BackColorFixed());
        QVERIFY(!(m_table->item(1, 0)->flags() & Qt::ItemIsSelectable));
        // The index belongs to the table and not to the view, so the other view sees it.
        g.setIndex(2);
        QCOMPARE(other.Index(), 2);
    }

    // An enabled and an emptied stage grid side by side, for a person to look at.
    void gridLook()
    {
        QWidget window;
        window.resize(420, 160);
        auto* filled = new QTableWidget(&window);
        auto* emptied = new QTableWidget(&window);
        filled->setGeometry(5, 5, 200, 150);
        emptied->setGeometry(215, 5, 200, 150);
        for (QTableWidget* table : {filled, emptied}) {
            FlexGrid g(*table);
            g.setFixedCols(0);
            g.setCols(2);
            g.setRows(4);
            g.setTextMatrix(0, 0, "Nr.");
            g.setTextMatrix(0, 1, "Spannung");
            for (int r = 1; r < 4; ++r) {
                g.setColAlignment(1, 7);
                g.setTextMatrix(r, 0, QString::number(r - 1));
                g.setTextMatrix(r, 1, QLocale().toString(12.5 * r));
            }
        }
        // Temporary views suffice here because the grid's state is kept with the table widget.
        FlexGrid(*emptied).setRows(2);
        FlexGrid(*emptied).setTextMatrix(1, 0, "");
        FlexGrid(*emptied).setTextMatrix(1, 1, "");
        FlexGrid(*emptied).setBackColor(FlexGrid(*emptied).BackColorFixed());
        FlexGrid(*emptied).setEnabled(false);
        // Without this variable no picture is written and nothing is checked; with it, a failed
        // save fails the test.
        const QString folder = qEnvironmentVariable("PLOVA_TEST_OUTPUT");
        if (!folder.isEmpty())
            QVERIFY(window.grab().save(folder + "/flexgrid.png"));
    }
};

QTEST_MAIN(TestGridTransfers)
#include "tst_gridtransfers.moc"
