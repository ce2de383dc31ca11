#include "Shutdown.h"

#include "WorkingCopy.h"
#include "platform/LanguageText.h"

#include "platform/Connection.h"
#include "platform/DialogService.h"
#include "platform/EndOfSession.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/LastWrite.h"
#include "platform/MainServices.h"
#include "platform/RecordSet.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace plova {

namespace {

// The first line of both boxes after a failed save, with its line break.
QString notSavedFirstLine(int language, const QString& project)
{
    return byLanguage(language,
                      QStringLiteral("The changes could not be saved to project ") + project + QStringLiteral("!\r\n"),
                      QStringLiteral("Die Änderungen konnten nicht in Projekt ") + project +
                          QStringLiteral(" gespeichert werden!\r\n"));
}

// A step of the end, guarded as every step is while somebody answers its box. Once the session has
// ended nobody is left to read a box, and a step that fails does not stop the end: the steps after it
// still give back what the run holds (the working copy as the rules say, its entry in the register of
// runs, its lock), as OK does. `failed`, when given, says whether it failed so.
bool stepOfTheEnd(GuardedSteps& guard, const std::function<void()>& body, bool* failed = nullptr)
{
    if (failed)
        *failed = false;
    return guard.step([&] {
        try {
            body();
        } catch (const std::exception&) {
            if (!EndOfSession::heard())
                throw;
            if (failed)
                *failed = true;
        }
    });
}

} // namespace

Shutdown::Shutdown(MainServices& main, WorkingCopy& workingCopy, Host host)
    : m_main(main), m_workingCopy(workingCopy), m_host(std::move(host))
{}

QString Shutdown::frameProgram() const
{
    return FileSystem::buildPath(m_main.environment().suiteFolder(), QStringLiteral("KALDOR"));
}

bool Shutdown::keepsWorkingCopy() const
{
    return m_operationStopped || (m_main.GEAENDERT() && !m_discardChanges);
}

bool Shutdown::MDIForm_QueryUnload(UnloadMode mode, bool RUECKKEHR)
{
    Environment& env = m_main.environment();
    DialogService& dialogs = m_main.dialogs();
    GuardedSteps guard(dialogs, {VbErrorPrefix, env.programTitle()});
    m_discardChanges = false;

    const bool asked = (mode == UnloadMode::ControlMenu || mode == UnloadMode::Code) && !m_operationStopped;
    // Input still open comes first: saving it changes the project, which is asked about next.
    if (asked && m_host.letInputGo && !m_host.letInputGo())
        return true;
    if (asked && m_main.GEAENDERT()) {
        const QString title = m_host.caption(QStringLiteral("mnuBEENDEN"));
        switch (dialogs.message(saveQuestion(m_main.SPRACHE(), m_main.PROJEKT()), title, MsgButtons::YesNoCancel,
                                MsgIcon::Question)) {
        case MsgResult::Cancel:
            return true;
        case MsgResult::No:
            m_discardChanges = true;
            break;
        default:
            m_workingCopy.save();
            // The save has shown what went wrong; what matters here is that the
            // changes are not lost with the working copy.
            // A save stopped by the end of the session: nobody is left to read a box, and the changes
            // stay in the working copy, which the end keeps.
            if (m_main.GEAENDERT() && !env.stopRequested()) {
                QString workingCopy;
                guard.step([&] { workingCopy = m_workingCopy.path(); });
                // The changes live only in the file cnnX has open once its path names another file
                // or none: the program stays open with them rather than end and lose them.
                const bool kept = !workingCopyReplaced();
                MessageRequest notSaved;
                notSaved.text = kept ? notSavedMessage(m_main.SPRACHE(), m_main.PROJEKT(), workingCopy)
                                     : notSavedStayingMessage(m_main.SPRACHE(), m_main.PROJEKT(), workingCopy);
                notSaved.title = title;
                notSaved.buttons = MsgButtons::Ok;
                notSaved.icon = MsgIcon::Warning;
                dialogs.message(notSaved);
                if (!kept)
                    return true;
            }
            break;
        }
    }

    if (mode == UnloadMode::ControlMenu || RUECKKEHR) {
        guard.step([&] {
            const QString program = frameProgram();
            if (env.fileSystem().fileExists(program))
                env.startProgram(program);
        });
    }
    return false;
}

