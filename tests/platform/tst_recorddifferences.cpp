// What writing a copy over the project database would remove or change there, record by record: the
// records the project holds and the copy lacks, those both hold differently, named so that the user
// can tell them apart; read through the copy's connection without writing either file, whatever
// another program does with the project meanwhile.

#include "DatabaseFactory.h"
#include "FileHash.h"
#include "ProcessorWait.h"
#include "SqliteClient.h"

#include "platform/Connection.h"
#include "platform/DatabaseLocks.h"
#include "platform/RecordDifferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sqlite3.h>

using namespace plova;
using plova::test::fileHash;
using plova::test::sqliteClient;

namespace {

const QString kens = QStringLiteral("SELECT [KEN] FROM [E1] ORDER BY [ID];");

// Four records in a copy that the project database starts out equal to: the multi-sample record 0
// (no identification, the comment of the multi-sample evaluation in M1), B1 with stages and a
// diagram, B2 with stages, B3 with its identification alone and no comment.
const char* const records =
    "INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (0,NULL,NULL,0),(1,'B1','Lehm',1),(2,'B2','Sand',0),"
    "(3,'B3',NULL,0);"
    "INSERT INTO [E2] ([ID],[BP],[TP]) VALUES (1,'BP 1',1.5),(2,'BP 2',2.5);"
    "INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (1,1,100),(1,2,200),(2,1,50),(2,2,100);"
    "INSERT INTO [A1] ([ID],[BONEU]) VALUES (0,1),(1,0);"
    "INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Drei Proben');"
    "INSERT INTO [G0] ([ID],[IDOBJEKT],[XMIN],[XMAX]) VALUES (1,110,0,10);"
    "INSERT INTO [G2_2] ([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) VALUES (1,110,'K1',1,1,0.5,1),"
    "(1,110,'K1',1,2,1,2);";

// Whether a connection still waits for another program's lock with a wait of its own once a step on it
// is over: a statement that meets a lock begins to wait.
bool waitsForLocks(Connection& connection)
{
    const QString path = QFileInfo(connection.filePath()).canonicalFilePath();
    bool waited = false;
    LockWait::setWhenWaiting(
        [&](const QString& file) { waited = waited || QFileInfo(file).canonicalFilePath() == path; });
    connection.setLockWaitMilliseconds(50);
    {
        plova::test::SqliteClientSession other(path, QStringLiteral("BEGIN EXCLUSIVE;"));
        try {
            connection.scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]"));
        } catch (const VbError&) {
            // Refused after the wait, as it should be.
        }
    }
    connection.setLockWaitMilliseconds(StatementWaitMilliseconds);
    LockWait::setWhenWaiting({});
    return waited;
}

// A copy with the records above and a project database made from it, side by side in a folder of
// their own. The copy is read through a connection of this process, as the save holds it.
class Databases
{
public:
    // `more`: what both hold besides the records above.
    explicit Databases(const QString& more = {})
    {
        m_copy = m_dir.path() + QStringLiteral("/copy.mdb");
        m_project = m_dir.path() + QStringLiteral("/PROJEKT/PLOVA.mdb");
        QDir(m_dir.path()).mkpath(QStringLiteral("PROJEKT"));
        suite::DatabaseFactory::create(m_copy, suite::Schema::Project);
        changeCopy(QString::fromUtf8(records) + more);
        closeConnection();
        QFile::copy(m_copy, m_project);
    }

    const QString& copy() const { return m_copy; }
    const QString& project() const { return m_project; }

