// Saving the input window (status-bar panel 8 and Ctrl+S), discarding it (panel 9), and the error trap
// of the command panels, against a real working copy.

#include "EingabeFixture.h"
#include "FileSizeLimit.h"
#include "commands/PanelCommandSteps.h"

#include "grid/clsFLX.h"
#include "platform/FlexGrid.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// Fills a stage grid without its editor. Row 0 is the heading, so n stresses need n + 1 rows:
// {"50", "100", "200"} gives four rows, with the numbers 0 to 2 in column 0 and the stresses in
// column 1 of rows 1 to 3. Setting the row count also cuts off stages from an earlier, longer
// list.
void setGrid(mdiEINGABE& form, int grid, const QStringList& stresses)
{
    FlexGrid g(form.msgFLX(grid));
    g.setRows(1 + int(stresses.size()));
    for (int r = 0; r < stresses.size(); ++r) {
        g.setTextMatrix(r + 1, 0, QString::number(r));
        g.setTextMatrix(r + 1, 1, stresses.at(r));
    }
}

// A one-line box of the window by its name: the identification, the comment, a text box or a result box.
QLineEdit* boxNamed(mdiEINGABE& window, const QString& box)
{
    if (box == QLatin1String("txtKEN"))
        return window.txtKEN();
    if (box == QLatin1String("txtKOM"))
        return window.txtKOM();
    // Text boxes are found by their full name, result boxes by the name without "txt": "txtTD" is
    // looked up as "TD". If neither lookup knows the name the result is null, which the tests
    // check before using the box.
    return window.textBox(box) ? window.textBox(box) : window.resultBox(box.mid(3));
}

// The window opened for a new sample "B9"; its box of that name.
QLineEdit* newSampleBox(EingabeFixture& f, const QString& box)
{
    // Sets the identification first, so that the sample can be saved whichever box the test then
    // fills. When the box asked for is txtKEN itself, it comes back holding "B9".
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("B9"));
    return boxNamed(*f.form(), box);
}

// Saves the window as the first sample and reads back one of its values, given as table.column.
QString savedValue(EingabeFixture& f, const QString& column)
{
    // Reads number 1 afterwards, so it gives the right row only if E1 was empty before the save.
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    // A failed save is returned as text instead of a value, so the caller's comparison prints the
    // reason. Waiting for the window to go also lets the caller open the sample again straight
    // away.
    if (f.boxes.unexpected() || !QTest::qWaitFor([&] { return !f.form(); }))
        return QStringLiteral("(not saved: %1)").arg(f.unexpected());
    // "E1.KOM" splits into the table E1 and the column KOM; both parts must be present.
    const QStringList where = column.split(QLatin1Char('.'));
    return f.value(where.at(0), where.at(1), 1).toString();
}

// Puts the text on the clipboard and pastes it into the box with Ctrl+V.
void pasteInto(QLineEdit* edit, const QString& text)
{
    // Replaces whatever the clipboard held, so each test has to put its own text there immediately
    // before pasting.
    QApplication::clipboard()->setText(text);
    // With this reason QLineEdit leaves caret and selection alone. Focus by Tab would select the
    // whole text, and the paste would replace it instead of going in at the caret.
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// Each test starts its own fixture with its own working copy, so the numbers given to saved
// samples follow from the samples that test adds: 1 in an empty table, otherwise one more than the
// highest number.
class TestEingabeSave : public QObject
{
    Q_OBJECT

private slots:
    void newSampleTakesTheNextNumber();
    void firstNumbers_data();
    void firstNumbers();
    void overwriteAsksAndKeepsTheNumber();
    void valueMappings();
    void pastedLineBreaksBecomeBlanks_data();
    void pastedLineBreaksBecomeBlanks();
    void pasteIsCutAtTheLimit_data();
    void pasteIsCutAtTheLimit();
    void refusedValueLeavesTheDatabaseAsItWas();
    void storageFailureSaysWhy_data();
    void storageFailureSaysWhy();
    void stressStillBeingTyped_data();
    void stressStillBeingTyped();
    void apostropheInIdentification();
    void identificationsThatLookTheSame_data();
    void identificationsThatLookTheSame();
    void blankIdentificationIsRefused_data();
    void blankIdentificationIsRefused();
    void reservedIdentification();
    void runtimeErrorFailsWhicheverButton_data();
    void runtimeErrorFailsWhicheverButton();
    void secondSaveWhileOneRunsIsIgnored();
    void closingTheWindowIsADiscard();
    void discard();
    void withoutWindowNothingHappens();
    void englishTexts();
    void panelBevel();
    void silentErrorNumbers_data();
    void silentErrorNumbers();
};

// Follows one complete save through all tables. The next number is the highest one plus one, here
// 41 + 1 = 42.
void TestEingabeSave::newSampleTakesTheNextNumber()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(7, QStringLiteral("B"), true);
    f.addSample(41, QStringLiteral("A"), true);
    // Added last although 41 is the highest, so a number derived from the last row or from the row
    // count would not give 42. Its missing identification also checks that deactivating the others
    // does not depend on comparing identifications, since a comparison with null is not true in
    // SQL.
    f.addSample(12, QVariant(), true); // active, without identification
    f.commands->mnuNEU_Click();
    QVERIFY(f.form());
    QVERIFY(f.editing());
    // While a new sample is being entered, the panel shows a dash instead of an identification.
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("-"));

    mdiEINGABE& form = *f.form();
    form.txtKEN()->setText(QStringLiteral("X"));
    form.txtKOM()->setText(QStringLiteral("Bohrung 4"));
    form.textBox(QStringLiteral("txtBP"))->setText(QStringLiteral("P-4/2"));
    // The list index itself is stored, so entry 2 is read back as 2 from E2.PRG below.
    form.comboBox(QStringLiteral("cboPRG"))->setCurrentIndex(2);
    form.chk(QStringLiteral("RSVEA"), 0)->setChecked(true);
    // Grid 0 is stored in E3 and grid 1, left untouched here, in E4.
    setGrid(form, 0, {QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200")});
    f.main->stbMAIN_PanelClick(Panel::SaveInput);

    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 42).toString(), QStringLiteral("X"));
    QVERIFY(f.value(QStringLiteral("E1"), QStringLiteral("AKT"), 42).toBool());
    QCOMPARE(f.count(QStringLiteral("E1"), 42), 1);
    QCOMPARE(f.count(QStringLiteral("E2"), 42), 1);
    QCOMPARE(f.count(QStringLiteral("E5"), 42), 1);
    QCOMPARE(f.value(QStringLiteral("E2"), QStringLiteral("BP"), 42).toString(), QStringLiteral("P-4/2"));
    QCOMPARE(f.value(QStringLiteral("E2"), QStringLiteral("PRG"), 42).toLong(), 2);
    QCOMPARE(f.value(QStringLiteral("E2"), QStringLiteral("RSVEA"), 42).toLong(), 1);
    // Each stage is a row of its own, numbered from 0 in NR, so three stages give 0, 1 and 2.
    QList<Variant> nr = f.column(QStringLiteral("E3"), QStringLiteral("NR"), 42);
    QList<Variant> si = f.column(QStringLiteral("E3"), QStringLiteral("SI"), 42);
    QCOMPARE(nr.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(nr.at(i).toLong(), i);
    QCOMPARE(si.at(2).toDouble(), 200.0);
    // The triaxial grid keeps its one empty row.
    QCOMPARE(f.count(QStringLiteral("E4"), 42), 1);
    QVERIFY(f.value(QStringLiteral("E4"), QStringLiteral("SI"), 42).isNull());
    // The saved sample is the only active one, also against a row without identification.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [AKT]<>0")).toLong(), 1);
    // A save makes the sample the current one: the panel changes from the dash to its
    // identification, with the comment as tool tip.
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("X"));
    QCOMPARE(f.main->panel(6)->toolTipText(), QStringLiteral("Bohrung 4"));
    QVERIFY(f.main->GEAENDERT());
    QTRY_VERIFY(!f.form());
    QVERIFY(f.idle());
}

