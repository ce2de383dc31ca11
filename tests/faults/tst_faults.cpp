// The fault matrix: the program run on a suite (by the fault driver) while faults are injected:
// kill -9 at points spread over the start-up copy, the save, the compaction and the shutdown;
// read-only and full targets; foreign, truncated and empty project databases and missing tables; a
// second instance; a lock that cannot be taken; a project reached through a symbolic link; another
// program writing the project database; a copy damaged after it was written and before it
// replaces its target; user names, identifications and comments with quotes,
// umlauts and SQL metacharacters; another program committing into the project database throughout
// start-ups, saves, compactions and an export, a damaged working copy left by an interrupted run,
// an export from another suite folder while a user's interrupted run keeps its working copy, a
// program that keeps the project open and commits after the save, two users of one project saving
// one after the other, and an export past a run the register of runs cannot show. The save itself:
// one login in two suite folders saving at once, the end of the session while its question whether
// to overwrite stands open, a kill between its write and its record, a journal mode switched while it
// waits for the lock, and a project of another page size in WAL mode.
// After each fault the sqlite3 client checks that the project database and every working copy of the
// suite pass the integrity check and that no sample committed before the fault, by the driver or by
// another user or program of the matrix, is missing from all of them. The driver answers No to
// overwriting what others changed; a sample a Yes overwrote is counted as chosen away, not lost.
//
// By default a quick subset runs; PLOVA_FAULTS_FULL=1 runs the whole matrix (scripts/faults).

#include "SecondWriter.h"
#include "SqliteClient.h"
#include "SuiteFixture.h"

#include "EndedRun.h"
#include "FileHash.h"
#include "XServer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace plova::test;

namespace {

// Measured points of the bench projects' kind, as a lab's diagrams fill a project, written by the
// client in one statement; the points of every fourth sample deleted again, so that a compaction has
// free pages to drop. Rows of about 55 bytes with their index entries.
bool addMeasuredPoints(const QString& database, int megabytes)
{
    return sqliteClient(database,
                        QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; WITH RECURSIVE n(i) AS "
                                       "(SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) INSERT INTO [G2_2] "
                                       "([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) SELECT 100000 + i / 4000, "
                                       "20, 'P', i % 7, i % 4000, i * 0.001, random() / 1e18 FROM n; DELETE FROM "
                                       "[G2_2] WHERE [ID] >= 100000 AND [ID] % 4 = 0;")
                            .arg(qint64(megabytes) * 1000000 / 55))
        .filter(QStringLiteral("rror"))
        .isEmpty();
}

struct DriverRun
{
    int exitCode = -1;
    bool killed = false; // the kill came while the driver was still running
    QStringList lines;

    QStringList boxes() const
    {
        QStringList result;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String("box ")))
                result << line.mid(4);
        return result;
    }
};

// The lines of a driver's output that are the save's question whether to overwrite what another user
// or program changed in the project since the start.
QStringList overwriteQuestions(const QStringList& lines)
{
    return lines.filter(QStringLiteral("von einem anderen Benutzer oder Programm geändert"));
}

SuiteFixture::Options userNamed(const QString& user)
{
    SuiteFixture::Options options;
    options.user = user;
    return options;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killAtPointsOfEachPhase();
    void secondInstance();
    void lockThatCannotBeTaken();
    void projectThroughSymbolicLink();
    void anotherWriter();
    void unusableProjectDatabase();
    void readOnlyTargets();
    void fullTargetFolder();
    void fullDiskForOutputFiles();
    void damagedCopy();
    void anotherProgramCommitsThroughout();
    void walProjectHeldOpenByAnotherProgram();
    void programCommitsAfterTheSave();
    void twoUsersSaveOneAfterTheOther();
    void exportWithARunTheRegisterCannotShow();
    void exportWhileAUsersRunIsInterrupted();
    void oneUserInTwoSuiteFoldersSavesAtOnce();
    void endWhileTheSaveAsksWhetherToOverwrite_data();
    void endWhileTheSaveAsksWhetherToOverwrite();
    void killBetweenTheSaveWriteAndItsRecord_data();
    void killBetweenTheSaveWriteAndItsRecord();
    void journalModeSwitchedWhileTheSaveWaits();
    void projectOfAnotherPageSizeInWalMode_data();
    void projectOfAnotherPageSizeInWalMode();
    void unusualUserName();
    void endWhileAnOperationRuns_data();
    void endWhileAnOperationRuns();
    void endEarlyInTheStartOfALargeProject_data();
    void endEarlyInTheStartOfALargeProject();
    void endWhileTheStartWaitsForALock_data();
    void endWhileTheStartWaitsForALock();
    void startAndQuitBesideAWalProject_data();
    void startAndQuitBesideAWalProject();
    void xServerGoesAwayInTheStart_data();
    void xServerGoesAwayInTheStart();
    void xServerGoesAwayInTheSave_data();
    void xServerGoesAwayInTheSave();
    void xServerGoesAwayInACommand_data();
    void xServerGoesAwayInACommand();
    void burstOfEndRequests_data();
    void burstOfEndRequests();
    void projectReplacedByACopyDuringTheSave_data();
    void projectReplacedByACopyDuringTheSave();
    void endWhileAnotherProgramHoldsAFile_data();
    void endWhileAnotherProgramHoldsAFile();
    void endAfterTheArchiveWasReplaced_data();
    void endAfterTheArchiveWasReplaced();
    void endInAPageBuildWhileAnotherProgramHoldsTheWorkingCopy_data();
    void endInAPageBuildWhileAnotherProgramHoldsTheWorkingCopy();
    void pageBuildThatMeetsAReader();
    void endInAPrintOrWithADialogOpen_data();
    void endInAPrintOrWithADialogOpen();
    void cleanupTestCase();

private:
    // The driver on the suite; killed as soon as it prints "phase <killPhase>" (a step that holds).
    // onLine, when given, sees every line as it comes (to act while the driver holds).
    DriverRun run(const QString& steps, const QString& killPhase = {}, const QProcessEnvironment& extra = {},
                  const SuiteFixture* suite = nullptr, const std::function<void(const QString& line)>& onLine = {},
                  const QString& user = {});
    // The driver started in the background on the suite; returns once it says "holding".
    void startHolding(QProcess& driver, const QString& user, const QString& steps, const SuiteFixture& suite,
                      const QProcessEnvironment& extra = {});
    // After a save that asked whether to overwrite what others changed and was answered Yes: the
    // samples counted for the suite that the project held before (`before`) and that neither it nor
    // a working copy holds now are chosen away by the user, not lost.
    void chooseAway(const QStringList& boxes, const QStringList& before, const SuiteFixture* suite = nullptr);
    // The databases of the suite that hold samples: the project database and every user's working copy.
    static QStringList databasesOf(const SuiteFixture& suite);
    // A full cycle: start, type, save, compact, type, quit with saving.
    QString cycle();
    // Ends a run that a fault left behind, so that the next start finds no working copy.
    void settle(const SuiteFixture* suite = nullptr);
    // A full cycle of the driver on the suite, killed (kill -9) `share` of the way into one of its phases
    // (start, save, compact, quit) by the phase's measured length; the files are checked after the kill.
    // True once a kill came before the phase was over: where the phase was over first (the machine has
    // become quicker than when the phase was measured), its length is taken from that run and the kill
    // tried again, four times at most. settleFirst: the run a fault left is ended before each try (the
    // start copies only where no working copy is left).
    bool killInPhase(const QString& phase, double share, const QString& what, const SuiteFixture* suite = nullptr,
                     bool settleFirst = false);
    // Counts one injected fault and checks the files. otherPCs: suite folders whose users work on this
    // suite's project (one login on several PCs); their working copies count too.
    void checkAfterFault(const QString& what, const SuiteFixture* suite = nullptr,
                         const QList<const SuiteFixture*>& otherPCs = {});
    void restoreProject(const QByteArray& saved, const SuiteFixture* suite = nullptr);
    QString nextKen();
    // A suite whose project database holds about `megabytes` of measured points besides the demo
    // samples, made once per size for the tests that only start on it.
    const SuiteFixture* largeSuite(int megabytes);
    // How often the driver's start of the suite's project, and its save of a change into it, let events
    // in at each stage of their work (the driver's "events" line), measured once per suite and again
    // where a run found the work quicker than measured.
    using Events = QMap<QString, int>;
    const Events& startEvents(const SuiteFixture& suite);
    const Events& saveEvents(const SuiteFixture& suite);
    // The counts of the driver's "events" line of its `nth` command (1 the first); empty when missing.
    static Events eventsOf(const QStringList& lines, int nth);
    // The point `share` of the way through a stage of a command by its measured counts, as arm takes it
    // (the moment the save's write asks for the project's lock or holds it, where share is 0).
    static QString pointOf(const Events& events, const QString& stage, double share);
    // The X server under the driver killed while the driver holds its start of the large project of
    // that size, or the save of a change into it, at `share` of the way through a stage ("locked": the
    // start's copy, the save's work under the project's lock; "copied": a copy read back; "check":
    // SQLite's check of a copy; "begin": the save's copy), or ("started") after the start.
    void killTheXServer(int megabytes, bool saving, const QString& stage, double share);
    // Another user of the suite's project: a row in the suite's ADMIN (a second user of one suite
    // folder), or the ADMIN row of another suite folder pointed at this suite's project.
    static void addUser(const SuiteFixture& suite, const QString& user);
    static void pointAt(const SuiteFixture& other, const SuiteFixture& suite);
    // The driver on a suite, ended from outside by `way` ("term": a terminate signal, "xgone": the X
    // server it runs on, one of its own, killed) when `act` calls end(); act sees every line as it
    // comes, after the samples the driver typed are counted for the suite.
    EndedRun endedFromOutside(const SuiteFixture& suite, const QString& steps, const QString& way,
                              const QProcessEnvironment& extra, const OnDriverLine& act);
    // After an end with unsaved changes: the working copy is whole and holds `kens`, the next start
    // offers it and its save (the save of quitting) takes them into the project; the files are checked
    // before and after that start.
    void keptAndTakenUp(const SuiteFixture& suite, const QStringList& kens, const QString& what);

    bool m_full = false;
    std::map<int, std::unique_ptr<SuiteFixture>> m_largeSuites;
    QHash<const SuiteFixture*, Events> m_startEvents;
    QHash<const SuiteFixture*, Events> m_saveEvents;
    int m_xServersEnded = 0;
    QString m_driver;
    std::unique_ptr<SuiteFixture> m_suite;
    // Every sample the driver reported as committed, by suite (nullptr: the main one).
    QHash<const SuiteFixture*, QStringList> m_typedIn;
    int m_faults = 0;
    int m_lost = 0;
    int m_chosenAway = 0;
    int m_counter = 0;
    QHash<QString, double> m_phaseMs;
    // The lengths of the phases as the kills found them, by suite (at first the main suite's).
    QHash<QPair<const SuiteFixture*, QString>, double> m_phaseLength;
};

void TestFaults::initTestCase()
{
    // The matrix expects the lab's German boxes, and the program speaks its locale's language: every
    // driver started from here inherits the German locale, whatever this test was started under.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qunsetenv("LANGUAGE");
    m_full = qEnvironmentVariableIntValue("PLOVA_FAULTS_FULL") == 1;
    m_driver = QStringLiteral(PLOVA_FAULT_DRIVER);
    QVERIFY2(QFileInfo(m_driver).isExecutable(), qPrintable(m_driver));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(), "the sqlite3 client is needed");
    m_suite = std::make_unique<SuiteFixture>();
    QVERIFY2(m_suite->isValid(), qPrintable(m_suite->errorText()));
    // A project of some size, so that every copy and the compaction take long enough to be hit.
    const int megabytes = m_full ? 24 : 4;
    QVERIFY(sqliteClient(
                m_suite->projectDatabase(),
                QStringLiteral("CREATE TABLE [PAD] ([DATA] BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                               "SELECT i+1 FROM n WHERE i<%1) INSERT INTO [PAD] SELECT randomblob(1000000) FROM n;")
                    .arg(megabytes))
                .isEmpty());

    // How long each phase takes, so that the kill points spread over it.
    QElapsedTimer clock;
    QProcess driver;
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(m_driver, {m_suite->programFolder(), m_suite->settingsFile(), m_suite->options().user, cycle()});
    QString phase;
    clock.start();
    while (driver.state() != QProcess::NotRunning || driver.canReadLine()) {
        if (!driver.canReadLine() && !driver.waitForReadyRead(20000))
            break;
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            if (line.startsWith(QLatin1String("typed ")))
                m_typedIn[nullptr] << line.mid(6);
            if (line.startsWith(QLatin1String("phase ")) || line == QLatin1String("ended")) {
                if (!phase.isEmpty())
                    m_phaseMs[phase] = clock.nsecsElapsed() / 1e6;
                phase = line.startsWith(QLatin1String("phase ")) ? line.mid(6) : QString();
                clock.restart();
            }
        }
    }
    driver.waitForFinished();
    QCOMPARE(driver.exitCode(), 0);
    for (const char* p : {"start", "save", "compact", "quit"})
        QVERIFY2(m_phaseMs.value(p) > 0, qPrintable(p));
    qInfo("phases (ms): start %.0f, save %.0f, compact %.0f, quit %.0f", m_phaseMs["start"], m_phaseMs["save"],
          m_phaseMs["compact"], m_phaseMs["quit"]);
    QVERIFY(!QFileInfo::exists(m_suite->workingCopy()));
}

QString TestFaults::nextKen()
{
    // Eight characters at most: a number, a quote, an umlaut, a double quote and a semicolon.
    return QStringLiteral("%1'Ä\";").arg(++m_counter);
}

void TestFaults::addUser(const SuiteFixture& suite, const QString& user)
{
    QVERIFY(sqliteClient(suite.archiveDatabase(),
                         QStringLiteral("INSERT INTO [ADMIN] ([BENUTZER],[PROG],[PROJEKTSPFAD],[PROJEKT],[BEARBEITER]) "
                                        "SELECT '%1',[PROG],[PROJEKTSPFAD],[PROJEKT],[BEARBEITER] FROM [ADMIN] WHERE "
                                        "[BENUTZER]='%2'")
                             .arg(user, suite.options().user))
                .isEmpty());
}

void TestFaults::pointAt(const SuiteFixture& other, const SuiteFixture& suite)
{
    QVERIFY(
        sqliteClient(other.archiveDatabase(), QStringLiteral("UPDATE [ADMIN] SET [PROJEKTSPFAD]='%1', [PROJEKT]='%2'")
                                                  .arg(suite.projectsFolder(), suite.options().project))
            .isEmpty());
}

QString TestFaults::cycle()
{
    return QStringLiteral("start,add:%1,add:%2,save,compact,add:%3,quit").arg(nextKen(), nextKen(), nextKen());
}

DriverRun TestFaults::run(const QString& steps, const QString& killPhase, const QProcessEnvironment& extra,
                          const SuiteFixture* suite, const std::function<void(const QString& line)>& onLine,
                          const QString& user)
{
    const SuiteFixture& s = suite ? *suite : *m_suite;
    DriverRun result;
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(m_driver, {s.programFolder(), s.settingsFile(), user.isEmpty() ? s.options().user : user, steps});
    driver.waitForStarted();
    const auto take = [&] {
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            result.lines << line;
            if (line.startsWith(QLatin1String("typed ")))
                m_typedIn[suite].append(line.mid(6));
            if (onLine)
                onLine(line);
            if (!killPhase.isEmpty() && line == QLatin1String("phase ") + killPhase) {
                result.killed = driver.state() == QProcess::Running;
                driver.kill();
                return true;
            }
        }
        return false;
    };
    while (driver.state() == QProcess::Running) {
        driver.waitForReadyRead(100);
        if (take())
            break;
    }
    driver.waitForFinished(60000);
    if (!result.killed)
        take();
    while (driver.canReadLine() || driver.bytesAvailable() > 0) {
        const QString line = QString::fromUtf8(driver.readLine()).trimmed();
        result.lines << line;
        if (line.startsWith(QLatin1String("typed ")))
            m_typedIn[suite].append(line.mid(6));
    }
    result.exitCode = driver.exitStatus() == QProcess::NormalExit ? driver.exitCode() : -1;
    return result;
}

void TestFaults::settle(const SuiteFixture* suite)
{
    const SuiteFixture& s = suite ? *suite : *m_suite;
    if (QFileInfo::exists(s.workingCopy())) {
        // The fault left the project as the matrix put it there, or as another program of the matrix
        // wrote it; the interrupted run's copy is saved over it, and what another program committed
        // meanwhile is chosen away by the matrix's Yes.
        QProcessEnvironment overwrite;
        overwrite.insert(QStringLiteral("PLOVA_FAULT_OVERWRITE"), QStringLiteral("1"));
        const QStringList before = sqliteClient(s.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]"));
        const DriverRun ended = run(QStringLiteral("start,quit"), {}, overwrite, suite);
        QVERIFY2(ended.exitCode == 0 && !QFileInfo::exists(s.workingCopy()),
                 qPrintable(ended.lines.join(QLatin1Char('\n'))));
        chooseAway(ended.boxes(), before, suite);
    }
}

QStringList TestFaults::databasesOf(const SuiteFixture& suite)
{
    QStringList databases{suite.projectDatabase()};
    const QDir users = QFileInfo(suite.workingCopy()).dir().filePath(QStringLiteral(".."));
    for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(users.filePath(user + QStringLiteral("/PLOVA.mdb"))))
            databases << users.filePath(user + QStringLiteral("/PLOVA.mdb"));
    return databases;
}

void TestFaults::chooseAway(const QStringList& boxes, const QStringList& before, const SuiteFixture* suite)
{
    if (overwriteQuestions(boxes).isEmpty())
        return;
    QSet<QString> present;
    for (const QString& database : databasesOf(suite ? *suite : *m_suite))
        for (const QString& ken : sqliteClient(database, QStringLiteral("SELECT [KEN] FROM [E1]")))
            present.insert(ken);
    QStringList& counted = m_typedIn[suite];
    const qsizetype chosen =
        counted.removeIf([&](const QString& ken) { return before.contains(ken) && !present.contains(ken); });
    m_chosenAway += int(chosen);
    if (chosen > 0)
        qInfo("%lld samples chosen away by the answer Yes to overwriting the project", qlonglong(chosen));
}

void TestFaults::startHolding(QProcess& driver, const QString& user, const QString& steps, const SuiteFixture& suite,
                              const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(m_driver, {suite.programFolder(), suite.settingsFile(), user, steps});
    QVERIFY(driver.waitForStarted());
    // Peeked, so that what it said stays to be read when it ends.
    while (!driver.peek(driver.bytesAvailable()).contains("holding") && driver.state() == QProcess::Running)
        driver.waitForReadyRead(100);
    QVERIFY2(driver.peek(driver.bytesAvailable()).contains("holding"),
             driver.peek(driver.bytesAvailable()).constData());
}

