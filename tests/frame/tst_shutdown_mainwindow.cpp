// The working copy and the end of the run through the real main window on a suite of real files:
// the start-up makes and locks the working copy, the menus save, compact and quit, the close box
// is unload mode 0, the end of the session and a terminate signal shut down without questions, and
// a second start for the same user ends without touching the first one's files.

#include "ProcessorWait.h"
#include "SuiteFixture.h"
#include "WatchedBoxes.h"
#include "frame/SessionEnd.h"
#include "frame/frmMAIN.h"

#include "platform/BackgroundWork.h"
#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLocks.h"
#include "platform/Environment.h"
#include "platform/RecordSet.h"
#include "platform/ScriptedDialogService.h"

#include "SqliteClient.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace plova;
using plova::test::SuiteFixture;
using plova::test::WatchedBoxes;

namespace {

int sampleCount(const QString& path)
{
    Connection connection(path, Connection::projectTables(), QStringLiteral("count"));
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong();
}

// One run of the program on the suite.
struct Run
{
    Environment env = Environment::forTests();
    WatchedBoxes boxes;
    std::unique_ptr<frmMAIN> main;

    explicit Run(const SuiteFixture& suite)
    {
        suite.configure(env);
        env.setLocale(QLocale(QStringLiteral("de_DE")));
        main = std::make_unique<frmMAIN>(env, boxes);
    }

    // Two megabytes the working copy holds as free pages, for a compaction to drop.
    void addFreePages()
    {
        Connection* x = main->cnnX();
        x->execute(QStringLiteral("CREATE TABLE [PAD] ([B] BLOB)"));
        x->execute(QStringLiteral("INSERT INTO [PAD] VALUES (zeroblob(2000000))"));
        x->execute(QStringLiteral("DELETE FROM [PAD]"));
    }

    // A command changes data in the working copy.
    void addSample(const QString& ken)
    {
        Connection* x = main->cnnX();
        const int id = x->scalar(QStringLiteral("SELECT MAX([ID]) FROM [E1]")).toLong() + 1;
        x->execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (?,?,0)"), {Variant(id), Variant(ken)});
        main->setGEAENDERT(true);
    }
};

void installFrameProgram(const SuiteFixture& suite)
{
    QFile file(suite.suiteFolder() + QStringLiteral("/KALDOR"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
}

} // namespace

class TestShutdownMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startLocksAndQuitDeletes();
    void closeBoxAsksAndReturnsToFrameProgram();
    void cancelledCloseKeepsRunning();
    void saveAndCompactFromTheMenus();
    void terminateSignalShutsDownWithoutQuestion();
    void sessionEndKeepsUnsavedWorkingCopy();
    void sessionEndWhileABoxIsOpen_data();
    void sessionEndWhileABoxIsOpen();
    void signalInTheCompactionsLastPhase();
    void signalDuringTheStartUpCopy();
    void signalAsTheStartShowsTheWindow();
    void endWhileABoxOfTheStartIsOpen();
    void endWithoutDisplay_data();
    void endWithoutDisplay();
    void secondStartForSameUserEnds();
};

void TestShutdownMainWindow::startLocksAndQuitDeletes()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    installFrameProgram(suite);
    Run run(suite);
    QVERIFY(run.main->MDIForm_Load().running);
    QVERIFY(run.boxes.messages().isEmpty());
    QVERIFY(!run.main->GEAENDERT());
    QVERIFY(run.main->workingCopy().isLocked());
    QCOMPARE(suite.prog(), QStringLiteral("PLOVA"));

    run.main->mnuBEENDEN_Click();

    QVERIFY2(!run.boxes.unexpected(), qPrintable(run.boxes.unexpectedDescription()));
    QVERIFY(run.boxes.messages().isEmpty());
    QVERIFY(run.main->isUnloaded());
    QVERIFY(run.env.startedPrograms().isEmpty());
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
    QVERIFY(!QFile::exists(suite.workingCopy()));
    QVERIFY(!run.main->cnnX());
}

