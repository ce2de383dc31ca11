#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace plova {

// The file-system object of the program: folder and file tests, folders, sizes, copies, moves and
// deletions. Failures throw VbError with the runtime's numbers: 53 file not found, 58 file already
// exists, 70 permission denied, 76 path not found.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    bool fileExists(const QString& path) const;
    bool folderExists(const QString& path) const;
    // A file or a folder.
    bool exists(const QString& path) const;

    // One new folder; its parent must exist (76), the folder must not (58).
    void createFolder(const QString& path);
    // The folder and any missing parents; nothing when it exists.
    void ensureFolder(const QString& path);

    qint64 fileSize(const QString& path) const;

    // Copies a file. With overwrite an existing target is replaced in one step: the copy is written
    // to a temporary file beside the target and renamed over it, so the target is never half written.
    // A write-protected target is refused (70) and left as it is.
    void copyFile(const QString& source, const QString& target, bool overwrite = true);
    // Moves (renames) a file; the target must not exist (58).
    void moveFile(const QString& source, const QString& target);
    void deleteFile(const QString& path);
    // Deletes a folder with everything in it.
    void deleteFolder(const QString& path);

    // Writes a file whole or not at all: the bytes go into a new file beside it, which is synced and
    // then renamed over it, keeping its permissions, and the folder is synced, so that the new name
    // outlasts a power cut; on a failure that file is removed again and the old one stays as it was
    // (or there is none). A write-protected file is refused (70) by its
    // permission bits, which do not hold back a program run as root.
    static void writeWhole(const QString& path, const QByteArray& bytes);
    // The same, asking keepGoing before each chunk it writes: false (the session ends) stops it, the
    // file beside removed and the old one as it was (or none); answers false then.
    static bool writeWhole(const QString& path, const QByteArray& bytes, const std::function<bool()>& keepGoing);
    // The name writeWhole writes `path`'s bytes under before they take its place: beside it, with this
    // program's mark and the number of the writing process ("<name>.~plova<pid>.tmp"), a form no user
    // gives a file. A killed process leaves it behind; whoever knows that no process writes there may
    // remove it, telling it by its form (isWholeWriteTemporary).
    static QString wholeWriteTemporary(const QString& path, qint64 process);
    // Whether `fileName` is such a name of the file named `name`, made by any process.
    static bool isWholeWriteTemporary(const QString& fileName, const QString& name);

    // A file nobody may write by its permission bits: whoever protected it so means it, and the bits
    // are read here because a program run as root is not held back by them. False where no file stands.
    static bool writeProtected(const QString& path);
    // Writes a new file whole, under a name no file had: the last "XXXXXX" of pattern replaced by
    // characters that make it new. The name is taken (for the user alone) before the bytes are written
    // beside it as writeWhole does, and given up again on a failure. Answers the file's path.
    static QString writeWholeUnderNewName(const QString& pattern, const QByteArray& bytes);
    // Makes the names in a folder durable: a file renamed into it, one made or removed there. Every
    // write that puts a file in place by rename ends with it. Some file systems cannot sync a
    // folder; the rename itself has happened then, so that is no reason to report a failure.
    static void syncFolder(const QString& folder);
    // For tests: runs after each syncFolder with the folder it synced. Empty: nothing runs.
    static void setFolderSynced(std::function<void(const QString& folder)> hook);

    // Whether two paths name the same file or folder: the same absolute path once "." and ".." are
    // taken out, or, where both exist, the same file through any links. The one comparison of paths
    // that name a database, a working copy or a user's folder.
    static bool samePath(const QString& a, const QString& b);

    // What tells a file apart from another that later takes its path (device and inode, through any
    // links); nullopt where nothing is. Equal only for the same file.
    using Identity = std::pair<quint64, quint64>;
    static std::optional<Identity> identity(const QString& path);

    // The runtime's number for a failure the system reports by errno: 61 disk full (also the
    // file-size limit), 70 permission denied, 76 path not found, 75 anything else.
    static int numberForSystemError(int error);

    // "/a/b/c.txt" -> "/a/b"; "" for a path without parent.
    static QString parentFolder(const QString& path);
    // "/a/b/c.txt" -> "c"
    static QString baseName(const QString& path);
    // "/a/b/c.txt" -> "c.txt"
    static QString fileName(const QString& path);
    // Joins folder and name with one "/".
    static QString buildPath(const QString& folder, const QString& name);

    // A write past the file-size limit of the process (ulimit -f) fails like one on a full disk,
    // and the operation says so, instead of the system ending the process in the middle of it.
    // For the whole process.
    static void letWritesFailPastSizeLimit();
};

} // namespace plova
