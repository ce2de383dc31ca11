// Copy, paste and fill of the grid editor: the clipboard's text format, paste into the selection with line
// ends of every kind, the value check on pasted and filled values, and index columns left to the numbering.

#include "GridWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMimeData>

using namespace plova;
using namespace plova::test;

namespace {

// Columns 1 to 3 hold an index column (numbered 0, 1, 2 ...), a number column and a number column with
// "#0". The index level makes column 0 a fixed column, which cannot be selected; it stays out of the way.
struct ThreeColumns : GridWindow
{
    // The types and the row count must be in place before NUMMERIEREN fills the index column. Five
    // rows are one fixed row and four data rows, so column 1 reads 0, 1, 2, 3, which the tests use
    // to show that nothing overwrites it.
    ThreeColumns() : GridWindow(4)
    {
        attach();
        flx.setELST1(list({"F", "Nr.", "A", "{g,1}s"}));
        flx.setELSTYP(list({0, 1, 0, 0}));
        // An empty Variant means no pattern: column 2 keeps "12,6" as entered, while "#0" in
        // column 3 shows it as 13.
        flx.setELFORMAT(list({Variant(), Variant(), Variant(), "#0"}));
        grid().setRows(5);
        flx.NUMMERIEREN();
    }

    // Selects from the cell (row, col) to the opposite corner (rowSel, colSel), which may lie
    // above or to the left.
    void select(int row, int col, int rowSel, int colSel)
    {
        // Comes first, because setting the current cell reduces the selection to that one cell and
        // would undo a corner set earlier.
        table->setCurrentCell(row, col);
        grid().setRowSel(rowSel);
        grid().setColSel(colSel);
    }
};

void putText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

// The clipboard and the default locale belong to the whole process and outlast a single test. Each
// test therefore puts its own content on the clipboard before it reads or pastes.
class TestClipboard : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, unlike initTestCase, because the copy test switches
    // to other locales and leaves them set.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void copyGivesTabsAndCarriageReturns()
    {
        GridWindow w(2);
        w.attach();
        w.setColumn(0, {"a", "c"});
        w.setColumn(1, {"b", "d"});
        w.table->setCurrentCell(1, 0);
        w.grid().setRowSel(2);
        w.grid().setColSel(1);
        // Puts known text on the clipboard, so that a copy that does nothing is noticed.
        putText("old");
        w.flx.BEARBEITEN(-1, 0);
        // Tabs part the cells and a single carriage return parts the rows, with none after the
        // last row.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("a\tb\rc\td"));
        // A selection dragged upwards and to the left copies the same rectangle.
        w.table->setCurrentCell(2, 1);
        w.grid().setRowSel(1);
        w.grid().setColSel(0);
        // The grid keeps the start of the drag as Row and its end as RowSel, even when the end
        // lies above. The copy has to put the corners in order itself.
        QCOMPARE(w.grid().Row(), 2);
        QCOMPARE(w.grid().RowSel(), 1);
        w.flx.BEARBEITEN(-1, 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("a\tb\rc\td"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // Copy takes a cell's value, not what its pattern shows, and writes a number in the session's form with
    // all its digits, however it was typed; pasted back, it is the same number.
    void copyWritesTheValueInTheSessionsForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("copied");
        QTest::newRow("German, as typed") << "de_DE"
                                          << "50,7"
                                          << "50,7";
        // A point followed by one digit is read as the decimal sign even in German, while in
        // "1.250,5" below the point groups thousands and is dropped.
        QTest::newRow("German, with a point") << "de_DE"
                                              << "50.7"
                                              << "50,7";
        QTest::newRow("German, grouped") << "de_DE"
                                         << "1.250,5"
                                         << "1250,5";
        QTest::newRow("German, blanks and zeros") << "de_DE"
                                                  << " 12,50 "
                                                  << "12,5";
        // Very small numbers are copied with an exponent, still with the decimal comma of the
        // session.
        QTest::newRow("German, tiny") << "de_DE"
                                      << "0,000000125"
                                      << "1,25E-07";
        QTest::newRow("German, many digits") << "de_DE"
                                             << "3,14159265358979"
                                             << "3,14159265358979";
        QTest::newRow("English, as typed") << "en_US"
                                           << "50.7"
                                           << "50.7";
        QTest::newRow("English, with a comma") << "en_US"
                                               << "50,7"
                                               << "50.7";
        QTest::newRow("English, grouped") << "en_US"
                                          << "1,250.5"
                                          << "1250.5";
        // Text that is no number is copied unchanged.
        QTest::newRow("no number") << "de_DE"
                                   << "abc"
                                   << "abc";
        QTest::newRow("empty") << "de_DE"
                               << ""
                               << "";
    }

    void copyWritesTheValueInTheSessionsForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, value);
        QFETCH(QString, copied);
        QLocale::setDefault(QLocale(locale));
        ThreeColumns w;
        w.grid().setTextMatrix(1, 3, value);
        // Makes the displayed text differ from the value, so a copy that took what the cell shows
        // would give 51 in every row.
        w.grid().setShownText(1, 3, QStringLiteral("51"));
        w.select(1, 3, 1, 3);
        w.flx.BEARBEITEN(-1, 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // Only numbers make the way back. They are pasted into column 2, which has no pattern, and
        // compared as numbers because their spelling may have changed: "1.250,5" comes back as
        // "1250,5".
        if (Variant::isNumericText(value)) {
            w.select(2, 2, 2, 2);
            w.flx.EINFUEGEN(-1);
            QCOMPARE(Variant(w.grid().CellValue(2, 2)).toDouble(), Variant(value).toDouble());
        }
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void pasteIntoTheSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("selection"); // row, col, rowSel, colSel
        QTest::addColumn<QStringList>("first");    // column 2 afterwards
        QTest::addColumn<QStringList>("third");    // column 3 afterwards

        // Rows 1 to 2 and columns 1 to 3. The first piece of each line falls on the index column
        // and is dropped, so "x" appears in no result.
        const QList<int> twoByThree{1, 1, 2, 3};
        QTest::newRow("CR") << "x\t1\t2\rx\t3\t4" << twoByThree << QStringList{"1", "3", "", ""}
                            << QStringList{"2", "4", "", ""};
        QTest::newRow("LF") << "x\t1\t2\nx\t3\t4" << twoByThree << QStringList{"1", "3", "", ""}
                            << QStringList{"2", "4", "", ""};
        // CR LF must count as one line end. Taken as two, it would put an empty line between the
        // rows and push 3 and 4 out of the selection. The line end after the last row adds no row
        // either.
        QTest::newRow("CR LF, trailing line end")
            << "x\t1\t2\r\nx\t3\t4\r\n"
            << twoByThree << QStringList{"1", "3", "", ""} << QStringList{"2", "4", "", ""};
        // The fourth piece of each line and the whole third line lie outside the selection and are
        // ignored.
        QTest::newRow("clipped to the selection") << "x\t1\t2\t9\rx\t3\t4\t9\rx\t5\t6" << twoByThree
                                                  << QStringList{"1", "3", "", ""} << QStringList{"2", "4", "", ""};
        QTest::newRow("one cell takes the first piece")
            << "1\t2\r3\t4" << QList<int>{1, 2, 1, 2} << QStringList{"1", "", "", ""} << QStringList{"", "", "", ""};
        // The first 7 falls on the index column and the second on column 2; the cells without a
        // piece keep their content.
        QTest::newRow("short text leaves the rest")
            << "7\t7" << twoByThree << QStringList{"7", "", "", ""} << QStringList{"", "", "", ""};
        QTest::newRow("formatted by the pattern")
            << "x\t1,5\t12,6" << twoByThree << QStringList{"1,5", "", "", ""} << QStringList{"13", "", "", ""};
        // Two tabs make three empty pieces. An empty piece is a value and clears its cell, unlike
        // a missing one.
        QTest::newRow("empty piece empties")
            << "\t\t" << QList<int>{3, 1, 3, 3} << QStringList{"", "", "", ""} << QStringList{"", "", "", ""};
    }

    void pasteIntoTheSelection()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, selection);
        QFETCH(QStringList, first);
        QFETCH(QStringList, third);
        ThreeColumns w;
        // Fills the two cells first, since otherwise their being empty afterwards would prove
        // nothing.
        if (QTest::currentDataTag() == QByteArray("empty piece empties")) {
            w.grid().setTextMatrix(3, 2, "9");
            w.grid().setTextMatrix(3, 3, "9");
        }
        w.select(selection[0], selection[1], selection[2], selection[3]);
        putText(text);
        w.flx.EINFUEGEN(-1);
        QCOMPARE(w.column(2), first);
        QCOMPARE(w.column(1), QStringList({"0", "1", "2", "3"})); // the index column keeps its numbers
        QCOMPARE(w.column(3), third);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void pasteStopsAtTheFirstRefusedValueWritingNothing()
    {
        ThreeColumns w;
        w.flx.setELMIN(list({0, 0, 0, 0}));
        // Only column 3 has a real range. The zero pairs do not restrict: the 1 and the 3 meant
        // for column 2 raise no box.
        w.flx.setELMAX(list({0, 0, 0, 100}));
        w.select(1, 1, 3, 3);
        // Each line starts with a tab, which leaves the index column an empty piece. Both 200 and
        // "abc" are meant for column 3, but the paste stops at 200 in row 2, so a single answer is
        // queued.
        putText("\t1\t2\r\t3\t200\r\t5\tabc");
        w.dialogs.queueMessage(MsgResult::Ok);
        w.flx.EINFUEGEN(-1);
        QCOMPARE(w.dialogs.messages().size(), 1);
        // The refused value is named with its row.
        QCOMPARE(
            w.dialogs.lastMessage().text,
            QString(
                "Zahlenwert außerhalb der vorgegeben Schranken:\r\nMinimum: 0, Maximum: 100\r\nZeile 2, Wert: 200"));
        QCOMPARE(w.dialogs.lastMessage().title, QString("MSFlexGrid / Spalte {g,1}s"));
        // The values of row 1 are valid and still missing here, so the whole text must be checked
        // before the first cell is written.
        QCOMPARE(w.column(2), QStringList({"", "", "", ""}));
        QCOMPARE(w.column(3), QStringList({"", "", "", ""}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void pasteWithoutTextOnTheClipboardDoesNothing()
    {
        ThreeColumns w;
        w.grid().setTextMatrix(1, 2, "keep");
        w.select(1, 2, 1, 2);
        auto* data = new QMimeData;
        // An image without any text: the paste has nothing to insert and must not empty the cell.
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        // The clipboard takes ownership of the data, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        w.flx.EINFUEGEN(-1);
        QCOMPARE(w.grid().TextMatrix(1, 2), QString("keep"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void controlKeysCopyAndPasteInTheGrid()
    {
        ThreeColumns w;
        // Without routed events the key presses below would not reach the editor.
        w.flx.routeEvents();
        w.setColumn(2, {"4", "5"});
        w.select(1, 2, 2, 2);
        QTest::keyClick(w.table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("4\r5"));
        w.select(1, 3, 2, 3);
        QTest::keyClick(w.table, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.column(3), QStringList({"4", "5", "", ""}));
        // The control keys must not open the text box as a typed character would. isHidden looks
        // at the box's own state, so it tells something even though the window is not shown.
        QVERIFY(w.txt->isHidden());
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // The value comes from the cell where the selection starts and goes to the other selected
    // cells, each formatted by its column: 12,6 becomes 13 in column 3.
    void fill_data()
    {
        QTest::addColumn<QList<int>>("selection"); // row, col, rowSel, colSel
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("third");

        QTest::newRow("down and right") << QList<int>{1, 2, 3, 3} << QStringList{"12,6", "12,6", "12,6", ""}
                                        << QStringList{"13", "13", "13", ""};
        QTest::newRow("down") << QList<int>{1, 2, 4, 2} << QStringList{"12,6", "12,6", "12,6", "12,6"}
                              << QStringList{"", "", "", ""};
        // The drag goes from row 3 up to row 1, and a fill works only downwards, so just the
        // source cell holds a value.
        QTest::newRow("ending above fills nothing")
            << QList<int>{3, 2, 1, 2} << QStringList{"", "", "12,6", ""} << QStringList{"", "", "", ""};
        // The source is the index cell holding 1. Column 2 takes it in rows 2 and 3, replacing the
        // 12,6 entered in row 2, while the index column keeps its own numbers.
        QTest::newRow("from the index column")
            << QList<int>{2, 1, 3, 2} << QStringList{"", "1", "1", ""} << QStringList{"", "", "", ""};
    }

    void fill()
    {
        QFETCH(QList<int>, selection);
        QFETCH(QStringList, first);
        QFETCH(QStringList, third);
        ThreeColumns w;
        w.grid().setTextMatrix(selection[0], 2, "12,6");
        w.select(selection[0], selection[1], selection[2], selection[3]);
        // Mouse pointer 2 marks the fill handle as grabbed; EINFUEGEN(-2) fills only in that
        // state.
        w.grid().setMousePointer(2);
        w.flx.EINFUEGEN(-2);
        QCOMPARE(w.column(2), first);
        QCOMPARE(w.column(1), QStringList({"0", "1", "2", "3"}));
        QCOMPARE(w.column(3), third);
        // The pointer goes back to 0 in every row of the table, including the one that fills
        // nothing, so the next release starts without the handle.
        QCOMPARE(w.grid().MousePointer(), 0);
        // Without the handle grabbed, a release fills nothing.
        w.grid().setTextMatrix(selection[0], selection[1], "9");
        w.flx.EINFUEGEN(-2);
        QCOMPARE(w.column(3), third);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void fillStopsAtARefusedColumn()
    {
        ThreeColumns w;
        w.flx.setELMIN(list({0, 0, 0, 0}));
        // The source value 50 is allowed in column 2 but exceeds the 10 set for column 3.
        w.flx.setELMAX(list({0, 0, 0, 10}));
        w.grid().setTextMatrix(1, 2, "50");
        w.select(1, 2, 2, 3);
        w.grid().setMousePointer(2);
        w.dialogs.queueMessage(MsgResult::Ok);
        w.flx.EINFUEGEN(-2);
        QCOMPARE(w.dialogs.messages().size(), 1);
        QCOMPARE(
            w.dialogs.lastMessage().text,
            QString("Zahlenwert außerhalb der vorgegeben Schranken:\r\nMinimum: 0, Maximum: 10\r\nZeile 1, Wert: 50"));
        // Row 2 of column 2 stays empty although 50 would be accepted there: a refusal in one
        // column keeps the fill from writing to the others.
        QCOMPARE(w.column(2), QStringList({"50", "", "", ""}));
        QCOMPARE(w.column(3), QStringList({"", "", "", ""}));
        // The handle is let go after a refusal too; otherwise the next release would try the fill
        // again.
        QCOMPARE(w.grid().MousePointer(), 0);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }
};

// Creates the application object that the widgets and the clipboard need, then runs the private
// slots, each once per row of its _data function where it has one.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