void TestShutdownMainWindow::closeBoxAsksAndReturnsToFrameProgram()
{
    SuiteFixture suite;
    installFrameProgram(suite);
    Run run(suite);
    QVERIFY(run.main->MDIForm_Load().running);
    const int before = sampleCount(suite.projectDatabase());
    run.addSample(QStringLiteral("NEU1"));

    run.boxes.queueMessage(MsgResult::Yes);
    QVERIFY(run.main->close());

    QCOMPARE(run.boxes.messages().size(), 1);
    QCOMPARE(run.boxes.lastMessage().text,
             QStringLiteral("Sollen die Änderungen in Projekt BV-2024.07 gespeichert werden?"));
    QCOMPARE(run.boxes.lastMessage().title, QStringLiteral("&Beenden"));
    QCOMPARE(sampleCount(suite.projectDatabase()), before + 1);
    QCOMPARE(run.env.startedPrograms(), QStringList{suite.suiteFolder() + QStringLiteral("/KALDOR")});
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
    QVERIFY(!QFile::exists(suite.workingCopy()));
}

// "&Schließen" answered Cancel: the program runs on as before; RUECKKEHR stays set, so that an end
// by the system later still returns to the frame program.
void TestShutdownMainWindow::cancelledCloseKeepsRunning()
{
    SuiteFixture suite;
    installFrameProgram(suite);
    Run run(suite);
    QVERIFY(run.main->MDIForm_Load().running);
    run.addSample(QStringLiteral("NEU1"));

    run.boxes.queueMessage(MsgResult::Cancel);
    run.main->menuItem(QStringLiteral("mnuSCHLIESSEN"))->trigger();

    QVERIFY(!run.main->isUnloaded());
    QVERIFY(run.main->GEAENDERT());
    QVERIFY(run.main->RUECKKEHR());
    QVERIFY(run.main->cnnX() && run.main->cnnX()->isOpen());
    QVERIFY(run.env.startedPrograms().isEmpty());
    QCOMPARE(suite.prog(), QStringLiteral("PLOVA"));
    run.addSample(QStringLiteral("NEU2"));

    // The session ends: no question, the frame program is started, the unsaved changes stay.
    run.main->endSession(UnloadMode::SessionEnd);
    QCOMPARE(run.boxes.messages().size(), 1);
    QVERIFY(run.main->isUnloaded());
    QCOMPARE(run.env.startedPrograms(), QStringList{suite.suiteFolder() + QStringLiteral("/KALDOR")});
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
    QVERIFY(QFile::exists(suite.workingCopy()));
}

void TestShutdownMainWindow::saveAndCompactFromTheMenus()
{
    SuiteFixture suite;
    Run run(suite);
    QVERIFY(run.main->MDIForm_Load().running);
    run.addFreePages();
    run.addSample(QStringLiteral("NEU1"));

    run.boxes.queueMessage(MsgResult::Ok);
    run.main->menuItem(QStringLiteral("mnuKOMPRIMIEREN"))->trigger();
    QCOMPARE(run.boxes.messages().size(), 1);
    QVERIFY(run.boxes.lastMessage().text.startsWith(QStringLiteral("Datenbank wurde um ")));
    QCOMPARE(run.boxes.lastMessage().title, QStringLiteral("&Komprimieren"));
    QVERIFY(DatabaseFile::size(suite.workingCopy()) < 1000000);
    QVERIFY(run.main->GEAENDERT());
    // Whoever fetches cnnX now gets the fresh connection; the status bar reads through it.
    QVERIFY(run.main->cnnX() && run.main->cnnX()->isOpen());
    run.main->DATENSATZANZEIGE();

    run.main->menuItem(QStringLiteral("mnuSPEICHERN"))->trigger();
    QCOMPARE(run.boxes.messages().size(), 1);
    QVERIFY(!run.main->GEAENDERT());
    // The project database now holds what the working copy holds, read by another program: a
    // descriptor of this process's own on the working copy would drop cnnX's locks when closed.
    const auto samples = [](const QString& database) {
        return test::sqliteClient(database,
                                  QStringLiteral("SELECT group_concat([KEN], '|') FROM (SELECT [KEN] FROM [E1] "
                                                 "ORDER BY [ID]); PRAGMA quick_check;"));
    };
    QCOMPARE(samples(suite.projectDatabase()).value(1), QStringLiteral("ok"));
    QCOMPARE(samples(suite.projectDatabase()), samples(suite.workingCopy()));
}