    // Runs the statements of `sql` on the copy through its connection, as the user's commands would.
    void changeCopy(const QString& sql)
    {
        for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty())
                connection().execute(statement);
        }
    }

    Connection& connection()
    {
        if (!m_connection)
            m_connection = std::make_unique<Connection>(m_copy, Connection::projectTables(), QStringLiteral("copy"));
        return *m_connection;
    }
    void closeConnection() { m_connection.reset(); }

    // The schemas the copy's connection has attached besides its own.
    QStringList attached()
    {
        QStringList names;
        QSqlQuery query(connection().database());
        if (query.exec(QStringLiteral("SELECT name FROM pragma_database_list WHERE name <> 'main'"))) {
            while (query.next())
                names << query.value(0).toString();
        }
        return names;
    }

    RecordDifferences compare(const std::function<bool()>& keepGoing = {}, const QList<qint64>& before = {})
    {
        return RecordDifferences::between(connection().database(), m_project, keepGoing, before);
    }

    // The files beside the project database.
    QStringList projectFolder() const
    {
        return QDir(QFileInfo(m_project).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
    QString m_copy;
    QString m_project;
    std::unique_ptr<Connection> m_connection;
};

// The bytes of both files, to show that the comparison wrote neither.
struct Untouched
{
    explicit Untouched(Databases& databases) : m_databases(databases)
    {
        databases.closeConnection();
        m_copy = fileHash(databases.copy());
        m_project = fileHash(databases.project());
        m_beside = databases.projectFolder();
    }
    void verify()
    {
        QCOMPARE(m_databases.attached(), QStringList());
        QVERIFY(waitsForLocks(m_databases.connection()));
        m_databases.closeConnection();
        QCOMPARE(fileHash(m_databases.copy()), m_copy);
        QCOMPARE(fileHash(m_databases.project()), m_project);
        QCOMPARE(m_databases.projectFolder(), m_beside);
    }

    Databases& m_databases;
    QByteArray m_copy;
    QByteArray m_project;
    QStringList m_beside;
};

QStringList list(const char* names)
{
    return QString::fromUtf8(names).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// The project grows by `rows` diagram points of record 1, in one statement.
QString manyPoints(int rows)
{
    return QStringLiteral("INSERT INTO [G2_2] ([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) WITH RECURSIVE "
                          "n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
                          "SELECT 1, 120, 'K2', i / 30000, i % 30000, i * 0.5, i * 0.25 FROM n;")
        .arg(rows);
}

} // namespace

class TestRecordDifferences : public QObject
{
    Q_OBJECT

private slots:
    void namesWhatWritingTheCopyWouldRemoveOrChange_data();
    void namesWhatWritingTheCopyWouldRemoveOrChange();
    void commitsOnlyTheWalHoldsAreSeen();
    void copyWithoutANameIsComparedAlike();
    void projectThatCannotBeComparedIsNamed_data();
    void projectThatCannotBeComparedIsNamed();
    void writerInTheMiddleOfItsCommitIsWaitedFor();
    void writerThatKeepsItsLockIsNamed();
    void stopLeavesBothFilesAsTheyWere_data();
    void stopLeavesBothFilesAsTheyWere();
};

void TestRecordDifferences::namesWhatWritingTheCopyWouldRemoveOrChange_data()
{
    QTest::addColumn<QString>("inProject"); // what another program did to the project database
    QTest::addColumn<QString>("inCopy");    // what the user did to the copy
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("replaced"); // "project>copy"
    QTest::addColumn<QStringList>("differing");
    // What writing puts back of what another program removed, and whether the records the project held
    // before are known.
    QTest::addColumn<QStringList>("restored");
    QTest::addColumn<bool>("known");

    QTest::newRow("nothing changed") << QString() << QString() << list("") << list("") << list("") << list("") << true;
    QTest::newRow("a record another program added with an identification the copy has")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,' b3 ',0); INSERT INTO [E3] VALUES (9,1,1);")
        << QString() << list("b3 (ID 9)") << list("") << list("") << list("") << true;
    QTest::newRow("a changed and an added record of one identification")
        << QStringLiteral("UPDATE [E3] SET [SI]=55.5 WHERE [ID]=2 AND [NR]=1; "
                          "INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'B2',0);")
        << QString() << list("B2 (ID 9)") << list("") << list("B2 (ID 2)") << list("") << true;
    QTest::newRow("a changed value in E3") << QStringLiteral("UPDATE [E3] SET [SI]=55.5 WHERE [ID]=2 AND [NR]=1;")
                                           << QString() << list("") << list("") << list("B2") << list("") << true;
    QTest::newRow("a duplicated row in the project")
        << QStringLiteral("INSERT INTO [E3] SELECT * FROM [E3] WHERE [ID]=1 AND [NR]=2;") << QString() << list("")
        << list("") << list("B1") << list("") << true;
    QTest::newRow("a duplicated row in the copy")
        << QString() << QStringLiteral("INSERT INTO [E3] SELECT * FROM [E3] WHERE [ID]=1 AND [NR]=2;") << list("")
        << list("") << list("B1") << list("") << true;
    QTest::newRow("the values of two rows swapped")
        << QStringLiteral("UPDATE [E3] SET [SI]=300-[SI] WHERE [ID]=1;") << QString() << list("") << list("")
        << list("B1") << list("") << true;
    QTest::newRow("the same rows in another order, vacuumed")
        << QStringLiteral("DELETE FROM [E3] WHERE [ID]=1; INSERT INTO [E3] VALUES (1,2,200); "
                          "INSERT INTO [E3] VALUES (1,1,100); VACUUM;")
        << QString() << list("") << list("") << list("") << list("") << true;
    QTest::newRow("a record deleted in the copy")
        << QString()
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2; DELETE FROM [E2] WHERE [ID]=2; "
                          "DELETE FROM [E3] WHERE [ID]=2;")
        << list("B2") << list("") << list("") << list("") << true;
    QTest::newRow("a record deleted in the project, which writing puts back")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2; DELETE FROM [E2] WHERE [ID]=2; "
                          "DELETE FROM [E3] WHERE [ID]=2;")
        << QString() << list("") << list("") << list("") << list("B2") << true;
    QTest::newRow("a record deleted in the project, not known to have been there")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2; DELETE FROM [E2] WHERE [ID]=2; "
                          "DELETE FROM [E3] WHERE [ID]=2;")
        << QString() << list("") << list("") << list("") << list("") << false;
    QTest::newRow("a record deleted in the project that the copy changed")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2; DELETE FROM [E2] WHERE [ID]=2; "
                          "DELETE FROM [E3] WHERE [ID]=2;")
        << QStringLiteral("UPDATE [E3] SET [SI]=75 WHERE [ID]=2 AND [NR]=1;") << list("") << list("") << list("")
        << list("B2") << true;
    QTest::newRow("a record deleted in the project and one of its name added")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2; DELETE FROM [E2] WHERE [ID]=2; "
                          "DELETE FROM [E3] WHERE [ID]=2; INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'B2',0);")
        << QString() << list("B2 (ID 9)") << list("") << list("") << list("B2 (ID 2)") << true;
    QTest::newRow("the multi-sample record deleted in the project")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=0; DELETE FROM [A1] WHERE [ID]=0; DELETE FROM [M1];")
        << QString() << list("") << list("") << list("") << list("ID 0") << true;
    QTest::newRow("records deleted in both, and one the copy added")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID] IN (1,3); DELETE FROM [E2] WHERE [ID]=1; "
                          "DELETE FROM [E3] WHERE [ID]=1; DELETE FROM [A1] WHERE [ID]=1; DELETE FROM [G0]; "
                          "DELETE FROM [G2_2];")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=3; INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (4,'N4',0); "
                          "INSERT INTO [E3] VALUES (4,1,10);")
        << list("") << list("") << list("") << list("B1") << true;
    QTest::newRow("a record's identification row deleted in the project")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2;") << QString() << list("") << list("") << list("B2")
        << list("") << true;
    QTest::newRow("rows of a record without identification")
        << QStringLiteral("INSERT INTO [E3] VALUES (8,1,1);") << QString() << list("ID 8") << list("") << list("")
        << list("") << true;
    QTest::newRow("the comment of the multi-sample evaluation")
        << QStringLiteral("UPDATE [M1] SET [KOM]='Vier Proben';") << QString() << list("") << list("") << list("ID 0")
        << list("") << true;
    QTest::newRow("another letter case") << QStringLiteral("UPDATE [E1] SET [KOM]='LEHM' WHERE [ID]=1;") << QString()
                                         << list("") << list("") << list("B1") << list("") << true;
    QTest::newRow("an empty text where there was none")
        << QStringLiteral("UPDATE [E1] SET [KOM]='' WHERE [ID]=3;") << QString() << list("") << list("") << list("B3")
        << list("") << true;
    QTest::newRow("a diagram point") << QStringLiteral("UPDATE [G2_2] SET [PY]=2.5 WHERE [ID]=1 AND [PKTNR]=2;")
                                     << QString() << list("") << list("") << list("B1") << list("") << true;
    QTest::newRow("in the order of the record numbers")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (20,'A',0),(11,'Z',0),(15,'M',0); "
                          "UPDATE [M1] SET [KOM]='x'; UPDATE [E2] SET [TP]=0 WHERE [ID]=2;")
        << QStringLiteral("UPDATE [E1] SET [KOM]='Kies' WHERE [ID]=1;") << list("Z|M|A") << list("")
        << list("ID 0|B1|B2") << list("") << true;
    QTest::newRow("another sample under a record number of the project's")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (4,'AX1',0); INSERT INTO [E3] VALUES (4,1,7);")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (4,'BX1',1);") << list("") << list("AX1>BX1")
        << list("") << list("") << true;
    QTest::newRow("a replacing sample named like another record")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (4,'AX1',0);")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (4,'B2',1);") << list("") << list("AX1>B2 (ID 4)")
        << list("") << list("") << true;
    QTest::newRow("an identification in another letter case")
        << QString() << QStringLiteral("UPDATE [E1] SET [KEN]=' b2' WHERE [ID]=2;") << list("") << list("")
        << list("B2") << list("") << true;
    QTest::newRow("a record the copy holds no identification of")
        << QString() << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2;") << list("") << list("") << list("B2")
        << list("") << true;
}