// Both rows must lead to number 1: an empty table has no highest number to add to, and the
// multi-sample record has number 0, so 0 + 1 is 1 again.
void TestEingabeSave::firstNumbers_data()
{
    QTest::addColumn<bool>("multiRecord");
    QTest::newRow("empty E1") << false;
    QTest::newRow("only the multi-sample record") << true;
}

void TestEingabeSave::firstNumbers()
{
    QFETCH(bool, multiRecord);
    EingabeFixture f;
    QVERIFY(f.start());
    if (multiRecord)
        f.addSample(0, QStringLiteral("M"), false, QStringLiteral("Mehrfachauswertung"));
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("Y"));
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 1).toString(), QStringLiteral("Y"));
    // The record with number 0 must survive, which it would not if the first sample were given 0.
    if (multiRecord)
        QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 0).toString(), QStringLiteral("M"));
}

// Saves X with five stages, saves again under "x" with three, first answering No and then Yes. The
// same window serves both answers, because No leaves it open with its input.
void TestEingabeSave::overwriteAsksAndKeepsTheNumber()
{
    EingabeFixture f;
    QVERIFY(f.start());
    // Number 41 makes the first save take 42, the number that has to be kept when the sample is
    // overwritten.
    f.addSample(41, QStringLiteral("A"), false);
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("X"));
    // More stages than the second save will have, so that overwriting must remove the surplus rows
    // and not just update the first ones.
    setGrid(
        *f.form(), 0,
        {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")});
    setGrid(*f.form(), 1, {QStringLiteral("100")});
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QCOMPARE(f.count(QStringLiteral("E3"), 42), 5);
    QTRY_VERIFY(!f.form());

    // Again under "x": the identification exists (in any case), the user is asked; No writes nothing.
    const QString before = f.dump();
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("x"));
    setGrid(*f.form(), 0, {QStringLiteral("11"), QStringLiteral("21"), QStringLiteral("31")});
    f.boxes.queueMessage(MsgResult::No);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    // The question shows the identification as typed, "x", not as stored, "X".
    QCOMPARE(f.boxes.lastMessage().text, QStringLiteral("Soll der vorhandene Datensatz x überschrieben werden?"));
    QCOMPARE(f.boxes.lastMessage().title, QStringLiteral("OK"));
    QCOMPARE(f.boxes.lastMessage().buttons, MsgButtons::YesNo);
    QCOMPARE(f.boxes.lastMessage().icon, MsgIcon::Question);
    QCOMPARE(f.dump(), before);
    QVERIFY(f.form());
    QVERIFY(f.editing());

    // Yes keeps the number; the shrunk stage list leaves three rows, the emptied one none.
    FlexGrid(f.form()->msgFLX(1)).setEnabled(false);
    f.boxes.queueMessage(MsgResult::Yes);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    // A and the overwritten sample make two; a third row would mean that "x" had been stored
    // beside "X".
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 2);
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 42).toString(), QStringLiteral("x"));
    const QList<Variant> si = f.column(QStringLiteral("E3"), QStringLiteral("SI"), 42);
    // Three rows, not five: the two surplus stages of the first save are gone.
    QCOMPARE(si.size(), 3);
    QCOMPARE(si.at(2).toDouble(), 31.0);
    // The first save left one row here. A disabled grid stores none, while an enabled one left
    // empty still stores its one empty row, as newSampleTakesTheNextNumber() checks.
    QCOMPARE(f.count(QStringLiteral("E4"), 42), 0);
    QCOMPARE(f.count(QStringLiteral("E2"), 42), 1);
}

