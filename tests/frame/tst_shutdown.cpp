// The program's end on real files: the ways out with their save question, the start of the frame
// program, the hand-back of ADMIN.PROG and the deletion of the working copy; Cancel keeps the run
// going; a failed save and a session end keep the unsaved changes in the working copy for the next
// start.

#include "WorkingCopyFixture.h"

#include "platform/DatabaseFile.h"
#include "platform/EndOfSession.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>

using namespace plova;
using plova::test::WorkingCopyFixture;

namespace {

const QStringList original{QStringLiteral("B1"), QStringLiteral("B2")};
const QStringList withB3{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")};

enum class Way
{
    Schliessen,
    Beenden,
    CloseBox,
    SessionEnd,
    TaskManager
};

// The menu commands set RUECKKEHR before the main window unloads by code; the close box and the
// system leave it as the last menu command set it.
UnloadMode modeOf(Way way)
{
    switch (way) {
    case Way::Schliessen:
    case Way::Beenden:
        return UnloadMode::Code;
    case Way::CloseBox:
        return UnloadMode::ControlMenu;
    case Way::SessionEnd:
        return UnloadMode::SessionEnd;
    case Way::TaskManager:
        return UnloadMode::TaskManager;
    }
    return UnloadMode::Code;
}

} // namespace

Q_DECLARE_METATYPE(Way)

namespace {

// A copy of the file renamed over it, as a backup tool or a restore puts a file in place: whoever has
// it open keeps a file that has lost its name.
bool replaceByACopy(const QString& file)
{
    const QString copy = file + QStringLiteral(".x");
    return QFile::copy(file, copy) &&
           std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) == 0;
}

// Makes a file immutable ("+i"), which holds root back too where the permission bits would not, or
// mutable again ("-i"); false where the file system cannot.
bool chattr(const char* flag, const QString& file)
{
    return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), file}) == 0;
}

// The entries of the project's register of runs.
QStringList registerEntries(const WorkingCopyFixture& run)
{
    return QDir(run.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files);
}

} // namespace

class TestShutdown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void waysOut_data();
    void waysOut();
    void frameProgramMissingIsNotReported();
    void cancelKeepsEverythingRunning_data();
    void cancelKeepsEverythingRunning();
    void keptInterruptedCopyIsOfferedAtQuit();
    void failedSaveAtQuitKeepsWorkingCopy();
    void sessionEndKeepsUnsavedChangesForNextStart();
    void changesWrittenWhileWindowsUnloadAreKept();
    void developerModeLeavesAdminAlone();
    void missingAdminRowDoesNotStopShutdown();
    void failedHandBackDoesNotStopTheEnd_data();
    void failedHandBackDoesNotStopTheEnd();
    void archiveReplacedBeforeAQuit();
};

void TestShutdown::waysOut_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("rueckkehr"); // RUECKKEHR before the close (the menu commands set their own)
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");   // to the save question; -1: no question expected
    QTest::addColumn<bool>("started"); // the frame program
    QTest::addColumn<bool>("deleted"); // the working copy
    QTest::addColumn<QStringList>("project");

    const int none = -1;
    const int yes = int(MsgResult::Yes);
    const int no = int(MsgResult::No);
    // clang-format off
    QTest::newRow("Schließen, no changes")       << Way::Schliessen  << true  << false << none << true  << true  << original;
    QTest::newRow("Schließen, changes, Yes")     << Way::Schliessen  << true  << true  << yes  << true  << true  << withB3;
    QTest::newRow("Schließen, changes, No")      << Way::Schliessen  << true  << true  << no   << true  << true  << original;
    QTest::newRow("Beenden, no changes")         << Way::Beenden     << false << false << none << false << true  << original;
    QTest::newRow("Beenden, changes, Yes")       << Way::Beenden     << false << true  << yes  << false << true  << withB3;
    QTest::newRow("Beenden, changes, No")        << Way::Beenden     << false << true  << no   << false << true  << original;
    QTest::newRow("close box, no changes")       << Way::CloseBox    << false << false << none << true  << true  << original;
    QTest::newRow("close box, changes, Yes")     << Way::CloseBox    << false << true  << yes  << true  << true  << withB3;
    QTest::newRow("close box, changes, No")      << Way::CloseBox    << false << true  << no   << true  << true  << original;
    QTest::newRow("session end, no changes")     << Way::SessionEnd  << false << false << none << false << true  << original;
    QTest::newRow("session end after Schließen") << Way::SessionEnd  << true  << false << none << true  << true  << original;
    QTest::newRow("session end, changes")        << Way::SessionEnd  << false << true  << none << false << false << original;
    QTest::newRow("task manager, changes")       << Way::TaskManager << true  << true  << none << true  << false << original;
    // clang-format on
}

