// The end of the process that comes under the program, on the routes it really takes: Qt's own when
// the X server goes away (its warning from the event processing, then exit()), with the program on a
// real X server of its own, at moments the test holds the work at, not at moments of a clock:
// - SQLite's check of the start's copy held on its thread, the copy beside the working copy on disk,
//   and the server killed from inside the event processing of the start's pump;
// - the save's own question whether to overwrite what another program changed, open and unanswered.
// Each time the process must end with status 0 within 3 s and no box, the check stopped on its thread
// before the end, no temporary file left, the working copy kept or removed as a terminate signal at
// that moment would, the hand-over row back with the frame program.
// Besides: a bare exit() after the static destructors it runs first (faults_exitorder), and a
// terminate signal while the start waits for the archive's lock, before it has written anything.

#include "SqliteClient.h"
#include "SuiteFixture.h"

#include "EndedRun.h"
#include "FileHash.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace plova::test;

namespace {

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QString handOverRow(const SuiteFixture& suite)
{
    return sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")).join(QLatin1Char(' '));
}

const QString qtsWarning = QStringLiteral("The X11 connection broke");
const QString interruptedRunQuestion = QStringLiteral("Programm wurde während der Ausführung unterbrochen!");

} // namespace

class TestDisplayEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xServerGoneWhileTheCheckOfTheStartIsHeld();
    void xServerGoneWhileTheSaveAsks();
    void exitAfterTheStaticDestructors();
    void terminateWhileTheStartWaitsForTheArchive();
    void xServerGoneWhileTheStartWaitsForTheArchive();
};

void TestDisplayEnd::initTestCase()
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    qunsetenv("LANGUAGE");
    QVERIFY2(QFileInfo(QStringLiteral(PLOVA_FAULT_DRIVER)).isExecutable(), PLOVA_FAULT_DRIVER);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(), "the sqlite3 client is needed");
}

// The start's copy is written beside the working copy and SQLite checks it on a thread of its own,
// which the driver holds; the X server goes while the start pumps events, and Qt finds it gone. The
// end stops the check on its thread before the process ends, and the fresh copy goes with its
// temporary file, its records and its entry in the register of runs.
void TestDisplayEnd::xServerGoneWhileTheCheckOfTheStartIsHeld()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QByteArray before = fileHash(suite.projectDatabase());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_XGONE_IN_CHECK"), QStringLiteral("1"));

    // The driver kills the server itself; the time it took to end is read from its lines.
    QElapsedTimer clock;
    clock.start();
    QHash<QString, qint64> firstAt;
    // Counted from the server's end until the driver says it ends.
    ProcessorWait queued;
    const EndedRun run = runDriver(suite, QStringLiteral("start,run"), QStringLiteral("xgone"), environment,
                                   [&](const QString& line, DriverEnd& end) {
                                       const QString word = line.section(QLatin1Char(' '), 0, 0);
                                       if (!firstAt.contains(word)) {
                                           firstAt.insert(word, clock.elapsed());
                                           if (word == QLatin1String("xgone"))
                                               queued.start(end.driver().processId());
                                       }
                                       queued.sample();
                                   });
    const QString said = run.said();

    // The server went while the check was held and the copy lay beside the working copy.
    const qsizetype gone = run.lineStarting(QStringLiteral("xgone beside "));
    QVERIFY2(run.lineStarting(QStringLiteral("checking ")) >= 0 && gone >= 0, qPrintable(said));
    QVERIFY2(run.lines.at(gone).split(QLatin1Char(' ')).contains(QStringLiteral("PLOVA.mdb.~plova.tmp")),
             qPrintable(said));
    // Qt's own way: its warning, and the end from there.
    QVERIFY2(said.contains(qtsWarning), qPrintable(said));
    QVERIFY2(run.normalExit && run.exitCode == 0,
             qPrintable(QStringLiteral("exit status %1\n%2").arg(run.normalExit ? run.exitCode : -1).arg(said)));
    QCOMPARE(run.lines.last(), QStringLiteral("ended"));
    QVERIFY2(firstAt.contains(QStringLiteral("xgone")), qPrintable(said));
    goneWithin3s(firstAt.value(QStringLiteral("ended")) - firstAt.value(QStringLiteral("xgone")), queued.waited(),
                 said);
    if (QTest::currentTestFailed())
        return;
    // The check was stopped on its thread before the process ended.
    const qsizetype stopped = run.lineStarting(QStringLiteral("check stopped"));
    QVERIFY2(stopped > gone && stopped < run.lines.lastIndexOf(QStringLiteral("ended")), qPrintable(said));
    QVERIFY2(run.boxesFrom(gone).isEmpty(), qPrintable(said));

    // Nothing of the start is left: no temporary copy, no journal, no working copy, no entry.
    QStringList userFiles = filesIn(QFileInfo(suite.workingCopy()).path());
    QCOMPARE(userFiles, QStringList{QStringLiteral("PLOVA.lock")});
    QCOMPARE(filesIn(suite.projectFolder()), QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(filesIn(suite.projectFolder() + QStringLiteral("/PLOVA.users")), QStringList());
    QCOMPARE(fileHash(suite.projectDatabase()), before);
    QCOMPARE(handOverRow(suite), QStringLiteral("KALDOR"));
}