void TestFaults::checkAfterFault(const QString& what, const SuiteFixture* suite,
                                 const QList<const SuiteFixture*>& otherPCs)
{
    const SuiteFixture& s = suite ? *suite : *m_suite;
    ++m_faults;
    QSet<QString> present;
    QStringList databases = databasesOf(s);
    for (const SuiteFixture* other : otherPCs)
        databases += databasesOf(*other).mid(1);
    // The working copies of every user of the suite: a sample another user typed and kept counts too.
    for (const QString& database : std::as_const(databases)) {
        // Another program may be committing: the client waits for its lock as a program does.
        const QStringList wait{QStringLiteral("-cmd"), QStringLiteral(".timeout 20000")};
        const QStringList integrity = sqliteClient(database, QStringLiteral("PRAGMA integrity_check"), wait);
        QVERIFY2(integrity == QStringList{QStringLiteral("ok")},
                 qPrintable(what + QStringLiteral(": ") + database + QStringLiteral(": ") + integrity.join(' ')));
        for (const QString& ken : sqliteClient(database, QStringLiteral("SELECT [KEN] FROM [E1]"), wait))
            present.insert(ken);
    }
    for (const QString& ken : std::as_const(m_typedIn[suite])) {
        if (!present.contains(ken)) {
            ++m_lost;
            qWarning("%s: sample %s lost", qPrintable(what), qPrintable(ken));
        }
    }
}

void TestFaults::restoreProject(const QByteArray& saved, const SuiteFixture* suite)
{
    const SuiteFixture& s = suite ? *suite : *m_suite;
    QFile::remove(s.projectDatabase());
    QFile file(s.projectDatabase());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(saved), saved.size());
}

namespace {

// A line of the driver that says the phase before it is over.
bool endsPhase(const QString& line)
{
    return line.startsWith(QLatin1String("phase ")) || line.startsWith(QLatin1String("started ")) ||
           line.startsWith(QLatin1String("failed ")) || line == QLatin1String("saved") ||
           line == QLatin1String("compacted") || line == QLatin1String("ended");
}

} // namespace

bool TestFaults::killInPhase(const QString& phase, double share, const QString& what, const SuiteFixture* suite,
                             bool settleFirst)
{
    const SuiteFixture& s = suite ? *suite : *m_suite;
    double& length = m_phaseLength[{suite, phase}];
    if (length <= 0)
        length = m_phaseMs.value(phase);
    for (int attempt = 1; attempt <= 4; ++attempt) {
        if (settleFirst)
            settle(suite);
        const qint64 delay = qint64(length * share);
        QProcess driver;
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(m_driver, {s.programFolder(), s.settingsFile(), s.options().user, cycle()});
        if (!driver.waitForStarted())
            return false;
        QElapsedTimer clock;
        clock.start();
        qint64 began = -1;
        qint64 over = -1;
        bool killed = false;
        const auto take = [&] {
            while (driver.canReadLine()) {
                const QString line = QString::fromUtf8(driver.readLine()).trimmed();
                if (line.startsWith(QLatin1String("typed ")))
                    m_typedIn[suite].append(line.mid(6));
                if (began < 0 && line == QLatin1String("phase ") + phase)
                    began = clock.elapsed();
                else if (began >= 0 && over < 0 && endsPhase(line))
                    over = clock.elapsed();
            }
        };
        // Lines are read on while the kill waits, so that the phase's end is seen where it comes first.
        while (driver.state() == QProcess::Running) {
            const qint64 left = began < 0 || over >= 0 ? 100 : began + delay - clock.elapsed();
            if (left > 0)
                driver.waitForReadyRead(int(left));
            take();
            if (began >= 0 && over < 0 && clock.elapsed() >= began + delay) {
                killed = driver.state() == QProcess::Running;
                driver.kill();
                break;
            }
        }
        driver.waitForFinished(60000);
        // What the driver said before the kill: the end of the phase may be among it.
        take();
        if (driver.bytesAvailable() > 0) {
            const QString rest = QString::fromUtf8(driver.readAll()).trimmed();
            if (rest.startsWith(QLatin1String("typed ")))
                m_typedIn[suite].append(rest.mid(6));
            if (began >= 0 && over < 0 && endsPhase(rest))
                over = delay;
        }
        if (began < 0)
            return false;
        if (killed) {
            checkAfterFault(QStringLiteral("%1: kill -9 %2 ms into %3%4")
                                .arg(what)
                                .arg(delay)
                                .arg(phase, over < 0 ? QString() : QStringLiteral(", which was over")),
                            suite);
            if (over < 0)
                return true;
            // Over before the kill, the moment of its end not seen.
            length = std::min(length, double(delay)) * 0.8;
        } else {
            length = double(over - began);
        }
        qInfo("%s: %s was over before %lld ms, %.0f ms this time; tried again", qPrintable(what), qPrintable(phase),
              qlonglong(delay), length);
    }
    return false;
}

void TestFaults::killAtPointsOfEachPhase()
{
    const int points = m_full ? 45 : 2;
    for (const QString& phase :
         {QStringLiteral("start"), QStringLiteral("save"), QStringLiteral("compact"), QStringLiteral("quit")}) {
        for (int i = 0; i < points; ++i) {
            // The start-up copy is only made when no working copy is there.
            QVERIFY2(killInPhase(phase, (i + 0.5) / points, QStringLiteral("point %1 of %2").arg(i + 1).arg(points),
                                 nullptr, phase == QLatin1String("start")),
                     qPrintable(phase));
        }
    }
    settle();
    checkAfterFault(QStringLiteral("the run after the kills"));
}

void TestFaults::secondInstance()
{
    settle();
    const QString release = m_suite->root() + QStringLiteral("/release");
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    const QString ken = nextKen();
    first.start(m_driver, {m_suite->programFolder(), m_suite->settingsFile(), m_suite->options().user,
                           QStringLiteral("start,add:%1,hold:%2,save,quit").arg(ken, release)});
    QVERIFY(first.waitForStarted());
    QByteArray said;
    while (!said.contains("holding") && first.state() == QProcess::Running) {
        first.waitForReadyRead(100);
        said += first.readAll();
    }
    QVERIFY2(said.contains("holding"), said.constData());
    m_typedIn[nullptr] << ken;
    const QByteArray before = fileHash(m_suite->workingCopy());

    const DriverRun second = run(QStringLiteral("start,add:X,quit"));
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(second.boxes().size(), 1);
    QVERIFY2(second.boxes().constFirst().contains(QStringLiteral("bereits geöffnet")), qPrintable(second.boxes()[0]));
    QCOMPARE(fileHash(m_suite->workingCopy()), before);
    checkAfterFault(QStringLiteral("second instance"));

    QFile(release).open(QIODevice::WriteOnly);
    QVERIFY(first.waitForFinished(60000));
    QCOMPARE(first.exitCode(), 0);
    checkAfterFault(QStringLiteral("first instance after the second"));
}

void TestFaults::lockThatCannotBeTaken()
{
    settle();
    const QString lock = QFileInfo(m_suite->workingCopy()).path() + QStringLiteral("/PLOVA.lock");
    QFile::remove(lock);
    QVERIFY(QDir().mkpath(lock));
    const DriverRun refused = run(cycle());
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.boxes().size(), 1);
    QVERIFY2(refused.boxes().constFirst().contains(QStringLiteral("Sperrdatei")), qPrintable(refused.boxes()[0]));
    checkAfterFault(QStringLiteral("lock that cannot be taken"));
    QVERIFY(QDir(lock).removeRecursively());
}

void TestFaults::projectThroughSymbolicLink()
{
    settle();
    const QString project = m_suite->projectDatabase();
    const QString real = m_suite->root() + QStringLiteral("/share/PLOVA.mdb");
    QVERIFY(QDir().mkpath(QFileInfo(real).path()));
    QVERIFY(QFile::rename(project, real));
    QVERIFY(QFile::link(real, project));

    QCOMPARE(run(cycle()).exitCode, 0);
    QVERIFY(QFileInfo(project).isSymLink());
    checkAfterFault(QStringLiteral("project through a link"));
    // Killed in the middle of a save through the link.
    for (int i = 0; i < (m_full ? 4 : 1); ++i) {
        QVERIFY(killInPhase(QStringLiteral("save"), (i + 0.5) / 4, QStringLiteral("a save through a link")));
        QVERIFY(QFileInfo(project).isSymLink());
    }
    settle();
    QVERIFY(QFileInfo(project).isSymLink());
    checkAfterFault(QStringLiteral("project through a link, settled"));
    QVERIFY(QFile::remove(project));
    QVERIFY(QFile::rename(real, project));
}

