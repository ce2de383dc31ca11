// The compaction of the working copy (Extras › Komprimieren, and the one the save offers first): SQLite
// writes a compacted file beside it, which replaces it only once it is whole.

#include "WorkingCopy.h"

#include "InputRefusal.h"

#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/MainServices.h"
#include "platform/TemporaryFile.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QDir>

#include <optional>

namespace plova {

namespace {

std::function<void()>& beforeCompactionReplace()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& beforeCompactionReport()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void WorkingCopy::setBeforeCompactionReplace(std::function<void()> hook)
{
    beforeCompactionReplace() = std::move(hook);
}

void WorkingCopy::setBeforeCompactionReport(std::function<void()> hook)
{
    beforeCompactionReport() = std::move(hook);
}

bool WorkingCopy::compact()
{
    const QString title = m_host.caption(QStringLiteral("mnuKOMPRIMIEREN"));
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, title});
    WaitPointer pointer;

    QString workingCopy;
    QString temporary;
    qint64 before = 0;
    qint64 after = 0;
    bool closed = false;
    bool compacted = false;

    const auto run = [&] {
        bool replaced = false;
        if (!guard.step([&] {
                workingCopy = path();
                temporary = compactionPath(workingCopy);
                // Closed, cnnX could not be opened again on its file: what this run wrote would be gone.
                if (Connection* const connection = m_main.cnnX(); connection && connection->fileReplaced()) {
                    replaced = true;
                    throw VbError(ErrorNumber::PermissionDenied,
                                  replacedCopyMessage(m_main.SPRACHE(), QDir::toNativeSeparators(workingCopy)));
                }
            }) ||
            replaced)
            return;
        if (!guard.step([&] { before = DatabaseFile::size(workingCopy); }))
            return;
        if (!guard.step([&] {
                closed = true;
                m_host.closeConnection();
            }))
            return;
        // One step from compacting to replacing: the working copy is replaced only by a compacted
        // file that SQLite finished and synced, and a failure anywhere leaves it as it was.
        // Windows keep painting while SQLite works, and the end of the session gets through: it
        // stops the compaction, and the working copy stays as it was.
        Environment& env = m_main.environment();
        const std::function<bool()> keepGoing = untilTheSessionEnds();
        // The windows take no input meanwhile; the report is a box of its own again.
        std::optional<Refusing> refusing(std::in_place, m_host.refuseInput);
        if (!guard.step([&] {
                try {
                    // What SQLite wrote up to a stop or a failure (a full disk may leave a journal
                    // beside it) goes with the file, unless it took the working copy's place.
                    TemporaryFile compactedFile(temporary);
                    // An end that came as SQLite finished is let in before the replacement too.
                    if (!DatabaseFile::vacuumInto(workingCopy, compactedFile, keepGoing) || !keepGoing())
                        return;
                    if (beforeCompactionReplace())
                        beforeCompactionReplace()();
                    DatabaseFile::replace(temporary, workingCopy);
                    compactedFile.keep();
                } catch (...) {
                    // The program is being ended: nobody is left to answer a box.
                    if (env.stopRequested())
                        return;
                    throw;
                }
                compacted = true;
            }))
            return;
        if (!compacted)
            return;
        if (!guard.step([&] { after = DatabaseFile::size(workingCopy); }))
            return;
        // An end that came while the file replaced the working copy (renamed and synced, with no
        // event let in) is let in before the report: the compaction is done, and no box follows.
        if (!keepGoing())
            return;
        refusing.reset();
        if (beforeCompactionReport())
            beforeCompactionReport()();
        // The end may have come meanwhile all the same (a close request that a box blocked): nothing
        // speaks after it.
        if (env.stopRequested())
            return;
        guard.step([&] {
            m_main.dialogs().message(compactionReport(m_main.SPRACHE(), savingPercent(before, after), megabytes(after)),
                                     title, MsgButtons::Ok, MsgIcon::Information);
        });
    };
    run();

    if (closed)
        reopen();
    return compacted;
}

// cnnX is open again on the working copy after every compaction, also after a failed or
// cancelled one, so the program keeps a working connection.
bool WorkingCopy::reopen()
{
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, m_host.caption(QStringLiteral("mnuKOMPRIMIEREN"))});
    bool opened = false;
    guard.step([&] {
        m_host.openConnection();
        opened = true;
    });
    return opened;
}

} // namespace plova
