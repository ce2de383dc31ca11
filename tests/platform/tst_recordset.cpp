// Record sets on a real project database: moves, fields, adding, changing and deleting rows, the
// values written into typed columns and what the columns refuse.
#include "CLibraryLocale.h"
#include "SuiteFixture.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include <QLocale>
#include <QTest>

// Exercises RecordSet against a project database set up anew before each test run, so a test may
// delete or renumber rows without affecting the next. A test opens a set with a statement, moves
// to a row, writes with setField and stores with update, or drops the change with cancelUpdate.
// Many of them then ask the connection again with a fresh query, because the set keeps its own
// copy of the rows and could show a value that the table doesn't hold. Expected failures are
// compared by error number. The numbers and texts expected here rest on the demo data, such as the
// samples 1 to 8 in E1.
Q_DECLARE_METATYPE(plova::Variant)

using namespace plova;
using plova::test::SuiteFixture;

namespace {

// Returns 0 when the body finishes without an error, so comparing with an expected number also
// fails if nothing was raised. Exceptions other than VbError pass through to the test.
int errorNumberOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const VbError& error) {
        return error.number();
    }
    return 0;
}

// Reads the first column through a set of its own, so the result shows what is stored and not what
// the tested set remembers. The order is that of the statement, hence the ORDER BY in the callers;
// without rows the result is empty.
QString ids(Connection& db, const QString& sql)
{
    RecordSet rs(db, sql);
    QStringList values;
    for (; !rs.atEnd(); rs.moveNext())
        values << rs.field(0).toMessageText();
    return values.join(QLatin1Char(';'));
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each run, including each
// data row. A slot ending in _data only supplies the rows for the test of the same name.
class TestRecordSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void movesOverTheSnapshot();
    void emptySet();
    void fieldsByNameAndPosition();
    void snapshotDoesNotSeeLaterChanges();
    void addNewStoresTheRowWithDefaults();
    void updateChangesTheCurrentRowOnly();
    void rowKeepsItsPlaceWhenItsNumberChanges();
    void movingOffAChangedRowStoresIt();
    void cancelUpdateRestores();
    void rowWriterPattern();
    void deletedRowHasNoValue();
    void valuesAreConvertedToTheColumn_data();
    void valuesAreConvertedToTheColumn();
    void refusedWritesNameTheColumn_data();
    void refusedWritesNameTheColumn();
    void notUpdatable_data();
    void notUpdatable();
    void closedRecordSet();
    void movedRecordSetKeepsItsRows();

private:
    // Declared before the connection, so that the connection is also destroyed first if cleanup
    // has not run.
    std::unique_ptr<SuiteFixture> m_suite;
    std::unique_ptr<Connection> m_db;
};

// A failed check leaves init at once with m_db still null; Qt Test then doesn't run the test
// function, so the tests can use m_db without checking it.
void TestRecordSet::init()
{
    m_suite = std::make_unique<SuiteFixture>();
    QVERIFY2(m_suite->isValid(), qPrintable(m_suite->errorText()));
    m_db = m_suite->openProject();
}

// Lets go of the connection before the fixture that opened it. The default locale belongs to the
// whole process, so the German one set by some tests has to be taken back here, where it also
// happens after a failed check.
void TestRecordSet::cleanup()
{
    m_db.reset();
    m_suite.reset();
    QLocale::setDefault(QLocale::system());
}

