// Saving, compacting and leaving: the working copy of the project database and the way back to
// the frame program.

#include "frmMAIN.h"

#include "SessionEnd.h"
#include "Shutdown.h"
#include "WorkingCopy.h"

#include "platform/BackgroundWork.h"
#include "platform/Connection.h"
#include "platform/EndOfSession.h"
#include "platform/Environment.h"
#include "platform/LastWrite.h"
#include "platform/RecordSet.h"
#include "platform/TemporaryFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTimer>

#include <unistd.h>

namespace plova {

WorkingCopy& frmMAIN::workingCopy()
{
    if (!m_workingCopy) {
        WorkingCopy::Host host;
        host.caption = [this](const QString& item) { return caption(item); };
        host.closeConnection = [this] { m_cnnX.reset(); };
        host.openConnection = [this] {
            m_cnnX.reset();
            m_cnnX = std::make_unique<Connection>(XMDBPFAD(), Connection::projectTables(), QStringLiteral("cnnX"),
                                                  m_SPRACHE);
        };
        host.refuseInput = [this, wasEnabled = std::make_shared<bool>(true)](bool refuse) {
            if (refuse) {
                *wasEnabled = isEnabled();
                setEnabled(false);
            } else {
                setEnabled(*wasEnabled);
            }
        };
        m_workingCopy = std::make_unique<WorkingCopy>(*this, std::move(host));
    }
    return *m_workingCopy;
}

Shutdown& frmMAIN::shutdown()
{
    if (!m_shutdown) {
        Shutdown::Host host;
        host.caption = [this](const QString& item) { return caption(item); };
        host.unloadWindows = [this] { unloadWindows(); };
        host.developerMode = [this] { return developerMode(); };
        host.archive = [this] { return m_cnnARCHIV.get(); };
        host.closeSharedConnections = [this] {
            m_cnnARCHIV.reset();
            m_cnnX_V.reset();
        };
        host.closeWorkingConnection = [this] { m_cnnX.reset(); };
        host.letInputGo = [this] { return !m_letInputGo || m_letInputGo(); };
        m_shutdown = std::make_unique<Shutdown>(*this, workingCopy(), std::move(host));
    }
    return *m_shutdown;
}

void frmMAIN::hearTheEnd()
{
    if (m_sessionEnd)
        return;
    m_sessionEnd = new SessionEnd(this);
    connect(m_sessionEnd, &SessionEnd::ending, this, &frmMAIN::endSession);
    m_sessionEnd->setEndWithoutDisplay([this] { endWithoutDisplay(); });
    m_environment.setWhenDisplayLost([this] { displayLost(); });
    m_blockedCloseRequest = std::make_unique<BlockedCloseRequest>(*this, [this] { closeRequestBlocked(); });
    // The program hears the signals from its first line on: one that came before this window
    // listened stops the start at once.
    m_sessionEnd->hearEarlierEnd();
}

bool frmMAIN::prepareWorkingCopy()
{
    WorkingCopy& copy = workingCopy();
    if (!copy.lock()) {
        if (copy.heldByAnotherRun())
            m_anotherRunOwnsWorkingCopy = true;
        else
            m_workingCopyRefused = true;
        return false;
    }
    // Until prepare() has returned, a file at the working copy's path that was there before is an
    // interrupted run's copy, still to be offered; one that was not is this start's own fresh copy.
    m_copyBeforeStart = FileSystem::identity(copy.path());
    const QScopedValueRollback<bool> preparing(m_preparing, true);
    const bool changed = copy.prepare();
    if (copy.startRefused())
        m_workingCopyRefused = true;
    return changed;
}

void frmMAIN::mnuSPEICHERN_Click()
{
    const QScopedValueRollback<int> running(m_workingCopyCommands, m_workingCopyCommands + 1);
    workingCopy().save();
}

void frmMAIN::mnuKOMPRIMIEREN_Click()
{
    const QScopedValueRollback<int> running(m_workingCopyCommands, m_workingCopyCommands + 1);
    workingCopy().compact();
}

void frmMAIN::mnuSCHLIESSEN_Click()
{
    m_RUECKKEHR = true;
    closeByCode();
}

void frmMAIN::mnuBEENDEN_Click()
{
    m_RUECKKEHR = false;
    closeByCode();
}

void frmMAIN::closeByCode()
{
    m_closingByCode = true;
    close();
    m_closingByCode = false;
}

bool frmMAIN::isUnloaded() const
{
    return m_unloaded;
}

void frmMAIN::closeEvent(QCloseEvent* event)
{
    const UnloadMode mode = m_closingByCode ? UnloadMode::Code : UnloadMode::ControlMenu;
    m_closingByCode = false;
    if (m_starting) {
        // Closed while the start-up runs: the close follows once it has finished, with its questions.
        event->ignore();
        m_heldInput.append([this, mode] { mode == UnloadMode::Code ? closeByCode() : (void)close(); });
        return;
    }
    // Before the start-up reached the working copy there is nothing of this run to hand back.
    if (m_unloaded || !m_workingCopy || !m_workingCopy->isLocked()) {
        event->accept();
        return;
    }
    // Closed while an operation runs (the window takes the close box also while a command keeps it
    // disabled): a save question now would copy a half-written working copy over the project. The
    // operation stops at its next row and the program ends without questions, keeping the copy.
    if (operationRunning()) {
        event->ignore();
        endSession(mode);
        return;
    }
    if (MDIForm_QueryUnload(mode)) {
        event->ignore();
        return;
    }
    MDIForm_Unload();
    event->accept();
}

bool frmMAIN::MDIForm_QueryUnload(UnloadMode mode)
{
    return shutdown().MDIForm_QueryUnload(mode, m_RUECKKEHR);
}

void frmMAIN::MDIForm_Unload()
{
    shutdown().MDIForm_Unload();
    m_unloaded = true;
}

bool frmMAIN::operationRunning() const
{
    return m_starting || m_commandDepth > 0 || m_environment.pumping();
}

bool frmMAIN::workingCopyInWork() const
{
    if (m_starting)
        return false;
    if (m_environment.pumping())
        return true;
    if (m_commandDepth == 0)
        return false;
    // What the command wrote before it came to wait (an import between two copies) is no less a change
    // for the changed flag being set only once the command returns. A connection opened anew meanwhile
    // is taken as written: its rows count from zero.
    const std::shared_ptr<void> before = m_connectionBeforeCommand.lock();
    return !before || !m_cnnX || before != m_cnnX->aliveToken().lock() || m_cnnX->rowsWritten() != m_rowsBeforeCommand;
}

void frmMAIN::endSession(UnloadMode mode)
{
    if (m_unloaded)
        return;
    if (!m_workingCopy || !m_workingCopy->isLocked()) {
        // The start has not taken the working copy yet: it stops at its next step and hands the row
        // back. A box it shows meanwhile is not waited for.
        if (m_starting) {
            EndOfSession::begin();
            m_environment.requestStop();
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                endBeforeWorkingCopy();
        }
        return;
    }
    // From here on no statement waits for another program's lock, but for the hand-over row's moment.
    EndOfSession::begin();
    // An operation or a box is still under way: it would go on with closed connections. The
    // operation stops at its next row, rolling back what it has not finished, and the end follows
    // as soon as it has returned; a box nobody answers does not hold it up.
    if (operationRunning() || QApplication::activeModalWidget() || !isEnabled()) {
        m_environment.requestStop();
        // A start-up that is stopped leaves what it had made as it was: a fresh copy holds nothing to
        // keep, and an interrupted run's copy is still to be saved (the changed flag says which). A
        // command keeps the working copy only where it was at work on it: a dialog left open changed
        // nothing.
        if (operationRunning() && !m_starting)
            m_endCameInOperation = true;
        if (workingCopyInWork())
            m_operationStopped = true;
        if (!m_sessionEndWaiting.isValid())
            m_sessionEndWaiting.start();
        closeWaitingDialog();
        // Nothing behind a box moves until it is answered, and nobody will answer it now: waiting
        // for it would only use up the time the desktop gives a program to end.
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            endWithoutUnload();
            return;
        }
        if (m_sessionEndWaiting.elapsed() < SessionEndWaitMilliseconds) {
            QTimer::singleShot(50, this, [this, mode] { endSession(mode); });
            return;
        }
        endWithoutUnload();
        return;
    }
    shutdown().setOperationStopped(m_operationStopped);
    if (MDIForm_QueryUnload(mode))
        return;
    MDIForm_Unload();
    close();
    // The operation's command may have been started from a loop of its own (a dialog's); the
    // process must not stay behind without its window.
    if (m_endCameInOperation)
        m_endProcess(0);
}

