// The suite the demo and the tests start from: layout, hand-over row, settings value, the demo
// samples as a laboratory would have entered them, and the developer-mode layout.
#include "SuiteBuilder.h"
#include "SuiteFixture.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/RecordSet.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace plova;
using plova::suite::SuiteBuilder;
using plova::test::SuiteFixture;

namespace {

// Each code names a flag column in E2 (planned) and in E5 (carried out); with a T in front it
// names the result column in E5, so SA goes with TSA. A code added here needs these three columns.
const QStringList testCodes = {"SA",   "AR",   "ATT", "GV",    "GVD",   "TD",   "WG",    "FD",    "LL",   "PV",   "RV",
                               "KSVO", "KSVM", "ED",  "RSVEA", "RSVMA", "DAVD", "DAVCU", "DAVUU", "DLVF", "DLVK", "WV"};

// Reads the single value of a COUNT query; the params fill the ? placeholders in their order.
std::int32_t count(Connection& db, const QString& sql, const QList<Variant>& params = {})
{
    return db.scalar(sql, params).toLong();
}

} // namespace

// Qt Test runs the private slots in the order declared. Each test builds its own temporary folder
// or SuiteFixture, so none relies on what another left behind.
class TestDatabaseSuite : public QObject
{
    Q_OBJECT

private slots:
    void demoSuiteIsBuiltOnceAndKept();
    // Qt Test pairs this slot by its _data suffix with the one below and runs that one once for
    // each row, so the two names must change together.
    void demoSuiteCommandTakesNoOptionForAFolder_data();
    void demoSuiteCommandTakesNoOptionForAFolder();
    void demoSamplesAreConsistent();
    void fixtureLayouts();
    void developerModeLayout();
    void pathsWithBlanksAndSpecialCharacters();
};

// Runs prepareDemo twice on the same folder with edits in between. The first call has to create
// the databases, the second has to find them and leave their contents alone.
void TestDatabaseSuite::demoSuiteIsBuiltOnceAndKept()
{
    QTemporaryDir dir;
    const QString suiteFolder = dir.path() + "/plova-demo";
    Settings settings;
    // Keeps the settings value that prepareDemo writes inside the temporary folder.
    settings.setFile(dir.path() + "/settings.ini");
    const SuiteBuilder builder(suiteFolder);
    const QString first = builder.prepareDemo("LABUSER", settings);
    QVERIFY(first.contains("8 samples"));

    QCOMPARE(settings.databasePath(), suiteFolder + "/DB");
    QVERIFY(QFile::exists(suiteFolder + "/DB/ARCHIV.mdb"));
    QVERIFY(QFile::exists(suiteFolder + "/DB/VORGABE.mdb"));
    QVERIFY(QFile::exists(suiteFolder + "/PROJEKTE/BV-2024.07/PLOVA.mdb"));
    {
        // Both connections end with this block, before the same files are opened again further
        // down.
        Connection archive(suiteFolder + "/DB/ARCHIV.mdb", Connection::archiveTables());
        RecordSet admin(archive, "SELECT * FROM [ADMIN] WHERE [BENUTZER]=?", {Variant("LABUSER")});
        QCOMPARE(admin.recordCount(), 1);
        QCOMPARE(admin.field("PROG").toString(), QStringLiteral("KALDOR"));
        QCOMPARE(admin.field("PROJEKTSPFAD").toString(), suiteFolder + "/PROJEKTE");
        QCOMPARE(admin.field("PROJEKT").toString(), QStringLiteral("BV-2024.07"));
        QVERIFY(!admin.field("BEARBEITER").toString().isEmpty());
        Connection presets(suiteFolder + "/DB/VORGABE.mdb", Connection::presetTables());
        QCOMPARE(count(presets, "SELECT COUNT(*) FROM [PLOVA_VE2] WHERE [IDK]=1"), 4);
    }

    // Work done in the suite survives the next start of the demo; a new user gets a row.
    {
        Connection project(suiteFolder + "/PROJEKTE/BV-2024.07/PLOVA.mdb", Connection::projectTables());
        project.execute("UPDATE [E1] SET [KOM]='geändert' WHERE [ID]=1");
        Connection archive(suiteFolder + "/DB/ARCHIV.mdb", Connection::archiveTables());
        // Replaces the KALDOR that the first run wrote, so a row written anew by the second run
        // would show.
        archive.execute("UPDATE [ADMIN] SET [PROG]='PLOVA'");
    }
    // Without this detour the databasePath check after the second run would pass on the value left
    // by the first one.
    settings.setDatabasePath("/elsewhere");
    const QString second = builder.prepareDemo("OTHERUSER", settings);
    QVERIFY2(!second.contains("samples"), qPrintable(second));
    QCOMPARE(settings.databasePath(), suiteFolder + "/DB");
    Connection project(suiteFolder + "/PROJEKTE/BV-2024.07/PLOVA.mdb", Connection::projectTables());
    QCOMPARE(project.scalar("SELECT [KOM] FROM [E1] WHERE [ID]=1").toString(), QStringLiteral("geändert"));
    Connection archive(suiteFolder + "/DB/ARCHIV.mdb", Connection::archiveTables());
    // One row for LABUSER from the first run and one for OTHERUSER from the second. A rebuilt
    // archive would hold just one.
    QCOMPARE(count(archive, "SELECT COUNT(*) FROM [ADMIN]"), 2);
    QCOMPARE(archive.scalar("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]='LABUSER'").toString(),
             QStringLiteral("PLOVA"));
}

