// The start's side of the working copy: its names, the copy an interrupted run left (checked before it
// is offered) and the fresh copy of the project database.

#include "WorkingCopy.h"

#include "VerifiedDatabases.h"

#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/LanguageText.h"
#include "platform/MainServices.h"
#include "platform/RecordDifferences.h"
#include "platform/TemporaryFile.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace plova {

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
        m_projectRecords = recordedRecords(workingCopy, projectDatabase());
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
    // What the project held when this run copied it: the save writes over nothing else unasked, and
    // its question tells by the record numbers a sample another program removes from one this run adds.
    m_projectStates = {copied};
    try {
        m_projectRecords = RecordDifferences::records(workingCopy, keepGoing);
    } catch (const VbError&) {
        // Unknown: the question then says of no sample that Yes puts it back. An end of the session
        // is heard by the start's next step.
        m_projectRecords.clear();
    }
    recordState(workingCopy, project, m_projectStates, m_projectRecords);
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

} // namespace plova