// A dialog of the program that waits for its user (the sample list, the export/import dialog between
// two copies) is left as if cancelled, so that the command behind it returns and the end can run
// its course. A message box is not: its answer may decide what becomes of the user's data.
void frmMAIN::closeWaitingDialog()
{
    if (m_environment.pumping())
        return;
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || qobject_cast<QMessageBox*>(dialog))
        return;
    for (QWidget* owner = dialog->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner == this) {
            dialog->reject();
            return;
        }
    }
}

// The close box of the main window (the window manager's close) while a command shows a box, its last
// one included (the compaction's report, which a request that came after the compaction last let
// events in meets as it comes up). Qt gives the window no close event while a box blocks it, and the
// request would be lost: it ends the program as during the command's work, and the box goes with it.
// A box of the program at rest keeps the request from the window as before, and so does a dialog that
// waits for its user (its own close box is the way).
void frmMAIN::closeRequestBlocked()
{
    // A close during the start follows the start (closeEvent); a box of the start keeps it as before.
    if (m_unloaded || m_starting || !(operationRunning() || m_workingCopyCommands > 0))
        return;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal() && !qobject_cast<const QMessageBox*>(window))
            return;
    }
    endSession(UnloadMode::ControlMenu);
}

// The session ends while a box waits for an answer that will not come. The command behind it is
// not run to its end: the working copy stays as it is on disk (whole, as after any interrupted
// run) and is offered at the next start; only the hand-over row goes back to the frame program.
void frmMAIN::endWithoutUnload()
{
    // A copy at its path that is not the run's own is nothing of this run's to offer.
    const bool own = !(m_cnnX && m_cnnX->isOpen() && m_cnnX->fileReplaced());
    if (!own)
        m_workingCopy->leaveRegister();
    // A box of the start (a refused copy, a lock waited for in vain): the start's fresh copy, if it got
    // so far, holds nothing to offer, and with it go its register entry and the record of the project;
    // an interrupted run's copy stays, as the start would have left it.
    if (own && m_starting && !keepsWorkingCopyWithoutDisplay()) {
        try {
            m_workingCopy->remove();
        } catch (const VbError&) {
            // Left behind, it is offered at the next start like any interrupted run's copy.
        }
    }
    handBackQuietly();
    m_workingCopy->unlock();
    m_unloaded = true;
    m_endProcess(0);
}