// The process is told to terminate (as the task manager or a log-off does it on this system): the
// main window shuts down on its own, asks nothing, hands ADMIN back and deletes the unchanged copy.
void TestShutdownMainWindow::terminateSignalShutsDownWithoutQuestion()
{
    SuiteFixture suite;
    Run run(suite);
    QVERIFY(run.main->MDIForm_Load().running);

    SessionEnd::raiseTerminate();
    QTRY_VERIFY(run.main->isUnloaded());

    QVERIFY(run.boxes.messages().isEmpty());
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
    QVERIFY(!QFile::exists(suite.workingCopy()));
}

void TestShutdownMainWindow::sessionEndKeepsUnsavedWorkingCopy()
{
    SuiteFixture suite;
    {
        Run run(suite);
        QVERIFY(run.main->MDIForm_Load().running);
        run.addSample(QStringLiteral("NEU1"));
        run.main->endSession(UnloadMode::SessionEnd);
        QVERIFY(run.boxes.messages().isEmpty());
        QVERIFY(run.main->isUnloaded());
        QVERIFY(QFile::exists(suite.workingCopy()));
    }
    const int inProject = sampleCount(suite.projectDatabase());
    Run next(suite);
    next.boxes.queueMessage(MsgResult::Yes);
    QVERIFY(next.main->MDIForm_Load().running);
    QCOMPARE(next.boxes.messages().size(), 1);
    QCOMPARE(next.boxes.lastMessage().text, WorkingCopy::interruptedQuestion(3));
    QVERIFY(next.main->GEAENDERT());
    QCOMPARE(sampleCount(suite.workingCopy()), inProject + 1);
}

// The session ends while a box waits for its answer: nothing behind the box moves until it is
// answered, so the run ends without it at once, keeping the working copy with its changes and
// handing the row back; the next start can take the copy.
void TestShutdownMainWindow::sessionEndWhileABoxIsOpen_data()
{
    QTest::addColumn<bool>("archiveReplaced");
    QTest::newRow("the archive as it was") << false;
    // A restore renamed a copy over ARCHIV.mdb during the run: the row goes into the file the path
    // names now.
    QTest::newRow("the archive replaced by a copy") << true;
}

void TestShutdownMainWindow::sessionEndWhileABoxIsOpen()
{
    QFETCH(bool, archiveReplaced);
    SuiteFixture suite;
    int inProject = 0;
    {
        Run run(suite);
        QVERIFY(run.main->MDIForm_Load().running);
        run.addSample(QStringLiteral("NEU1"));
        if (archiveReplaced) {
            const QString copy = suite.archiveDatabase() + QStringLiteral(".restored");
            QVERIFY(QFile::copy(suite.archiveDatabase(), copy));
            QVERIFY(::rename(QFile::encodeName(copy).constData(),
                             QFile::encodeName(suite.archiveDatabase()).constData()) == 0);
        }
        inProject = sampleCount(suite.projectDatabase());
        int ended = -1;
        run.main->setProcessEnd([&](int status) { ended = status; });
        QMessageBox box(QMessageBox::Question, QStringLiteral("PLOVA"), QStringLiteral("Eine offene Frage"),
                        QMessageBox::Yes | QMessageBox::No, run.main.get());
        box.open();
        QVERIFY(QApplication::activeModalWidget());

        run.main->endSession(UnloadMode::TaskManager);
        QCOMPARE(ended, 0);
        QVERIFY(run.main->isUnloaded());
        QVERIFY(run.boxes.messages().isEmpty());
        QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
        QVERIFY(QFile::exists(suite.workingCopy()));
        box.close();
    }
    Run next(suite);
    next.boxes.queueMessage(MsgResult::Yes);
    QVERIFY(next.main->MDIForm_Load().running);
    QCOMPARE(next.boxes.lastMessage().text, WorkingCopy::interruptedQuestion(3));
    QCOMPARE(sampleCount(suite.workingCopy()), inProject + 1);
}

