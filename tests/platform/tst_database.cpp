// Connections on database files: opening only what exists and is ours, the statements the program
// runs on the sample tables, bound values, refusals and nested transactions.
#include "SuiteFixture.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"
#include "platform/Transaction.h"

#include "FileHash.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTest>

#include <optional>

#include <sqlite3.h>

// Runs the platform's database layer against real files that each test creates for itself, so no
// test depends on rows another has left behind. A test opens a Connection, sends statements
// through execute(), scalar() or a RecordSet, and then often checks the file itself, by hash or
// through a second connection. Results are flattened to one string by column() and text(), so a
// single comparison covers values, row order and row count. The table-driven tests take their rows
// from the slot of the same name ending in _data. The metatype declared here lets QList<Variant>
// be a column of such a table.
Q_DECLARE_METATYPE(plova::Variant)

using namespace plova;
using plova::test::fileHash;
using plova::test::SuiteFixture;

namespace {

// Null is tested first so that it shows as "<null>" and cannot be mistaken for an empty text.
// Booleans get fixed words here, which keeps the expected strings independent of how Variant
// itself spells them.
QString text(const Variant& value)
{
    if (value.isNull())
        return QStringLiteral("<null>");
    if (value.type() == Variant::Type::Boolean)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// The values of one column over all rows of a record set, joined by ";".
QString column(RecordSet& rs, const QString& name)
{
    QStringList values;
    // The loop moves the record set to its end, so a second call on the same set would give an
    // empty string. A set without rows gives an empty string too, which is what the tables below
    // mean by an expected "".
    while (!rs.atEnd()) {
        values << text(rs.field(name));
        rs.moveNext();
    }
    return values.join(QLatin1Char(';'));
}

// Passes only if the constructor throws a VbError whose description contains `mention`, compared
// with case. A QFAIL or QVERIFY2 here normally returns from this helper alone: the test is marked
// as failed, but the calling test function goes on with its next line.
void expectOpenFails(const QString& path, const QStringList& tables, const QString& mention)
{
    try {
        Connection db(path, tables);
        QFAIL("opened");
    } catch (const VbError& error) {
        QVERIFY2(error.description().contains(mention), qPrintable(error.description()));
    }
}

// A project without the demo rows, for tests that insert samples under their own low numbers: with
// the demo data in place, [ID] 1 would already be taken.
SuiteFixture::Options emptyProject()
{
    SuiteFixture::Options options;
    options.demoSamples = false;
    return options;
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot X_data before X, once
// for the whole table. The two names must therefore match exactly, or QFETCH finds no data.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void openingAMissingPathCreatesNothing();
    void openingAFileThatIsNoDatabaseLeavesItUntouched_data();
    void openingAFileThatIsNoDatabaseLeavesItUntouched();
    void openingADatabaseWithoutOurTablesFails();
    void closedConnection();
    void interfaceStatementsOnDemoData_data();
    void interfaceStatementsOnDemoData();
    void multiSampleRecordIsInNoList();
    void everySampleTableCopiesByPosition();
    void identificationComparesWithoutCase();
    void identificationWithApostropheIsBound();
    void refusedStatementsNameWhatWasRefused_data();
    void refusedStatementsNameWhatWasRefused();
    void fullDiskIsOneSentence_data();
    void fullDiskIsOneSentence();
    void nestedTransactions();
    void closingRollsBackAnOpenTransaction();
    void failedSavepointRollbackEndsItsLevel_data();
    void failedSavepointRollbackEndsItsLevel();
    void vacuumIntoMakesAnOpenableCopy();
};

// SQLite by default creates a file that does not exist when it opens one, so the refusal has to be
// paired with a look at the folder. The two paths differ in whether the parent folder exists: the
// first lacks only the file, the second its folders as well.
void TestDatabase::openingAMissingPathCreatesNothing()
{
    QTemporaryDir dir;
    const QString inFolder = dir.path() + "/PLOVA.mdb";
    const QString inMissingFolder = dir.path() + "/BENUTZER/TESTER/PLOVA.mdb";
    expectOpenFails(inFolder, Connection::projectTables(), inFolder);
    expectOpenFails(inMissingFolder, Connection::projectTables(), inMissingFolder);
    // SQLite takes an empty file name as a request for a temporary database and would open it, so
    // the empty path needs a refusal of its own.
    expectOpenFails(QString(), Connection::projectTables(), QStringLiteral("nicht gefunden"));
    QVERIFY(!QFile::exists(inFolder));
    QVERIFY(!QDir(dir.path() + "/BENUTZER").exists());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestDatabase::openingAFileThatIsNoDatabaseLeavesItUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("ID;KEN;KOM\r\n1;B1;Lehm\r\n");
    // To SQLite a file of zero bytes is a valid, still empty database; here it has to be refused
    // like any foreign file.
    QTest::newRow("empty") << QByteArray();
    // These 15 characters are one byte short of SQLite's 16-byte header, which ends with a zero
    // byte.
    QTest::newRow("header only") << QByteArray("SQLite format 3");
    // The length is given because the content starts with a zero byte: without it the array would
    // be empty and this row would repeat the "empty" one. It counts 4 leading bytes, 15 characters
    // and the closing zero, 20 in all.
    QTest::newRow("Jet file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20);
}

void TestDatabase::openingAFileThatIsNoDatabaseLeavesItUntouched()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.path() + "/PLOVA.mdb";
    {
        // The block closes the file before it is hashed; while it is open, the content may still
        // sit in QFile's write buffer.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = fileHash(path);
    expectOpenFails(path, Connection::projectTables(), QStringLiteral("keine Datenbank"));
    QCOMPARE(fileHash(path), before);
    // Beyond the unchanged bytes, the attempt must leave no journal or other file beside the
    // original, hence the listing of the folder.
    QCOMPARE(QFileInfo(path).size(), qint64(content.size()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"PLOVA.mdb"});

    // A folder of that name is no database either.
    expectOpenFails(dir.path(), {}, QStringLiteral("keine Datenbank"));
}

void TestDatabase::openingADatabaseWithoutOurTablesFails()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QByteArray before = fileHash(suite.archiveDatabase());
    // The archive is a readable database, so only the check for tables can refuse it. The
    // quotation marks belong to the expected text: the message has to name the missing table as
    // "E1", not merely contain these letters.
    expectOpenFails(suite.archiveDatabase(), Connection::projectTables(), QStringLiteral("\"E1\""));
    QCOMPARE(fileHash(suite.archiveDatabase()), before);
    expectOpenFails(suite.projectDatabase(), Connection::archiveTables(), QStringLiteral("\"ADMIN\""));
    expectOpenFails(suite.projectDatabase(), Connection::presetTables(), QStringLiteral("\"PLOVA_VE1\""));
    // Table names compare without regard to case, as the program's statements name them.
    Connection db(suite.projectDatabase(), {"e1", "g2_1"});
    QVERIFY(db.isOpen());
}

void TestDatabase::closedConnection()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    Connection db(suite.projectDatabase(), Connection::projectTables(), "cnnX");
    QCOMPARE(db.filePath(), suite.projectDatabase());
    QVERIFY(db.connectionName().contains("cnnX"));
    // Both connections ask for the same name while both are open. QSqlDatabase replaces an
    // existing connection when another is added under its name, so the names actually used have to
    // differ, or opening the second would take the first one away.
    Connection second(suite.projectDatabase(), Connection::projectTables(), "cnnX");
    QVERIFY(second.connectionName() != db.connectionName());

    // Read while the connection is open; the checks after close() work on this set.
    RecordSet rs(db, "SELECT [ID],[KEN] FROM [E1] ORDER BY [ID]");
    db.close();
    QVERIFY(!db.isOpen());
    db.close(); // twice is harmless
    try {
        db.execute("DELETE FROM [E1]");
        QFAIL("ran on a closed connection");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), ErrorNumber::ObjectClosed);
    }
    // The snapshot stays readable; writing needs the connection.
    QCOMPARE(rs.field("KEN").toString(), QStringLiteral("B1/2.0"));
    // setField() stands outside the try block because it must succeed without a connection: it
    // changes only the record in memory. The error is expected from update(), which has to write.
    rs.setField("KEN", "B9");
    try {
        rs.update();
        QFAIL("wrote through a closed connection");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), ErrorNumber::ObjectClosed);
    }
    // Counted through the second connection, which must survive the closing of the first. The full
    // number of samples shows that the refused DELETE did not reach the file.
    QCOMPARE(second.scalar("SELECT COUNT(*) FROM [E1]").toLong(), SuiteFixture::demoSampleCount());
}