void frmMAIN::endBeforeWorkingCopy()
{
    // Another run of this user holds the working copy: the row is that run's.
    if (m_handedOver && !(m_workingCopy && m_workingCopy->heldByAnotherRun()))
        handBackQuietly();
    m_unloaded = true;
    m_endProcess(0);
}

void frmMAIN::handBackQuietly()
{
    if (developerMode() || !m_cnnARCHIV)
        return;
    // A restore that renamed a copy over ARCHIV.mdb left cnnARCHIV on a file without a name, which
    // SQLite does not write: the row goes into the file the path names now.
    if (m_cnnARCHIV->isOpen() && m_cnnARCHIV->fileReplaced()) {
        handBackAtTheEnd();
        return;
    }
    try {
        RecordSet rs(*m_cnnARCHIV, QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?"),
                     QList<Variant>{BENUTZER()});
        if (!rs.atEnd()) {
            rs.moveFirst();
            rs.setField(QStringLiteral("PROG"), Variant(QStringLiteral("KALDOR")));
            rs.update();
        }
        rs.close();
    } catch (const VbError&) {
        // No box can be shown now; the next start writes the row again.
    }
}

void frmMAIN::displayLost()
{
    // As endSession() takes an end that comes while something runs: what it had not finished is
    // rolled back, and the working copy it worked on stays. A start that is stopped keeps only what
    // its changed flag says.
    if (workingCopyInWork())
        m_operationStopped = true;
}

