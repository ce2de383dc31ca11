#include "WorkingCopy.h"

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

namespace {

const QString crlf = QStringLiteral("\r\n");

QString number(float value)
{
    return Variant(value).toString();
}

// Tenths of a megabyte (10^6 bytes), halves to the even tenth; whole numbers keep it exact.
qint64 tenths(qint64 numerator, qint64 denominator)
{
    const bool negative = (numerator < 0) != (denominator < 0);
    numerator = numerator < 0 ? -numerator : numerator;
    denominator = denominator < 0 ? -denominator : denominator;
    qint64 quotient = numerator / denominator;
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

// While it lives the program's windows take no input, and the window system's close request gets
// through to end the session: for the steps that take seconds and show no box.
struct Refusing
{
    const std::function<void(bool)>& refuse;
    explicit Refusing(const std::function<void(bool)>& r) : refuse(r)
    {
        if (refuse)
            refuse(true);
    }
    ~Refusing()
    {
        if (refuse)
            refuse(false);
    }
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;
};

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

QString WorkingCopy::saveTemporaryPath(const QString& projectDatabase, const QString& user)
{
    return projectDatabase + QLatin1Char('.') + user + QStringLiteral(".tmp");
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

// The record names the project database beside the checksum: a record of another project says
// nothing about this one.
std::optional<quint64> WorkingCopy::recordedState(const QString& workingCopy, const QString& projectDatabase)
{
    QFile record(stateRecordPath(workingCopy));
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || !FileSystem::samePath(lines.at(0), projectDatabase))
        return std::nullopt;
    bool ok = false;
    const quint64 state = lines.at(1).trimmed().toULongLong(&ok, 16);
    return ok ? std::optional<quint64>(state) : std::nullopt;
}

// Written whole or not at all. A record that cannot be written leaves none: the next save then asks
// before it writes, as it does when it finds the project changed.
void WorkingCopy::recordState(const QString& workingCopy, const QString& projectDatabase, quint64 state)
{
    const QString path = stateRecordPath(workingCopy);
    try {
        FileSystem::writeWhole(path, QFileInfo(projectDatabase).absoluteFilePath().toUtf8() + '\n' +
                                         QByteArray::number(state, 16) + '\n');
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
        m_projectState = recordedState(workingCopy, projectDatabase());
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

// A save, a compaction or a fresh copy killed before its rename left its temporary file behind,
// in the shared project folder possibly as large as the project. They are this user's own (the
// lock is held, so no run of this user is writing them) and never the only copy of anything: the
// rename that would have made one of them count did not happen.
void WorkingCopy::removeLeftovers(const QString& workingCopy)
{
    for (const QString& temporary :
         {saveTemporaryPath(DatabaseFile::resolvedTarget(projectDatabase()), m_main.BENUTZER()),
          compactionPath(workingCopy), freshTemporaryPath(workingCopy)}) {
        QFile::remove(temporary);
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(temporary + QLatin1String(suffix));
    }
}

QString WorkingCopy::freshTemporaryPath(const QString& workingCopy)
{
    return workingCopy + QStringLiteral(".tmp");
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
// - Replace: the working copy an interrupted run left goes, with any journal beside it (it would be
//   played into the fresh copy), only once the copy has shown itself sound: a damaged project
//   database must not cost that copy too. Should the start die after that, there is no working copy
//   and the next start simply copies again.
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
    const quint64 copied = DatabaseFile::copyReplacing(
        project, workingCopy, freshTemporaryPath(workingCopy), check,
        [&](quint64) {
            DatabaseFile::discard(workingCopy);
            DatabaseFile::discardJournals(workingCopy);
        },
        DatabaseFile::Reading::ReadLocked);
    if (known != copied)
        verified.remember(project, copied);
    // What the project held when this run copied it: the save writes over nothing else unasked.
    m_projectState = copied;
    recordState(workingCopy, project, copied);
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

QString WorkingCopy::changedProjectQuestion(int language, const QString& project, const QStringList& missing,
                                            const QString& unreadable)
{
    constexpr int Named = 5;
    QString samples;
    if (!missing.isEmpty()) {
        samples = missing.mid(0, Named).join(QStringLiteral(", "));
        if (missing.size() > Named)
            samples += byLanguage(language, QStringLiteral(" and %1 more"), QStringLiteral(" und %1 weitere"))
                           .arg(missing.size() - Named);
    }
    const QString lost =
        !unreadable.isEmpty()
            ? byLanguage(language, QStringLiteral("The samples of the project cannot be read: "),
                         QStringLiteral("Die Datensätze des Projekts können nicht gelesen werden: ")) +
                  unreadable
        : missing.isEmpty()
            ? byLanguage(language,
                         QStringLiteral("The working copy holds every sample of the project, but its data differ."),
                         QStringLiteral("Die Arbeitskopie enthält alle Datensätze des Projekts, aber andere Daten."))
            : byLanguage(language, QStringLiteral("These samples of the project are missing in the working copy: "),
                         QStringLiteral("Diese Datensätze des Projekts fehlen in der Arbeitskopie: ")) +
                  samples + QLatin1Char('.');
    return byLanguage(language,
                      QStringLiteral("Project ") + project +
                          QStringLiteral(" was changed by another user or program since the start or the last "
                                         "save!") +
                          crlf + lost + crlf +
                          QStringLiteral("Do you want to overwrite the project with the working copy all the same?"),
                      QStringLiteral("Projekt ") + project +
                          QStringLiteral(" wurde seit dem Start oder dem letzten Speichern von einem anderen Benutzer "
                                         "oder Programm geändert!") +
                          crlf + lost + crlf +
                          QStringLiteral("Soll das Projekt trotzdem mit der Arbeitskopie überschrieben werden?"));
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
                        QFile::remove(temporary);
                        return;
                    }
                    if (beforeCompactionReplace())
                        beforeCompactionReplace()();
                    DatabaseFile::replace(temporary, workingCopy);
                } catch (...) {
                    QFile::remove(temporary);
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
    leaveRun(workingCopy);
}

float WorkingCopy::megabytes(qint64 bytes)
{
    return float(tenths(bytes, 100000)) / 10.0f;
}

float WorkingCopy::savingPercent(qint64 before, qint64 after)
{
    if (before <= 0)
        return 0.0f;
    return float(tenths((before - after) * 1000, before)) / 10.0f;
}

QString WorkingCopy::interruptedQuestion(int language)
{
    return byLanguage(language,
                      QStringLiteral("Program was interuped during the execution!") + crlf +
                          QStringLiteral("Do you want to save the changes till the interuption?"),
                      QStringLiteral("Programm wurde während der Ausführung unterbrochen!") + crlf +
                          QStringLiteral("Soll die bis zum Abbruch vorhandenen Daten gepeichert werden?"));
}

QString WorkingCopy::compactionQuestion(int language, float megabytes)
{
    return byLanguage(language,
                      QStringLiteral("Database reaches ") + number(megabytes) + QStringLiteral(" MB! ") + crlf +
                          QStringLiteral("Do you want to compact the file?"),
                      QStringLiteral("Datenbank hat ") + number(megabytes) + QStringLiteral(" MB erreicht! ") + crlf +
                          QStringLiteral("Soll die Datei komprimiert werden?"));
}

QString WorkingCopy::compactionReport(int language, float percent, float megabytes)
{
    return byLanguage(language,
                      QStringLiteral("Database was compact about ") + number(percent) + QStringLiteral(" % to ") +
                          number(megabytes) + QStringLiteral(" MB!"),
                      QStringLiteral("Datenbank wurde um ") + number(percent) + QStringLiteral(" % auf ") +
                          number(megabytes) + QStringLiteral(" MB komprimiert !"));
}

QString WorkingCopy::otherProjectMessage(int language, const QString& project)
{
    return byLanguage(language,
                      QStringLiteral("The working copy holds unsaved data of project ") + project +
                          QStringLiteral("!") + crlf + QStringLiteral("Please open project ") + project +
                          QStringLiteral(" first and save or discard them there."),
                      QStringLiteral("Die Arbeitskopie enthält nicht gespeicherte Daten von Projekt ") + project +
                          QStringLiteral("!") + crlf + QStringLiteral("Bitte zuerst Projekt ") + project +
                          QStringLiteral(" öffnen und sie dort speichern oder verwerfen."));
}

QString WorkingCopy::damagedCopyMessage(int language, const QString& problem, const QString& aside)
{
    return byLanguage(language,
                      QStringLiteral("The working copy left by the interrupted run is damaged and cannot be used:") +
                          crlf + problem + crlf +
                          QStringLiteral("The project database stays as it is; the program goes on with a fresh "
                                         "copy of it. The damaged working copy was put aside as ") +
                          aside + QStringLiteral("."),
                      QStringLiteral("Die Arbeitskopie des unterbrochenen Laufs ist beschädigt und kann nicht "
                                     "übernommen werden:") +
                          crlf + problem + crlf +
                          QStringLiteral("Die Projektdatenbank bleibt unverändert; das Programm arbeitet mit einer "
                                         "frischen Kopie weiter. Die beschädigte Arbeitskopie wurde als ") +
                          aside + QStringLiteral(" beiseitegelegt."));
}

QString WorkingCopy::damagedCopyKeptMessage(int language, const QString& problem, const QString& reason,
                                            const QString& workingCopy)
{
    return byLanguage(
        language,
        QStringLiteral("The working copy left by the interrupted run is damaged and cannot be used:") + crlf + problem +
            crlf + QStringLiteral("It could not be put aside:") + crlf + reason + crlf +
            QStringLiteral("PLOVA does not start. The damaged working copy stays as ") + workingCopy +
            QStringLiteral("; please save it elsewhere or remove it, then start PLOVA again."),
        QStringLiteral("Die Arbeitskopie des unterbrochenen Laufs ist beschädigt und kann nicht "
                       "übernommen werden:") +
            crlf + problem + crlf + QStringLiteral("Sie kann nicht beiseitegelegt werden:") + crlf + reason + crlf +
            QStringLiteral("PLOVA startet nicht. Die beschädigte Arbeitskopie bleibt als ") + workingCopy +
            QStringLiteral(" liegen; bitte an anderer Stelle sichern oder entfernen und PLOVA neu "
                           "starten."));
}

QString WorkingCopy::replacedCopyMessage(int language, const QString& workingCopy)
{
    return byLanguage(language,
                      QStringLiteral("The working copy ") + workingCopy +
                          QStringLiteral(" is no longer the file this run works on (it was removed or replaced); it "
                                         "cannot be compacted now. Please save the changes first."),
                      QStringLiteral("Die Arbeitskopie ") + workingCopy +
                          QStringLiteral(" ist nicht mehr die Datei, mit der dieser Lauf arbeitet (sie wurde gelöscht "
                                         "oder ersetzt); sie kann jetzt nicht komprimiert werden. Bitte zuerst die "
                                         "Änderungen speichern."));
}

QString WorkingCopy::alreadyOpenMessage(int language)
{
    return byLanguage(language,
                      QStringLiteral("The project is already open!") + crlf +
                          QStringLiteral("PLOVA is already running for this user in another window."),
                      QStringLiteral("Das Projekt ist bereits geöffnet!") + crlf +
                          QStringLiteral("PLOVA läuft für diesen Benutzer schon in einem anderen Fenster."));
}

} // namespace plova
