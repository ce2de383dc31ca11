// Whose the working copy is: the lock of this user's runs in this suite folder, the project it was made
// from, and its removal when the run ends with nothing in it to keep.

#include "WorkingCopy.h"

#include "platform/DatabaseFile.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/MainServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plova {

bool WorkingCopy::lock()
{
    if (!m_lock)
        m_lock = std::make_unique<InstanceLock>(InstanceLock::pathFor(path()));
    m_heldByAnotherRun = false;
    const QString title = m_main.environment().programTitle();
    switch (m_lock->tryLock()) {
    case InstanceLock::Result::Locked:
        if (belongsToProject())
            return true;
        m_lock->unlock();
        return false;
    case InstanceLock::Result::HeldElsewhere:
        m_heldByAnotherRun = true;
        m_main.dialogs().message(alreadyOpenMessage(m_main.SPRACHE()), title, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    case InstanceLock::Result::Failed:
        break;
    }
    m_main.dialogs().message(m_lock->failure(m_main.SPRACHE()), title, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

// The working copy belongs to the user, not to a project. One that an interrupted run of another
// project left holds that project's changes: offered here, they would be saved over this project's
// database. It waits for its own project, also while that project cannot be reached (a share
// offline, a folder renamed): whether it can be reached says nothing about whose data it is.
bool WorkingCopy::belongsToProject()
{
    const QString workingCopy = path();
    QFile mark(projectMarkPath(workingCopy));
    if (!QFileInfo::exists(workingCopy) || !mark.open(QIODevice::ReadOnly))
        return true;
    const QString marked = QString::fromUtf8(mark.readAll()).trimmed();
    if (marked.isEmpty())
        return true;
    if (FileSystem::samePath(marked, projectDatabase()))
        return true;
    m_main.dialogs().message(otherProjectMessage(m_main.SPRACHE(), QFileInfo(marked).absoluteDir().dirName()),
                             m_main.environment().programTitle(), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

// Best effort: without the mark a leftover working copy is offered to whichever project starts next.
void WorkingCopy::markProject(const QString& workingCopy)
{
    QFile mark(projectMarkPath(workingCopy));
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(QFileInfo(projectDatabase()).absoluteFilePath().toUtf8() + '\n');
}

bool WorkingCopy::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

void WorkingCopy::unlock()
{
    if (m_lock)
        m_lock->unlock();
}

void WorkingCopy::remove()
{
    const QString workingCopy = path();
    DatabaseFile::discard(workingCopy);
    DatabaseFile::discardJournals(workingCopy);
    QFile::remove(projectMarkPath(workingCopy));
    QFile::remove(stateRecordPath(workingCopy));
    leaveRegister();
}

} // namespace plova