// What the controls store, one case per kind of value.
void TestEingabeSave::valueMappings()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.commands->mnuNEU_Click();
    mdiEINGABE& form = *f.form();
    form.txtKEN()->setText(QStringLiteral("V"));
    // The index of a tick box decides the table: 0 is stored in E2 and 1 in E5. SA is ticked for
    // E2 only and DLVK for E5 only, so a mix-up of the two would show in the cases below.
    form.chk(QStringLiteral("SA"), 0)->setChecked(true);
    form.chk(QStringLiteral("DLVK"), 1)->setChecked(true);
    form.comboBox(QStringLiteral("cboRAL"))->setCurrentIndex(21);
    // The decimal comma is part of the case: "125,5" must arrive in E2.TP as the number 125.5.
    form.textBox(QStringLiteral("txtTP"))->setText(QStringLiteral("125,5"));
    form.txtWV(0)->setText(QStringLiteral("Scherbox"));
    form.txtWV(1)->setText(QStringLiteral("fertig"));
    // A result box keeps its text as typed, so "31,5" stays a string with its comma, unlike the
    // number in txtTP.
    form.textBox(QStringLiteral("txtDAVD"))->setText(QStringLiteral("31,5"));
    // One value with blanks around it and one of blanks only, for the two checks at the end of the
    // test.
    setGrid(form, 0, {QStringLiteral(" 75 "), QStringLiteral("   ")});
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));

    // One expected column value of the saved sample. A null Variant stands for a database null,
    // which is checked separately from an empty text or a zero.
    struct Case
    {
        const char* table;
        const char* column;
        Variant expected; // Null for a null
    };
    const QList<Case> cases{
        {"E1", "KOM", Variant::null()},          // empty text
        {"E2", "BP", Variant::null()},           // empty text
        {"E2", "PRG", Variant(std::int32_t(0))}, // empty combo
        {"E2", "RAL", Variant(std::int32_t(21))},
        {"E2", "SA", Variant(std::int32_t(1))}, // ticked
        {"E2", "AR", Variant(std::int32_t(0))}, // not ticked
        {"E2", "TP", Variant(125.5)},
        {"E2", "TWV", Variant("Scherbox")}, // the further test's name
        {"E5", "TWV", Variant("fertig")},   // its result
        {"E5", "DLVK", Variant(std::int32_t(1))},
        {"E5", "SA", Variant(std::int32_t(0))},
        {"E5", "TDAVD", Variant("31,5")},
        {"E5", "TSA", Variant::null()},
    };
    // The value is compared by its message text and not by its stored type. The message names
    // table and column, since all cases share this loop and a bare failure would not say which one
    // it was.
    for (const Case& c : cases) {
        const Variant stored = f.value(QString::fromLatin1(c.table), QString::fromLatin1(c.column), 1);
        const QString what = QString::fromLatin1(c.table) + QLatin1Char('.') + QString::fromLatin1(c.column);
        if (c.expected.isNull())
            QVERIFY2(stored.isNull(), qPrintable(what + QStringLiteral(" = ") + stored.toMessageText()));
        else
            QVERIFY2(stored.toMessageText() == c.expected.toMessageText(),
                     qPrintable(what + QStringLiteral(" = ") + stored.toMessageText()));
    }
    // A cell of blanks is stored as null; the other cell trimmed.
    const QList<Variant> si = f.column(QStringLiteral("E3"), QStringLiteral("SI"), 1);
    // The blank cell keeps its row: both stages are there, the second with a null stress.
    QCOMPARE(si.size(), 2);
    QCOMPARE(si.at(0).toDouble(), 75.0);
    QVERIFY(si.at(1).isNull());
}

// A one-line box stores what it shows: line breaks and tabs pasted into it are blanks in the box, in the
// table and after the sample is opened again, and the caret stays behind what was pasted.
void TestEingabeSave::pastedLineBreaksBecomeBlanks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column"); // table.column
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("comment, LF") << "txtKOM"
                                 << "E1.KOM" << QStringLiteral("Bohrung B9,\n2,0 - 2,5 m")
                                 << QStringLiteral("Bohrung B9, 2,0 - 2,5 m.");
    QTest::newRow("sample, CR LF") << "txtBP"
                                   << "E2.BP"
                                   << "B9\r\nGP 2.5"
                                   << "B9 GP 2.5.";
    QTest::newRow("soil type, tab and CR") << "txtBA"
                                           << "E2.BA"
                                           << "U\tt\rs"
                                           << "U t s.";
    // U+2028, the Unicode line separator, must be treated like an ordinary line break.
    QTest::newRow("result, line separator") << "txtTD"
                                            << "E5.TTD" << QStringLiteral("1,5\u20282,5") << QStringLiteral("1,5 2,5.");
}

void TestEingabeSave::pastedLineBreaksBecomeBlanks()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    EingabeFixture f;
    QVERIFY(f.start());
    QLineEdit* edit = newSampleBox(f, box);
    QVERIFY(edit);
    pasteInto(edit, pasted);
    // The period goes in wherever the caret stands. It ends up last only if the caret is behind
    // the pasted text, so one text comparison checks both.
    QTest::keyClick(edit, Qt::Key_Period);
    QCOMPARE(edit->text(), stored);
    QCOMPARE(savedValue(f, column), stored);

    // Loads the saved sample into a new window, to show that the blanks survive the way back from
    // the table.
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QVERIFY(f.form());
    QCOMPARE(boxNamed(*f.form(), box)->text(), stored);
}