void TestFaults::anotherWriter()
{
    settle();
    const QString ken = nextKen();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(m_suite->projectDatabase());
        QVERIFY(db.open());
        QSqlQuery write(db);
        QVERIFY(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(write.exec(QStringLiteral("UPDATE [E1] SET [KOM]='written elsewhere' WHERE [ID]=1")));
        const DriverRun blocked = run(QStringLiteral("start,add:%1,save,quit").arg(ken));
        QCOMPARE(blocked.exitCode, 0);
        QVERIFY2(blocked.boxes().join(' ').contains(QStringLiteral("von einem anderen Programm geschrieben")),
                 qPrintable(blocked.boxes().join('\n')));
        QVERIFY(write.exec(QStringLiteral("COMMIT")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    // The other program's commit landed; the typed sample waits in the working copy.
    QCOMPARE(sqliteClient(m_suite->projectDatabase(), QStringLiteral("SELECT [KOM] FROM [E1] WHERE [ID]=1")),
             QStringList{QStringLiteral("written elsewhere")});
    QVERIFY(QFileInfo::exists(m_suite->workingCopy()));
    checkAfterFault(QStringLiteral("another writer"));
    settle();
    checkAfterFault(QStringLiteral("another writer, settled"));
}

void TestFaults::unusableProjectDatabase()
{
    settle();
    const QByteArray saved = [&] {
        QFile file(m_suite->projectDatabase());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!saved.isEmpty());
    struct Fault
    {
        QString name;
        std::function<void()> inject;
    };
    QList<Fault> faults;
    const QString project = m_suite->projectDatabase();
    const auto write = [project](const QByteArray& data) {
        QFile::remove(project);
        QFile file(project);
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    };
    faults << Fault{QStringLiteral("foreign"), [=] { write("PK\x03\x04 a spreadsheet"); }};
    faults << Fault{QStringLiteral("empty"), [=] { write({}); }};
    for (const double part : m_full ? QList<double>{0.01, 0.2, 0.5, 0.8, 0.99} : QList<double>{0.5})
        faults << Fault{QStringLiteral("truncated to %1").arg(part),
                        [=] { write(saved.left(qsizetype(saved.size() * part))); }};
    const QStringList tables =
        m_full ? QStringList{"E1", "E2", "E3", "E4", "E5", "A1", "A2", "M1", "G0", "G1", "G2_1", "G2_2", "G3"}
               : QStringList{"G3"};
    for (const QString& table : tables) {
        faults << Fault{QStringLiteral("missing table ") + table, [=] {
                            write(saved);
                            sqliteClient(project, QStringLiteral("DROP TABLE [%1]").arg(table));
                        }};
    }
    for (const Fault& fault : faults) {
        fault.inject();
        const QByteArray damaged = fileHash(project);
        const DriverRun refused = run(cycle());
        QVERIFY2(refused.exitCode == 1, qPrintable(fault.name + QLatin1Char('\n') + refused.lines.join('\n')));
        QVERIFY2(refused.boxes().size() == 1, qPrintable(fault.name + QLatin1Char('\n') + refused.boxes().join('\n')));
        QVERIFY2(refused.boxes().constFirst().contains(QFileInfo(project).path()),
                 qPrintable(refused.boxes().constFirst()));
        QCOMPARE(fileHash(project), damaged);
        QVERIFY(!QFileInfo::exists(m_suite->workingCopy()));
        ++m_faults;
        restoreProject(saved);
        checkAfterFault(QStringLiteral("after ") + fault.name);
        --m_faults;
    }
}

void TestFaults::readOnlyTargets()
{
    settle();
    const QString project = m_suite->projectDatabase();
    const QString userFolder = QFileInfo(m_suite->workingCopy()).path();
    struct Target
    {
        QString name;
        QString path;
        QFile::Permissions permissions;
    };
    const QList<Target> targets{
        {QStringLiteral("read-only project database"), project, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther},
        {QStringLiteral("read-only project folder"), QFileInfo(project).path(),
         QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup},
        {QStringLiteral("read-only user folder"), userFolder,
         QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup},
    };
    for (const Target& target : targets) {
        QDir().mkpath(userFolder);
        const QFile::Permissions before = QFile::permissions(target.path);
        QVERIFY(QFile::setPermissions(target.path, target.permissions));
        const DriverRun limited = run(cycle());
        QVERIFY(QFile::setPermissions(target.path, before));
        QVERIFY2(limited.exitCode == 0 || limited.exitCode == 1, qPrintable(limited.lines.join('\n')));
        checkAfterFault(target.name);
        settle();
        checkAfterFault(target.name + QStringLiteral(", settled"));
    }
}

void TestFaults::fullTargetFolder()
{
    // A size limit on the files the program writes stands in for a full disk.
    const qint64 size = QFileInfo(m_suite->projectDatabase()).size();
    QProcessEnvironment limit;
    limit.insert(QStringLiteral("PLOVA_FAULT_FSIZE"), QString::number(size / 2));

    // No room for the start-up copy: the program is not ended by the system's signal for it; the
    // start ends after its box, which says why, and nothing is left.
    settle();
    const DriverRun noCopy = run(cycle(), {}, limit);
    QVERIFY2(noCopy.exitCode == 1, qPrintable(noCopy.lines.join('\n')));
    QCOMPARE(noCopy.boxes().size(), 1);
    QVERIFY2(noCopy.boxes().constFirst().contains(QStringLiteral("Datenträger voll: ")),
             qPrintable(noCopy.boxes().constFirst()));
    QVERIFY(!QFileInfo::exists(m_suite->workingCopy()));
    QCOMPARE(QFileInfo(m_suite->workingCopy())
                 .dir()
                 .entryList({QStringLiteral("*.tmp"), QStringLiteral("*TEMP.mdb"), QStringLiteral("*.save.*")}),
             QStringList());
    checkAfterFault(QStringLiteral("full disk at the start"));

    // Room for the working copy's changes, none for the save: they stay in the working copy.
    const QString ken = nextKen();
    QCOMPARE(run(QStringLiteral("start,add:%1").arg(ken)).exitCode, 0);
    const DriverRun noSave = run(QStringLiteral("start,save,compact,quit"), {}, limit);
    QVERIFY(QFileInfo::exists(m_suite->workingCopy()));
    QVERIFY2(noSave.boxes().size() >= 2, qPrintable(noSave.boxes().join('\n')));
    checkAfterFault(QStringLiteral("full disk at the save"));
    settle();
    checkAfterFault(QStringLiteral("full disk, settled"));
}

// No room for the files the page output and the compaction write, once the working copy is open: the
// word-processor document, the screen copy and the compacted working copy each say "Datenträger voll"
// with the file's name and nothing of SQLite's or Qt's words, nothing unwritten is opened, and no part
// of a file, no temporary file and no journal is left.
void TestFaults::fullDiskForOutputFiles()
{
    settle();
    const QString data = m_suite->root() + QStringLiteral("/daten");
    QProcessEnvironment home;
    home.insert(QStringLiteral("XDG_DATA_HOME"), data);
    const DriverRun full =
        run(QStringLiteral("start,stages:%1:20,build,limit:4096,word,copy,compact").arg(nextKen()), {}, home);
    const QString said = full.lines.join(QLatin1Char('\n'));
    QVERIFY2(full.exitCode == 0 && full.lines.contains(QStringLiteral("returned word")), qPrintable(said));
    const QStringList boxes = full.boxes();
    QCOMPARE(boxes.size(), 3);
    const QString userFolder = QFileInfo(m_suite->workingCopy()).path();
    const QString bitmapFolder = QFileInfo(m_suite->projectDatabase()).path() + QStringLiteral("/JPG");
    QVERIFY2(QRegularExpression(QStringLiteral("Datenträger voll: \\S+/PLOVA-\\w+-\\w{6}\\.odt$"))
                 .match(boxes.at(0))
                 .hasMatch(),
             qPrintable(said));
    QVERIFY2(boxes.at(1).endsWith(QStringLiteral("Datenträger voll: ") + bitmapFolder + QStringLiteral("/Kopie.bmp")),
             qPrintable(said));
    QVERIFY2(boxes.at(2).endsWith(QStringLiteral("Datenträger voll: ") + userFolder + QStringLiteral("/PLOVATEMP.mdb")),
             qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("opened ")), qPrintable(said));
    QStringList left;
    for (QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        left << it.next();
    left << QDir(bitmapFolder).entryList(QDir::Files | QDir::Hidden);
    left << QDir(userFolder)
                .entryList({QStringLiteral("*TEMP*"), QStringLiteral("*.tmp"), QStringLiteral("*.save.*")},
                           QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList());
    checkAfterFault(QStringLiteral("full disk for the output files"));
    settle();
    checkAfterFault(QStringLiteral("full disk for the output files, settled"));
}

// A page of the fresh working copy, or of the save's copy of it, is overwritten after the copy is
// written and synced and before the rename: the check finds it, and the file it was to replace
// stays as it was.
void TestFaults::damagedCopy()
{
    settle();
    const QString project = m_suite->projectDatabase();
    const QString userFolder = QFileInfo(m_suite->workingCopy()).path();
    const auto damageIn = [](const QString& folder) {
        QProcessEnvironment damage;
        damage.insert(QStringLiteral("PLOVA_FAULT_DAMAGE"), folder);
        return damage;
    };
    const auto damaged = [](const DriverRun& run) {
        return std::count_if(run.lines.begin(), run.lines.end(),
                             [](const QString& line) { return line.startsWith(QLatin1String("damaged ")); });
    };

    // The start-up copy: the start ends after its box, no working copy is left.
    const QByteArray projectBefore = fileHash(project);
    const DriverRun noStart = run(cycle(), {}, damageIn(userFolder));
    QVERIFY2(damaged(noStart) == 1, qPrintable(noStart.lines.join('\n')));
    QCOMPARE(noStart.exitCode, 1);
    QVERIFY2(noStart.boxes().join('\n').contains(QStringLiteral("beschädigt")), qPrintable(noStart.boxes().join('\n')));
    QVERIFY(!QFileInfo::exists(m_suite->workingCopy()));
    QCOMPARE(fileHash(project), projectBefore);
    checkAfterFault(QStringLiteral("start-up copy damaged before its rename"));

    // The save's copy: the project database stays as it was, the typed sample waits in the working copy.
    const QString ken = nextKen();
    QCOMPARE(run(QStringLiteral("start,add:%1").arg(ken)).exitCode, 0);
    const QByteArray savedBefore = fileHash(project);
    const DriverRun noSave = run(QStringLiteral("start,save,quit"), {}, damageIn(userFolder));
    QVERIFY2(damaged(noSave) >= 1, qPrintable(noSave.lines.join('\n')));
    QVERIFY2(noSave.boxes().join('\n').contains(QStringLiteral("beschädigt")), qPrintable(noSave.boxes().join('\n')));
    QCOMPARE(fileHash(project), savedBefore);
    QVERIFY(QFileInfo::exists(m_suite->workingCopy()));
    QCOMPARE(QFileInfo(project).dir().entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
    QCOMPARE(QDir(userFolder).entryList({QStringLiteral("*.save.*")}, QDir::Files), QStringList());
    checkAfterFault(QStringLiteral("save copy damaged before it goes into the project"));
    settle();
    QVERIFY(sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
    checkAfterFault(QStringLiteral("damaged copies, settled"));
}

// Another user's program commits a sample into the project database while this user starts, saves,
// compacts and quits, again and again. It rests a few milliseconds after each commit, as a program
// does that reads between its writes; committing back to back it would keep the save from ever
// having the write lock, and the save would be refused with a box, losing nothing. Every start takes
// a working copy SQLite finds whole, no sound project database is refused, and nothing damaged is
// saved; every save asks before it overwrites the other program's samples, and No keeps them in the
// project and the user's in the working copy. Then a working copy left by a second user's
// interrupted run is damaged: the start refuses it and goes on with a fresh copy, the project stays
// sound. Last, an export into another project while the other program commits into that one: every
// sample of both arrives.
void TestFaults::anotherProgramCommitsThroughout()
{
    settle();
    const QString project = m_suite->projectDatabase();
    const QString go = m_suite->root() + QStringLiteral("/go");
    const int cycles = m_full ? 12 : 2;
    const auto refusedOrDamaged = [](const DriverRun& run) {
        const QString boxes = run.boxes().join(QLatin1Char('\n'));
        return boxes.contains(QStringLiteral("beschädigt")) || boxes.contains(QStringLiteral("geschrieben"));
    };
    {
        SecondWriter writer(project, 600000, 3, {.samplePrefix = QStringLiteral("W")});
        QVERIFY(writer.isWriting());
        for (int i = 0; i < cycles; ++i) {
            QFile::remove(go);
            QString taken;
            const DriverRun cycled =
                run(QStringLiteral("start,hold:%1,add:%2,save,compact,add:%3,quit").arg(go, nextKen(), nextKen()), {},
                    {}, nullptr, [&](const QString& line) {
                        if (line != QLatin1String("holding"))
                            return;
                        taken =
                            sqliteClient(m_suite->workingCopy(), QStringLiteral("PRAGMA integrity_check")).join(' ');
                        QFile mark(go);
                        mark.open(QIODevice::WriteOnly);
                    });
            QCOMPARE(cycled.exitCode, 0);
            QVERIFY2(cycled.lines.contains(QStringLiteral("started 1")), qPrintable(cycled.lines.join('\n')));
            QCOMPARE(taken, QStringLiteral("ok"));
            QVERIFY2(!refusedOrDamaged(cycled), qPrintable(cycled.boxes().join('\n')));
            // The other program committed since the start: the save asks, the careful user answers
            // No, and the typed samples stay in the working copy for the next cycle.
            QVERIFY2(cycled.boxes().join('\n').contains(QStringLiteral("Programm geändert")),
                     qPrintable(cycled.boxes().join('\n')));
            checkAfterFault(QStringLiteral("another program committing, cycle %1").arg(i));
        }

        // A working copy an interrupted run of a second user left, one page overwritten (his own:
        // the first user's working copy keeps the samples the cycles typed).
        const QString second = QStringLiteral("BERND");
        addUser(*m_suite, second);
        const QString secondCopy =
            QFileInfo(m_suite->workingCopy()).dir().filePath(QStringLiteral("../%1/PLOVA.mdb").arg(second));
        const QString damagedKen = nextKen();
        QCOMPARE(run(QStringLiteral("start,add:%1").arg(damagedKen), {}, {}, nullptr, {}, second).exitCode, 0);
        m_typedIn[nullptr].removeAll(damagedKen);
        {
            QFile copy(secondCopy);
            QVERIFY(copy.open(QIODevice::ReadWrite) && copy.seek(4096));
            copy.write(QByteArray(4096, '\x5a'));
        }
        const DriverRun resumed =
            run(QStringLiteral("start,add:%1,save,quit").arg(nextKen()), {}, {}, nullptr, {}, second);
        QCOMPARE(resumed.exitCode, 0);
        QVERIFY2(resumed.boxes().join('\n').startsWith(
                     QStringLiteral("Die Arbeitskopie des unterbrochenen Laufs ist beschädigt")),
                 qPrintable(resumed.boxes().join('\n')));
        QVERIFY(QFileInfo::exists(secondCopy + QStringLiteral(".damaged")));
        QVERIFY(QFile::remove(secondCopy + QStringLiteral(".damaged")));
        checkAfterFault(QStringLiteral("a damaged working copy left by an interrupted run"));
        QVERIFY(writer.isWriting());
        QVERIFY(writer.stop() > cycles);
        m_typedIn[nullptr] << writer.samples();
        checkAfterFault(QStringLiteral("another program's commits throughout"));
    }

    // An export into another project while another program commits into it.
    const QString target = m_suite->projectsFolder() + QStringLiteral("/ZIEL");
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::copy(m_suite->templateDatabase(), target + QStringLiteral("/PLOVA.mdb")));
    QFile::setPermissions(target + QStringLiteral("/PLOVA.mdb"),
                          QFile::permissions(target + QStringLiteral("/PLOVA.mdb")) | QFileDevice::WriteOwner);
    QStringList kens{nextKen(), nextKen(), nextKen()};
    DriverRun exported;
    {
        SecondWriter writer(target + QStringLiteral("/PLOVA.mdb"), 600000, 3, {.samplePrefix = QStringLiteral("Z")});
        QVERIFY(writer.isWriting());
        exported =
            run(QStringLiteral("start,add:%1,add:%2,add:%3,export:%4,quit").arg(kens[0], kens[1], kens[2], target));
        QVERIFY(writer.stop() > 0);
        kens << writer.samples();
    }
    QCOMPARE(exported.exitCode, 0);
    QVERIFY2(!refusedOrDamaged(exported), qPrintable(exported.boxes().join('\n')));
    const QStringList inTarget =
        sqliteClient(target + QStringLiteral("/PLOVA.mdb"), QStringLiteral("SELECT [KEN] FROM [E1]"));
    for (const QString& ken : kens)
        QVERIFY2(inTarget.contains(ken), qPrintable(ken + QStringLiteral(" missing in ") + inTarget.join(' ')));
    QCOMPARE(sqliteClient(target + QStringLiteral("/PLOVA.mdb"), QStringLiteral("PRAGMA integrity_check")),
             QStringList{QStringLiteral("ok")});
    checkAfterFault(QStringLiteral("an export while another program commits into its target"));
}

// Another program switches the project database to WAL mode, commits a sample that only its -wal
// holds (no checkpoint) and keeps the database open while the user starts, types, saves, compacts
// and quits; every other cycle is killed at a point of its start or its save. The program's copies
// read the WAL through SQLite and the save writes into the live file, asking before it overwrites
// the other program's sample: neither the other program's samples nor the user's are lost, and no
// database fails its check.
void TestFaults::walProjectHeldOpenByAnotherProgram()
{
    settle();
    const QString project = m_suite->projectDatabase();
    const int cycles = m_full ? 12 : 2;
    for (int i = 0; i < cycles; ++i) {
        const QString theirs = nextKen();
        SqliteClientSession other(project, walCommit(0, theirs));
        QVERIFY2(other.isReady(), other.output().constData());
        QVERIFY(QFileInfo(project + QStringLiteral("-wal")).size() > 0);
        m_typedIn[nullptr] << theirs;
        const QString phase = i % 4 == 1 ? QStringLiteral("start") : QStringLiteral("save");
        if (i % 2 == 0) {
            const DriverRun cycled = run(cycle());
            QCOMPARE(cycled.exitCode, 0);
            const QString boxes = cycled.boxes().join('\n');
            QVERIFY2(!boxes.contains(QStringLiteral("beschädigt")) && !boxes.contains(QStringLiteral("geschrieben")),
                     qPrintable(boxes));
            checkAfterFault(QStringLiteral("a WAL-mode project held open by another program, cycle %1").arg(i));
        } else {
            QVERIFY(killInPhase(phase, (i % 5 + 0.5) / 5,
                                QStringLiteral("a WAL-mode project held open by another program"), nullptr,
                                phase == QLatin1String("start")));
        }
        QCOMPARE(other.end(), 0);
        settle();
        checkAfterFault(QStringLiteral("a WAL-mode project after its other program ended, cycle %1").arg(i));
        // The private copies never stay in WAL mode nor leave its files behind once a start has run: a
        // start killed in mid-copy may leave its temporary file's, which the next start removes.
        if (!QFileInfo::exists(m_suite->workingCopy())) {
            const DriverRun cleaned = run(QStringLiteral("start,quit"));
            QCOMPARE(cleaned.exitCode, 0);
        }
        const QString folder = QFileInfo(m_suite->workingCopy()).path();
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QVERIFY2(!name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm")), qPrintable(name));
    }
}

// TESTER's run is killed with a sample in its working copy; ANNA, in a suite folder of her own whose
// ADMIN row points at the same project folder, exports into the project; TESTER starts again, goes
// on with the interrupted copy ("Ja") and saves it over the project. No sample ANNA exported may be
// lost by that save: the export is refused while the copy is kept, and her samples stay with her.
// Another program keeps the project database open in WAL mode, or with its journal in memory, while
// the user starts, types and saves; after the save it commits a sample on the connection it held all
// along. A fresh reader sees that sample in the project database: the save wrote into the file the
// program has open instead of putting another file in its place.
void TestFaults::programCommitsAfterTheSave()
{
    const QString project = m_suite->projectDatabase();
    for (const QString& mode : {QStringLiteral("WAL"), QStringLiteral("MEMORY")}) {
        settle();
        SqliteClientSession other(project,
                                  QStringLiteral("PRAGMA journal_mode=%1;\nSELECT COUNT(*) FROM [E1];").arg(mode));
        QVERIFY2(other.isReady(), other.output().constData());
        const QString ken = nextKen();
        const DriverRun saved = run(QStringLiteral("start,add:%1,save,quit").arg(ken));
        // Nothing was committed since the start: the save does not ask (a project above 10 MB is
        // offered a compaction first, answered No).
        QVERIFY2(saved.exitCode == 0 && overwriteQuestions(saved.boxes()).isEmpty() &&
                     saved.lines.contains(QStringLiteral("saved")),
                 qPrintable(saved.lines.join('\n')));
        const QString theirs = QStringLiteral("A%1%2").arg(mode.left(1)).arg(++m_counter);
        QVERIFY2(other.run(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) SELECT MAX([ID])+1, '%1', 0 FROM [E1];")
                               .arg(theirs)),
                 other.output().constData());
        m_typedIn[nullptr] << theirs;
        const QStringList seen = sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]"));
        QVERIFY2(seen.contains(theirs) && seen.contains(ken), qPrintable(seen.join(' ')));
        QCOMPARE(other.end(), 0);
        checkAfterFault(QStringLiteral("a commit after the save by a program in journal mode %1").arg(mode));
    }
    QVERIFY(sqliteClient(project, QStringLiteral("PRAGMA journal_mode=DELETE")).contains(QStringLiteral("delete")));
}

// Two users of one project, each with a working copy of it (a second suite folder whose ADMIN row
// names the project, and a second user of the same suite folder), save one after the other. The
// second save finds the project changed since its start, names the first user's sample and is
// answered No: the first user's sample stays in the project, the second's in his working copy.
void TestFaults::twoUsersSaveOneAfterTheOther()
{
    SuiteFixture ours;
    QVERIFY2(ours.isValid(), qPrintable(ours.errorText()));
    SuiteFixture annas(userNamed(QStringLiteral("ANNA")));
    QVERIFY2(annas.isValid(), qPrintable(annas.errorText()));
    pointAt(annas, ours);
    addUser(ours, QStringLiteral("BERND"));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&ours); });
    struct Other
    {
        const SuiteFixture* suite;
        QString user;
    };
    for (const Other& other : {Other{&annas, QStringLiteral("ANNA")}, Other{&ours, QStringLiteral("BERND")}}) {
        const QString release = ours.root() + QStringLiteral("/release-") + other.user;
        const QString mine = nextKen();
        QProcess first;
        startHolding(first, ours.options().user, QStringLiteral("start,add:%1,hold:%2,save,quit").arg(mine, release),
                     ours);
        m_typedIn[&ours] << mine;
        const QString theirs = nextKen();
        const DriverRun saved =
            run(QStringLiteral("start,add:%1,save,quit").arg(theirs), {}, {}, other.suite, {}, other.user);
        QVERIFY2(saved.exitCode == 0 && saved.boxes().isEmpty(), qPrintable(saved.lines.join('\n')));
        m_typedIn[other.suite].removeAll(theirs);
        m_typedIn[&ours] << theirs;
        QFile(release).open(QIODevice::WriteOnly);
        QVERIFY(first.waitForFinished(60000));
        const QString said = QString::fromUtf8(first.readAll());
        QCOMPARE(first.exitCode(), 0);
        const QStringList asked = overwriteQuestions(said.split(QLatin1Char('\n')));
        // Both samples took the next record number: the other's is a sample Yes would remove, and the
        // question says that this user's takes its place.
        QVERIFY2(!asked.isEmpty() &&
                     asked.constFirst().contains(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: ")) &&
                     asked.constFirst().contains(QStringLiteral("%1 (ersetzt durch %2)").arg(theirs, mine)),
                 qPrintable(said));
        QVERIFY(sqliteClient(ours.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(theirs));
        QVERIFY(sqliteClient(ours.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(mine));
        checkAfterFault(QStringLiteral("two users saving one after the other, the second of them %1").arg(other.user),
                        &ours);
    }
}

// A user's run that the register of runs cannot show (its entry removed, as when the register could
// not be written for him) while another user exports a sample into the project: the export goes
// through, and the first user's save asks. No keeps the exported sample in the project and the
// user's in his working copy; Yes is the user's choice to overwrite the project with his working
// copy: the exported samples it names are chosen away, not lost.
void TestFaults::exportWithARunTheRegisterCannotShow()
{
    SuiteFixture ours;
    QVERIFY2(ours.isValid(), qPrintable(ours.errorText()));
    SuiteFixture annas(userNamed(QStringLiteral("ANNA")));
    QVERIFY2(annas.isValid(), qPrintable(annas.errorText()));
    const auto forget = qScopeGuard([&] {
        m_typedIn.remove(&ours);
        m_typedIn.remove(&annas);
    });
    const QString registerFolder = ours.projectFolder() + QStringLiteral("/PLOVA.users");
    for (const bool overwrite : {false, true}) {
        const QString release = ours.root() + QStringLiteral("/release-%1").arg(overwrite);
        const QString mine = nextKen();
        QProcess first;
        QProcessEnvironment answer;
        if (overwrite)
            answer.insert(QStringLiteral("PLOVA_FAULT_OVERWRITE"), QStringLiteral("1"));
        startHolding(first, ours.options().user, QStringLiteral("start,add:%1,hold:%2,save,quit").arg(mine, release),
                     ours, answer);
        m_typedIn[&ours] << mine;
        const QStringList entries = QDir(registerFolder).entryList({QStringLiteral("*.run")}, QDir::Files);
        QVERIFY2(!entries.isEmpty(), qPrintable(registerFolder));
        for (const QString& entry : entries)
            QVERIFY(QFile::remove(registerFolder + QLatin1Char('/') + entry));

        const QString exportedKen = nextKen();
        const DriverRun exported =
            run(QStringLiteral("start,add:%1,export:%2,quit").arg(exportedKen, ours.projectFolder()), {}, {}, &annas);
        QVERIFY2(exported.exitCode == 0 && exported.lines.contains(QStringLiteral("exported ") + exportedKen),
                 qPrintable(exported.lines.join('\n')));
        m_typedIn[&ours] << exportedKen;
        checkAfterFault(QStringLiteral("an export past a run the register cannot show"), &annas);

        const QStringList before = sqliteClient(ours.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]"));
        QFile(release).open(QIODevice::WriteOnly);
        QVERIFY(first.waitForFinished(60000));
        const QString said = QString::fromUtf8(first.readAll());
        QCOMPARE(first.exitCode(), 0);
        const QStringList asked = overwriteQuestions(said.split(QLatin1Char('\n')));
        QVERIFY2(!asked.isEmpty() && asked.constFirst().contains(exportedKen), qPrintable(said));
        const QStringList inProject = sqliteClient(ours.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]"));
        if (overwrite) {
            QVERIFY2(inProject.contains(mine) && !inProject.contains(exportedKen), qPrintable(inProject.join(' ')));
            QVERIFY(!QFileInfo::exists(ours.workingCopy()));
            chooseAway(asked, before, &ours);
            QVERIFY(!m_typedIn[&ours].contains(exportedKen));
        } else {
            QVERIFY2(inProject.contains(exportedKen) && !inProject.contains(mine), qPrintable(inProject.join(' ')));
        }
        checkAfterFault(QStringLiteral("a save after an export the register could not show, answered %1")
                            .arg(overwrite ? QStringLiteral("Yes") : QStringLiteral("No")),
                        &ours);
    }
}

void TestFaults::exportWhileAUsersRunIsInterrupted()
{
    settle();
    const QString hold = m_suite->root() + QStringLiteral("/never");
    const QString kept = nextKen();
    const DriverRun killed = run(QStringLiteral("start,add:%1,hold:%2").arg(kept, hold), QStringLiteral("hold"));
    QVERIFY(killed.killed);
    QVERIFY(QFileInfo::exists(m_suite->workingCopy()));

    SuiteFixture::Options options;
    options.user = QStringLiteral("ANNA");
    SuiteFixture annas(options);
    QVERIFY2(annas.isValid(), qPrintable(annas.errorText()));
    // Her samples are counted under her suite's address, which a later suite may take.
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&annas); });
    const QStringList exportedKens{nextKen(), nextKen()};
    const DriverRun exported = run(QStringLiteral("start,add:%1,add:%2,export:%3,quit")
                                       .arg(exportedKens[0], exportedKens[1], m_suite->projectFolder()),
                                   {}, {}, &annas);
    QCOMPARE(exported.exitCode, 0);
    QStringList inTarget;
    for (const QString& line : exported.lines)
        if (line.startsWith(QLatin1String("exported ")))
            inTarget << line.mid(9);
    const bool refused = exported.boxes().join('\n').contains(QStringLiteral("unterbrochener Lauf"));
    QVERIFY2(refused || inTarget.contains(exportedKens[0]), qPrintable(exported.lines.join('\n')));

    const DriverRun resumed = run(QStringLiteral("start,save,quit"));
    QCOMPARE(resumed.exitCode, 0);
    QVERIFY2(resumed.boxes().join('\n').contains(QStringLiteral("unterbrochen")),
             qPrintable(resumed.boxes().join('\n')));
    const QStringList inProject = sqliteClient(m_suite->projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]"));
    QVERIFY2(inProject.contains(kept), qPrintable(inProject.join(' ')));
    for (const QString& ken : exportedKens) {
        if (inTarget.contains(ken) && !inProject.contains(ken)) {
            ++m_lost;
            qWarning("an export while a user's run is interrupted: exported sample %s lost", qPrintable(ken));
        }
    }
    checkAfterFault(QStringLiteral("an export while a user's run is interrupted"));
    checkAfterFault(QStringLiteral("the exporting user of another suite folder"), &annas);
}

namespace {

void touch(const QString& path)
{
    QFile(path).open(QIODevice::WriteOnly);
}

// Everything in a folder, hidden files and folders included.
QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What a user's folder holds that no run keeps there: a private copy under any name, a journal, a
// temporary file.
QStringList strangersInUserFolder(const QString& workingCopy)
{
    const QStringList kept{QStringLiteral("PLOVA.lock"), QStringLiteral("PLOVA.mdb"), QStringLiteral("PLOVA.project"),
                           QStringLiteral("PLOVA.state"), QStringLiteral("PLOVA.verified")};
    QStringList strangers = everythingIn(QFileInfo(workingCopy).path());
    strangers.removeIf([&](const QString& name) { return kept.contains(name); });
    return strangers;
}

// The boxes that speak of a damaged database, a file or path not found, or SQLite's "not an error".
QStringList alarmingBoxes(const QStringList& boxes)
{
    QStringList alarming;
    for (const QString& box : boxes) {
        for (const char* word : {"beschädigt", "nicht gefunden", "damaged", "not found", "not an error"}) {
            if (box.contains(QString::fromUtf8(word), Qt::CaseInsensitive)) {
                alarming << box;
                break;
            }
        }
    }
    return alarming;
}

const QString interruptedRunQuestion = QStringLiteral("Programm wurde während der Ausführung unterbrochen!");
const QString projectFiles = QStringLiteral("PLOVA.mdb PLOVA.users");

} // namespace

