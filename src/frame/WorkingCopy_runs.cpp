// Who else has a working copy of a project database that will be saved back over it: the register
// of runs beside the project database and the user folders beside this user's.

#include "WorkingCopy.h"

#include "platform/DatabaseFile.h"
#include "platform/FileSystem.h"
#include "platform/LanguageText.h"
#include "platform/VbError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <stdio.h>

#include <sys/stat.h>
#include <unistd.h>

namespace plova {

namespace {

enum class Presence
{
    Present,
    Absent,
    Unknown, // cannot be looked at
};

Presence presenceOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return Presence::Present;
    return errno == ENOENT ? Presence::Absent : Presence::Unknown;
}

// What a user's project mark says: the project database it names, empty for no mark.
struct Mark
{
    Presence presence = Presence::Absent;
    QString database;
};

Mark readMark(const QString& workingCopy)
{
    const QString path = WorkingCopy::projectMarkPath(workingCopy);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return {Presence::Present, QString::fromUtf8(file.readAll()).trimmed()};
    return {presenceOf(path) == Presence::Absent ? Presence::Absent : Presence::Unknown, {}};
}

// Whether a marked database is provably another file than the project database.
bool isAnother(const QString& marked, const QString& projectDatabase)
{
    return !marked.isEmpty() && QFileInfo::exists(marked) && !FileSystem::samePath(marked, projectDatabase);
}

enum class Seen
{
    Nobody,
    Running,
    Kept,
    Unknown,
    OtherMachine,
};

// One other user's working copy. A run in the register counts unless its mark names another project
// database: the register entry says it copied this one. A user folder found beside this user's counts
// only when its mark names this project database, and one that cannot be read is left alone there:
// every run that can save is in the register, the scan only finds runs that predate it.
// A registered working copy whose folder this machine does not have is a run on another machine
// (a share seen under another path there): neither its lock nor its copy can be looked at from here.
Seen lookAt(const QString& theirs, const QString& projectDatabase, bool registered)
{
    if (registered) {
        switch (presenceOf(QFileInfo(theirs).absolutePath())) {
        case Presence::Absent:
            return Seen::OtherMachine;
        case Presence::Unknown:
            return Seen::Unknown;
        case Presence::Present:
            break;
        }
    }
    const Mark mark = readMark(theirs);
    if (mark.presence == Presence::Unknown)
        return registered ? Seen::Unknown : Seen::Nobody;
    if (registered ? isAnother(mark.database, projectDatabase) : !FileSystem::samePath(mark.database, projectDatabase))
        return Seen::Nobody;
    switch (InstanceLock::stateOf(InstanceLock::pathFor(theirs))) {
    case InstanceLock::State::Held:
        return Seen::Running;
    case InstanceLock::State::Unknown:
        return Seen::Unknown;
    case InstanceLock::State::Free:
        break;
    }
    // No run holds it: a working copy still there was left by an interrupted run and is offered, with
    // its changes, at that user's next start. Gone, the entry is one a shutdown could not take out.
    switch (presenceOf(theirs)) {
    case Presence::Present:
        return Seen::Kept;
    case Presence::Unknown:
        return Seen::Unknown;
    case Presence::Absent:
        break;
    }
    return Seen::Nobody;
}

void noteUnjudged(WorkingCopy::OtherRuns& runs, WorkingCopy::Unjudged::Kind kind, const QString& path,
                  const QString& workingCopy = {})
{
    const WorkingCopy::Unjudged unjudged{kind, QDir::toNativeSeparators(path), QDir::toNativeSeparators(workingCopy)};
    if (!runs.unjudged.contains(unjudged))
        runs.unjudged.append(unjudged);
}

// entry: the register entry that named the working copy, empty for one found beside this user's.
void note(WorkingCopy::OtherRuns& runs, const QString& theirs, Seen seen, const QString& entry = {})
{
    const QFileInfo info(theirs);
    QStringList* list = nullptr;
    switch (seen) {
    case Seen::Nobody:
        return;
    case Seen::Running:
        list = &runs.running;
        break;
    case Seen::Kept:
        list = &runs.kept;
        break;
    case Seen::Unknown:
        noteUnjudged(runs, WorkingCopy::Unjudged::Kind::Unreadable, info.absolutePath());
        return;
    case Seen::OtherMachine:
        noteUnjudged(runs, WorkingCopy::Unjudged::Kind::OtherMachine, entry, theirs);
        return;
    }
    const QString user = info.absoluteDir().dirName();
    if (!list->contains(user))
        list->append(user);
}

QString entryPath(const QString& projectDatabase, const QString& workingCopy)
{
    const QByteArray key = QDir::cleanPath(QFileInfo(workingCopy).absoluteFilePath()).toUtf8();
    const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
    return QDir(WorkingCopy::runRegisterPath(projectDatabase)).filePath(QString::fromLatin1(name) + ".run");
}

// The register is shared by every user who may save the project: it is made with the project
// folder's group and permission bits, its set-group-ID bit included (entries made in it then keep
// that group), so that whoever may write the project folder may enter a run. It is made private
// first and opened up once its group is right: a user who finds it half-made is refused loudly.
// A register this user made before without them (an older start) is given them now.
void shareRegister(const QString& folder)
{
    const QString projectFolder = QFileInfo(folder).absolutePath();
    struct stat project;
    const QByteArray name = QFile::encodeName(folder);
    if (::stat(QFile::encodeName(projectFolder).constData(), &project) != 0)
        return;
    const mode_t wanted = project.st_mode & (S_ISGID | S_ISVTX | 0777);
    if (::mkdir(name.constData(), 0700) != 0) {
        struct stat made;
        if (errno != EEXIST || ::lstat(name.constData(), &made) != 0 || !S_ISDIR(made.st_mode) ||
            made.st_uid != ::geteuid() || (made.st_gid == project.st_gid && (made.st_mode & 07777) == wanted))
            return;
    }
    // Not a member of the project folder's group: the register keeps this user's, and the entries of
    // others fail loudly rather than pass for nobody.
    [[maybe_unused]] const int changed = ::chown(name.constData(), uid_t(-1), project.st_gid);
    ::chmod(name.constData(), wanted);
    FileSystem::syncFolder(projectFolder);
}

} // namespace