// Each row gives the text and caret before the paste and the text and caret expected after it. The
// values are chosen so that the box is full afterwards.
void TestEingabeSave::pasteIsCutAtTheLimit_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column"); // table.column
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caretAfter");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("identification") << "txtKEN"
                                    << "E1.KEN"
                                    << "" << 0 << "ZYXWVUTSRQ"
                                    << "ZYXWVUTS" << 8;
    // The box takes eight characters and already holds "AB", so six of the ten pasted ones fit: A,
    // then ZYXWVU, then B. The caret stands at 1 + 6 = 7, and the B behind it must not be pushed
    // out.
    QTest::newRow("identification, into the middle") << "txtKEN"
                                                     << "E1.KEN"
                                                     << "AB" << 1 << "ZYXWVUTSRQ"
                                                     << "AZYXWVUB" << 7;
    // Three of the five emoji fit. Each takes two UTF-16 units in a QString, so the caret, which
    // counts units, stands at 47 + 3 * 2 = 53. An emoji must not be cut in half.
    QTest::newRow("comment, emoji") << "txtKOM"
                                    << "E1.KOM" << QString(47, QLatin1Char('x')) << 47 << emoji.repeated(5)
                                    << QString(47, QLatin1Char('x')) + emoji.repeated(3) << 53;
    // The line break becomes one blank before the text is cut: "1,5 2,5 kN/m" has twelve
    // characters, so only the ² is lost. Counted as two characters, the break would cost the m as
    // well.
    QTest::newRow("result, line break") << "txtTD"
                                        << "E5.TTD"
                                        << "" << 0 << QStringLiteral("1,5\r\n2,5 kN/m²") << "1,5 2,5 kN/m" << 12;
}

// A paste longer than what a box takes keeps what fits, as typing stops at the limit; a key typed
// into the full box adds nothing.
void TestEingabeSave::pasteIsCutAtTheLimit()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, caretAfter);
    EingabeFixture f;
    QVERIFY(f.start());
    QLineEdit* edit = newSampleBox(f, box);
    QVERIFY(edit);
    // Replaces the "B9" from newSampleBox() where the box is the identification, and sets the
    // caret only afterwards, because setText() moves it to the end.
    edit->setText(before);
    edit->setCursorPosition(caret);
    pasteInto(edit, pasted);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->cursorPosition(), caretAfter);
    // In a full box the key must change nothing; it would also reveal a paste that had stopped
    // short of the limit.
    QTest::keyClick(edit, Qt::Key_Period);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(savedValue(f, column), shown);
}

// The bad value turns up only after the user has agreed to overwrite, so the old sample must come
// back complete with its rows in E1 and E2.
void TestEingabeSave::refusedValueLeavesTheDatabaseAsItWas()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(3, QStringLiteral("ALT"), true);
    // Gives the old sample a row in E2, the very table where the save fails, so that the dump
    // shows whether it was restored.
    f.db().execute(QStringLiteral("INSERT INTO [E2] ([ID],[BP]) VALUES (3,'P-alt')"));
    const QString before = f.dump();
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("ALT"));
    f.form()->textBox(QStringLiteral("txtTP"))->setText(QStringLiteral("abc"));
    // Yes allows the overwriting, Ok closes the report of the refused value.
    f.boxes.queueMessages({MsgResult::Yes, MsgResult::Ok});
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    const MessageRequest& box = f.boxes.lastMessage();
    QCOMPARE(box.title, QStringLiteral("Datenfehler"));
    // The report has to name the value, the column and the table. The blanks around TP make sure
    // that the column name stands as a word of its own and not inside another one.
    QVERIFY2(box.text.contains(QStringLiteral("abc")) && box.text.contains(QStringLiteral(" TP ")) &&
                 box.text.contains(QStringLiteral("E2")),
             qPrintable(box.text));
    QCOMPARE(f.dump(), before);
    QVERIFY(f.form());
    QVERIFY(f.editing());
    // A save that was undone must not mark the project as changed.
    QVERIFY(!f.main->GEAENDERT());
}

// A write the disk or the database file refuses is reported with its reason, not as a bad value; the
// save is undone and the window keeps its input. Once the fault is gone the same input saves. No room
// for the working copy (a full disk, a limit on the size of the files the program writes) names it
// (%1 in the text).
void TestEingabeSave::storageFailureSaysWhy_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("disk full") << "de_DE"
                               << "full"
                               << "Die Daten der Tabelle E1 können nicht gespeichert werden!\r\nDatenträger voll: %1"
                               << "Datenfehler";
    QTest::newRow("write-protected")
        << "de_DE"
        << "readonly"
        << "Die Daten der Tabelle E1 können nicht gespeichert werden!\r\nDie Datenbank ist schreibgeschützt."
        << "Datenfehler";
    QTest::newRow("file size limit") << "de_DE"
                                     << "fsize"
                                     << "Die Daten der Tabelle E1 können nicht gespeichert werden!\r\nDatenträger "
                                        "voll: %1"
                                     << "Datenfehler";
    QTest::newRow("disk full, English") << "en_US"
                                        << "full"
                                        << "The data of table E1 could not be saved!\r\nDisk full: %1"
                                        << "Data error";
}