// Each case starts from equal files; one side is changed as the user or another program would.
void TestRecordDifferences::namesWhatWritingTheCopyWouldRemoveOrChange()
{
    QFETCH(QString, inProject);
    QFETCH(QString, inCopy);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, replaced);
    QFETCH(QStringList, differing);
    QFETCH(QStringList, restored);
    QFETCH(bool, known);
    Databases databases;
    // What the project held when the copy was taken from it: the copy's records, as it is the same file.
    const QList<qint64> before = RecordDifferences::records(databases.project());
    QCOMPARE(before, (QList<qint64>{0, 1, 2, 3}));
    databases.changeCopy(inCopy);
    if (!inProject.isEmpty())
        QCOMPARE(sqliteClient(databases.project(), inProject), QStringList());
    Untouched untouched(databases);

    const RecordDifferences found = databases.compare({}, known ? before : QList<qint64>());
    QCOMPARE(found.missing, missing);
    QCOMPARE(found.restored, restored);
    QStringList foundReplaced;
    for (const RecordDifferences::Replaced& pair : found.replaced)
        foundReplaced << pair.project + QLatin1Char('>') + pair.copy;
    QCOMPARE(foundReplaced, replaced);
    QCOMPARE(found.differing, differing);
    untouched.verify();
}

// Another program switched the project to WAL mode and keeps it open; its commits are in the -wal
// alone, which only SQLite reads.
void TestRecordDifferences::commitsOnlyTheWalHoldsAreSeen()
{
    Databases databases;
    test::SqliteClientSession other(databases.project(),
                                    test::walCommit(9, QStringLiteral("X9")) +
                                        QStringLiteral("\nUPDATE [E3] SET [SI]=1 WHERE [ID]=2 AND [NR]=1;"));
    QVERIFY2(other.isReady(), other.output().constData());
    QVERIFY(QFileInfo(databases.project() + QStringLiteral("-wal")).size() > 0);
    const QString alone = databases.project() + QStringLiteral(".alone");
    QVERIFY(QFile::copy(databases.project(), alone));
    QCOMPARE(sqliteClient(alone, kens), list("B1|B2|B3"));
    QFile::remove(alone);
    Untouched untouched(databases);

    const RecordDifferences found = databases.compare();
    QCOMPARE(found.missing, list("X9"));
    QCOMPARE(found.differing, list("B2"));
    untouched.verify();
    QVERIFY2(other.run(kens), other.output().constData());
    QCOMPARE(other.end(), 0);
}

