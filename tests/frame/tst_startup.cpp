// The start-up: language, developer mode, the hand-over with the frame program, the checks that end
// the program, the status-bar panels and the working copy.

#include "SuiteFixture.h"
#include "frame/PanelStatusBar.h"
#include "frame/WorkingCopy.h"
#include "frame/frmMAIN.h"
#include "frame/mdiAUTOSTART.h"

#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/RecordSet.h"
#include "platform/ScriptedDialogService.h"

#include "FileHash.h"
#include "SqliteClient.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// Bundles what one start needs. main is built from env and boxes and is declared last, so it is
// destroyed before the two objects it works with. Tests go on changing env and queueing answers in
// boxes after construction, and expect MDIForm_Load to see both.
struct Run
{
    Environment env = Environment::forTests();
    ScriptedDialogService boxes;
    std::unique_ptr<frmMAIN> main;

    // The order matters: the fixture fills the environment first, then the locale is set so that
    // the test's choice stands, and only then is frmMAIN constructed. The default de_DE is why
    // tests that pass no locale expect German texts.
    explicit Run(const SuiteFixture& suite, const QString& locale = QStringLiteral("de_DE"))
    {
        suite.configure(env);
        env.setLocale(QLocale(locale));
        main = std::make_unique<frmMAIN>(env, boxes);
    }
};

// Reads PROG through an archive connection of its own, opened for this one query, so the answer is
// what is stored in the file and not what the window under test holds. The user is bound as a
// parameter, which lets a name such as O'BRIEN work here too.
QString adminProgram(const SuiteFixture& suite)
{
    auto archive = suite.openArchive();
    return archive
        ->scalar(QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?"), {Variant(suite.options().user)})
        .toMessageText();
}

// Overwrites PROG before a start, so that a test can tell a value the program wrote from the one
// the fixture put there.
void setAdminProgram(const SuiteFixture& suite, const QString& program)
{
    auto archive = suite.openArchive();
    archive->execute(QStringLiteral("UPDATE [ADMIN] SET [PROG]=? WHERE [BENUTZER]=?"),
                     {Variant(program), Variant(suite.options().user)});
}

} // namespace

// Qt Test calls the private slots as tests; a slot ending in _data only fills the table for the
// slot of the same name, which then runs once for each row. The class has no fields, so every test
// builds its own fixture and window and none relies on the order of the slots.
class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void languageAndDecimalSeparator_data();
    void languageAndDecimalSeparator();
    void handOverFromTheFrameProgram();
    void userNameWithApostrophe();
    void developerMode();
    void developerModeFolders_data();
    void developerModeFolders();
    void noAdminRowEndsWithTheFrameProgramMessage_data();
    void noAdminRowEndsWithTheFrameProgramMessage();
    void failedCheckEndsAndHandsBack_data();
    void failedCheckEndsAndHandsBack();
    void missingProjectDatabaseInDeveloperMode();
    void workingCopyOfAnotherProjectEndsAndHandsBack();
    void unreadableSettingsLeadToTheFrameProgramMessage();
    void archiveHeldByAnotherProgramEndsAfterItsBox_data();
    void archiveHeldByAnotherProgramEndsAfterItsBox();
    void cancelInAnErrorBoxEndsTheStartUp();
    void standardButtonsFollowTheProgramsLanguage_data();
    void standardButtonsFollowTheProgramsLanguage();
    void inputDuringTheStartUpWaitsForIt_data();
    void inputDuringTheStartUpWaitsForIt();
    void unusableProjectDatabaseEndsAfterOneBox_data();
    void unusableProjectDatabaseEndsAfterOneBox();
    void failureAfterTheWorkingConnection_data();
    void failureAfterTheWorkingConnection();
    void projectPathShortening_data();
    void projectPathShortening();
};

// Language and separator are decided separately. English locales give 1 and the other rows give 3,
// German, even for French and C. The separator follows the locale itself: de_CH gives language 3
// with a point, while fr_FR gives language 3 with a comma.
void TestStartUp::languageAndDecimalSeparator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("separator");
    QTest::newRow("de_DE") << "de_DE" << 3 << ",";
    QTest::newRow("de_CH") << "de_CH" << 3 << ".";
    QTest::newRow("en_US") << "en_US" << 1 << ".";
    QTest::newRow("en_GB") << "en_GB" << 1 << ".";
    QTest::newRow("fr_FR") << "fr_FR" << 3 << ",";
    QTest::newRow("C") << "C" << 3 << ".";
}

