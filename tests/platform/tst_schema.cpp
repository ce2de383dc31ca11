// The layout of the database files and what their columns refuse.
#include "SuiteFixture.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include <QFile>
#include <QTest>

// Lets a Variant travel as a test data column, which addColumn and QFETCH need below. The macro
// has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(plova::Variant)

using namespace plova;
using plova::test::SuiteFixture;

namespace {

// Joins the 22 codes with commas, each with the prefix in front: "T" gives "TSA,TAR,TATT" and so
// on. The order is the column order that layout() compares, so moving a code here means moving the
// column in the tables that use the list.
QString testColumns(const QString& prefix = QString())
{
    QStringList codes = {"SA",   "AR",   "ATT", "GV",    "GVD",   "TD",   "WG",    "FD",    "LL",   "PV",   "RV",
                         "KSVO", "KSVM", "ED",  "RSVEA", "RSVMA", "DAVD", "DAVCU", "DAVUU", "DLVF", "DLVK", "WV"};
    for (QString& code : codes)
        code.prepend(prefix);
    return codes.join(QLatin1Char(','));
}

// Lists the names in the order tableInfo() holds them, so a comparison covers the order as well as
// the presence of columns. A null result from tableInfo() becomes a text that equals no column
// list, which makes the comparison fail readably instead of following a null pointer.
QString columnsOf(Connection& db, const QString& table)
{
    const TableInfo* info = db.tableInfo(table);
    if (!info)
        return QStringLiteral("<missing>");
    QStringList names;
    for (const ColumnInfo& column : info->columns)
        names << column.name;
    return names.join(QLatin1Char(','));
}

// For a test that inserts its own samples and counts them: demo rows would add to the counts and
// could take the same IDs.
SuiteFixture::Options emptyProject()
{
    SuiteFixture::Options options;
    options.demoSamples = false;
    return options;
}

} // namespace

// The tests build their own SuiteFixture and check isValid() before they open a database, so a
// failed set-up is reported with its errorText() and not as a wrong layout or value.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void templateHasNoRows();
    void journalModeAndSync();
    void newSampleIsInactiveAndIdIsTableOrder();
    void columnKindsGiveClassicTypes();
    void refusedValuesNameTheColumn_data();
    void refusedValuesNameTheColumn();
};

// The file column selects the database to open, and columns is the complete expected list, so a
// column that is added, dropped or moved fails its row.
void TestSchema::layout_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");

    const QString p = QStringLiteral("template");
    QTest::newRow("E1") << p << "E1"
                        << "ID,KEN,KOM,AKT";
    // The 22 codes stand between 11 leading and 5 trailing columns, 38 in all.
    QTest::newRow("E2") << p << "E2"
                        << "ID,BP,PRG,GB,BA,KOF,KAF,RAL,RD,BZ,TP," + testColumns() + ",SIKO,EDD,DLVFI,DLVKI,TWV";
    QTest::newRow("E3") << p << "E3"
                        << "ID,NR,SI";
    QTest::newRow("E4") << p << "E4"
                        << "ID,NR,SI";
    // Holds the codes twice, bare and with a T in front, so SA has its partner in TSA. With ID
    // that makes 45 columns.
    QTest::newRow("E5") << p << "E5"
                        << "ID," + testColumns() + "," + testColumns("T");
    QTest::newRow("A1") << p << "A1"
                        << "ID,BONEU";
    QTest::newRow("A2") << p << "A2"
                        << "ID";
    QTest::newRow("M1") << p << "M1"
                        << "IDM,KOM";
    QTest::newRow("G0") << p << "G0"
                        << "ID,IDOBJEKT,OX,OY,RL,RR,RO,RU,XMIN,XMAX,YMIN,YMAX,MX,MY,MYMX,MSP";
    QTest::newRow("G1") << p << "G1"
                        << "ID,IDOBJEKT,KEN,LFDNR,SA,SG,SF,SU,SK,FB,XP,YP,TXT,WI,ARX,ARY";
    QTest::newRow("G2_1") << p << "G2_1"
                          << "ID,IDOBJEKT,KEN,LFDNR,TXT,LA,FB,LB,PSTYP,PSIT,PNR,LAGETEXT,LAGEPFEIL";
    QTest::newRow("G2_2") << p << "G2_2"
                          << "ID,IDOBJEKT,KEN,LFDNR,PKTNR,PX,PY";
    QTest::newRow("G3") << p << "G3"
                        << "ID,IDOBJEKT,KEN,LFDNR,LA,FB,LB,MPX,MPY,R,AL1,AL2,LAGEPFEIL";
    QTest::newRow("ADMIN") << "archive"
                           << "ADMIN"
                           << "BENUTZER,PROG,PROJEKTSPFAD,PROJEKT,BEARBEITER";
    QTest::newRow("PLOVA_VE1") << "presets"
                               << "PLOVA_VE1"
                               << "IDK,AKVK,ZL,DATUM,UHRZEIT,KENZ1NR,KENZ1KZ,TZS,TZZ";
    QTest::newRow("PLOVA_VE2") << "presets"
                               << "PLOVA_VE2"
                               << "IDK,MNR,SPALTE,POSITION,PRAEFIX,SUFFIX,FAKTOR,FORMAT";
}

