#pragma once

#include "VbError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace plova {

class Connection;

// Whole-file operations on the program's SQLite database files: the copies between the project
// database and the working copy, and the compaction. Every failure throws VbError naming the file;
// SQLite's own finding, where there is one, stands on a line of its own after the sentence.
//
// The project database is the lab's record. Every copy takes one line of steps, copy under lock ->
// check -> replace, and two rules keep the record whole:
// - A file another process may write is copied under SQLite's own locking: a read transaction of a
//   private connection on the source for the whole copy, so another program's commit lands wholly
//   before or wholly after it. The bytes are read raw only where the source is in rollback-journal
//   mode and no other connection of this process has it open; a source in WAL mode keeps commits in
//   its -wal file, and goes through SQLite's online backup, which reads them.
// - A database file is replaced only by bytes that SQLite's full check (integrity_check) has passed
//   since they were last written: a copy is checked after it is written and synced and before the
//   one rename that puts it in place, so a failure or a crash at any moment leaves either the old
//   file or the new one. The only copies not walked by SQLite again are those whose checksum
//   equals bytes that passed the check before (the caller's record of sound databases names
//   nothing else); their header is still checked against their size.
// The rename happens under the target's write lock, once the commits a WAL beside it holds are in
// the file: no commit of another program goes with the old file's -wal.
//
// No function here opens a descriptor of its own on a database file that a connection of this
// process may have open and closes it while that connection lives: closing any descriptor of a file
// drops every POSIX lock the process holds on it, SQLite's included, and another program could then
// write while SQLite reads. Sizes, journals and permissions are read through stat(); the copy's
// checksum is read from the private temporary file only once SQLite has closed it; a source read
// raw is opened under the lock and closed after the connection that holds it.
class DatabaseFile
{
public:
    // Size in bytes; throws 53 when the file does not exist.
    static qint64 size(const QString& path);

    // The checksum copyReplacing() takes of its copy, of a file as it reads now; nullopt when it
    // cannot be read. It leaves out the few header fields that SQLite's backup sets anew (the change
    // counter, the schema cookie, the version numbers), so a copy and its source have the same one.
    // Reads the file through a descriptor of its own: only for a file no connection of this process
    // has open.
    static std::optional<quint64> checksum(const QString& path);

    // How copyReplacing() checks its copy before the rename.
    struct CopyCheck
    {
        // Tables the copy must hold.
        QStringList requiredTables;
        // The name a damaged copy is reported under: the file it was copied from, which is where
        // the user can look; the copy's own when empty.
        QString shownAs;
        // Whether bytes of this checksum have passed SQLite's check before; they are not walked
        // again. Empty: every copy is checked.
        std::function<bool(quint64 checksum)> knownSound;
        // Asked every few hundredths of a second throughout: between the chunks of the copy, while
        // another program's lock is waited for, while the copy is read back and while SQLite checks
        // it. When it answers false the copy stops, the temporary file goes, target stays as it was,
        // and copyReplacing throws VbError 0 (the caller has asked for the stop and reports nothing).
        std::function<bool()> keepGoing;
    };

    // How copyReplacing() reads its source. Either way a read transaction on the source holds SQLite's
    // lock (in WAL mode, a snapshot) for the whole copy, so another program's commit lands wholly
    // before or after it.
    enum class Reading
    {
        // Through SQLite's online backup: for a source a connection of this process may have open.
        Backup,
        // As raw bytes through a descriptor of its own, opened once the private connection holds
        // the read transaction, read only when it is the file that connection has open, and closed
        // after it; several times faster for a large file. Only for a source that no other
        // connection of this process has open. A source in WAL mode is read through the backup.
        ReadLocked
    };

    // Replaces target by a copy of source: copy under lock -> check -> replace.
    // - Copy: under a read transaction on source (another program committing into it is waited for,
    //   up to 30 s, asking for the lock every millisecond; a hot journal met on the way is played
    //   back first), into `temporary` (a file in the target's folder, removed first when a killed
    //   copy left it behind), left in rollback-journal mode and synced.
    // - Check: its header against its size, then SQLite's integrity_check and the required tables
    //   unless check.knownSound knows its checksum.
    // - Replace: beforeReplace, when given, runs once the copy has passed its check; when it throws,
    //   target stays as it was. Then, under the target's write lock taken through SQLite (a program
    //   with a write transaction open on it is waited for up to writerWaitMilliseconds, else the
    //   copy is refused with 70), the commits a WAL beside the target holds are checkpointed into
    //   it, the journals beside it removed (none of them may be taken for one of the new file) and
    //   the copy renamed over it.
    // Target keeps its permissions; a target that nobody may write (read-only) is refused, as any
    // copy onto it would be. On failure the temporary file is removed and target is untouched.
    // Returns (and hands beforeReplace) the checksum of the copy, as checksum() reads it.
    static quint64 copyReplacing(const QString& source, const QString& target, const QString& temporary,
                                 const CopyCheck& check = {},
                                 const std::function<void(quint64 checksum)>& beforeReplace = {},
                                 Reading reading = Reading::Backup);
    static constexpr int writerWaitMilliseconds = 3000;