void TestStartUp::languageAndDecimalSeparator()
{
    QFETCH(QString, locale);
    QFETCH(int, language);
    QFETCH(QString, separator);
    SuiteFixture::Options options;
    // Developer mode starts without an archive or a hand-over, so the locale is the only thing
    // that differs between the rows.
    options.developerMode = true;
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Run run(suite, locale);
    QVERIFY(run.main->MDIForm_Load().running);
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QCOMPARE(run.main->SPRACHE(), language);
    QCOMPARE(run.main->DEZIMALPUNKT(), separator);
    // The captions prove that the language number really reaches the texts, once in a menu item
    // and once in a status-bar panel.
    QCOMPARE(run.main->caption(QStringLiteral("mnuBEENDEN")),
             language == 1 ? QStringLiteral("&Quit") : QStringLiteral("&Beenden"));
    QCOMPARE(run.main->panel(15)->text(), language == 1 ? QStringLiteral("Close") : QStringLiteral("Schließen"));
}

// The reference case: a complete installation with the fixture's default options must start
// without a single box. The failure tests further down each change one thing against this state.
void TestStartUp::handOverFromTheFrameProgram()
{
    SuiteFixture suite;
    // A fixture that could not be built fails here with its own error text, before its fault can
    // look like one of the start-up.
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Run run(suite);
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(result.running);
    QCOMPARE(run.boxes.messages().size(), 0);

    // The frame program sees this program running.
    QCOMPARE(adminProgram(suite), QStringLiteral("PLOVA"));
    QCOMPARE(run.main->PROJEKTSPFAD(), suite.projectsFolder());
    QCOMPARE(run.main->PROJEKT(), suite.options().project);
    QCOMPARE(run.main->BEARBEITER(), suite.options().editor);
    QCOMPARE(run.main->BENUTZER(), suite.options().user);

    // The panel has room for a short path only, so it shows the shortened form with a slash added,
    // while the tool tip keeps the full folder.
    QCOMPARE(run.main->panel(1)->text(), frmMAIN::shortenedProjectPath(suite.projectsFolder()) + "/");
    QCOMPARE(run.main->panel(1)->toolTipText(), suite.projectsFolder());
    QCOMPARE(run.main->panel(2)->text(), suite.options().project);
    QCOMPARE(run.main->panel(2)->toolTipText(), suite.options().editor);
    QCOMPARE(run.main->panel(4)->text(), QStringLiteral("PLOVA"));
    QCOMPARE(run.main->panel(4)->toolTipText(), QStringLiteral("Sarnel"));
    QCOMPARE(run.main->panel(6)->text(), SuiteFixture::activeDemoSample());

    // Working on a copy of the project database, connected to the presets and the archive.
    QVERIFY(QFileInfo::exists(suite.workingCopy()));
    QVERIFY(run.main->cnnX());
    QCOMPARE(run.main->cnnX()->filePath(), suite.workingCopy());
    QVERIFY(run.main->cnnX_V());
    QVERIFY(run.main->cnnARCHIV());
    // Opening the copy and filling the panels must not count as a change, so a fresh start has
    // neither flag set.
    QCOMPARE(run.main->GEAENDERT(), false);
    QCOMPARE(run.main->RUECKKEHR(), false);
    // The row with ID 0 is left out of the count, because demoSampleCount() covers only the
    // samples with another ID.
    QCOMPARE(run.main->cnnX()->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]<>0")).toLong(),
             SuiteFixture::demoSampleCount());

    // Shown maximised with the start screen.
    QVERIFY(run.main->isVisible());
    QVERIFY(run.main->isMaximized());
    QVERIFY(run.main->startScreen());
    // Exactly one child window is open after the start, so the first entry checked below has to be
    // the start screen.
    QCOMPARE(run.main->mdiArea()->subWindowList().size(), 1);
    QVERIFY(run.main->mdiArea()->subWindowList().first()->isMaximized());
    QCOMPARE(run.main->startScreen()->lblVERSION()->text(), QStringLiteral("Version Februar 2003"));
}

