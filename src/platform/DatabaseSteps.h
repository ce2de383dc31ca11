#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace plova {

class PrivateDatabase;

// The steps the whole-file operations of DatabaseFile share between their files.

// SQLite's full check of the database `db` has open: integrity_check (which, unlike the quick check,
// also compares every index with its table) and the required tables (an empty file holds none).
// Throws naming `named`: damage as failDamaged, a missing table as Connection::missingTable. With
// keepGoing the check runs on a thread of its own, since SQLite walks a table's pages in one step
// that asks nobody, and keepGoing is asked every few hundredths of a second; when it answers false
// SQLite is interrupted and the check throws VbError 0. The connection is used by no one else
// meanwhile.
void checkDatabase(const PrivateDatabase& db, const QStringList& requiredTables, const QString& named,
                   const std::function<bool()>& keepGoing);

// Copies every page `from` reads into the empty database `into` through SQLite's online backup, which
// reads a WAL's commits as a reader sees them, a stretch of pages at a time: each stretch is written
// out where `sync` asks for it (so that a sync at the end takes a moment), and keepGoing is asked
// after it. `read` and `written` name the two files in a failure.
void backupPages(sqlite3* into, sqlite3* from, const QString& read, const QString& written, bool sync,
                 const std::function<bool()>& keepGoing);

// The hooks of the tests (DatabaseFile::setBeforeCheck, setWhileLocked, setBeforeWriteLock,
// setAfterWriteStep, setWhileCompacting, setWhileChecking); empty when none is set.
const std::function<void(const QString&)>& beforeCheckHook();
const std::function<void(const QString&)>& whileLockedHook();
const std::function<void(const QString&)>& beforeWriteLockHook();
const std::function<void(const QString&, bool)>& afterWriteStepHook();
const std::function<void(const QString&, const QString&)>& whileCompactingHook();
const std::function<void(const QString&, const std::function<bool()>&)>& whileCheckingHook();

} // namespace plova
