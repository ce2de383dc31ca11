// Inserting and removing rows, the emptied grid the data object reads as an empty stage list (against
// SQLite), the mirrored row operations of a coupled grid, and the row filter with scripted input boxes.

#include "GridWindow.h"
#include "data/clsDATEN.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include "FakeMainServices.h"

#include <QLocale>
#include <QTemporaryDir>

using namespace plova;
using namespace plova::test;

namespace {

// The direct-shear stage list of the input form: running number and normal stress.
void configure(GridWindow& w)
{
    // Column 0 has the running-number type, so NUMMERIEREN and the row operations write it. The
    // tests put their own values only in column 1.
    w.attach();
    w.flx.setELSB(list({12.5, 12.5}));
    w.flx.setELST1(list({"Lfd.", "{g,1}s"}));
    w.flx.setELSTYP(list({1, 0}));
    w.flx.setELFORMAT(list({"#0", "#0"}));
}

// Builds the texts expected in the number column, which starts at 0: numbered(4) is 0, 1, 2, 3.
QStringList numbered(int count, int from = 0)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers.append(QString::number(from + i));
    return numbers;
}

} // namespace

class TestRows : public QObject
{
    Q_OBJECT

private slots:
    // The filter case that answers "2,7" needs a locale with a decimal comma, whatever the machine
    // is set to.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Removes three data rows one by one. Rows counts the heading too, so the grid never falls
    // below 2: the last data row is blanked instead of deleted, and the disabled state and the
    // fixed background mark the grid as empty.
    void removingTheLastRowEmptiesAndDisablesTheGrid()
    {
        GridWindow w;
        configure(w);
        w.setColumn(1, {"50", "100", "200"});
        w.flx.NUMMERIEREN();
        w.table->setCurrentCell(2, 1);
        w.flx.ZEILEENTFERNEN();
        QCOMPARE(w.column(0), QStringList({"0", "1"}));
        QCOMPARE(w.column(1), QStringList({"50", "200"}));
        // The current cell is not set again: row 2 now holds 200, which goes next.
        w.flx.ZEILEENTFERNEN();
        QCOMPARE(w.column(1), QStringList({"50"}));
        QVERIFY(w.grid().Enabled());
        w.flx.ZEILEENTFERNEN();
        QCOMPARE(w.grid().Rows(), 2);
        QCOMPARE(w.column(0), QStringList({""}));
        QCOMPARE(w.column(1), QStringList({""}));
        QVERIFY(!w.grid().Enabled());
        QCOMPARE(w.grid().BackColor(), w.grid().BackColorFixed());
        // A second removal finds no data row to take.
        w.flx.ZEILEENTFERNEN();
        QCOMPARE(w.grid().Rows(), 2);

        // Inserting into the emptied grid takes the blank row into use instead of adding one, so
        // Rows stays 2 and the row gets number 0.
        w.flx.ZEILEEINFUEGEN();
        QCOMPARE(w.grid().Rows(), 2);
        QVERIFY(w.grid().Enabled());
        QCOMPARE(w.grid().BackColor(), FlexGrid::windowBackground());
        QCOMPARE(w.column(0), QStringList({"0"}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // The new row takes the place of the current one and pushes it down. All rows are numbered
    // again, and the current row stays on the inserted one.
    void insertingPutsAnEmptyRowAtTheCurrentRow()
    {
        GridWindow w;
        configure(w);
        w.setColumn(1, {"50", "100", "200"});
        w.flx.NUMMERIEREN();
        w.table->setCurrentCell(1, 1);
        w.flx.ZEILEEINFUEGEN();
        QCOMPARE(w.column(0), numbered(4));
        QCOMPARE(w.column(1), QStringList({"", "50", "100", "200"}));
        QCOMPARE(w.grid().Row(), 1);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void coupledGridFollowsAtTheInitiatingRow()
    {
        GridWindow a;
        GridWindow b;
        // A control grid with the same contents, coupled to nothing, which shows that the
        // operations on a reach only b.
        GridWindow never;
        configure(a);
        configure(b);
        configure(never);
        a.flx.setEFLXK(&b.flx);
        for (GridWindow* w : {&a, &b, &never}) {
            w->setColumn(1, {"1", "2", "3"});
            w->flx.NUMMERIEREN();
        }
        // The two current rows differ on purpose. Had b used its own row 1, the blank cell would
        // stand at its top instead of before the 3.
        a.table->setCurrentCell(3, 1);
        b.table->setCurrentCell(1, 1); // the coupled grid's own current row does not count
        a.flx.ZEILEEINFUEGEN();
        QCOMPARE(a.column(1), QStringList({"1", "2", "", "3"}));
        QCOMPARE(b.column(1), QStringList({"1", "2", "", "3"}));
        QCOMPARE(b.column(0), numbered(4));
        a.table->setCurrentCell(1, 1);
        a.flx.ZEILEENTFERNEN();
        QCOMPARE(a.column(1), QStringList({"2", "", "3"}));
        QCOMPARE(b.column(1), QStringList({"2", "", "3"}));
        QCOMPARE(never.column(1), QStringList({"1", "2", "3"}));
        // An editor that was never coupled touches only its own grid.
        never.flx.ZEILEEINFUEGEN();
        // Heading, three data rows and the inserted one make 5. Grid a has gained one row and lost
        // one, so it is back at 4.
        QCOMPARE(never.grid().Rows(), 5);
        QCOMPARE(a.grid().Rows(), 4);
        VERIFY_NO_UNEXPECTED_BOX(a);
        VERIFY_NO_UNEXPECTED_BOX(b);
        VERIFY_NO_UNEXPECTED_BOX(never);
    }

    void rowOperationsWithoutAGridSayItOnce()
    {
        ScriptedDialogService dialogs;
        // No grid is attached here, so each operation can only report this in a box, under its own
        // title. Two messages after two calls mean one box per call.
        clsFLX flx(dialogs);
        dialogs.queueMessages({MsgResult::Ok, MsgResult::Ok});
        flx.ZEILEEINFUEGEN();
        flx.ZEILEENTFERNEN();
        QCOMPARE(dialogs.messages().size(), 2);
        QCOMPARE(dialogs.messages().at(0).title, QString("MSFlexGrid / Zeile einfügen"));
        QCOMPARE(dialogs.messages().at(1).title, QString("MSFlexGrid / Zeile eintfernen"));
        QVERIFY2(!dialogs.unexpected(), qPrintable(dialogs.unexpectedDescription()));
    }

    void emptiedAndFilledGridsThroughTheDataObject()
    {
        // Declared before main and so destroyed after it: the directory with the database copy is
        // deleted only when main is gone.
        QTemporaryDir dir;
        FakeMainServices main;
        main.openTemplateCopy(dir.path());
        Connection& db = *main.cnnX();
        // Four stored stages, one more than the test saves later. Saving the emptied grid must
        // delete them all, and after the second save no row with NR 3 may be left over.
        for (int nr = 0; nr < 4; ++nr)
            db.execute("INSERT INTO E3 (ID, NR, SI) VALUES (12, ?, ?)", {Variant(nr), Variant(10 * nr)});
        clsDATEN data(main);
        data.setETABELLE("E3");
        data.setESPIDW(12);
        // Reads the table back as "NR:SI" texts. The ORDER BY makes the comparison independent of
        // the order in which the rows were stored.
        auto stored = [&] {
            QStringList rows;
            RecordSet rs(db, "SELECT NR, SI FROM E3 WHERE ID = 12 ORDER BY NR");
            for (; !rs.atEnd(); rs.moveNext())
                rows.append(rs.field(0).toMessageText() + ":" + rs.field(1).toMessageText());
            return rows;
        };
        // Saves the number column first, then the stresses. The && skips the second call when the
        // first fails, and the test then stops at its QVERIFY.
        auto save = [&](const GridWindow& w) {
            return data.DFTF("NR", w.grid(), "0", {.SPI1 = "NR"}) && data.DFTF("SI", w.grid(), "1", {.SPI1 = "NR"});
        };

        GridWindow w;
        configure(w);
        w.flx.ZEILEENTFERNEN();
        QVERIFY(save(w));
        QCOMPARE(stored(), QStringList());

        // The first insert uses the blank row and the other two add one each. NUMMERIEREN is not
        // called, so the stored numbers 0 to 2 come from the inserts themselves.
        w.flx.ZEILEEINFUEGEN();
        w.flx.ZEILEEINFUEGEN();
        w.flx.ZEILEEINFUEGEN();
        w.setColumn(1, {"50", "100", "200"});
        QVERIFY(save(w));
        QCOMPARE(stored(), QStringList({"0:50", "1:100", "2:200"}));
        QVERIFY2(!main.scripted().unexpected(), qPrintable(main.scripted().unexpectedDescription()));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void rowFilter_data()
    {
        QTest::addColumn<int>("rows");                  // data rows, column 1 holding each row's own number
        QTest::addColumn<QList<QVariant>>("answers");   // input box answers; a null QVariant cancels
        QTest::addColumn<QList<int>>("messageAnswers"); // 1 OK, 0 Cancel, one per refusal shown
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("kept");

        QStringList all12;
        for (int r = 1; r <= 12; ++r)
            all12.append(QString::number(r));
        QStringList tens;
        for (int r = 10; r <= 100; r += 10)
            tens.append(QString::number(r));
        const QString firstRefused = "Ungültige Angabe für die Nummer der ersten Zeile!";
        const QString countRefused = "Ungültige Angabe für die reduzierte Zeilenanzahl!";

        QTest::newRow("1..100 count 10") << 100 << QList<QVariant>{"1", "100", "10"} << QList<int>{} << QStringList{}
                                         << tens;
        // The rows outside 2 to 10, namely 1, 11 and 12, are untouched. Of the nine inside four
        // remain, the last of the range among them, which makes eight rows in all.
        QTest::newRow("first row 2,7 reads as 2")
            << 12 << QList<QVariant>{"2,7", "10", "4"} << QList<int>{} << QStringList{}
            << QStringList{"1", "2", "4", "6", "8", "10", "11", "12"};
        QTest::newRow("defaults remove nothing")
            << 12 << QList<QVariant>{"1", "12", "12"} << QList<int>{} << QStringList{} << all12;
        // Cancel on the refusal ends the filter with all rows still there.
        QTest::newRow("count 0 refused, then cancelled")
            << 12 << QList<QVariant>{"1", "12", "0"} << QList<int>{0} << QStringList{countRefused} << all12;
        // OK on the refusal asks again for the count only: the 6 follows the 13 directly, without
        // first and last row being entered anew.
        QTest::newRow("count above the rows refused, then 6")
            << 12 << QList<QVariant>{"1", "12", "13", "6"} << QList<int>{1} << QStringList{countRefused}
            << QStringList{"2", "4", "6", "8", "10", "12"};
        // One answer is enough here, as no further box may open after the cancel.
        QTest::newRow("cancel in the first box leaves")
            << 12 << QList<QVariant>{QVariant()} << QList<int>{} << QStringList{} << all12;
        QTest::newRow("cancel in the count box leaves")
            << 12 << QList<QVariant>{"1", "12", QVariant()} << QList<int>{} << QStringList{} << all12;
        QTest::newRow("no number asks again")
            << 12 << QList<QVariant>{"abc", "1", "12", "12"} << QList<int>{1} << QStringList{firstRefused} << all12;
        // First and last row are corrected silently, 0 to 1 and 500 to 12, so the result equals
        // that of 1, 12 and 6. Only text that is no number and a bad count are refused.
        QTest::newRow("range clamped to the data rows") << 12 << QList<QVariant>{"0", "500", "6"} << QList<int>{}
                                                        << QStringList{} << QStringList{"2", "4", "6", "8", "10", "12"};
        QTest::newRow("one row: nothing to thin")
            << 12 << QList<QVariant>{"5", "5", "1"} << QList<int>{} << QStringList{} << all12;
        QTest::newRow("two rows, count 2")
            << 12 << QList<QVariant>{"5", "6", "2"} << QList<int>{} << QStringList{} << all12;
    }

    void rowFilter()
    {
        QFETCH(int, rows);
        QFETCH(QList<QVariant>, answers);
        QFETCH(QList<int>, messageAnswers);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, kept);
        GridWindow w;
        configure(w);
        QStringList own;
        for (int r = 1; r <= rows; ++r)
            own.append(QString::number(r));
        // Each row holds its own number, so column 1 names the surviving rows after the filter.
        w.setColumn(1, own);
        w.flx.NUMMERIEREN();
        // All answers are queued beforehand because the filter opens its boxes within the one call
        // below. An invalid QVariant becomes nullopt, which stands for Cancel, unlike an empty
        // text.
        for (const QVariant& answer : answers)
            w.dialogs.queueInput(answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt);
        for (int answer : messageAnswers)
            w.dialogs.queueMessage(answer ? MsgResult::Ok : MsgResult::Cancel);
        w.flx.ZEILENFILTER();
        QCOMPARE(w.dialogs.messageTexts(), messages);
        for (const MessageRequest& box : w.dialogs.messages()) {
            QCOMPARE(box.title, QString("MSFlexGrid / Zeilenfilter"));
            QCOMPARE(box.buttons, MsgButtons::OkCancel);
        }
        QCOMPARE(w.column(1), kept);
        // The rows that remain are numbered from 0 without a gap.
        QCOMPARE(w.column(0), numbered(int(kept.size())));
        // Catches a filter that ends too early: a box that was never opened would leave its answer
        // in the queue.
        QCOMPARE(w.dialogs.pendingAnswers(), 0);
        const QList<InputRequest>& inputs = w.dialogs.inputs();
        QCOMPARE(inputs.first().prompt, QString("Erste Zeile: "));
        QCOMPARE(inputs.first().title, QString("Zeilenfilter"));
        QCOMPARE(inputs.first().defaultText, QString("1"));
        // Only in a run without refusal or cancel are the boxes 1 and 2 surely those for last row
        // and count. After "abc", box 1 is the first question again, and after a cancel in the
        // first box there is no box 1. The QByteArray makes this a comparison of text, not of
        // pointers.
        if (QTest::currentDataTag() == QByteArray("defaults remove nothing")) {
            QCOMPARE(inputs.at(1).prompt, QString("Letzte Zeile: "));
            QCOMPARE(inputs.at(1).defaultText, QString("12"));
            QCOMPARE(inputs.at(2).prompt, QString("Reduzierte Zeilenanzahl: "));
            QCOMPARE(inputs.at(2).defaultText, QString("12"));
        }
        VERIFY_NO_UNEXPECTED_BOX(w);
    }
};

QTEST_MAIN(TestRows)
#include "tst_rows.moc"