// Each row holds a statement, the values for its question marks in order, the column to read, and
// that column's values over all result rows, joined by ";". The expected string therefore also
// fixes the sort order and the number of rows.
void TestDatabase::interfaceStatementsOnDemoData_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<Variant>>("params");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // Both strings list the same eight samples in the order of [KEN]. The numbers do not rise
    // throughout because B3/6.0 and B3/8.5 have the numbers 7 and 8, yet sort before SCH1/0.8 and
    // SCH2/1.2 with 5 and 6.
    const QString byKen = "B1/2.0;B1/4.5;B2/1.5;B2/3.0;B3/6.0;B3/8.5;SCH1/0.8;SCH2/1.2";
    const QString idsByKen = "1;2;3;4;7;8;5;6";
    using P = QList<Variant>;

    // Sample list dialog.
    QTest::newRow("sample list") << "SELECT [AKT] FROM [E1] WHERE [KEN]<>'' AND ID>0 ORDER BY [KEN]" << P{} << "AKT"
                                 << "true;false;false;false;false;false;false;false";
    QTest::newRow("id of a list item") << "SELECT [ID] FROM [E1] WHERE [KEN]=?" << P{Variant("B3/6.0")} << "ID"
                                       << "7";
    QTest::newRow("state of a list item")
        << "SELECT [BONEU] FROM [A1] WHERE [ID]=?" << P{Variant(std::int32_t(2))} << "BONEU"
        << "true";
    // Sample 4 has no row in A1, so the result has no rows and reads "". A row holding a null
    // would read "<null>" instead.
    QTest::newRow("state without A1 row")
        << "SELECT [BONEU] FROM [A1] WHERE [ID]=?" << P{Variant(std::int32_t(4))} << "BONEU"
        << "";
    // Status-bar panel 6 and the default record key.
    QTest::newRow("active samples panel")
        << "SELECT [KEN],[KOM] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]" << P{} << "KOM"
        << "Bohrung B1, 1,6 - 2,0 m, Auelehm";
    QTest::newRow("default record key") << "SELECT [ID] FROM [E1] WHERE [AKT]=true" << P{} << "ID"
                                        << "1";
    // Sample lists of the data objects.
    QTest::newRow("active ids") << "SELECT [ID] FROM [E1] WHERE [AKT]=true and [ID]<>0 ORDER BY [KEN]" << P{} << "ID"
                                << "1";
    QTest::newRow("all ids") << "SELECT [ID] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN]" << P{} << "ID" << idsByKen;
    QTest::newRow("active identifications")
        << "SELECT [KEN] FROM [E1] WHERE [AKT]=true and [ID]<>0 ORDER BY [KEN]" << P{} << "KEN"
        << "B1/2.0";
    QTest::newRow("all identifications") << "SELECT [KEN] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN]" << P{} << "KEN"
                                         << byKen;
    // Commands.
    QTest::newRow("open") << "SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true and [ID]>0 ORDER BY [KEN]" << P{} << "KEN"
                          << "B1/2.0";
    // The demo data has no sample 0, so the result is empty; multiSampleRecordIsInNoList() covers
    // a project that has one.
    QTest::newRow("select: row 0") << "SELECT [ID] FROM [E1] WHERE [ID]=0" << P{} << "ID"
                                   << "";
    QTest::newRow("select: M1") << "SELECT * FROM [M1] WHERE [IDM]=1" << P{} << "KOM"
                                << "";
    QTest::newRow("delete") << "SELECT * FROM [E1] WHERE [AKT]=true" << P{} << "KEN"
                            << "B1/2.0";
    QTest::newRow("evaluation: count") << "SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true" << P{} << "ID"
                                       << "1";
    QTest::newRow("evaluation: A1") << "SELECT [ID],[BONEU] FROM [A1] WHERE [ID]=?" << P{Variant(std::int32_t(1))}
                                    << "BONEU"
                                    << "false";
    QTest::newRow("evaluation: E1 row 0") << "SELECT * FROM [E1] WHERE [ID]=0" << P{} << "ID"
                                          << "";
    QTest::newRow("evaluation: A1 row 0") << "SELECT * FROM [A1] WHERE [ID]=0" << P{} << "ID"
                                          << "";
    QTest::newRow("first calculation") << "SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]" << P{} << "ID"
                                       << "1";
    QTest::newRow("save: existing") << "SELECT * FROM [E1] WHERE [KEN]=?" << P{Variant("B2/1.5")} << "ID"
                                    << "3";
    QTest::newRow("save: new") << "SELECT * FROM [E1] WHERE [KEN]=?" << P{Variant("B4/1.0")} << "ID"
                               << "";
    // Sorted downwards, so the first record carries the highest number in use and the next free
    // one is that plus one: 8 gives 9. identificationWithApostropheIsBound() numbers its new
    // sample this way.
    QTest::newRow("save: next number") << "SELECT * FROM [E1] ORDER BY [ID] Desc" << P{} << "ID"
                                       << "8;7;6;5;4;3;2;1";
    // Finds active samples other than the one being saved. Saving B2/1.5 finds B1/2.0; saving
    // B1/2.0, in the next row, finds nothing, because the only active sample is the one excluded.
    QTest::newRow("save: other active") << "SELECT * FROM [E1] WHERE [KEN]<>? AND [AKT]=true" << P{Variant("B2/1.5")}
                                        << "KEN"
                                        << "B1/2.0";
    QTest::newRow("save: same active") << "SELECT * FROM [E1] WHERE [KEN]<>? AND [AKT]=true" << P{Variant("B1/2.0")}
                                       << "KEN"
                                       << "";
    QTest::newRow("export list") << "SELECT * FROM [E1] WHERE [KEN]<>'M' ORDER BY [KEN]" << P{} << "KEN" << byKen;
    QTest::newRow("export: sample") << "SELECT * FROM [E1] WHERE [ID]=3" << P{} << "KEN"
                                    << "B2/1.5";
    QTest::newRow("export: duplicate") << "SELECT * FROM [E1] WHERE [KEN]=?" << P{Variant("SCH1/0.8")} << "ID"
                                       << "5";
    QTest::newRow("import: next number") << "SELECT * FROM [E1] ORDER BY [ID]" << P{} << "ID"
                                         << "1;2;3;4;5;6;7;8";
    QTest::newRow("copy: E3 rows") << "SELECT * FROM [E3] WHERE [ID]=2" << P{} << "SI"
                                   << "100;200;300";
    QTest::newRow("copy: E4 rows") << "SELECT * FROM [E4] WHERE [ID]=4" << P{} << "SI"
                                   << "50;100;200";
    QTest::newRow("copy: E5 row") << "SELECT * FROM [E5] WHERE [ID]=8" << P{} << "TKSVO"
                                  << "Es=12,5MN/m²";
    QTest::newRow("copy: E2 row") << "SELECT * FROM [E2] WHERE [ID]=5" << P{} << "TWV"
                                  << "Kalkgehaltsbestimmung";
    // Data object selections.
    QTest::newRow("stage list") << "SELECT [SI],[ID],[NR] FROM [E3] WHERE [ID] = 7 ORDER BY [NR]" << P{} << "NR"
                                << "0;1;2";
    // [NR] counts from 0, so [NR]=1 is the second of the three stages.
    QTest::newRow("stage") << "SELECT [SI],[ID],[NR] FROM [E3] WHERE [ID] = 7 AND [NR]=1 ORDER BY [NR]" << P{} << "SI"
                           << "300";
}

