#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace plova {

class PrivateCopy;
class TemporaryFile;

// Whole-file operations on the program's SQLite database files: the start's copy of the project
// database, the save's write into it, the compaction, and the checks before any of them. Every failure
// throws VbError naming the file; SQLite's own finding, where there is one, stands on a line of its
// own after the sentence (DatabaseFailure.h).
//
// The project database is the lab's record, shared by the users of a project folder, and other
// programs may have it open at any time in any journal mode. Two rules keep it whole:
// - It is only ever read under SQLite's locks and written through SQLite: never renamed over, never
//   written byte for byte while SQLite can lock it, its journals never removed while another
//   connection may hold it. A program that has it open goes on with the same file and loses nothing.
// - Nothing is written into it but bytes that SQLite's full check (integrity_check) has passed, and,
//   through SQLite, only under its write lock, after a look at what it holds under that same lock. The
//   one write without a lock is over a file SQLite finds damaged, which it can neither lock nor write
//   (writeInto says how).
//
// The start's copy (copyReplacing) goes copy under lock -> check -> rename into place: its target is
// the user's own working copy, which no other program has open. The save (writeInto) writes a checked
// PrivateCopy into the live project database: see there.
//
// No function here opens a descriptor of its own on a database file that a connection of this
// process may have open and closes it while that connection lives: closing any descriptor of a file
// drops every POSIX lock the process holds on it, SQLite's included, and another program could then
// write while SQLite reads. Sizes, journals and permissions are read through stat(); a descriptor
// opened on a database under a lock is closed only after the connections that hold it.
class DatabaseFile
{
public:
    // The journals SQLite may keep beside a database file.
    static constexpr const char* JournalSuffixes[] = {"-journal", "-wal", "-shm"};

    // Size in bytes; throws 53 when the file does not exist.
    static qint64 size(const QString& path);

