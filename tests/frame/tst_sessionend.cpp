// The end of the session from outside as SessionEnd hears it: while the start-up has not taken the
// working copy yet (the start stops at its next step and ends as the end of a session ends it, leaving
// no working copy and the hand-over row with the frame program; a message box the start shows
// meanwhile is not waited for), and the terminate signal's handler, which leaves errno as it found it
// also when the program has not read the signals before. A burst of signals is one end, and a signal
// that comes before the main window listens (the program listens from its first line) is heard once
// it does; no signal of the session's end ever ends the process itself.

#include "SuiteFixture.h"
#include "WatchedBoxes.h"

#include "frame/SessionEnd.h"
#include "frame/frmMAIN.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/ScriptedDialogService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace plova;
using plova::test::SuiteFixture;
using plova::test::WatchedBoxes;

class TestSessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void endWhileTheStartShowsABoxBeforeTheWorkingCopy_data();
    void endWhileTheStartShowsABoxBeforeTheWorkingCopy();
    void signalKeepsErrno();
    void burstOfSignalsIsOneEnd_data();
    void burstOfSignalsIsOneEnd();
    void signalBeforeTheWindowListens();
};

// The presets database is missing: the start says so in its box (before it writes the hand-over row)
// and goes on after OK. The session ends while that box is shown. A box of the program's dialog
// service is answered, and the start then stops at its next step; a message box of Qt's own that is
// open meanwhile is not waited for: the process ends at once.
void TestSessionEnd::endWhileTheStartShowsABoxBeforeTheWorkingCopy_data()
{
    QTest::addColumn<bool>("messageBoxOpen");
    QTest::newRow("the start's box, answered") << false;
    QTest::newRow("a message box open, unanswered") << true;
}

void TestSessionEnd::endWhileTheStartShowsABoxBeforeTheWorkingCopy()
{
    QFETCH(bool, messageBoxOpen);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    QVERIFY(QFile::remove(suite.presetsDatabase()));

    Environment env = Environment::forTests();
    suite.configure(env);
    env.setLocale(QLocale(QStringLiteral("de_DE")));
    WatchedBoxes boxes;
    frmMAIN main(env, boxes);
    int ended = -1;
    main.setProcessEnd([&](int status) {
        if (ended < 0)
            ended = status;
    });
    QMessageBox open(QMessageBox::Question, QStringLiteral("PLOVA"), QStringLiteral("Eine offene Frage"),
                     QMessageBox::Yes | QMessageBox::No, &main);
    boxes.whenShown = [&] {
        if (messageBoxOpen)
            open.open();
        main.endSession(UnloadMode::TaskManager);
        open.close();
    };
    boxes.queueMessage(MsgResult::Ok);
    const StartUpResult started = main.MDIForm_Load();

    QCOMPARE(boxes.messageTexts().size(), 1);
    QVERIFY(!started.running);
    if (messageBoxOpen) {
        // Ended from inside the box, before the hand-over row was written.
        QCOMPARE(ended, 0);
        QVERIFY(main.isUnloaded());
    } else {
        QCOMPARE(started.exitStatus, 0);
    }
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files), QStringList());
}

// The signal comes between a system call and the look at its errno. Many signals the event loop has
// not read yet fill what holds them: the handler's own write then fails, and must neither block nor
// leave its failure in errno.
void TestSessionEnd::signalKeepsErrno()
{
    const SessionEnd end;
    for (int i = 0; i < 10000; ++i)
        SessionEnd::raiseTerminate();
    errno = EDOM;
    SessionEnd::raiseTerminate();
    QCOMPARE(errno, EDOM);
}

// The signals of one burst, as a desktop sends them (systemd's SIGTERM with the SIGHUP of the session's
// scope right behind it, a terminal's SIGHUP before it), some while the end runs: one end, asked for
// once, and the process lives on to finish it.
void TestSessionEnd::burstOfSignalsIsOneEnd_data()
{
    QTest::addColumn<QList<int>>("burst");
    QTest::newRow("SIGTERM, SIGHUP") << QList<int>{SIGTERM, SIGHUP};
    QTest::newRow("SIGHUP, SIGTERM") << QList<int>{SIGHUP, SIGTERM};
    QTest::newRow("SIGINT, SIGTERM, SIGHUP, SIGTERM") << QList<int>{SIGINT, SIGTERM, SIGHUP, SIGTERM};
}

void TestSessionEnd::burstOfSignalsIsOneEnd()
{
    QFETCH(QList<int>, burst);
    int asked = 0;
    {
        SessionEnd end;
        connect(&end, &SessionEnd::ending, [&](UnloadMode mode) {
            QCOMPARE(mode, UnloadMode::TaskManager);
            ++asked;
        });
        for (int signal : burst) {
            ::raise(signal);
            // Each one after the end has begun: the program has read the one before.
            QTRY_COMPARE(asked, 1);
        }
        QCoreApplication::processEvents();
        QCOMPARE(asked, 1);
    }
    // The end goes on after its window went (the process ends from there): a signal still only marks it.
    for (int signal : burst)
        ::raise(signal);
    QCOMPARE(asked, 1);
}

// The session ends before the main window listens (the program listens from its first line on, before
// Qt is made), and no object of the program is alive then: the start hears it as it begins and stops
// at once with exit status 0, leaving no working copy, no entry in the register of runs and the
// hand-over row with the frame program.
void TestSessionEnd::signalBeforeTheWindowListens()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    SessionEnd::listenFromNowOn();
    // An earlier session of the process went with its window.
    {
        const SessionEnd earlier;
    }
    ::raise(SIGHUP);

    Environment env = Environment::forTests();
    suite.configure(env);
    env.setLocale(QLocale(QStringLiteral("de_DE")));
    WatchedBoxes boxes;
    frmMAIN main(env, boxes);
    int ended = -1;
    main.setProcessEnd([&](int status) {
        if (ended < 0)
            ended = status;
    });
    const StartUpResult started = main.MDIForm_Load();

    QVERIFY(!started.running);
    QCOMPARE(ended < 0 ? started.exitStatus : ended, 0);
    QCOMPARE(boxes.messageTexts(), QStringList());
    QCOMPARE(suite.prog(), QStringLiteral("KALDOR"));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