void TestDatabase::interfaceStatementsOnDemoData()
{
    QFETCH(QString, sql);
    QFETCH(QList<Variant>, params);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    RecordSet rs(*db, sql, params);
    QCOMPARE(column(rs, field), expected);
}

void TestDatabase::multiSampleRecordIsInNoList()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    // Two rows share the identification M and differ in number: 0 is the multi-sample record, 9 an
    // ordinary active sample. This shows that the lists leave out number 0 and not the name M, so
    // sample 9 has to appear in them.
    db->execute("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (0,'M','Mehrfachauswertung')");
    db->execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (9,'M','Probe M',true)");

    RecordSet list(*db, "SELECT [KEN] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN]");
    QCOMPARE(column(list, "KEN"), QStringLiteral("B1/2.0;B1/4.5;B2/1.5;B2/3.0;B3/6.0;B3/8.5;M;SCH1/0.8;SCH2/1.2"));
    RecordSet active(*db, "SELECT [ID] FROM [E1] WHERE [AKT]=true and [ID]<>0 ORDER BY [KEN]");
    QCOMPARE(column(active, "ID"), QStringLiteral("1;9"));
    // The export list leaves out every "M", the sample of that name too.
    RecordSet exportList(*db, "SELECT * FROM [E1] WHERE [KEN]<>'M' ORDER BY [KEN]");
    // Ten rows exist now. The condition on the name drops both rows called M, which leaves the
    // eight demo samples.
    QCOMPARE(exportList.recordCount(), SuiteFixture::demoSampleCount());
    // Row 0 keeps the default: inactive.
    RecordSet zero(*db, "SELECT * FROM [E1] WHERE [ID]=0");
    QCOMPARE(zero.field("AKT").toBool(), false);
}

