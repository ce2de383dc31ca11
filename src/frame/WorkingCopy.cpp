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
#include "platform/TemporaryFile.h"
#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace plova {

namespace {

std::function<void()>& beforeCompactionReplace()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void WorkingCopy::setBeforeCompactionReplace(std::function<void()> hook)
{
    beforeCompactionReplace() = std::move(hook);
}

WorkingCopy::WorkingCopy(MainServices& main, Host host) : m_main(main), m_host(std::move(host)) {}

WorkingCopy::~WorkingCopy() = default;

QString WorkingCopy::projectDatabase() const
{
    Environment& env = m_main.environment();
    const QString projectFolder = FileSystem::buildPath(m_main.PROJEKTSPFAD(), m_main.PROJEKT());
    return FileSystem::buildPath(projectFolder, env.programTitle() + QStringLiteral(".mdb"));
}

QString WorkingCopy::path() const
{
    return m_main.XMDBPFAD();
}

QString WorkingCopy::compactionPath(const QString& workingCopy)
{
    const QFileInfo info(workingCopy);
    QString name = info.fileName();
    const qsizetype at = name.indexOf(QStringLiteral(".mdb"), 0, Qt::CaseInsensitive);
    name = (at >= 0 ? name.left(at) : name) + QStringLiteral("TEMP.mdb");
    return FileSystem::buildPath(info.path(), name);
}

QString WorkingCopy::saveCopyPattern(const QString& workingCopy)
{
    return workingCopy + QStringLiteral(".save.~plovaXXXXXX");
}

bool WorkingCopy::isSaveCopyName(const QString& fileName, const QString& workingCopy)
{
    // The characters mkostemp puts in place of "XXXXXX".
    static const QRegularExpression made(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QString pattern = QFileInfo(saveCopyPattern(workingCopy)).fileName();
    const QString stem = pattern.left(pattern.size() - 6);
    return fileName.size() == pattern.size() && fileName.startsWith(stem) &&
           made.match(fileName.mid(stem.size())).hasMatch();
}

QString WorkingCopy::projectMarkPath(const QString& workingCopy)
{
    const QFileInfo info(workingCopy);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".project"));
}

QString WorkingCopy::verifiedRecordPath(const QString& workingCopy)
{
    const QFileInfo info(workingCopy);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".verified"));
}

QString WorkingCopy::stateRecordPath(const QString& workingCopy)
{
    const QFileInfo info(workingCopy);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".state"));
}

// The record names the project database beside the checksums: a record of another project says
// nothing about this one.
QList<quint64> WorkingCopy::recordedState(const QString& workingCopy, const QString& projectDatabase)
{
    QFile record(stateRecordPath(workingCopy));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || !FileSystem::samePath(lines.at(0), projectDatabase))
        return {};
    QList<quint64> states;
    for (const QString& word : lines.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint64 state = word.toULongLong(&ok, 16);
        if (!ok)
            return {};
        states << state;
    }
    return states;
}

// Written whole or not at all, and durable before it returns. A record that cannot be written leaves
// none: the next save then asks before it writes, as it does when it finds the project changed.
void WorkingCopy::recordState(const QString& workingCopy, const QString& projectDatabase, const QList<quint64>& states)
{
    const QString path = stateRecordPath(workingCopy);
    QByteArrayList words;
    for (const quint64 state : states)
        words << QByteArray::number(state, 16);
    try {
        FileSystem::writeWhole(path,
                               QFileInfo(projectDatabase).absoluteFilePath().toUtf8() + '\n' + words.join(' ') + '\n');
    } catch (const VbError&) {
        QFile::remove(path);
    }
}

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