// The save's private copy has no name that another connection could open, and its connection is
// not one of the program's (Connection's) own.
void TestRecordDifferences::copyWithoutANameIsComparedAlike()
{
    Databases databases;
    QCOMPARE(sqliteClient(databases.project(), QStringLiteral("UPDATE [E3] SET [SI]=1 WHERE [ID]=2;")), QStringList());
    databases.closeConnection();
    const QString name = QStringLiteral("nameless");
    {
        QSqlDatabase nameless = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QVERIFY(nameless.open());
        sqlite3* const into = *static_cast<sqlite3* const*>(nameless.driver()->handle().constData());
        sqlite3* from = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(databases.copy()).constData(), &from, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        sqlite3_backup* const backup = sqlite3_backup_init(into, "main", from, "main");
        QVERIFY(backup);
        QCOMPARE(sqlite3_backup_step(backup, -1), SQLITE_DONE);
        sqlite3_backup_finish(backup);
        sqlite3_close(from);
        QCOMPARE(QString::fromUtf8(sqlite3_db_filename(into, "main")), QString());

        const RecordDifferences found = RecordDifferences::between(nameless, databases.project());
        QCOMPARE(found.missing, list(""));
        QCOMPARE(found.differing, list("B2"));
        QSqlQuery attached(nameless);
        QVERIFY(attached.exec(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list")) && attached.next());
        QCOMPARE(attached.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(name);
}

void TestRecordDifferences::projectThatCannotBeComparedIsNamed_data()
{
    QTest::addColumn<QString>("project"); // how the project database is made, or SQL run on it
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text"); // %1: the project database
    const QString built = QStringLiteral("Die Datenbank %1 ist nicht wie die Kopie aufgebaut, die in sie geschrieben "
                                         "werden soll: ");
    QTest::newRow("no file") << QStringLiteral("none") << 53 << QStringLiteral("Datei nicht gefunden: %1");
    QTest::newRow("a folder") << QStringLiteral("folder") << 53 << QStringLiteral("Datei nicht gefunden: %1");
    QTest::newRow("no database") << QStringLiteral("text") << 3000
                                 << QStringLiteral("Die Datenbank %1 ist beschädigt oder keine Datenbank.\r\n"
                                                   "SQLite: file is not a database");
    QTest::newRow("an empty file") << QStringLiteral("empty") << 3000
                                   << built + QStringLiteral("ihr fehlt die Tabelle \"E1\".");
    QTest::newRow("a table missing") << QStringLiteral("DROP TABLE [G1];") << 3000
                                     << built + QStringLiteral("ihr fehlt die Tabelle \"G1\".");
    QTest::newRow("a field missing") << QStringLiteral("ALTER TABLE [E3] DROP COLUMN [SI];") << 3000
                                     << built + QStringLiteral("ihrer Tabelle \"E3\" fehlt das Feld \"SI\".");
    QTest::newRow("a field more") << QStringLiteral("ALTER TABLE [E1] ADD COLUMN [DATUM] TEXT;") << 3000
                                  << built + QStringLiteral("ihre Tabelle \"E1\" hat das Feld \"DATUM\", das der "
                                                            "Kopie fehlt.");
}

// No project database, one that is none, and one of another build are told apart by the error; each
// names the file, and none is made or changed.
void TestRecordDifferences::projectThatCannotBeComparedIsNamed()
{
    QFETCH(QString, project);
    QFETCH(int, number);
    QFETCH(QString, text);
    Databases databases;
    const QString path = databases.project();
    if (project == QLatin1String("none") || project == QLatin1String("folder") || project == QLatin1String("text") ||
        project == QLatin1String("empty")) {
        QVERIFY(QFile::remove(path));
        if (project == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        QFile file(path);
        if (project == QLatin1String("text"))
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("ID;KEN\r\n1;B1\r\n") > 0);
        if (project == QLatin1String("empty"))
            QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QCOMPARE(sqliteClient(path, project), QStringList());
    }
    const QStringList beside = databases.projectFolder();
    const QByteArray before = fileHash(path);

    try {
        databases.compare();
        QFAIL("compared");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), text.arg(QDir::toNativeSeparators(path)));
    }
    QCOMPARE(databases.attached(), QStringList());
    QCOMPARE(databases.projectFolder(), beside);
    QCOMPARE(fileHash(path), before);
    // The copy's connection goes on as before.
    QCOMPARE(databases.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 4);
}

// A writer in the middle of its commit (rollback journal: no reader may begin meanwhile) is waited
// for; what it commits is compared.
void TestRecordDifferences::writerInTheMiddleOfItsCommitIsWaitedFor()
{
    Databases databases;
    test::SqliteClientSession other(databases.project(),
                                    QStringLiteral("BEGIN EXCLUSIVE;\nUPDATE [E3] SET [SI]=1 WHERE [ID]=2;"));
    QVERIFY2(other.isReady(), other.output().constData());
    // It commits on its own after a moment of work.
    other.send(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000000) "
                              "SELECT COUNT(*) FROM n;\nCOMMIT;"));
    const RecordDifferences found = databases.compare();
    QCOMPARE(found.missing, list(""));
    QCOMPARE(found.differing, list("B2"));
    QCOMPARE(databases.attached(), QStringList());
    QCOMPARE(other.end(), 0);
}