    // The save's two steps. A database that other programs may hold open is never renamed over and
    // its journals are never removed: whoever has it open would go on writing into the old file.
    //
    // Copies the database that `source` has open (its own file, whatever stands at its path now)
    // through SQLite's online backup into the private file `temporary`, then checks the copy: its
    // header against its size, SQLite's integrity_check and check.requiredTables (check.knownSound is
    // not asked: a copy about to become the project is always walked). Answers the copy's checksum.
    // check.keepGoing stops it (VbError 0); on failure the temporary file is removed.
    static quint64 copyChecked(const Connection& source, const QString& temporary, const CopyCheck& check);

    // What target held when writeInto() looked at it under its write lock: the checksum of its
    // content (as checksum() reads a copy of it) or NoFile.
    static constexpr quint64 NoFile = 0;
    struct Written
    {
        bool written = false;
        quint64 found = NoFile;
    };
    // Writes the checked private copy into the live database target through SQLite's online backup:
    // one transaction under target's write lock, in target's own journal mode, so that every
    // connection to target sees either all of the old content or all of the new, and nothing another
    // program commits is lost. Under that lock, before it writes, it reads what target holds; unless
    // that equals `expected` (nullopt: never) it writes nothing and answers written false with what
    // it found. Another program's write lock is waited for up to writerWaitMilliseconds, then it is
    // refused with 70, saying whether that program writes target or holds it open to read it.
    // keepGoing stops it (VbError 0) with target as it was.
    static Written writeInto(const QString& copy, const QString& target, std::optional<quint64> expected,
                             const std::function<bool()>& keepGoing = {});

    // The rows `sql` gives on the database at path, each column as text, read through a private
    // read-only connection that changes nothing in the file. Throws naming the file.
    static QList<QStringList> rows(const QString& path, const QString& sql);

    // The refusal of a file that SQLite finds damaged or no database at all, in the program's
    // language: the sentence naming the file, and on the next line what was found.
    static VbError damaged(const QString& path, const QString& finding);

    // A file that nobody may write by its permission bits is protected against being overwritten
    // and written into. The bits are read here because a program run as root is not held back by
    // them. Throws 70 naming the file when it is protected.
    static void requireWritable(const QString& path);

    // The file a path names, through any symbolic links: replacing the link would leave the real
    // database with the old data. A path that is no link (or a link to nothing) stays as it is.
    static QString resolvedTarget(const QString& path);

    // Throws unless the file opens as an SQLite database, passes SQLite's integrity_check (which,
    // unlike the quick check, also compares every index with its table) and holds the required
    // tables (an empty file holds none). The messages name `shownAs` when given (a copy
    // checked in place of the file it was copied from), else path. Reads only through SQLite.
    // keepGoing, when given, is asked every few hundredths of a second while SQLite checks (the
    // check then runs on a thread of its own, since SQLite walks a table's pages in one step that
    // asks nobody); when it answers false SQLite is interrupted and verify throws VbError 0.
    static void verify(const QString& path, const QStringList& requiredTables = {}, const QString& shownAs = {},
                       const std::function<bool()>& keepGoing = {});

    // Lets SQLite play back the journal a writer killed in mid-write left beside the file (beside the
    // file a link points to), through a connection that may write, so that the file on disk is whole
    // again; without a journal nothing is opened. A writer still at work holds its journal: it is
    // waited for as a copy waits (30 s), and when it still writes, the file is said to be being
    // written by another program (70). Throws 3000 when SQLite cannot play the journal back.
    // keepGoing, when given, is asked while the writer is waited for; when it answers false the
    // wait ends and recover throws VbError 0.
    static void recover(const QString& path, const std::function<bool()>& keepGoing = {});

    // Writes a compacted copy of source into target (SQLite's VACUUM INTO, which syncs it to disk)
    // without the free pages. A target left behind by an earlier run is removed first; source is
    // only read. Throws when SQLite fails or the new file is not the whole database.
    // keepGoing, when given, is asked every few hundredths of a second while SQLite works; when it
    // answers false SQLite stops, the target is removed and vacuumInto answers false.
    static bool vacuumInto(const QString& source, const QString& target, const std::function<bool()>& keepGoing = {});

    // Renames source over target in one step and makes the rename durable. Throws on failure;
    // target is then unchanged.
    static void replace(const QString& source, const QString& target);

    // Removes a leftover file; throws when it exists and cannot be removed (e.g. a folder in its place).
    static void discard(const QString& path);

    // Removes the journal files SQLite may keep beside a database. Call it when the database
    // itself is replaced or removed, so that a stale journal is never applied to another file.
    static void discardJournals(const QString& path);

    // For the fault matrix: runs on every copy of copyReplacing() once SQLite has written it, before
    // it is read for its checksum, checked and renamed, so that damage can be done where only the
    // check stands between it and the target. Empty: nothing runs.
    static void setBeforeCheck(std::function<void(const QString& copy)> hook);
    // For tests: runs in every attempt of copyReplacing() once the read transaction on the source
    // has begun and before its bytes are read, so that the source can be replaced in between; and in
    // writeInto() once the target's write lock is held, before the target is read.
    static void setWhileLocked(std::function<void(const QString& source)> hook);

    // Whether SQLite has a journal beside the file: a write is in progress or was interrupted.
    static bool hasJournal(const QString& path);
};

} // namespace plova