void TestShutdown::waysOut()
{
    QFETCH(Way, way);
    QFETCH(bool, rueckkehr);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, started);
    QFETCH(bool, deleted);
    QFETCH(QStringList, project);

    WorkingCopyFixture run;
    run.installFrameProgram();
    QVERIFY(run.start());
    QCOMPARE(run.prog(), QStringLiteral("PLOVA"));
    if (changed)
        run.addSample(QStringLiteral("B3"));
    if (answer >= 0)
        run.scripted().queueMessage(MsgResult(answer));

    const bool cancelled = run.shutdown().MDIForm_QueryUnload(modeOf(way), rueckkehr);
    QVERIFY(!cancelled);
    run.shutdown().MDIForm_Unload();

    QVERIFY2(!run.scripted().unexpected(), qPrintable(run.scripted().unexpectedDescription()));
    if (answer >= 0) {
        QCOMPARE(run.scripted().messages().size(), 1);
        const MessageRequest& box = run.scripted().lastMessage();
        QCOMPARE(box.text, QStringLiteral("Sollen die Änderungen in Projekt P1 gespeichert werden?"));
        QCOMPARE(box.title, QStringLiteral("&Beenden"));
        QCOMPARE(box.buttons, MsgButtons::YesNoCancel);
        QCOMPARE(box.icon, MsgIcon::Question);
    } else {
        QVERIFY(run.scripted().messages().isEmpty());
    }
    QCOMPARE(run.env().startedPrograms(), started ? QStringList{run.frameProgramPath()} : QStringList{});
    QCOMPARE(run.prog(), QStringLiteral("KALDOR"));
    QCOMPARE(run.unloadedWindows(), 1);
    QVERIFY(!run.cnnX());
    QVERIFY(!run.archive());
    QCOMPARE(QFile::exists(run.workingCopyPath()), !deleted);
    QCOMPARE(WorkingCopyFixture::samples(run.projectDatabase()), project);
    if (!deleted)
        QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
}

void TestShutdown::frameProgramMissingIsNotReported()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::ControlMenu, false));
    run.shutdown().MDIForm_Unload();
    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(run.env().startedPrograms().isEmpty());
    QCOMPARE(run.prog(), QStringLiteral("KALDOR"));
    QVERIFY(!QFile::exists(run.workingCopyPath()));
}

void TestShutdown::cancelKeepsEverythingRunning_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("rueckkehr");
    QTest::addColumn<int>("language");
    QTest::newRow("Schließen") << Way::Schliessen << true << 3;
    QTest::newRow("Beenden") << Way::Beenden << false << 3;
    QTest::newRow("close box") << Way::CloseBox << false << 3;
    QTest::newRow("Alt+Q, English") << Way::Beenden << false << 1;
}

void TestShutdown::cancelKeepsEverythingRunning()
{
    QFETCH(Way, way);
    QFETCH(bool, rueckkehr);
    QFETCH(int, language);

    WorkingCopyFixture run;
    run.setLanguage(language);
    run.installFrameProgram();
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    run.scripted().queueMessage(MsgResult::Cancel);

    QVERIFY(run.shutdown().MDIForm_QueryUnload(modeOf(way), rueckkehr));

    const MessageRequest& box = run.scripted().lastMessage();
    QCOMPARE(box.text, language == 1 ? QStringLiteral("Do you want to save changes to project P1?")
                                     : QStringLiteral("Sollen die Änderungen in Projekt P1 gespeichert werden?"));
    QCOMPARE(box.title, language == 1 ? QStringLiteral("&Quit") : QStringLiteral("&Beenden"));
    QVERIFY(run.env().startedPrograms().isEmpty());
    QCOMPARE(run.prog(), QStringLiteral("PLOVA"));
    QVERIFY(run.GEAENDERT());
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());
    QVERIFY(run.workingCopy().isLocked());
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
    QCOMPARE(WorkingCopyFixture::samples(run.projectDatabase()), original);
    run.addSample(QStringLiteral("B4"));
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()).size(), 4);
}