// An apostrophe ends a text literal in SQL, so a user name pasted into a statement would break
// both the query for the hand-over and the update of PROG. The test needs both to hit the row:
// PROJEKT comes from reading it and PLOVA from writing it.
void TestStartUp::userNameWithApostrophe()
{
    SuiteFixture::Options options;
    options.user = QStringLiteral("O'BRIEN");
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Run run(suite);
    QVERIFY(run.main->MDIForm_Load().running);
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QCOMPARE(adminProgram(suite), QStringLiteral("PLOVA"));
    QCOMPARE(run.main->PROJEKT(), options.project);
    QVERIFY(QFileInfo::exists(suite.workingCopy()));
}

// In developer mode the program supplies itself what the frame program would hand over: a fixed
// project TE0000.00, the suite folder as projects folder and the user as editor.
void TestStartUp::developerMode()
{
    SuiteFixture::Options options;
    options.developerMode = true;
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // Checks the precondition that there is no archive file at all. Without it, a start that still
    // opened the archive could pass unnoticed.
    QVERIFY(!QFileInfo::exists(suite.archiveDatabase()));
    Run run(suite);
    // Read before MDIForm_Load on purpose: the database path is already empty once the window has
    // been constructed.
    QCOMPARE(run.main->DATENBANKPFAD(), QString());
    QVERIFY(run.main->MDIForm_Load().running);
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QCOMPARE(run.boxes.messages().size(), 0);
    QVERIFY(run.main->developerMode());
    QCOMPARE(run.main->PROJEKT(), QStringLiteral("TE0000.00"));
    QCOMPARE(run.main->PROJEKTSPFAD(), suite.suiteFolder());
    QCOMPARE(run.main->BEARBEITER(), suite.options().user);
    // The presets and archive connections stay unset in this mode, so code that uses them must
    // allow for null. The working connection and the working copy exist as in a normal start.
    QVERIFY(!run.main->cnnX_V());
    QVERIFY(!run.main->cnnARCHIV());
    QVERIFY(run.main->cnnX());
    QVERIFY(QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(run.main->panel(2)->text(), QStringLiteral("TE0000.00"));
    QCOMPARE(run.main->panel(2)->toolTipText(), suite.options().user);
}

// The folder name source switches the mode on in any mixture of case and at any depth of the path.
// The letters must be contiguous: /opt/sour/ce/PLOVA contains them split by a separator and does
// not count.
void TestStartUp::developerModeFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("developer");
    QTest::newRow("source in the middle") << "/home/lab/source/Lab/bin" << true;
    QTest::newRow("SOURCE at the end") << "/opt/Dev/SOURCE" << true;
    QTest::newRow("mixed case") << "/work/SoUrCe/PLOVA" << true;
    QTest::newRow("installed") << "/opt/plova/PLOVA" << false;
    QTest::newRow("close but not it") << "/opt/sour/ce/PLOVA" << false;
}

// Only constructs the window and never calls MDIForm_Load, so the mode has to be settled from the
// program folder alone. The folders are plain strings that the test does not create.
void TestStartUp::developerModeFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, developer);
    Environment env = Environment::forTests();
    env.setProgramFolder(folder);
    ScriptedDialogService boxes;
    frmMAIN main(env, boxes);
    QCOMPARE(main.developerMode(), developer);
}

// The messages are compared in full, so these strings must match the program's texts letter for
// letter. Changing one means changing the other.
void TestStartUp::noAdminRowEndsWithTheFrameProgramMessage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message");
    QTest::newRow("German") << "de_DE"
                            << "Programm PLOVA kann nur über das Rahmenprogramm ausgeführt werden!";
    QTest::newRow("English") << "en_US"
                             << "Program PLOVA can used only via the frame program!";
}

void TestStartUp::noAdminRowEndsWithTheFrameProgramMessage()
{
    QFETCH(QString, locale);
    QFETCH(QString, message);
    SuiteFixture::Options options;
    options.adminRow = false;
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // Taken before the window exists, so that any write to the archive, from construction to
    // destruction, changes the hash.
    const QByteArray archiveBefore = fileHash(suite.archiveDatabase());
    Run run(suite, locale);
    // Answers have to be queued before MDIForm_Load, because the boxes are asked for and answered
    // while that call is still running.
    run.boxes.queueMessage(MsgResult::Ok);
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(!result.running);
    QVERIFY(result.exitStatus != 0);
    QCOMPARE(run.boxes.messages().size(), 1);
    const MessageRequest& box = run.boxes.lastMessage();
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, QStringLiteral("PLOVA"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Warning);
    // No working copy, nothing written, nothing shown.
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QVERIFY(!run.main->cnnX());
    QVERIFY(!run.main->isVisible());
    // Destroys the window before the second hash, so that writes made while it closes its
    // connections are caught as well.
    run.main.reset();
    QCOMPARE(fileHash(suite.archiveDatabase()), archiveBefore);
}