// The signal comes while SQLite syncs the compacted file and it replaces the working copy, when the
// compaction lets no event in: the compaction is done, but no report follows, and the run ends.
void TestShutdownMainWindow::signalInTheCompactionsLastPhase()
{
    SuiteFixture suite;
    Run run(suite);
    QVERIFY(run.main->MDIForm_Load().running);
    run.addFreePages();
    int ended = -1;
    run.main->setProcessEnd([&](int status) { ended = status; });
    const auto noHook = qScopeGuard([] { WorkingCopy::setBeforeCompactionReplace({}); });
    WorkingCopy::setBeforeCompactionReplace([] { SessionEnd::raiseTerminate(); });

    test::OwnClock clock;
    clock.start();
    run.main->menuItem(QStringLiteral("mnuKOMPRIMIEREN"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(ended >= 0, 60000);
    QVERIFY2(clock.elapsed() < frmMAIN::SessionEndWaitMilliseconds, qPrintable(clock.said()));
    QCOMPARE(ended, 0);
    QVERIFY(run.main->isUnloaded());
    QVERIFY2(run.boxes.messages().isEmpty(), qPrintable(run.boxes.messages().value(0).text));
    // Already replaced: the compacted working copy stays, whole.
    QVERIFY(DatabaseFile::size(suite.workingCopy()) < 1000000);
    QCOMPARE(QFileInfo(suite.workingCopy()).dir().entryList({QStringLiteral("*TEMP.mdb")}), QStringList());
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
}

// The session ends while the start copies the project database: the copy stops, the start ends
// without a box and leaves no working copy, and the next start has no interrupted run to offer.
void TestShutdownMainWindow::signalDuringTheStartUpCopy()
{
    SuiteFixture suite;
    {
        Run run(suite);
        const auto noHook = qScopeGuard([] { DatabaseFile::setBeforeCheck({}); });
        DatabaseFile::setBeforeCheck([](const QString&) { SessionEnd::raiseTerminate(); });
        const StartUpResult started = run.main->MDIForm_Load();
        QVERIFY(!started.running);
        QCOMPARE(started.exitStatus, 0);
        QVERIFY2(run.boxes.messages().isEmpty(), qPrintable(run.boxes.messages().value(0).text));
        QVERIFY(!QFile::exists(suite.workingCopy()));
        QCOMPARE(QFileInfo(suite.workingCopy()).dir().entryList({QStringLiteral("*.mdb*"), QStringLiteral("*.tmp")}),
                 QStringList());
        QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
        QTest::qWait(100);
    }
    Run next(suite);
    QVERIFY(next.main->MDIForm_Load().running);
    QVERIFY2(next.boxes.messages().isEmpty(), qPrintable(next.boxes.messages().value(0).text));
    QVERIFY(!next.main->GEAENDERT());
}

// The session ends after the start has made a fresh working copy, as the window shows: nothing was
// changed in it, so it goes with the run and is not offered at the next start.
void TestShutdownMainWindow::signalAsTheStartShowsTheWindow()
{
    SuiteFixture suite;
    {
        Run run(suite);
        int ended = -1;
        run.main->setProcessEnd([&](int status) { ended = status; });
        struct OnShow : QObject
        {
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Show && !raised) {
                    raised = true;
                    SessionEnd::raiseTerminate();
                }
                return false;
            }
            bool raised = false;
        } onShow;
        run.main->installEventFilter(&onShow);
        QVERIFY(run.main->MDIForm_Load().running);
        QVERIFY(onShow.raised);
        QTRY_VERIFY(run.main->isUnloaded());
        QVERIFY2(run.boxes.messages().isEmpty(), qPrintable(run.boxes.messages().value(0).text));
        QVERIFY(!QFile::exists(suite.workingCopy()));
    }
    Run next(suite);
    QVERIFY(next.main->MDIForm_Load().running);
    QVERIFY2(next.boxes.messages().isEmpty(), qPrintable(next.boxes.messages().value(0).text));
}