void TestDatabase::everySampleTableCopiesByPosition()
{
    // The export/import renumbers a copied row by its first column and copies the others by position.
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    for (const QString& table : Connection::projectTables()) {
        // Other statements in these tests reach M1 by [IDM], so the query by [ID] below is not put
        // to it.
        if (table == QLatin1String("M1"))
            continue;
        RecordSet rs(*db, "SELECT * FROM [" + table + "] WHERE [ID]=8");
        // The number must be column 0, because the copy below replaces that column alone and takes
        // the others as they come.
        QCOMPARE(rs.fieldName(0), QStringLiteral("ID"));
        QVERIFY2(rs.updatable(), qPrintable(table));
    }
    RecordSet source(*db, "SELECT * FROM [E5] WHERE [ID]=8");
    // No sample 20 exists, so this set is empty. It is opened for its columns, into which addNew()
    // can then write a record.
    RecordSet target(*db, "SELECT * FROM [E5] WHERE [ID]=20");
    target.addNew();
    target.setField(0, Variant(std::int32_t(20)));
    // Starts at 1 to keep the new number: copying column 0 as well would overwrite 20 with 8.
    for (int i = 1; i < source.fieldCount(); ++i)
        target.setField(i, source.field(i));
    target.update();
    RecordSet copy(*db, "SELECT * FROM [E5] WHERE [ID]=20");
    QCOMPARE(copy.recordCount(), 1);
    QCOMPARE(copy.field("TDLVF").toString(), QStringLiteral("3,1E-10 m/s"));
    QCOMPARE(copy.field("DLVF").toInteger(), std::int16_t(1));
}