void TestDatabaseSuite::demoSuiteCommandTakesNoOptionForAFolder_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    // Help that was asked for is normal output with exit code 0; a rejected argument gives code 2
    // and the same usage text on the error output.
    QTest::addColumn<bool>("usageOnOutput"); // else on the error output
    QTest::newRow("--help") << "--help" << 0 << true;
    QTest::newRow("-h") << "-h" << 0 << true;
    QTest::newRow("unknown option") << "--force" << 2 << false;
    // Even a dash without a name after it counts as an option and not as a folder called "-".
    QTest::newRow("a lone dash") << "-" << 2 << false;
}

void TestDatabaseSuite::demoSuiteCommandTakesNoOptionForAFolder()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(bool, usageOnOutput);
    QTemporaryDir dir;
    const QString settingsFile = dir.path() + "/settings.ini";
    {
        // Writes a value the command could overwrite. The Settings object is gone before the bytes
        // of the file are read for the later comparison.
        Settings settings;
        settings.setFile(settingsFile);
        settings.setDatabasePath("/lab/DB");
    }
    QFile before(settingsFile);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = before.readAll();
    before.close();

    QProcess command;
    // A relative argument such as --force, if taken for a folder, would be created here and appear
    // in the directory listing at the end.
    command.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The command is a process of its own, so it learns of the test's settings file through the
    // environment.
    environment.insert(Settings::environmentVariable(), settingsFile);
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(PLOVA_DEMO_SUITE), {argument});
    QVERIFY(command.waitForFinished(60000));
    QCOMPARE(command.exitStatus(), QProcess::NormalExit);
    QCOMPARE(command.exitCode(), exitCode);
    const QByteArray usage = usageOnOutput ? command.readAllStandardOutput() : command.readAllStandardError();
    QVERIFY2(usage.startsWith("usage: plova-demo-suite <suite folder>\n"), usage.constData());

    // Nothing was made and the settings value is the user's.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"settings.ini"});
    QFile after(settingsFile);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Compares bytes, so even rewriting the file with the same value in another form would fail.
    QCOMPARE(after.readAll(), settingsBefore);
}

