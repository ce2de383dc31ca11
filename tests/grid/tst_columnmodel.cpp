// The grid editor's attachment and column model: defaults, resets, column types and fixed columns, index
// start and end values with the row counts and numbers they give, the cell accessor and the coupled editor.

#include "GridWindow.h"

#include <QLocale>

using namespace plova;
using namespace plova::test;

// Drives the editor's members on a small window and reads the result back from the grid, so a rule
// is checked where the user would see it. The tests build their own window or editor, and the
// scripted dialog service answers message boxes from a queue and records them. Order matters in
// the setters: widths reset many of the other lists, types reset the start values, and end values
// set the row count. The closing check for unexpected boxes catches a message that was not queued.
class TestColumnModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, so the tests share the German locale with its decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void attachingGivesTheDefaults()
    {
        GridWindow w(2);
        w.attach();
        const FlexGrid g = w.grid();
        QCOMPARE(g.Cols(), 2);
        QCOMPARE(g.Rows(), 2); // the caption row and one empty data row
        QCOMPARE(g.FixedRows(), 1);
        QCOMPARE(g.FixedCols(), 0);
        for (int c = 0; c < 2; ++c) {
            // 15 mm = 850.5 twips, as near as the screen's pixels allow.
            QVERIFY2(qAbs(g.ColWidth(c) - 850) <= 15, qPrintable(QString::number(g.ColWidth(c))));
            QCOMPARE(g.TextMatrix(0, c), QString("I%1").arg(c + 1));
            QCOMPARE(w.flx.ELSTTT().at(c).toString(), QString("SpaltenNr.%1").arg(c + 1));
            QCOMPARE(w.flx.ELSTYP().at(c).toInteger(), std::int16_t(0));
            // In the MSFlexGrid alignment codes 7 is right and centred vertically, 4 is centred
            // both ways and 1 is left. Data cells start on the right, captions in the centre.
            QCOMPARE(g.ColAlignment(c), 7);
            QCOMPARE(g.FixedAlignment(c), 4);
            QCOMPARE(g.TextMatrix(1, c), QString());
        }
        QVERIFY(w.flx.EBOH());
        QCOMPARE(w.flx.EDET(), std::int16_t(-1));
        QCOMPARE(g.Font().name, QString("Arial"));
        QCOMPARE(g.Font().size, 11.0);
        QCOMPARE(g.ForeColor(), QColor(Qt::black));
        QVERIFY(g.Enabled());
        QVERIFY(w.txt->isHidden());
        QVERIFY(w.cbo->isHidden());
        QCOMPARE(w.txt->text(), QString());
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void secondWidthsResetTheDescriptionButKeepSomeLists()
    {
        GridWindow w(2);
        w.attach();
        // The lists get values that differ from the defaults, so that the checks below can tell a
        // reset from a value that was kept.
        w.flx.setELST1(list({"Lfd.", "{g,1}s"}));
        w.flx.setELST2(list({"Nr.", "[kN/m²]"}));
        w.flx.setELSTTT(list({"Laufende Nummer", "Sigma"}));
        w.flx.setELFORMAT(list({"#0", "#0"}));
        w.flx.setELA(list({1, 0}));
        w.flx.setELMIN(list({0, 0}));
        w.flx.setELMAX(list({10, 100}));
        w.flx.setELINDEXMIN(list({1, 1}));
        w.flx.setELINDEXMAX(3);
        w.flx.setELSELEK(list({"A", "B"}));
        w.flx.setELSTYP(list({1, 0}));
        w.flx.setEBOH(false);

        // The number of widths sets the number of columns: three widths turn the two-column grid
        // into one with three, and the captions, types, formats, alignments and bounds fall back
        // to their defaults for the new count.
        w.flx.setELSB(list({12.5, 12.5, 20.0}));
        const FlexGrid g = w.grid();
        QCOMPARE(g.Cols(), 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(g.TextMatrix(0, c), QString("I%1").arg(c + 1));
            QCOMPARE(w.flx.ELST1().at(c).toString(), QString("I%1").arg(c + 1));
            QCOMPARE(w.flx.ELSTTT().at(c).toString(), QString("SpaltenNr.%1").arg(c + 1));
            QCOMPARE(w.flx.ELSTYP().at(c).toInteger(), std::int16_t(0));
            QVERIFY(w.flx.ELFORMAT().at(c).isEmpty());
            // Code 2 is the default alignment and gives the grid's 7, checked below. Column 0 had
            // code 1 before.
            QCOMPARE(w.flx.ELA().at(c).toInteger(), std::int16_t(2));
            QVERIFY(w.flx.ELMIN().at(c).isEmpty());
            QVERIFY(w.flx.ELMAX().at(c).isEmpty());
            QCOMPARE(g.ColAlignment(c), 7);
        }
        // The types (1, 0) had made the first column fixed. With the types back at 0 there is no
        // index column left to fix.
        QCOMPARE(g.FixedCols(), 0);
        QVERIFY(w.flx.EBOH());
        // Kept: the second caption line, the index lists and the import keys.
        QCOMPARE(w.flx.ELST2().at(1).toString(), QString("[kN/m²]"));
        // The list still has two entries although the grid now has three columns, so code that
        // walks the columns cannot count on a start value for each of them.
        QCOMPARE(w.flx.ELINDEXMIN().size(), 2);
        QCOMPARE(w.flx.ELINDEXMAX().toInteger(), std::int16_t(3));
        QCOMPARE(w.flx.ELSELEK().at(0).toString(), QString("A"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // The fixed columns follow the unbroken run of levels 1, 2, 3. For (1,2,3,0) that gives 3; for
    // (1,3) level 2 is missing, so the run ends after level 1 and gives 1; for (2,0) it never
    // begins and gives 0.
    void typesGiveFixedColumnsAndNumbering_data()
    {
        QTest::addColumn<Variant>("types");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<QStringList>("firstRow"); // the first data row after numbering, "" where untouched

        QTest::newRow("(1,0)") << list({1, 0}) << 1 << QStringList{"0", ""};
        QTest::newRow("(1,2,3,0)") << list({1, 2, 3, 0}) << 3 << QStringList{"0", "0", "0", ""};
        QTest::newRow("(2,0) no level 1: no numbering") << list({2, 0}) << 0 << QStringList{"", ""};
        QTest::newRow("(1,3) only level 1") << list({1, 3}) << 1 << QStringList{"0", ""};
        // Two columns claim level 1. The count of fixed columns is still 1, but the number goes to
        // the second column and the first stays blank.
        QTest::newRow("(1,1) the later one") << list({1, 1}) << 1 << QStringList{"", "0"};
        // A short list: the missing column is a number column, not an index column.
        QTest::newRow("(1) short") << list({1}) << 1 << QStringList{"0", ""};
        QTest::newRow("() empty") << Variant::array(0) << 0 << QStringList{"", ""};
    }

    void typesGiveFixedColumnsAndNumbering()
    {
        QFETCH(Variant, types);
        QFETCH(int, fixed);
        QFETCH(QStringList, firstRow);
        // The window's width comes from the expected row and not from the type list, which lets a
        // list be shorter than the grid: (1) and the empty list both meet two columns.
        GridWindow w(int(firstRow.size()));
        w.attach();
        // Setting the types numbers the rows by itself; no separate call to NUMMERIEREN is needed
        // for the "0" expected below.
        w.flx.setELSTYP(types);
        const FlexGrid g = w.grid();
        QCOMPARE(g.FixedCols(), fixed);
        for (int c = 0; c < firstRow.size(); ++c)
            QCOMPARE(g.TextMatrix(1, c), firstRow.at(c));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void shortCaptionListIsReportedAndSkipped()
    {
        GridWindow w(3);
        w.attach();
        // Three columns and one caption leave two columns without an entry. Each gives its own
        // box, and Ok goes on with the next column, so two answers are needed. Error 9 is Visual
        // Basic's "subscript out of range".
        w.dialogs.queueMessages({MsgResult::Ok, MsgResult::Ok});
        w.flx.setELST1(list({"Lfd."}));
        QCOMPARE(w.dialogs.messages().size(), 2);
        QCOMPARE(w.dialogs.lastMessage().title, QString("MSFlexGrid / LST1"));
        QVERIFY(w.dialogs.lastMessage().text.startsWith("VB-Error: 9\r\n"));
        QCOMPARE(w.grid().TextMatrix(0, 0), QString("Lfd."));
        // A column without an entry keeps the caption it had, here the default from attaching.
        QCOMPARE(w.grid().TextMatrix(0, 1), QString("I2"));
        QCOMPARE(w.grid().TextMatrix(0, 2), QString("I3"));
        // Cancel leaves the member at the first missing caption.
        w.dialogs.queueMessage(MsgResult::Cancel);
        w.flx.setELST1(Variant::array(0));
        // The empty list would miss three captions, but Cancel ends the loop after one box: two
        // from before plus one makes 3.
        QCOMPARE(w.dialogs.messages().size(), 3);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void shortAlignmentListTakesRightForTheRest()
    {
        GridWindow w(3);
        w.attach();
        // Code 1 centres column 0. The two columns without a code take the right alignment and,
        // unlike missing captions, raise no message.
        w.flx.setELA(list({1}));
        QCOMPARE(w.grid().ColAlignment(0), 4);
        QCOMPARE(w.grid().ColAlignment(1), 7);
        QCOMPARE(w.grid().ColAlignment(2), 7);
        // A code outside 0 to 2 keeps the column's alignment; the caption stays centred.
        w.flx.setELA(list({0, 3, 2}));
        QCOMPARE(w.grid().ColAlignment(0), 1);
        // The 7 was left by the short list above; code 3 does not touch it.
        QCOMPARE(w.grid().ColAlignment(1), 7);
        QCOMPARE(w.grid().FixedAlignment(1), 4);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // The row count is the product of the spans of the levels below level 1. End values begin with
    // level 2, as level 1 just counts on: with starts 1, 1, 1 and ends 2, 3 there are 2 x 3 = 6
    // rows.
    void indexStartAndEndValuesSetRowsAndNumbers_data()
    {
        QTest::addColumn<Variant>("types");
        QTest::addColumn<Variant>("starts");
        QTest::addColumn<Variant>("ends");
        QTest::addColumn<QStringList>("numbers"); // the index columns of each data row joined by "/"

        QTest::newRow("two levels") << list({1, 2, 0}) << list({1, 1}) << Variant(3)
                                    << QStringList{"1/1", "1/2", "1/3"};
        QTest::newRow("three levels") << list({1, 2, 3, 0}) << list({1, 1, 1}) << list({2, 3})
                                      << QStringList{"1/1/1", "1/1/2", "1/1/3", "1/2/1", "1/2/2", "1/2/3"};
        // A single start value belongs to level 1 and a single end value to level 2. So level 1
        // shows 5, level 2 runs from its default start 0 to 7, and that makes 8 rows.
        QTest::newRow("start 5, end 7") << list({1, 2}) << Variant(5) << Variant(7)
                                        << QStringList{"5/0", "5/1", "5/2", "5/3", "5/4", "5/5", "5/6", "5/7"};
        QTest::newRow("no end values: one row") << list({1, 0}) << Variant(4) << Variant() << QStringList{"4"};
    }

    void indexStartAndEndValuesSetRowsAndNumbers()
    {
        QFETCH(Variant, types);
        QFETCH(Variant, starts);
        QFETCH(Variant, ends);
        QFETCH(QStringList, numbers);
        GridWindow w(types.size());
        w.attach();
        // The types come first because setting them puts the start values back to 0; set later,
        // they would wipe out the starts under test.
        w.flx.setELSTYP(types);
        w.flx.setELINDEXMIN(starts);
        w.flx.setELINDEXMAX(ends);
        const FlexGrid g = w.grid();
        QCOMPARE(g.Rows() - g.FixedRows(), int(numbers.size()));
        // The expected text gives the number of index columns: "1/1/1" has two slashes, so three
        // levels, read from the leftmost three columns.
        const int levels = int(numbers.first().count('/')) + 1;
        for (int i = 0; i < numbers.size(); ++i) {
            QStringList cells;
            for (int c = 0; c < levels; ++c)
                cells.append(g.TextMatrix(g.FixedRows() + i, c));
            QCOMPARE(cells.join('/'), numbers.at(i));
        }
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void typesAfterEndValuesKeepRowsAndRenumberFromZero()
    {
        GridWindow w(3);
        w.attach();
        w.flx.setELSTYP(list({1, 2, 0}));
        w.flx.setELINDEXMIN(list({1, 1}));
        // Level 2 runs from 1 to 2, which gives two data rows; with the caption row the grid has
        // 3.
        w.flx.setELINDEXMAX(2);
        QCOMPARE(w.grid().Rows(), 3);
        w.flx.setELSTYP(list({1, 2, 0}));
        QCOMPARE(w.grid().Rows(), 3);
        // Start values 0 again; the end value 2 stays, so level 2 runs 0, 1, 2 before level 1 moves on.
        QCOMPARE(w.column(0), QStringList({"0", "0"}));
        // Level 2 could still go on to 2, but the row count is not worked out again from the new
        // start 0, so the two rows end at 1.
        QCOMPARE(w.column(1), QStringList({"0", "1"}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void endValueBelowStartRestartsLevelTwoOnEveryRow()
    {
        GridWindow w(2);
        w.attach();
        w.flx.setELSTYP(list({1, 2}));
        // Level 2 starts at 5 but ends at 2, so its end is passed from the outset. The numbering
        // has to cope with this without looping.
        w.flx.setELINDEXMIN(list({1, 5}));
        w.flx.setELINDEXMAX(list({2, 0})); // row count from it would be negative: the grid keeps one row
        QCOMPARE(w.grid().Rows(), 2);
        w.grid().setRows(4);
        w.flx.NUMMERIEREN();
        // The end value counts as passed on the first row already, so level 1 moves from its start
        // 1 to 2 before anything is written, and then moves on by one per row while level 2
        // returns to 5.
        QCOMPARE(w.column(0), QStringList({"2", "3", "4"}));
        QCOMPARE(w.column(1), QStringList({"5", "5", "5"}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void cellAccessorTakesRowThenColumn()
    {
        GridWindow w(3);
        w.attach();
        w.grid().setRows(4);
        w.grid().setTextMatrix(2, 1, "row 2, column 1");
        QCOMPARE(w.flx.EMATRIX(2, 1), QString("row 2, column 1"));

        // The setter takes a whole table as a list of rows and copies a single cell from it, at
        // the same zero-based row and column as in the grid: row 2, entry 2 is "c". Rows 0 and 1
        // can stay empty because they are not read.
        Variant rows = Variant::array(3);
        rows[2] = list({"a", "b", "c"});
        w.flx.setEMATRIX(2, 2, rows);
        QCOMPARE(w.grid().TextMatrix(2, 2), QString("c"));

        // Not a two-dimensional list: a type error in the accessor's box, the cell unchanged.
        w.dialogs.queueMessage(MsgResult::Ok);
        w.flx.setEMATRIX(2, 1, Variant("x"));
        QCOMPARE(w.dialogs.lastMessage().title, QString("MSFlexGrid / EMATRIX"));
        QVERIFY(w.dialogs.lastMessage().text.startsWith("VB-Error: 13\r\n"));
        QCOMPARE(w.grid().TextMatrix(2, 1), QString("row 2, column 1"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // The title has two uses: it is the expected box title and it picks the member to call. It
    // must match to the letter, with the blank at the end of "LA ".
    void membersWithoutAGridSayItOnce_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("LST1") << "MSFlexGrid / LST1";
        QTest::newRow("LSB") << "MSFlexGrid / LSB";
        QTest::newRow("LSTYP") << "LSTYP - FlexGrid";
        QTest::newRow("LA") << "MSFlexGrid / LA ";
        QTest::newRow("LINDEXMAX") << "MSFlexGrid / ELINDEXMAX";
        QTest::newRow("Aktualisieren") << "MSFlexGrid / Aktulisieren";
        QTest::newRow("Schrifteinstellungen") << "MSFlexGrid / Schrifteinstellungen";
    }

    void membersWithoutAGridSayItOnce()
    {
        QFETCH(QString, title);
        ScriptedDialogService dialogs;
        // The editor is never attached, so there is no grid behind it. The members called below
        // answer with Visual Basic's error 91, "object variable not set".
        clsFLX flx(dialogs);
        dialogs.queueMessage(MsgResult::Ok);
        if (title.endsWith("LST1"))
            flx.setELST1(list({"a", "b"}));
        else if (title.endsWith("LSB"))
            flx.setELSB(list({10.0, 10.0}));
        else if (title.startsWith("LSTYP"))
            flx.setELSTYP(list({1, 0}));
        else if (title.endsWith("LA "))
            flx.setELA(list({1, 0}));
        else if (title.endsWith("LINDEXMAX"))
            flx.setELINDEXMAX(3);
        else if (title.endsWith("Aktulisieren"))
            flx.AKTUALISIEREN();
        else
            flx.SCHRIFTEINSTELLUNGEN("", 9, false, false, false, 0);
        // One box although the lists have two entries: the missing grid is reported once per call,
        // not once per column.
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.lastMessage().title, title);
        // The font member's text has no blank after the colon, so the prefix depends on the title.
        const QString prefix = title.endsWith("Schrifteinstellungen") ? "VB-Error:91\r\n" : "VB-Error: 91\r\n";
        QVERIFY2(dialogs.lastMessage().text.startsWith(prefix), qPrintable(dialogs.lastMessage().text));
        QCOMPARE(dialogs.lastMessage().buttons, MsgButtons::OkCancel);
        QCOMPARE(dialogs.lastMessage().icon, MsgIcon::Warning);
        QVERIFY2(!dialogs.unexpected(), qPrintable(dialogs.unexpectedDescription()));
        // The members that need no grid still work.
        flx.BESCHRIFTEN();
        flx.setEBOH(false);
        QVERIFY(!flx.EBOH());
    }

    void coupledEditorIsMadeOnDemandAndCyclesAreRefused()
    {
        ScriptedDialogService dialogs;
        clsFLX a(dialogs);
        // Reading the coupled editor creates one if none is set. It has no grid of its own yet,
        // and a second read returns the same object.
        clsFLX* made = a.EFLXK();
        QVERIFY(made);
        QVERIFY(!made->EFLX());
        QCOMPARE(a.EFLXK(), made);

        clsFLX b(dialogs);
        clsFLX c(dialogs);
        // The chain is built up to a -> b -> c, so that closing it at c is a loop over three
        // editors. A check of the direct partner alone would miss it.
        a.setEFLXK(&b);
        b.setEFLXK(&c);
        QCOMPARE(a.EFLXK(), &b);
        dialogs.queueMessage(MsgResult::Ok);
        c.setEFLXK(&a); // a -> b -> c -> a would mirror without end
        QCOMPARE(dialogs.lastMessage().title, QString("MSFlexGrid / FLXK"));
        // The comparison is against &a and not against null, since reading c's partner may create
        // a new one.
        QVERIFY(c.EFLXK() != &a);
        dialogs.queueMessage(MsgResult::Ok);
        // Coupling an editor with itself is the shortest loop. It is refused too, and the partner
        // set before stays.
        a.setEFLXK(&a);
        QCOMPARE(a.EFLXK(), &b);
        QVERIFY2(!dialogs.unexpected(), qPrintable(dialogs.unexpectedDescription()));
    }
};

QTEST_MAIN(TestColumnModel)
#include "tst_columnmodel.moc"