void TestRecordSet::movesOverTheSnapshot()
{
    RecordSet rs(*m_db, "SELECT [ID],[KEN] FROM [E1] ORDER BY [ID]");
    // The full count is known directly after opening, without a moveLast, and the set already
    // stands on its first row.
    QCOMPARE(rs.recordCount(), 8);
    QVERIFY(!rs.atBeginning());
    QVERIFY(!rs.atEnd());
    QCOMPARE(rs.field("ID").toLong(), 1);

    for (int i = 2; i <= 8; ++i) {
        rs.moveNext();
        QCOMPARE(rs.field("ID").toLong(), i);
    }
    // Stepping off the last row is allowed and leads to the end position. Only a further step from
    // there, or reading a field, raises NoCurrentRecord.
    rs.moveNext();
    QVERIFY(rs.atEnd());
    QCOMPARE(errorNumberOf([&] { rs.moveNext(); }), ErrorNumber::NoCurrentRecord);
    QCOMPARE(errorNumberOf([&] { rs.field("ID"); }), ErrorNumber::NoCurrentRecord);
    // From the end position one step back reaches the last row again, here sample 8.
    rs.movePrevious();
    QCOMPARE(rs.field("ID").toLong(), 8);

    rs.moveFirst();
    QCOMPARE(rs.field("ID").toLong(), 1);
    // The beginning mirrors the end: one step before the first row is allowed, the second is an
    // error, and moveNext returns to the first row.
    rs.movePrevious();
    QVERIFY(rs.atBeginning());
    QVERIFY(!rs.atEnd());
    QCOMPARE(errorNumberOf([&] { rs.movePrevious(); }), ErrorNumber::NoCurrentRecord);
    rs.moveNext();
    QCOMPARE(rs.field("ID").toLong(), 1);
    rs.moveLast();
    QCOMPARE(rs.field("KEN").toString(), QStringLiteral("B3/8.5"));
    QCOMPARE(rs.recordCount(), 8);
}

void TestRecordSet::emptySet()
{
    // The 99 is bound to the question mark; no demo sample has that number.
    RecordSet rs(*m_db, "SELECT [ID] FROM [E1] WHERE [ID]=?", {Variant(std::int32_t(99))});
    // Without rows the set is at its beginning and its end at once, so a loop that tests either
    // one doesn't start.
    QVERIFY(rs.atEnd());
    QVERIFY(rs.atBeginning());
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(errorNumberOf([&] { rs.moveFirst(); }), ErrorNumber::NoCurrentRecord);
    QCOMPARE(errorNumberOf([&] { rs.moveLast(); }), ErrorNumber::NoCurrentRecord);
    QCOMPARE(errorNumberOf([&] { rs.field("ID"); }), ErrorNumber::NoCurrentRecord);
    QCOMPARE(errorNumberOf([&] { rs.deleteCurrent(); }), ErrorNumber::NoCurrentRecord);
    // The column names come from the statement and are known even without a row.
    QCOMPARE(rs.fieldNames(), QStringList{"ID"});
}

void TestRecordSet::fieldsByNameAndPosition()
{
    RecordSet rs(*m_db, "SELECT * FROM [E2] WHERE [ID]=3");
    QCOMPARE(rs.fieldName(0), QStringLiteral("ID"));
    // Positions count from 0, so 3 is the fourth column of the table.
    QCOMPARE(rs.field(3).toString(), QStringLiteral("Geschiebemergel")); // GB
    // Names are found regardless of case, in hasField as well.
    QCOMPARE(rs.field("gb").toString(), QStringLiteral("Geschiebemergel"));
    QVERIFY(rs.hasField("dlvfi"));
    QCOMPARE(rs.field("DLVFI").toSingle(), 30.0f);
    // A column without a value gives Null and no error; only an unknown name or position raises
    // ItemNotFound.
    QVERIFY(rs.field("TWV").isNull());
    QCOMPARE(errorNumberOf([&] { rs.field("NOPE"); }), ErrorNumber::ItemNotFound);
    // fieldCount() is one past the last position, the smallest one that must be refused.
    QCOMPARE(errorNumberOf([&] { rs.field(rs.fieldCount()); }), ErrorNumber::ItemNotFound);
    // An unknown column is refused by setField itself, before any update.
    QCOMPARE(errorNumberOf([&] { rs.setField("NOPE", 1); }), ErrorNumber::ItemNotFound);
}

void TestRecordSet::snapshotDoesNotSeeLaterChanges()
{
    RecordSet rs(*m_db, "SELECT [ID],[KEN] FROM [E1] ORDER BY [ID]");
    // Removes seven of the eight rows behind the open set, which goes on counting and showing all
    // eight.
    m_db->execute("DELETE FROM [E1] WHERE [ID]>1");
    QCOMPARE(rs.recordCount(), 8);
    rs.moveLast();
    QCOMPARE(rs.field("KEN").toString(), QStringLiteral("B3/8.5"));
    // Changing a row that has gone is refused, not stored somewhere else.
    rs.setField("KEN", "B3/9.0");
    QCOMPARE(errorNumberOf([&] { rs.update(); }), ErrorNumber::Database);
    rs.cancelUpdate();
    // Still one row: the refused update neither inserted sample 8 again nor left a second row
    // behind.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM [E1]").toLong(), 1);
}