void TestSchema::layout()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, columns);

    // The template is the one the build made into the program folder.
    const QString built = qEnvironmentVariable("PLOVA_PROGRAM_DIR") + QStringLiteral("/PLOVA.mdb");
    // Covers the environment variable too: if it is not set, the path shrinks to "/PLOVA.mdb" and
    // the failure message shows it.
    QVERIFY2(QFile::exists(built), qPrintable(built));
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // Whatever is neither template nor archive opens the presets, so a data row for another
    // database needs its own branch here.
    std::unique_ptr<Connection> db = file == QLatin1String("template")  ? suite.openTemplate()
                                     : file == QLatin1String("archive") ? suite.openArchive()
                                                                        : suite.openPresets();
    QCOMPARE(columnsOf(*db, table), columns);
}

void TestSchema::templateHasNoRows()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openTemplate();
    // The loop visits only the tables named by projectTables(), so the count is compared first: an
    // additional table in the template would otherwise go unnoticed.
    QCOMPARE(db->tableNames().size(), Connection::projectTables().size());
    for (const QString& table : Connection::projectTables())
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM [" + table + "]").toLong(), 0);
}

void TestSchema::journalModeAndSync()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    // SQLite keeps the synchronous setting per connection and not in the file, so it has to be
    // asked on each way of opening a database.
    std::unique_ptr<Connection> connections[] = {suite.openProject(), suite.openArchive(), suite.openPresets()};
    for (const auto& db : connections) {
        QCOMPARE(db->scalar("PRAGMA journal_mode").toString().toLower(), QStringLiteral("delete"));
        QCOMPARE(db->scalar("PRAGMA synchronous").toLong(), 2); // FULL
    }
}

void TestSchema::newSampleIsInactiveAndIdIsTableOrder()
{
    SuiteFixture suite(emptyProject());
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    // Written out of order and without a value for AKT, so the column's default decides whether a
    // new sample is active.
    for (int id : {5, 2, 9})
        db->execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (?,?)",
                    {Variant(std::int32_t(id)), Variant("K" + QString::number(id))});
    // Both values are counted because a Null in AKT would match neither condition. The result 0
    // and 3 shows that the default is false and not Null.
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM [E1] WHERE [AKT]=true").toLong(), 0);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM [E1] WHERE [AKT]=false").toLong(), 3);

    // "The first active row in table order" is the active sample with the lowest ID, whatever the
    // order in which the rows were written.
    db->execute("UPDATE [E1] SET [AKT]=true WHERE [ID] IN (9, 2, 5)");
    // There is no ORDER BY, so the first record shows the table's own order: ID 2, although 5 was
    // inserted first.
    RecordSet rs(*db, "SELECT [ID] FROM [E1] WHERE [AKT]=true");
    QCOMPARE(rs.field("ID").toLong(), 2);
}

void TestSchema::columnKindsGiveClassicTypes()
{
    // Keeps the demo samples, since the rows of samples 1 and 2 are read here.
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    // A record set stands on its first record once it is opened, so field() can be read without a
    // move.
    RecordSet e1(*db, "SELECT * FROM [E1] WHERE [ID]=1");
    QCOMPARE(e1.field("ID").type(), Variant::Type::Long);
    QCOMPARE(e1.field("KEN").type(), Variant::Type::String);
    QCOMPARE(e1.field("AKT").type(), Variant::Type::Boolean);
    QCOMPARE(e1.field("AKT").toBool(), true);
    RecordSet e2(*db, "SELECT [PRG],[TP],[SIKO],[EDD] FROM [E2] WHERE [ID]=1");
    // Integer is the 16-bit type and Long the 32-bit one, so PRG and ID differ in type although
    // both hold whole numbers.
    QCOMPARE(e2.field("PRG").type(), Variant::Type::Integer);
    QCOMPARE(e2.field("TP").type(), Variant::Type::Single);
    QCOMPARE(e2.field("TP").toSingle(), 145.0f);
    // EDD has no value in this sample and has to read as Null, not as 0 or an empty text.
    QVERIFY(e2.field("EDD").isNull());
    RecordSet e3(*db, "SELECT [NR],[SI] FROM [E3] WHERE [ID]=2 ORDER BY [NR]");
    QCOMPARE(e3.field("NR").type(), Variant::Type::Integer);
    QCOMPARE(e3.field("SI").type(), Variant::Type::Single);
}