// Each fault appears in both languages. The first column selects which part of the installation
// the test leaves out, and the folder and database messages also have to name the project.
void TestStartUp::failedCheckEndsAndHandsBack_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message");
    QTest::newRow("project folder, German") << "folder"
                                            << "de_DE"
                                            << "Projektsverzeichnis BV-2024.07 existiert nicht!";
    QTest::newRow("project folder, English") << "folder"
                                             << "en_US"
                                             << "Project directory BV-2024.07 dosn't exist!";
    QTest::newRow("template, German") << "template"
                                      << "de_DE"
                                      << "Die leere Datenbank PLOVA.mdb existiert nicht!\r\n"
                                         "Brinnow muß neu installiert werden!";
    QTest::newRow("template, English") << "template"
                                       << "en_US"
                                       << "The empty database PLOVA.mdb dosn't exist!\r\n"
                                          "Brinnow has to be installed again!";
    QTest::newRow("project database, German")
        << "database"
        << "de_DE"
        << "Die Projektdatenbank PLOVA.mdb existiert im Projektsverzeichnis BV-2024.07 nicht!";
    QTest::newRow("project database, English")
        << "database"
        << "en_US"
        << "The project database PLOVA.mdb doesn't exist in project directory BV-2024.07!";
}

void TestStartUp::failedCheckEndsAndHandsBack()
{
    QFETCH(QString, missing);
    QFETCH(QString, locale);
    QFETCH(QString, message);
    SuiteFixture::Options options;
    // The three flags turn one word into one fault. With folder, both projectFolder and
    // projectDatabase become false, since a database cannot lie in a folder that is not there;
    // with database, only projectDatabase is false; with template, only templateDatabase is.
    options.projectFolder = missing != QLatin1String("folder");
    options.projectDatabase = missing != QLatin1String("database") && options.projectFolder;
    options.templateDatabase = missing != QLatin1String("template");
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // PROG normally starts as KALDOR, which is also the value expected at the end. Setting a third
    // value first means that KALDOR can only be there if the failed start wrote it.
    setAdminProgram(suite, QStringLiteral("PLOVA-START"));
    Run run(suite, locale);
    run.boxes.queueMessage(MsgResult::Ok);
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(!result.running);
    QVERIFY(result.exitStatus != 0);
    // Comparing the whole list checks the text and the number of boxes at once: a second message
    // would make the lists differ.
    QCOMPARE(run.boxes.messageTexts(), QStringList{message});
    QCOMPARE(run.boxes.lastMessage().title, QStringLiteral("PLOVA"));
    QCOMPARE(run.boxes.lastMessage().buttons, MsgButtons::Ok);
    QCOMPARE(run.boxes.lastMessage().icon, MsgIcon::Warning);
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    // The frame program does not take this program as running.
    QCOMPARE(adminProgram(suite), QStringLiteral("KALDOR"));
    // A missing project database is not made by the start-up.
    if (missing == QLatin1String("database"))
        QVERIFY(!QFileInfo::exists(suite.projectDatabase()));
}

// The same check without a frame program: the message names the fixed developer project TE0000.00.
// PROG is not looked at, because this mode has no archive to hold it.
void TestStartUp::missingProjectDatabaseInDeveloperMode()
{
    SuiteFixture::Options options;
    options.developerMode = true;
    options.projectDatabase = false;
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Run run(suite);
    run.boxes.queueMessage(MsgResult::Ok);
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(!result.running);
    QCOMPARE(run.boxes.messageTexts(),
             QStringList{"Die Projektdatenbank PLOVA.mdb existiert im Projektsverzeichnis TE0000.00 nicht!"});
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
}

