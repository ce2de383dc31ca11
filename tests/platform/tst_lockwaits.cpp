// A statement of a connection that meets another program's lock: it waits for it in a wait of its own
// that hears the end of the session, says after the wait who keeps the file and how (reads it or writes
// it), and a transaction it stops is rolled back without waiting again. The hand-over row's connection
// has a moment more after the end.
#include "ProcessorWait.h"
#include "SqliteClient.h"
#include "SuiteFixture.h"

#include "platform/Connection.h"
#include "platform/DatabaseLocks.h"
#include "platform/EndOfSession.h"
#include "platform/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <list>
#include <memory>

using namespace plova;
using plova::test::SqliteClientSession;
using plova::test::SuiteFixture;

namespace {

// What the program does on its connection while another program keeps the file.
enum class Step
{
    Commit,          // a transaction of its own writes a sample and commits
    WriteLockCommit, // the same, begun with the write lock
    Write,           // a sample written outside a transaction
    Read,            // a count read
    Open,            // the connection opened
};

void run(Step step, const QString& path, int language, std::unique_ptr<Connection>& db)
{
    if (step == Step::Open) {
        db = std::make_unique<Connection>(path, Connection::projectTables(), QStringLiteral("test"), language);
        return;
    }
    const QString insert = QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (900,'NEU',0)");
    switch (step) {
    case Step::Commit:
    case Step::WriteLockCommit: {
        Transaction transaction(*db, step == Step::Commit ? Transaction::Deferred : Transaction::WriteLock);
        db->execute(insert);
        transaction.commit();
        break;
    }
    case Step::Write:
        db->execute(insert);
        break;
    default:
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]"));
        break;
    }
}

// The other program: a transaction it keeps open, reading the file or writing it.
const QString reads = QStringLiteral("BEGIN; SELECT COUNT(*) FROM [E1];");
const QString writes = QStringLiteral("BEGIN IMMEDIATE; INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (901,'FREMD',0);");
const QString holds = QStringLiteral("BEGIN EXCLUSIVE;");

bool samePath(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

class TestLockWaits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusalSaysWhoKeepsTheFileAndHow_data();
    void refusalSaysWhoKeepsTheFileAndHow();
    void theEndOfTheSessionEndsTheWait_data();
    void theEndOfTheSessionEndsTheWait();
    void aRefusedCommitIsRolledBackWithoutASecondWait();
    void theUndoOfAFailedTransactionWaitsForNoLock_data();
    void theUndoOfAFailedTransactionWaitsForNoLock();
    void theHandOverRowHasAMomentAfterTheEnd_data();
    void theHandOverRowHasAMomentAfterTheEnd();
    void eachStatementWaitsAnew();
};

void TestLockWaits::init()
{
    EndOfSession::forget();
}

void TestLockWaits::cleanup()
{
    LockWait::setWhenWaiting({});
    Connection::setStatementWaitMilliseconds(0);
    EndOfSession::forget();
}

void TestLockWaits::refusalSaysWhoKeepsTheFileAndHow_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    const QString read =
        QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm gelesen und kann jetzt "
                       "nicht beschrieben werden. Bitte erneut versuchen, sobald das Programm mit "
                       "dem Lesen fertig ist.");
    const QString written = QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm geschrieben und "
                                           "kann jetzt nicht beschrieben werden. Bitte erneut versuchen, sobald das "
                                           "Programm mit dem Schreiben fertig ist.");
    const QString notRead = QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm geschrieben und "
                                           "kann jetzt nicht gelesen werden.");
    QTest::newRow("a commit, another program reads") << Step::Commit << reads << 3 << read;
    QTest::newRow("a commit begun with the write lock, another program reads")
        << Step::WriteLockCommit << reads << 3 << read;
    QTest::newRow("a commit, another program reads, English")
        << Step::Commit << reads << 1
        << QStringLiteral("The database %1 is held open by another program that is reading it, and cannot be written "
                          "now. Please try again once that program has finished reading.");
    QTest::newRow("a write, another program writes") << Step::Write << writes << 3 << written;
    QTest::newRow("a commit, another program writes") << Step::Commit << writes << 3 << written;
    QTest::newRow("a read, another program writes") << Step::Read << holds << 3 << notRead;
    QTest::newRow("opening, another program writes") << Step::Open << holds << 3 << notRead;
    QTest::newRow("opening, another program writes, English")
        << Step::Open << holds << 1
        << QStringLiteral("The database %1 is being written by another program and cannot be read now.");
}