// Qt ends the process from wherever the program was when the display connection broke: in a pump
// of an operation (the copy of the start or of the save, SQLite's check, a command's rows), in a box
// or in the event loop. The operation cannot be stopped at its next row any more, and nothing can be
// shown: what it had made and not finished goes with the process (its temporary copy; a write into
// a database is left to SQLite's journal, which the next reader plays back), SQLite's check on its
// thread is stopped first, and the working copy is kept or removed as at a terminate signal.
//
// It runs where Qt was when it found the connection broken, nested in whatever was under way, or from
// exit() after static destructors: it waits for nothing that is not bounded (a box is not waited
// for), and it goes through Qt SQL nowhere, whose connection below it may be in the middle of a
// statement and whose static objects may be gone.
void frmMAIN::endWithoutDisplay()
{
    m_environment.requestStop();
    EndOfSession::begin();
    BackgroundWork::stopAll();
    // The copies under way (the start's, the compaction's) with their journals; the save's own copy
    // has no name once SQLite has it open.
    TemporaryFile::removeAll();
    if (!m_unloaded) {
        if (m_workingCopy && m_workingCopy->isLocked()) {
            // Only the run's own working copy goes, as at the unload.
            const bool own = !(m_cnnX && m_cnnX->isOpen() && m_cnnX->fileReplaced());
            if (own && !keepsWorkingCopyWithoutDisplay()) {
                try {
                    m_workingCopy->remove();
                } catch (const VbError&) {
                    // Left behind, it is offered at the next start like any interrupted run's copy.
                }
            }
            if (!own)
                m_workingCopy->leaveRegister();
            handBackAtTheEnd();
            m_workingCopy->unlock();
        } else if (!(m_workingCopy && m_workingCopy->heldByAnotherRun())) {
            handBackAtTheEnd();
        }
        m_unloaded = true;
    }
    m_endProcess(0);
}

void frmMAIN::handBackAtTheEnd()
{
    // Developer mode hands nothing over.
    if (!m_handedOver)
        return;
    // The frame program may be writing the archive itself: a moment's wait, no more, for an end that
    // must be over within the time the desktop gives it. Not written, the row names this program as
    // after a run that was killed.
    writeAtTheEnd(m_archiveFile, "UPDATE [ADMIN] SET [PROG]=?1 WHERE [BENUTZER]=?2",
                  {QByteArrayLiteral("KALDOR"), m_archiveUser}, HandBackAfterTheEndMilliseconds);
}

bool frmMAIN::keepsWorkingCopyWithoutDisplay() const
{
    if (m_GEAENDERT || m_operationStopped)
        return true;
    if (m_preparing)
        return m_copyBeforeStart && m_copyBeforeStart == FileSystem::identity(m_workingCopy->path());
    if (m_starting)
        return false;
    // A command at work on the working copy, or a box whose answer may decide what becomes of the data;
    // a dialog left open is no change.
    return workingCopyInWork() || qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

void frmMAIN::setQuitInputCheck(std::function<bool()> letInputGo)
{
    m_letInputGo = std::move(letInputGo);
}

void frmMAIN::setProcessEnd(std::function<void(int status)> end)
{
    m_endProcess = std::move(end);
}

void frmMAIN::unloadWindows()
{
    m_mdiArea->closeAllSubWindows();
    // Dialogs of the program are separate windows owned by the main window.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window == this || !window->isVisible())
            continue;
        for (QWidget* owner = window->parentWidget(); owner; owner = owner->parentWidget()) {
            if (owner == this) {
                window->close();
                break;
            }
        }
    }
}

} // namespace plova