void TestEingabeSave::storageFailureSaysWhy()
{
    QFETCH(QString, locale);
    QFETCH(QString, fault);
    QFETCH(QString, text);
    QFETCH(QString, title);
    EingabeFixture f(locale);
    QVERIFY(f.start());
    f.addSample(1, QStringLiteral("ALT"), true);
    // Holds whatever removes the fault again. Each branch must set it, because calling an empty
    // std::function throws.
    std::function<void()> undo;
    if (fault == QLatin1String("full")) {
        // The database may not grow: E1 is filled until its last page has no room for another row.
        const int pages = f.db().scalar(QStringLiteral("PRAGMA page_count")).toLong();
        // With the page limit at the current page count, SQLite cannot enlarge the file. Rows
        // still fit into free space on existing pages, which is why the loop below has to use that
        // up first.
        f.db().scalar(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
        bool full = false;
        // Runs until the first row is refused. The upper bound only keeps the loop finite, and the
        // check behind it makes sure that the fault really occurred.
        for (int id = 2; id < 5000 && !full; ++id) {
            try {
                f.addSample(id, QStringLiteral("f%1").arg(id), false);
            } catch (const VbError& error) {
                QCOMPARE(error.number(), int(ErrorNumber::DiskFull));
                full = true;
            }
        }
        QVERIFY(full);
        undo = [&f] { f.db().scalar(QStringLiteral("PRAGMA max_page_count=1000000")); };
    } else if (fault == QLatin1String("readonly")) {
        // SQLite now refuses writes on this connection but still allows reads, so dump() and the
        // search for the identification keep working.
        f.db().execute(QStringLiteral("PRAGMA query_only=1"));
        undo = [&f] { f.db().execute(QStringLiteral("PRAGMA query_only=0")); };
    }
    // Taken after the fault is set up, because the rows added to fill E1 belong to the state that
    // must be preserved.
    const QString before = f.dump();
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("VOLLVOLL"));
    f.form()->txtKOM()->setText(QStringLiteral("eingegeben"));
    setGrid(*f.form(), 0, {QStringLiteral("10"), QStringLiteral("20")});
    f.boxes.queueMessage(MsgResult::Ok);
    if (fault == QLatin1String("fsize")) {
        // Every write to a file fails, as on a disk that takes nothing more.
        {
            // The limit applies only within this block, so that nothing but the save runs under
            // it. It ends with the object, which is why undo has nothing to do in this case.
            FileSizeLimit none(0);
            QVERIFY(none.isSet());
            f.main->stbMAIN_PanelClick(Panel::SaveInput);
        }
        undo = [] {};
    } else {
        f.main->stbMAIN_PanelClick(Panel::SaveInput);
    }
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messages().size(), 1);
    // The path is filled in only where the text has a place for it; QString::arg() prints a
    // warning when there is none.
    QCOMPARE(f.boxes.lastMessage().text,
             text.contains(QLatin1String("%1")) ? text.arg(QDir::toNativeSeparators(f.main->XMDBPFAD())) : text);
    QCOMPARE(f.boxes.lastMessage().title, title);
    QCOMPARE(f.boxes.lastMessage().buttons, MsgButtons::Ok);
    // The failed save must have closed its transaction, otherwise the next save would run inside
    // the one left open.
    QCOMPARE(f.db().transactionLevel(), 0);
    undo();
    QCOMPARE(f.dump(), before);
    QVERIFY(f.form());
    QVERIFY(f.editing());
    QVERIFY(!f.main->GEAENDERT());
    QCOMPARE(f.form()->txtKEN()->text(), QStringLiteral("VOLLVOLL"));
    QCOMPARE(f.form()->txtKOM()->text(), QStringLiteral("eingegeben"));

    // The same window is saved again without touching its input, which shows that neither the
    // failure nor its report has disturbed it.
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
    // The number is looked up by the identification, because in the case of the full disk it
    // depends on how many rows fitted into E1.
    const std::int32_t id = f.db().scalar(QStringLiteral("SELECT [ID] FROM [E1] WHERE [KEN]='VOLLVOLL'")).toLong();
    QVERIFY(id > 1);
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KOM"), id).toString(), QStringLiteral("eingegeben"));
    QCOMPARE(f.column(QStringLiteral("E3"), QStringLiteral("SI"), id).size(), 2);
}

void TestEingabeSave::stressStillBeingTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("panel 8") << QStringLiteral("75") << false;
    QTest::newRow("Ctrl+S in the editor") << QStringLiteral("75") << true;
    QTest::newRow("refused value") << QStringLiteral("abc") << false;
}

// The status bar takes no focus, so a stress still in the grid's editor has not reached its cell when
// the save starts: it is committed first, and a refused one stops the save.
void TestEingabeSave::stressStillBeingTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, byKey);
    EingabeFixture f;
    QVERIFY(f.start());
    f.commands->mnuNEU_Click();
    mdiEINGABE& form = *f.form();
    form.txtKEN()->setText(QStringLiteral("T"));
    form.SSTab()->setCurrentIndex(2);
    form.msgFLX(0)->setCurrentCell(1, 1);
    form.msgFLX(0)->setFocus();
    form.flx(0)->BEARBEITEN(0, 0);
    QVERIFY(!form.txtFLX(0)->isHidden());
    form.txtFLX(0)->setText(typed);
    // "abc" is the one value in the rows that the grid refuses; for it the test expects a box and
    // no save.
    const bool accepted = typed != QLatin1String("abc");
    if (!accepted)
        f.boxes.queueMessages({MsgResult::Ok});
    // The key goes to the editor, not to the window, so Ctrl+S has to work while the editor has
    // the focus.
    if (byKey)
        QTest::keyClick(form.txtFLX(0), Qt::Key_S, Qt::ControlModifier);
    else
        f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    if (accepted) {
        QCOMPARE(f.value(QStringLiteral("E3"), QStringLiteral("SI"), 1).toDouble(), 75.0);
        QTRY_VERIFY(!f.form());
    } else {
        // The commit of the cell comes before any writing, so a refused stress leaves not even a
        // row in E1.
        QCOMPARE(f.count(QStringLiteral("E1"), 1), 0);
        QVERIFY(f.form());
        // The editor stays open with the refused text, so that the user can correct it.
        QVERIFY(!form.txtFLX(0)->isHidden());
        QCOMPARE(form.txtFLX(0)->text(), typed);
        QVERIFY(f.editing());
    }
}