// The session ends while a box of the start waits for its answer: the project database, which another
// program keeps locked past the start's wait, could not be copied. Nobody answers the box; the run
// leaves nothing of its own: no working copy, no entry in the register of runs, no record of the
// project it was to hold, and the hand-over row goes back.
void TestShutdownMainWindow::endWhileABoxOfTheStartIsOpen()
{
    SuiteFixture suite;
    setCopyWaitMilliseconds(300);
    const auto restore = qScopeGuard([] { setCopyWaitMilliseconds(0); });
    test::SqliteClientSession other(suite.projectDatabase(), QStringLiteral("BEGIN EXCLUSIVE;"));
    QVERIFY2(other.isReady(), other.output().constData());
    Run run(suite);
    int ended = -1;
    QStringList userFolder;
    QStringList register_;
    const QString users = suite.projectFolder() + QStringLiteral("/PLOVA.users");
    run.main->setProcessEnd([&](int status) {
        if (ended >= 0)
            return;
        ended = status;
        userFolder = QFileInfo(suite.workingCopy()).dir().entryList(QDir::Files);
        register_ = QDir(users).entryList(QDir::Files);
    });
    bool shown = false;
    run.boxes.whenShown = [&] {
        shown = true;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("PLOVA"), QStringLiteral("Die Kopie"), QMessageBox::Ok,
                        run.main.get());
        box.open();
        QVERIFY(QApplication::activeModalWidget());
        run.main->endSession(UnloadMode::TaskManager);
        box.close();
    };
    run.boxes.queueMessage(MsgResult::Ok);
    run.main->MDIForm_Load();
    QCOMPARE(other.end(), 0);
    QVERIFY(shown);
    QCOMPARE(ended, 0);
    QCOMPARE(userFolder, QStringList{QStringLiteral("PLOVA.lock")});
    QCOMPARE(register_, QStringList());
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
}

// The display connection breaks, and Qt ends the process from wherever the program was: what is
// left at that moment is what a terminate signal would leave. Each row is a moment of the run; the
// files are looked at as the process ends, and the next start shows whether it offers the copy.
void TestShutdownMainWindow::endWithoutDisplay_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("kept");
    QTest::addRow("idle, a fresh copy nothing was changed in") << "idle" << false;
    QTest::addRow("idle, changes not saved") << "changed" << true;
    QTest::addRow("a command at work that wrote the copy") << "command" << true;
    QTest::addRow("a command that wrote nothing, an unchanged copy") << "idle command" << false;
    QTest::addRow("a box waits for its answer") << "box" << true;
    QTest::addRow("the start asks about an interrupted run's copy") << "question" << true;
    QTest::addRow("the start's copy is written, before its check") << "copied" << false;
    QTest::addRow("SQLite checks the start's copy on its thread") << "check" << false;
}