// One login on two PCs: the same user name in two suite folders, both on one project folder, each
// typing a sample and saving while the other's save is under way, on a project of 60 MB. The first
// save is held at a point of its work (its copy, SQLite's check of its copy, its write asking for the
// project's lock or holding it) until the second save has come to a point of its own; then both go on
// at once. Each save's private copy is its own: neither run reads, takes, removes or writes the other's.
// No box speaks of a damaged database or of a file or path not found, nothing is left in the project
// folder but the project database and its register nor in a user's folder but what a run keeps, and no
// sample is lost: the later save finds the earlier one's and asks, and No keeps its own in its working
// copy.
void TestFaults::oneUserInTwoSuiteFoldersSavesAtOnce()
{
    const SuiteFixture* large = largeSuite(60);
    QVERIFY(large);
    const Events& measured = saveEvents(*large);
    // Where each save is held, as a stage of its work and a share of the way through it.
    struct Moment
    {
        QString stage;
        double share;
        QString name;
    };
    struct Case
    {
        Moment first;
        Moment second;
    };
    const Moment copying{QStringLiteral("begin"), 0.5, QStringLiteral("copying")};
    const Moment checking{QStringLiteral("check"), 0.2, QStringLiteral("checked by SQLite")};
    const Moment asking{QStringLiteral("locking"), 0, QStringLiteral("asking for the project's lock")};
    const Moment writing{QStringLiteral("locked"), 0, QStringLiteral("holding the project's lock")};
    const QList<Case> cases = m_full ? QList<Case>{{copying, copying}, {checking, copying}, {checking, checking},
                                                   {asking, checking}, {writing, asking},   {writing, copying}}
                                     : QList<Case>{{checking, copying}};
    for (const Case& moments : cases) {
        const QString apart =
            QStringLiteral("the first save %1, the second %2").arg(moments.first.name, moments.second.name);
        SuiteFixture ours;
        QVERIFY2(ours.isValid(), qPrintable(ours.errorText()));
        SuiteFixture theirs;
        QVERIFY2(theirs.isValid(), qPrintable(theirs.errorText()));
        QCOMPARE(theirs.options().user, ours.options().user);
        pointAt(theirs, ours);
        QVERIFY(QFile::remove(ours.projectDatabase()));
        QVERIFY(QFile::copy(large->projectDatabase(), ours.projectDatabase()));
        const auto forget = qScopeGuard([&] {
            m_typedIn.remove(&ours);
            m_typedIn.remove(&theirs);
        });

        const QString user = ours.options().user;
        const QString firstKen = nextKen();
        const QString secondKen = nextKen();
        const QString goFirst = ours.root() + QStringLiteral("/go");
        const QString goSecond = theirs.root() + QStringLiteral("/go");
        const QString release = ours.root() + QStringLiteral("/release");
        QProcessEnvironment held;
        held.insert(QStringLiteral("PLOVA_FAULT_RELEASE"), release);
        const auto steps = [&](const QString& ken, const QString& go, const Moment& moment) {
            return QStringLiteral("start,add:%1,hold:%2,arm:hold:%3,save,quit")
                .arg(ken, go, pointOf(measured, moment.stage, moment.share));
        };
        QProcess first;
        startHolding(first, user, steps(firstKen, goFirst, moments.first), ours, held);
        QProcess second;
        startHolding(second, user, steps(secondKen, goSecond, moments.second), theirs, held);
        m_typedIn[&ours] << firstKen << secondKen;
        const auto holds = [](QProcess& driver) {
            while (driver.state() == QProcess::Running && !driver.peek(driver.bytesAvailable()).contains("\nheld\n"))
                driver.waitForReadyRead(100);
            return driver.peek(driver.bytesAvailable()).contains("\nheld\n");
        };
        touch(goFirst);
        QVERIFY2(holds(first), first.peek(first.bytesAvailable()).constData());
        touch(goSecond);
        QVERIFY2(holds(second), second.peek(second.bytesAvailable()).constData());
        // Both saves are under way, each held at its point: neither has returned.
        for (QProcess* driver : {&first, &second}) {
            driver->waitForReadyRead(0);
            QVERIFY2(!driver->peek(driver->bytesAvailable()).contains("\nsaved\n"),
                     driver->peek(driver->bytesAvailable()).constData());
        }
        touch(release);
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        checkAfterFault(QStringLiteral("one login in two suite folders, %1").arg(apart), &ours, {&theirs});

        QStringList asked;
        for (QProcess* driver : {&first, &second}) {
            DriverRun said;
            said.lines = QString::fromUtf8(driver->readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QString all = said.lines.join(QLatin1Char('\n'));
            QVERIFY2(driver->exitStatus() == QProcess::NormalExit && driver->exitCode() == 0, qPrintable(all));
            QVERIFY2(said.lines.contains(QStringLiteral("saved")), qPrintable(all));
            QVERIFY2(alarmingBoxes(said.boxes()).isEmpty(), qPrintable(all));
            asked << overwriteQuestions(said.boxes());
        }
        qInfo("%s: %lld overwrite questions", qPrintable(apart), qlonglong(asked.size()));
        QCOMPARE(everythingIn(ours.projectFolder()).join(QLatin1Char(' ')), projectFiles);
        for (const SuiteFixture* suite : {&ours, &theirs})
            QCOMPARE(strangersInUserFolder(suite->workingCopy()), QStringList());
    }
}

// The end of the session (a terminate signal) while the question whether to overwrite what another
// program committed since the start stands open as the program's own box, unanswered, in a save
// asked for or in the save of quitting: the process is gone within 3 s. The save wrote nothing (the
// project database is the same file to the byte, and whole), left nothing in the project folder, and
// the working copy with the typed sample is kept and offered at the next start.
void TestFaults::endWhileTheSaveAsksWhetherToOverwrite_data()
{
    QTest::addColumn<QString>("save");
    QTest::newRow("the save") << QStringLiteral("save");
    QTest::newRow("the save when quitting") << QStringLiteral("quit");
}

void TestFaults::endWhileTheSaveAsksWhetherToOverwrite()
{
    QFETCH(QString, save);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QString project = suite.projectDatabase();
    const QString go = suite.root() + QStringLiteral("/go");
    const QString ken = nextKen();
    const QString theirs = QStringLiteral("P%1").arg(++m_counter);
    QByteArray before;
    QProcessEnvironment asking;
    asking.insert(QStringLiteral("PLOVA_FAULT_KEEP_ASKING"), QStringLiteral("1"));
    const EndedRun ended =
        endedFromOutside(suite, QStringLiteral("start,add:%1,hold:%2,%3").arg(ken, go, save), QStringLiteral("term"),
                         asking, [&](const QString& line, DriverEnd& end) {
                             if (line == QLatin1String("holding")) {
                                 QCOMPARE(sqliteClient(project, sampleCommit(0, theirs)), QStringList());
                                 m_typedIn[&suite] << theirs;
                                 before = fileHash(project);
                                 touch(go);
                             } else if (line.startsWith(QLatin1String("asking"))) {
                                 end();
                             }
                         });
    const QString said = ended.said();

    QVERIFY2(ended.endedAt >= 0, qPrintable(said));
    qInfo("%s: process gone %lld ms after the signal", QTest::currentDataTag(), ended.gone);
    goneWithin3s(ended.gone, ended.queued, said);
    QVERIFY2(ended.status() == 0 && ended.lines.last() == QLatin1String("ended"), qPrintable(said));
    QVERIFY2(ended.lines.lastIndexOf(QRegularExpression(QStringLiteral("^box "))) <
                 ended.lines.indexOf(QStringLiteral("asking")),
             qPrintable(said));
    QVERIFY2(ended.lines.filter(QRegularExpression(QStringLiteral("^box "))).size() == (save == "quit" ? 2 : 1),
             qPrintable(said));
    QCOMPARE(fileHash(project), before);
    QCOMPARE(integrityCheck(project), QStringLiteral("ok"));
    QCOMPARE(everythingIn(suite.projectFolder()).join(QLatin1Char(' ')), projectFiles);
    QCOMPARE(strangersInUserFolder(suite.workingCopy()), QStringList());
    QVERIFY(sqliteClient(suite.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
    checkAfterFault(QStringLiteral("the end of the session while the overwrite question of %1 is open").arg(save),
                    &suite);

    // Offered at the next start, taken up ("Ja"), and kept again by the careful No to the question.
    const DriverRun next = run(QStringLiteral("start,quit"), {}, {}, &suite);
    QVERIFY2(next.exitCode == 0 && next.boxes().value(0).startsWith(interruptedRunQuestion),
             qPrintable(next.lines.join('\n')));
    QVERIFY(sqliteClient(suite.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
    checkAfterFault(QStringLiteral("the working copy kept at the end of the session, taken up"), &suite);
}

// A run killed (kill -9) between the save's write into the project database and its record of what it
// wrote: the next start goes on with the interrupted run's working copy ("Ja") and saves it again
// without asking, since the record named what was being written before the write; what another
// program commits after the kill is still asked about, and No keeps it.
void TestFaults::killBetweenTheSaveWriteAndItsRecord_data()
{
    QTest::addColumn<bool>("committedMeanwhile");
    QTest::newRow("nothing since") << false;
    QTest::newRow("another program commits after the kill") << true;
}

void TestFaults::killBetweenTheSaveWriteAndItsRecord()
{
    QFETCH(bool, committedMeanwhile);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QString project = suite.projectDatabase();
    const QString written = nextKen();
    QProcessEnvironment hold;
    hold.insert(QStringLiteral("PLOVA_FAULT_HOLD_WRITTEN"), QStringLiteral("1"));
    const EndedRun killed = endedFromOutside(suite, QStringLiteral("start,add:%1,save,quit").arg(written),
                                             QStringLiteral("term"), hold, [](const QString& line, DriverEnd& end) {
                                                 if (line.startsWith(QLatin1String("written")))
                                                     end.send(SIGKILL);
                                             });
    QVERIFY2(killed.endedAt >= 0 && killed.status() == -1, qPrintable(killed.said()));
    QVERIFY(sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]")).contains(written));
    QVERIFY(QFileInfo::exists(suite.workingCopy()));
    checkAfterFault(QStringLiteral("kill -9 between the save's write and its record"), &suite);

    const QString theirs = QStringLiteral("P%1").arg(++m_counter);
    if (committedMeanwhile) {
        QCOMPARE(sqliteClient(project, sampleCommit(0, theirs)), QStringList());
        m_typedIn[&suite] << theirs;
    }
    const QString next = nextKen();
    const DriverRun again = run(QStringLiteral("start,add:%1,save,quit").arg(next), {}, {}, &suite);
    const QString said = again.lines.join(QLatin1Char('\n'));
    QVERIFY2(again.exitCode == 0 && again.boxes().value(0).startsWith(interruptedRunQuestion), qPrintable(said));
    const QStringList asked = overwriteQuestions(again.boxes());
    const QStringList inProject = sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]"));
    if (committedMeanwhile) {
        QVERIFY2(!asked.isEmpty() && asked.constFirst().contains(theirs), qPrintable(said));
        QVERIFY2(inProject.contains(theirs) && !inProject.contains(next), qPrintable(inProject.join(' ')));
    } else {
        QVERIFY2(asked.isEmpty() && again.boxes().size() == 1, qPrintable(said));
        QVERIFY2(inProject.contains(written) && inProject.contains(next), qPrintable(inProject.join(' ')));
        QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    }
    checkAfterFault(QStringLiteral("the run killed between the save's write and its record, taken up"), &suite);
}

// Another program holds a write transaction on the project database in rollback-journal mode (it
// rewrites a row as it was) while the user saves; while the save waits for the write lock it commits,
// switches the project to WAL mode and commits a sample that stays in the -wal file, keeping the
// database open. It keeps its lock from its commit to its switch (exclusive locking mode until then):
// the save asks for the lock every millisecond and would otherwise take it in between, before any
// switch. The save looks at the project as it is once it has the lock, in the mode it is in then:
// where the sample was committed before, the save asks and No keeps it; where the save took the lock
// between the switch and the sample's commit, it finds the project as it copied it, asks nothing, and
// the sample lands after its write. The driver holds the save in its wait, at the n-th time the wait
// lets events in (n spread over the first part of the wait of 3 s), while the other program commits and
// switches; the sample is committed during the hold as well, or just after the save goes on.
void TestFaults::journalModeSwitchedWhileTheSaveWaits()
{
    const QList<int> moments = m_full ? QList<int>{1, 2, 4, 8, 12, 16, 20, 24, 32, 40} : QList<int>{8};
    int landed = 0;
    for (const int moment : moments) {
        SuiteFixture suite;
        QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
        const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
        const QString project = suite.projectDatabase();
        QCOMPARE(sqliteClient(project, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
        const QString go = suite.root() + QStringLiteral("/go");
        const QString release = suite.root() + QStringLiteral("/release");
        const QString ken = nextKen();
        const QString theirs = QStringLiteral("W%1").arg(++m_counter);
        // Every other moment the sample is committed once the save goes on again.
        const bool sampleDuringTheHold = moments.indexOf(moment) % 2 == 0;
        std::unique_ptr<SqliteClientSession> other;
        bool switched = false;
        QProcessEnvironment held;
        held.insert(QStringLiteral("PLOVA_FAULT_RELEASE"), release);
        const DriverRun saved =
            run(QStringLiteral("start,add:%1,hold:%2,arm:hold:locking:%3,save,quit").arg(ken, go).arg(moment), {}, held,
                &suite, [&](const QString& line) {
                    if (line == QLatin1String("holding")) {
                        other = std::make_unique<SqliteClientSession>(
                            project, QStringLiteral(".timeout 20000\nPRAGMA locking_mode=EXCLUSIVE;\nBEGIN "
                                                    "IMMEDIATE;\nUPDATE [E1] SET [KOM]=[KOM];"));
                        touch(go);
                    } else if (line == QLatin1String("held") && other && !switched) {
                        const QString switching = QStringLiteral("COMMIT;\nPRAGMA locking_mode=NORMAL;\n");
                        if (sampleDuringTheHold) {
                            switched = other->run(switching + walCommit(0, theirs));
                            touch(release);
                        } else {
                            switched = other->run(switching + QStringLiteral("PRAGMA journal_mode=WAL;\nPRAGMA "
                                                                             "wal_autocheckpoint=0;"));
                            touch(release);
                            switched = switched && other->run(sampleCommit(0, theirs));
                        }
                        m_typedIn[&suite] << theirs;
                    }
                });
        const QString said = saved.lines.join(QLatin1Char('\n'));
        QVERIFY2(other && switched, other ? other->output().constData() : "no other program");
        // The other program switched while the save waited: it was held there, not yet returned.
        QVERIFY2(saved.lines.indexOf(QStringLiteral("held")) >= 0 &&
                     saved.lines.indexOf(QStringLiteral("held")) < saved.lines.indexOf(QStringLiteral("saved")),
                 qPrintable(said));
        QVERIFY2(saved.exitCode == 0 && saved.lines.contains(QStringLiteral("saved")), qPrintable(said));
        QVERIFY2(alarmingBoxes(saved.boxes()).isEmpty(), qPrintable(said));
        checkAfterFault(QStringLiteral("the journal mode switched at the %1th question of the save's wait").arg(moment),
                        &suite);
        QVERIFY(QFileInfo(project + QStringLiteral("-wal")).size() > 0);
        QCOMPARE(sqliteClient(project, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});

        // Both took the number after the highest the project held: the same one where the sample was
        // committed before the save's write, the next one where the project held the saved sample.
        const QString numberOf = QStringLiteral("SELECT [ID] FROM [E1] WHERE [KEN]='%1'");
        const QStringList theirsNumber = sqliteClient(project, numberOf.arg(theirs));
        const QStringList kenNumber =
            sqliteClient(QFileInfo::exists(suite.workingCopy()) ? suite.workingCopy() : project,
                         numberOf.arg(QString(ken).replace(QLatin1Char('\''), QStringLiteral("''"))));
        QVERIFY2(theirsNumber.size() == 1 && kenNumber.size() == 1,
                 qPrintable(theirsNumber.join(' ') + QLatin1Char('/') + kenNumber.join(' ')));
        const bool before = theirsNumber == kenNumber;
        const QStringList asked = overwriteQuestions(saved.boxes());
        const QStringList inProject = sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]"));
        QVERIFY2(inProject.contains(theirs), qPrintable(inProject.join(' ')));
        if (before) {
            ++landed;
            QVERIFY2(!asked.isEmpty() && asked.constFirst().contains(theirs), qPrintable(said));
            QVERIFY2(!inProject.contains(ken), qPrintable(inProject.join(' ')));
        } else {
            QVERIFY2(asked.isEmpty() && inProject.contains(ken), qPrintable(said));
        }
        QCOMPARE(other->end(), 0);
    }
    qInfo("the sample was committed before the save's write %d times of %lld", landed, qlonglong(moments.size()));
    QVERIFY(!m_full || landed > 0);
}

// Another program gives the project database pages of 8192 bytes and WAL mode (page_size, VACUUM,
// journal_mode) after the user's start, closing it again or keeping it open. The VACUUM changed the
// file: the save asks, and No writes nothing. The run taken up again answers Yes: the save writes the
// working copy in the project's page size (SQLite writes no pages of another size into a database in
// WAL mode), and the next saves, of that run and of a fresh one, ask nothing. No box speaks of
// SQLite's "not an error"; the project keeps its page size and mode, and a commit of the program that
// kept it open lands beside the saved samples.
void TestFaults::projectOfAnotherPageSizeInWalMode_data()
{
    QTest::addColumn<bool>("keptOpen");
    QTest::newRow("closed again") << false;
    QTest::newRow("kept open by the program") << true;
}

void TestFaults::projectOfAnotherPageSizeInWalMode()
{
    QFETCH(bool, keptOpen);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QString project = suite.projectDatabase();
    const QString change = QStringLiteral("PRAGMA page_size=8192; VACUUM; PRAGMA journal_mode=WAL;");
    const QString go = suite.root() + QStringLiteral("/go");
    const QString refusedKen = nextKen();
    std::unique_ptr<SqliteClientSession> other;
    const DriverRun refused = run(QStringLiteral("start,add:%1,hold:%2,save,quit").arg(refusedKen, go), {}, {}, &suite,
                                  [&](const QString& line) {
                                      if (line != QLatin1String("holding"))
                                          return;
                                      if (keptOpen)
                                          other = std::make_unique<SqliteClientSession>(project, change);
                                      else
                                          sqliteClient(project, change);
                                      touch(go);
                                  });
    QVERIFY(!keptOpen || (other && other->isReady()));
    const auto pageSizeAndMode = [&] {
        return sqliteClient(project, QStringLiteral("PRAGMA page_size; PRAGMA journal_mode;")).join(' ');
    };
    QCOMPARE(pageSizeAndMode(), QStringLiteral("8192 wal"));
    QVERIFY2(refused.exitCode == 0 && !overwriteQuestions(refused.boxes()).isEmpty(),
             qPrintable(refused.lines.join('\n')));
    QVERIFY2(alarmingBoxes(refused.boxes()).isEmpty(), qPrintable(refused.lines.join('\n')));
    QVERIFY(!sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]")).contains(refusedKen));
    checkAfterFault(QStringLiteral("a project given another page size in WAL mode, the save answered No"), &suite);

    QProcessEnvironment overwrite;
    overwrite.insert(QStringLiteral("PLOVA_FAULT_OVERWRITE"), QStringLiteral("1"));
    const QStringList before = sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]"));
    const QString laterKen = nextKen();
    const DriverRun written = run(QStringLiteral("start,save,add:%1,save,quit").arg(laterKen), {}, overwrite, &suite);
    const QString said = written.lines.join(QLatin1Char('\n'));
    QVERIFY2(written.exitCode == 0 && written.boxes().value(0).startsWith(interruptedRunQuestion), qPrintable(said));
    QVERIFY2(overwriteQuestions(written.boxes()).size() == 1 && written.boxes().size() == 2, qPrintable(said));
    chooseAway(written.boxes(), before, &suite);
    QCOMPARE(pageSizeAndMode(), QStringLiteral("8192 wal"));
    const QStringList inProject = sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]"));
    QVERIFY2(inProject.contains(refusedKen) && inProject.contains(laterKen), qPrintable(inProject.join(' ')));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    checkAfterFault(QStringLiteral("a project given another page size in WAL mode, the save answered Yes"), &suite);

    const QString freshKen = nextKen();
    const DriverRun fresh = run(QStringLiteral("start,add:%1,save,quit").arg(freshKen), {}, {}, &suite);
    QVERIFY2(fresh.exitCode == 0 && fresh.boxes().isEmpty(), qPrintable(fresh.lines.join('\n')));
    QCOMPARE(pageSizeAndMode(), QStringLiteral("8192 wal"));
    if (other) {
        const QString theirs = QStringLiteral("P%1").arg(++m_counter);
        QVERIFY2(other->run(sampleCommit(0, theirs)), other->output().constData());
        m_typedIn[&suite] << theirs;
        const QStringList seen = sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]"));
        QVERIFY2(seen.contains(theirs) && seen.contains(freshKen), qPrintable(seen.join(' ')));
        QCOMPARE(other->end(), 0);
    }
    checkAfterFault(QStringLiteral("a project given another page size in WAL mode, saved again"), &suite);
}

void TestFaults::unusualUserName()
{
    SuiteFixture::Options options;
    options.user = QStringLiteral("O'NEIL-ÄÖ\"; DROP TABLE [ADMIN];--");
    SuiteFixture other(options);
    QVERIFY2(other.isValid(), qPrintable(other.errorText()));
    // Its samples are counted by the suite's address, which a later test's suite may have again.
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&other); });
    const DriverRun whole = run(cycle(), {}, {}, &other);
    QVERIFY2(whole.exitCode == 0, qPrintable(whole.lines.join('\n')));
    checkAfterFault(QStringLiteral("unusual user name"), &other);
    QCOMPARE(sqliteClient(other.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
    QVERIFY(killInPhase(QStringLiteral("save"), 0.5, QStringLiteral("a save of an unusual user"), &other));
    settle(&other);
    checkAfterFault(QStringLiteral("unusual user name, settled"), &other);
}

// The end of the session (a terminate signal) or a close of the main window while a command works
// row by row (saving a sample with 8000 stages, reading it into the input window, building its
// page) or while SQLite compacts the working copy (Extras › Komprimieren, or the compaction the save
// offers): the command stops, no box appears, the process ends within 3 s, and the working copy is
// kept whole with the sample as it was before the command.
void TestFaults::endWhileAnOperationRuns_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("returned");
    // The measured points added to the project database before the start, in megabytes.
    QTest::addColumn<int>("megabytes");
    // The program on an X display of its own, where the close request comes from the window manager's
    // road: another client through the X server.
    QTest::addColumn<bool>("onDisplay");
    const QString sample = QStringLiteral("start,stages:STUFEN:8000,");
    // Each end comes at a point of the command's own progress (arm, see the fault driver): a quarter of
    // the rows saved or read (the command lets events in twice a row), a few thousand times the page
    // build has let events in, and inside SQLite's compaction once its new file holds a quarter of the
    // working copy's bytes.
    for (const char* way : {"term", "close"}) {
        const QString arm = QStringLiteral("arm:%1:").arg(QLatin1String(way));
        QTest::addRow("%s during a save", way)
            << sample + QStringLiteral("open,") + arm + QStringLiteral("4000,savesample,run")
            << QStringLiteral("returned savesample") << 0 << false;
        QTest::addRow("%s during a read", way)
            << sample + arm + QStringLiteral("4000,open,run") << QStringLiteral("returned open") << 0 << false;
        QTest::addRow("%s during a page build", way)
            << sample + arm + QStringLiteral("2000,build,run") << QStringLiteral("returned build") << 0 << false;
        QTest::addRow("%s during a compaction of 60 MB", way)
            << sample + arm + QStringLiteral("compaction:25,compact,run") << QStringLiteral("compacted") << 60 << false;
    }
    QTest::addRow("close box through the X server during a compaction of 60 MB")
        << sample + QStringLiteral("arm:wmclose:compaction:25,compact,run") << QStringLiteral("compacted") << 60
        << true;
    // As the compaction ends: its report is shown, the program's own box, over a main window that Qt
    // then gives no close event. The process ends in the box, which nobody answered: no command returns.
    QTest::addRow("close box through the X server at the end of a compaction, its report shown")
        << sample + QStringLiteral("arm:wmclose:report:0,compact,run") << QStringLiteral("ended") << 0 << true;
    QTest::addRow("close box through the X server during Calculate Multiple")
        << sample + QStringLiteral("arm:wmclose:2000,multiple,run") << QStringLiteral("returned multiple") << 0 << true;
    QTest::addRow("term during the compaction of a save, 60 MB")
        << sample + QStringLiteral("compactonsave,arm:term:compaction:25,save,run") << QStringLiteral("saved") << 60
        << false;
    // A project of the size where the end came late, timed for the figure; in the whole matrix only.
    if (m_full) {
        QTest::addRow("term during a compaction of 500 MB")
            << sample + QStringLiteral("arm:term:compaction:25,compact,run") << QStringLiteral("compacted") << 500
            << false;
        QTest::addRow("term during the compaction of a save, 500 MB")
            << sample + QStringLiteral("compactonsave,arm:term:compaction:25,save,run") << QStringLiteral("saved")
            << 500 << false;
        QTest::addRow("close box through the X server during a compaction of 500 MB")
            << sample + QStringLiteral("arm:wmclose:compaction:25,compact,run") << QStringLiteral("compacted") << 500
            << true;
        // The save itself of a project of that size: in SQLite's check of its copy, and in its write
        // into the project database under the project's lock.
        QTest::addRow("term during a save of 500 MB")
            << sample + QStringLiteral("arm:term:check:4,save,run") << QStringLiteral("saved") << 500 << false;
        QTest::addRow("close box through the X server during a save of 500 MB")
            << sample + QStringLiteral("arm:wmclose:locked:20,save,run") << QStringLiteral("saved") << 500 << true;
    }
}

