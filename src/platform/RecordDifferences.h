#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace plova {

// What writing a copy over the project database would remove or change there, record by record. A
// record is a sample: its record number (E1.ID; 0 is the multi-sample record) and every row keyed by
// that number in the tables of a project database (Connection::projectTables()); a table without an
// ID column (M1, the comment of the multi-sample evaluation) belongs to record 0 as a whole.
//
// Records are named by their identification (E1.KEN, trimmed; the project's, else the copy's; for the
// sample that takes a replaced one's place, the copy's), "ID 7" where there is none, and "B3 (ID 9)"
// where records of different numbers in the two databases share one identification (letter case
// aside), so that the user can tell which of them is meant. Every list is in the order of the record
// numbers.
struct RecordDifferences
{
    // The records the project holds in any of its tables and the copy holds in none: writing the copy
    // removes them.
    QStringList missing;
    // A record number under which the copy holds another sample than the project: both have an
    // identification, and they differ (letter case and blanks at the ends aside). Two users who each
    // add a sample are both given the next number after the highest of their own copy; writing the
    // copy removes the project's sample and puts the copy's in its place.
    struct Replaced
    {
        QString project; // the project's sample, by name
        QString copy;    // the copy's, by name
        bool operator==(const Replaced&) const = default;
    };
    QList<Replaced> replaced;
    // The other records both hold whose rows differ in any column of any table, a row the one holds
    // more often than the other included: writing the copy changes them.
    QStringList differing;
    // The records the copy holds and the project holds in none of its tables, that the project held
    // when the copy was taken from it or last written into it (`before`): another program removed
    // them, and writing the copy puts them back. The other records only the copy holds are its own
    // new ones, in none of the lists: writing adds them and takes nothing of the project's.
    QStringList restored;

    // Compares the database that `copy` (an open connection of this process) has open with the
    // project database at `project`, which is read through `copy`: attached read-only under a name
    // of its own, inside one read transaction (all of it one state, the commits a WAL holds
    // included), and detached again on every way out. Nothing is written into either file and no
    // write lock is taken; a writer in the middle of its commit is waited for, up to
    // SaveWaitMilliseconds. `before`: the record numbers the project held when the copy was taken from
    // it or last written into it (records()); empty when that is not known, and then nothing is said to
    // be put back. Each table is read in one statement for both databases, whatever the
    // number of records. The connection must have no transaction open; while the comparison runs its
    // own lock wait stands in for the connection's (LockWait) and its progress handler is the
    // connection's, and both are given back afterwards.
    //
    // keepGoing, when given, is asked every few hundredths of a second; when it answers false the
    // comparison stops and throws VbError 0, both files as they were.
    //
    // Throws VbError naming the project database: FileNotFound (53) when no file stands at its path
    // (nothing, or a folder); any other number when it cannot be read (no database, damaged, not this
    // user's to read, held by a writer) or is not built like the copy (a table or a field the one
    // has and the other lacks). SQLite's own finding, where there is one, is on a line of its own.
    static RecordDifferences between(const QSqlDatabase& copy, const QString& project,
                                     const std::function<bool()>& keepGoing = {}, const QList<qint64>& before = {});

    // The record numbers of the samples (their E1 rows) the database that `database` (an open
    // connection of this process) has open holds, ascending; 0 where a table without an ID column
    // holds rows. A sample's rows in the other tables are not read: on a project of many measured
    // points that would cost the start and the save a scan of each table. For a file no other program writes (the
    // save's private copy, the start's fresh working copy): no lock is waited for. keepGoing as above. Throws VbError
    // naming the file when it cannot be read, and VbError 0 when stopped.
    static QList<qint64> records(const QSqlDatabase& database, const std::function<bool()>& keepGoing = {});
    // The same of the database file at `path`, through a read-only connection of its own that is
    // closed again: for a file no connection of this process has open.
    static QList<qint64> records(const QString& path, const std::function<bool()>& keepGoing = {});
};

} // namespace plova