void TestShutdownMainWindow::endWithoutDisplay()
{
    QFETCH(QString, moment);
    QFETCH(bool, kept);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString userFolder = QFileInfo(suite.workingCopy()).absolutePath();
    const QString runs = suite.projectFolder() + QStringLiteral("/PLOVA.users");
    if (moment == QLatin1String("question")) {
        Run interrupted(suite);
        QVERIFY(interrupted.main->MDIForm_Load().running);
        interrupted.addSample(QStringLiteral("NEU1"));
        interrupted.main->endSession(UnloadMode::SessionEnd);
        QVERIFY(QFile::exists(suite.workingCopy()));
    }
    if (moment == QLatin1String("check")) {
        // Enough for SQLite's check to take a while on its thread.
        QVERIFY(
            test::sqliteClient(suite.projectDatabase(),
                               QStringLiteral("CREATE TABLE [PAD] ([K] INTEGER PRIMARY KEY, [V] TEXT UNIQUE); "
                                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE "
                                              "i<300000) INSERT INTO [PAD] ([V]) SELECT hex(randomblob(16)) FROM n;"))
                .isEmpty());
    }

    // What is there as the process ends.
    struct Left
    {
        int status = -1;
        bool workingCopy = false;
        bool projectMark = false;
        QStringList temporaries;
        QStringList entries;
        QString prog;
        int threads = -1;
    } left;
    {
        Run run(suite);
        run.main->setProcessEnd([&](int status) {
            if (left.status >= 0)
                return;
            left.status = status;
            left.workingCopy = QFile::exists(suite.workingCopy());
            left.projectMark = QFile::exists(userFolder + QStringLiteral("/PLOVA.project"));
            const QStringList temporary{QStringLiteral("*.tmp"), QStringLiteral("*TEMP.mdb")};
            left.temporaries = QDir(userFolder).entryList(temporary) + QDir(suite.projectFolder()).entryList(temporary);
            left.entries = QDir(runs).entryList(QDir::Files);
            left.prog = suite.prog();
            left.threads = BackgroundWork::running();
        });
        const auto end = [&run] { run.main->endWithoutDisplay(); };
        const auto noHook = qScopeGuard([] { DatabaseFile::setBeforeCheck({}); });
        QTimer whileChecked;
        if (moment == QLatin1String("copied")) {
            DatabaseFile::setBeforeCheck([&](const QString&) { end(); });
        } else if (moment == QLatin1String("check")) {
            // Once the copy is written, at the first look at the events while SQLite's check runs: the
            // fonts the main window loads on a thread of their own are in by then, and the one thread at
            // work is the check's.
            QTRY_COMPARE_WITH_TIMEOUT(BackgroundWork::running(), 0, 10000);
            DatabaseFile::setBeforeCheck([&](const QString&) {
                QObject::connect(&whileChecked, &QTimer::timeout, [&] {
                    if (BackgroundWork::running() > 0 && left.status < 0)
                        end();
                });
                whileChecked.start(0);
            });
        } else if (moment == QLatin1String("question")) {
            run.boxes.whenShown = end;
            run.boxes.queueMessage(MsgResult::Yes);
        }
        run.main->MDIForm_Load();
        whileChecked.stop();
        if (moment == QLatin1String("changed")) {
            run.addSample(QStringLiteral("NEU2"));
            end();
        } else if (moment == QLatin1String("idle")) {
            end();
        } else if (moment.endsWith(QLatin1String("command"))) {
            // What the command wrote counts before it has set the changed flag.
            const bool writes = moment == QLatin1String("command");
            QAction* item = run.main->menuItem(QStringLiteral("mnuEXPIMP"));
            run.main->setMenuCommand(QStringLiteral("mnuEXPIMP"), [&run, end, writes] {
                if (writes)
                    run.main->cnnX()->execute(QStringLiteral("UPDATE [E1] SET [KOM]=[KOM] WHERE [ID]>0"));
                end();
            });
            item->setEnabled(true);
            item->trigger();
        } else if (moment == QLatin1String("box")) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("PLOVA"), QStringLiteral("Eine offene Frage"),
                            QMessageBox::Yes | QMessageBox::No, run.main.get());
            box.open();
            end();
            box.close();
        }
        QCOMPARE(left.status, 0);
        QVERIFY(run.main->isUnloaded());
        // No box of its own: the question that was open is the only one.
        QCOMPARE(run.boxes.messageTexts(), moment == QLatin1String("question")
                                               ? QStringList{WorkingCopy::interruptedQuestion(3)}
                                               : QStringList());
    }
    QCOMPARE(left.workingCopy, kept);
    QCOMPARE(left.projectMark, kept);
    QCOMPARE(left.temporaries, QStringList());
    // The run stays in the register as long as its working copy does.
    QCOMPARE(left.entries.size(), kept ? 1 : 0);
    QCOMPARE(left.prog, QStringLiteral("KALDOR"));
    QCOMPARE(left.threads, 0);

    Run next(suite);
    if (kept)
        next.boxes.queueMessage(MsgResult::Yes);
    QVERIFY(next.main->MDIForm_Load().running);
    QCOMPARE(next.boxes.messageTexts(), kept ? QStringList{WorkingCopy::interruptedQuestion(3)} : QStringList());
    QVERIFY(!next.boxes.unexpected());
}

// A second start for the same user while the first runs: it says the project is already open and
// ends; the first run's working copy, its changes and the hand-over row are untouched.
void TestShutdownMainWindow::secondStartForSameUserEnds()
{
    SuiteFixture suite;
    Run first(suite);
    QVERIFY(first.main->MDIForm_Load().running);
    first.addSample(QStringLiteral("NEU1"));
    QFile file(suite.workingCopy());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Run second(suite);
    second.boxes.queueMessage(MsgResult::Ok);
    QVERIFY(!second.main->MDIForm_Load().running);
    QCOMPARE(second.boxes.messages().size(), 1);
    QVERIFY(second.boxes.lastMessage().text.startsWith(QStringLiteral("Das Projekt ist bereits geöffnet!")));
    QCOMPARE(suite.prog(), QStringLiteral("PLOVA"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    second.main.reset();

    // The first run goes on undisturbed and saves.
    first.main->mnuSPEICHERN_Click();
    QVERIFY(!first.main->GEAENDERT());
    QCOMPARE(sampleCount(suite.projectDatabase()), sampleCount(suite.workingCopy()));
}

QTEST_MAIN(TestShutdownMainWindow)
#include "tst_shutdown_mainwindow.moc"