void TestFaults::endWhileAnOperationRuns()
{
    QFETCH(QString, steps);
    QFETCH(QString, returned);
    QFETCH(int, megabytes);
    QFETCH(bool, onDisplay);
    if (onDisplay && QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        QSKIP("xvfb-run is needed for the program on a display");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    if (megabytes > 0)
        QVERIFY(addMeasuredPoints(suite.projectDatabase(), megabytes));

    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOVA_FAULT_WAITS"), QStringLiteral("1"));
    const QStringList arguments{suite.programFolder(), suite.settingsFile(), suite.options().user, steps};
    if (onDisplay)
        environment.insert(QStringLiteral("PLOVA_FAULT_X11"), QStringLiteral("1"));
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    if (onDisplay)
        driver.start(QStringLiteral("xvfb-run"),
                     QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                 QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp"), m_driver} +
                         arguments);
    else
        driver.start(m_driver, arguments);
    QVERIFY(driver.waitForStarted());
    // Under xvfb-run the driver is a child of the script: its wait for a processor is not read.
    ProcessorWait queued;
    if (!onDisplay)
        queued.start(driver.processId());
    QStringList lines;
    QElapsedTimer clock;
    clock.start();
    qint64 endAsked = -1;
    // When the program said it ends: the virtual X server around it takes its own time to go.
    qint64 endedSaid = -1;
    const auto take = [&] {
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            lines << line;
            if (endAsked < 0 && (line == QLatin1String("signal") || line == QLatin1String("closing")))
                endAsked = clock.elapsed();
            if (endedSaid < 0 && line == QLatin1String("ended"))
                endedSaid = clock.elapsed();
        }
    };
    // A hang is caught; a busy machine only takes longer.
    while (driver.state() == QProcess::Running && clock.elapsed() < 600000) {
        driver.waitForReadyRead(20);
        queued.sample();
        take();
    }
    const qint64 ended = onDisplay && endedSaid >= 0 ? endedSaid : clock.elapsed();
    if (driver.state() == QProcess::Running) {
        driver.kill();
        driver.waitForFinished();
    }
    take();
    const QString said = lines.join(QLatin1Char('\n'));

    // The end came while the command ran, and the command returned before the process ended.
    const qsizetype asked = lines.indexOf(QRegularExpression(QStringLiteral("^(signal|closing)$")));
    QVERIFY2(asked >= 0, qPrintable(said));
    QVERIFY2(asked < lines.indexOf(returned), qPrintable(said));
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, qPrintable(said));
    QCOMPARE(lines.last(), QStringLiteral("ended"));
    goneWithin3s(ended - endAsked, queued.waited(), said);
    if (megabytes > 0)
        qInfo("%s, a %.0f MB working copy: process gone %lld ms after the %s", QTest::currentDataTag(),
              QFileInfo(suite.workingCopy()).size() / 1e6, ended - endAsked, onDisplay ? "close request" : "signal");
    else if (onDisplay)
        qInfo("%s: process gone %lld ms after the close request", QTest::currentDataTag(), ended - endAsked);
    // A save whose compaction was stopped does not go on to copy: the project database is as it was.
    // A save stopped on its own way is whole: the project database as it was, or whole and new.
    const bool compaction = steps.contains(QLatin1String("compact"));
    bool savedWhole = false;
    if (steps.contains(QLatin1String(",save,")) && !compaction) {
        QCOMPARE(integrityCheck(suite.projectDatabase()), QStringLiteral("ok"));
        const QString inProject =
            sqliteClient(suite.projectDatabase(),
                         QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='STUFEN'") + QLatin1Char(';') +
                             QStringLiteral("SELECT COUNT(*) FROM [E3] WHERE [ID]=(SELECT [ID] FROM [E1] WHERE "
                                            "[KEN]='STUFEN') AND [SI]=50+[NR]"))
                .join(' ');
        QVERIFY2(inProject == QLatin1String("0 0") || inProject == QLatin1String("1 8000"), qPrintable(inProject));
        savedWhole = inProject == QLatin1String("1 8000");
    }
    if (steps.contains(QLatin1String(",save,")) && compaction)
        QVERIFY2(
            sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='STUFEN'")) ==
                QStringList{QStringLiteral("0")},
            qPrintable(said));
    for (qsizetype i = asked; i < lines.size(); ++i)
        QVERIFY2(!lines.at(i).startsWith(QLatin1String("box ")), qPrintable(said));

    // The working copy stays for the next start, whole, with the sample as it was; a save that
    // finished may have ended with it.
    if (savedWhole && !QFileInfo::exists(suite.workingCopy()))
        return;
    QVERIFY(QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(sqliteClient(suite.workingCopy(), QStringLiteral("PRAGMA integrity_check")),
             QStringList{QStringLiteral("ok")});
    QCOMPARE(QFileInfo(suite.workingCopy())
                 .dir()
                 .entryList({QStringLiteral("*TEMP.mdb"), QStringLiteral("*.tmp"), QStringLiteral("*.save.*")}),
             QStringList());
    // A compaction that was stopped left the working copy as it was, free pages included.
    if (megabytes > 0 && compaction)
        QVERIFY(sqliteClient(suite.workingCopy(), QStringLiteral("PRAGMA freelist_count")).value(0).toInt() > 0);
    QCOMPARE(
        sqliteClient(suite.workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E3] WHERE [ID]=(SELECT [ID] FROM [E1] "
                                                         "WHERE [KEN]='STUFEN') AND [SI]=50+[NR]")),
        QStringList{QStringLiteral("8000")});
    QCOMPARE(sqliteClient(suite.workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='STUFEN'")),
             QStringList{QStringLiteral("1")});
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
}

const SuiteFixture* TestFaults::largeSuite(int megabytes)
{
    std::unique_ptr<SuiteFixture>& suite = m_largeSuites[megabytes];
    if (!suite) {
        auto made = std::make_unique<SuiteFixture>();
        if (!made->isValid() || !addMeasuredPoints(made->projectDatabase(), megabytes))
            return nullptr;
        suite = std::move(made);
    }
    return suite.get();
}

// The end of the session (a terminate signal from outside) early in the start of a large project, at
// points spread over the start's own progress, from early in its copy to well into SQLite's check of
// the copy, where the driver holds the start until the signal is in: the start stops and the process
// is gone within 3 s, with no box. Nothing is lost (the project database is the same file to the
// byte) and the start leaves nothing of its own: no working copy, no temporary file or journal, no
// entry in the register of runs, and the hand-over row back with the frame program. The check runs on
// every start here: the record of the bytes this user found sound is removed before each.
void TestFaults::endEarlyInTheStartOfALargeProject_data()
{
    QTest::addColumn<int>("megabytes");
    // Where the driver holds the start for the signal: a share of the way through its copy ("locked":
    // the copy reads the project under its lock), as the copy is read back ("copied"), or through
    // SQLite's check of it ("check").
    QTest::addColumn<QString>("stage");
    QTest::addColumn<double>("share");
    QTest::addRow("a quarter into the start's copy of 60 MB") << 60 << "locked" << 0.25;
    QTest::addRow("a third into SQLite's check of the start's copy of 60 MB") << 60 << "check" << 0.33;
    // The project of the compaction's timing; in the whole matrix only.
    if (m_full) {
        for (int at : {10, 50, 90})
            QTest::addRow("%d %% into the start's copy of 500 MB", at) << 500 << "locked" << at / 100.0;
        QTest::addRow("as the start's copy of 500 MB is read back") << 500 << "copied" << 0.0;
        for (int at : {20, 50, 90})
            QTest::addRow("%d %% into SQLite's check of the start's copy of 500 MB", at)
                << 500 << "check" << at / 100.0;
    }
}