QString WorkingCopy::runRegisterPath(const QString& projectDatabase)
{
    const QFileInfo info(DatabaseFile::resolvedTarget(projectDatabase));
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".users"));
}

bool WorkingCopy::enterRun(const QString& workingCopy)
{
    const QString project = projectDatabase();
    const QString folder = runRegisterPath(project);
    shareRegister(folder);
    // Written whole or not at all, synced with its folder: an export reading a half-written entry
    // could not tell whose it is, and one lost to a power cut would hide a run that can still save.
    const QString path = entryPath(project, workingCopy);
    bool entered = true;
    try {
        FileSystem::writeWhole(path, QDir::cleanPath(QFileInfo(workingCopy).absoluteFilePath()).toUtf8() + '\n');
        // Every user's export reads it.
        ::chmod(QFile::encodeName(path).constData(), 0644);
    } catch (const VbError&) {
        entered = false;
    }
    // The run's own from now on, wherever the register or the working copy go meanwhile: the one it
    // wrote, or where it could not write one, the entry of the interrupted run whose working copy it
    // took up under the lock of the user's folder.
    m_runEntry = path;
    m_runEntryIdentity = FileSystem::identity(path);
    return entered;
}

// The entry is taken aside under a name no export reads before it is looked at, so that the file
// removed is the file found to be this run's. Another run of this user in this suite folder (the
// folder removed and made anew under this run) writes its entry under the same name: that one goes
// back, unless a newer one has taken the name meanwhile.
void WorkingCopy::leaveRegister()
{
    const QString path = std::exchange(m_runEntry, QString());
    const std::optional<FileSystem::Identity> own = std::exchange(m_runEntryIdentity, std::nullopt);
    if (path.isEmpty() || !own)
        return;
    const QString aside = FileSystem::wholeWriteTemporary(path, qint64(::getpid()));
    const QByteArray name = QFile::encodeName(path);
    const QByteArray asideName = QFile::encodeName(aside);
    if (::rename(name.constData(), asideName.constData()) != 0)
        return;
    if (FileSystem::identity(aside) != own &&
        ::renameat2(AT_FDCWD, asideName.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) != 0 &&
        errno != EEXIST)
        ::rename(asideName.constData(), name.constData());
    ::unlink(asideName.constData());
    FileSystem::syncFolder(QFileInfo(path).absolutePath());
}

QString WorkingCopy::notEnteredMessage(int language, const QString& register_)
{
    return byLanguage(language,
                      QStringLiteral("This run could not be entered in the register of runs %1: whoever exports "
                                     "into the project does not see it.\r\nAsk whoever keeps the project folder to "
                                     "give the group write access to it.")
                          .arg(register_),
                      QStringLiteral("Dieser Lauf konnte nicht im Verzeichnis der Läufe %1 eingetragen werden: wer "
                                     "in das Projekt exportiert, sieht ihn nicht.\r\nBitten Sie den Verwalter des "
                                     "Projektordners, der Gruppe Schreibrecht darauf zu geben.")
                          .arg(register_));
}

WorkingCopy::OtherRuns WorkingCopy::otherRuns(const QString& workingCopy, const QString& projectDatabase)
{
    OtherRuns runs;
    const QFileInfo project(projectDatabase);
    if (!project.exists())
        return runs;
    const QString ownFolder = QFileInfo(workingCopy).absolutePath();
    using Kind = Unjudged::Kind;

    const QString folder = runRegisterPath(projectDatabase);
    switch (presenceOf(folder)) {
    case Presence::Absent:
        break;
    case Presence::Unknown:
        noteUnjudged(runs, Kind::Unreadable, folder);
        break;
    case Presence::Present: {
        if (!QFileInfo(folder).isDir()) {
            noteUnjudged(runs, Kind::RegisterIsFile, folder);
            break;
        }
        if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) {
            noteUnjudged(runs, Kind::Unreadable, folder);
            break;
        }
        const QDir entries(folder);
        for (const QString& name :
             entries.entryList({QStringLiteral("*.run")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString path = entries.filePath(name);
            QFile entry(path);
            if (!entry.open(QIODevice::ReadOnly)) {
                // Gone: taken out by a shutdown meanwhile.
                if (presenceOf(path) != Presence::Absent)
                    noteUnjudged(runs, Kind::Unreadable, path);
                continue;
            }
            const QString theirs = QString::fromUtf8(entry.readLine()).trimmed();
            if (theirs.isEmpty())
                noteUnjudged(runs, Kind::EmptyEntry, path);
            else if (!FileSystem::samePath(QFileInfo(theirs).absolutePath(), ownFolder))
                note(runs, theirs, lookAt(theirs, projectDatabase, true), path);
        }
        break;
    }
    }

    QDir users = QFileInfo(workingCopy).absoluteDir();
    if (users.cdUp()) {
        const QString fileName = QFileInfo(workingCopy).fileName();
        for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString theirs = QDir(users.filePath(user)).filePath(fileName);
            if (!FileSystem::samePath(users.filePath(user), ownFolder))
                note(runs, theirs, lookAt(theirs, projectDatabase, false));
        }
    }
    return runs;
}

} // namespace plova
