// The data object on a real project database: selection and query builder, row writer and reader,
// variable transfers, lookups, deletion and the evaluation entry.

#include "FakeMainServices.h"
#include "data/clsBERECHNEN.h"
#include "data/clsDATEN.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace plova;
using plova::test::FakeMainServices;

// QTest keeps table columns as meta types, so the list type has to be known there before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// The column as text, row by row in the order given: "NULL" for Null, numbers in C notation.
QStringList column(Connection& db, const QString& sql)
{
    QStringList values;
    RecordSet rows(db, sql);
    // Only the first field of each row is read. Tests that want several columns in one text join
    // them with || in the SQL.
    for (; !rows.atEnd(); rows.moveNext()) {
        // Null is tested first so that it shows up as "NULL" and cannot be mistaken for an empty
        // text or a zero. Numbers go through double, so a stored 1.0 prints as "1".
        const Variant value = rows.field(0);
        if (value.isNull())
            values.append(QStringLiteral("NULL"));
        else if (value.isNumeric())
            values.append(QString::number(value.toDouble()));
        else
            values.append(value.toString());
    }
    return values;
}

} // namespace

// Each test works on its own copy of the template database. A clsDATEN is aimed at rows through
// its setters: ETABELLE is the table, ESPID and ESPIDW the record key column and its value, ESPK1
// and ESPK1W an additional fixed key. The DVT... methods then write into that selection and the
// DTV... methods read from it. Message boxes do not appear; a test queues the answer before the
// call that raises the box and inspects the recorded request afterwards.
class TestClsDaten : public QObject
{
    Q_OBJECT

private:
    // Declared before m_main so that, should both be destroyed with the object, the directory
    // outlives the services whose database lies in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeMainServices> m_main;

    // The connection is fetched anew on each call, so the helpers keep working after
    // openTemplateCopy has put another one in place. It must not be called while cnnX is closed.
    Connection& db() { return *m_main->cnnX(); }
    void exec(const QString& sql, const QList<Variant>& values = {}) { db().execute(sql, values); }
    // Sample 12 with a stage list of five rows, NR 0..4 stored out of order.
    void seedStages()
    {
        // The active row in E1 makes a clsDATEN created afterwards start with ESPIDW 12, so tests
        // need not set it themselves.
        exec("INSERT INTO E1 (ID, KEN, AKT) VALUES (12, 'B12', 1)");
        for (int nr : {3, 0, 4, 1, 2})
            exec("INSERT INTO E3 (ID, NR, SI) VALUES (12, ?, ?)", {Variant(nr), Variant(100.0 * (nr + 1))});
        // A row of another sample with a conspicuous value; it shows up if a selection or deletion
        // reaches beyond sample 12.
        exec("INSERT INTO E3 (ID, NR, SI) VALUES (7, 0, 999)");
    }
    // A failing QVERIFY leaves only this helper, not the calling test. The failure is still
    // recorded, which is enough because the tests call it as their last step.
    void verifyNoUnexpectedBox()
    {
        QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
    }

private slots:
    // Runs before every test function and again before every data row, so no row sees what an
    // earlier one stored.
    void init()
    {
        // The German locale is a precondition of the tests with a decimal comma: typed "2,5" has
        // to be read as 2.5.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_main = std::make_unique<FakeMainServices>();
        m_main->openTemplateCopy(m_dir->path());
    }
    void cleanup()
    {
        // The services go before the directory, since their database file lies inside it.
        m_main.reset();
        m_dir.reset();
        QLocale::setDefault(QLocale::c());
    }

    void creationTakesFirstActiveSample_data()
    {
        QTest::addColumn<QList<int>>("activeIds");
        QTest::addColumn<int>("expected");
        // Without an active sample the object still comes into being and holds record key 0; no
        // box is expected.
        QTest::newRow("none active") << QList<int>{} << 0;
        QTest::newRow("one active") << QList<int>{3} << 3;
        QTest::newRow("several active: lowest in table order") << QList<int>{5, 2, 9} << 2;
    }
    // Nine samples P1 to P9 are stored and only the listed ones are active. For 5, 2 and 9 the
    // expected sample is 2, the first in the table and not the first in the list.
    void creationTakesFirstActiveSample()
    {
        QFETCH(QList<int>, activeIds);
        QFETCH(int, expected);
        for (int id = 1; id <= 9; ++id)
            exec("INSERT INTO E1 (ID, KEN, AKT) VALUES (?, ?, ?)",
                 {Variant(id), Variant(QString("P%1").arg(id)), Variant(activeIds.contains(id))});
        // Created only after the rows are stored, because the constructor itself looks up the
        // active sample and presets table E1 and key column ID.
        clsDATEN data(*m_main);
        QCOMPARE(data.ESPIDW(), expected);
        QCOMPARE(data.ETABELLE(), QString("E1"));
        QCOMPARE(data.ESPID(), QString("ID"));
        QCOMPARE(data.ESPK1(), QString());
        verifyNoUnexpectedBox();
    }

    void creationWithoutConnectionShowsBox()
    {
        m_main->closeX();
        // The answer has to be queued before the object is built, as the box is raised inside the
        // constructor. The failure does not escape it: the object remains usable with key 0.
        m_main->scripted().queueMessage(MsgResult::Cancel);
        clsDATEN data(*m_main);
        QCOMPARE(data.ESPIDW(), 0);
        QCOMPARE(m_main->scripted().messages().size(), 1);
        QCOMPARE(m_main->scripted().lastMessage().title, QString("Datenfehler"));
        QVERIFY(m_main->scripted().lastMessage().text.startsWith("VB-Error: 424\r\n"));
    }