void TestDatabase::identificationComparesWithoutCase()
{
    SuiteFixture suite(emptyProject());
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    int id = 0;
    // Numbers follow the order of the list: b2 is 1, B1 is 2, a3 is 3 and C0 is 4. The mixed case
    // is deliberate test material, as the searches below use the other case.
    for (const char* ken : {"b2", "B1", "a3", "C0"})
        db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (?,?)", {Variant(std::int32_t(++id)), Variant(ken)});

    RecordSet found(*db, "SELECT [ID] FROM [E1] WHERE [KEN]=?", {Variant("b1")});
    QCOMPARE(column(found, "ID"), QStringLiteral("2"));
    // Also when the program's statement carries the text itself.
    RecordSet literal(*db, "SELECT [ID] FROM [E1] WHERE [KEN]='B2'");
    QCOMPARE(column(literal, "ID"), QStringLiteral("1"));
    RecordSet ordered(*db, "SELECT [KEN] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN]");
    // A comparison by character code would put capitals first and give B1;C0;a3;b2.
    QCOMPARE(column(ordered, "KEN"), QStringLiteral("a3;B1;b2;C0"));
    RecordSet others(*db, "SELECT [KEN] FROM [E1] WHERE [KEN]<>? ORDER BY [KEN]", {Variant("c0")});
    QCOMPARE(column(others, "KEN"), QStringLiteral("a3;B1;b2"));
}