void TestSchema::refusedValuesNameTheColumn_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<QString>("refused"); // the column the error must name; empty: accepted

    // ID is the row key of E1 and the demo samples already use 1, so 100 keeps a duplicate key
    // from being the reason for a refusal.
    const QString e1 = QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (100,?,'x')");
    QTest::newRow("KEN 8 chars") << e1 << Variant("12345678") << "";
    QTest::newRow("KEN 9 chars") << e1 << Variant("123456789") << "KEN";
    // Nine characters, though 13 bytes in UTF-8: one character over the limit of 8.
    QTest::newRow("KEN umlauts count as characters") << e1 << Variant("Äöüß/12.0") << "KEN";
    const QString kom = QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (100,'X',?)");
    QTest::newRow("KOM 50 chars") << kom << Variant(QString(50, QLatin1Char('k'))) << "";
    QTest::newRow("KOM 51 chars") << kom << Variant(QString(51, QLatin1Char('k'))) << "KOM";
    const QString tsa = QStringLiteral("INSERT INTO [E5] ([ID],[TSA]) VALUES (1,?)");
    QTest::newRow("result text 12 chars") << tsa << Variant("123456789012") << "";
    QTest::newRow("result text 13 chars") << tsa << Variant("1234567890123") << "TSA";
    const QString bp = QStringLiteral("INSERT INTO [E2] ([ID],[BP]) VALUES (1,?)");
    QTest::newRow("BP 16 chars") << bp << Variant("1234567890123456") << "BP";
    const QString tp = QStringLiteral("INSERT INTO [E2] ([ID],[TP]) VALUES (1,?)");
    QTest::newRow("TP number") << tp << Variant(2.5) << "";
    // Text that reads as a number is accepted for a numeric column; other text is refused, as the
    // next row shows.
    QTest::newRow("TP number as text") << tp << Variant("2.5") << "";
    QTest::newRow("TP text") << tp << Variant("weich") << "TP";
    // An empty text does not stand for "no value": it is refused just like "weich".
    QTest::newRow("TP empty text") << tp << Variant("") << "TP";
    // 1e39 fits a double but lies above the largest single, about 3.4e38.
    QTest::newRow("TP beyond single") << tp << Variant(1e39) << "TP";
    const QString nr = QStringLiteral("INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (1,?,100)");
    // NR takes whole numbers of 16 bits. 32767 is the upper end, -32769 is one below the lower end
    // of -32768, and 2.5 is refused instead of being rounded.
    QTest::newRow("NR 32767") << nr << Variant(std::int32_t(32767)) << "";
    QTest::newRow("NR 40000") << nr << Variant(std::int32_t(40000)) << "NR";
    QTest::newRow("NR -32769") << nr << Variant(std::int32_t(-32769)) << "NR";
    QTest::newRow("NR fraction") << nr << Variant(2.5) << "NR";
    QTest::newRow("flag 40000") << QStringLiteral("INSERT INTO [E2] ([ID],[SA]) VALUES (1,?)")
                                << Variant(std::int32_t(40000)) << "SA";
    QTest::newRow("G2_1 LFDNR") << QStringLiteral("INSERT INTO [G2_1] ([ID],[LFDNR]) VALUES (1,?)")
                                << Variant(std::int32_t(70000)) << "LFDNR";
    QTest::newRow("AKT true") << QStringLiteral("INSERT INTO [E1] ([ID],[AKT]) VALUES (100,?)") << Variant(true) << "";
    // A Boolean column does not take just any nonzero number as true.
    QTest::newRow("AKT 2") << QStringLiteral("INSERT INTO [E1] ([ID],[AKT]) VALUES (100,?)") << Variant(std::int32_t(2))
                           << "AKT";
    QTest::newRow("text as row key") << QStringLiteral("INSERT INTO [E1] ([ID]) VALUES (?)") << Variant("B1") << "ID";
    // A whole number, but above 2147483647, the largest 32-bit Long.
    QTest::newRow("ID beyond long") << QStringLiteral("INSERT INTO [E2] ([ID]) VALUES (?)") << Variant(3e9) << "ID";
}

// One body serves both outcomes: an empty refused column means that execute() has to succeed,
// otherwise it has to throw an error that names that column.
void TestSchema::refusedValuesNameTheColumn()
{
    QFETCH(QString, sql);
    QFETCH(Variant, value);
    QFETCH(QString, refused);

    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    auto db = suite.openProject();
    try {
        db->execute(sql, {value});
        // Reached only if nothing was thrown. On failure the macro leaves the function, so a value
        // that was wrongly accepted is reported here and not in the catch block.
        QVERIFY2(refused.isEmpty(), "the database took a value it must refuse");
    } catch (const VbError& error) {
        QVERIFY2(!refused.isEmpty(), qPrintable(error.description()));
        QCOMPARE(error.number(), ErrorNumber::Database);
        // The name is looked for with its quotation marks, so a search for "SA" is not satisfied
        // by TSA, nor "ID" by letters inside another word.
        QVERIFY2(error.description().contains(QLatin1Char('"') + refused + QLatin1Char('"')),
                 qPrintable(error.description()));
        // For KEN the text must also state the limit, so the user learns how long the value may
        // be.
        if (refused == QLatin1String("KEN"))
            QVERIFY2(error.description().contains(QStringLiteral("höchstens 8 Zeichen")),
                     qPrintable(error.description()));
    }
}

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
