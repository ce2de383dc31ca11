// The end of the session while another program holds ARCHIV.mdb, through the program itself (the fault
// driver's run of the real main window): a terminate signal, the X server going away, both one after
// the other, and a start stopped after its hand-over. The other program takes the archive's lock
// first; the end comes once the program is seen where it is to come (started, or holding after the
// start's copy). The process is gone within 3 s with exit status 0 and no box after the end. The
// hand-over row goes back when the other program lets go while the program waits for it, and stays
// otherwise, which the next start takes as it takes any run that ended.

#include "SqliteClient.h"
#include "SuiteFixture.h"

#include "EndedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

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
    void initTestCase();
    void endWhileAnotherProgramHoldsTheArchive_data();
    void endWhileAnotherProgramHoldsTheArchive();
    void endWhileAPageBuildWaitsForTheWorkingCopy_data();
    void endWhileAPageBuildWaitsForTheWorkingCopy();
};

void TestEndWaits::initTestCase()
{
    // The program speaks its locale's language; the box looked for after the end is German.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qunsetenv("LANGUAGE");
}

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

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));
    if (inTheStart) {
        environment.insert(QStringLiteral("PLOVA_FAULT_SAY_COPIED"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PLOVA_FAULT_HOLD_COPIED"), go);
    }
    std::unique_ptr<SqliteClientSession> holder;
    bool letGoSent = false;
    const EndedRun ended = runDriver(
        suite, inTheStart ? QStringLiteral("start") : QStringLiteral("start,run"),
        onDisplay ? QStringLiteral("xgone") : QStringLiteral("term"), environment,
        [&](const QString& line, DriverEnd& end) {
            // The program runs (or holds after the start's copy): another program takes the archive's
            // lock, then the end comes.
            const bool ready =
                inTheStart ? line.startsWith(QLatin1String("copied ")) : line == QLatin1String("started 1");
            if (ready && !holder) {
                holder =
                    std::make_unique<SqliteClientSession>(suite.archiveDatabase(), QStringLiteral("BEGIN EXCLUSIVE;"));
                QVERIFY2(holder->isReady(), holder->output().constData());
                end.by(ending.section(QLatin1Char(','), 0, 0) == QLatin1String("xgone") ? QStringLiteral("xgone")
                                                                                        : QStringLiteral("term"));
                if (inTheStart) {
                    QFile file(go);
                    QVERIFY(file.open(QIODevice::WriteOnly));
                }
            }
            // Seen waiting for the archive after the end: the other program lets go, or a second end comes.
            if (end.came() && line.startsWith(QLatin1String("waiting ")) &&
                QFileInfo(line.mid(8)).canonicalFilePath() == archive) {
                if (letGo && !letGoSent) {
                    holder->send(QStringLiteral("COMMIT;"));
                    letGoSent = true;
                }
                if (ending == QLatin1String("term,xgone"))
                    end.by(QStringLiteral("xgone"));
            }
        });
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    // The hand-back waited for the archive, which was held.
    QVERIFY2(ended.lines.filter(QStringLiteral("waiting ")).size() > 0, qPrintable(ended.said()));
    QVERIFY(holder);
    QCOMPARE(holder->end(), 0);

    // Nothing of the run is left but what a run that ended leaves: its row, unless the archive let go.
    QCOMPARE(prog(suite), letGo ? QStringLiteral("KALDOR") : QStringLiteral("PLOVA"));
    QStringList userFiles = QFileInfo(suite.workingCopy()).dir().entryList(QDir::Files);
    userFiles.removeAll(QStringLiteral("PLOVA.verified"));
    QCOMPARE(userFiles, QStringList{QStringLiteral("PLOVA.lock")});
    QCOMPARE(QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users")).entryList(QDir::Files).size(), 0);

    // The next start takes it so: it runs, offers nothing, and its quit hands the row back.
    const EndedRun next = runDriver(suite, QStringLiteral("start,quit"));
    const QString nextSaid = next.said();
    QCOMPARE(next.status(), 0);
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

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_SAY_WAITING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PLOVA_FAULT_WAITS"), QStringLiteral("1"));
    std::unique_ptr<SqliteClientSession> reader;
    const EndedRun ended =
        runDriver(suite, QStringLiteral("start,stages:STUFEN:20,hold:%1,build,run").arg(go), ending, environment,
                  [&](const QString& line, DriverEnd& end) {
                      // The sample is in the working copy: another program begins to read it, then the build starts.
                      if (line == QLatin1String("holding") && !reader) {
                          reader = std::make_unique<SqliteClientSession>(
                              workingCopy, QStringLiteral("BEGIN; SELECT COUNT(*) FROM [E1];"));
                          QVERIFY2(reader->isReady(), reader->output().constData());
                          QFile file(go);
                          QVERIFY(file.open(QIODevice::WriteOnly));
                      }
                      if (line.startsWith(QLatin1String("waiting ")) &&
                          QFileInfo(line.mid(8)).canonicalFilePath() == QFileInfo(workingCopy).canonicalFilePath())
                          end();
                  });
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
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
    const EndedRun next = runDriver(suite, QStringLiteral("start,quit"));
    const QString nextSaid = next.said();
    QCOMPARE(next.status(), 0);
    QVERIFY2(nextSaid.contains(QStringLiteral("Programm wurde während der Ausführung unterbrochen!")),
             qPrintable(nextSaid));
}

QTEST_GUILESS_MAIN(TestEndWaits)
#include "tst_endwaits.moc"
