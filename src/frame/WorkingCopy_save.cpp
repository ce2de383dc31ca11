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
#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace plova {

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
// - Copy: through SQLite's online backup from cnnX itself, so that the save takes what this run wrote
//   even when the file at the working copy's path is gone or is another run's.
// - Check: SQLite's full check every time, before the copy goes into the project database: the
//   working copy may have gone bad since it was checked (a disk, an interrupted write). A damaged one
//   is reported under the working copy's name and the project database stays as it was.
// - Write: into the live project database through SQLite's backup, one transaction under its write
//   lock, so that another program that has it open (the sqlite3 client, another user's export, a
//   program in WAL mode) keeps writing into the same file and loses nothing. Under that lock the save
//   first looks whether the project database still holds what this run copied at its start or wrote at
//   its last save; where another user or program changed it since, the user is asked before it is
//   overwritten, with the samples it would lose named. A project database reached through a link is
//   written where the link points.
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
    const QString project = projectDatabase();
    const QString target = DatabaseFile::resolvedTarget(project);
    const QString temporary = saveTemporaryPath(target, m_main.BENUTZER());
    // The private copy goes on every way out; it is never the only copy of anything.
    struct Discarded
    {
        const QString& path;
        ~Discarded()
        {
            QFile::remove(path);
            for (const char* suffix : {"-journal", "-wal", "-shm"})
                QFile::remove(path + QLatin1String(suffix));
        }
    } discarded{temporary};

    // The end of the session stops the save at its next step; the project stays as it was and the
    // changes stay in the working copy, which the end keeps.
    Environment& env = m_main.environment();
    DatabaseFile::CopyCheck check;
    check.requiredTables = Connection::projectTables();
    check.shownAs = workingCopy;
    check.keepGoing = [&env] {
        env.letWindowsPaint();
        return !env.stopRequested();
    };
    // The windows take no input while the save copies and writes, so that the close request gets
    // through and ends the session; they take it again for the question and for any error box.
    std::optional<Refusing> refusing(std::in_place, m_host.refuseInput);
    const quint64 copied = DatabaseFile::copyChecked(*connection, temporary, check);

    // Kept by the run itself: the record beside the working copy may be gone with its folder, or be
    // another run's that took the working copy's path.
    std::optional<quint64> expected = m_projectState;
    for (;;) {
        const DatabaseFile::Written written = DatabaseFile::writeInto(temporary, target, expected, check.keepGoing);
        if (written.written)
            break;
        // Asked with no lock held: the project may change again while the box is open, and is then
        // looked at again.
        refusing.reset();
        if (!overwriteConfirmed(temporary, target))
            return false;
        refusing.emplace(m_host.refuseInput);
        expected = written.found;
    }
    refusing.reset();
    m_projectState = copied;
    if (!connection->fileReplaced()) {
        recordState(workingCopy, project, copied);
        // The project database now holds bytes that passed the check: the next start needs none.
        VerifiedDatabases(verifiedRecordPath(workingCopy)).remember(target, copied);
    }
    return true;
}

// The samples the project database holds that the copy about to be written lacks, by their
// identification (a sample without one by its record number), in the order of their record numbers.
QStringList WorkingCopy::samplesOnlyIn(const QString& project, const QString& copy)
{
    const QString sql = QStringLiteral("SELECT [ID], [KEN] FROM [E1] ORDER BY [ID]");
    const auto name = [](const QStringList& row) {
        const QString KEN = row.value(1).trimmed();
        return KEN.isEmpty() ? QStringLiteral("ID ") + row.value(0) : KEN;
    };
    QSet<QString> kept;
    for (const QStringList& row : DatabaseFile::rows(copy, sql))
        kept.insert(name(row).toCaseFolded());
    QStringList missing;
    for (const QStringList& row : DatabaseFile::rows(project, sql)) {
        if (!kept.contains(name(row).toCaseFolded()))
            missing << name(row);
    }
    return missing;
}

bool WorkingCopy::overwriteConfirmed(const QString& copy, const QString& target)
{
    QStringList missing;
    QString unreadable;
    try {
        if (QFileInfo(target).isFile())
            missing = samplesOnlyIn(target, copy);
    } catch (const VbError& error) {
        // The box still asks; it says what could not be read instead of the samples.
        unreadable = error.description();
    }
    MessageRequest box;
    box.text = changedProjectQuestion(m_main.SPRACHE(), m_main.PROJEKT(), missing, unreadable);
    box.title = m_host.caption(QStringLiteral("mnuSPEICHERN"));
    box.buttons = MsgButtons::YesNo;
    box.icon = MsgIcon::Question;
    box.defaultButton = 1; // No: nothing is overwritten by a key pressed in haste
    return m_main.dialogs().message(box) == MsgResult::Yes;
}

} // namespace plova