void TestRecordSet::addNewStoresTheRowWithDefaults()
{
    // The evaluation menu's row 0.
    RecordSet rs(*m_db, "SELECT * FROM [E1] WHERE [ID]=0");
    QVERIFY(rs.atEnd());
    rs.addNew();
    // The row being added is the current one before it is stored, so its fields can be set and
    // read.
    QVERIFY(!rs.atEnd());
    QVERIFY(rs.editing());
    rs.setField("ID", Variant(std::int32_t(0)));
    rs.setField("KEN", "M");
    rs.setField("KOM", "Mehrfachauswertung");
    QVERIFY(rs.field("AKT").isNull()); // not stored yet
    rs.update();
    QVERIFY(!rs.editing());
    QCOMPARE(rs.recordCount(), 1);
    // AKT was not set by the test. After update the set shows the default that was stored, as a
    // Boolean and no longer as Null.
    QCOMPARE(rs.field("AKT").type(), Variant::Type::Boolean);
    QCOMPARE(rs.field("AKT").toBool(), false);

    RecordSet a1(*m_db, "SELECT * FROM [A1] WHERE [ID]=0");
    a1.addNew();
    a1.setField("ID", Variant(std::int32_t(0)));
    a1.setField("BONEU", true);
    a1.update();

    RecordSet check(*m_db, "SELECT [KEN],[KOM],[AKT] FROM [E1] WHERE [ID]=0");
    QCOMPARE(check.field("KOM").toString(), QStringLiteral("Mehrfachauswertung"));
    QCOMPARE(check.field("AKT").toBool(), false);
    // The table holds a true Boolean as 1, unlike the -1 a flag column takes in the conversion
    // test below.
    QCOMPARE(m_db->scalar("SELECT [BONEU] FROM [A1] WHERE [ID]=0").toLong(), 1);

    // Adding a second row stores the first one being added.
    RecordSet stages(*m_db, "SELECT [SI],[ID],[NR] FROM [E4] WHERE [ID] = 1 ORDER BY [NR]");
    stages.addNew();
    stages.setField("SI", 50.0f);
    stages.setField("ID", Variant(std::int32_t(1)));
    stages.setField("NR", Variant(std::int16_t(0)));
    stages.addNew();
    stages.setField("SI", 100.0f);
    stages.setField("ID", Variant(std::int32_t(1)));
    stages.setField("NR", Variant(std::int16_t(1)));
    stages.update();
    QCOMPARE(stages.recordCount(), 2);
    QCOMPARE(ids(*m_db, "SELECT [SI] FROM [E4] WHERE [ID]=1 ORDER BY [NR]"), QStringLiteral("50;100"));
}

void TestRecordSet::updateChangesTheCurrentRowOnly()
{
    // The sample list's OK writes AKT of every listed sample through a set that holds only AKT.
    RecordSet rs(*m_db, "SELECT [AKT] FROM [E1] WHERE [KEN]<>'' AND ID>0 ORDER BY [KEN]");
    // Counts along with the set from 0, so 2 and 3 are the third and fourth sample in the order of
    // KEN.
    int row = 0;
    // The key is not among the selected columns, so update has to find the row by other means than
    // the fields the caller sees.
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext(), ++row) {
        rs.setField("AKT", row == 2 || row == 3);
        rs.update();
    }
    QCOMPARE(ids(*m_db, "SELECT [ID] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]"), QStringLiteral("3;4"));
    // Eight samples less the two marked ones leave six. Sample 1, marked in the demo data, must
    // have been cleared by the loop too.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM [E1] WHERE [AKT]=false").toLong(), 6);
}

