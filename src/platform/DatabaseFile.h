#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace plova {

// Whole-file operations on the program's SQLite database files: the copies between the project
// database and the working copy, and the compaction. A database file is only ever replaced by a
// complete copy that has been written to disk and checked (a copy read back against what was
// written into it, a compaction by SQLite's own success and its header), and the replacement is one
// rename, so a failure or a crash at any moment leaves either the old file or the new one, never a
// mixture. Every failure throws VbError naming the file.
//
// Copy only files that no connection is writing: with the rollback journal that SQLite keeps
// beside a file, the file on disk is consistent whenever no write transaction is open.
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

    // The checksum copyReplacing() takes of the bytes it copies, of a file as it reads now;
    // nullopt when it cannot be read.
    static std::optional<quint64> checksum(const QString& path);

    // Replaces target by a copy of source. The copy is written to `temporary` (a file in the
    // target's folder, removed first when a killed copy left it behind), synced, compared in size,
    // read back against a checksum of what was written and then renamed over target. A source
    // whose SQLite header does not describe the file (no database, cut short) is refused. Target keeps its permissions;
    // a target that nobody may write (read-only) is refused, as any copy onto it would be. On failure the temporary
    // file is removed and target is untouched. Before the rename the target's write lock is taken through SQLite, so
    // that a program with a write transaction open on it is not pulled out from under: it is waited for up to
    // writerWaitMilliseconds, and when it still writes the copy is refused (70).
    // beforeReplace, when given, runs once the copy has passed its check, just before the rename;
    // when it throws, target stays as it was. Returns (and hands beforeReplace) the checksum of the
    // bytes copied, which the copy has been shown to hold.
    static quint64 copyReplacing(const QString& source, const QString& target, const QString& temporary,
                                 const std::function<void(quint64 checksum)>& beforeReplace = {});
    static constexpr int writerWaitMilliseconds = 3000;

    // A file that nobody may write by its permission bits is protected against being overwritten
    // and written into. The bits are read here because a program run as root is not held back by
    // them. Throws 70 naming the file when it is protected.
    static void requireWritable(const QString& path);

    // The file a path names, through any symbolic links: replacing the link would leave the real
    // database with the old data. A path that is no link (or a link to nothing) stays as it is.
    static QString resolvedTarget(const QString& path);

    // Throws unless the file opens as an SQLite database, passes SQLite's quick check and holds
    // the required tables. The messages name `shownAs` when given (a copy checked in place of the
    // file it was copied from), else path.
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

    // For the fault matrix: runs on every copy of copyReplacing() once it is written and synced,
    // before it is read back and renamed, so that damage can be done where only the check stands
    // between it and the target. Empty: nothing runs.
    static void setBeforeReadBack(std::function<void(const QString& copy)> hook);

    // Whether SQLite has a journal beside the file: a write is in progress or was interrupted.
    static bool hasJournal(const QString& path);
};

} // namespace plova
