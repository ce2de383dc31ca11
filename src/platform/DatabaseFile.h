#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace plova {

// Whole-file operations on the program's SQLite database files: the copies between the project
// database and the working copy, and the compaction. Every failure throws VbError naming the file.
//
// The project database is the lab's record. Two rules keep it whole:
// - A database file is replaced only by bytes that SQLite's check has passed since they were last
//   written: a copy is checked after it is written and synced and before the one rename that puts
//   it in place, so a failure or a crash at any moment leaves either the old file or the new one.
//   The only copies not walked by SQLite again are those whose checksum equals bytes that passed
//   the check before (the caller's record of sound databases names nothing else).
// - A file another process may write is copied under SQLite's own locking (a read transaction on
//   the source for the whole copy), never as raw bytes of a live file: a raw copy taken while
//   another user's program commits mixes pages from before and after the commit.
//
// No function here opens a descriptor of its own on a database file that a connection of this
// process may have open: closing any descriptor of a file drops every POSIX lock the process holds
// on it, SQLite's included, and another program could then write while SQLite reads. Sizes, stamps,
// journals and permissions are read through stat(); the copy's checksum is read from the private
// temporary file only once SQLite has closed it; a source read raw (Reading::ReadLocked) is one no
// other connection of this process has open, and its descriptor outlives the connection that locks
// it; everything else goes through SQLite.
class DatabaseFile
{
public:
    // Size in bytes; throws 53 when the file does not exist.
    static qint64 size(const QString& path);

    // What the file system says of a file at one moment: any write into it changes the time, a
    // rename of another file over it changes the inode. Equal stamps tell that a file is very
    // likely unchanged; only its bytes can tell for sure.
    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds since the epoch
        bool operator==(const Stamp&) const = default;
    };
    // nullopt when the file cannot be reached.
    static std::optional<Stamp> stamp(const QString& path);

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
        // Asked between the chunks of a raw copy and between the steps after it; when it answers
        // false the copy stops, the temporary file goes, target stays as it was, and copyReplacing
        // throws VbError 0 (the caller has asked for the stop and reports nothing).
        std::function<bool()> keepGoing;
    };

    // How copyReplacing() reads its source. Either way a read transaction on the source holds SQLite's
    // shared lock for the whole copy, so another program's commit lands wholly before or after it.
    enum class Reading
    {
        // Through SQLite's online backup: for a source a connection of this process may have open.
        Backup,
        // As raw bytes through a descriptor of its own, opened before the private connection that
        // holds the lock and closed after it; several times faster for a large file. Only for a
        // source that no other connection of this process has open.
        ReadLocked
    };

    // Replaces target by a copy of source. The copy is taken under a read transaction on source
    // (another program committing into it is waited for, up to the busy timeout), into `temporary` (a file in the
    // target's folder, removed first when a killed copy left it behind), synced, and checked: its header against its
    // size, then SQLite's quick check and the required tables unless check.knownSound knows its checksum. Only then is
    // it renamed over target. Target keeps its permissions; a target that nobody may write (read-only) is refused, as
    // any copy onto it would be. On failure the temporary file is removed and target is untouched. The rename happens
    // under the target's write lock, taken through SQLite, so that a program with a write transaction open on it is not
    // pulled out from under: it is waited for up to writerWaitMilliseconds, and when it still writes the copy is
    // refused (70). A journal a crashed writer left beside the old target is removed under that lock, before the
    // rename, so that no journal of a transaction begun on the new file can be taken for it. beforeReplace, when given,
    // runs once the copy has passed its check, just before the rename; when it throws, target stays as it was. Returns
    // (and hands beforeReplace) the checksum of the copy, as checksum() reads it.
    static quint64 copyReplacing(const QString& source, const QString& target, const QString& temporary,
                                 const CopyCheck& check = {},
                                 const std::function<void(quint64 checksum)>& beforeReplace = {},
                                 Reading reading = Reading::Backup);
    static constexpr int writerWaitMilliseconds = 3000;

    // A file that nobody may write by its permission bits is protected against being overwritten
    // and written into. The bits are read here because a program run as root is not held back by
    // them. Throws 70 naming the file when it is protected.
    static void requireWritable(const QString& path);

    // The file a path names, through any symbolic links: replacing the link would leave the real
    // database with the old data. A path that is no link (or a link to nothing) stays as it is.
    static QString resolvedTarget(const QString& path);

    // Throws unless the file opens as an SQLite database, passes SQLite's quick check and holds
    // the required tables (an empty file holds none). The messages name `shownAs` when given (a copy
    // checked in place of the file it was copied from), else path. Reads only through SQLite.
    static void verify(const QString& path, const QStringList& requiredTables = {}, const QString& shownAs = {});

    // Lets SQLite play back the journal a writer killed in mid-write left beside the file, so that
    // the file on disk is whole again; without a journal nothing is opened. A journal that a writer
    // still at work holds is left to it. Throws when the file cannot be opened for that.
    static void recover(const QString& path);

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

    // Whether SQLite has a journal beside the file: a write is in progress or was interrupted.
    static bool hasJournal(const QString& path);
};

} // namespace plova