void TestRecordSet::rowKeepsItsPlaceWhenItsNumberChanges()
{
    // E1's record number is its row key: a row given a new number is still the row that later
    // changes and the deletion reach.
    RecordSet rs(*m_db, "SELECT * FROM [E1] WHERE [ID]=3");
    // The row no longer fits the WHERE of its own set after this, yet it stays the current row.
    rs.setField("ID", Variant(std::int32_t(30)));
    rs.update();
    QCOMPARE(rs.field("KEN").toString(), QStringLiteral("B2/1.5"));
    // This second change has to look for the row under 30; a set still holding the old key 3 would
    // miss it.
    rs.setField("KOM", "umnummeriert");
    rs.update();
    QCOMPARE(m_db->scalar("SELECT [KOM] FROM [E1] WHERE [ID]=30").toString(), QStringLiteral("umnummeriert"));
    rs.deleteCurrent();
    // Asks for both numbers, so a row left under the old or the new one would show.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM [E1] WHERE [ID] IN (3, 30)").toLong(), 0);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM [E1]").toLong(), SuiteFixture::demoSampleCount() - 1);
}

void TestRecordSet::movingOffAChangedRowStoresIt()
{
    RecordSet rs(*m_db, "SELECT [ID],[KOM] FROM [E1] ORDER BY [ID]");
    // setField starts the editing by itself; no separate call is needed beforehand.
    rs.setField("KOM", "Bohrung B1, Auelehm, nachbestimmt");
    // There is no update here: the move stores the pending change first and then leaves the row.
    rs.moveNext();
    QVERIFY(!rs.editing());
    rs.movePrevious();
    QCOMPARE(rs.field("KOM").toString(), QStringLiteral("Bohrung B1, Auelehm, nachbestimmt"));
    QCOMPARE(m_db->scalar("SELECT [KOM] FROM [E1] WHERE [ID]=1").toString(),
             QStringLiteral("Bohrung B1, Auelehm, nachbestimmt"));
}

void TestRecordSet::cancelUpdateRestores()
{
    RecordSet rs(*m_db, "SELECT [ID],[KOM] FROM [E1] ORDER BY [ID]");
    const QString before = rs.field("KOM").toString();
    rs.setField("KOM", "verworfen");
    // While editing, field() gives the new value although the table still has the old one.
    QCOMPARE(rs.field("KOM").toString(), QStringLiteral("verworfen"));
    rs.cancelUpdate();
    QCOMPARE(rs.field("KOM").toString(), before);
    rs.moveNext();
    rs.addNew();
    rs.setField("ID", Variant(std::int32_t(50)));
    rs.cancelUpdate();
    QCOMPARE(rs.recordCount(), 8);
    // Dropping an added row returns to the row that was current before addNew, here sample 2, and
    // not to the first or the end.
    QCOMPARE(rs.field("ID").toLong(), 2);
    QCOMPARE(m_db->scalar("SELECT [KOM] FROM [E1] WHERE [ID]=1").toString(), before);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM [E1]").toLong(), 8);
}

void TestRecordSet::rowWriterPattern()
{
    // Two values into a selection of three stage rows: the first two are overwritten in the
    // selection's order, the surplus row is deleted.
    RecordSet rs(*m_db, "SELECT [SI],[ID],[NR] FROM [E3] WHERE [ID] = 2 ORDER BY [NR]");
    const float values[] = {120.0f, 240.0f};
    // The stages start as NR 0, 1 and 2. The first pass writes 120 to stage 0, the second 240 to
    // stage 1, and the last moveNext leaves the set on stage 2. If the set had run out of rows,
    // addNew would append one instead.
    for (int i = 0; i < 2; ++i) {
        if (rs.atEnd())
            rs.addNew();
        else if (i == 0)
            rs.moveFirst();
        rs.setField("SI", values[i]);
        rs.setField("ID", Variant(std::int32_t(2)));
        rs.update();
        // Moves on to the next row to overwrite, or to the end, which tells the next pass to add a
        // row.
        if (!rs.atEnd())
            rs.moveNext();
    }
    // Removes what is left from the current row on. deleteCurrent keeps the position on the
    // deleted row, so the moveNext is needed to reach the next one and to end the loop.
    while (!rs.atEnd()) {
        rs.deleteCurrent();
        rs.moveNext();
    }
    QCOMPARE(rs.recordCount(), 2);
    rs.close();
    QCOMPARE(ids(*m_db, "SELECT [SI] FROM [E3] WHERE [ID]=2 ORDER BY [NR]"), QStringLiteral("120;240"));
    // The loop doesn't write NR, so the two kept rows must still have their old numbers.
    QCOMPARE(ids(*m_db, "SELECT [NR] FROM [E3] WHERE [ID]=2 ORDER BY [NR]"), QStringLiteral("0;1"));
    // Another sample's stages are untouched.
    QCOMPARE(ids(*m_db, "SELECT [SI] FROM [E3] WHERE [ID]=7 ORDER BY [NR]"), QStringLiteral("150;300;450"));
}