void TestFaults::endEarlyInTheStartOfALargeProject()
{
    QFETCH(int, megabytes);
    QFETCH(QString, stage);
    QFETCH(double, share);
    const SuiteFixture* suite = largeSuite(megabytes);
    QVERIFY(suite);
    startEvents(*suite);
    const QString userFolder = QFileInfo(suite->workingCopy()).absolutePath();
    QFile::remove(userFolder + QStringLiteral("/PLOVA.verified"));
    const QByteArray before = fileHash(suite->projectDatabase());
    QVERIFY(!before.isEmpty());

    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_COPIED"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_EVENTS"), QStringLiteral("1"));
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    QStringList lines;
    QElapsedTimer clock;
    ProcessorWait queued;
    qint64 signalled = -1;
    // The driver holds the start at the point, letting events in, and the signal comes from outside.
    // Where the start was quicker than measured and ended before the point, its counts of that run are
    // taken and the case is tried again.
    for (int attempt = 1;; ++attempt) {
        const QString point = pointOf(m_startEvents[suite], stage, share);
        driver.start(m_driver, {suite->programFolder(), suite->settingsFile(), suite->options().user,
                                QStringLiteral("arm:hold:%1,start,run").arg(point)});
        QVERIFY(driver.waitForStarted());
        queued = ProcessorWait();
        queued.start(driver.processId());
        lines.clear();
        signalled = -1;
        clock.start();
        bool missed = false;
        while (driver.state() == QProcess::Running && clock.elapsed() < 600000 && !missed) {
            driver.waitForReadyRead(5);
            queued.sample();
            while (driver.canReadLine())
                lines << QString::fromUtf8(driver.readLine()).trimmed();
            if (signalled < 0 && lines.contains(QStringLiteral("held"))) {
                ::kill(pid_t(driver.processId()), SIGTERM);
                signalled = clock.elapsed();
            }
            missed = signalled < 0 && !eventsOf(lines, 1).isEmpty();
        }
        if (!missed)
            break;
        driver.terminate();
        driver.waitForFinished(10000);
        settle(suite);
        QFile::remove(userFolder + QStringLiteral("/PLOVA.verified"));
        QVERIFY2(attempt < 3, qPrintable(QStringLiteral("the point never came:\n") + lines.join(QLatin1Char('\n'))));
        m_startEvents[suite] = eventsOf(lines, 1);
        qInfo("%s: quicker than measured, tried again at %s", QTest::currentDataTag(),
              qPrintable(pointOf(m_startEvents[suite], stage, share)));
    }
    const qint64 gone = clock.elapsed() - signalled;
    if (driver.state() == QProcess::Running) {
        driver.kill();
        driver.waitForFinished();
    }
    lines += QString::fromUtf8(driver.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString said = lines.join(QLatin1Char('\n'));
    // Whatever a failed case left, the next case starts as a session's end leaves the suite.
    const auto settled = qScopeGuard([&] { settle(suite); });

    ++m_faults;
    QVERIFY2(signalled >= 0, qPrintable(said));
    goneWithin3s(gone, queued.waited(), said);
    // The start stopped (it had not finished when the end came) and the process ended on its own; the
    // signal came inside the copy (before it was written) or after it was written, as the point says.
    QVERIFY2(lines.contains(QStringLiteral("started 0")), qPrintable(said));
    const qsizetype copied = lines.indexOf(QRegularExpression(QStringLiteral("^copied .*")));
    if (stage == QLatin1String("locked"))
        QVERIFY2(copied < 0 || copied > lines.indexOf(QStringLiteral("held")), qPrintable(said));
    else
        QVERIFY2(copied >= 0 && copied < lines.indexOf(QStringLiteral("held")), qPrintable(said));
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, qPrintable(said));
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^box "))).isEmpty(), qPrintable(said));
    QCOMPARE(fileHash(suite->projectDatabase()), before);
    // The lock file stays for good: removing it could let two starts lock two files.
    QCOMPARE(QDir(userFolder).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.lock")});
    QCOMPARE(QDir(suite->projectFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(QDir(suite->projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files), QStringList());
    QCOMPARE(sqliteClient(suite->archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
}

// The end of the session (a terminate signal, or the X server going away) while the start waits for
// another program's lock on the project database: its copy waits for a writer to finish, or its
// recovery for a writer whose journal stands beside the file. The process is gone within 3 s with
// exit status 0 and no box, and the start leaves nothing of its own: no working copy, no record of the
// project it was to hold, no entry in the register of runs, and the hand-over row back with the frame
// program. The project database is the same file to the byte.
void TestFaults::endWhileTheStartWaitsForALock_data()
{
    QTest::addColumn<QString>("way");
    // What the other program runs and then keeps open.
    QTest::addColumn<QString>("held");
    const QString exclusive = QStringLiteral("BEGIN EXCLUSIVE;");
    const QString writing = QStringLiteral("PRAGMA cache_size=1;\nBEGIN EXCLUSIVE;\nUPDATE [E1] SET [KOM]='x';");
    QTest::newRow("a terminate signal while the copy waits") << "term" << exclusive;
    QTest::newRow("a terminate signal while the recovery waits for a writer") << "term" << writing;
    if (m_full) {
        QTest::newRow("the X server's end while the copy waits") << "xgone" << exclusive;
        QTest::newRow("the X server's end while the recovery waits for a writer") << "xgone" << writing;
    }
}

void TestFaults::endWhileTheStartWaitsForALock()
{
    QFETCH(QString, way);
    QFETCH(QString, held);
    if (way == QLatin1String("xgone") && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QByteArray before = fileHash(suite.projectDatabase());
    const QString project = QFileInfo(suite.projectDatabase()).canonicalFilePath();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));

    SqliteClientSession holder(suite.projectDatabase(), held);
    QVERIFY2(holder.isReady(), holder.output().constData());
    const EndedRun ended = endedFromOutside(
        suite, QStringLiteral("start,run"), way, environment, [&](const QString& line, DriverEnd& end) {
            if (line.startsWith(QLatin1String("waiting ")) && QFileInfo(line.mid(8)).canonicalFilePath() == project)
                end();
        });
    QCOMPARE(holder.end(), 0);
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(ended.lineStarting(QStringLiteral("started ")) < 0 || ended.lines.contains(QStringLiteral("started 0")),
             qPrintable(ended.said()));
    checkAfterFault(QStringLiteral("the end while the start waits for a lock: %1").arg(QTest::currentDataTag()),
                    &suite);
    QCOMPARE(fileHash(suite.projectDatabase()), before);
    // The lock file stays for good: removing it could let two starts lock two files.
    QCOMPARE(QDir(QFileInfo(suite.workingCopy()).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("PLOVA.lock")});
    QCOMPARE(QDir(suite.projectFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files), QStringList());
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
}

// A project database in WAL mode that no other program has open: a start and a quit (with nothing
// to save, or saving a typed sample) leave nothing beside it. The connections of the program make
// its -wal and -shm files, and the last of them to close takes them away, as SQLite does for the last
// connection of a database. The project stays in WAL mode.
void TestFaults::startAndQuitBesideAWalProject_data()
{
    QTest::addColumn<bool>("typing");
    QTest::newRow("a start and a quit") << false;
    QTest::newRow("a start, a sample typed and the quit that saves it") << true;
}

void TestFaults::startAndQuitBesideAWalProject()
{
    QFETCH(bool, typing);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    QCOMPARE(sqliteClient(suite.projectDatabase(), QStringLiteral("PRAGMA journal_mode=WAL")),
             QStringList{QStringLiteral("wal")});
    QCOMPARE(QDir(suite.projectFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    const QString ken = nextKen();
    const DriverRun done =
        run(typing ? QStringLiteral("start,add:%1,quit").arg(ken) : QStringLiteral("start,quit"), {}, {}, &suite);
    const QString said = done.lines.join(QLatin1Char('\n'));
    // No box but the question whether to save the typed sample.
    QVERIFY2(done.exitCode == 0 && done.boxes().filter(QStringLiteral("Error")).isEmpty() &&
                 done.boxes().size() == (typing ? 1 : 0),
             qPrintable(said));
    QVERIFY2(!QFileInfo::exists(suite.workingCopy()), qPrintable(said));
    QCOMPARE(QDir(suite.projectFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    checkAfterFault(QStringLiteral("beside a WAL project: %1").arg(QTest::currentDataTag()), &suite);
    QCOMPARE(sqliteClient(suite.projectDatabase(), QStringLiteral("PRAGMA journal_mode")),
             QStringList{QStringLiteral("wal")});
    if (typing)
        QVERIFY(sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
}

TestFaults::Events TestFaults::eventsOf(const QStringList& lines, int nth)
{
    const QStringList said = lines.filter(QRegularExpression(QStringLiteral("^events ")));
    Events events;
    if (nth < 1 || nth > said.size())
        return events;
    for (const QString& count : said.at(nth - 1).mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        events.insert(count.section(QLatin1Char('='), 0, 0), count.section(QLatin1Char('='), 1).toInt());
    return events;
}

QString TestFaults::pointOf(const Events& events, const QString& stage, double share)
{
    // A moment is no time of letting events in: a hold there takes in no end that comes from outside.
    const bool moment = stage == QLatin1String("locked") || stage == QLatin1String("locking");
    const int count = events.value(stage);
    const int at = share <= 0 && moment ? 0 : std::clamp(int(share * count + 0.5), 1, std::max(1, count));
    return stage == QLatin1String("begin") ? QString::number(at) : stage + QLatin1Char(':') + QString::number(at);
}

const TestFaults::Events& TestFaults::startEvents(const SuiteFixture& suite)
{
    if (!m_startEvents.contains(&suite)) {
        settle(&suite);
        QFile::remove(QFileInfo(suite.workingCopy()).absolutePath() + QStringLiteral("/PLOVA.verified"));
        QProcessEnvironment say;
        say.insert(QStringLiteral("PLOVA_FAULT_SAY_EVENTS"), QStringLiteral("1"));
        const DriverRun measured = run(QStringLiteral("start,quit"), {}, say, &suite);
        m_startEvents.insert(&suite, eventsOf(measured.lines, 1));
        qInfo("the start of %.0f MB lets events in: %s", QFileInfo(suite.projectDatabase()).size() / 1e6,
              qPrintable(measured.lines.filter(QRegularExpression(QStringLiteral("^events "))).value(0)));
    }
    return m_startEvents[&suite];
}

const TestFaults::Events& TestFaults::saveEvents(const SuiteFixture& suite)
{
    if (!m_saveEvents.contains(&suite)) {
        settle(&suite);
        QProcessEnvironment say;
        say.insert(QStringLiteral("PLOVA_FAULT_SAY_EVENTS"), QStringLiteral("1"));
        const DriverRun measured = run(QStringLiteral("start,add:%1,save,quit").arg(nextKen()), {}, say, &suite);
        m_saveEvents.insert(&suite, eventsOf(measured.lines, 2));
        qInfo("the save of %.0f MB lets events in: %s", QFileInfo(suite.projectDatabase()).size() / 1e6,
              qPrintable(measured.lines.filter(QRegularExpression(QStringLiteral("^events "))).value(1)));
    }
    return m_saveEvents[&suite];
}

// The X server goes away under the program (a logout that takes the display with it, a remote session
// dropped), killed at points spread over the start of a large project (its copy, SQLite's check of
// the copy, the window shown) and over the save of a change into it (the save's copy, its check and
// its write into the project database), each where the driver holds the work until it has found the
// server gone. Qt ends a program whose display connection broke by itself;
// the program must leave what a terminate signal at the same moment leaves: the process ends on its
// own, exit status 0 and no crash, within 3 s and with no box; no temporary copy; the project
// database whole (the same file to the byte after a start); a fresh working copy nothing was changed
// in goes with its entry in the register of runs, and the next start offers nothing; a working copy
// with unsaved changes stays with its entry, and the next start offers it.
//
// In the start: at a share of the way through its copy ("locked": the copy reads the project under its
// lock), through SQLite's check of the copy ("check"), as the copy is read back ("copied"), and after
// the start ("started").
void TestFaults::xServerGoesAwayInTheStart_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<double>("share");
    QTest::addRow("a quarter into the start's copy of 60 MB") << 60 << "locked" << 0.25;
    QTest::addRow("a third into SQLite's check of the start's copy of 60 MB") << 60 << "check" << 0.33;
    QTest::addRow("after the start of 60 MB") << 60 << "started" << 0.0;
    // The project of the compaction's timing; in the whole matrix only.
    if (m_full) {
        for (int at : {10, 40, 70, 95})
            QTest::addRow("%d %% into the start's copy of 500 MB", at) << 500 << "locked" << at / 100.0;
        QTest::addRow("as the start's copy of 500 MB is read back") << 500 << "copied" << 0.0;
        for (int at : {10, 40, 80})
            QTest::addRow("%d %% into SQLite's check of the start's copy of 500 MB", at)
                << 500 << "check" << at / 100.0;
        QTest::addRow("after the start of 500 MB") << 500 << "started" << 0.0;
    }
}

void TestFaults::xServerGoesAwayInTheStart()
{
    QFETCH(int, megabytes);
    QFETCH(QString, stage);
    QFETCH(double, share);
    killTheXServer(megabytes, false, stage, share);
}

// In the save: at a share of the way through its copy ("begin"), through SQLite's check of its copy,
// and through its work under the project's lock (its look at what the project holds, its write).
void TestFaults::xServerGoesAwayInTheSave_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<double>("share");
    QTest::addRow("40 %% into SQLite's check of the save's copy of 60 MB") << 60 << "check" << 0.4;
    QTest::addRow("halfway through the save's work under the lock of 60 MB") << 60 << "locked" << 0.5;
    if (m_full) {
        QTest::addRow("halfway through the save's copy of 500 MB") << 500 << "begin" << 0.5;
        for (int at : {10, 60})
            QTest::addRow("%d %% into SQLite's check of the save's copy of 500 MB", at) << 500 << "check" << at / 100.0;
        for (int at : {30, 99})
            QTest::addRow("%d %% through the save's work under the lock of 500 MB", at)
                << 500 << "locked" << at / 100.0;
    }
}

void TestFaults::xServerGoesAwayInTheSave()
{
    QFETCH(int, megabytes);
    QFETCH(QString, stage);
    QFETCH(double, share);
    killTheXServer(megabytes, true, stage, share);
}

void TestFaults::killTheXServer(int megabytes, bool saving, const QString& stage, double share)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    const SuiteFixture* suite = largeSuite(megabytes);
    QVERIFY(suite);
    const bool afterTheStart = stage == QLatin1String("started");
    const QString userFolder = QFileInfo(suite->workingCopy()).absolutePath();
    const QString runs = suite->projectFolder() + QStringLiteral("/PLOVA.users");
    // The start's or the save's counts, measured before the first try.
    if (!afterTheStart)
        saving ? saveEvents(*suite) : startEvents(*suite);
    // Every start checks its copy in full: the record of what this user found sound goes.
    QFile::remove(userFolder + QStringLiteral("/PLOVA.verified"));
    const QByteArray before = fileHash(suite->projectDatabase());
    // The sample typed in the try that counts: a try that was over too soon has saved its own.
    QString ken;

    QProcess xServer;
    const auto noServer = qScopeGuard([&] {
        xServer.kill();
        xServer.waitForFinished();
    });
    QProcess driver;
    QStringList lines;
    qsizetype killedAt = -1;
    QElapsedTimer clock;
    qint64 killed = -1;
    ProcessorWait queued;
    const auto take = [&] {
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            lines << line;
            if (line.startsWith(QLatin1String("typed ")))
                m_typedIn[suite].append(line.mid(6));
        }
    };
    // The driver holds the command at the point, letting events in, and the test kills the server it
    // runs on; after the start, once the driver goes into the program's event loop. Where the command
    // was quicker than measured and ended before the point, its counts of that run are taken and the
    // case is tried again, with a sample of its own: the one of the try that was over is in the project.
    for (int attempt = 1;; ++attempt) {
        ken = nextKen();
        Events& measured = saving ? m_saveEvents[suite] : m_startEvents[suite];
        const QString arm =
            afterTheStart ? QString() : QStringLiteral("arm:hold:%1,").arg(pointOf(measured, stage, share));
        const QString steps =
            saving ? QStringLiteral("start,add:%1,%2save,run").arg(ken, arm) : QStringLiteral("%1start,run").arg(arm);
        const QString display = startXServer(xServer);
        QVERIFY2(!display.isEmpty(), "Xvfb does not tell its display");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        environment.insert(QStringLiteral("PLOVA_FAULT_X11"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PLOVA_FAULT_SAY_COPIED"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PLOVA_FAULT_SAY_EVENTS"), QStringLiteral("1"));
        driver.setProcessEnvironment(environment);
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(m_driver, {suite->programFolder(), suite->settingsFile(), suite->options().user, steps});
        QVERIFY(driver.waitForStarted());
        const QString from = afterTheStart ? QStringLiteral("phase run") : QStringLiteral("held");
        const int command = saving ? 2 : 1;
        lines.clear();
        killed = -1;
        bool missed = false;
        clock.start();
        // A run that is still there twenty minutes after its start, or a minute after the server went, hangs.
        const auto hangs = [&] { return clock.elapsed() > (killed < 0 ? 1200000 : killed + 60000); };
        while (driver.state() == QProcess::Running && !hangs() && !missed) {
            driver.waitForReadyRead(5);
            queued.sample();
            take();
            if (killed < 0 && lines.contains(from)) {
                // One after the other as a crash or a dropped connection, and as a logout ends the server.
                if (++m_xServersEnded % 2 == 1)
                    xServer.kill();
                else
                    xServer.terminate();
                killed = clock.elapsed();
                queued.start(driver.processId());
                driver.waitForReadyRead(0);
                take();
                killedAt = lines.size();
            }
            missed = !afterTheStart && killed < 0 && !eventsOf(lines, command).isEmpty();
        }
        if (!missed)
            break;
        // The command is over and the program waits in its event loop: it ends as at a session's end.
        driver.terminate();
        if (!driver.waitForFinished(60000)) {
            driver.kill();
            driver.waitForFinished();
        }
        xServer.kill();
        xServer.waitForFinished();
        settle(suite);
        QFile::remove(userFolder + QStringLiteral("/PLOVA.verified"));
        QVERIFY2(attempt < 3, qPrintable(QStringLiteral("the point never came:\n") + lines.join(QLatin1Char('\n'))));
        measured = eventsOf(lines, command);
        qInfo("%s: quicker than measured, tried again at %s", QTest::currentDataTag(),
              qPrintable(pointOf(measured, stage, share)));
    }
    const qint64 gone = clock.elapsed() - killed;
    if (driver.state() == QProcess::Running) {
        driver.kill();
        driver.waitForFinished();
    }
    take();
    lines += QString::fromUtf8(driver.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString said = lines.join(QLatin1Char('\n'));
    // Whatever a failed case left, the next case starts as a session's end leaves the suite.
    const auto settled = qScopeGuard([&] { settle(suite); });

    QVERIFY2(killed >= 0, qPrintable(said));
    // The server went inside the work the point names: the start had not finished, nor written its
    // copy for a point of the copy, nor begun reading it back for one after; the save had not returned.
    if (!afterTheStart) {
        const qsizetype held = lines.indexOf(QStringLiteral("held"));
        const qsizetype copied = lines.lastIndexOf(QRegularExpression(QStringLiteral("^copied .*")), held);
        const qsizetype saved = lines.indexOf(QStringLiteral("saved"));
        if (saving)
            QVERIFY2(saved < 0 || saved > held, qPrintable(said));
        else
            QVERIFY2(!lines.contains(QStringLiteral("started 1")), qPrintable(said));
        if (!saving && stage == QLatin1String("locked"))
            QVERIFY2(copied < 0, qPrintable(said));
        if (stage == QLatin1String("check") || stage == QLatin1String("copied"))
            QVERIFY2(copied >= 0 && copied < held, qPrintable(said));
    }
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0,
             qPrintable(QStringLiteral("exit status %1\n").arg(driver.exitCode()) + said));
    goneWithin3s(gone, queued.waited(), said);
    if (QTest::currentTestFailed())
        return;
    for (qsizetype i = killedAt; i < lines.size(); ++i)
        QVERIFY2(!lines.at(i).startsWith(QLatin1String("box ")), qPrintable(said));
    // The files as the program left them, before any reader (the sqlite3 client included) plays back
    // a journal left beside a database.
    QStringList userFiles = QDir(userFolder).entryList(QDir::Files);
    userFiles.removeAll(QStringLiteral("PLOVA.verified"));
    const QStringList projectFiles = QDir(suite->projectFolder()).entryList(QDir::Files);
    const qsizetype entries = QDir(runs).entryList(QDir::Files).size();
    // Every database whole (the project database among them) and no sample lost.
    checkAfterFault(QStringLiteral("the X server killed: %1").arg(QTest::currentDataTag()), suite);

    // The project database as it was, or (a save that finished first) with the change.
    const bool saved = saving && sqliteClient(suite->projectDatabase(),
                                              QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='%1'")
                                                  .arg(QString(ken).replace(QLatin1Char('\''), QStringLiteral("''"))))
                                         .value(0) == QLatin1String("1");
    if (!saving)
        QCOMPARE(fileHash(suite->projectDatabase()), before);
    // No temporary copy and no journal anywhere; the working copy with the change, its records and its
    // entry in the register stay as long as the change is not in the project.
    const bool kept = saving && !saved;
    QStringList expected{QStringLiteral("PLOVA.lock")};
    if (kept)
        expected << QStringLiteral("PLOVA.mdb") << QStringLiteral("PLOVA.project") << QStringLiteral("PLOVA.state");
    QCOMPARE(userFiles, expected);
    QCOMPARE(projectFiles, QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(entries, kept ? 1 : 0);
    QCOMPARE(sqliteClient(suite->archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});

    // The next start offers the working copy with the change, and nothing else.
    const DriverRun next = run(QStringLiteral("start,quit"), {}, {}, suite);
    QCOMPARE(next.exitCode, 0);
    const QStringList offered =
        next.boxes().filter(QStringLiteral("Programm wurde während der Ausführung unterbrochen!"));
    QCOMPARE(offered.size(), kept ? 1 : 0);
}

// The X server killed while a command runs on it (the driver kills it at a point of the command's own
// progress and keeps the command there until the program has found the server gone): the compaction, that of a save,
// Calculate Multiple, a page build, a print into a file and an export into another project. The process ends within 3 s
// with status 0 and no box; the working copy with the typed sample stays whole, with its entry, and nothing temporary
// beside it; the project database is the same file to the byte, no PDF is half written, and the
// other project of the export is whole, without the sample or with it whole. The next start offers
// the working copy.
void TestFaults::xServerGoesAwayInACommand_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("megabytes");
    const QString sample = QStringLiteral("start,stages:STUFEN:8000,");
    // At a point of the command's own progress (see endWhileAnOperationRuns_data); the print lets events
    // in a few times a page, the export once a sample.
    QTest::addRow("a compaction of 60 MB") << sample + QStringLiteral("arm:xgone:compaction:25,compact,run") << 60;
    QTest::addRow("the compaction of a save, 60 MB")
        << sample + QStringLiteral("compactonsave,arm:xgone:compaction:25,save,run") << 60;
    QTest::addRow("Calculate Multiple") << sample + QStringLiteral("arm:xgone:2000,multiple,run") << 0;
    QTest::addRow("a page build") << sample + QStringLiteral("arm:xgone:2000,build,run") << 0;
    QTest::addRow("a print of 300 copies") << sample + QStringLiteral("build,arm:xgone:600,print,run") << 0;
    QTest::addRow("an export") << sample + QStringLiteral("arm:xgone:3,export:%1,run") << 0;
}

void TestFaults::xServerGoesAwayInACommand()
{
    QFETCH(QString, steps);
    QFETCH(int, megabytes);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    SuiteFixture other(userNamed(QStringLiteral("ANNA")));
    QVERIFY2(other.isValid(), qPrintable(other.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    if (megabytes > 0)
        QVERIFY(addMeasuredPoints(suite.projectDatabase(), megabytes));
    if (steps.contains(QLatin1String("export:")))
        steps = steps.arg(other.projectFolder());
    const QByteArray before = fileHash(suite.projectDatabase());
    const QByteArray otherBefore = fileHash(other.projectDatabase());
    const QString printed = suite.root() + QStringLiteral("/printed.pdf");

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_WAITS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_FILE"), printed);
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_COPIES"), QStringLiteral("300"));
    // The driver kills the server itself; the time it took to end is read from its lines.
    QElapsedTimer clock;
    clock.start();
    qint64 gone = -1;
    qint64 ended = -1;
    const EndedRun ran =
        endedFromOutside(suite, steps, QStringLiteral("xgone"), environment, [&](const QString& line, DriverEnd&) {
            if (gone < 0 && line == QLatin1String("xgone"))
                gone = clock.elapsed();
            if (ended < 0 && line == QLatin1String("ended"))
                ended = clock.elapsed();
        });
    const QStringList& lines = ran.lines;
    const QString said = ran.said();

    // The server went while the command ran. The command stops at its next row (and may return,
    // stopped) or the process ends under it.
    const qsizetype killedAt = lines.indexOf(QStringLiteral("xgone"));
    QVERIFY2(killedAt >= 0, qPrintable(said));
    // The command armed for returns after it.
    const qsizetype returnedAt =
        lines.indexOf(QRegularExpression(QStringLiteral("^(returned .*|exported .*|compacted|saved)$")),
                      lines.indexOf(QStringLiteral("phase arm")));
    QVERIFY2(returnedAt < 0 || killedAt < returnedAt, qPrintable(said));
    QVERIFY2(ran.status() == 0, qPrintable(said));
    QCOMPARE(lines.last(), QStringLiteral("ended"));
    goneWithin3s(ended - gone, ran.queued, said);
    qInfo("%s: process gone %lld ms after the X server", QTest::currentDataTag(), ended - gone);
    for (qsizetype i = killedAt; i < lines.size(); ++i)
        QVERIFY2(!lines.at(i).startsWith(QLatin1String("box ")), qPrintable(said));

    // As the program left them, before any reader plays back a journal.
    const QDir userFolder = QFileInfo(suite.workingCopy()).dir();
    QStringList userFiles = userFolder.entryList(QDir::Files | QDir::Hidden);
    userFiles.removeAll(QStringLiteral("PLOVA.verified"));
    QCOMPARE(userFiles, (QStringList{QStringLiteral("PLOVA.lock"), QStringLiteral("PLOVA.mdb"),
                                     QStringLiteral("PLOVA.project"), QStringLiteral("PLOVA.state")}));
    QCOMPARE(QDir(suite.projectFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files).size(), 1);
    QVERIFY(!QFileInfo::exists(printed));
    QCOMPARE(fileHash(suite.projectDatabase()), before);
    checkAfterFault(QStringLiteral("the X server killed during %1").arg(QTest::currentDataTag()), &suite);
    QCOMPARE(sqliteClient(suite.workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E3] WHERE [ID]=(SELECT [ID] FROM "
                                                              "[E1] WHERE [KEN]='STUFEN') AND [SI]=50+[NR]")),
             QStringList{QStringLiteral("8000")});
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
    // A compaction that was stopped left the working copy as it was, free pages included.
    if (steps.contains(QLatin1String("compact")))
        QVERIFY(sqliteClient(suite.workingCopy(), QStringLiteral("PRAGMA freelist_count")).value(0).toInt() > 0);
    if (fileHash(other.projectDatabase()) != otherBefore) {
        QCOMPARE(integrityCheck(other.projectDatabase()), QStringLiteral("ok"));
        const QString inOther =
            sqliteClient(other.projectDatabase(),
                         QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='STUFEN';SELECT COUNT(*) FROM [E3] "
                                        "WHERE [ID]=(SELECT [ID] FROM [E1] WHERE [KEN]='STUFEN') AND [SI]=50+[NR]"))
                .join(' ');
        QVERIFY2(inOther == QLatin1String("0 0") || inOther == QLatin1String("1 8000"), qPrintable(inOther));
    }

    // The next start offers the working copy with the sample.
    const DriverRun next = run(QStringLiteral("start,quit"), {}, {}, &suite);
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(next.boxes().filter(QStringLiteral("Programm wurde während der Ausführung unterbrochen!")).size(), 1);
    settle(&suite);
}

// A desktop ends a session with a burst of requests: systemd's SIGTERM to the session's scope with the
// scope's SIGHUP right behind it, a closed terminal's SIGHUP before the scope's SIGTERM, the X server
// going with the logout. The first comes at idle (the program's event loop, a sample typed and not
// saved) or at a point of the work's own progress (arm, see the fault driver): in the start's copy of
// a large project, in the save's write into it under its lock, inside a compaction of it with a sample
// typed; the second follows as a desktop sends it, back to back or 50 ms later. All of them are one
// end: the process ends on its own with exit status 0 within 3 s of the first, with no box after it;
// the hand-over row is back with the frame program, no journal beside the suite's shared databases or
// the project database, no temporary file; the typed sample is kept in the working copy and taken up
// at the next start; a start that was stopped leaves nothing and the project as it was.
void TestFaults::burstOfEndRequests_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("apart");
    struct Burst
    {
        const char* first;
        const char* second;
        int apart;
        bool quick; // in the quick subset too
    };
    const Burst bursts[] = {{"term", "hup", 0, true},  {"hup", "term", 0, false},   {"term", "hup", 50, false},
                            {"hup", "term", 50, true}, {"xgone", "term", 50, true}, {"term", "xgone", 50, false}};
    const QMap<QString, QString> named{{QStringLiteral("term"), QStringLiteral("SIGTERM")},
                                       {QStringLiteral("hup"), QStringLiteral("SIGHUP")},
                                       {QStringLiteral("xgone"), QStringLiteral("the X server's end")}};
    const QMap<QString, QString> places{{QStringLiteral("idle"), QStringLiteral("idle with a typed sample")},
                                        {QStringLiteral("start"), QStringLiteral("in the start's copy of 60 MB")},
                                        {QStringLiteral("save"), QStringLiteral("in the save's write of 60 MB")},
                                        {QStringLiteral("compaction"), QStringLiteral("in a compaction of 60 MB")}};
    for (const char* place : {"idle", "start", "save", "compaction"}) {
        for (const Burst& burst : bursts) {
            if (!burst.quick && !m_full)
                continue;
            const QString then =
                burst.apart > 0 ? QStringLiteral("%1 ms later").arg(burst.apart) : QStringLiteral("back to back");
            QTest::addRow("%s: %s, %s %s", qPrintable(places.value(QLatin1String(place))),
                          qPrintable(named.value(QLatin1String(burst.first))),
                          qPrintable(named.value(QLatin1String(burst.second))), qPrintable(then))
                << QString::fromLatin1(place) << QString::fromLatin1(burst.first) << QString::fromLatin1(burst.second)
                << burst.apart;
        }
    }
}

void TestFaults::burstOfEndRequests()
{
    QFETCH(QString, place);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, apart);
    const bool onDisplay = first == QLatin1String("xgone") || second == QLatin1String("xgone");
    if (onDisplay && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    const bool idle = place == QLatin1String("idle");
    const bool starting = place == QLatin1String("start");
    std::unique_ptr<SuiteFixture> own;
    if (idle)
        own = std::make_unique<SuiteFixture>();
    const SuiteFixture* suite = idle ? own.get() : largeSuite(60);
    QVERIFY(suite && suite->isValid());
    const auto forget = qScopeGuard([&] {
        if (idle)
            m_typedIn.remove(suite);
        else
            settle(suite);
    });
    const QString userFolder = QFileInfo(suite->workingCopy()).absolutePath();
    // The start checks its copy in full, a work of its own the end may come in.
    QFile::remove(userFolder + QStringLiteral("/PLOVA.verified"));
    const QByteArray before = fileHash(suite->projectDatabase());
    const QString ken = nextKen();
    // The first request at a point of the work's own progress: as the start's copy reads the project
    // under its lock, as the save writes into it under its lock, once the compaction's new file holds a
    // quarter of the working copy.
    const QString arm = QStringLiteral("arm:%1:").arg(first);
    QString steps;
    if (idle)
        steps = QStringLiteral("start,add:%1,run").arg(ken);
    else if (starting)
        steps = arm + QStringLiteral("locked:2,start,run");
    else if (place == QLatin1String("save"))
        steps = QStringLiteral("start,add:%1,%2locked:1,save,run").arg(ken, arm);
    else
        steps = QStringLiteral("start,add:%1,%2compaction:25,compact,run").arg(ken, arm);

    const auto request = [](DriverEnd& end, const QString& way) {
        if (way == QLatin1String("xgone"))
            end.by(way);
        else
            end.send(way == QLatin1String("hup") ? SIGHUP : SIGTERM);
    };
    const QString firstSaid = first == QLatin1String("xgone") ? QStringLiteral("xgone") : QStringLiteral("signal");
    QElapsedTimer clock;
    clock.start();
    qint64 firstAt = -1;
    qint64 secondAt = -1;
    qsizetype firstLine = -1;
    qsizetype seen = 0;
    const EndedRun ran =
        endedFromOutside(*suite, steps, onDisplay ? QStringLiteral("xgone") : QStringLiteral("term"), {},
                         [&](const QString& line, DriverEnd& end) {
                             ++seen;
                             if (firstAt >= 0 || line != (idle ? QStringLiteral("phase run") : firstSaid))
                                 return;
                             if (idle)
                                 request(end, first);
                             firstAt = clock.elapsed();
                             firstLine = seen - 1;
                             if (apart > 0)
                                 QThread::msleep(apart);
                             request(end, second);
                             secondAt = clock.elapsed();
                         });
    const QString said = ran.said();
    QVERIFY2(firstAt >= 0, qPrintable(said));
    endedAtOnce(ran);
    if (QTest::currentTestFailed())
        return;
    // The run's end counts from the request the test sent first; the driver's own came a moment before.
    const qint64 gone = ran.gone + (idle ? 0 : secondAt - firstAt);
    goneWithin3s(gone, ran.queued, said);
    QVERIFY2(ran.boxesFrom(firstLine).isEmpty(), qPrintable(said));
    // The program's own end, not its bound: a stopped start returns its status, the rest ends itself.
    QVERIFY2(!ran.lines.contains(QStringLiteral("bounded")), qPrintable(said));
    // A stopped start returns its status; where the X server went, Qt may end the process under the
    // start first, through the end without a display.
    if (starting && onDisplay)
        QVERIFY2(ran.lines.last() == QLatin1String("started 0") || ran.lines.last() == QLatin1String("ended"),
                 qPrintable(said));
    else
        QCOMPARE(ran.lines.last(), starting ? QStringLiteral("started 0") : QStringLiteral("ended"));
    // The first request came inside the work: the command had not returned.
    const QString returned = starting                         ? QStringLiteral("started 1")
                             : place == QLatin1String("save") ? QStringLiteral("saved")
                                                              : QStringLiteral("compacted");
    if (!idle)
        QVERIFY2(!ran.lines.mid(0, firstLine).contains(returned), qPrintable(said));

    // The files as the program left them, before any reader plays back a journal.
    QCOMPARE(everythingIn(QFileInfo(suite->archiveDatabase()).path())
                 .filter(QRegularExpression(QStringLiteral("-(journal|wal|shm)$"))),
             QStringList());
    QCOMPARE(QDir(suite->projectFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(strangersInUserFolder(suite->workingCopy()), QStringList());
    QCOMPARE(sqliteClient(suite->archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
    const QString what = QStringLiteral("a burst of end requests, %1").arg(QTest::currentDataTag());
    if (starting) {
        QVERIFY2(!ran.lines.contains(returned), qPrintable(said));
        QCOMPARE(fileHash(suite->projectDatabase()), before);
        QVERIFY(!QFileInfo::exists(suite->workingCopy()));
        QCOMPARE(QDir(suite->projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files), QStringList());
        checkAfterFault(what, suite);
        return;
    }
    keptAndTakenUp(*suite, {ken}, what);
}

namespace {

bool samePath(const QString& one, const QString& other)
{
    return QFileInfo(one).canonicalFilePath() == QFileInfo(other).canonicalFilePath();
}

} // namespace

EndedRun TestFaults::endedFromOutside(const SuiteFixture& suite, const QString& steps, const QString& way,
                                      const QProcessEnvironment& extra, const OnDriverLine& act)
{
    return runDriver(suite, steps, way, extra, [&](const QString& line, DriverEnd& end) {
        if (line.startsWith(QLatin1String("typed ")))
            m_typedIn[&suite] << line.mid(6);
        act(line, end);
    });
}

void TestFaults::keptAndTakenUp(const SuiteFixture& suite, const QStringList& kens, const QString& what)
{
    const QString workingCopy = suite.workingCopy();
    QVERIFY2(QFileInfo::exists(workingCopy), qPrintable(what));
    QCOMPARE(integrityCheck(workingCopy), QStringLiteral("ok"));
    const QStringList inCopy = sqliteClient(workingCopy, QStringLiteral("SELECT [KEN] FROM [E1]"));
    const QStringList inProject = sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]"));
    for (const QString& ken : kens) {
        QVERIFY2(inCopy.contains(ken), qPrintable(what + QStringLiteral(": ") + ken));
        QVERIFY2(!inProject.contains(ken), qPrintable(what + QStringLiteral(": ") + ken));
    }
    QCOMPARE(strangersInUserFolder(workingCopy), QStringList());
    checkAfterFault(what, &suite);

    // The next start offers it ("Ja" goes on with it), and the save of quitting takes the samples in.
    const DriverRun next = run(QStringLiteral("start,quit"), {}, {}, &suite);
    const QString said = next.lines.join(QLatin1Char('\n'));
    QVERIFY2(next.exitCode == 0 && next.boxes().value(0).startsWith(interruptedRunQuestion), qPrintable(said));
    QVERIFY2(overwriteQuestions(next.boxes()).isEmpty(), qPrintable(said));
    const QStringList saved = sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]"));
    for (const QString& ken : kens)
        QVERIFY2(saved.contains(ken), qPrintable(ken + QStringLiteral(" not saved:\n") + said));
    QVERIFY(!QFileInfo::exists(workingCopy));
    checkAfterFault(what + QStringLiteral(", taken up at the next start"), &suite);
}

// Another program holds a write transaction on the project database (it rewrites the rows as they
// are) while the user saves, and a copy of the project database is renamed over it (`cp PLOVA.mdb x;
// mv x PLOVA.mdb`, as a backup tool or a restore puts a file in place): the save's connection holds a
// file that no longer has the name. At three points of the save's progress: as its wait for the other
// program's lock begins (the other program commits right after the rename), held in that wait (the
// 8th time it lets events in), and held once it holds the lock (the other program committed when the
// wait began). The save asks as for a changed project and reports no save into the file that lost its
// name: No keeps the typed sample in the working copy (the project lacks it), Yes writes it into the
// project database that has the name. In rollback-journal and in WAL mode.
void TestFaults::projectReplacedByACopyDuringTheSave_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("yes");
    const QStringList points = m_full ? QStringList{QStringLiteral("as the wait begins"), QStringLiteral("in the wait"),
                                                    QStringLiteral("holding the lock")}
                                      : QStringList{QStringLiteral("holding the lock")};
    for (const char* mode : {"DELETE", "WAL"}) {
        for (const QString& point : points) {
            for (const bool yes : m_full ? QList<bool>{false, true} : QList<bool>{false})
                QTest::addRow("%s, %s, %s", mode, qPrintable(point), yes ? "Yes" : "No")
                    << QString::fromLatin1(mode) << point << yes;
        }
    }
}

void TestFaults::projectReplacedByACopyDuringTheSave()
{
    QFETCH(QString, mode);
    QFETCH(QString, point);
    QFETCH(bool, yes);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QString project = suite.projectDatabase();
    QCOMPARE(sqliteClient(project, QStringLiteral("PRAGMA journal_mode=%1").arg(mode)), QStringList{mode.toLower()});
    const QString go = suite.root() + QStringLiteral("/go");
    const QString looked = suite.root() + QStringLiteral("/looked");
    const QString release = suite.root() + QStringLiteral("/release");
    const QString ken = nextKen();
    const QString arm = point == QLatin1String("in the wait")        ? QStringLiteral("arm:hold:locking:8,")
                        : point == QLatin1String("holding the lock") ? QStringLiteral("arm:hold:locked:0,")
                                                                     : QString();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PLOVA_FAULT_RELEASE"), release);
    if (yes)
        environment.insert(QStringLiteral("PLOVA_FAULT_OVERWRITE"), QStringLiteral("1"));

    std::unique_ptr<SqliteClientSession> other;
    bool replaced = false;
    bool committed = false;
    const auto replace = [&] {
        const QString copy = project + QStringLiteral(".x");
        replaced = QProcess::execute(QStringLiteral("cp"), {project, copy}) == 0 &&
                   QProcess::execute(QStringLiteral("mv"), {copy, project}) == 0;
    };
    const auto commit = [&] {
        other->send(QStringLiteral("COMMIT;"));
        committed = true;
    };
    QStringList inProjectAfterTheSave;
    QStringList inCopyAfterTheSave;
    const DriverRun saved =
        run(QStringLiteral("start,add:%1,hold:%2,%3save,hold:%4,quit").arg(ken, go, arm, looked), {}, environment,
            &suite, [&](const QString& line) {
                if (line == QLatin1String("holding") && !other) {
                    other = std::make_unique<SqliteClientSession>(
                        project, QStringLiteral(".timeout 20000\nBEGIN IMMEDIATE;\nUPDATE [E1] SET [KOM]=[KOM];"));
                    touch(go);
                } else if (line.startsWith(QLatin1String("waiting ")) && samePath(line.mid(8), project) && other &&
                           !committed) {
                    if (point == QLatin1String("as the wait begins")) {
                        replace();
                        commit();
                    } else if (point == QLatin1String("holding the lock")) {
                        commit();
                    }
                } else if (line == QLatin1String("held") && !replaced) {
                    replace();
                    if (!committed)
                        commit();
                    touch(release);
                } else if (line == QLatin1String("holding") && other) {
                    inProjectAfterTheSave = sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]"));
                    inCopyAfterTheSave = sqliteClient(suite.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1]"));
                    touch(looked);
                }
            });
    const QString said = saved.lines.join(QLatin1Char('\n'));
    QVERIFY2(other && replaced && committed, other ? other->output().constData() : "no other program");
    QCOMPARE(other->end(), 0);
    QVERIFY2(arm.isEmpty() ||
                 saved.lines.indexOf(QStringLiteral("held")) < saved.lines.indexOf(QStringLiteral("saved")),
             qPrintable(said));
    QVERIFY2(saved.exitCode == 0 && saved.lines.contains(QStringLiteral("saved")), qPrintable(said));
    QVERIFY2(alarmingBoxes(saved.boxes()).isEmpty(), qPrintable(said));
    // The save asked (before the step after it), as for a changed project.
    const qsizetype savedAt = saved.lines.indexOf(QStringLiteral("saved"));
    const QStringList asked = overwriteQuestions(saved.lines.mid(0, savedAt));
    QVERIFY2(asked.size() == 1, qPrintable(said));
    QCOMPARE(integrityCheck(project), QStringLiteral("ok"));
    checkAfterFault(QStringLiteral("a copy renamed over the project database, %1").arg(QTest::currentDataTag()),
                    &suite);
    if (yes) {
        QVERIFY2(inProjectAfterTheSave.contains(ken), qPrintable(inProjectAfterTheSave.join(' ') + '\n' + said));
        QVERIFY(!QFileInfo::exists(suite.workingCopy()));
        return;
    }
    // No keeps the sample in the working copy, and the project lacks it: a rename after the save had
    // found the path naming its file is seen before the first page goes in.
    QVERIFY2(inCopyAfterTheSave.contains(ken), qPrintable(inCopyAfterTheSave.join(' ') + '\n' + said));
    QVERIFY2(!inProjectAfterTheSave.contains(ken), qPrintable(inProjectAfterTheSave.join(' ') + '\n' + said));
    // Quitting saves again. Where the project holds what this run accepted, it writes; otherwise it asks
    // again, and No keeps the working copy with the sample, which the next start offers.
    const bool askedAgain = overwriteQuestions(saved.lines.mid(savedAt)).size() == 1;
    QVERIFY2(askedAgain == QFileInfo::exists(suite.workingCopy()), qPrintable(said));
    if (askedAgain) {
        QVERIFY2(sqliteClient(suite.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken),
                 qPrintable(said));
        const DriverRun next = run(QStringLiteral("start,quit"), {}, {}, &suite);
        QVERIFY2(next.exitCode == 0 && next.boxes().value(0).startsWith(interruptedRunQuestion),
                 qPrintable(next.lines.join('\n')));
        checkAfterFault(QStringLiteral("the working copy kept after No to a copy renamed over the project, taken up"),
                        &suite);
        // The user's Yes at last: the sample goes into the project database that has the name.
        settle(&suite);
    }
    QVERIFY(sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
    checkAfterFault(QStringLiteral("a copy renamed over the project database, settled"), &suite);
}

// The end of the session (a terminate signal, or the X server the program runs on going away) while
// another program holds a file of the program with a sample typed and not saved: the working copy,
// which the save waits for ("working copy": the save's first step copies it, and waits for the other
// program's write lock), or ARCHIV.mdb, whose hand-over row the end writes ("archive"; `letGo`: the
// other program lets go once the program is seen waiting for it after the end). The process is gone
// within 3 s, with exit status 0 and no box after the end; the working copy is whole with the sample,
// and the next start offers it. The hand-over row stays "PLOVA" where the archive was not let go; the
// next start takes it as it takes any run that ended.
void TestFaults::endWhileAnotherProgramHoldsAFile_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("letGo");
    QTest::newRow("a terminate signal while the save waits for the working copy") << "term"
                                                                                  << "working copy" << false;
    QTest::newRow("a terminate signal while the end waits for the archive") << "term"
                                                                            << "archive" << false;
    if (m_full) {
        QTest::newRow("the X server's end while the save waits for the working copy") << "xgone"
                                                                                      << "working copy" << false;
        QTest::newRow("the X server's end while the end waits for the archive") << "xgone"
                                                                                << "archive" << false;
        QTest::newRow("a terminate signal, the archive let go while the end waits") << "term"
                                                                                    << "archive" << true;
        QTest::newRow("the X server's end, the archive let go while the end waits") << "xgone"
                                                                                    << "archive" << true;
    }
}

void TestFaults::endWhileAnotherProgramHoldsAFile()
{
    QFETCH(QString, way);
    QFETCH(QString, held);
    QFETCH(bool, letGo);
    if (way == QLatin1String("xgone") && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const bool archive = held == QLatin1String("archive");
    const QString file = archive ? suite.archiveDatabase() : suite.workingCopy();
    const QString go = suite.root() + QStringLiteral("/go");
    const QString ken = nextKen();
    const QByteArray before = fileHash(suite.projectDatabase());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));

    std::unique_ptr<SqliteClientSession> holder;
    qsizetype waitedAfterTheEnd = -1;
    qsizetype count = 0;
    const EndedRun ended = endedFromOutside(
        suite,
        archive ? QStringLiteral("start,add:%1,run").arg(ken)
                : QStringLiteral("start,add:%1,hold:%2,save,run").arg(ken, go),
        way, environment, [&](const QString& line, DriverEnd& end) {
            ++count;
            // The sample is in the working copy: the other program takes the file's lock, then the
            // save begins, or the end comes in the program's event loop.
            if (!holder && line == (archive ? QLatin1String("phase run") : QLatin1String("holding"))) {
                holder = std::make_unique<SqliteClientSession>(file, QStringLiteral("BEGIN EXCLUSIVE;"));
                if (archive)
                    end();
                else
                    touch(go);
            } else if (holder && line.startsWith(QLatin1String("waiting ")) && samePath(line.mid(8), file)) {
                if (!archive) {
                    end();
                } else if (waitedAfterTheEnd < 0) {
                    waitedAfterTheEnd = count;
                    if (letGo)
                        holder->send(QStringLiteral("COMMIT;"));
                }
            }
        });
    QVERIFY2(holder && holder->isReady(), holder ? holder->output().constData() : "no other program");
    QCOMPARE(holder->end(), 0);
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ended.lines.last(), QStringLiteral("ended"));
    // The end waited for the archive's lock, after it came.
    if (archive)
        QVERIFY2(waitedAfterTheEnd > ended.endedAt, qPrintable(ended.said()));
    QCOMPARE(fileHash(suite.projectDatabase()), before);
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{archive && !letGo ? QStringLiteral("PLOVA") : QStringLiteral("KALDOR")});
    keptAndTakenUp(
        suite, {ken},
        QStringLiteral("the end of the session while another program holds a file: %1").arg(QTest::currentDataTag()));
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
}

// ARCHIV.mdb replaced by a copy during the run (`cp ARCHIV.mdb x; mv x ARCHIV.mdb`, as a restore puts a
// file in place), then the end of the session by a terminate or a hang-up signal, with a sample typed
// and not saved, or saved before: the program's connection to the archive holds a file without a
// name, which SQLite does not write. The process is gone within 3 s, with exit status 0 and no box
// after the end; the hand-over row is back in the file the path names now, no journal is left beside
// it, and the rest of the end is done: a working copy with the unsaved sample is kept (and offered at
// the next start), one with nothing to save goes with its entry in the register of runs, and the next
// start asks nothing.
void TestFaults::endAfterTheArchiveWasReplaced_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("a terminate signal, a sample typed") << int(SIGTERM) << false;
    QTest::newRow("a hang-up signal, the sample saved") << int(SIGHUP) << true;
    if (m_full) {
        QTest::newRow("a hang-up signal, a sample typed") << int(SIGHUP) << false;
        QTest::newRow("a terminate signal, the sample saved") << int(SIGTERM) << true;
    }
}

