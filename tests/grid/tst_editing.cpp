// In-place editing of the grid as lab staff type into it: keys and clicks through the event router, the
// commit to the remembered cell, the value check with its messages, Enter on the last cell and the keypad's
// decimal key.

#include "GridWindow.h"
#include "TestOutput.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScrollBar>
#include <QWheelEvent>

using namespace plova;
using namespace plova::test;

namespace {

// The input form's direct-shear grid: running number and normal stress, with its router.
struct StageGrid : GridWindow
{
    // The order counts. attach() comes first because the members below report an error without a
    // grid. The widths come next because setting them resets captions, types, formats and
    // alignments, which would undo the calls after it.
    StageGrid()
    {
        attach();
        flx.setELSB(list({12.5, 12.5}));
        flx.setELST1(list({"Lfd.", "{g,1}s"}));
        flx.setELST2(list({"Nr.", "[kN/m²]"}));
        // Type 1 makes the first column a fixed index column, so the current cell starts in column
        // 1, the one the tests type into.
        flx.setELSTYP(list({1, 0}));
        flx.setELFORMAT(list({"#0", "#0"}));
        flx.setELA(list({1, 2}));
        flx.SCHRIFTEINSTELLUNGEN("", 9, false, false, false, 0);
        // From here on, keys and clicks on the table reach the editor's members. valueCheck works
        // without this step and calls the members directly.
        flx.routeEvents();
    }

    // The point is in viewport coordinates, so mouse events go to table->viewport() and not to the
    // table. Row 0 is the caption row, and the first data row is 1.
    QPoint cellCentre(int row, int col) const { return table->visualRect(table->model()->index(row, col)).center(); }
};

} // namespace