    // How a copy is checked before it goes anywhere.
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
        // it. When it answers false the copy stops, the temporary file goes, the target stays as it
        // was, and the step throws VbError 0 (the caller has asked for the stop and reports nothing).
        std::function<bool()> keepGoing;
    };

    // The start's copy: replaces target, a file no other program has open, by a copy of source.
    // - Copy under lock: in a read transaction of a private connection on source, begun while
    //   another private connection holds the write lock for a moment (WriterGate), so that a write
    //   transaction under way lands wholly before the copy in every journal mode; a writer is waited
    //   for up to 30 s, one that keeps its lock longer is not waited for further (the copy then holds
    //   what was committed before that write). A hot journal met on the way is played back first.
    //   A source in rollback-journal mode that no connection of this process has open is read as raw
    //   bytes, through a descriptor opened once the transaction holds SQLite's lock and closed after
    //   it; one in WAL mode keeps commits in its -wal file and is copied through SQLite's online
    //   backup. The copy goes into `temporary` (a file in the target's folder; a killed copy's
    //   leftover there goes first), is left in rollback-journal mode and synced.
    // - Check: its header against its size, then SQLite's integrity_check and the required tables
    //   unless check.knownSound knows its checksum.
    // - Replace: under the target's write lock, the journals beside the target go and the copy is
    //   renamed over it; target keeps its group and permissions.
    // A target that nobody may write (read-only) is refused. On failure the temporary file is
    // removed and target is untouched. Returns the checksum of the copy (FileContent in DatabaseBytes.h).
    static quint64 copyReplacing(const QString& source, const QString& target, const QString& temporary,
                                 const CopyCheck& check = {});

    // What writeInto() found in target when it looked at it, and whether it wrote.
    static constexpr quint64 NoFile = 0;
    struct Written
    {
        bool written = false;
        // The checksum of target's content as writeInto() found it (FileContent in DatabaseBytes.h), or
        // NoFile where no file stands at target.
        quint64 found = NoFile;
        // The file the path named when it was looked at: where a link stands on the way, the file it
        // pointed to then.
        QString target;
    };
    // The save's write: the checked private copy into the live database that `path` names, as the user
    // and the settings name it, through any link of the file or of a folder above it.
    // - Under target's write lock (another program's is waited for up to 3 s, then refused naming who
    //   holds it), before any page is written, it looks at what target holds as every connection
    //   sees it, through the file its writing connection holds: first whether `path` still names
    //   that file, then its journal mode as the file says it then, and in WAL mode whether the
    //   commits its -wal holds are carried into the file (a passive checkpoint by the writing
    //   connection just before the lock carries them; a reader on an older state is waited for up
    //   to 3 s). Unless what it finds is one of `accepted` it writes nothing and answers what it
    //   found. NoFile among `accepted` lets it write where no file stands.
    // - Where `path` names another file than the one the writing connection holds (a copy renamed over
    //   the project by a backup tool or a restore, a link on the way pointed at another copy; while the
    //   write waits, once it holds the lock, between its steps or as it commits), the file `path` names
    //   then is looked at as above and answered as a change whatever it holds: nothing is written into
    //   it unless it is asked about, and a write that went into a file `path` no longer names is no
    //   write. `path` is looked at again before each step of the write and after its commit; a
    //   commit that went into the -wal of a file put in place meanwhile is carried into the file it
    //   was written for and the -wal emptied, so that the file put in place does not read it as its
    //   own (a reader of the -wal that stays longer than 3 s leaves it there).
    // - Then beforeWrite runs with the copy's checksum (the caller makes its record of what it is
    //   about to write durable), and the copy goes in through SQLite's online backup: one transaction
    //   in target's own journal mode, so every connection sees all of the old content or all of the
    //   new. A target in WAL mode whose pages are of another size than the copy's gets the copy
    //   rewritten in its page size first.
    // - A target SQLite finds damaged can be neither locked nor written through SQLite, and no
    //   program can be at work in it: it is looked at as raw bytes and, where accepted, written over
    //   in place with the copy's bytes, its journals removed.
    // - A target this user may not write is refused with 70, naming the file that cannot be written
    //   (the database, its -wal or -shm, or its folder), after a look in a read transaction: an
    //   unaccepted change is answered first.
    // `changed` runs with the file looked at wherever nothing is written (target holds what `accepted`
    //   does not name, or no file stands there), once the lock is given back and while the connection
    //   the look went through is still open: a comparison of target run from it reads the file that
    //   was looked at, and that connection, which closes last, takes the -wal and -shm SQLite made
    //   beside the file for the comparison away again where it may write (and no other program has it
    //   open).
    // keepGoing stops it (VbError 0) with target as it was; a damaged target stopped while it is
    // written over keeps its damaged header (whose stretch goes last), so that no program takes it
    // for a database, and the next save finds it damaged again.
    static Written writeInto(PrivateCopy& copy, const QString& path, const QList<quint64>& accepted,
                             const std::function<void(quint64 writing)>& beforeWrite,
                             const std::function<void(const QString& target)>& changed,
                             const std::function<bool()>& keepGoing);

    // A file that nobody may write by its permission bits is protected against being overwritten
    // and written into. The bits are read here because a program run as root is not held back by
    // them. Throws 70 naming the file when it is protected.
    static void requireWritable(const QString& path);

    // The file a path names, through any symbolic links: replacing the link would leave the real
    // database with the old data. A path that is no link (or a link to nothing) stays as it is.
    static QString resolvedTarget(const QString& path);

    // Throws unless the file opens as an SQLite database, passes SQLite's integrity_check (which,
    // unlike the quick check, also compares every index with its table) and holds the required
    // tables (an empty file holds none). The messages name `shownAs` when given (a copy checked in
    // place of the file it was copied from), else path. keepGoing, when given, is asked every few
    // hundredths of a second while SQLite checks (the check then runs on a thread of its own, since
    // SQLite walks a table's pages in one step that asks nobody); when it answers false SQLite is
    // interrupted and verify throws VbError 0.
    static void verify(const QString& path, const QStringList& requiredTables = {}, const QString& shownAs = {},
                       const std::function<bool()>& keepGoing = {});

    // Lets SQLite play back the journal a writer killed in mid-write left beside the file (beside the
    // file a link points to), through a connection that may write, so that the file on disk is whole
    // again; without a journal nothing is opened. A writer still at work holds its journal: it is
    // waited for as a copy waits (30 s), and when it still writes, the file is said to be being
    // written by another program (70). Throws 3000 when SQLite cannot play the journal back.
    // keepGoing is asked while the writer is waited for; when it answers false the wait ends and
    // recover throws VbError 0.
    static void recover(const QString& path, const std::function<bool()>& keepGoing = {});

    // Writes a compacted copy of source into target (SQLite's VACUUM INTO, which syncs it to disk)
    // without the free pages: a temporary file of the caller's, which owns it until the caller puts it
    // in place and keeps it, and removes it with its journals on every other way out. Source is only
    // read. Throws when SQLite fails or the new file is not the whole database. keepGoing, when given,
    // is asked every few hundredths of a second while SQLite works; when it answers false SQLite stops
    // and vacuumInto answers false.
    static bool vacuumInto(const QString& source, TemporaryFile& target, const std::function<bool()>& keepGoing = {});

    // Renames source over target in one step and makes the rename durable. Throws on failure;
    // target is then unchanged. Never for a database another program may have open.
    static void replace(const QString& source, const QString& target);

    // Removes a leftover file; throws when it exists and cannot be removed (e.g. a folder in its place).
    static void discard(const QString& path);

    // Removes the journal files SQLite may keep beside a database. Only for a database no other
    // connection may hold: one that is replaced or removed, so that a stale journal is never applied
    // to another file.
    static void discardJournals(const QString& path);

    // For the fault matrix: runs on every copy once SQLite has written it, before it is read for its
    // checksum and checked, with a path through which the copy can be opened and written (the save's
    // copy has no name of its own: /proc/self/fd/<n>), so that damage can be done where only the
    // check stands between it and its target. Empty: nothing runs.
    static void setBeforeCheck(std::function<void(const QString& copy)> hook);
    // For tests: runs on the thread of SQLite's check of a database, before the check begins, with the
    // question whether the check has been interrupted since (by its caller, or by
    // BackgroundWork::stopAll()), so that a hook can hold the check there until it is.
    static void
    setWhileChecking(std::function<void(const QString& checked, const std::function<bool()>& interrupted)> hook);
    // For tests: runs in every attempt of copyReplacing() once the read transaction on the source
    // has begun and before its bytes are read, so that the source can be replaced in between; and in
    // writeInto() once the target's write lock is held and its path found to name the file the lock
    // is on, before that file is read.
    static void setWhileLocked(std::function<void(const QString& source)> hook);
    // For tests: runs in writeInto() once the target is open, before its write lock is asked for, so
    // that another program can change it (its journal mode, the file its path names) while the write
    // waits.
    static void setBeforeWriteLock(std::function<void(const QString& target)> hook);
    // For tests: runs in writeInto() after every step of the write into the target (a stretch of pages
    // through SQLite, or of bytes over a damaged file); `last` after the step that completed it, when
    // the target holds the copy.
    static void setAfterWriteStep(std::function<void(const QString& target, bool last)> hook);
    // For the fault matrix: runs again and again while vacuumInto() compacts, every few thousand of
    // SQLite's steps, from inside its work on the new file, so that a fault can be placed by how far
    // the compaction has come (how much of the new file it has written).
    static void setWhileCompacting(std::function<void(const QString& source, const QString& target)> hook);

    // Whether SQLite has a journal beside the file: a write is in progress or was interrupted.
    static bool hasJournal(const QString& path);
};

} // namespace plova