void TestStartUp::unreadableSettingsLeadToTheFrameProgramMessage()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Run run(suite);
    // No database folder: the archive and presets fail to open, then the query and its test fail,
    // and the test's branch is the missing hand-over.
    run.env.settings().remove(QStringLiteral("Extras"), QStringLiteral("Datenbankpfad"));
    // OK in an error box goes on with the next step, so one missing setting leads through four
    // error boxes to the final message. All five answers must be queued, in the order in which the
    // boxes appear.
    run.boxes.queueMessages({MsgResult::Ok, MsgResult::Ok, MsgResult::Ok, MsgResult::Ok, MsgResult::Ok});
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(!result.running);
    const QStringList texts = run.boxes.messageTexts();
    QCOMPARE(texts.size(), 5);
    // The first four boxes are run-time errors with a choice to cancel. The fifth is the program's
    // own message and is compared separately below.
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(texts[i].startsWith(QStringLiteral("VB-Error: ")), qPrintable(texts[i]));
        QCOMPARE(run.boxes.messages()[i].buttons, MsgButtons::OkCancel);
        QCOMPARE(run.boxes.messages()[i].title, QStringLiteral("PLOVA"));
    }
    QCOMPARE(texts[4], QStringLiteral("Programm PLOVA kann nur über das Rahmenprogramm ausgeführt werden!"));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    // The fixture opens the archive without the removed setting, so it can still show that the row
    // was left as it was.
    QCOMPARE(adminProgram(suite), QStringLiteral("KALDOR"));
}

void TestStartUp::archiveHeldByAnotherProgramEndsAfterItsBox_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << int(MsgResult::Ok);
    QTest::newRow("Cancel") << int(MsgResult::Cancel);
}

// Another program holds ARCHIV.mdb for longer than a statement waits for it: the box that says so,
// naming the file, and the start ends there, whichever button is chosen. No hand-over query on a
// connection that is not there and no message about the frame program follow; nothing is written.
void TestStartUp::archiveHeldByAnotherProgramEndsAfterItsBox()
{
    QFETCH(int, answer);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // A short wait keeps the test quick, since the start has to sit out the whole time before it
    // reports the locked file.
    Connection::setStatementWaitMilliseconds(300);
    // The wait is a static setting shared by later tests. A failing QVERIFY returns from the
    // function at once, so only a scope guard puts it back on every way out.
    const auto restore = qScopeGuard([] { Connection::setStatementWaitMilliseconds(0); });
    const QByteArray archiveBefore = fileHash(suite.archiveDatabase());
    // BEGIN EXCLUSIVE takes the lock straight away and keeps it until the session ends. The hash
    // above has to be taken first, and isReady() must hold before the start, or the lock might not
    // be in place yet.
    SqliteClientSession other(suite.archiveDatabase(), QStringLiteral("BEGIN EXCLUSIVE;"));
    QVERIFY2(other.isReady(), other.output().constData());
    Run run(suite);
    run.boxes.queueMessage(MsgResult(answer));
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QCOMPARE(run.boxes.messages().size(), 1);
    const QString text = run.boxes.lastMessage().text;
    QVERIFY2(text.startsWith(QStringLiteral("VB-Error: ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("ARCHIV.mdb wird gerade von einem anderen Programm geschrieben")),
             qPrintable(text));
    QCOMPARE(run.boxes.lastMessage().title, QStringLiteral("PLOVA"));
    QVERIFY(!result.running);
    // Both answers must give the same status, as OK does not go on to the next step here, unlike
    // in the boxes about the missing database folder.
    QCOMPARE(result.exitStatus, 1);
    QVERIFY(!run.main->isVisible());
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    // The other session has to end before the archive is hashed, so that its lock is gone and its
    // own clean exit is confirmed.
    QCOMPARE(other.end(), 0);
    QCOMPARE(fileHash(suite.archiveDatabase()), archiveBefore);
}

// The same fault as in unreadableSettingsLeadToTheFrameProgramMessage, but Cancel in the first box
// stops everything: one box instead of five, and no window.
void TestStartUp::cancelInAnErrorBoxEndsTheStartUp()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Run run(suite);
    run.env.settings().remove(QStringLiteral("Extras"), QStringLiteral("Datenbankpfad"));
    run.boxes.queueMessage(MsgResult::Cancel);
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(!result.running);
    QCOMPARE(run.boxes.messages().size(), 1);
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QVERIFY(!run.main->isVisible());
}

// Every locale that is not English gets German buttons, including C and French, in line with the
// language rule for the program's own texts.
void TestStartUp::standardButtonsFollowTheProgramsLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("C locale: German") << QStringLiteral("C") << QStringLiteral("&Ja") << QStringLiteral("Abbrechen");
    QTest::newRow("French: German") << QStringLiteral("fr_FR") << QStringLiteral("&Ja") << QStringLiteral("Abbrechen");
    QTest::newRow("German") << QStringLiteral("de_AT") << QStringLiteral("&Ja") << QStringLiteral("Abbrechen");
    QTest::newRow("English") << QStringLiteral("en_GB") << QStringLiteral("&Yes") << QStringLiteral("Cancel");
}