// Plays the user's part: a key or double click on the table opens the text box or the combo over
// the current cell, and the editor remembers that cell. Enter, a click elsewhere or a turn of the
// wheel then tries to commit. An accepted value goes to the remembered cell and hides the editor,
// while a refused one shows a message and leaves the editor open. Most tests send real Qt events
// through the router; the value table calls the members directly. Tests that need focus, scrolling
// or dragging show the window first.
class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, not once, because the keypad test switches the
    // default locale to English and the tests after it expect the decimal comma.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void typedCharacterOpensTheEditorWithIt()
    {
        StageGrid w;
        QCOMPARE(w.grid().Row(), 1);
        QCOMPARE(w.grid().Col(), 1); // the running number is a fixed column
        // The old text is there to be replaced: the first character starts a new value "7" and not
        // "507".
        w.grid().setTextMatrix(1, 1, "50");
        QTest::keyClick(w.table, '7');
        QVERIFY(!w.txt->isHidden());
        QCOMPARE(w.txt->text(), QString("7"));
        // The caret stands behind the character with nothing selected; otherwise the next key
        // would overwrite the 7 or land before it, and "75" could not come about.
        QCOMPARE(w.txt->cursorPosition(), 1);
        QVERIFY(!w.txt->hasSelectedText());
        // Aligned by the text the cell holds.
        QVERIFY(w.txt->alignment().testFlag(Qt::AlignRight));
        // These two hold the row and column the editor was opened on. The commit writes there,
        // even if the grid's current cell has moved on since.
        QCOMPARE(w.flx.EZNR(), std::int16_t(1));
        QCOMPARE(w.flx.ESNR(), std::int16_t(1));
        // Laid over the cell.
        QCOMPARE(w.txt->geometry(), w.grid().cellGeometryIn(w.window));
        // A second character goes to the open editor, not to a second start.
        QTest::keyClick(w.txt, '5');
        QCOMPARE(w.txt->text(), QString("75"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void doubleClickOpensTheEditorWithTheWholeText()
    {
        StageGrid w;
        w.grid().setTextMatrix(1, 1, "150");
        QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(1, 1));
        QVERIFY(!w.txt->isHidden());
        QCOMPARE(w.txt->text(), QString("150"));
        // With the whole text selected, the first key typed replaces it, while Enter alone leaves
        // it as it is.
        QCOMPARE(w.txt->selectedText(), QString("150"));
        QCOMPARE(w.txt->selectionStart(), 0);
        // The caret at the start: a text wider than the cell shows from its first character on.
        QCOMPARE(w.txt->cursorPosition(), 0);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // While a command keeps the window disabled, keys and clicks in the grid reach no code of the
    // editor: the current cell stays and no editor opens, as the grid itself ignores them.
    void aDisabledWindowsGridTakesNoInput()
    {
        StageGrid w;
        // The second row gives the clicks a target other than the current cell, so a click that
        // got through would show as a change of row.
        w.setColumn(1, {"50", "60"});
        w.window.setEnabled(false);
        QTest::keyClick(w.table, '7');
        QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(2, 1));
        QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(2, 1));
        QVERIFY(w.txt->isHidden());
        QCOMPARE(w.grid().Row(), 1);
        QCOMPARE(w.grid().TextMatrix(2, 1), QString("60"));

        // The same click as before now moves the row. This shows that the point does hit the cell
        // and that it was the disabled window that kept the row at 1.
        w.window.setEnabled(true);
        QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(2, 1));
        QCOMPARE(w.grid().Row(), 2);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void spaceAndControlKeysOpenNothing()
    {
        StageGrid w;
        // Space and Tab both carry a text of their own, so the rule for opening cannot simply be
        // "the key has text".
        QTest::keyClick(w.table, Qt::Key_Space);
        QTest::keyClick(w.table, Qt::Key_Tab);
        QVERIFY(w.txt->isHidden());
        QVERIFY(w.cbo->isHidden());
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void comboColumnAppendsTheCharacter()
    {
        StageGrid w;
        // Type 7 makes column 1 a combo column, and its entries are set for the same zero-based
        // column.
        w.flx.setELSTYP(list({1, 7}));
        w.flx.setELCBO(1, list({"100", "200"}));
        // In contrast to the text box, the combo keeps the cell's text and adds the key: "1" and 2
        // give "12".
        w.grid().setTextMatrix(1, 1, "1");
        QTest::keyClick(w.table, '2');
        QVERIFY(w.txt->isHidden());
        QVERIFY(!w.cbo->isHidden());
        QCOMPARE(w.cbo->currentText(), QString("12"));
        QCOMPARE(w.cbo->count(), 2);
        QCOMPARE(w.cbo->itemText(1), QString("200"));
        // "12" is not among the entries. It is accepted all the same because it is a number, so
        // the list is an offer and not a limit for numbers.
        QTest::keyClick(w.cbo, Qt::Key_Return);
        QVERIFY(w.cbo->isHidden());
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("12"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void enterCommitsFormatsHidesAndFocusesTheGrid()
    {
        StageGrid w;
        // Focus exists only in a shown, active window, and this test checks it twice: in the
        // editor after the first key and in the grid after the commit.
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.activateWindow();
        QTest::keyClick(w.table, '1');
        QVERIFY(w.txt->hasFocus());
        // With the 1 that opened the editor the text is "12,6", which the pattern "#0" shows as
        // 13.
        QTest::keyClicks(w.txt, "2,6");
        // Drawing the captions while the editor is open must not close it or touch its text; the
        // Enter below still commits it.
        w.flx.BESCHRIFTEN();
        QVERIFY(w.window.grab().save(QDir(testOutputDir()).filePath("grid_editing.png")));
        QTest::keyClick(w.txt, Qt::Key_Return);
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("13"));
        QVERIFY(w.txt->isHidden());
        // The text box is emptied as well as hidden, so the next cell does not start with the old
        // text.
        QCOMPARE(w.txt->text(), QString());
        QVERIFY(w.table->hasFocus());
        // A click in the grid with no editor open changes nothing.
        QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(1, 1) - QPoint(10, 0));
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("13"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void refusedValueKeepsTheEditorOpenAndTheCell()
    {
        StageGrid w;
        w.flx.setELMIN(list({0, 0}));
        // The bounds go by column: 0 and 100 hold for column 1, while the pair 0 and 0 for the
        // index column means no bounds.
        w.flx.setELMAX(list({0, 100}));
        w.grid().setTextMatrix(1, 1, "50");
        QTest::keyClick(w.table, '1');
        // With the key that opened the editor the text is "101", one above the maximum.
        QTest::keyClicks(w.txt, "01");
        w.dialogs.queueMessage(MsgResult::Ok);
        QTest::keyClick(w.txt, Qt::Key_Return);
        QCOMPARE(w.dialogs.messages().size(), 1);
        const MessageRequest& box = w.dialogs.lastMessage();
        QCOMPARE(box.text, QString("Zahlenwert außerhalb der vorgegeben Schranken:\r\nMinimum: 0, Maximum: 100"));
        // The title takes the column's first caption line as it was set, with its markup and not
        // as drawn.
        QCOMPARE(box.title, QString("MSFlexGrid / Spalte {g,1}s"));
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QCOMPARE(box.icon, MsgIcon::Warning);
        QVERIFY(!w.txt->isHidden());
        QCOMPARE(w.txt->text(), QString("101"));
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("50"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // A cell shows its value through the column's pattern and keeps it; an editor opened on it and closed
    // without a change leaves the value as it is, while a change writes the new one.
    void unchangedEditorKeepsTheCellsValue()
    {
        StageGrid w;
        w.grid().setTextMatrix(1, 1, "50,7");
        // The refresh applies the pattern to what is shown and leaves the value alone: TextMatrix
        // gives the rounded 51, CellValue the full 50,7.
        w.flx.AKTUALISIEREN();
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("51"));
        QCOMPARE(w.grid().CellValue(1, 1), QString("50,7"));
        QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(1, 1));
        QCOMPARE(w.txt->text(), QString("51"));
        // The editor holds the shown text 51. Were it written back on Enter, merely looking at a
        // cell would cost it its decimals.
        QTest::keyClick(w.txt, Qt::Key_Return);
        QVERIFY(w.txt->isHidden());
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("51"));
        QCOMPARE(w.grid().CellValue(1, 1), QString("50,7"));
        // A second refresh shows the same value the same way.
        w.flx.AKTUALISIEREN();
        QCOMPARE(w.grid().CellValue(1, 1), QString("50,7"));
        // Typed over, the cell takes what was typed and shows it through its pattern.
        QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(1, 1));
        // QLineEdit does not count a text set from code as typed: its modified flag stays off. The
        // commit must therefore also notice that the text differs from the one the editor opened
        // with.
        w.txt->setText("60,2");
        QTest::keyClick(w.txt, Qt::Key_Return);
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("60"));
        QCOMPARE(w.grid().CellValue(1, 1), QString("60,2"));
        // Typed over with the very text it shows, the cell takes that value too: 60 is what the user wants.
        QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(1, 1));
        QCOMPARE(w.txt->text(), QString("60"));
        // The reverse case: the text ends up equal to the one shown, but it was typed. Comparing
        // texts alone would call this unchanged and keep 60,2, so the commit has to know about the
        // typing too.
        QTest::keyClicks(w.txt, "60");
        QTest::keyClick(w.txt, Qt::Key_Return);
        QVERIFY(w.txt->isHidden());
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("60"));
        QCOMPARE(w.grid().CellValue(1, 1), QString("60"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // A refused value open in the editor stops the rows from scrolling under it, and one turn of the wheel
    // shows its message once, however many steps the turn has; the next turn shows it again.
    void wheelTurnRefusesOnce()
    {
        StageGrid w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Forty rows do not fit into the window, so the scroll bar has a range and a wheel step
        // could move the rows.
        w.grid().setRows(40);
        w.grid().setTextMatrix(2, 1, "50");
        w.table->setCurrentCell(2, 1);
        // The letter opens the editor like a digit would. Whether the text is a number is checked
        // at the commit, not while typing.
        QTest::keyClick(w.table, 'x');
        QVERIFY(!w.txt->isHidden());
        QScrollBar* bar = w.table->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const QRect editorPlace = w.txt->geometry();
        // Sends one notch of the wheel downwards; Qt counts 120 units to a notch. The steps follow
        // one another at once in real time, so the timestamp passed in is what sets their
        // distance.
        auto wheelStep = [&](ulong at) {
            const QPoint inside = w.table->viewport()->rect().center();
            QWheelEvent wheel(inside, w.table->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            wheel.setTimestamp(at);
            QApplication::sendEvent(w.table->viewport(), &wheel);
        };
        // One answer for five steps that lie 40 ms apart. A second box within the turn would find
        // no answer in the queue.
        w.dialogs.queueMessage(MsgResult::Ok);
        for (ulong at : {1000ul, 1040ul, 1080ul, 1120ul, 1160ul})
            wheelStep(at);
        QCOMPARE(w.dialogs.messages().size(), 1);
        QCOMPARE(w.dialogs.lastMessage().text, QString("Eingegeber Wert ist kein gültiges Zahlenformat!"));
        QCOMPARE(bar->value(), 0);
        QVERIFY(!w.txt->isHidden());
        QCOMPARE(w.txt->text(), QString("x"));
        // The editor must still lie over its cell: had the rows scrolled, it would cover another
        // one.
        QCOMPARE(w.txt->geometry(), editorPlace);
        QCOMPARE(w.grid().TextMatrix(2, 1), QString("50"));

        w.dialogs.queueMessage(MsgResult::Ok);
        // 1840 ms after the last step of the first turn, this one begins a new turn and may show
        // the message again. The step 40 ms later belongs to it and stays silent, so the count
        // goes from 1 to 2.
        wheelStep(3000);
        wheelStep(3040);
        QCOMPARE(w.dialogs.messages().size(), 2);
        QCOMPARE(bar->value(), 0);

        // Corrected, the value is committed and the rows scroll.
        w.txt->setText("75");
        // A single step does both: it commits the open value first and then scrolls, so the user
        // need not turn the wheel twice.
        wheelStep(5000);
        QVERIFY(w.txt->isHidden());
        QCOMPARE(w.grid().TextMatrix(2, 1), QString("75"));
        QVERIFY(bar->value() > 0);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void commitLandsInTheRememberedCell()
    {
        StageGrid w;
        w.grid().setRows(4);
        QTest::keyClick(w.table, '8');
        QTest::keyClick(w.txt, '0');
        // Moves the current cell from code while the editor is still open on row 1. The click that
        // follows triggers the commit, and by then the grid's own row is 3.
        w.table->setCurrentCell(3, 1);
        QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(3, 1) - QPoint(10, 0));
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("80"));
        QCOMPARE(w.grid().TextMatrix(3, 1), QString());
        QVERIFY(w.txt->isHidden());
        // Committing an empty editor empties its cell.
        QTest::keyClick(w.table, Qt::Key_Up);
        QTest::keyClick(w.table, Qt::Key_Up);
        QCOMPARE(w.grid().Row(), 1);
        QTest::keyClick(w.table, '1');
        // Removing the one typed character leaves an empty text. The commit accepts it and does
        // not turn it into 0 through the pattern.
        QTest::keyClick(w.txt, Qt::Key_Backspace);
        QTest::keyClick(w.txt, Qt::Key_Return);
        QCOMPARE(w.grid().TextMatrix(1, 1), QString());
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void enterOnTheLastCellAppendsAndRenumbersInBothGrids()
    {
        StageGrid w;
        StageGrid coupled;
        w.flx.setEFLXK(&coupled.flx);
        // Rows set on the grid itself are not passed on to the partner: w now has two data rows,
        // the coupled grid still has one.
        w.grid().setRows(3);
        w.flx.NUMMERIEREN();
        // Enter on any other cell moves nothing.
        w.table->setCurrentCell(1, 1);
        QTest::keyClick(w.table, Qt::Key_Return);
        QCOMPARE(w.grid().Rows(), 3);
        // Row 2 and column 1 are the last row and the last column; Enter appends a row just here.
        w.table->setCurrentCell(2, 1);
        QTest::keyClick(w.table, Qt::Key_Return);
        QCOMPARE(w.grid().Rows(), 4);
        QCOMPARE(w.column(0), QStringList({"0", "1", "2"}));
        // The current cell follows into the new row, in the first column that is not fixed, ready
        // for the next value.
        QCOMPARE(w.grid().Row(), 3);
        QCOMPARE(w.grid().Col(), 1);
        // The partner gets one row more than it had, from 2 to 3, and is not brought to the 4 rows
        // of w. Its index column is renumbered as well.
        QCOMPARE(coupled.grid().Rows(), 3);
        QCOMPARE(coupled.column(0), QStringList({"0", "1"}));
        QVERIFY(w.txt->isHidden());
        // Switched off, Enter on the last cell appends nothing.
        w.flx.setEBOH(false);
        QTest::keyClick(w.table, Qt::Key_Return);
        QCOMPARE(w.grid().Rows(), 4);
        VERIFY_NO_UNEXPECTED_BOX(w);
        VERIFY_NO_UNEXPECTED_BOX(coupled);
    }

    // Keyboards differ in whether the keypad key sends a point or a comma, so both are tried
    // against the German locale, and the comma against the English one.
    void keypadDecimalKeyTypesTheLocalesSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::newRow("German, keypad point")
            << QLocale(QLocale::German, QLocale::Germany) << int(Qt::Key_Period) << ",";
        QTest::newRow("German, keypad comma")
            << QLocale(QLocale::German, QLocale::Germany) << int(Qt::Key_Comma) << ",";
        QTest::newRow("English, keypad comma")
            << QLocale(QLocale::English, QLocale::UnitedStates) << int(Qt::Key_Comma) << ".";
    }

    void keypadDecimalKeyTypesTheLocalesSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, key);
        QFETCH(QString, typed);
        // Set before the grid is built, so the editor works with this locale from the start.
        // init() puts the German one back before the next row.
        QLocale::setDefault(locale);
        StageGrid w;
        // The key is tried on both paths: here on the table, where it opens the editor, and
        // further down in the open text box, where the router must replace it as well.
        QTest::keyClick(w.table, Qt::Key(key), Qt::KeypadModifier);
        QCOMPARE(w.txt->text(), typed);
        QTest::keyClick(w.txt, '5');
        QTest::keyClick(w.txt, Qt::Key(key), Qt::KeypadModifier);
        QCOMPARE(w.txt->text(), typed + "5" + typed);
        // The main keyboard's keys stay what they are.
        QTest::keyClick(w.txt, Qt::Key_Period);
        QCOMPARE(w.txt->text(), typed + "5" + typed + ".");
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // Bounds of 0 and 0 mean none, which is why -12,6 passes. Otherwise the limits themselves are
    // allowed: 100 passes for 0 to 100 and 101 does not. Refused rows expect the old cell text,
    // accepted ones the new text as the column's pattern shows it.
    void valueCheck_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message"); // "" when accepted
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cell"); // the cell afterwards

        const QString numberFormat = "Eingegeber Wert ist kein gültiges Zahlenformat!";
        const QString dateFormat = "Eingegeber Wert ist kein gültiges Datums- oder Zeitformat!";
        const QString bounds = "Zahlenwert außerhalb der vorgegeben Schranken:\r\n";
        QTest::newRow("number 0/0 abc refused") << 0 << "{g,1}s" << 0.0 << 0.0 << "#0"
                                                << "abc" << numberFormat << "MSFlexGrid / Spalte {g,1}s"
                                                << "old";
        QTest::newRow("number 0/0 any number") << 0 << "{g,1}s" << 0.0 << 0.0 << "#0"
                                               << "-12,6"
                                               << ""
                                               << ""
                                               << "-13";
        QTest::newRow("number 0/100 100") << 0 << "s" << 0.0 << 100.0 << ""
                                          << "100"
                                          << ""
                                          << ""
                                          << "100";
        QTest::newRow("number 0/100 101") << 0 << "s" << 0.0 << 100.0 << ""
                                          << "101" << bounds + "Minimum: 0, Maximum: 100"
                                          << "MSFlexGrid / Spalte s"
                                          << "old";
        // The text must be a number before the bounds are looked at, so x gets the format message
        // although bounds are set.
        QTest::newRow("number 0/100 x") << 0 << "s" << 0.0 << 100.0 << ""
                                        << "x" << numberFormat << "MSFlexGrid / Spalte s"
                                        << "old";
        // The bounds in the message are written with the locale's comma, 0,5 and not 0.5.
        QTest::newRow("number 0,5/2,5 bounds") << 0 << "s" << 0.5 << 2.5 << ""
                                               << "3" << bounds + "Minimum: 0,5, Maximum: 2,5"
                                               << "MSFlexGrid / Spalte s"
                                               << "old";
        // The blanks do not stop the number from being recognised. Without a pattern the cell
        // takes the text as typed, blanks included.
        QTest::newRow("number blanks kept without pattern") << 0 << "s" << 0.0 << 0.0 << ""
                                                            << " 5 "
                                                            << ""
                                                            << ""
                                                            << " 5 ";
        QTest::newRow("empty empties") << 0 << "s" << 0.0 << 100.0 << "#0"
                                       << ""
                                       << ""
                                       << ""
                                       << "";
        // 2,5 lies within 1 to 10, so the refusal comes from the whole-number rule of index
        // columns alone.
        QTest::newRow("index 1/10 2,5") << 1 << "Lfd." << 1.0 << 10.0 << ""
                                        << "2,5"
                                        << "Eingegeber Wert ist keine ganze Zahl!"
                                        << "MSFlexGrid / Indexspalte Lfd."
                                        << "old";
        QTest::newRow("index 1/10 11") << 1 << "Lfd." << 1.0 << 10.0 << ""
                                       << "11" << bounds + "Minimum: 1, Maximum: 10"
                                       << "MSFlexGrid / Indexspalte Lfd."
                                       << "old";
        // 12,5 breaks two rules, being above 10 and not whole. Only one message appears, and the
        // bounds are checked first.
        QTest::newRow("index 1/10 12,5 bounds first") << 1 << "Lfd." << 1.0 << 10.0 << ""
                                                      << "12,5" << bounds + "Minimum: 1, Maximum: 10"
                                                      << "MSFlexGrid / Indexspalte Lfd."
                                                      << "old";
        QTest::newRow("index without bounds") << 1 << "Lfd." << 0.0 << 0.0 << ""
                                              << "7"
                                              << ""
                                              << ""
                                              << "7";
        QTest::newRow("date invalid") << 4 << "Datum" << 0.0 << 0.0 << ""
                                      << "31.02.2026" << dateFormat << "MSFlexGrid / Datumsspalte Datum"
                                      << "old";
        // Date columns ignore the bounds: a valid date passes although 0 to 1 is set.
        QTest::newRow("date outside bounds") << 4 << "Datum" << 0.0 << 1.0 << ""
                                             << "12.12.2026"
                                             << ""
                                             << ""
                                             << "12.12.2026";
        QTest::newRow("time invalid") << 5 << "Zeit" << 0.0 << 0.0 << ""
                                      << "25:00" << dateFormat << "MSFlexGrid / Uhrzeitspalte Zeit"
                                      << "old";
        // Type 6 is checked as a number and not as a time, so it gives the number message, and its
        // title has the plain column wording.
        QTest::newRow("elapsed abc refused") << 6 << "t" << 0.0 << 0.0 << ""
                                             << "abc" << numberFormat << "MSFlexGrid / Spalte t"
                                             << "old";
        QTest::newRow("combo abc refused") << 7 << "Art" << 0.0 << 0.0 << ""
                                           << "abc" << numberFormat << "MSFlexGrid / Spalte Art"
                                           << "old";
        QTest::newRow("combo 0/10 11") << 7 << "Art" << 0.0 << 10.0 << ""
                                       << "11" << bounds + "Minimum: 0, Maximum: 10"
                                       << "MSFlexGrid / Spalte Art"
                                       << "old";
        QTest::newRow("combo number") << 7 << "Art" << 0.0 << 0.0 << "#0"
                                      << "4,4"
                                      << ""
                                      << ""
                                      << "4";
        // The list's items are the combo's values, numbers or not.
        QTest::newRow("combo item Ton") << 7 << "Art" << 0.0 << 0.0 << "#0"
                                        << "Ton"
                                        << ""
                                        << ""
                                        << "Ton";
        // A list item that is no number passes even with bounds set, as there is nothing to
        // compare.
        QTest::newRow("combo item Ton with bounds") << 7 << "Art" << 0.0 << 10.0 << ""
                                                    << "Ton"
                                                    << ""
                                                    << ""
                                                    << "Ton";
        // Being in the list does not lift the bounds for a number: 20 is an item, yet above the
        // maximum of 10.
        QTest::newRow("combo item 20 beyond bounds") << 7 << "Art" << 0.0 << 10.0 << ""
                                                     << "20" << bounds + "Minimum: 0, Maximum: 10"
                                                     << "MSFlexGrid / Spalte Art"
                                                     << "old";
    }

    void valueCheck()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, pattern);
        QFETCH(QString, input);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, cell);
        GridWindow w(2);
        w.attach();
        // The checked column stands second, behind a number column, so that it is no fixed column.
        w.flx.setELST1(list({"A", caption}));
        w.flx.setELSTYP(list({0, type}));
        // An empty pattern is passed as an empty Variant, which stands for a column without a
        // format.
        w.flx.setELFORMAT(list({Variant(), pattern.isEmpty() ? Variant() : Variant(pattern)}));
        w.flx.setELMIN(list({0, minimum}));
        w.flx.setELMAX(list({0, maximum}));
        if (type == 7)
            w.flx.setELCBO(1, list({"Ton", "Schluff", "20"}));
        // A text that no accepted row yields, so a cell still holding it was plainly not written.
        w.grid().setTextMatrix(1, 1, "old");
        // The current cell is set before BEARBEITEN, which opens the editor on it and remembers it
        // for the commit.
        w.table->setCurrentCell(1, 1);
        w.flx.BEARBEITEN(0, 0);
        if (type == 7)
            w.cbo->setEditText(input);
        else
            w.txt->setText(input);
        if (!message.isEmpty())
            w.dialogs.queueMessage(MsgResult::Ok);
        // Commits directly, without the router. An answer was queued only for rows that expect a
        // message, so a box on an accepted row shows up as unexpected in the last check.
        w.flx.EINFUEGEN(13);
        QCOMPARE(w.grid().TextMatrix(1, 1), cell);
        QWidget* editor = type == 7 ? static_cast<QWidget*>(w.cbo) : w.txt;
        // Closed and accepted go together: the editor is hidden exactly when no message is
        // expected.
        QCOMPARE(editor->isHidden(), message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(w.dialogs.messages().size(), 1);
            QCOMPARE(w.dialogs.lastMessage().text, message);
            QCOMPARE(w.dialogs.lastMessage().title, title);
            QCOMPARE(w.dialogs.lastMessage().buttons, MsgButtons::Ok);
        }
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void fillHandleIsTheRightFifteenPercentOfTheCell()
    {
        StageGrid w;
        const FlexGrid g = w.grid();
        const double left = g.CellLeft();
        const double width = g.CellWidth();
        // Both ends of the handle are left out. For a cell from 0 to 100 the positions are 50, 85,
        // 90, 99 and 100, and just 90 and 99 give the handle's pointer; 85 still belongs to the
        // cell and 100 to its neighbour.
        const QList<QPair<double, int>> cases = {{left + 0.5 * width, 0},
                                                 {left + 0.85 * width, 0},
                                                 {left + 0.9 * width, 2},
                                                 {left + width - 1, 2},
                                                 {left + width, 0}};
        for (const auto& [x, pointer] : cases) {
            // With -2 the call sets the pointer for the position x.
            w.flx.BEARBEITEN(-2, float(x));
            QCOMPARE(w.grid().MousePointer(), pointer);
        }
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void fillByDraggingTheHandle()
    {
        StageGrid w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.grid().setRows(4);
        // The running numbers are written first so that the check below can show that filling
        // leaves the index column alone.
        w.flx.NUMMERIEREN();
        w.grid().setTextMatrix(1, 1, "75");
        const QRect cell = w.table->visualRect(w.table->model()->index(1, 1));
        // Two pixels inside the right edge lies within the last 15 percent of a 12.5 mm column,
        // about 7 of 47 pixels at 96 dpi.
        const QPoint handle(cell.right() - 2, cell.center().y());
        QTest::mousePress(w.table->viewport(), Qt::LeftButton, {}, handle);
        QCOMPARE(w.grid().MousePointer(), 2);
        // The drag ends in row 3 and passes over row 2 without a separate event there, so the fill
        // must cover the whole range from the start cell to the row under the mouse.
        QTest::mouseMove(w.table->viewport(), w.cellCentre(3, 1));
        QTest::mouseRelease(w.table->viewport(), Qt::LeftButton, {}, w.cellCentre(3, 1));
        QCOMPARE(w.column(1), QStringList({"75", "75", "75"}));
        QCOMPARE(w.column(0), QStringList({"0", "1", "2"}));
        // Releasing ends the fill: the pointer goes back to the default, and the press on the cell
        // has not opened an editor.
        QCOMPARE(w.grid().MousePointer(), 0);
        QVERIFY(w.txt->isHidden());
        VERIFY_NO_UNEXPECTED_BOX(w);
    }
};

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