void TestRecordSet::deletedRowHasNoValue()
{
    RecordSet rs(*m_db, "SELECT * FROM [E1] WHERE [AKT]=true");
    QCOMPARE(rs.recordCount(), 1);
    rs.deleteCurrent();
    QCOMPARE(rs.recordCount(), 0);
    // After the deletion the set still stands on the place of the row, but nothing can be read or
    // deleted there until it moves.
    QCOMPARE(errorNumberOf([&] { rs.field("KEN"); }), ErrorNumber::NoCurrentRecord);
    QCOMPARE(errorNumberOf([&] { rs.deleteCurrent(); }), ErrorNumber::NoCurrentRecord);
    // Leaving a deleted row is no error, even when no other row remains.
    rs.moveNext();
    QVERIFY(rs.atEnd());
    QCOMPARE(errorNumberOf([&] { rs.moveFirst(); }), ErrorNumber::NoCurrentRecord);
    // Deleting a sample removes its E1 row only.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM [E1] WHERE [ID]=1").toLong(), 0);
    // The row of the same sample in E2 must survive.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM [E2] WHERE [ID]=1").toLong(), 1);

    // Moves skip deleted rows in both directions.
    RecordSet all(*m_db, "SELECT [ID] FROM [E1] ORDER BY [ID]");
    all.moveNext(); // 3
    all.deleteCurrent();
    all.moveNext();
    QCOMPARE(all.field("ID").toLong(), 4);
    all.movePrevious();
    QCOMPARE(all.field("ID").toLong(), 2);
    // Eight samples, less sample 1 deleted above and sample 3 deleted here.
    QCOMPARE(all.recordCount(), 6);
}

void TestRecordSet::valuesAreConvertedToTheColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<QString>("stored"); // as SQLite shows it

    // The comma is read as a decimal sign because the test sets the German locale first.
    QTest::newRow("decimal comma into single") << "E2"
                                               << "TP" << Variant("2,5") << "2.5";
    // The single nearest to 2.1 is about 2.0999999 when simply widened to a double. The expected
    // 2.1 shows that its short decimal form is stored.
    QTest::newRow("single keeps its decimals") << "E2"
                                               << "SIKO" << Variant(2.1f) << "2.1";
    QTest::newRow("half single") << "E2"
                                 << "EDD" << Variant(50.5f) << "50.5";
    // The whole number arrives as a real, hence the decimal place in 10.0.
    QTest::newRow("integer into single") << "E2"
                                         << "EDD" << Variant(std::int16_t(10)) << "10.0";
    // Halves go to the even neighbour: 2.5 becomes 2, while 3.5 in the next row becomes 4. Plain
    // rounding up would give 3 for the first.
    QTest::newRow("half to even into 16-bit") << "E3"
                                              << "NR" << Variant(2.5) << "2";
    QTest::newRow("other half to even") << "E3"
                                        << "NR" << Variant(3.5) << "4";
    QTest::newRow("text into 16-bit") << "E2"
                                      << "RAL" << Variant("17") << "17";
    // A flag column stores True as -1. The Boolean column in the next row turns the same -1 into
    // 1.
    QTest::newRow("True into flag") << "E2"
                                    << "SA" << Variant(true) << "-1";
    QTest::newRow("number into Boolean") << "E1"
                                         << "AKT" << Variant(std::int16_t(-1)) << "1";
    QTest::newRow("False into Boolean") << "E1"
                                        << "AKT" << Variant(false) << "0";
    QTest::newRow("number into text") << "E2"
                                      << "BP" << Variant(std::int32_t(42)) << "42";
    // A Variant without a value is stored as Null, just like the explicit Null in the next row.
    QTest::newRow("empty is Null") << "E2"
                                   << "TWV" << Variant() << "<null>";
    QTest::newRow("Null") << "E2"
                          << "TP" << Variant::null() << "<null>";
    QTest::newRow("blanks stay") << "E2"
                                 << "TWV" << Variant("   ") << "   ";
}

