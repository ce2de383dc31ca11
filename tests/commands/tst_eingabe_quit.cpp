// Quitting the program while the input window is open: input changed since the window was loaded or
// read is offered for saving before the program ends (Yes saves as panel 8, No lets it go, Cancel
// stays), then the project's own question follows as before. A session end asks nothing.

#include "EingabeFixture.h"

#include "grid/clsFLX.h"
#include "platform/FlexGrid.h"

#include <QTableWidget>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// Compared literally with the second box of savedOnTheWayOut(), so it holds only for the German
// fixture and the project name that fixture starts with.
const QString projectQuestion = QStringLiteral("Sollen die Änderungen in Projekt TE0000.00 gespeichert werden?");

// Expected wording when the window has an identification. Without one the program uses a shorter
// sentence, which the row "blank identification, Yes" spells out itself.
QString inputQuestion(const QString& KEN)
{
    return QStringLiteral("Die Eingaben zu Datensatz ") + KEN +
           QStringLiteral(" wurden geändert. Sollen sie gespeichert werden?");
}

// Brings the window into the state a case names; the sample "ALT" (ID 7) is in the working copy.
void prepare(EingabeFixture& f, const QString& input)
{
    // The prefix selects every state that starts from the stored sample. The plain "opened"
    // matches none of the comparisons inside and so leaves the sample exactly as it was loaded.
    if (input.startsWith(QLatin1String("opened"))) {
        f.commands->mnuOEFFNEN_Click();
        QVERIFY(f.form());
        QCOMPARE(f.form()->txtKEN()->text(), QStringLiteral("ALT"));
        if (input == QLatin1String("opened, list changed"))
            f.form()->comboBox(QStringLiteral("cboBZ"))->setCurrentIndex(3);
        if (input == QLatin1String("opened, stage typed over as shown")) {
            // Typed over with the text it shows (the editor still open): 51 is to replace 50,7.
            f.form()->SSTab()->setCurrentIndex(2);
            f.form()->msgFLX(0)->setCurrentCell(1, 1);
            f.form()->msgFLX(0)->setFocus();
            f.form()->flx(0)->BEARBEITEN(0, 0);
            QCOMPARE(f.form()->txtFLX(0)->text(), QStringLiteral("51"));
            // Real key events go to the editor instead of setText(). The text reads "51" before
            // and after, so a comparison of the shown text could not tell that the user replaced
            // 50,7 by 51.
            QTest::keyClicks(f.form()->txtFLX(0), QStringLiteral("51"));
            // The keys have to replace the shown text: had they been appended, the editor would
            // now hold "5151".
            QCOMPARE(f.form()->txtFLX(0)->text(), QStringLiteral("51"));
        }
        if (input == QLatin1String("opened, stage changed within its rounding")) {
            // 50,7 is shown as "51"; 50,9 is shown so too, but it is another value.
            QTableWidget* table = f.form()->msgFLX(0);
            QCOMPARE(FlexGrid(table).TextMatrix(1, 1), QStringLiteral("51"));
            f.form()->SSTab()->setCurrentIndex(2);
            table->setCurrentCell(1, 1);
            table->setFocus();
            f.form()->flx(0)->BEARBEITEN(0, 0);
            QVERIFY(!f.form()->txtFLX(0)->isHidden());
            f.form()->txtFLX(0)->setText(QStringLiteral("50,9"));
            // EINFUEGEN takes the editor's text into the cell and hides the editor, which the
            // checks below confirm. Unlike the case above, the new value is therefore already in
            // the grid when the program is asked to quit.
            f.form()->flx(0)->EINFUEGEN(13);
            QVERIFY(f.form()->txtFLX(0)->isHidden());
            QCOMPARE(FlexGrid(table).TextMatrix(1, 1), QStringLiteral("51"));
            // TextMatrix gives the rounded display and CellValue the value behind it. 50,7 and
            // 50,9 both show as "51", so only CellValue reveals the change that the quit question
            // depends on.
            QCOMPARE(FlexGrid(table).CellValue(1, 1), QStringLiteral("50,9"));
        }
        // Leaves before the command for a new sample below, which would otherwise follow on the
        // opened one.
        return;
    }
    // All other states start from an empty new sample. A name that matches no branch below, such
    // as "nothing", leaves the window untouched.
    f.commands->mnuNEU_Click();
    QVERIFY(f.form());
    mdiEINGABE& form = *f.form();
    if (input == QLatin1String("typed")) {
        form.txtKEN()->setText(QStringLiteral("NEU"));
        form.txtKOM()->setText(QStringLiteral("Bohrung 4"));
    } else if (input == QLatin1String("typed and taken back")) {
        // The comment and the tick box are both changed and put back. The row expects no question,
        // so it is the final content that counts, not whether a control was touched.
        form.txtKOM()->setText(QStringLiteral("Bohrung 4"));
        form.txtKOM()->clear();
        form.chk(QStringLiteral("SA"), 0)->setChecked(true);
        form.chk(QStringLiteral("SA"), 0)->setChecked(false);
    } else if (input == QLatin1String("blank identification")) {
        // Only the comment is filled. The identification stays empty, which gives the question
        // without a name and makes a save fail.
        form.txtKOM()->setText(QStringLiteral("Bohrung 4"));
    } else if (input == QLatin1String("cell being typed")) {
        form.txtKEN()->setText(QStringLiteral("NEU"));
        form.SSTab()->setCurrentIndex(2);
        form.msgFLX(0)->setCurrentCell(1, 1);
        form.msgFLX(0)->setFocus();
        form.flx(0)->BEARBEITEN(0, 0);
        QVERIFY(!form.txtFLX(0)->isHidden());
        // The editor is left open on purpose: 75 stands in the editor but has not reached the cell
        // when the quit begins, so the program has to look there as well.
        form.txtFLX(0)->setText(QStringLiteral("75"));
    }
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data. Each test builds its own EingabeFixture, so no sample, queued answer or window carries
// over to the next row.
class TestEingabeQuit : public QObject
{
    Q_OBJECT

private slots:
    void quitWithInputOpen_data();
    void quitWithInputOpen();
    void savedOnTheWayOut();
    void englishQuestion();
    void sessionEndAsksNothing();
};

// A row names the state for prepare(), the way of quitting, the answers in the order the boxes
// appear, the texts expected in that order, and whether the main window is unloaded at the end.
// Answers and questions must be equally long, because one answer is used up per box.
void TestEingabeQuit::quitWithInputOpen_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("ends");
    using R = MsgResult;
    QTest::newRow("nothing typed, close box") << "nothing"
                                              << "close" << QList<R>{} << QStringList{} << true;
    QTest::newRow("typed and taken back") << "typed and taken back"
                                          << "Alt+Q" << QList<R>{} << QStringList{} << true;
    QTest::newRow("opened, unchanged") << "opened"
                                       << "close" << QList<R>{} << QStringList{} << true;
    QTest::newRow("typed, Cancel stays") << "typed"
                                         << "close" << QList<R>{R::Cancel} << QStringList{inputQuestion("NEU")}
                                         << false;
    QTest::newRow("typed, No lets it go") << "typed"
                                          << "Alt+Q" << QList<R>{R::No} << QStringList{inputQuestion("NEU")} << true;
    QTest::newRow("typed, Beenden, No") << "typed"
                                        << "Beenden" << QList<R>{R::No} << QStringList{inputQuestion("NEU")} << true;
    QTest::newRow("opened, stage changed within its rounding, Cancel")
        << "opened, stage changed within its rounding"
        << "close" << QList<R>{R::Cancel} << QStringList{inputQuestion("ALT")} << false;
    QTest::newRow("opened, stage typed over as shown, Cancel")
        << "opened, stage typed over as shown"
        << "close" << QList<R>{R::Cancel} << QStringList{inputQuestion("ALT")} << false;
    QTest::newRow("opened, list changed, No")
        << "opened, list changed"
        << "close" << QList<R>{R::No} << QStringList{inputQuestion("ALT")} << true;
    QTest::newRow("cell being typed, Cancel")
        << "cell being typed"
        << "Alt+Q" << QList<R>{R::Cancel} << QStringList{inputQuestion("NEU")} << false;
    // Yes tries the save, which refuses the blank identification: the program stays with the input.
    QTest::newRow("blank identification, Yes")
        << "blank identification"
        << "close" << QList<R>{R::Yes, R::Ok}
        << QStringList{QStringLiteral("Die Eingaben wurden geändert. Sollen sie gespeichert werden?"),
                       QStringLiteral("Datensatzkennzeichnung fehlt!")}
        << false;
}