void TestFaults::endAfterTheArchiveWasReplaced()
{
    QFETCH(int, signal);
    QFETCH(bool, savedFirst);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QString archive = suite.archiveDatabase();
    const QString ken = nextKen();
    bool replaced = false;
    const EndedRun ended =
        endedFromOutside(suite, QStringLiteral("start,add:%1,%2run").arg(ken, savedFirst ? "save," : ""),
                         QStringLiteral("term"), {}, [&](const QString& line, DriverEnd& end) {
                             if (line != QLatin1String("phase run") || replaced)
                                 return;
                             const QString copy = archive + QStringLiteral(".x");
                             replaced = QProcess::execute(QStringLiteral("cp"), {archive, copy}) == 0 &&
                                        QProcess::execute(QStringLiteral("mv"), {copy, archive}) == 0;
                             end.send(signal);
                         });
    QVERIFY2(replaced, qPrintable(ended.said()));
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    const QString said = ended.said();
    QCOMPARE(ended.lines.last(), QStringLiteral("ended"));
    QCOMPARE(sqliteClient(archive, QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
    QVERIFY2(!QFileInfo::exists(archive + QStringLiteral("-journal")), qPrintable(said));
    QCOMPARE(integrityCheck(archive), QStringLiteral("ok"));
    const QString what = QStringLiteral("ARCHIV.mdb replaced, then an end: %1").arg(QTest::currentDataTag());
    if (!savedFirst) {
        keptAndTakenUp(suite, {ken}, what);
        return;
    }
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files), QStringList());
    QVERIFY(sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
    checkAfterFault(what, &suite);
    const DriverRun next = run(QStringLiteral("start,quit"), {}, {}, &suite);
    QVERIFY2(next.exitCode == 0 && next.boxes().isEmpty(), qPrintable(next.lines.join('\n')));
}

// The end of the session (a terminate, interrupt or hang-up signal) while a page build waits for
// another program's lock on the working copy, with a sample typed and not saved: the other program
// holds the file (`BEGIN EXCLUSIVE`, every row read of the build waits for it) or only reads it (the
// build's first write waits for it). The end comes once the build is seen waiting: every later read
// and write of the build fails at once and says nothing, the process is gone within 3 s with exit
// status 0 and no box after the end, and the working copy with the sample is offered at the next start.
void TestFaults::endInAPageBuildWhileAnotherProgramHoldsTheWorkingCopy_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("other");
    const QString holds = QStringLiteral("BEGIN EXCLUSIVE;");
    const QString reads = QStringLiteral("BEGIN; SELECT COUNT(*) FROM [E1];");
    QTest::newRow("SIGTERM, another program holds it") << int(SIGTERM) << holds;
    QTest::newRow("SIGINT, another program holds it") << int(SIGINT) << holds;
    QTest::newRow("SIGHUP, another program holds it") << int(SIGHUP) << holds;
    QTest::newRow("SIGTERM, another program reads it") << int(SIGTERM) << reads;
    if (m_full) {
        QTest::newRow("SIGINT, another program reads it") << int(SIGINT) << reads;
        QTest::newRow("SIGHUP, another program reads it") << int(SIGHUP) << reads;
    }
}