void TestRecordSet::valuesAreConvertedToTheColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(Variant, value);
    QFETCH(QString, stored);

    // The lab's locale for Qt and for the C library, whose decimal sign is then a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const test::CLibraryLocale german("de_DE.UTF-8");
    QVERIFY2(german.isSet(), "the locale de_DE.UTF-8 is not generated (scripts/install-deps)");
    // Makes sure the comma is really in force. Otherwise a number written into SQL through the C
    // library would pass here and fail only under that locale.
    QCOMPARE(german.decimalPoint(), QByteArray(","));
    // One row of the sample 1 (E3: the first stage of sample 2, found again by its stress).
    const QString where =
        table == QLatin1String("E3") ? QStringLiteral(" WHERE [ID]=2 AND [SI]=100") : QStringLiteral(" WHERE [ID]=1");
    {
        // The set lives in a block of its own and is gone before the value is read back.
        RecordSet rs(*m_db, "SELECT [" + column + "] FROM [" + table + "]" + where);
        QCOMPARE(rs.recordCount(), 1);
        rs.setField(column, value);
        rs.update();
    }
    // quote() returns the value as an SQL literal, which makes Null, reals and whole numbers
    // distinguishable: NULL, 10.0 and 10.
    const QString sql = "SELECT quote([" + column + "]) FROM [" + table + "]" + where;
    QString shown = m_db->scalar(sql).toString();
    // Has to come before the quotes are removed, since a stored text NULL would still have its
    // quotes at this point and must not be taken for Null.
    if (shown == QLatin1String("NULL"))
        shown = QStringLiteral("<null>");
    // Text comes back in single quotes, so '42' is compared as 42.
    shown.remove(QLatin1Char('\''));
    QCOMPARE(shown, stored);
}

// Texts that are too long, texts that are no number or truth value, and numbers out of range. Each
// must be refused by update with the column's name in the message.
void TestRecordSet::refusedWritesNameTheColumn_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Variant>("value");
    QTest::newRow("9-character KEN") << "SELECT * FROM [E1] WHERE [ID]=1"
                                     << "KEN" << Variant("B1/12.50m");
    QTest::newRow("51-character KOM") << "SELECT [KOM] FROM [E1] WHERE [ID]=1"
                                      << "KOM" << Variant(QString(51, QLatin1Char('x')));
    QTest::newRow("13-character result") << "SELECT * FROM [E5] WHERE [ID]=1"
                                         << "TWG" << Variant("22,4 % (Ofen)");
    QTest::newRow("text in TP") << "SELECT * FROM [E2] WHERE [ID]=1"
                                << "TP" << Variant("steif");
    // Empty text is not taken as Null here, unlike a Variant without a value in the conversion
    // test.
    QTest::newRow("empty text in SIKO") << "SELECT * FROM [E2] WHERE [ID]=1"
                                        << "SIKO" << Variant("");
    // A 16-bit column ends at 32767, so 40000 must be refused and not wrap round to a negative
    // number.
    QTest::newRow("40000 in NR") << "SELECT [SI],[ID],[NR] FROM [E3] WHERE [ID] = 2 ORDER BY [NR]"
                                 << "NR" << Variant(std::int32_t(40000));
    QTest::newRow("40000 as text in PRG") << "SELECT * FROM [E2] WHERE [ID]=1"
                                          << "PRG" << Variant("40000");
    QTest::newRow("text in flag") << "SELECT * FROM [E5] WHERE [ID]=1"
                                  << "SA" << Variant("ja");
    QTest::newRow("text in Boolean") << "SELECT * FROM [A1] WHERE [ID]=1"
                                     << "BONEU" << Variant("vielleicht");
}

