// The end of the session while another program holds ARCHIV.mdb, through the program itself (the fault
// driver's run of the real main window): a terminate signal, the X server going away, both one after
// the other, and a start stopped after its hand-over. The other program takes the archive's lock
// first; the end comes once the program is seen where it is to come (started, or holding after the
// start's copy). The process is gone within 3 s with exit status 0 and no box after the end. The
// hand-over row goes back when the other program lets go while the program waits for it, and stays
// otherwise, which the next start takes as it takes any run that ended.

#include "SqliteClient.h"
#include "SuiteFixture.h"

#include "XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace plova::test;

namespace {

QString prog(const SuiteFixture& suite)
{
    return sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")).join(QLatin1Char('|'));
}

} // namespace

class TestEndWaits : public QObject
{
    Q_OBJECT

private slots:
    void endWhileAnotherProgramHoldsTheArchive_data();
    void endWhileAnotherProgramHoldsTheArchive();
    void endWhileAPageBuildWaitsForTheWorkingCopy_data();
    void endWhileAPageBuildWaitsForTheWorkingCopy();
};

void TestEndWaits::endWhileAnotherProgramHoldsTheArchive_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("letGo");
    QTest::newRow("a terminate signal") << "term" << false;
    QTest::newRow("a terminate signal, the archive let go while the hand-back waits") << "term" << true;
    QTest::newRow("the X server's end") << "xgone" << false;
    QTest::newRow("the X server's end, the archive let go while the hand-back waits") << "xgone" << true;
    QTest::newRow("a terminate signal, then the X server's end") << "term,xgone" << false;
    QTest::newRow("a start stopped after the hand-over") << "start" << false;
}