// An apostrophe ends a string literal in SQL, so both the writing and the search for an existing
// sample must handle it. The first save checks the writing, the second the search.
void TestEingabeSave::apostropheInIdentification()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("O'Hara"));
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 1).toString(), QStringLiteral("O'Hara"));
    QTRY_VERIFY(!f.form());
    // Saved again it is found: the overwrite question names it.
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("O'Hara"));
    f.boxes.queueMessage(MsgResult::Yes);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.lastMessage().text, QStringLiteral("Soll der vorhandene Datensatz O'Hara überschrieben werden?"));
    // Still one row: the second save found the first and replaced it instead of adding another.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 1);
}

// An identification is one sample whatever blanks surround it and whatever the case of its letters,
// umlauts included, however its letters were composed, whatever invisible characters it carries and
// whichever spaces it has for blanks: the save asks before it overwrites, and stores the identification
// trimmed, composed, without them and with blanks.
void TestEingabeSave::identificationsThatLookTheSame_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("kept"); // E1.KEN afterwards
    QTest::newRow("blank behind") << "DBL"
                                  << "DBL " << true << "DBL";
    QTest::newRow("blanks and case") << "DBL"
                                     << " dbl " << true << "dbl";
    QTest::newRow("umlaut lower") << QStringLiteral("ÄRGER") << QStringLiteral("ärger") << true
                                  << QStringLiteral("ärger");
    QTest::newRow("umlaut upper") << QStringLiteral("Öl-ü") << QStringLiteral("ÖL-Ü") << true << QStringLiteral("ÖL-Ü");
    QTest::newRow("stored with blanks") << " x "
                                        << "X" << true << "X";
    QTest::newRow("combining diaeresis") << QStringLiteral("Äb") << QStringLiteral("A\u0308b") << true
                                         << QStringLiteral("Äb");
    QTest::newRow("combining diaeresis, other case")
        << QStringLiteral("äB") << QStringLiteral("A\u0308b") << true << QStringLiteral("Äb");
    QTest::newRow("zero-width space behind")
        << QStringLiteral("Äb") << QStringLiteral("Äb\u200B") << true << QStringLiteral("Äb");
    QTest::newRow("soft hyphen and byte-order mark")
        << QStringLiteral("B12") << QStringLiteral("\uFEFFB1\u00AD2") << true << QStringLiteral("B12");
    QTest::newRow("stored decomposed, with a zero-width space")
        << QStringLiteral("O\u0308l\u200B") << QStringLiteral("Öl") << true << QStringLiteral("Öl");
    QTest::newRow("combining grapheme joiner behind") << "EN1" << QStringLiteral("EN1\u034F") << true << "EN1";
    QTest::newRow("variation selector behind") << "EN1" << QStringLiteral("EN1\uFE0F") << true << "EN1";
    QTest::newRow("tag characters and a Hangul filler")
        << "EN1" << QStringLiteral("E\u3164N1") + QString::fromUcs4(U"\U000E0041\U000E007F") << true << "EN1";
    QTest::newRow("no-break space inside") << "EN 1" << QStringLiteral("EN\u00A01") << true << "EN 1";
    QTest::newRow("narrow, ideographic and em spaces")
        << "E N 1" << QStringLiteral("\u3000E\u202FN\u20031\u00A0") << true << "E N 1";
    QTest::newRow("stored with a no-break space and a joiner")
        << QStringLiteral("EN\u00A01\u034F") << "en 1" << true << "en 1";
    // Each no-break space becomes a blank, but blanks are not merged: "EN  1" with two is another
    // sample than "EN 1" with one.
    QTest::newRow("two spaces are two blanks") << "EN 1" << QStringLiteral("EN\u00A0\u00A01") << false << "EN  1";
    QTest::newRow("another one") << "DBL"
                                 << " DBL2" << false << "DBL2";
    QTest::newRow("blank inside") << "D BL"
                                  << "DBL" << false << "DBL";
    // Composition must not drop the accent: A with a dot above becomes U+0226, a different letter
    // from Ä, so a second sample is stored.
    QTest::newRow("another letter") << QStringLiteral("Äb") << QStringLiteral("A\u0307b") << false
                                    << QStringLiteral("\u0226b");
}

void TestEingabeSave::identificationsThatLookTheSame()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, same);
    QFETCH(QString, kept);
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(5, stored, false, QStringLiteral("alt"));
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(typed);
    // An answer is queued only where a question is due. If the save asks in a row with different
    // identifications, the box counts as unexpected.
    if (same)
        f.boxes.queueMessage(MsgResult::Yes);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
    if (same) {
        QCOMPARE(f.boxes.messages().size(), 1);
        // The question names the cleaned identification, as it will be stored, and not the raw
        // text from the box.
        QCOMPARE(f.boxes.lastMessage().text,
                 QStringLiteral("Soll der vorhandene Datensatz ") + kept + QStringLiteral(" überschrieben werden?"));
    } else {
        QCOMPARE(f.boxes.messages().size(), 0);
    }
    // An overwritten sample keeps number 5; a further one gets the next number, 5 + 1 = 6.
    const std::int32_t id = same ? 5 : 6;
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), same ? 1 : 2);
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), id).toString(), kept);
}