// Plays one row: it builds the state, queues the answers, quits by the chosen way, then compares
// the boxes shown and whether the program ended.
void TestEingabeQuit::quitWithInputOpen()
{
    QFETCH(QString, input);
    QFETCH(QString, way);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, ends);
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(7, QStringLiteral("ALT"), true, QStringLiteral("alt"));
    // 50.7 is the stage value the rounding cases rely on: the grid shows it as "51".
    f.db().execute(QStringLiteral("INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (7,0,50.7)"));
    prepare(f, input);
    // Taken after prepare(), so a difference later can only come from the attempt to quit.
    const QString before = f.dump();
    // The answers have to be queued before the quit, since the boxes open and are answered while
    // that call is still running.
    for (const MsgResult answer : answers)
        f.boxes.queueMessage(answer);
    if (way == QLatin1String("close"))
        f.main->close();
    else if (way == QLatin1String("Beenden"))
        f.main->mnuBEENDEN_Click();
    else
        QVERIFY(f.form()->Form_KeyDown(81, 4)); // Alt+Q, taken by the quit command whatever the answer
    // A box without a queued answer shows up here, an answer nobody asked for in the next check.
    // Together they fix the exact number of boxes.
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.pendingAnswers(), 0);
    QCOMPARE(f.boxes.messageTexts(), questions);
    // "Die Eingaben" begins the question both with and without an identification, so both are
    // checked for title, buttons and icon.
    if (!questions.isEmpty() && questions.first().startsWith(QLatin1String("Die Eingaben"))) {
        QCOMPARE(f.boxes.messages().first().title, QStringLiteral("&Beenden"));
        QCOMPARE(f.boxes.messages().first().buttons, MsgButtons::YesNoCancel);
        QCOMPARE(f.boxes.messages().first().icon, MsgIcon::Question);
    }
    QCOMPARE(f.main->isUnloaded(), ends);
    if (!ends) {
        // Nothing written, the window open with its input.
        QVERIFY(f.form());
        QVERIFY(f.editing());
        QCOMPARE(f.dump(), before);
        // The input must still count as changed after the refused quit, so that a further attempt
        // has something to ask about.
        QVERIFY(f.form()->inputChanged());
    }
}