void TestEndWaits::endWhileAnotherProgramHoldsTheArchive()
{
    QFETCH(QString, ending);
    QFETCH(bool, letGo);
    const bool onDisplay = ending.contains(QLatin1String("xgone"));
    const bool inTheStart = ending == QLatin1String("start");
    if (onDisplay && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString archive = QFileInfo(suite.archiveDatabase()).canonicalFilePath();
    const QString go = suite.root() + QStringLiteral("/go");

    QProcess xServer;
    const auto noServer = qScopeGuard([&] {
        xServer.kill();
        xServer.waitForFinished();
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));
    if (onDisplay) {
        const QString display = startXServer(xServer);
        QVERIFY2(!display.isEmpty(), "Xvfb does not tell its display");
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        environment.insert(QStringLiteral("PLOVA_FAULT_X11"), QStringLiteral("1"));
    }
    if (inTheStart) {
        environment.insert(QStringLiteral("PLOVA_FAULT_SAY_COPIED"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PLOVA_FAULT_HOLD_COPIED"), go);
    }
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(QStringLiteral(PLOVA_FAULT_DRIVER),
                 {suite.programFolder(), suite.settingsFile(), suite.options().user,
                  inTheStart ? QStringLiteral("start") : QStringLiteral("start,run")});
    QVERIFY(driver.waitForStarted());

    std::unique_ptr<SqliteClientSession> holder;
    QStringList lines;
    qsizetype endedAt = -1;
    bool xServerKilled = false;
    bool letGoSent = false;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceTheEnd;
    const auto end = [&](const QString& how) {
        if (!sinceTheEnd.isValid())
            sinceTheEnd.start();
        if (endedAt < 0)
            endedAt = lines.size();
        if (how == QLatin1String("xgone")) {
            xServer.kill();
            xServerKilled = true;
        } else {
            ::kill(pid_t(driver.processId()), SIGTERM);
        }
    };
    const auto take = [&] {
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            lines << line;
            // The program runs (or holds after the start's copy): another program takes the archive's
            // lock, then the end comes.
            const bool ready =
                inTheStart ? line.startsWith(QLatin1String("copied ")) : line == QLatin1String("started 1");
            if (ready && !holder) {
                holder =
                    std::make_unique<SqliteClientSession>(suite.archiveDatabase(), QStringLiteral("BEGIN EXCLUSIVE;"));
                QVERIFY2(holder->isReady(), holder->output().constData());
                end(ending.section(QLatin1Char(','), 0, 0) == QLatin1String("xgone") ? QStringLiteral("xgone")
                                                                                     : QStringLiteral("term"));
                if (inTheStart) {
                    QFile file(go);
                    QVERIFY(file.open(QIODevice::WriteOnly));
                }
            }
            // Seen waiting for the archive after the end: the other program lets go, or a second end comes.
            if (endedAt >= 0 && line.startsWith(QLatin1String("waiting ")) &&
                QFileInfo(line.mid(8)).canonicalFilePath() == archive) {
                if (letGo && !letGoSent) {
                    holder->send(QStringLiteral("COMMIT;"));
                    letGoSent = true;
                }
                if (ending == QLatin1String("term,xgone") && !xServerKilled)
                    end(QStringLiteral("xgone"));
            }
        }
    };
    while (driver.state() == QProcess::Running && clock.elapsed() < 120000) {
        driver.waitForReadyRead(10);
        take();
    }
    const qint64 gone = sinceTheEnd.isValid() ? sinceTheEnd.elapsed() : -1;
    if (driver.state() == QProcess::Running) {
        driver.kill();
        driver.waitForFinished();
    }
    take();
    const QString said = lines.join(QLatin1Char('\n'));

    QVERIFY2(endedAt >= 0, qPrintable(said));
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0,
             qPrintable(QStringLiteral("exit code %1\n").arg(driver.exitCode()) + said));
    qInfo("%s: gone %lld ms after the end", QTest::currentDataTag(), gone);
    QVERIFY2(gone < 3000, qPrintable(QStringLiteral("%1 ms\n").arg(gone) + said));
    for (qsizetype i = endedAt; i < lines.size(); ++i)
        QVERIFY2(!lines.at(i).startsWith(QLatin1String("box ")), qPrintable(said));
    // The hand-back waited for the archive, which was held.
    QVERIFY2(lines.filter(QStringLiteral("waiting ")).size() > 0, qPrintable(said));
    QVERIFY(holder);
    QCOMPARE(holder->end(), 0);

    // Nothing of the run is left but what a run that ended leaves: its row, unless the archive let go.
    QCOMPARE(prog(suite), letGo ? QStringLiteral("KALDOR") : QStringLiteral("PLOVA"));
    QStringList userFiles = QFileInfo(suite.workingCopy()).dir().entryList(QDir::Files);
    userFiles.removeAll(QStringLiteral("PLOVA.verified"));
    QCOMPARE(userFiles, QStringList{QStringLiteral("PLOVA.lock")});
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files).size(), 0);

    // The next start takes it so: it runs, offers nothing, and its quit hands the row back.
    QProcess next;
    next.setProcessChannelMode(QProcess::MergedChannels);
    next.start(QStringLiteral(PLOVA_FAULT_DRIVER),
               {suite.programFolder(), suite.settingsFile(), suite.options().user, QStringLiteral("start,quit")});
    QVERIFY(next.waitForFinished(60000));
    const QString nextSaid = QString::fromUtf8(next.readAll());
    QCOMPARE(next.exitCode(), 0);
    QVERIFY2(nextSaid.contains(QStringLiteral("started 1")) && !nextSaid.contains(QStringLiteral("box ")),
             qPrintable(nextSaid));
    QCOMPARE(prog(suite), QStringLiteral("KALDOR"));
}

void TestEndWaits::endWhileAPageBuildWaitsForTheWorkingCopy_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("a terminate signal") << "term";
    QTest::newRow("the X server's end") << "xgone";
}

