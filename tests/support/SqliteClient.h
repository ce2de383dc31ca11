#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace plova::test {

// The sqlite3 client, another program than the one under test: it reads a database with locks of its
// own, as another user's program would.

// Its answer to `sql` on `database`, one line each; when it fails, its error as the last line.
// `options` go before the database (e.g. "-bail", or "-cmd" ".timeout 100").
QStringList sqliteClient(const QString& database, const QString& sql, const QStringList& options = {});

// SQLite's full check of a file as the client reads it: "ok" for a sound file.
QString integrityCheck(const QString& database);

// What another program runs to switch a project database to WAL mode and commit a sample that only
// the -wal file holds: no checkpoint carries it into the database. The identification is quoted here.
QString walCommit(int id, const QString& ken);
// The same sample committed in the database's journal mode as it is. An id of 0 takes the next one.
QString sampleCommit(int id, const QString& ken);

// Whether another program can take the file's exclusive lock now (within a tenth of a second):
// not while a connection of this process holds a lock on it.
bool othersCanLockExclusively(const QString& database);

// The client at work on `database` in the background, as another program that keeps the database
// open: it runs `sql` (a transaction it leaves open stays open) and then waits, the database still
// open, until the object goes. The constructor returns once `sql` has run.
class SqliteClientSession
{
public:
    SqliteClientSession(const QString& database, const QString& sql);
    ~SqliteClientSession();
    SqliteClientSession(const SqliteClientSession&) = delete;
    SqliteClientSession& operator=(const SqliteClientSession&) = delete;

    // `sql` has run without an error and the client still has the database open.
    bool isReady() const { return m_ready && m_process.state() == QProcess::Running; }
    // What the client said, errors included.
    QByteArray output() const { return m_output; }
    // Runs more statements, and returns once they have run.
    bool run(const QString& sql);
    // Hands the client more statements and returns at once; it runs them on its own.
    void send(const QString& sql);
    // Leaves the client (an open transaction is rolled back) and answers its exit code.
    int end();

private:
    bool waitForMark();

    QProcess m_process;
    QByteArray m_output;
    bool m_ready = false;
    int m_marks = 0;
};

} // namespace plova::test