void TestRecordSet::refusedWritesNameTheColumn()
{
    QFETCH(QString, sql);
    QFETCH(QString, column);
    QFETCH(Variant, value);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RecordSet rs(*m_db, sql);
    const Variant before = rs.field(column);
    // Stands outside the try block: setField accepts the unsuitable value, and the refusal is
    // expected only from update.
    rs.setField(column, value);
    try {
        rs.update();
        QFAIL("stored");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), ErrorNumber::Database);
        // The column has to appear in double quotes, so a short name such as SA can't match by
        // chance inside another word.
        QVERIFY2(error.description().contains('"' + column + '"'), qPrintable(error.description()));
    }
    // The row stays in editing; nothing was written; the change can be dropped.
    QVERIFY(rs.editing());
    // A move tries to store the pending change first, so it meets the same refusal and doesn't
    // leave the row.
    QCOMPARE(errorNumberOf([&] { rs.moveNext(); }), ErrorNumber::Database);
    rs.cancelUpdate();
    QCOMPARE(rs.field(column).toMessageText(), before.toMessageText());
    // The first comparison shows that the set has its old value back, this one that the table kept
    // it.
    RecordSet again(*m_db, sql);
    QCOMPARE(again.field(column).toMessageText(), before.toMessageText());
}

// Results whose columns can't be traced to a column of the same name in a single table: computed
// values, two joined tables and a renamed column.
void TestRecordSet::notUpdatable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("column");
    QTest::newRow("aggregate") << "SELECT COUNT(*) AS [N] FROM [E1]"
                               << "N";
    QTest::newRow("range") << "SELECT MIN([NR]) AS [A], MAX([NR]) AS [B] FROM [E3] WHERE [ID]=2"
                           << "A";
    QTest::newRow("join") << "SELECT [E1].[KEN], [A1].[BONEU] FROM [E1], [A1] WHERE [E1].[ID]=[A1].[ID]"
                          << "KEN";
    QTest::newRow("alias column") << "SELECT [KEN] AS [NAME] FROM [E1]"
                                  << "NAME";
}

void TestRecordSet::notUpdatable()
{
    QFETCH(QString, sql);
    QFETCH(QString, column);
    RecordSet rs(*m_db, sql);
    QVERIFY(!rs.atEnd());
    // Reading must work without an error; only writing is refused.
    rs.field(column);
    // The refusal comes from setField already, so no editing has to be cancelled.
    QCOMPARE(errorNumberOf([&] { rs.setField(column, 1); }), ErrorNumber::NotUpdatable);
}

void TestRecordSet::closedRecordSet()
{
    RecordSet rs(*m_db, "SELECT [ID] FROM [E1]");
    rs.close();
    QVERIFY(!rs.isOpen());
    // Even the question for the end raises an error on a closed set, so a loop over it can't pass
    // for one over an empty set.
    QCOMPARE(errorNumberOf([&] { rs.atEnd(); }), ErrorNumber::ObjectClosed);
    QCOMPARE(errorNumberOf([&] { rs.field("ID"); }), ErrorNumber::ObjectClosed);
    QCOMPARE(errorNumberOf([&] { rs.moveNext(); }), ErrorNumber::ObjectClosed);
    // Closing a second time is allowed and raises nothing.
    rs.close();
    // A set that was never opened behaves like a closed one.
    RecordSet never;
    QCOMPARE(errorNumberOf([&] { never.recordCount(); }), ErrorNumber::ObjectClosed);
    // Reopened on another statement.
    rs.open(*m_db, "SELECT [ID] FROM [E1] WHERE [ID]>6");
    // Samples 7 and 8; the reopened set carries nothing over from the first statement.
    QCOMPARE(rs.recordCount(), 2);
}

void TestRecordSet::movedRecordSetKeepsItsRows()
{
    RecordSet rs = m_db->openRecordSet("SELECT [ID] FROM [E1] ORDER BY [ID]");
    rs.moveNext();
    // The position moves along with the rows: the new set stands on sample 2 at once, and the old
    // one is left closed.
    RecordSet moved(std::move(rs));
    QCOMPARE(moved.field("ID").toLong(), 2);
    QVERIFY(!rs.isOpen());
}

// Supplies main() with the application object and runs the class. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestRecordSet)
#include "tst_recordset.moc"