// Refused after its one wait, a statement names the file and says whether the other program writes it
// or only reads it, and what it could not do with it; a file that is only locked is no unreadable one.
void TestLockWaits::refusalSaysWhoKeepsTheFileAndHow()
{
    QFETCH(Step, step);
    QFETCH(QString, other);
    QFETCH(int, language);
    QFETCH(QString, expected);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString path = suite.projectDatabase();
    Connection::setStatementWaitMilliseconds(400);
    std::unique_ptr<Connection> db;
    if (step != Step::Open)
        db = suite.openProject(language);
    SqliteClientSession holder(path, other);
    QVERIFY2(holder.isReady(), holder.output().constData());
    int waits = 0;
    LockWait::setWhenWaiting([&](const QString& file) { waits += samePath(file, path) ? 1 : 0; });

    QElapsedTimer waited;
    waited.start();
    try {
        run(step, path, language, db);
        QFAIL("not refused");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), int(ErrorNumber::Database));
        QCOMPARE(error.description(), expected.arg(QDir::toNativeSeparators(path)));
    }
    QVERIFY2(waited.elapsed() >= 400, qPrintable(QString::number(waited.elapsed())));
    // One wait, and the refusal after it: nothing waits a second time.
    QCOMPARE(waits, 1);
    if (db)
        QCOMPARE(db->transactionLevel(), 0);
    QCOMPARE(holder.end(), 0);
    // Nothing of the refused step is in the file.
    QCOMPARE(test::sqliteClient(path, QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=900")),
             QStringList{QStringLiteral("0")});
}

void TestLockWaits::theEndOfTheSessionEndsTheWait_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("other");
    QTest::newRow("a commit, another program reads") << Step::Commit << reads;
    QTest::newRow("a commit begun with the write lock, another program reads") << Step::WriteLockCommit << reads;
    QTest::newRow("a write, another program writes") << Step::Write << writes;
    QTest::newRow("a read, another program writes") << Step::Read << holds;
    QTest::newRow("opening, another program writes") << Step::Open << holds;
}

// The end of the session comes (as a terminate signal marks it) once the statement is seen waiting
// with its whole wait before it: the statement ends at once with VbError 0, which no box reports, and
// what it had begun is rolled back without waiting again.
void TestLockWaits::theEndOfTheSessionEndsTheWait()
{
    QFETCH(Step, step);
    QFETCH(QString, other);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString path = suite.projectDatabase();
    std::unique_ptr<Connection> db;
    if (step != Step::Open)
        db = suite.openProject();
    SqliteClientSession holder(path, other);
    QVERIFY2(holder.isReady(), holder.output().constData());
    int waits = 0;
    LockWait::setWhenWaiting([&](const QString& file) {
        if (samePath(file, path) && waits++ == 0)
            EndOfSession::signalArrived();
    });

    test::OwnClock clock;
    clock.start();
    try {
        run(step, path, 3, db);
        QFAIL("not stopped");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), int(ErrorNumber::None));
    }
    QVERIFY2(clock.elapsed() < 3000, qPrintable(clock.said()));
    QVERIFY(waits >= 1);
    if (db)
        QCOMPARE(db->transactionLevel(), 0);
    QCOMPARE(holder.end(), 0);
    QCOMPARE(test::sqliteClient(path, QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=900")),
             QStringList{QStringLiteral("0")});
}

// A commit that another program's reader kept from the file waits for it once: the rollback that
// follows waits for nobody, and the connection holds no lock after it.
void TestLockWaits::aRefusedCommitIsRolledBackWithoutASecondWait()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString path = suite.projectDatabase();
    Connection::setStatementWaitMilliseconds(1500);
    auto db = suite.openProject();
    SqliteClientSession holder(path, reads);
    QVERIFY2(holder.isReady(), holder.output().constData());
    int waits = 0;
    LockWait::setWhenWaiting([&](const QString& file) { waits += samePath(file, path) ? 1 : 0; });

    QElapsedTimer clock;
    clock.start();
    QVERIFY_THROWS_EXCEPTION(VbError, run(Step::Commit, path, 3, db));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(waits, 1);
    QVERIFY2(elapsed >= 1500 && elapsed < 2900, qPrintable(QString::number(elapsed)));
    QCOMPARE(db->transactionLevel(), 0);
    // The connection holds no lock any more: the other program commits, and so does the next transaction.
    QVERIFY(holder.run(QStringLiteral("COMMIT; BEGIN IMMEDIATE; ROLLBACK;")));
    QCOMPARE(holder.end(), 0);
    run(Step::Commit, path, 3, db);
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=900")).toLong(), 1);
}

void TestLockWaits::theUndoOfAFailedTransactionWaitsForNoLock_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("levels");
    QTest::newRow("a CHECK rule") << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (902,'X',7)") << 1;
    QTest::newRow("a missing table") << QStringLiteral("INSERT INTO [FEHLT] ([ID]) VALUES (1)") << 1;
    QTest::newRow("a CHECK rule, inside the caller's transaction")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (902,'X',7)") << 2;
}