// The boxes' standard buttons speak the language the program chose for its own texts.
void TestStartUp::standardButtonsFollowTheProgramsLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Run run(suite, locale);
    QVERIFY(run.main->MDIForm_Load().running);
    // The expected language number is derived from the button column: &Yes stands for 1 and &Ja
    // for 3.
    QCOMPARE(run.main->SPRACHE(), yes == QLatin1String("&Yes") ? 1 : 3);
    // QPlatformTheme is the context under which Qt looks up its standard button texts. Asking for
    // the translation directly shows what a real box would display, without opening one.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

void TestStartUp::inputDuringTheStartUpWaitsForIt_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("interrupted"); // a working copy an interrupted run left, kept with Yes
    QTest::newRow("Quit") << QStringLiteral("mnuBEENDEN") << false;
    QTest::newRow("Done") << QStringLiteral("mnuSCHLIESSEN") << false;
    QTest::newRow("close box") << QStringLiteral("close") << false;
    QTest::newRow("Quit after keeping the interrupted run's copy") << QStringLiteral("mnuBEENDEN") << true;
}

// Quit or the close box while the start-up is still running (its window already painting): the
// start-up finishes first, with a window; then the input runs and the program ends cleanly, with
// nothing of the run left and no process without a window.
void TestStartUp::inputDuringTheStartUpWaitsForIt()
{
    QFETCH(QString, input);
    QFETCH(bool, interrupted);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    if (interrupted) {
        // QFile::copy does not create folders, so the working copy's folder has to be made first.
        // A project database lying at that path before the start is what an interrupted run leaves
        // behind.
        QVERIFY(QDir().mkpath(QFileInfo(suite.workingCopy()).path()));
        QVERIFY(QFile::copy(suite.projectDatabase(), suite.workingCopy()));
    }
    Run run(suite);
    if (interrupted) {
        run.boxes.queueMessage(MsgResult::Yes); // go on with the interrupted run's copy
        run.boxes.queueMessage(MsgResult::No);  // do not save it when quitting
    }
    // Shows that the input came in during the start-up. For a menu item it is set when the item
    // has been triggered; for the close event it is set on posting, since a posted event reports
    // nothing back.
    bool arrived = false;
    if (input == QLatin1String("close")) {
        // The event queue takes ownership of a posted event and deletes it, so it must be created
        // with new.
        QCoreApplication::postEvent(run.main.get(), new QCloseEvent);
        arrived = true;
    } else {
        // A timer of 0 ms fires as soon as events are processed, which first happens inside
        // MDIForm_Load. The window is the context object, so the call is dropped if the window is
        // gone. The lambda captures locals by reference, which is fine only as long as it runs
        // within this test.
        QTimer::singleShot(0, run.main.get(), [&] {
            run.main->menuItem(input)->trigger();
            arrived = true;
        });
    }
    const StartUpResult result = run.main->MDIForm_Load();
    // If the start-up stopped processing events, the menu item would not have been triggered by
    // now, and the test would no longer cover what it is meant to.
    QVERIFY(arrived);
    QVERIFY(result.running);
    // The input has arrived but must not have taken effect yet: the start-up returns with a
    // visible window and its start screen.
    QVERIFY(!run.main->isUnloaded());
    QVERIFY(run.main->isVisible());
    QVERIFY(run.main->startScreen());

    // Keeps processing events until the condition holds or the time runs out. The input that was
    // held back runs in here, so a plain QVERIFY would come too early.
    QTRY_VERIFY(run.main->isUnloaded());
    QVERIFY(!run.main->isVisible());
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    // Two boxes belong to the interrupted case, the question about the old copy and the one about
    // saving. Without a leftover copy, quitting an unchanged project asks nothing.
    QCOMPARE(run.boxes.messages().size(), interrupted ? 2 : 0);
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(adminProgram(suite), QStringLiteral("KALDOR"));
}