void TestDatabase::identificationWithApostropheIsBound()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    // Placed in the statement's own text, the apostrophe would end the literal and the two dashes
    // would turn the rest into a comment. Bound, the whole string is one value and has to come
    // back unchanged.
    const QString ken = QStringLiteral("B1'; --");
    {
        RecordSet rs(*db, "SELECT * FROM [E1] ORDER BY [ID] Desc");
        // The first record of the descending order has the highest number, 8, so the new sample
        // becomes 9, as checked below. It is read before addNew() starts the new record.
        const std::int32_t next = rs.field("ID").toLong() + 1;
        rs.addNew();
        rs.setField("ID", Variant(next));
        rs.setField("KEN", ken);
        rs.setField("KOM", "O'Brien-Ton");
        rs.update();
    }
    RecordSet found(*db, "SELECT * FROM [E1] WHERE [KEN]=?", {Variant(ken)});
    QCOMPARE(found.recordCount(), 1);
    QCOMPARE(found.field("ID").toLong(), 9);
    QCOMPARE(found.field("KOM").toString(), QStringLiteral("O'Brien-Ton"));
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM [E1]").toLong(), 9);
}

void TestDatabase::refusedStatementsNameWhatWasRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    QTest::newRow("missing table") << "SELECT * FROM [E9] WHERE [ID]=1"
                                   << "\"E9\"";
    QTest::newRow("missing column") << "SELECT [XYZ] FROM [E1]"
                                    << "\"XYZ\"";
    QTest::newRow("insert missing column") << "INSERT INTO [E1] ([ID],[FOO]) VALUES (1,2)"
                                           << "\"FOO\"";
    // Sample 1 is in the demo data, so the insert collides with an existing key.
    QTest::newRow("duplicate row key") << "INSERT INTO [E1] ([ID],[KEN]) VALUES (1,'X')"
                                       << "\"ID\"";
    QTest::newRow("syntax") << "SELEKT * FROM [E1]"
                            << "SELEKT";
}

void TestDatabase::refusedStatementsNameWhatWasRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    // The same statement goes through execute() and through a RecordSet, and both must report the
    // same error number and the same name. Each refused insert leaves the table as it was, so the
    // second pass meets the same conditions as the first.
    for (bool asRecordSet : {false, true}) {
        try {
            if (asRecordSet)
                RecordSet rs(*db, sql);
            else
                db->execute(sql);
            QFAIL("not refused");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), ErrorNumber::Database);
            QVERIFY2(error.description().contains(named), qPrintable(error.description()));
        }
    }
}

// The number is the language passed to openProject(). The text is only the beginning of the
// message; the test appends the path of the database file.
void TestDatabase::fullDiskIsOneSentence_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("description");
    QTest::newRow("German") << 3 << QStringLiteral("Datenträger voll: ");
    QTest::newRow("English") << 1 << QStringLiteral("Disk full: ");
}