void TestFaults::endInAPageBuildWhileAnotherProgramHoldsTheWorkingCopy()
{
    QFETCH(int, signal);
    QFETCH(QString, other);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QString file = suite.workingCopy();
    const QString go = suite.root() + QStringLiteral("/go");
    const QString ken = nextKen();
    const QByteArray before = fileHash(suite.projectDatabase());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));

    std::unique_ptr<SqliteClientSession> holder;
    qsizetype waits = 0;
    const EndedRun ended = endedFromOutside(
        suite, QStringLiteral("start,stages:%1:10,build:%2,run").arg(ken, go), QStringLiteral("term"), environment,
        [&](const QString& line, DriverEnd& end) {
            if (!holder && line == QLatin1String("holding")) {
                holder = std::make_unique<SqliteClientSession>(file, other);
                touch(go);
            } else if (holder && line.startsWith(QLatin1String("waiting ")) && samePath(line.mid(8), file)) {
                // The build waits with its whole wait before it.
                if (waits++ == 0)
                    end.send(signal);
            }
        });
    QVERIFY2(holder && holder->isReady(), holder ? holder->output().constData() : "no other program");
    QCOMPARE(holder->end(), 0);
    QVERIFY2(waits >= 1, qPrintable(ended.said()));
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ended.lines.last(), QStringLiteral("ended"));
    QCOMPARE(fileHash(suite.projectDatabase()), before);
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
    keptAndTakenUp(suite, {ken},
                   QStringLiteral("the end of the session in a page build while another program holds the working "
                                  "copy: %1")
                       .arg(QTest::currentDataTag()));
}

// A page build meets another program that reads the working copy, and nobody ends the session: the
// build waits for the reader once (shortened here), its one box names the working copy and says that
// another program reads it, and no later write of the build waits again or shows a box. Once the
// reader is gone, quitting saves the typed sample into the project.
void TestFaults::pageBuildThatMeetsAReader()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const QString file = suite.workingCopy();
    const QString go = suite.root() + QStringLiteral("/go");
    const QString gone = suite.root() + QStringLiteral("/gone");
    const QString ken = nextKen();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PLOVA_FAULT_STATEMENT_WAIT"), QStringLiteral("500"));

    std::unique_ptr<SqliteClientSession> holder;
    qsizetype waits = 0;
    const EndedRun run =
        endedFromOutside(suite, QStringLiteral("start,stages:%1:10,build:%2,hold:%3,quit").arg(ken, go, gone),
                         QStringLiteral("term"), environment, [&](const QString& line, DriverEnd&) {
                             if (!holder && line == QLatin1String("holding")) {
                                 holder = std::make_unique<SqliteClientSession>(
                                     file, QStringLiteral("BEGIN; SELECT COUNT(*) FROM [E1];"));
                                 touch(go);
                             } else if (line.startsWith(QLatin1String("waiting ")) && samePath(line.mid(8), file)) {
                                 ++waits;
                             } else if (holder && line == QLatin1String("returned build")) {
                                 holder->end();
                                 touch(gone);
                             }
                         });
    QVERIFY2(holder, qPrintable(run.said()));
    QVERIFY2(run.status() == 0 && run.lines.last() == QLatin1String("ended"), qPrintable(run.said()));
    const QString refused =
        QStringLiteral("box VB-Error: 3000 | Die Datenbank %1 wird gerade von einem anderen Programm gelesen und kann "
                       "jetzt nicht beschrieben werden. Bitte erneut versuchen, sobald das Programm mit dem Lesen "
                       "fertig ist.")
            .arg(QDir::toNativeSeparators(file));
    const qsizetype built = run.lineStarting(QStringLiteral("returned build"));
    QVERIFY2(built > 0, qPrintable(run.said()));
    QStringList untilBuilt;
    for (qsizetype i = 0; i < built; ++i)
        if (run.lines.at(i).startsWith(QLatin1String("box ")))
            untilBuilt << run.lines.at(i);
    QCOMPARE(untilBuilt, QStringList{refused});
    QVERIFY2(waits == 1, qPrintable(run.said()));
    QVERIFY(sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
    checkAfterFault(QStringLiteral("a page build that met a reader"), &suite);
}

// The end of the session (a terminate signal, or the X server going away) in the last phase of a print
// into a PDF file (its document made, or the file written: the driver holds the print at that step
// until the end has come), or while a dialog waits for its user (Datei › Auswahl, Datei ›
// Export-Import), with a sample typed and not saved: the process is gone within 3 s with no box, no
// PDF file is left, and the working copy with the sample is offered at the next start. With the
// sample saved before the dialog (nothing changed since): the working copy goes, with its entry in the
// register, the sample is in the project, and the next start offers nothing.
void TestFaults::endInAPrintOrWithADialogOpen_data()
{
    QTest::addColumn<QString>("way");
    // print:<the step of its last phase the end comes in>, or dialog:<the driver's dialog>
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("term while the print's document is made") << "term"
                                                             << "print:document" << false;
    QTest::newRow("term, Datei › Auswahl open") << "term"
                                                << "dialog:auswahl" << false;
    QTest::newRow("term, Datei › Auswahl open after a save") << "term"
                                                             << "dialog:auswahl" << true;
    if (m_full) {
        QTest::newRow("term while the print's file is written") << "term"
                                                                << "print:file" << false;
        QTest::newRow("X server gone while the print's document is made") << "xgone"
                                                                          << "print:document" << false;
        QTest::newRow("X server gone while the print's file is written") << "xgone"
                                                                         << "print:file" << false;
        QTest::newRow("term, Datei › Export-Import open") << "term"
                                                          << "dialog:expimp" << false;
        QTest::newRow("X server gone, Datei › Auswahl open") << "xgone"
                                                             << "dialog:auswahl" << false;
        QTest::newRow("X server gone, Datei › Export-Import open") << "xgone"
                                                                   << "dialog:expimp" << false;
        QTest::newRow("term, Datei › Export-Import open after a save") << "term"
                                                                       << "dialog:expimp" << true;
        QTest::newRow("X server gone, Datei › Auswahl open after a save") << "xgone"
                                                                          << "dialog:auswahl" << true;
    }
}

void TestFaults::endInAPrintOrWithADialogOpen()
{
    QFETCH(QString, way);
    QFETCH(QString, command);
    QFETCH(bool, savedFirst);
    if (way == QLatin1String("xgone") && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const auto forget = qScopeGuard([&] { m_typedIn.remove(&suite); });
    const bool printing = command.startsWith(QLatin1String("print:"));
    const QString step = command.section(QLatin1Char(':'), 1);
    const QString hold = suite.root() + QStringLiteral("/hold");
    QVERIFY(QDir().mkpath(hold));
    const QString printed = suite.root() + QStringLiteral("/Bericht.pdf");
    const QString ken = nextKen();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_FILE"), printed);
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_COPIES"), QStringLiteral("2"));
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_HOLD"), hold);
    const QString steps = printing ? QStringLiteral("start,add:%1,stages:STUFEN:10,build,print,run").arg(ken)
                                   : QStringLiteral("start,add:%1,%2dialog:%3,run")
                                         .arg(ken, savedFirst ? QStringLiteral("save,") : QString(), step);
    const QString shown =
        step == QLatin1String("auswahl") ? QStringLiteral("showing frmAUSWAHL") : QStringLiteral("showing frmEXPIMP");

    const EndedRun ended = endedFromOutside(suite, steps, way, environment, [&](const QString& line, DriverEnd& end) {
        if (!printing) {
            if (line == shown)
                end();
            return;
        }
        if (!line.startsWith(QLatin1String("print ")))
            return;
        const QString release = QDir(hold).filePath(line.mid(6));
        if (line.mid(6) == step)
            end();
        // The print goes on past the step it was held at once the program can have seen the end
        // (the signal sent, or the display connection found broken); whole before it has its name.
        QFile file(release + QStringLiteral(".part"));
        if (file.open(QIODevice::WriteOnly) && line.mid(6) == step && way == QLatin1String("xgone"))
            file.write("display");
        file.close();
        file.rename(release);
    });
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ended.lines.last(), QStringLiteral("ended"));
    const QString said = ended.said();
    QVERIFY2(ended.lines.contains(printing ? QStringLiteral("print ") + step : shown), qPrintable(said));
    QVERIFY(!QFileInfo::exists(printed));
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
    const QString what = QStringLiteral("the end of the session, %1").arg(QTest::currentDataTag());
    if (!savedFirst) {
        keptAndTakenUp(suite, printing ? QStringList{ken, QStringLiteral("STUFEN")} : QStringList{ken}, what);
        return;
    }
    // Nothing changed since the save: the working copy goes with its entry, the sample is in the project.
    QVERIFY2(said.contains(QStringLiteral("\nsaved\n")), qPrintable(said));
    QVERIFY(!QFileInfo::exists(suite.workingCopy()));
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files), QStringList());
    QVERIFY(sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT [KEN] FROM [E1]")).contains(ken));
    checkAfterFault(what, &suite);
    const DriverRun next = run(QStringLiteral("start,quit"), {}, {}, &suite);
    QVERIFY2(next.exitCode == 0 && next.boxes().isEmpty(), qPrintable(next.lines.join('\n')));
}

void TestFaults::cleanupTestCase()
{
    const QByteArray summary =
        QStringLiteral("%1 faults injected, %2 samples lost\n").arg(m_faults).arg(m_lost).toUtf8();
    qInfo("%d samples chosen away by a user's Yes to overwriting the project", m_chosenAway);
    std::fputs(summary.constData(), stdout);
    std::fflush(stdout);
    QCOMPARE(m_lost, 0);
    QVERIFY(m_faults > 0);
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
