// The save: the working copy into the live project database.

#include "WorkingCopy.h"

#include "InputRefusal.h"
#include "VerifiedDatabases.h"

#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/MainServices.h"
#include "platform/PrivateCopy.h"
#include "platform/RecordDifferences.h"
#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace plova {

namespace {

std::function<void()>& afterProjectWritten()
{
    static std::function<void()> hook;
    return hook;
}

// The record numbers the save's copy holds: what the project holds once it is written. Unknown (empty)
// where they cannot be read; the end of the session stops the save here as at its other steps.
QList<qint64> recordsOf(const PrivateCopy& copy, const std::function<bool()>& keepGoing)
{
    try {
        return RecordDifferences::records(copy.database(), keepGoing);
    } catch (const VbError& error) {
        if (error.number() == ErrorNumber::None)
            throw;
        return {};
    }
}

// While the save writes, the project holds the one or the other.
QList<qint64> united(const QList<qint64>& one, const QList<qint64>& other)
{
    QList<qint64> both = one + other;
    std::sort(both.begin(), both.end());
    both.erase(std::unique(both.begin(), both.end()), both.end());
    return both;
}

} // namespace

void WorkingCopy::setAfterProjectWritten(std::function<void()> hook)
{
    afterProjectWritten() = std::move(hook);
}

bool WorkingCopy::save()
{
    const QString title = m_host.caption(QStringLiteral("mnuSPEICHERN"));
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, title});
    WaitPointer pointer(WaitPointer::Start::Later);

    float size = 0;
    if (!guard.step([&] { size = megabytes(workingCopySize()); }))
        return false;
    if (size > 10) {
        Environment& env = m_main.environment();
        MessageRequest box;
        box.text = compactionQuestion(m_main.SPRACHE(), size);
        box.title = title;
        box.buttons = MsgButtons::YesNo;
        box.icon = MsgIcon::Question;
        box.helpFile = FileSystem::buildPath(env.programFolder(), env.helpFileName());
        box.helpContext = 34;
        if (m_main.dialogs().message(box) == MsgResult::Yes)
            compact();
        // The session ends: the compaction stopped, and the copy back (SQLite's check of the whole
        // file included) would keep the end waiting. The changes stay in the working copy, which the
        // end keeps and the next start offers. An end that came as the compaction finished is let in
        // here, before the copy begins.
        env.letWindowsPaint();
        if (env.stopRequested())
            return false;
    }

    pointer.set(Qt::WaitCursor);
    bool copied = false;
    if (!guard.step([&] {
            try {
                copied = copyBack();
            } catch (const VbError& error) {
                // Stopped by the end of the session: nobody is left to answer a box.
                if (error.number() == ErrorNumber::None && m_main.environment().stopRequested())
                    return;
                throw;
            }
        }))
        return false;
    // A copy that failed leaves the changes where they are: in the working copy, still to be saved.
    if (copied)
        m_main.setGEAENDERT(false);
    pointer.set(Qt::ArrowCursor);
    return copied;
}

// The size of the file cnnX has open: the one at the working copy's path, unless that was removed or
// replaced meanwhile (a folder deleted, another run of the same user), when SQLite knows it.
qint64 WorkingCopy::workingCopySize() const
{
    Connection* const connection = m_main.cnnX();
    if (connection && connection->isOpen() && connection->fileReplaced()) {
        return connection->scalar(QStringLiteral("PRAGMA page_count")).toDouble() *
               connection->scalar(QStringLiteral("PRAGMA page_size")).toDouble();
    }
    return DatabaseFile::size(path());
}