// A database that cannot grow any more (here: its page limit reached) reports a full disk in the
// program's language, not SQLite's English text behind a German one, and names the file, as every
// full disk does.
void TestDatabase::fullDiskIsOneSentence()
{
    QFETCH(int, language);
    QFETCH(QString, description);
    SuiteFixture suite(emptyProject());
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject(language);
    const int pages = db->scalar(QStringLiteral("PRAGMA page_count")).toLong();
    // Leaves room for two pages beyond the present size. SQLite keeps this limit per connection
    // and not in the file, so the inserts have to run on this same connection.
    db->scalar(QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 2));
    // Stays 0 if no statement fails, so the comparison after the loop also catches a limit that
    // had no effect.
    int number = 0;
    QString text;
    try {
        // One row of 200 characters to start from. Each pass of the loop then copies the whole
        // table into itself and doubles it: after ten passes 1024 rows hold over 200,000
        // characters, far more than two pages take. The error therefore ends the loop long before
        // its 200 passes.
        db->execute(QStringLiteral("INSERT INTO [M1] ([KOM]) VALUES (?)"), {Variant(QString(200, QLatin1Char('x')))});
        for (int i = 0; i < 200; ++i)
            db->execute(QStringLiteral("INSERT INTO [M1] ([KOM]) SELECT [KOM] FROM [M1]"));
    } catch (const VbError& error) {
        number = error.number();
        text = error.description();
    }
    QCOMPARE(number, int(ErrorNumber::DiskFull));
    // Compares the whole text, so anything added to it, such as the driver's own English message,
    // fails the test.
    QCOMPARE(text, description + QDir::toNativeSeparators(suite.projectDatabase()));
}

void TestDatabase::nestedTransactions()
{
    SuiteFixture suite(emptyProject());
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    // Counts through the connection under test, which also sees its own uncommitted rows. That is
    // why the values can be checked in the middle of a transaction.
    const auto count = [&] { return db->scalar("SELECT COUNT(*) FROM [E1]").toLong(); };

    db->beginTransaction();
    db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (1,'A')");
    db->beginTransaction();
    QCOMPARE(db->transactionLevel(), 2);
    db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (2,'B')");
    // Takes back only the inner level: B goes, A stays, and the outer transaction is still open.
    db->rollbackTransaction();
    QCOMPARE(count(), 1);
    db->beginTransaction();
    db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (3,'C')");
    // The first commit ends the inner level with C, the second the outer one. Only the second
    // writes to the file, with A and C, hence 2.
    db->commitTransaction();
    db->commitTransaction();
    QCOMPARE(db->transactionLevel(), 0);
    QCOMPARE(count(), 2);

    // Another connection sees only what was committed.
    Connection other(suite.projectDatabase(), Connection::projectTables());
    QCOMPARE(other.scalar("SELECT COUNT(*) FROM [E1]").toLong(), 2);

    db->beginTransaction();
    db->execute("DELETE FROM [E1]");
    db->rollbackTransaction();
    QCOMPARE(count(), 2);

    // The level is 0 here, and a commit without an open transaction must be reported rather than
    // ignored.
    QVERIFY_THROWS_EXCEPTION(VbError, db->commitTransaction());
}

// The level at which the guard under test works: 1 when it is the only transaction, 2 when it lies
// inside another.
void TestDatabase::failedSavepointRollbackEndsItsLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("outermost") << 1;
    QTest::newRow("nested") << 2;
}