bool WorkingCopy::prepare()
{
    m_startRefused = false;
    const QString workingCopy = path();
    removeLeftovers(workingCopy);
    // Entered before anything is copied: an export into the project from now on sees this run. One
    // that cannot see it may export while this run works; the user is told, and the run goes on.
    if (!enterRun(workingCopy))
        m_main.dialogs().message(
            notEnteredMessage(m_main.SPRACHE(), QDir::toNativeSeparators(runRegisterPath(projectDatabase()))),
            m_main.environment().programTitle(), MsgButtons::Ok, MsgIcon::Warning);
    if (!QFileInfo::exists(workingCopy)) {
        copyFresh(workingCopy);
        return false;
    }
    KeptCopy kept = KeptCopy::Sound;
    try {
        kept = checkKeptCopy(workingCopy);
    } catch (...) {
        // Stopped by the end of the session: the interrupted run's copy stays as it is, unchecked, and
        // an end without saving keeps it for the next start.
        m_main.setGEAENDERT(true);
        throw;
    }
    switch (kept) {
    case KeptCopy::Sound:
        break;
    case KeptCopy::PutAside:
        copyFresh(workingCopy);
        return false;
    case KeptCopy::Stays:
        // The run ends as a refused lock ends it; the damaged copy stays for a person to look at.
        m_startRefused = true;
        m_lock->unlock();
        return false;
    }
    if (m_main.dialogs().message(interruptedQuestion(m_main.SPRACHE()), m_main.environment().programTitle(),
                                 MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes) {
        markProject(workingCopy);
        // The interrupted run's copy goes on from what that run copied or last saved.
        m_projectStates = recordedState(workingCopy, projectDatabase());
        return true;
    }
    try {
        copyFresh(workingCopy);
    } catch (...) {
        // The interrupted run's copy is still there and the run goes on with it: it holds changes
        // the project database lacks, so quitting asks, and an end without saving keeps it.
        if (QFileInfo::exists(workingCopy))
            m_main.setGEAENDERT(true);
        throw;
    }
    return false;
}

// The working copy an interrupted run left is checked before it is offered: taken and saved, a
// damaged one would replace the project database. A run killed in mid-write left a journal:
// SQLite plays it back first. One killed just as a write began can leave a journal without a
// header, which SQLite rightly ignores but which would stop every save as "being written"; with
// the lock held and the copy played back, what is left beside it belongs to no write.
// A damaged copy is put aside under a name of its own, never over an earlier one: it may still hold
// what a person can read out of it. The start then goes on with a fresh copy of the project
// database, untouched. Where it cannot be put aside, the start stops and leaves it where it is.
WorkingCopy::KeptCopy WorkingCopy::checkKeptCopy(const QString& workingCopy)
{
    QString problem;
    const std::function<bool()> keepGoing = untilTheSessionEnds();
    try {
        DatabaseFile::recover(workingCopy, keepGoing);
        DatabaseFile::discardJournals(workingCopy);
        DatabaseFile::verify(workingCopy, Connection::projectTables(), {}, keepGoing);
        return KeptCopy::Sound;
    } catch (const VbError& error) {
        // A check that the end of the session stopped has found nothing.
        if (m_main.environment().stopRequested())
            throw;
        problem = error.description();
    }
    const QString title = m_main.environment().programTitle();
    const QString aside = freeDamagedPath(workingCopy);
    QString failure;
    if (aside.isEmpty()) {
        failure = byLanguage(m_main.SPRACHE(), QStringLiteral("no free name beside it"),
                             QStringLiteral("kein freier Name daneben"));
    } else {
        try {
            DatabaseFile::replace(workingCopy, aside);
            DatabaseFile::discardJournals(workingCopy);
        } catch (const VbError& error) {
            failure = error.description();
        }
    }
    if (!failure.isEmpty()) {
        m_main.dialogs().message(
            damagedCopyKeptMessage(m_main.SPRACHE(), problem, failure, QDir::toNativeSeparators(workingCopy)), title,
            MsgButtons::Ok, MsgIcon::Warning);
        return KeptCopy::Stays;
    }
    m_main.dialogs().message(damagedCopyMessage(m_main.SPRACHE(), problem, QDir::toNativeSeparators(aside)), title,
                             MsgButtons::Ok, MsgIcon::Warning);
    return KeptCopy::PutAside;
}

// What a killed run of this user left beside its working copy: a fresh copy or a compaction killed
// before its rename, the name a save's private copy had for a moment, and the temporary files of the
// records written whole. They are provably this run's to remove: they lie in this suite's folder of
// this user, whose lock this run holds, so no run is writing them; and none of them is the only copy
// of anything, since the rename that would have made one of them count did not happen. Only names in
// the forms the program makes go: a file the user named alike (PLOVA.mdb.save.old) is the user's.
// Nothing in the shared project folder is touched: whatever stands there may be another run's.
void WorkingCopy::removeLeftovers(const QString& workingCopy)
{
    TemporaryFile::removeWithJournals(compactionPath(workingCopy));
    TemporaryFile::removeWithJournals(freshTemporaryPath(workingCopy));
    const QFileInfo info(workingCopy);
    const QDir folder = info.absoluteDir();
    const QStringList records{stateRecordPath(workingCopy), verifiedRecordPath(workingCopy),
                              projectMarkPath(workingCopy)};
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool made = isSaveCopyName(name, workingCopy) ||
                          std::any_of(records.cbegin(), records.cend(), [&](const QString& record) {
                              return FileSystem::isWholeWriteTemporary(name, QFileInfo(record).fileName());
                          });
        if (made)
            TemporaryFile::removeWithJournals(folder.filePath(name));
    }
}