// The save's question whether to overwrite what another program committed since the start stands
// open as the program's own box, unanswered, and the X server goes: Qt finds it gone in the box's
// event loop. The box is not waited for; the working copy with the typed sample is kept with its
// entry and offered at the next start, and the project database stays as the other program left it.
void TestDisplayEnd::xServerGoneWhileTheSaveAsks()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString project = suite.projectDatabase();
    const QString go = suite.root() + QStringLiteral("/go");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_KEEP_ASKING"), QStringLiteral("1"));

    QByteArray before;
    const EndedRun run =
        runDriver(suite, QStringLiteral("start,add:TYPED,hold:%1,save").arg(go), QStringLiteral("xgone"), environment,
                  [&](const QString& line, DriverEnd& end) {
                      if (line == QLatin1String("holding")) {
                          QCOMPARE(sqliteClient(project, sampleCommit(0, QStringLiteral("THEIRS"))), QStringList());
                          before = fileHash(project);
                          QFile(go).open(QIODevice::WriteOnly);
                      } else if (line == QLatin1String("asking shown")) {
                          end();
                      }
                  });
    const QString said = run.said();

    const qsizetype asking = run.lines.indexOf(QStringLiteral("asking"));
    QVERIFY2(asking >= 0 && run.lines.indexOf(QStringLiteral("asking shown")) > asking, qPrintable(said));
    endedAtOnce(run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(said.contains(qtsWarning), qPrintable(said));
    QCOMPARE(run.lines.last(), QStringLiteral("ended"));
    QVERIFY2(run.boxesFrom(asking).isEmpty(), qPrintable(said));

    QStringList userFiles = filesIn(QFileInfo(suite.workingCopy()).path());
    userFiles.removeAll(QStringLiteral("PLOVA.verified"));
    QCOMPARE(userFiles, (QStringList{QStringLiteral("PLOVA.lock"), QStringLiteral("PLOVA.mdb"),
                                     QStringLiteral("PLOVA.project"), QStringLiteral("PLOVA.state")}));
    QCOMPARE(filesIn(suite.projectFolder()), QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(filesIn(suite.projectFolder() + QStringLiteral("/PLOVA.users")).size(), 1);
    QCOMPARE(fileHash(project), before);
    QVERIFY(
        sqliteClient(suite.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(QStringLiteral("TYPED")));
    QCOMPARE(handOverRow(suite), QStringLiteral("KALDOR"));

    // Offered at the next start, with the sample.
    const EndedRun next = runDriver(suite, QStringLiteral("start,quit"));
    QVERIFY2(next.status() == 0, qPrintable(next.said()));
    QVERIFY2(next.boxesFrom(0).value(0).startsWith(QStringLiteral("box ") + interruptedRunQuestion),
             qPrintable(next.said()));
}

// exit() alone, as Qt calls it, runs the destructors of every static object made after the end's hook
// was registered before it runs the hook: the register of the run's temporary files among them, made
// by the first temporary file. The end still finds that register, stops the work on its thread and
// removes the file. Freed memory is overwritten, so that a register that was destroyed cannot pass.
void TestDisplayEnd::exitAfterTheStaticDestructors()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("PLOVA.mdb.tmp"));
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("90"));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.tcache_count=0"));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QStringLiteral(PLOVA_EXIT_ORDER), {file});
    QVERIFY(helper.waitForFinished(30000));
    const QString said = QString::fromUtf8(helper.readAll());
    const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
             qPrintable(QStringLiteral("exit status %1\n%2")
                            .arg(helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1)
                            .arg(said)));
    QCOMPARE(lines, (QStringList{QStringLiteral("exiting"), QStringLiteral("work stopped"), QStringLiteral("ended")}));
    QVERIFY(!QFileInfo::exists(file));
}