// A rollback the database breaks off for a reason of its own (here an interrupt, as on a shortage
// of memory) still ends the guard's level; what it wrote never reaches the file, and the connection
// takes new transactions afterwards.
void TestDatabase::failedSavepointRollbackEndsItsLevel()
{
    QFETCH(int, level);
    SuiteFixture suite(emptyProject());
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    const auto count = [&] { return db->scalar("SELECT COUNT(*) FROM [E1]").toLong(); };
    const QVariant driverHandle = db->database().driver()->handle();
    // constData() returns an untyped pointer, so the type name is checked before the cast. With
    // any other handle type, the next line would read a foreign value as a database pointer.
    QCOMPARE(driverHandle.typeName(), "sqlite3*");
    sqlite3* const handle = *static_cast<sqlite3* const*>(driverHandle.constData());
    // Static because SQLite takes a plain function pointer, which a lambda can become only without
    // captures. Both data rows share the variable, so it is set again just before the handler is
    // installed.
    static int interrupts = 0;

    {
        // Filled only for level 2. Being declared before the inner guard, it outlives it and is
        // still open when the inner rollback fails.
        std::optional<Transaction> outer;
        if (level == 2) {
            outer.emplace(*db);
            db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (1,'A')");
        }
        {
            // commit() is not called on this guard, so its destructor rolls back at the end of the
            // block. That rollback is the statement the interrupt must hit.
            Transaction inner(*db);
            db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (2,'B')");
            // The next statement, the rollback, is interrupted once.
            interrupts = 1;
            // The handler runs after every step of SQLite's virtual machine, and a result other
            // than 0 breaks off the running statement. The first call returns 1 and sets the
            // counter to 0, and later calls return 0, so one statement fails and whatever the
            // guard runs next can finish.
            sqlite3_progress_handler(
                handle, 1, [](void*) { return interrupts > 0 ? interrupts-- : 0; }, nullptr);
        }
        // Removes the handler, so that the statements below run without it.
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        // A counter still at 1 would mean that the rollback was not interrupted and the test had
        // proved nothing.
        QCOMPARE(interrupts, 0);
        // The level falls by one although the rollback failed: to 0 for the outermost guard, to 1
        // for the nested one.
        QCOMPARE(db->transactionLevel(), level - 1);
        if (outer) {
            // What the inner level wrote may still be in the transaction: the outer one cannot commit it.
            QVERIFY_THROWS_EXCEPTION(VbError, outer->commit());
        }
    }
    QCOMPARE(db->transactionLevel(), 0);
    // For level 2 this covers both rows: B from the inner level and A, whose commit was refused.
    // The second connection then confirms that neither is in the file.
    QCOMPARE(count(), 0);
    Connection other(suite.projectDatabase(), Connection::projectTables());
    QCOMPARE(other.scalar("SELECT COUNT(*) FROM [E1]").toLong(), 0);

    // A complete transaction on the same connection shows that the failure left nothing open
    // behind. The other connection, opened earlier, sees the row once it is committed.
    Transaction next(*db);
    db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (3,'C')");
    next.commit();
    QCOMPARE(other.scalar("SELECT COUNT(*) FROM [E1]").toLong(), 1);
}

void TestDatabase::closingRollsBackAnOpenTransaction()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    {
        // The connection goes out of scope at the end of this block with its transaction still
        // open, with neither a commit nor a rollback called. The count afterwards comes from a new
        // connection and so shows what is in the file.
        auto db = suite.openProject();
        db->beginTransaction();
        db->execute("DELETE FROM [E1]");
    }
    auto db = suite.openProject();
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM [E1]").toLong(), SuiteFixture::demoSampleCount());
}

void TestDatabase::vacuumIntoMakesAnOpenableCopy()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString copy = suite.projectFolder() + "/PLOVATEMP.mdb";
    {
        auto db = suite.openProject();
        // VACUUM INTO refuses a target that already has content and cannot run inside a
        // transaction, so it needs a new file name and a connection at level 0.
        db->execute("VACUUM INTO ?", {Variant(copy)});
    }
    // Opening with the list of project tables already checks that the copy has them all; the count
    // then checks that the samples came along.
    Connection compacted(copy, Connection::projectTables());
    QCOMPARE(compacted.scalar("SELECT COUNT(*) FROM [E1]").toLong(), SuiteFixture::demoSampleCount());
    // In this mode SQLite removes its journal at the end of each transaction, so the copy is
    // complete as a single file, without a write-ahead log beside it.
    QCOMPARE(compacted.scalar("PRAGMA journal_mode").toString().toLower(), QStringLiteral("delete"));
}

// Creates the application object before the tests run; QSqlDatabase needs one to load its drivers.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