// Yes saves the sample as panel 8 does; the project's question follows because the save changed it.
void TestEingabeQuit::savedOnTheWayOut()
{
    EingabeFixture f;
    QVERIFY(f.start());
    // The hardest state to save on the way out: Yes has to commit the 75 from the open editor
    // before it writes the sample. The check on E3.SI below proves it did.
    prepare(f, QStringLiteral("cell being typed"));
    // Yes answers the input question and Cancel the project's. Cancel keeps the program running,
    // so that the saved rows can still be read.
    f.boxes.queueMessages({MsgResult::Yes, MsgResult::Cancel});
    f.main->close();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messageTexts(), (QStringList{inputQuestion(QStringLiteral("NEU")), projectQuestion}));
    QVERIFY(!f.main->isUnloaded());
    // Waits instead of checking at once, because the window may disappear only after pending
    // events have run.
    QTRY_VERIFY(!f.form());
    QVERIFY(f.idle());
    QVERIFY(f.main->GEAENDERT());
    // The fixture adds no sample here, so the saved one gets number 1.
    QCOMPARE(f.value(QStringLiteral("E1"), QStringLiteral("KEN"), 1).toString(), QStringLiteral("NEU"));
    QCOMPARE(f.value(QStringLiteral("E3"), QStringLiteral("SI"), 1).toDouble(), 75.0);

    // With the input saved, quitting asks about the project only.
    f.boxes.queueMessage(MsgResult::No);
    f.main->mnuBEENDEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messageTexts().last(), projectQuestion);
    // Two boxes from the first attempt plus one from this attempt make three; a repeated input
    // question would make it four.
    QCOMPARE(f.boxes.messages().size(), 3);
    QVERIFY(f.main->isUnloaded());
}

void TestEingabeQuit::englishQuestion()
{
    EingabeFixture f(QStringLiteral("en_US"));
    QVERIFY(f.start());
    // Two passes cover both wordings, with an identification and with an empty one. The texts
    // gather over both passes and are compared as one list at the end.
    for (const QString& ken : {QStringLiteral("NEW"), QString()}) {
        f.commands->mnuNEU_Click();
        f.form()->txtKEN()->setText(ken);
        f.form()->txtKOM()->setText(QStringLiteral("borehole 4"));
        f.boxes.queueMessage(MsgResult::Cancel);
        f.main->close();
        QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
        QCOMPARE(f.boxes.lastMessage().title, QStringLiteral("&Quit"));
        // Cancel has left the window open. Discarding closes it without a question, so that the
        // next pass starts with a fresh one.
        f.commands->discardInput();
        QTRY_VERIFY(!f.form());
    }
    QCOMPARE(f.boxes.messageTexts(),
             (QStringList{QStringLiteral("The input of file NEW has been changed. Do you want to save it?"),
                          QStringLiteral("The input has been changed. Do you want to save it?")}));
    QVERIFY(!f.main->isUnloaded());
}

// The session ends from outside: no question, the program ends as before.
void TestEingabeQuit::sessionEndAsksNothing()
{
    EingabeFixture f;
    QVERIFY(f.start());
    // The same state does raise the question when the main window is closed, as the rows "typed,
    // ..." show. The silence here is therefore due to the session end alone.
    prepare(f, QStringLiteral("typed"));
    // No answer is queued, so even a single box would be reported as unexpected.
    f.main->endSession(UnloadMode::TaskManager);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messages().size(), 0);
    QVERIFY(f.main->isUnloaded());
}

// Supplies main() and runs the class. The .moc include below is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestEingabeQuit)
#include "tst_eingabe_quit.moc"