// Another program reads the working copy while Calculate builds a page: the build's commit waits for
// that reader with the window's thread inside SQLite, where no event arrives. The end comes once the
// program is seen waiting: the process is gone within 3 s with exit status 0 and no box after the end,
// the working copy is whole and kept for the next start with the sample the build was working on, and
// the project database is as it was.
void TestEndWaits::endWhileAPageBuildWaitsForTheWorkingCopy()
{
    QFETCH(QString, ending);
    const bool onDisplay = ending == QLatin1String("xgone");
    if (onDisplay && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString workingCopy = suite.workingCopy();
    const QString go = suite.root() + QStringLiteral("/go");
    const QByteArray project =
        sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT COUNT(*) FROM [E1]")).join(' ').toUtf8();

    QProcess xServer;
    const auto noServer = qScopeGuard([&] {
        xServer.kill();
        xServer.waitForFinished();
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PLOVA_FAULT_WAITS"), QStringLiteral("1"));
    if (onDisplay) {
        const QString display = startXServer(xServer);
        QVERIFY2(!display.isEmpty(), "Xvfb does not tell its display");
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        environment.insert(QStringLiteral("PLOVA_FAULT_X11"), QStringLiteral("1"));
    }
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(QStringLiteral(PLOVA_FAULT_DRIVER),
                 {suite.programFolder(), suite.settingsFile(), suite.options().user,
                  QStringLiteral("start,stages:STUFEN:20,hold:%1,build,run").arg(go)});
    QVERIFY(driver.waitForStarted());

    std::unique_ptr<SqliteClientSession> reader;
    QStringList lines;
    qsizetype endedAt = -1;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceTheEnd;
    const auto take = [&] {
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            lines << line;
            // The sample is in the working copy: another program begins to read it, then the build starts.
            if (line == QLatin1String("holding") && !reader) {
                reader = std::make_unique<SqliteClientSession>(workingCopy,
                                                               QStringLiteral("BEGIN; SELECT COUNT(*) FROM [E1];"));
                QVERIFY2(reader->isReady(), reader->output().constData());
                QFile file(go);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            if (endedAt < 0 && line.startsWith(QLatin1String("waiting ")) &&
                QFileInfo(line.mid(8)).canonicalFilePath() == QFileInfo(workingCopy).canonicalFilePath()) {
                endedAt = lines.size();
                sinceTheEnd.start();
                if (onDisplay)
                    xServer.kill();
                else
                    ::kill(pid_t(driver.processId()), SIGTERM);
            }
        }
    };
    while (driver.state() == QProcess::Running && clock.elapsed() < 120000) {
        driver.waitForReadyRead(10);
        take();
    }
    const qint64 gone = sinceTheEnd.isValid() ? sinceTheEnd.elapsed() : -1;
    if (driver.state() == QProcess::Running) {
        driver.kill();
        driver.waitForFinished();
    }
    take();
    const QString said = lines.join(QLatin1Char('\n'));

    QVERIFY2(endedAt >= 0, qPrintable(said));
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0,
             qPrintable(QStringLiteral("exit code %1\n").arg(driver.exitCode()) + said));
    qInfo("%s: gone %lld ms after the end", QTest::currentDataTag(), gone);
    QVERIFY2(gone < 3000, qPrintable(QStringLiteral("%1 ms\n").arg(gone) + said));
    for (qsizetype i = endedAt; i < lines.size(); ++i)
        QVERIFY2(!lines.at(i).startsWith(QLatin1String("box ")), qPrintable(said));
    QVERIFY(reader);
    QCOMPARE(reader->end(), 0);

    QCOMPARE(integrityCheck(workingCopy), QStringLiteral("ok"));
    QCOMPARE(sqliteClient(workingCopy, QStringLiteral("SELECT COUNT(*) FROM [E3] WHERE [ID]=(SELECT [ID] FROM [E1] "
                                                      "WHERE [KEN]='STUFEN')")),
             QStringList{QStringLiteral("20")});
    QCOMPARE(sqliteClient(suite.projectDatabase(), QStringLiteral("SELECT COUNT(*) FROM [E1]")).join(' ').toUtf8(),
             project);
    QCOMPARE(prog(suite), QStringLiteral("KALDOR"));

    // The next start offers the working copy with the sample.
    QProcess next;
    next.setProcessChannelMode(QProcess::MergedChannels);
    next.start(QStringLiteral(PLOVA_FAULT_DRIVER),
               {suite.programFolder(), suite.settingsFile(), suite.options().user, QStringLiteral("start,quit")});
    QVERIFY(next.waitForFinished(60000));
    const QString nextSaid = QString::fromUtf8(next.readAll());
    QCOMPARE(next.exitCode(), 0);
    QVERIFY2(nextSaid.contains(QStringLiteral("Programm wurde während der Ausführung unterbrochen!")),
             qPrintable(nextSaid));
}

QTEST_GUILESS_MAIN(TestEndWaits)
#include "tst_endwaits.moc"