// A working copy kept from an interrupted run counts as changed: quitting at once asks.
void TestShutdown::keptInterruptedCopyIsOfferedAtQuit()
{
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture crashed;
        QVERIFY(crashed.start());
        crashed.addSample(QStringLiteral("B3"));
        suite = crashed.suite();
    }
    WorkingCopyFixture run(suite);
    run.scripted().queueMessages({MsgResult::Yes, MsgResult::Yes});
    QVERIFY(run.start());
    QVERIFY(run.GEAENDERT());
    QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    run.shutdown().MDIForm_Unload();

    QCOMPARE(run.scripted().messages().size(), 2);
    QCOMPARE(run.scripted().lastMessage().text,
             QStringLiteral("Sollen die Änderungen in Projekt P1 gespeichert werden?"));
    QCOMPARE(run.scripted().lastMessage().title, QStringLiteral("&Beenden"));
    QCOMPARE(WorkingCopyFixture::samples(run.projectDatabase()), withB3);
    QVERIFY(!QFile::exists(run.workingCopyPath()));
}

// The save at quit fails: the user is told that the changes stay in the working copy, the shutdown
// ends without deleting it, and the next start offers it.
void TestShutdown::failedSaveAtQuitKeepsWorkingCopy()
{
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        run.installFrameProgram();
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        // A project database nobody may write refuses the save.
        QVERIFY(QFile::setPermissions(run.projectDatabase(), QFile::ReadOwner | QFile::ReadGroup));
        const QByteArray project = [&] {
            QFile file(run.projectDatabase());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        // Yes to the question, OK to the save's error box, OK to the note.
        run.scripted().queueMessages({MsgResult::Yes, MsgResult::Ok, MsgResult::Ok});
        QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, true));
        run.shutdown().MDIForm_Unload();

        QCOMPARE(run.scripted().messages().size(), 3);
        QVERIFY(run.scripted().messages().at(1).text.startsWith(QStringLiteral("VB-Error: ")));
        QCOMPARE(run.scripted().messages().at(1).title, QStringLiteral("&Speichern"));
        const MessageRequest& note = run.scripted().lastMessage();
        QCOMPARE(note.text, QStringLiteral("Die Änderungen konnten nicht in Projekt P1 gespeichert werden!\r\n"
                                           "Sie bleiben in der Arbeitskopie ") +
                                run.workingCopyPath() +
                                QStringLiteral(" erhalten und werden beim nächsten Start wieder angeboten."));
        QCOMPARE(note.title, QStringLiteral("&Beenden"));
        QCOMPARE(note.buttons, MsgButtons::Ok);
        QCOMPARE(note.icon, MsgIcon::Warning);

        QVERIFY(QFile::exists(run.workingCopyPath()));
        QCOMPARE(run.prog(), QStringLiteral("KALDOR"));
        QCOMPARE(run.env().startedPrograms(), QStringList{run.frameProgramPath()});
        QFile file(run.projectDatabase());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), project);
        QVERIFY(QFile::setPermissions(run.projectDatabase(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        suite = run.suite();
    }

    WorkingCopyFixture next(suite);
    next.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(next.start());
    QCOMPARE(next.scripted().lastMessage().text, WorkingCopy::interruptedQuestion(3));
    QVERIFY(next.GEAENDERT());
    QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), withB3);
    QVERIFY(next.workingCopy().save());
    QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), withB3);
}

void TestShutdown::sessionEndKeepsUnsavedChangesForNextStart()
{
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::SessionEnd, false));
        run.shutdown().MDIForm_Unload();
        QVERIFY(run.scripted().messages().isEmpty());
        QVERIFY(!run.workingCopy().isLocked());
        suite = run.suite();
    }
    WorkingCopyFixture next(suite);
    next.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(next.start());
    QCOMPARE(next.scripted().messages().size(), 1);
    QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), withB3);
    QVERIFY(next.GEAENDERT());
}

// A window that writes what it still holds as the shutdown unloads it leaves changes nobody was
// asked about: the working copy keeps them for the next start.
void TestShutdown::changesWrittenWhileWindowsUnloadAreKept()
{
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        run.setOnUnloadWindows([&run] { run.addSample(QStringLiteral("B3")); });
        QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::SessionEnd, false));
        run.shutdown().MDIForm_Unload();
        QVERIFY(QFile::exists(run.workingCopyPath()));
        suite = run.suite();
    }
    WorkingCopyFixture next(suite);
    next.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(next.start());
    QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), withB3);
}

void TestShutdown::developerModeLeavesAdminAlone()
{
    WorkingCopyFixture run;
    run.setDeveloperMode(true);
    QVERIFY(run.start());
    QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    run.shutdown().MDIForm_Unload();
    QVERIFY(run.scripted().messages().isEmpty());
    QCOMPARE(run.prog(), QStringLiteral("PLOVA"));
    QVERIFY(!QFile::exists(run.workingCopyPath()));
}

