#pragma once

#include "DatabaseLocks.h"
#include "RecordSet.h"
#include "TableInfo.h"
#include "Variant.h"
#include "VbError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>

class QSqlDatabase;
class QSqlError;

namespace plova {

// A connection to one existing SQLite database file (the project database's working copy, ARCHIV.mdb,
// VORGABE.mdb, another project's PLOVA.mdb). Opening never creates a file: a missing file, a file that
// is not an SQLite database and a database without the required tables throw VbError and leave the
// file untouched. The program's own databases are switched to journal mode DELETE, with full sync, so
// that a copy taken while no write is under way is consistent; another project's database (the
// export/import dialog's) is opened as it is: its journal mode belongs to whoever keeps it, and
// switching a database that another program reads in WAL mode would change it for good.
//
// Statements are run as written, [bracketed] names included; values from users and files are bound
// to "?" placeholders, never pasted into the text. A statement the database refuses throws VbError
// (ErrorNumber::Database) whose description names the refused column or table.
//
// A statement that meets another program's lock waits for it (StatementWaitMilliseconds) in a wait of
// the connection's own that hears the end of the session (LockWait): refused after the wait, the error
// names the file and says whether another program writes it or only reads it; once the session has
// ended it waits no more and throws VbError 0, which no box reports; only for as long as its owner
// sets with setWaitAfterTheEnd (the archive's, so that the hand-over row can still go back) does it
// wait a moment longer. Inside a command (OneLockWait) the refusal is the command's to show: the
// statement throws VbError 0, and later ones do not wait.
class Connection
{
public:
    // The tables a database must hold to be opened as that kind of database.
    static QStringList projectTables(); // E1 to E5, A1, A2, M1, G0, G1, G2_1, G2_2, G3
    static QStringList archiveTables(); // ADMIN
    static QStringList presetTables();  // PLOVA_VE1, PLOVA_VE2
    // The refusal of a database that lacks a table it must hold, in the language (1 English, 3 German).
    static VbError missingTable(const QString& database, const QString& table, int language);

    // What opening does to the database's settings.
    enum class Journal
    {
        // Rollback journal (DELETE), the program's own databases: no -wal a copy would miss.
        Delete,
        // Nothing persistent is changed: another program's database keeps its journal mode.
        AsFound
    };

    // Opens the file at path. label names the connection in diagnostics (e.g. "cnnX"); it need not
    // be unique. language: the program's (1 English, 3 German); every error the connection and its
    // record sets raise is worded in it (a refused file, a refused statement, a closed connection).
    Connection(const QString& path, const QStringList& requiredTables, const QString& label = QString(),
               int language = 3, Journal journal = Journal::Delete);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& filePath() const { return m_path; }
    // The language of its error texts: 1 English, 3 German.
    int language() const { return m_language; }
    // The unique name of the underlying Qt SQL connection.
    const QString& connectionName() const { return m_name; }
    bool isOpen() const;
    // Closes the connection; record sets opened on it stay readable but can no longer write.
    // Leaves an open transaction rolled back. Closing twice does nothing.
    void close();

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const QString& sql, const QList<Variant>& params = {});
    // The first column of the first row, Null when there is no row.
    Variant scalar(const QString& sql, const QList<Variant>& params = {});
    // A static snapshot of a SELECT (see RecordSet).
    RecordSet openRecordSet(const QString& sql, const QList<Variant>& params = {});

    // Nested transactions: every begin opens a savepoint that its commit or rollback closes.
    void beginTransaction();
    // The outermost transaction with the database's write lock taken at its start (another writer
    // is waited for up to the busy timeout): what it reads stays true until it commits, because no
    // other program can write in between. exclusive: no other program may read either (readers are
    // waited for), so that nobody copies the file while this transaction is under way. Inside an
    // open transaction it is a nested one. Refused after the wait, the error names the file and
    // says whether another program writes it or only holds it open (reads it).
    void beginWriteTransaction(bool exclusive = false);
    void commitTransaction();
    // Undoes the current level; the outermost one is rolled back whole and waits for no lock.
    void rollbackTransaction();
    int transactionLevel() const { return m_transactionLevel; }

    // How long a statement waits for another program's lock (tests shorten it): on this connection, and
    // on every connection opened from now on (0 puts back StatementWaitMilliseconds).
    void setLockWaitMilliseconds(int milliseconds);
    static void setStatementWaitMilliseconds(int milliseconds);
    // After the end of the session a statement still waits until this long after the end was first
    // heard, so that a last write the end wants (the hand-over row) has its chance. 0: not at all.
    void setWaitAfterTheEnd(int milliseconds);

    // Whether the file at filePath() is no longer the one the connection opened: another program
    // renamed a new file into its place (a save) or removed it. Writes would go to the old file.
    bool fileReplaced() const;

    // Rows written through the connection since it was opened (inserted, changed or deleted, also by
    // statements whose transaction was rolled back afterwards); 0 once it is closed.
    qint64 rowsWritten() const;

    QStringList tableNames() const;
    // The layout of a table, nullptr when it does not exist. Cached for the connection's lifetime.
    const TableInfo* tableInfo(const QString& table) const;

    // The error for a use of the connection once it is closed. Public for Statement.
    VbError closedError() const;
    // Turns a refusal of the database into the error the program reports. Public for RecordSet.
    // `what`: what the refused statement wanted of the file, for a refusal after a wait for a lock.
    VbError refusal(const QSqlError& error, LockedOut what = LockedOut::Write) const;
    // A write inside a transaction that a failure of the disk or the file has broken off fails with
    // that failure until the transaction is rolled back. Public for RecordSet and Statement.
    void requireIntactTransaction() const;

    // A token that lives exactly as long as the connection is open; record sets hold a weak reference.
    std::weak_ptr<void> aliveToken() const { return m_alive; }

    QSqlDatabase database() const;

private:
    void requireOpen() const;
    // The refusal of a statement that waited in vain for another program's lock, or VbError 0 when the
    // wait ended with the session.
    VbError busyRefusal(LockedOut what) const;
    // Ends the current level; at level 0 whatever is left of the transaction is rolled back.
    void leaveLevelRollingBack();

    QString m_path;
    QString m_name;
    int m_language;
    std::optional<std::pair<quint64, quint64>> m_fileIdentity; // device and inode when opened
    int m_transactionLevel = 0;
    bool m_writeTransaction = false; // the outermost level was begun with the write lock
    // The failure that broke off the open transaction (disk full, write-protected, I/O).
    mutable std::optional<VbError> m_lostTransaction;
    std::shared_ptr<void> m_alive;
    std::unique_ptr<LockWait> m_wait;
    mutable std::map<QString, TableInfo> m_tables; // key: upper-case table name
};

// A value as it is bound to a statement: Empty and Null give NULL, booleans 1 and 0.
QVariant boundValue(const Variant& value);

} // namespace plova