void TestDatabaseSuite::demoSamplesAreConsistent()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    const int samples = SuiteFixture::demoSampleCount();
    QVERIFY(samples >= 6);
    QCOMPARE(count(*db, "SELECT COUNT(*) FROM [E1]"), samples);
    // Together with the plain count this shows that the KEN values are unique and not null,
    // because COUNT(DISTINCT) skips nulls and counts duplicates once.
    QCOMPARE(count(*db, "SELECT COUNT(DISTINCT [KEN]) FROM [E1]"), samples);
    QCOMPARE(count(*db, "SELECT COUNT(*) FROM [E1] WHERE [ID]=0"), 0);
    // Saved through the input form: one E2 and one E5 row per sample.
    QCOMPARE(count(*db, "SELECT COUNT(DISTINCT [ID]) FROM [E2]"), samples);
    // As many rows as distinct IDs means that no sample has a second E2 row.
    QCOMPARE(count(*db, "SELECT COUNT(*) FROM [E2]"), samples);
    QCOMPARE(count(*db, "SELECT COUNT(*) FROM [E5]"), samples);
    RecordSet active(*db, "SELECT [KEN] FROM [E1] WHERE [AKT]=true");
    QCOMPARE(active.recordCount(), 1);
    QCOMPARE(active.field("KEN").toString(), SuiteFixture::activeDemoSample());

    // Adds up the done flags over the samples, so that the checks in the loop cannot pass merely
    // because nothing was carried out.
    int carriedOut = 0;
    RecordSet e2(*db, "SELECT * FROM [E2] ORDER BY [ID]");
    for (; !e2.atEnd(); e2.moveNext()) {
        const Variant id = e2.field("ID");
        const QString sample = db->scalar("SELECT [KEN] FROM [E1] WHERE [ID]=?", {id}).toString();
        RecordSet e5(*db, "SELECT * FROM [E5] WHERE [ID]=?", {id});
        for (const QString& code : testCodes) {
            const int planned = e2.field(code).toInteger();
            const int done = e5.field(code).toInteger();
            const QString result = e5.field("T" + code).toMessageText();
            const QString where = sample + " " + code;
            QVERIFY2(planned == 0 || planned == 1, qPrintable(where));
            // A test is carried out only when it was planned, and then it has its result.
            QVERIFY2(done == 0 || planned == 1, qPrintable(where));
            // Holds both ways: a result text without the done flag fails, and so does a done flag
            // without a text.
            QCOMPARE(!result.isEmpty(), done == 1);
            carriedOut += done;
        }
        // Planned tests have their parameters and stage lists.
        const auto hasStages = [&](const char* table) {
            // A placeholder can stand for a value but not for a table name, hence arg() for the
            // table and a parameter for the ID.
            return count(*db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [ID]=?").arg(table), {id}) > 0;
        };
        // A parameter column is filled exactly when a test that uses it is planned, and null
        // otherwise. KSVO and KSVM share SIKO, so either one is enough.
        QCOMPARE(!e2.field("SIKO").isNull(), e2.field("KSVO").toInteger() == 1 || e2.field("KSVM").toInteger() == 1);
        QCOMPARE(!e2.field("EDD").isNull(), e2.field("ED").toInteger() == 1);
        QCOMPARE(!e2.field("DLVFI").isNull(), e2.field("DLVF").toInteger() == 1);
        QCOMPARE(!e2.field("DLVKI").isNull(), e2.field("DLVK").toInteger() == 1);
        QCOMPARE(!e2.field("TWV").isNull(), e2.field("WV").toInteger() == 1);
        // The same rule for stage lists: E3 serves two tests and E4 three, and rows without a
        // planned test would fail too.
        QCOMPARE(hasStages("E3"), e2.field("RSVEA").toInteger() == 1 || e2.field("RSVMA").toInteger() == 1);
        QCOMPARE(hasStages("E4"), e2.field("DAVD").toInteger() == 1 || e2.field("DAVCU").toInteger() == 1 ||
                                      e2.field("DAVUU").toInteger() == 1);
        // Stages are numbered from 0 without gaps.
        for (const char* table : {"E3", "E4"}) {
            // The -1 makes a sample without stages fit the same formula: count 0, highest number
            // -1. With stages 0, 1 and 2 the count is 3 and the highest number 2.
            const auto sql =
                QStringLiteral("SELECT COUNT(*), COALESCE(MAX([NR]), -1) FROM [%1] WHERE [ID]=?").arg(table);
            RecordSet nr(*db, sql, {id});
            QCOMPARE(nr.field(1).toLong(), nr.field(0).toLong() - 1);
        }
    }
    QVERIFY(carriedOut > 10);
    QVERIFY(count(*db, "SELECT COUNT(*) FROM [A1]") > 0);
    QCOMPARE(count(*db, "SELECT COUNT(*) FROM [A1] WHERE [ID]=1 AND [BONEU]=false"), 1);
}