// An ADMIN row that no longer exists makes the hand-back fail step by step; each failure shows
// its box, OK goes on, and the working copy is still deleted.
void TestShutdown::missingAdminRowDoesNotStopShutdown()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.removeAdminRow();
    for (int i = 0; i < 5; ++i)
        run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    run.shutdown().MDIForm_Unload();

    QVERIFY(!run.scripted().messages().isEmpty());
    for (const MessageRequest& box : run.scripted().messages()) {
        QVERIFY2(box.text.startsWith(QStringLiteral("VB-Error: ")), qPrintable(box.text));
        QCOMPARE(box.title, QStringLiteral("PLOVA"));
    }
    QVERIFY(!run.archive());
    QVERIFY(!QFile::exists(run.workingCopyPath()));
}

// The end of the session has begun, and the hand-back of the user's row fails: ARCHIV.mdb was replaced
// by a copy during the run (cnnARCHIV holds a file without a name, which SQLite does not write), or it
// may not be written. No box, and the rest of the end is done: the working copy goes (or stays, with
// unsaved changes, for the next start), with its entry in the register of runs, and the lock is given
// back. The row goes into the file the path names now where it can; where it cannot it stays as any
// run that ended leaves it.
void TestShutdown::failedHandBackDoesNotStopTheEnd_data()
{
    QTest::addColumn<QString>("archive"); // replaced, or immutable
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("prog"); // in the file ARCHIV.mdb names afterwards
    QTest::newRow("replaced by a copy") << "replaced" << false << "KALDOR";
    QTest::newRow("replaced by a copy, unsaved changes") << "replaced" << true << "KALDOR";
    QTest::newRow("replaced by a copy that may not be written") << "replaced, immutable" << false << "PLOVA";
    QTest::newRow("may not be written") << "immutable" << false << "PLOVA";
    QTest::newRow("may not be written, unsaved changes") << "immutable" << true << "PLOVA";
}

void TestShutdown::failedHandBackDoesNotStopTheEnd()
{
    QFETCH(QString, archive);
    QFETCH(bool, changed);
    QFETCH(QString, prog);

    WorkingCopyFixture run;
    QVERIFY(run.start());
    if (changed)
        run.addSample(QStringLiteral("B3"));
    QCOMPARE(registerEntries(run).size(), 1);
    const QString path = run.archivePath();
    if (archive.startsWith(QLatin1String("replaced")))
        QVERIFY(replaceByACopy(path));
    const bool immutable = archive.endsWith(QLatin1String("immutable"));
    if (immutable && !chattr("+i", path))
        QSKIP("the file system cannot make ARCHIV.mdb immutable here");
    auto writable = qScopeGuard([&] {
        if (immutable)
            chattr("-i", path);
    });

    EndOfSession::begin();
    const auto forget = qScopeGuard([] { EndOfSession::forget(); });
    QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::TaskManager, false));
    run.shutdown().MDIForm_Unload();

    QVERIFY2(!run.scripted().unexpected(), qPrintable(run.scripted().unexpectedDescription()));
    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(!run.archive());
    QVERIFY(!run.cnnX());
    QVERIFY(!run.workingCopy().isLocked());
    QCOMPARE(QFile::exists(run.workingCopyPath()), changed);
    QCOMPARE(registerEntries(run).size(), changed ? 1 : 0);
    if (changed)
        QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
    writable.dismiss();
    if (immutable)
        QVERIFY(chattr("-i", path));
    QCOMPARE(run.prog(), prog);
}

// Quitting (Datei › Beenden) after ARCHIV.mdb was replaced by a copy: the hand-back into the file
// cnnARCHIV still has open fails with its box, OK goes on, and the row goes into the file the path
// names now; the working copy and its entry go.
void TestShutdown::archiveReplacedBeforeAQuit()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    QVERIFY(replaceByACopy(run.archivePath()));
    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    run.shutdown().MDIForm_Unload();

    QVERIFY2(!run.scripted().unexpected(), qPrintable(run.scripted().unexpectedDescription()));
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(run.scripted().lastMessage().text, QStringLiteral("VB-Error: 70\r\nDie Datenbank ist schreibgeschützt."));
    QCOMPARE(run.scripted().lastMessage().title, QStringLiteral("PLOVA"));
    QCOMPARE(run.prog(), QStringLiteral("KALDOR"));
    QVERIFY(!run.workingCopy().isLocked());
    QVERIFY(!QFile::exists(run.workingCopyPath()));
    QVERIFY(registerEntries(run).isEmpty());
}

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
