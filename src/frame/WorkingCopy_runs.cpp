// Who else has a working copy of a project database that will be saved back over it: the register
// of runs beside the project database and the user folders beside this user's.

#include "WorkingCopy.h"

#include "platform/DatabaseFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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

// Whether a marked database is `wanted` (canonical) or, for false, provably another file.
bool isWanted(const QString& marked, const QString& wanted)
{
    const QFileInfo info(marked);
    return info.exists() && info.canonicalFilePath() == wanted;
}

bool isAnother(const QString& marked, const QString& wanted)
{
    const QFileInfo info(marked);
    return !marked.isEmpty() && info.exists() && info.canonicalFilePath() != wanted;
}

bool sameFolder(const QString& a, const QString& b)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

enum class Seen
{
    Nobody,
    Running,
    Kept,
    Unknown,
};

// One other user's working copy. A run in the register counts unless its mark names another project
// database: the register entry says it copied this one. A user folder found beside this user's counts
// only when its mark names this project database, and one that cannot be read is left alone there:
// every run that can save is in the register, the scan only finds runs that predate it.
Seen lookAt(const QString& theirs, const QString& wanted, bool registered)
{
    const Mark mark = readMark(theirs);
    if (mark.presence == Presence::Unknown)
        return registered ? Seen::Unknown : Seen::Nobody;
    if (registered ? isAnother(mark.database, wanted) : !isWanted(mark.database, wanted))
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

void note(WorkingCopy::OtherRuns& runs, const QString& theirs, Seen seen)
{
    const QFileInfo info(theirs);
    const QString user = info.absoluteDir().dirName();
    QStringList* list = nullptr;
    QString name = user;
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
        list = &runs.unknown;
        name = QDir::toNativeSeparators(info.absolutePath());
        break;
    }
    if (!list->contains(name))
        list->append(name);
}

QString entryPath(const QString& projectDatabase, const QString& workingCopy)
{
    const QByteArray key = QDir::cleanPath(QFileInfo(workingCopy).absoluteFilePath()).toUtf8();
    const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
    return QDir(WorkingCopy::runRegisterPath(projectDatabase)).filePath(QString::fromLatin1(name) + ".run");
}

} // namespace

QString WorkingCopy::runRegisterPath(const QString& projectDatabase)
{
    const QFileInfo info(DatabaseFile::resolvedTarget(projectDatabase));
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".users"));
}

// Best effort, as the mark: a project folder nobody may write keeps no entry, and no export can write
// into that project either. The register takes the project folder's permissions, so that whoever may
// save into the project may enter a run too.
void WorkingCopy::enterRun(const QString& workingCopy)
{
    const QString project = projectDatabase();
    const QString folder = runRegisterPath(project);
    if (presenceOf(folder) == Presence::Absent && QDir().mkdir(folder))
        QFile::setPermissions(folder, QFile::permissions(QFileInfo(folder).path()));
    // Written whole or not at all: an export reading a half-written entry could not tell whose it is.
    const QString path = entryPath(project, workingCopy);
    QSaveFile entry(path);
    if (entry.open(QIODevice::WriteOnly)) {
        entry.write(QDir::cleanPath(QFileInfo(workingCopy).absoluteFilePath()).toUtf8() + '\n');
        // Every user's export reads it.
        if (entry.commit())
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                            QFile::ReadGroup | QFile::ReadOther);
    }
}

void WorkingCopy::leaveRun(const QString& workingCopy)
{
    QFile::remove(entryPath(projectDatabase(), workingCopy));
}

WorkingCopy::OtherRuns WorkingCopy::otherRuns(const QString& workingCopy, const QString& projectDatabase)
{
    OtherRuns runs;
    const QFileInfo project(projectDatabase);
    if (!project.exists())
        return runs;
    const QString wanted = project.canonicalFilePath();
    const QString ownFolder = QFileInfo(workingCopy).absolutePath();

    const QString folder = runRegisterPath(projectDatabase);
    switch (presenceOf(folder)) {
    case Presence::Absent:
        break;
    case Presence::Unknown:
        runs.unknown << QDir::toNativeSeparators(folder);
        break;
    case Presence::Present: {
        if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0 || !QFileInfo(folder).isDir()) {
            runs.unknown << QDir::toNativeSeparators(folder);
            break;
        }
        const QDir entries(folder);
        for (const QString& name :
             entries.entryList({QStringLiteral("*.run")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString path = entries.filePath(name);
            QFile entry(path);
            QString theirs;
            if (entry.open(QIODevice::ReadOnly)) {
                theirs = QString::fromUtf8(entry.readLine()).trimmed();
            } else if (presenceOf(path) == Presence::Absent) {
                continue; // taken out by a shutdown meanwhile
            }
            if (theirs.isEmpty()) {
                runs.unknown << QDir::toNativeSeparators(path);
                continue;
            }
            if (!sameFolder(QFileInfo(theirs).absolutePath(), ownFolder))
                note(runs, theirs, lookAt(theirs, wanted, true));
        }
        break;
    }
    }

    QDir users = QFileInfo(workingCopy).absoluteDir();
    if (users.cdUp()) {
        const QString fileName = QFileInfo(workingCopy).fileName();
        for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString theirs = QDir(users.filePath(user)).filePath(fileName);
            if (!sameFolder(users.filePath(user), ownFolder))
                note(runs, theirs, lookAt(theirs, wanted, false));
        }
    }
    return runs;
}

} // namespace plova