void TestEingabeSave::blankIdentificationIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("empty, panel 8") << "" << false;
    QTest::newRow("blanks, panel 8") << "   " << false;
    // A zero-width space and a soft hyphen between blanks leave nothing once the identification is
    // cleaned, so this counts as empty although the text has four characters.
    QTest::newRow("nothing visible, panel 8") << QStringLiteral(" \u200B\u00AD ") << false;
    QTest::newRow("empty, Ctrl+S") << "" << true;
}

void TestEingabeSave::blankIdentificationIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, byKey);
    EingabeFixture f;
    QVERIFY(f.start());
    f.commands->mnuNEU_Click();
    const QString before = f.dump();
    f.form()->txtKEN()->setText(text);
    f.boxes.queueMessage(MsgResult::Ok);
    if (byKey)
        f.form()->Form_KeyDown(83, 2);
    else
        f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messages().size(), 1);
    QCOMPARE(f.boxes.lastMessage().text, QStringLiteral("Datensatzkennzeichnung fehlt!"));
    QCOMPARE(f.boxes.lastMessage().title, QStringLiteral("Datenfehler"));
    // The refusal comes before anything is written, and the window stays open for the missing
    // identification.
    QCOMPARE(f.dump(), before);
    QVERIFY(f.form());
    QVERIFY(f.editing());
}

void TestEingabeSave::reservedIdentification()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(0, QStringLiteral("M"), false, QStringLiteral("Mehrfachauswertung"));
    const QString before = f.dump();
    // The reserved M must be recognised after the same cleaning as other identifications: in lower
    // case, between blanks, and with invisible characters or a no-break space.
    for (const QString& ken : {QStringLiteral("M"), QStringLiteral("m"), QStringLiteral(" M "),
                               QStringLiteral("M\u200B"), QStringLiteral("M\u034F"), QStringLiteral("\u00A0m\uFE0F")}) {
        f.commands->mnuNEU_Click();
        f.form()->txtKEN()->setText(ken);
        f.boxes.queueMessage(MsgResult::Ok);
        f.main->stbMAIN_PanelClick(Panel::SaveInput);
        QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
        QCOMPARE(f.boxes.lastMessage().text, EingabeCommands::reservedMessage(3));
        QCOMPARE(f.dump(), before);
        QVERIFY(f.form());
        // A refused save leaves the window open, so it is discarded before the next pass opens a
        // new one.
        f.commands->discardInput();
    }
    // "MA" is an ordinary identification.
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("MA"));
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 1).toString(), QStringLiteral("MA"));
    // The record with number 0 must still carry its own comment after all these attempts.
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KOM"), 0).toString(), QStringLiteral("Mehrfachauswertung"));
}

void TestEingabeSave::runtimeErrorFailsWhicheverButton_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << int(MsgResult::Ok);
    QTest::newRow("Cancel") << int(MsgResult::Cancel);
}

// Both buttons must lead to the same result here: the save is undone and the window stays. That
// differs from the steps in silentErrorNumbers(), where OK goes on with the next step.
void TestEingabeSave::runtimeErrorFailsWhicheverButton()
{
    QFETCH(int, answer);
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(5, QStringLiteral("ALT"), true);
    const QString before = f.dump();
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("NEU"));
    // A control gone from the window fails the save in the middle of E2.
    delete f.form()->textBox(QStringLiteral("txtGB"));
    f.boxes.queueMessage(MsgResult(answer));
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.lastMessage().title, QStringLiteral("OK"));
    QVERIFY(f.boxes.lastMessage().text.startsWith(QStringLiteral("VB-Fehler: 424\r\n")));
    QCOMPARE(f.boxes.lastMessage().buttons, MsgButtons::OkCancel);
    // No row of the new sample may remain, and ALT must still be the active sample.
    QCOMPARE(f.dump(), before);
    QVERIFY(f.form());
    QVERIFY(f.editing());
}

void TestEingabeSave::secondSaveWhileOneRunsIsIgnored()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("Z"));
    // While the first save writes (it lets events run), a second click and a second Ctrl+S arrive.
    int attempts = 0;
    // A timer of 0 ms fires as soon as events are processed, which first happens inside the save
    // below. The check of isSaving() proves that the second attempts really arrive during the
    // first save.
    QTimer::singleShot(0, f.main.get(), [&] {
        ++attempts;
        QVERIFY(f.commands->isSaving());
        f.main->stbMAIN_PanelClick(Panel::SaveInput);
        // The window is asked for again each time, since it may be gone after the preceding call.
        if (f.form())
            f.form()->Form_KeyDown(83, 2);
        // Discarding must be ignored too while a save runs, or it would take the window away from
        // under it.
        f.commands->discardInput();
    });
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    // Without this check the test would also pass if the timer had not fired and nothing had
    // interrupted the save.
    QCOMPARE(attempts, 1);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 1);
    QCOMPARE(f.count(QStringLiteral("E2"), 1), 1);
    QTRY_VERIFY(!f.form());
    QVERIFY(f.idle());
}

void TestEingabeSave::closingTheWindowIsADiscard()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(2, QStringLiteral("AKTIV"), true);
    // Brings the active sample into the panel before the new one is begun, so that the change to
    // the dash and back can be followed.
    f.main->DATENSATZANZEIGE();
    const QString before = f.dump();
    f.commands->mnuNEU_Click();
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("-"));
    f.form()->txtKEN()->setText(QStringLiteral("Q"));
    // Closes the surrounding window that holds the form, as its close box does. This way in has to
    // end in the same state as the discard panel.
    f.form()->parentWidget()->close();
    QTRY_VERIFY(!f.form());
    QVERIFY(f.idle());
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("AKTIV"));
    QCOMPARE(f.dump(), before);
    QVERIFY(!f.main->GEAENDERT());
}