// The save, in one line of steps: copy what cnnX holds -> check the copy -> write it into the project
// database.
// - Copy: into a PrivateCopy, this run's alone (made in the user's folder under a new name that is gone
//   as soon as SQLite has the file open), through SQLite's online backup from cnnX itself, so that the
//   save takes what this run wrote even when the file at the working copy's path is gone or is
//   another run's.
// - Check: SQLite's full check every time, before the copy goes into the project database: the
//   working copy may have gone bad since it was checked (a disk, an interrupted write). A damaged one
//   is reported under the working copy's name and the project database stays as it was.
// - Write: into the live project database through SQLite's backup, one transaction under its write
//   lock, so that another program that has it open (the sqlite3 client, another user's export, a
//   program in WAL mode) keeps writing into the same file and loses nothing. Under that lock the save
//   first looks whether the project database still holds what this run copied at its start or wrote
//   at its last save (kept by the run itself: the record beside the working copy may be gone with its
//   folder, or be another run's that took the working copy's path); where another user or program
//   changed it since, or put another file in its place, the user is asked before it is overwritten,
//   with the records it would remove (and what takes their place) or change named. Before the first
//   page is written, the record beside the working copy says what is about to be written, durably,
//   so that a run killed between the write and its record is not asked about its own save when it
//   is taken up again. A project database reached through a link is written where the link points
//   when the write looks, and the link is looked through again before each step of the write and
//   after its commit.
// Answers whether the project database now holds the working copy; false after No, with nothing
// written and the changes still in the working copy.
bool WorkingCopy::copyBack()
{
    const QString workingCopy = path();
    Connection* const connection = m_main.cnnX();
    if (!connection)
        throw VbError(ErrorNumber::ObjectRequired);
    if (!connection->fileReplaced() && DatabaseFile::hasJournal(workingCopy)) {
        throw VbError(ErrorNumber::PermissionDenied,
                      byLanguage(m_main.SPRACHE(),
                                 QStringLiteral("The working copy is being written and cannot be copied now."),
                                 QStringLiteral("Die Arbeitskopie wird gerade geschrieben und kann jetzt nicht "
                                                "kopiert werden.")));
    }
    // The project database as the user and the settings name it: the write looks through every link on
    // the way to it each time it looks, so that a link pointed at another copy meanwhile is asked about
    // as a file put in the project's place.
    const QString project = projectDatabase();
    // The record beside the working copy is this run's only while cnnX still has the file at its path.
    const bool recorded = !connection->fileReplaced();

    // The end of the session stops the save at its next step; the project stays as it was and the
    // changes stay in the working copy, which the end keeps.
    const std::function<bool()> keepGoing = untilTheSessionEnds();
    // The windows take no input while the save copies and writes, so that the close request gets
    // through and ends the session; they take it again for the question and for any error box.
    std::optional<Refusing> refusing(std::in_place, m_host.refuseInput);
    PrivateCopy copy(saveCopyPattern(workingCopy), workingCopy);
    copy.copyFrom(*connection, Connection::projectTables(), keepGoing);
    const QList<qint64> copyRecords = recordsOf(copy, keepGoing);

    QList<quint64> accepted = m_projectStates;
    const auto beforeWrite = [&](quint64 writing) {
        if (recorded)
            recordState(workingCopy, project, accepted + QList<quint64>{writing},
                        united(m_projectRecords, copyRecords));
    };
    DatabaseFile::Written written;
    for (;;) {
        // What Yes would overwrite is looked at while the windows still take no input: on a large
        // project it takes seconds, and the end of the session stops it as it stops the copy. It is
        // read while the connection that looked at the project still has it open (DatabaseFile).
        ProjectFindings found;
        const auto changed = [&](const QString& target) {
            found = projectFindings(copy, target, m_projectRecords, keepGoing);
        };
        written = DatabaseFile::writeInto(copy, project, accepted, beforeWrite, changed, keepGoing);
        if (written.written)
            break;
        // Asked with no lock held: the project may change again while the box is open, and is then
        // looked at again.
        refusing.reset();
        if (!overwriteConfirmed(written.target, found))
            return false;
        refusing.emplace(m_host.refuseInput);
        accepted = {written.found};
    }
    refusing.reset();
    if (afterProjectWritten())
        afterProjectWritten()();
    m_projectStates = {copy.checksum()};
    m_projectRecords = copyRecords;
    if (recorded) {
        recordState(workingCopy, project, m_projectStates, m_projectRecords);
        // The project database now holds bytes that passed the check: the next start needs none.
        VerifiedDatabases(verifiedRecordPath(workingCopy)).remember(written.target, copy.checksum());
    }
    return true;
}

// What the project database holds that the save's copy would remove or change, by record, read
// through the copy's own connection. A project database that is not there, or cannot be read, is
// said so in the question.
WorkingCopy::ProjectFindings WorkingCopy::projectFindings(const PrivateCopy& copy, const QString& target,
                                                          const QList<qint64>& before,
                                                          const std::function<bool()>& keepGoing)
{
    ProjectFindings found;
    try {
        const RecordDifferences differences = RecordDifferences::between(copy.database(), target, keepGoing, before);
        found.missing = differences.missing;
        for (const RecordDifferences::Replaced& replaced : differences.replaced)
            found.replaced << ProjectFindings::Replaced{replaced.project, replaced.copy};
        found.differing = differences.differing;
        found.restored = differences.restored;
    } catch (const VbError& error) {
        if (error.number() == ErrorNumber::None)
            throw;
        if (error.number() == ErrorNumber::FileNotFound)
            found.absent = true;
        else
            found.unreadable = error.description();
    }
    return found;
}

bool WorkingCopy::overwriteConfirmed(const QString& target, const ProjectFindings& found)
{
    MessageRequest box;
    box.text = changedProjectQuestion(m_main.SPRACHE(), m_main.PROJEKT(), target, found);
    box.title = m_host.caption(QStringLiteral("mnuSPEICHERN"));
    box.buttons = MsgButtons::YesNo;
    box.icon = MsgIcon::Question;
    box.defaultButton = 1; // No: nothing is overwritten by a key pressed in haste
    return m_main.dialogs().message(box) == MsgResult::Yes;
}

} // namespace plova