// A writer that keeps the project locked longer than a save waits for is named; the copy's
// connection keeps its own wait.
void TestRecordDifferences::writerThatKeepsItsLockIsNamed()
{
    Databases databases;
    test::SqliteClientSession other(databases.project(),
                                    QStringLiteral("BEGIN EXCLUSIVE;\nUPDATE [E3] SET [SI]=1 WHERE [ID]=2;"));
    QVERIFY2(other.isReady(), other.output().constData());
    QElapsedTimer waited;
    waited.start();
    try {
        databases.compare();
        QFAIL("compared");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), 70);
        QCOMPARE(error.description(), QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm "
                                                     "geschrieben und kann jetzt nicht gelesen werden.")
                                          .arg(QDir::toNativeSeparators(databases.project())));
    }
    QVERIFY(waited.elapsed() >= SaveWaitMilliseconds - 100);
    QVERIFY(waited.elapsed() < SaveWaitMilliseconds + 2000);
    QCOMPARE(databases.attached(), QStringList());
    QVERIFY(waitsForLocks(databases.connection()));
    QCOMPARE(other.end(), 0);
}

void TestRecordDifferences::stopLeavesBothFilesAsTheyWere_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("while the tables are read") << false;
    QTest::newRow("while a writer is waited for") << true;
}

// The end of the session stops the comparison at the next question, reading or waiting: VbError 0,
// nothing attached, neither file changed.
void TestRecordDifferences::stopLeavesBothFilesAsTheyWere()
{
    QFETCH(bool, locked);
    Databases databases(locked ? QString() : manyPoints(400000));
    std::unique_ptr<test::SqliteClientSession> other;
    if (locked) {
        other = std::make_unique<test::SqliteClientSession>(databases.project(), QStringLiteral("BEGIN EXCLUSIVE;"));
        QVERIFY2(other->isReady(), other->output().constData());
    }
    Untouched untouched(databases);
    int asked = 0;
    test::OwnClock stopped;
    try {
        databases.compare([&] {
            if (++asked == 1)
                stopped.start();
            return false;
        });
        QFAIL("compared");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), 0);
    }
    QCOMPARE(asked, 1);
    QVERIFY(stopped.elapsed() < 500);
    if (other)
        QCOMPARE(other->end(), 0);
    untouched.verify();
}

QTEST_GUILESS_MAIN(TestRecordDifferences)
#include "tst_recorddifferences.moc"