// A transaction that wrote a row and then failed for a reason of its own (no lock) is undone while
// another program reads the file the whole time: the undo does not wait for that reader (in
// rollback-journal mode a RELEASE of the outermost savepoint would commit, and wait for it), it never
// even begins a wait, and nothing of the transaction is left in the file or holds a lock.
void TestLockWaits::theUndoOfAFailedTransactionWaitsForNoLock()
{
    QFETCH(QString, failing);
    QFETCH(int, levels);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString path = suite.projectDatabase();
    Connection::setStatementWaitMilliseconds(3000);
    auto db = suite.openProject();
    SqliteClientSession holder(path, reads);
    QVERIFY2(holder.isReady(), holder.output().constData());
    int waits = 0;
    LockWait::setWhenWaiting([&](const QString& file) { waits += samePath(file, path) ? 1 : 0; });

    QElapsedTimer clock;
    clock.start();
    {
        std::list<Transaction> transactions;
        for (int level = 0; level < levels; ++level)
            transactions.emplace_back(*db);
        db->execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (900,'NEU',0)"));
        try {
            db->execute(failing);
            QFAIL("not refused");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::Database));
        }
        while (!transactions.empty())
            transactions.pop_back();
    }
    // The reader kept its lock throughout: any wait would have been told at its start.
    QCOMPARE(waits, 0);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(db->transactionLevel(), 0);
    // Nothing of it holds the file: the other program takes the write lock at once.
    QVERIFY(holder.run(QStringLiteral("COMMIT; BEGIN IMMEDIATE; ROLLBACK;")));
    QCOMPARE(holder.end(), 0);
    QCOMPARE(test::sqliteClient(path, QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID] IN (900,902)")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(waits, 0);
}

void TestLockWaits::theHandOverRowHasAMomentAfterTheEnd_data()
{
    QTest::addColumn<bool>("letGo");
    QTest::newRow("the other program lets go meanwhile") << true;
    QTest::newRow("the other program keeps the lock") << false;
}

// The archive's connection still waits a moment after the end of the session: the hand-over row goes
// back when the other program lets go within it, and past it the statement ends as any other does.
void TestLockWaits::theHandOverRowHasAMomentAfterTheEnd()
{
    QFETCH(bool, letGo);
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString path = suite.archiveDatabase();
    // As the start leaves it: the program holds the row.
    auto archive = suite.openArchive();
    archive->execute(QStringLiteral("UPDATE [ADMIN] SET [PROG]='PLOVA'"));
    archive->setWaitAfterTheEnd(2000);
    SqliteClientSession holder(path, QStringLiteral("BEGIN IMMEDIATE; UPDATE [ADMIN] SET [PROJEKT]=[PROJEKT];"));
    QVERIFY2(holder.isReady(), holder.output().constData());
    EndOfSession::signalArrived();
    int waits = 0;
    LockWait::setWhenWaiting([&](const QString& file) {
        if (samePath(file, path) && waits++ == 0 && letGo)
            holder.send(QStringLiteral("COMMIT;"));
    });

    QElapsedTimer clock;
    clock.start();
    const auto handBack = [&] {
        archive->execute(QStringLiteral("UPDATE [ADMIN] SET [PROG]='KALDOR' WHERE [BENUTZER]='TESTER'"));
    };
    if (letGo) {
        handBack();
    } else {
        try {
            handBack();
            QFAIL("not stopped");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::None));
        }
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(waits, 1);
    QCOMPARE(holder.end(), 0);
    QCOMPARE(test::sqliteClient(path, QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]='TESTER'")),
             QStringList{letGo ? QStringLiteral("KALDOR") : QStringLiteral("PLOVA")});
}

// The wait's deadline is each lock's own: a statement that meets a lock after another one waited for
// one waits as long again.
void TestLockWaits::eachStatementWaitsAnew()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString path = suite.projectDatabase();
    Connection::setStatementWaitMilliseconds(400);
    auto db = suite.openProject();
    for (int round = 0; round < 2; ++round) {
        SqliteClientSession holder(path, holds);
        QVERIFY2(holder.isReady(), holder.output().constData());
        QElapsedTimer waited;
        waited.start();
        QVERIFY_THROWS_EXCEPTION(VbError, run(Step::Read, path, 3, db));
        QVERIFY2(waited.elapsed() >= 400, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(holder.end(), 0);
    }
}

QTEST_GUILESS_MAIN(TestLockWaits)
#include "tst_lockwaits.moc"