QString WorkingCopy::freshTemporaryPath(const QString& workingCopy)
{
    return workingCopy + QStringLiteral(".~plova.tmp");
}

QString WorkingCopy::damagedPath(const QString& workingCopy, int number)
{
    const QString first = workingCopy + QStringLiteral(".damaged");
    return number <= 1 ? first : first + QLatin1Char('.') + QString::number(number);
}

QString WorkingCopy::freeDamagedPath(const QString& workingCopy)
{
    for (int number = 1; number <= DamagedNames; ++number) {
        const QString candidate = damagedPath(workingCopy, number);
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
    return {};
}

// The fresh working copy, in one line of steps: copy the project database under SQLite's read lock
// -> check the copy -> replace the working copy with it.
// - Before: the project is marked as this user's (the register entry names this working copy, and
//   an export of another user reads the mark beside it to tell which project the copy holds), and a
//   journal that a writer killed in mid-write left beside the project database is played back.
//   The run is in the register already (prepare): an export into the project from then on stops
//   rather than write what this copy would miss.
// - Copy: under a read transaction of a connection of its own, so another program committing
//   meanwhile is waited for; no connection of this program has the project database open, so it is
//   read raw, or through SQLite's backup where it is in WAL mode.
// - Check: SQLite's full check of the copy, this user's own from now on, unless its checksum equals
//   bytes this user's runs already found sound (a start's check or a save's): bytes that passed once
//   pass again. The header against the size is checked either way.
// - Replace: the copy is renamed over the working copy an interrupted run left (its journals go
//   first: they would be played into the fresh copy) only once the copy has shown itself sound: a
//   damaged project database must not cost that copy too.
void WorkingCopy::copyFresh(const QString& workingCopy)
{
    const QString project = projectDatabase();
    markProject(workingCopy);
    // The end of the session stops every step: a start that is to end leaves no working copy of its own.
    const std::function<bool()> keepGoing = untilTheSessionEnds();
    DatabaseFile::recover(project, keepGoing);
    const VerifiedDatabases verified(verifiedRecordPath(workingCopy));
    const std::optional<quint64> known = verified.find(project);
    DatabaseFile::CopyCheck check;
    check.requiredTables = Connection::projectTables();
    check.shownAs = project;
    check.knownSound = [&](quint64 checksum) { return known == checksum; };
    check.keepGoing = keepGoing;
    const quint64 copied = DatabaseFile::copyReplacing(project, workingCopy, freshTemporaryPath(workingCopy), check);
    if (known != copied)
        verified.remember(project, copied);
    // What the project held when this run copied it: the save writes over nothing else unasked.
    m_projectStates = {copied};
    recordState(workingCopy, project, m_projectStates);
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
                    // An end that came as SQLite finished is let in before the replacement too.
                    if (!DatabaseFile::vacuumInto(workingCopy, temporary, keepGoing) || !keepGoing()) {
                        TemporaryFile::removeWithJournals(temporary);
                        return;
                    }
                    if (beforeCompactionReplace())
                        beforeCompactionReplace()();
                    DatabaseFile::replace(temporary, workingCopy);
                } catch (...) {
                    TemporaryFile::removeWithJournals(temporary);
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

// The question every step of the start asks now and then: windows paint meanwhile, and the end of the
// session gets in.
std::function<bool()> WorkingCopy::untilTheSessionEnds()
{
    return [&env = m_main.environment()] {
        env.letWindowsPaint();
        return !env.stopRequested();
    };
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