// A terminate signal while the start waits for the lock of another program on the archive, before it
// has written the hand-over row: the start ends as the session's end stops it, with status 0, and
// leaves the row with the frame program and no working copy.
void TestDisplayEnd::terminateWhileTheStartWaitsForTheArchive()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QByteArray archive = QFile::encodeName(QFileInfo(suite.archiveDatabase()).canonicalFilePath());
    auto lock = std::make_unique<SqliteClientSession>(suite.archiveDatabase(), QStringLiteral("BEGIN IMMEDIATE;"));
    QElapsedTimer clock;
    clock.start();
    qint64 released = -1;
    const EndedRun run = runDriver(
        suite, QStringLiteral("start,run"), QStringLiteral("term"), {}, [&](const QString& line, DriverEnd& end) {
            if (line != QLatin1String("phase start"))
                return;
            const QProcess& driver = end.driver();
            // The start has the archive open once a descriptor of the process names it.
            const QString fds = QStringLiteral("/proc/%1/fd").arg(driver.processId());
            const auto archiveOpen = [&] {
                for (const QFileInfo& fd :
                     QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                    if (QFile::encodeName(fd.symLinkTarget()) == archive)
                        return true;
                return false;
            };
            QElapsedTimer waited;
            waited.start();
            while (!archiveOpen() && driver.state() == QProcess::Running && waited.elapsed() < 20000)
                QThread::msleep(1);
            QVERIFY2(archiveOpen(), "the start does not open the archive");
            end();
            lock.reset();
            released = clock.elapsed();
        });
    const qint64 ended = clock.elapsed();
    const QString said = run.said();
    QVERIFY2(released >= 0, qPrintable(said));
    QVERIFY2(run.status() == 0, qPrintable(QStringLiteral("exit status %1\n%2").arg(run.status()).arg(said)));
    goneWithin3s(ended - released, run.queued, said);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(run.lines.contains(QStringLiteral("started 0")), qPrintable(said));
    QCOMPARE(handOverRow(suite), QStringLiteral("KALDOR"));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(filesIn(suite.projectFolder() + QStringLiteral("/PLOVA.users")), QStringList());
}

// The start waits to write the hand-over row while another program holds the archive, and the X
// server goes away and stays away while the archive is still held: the wait hears it, the start
// stops, and the process ends on its own at once with exit status 0, leaving the row as the frame
// program wrote it and nothing of the run.
void TestDisplayEnd::xServerGoneWhileTheStartWaitsForTheArchive()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString archive = QFileInfo(suite.archiveDatabase()).canonicalFilePath();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));
    auto lock = std::make_unique<SqliteClientSession>(suite.archiveDatabase(), QStringLiteral("BEGIN IMMEDIATE;"));
    QVERIFY2(lock->isReady(), lock->output().constData());
    const EndedRun run = runDriver(suite, QStringLiteral("start,run"), QStringLiteral("xgone"), environment,
                                   [&](const QString& line, DriverEnd& end) {
                                       if (line.startsWith(QLatin1String("waiting ")) &&
                                           QFileInfo(line.mid(8)).canonicalFilePath() == archive)
                                           end();
                                   });
    QCOMPARE(lock->end(), 0);
    endedAtOnce(run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.boxesFrom(run.lineStarting(QStringLiteral("waiting "))), QStringList());
    QCOMPARE(handOverRow(suite), QStringLiteral("KALDOR"));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(filesIn(suite.projectFolder() + QStringLiteral("/PLOVA.users")), QStringList());
}

QTEST_GUILESS_MAIN(TestDisplayEnd)
#include "tst_displayend.moc"