void Shutdown::MDIForm_Unload()
{
    Environment& env = m_main.environment();
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, env.programTitle()});
    const auto step = [&](const std::function<void()>& body) { return stepOfTheEnd(guard, body); };
    if (!step([&] { m_host.unloadWindows(); }))
        return;
    // Asked after the windows: one that writes what it still holds as it unloads leaves changes too.
    const bool keep = keepsWorkingCopy();

    if (!m_host.developerMode()) {
        // The user's row goes back to the frame program. Once the session has ended, another program's
        // lock on the archive is waited for only for a moment, and the first step that fails (the lock
        // still held, an archive that may not be written) ends the hand-back: the row stays as any run
        // that ended leaves it, and the unload goes on.
        bool handedBack = false;
        bool stopped = false;
        const auto handBack = [&](const std::function<void()>& body) {
            return stopped || stepOfTheEnd(guard, body, &stopped);
        };
        RecordSet rs;
        Connection* const archive = m_host.archive();
        if (!handBack([&] {
                if (!archive)
                    throw VbError(ErrorNumber::ObjectRequired);
                rs.open(*archive, QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?"),
                        {Variant(m_main.BENUTZER())});
            }))
            return;
        if (!handBack([&] { rs.moveFirst(); }))
            return;
        if (!handBack([&] { rs.setField(QStringLiteral("PROG"), Variant(QStringLiteral("KALDOR"))); }))
            return;
        if (!handBack([&] {
                rs.update();
                handedBack = true;
            }))
            return;
        if (!step([&] { rs.close(); }))
            return;
        // A restore that renamed a copy over ARCHIV.mdb during the run left cnnARCHIV on a file that has
        // lost its name, which SQLite will not write: the row goes into the file the path names now.
        if (!handedBack && archive && archive->isOpen() && archive->fileReplaced())
            handBackByPath(archive->filePath());
        if (!step([&] { m_host.closeSharedConnections(); }))
            return;
    }

    // Only the run's own working copy goes: a file at its path that cnnX does not have open (the
    // folder was removed, another run of this user made a copy of its own there) is not this run's.
    const bool own = !workingCopyReplaced();
    if (!step([&] { m_host.closeWorkingConnection(); }))
        return;
    if (!keep && own) {
        if (!step([&] { m_workingCopy.remove(); }))
            return;
    }
    // The run's own copy is gone from its path (its folder was removed, or another run's copy stands
    // there): nothing of this run is left to offer, and its entry goes with it.
    if (!own)
        m_workingCopy.leaveRegister();
    m_workingCopy.unlock();
}

void Shutdown::handBackByPath(const QString& archive) const
{
    // The moment the end allows, or what is left of it; outside the end the same moment, for a row
    // that is no reason to keep the user waiting: one left as it is, the next start takes as it takes
    // any run that ended.
    const qint64 since = EndOfSession::heard() ? EndOfSession::heardFor() : 0;
    const int wait = int(std::max<qint64>(0, HandBackAfterTheEndMilliseconds - since));
    writeAtTheEnd(QFile::encodeName(archive), "UPDATE [ADMIN] SET [PROG]=?1 WHERE [BENUTZER]=?2",
                  {QByteArrayLiteral("KALDOR"), m_main.BENUTZER().toUtf8()}, wait);
}

bool Shutdown::workingCopyReplaced() const
{
    const Connection* const connection = m_main.cnnX();
    return connection && connection->isOpen() && connection->fileReplaced();
}

QString Shutdown::notSavedStayingMessage(int language, const QString& project, const QString& workingCopy)
{
    const QString shown = QDir::toNativeSeparators(workingCopy);
    return notSavedFirstLine(language, project) +
           byLanguage(language,
                      QStringLiteral("The working copy ") + shown +
                          QStringLiteral(" is no longer the file this run works on (it was removed or replaced), "
                                         "so the changes are kept nowhere else: PLOVA stays open. Please save "
                                         "again."),
                      QStringLiteral("Die Arbeitskopie ") + shown +
                          QStringLiteral(" ist nicht mehr die Datei, mit der dieser Lauf arbeitet (sie wurde "
                                         "gelöscht oder ersetzt); die Änderungen sind nirgends sonst erhalten: PLOVA "
                                         "bleibt geöffnet. Bitte erneut speichern."));
}

QString Shutdown::saveQuestion(int language, const QString& project)
{
    return byLanguage(language, QStringLiteral("Do you want to save changes to project ") + project + QLatin1Char('?'),
                      QStringLiteral("Sollen die Änderungen in Projekt ") + project +
                          QStringLiteral(" gespeichert werden?"));
}

QString Shutdown::notSavedMessage(int language, const QString& project, const QString& workingCopy)
{
    const QString shown = QDir::toNativeSeparators(workingCopy);
    return notSavedFirstLine(language, project) +
           byLanguage(language,
                      QStringLiteral("They stay in the working copy ") + shown +
                          QStringLiteral(" and are offered again at the next start."),
                      QStringLiteral("Sie bleiben in der Arbeitskopie ") + shown +
                          QStringLiteral(" erhalten und werden beim nächsten Start wieder angeboten."));
}

} // namespace plova