// Damage is told apart from a file that was never a database: foreign content and an empty file
// count as no database, while a truncated one is reported as damaged. A sound database that lacks
// a table is reported with that table's name.
void TestStartUp::unusableProjectDatabaseEndsAfterOneBox_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named"); // what the one box says, besides the project database's name
    QTest::newRow("foreign file") << QStringLiteral("foreign") << QStringLiteral("keine Datenbank");
    QTest::newRow("truncated") << QStringLiteral("truncated") << QStringLiteral("beschädigt");
    QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("keine Datenbank");
    QTest::newRow("missing table") << QStringLiteral("missing table") << QStringLiteral("fehlt die Tabelle \"G3\"");
}

// A project database the working connection cannot be opened on: the box that says what is wrong,
// under the project database's name, and the start ends as after Cancel, with no boxes about the
// missing working copy or connection, and nothing of the run left behind.
void TestStartUp::unusableProjectDatabaseEndsAfterOneBox()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    if (fault == QLatin1String("missing table")) {
        // The file stays a valid database and only its structure is incomplete, so this fault goes
        // through SQL and not through the bytes of the file.
        suite.openProject()->execute(QStringLiteral("DROP TABLE [G3]"));
    } else {
        QFile file(suite.projectDatabase());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The content must be read before the file is emptied, because the truncated case writes
        // part of it back.
        const QByteArray whole = file.readAll();
        QVERIFY(file.resize(0));
        // Reading moved the position to the end of the old content. Without going back to 0, the
        // new bytes would not start at the beginning of the file.
        file.seek(0);
        // The empty case matches neither branch, so its file stays at 0 bytes. The truncated case
        // keeps the first third: of 90000 bytes, 30000 remain, so the start of the file still
        // looks like a database.
        if (fault == QLatin1String("foreign"))
            file.write("PK\x03\x04 a spreadsheet, not a database");
        else if (fault == QLatin1String("truncated"))
            file.write(whole.left(whole.size() / 3));
    }
    // The file object above has gone out of scope by now, which closed it and wrote its buffer, so
    // the hash covers the damaged file as the program will find it.
    const QByteArray before = fileHash(suite.projectDatabase());
    Run run(suite);
    run.boxes.queueMessage(MsgResult::Ok);
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QCOMPARE(run.boxes.messages().size(), 1);
    const QString text = run.boxes.lastMessage().text;
    QVERIFY2(text.startsWith(QStringLiteral("VB-Error: ")), qPrintable(text));
    // The message shows the path in the platform's notation, so the expected path is converted
    // before the search.
    QVERIFY2(text.contains(QDir::toNativeSeparators(suite.projectDatabase())), qPrintable(text));
    QVERIFY2(text.contains(named), qPrintable(text));
    QVERIFY(!result.running);
    QCOMPARE(result.exitStatus, 1);
    QVERIFY(!run.main->isVisible());
    QCOMPARE(adminProgram(suite), QStringLiteral("KALDOR"));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(fileHash(suite.projectDatabase()), before);
}

// Once the working connection is open, an error no longer ends the program. The answer only
// decides whether the rest of the start-up is still carried out.
void TestStartUp::failureAfterTheWorkingConnection_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK goes on to the start screen") << int(MsgResult::Ok);
    QTest::newRow("Cancel leaves the start-up, the window runs on") << int(MsgResult::Cancel);
}