void TestDatabaseSuite::fixtureLayouts()
{
    SuiteFixture::Options options;
    options.user = "LABUSER";
    options.project = "P-17";
    // The project database is still made, but its E1 table stays empty.
    options.demoSamples = false;
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    QCOMPARE(suite.programFolder(), suite.suiteFolder() + "/PLOVA");
    QVERIFY(QFile::exists(suite.templateDatabase()));
    QCOMPARE(suite.projectDatabase(), suite.suiteFolder() + "/PROJEKTE/P-17/PLOVA.mdb");
    QCOMPARE(count(*suite.openProject(), "SELECT COUNT(*) FROM [E1]"), 0);
    QCOMPARE(suite.workingCopy(), suite.suiteFolder() + "/BENUTZER/LABUSER/PLOVA.mdb");
    // The fixture names the path of the working copy without creating the file.
    QVERIFY(!QFile::exists(suite.workingCopy()));
    QCOMPARE(count(*suite.openArchive(), "SELECT COUNT(*) FROM [ADMIN] WHERE [BENUTZER]='LABUSER'"), 1);

    Environment environment = Environment::forTests();
    // Carries the folders, the user and the database path of the fixture over into the
    // Environment, which the next four checks read back.
    suite.configure(environment);
    QCOMPARE(environment.programFolder(), suite.programFolder());
    QCOMPARE(environment.suiteFolder(), suite.suiteFolder());
    QCOMPARE(environment.userName(), QStringLiteral("LABUSER"));
    QCOMPARE(environment.settings().databasePath(), suite.databaseFolder());

    // Pieces left out on request, for the start-up's failure paths.
    options.adminRow = false;
    options.projectFolder = false;
    options.templateDatabase = false;
    // User, project and the missing demo samples carry over from the options above; just the three
    // pieces switched off here differ.
    SuiteFixture broken(options);
    // A piece left out on request is no error, so the fixture still reports itself valid. The
    // archive exists as well, with an empty ADMIN table.
    QVERIFY2(broken.isValid(), qPrintable(broken.errorText()));
    QVERIFY(!QFile::exists(broken.templateDatabase()));
    QVERIFY(!QDir(broken.projectFolder()).exists());
    QCOMPARE(count(*broken.openArchive(), "SELECT COUNT(*) FROM [ADMIN]"), 0);
}

void TestDatabaseSuite::developerModeLayout()
{
    SuiteFixture::Options options;
    options.developerMode = true;
    SuiteFixture suite(options);
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    QVERIFY(suite.programFolder().contains("SOURCE"));
    QVERIFY(QFile::exists(suite.templateDatabase()));
    // In this layout the project folder lies directly in the suite folder, without the PROJEKTE
    // level.
    QCOMPARE(suite.projectsFolder(), suite.suiteFolder());
    QCOMPARE(suite.projectDatabase(), suite.suiteFolder() + "/TE0000.00/PLOVA.mdb");
    QCOMPARE(count(*suite.openProject(), "SELECT COUNT(*) FROM [E1]"), SuiteFixture::demoSampleCount());
    QVERIFY(!QFile::exists(suite.archiveDatabase()));
    QVERIFY(!QFile::exists(suite.presetsDatabase()));
    Environment environment = Environment::forTests();
    suite.configure(environment);
    QCOMPARE(environment.suiteFolder(), suite.suiteFolder());
    // There is no archive or presets database to point to, so the settings value stays empty.
    QVERIFY(environment.settings().databasePath().isEmpty());
}

void TestDatabaseSuite::pathsWithBlanksAndSpecialCharacters()
{
    QTemporaryDir dir;
    // In a URI # starts the fragment, ? the query and % an escape. A path passed on as a URI
    // without escaping would be cut at the # and lead to another file.
    const QString folder = dir.path() + "/Projekt Müller #2 ?50%";
    SuiteBuilder::createProject(folder, false);
    const QString path = folder + "/PLOVA.mdb";
    Connection db(path, Connection::projectTables());
    db.execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (1,'B1')");
    // Listed while the connection is open and after a write, so a stray file under a shortened
    // name or one left beside the database would show.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"PLOVA.mdb"});
    db.close();
    // Opening a missing database has to throw; the listing that follows checks that no empty
    // ARCHIV.mdb was created on the way.
    QVERIFY_THROWS_EXCEPTION(VbError, Connection(folder + "/ARCHIV.mdb", {}));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"PLOVA.mdb"});
    // A new connection has to find the row, which shows that it reached the file under this very
    // path.
    Connection again(path, Connection::projectTables());
    QCOMPARE(count(again, "SELECT COUNT(*) FROM [E1]"), 1);
}

QTEST_MAIN(TestDatabaseSuite)
#include "tst_database_suite.moc"