    void followsReplacedConnection()
    {
        // The object is created before the swap and kept across it. It therefore may not hold on
        // to the connection it found at creation.
        clsDATEN data(*m_main);
        data.setETABELLE("E2");
        data.setESPIDW(4);
        QVERIFY(data.DVTT("BP", "vorher"));
        // A compaction replaces the working copy and reopens cnnX on the new file.
        QTemporaryDir other;
        m_main->openTemplateCopy(other.path());
        QVERIFY(data.DVTT("BP", "nachher"));
        // Finding "nachher" alone shows that the second write reached the new file and that the
        // first one stayed in the old file.
        QCOMPARE(column(db(), "SELECT BP FROM E2"), QStringList{"nachher"});
        verifyNoUnexpectedBox();
    }

    void connectionChoice_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("ebov");
        QTest::addColumn<bool>("presets");
        // Presets are used only if EBOV is set and the program does not run in developer mode,
        // which here follows from the Source folder in the program path. The other two rows end at
        // the main connection.
        QTest::newRow("presets") << "/opt/suite/PLOVA" << true << true;
        QTest::newRow("presets in developer mode") << "/home/dev/Source/PLOVA" << true << false;
        QTest::newRow("main") << "/opt/suite/PLOVA" << false << false;
    }
    void connectionChoice()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, ebov);
        QFETCH(bool, presets);
        QTemporaryDir presetsDir;
        QFile::copy(m_main->cnnX()->filePath(), presetsDir.filePath("VORGABE.mdb"));
        Connection presetsDb(presetsDir.filePath("VORGABE.mdb"), {});
        // This row exists in the presets file only, so reading KEN tells which database answered.
        presetsDb.execute("INSERT INTO E1 (ID, KEN) VALUES (1, 'V')");
        // Closed before openPresets opens the same file, so that the row is written by a
        // connection that is already finished.
        presetsDb.close();
        m_main->openPresets(presetsDir.filePath("VORGABE.mdb"), {"E1"});
        m_main->environment().setProgramFolder(programFolder);
        clsDATEN data(*m_main);
        data.setEBOV(ebov);
        // Compares addresses: the object has to hand out the very connection of the main services,
        // not a second one on the same file.
        QCOMPARE(&data.connection(), presets ? m_main->cnnX_V() : m_main->cnnX());
        QString ken;
        data.setESPIDW(1);
        QVERIFY(data.DTVT("KEN", ken));
        // In the main database sample 1 does not exist. The read still succeeds there and yields
        // an empty text.
        QCOMPARE(ken, presets ? QString("V") : QString());
    }

    void ownDatabase_data()
    {
        QTest::addColumn<bool>("developerMode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        // A missing file is reported through BOINF alone, without a box; the object then stays on
        // the main connection.
        QTest::newRow("database folder") << false << "ANDERE" << true;
        QTest::newRow("project folder in developer mode") << true << "ANDERE" << true;
        QTest::newRow("missing file") << false << "FEHLT" << false;
    }
    void ownDatabase()
    {
        QFETCH(bool, developerMode);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QTemporaryDir folder;
        QString target = folder.filePath("ANDERE.mdb");
        // The two modes search in different places: in developer mode PROJEKTSPFAD plus PROJEKT,
        // otherwise DATENBANKPFAD. The copy is put only where the mode in question has to look.
        if (developerMode) {
            QDir(folder.path()).mkpath("TE0000.00");
            target = folder.filePath("TE0000.00/ANDERE.mdb");
            m_main->environment().setProgramFolder(folder.filePath("SOURCE"));
            m_main->setPROJEKTSPFAD(folder.path());
            m_main->setPROJEKT("TE0000.00");
        } else {
            m_main->environment().setProgramFolder("/opt/suite/PLOVA");
            m_main->setDATENBANKPFAD(folder.path());
        }
        QVERIFY(QFile::copy(m_main->cnnX()->filePath(), target));
        clsDATEN data(*m_main);
        // BOINF is passed by reference and returns the outcome. It starts with the opposite of the
        // expected value, so a call that left it alone would fail the test.
        bool BOINF = !exists;
        data.setEINFMDB(BOINF, name);
        QCOMPARE(BOINF, exists);
        // The name is kept even if the file was not found, so EINFMDB() alone does not tell
        // whether the own database is in use.
        QCOMPARE(data.EINFMDB(), name);
        // Both paths are made canonical because the temporary folder may be reached through a
        // symbolic link, which would make equal files differ as text.
        if (exists)
            QCOMPARE(QFileInfo(data.connection().filePath()).canonicalFilePath(),
                     QFileInfo(target).canonicalFilePath());
        else
            QCOMPARE(&data.connection(), m_main->cnnX());
        // Setting EBOV to false also leaves the own database and returns to the main connection.
        data.setEBOV(false);
        QCOMPARE(&data.connection(), m_main->cnnX());
        verifyNoUnexpectedBox();
    }

    // The file exists but cannot be opened as a database. Unlike a missing file this raises a box,
    // yet the end is the same: BOINF turns false and the main connection stays in use.
    void ownDatabaseThatIsNoDatabase()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath("TEXT.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keine Datenbank\n");
        file.close();
        m_main->environment().setProgramFolder("/opt/suite/PLOVA");
        m_main->setDATENBANKPFAD(folder.path());
        clsDATEN data(*m_main);
        m_main->scripted().queueMessage(MsgResult::Ok);
        bool BOINF = true;
        data.setEINFMDB(BOINF, "TEXT");
        QVERIFY(!BOINF);
        QCOMPARE(m_main->scripted().lastMessage().title, QString("Datenzugriff - Datenbank TEXT"));
        QCOMPARE(&data.connection(), m_main->cnnX());
        verifyNoUnexpectedBox();
    }

    void statementShape_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("espid");
        QTest::addColumn<QString>("espk1");
        QTest::addColumn<QString>("spv");
        QTest::addColumn<QString>("spi1");
        QTest::addColumn<bool>("withValue");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("boundValues");
        // The selected column comes first, followed by the key columns and the sort column. SPI1
        // without a value only sorts; with a value it becomes a condition as well and adds a
        // second bound value.
        QTest::newRow("stage list sorted by NR")
            << "E3"
            << "ID"
            << ""
            << "SI"
            << "NR" << false << "SELECT [SI],[ID],[NR] FROM [E3] WHERE [ID] = ? ORDER BY [NR]" << 1;
        QTest::newRow("stage list filtered by NR")
            << "E3"
            << "ID"
            << ""
            << "SI"
            << "NR" << true << "SELECT [SI],[ID],[NR] FROM [E3] WHERE [ID] = ? AND [NR]=? ORDER BY [NR]" << 2;
        QTest::newRow("fixed key") << "G2_2"
                                   << "ID"
                                   << "KEN"
                                   << "LFDNR"
                                   << "" << false << "SELECT [LFDNR],[ID],[KEN] FROM [G2_2] WHERE [ID] = ? AND [KEN] =?"
                                   << 2;
        // With an empty ESPID the condition has to begin with the fixed key itself, without a
        // leading AND.
        QTest::newRow("no record key, fixed key starts the condition")
            << "G2_2"
            << ""
            << "KEN"
            << "LFDNR"
            << "" << false << "SELECT [LFDNR],[KEN] FROM [G2_2] WHERE [KEN] =?" << 1;
    }
    void statementShape()
    {
        QFETCH(QString, table);
        QFETCH(QString, espid);
        QFETCH(QString, espk1);
        QFETCH(QString, spv);
        QFETCH(QString, spi1);
        QFETCH(bool, withValue);
        QFETCH(QString, sql);
        QFETCH(int, boundValues);
        clsDATEN data(*m_main);
        data.setETABELLE(table);
        data.setESPID(espid);
        data.setESPIDW(12);
        data.setESPK1(espk1);
        data.setESPK1W("W");
        // Only builds the statement and does not run it, so the text and the bound values can be
        // compared on their own. The text is compared character by character, including the blank
        // in "[KEN] =?".
        const Statement statement =
            data.DTStatement(spv, {.SPI1 = spi1, .SPI1W = withValue ? FilterValue(Variant(3)) : std::nullopt});
        QCOMPARE(statement.sql, sql);
        QCOMPARE(statement.values.size(), boundValues);
        // Values are bound by position. The record key has to come first and the fixed key last,
        // in the order of their question marks.
        if (!espid.isEmpty())
            QCOMPARE(statement.values.first().toLong(), 12);
        if (!espk1.isEmpty())
            QCOMPARE(statement.values.last().toString(), QString("W"));
    }

    void selectionRowsAndOrder()
    {
        seedStages();
        // Only numbers 1 and 3 match both keys: 2 has another KEN, 4 belongs to sample 13.
        exec("INSERT INTO G2_2 (ID, KEN, LFDNR) VALUES (12, 'W', 1), (12, 'X', 2), (12, 'W', 3), (13, 'W', 4)");
        clsDATEN data(*m_main);
        QCOMPARE(data.ESPIDW(), 12);
        data.setETABELLE("E3");

        // The rows were stored in the order 3, 0, 4, 1, 2, so the ascending result can only come
        // from sorting by NR.
        RecordSet sorted = data.DT("SI", {.SPI1 = "NR"});
        QStringList values;
        for (; !sorted.atEnd(); sorted.moveNext())
            values.append(QString::number(sorted.field("SI").toDouble()) + "@" + sorted.field("NR").toString());
        QCOMPARE(values, QStringList({"100@0", "200@1", "300@2", "400@3", "500@4"}));

        // A value for SPI1 narrows the list to one stage: NR 3 was stored with 100 * (3 + 1) =
        // 400.
        RecordSet one = data.DT("SI", {.SPI1 = "NR", .SPI1W = 3});
        QCOMPARE(one.recordCount(), 1);
        QCOMPARE(one.field(0).toDouble(), 400.0);

        data.setETABELLE("G2_2");
        data.setESPK1("KEN");
        data.setESPK1W("W");
        RecordSet keyed = data.DT("LFDNR");
        QList<int> numbers;
        for (; !keyed.atEnd(); keyed.moveNext())
            numbers.append(keyed.field(0).toLong());
        // Without SPI1 the statement has no ORDER BY, so the row order is not fixed and the
        // numbers are sorted before comparing.
        std::sort(numbers.begin(), numbers.end());
        QCOMPARE(numbers, QList<int>({1, 3}));
    }

    void fixedKeyValueIsBoundNotPasted()
    {
        // The rows carry ID 0 because no sample is active and the new object therefore selects key
        // 0.
        exec("INSERT INTO G2_2 (ID, KEN, LFDNR) VALUES (0, 'O''Hara', 1), (0, 'X', 2)");
        clsDATEN data(*m_main);
        data.setETABELLE("G2_2");
        data.setESPK1("KEN");
        data.setESPK1W("O'Hara");
        std::int16_t number = -1;
        QVERIFY(data.DTVI("LFDNR", number));
        QCOMPARE(number, std::int16_t(1));
        // As part of the SQL text this value would change the condition and match rows. Bound, it
        // is merely a KEN that no row has, so the read succeeds and gives 0.
        data.setESPK1W("x' OR '1'='1");
        QVERIFY(data.DTVI("LFDNR", number));
        QCOMPARE(number, std::int16_t(0));
        verifyNoUnexpectedBox();
    }

    // The writer over a stage list: values in NR order, missing rows added, surplus rows deleted.
    void writerOverStageList_data()
    {
        QTest::addColumn<int>("storedRows");
        QTest::addColumn<QStringList>("expected");
        // Each expected entry is NR:SI. Rows with NR 0 to 2 take the values 1 to 3, and rows 3 and
        // 4 are deleted as surplus.
        QTest::newRow("3 values over 5 rows") << 5 << QStringList({"0:1", "1:2", "2:3"});
        // Added rows have a Null NR, because SPI1 is named here without a value: it orders the
        // existing rows but gives the writer nothing to store.
        QTest::newRow("3 values over 0 rows") << 0 << QStringList({"NULL:1", "NULL:2", "NULL:3"});
        QTest::newRow("3 values over 1 row") << 1 << QStringList({"0:1", "NULL:2", "NULL:3"});
    }
    void writerOverStageList()
    {
        QFETCH(int, storedRows);
        QFETCH(QStringList, expected);
        exec("INSERT INTO E1 (ID, KEN, AKT) VALUES (12, 'B12', 1)");
        // Stored in descending order, so a writer that followed storage order instead of NR would
        // pair the values with the wrong rows.
        for (int nr = storedRows - 1; nr >= 0; --nr)
            exec("INSERT INTO E3 (ID, NR, SI) VALUES (12, ?, 0)", {Variant(nr)});
        exec("INSERT INTO E3 (ID, NR, SI) VALUES (7, 0, 999)");
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        QVERIFY(data.DVTSF("SI", QList<float>{1.0f, 2.0f, 3.0f}, {.SPI1 = "NR"}));
        QStringList rows;
        // Sorted by the written value and not by NR, since NR is Null in added rows and could not
        // order them.
        RecordSet all(db(), "SELECT NR, SI FROM E3 WHERE ID = 12 ORDER BY SI");
        for (; !all.atEnd(); all.moveNext())
            rows.append((all.field(0).isNull() ? QString("NULL") : all.field(0).toString()) + ":" +
                        QString::number(all.field(1).toDouble()));
        QCOMPARE(rows, expected);
        QCOMPARE(column(db(), "SELECT SI FROM E3 WHERE ID = 7"), QStringList{"999"});
        verifyNoUnexpectedBox();
    }

    void writerFillsKeysOfNewRows()
    {
        clsDATEN data(*m_main);
        data.setETABELLE("G2_2");
        data.setESPIDW(5);
        data.setESPK1("KEN");
        data.setESPK1W("W");
        // IDOBJEKT has a value and is written into each new row along with the record key and the
        // fixed key. LFDNR has none and serves for sorting only.
        QVERIFY(data.DVTIF("PKTNR", QList<std::int16_t>{7, 8, 9}, {.SPI1 = "IDOBJEKT", .SPI1W = 2, .SPI2 = "LFDNR"}));
        // Joining with || gives Null as soon as one part is Null, so a key column left unfilled
        // would turn the whole entry into "NULL".
        QCOMPARE(column(db(), "SELECT ID || '/' || IDOBJEKT || '/' || KEN || '/' || PKTNR FROM G2_2 ORDER BY PKTNR"),
                 QStringList({"5/2/W/7", "5/2/W/8", "5/2/W/9"}));

        // A fixed key with a name and an empty value is not written into new rows.
        data.setESPK1W("");
        data.setESPIDW(6);
        QVERIFY(data.DVTI("PKTNR", 1));
        QCOMPARE(column(db(), "SELECT KEN FROM G2_2 WHERE ID = 6"), QStringList{"NULL"});
        verifyNoUnexpectedBox();
    }

    void writerStoresValuesAsTheyAre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty text is Null") << ""
                                            << "NULL";
        QTest::newRow("blanks stay") << "   "
                                     << "   ";
        QTest::newRow("text") << "Ton, sandig"
                              << "Ton, sandig";
    }
    // A first write creates the row, so the second one has to replace an existing value; "vorher"
    // must be gone even if the new text is empty.
    void writerStoresValuesAsTheyAre()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        clsDATEN data(*m_main);
        data.setETABELLE("E2");
        data.setESPIDW(1);
        QVERIFY(data.DVTT("GB", "vorher"));
        QVERIFY(data.DVTT("GB", text));
        QCOMPARE(column(db(), "SELECT GB FROM E2 WHERE ID = 1"), QStringList{stored});
        // Zero and false are real values and must not be turned into Null as the empty text is.
        // The joined text below would be Null if either were.
        QVERIFY(data.DVTI("SA", 0));
        QVERIFY(data.DVTB("ATT", false));
        // There is no WHERE on purpose: a single entry also proves that four writes to sample 1
        // share one row.
        QCOMPARE(column(db(), "SELECT SA || '/' || ATT FROM E2"), QStringList{"0/0"});
        verifyNoUnexpectedBox();
    }

    // Without a record-key column the selection is the whole table; a write must not overwrite and
    // delete the other samples' rows.
    void writerNeedsARecordKey_data()
    {
        QTest::addColumn<bool>("array");
        QTest::addColumn<QString>("text");
        // The single-value message quotes the value and the array message does not, so the two
        // cases are told apart by their full text.
        QTest::newRow("single value") << false
                                      << "Wert neu kann nicht in die Spalte GB der Tabelle E2 gespeichert werden!";
        QTest::newRow("array") << true << "Werte können nicht in Spalte GB der Tabelle E2 gespeichert werden!";
    }
    void writerNeedsARecordKey()
    {
        QFETCH(bool, array);
        QFETCH(QString, text);
        exec("INSERT INTO E2 (ID, GB) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
        clsDATEN data(*m_main);
        data.setETABELLE("E2");
        // Clears the key column, not the key value. The writer has to refuse here before touching
        // the table, although the table and column exist.
        data.setESPID("");
        m_main->scripted().queueMessage(MsgResult::Ok);
        QVERIFY(!(array ? data.DVTTF("GB", QStringList{"neu"}) : data.DVTT("GB", "neu")));
        QCOMPARE(m_main->scripted().lastMessage().text, text);
        QCOMPARE(m_main->scripted().lastMessage().title, QString("Datenfehler"));
        QCOMPARE(column(db(), "SELECT GB FROM E2 ORDER BY ID"), QStringList({"a", "b", "c"}));
        verifyNoUnexpectedBox();
    }

    void rejectedRowLeavesTableUnchanged()
    {
        seedStages();
        // Taken before the write and compared afterwards, so the check holds for every stage and
        // not just for the one with the bad value.
        const QStringList before = column(db(), "SELECT SI FROM E3 WHERE ID = 12 ORDER BY NR");
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        m_main->scripted().queueMessage(MsgResult::Ok);
        // The third value is not a number and SI takes numbers. The values 1 and 2 come before it,
        // so the write has to be undone as a whole for the table to look as before.
        QVERIFY(!data.DVTTF("SI", QStringList{"1", "2", "kein Wert", "4"}, {.SPI1 = "NR"}));
        QCOMPARE(m_main->scripted().lastMessage().text,
                 QString("Werte können nicht in Spalte SI der Tabelle E3 gespeichert werden!"));
        QCOMPARE(m_main->scripted().lastMessage().title, QString("Datenfehler"));
        QCOMPARE(m_main->scripted().lastMessage().buttons, MsgButtons::Ok);
        QCOMPARE(m_main->scripted().lastMessage().icon, MsgIcon::Warning);
        QCOMPARE(column(db(), "SELECT SI FROM E3 WHERE ID = 12 ORDER BY NR"), before);
        verifyNoUnexpectedBox();
    }

    void callerTransactionSpansSeveralWrites()
    {
        clsDATEN data(*m_main);
        data.setESPIDW(3);
        data.setETABELLE("E2");
        // Begun on the connection that the object also uses. The writers have to join this
        // transaction; if one of them committed on its own, its rows would survive the rollback
        // below.
        db().beginTransaction();
        QVERIFY(data.DVTT("BP", "P3"));
        data.setETABELLE("E3");
        QVERIFY(data.DVTSF("SI", QList<float>{1, 2}, {.SPI1 = "NR"}));
        db().rollbackTransaction();
        // Both tables are empty again, so the two successful writes had been held back until the
        // caller decided.
        QCOMPARE(column(db(), "SELECT COUNT(*) FROM E2"), QStringList{"0"});
        QCOMPARE(column(db(), "SELECT COUNT(*) FROM E3"), QStringList{"0"});
    }

    void emptyArrayIsAWriteFailure()
    {
        seedStages();
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        m_main->scripted().queueMessage(MsgResult::Ok);
        // By the rule that surplus rows are deleted, an empty array would wipe out the list. It is
        // treated as a failure instead: a box, false, and all five rows kept.
        QVERIFY(!data.DVTSF("SI", QList<float>{}, {.SPI1 = "NR"}));
        QCOMPARE(column(db(), "SELECT COUNT(*) FROM E3 WHERE ID = 12"), QStringList{"5"});
    }

    void numbersTypedInTheLocale_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("stored");
        // The text is interpreted in the default locale set by init(): "2,5" is stored as the
        // number 2.5 and comes back with the comma when read as text.
        QTest::newRow("decimal comma") << "2,5" << true << 2.5;
        QTest::newRow("whole number") << "40" << true << 40.0;
        QTest::newRow("not a number") << "abc" << false << 0.0;
    }
    void numbersTypedInTheLocale()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(double, stored);
        clsDATEN data(*m_main);
        data.setETABELLE("E2");
        data.setESPIDW(1);
        // The box is queued only for the failing row; a box in a successful row would be caught as
        // unexpected at the end.
        if (!ok)
            m_main->scripted().queueMessage(MsgResult::Ok);
        QCOMPARE(data.DVTT("TP", typed), ok);
        if (ok) {
            double value = 0;
            QVERIFY(data.DTVD("TP", value));
            QCOMPARE(value, stored);
            QString text;
            QVERIFY(data.DTVT("TP", text));
            QCOMPARE(text, typed);
        } else {
            QCOMPARE(m_main->scripted().lastMessage().text,
                     "Wert " + typed + " kann nicht in die Spalte TP der Tabelle E2 gespeichert werden!");
            // The refused value must not leave an empty new row behind.
            QCOMPARE(column(db(), "SELECT COUNT(*) FROM E2"), QStringList{"0"});
        }
        verifyNoUnexpectedBox();
    }

    void scalarReadsOfNullAndMissingRows_data()
    {
        QTest::addColumn<bool>("rowExists");
        // A Null field and a missing row are meant to look alike to the caller: the read returns
        // true and the target gets the default of its type.
        QTest::newRow("Null value") << true;
        QTest::newRow("no row") << false;
    }
    void scalarReadsOfNullAndMissingRows()
    {
        QFETCH(bool, rowExists);
        if (rowExists)
            exec("INSERT INTO E2 (ID) VALUES (1)");
        clsDATEN data(*m_main);
        data.setETABELLE("E2");
        data.setESPIDW(1);
        // The targets start with values other than the defaults, so a read that left one of them
        // unchanged would be noticed.
        std::int16_t number = 5;
        bool flag = true;
        QString text = "alt";
        float single = 1.5f;
        Variant value(3);
        QVERIFY(data.DTVI("PRG", number));
        QVERIFY(data.DTVB("SA", flag));
        QVERIFY(data.DTVT("BP", text));
        QVERIFY(data.DTVS("TP", single));
        QVERIFY(data.DTVV("BP", value));
        QCOMPARE(number, std::int16_t(0));
        QCOMPARE(flag, false);
        QCOMPARE(text, QString());
        QCOMPARE(single, 0.0f);
        // The variant ends up Empty, not Null, and no longer holds the 3 it started with.
        QVERIFY(value.isEmpty());
        verifyNoUnexpectedBox();
    }

    void scalarReadOfMissingColumnShowsBox()
    {
        clsDATEN data(*m_main);
        data.setETABELLE("E2");
        QString text = "alt";
        m_main->scripted().queueMessage(MsgResult::Ok);
        // A real failure differs from a missing row: the result is false, a box is raised and the
        // target keeps its old content.
        QVERIFY(!data.DTVT("GIBTSNICHT", text));
        QCOMPARE(text, QString("alt"));
        // The two blanks after "Wert" belong to the text: the place for a value is empty when
        // reading, even though the target holds "alt".
        QCOMPARE(m_main->scripted().lastMessage().text,
                 QString("Wert  kann nicht aus der Spalte GIBTSNICHT der Tabelle E2 eingelesen werden!"));
    }

    void arrayReadFillsRowByRow()
    {
        seedStages();
        exec("UPDATE E3 SET SI = NULL WHERE ID = 12 AND NR = 1");
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        // The -1 marks elements that the read did not touch, as it cannot occur among the stored
        // values 100 to 500.
        QList<float> values(7, -1.0f);
        // Five rows into seven elements: the last two stay, the Null leaves its element.
        QVERIFY(data.DTVSF("SI", values, {.SPI1 = "NR"}));
        QCOMPARE(values, QList<float>({100, -1, 300, 400, 500, -1, -1}));
        QList<float> none(2, -1.0f);
        data.setESPIDW(99);
        // No rows for sample 99 still counts as success, but unlike the scalar reads nothing is
        // reset: the array keeps its content.
        QVERIFY(data.DTVSF("SI", none, {.SPI1 = "NR"}));
        QCOMPARE(none, QList<float>({-1, -1}));
        verifyNoUnexpectedBox();
    }

    void arrayReadBeyondTheArray_data()
    {
        QTest::addColumn<QList<int>>("answers"); // MsgResult per box
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("boxes");
        // Five rows meet three elements, so the rows for 400 and 500 do not fit. OK passes over
        // one row at a time and gives two boxes; Cancel stops at the first.
        QTest::newRow("OK skips each further row") << QList<int>{int(MsgResult::Ok), int(MsgResult::Ok)} << true << 2;
        QTest::newRow("Cancel ends with false") << QList<int>{int(MsgResult::Cancel)} << false << 1;
    }
    void arrayReadBeyondTheArray()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, result);
        QFETCH(int, boxes);
        seedStages();
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        for (int answer : answers)
            m_main->scripted().queueMessage(MsgResult(answer));
        QList<float> values(3, 0.0f);
        QCOMPARE(data.DTVSF("SI", values, {.SPI1 = "NR"}), result);
        // Holds for both answers: what was read before the array ran out stays, even if the call
        // ends with false.
        QCOMPARE(values, QList<float>({100, 200, 300}));
        QCOMPARE(m_main->scripted().messages().size(), boxes);
        const MessageRequest& box = m_main->scripted().lastMessage();
        // Only the beginning is compared, because the description of the error follows after the
        // error number.
        QVERIFY2(box.text.startsWith("Werte der Spalte SI der Tabelle E3 können nicht aus der Spalte SI eingelesen "
                                     "werden!\r\nVB-Error: 9\r\n"),
                 qPrintable(box.text));
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.title, QString("Datenfehler"));
        verifyNoUnexpectedBox();
    }

    void collectionRead()
    {
        exec("INSERT INTO E2 (ID, BP) VALUES (1, 'gestört'), (1, NULL), (1, 'ungestört')");
        clsDATEN data(*m_main);
        data.setETABELLE("E2");
        data.setESPIDW(1);
        // The old element has to disappear once rows are found, otherwise the list would have
        // three entries.
        QList<Variant> values{Variant("alt")};
        QVERIFY(data.DTVCOL("BP", values));
        // Three rows are stored but one BP is Null; it is left out and leaves no gap in the list.
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).toString(), QString("gestört"));
        QCOMPARE(values.at(1).toString(), QString("ungestört"));
        data.setESPIDW(2);
        // If the selection is empty, the call succeeds and the list keeps the two values of the
        // earlier read.
        QVERIFY(data.DTVCOL("BP", values));
        QCOMPARE(values.size(), 2);
        // A missing column gives false without a box, unlike the scalar read. No answer is queued,
        // so a box would fail the check below.
        QVERIFY(!data.DTVCOL("GIBTSNICHT", values));
        verifyNoUnexpectedBox();
    }

    void indexOverStageNumbers_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("mini");
        QTest::addColumn<int>("maxi");
        QTest::addColumn<int>("count");
        // An empty selection gives 0, 0, 0. A single stage 0 would have the same minimum and
        // maximum, so only the count distinguishes them.
        QTest::newRow("empty") << QList<int>{} << 0 << 0 << 0;
        QTest::newRow("0, 1, 2") << QList<int>{2, 0, 1} << 0 << 2 << 3;
        QTest::newRow("one stage") << QList<int>{4} << 4 << 4 << 1;
    }
    void indexOverStageNumbers()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, mini);
        QFETCH(int, maxi);
        QFETCH(int, count);
        for (int nr : numbers)
            exec("INSERT INTO E3 (ID, NR, SI) VALUES (12, ?, 1)", {Variant(nr)});
        // Stage 9 of another sample; it would raise the maximum and the count if the record key
        // were ignored.
        exec("INSERT INTO E3 (ID, NR, SI) VALUES (13, 9, 1)");
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        data.setESPIDW(12);
        // Started at -1 so that the zeros expected for an empty selection must really have been
        // assigned.
        std::int16_t MINI = -1, MAXI = -1, AN = -1;
        data.Index(MINI, MAXI, AN, {.SPI1 = "NR"});
        QCOMPARE(int(MINI), mini);
        QCOMPARE(int(MAXI), maxi);
        QCOMPARE(int(AN), count);
        std::int32_t LMINI = -1, LMAXI = -1, LAN = -1;
        data.INDEXL(LMINI, LMAXI, LAN, {.SPI1 = "NR"});
        QCOMPARE(int(LAN), count);
        QCOMPARE(int(LMAXI), maxi);
        verifyNoUnexpectedBox();
    }

    void indexStatementAndFilters()
    {
        clsDATEN data(*m_main);
        data.setESPIDW(12);
        data.setETABELLE("E3");
        QCOMPARE(data.indexStatement({.SPI1 = "NR"}).sql, QString("SELECT [NR] FROM E3 WHERE [ID] = ? ORDER BY [NR]"));
        data.setETABELLE("G1");
        const Statement filtered =
            data.indexStatement({.SPI1 = "IDOBJEKT", .SPI1W = 3, .SPI2 = "KEN", .SPI2W = 0, .SPI3 = "LFDNR"});
        QCOMPARE(filtered.sql,
                 QString("SELECT [LFDNR] FROM G1 WHERE [IDOBJEKT]=? AND [KEN]=? AND [ID] = ? ORDER BY [LFDNR]"));
        QCOMPARE(filtered.values.size(), 3);

        // Only the first two rows pass all conditions. Their LFDNR values 5 and 2 give minimum 2,
        // maximum 5 and count 2.
        exec("INSERT INTO G1 (ID, IDOBJEKT, KEN, LFDNR) VALUES (12, 3, 0, 5), (12, 3, 0, 2), (12, 3, 1, 9), "
             "(12, 4, 0, 1), (11, 3, 0, 0)");
        std::int16_t MINI = 0, MAXI = 0, AN = 0;
        data.Index(MINI, MAXI, AN, {.SPI1 = "IDOBJEKT", .SPI1W = 3, .SPI2 = "KEN", .SPI2W = 0, .SPI3 = "LFDNR"});
        QCOMPARE(QList<int>({MINI, MAXI, AN}), QList<int>({2, 5, 2}));

        // Without record key and fixed key the range covers the whole table.
        data.setESPID("");
        // Now all five rows count, including that of sample 11: the values 5, 2, 9, 1, 0 give 0, 9
        // and 5.
        data.Index(MINI, MAXI, AN, {.SPI1 = "LFDNR"});
        QCOMPARE(QList<int>({MINI, MAXI, AN}), QList<int>({0, 9, 5}));
        verifyNoUnexpectedBox();
    }

    void indexOfMissingColumnShowsIndexBox()
    {
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        std::int16_t MINI = 7, MAXI = 7, AN = 7;
        m_main->scripted().queueMessage(MsgResult::Cancel);
        // Index has no return value, so a failure shows only in the box and in the three results
        // keeping their 7.
        data.Index(MINI, MAXI, AN, {.SPI1 = "GIBTSNICHT"});
        QCOMPARE(m_main->scripted().lastMessage().title, QString("Index"));
        QCOMPARE(QList<int>({MINI, MAXI, AN}), QList<int>({7, 7, 7}));
    }

    void sampleListsMatchByPosition_data()
    {
        QTest::addColumn<bool>("akt");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("kens");
        // Ordered by KEN without regard to case: a7, B1, c2. A plain byte order would put B1
        // first. The order of the IDs follows from that: 3, 1, 2.
        QTest::newRow("all samples") << false << QList<int>{3, 1, 2} << QStringList({"a7", "B1", "c2"});
        QTest::newRow("active samples") << true << QList<int>{3, 2} << QStringList({"a7", "c2"});
    }
    void sampleListsMatchByPosition()
    {
        QFETCH(bool, akt);
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, kens);
        // The first row must appear in neither list, although it is active.
        exec("INSERT INTO E1 (ID, KEN, KOM, AKT) VALUES (0, 'M', 'Mehrfachauswertung', 1), (1, 'B1', '', 0), "
             "(2, 'c2', '', 1), (3, 'a7', '', 1)");
        clsDATEN data(*m_main);
        QList<std::int32_t> idList{99};
        QStringList kenList{"alt"};
        // The two lists come from separate calls and are matched by index, so both have to use the
        // same filter and the same order.
        data.LID(idList, akt);
        data.LKEN(kenList, akt);
        QCOMPARE(idList, ids);
        QCOMPARE(kenList, kens);
    }

    void sampleListsWithoutSamplesKeepTheArray()
    {
        clsDATEN data(*m_main);
        QList<std::int32_t> ids{4, 5};
        QStringList kens{"x"};
        // With no sample to list, both calls leave the arrays as they are. A caller cannot take
        // old content as proof that samples exist.
        data.LID(ids, false);
        data.LKEN(kens, true);
        QCOMPARE(ids, QList<std::int32_t>({4, 5}));
        QCOMPARE(kens, QStringList{"x"});
    }

    void deletion()
    {
        seedStages();
        clsDATEN data(*m_main);
        data.setETABELLE("E3");
        // With a value for SPI1 only that stage is removed; the remaining stages keep their NR and
        // are not renumbered.
        QVERIFY(data.LOESCHEN({.SPI1 = "NR", .SPI1W = 2}));
        QCOMPARE(column(db(), "SELECT NR FROM E3 WHERE ID = 12 ORDER BY NR"), QStringList({"0", "1", "3", "4"}));
        // Without filters everything of the current sample goes. The one row left in the table
        // belongs to sample 7.
        QVERIFY(data.LOESCHEN());
        QCOMPARE(column(db(), "SELECT COUNT(*) FROM E3 WHERE ID = 12"), QStringList{"0"});
        QCOMPARE(column(db(), "SELECT COUNT(*) FROM E3"), QStringList{"1"});
        // Deleting from an already empty selection is a success, not an error.
        QVERIFY(data.LOESCHEN());
        verifyNoUnexpectedBox();
    }

    void criteriaOperators_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<int>>("ids");
        // The value is framed with wildcards before it is bound, so "b1" is found in both B1 and
        // XB1, regardless of case.
        QTest::newRow("text LIKE, framed")
            << Variant("b1") << "LIKE"
            << "LIKE"
            << "SELECT [ID],[KEN] FROM [E1] WHERE [KEN]LIKE? ORDER BY [KEN]" << QList<int>{1, 4};
        // Text values know only LIKE and equality. Another operator is replaced by "=", and the
        // caller's variable is changed to the operator used.
        QTest::newRow("text with > compares equal")
            << Variant("B1") << ">"
            << "="
            << "SELECT [ID],[KEN] FROM [E1] WHERE [KEN]=? ORDER BY [KEN]" << QList<int>{1};
        // The operator itself is compared with regard to case: "like" is not recognised as LIKE
        // and falls back to "=", which then excludes XB1.
        QTest::newRow("operators compare exactly")
            << Variant("B1") << "like"
            << "="
            << "SELECT [ID],[KEN] FROM [E1] WHERE [KEN]=? ORDER BY [KEN]" << QList<int>{1};
    }
    void criteriaOperators()
    {
        QFETCH(Variant, value);
        QFETCH(QString, op);
        QFETCH(QString, used);
        QFETCH(QString, sql);
        QFETCH(QList<int>, ids);
        exec("INSERT INTO E1 (ID, KEN) VALUES (1, 'B1'), (2, 'C2'), (4, 'XB1'), (5, 'A%')");
        clsDATEN data(*m_main);
        QString o1 = op, o2, o3, o4;
        QCOMPARE(data.idkritStatement("KEN", value, o1, "", {}, o2, "", {}, o3, "", {}, o4).sql, sql);
        QCOMPARE(o1, used);
        // The statement call above may have replaced the operator, so it is set again to give
        // IDKRIT the original input.
        o1 = op;
        QList<std::int32_t> found{42};
        QCOMPARE(data.IDKRIT(found, "KEN", value, o1, "", {}, o2, "", {}, o3, "", {}, o4), true);
        std::sort(found.begin(), found.end());
        QCOMPARE(found, ids);
        QCOMPARE(o1, used);
    }

    void criteriaNumbersAndNoCriteria()
    {
        exec("INSERT INTO E1 (ID, KEN) VALUES (3, 'A'), (5, 'B'), (6, 'C'), (8, 'D')");
        clsDATEN data(*m_main);
        QString o1 = ">", o2 = "LIKE", o3, o4;
        QList<std::int32_t> found;
        // IDs 6 and 8 exceed 5, and of these only 6 has KEN C. The value is a number here, so ">"
        // is kept.
        QVERIFY(data.IDKRIT(found, "ID", 5, o1, "KEN", Variant("C"), o2, "", {}, o3, "", {}, o4));
        QCOMPARE(found, QList<std::int32_t>({6}));
        QCOMPARE(o1, QString(">"));
        QCOMPARE(o2, QString("LIKE"));
        // ID appears twice in the column list: once as the result and once as the first criterion.
        QCOMPARE(data.idkritStatement("ID", 5, o1, "KEN", Variant("C"), o2, "", {}, o3, "", {}, o4).sql,
                 QString("SELECT [ID],[ID],[KEN] FROM [E1] WHERE [ID]>? AND [KEN]LIKE? ORDER BY [ID],[KEN]"));

        found = {42};
        o1 = "<";
        // No sample matches, so the result is false and the list keeps its 42. This is not an
        // error and raises no box.
        QVERIFY(!data.IDKRIT(found, "ID", 0, o1, "", {}, o2, "", {}, o3, "", {}, o4));
        QCOMPARE(found, QList<std::int32_t>({42}));

        // Empty column names drop the criteria, whatever the operator variables still hold, so all
        // four samples are found.
        QVERIFY(data.IDKRIT(found, "", {}, o1, "", {}, o2, "", {}, o3, "", {}, o4));
        QCOMPARE(found.size(), 4);
        verifyNoUnexpectedBox();
    }

    void evaluationEntry_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("every step runs") << false << 0 << true;
        // OK accepts the failure and the evaluation still reports true; only Cancel turns the
        // result into false.
        QTest::newRow("failure, OK") << true << int(MsgResult::Ok) << true;
        QTest::newRow("failure, Cancel") << true << int(MsgResult::Cancel) << false;
    }
    void evaluationEntry()
    {
        QFETCH(bool, fail);
        QFETCH(int, answer);
        QFETCH(bool, result);
        // A value other than 0, so that the final check on 0 proves that the evaluation reset the
        // progress.
        m_main->progress().setValue(80);
        if (fail) {
            // Makes the next setValue raise an error, which brings the failure into the middle of
            // BERECHNUNG without damaging any data.
            m_main->progress().failNextSetValue(5, "Ungültiger Prozeduraufruf");
            m_main->scripted().queueMessage(MsgResult(answer));
        }
        clsBERECHNEN evaluation(*m_main);
        QCOMPARE(evaluation.BERECHNUNG(), result);
        if (fail) {
            const MessageRequest& box = m_main->scripted().lastMessage();
            QCOMPARE(box.text, QString("VB-Fehler:5\r\nUngültiger Prozeduraufruf"));
            QCOMPARE(box.title, QString("Auswerten"));
            QCOMPARE(box.buttons, MsgButtons::OkCancel);
            QCOMPARE(box.icon, MsgIcon::Warning);
        } else {
            QCOMPARE(m_main->progress().value(), 0);
        }
        // No sample was stored at the start, and the evaluation must not add one, whether it
        // succeeds or fails.
        QCOMPARE(column(db(), "SELECT COUNT(*) FROM E1"), QStringList{"0"});
        verifyNoUnexpectedBox();
    }

    void evaluationHelpers()
    {
        clsBERECHNEN evaluation(*m_main);
        QCOMPARE(evaluation.LININT(1, 3, 1, 10, 30), 10.0f);
        QCOMPARE(evaluation.LININT(1, 3, 3, 10, 30), 30.0f);
        // The third argument is the position between the first two: (2 - 1) / (3 - 1) = 0.5 of the
        // way from 10 to 30 gives 20.
        QCOMPARE(evaluation.LININT(1, 3, 2, 10, 30), 20.0f);
        QVERIFY(m_main->scripted().messages().isEmpty());
        m_main->scripted().queueMessage(MsgResult::Ok);
        // Equal end points leave no interval to divide by. The result is 0 after a box, and not
        // 10, although the position equals the first end point.
        QCOMPARE(evaluation.LININT(2, 2, 2, 10, 30), 0.0f);
        QCOMPARE(m_main->scripted().lastMessage().text, QString("Division durch Null!"));
        QCOMPARE(m_main->scripted().lastMessage().title, QString("LININT"));
        QCOMPARE(m_main->scripted().lastMessage().icon, MsgIcon::None);
        QCOMPARE(clsBERECHNEN::LOG10(100), 2.0f);
        // The logarithm is undefined for zero and negative numbers. LOG10 returns 0 there, which a
        // caller cannot tell from the logarithm of 1.
        QCOMPARE(clsBERECHNEN::LOG10(0), 0.0f);
        QCOMPARE(clsBERECHNEN::LOG10(-5), 0.0f);
    }
};

QTEST_MAIN(TestClsDaten)
#include "tst_clsdaten.moc"