void TestEingabeSave::discard()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(2, QStringLiteral("AKTIV"), true);
    const QString before = f.dump();
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("Q"));
    f.main->stbMAIN_PanelClick(Panel::DiscardInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
    QVERIFY(f.idle());
    // The panel was not filled with "AKTIV" beforehand in this test, so discarding has to fetch
    // the active sample for it.
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("AKTIV"));
    QCOMPARE(f.dump(), before);
    QVERIFY(!f.main->GEAENDERT());
}

void TestEingabeSave::withoutWindowNothingHappens()
{
    EingabeFixture f;
    QVERIFY(f.start());
    const QString before = f.dump();
    // Both panels can be clicked while no input is open; they must then do nothing, and without a
    // message.
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    f.main->stbMAIN_PanelClick(Panel::DiscardInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messages().size(), 0);
    QCOMPARE(f.dump(), before);
    QVERIFY(!f.main->GEAENDERT());
}

void TestEingabeSave::englishTexts()
{
    EingabeFixture f(QStringLiteral("en_US"));
    QVERIFY(f.start());
    f.addSample(3, QStringLiteral("E"), false);
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("  "));
    // One answer for each of the three saves: the blank identification, the reserved one, and the
    // question about the existing sample E. No window has to be reopened in between, because a
    // save that is refused or declined leaves it open.
    f.boxes.queueMessages({MsgResult::Ok, MsgResult::Ok, MsgResult::No});
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    f.form()->txtKEN()->setText(QStringLiteral("m"));
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    f.form()->txtKEN()->setText(QStringLiteral("E"));
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    const QList<MessageRequest>& boxes = f.boxes.messages();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.at(0).text, QStringLiteral("File name is missing!"));
    QCOMPARE(boxes.at(0).title, QStringLiteral("Data error"));
    // The text names the reserved M in upper case although "m" was typed.
    QCOMPARE(boxes.at(1).text, QStringLiteral("The file name M is reserved for the multiple calculation!"));
    QCOMPARE(boxes.at(1).title, QStringLiteral("Data error"));
    QCOMPARE(boxes.at(2).text, QStringLiteral("Do you want to overwrite the fileE?"));
    QCOMPARE(boxes.at(2).title, QStringLiteral("OK"));
    QVERIFY(f.editing());
}

// The panel looks pressed from the mouse-down to the end of its command, raised afterwards, also when
// the command came from a key.
void TestEingabeSave::panelBevel()
{
    EingabeFixture f;
    QVERIFY(f.start());
    // The main window has to be visible, because Qt Test sends real mouse events to the panel.
    f.main->show();
    f.commands->mnuNEU_Click();
    f.form()->txtKEN()->setText(QStringLiteral("B1"));
    StatusPanel* panel = f.main->panel(8);
    QCOMPARE(panel->bevel(), StatusPanel::Bevel::Raised);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(panel->bevel(), StatusPanel::Bevel::Inset);
    // The command runs within the release, so when this call returns the sample is already saved
    // and the panel raised again. That is why no waiting is needed below.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(panel->bevel(), StatusPanel::Bevel::Raised);
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 1).toString(), QStringLiteral("B1"));
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
}

// Splits the error numbers into those that end a command without a word and those that are
// reported in a box.
void TestEingabeSave::silentErrorNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("silent");
    QTest::newRow("380") << 380 << true;
    QTest::newRow("32755") << 32755 << true;
    QTest::newRow("13") << 13 << false;
    QTest::newRow("3000") << 3000 << false;
}

// Tests the error trap by itself, without a window or a database: three steps, of which the second
// throws.
void TestEingabeSave::silentErrorNumbers()
{
    QFETCH(int, number);
    QFETCH(bool, silent);
    for (const MsgResult answer : {MsgResult::Ok, MsgResult::Cancel}) {
        ScriptedDialogService boxes;
        // No answer is queued for a silent number, so a box shown all the same would be reported
        // as unexpected.
        if (!silent)
            boxes.queueMessage(answer);
        PanelCommandSteps steps(boxes, QStringLiteral("Drucken"));
        QStringList ran;
        steps.step([&] { ran << QStringLiteral("1"); });
        steps.step([&] { throw VbError(number, QStringLiteral("Fehler")); });
        steps.step([&] { ran << QStringLiteral("3"); });
        QVERIFY2(!boxes.unexpected(), qPrintable(boxes.unexpectedDescription()));
        QCOMPARE(boxes.messages().size(), silent ? 0 : 1);
        // Only OK on a reported error goes on, skipping just the step that failed. Cancel and the
        // silent numbers both end the command, so step 3 must not run.
        const bool goesOn = !silent && answer == MsgResult::Ok;
        QCOMPARE(ran,
                 goesOn ? (QStringList{QStringLiteral("1"), QStringLiteral("3")}) : QStringList{QStringLiteral("1")});
        if (!silent) {
            QCOMPARE(boxes.lastMessage().title, QStringLiteral("Drucken"));
            // The number and the error's own text appear on separate lines; for 13 the box reads
            // "VB-Error: 13" and below it "Fehler".
            QCOMPARE(boxes.lastMessage().text, QStringLiteral("VB-Error: %1\r\nFehler").arg(number));
        }
    }
}

// Generates main() for the class; the .moc include has to follow because the class with Q_OBJECT
// is defined in this .cpp file.
QTEST_MAIN(TestEingabeSave)
#include "tst_eingabe_save.moc"
