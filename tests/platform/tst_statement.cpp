// A statement prepared once and run many times: bound values, rows, scalars, refusals, a statement
// that outlives its connection, and transactions that release while statements stay prepared.
#include "SuiteFixture.h"
#include "platform/Connection.h"
#include "platform/Statement.h"

#include <QTest>

using namespace plova;
using plova::test::SuiteFixture;

class tst_Statement : public QObject
{
    Q_OBJECT

private slots:
    void runsManyTimesWithNewValues()
    {
        SuiteFixture suite;
        auto db = suite.openTemplate();
        // Prepared once and then run with new values each time; the values are bound to the
        // question marks from left to right.
        Statement insert(*db, QStringLiteral("INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (?,?,?)"));
        Statement read(*db, QStringLiteral("SELECT [NR],[SI] FROM [E3] WHERE [ID]=? ORDER BY [NR]"));
        Statement count(*db, QStringLiteral("SELECT COUNT(*) FROM [E3] WHERE [ID]=?"));
        db->beginTransaction();
        // NR 0, 1 and 2 get SI 100.5, 201 and 301.5, and each run reports one row as written.
        for (int nr = 0; nr < 3; ++nr)
            QCOMPARE(insert.execute({Variant(7), Variant(std::int32_t(nr)), Variant(100.5 * (nr + 1))}), 1);
        insert.execute({Variant(8), Variant(std::int32_t(0)), Variant::null()});
        // Statements left prepared do not keep the savepoint from being released.
        db->commitTransaction();
        QCOMPARE(db->transactionLevel(), 0);

        const QList<QList<Variant>> rows = read.rows({Variant(7)});
        QCOMPARE(rows.size(), 3);
        // The outer index is the record, the inner one the column in the order of the SELECT list.
        QCOMPARE(rows.at(2).at(0).toLong(), 2);
        QCOMPARE(rows.at(2).at(1).toDouble(), 301.5);
        // The same statement runs again with another ID. A stored Null comes back as Null, and an
        // ID without records gives an empty list, not an error.
        QVERIFY(read.rows({Variant(8)}).at(0).at(1).isNull());
        QVERIFY(read.rows({Variant(9)}).isEmpty());
        QCOMPARE(count.scalar({Variant(7)}).toLong(), 3);

        // E1 is still empty. MAX then yields one row holding Null, while the plain SELECT below
        // yields no row. scalar() returns Null for both, so a caller cannot tell them apart.
        Statement highest(*db, QStringLiteral("SELECT MAX([ID]) FROM [E1]"));
        QVERIFY(highest.scalar().isNull());
        Statement none(*db, QStringLiteral("SELECT [ID] FROM [E1]"));
        QVERIFY(none.scalar().isNull());
        // A text with apostrophes is a value, not part of the statement.
        Statement sample(*db, QStringLiteral("INSERT INTO [E1] ([ID],[KEN]) VALUES (?,?)"));
        sample.execute({Variant(1), Variant(QStringLiteral("O'Neil"))});
        Statement find(*db, QStringLiteral("SELECT [ID] FROM [E1] WHERE [KEN]=?"));
        QCOMPARE(find.scalar({Variant(QStringLiteral("O'Neil"))}).toLong(), 1);
    }

    void refusalsAndClosedConnections()
    {
        SuiteFixture suite;
        auto db = suite.openTemplate();
        try {
            // The missing column is noticed when the statement is prepared, in the constructor,
            // before anything is run.
            Statement wrong(*db, QStringLiteral("SELECT [NIX] FROM [E1]"));
            QFAIL("a statement on a missing column was prepared");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::Database));
        }
        Statement insert(*db, QStringLiteral("INSERT INTO [E1] ([ID],[KEN]) VALUES (?,?)"));
        try {
            // 16 characters where KEN takes 8. The refused row is not stored, so ID 1 can be used
            // again below.
            insert.execute({Variant(1), Variant(QStringLiteral("ZU LANGE KENNUNG"))});
            QFAIL("a value the column refuses was stored");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::Database));
            QVERIFY2(error.description().contains(QStringLiteral("KEN")), qPrintable(error.description()));
        }
        // After a refusal the statement runs again with the next values.
        QCOMPARE(insert.execute({Variant(1), Variant(QStringLiteral("B1"))}), 1);

        // The statement is still alive when its connection closes, and has to answer with
        // ObjectClosed when it is run. The values 2 and "B2" would fit the columns, so the closed
        // connection is the only reason for the refusal.
        db->close();
        try {
            insert.execute({Variant(2), Variant(QStringLiteral("B2"))});
            QFAIL("a statement ran on a closed connection");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::ObjectClosed));
        }
    }
};

QTEST_MAIN(tst_Statement)
#include "tst_statement.moc"