void TestStartUp::failureAfterTheWorkingConnection()
{
    QFETCH(int, answer);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // The active-samples panel cannot read the project's sample table.
    suite.openProject()->execute(QStringLiteral("ALTER TABLE [E1] RENAME COLUMN [AKT] TO [AKTIV]"));
    Run run(suite);
    run.boxes.queueMessage(MsgResult(answer));
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QCOMPARE(run.boxes.messages().size(), 1);
    QVERIFY(run.boxes.lastMessage().text.startsWith(QStringLiteral("VB-Error: ")));
    QCOMPARE(run.boxes.lastMessage().buttons, MsgButtons::OkCancel);

    // The program works on its working copy either way; it never runs hidden.
    QVERIFY(result.running);
    QVERIFY(run.main->cnnX());
    QVERIFY(run.main->isVisible());
    QVERIFY(QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(adminProgram(suite), QStringLiteral("PLOVA"));
    // The panel keeps this text because the query for the active sample failed, whichever button
    // was chosen.
    QCOMPARE(run.main->panel(6)->text(), QStringLiteral("Datensatz"));
    // The start screen comes after the failing step: OK goes on and reaches it, while Cancel
    // leaves the start-up before it is made.
    QCOMPARE(run.main->startScreen() != nullptr, MsgResult(answer) == MsgResult::Ok);
}

// Paths of up to 20 characters are shown unchanged. Longer ones lose their beginning and get the
// mark \" ... \" in front, which is not counted in the 20.
void TestStartUp::projectPathShortening_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "/srv/lab/Projekte"
                           << "/srv/lab/Projekte";
    // The upper limit: 1 + 9 + 1 + 9 makes exactly 20 characters, so nothing is cut.
    QTest::newRow("20 characters") << "/abcdefghi/klmnopqrs"
                                   << "/abcdefghi/klmnopqrs";
    // One character over the limit. Dropping the leading slash leaves 20, which is enough, so the
    // cut does not move on to the next separator.
    QTest::newRow("21 characters: only the first one goes") << "/abcdefghij/klmnopqrs"
                                                            << " ... abcdefghij/klmnopqrs";
    // Cutting at the first separator would leave /Programme/Lab/Projekte with 23 characters, still
    // too long, so the tail starts at the following one and has 13.
    QTest::newRow("25 characters with drive") << "C:/Programme/Lab/Projekte"
                                              << " ... /Lab/Projekte";
    QTest::newRow("15 characters with drive") << "D:/Lab/Projekte"
                                              << "D:/Lab/Projekte";
    // There is no later separator to cut at, so only the drive letter goes and 29 characters
    // remain. The result may therefore be longer than 20.
    QTest::newRow("no further separator") << "D:/Projektordner_Bodenmechanik"
                                          << " ... :/Projektordner_Bodenmechanik";
    // The tail /Projekte/Bodenlabor has exactly 20 characters and is kept whole, so the limit
    // applies to the tail in the same way as to a full path.
    QTest::newRow("home folder") << "/home/labuser/Projekte/Bodenlabor"
                                 << " ... /Projekte/Bodenlabor";
    // The last folder is never cut in the middle: its 33 characters with the slash stay complete,
    // although they exceed the limit.
    QTest::newRow("long last folder") << "/srv/lab/Projektordner_Bodenmechanik_2024"
                                      << " ... /Projektordner_Bodenmechanik_2024";
}

// The function is static and works on the string alone, so neither a window nor a fixture is
// needed and the folders do not have to exist.
void TestStartUp::projectPathShortening()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(frmMAIN::shortenedProjectPath(path), shown);
}

// A leftover working copy with another project's unsaved data keeps this start out; no run of the
// program is left behind, so the frame program gets PROG back.
void TestStartUp::workingCopyOfAnotherProjectEndsAndHandsBack()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // The second project gets a copy of the first one's database, so both are sound and the start
    // can be refused only because of whom the working copy belongs to.
    const QString other = suite.projectsFolder() + QStringLiteral("/P2/PLOVA.mdb");
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));
    QVERIFY(QFile::copy(suite.projectDatabase(), other));
    QVERIFY(QDir().mkpath(QFileInfo(suite.workingCopy()).path()));
    QVERIFY(QFile::copy(other, suite.workingCopy()));
    // The mark lies beside the working copy and names the project database it was made from, as a
    // UTF-8 path followed by a line feed. Here it names P2, while the hand-over names the
    // fixture's own project.
    QFile mark(WorkingCopy::projectMarkPath(suite.workingCopy()));
    QVERIFY(mark.open(QIODevice::WriteOnly));
    mark.write(other.toUtf8() + '\n');
    // Closing writes the buffered path to disk. The mark must be complete before the start-up
    // reads it.
    mark.close();
    const QByteArray before = fileHash(suite.workingCopy());

    Run run(suite);
    run.boxes.queueMessage(MsgResult::Ok);
    const StartUpResult result = run.main->MDIForm_Load();
    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(!result.running);
    QCOMPARE(run.boxes.messages().size(), 1);
    QVERIFY(run.boxes.lastMessage().text.startsWith(QStringLiteral("Die Arbeitskopie enthält")));
    QCOMPARE(adminProgram(suite), QStringLiteral("KALDOR"));
    // The copy may hold the only version of the other project's changes, so a refused start must
    // leave it byte for byte as it was.
    QCOMPARE(fileHash(suite.workingCopy()), before);
}

// Creates the application object that windows and events need and runs the slots. The moc file is
// included below because a class with Q_OBJECT defined in a source file needs its generated code
// in the same file.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
