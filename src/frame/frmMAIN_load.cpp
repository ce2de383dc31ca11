// The start-up of the main window: language, hand-over with the frame program, checks, status-bar
// panels, working copy and connection, then the window with its start screen.

#include "frmMAIN.h"

#include "PanelStatusBar.h"
#include "ProgressBarIndicator.h"
#include "mdiAUTOSTART.h"
#include "platform/Twips.h"

#include "platform/Connection.h"
#include "platform/DatabaseLocks.h"
#include "platform/EndOfSession.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/FontDatabaseLoad.h"
#include "platform/LanguageText.h"
#include "platform/RecordSet.h"
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace plova {

namespace {

constexpr int EndedStatus = 1;

// A start stopped by the end of the session ends as every end of it does.
int startEndedStatus()
{
    return EndOfSession::heard() ? 0 : EndedStatus;
}
const QString DeveloperProject = QStringLiteral("TE0000.00");
const QString FrameProgramTitle = QStringLiteral("KALDOR");

} // namespace

QString frmMAIN::shortenedProjectPath(const QString& path)
{
    QString t = path;
    if (t.size() <= 20)
        return t;
    qsizetype p = 2; // 1-based cut position
    while (t.size() > 20 && p > 0) {
        t = t.mid(p - 1);
        const qsizetype next = t.indexOf(QLatin1Char('/'), 2);
        p = next < 0 ? 0 : next + 1;
    }
    return QStringLiteral(" ... ") + t;
}

StartUpResult frmMAIN::MDIForm_Load()
{
    // From the start-up copy to the last page printed, a file that outgrows the size limit is a
    // failure to report, not the end of the program.
    FileSystem::letWritesFailPastSizeLimit();
    // What reaches the window meanwhile (a menu item, the close box) would act on a half-made
    // start: it waits until the start-up has finished.
    m_starting = true;
    hearTheEnd();
    StartUpResult result = runStartUp();
    m_starting = false;
    m_fontLoad.reset();
    if (!result.running) {
        m_heldInput.clear();
        return result;
    }
    // A running program always has its window.
    if (!isVisible())
        showMaximisedOnScreen();
    if (!m_heldInput.isEmpty())
        QTimer::singleShot(0, this, [this] {
            const QList<std::function<void()>> held = std::exchange(m_heldInput, {});
            for (const auto& input : held)
                input();
        });
    return result;
}

void frmMAIN::whenStarted(std::function<void()> input)
{
    if (m_starting)
        m_heldInput.append(std::move(input));
    else
        input();
}

StartUpResult frmMAIN::runStartUp()
{
    const QString title = m_environment.programTitle();
    GuardedSteps guard(m_dialogs, ErrorBoxStyle{VbErrorPrefix, title, MsgIcon::Warning, MsgButtons::OkCancel});
    // Cancel leaves the start-up. Without the working connection no command could work, so the
    // program ends then, leaving no working copy of its own; once it is open the window runs on with
    // what the start-up has done.
    const auto cancelled = [this] {
        if (!m_cnnX)
            return endWithoutWorkingConnection();
        if (!isVisible())
            showMaximisedOnScreen();
        return StartUpResult::runOn();
    };

    // Language and decimal separator of the user's locale.
    if (!guard.step([&] {
            m_SPRACHE = LANDESEINSTELLUNG(0, 0x59) == QLatin1String("en") ? 1 : 3;
            Translations::useProgramLanguage(m_SPRACHE);
            setProgramLanguage(m_SPRACHE);
        }))
        return cancelled();
    if (!guard.step([&] { m_DEZIMALPUNKT = LANDESEINSTELLUNG(0, 0x0E); }))
        return cancelled();
    if (!guard.step([&] {
            if (m_SPRACHE == 1)
                applyTexts();
        }))
        return cancelled();

    const std::optional<bool> developer = guard.test([&] { return developerMode(); });
    if (!developer)
        return cancelled();
    if (*developer) {
        if (!guard.step([&] { m_PROJEKTSPFAD = m_environment.suiteFolder(); }) ||
            !guard.step([&] { m_PROJEKT = DeveloperProject; }) || !guard.step([&] { m_BEARBEITER = BENUTZER(); }))
            return cancelled();
    } else {
        // The shared databases and the hand-over row the frame program wrote for this user.
        // ARCHIV.mdb that another program keeps locked past the wait: its box says so, and without the
        // hand-over the start has nothing to go on with.
        bool archiveLocked = false;
        if (!guard.step([&] {
                const QString archive = FileSystem::buildPath(DATENBANKPFAD(), QStringLiteral("ARCHIV.mdb"));
                try {
                    m_cnnARCHIV = std::make_unique<Connection>(archive, Connection::archiveTables(),
                                                               QStringLiteral("cnnARCHIV"), m_SPRACHE);
                } catch (const VbError& error) {
                    archiveLocked = isLockedOut(error, archive);
                    throw;
                }
                m_archiveFile = QFile::encodeName(QFileInfo(archive).absoluteFilePath());
                m_cnnARCHIV->setWaitAfterTheEnd(HandBackAfterTheEndMilliseconds);
            }))
            return cancelled();
        if (archiveLocked)
            return endStartUp(QString());
        if (!guard.step([&] {
                m_cnnX_V =
                    std::make_unique<Connection>(FileSystem::buildPath(DATENBANKPFAD(), QStringLiteral("VORGABE.mdb")),
                                                 Connection::presetTables(), QStringLiteral("cnnX_V"), m_SPRACHE);
            }))
            return cancelled();

        std::unique_ptr<RecordSet> admin;
        if (!guard.step([&] {
                if (!m_cnnARCHIV)
                    throw VbError(ErrorNumber::ObjectRequired);
                admin = std::make_unique<RecordSet>(*m_cnnARCHIV,
                                                    QStringLiteral("SELECT * FROM [ADMIN] WHERE [BENUTZER]=?"),
                                                    QList<Variant>{BENUTZER()});
            }))
            return cancelled();
        const std::optional<bool> noRow = guard.test([&] {
            if (!admin)
                throw VbError(ErrorNumber::ObjectRequired);
            return admin->atEnd();
        });
        if (!noRow)
            return cancelled();
        if (*noRow) {
            return endStartUp(germanUnlessEnglish(
                m_SPRACHE, QStringLiteral("Program ") + title + QStringLiteral(" can used only via the frame program!"),
                QStringLiteral("Programm ") + title +
                    QStringLiteral(" kann nur über das Rahmenprogramm ausgeführt werden!")));
        }
        if (!guard.step([&] {
                admin->moveFirst();
                m_archiveUser = BENUTZER().toUtf8();
                admin->setField(QStringLiteral("PROG"), title);
                admin->update();
                m_handedOver = true;
            }))
            return cancelled();
        if (!guard.step([&] { m_PROJEKTSPFAD = admin->field(QStringLiteral("PROJEKTSPFAD")).toString(); }) ||
            !guard.step([&] { m_PROJEKT = admin->field(QStringLiteral("PROJEKT")).toString(); }) ||
            !guard.step([&] { m_BEARBEITER = admin->field(QStringLiteral("BEARBEITER")).toString(); }) ||
            !guard.step([&] {
                admin->close();
                admin.reset();
            }))
            return cancelled();

        // A broken hand-over or installation ends the program here.
        const std::optional<bool> noFolder = guard.test(
            [&] { return !m_environment.fileSystem().folderExists(FileSystem::buildPath(m_PROJEKTSPFAD, m_PROJEKT)); });
        if (!noFolder)
            return cancelled();
        if (*noFolder) {
            return endStartUp(germanUnlessEnglish(
                m_SPRACHE, QStringLiteral("Project directory ") + m_PROJEKT + QStringLiteral(" dosn't exist!"),
                QStringLiteral("Projektsverzeichnis ") + m_PROJEKT + QStringLiteral(" existiert nicht!")));
        }
        const std::optional<bool> noTemplate = guard.test([&] {
            return !m_environment.fileSystem().fileExists(
                FileSystem::buildPath(m_environment.programFolder(), title + QStringLiteral(".mdb")));
        });
        if (!noTemplate)
            return cancelled();
        if (*noTemplate) {
            return endStartUp(germanUnlessEnglish(
                m_SPRACHE,
                QStringLiteral("The empty database ") + title +
                    QStringLiteral(".mdb dosn't exist!\r\nBrinnow has to be installed again!"),
                QStringLiteral("Die leere Datenbank ") + title +
                    QStringLiteral(".mdb existiert nicht!\r\nBrinnow muß neu installiert werden!")));
        }
    }

    // Without the project database there is nothing to work on; an empty working copy would hide that.
    const std::optional<bool> noDatabase = guard.test([&] {
        const QString folder = FileSystem::buildPath(m_PROJEKTSPFAD, m_PROJEKT);
        return !m_environment.fileSystem().fileExists(FileSystem::buildPath(folder, title + QStringLiteral(".mdb")));
    });
    if (!noDatabase)
        return cancelled();
    if (*noDatabase) {
        return endStartUp(germanUnlessEnglish(
            m_SPRACHE,
            QStringLiteral("The project database ") + title +
                QStringLiteral(".mdb doesn't exist in project directory ") + m_PROJEKT + QStringLiteral("!"),
            QStringLiteral("Die Projektdatenbank ") + title + QStringLiteral(".mdb existiert im Projektsverzeichnis ") +
                m_PROJEKT + QStringLiteral(" nicht!")));
    }

    // Project folder, project and program in the status bar.
    if (!guard.step([&] {
            panel(Panel::ProjectFolder)->setText(shortenedProjectPath(m_PROJEKTSPFAD) + QStringLiteral("/"));
            panel(Panel::ProjectFolder)->setToolTipText(m_PROJEKTSPFAD);
        }))
        return cancelled();
    if (!guard.step([&] {
            panel(Panel::Project)->setText(m_PROJEKT);
            panel(Panel::Project)->setToolTipText(m_BEARBEITER);
        }))
        return cancelled();
    if (!guard.step([&] {
            panel(Panel::Program)->setText(title);
            panel(Panel::Program)->setToolTipText(m_environment.productName());
        }))
        return cancelled();

    bool prepared = false;
    if (!guard.step([&] {
            try {
                m_GEAENDERT = prepareWorkingCopy();
            } catch (const VbError&) {
                // The copy stopped for the end of the session: nobody is left to read a box.
                if (!sessionEnds())
                    throw;
                return;
            }
            prepared = true;
        }))
        return cancelled();
    // The session ended while the working copy was made: the start goes no further. A fresh copy
    // goes with it (nothing was changed in it); an interrupted run's copy stays to be offered again.
    if (sessionEnds() && !m_anotherRunOwnsWorkingCopy && !m_workingCopyRefused) {
        endWithoutWorkingConnection();
        return StartUpResult::endProcess(0);
    }
    // The other run owns the working copy and the hand-over row; this one leaves both alone.
    if (m_anotherRunOwnsWorkingCopy)
        return StartUpResult::endProcess(startEndedStatus());
    if (m_workingCopyRefused)
        return endStartUp(QString());
    // The box has said what is wrong; without a working copy every further step would only add
    // boxes about its absence. A copy an interrupted run left is still worked on.
    if (!prepared && !m_environment.fileSystem().fileExists(XMDBPFAD()))
        return endWithoutWorkingConnection();
    bool connected = false;
    if (!guard.step([&] {
            m_cnnX = std::make_unique<Connection>(XMDBPFAD(), Connection::projectTables(), QStringLiteral("cnnX"),
                                                  m_SPRACHE);
            connected = true;
        }))
        return cancelled();
    if (!connected)
        return endWithoutWorkingConnection();
    if (!guard.step([&] { DATENSATZANZEIGE(); }))
        return cancelled();
    if (!guard.step([&] { showWithStartScreen(); }))
        return cancelled();
    return StartUpResult::runOn();
}

StartUpResult frmMAIN::endStartUp(const QString& message)
{
    // Once the session ends nobody is left to read a box.
    if (!message.isEmpty() && !EndOfSession::heard())
        m_dialogs.message(message, m_environment.programTitle(), MsgButtons::Ok, MsgIcon::Warning);
    handBackToFrameProgram();
    return StartUpResult::endProcess(startEndedStatus());
}

bool frmMAIN::sessionEnds() const
{
    // A signal that came while the start waited inside SQLite has left its mark before any event.
    return m_environment.stopRequested() || EndOfSession::heard();
}

StartUpResult frmMAIN::endWithoutWorkingConnection()
{
    // A fresh copy holds nothing the project database lacks; one with an interrupted run's changes
    // stays for the next start. With no copy left, nothing of the run stays either: neither its
    // entry in the register of runs nor the record of the project it was to hold.
    if (m_workingCopy && m_workingCopy->isLocked()) {
        if (!m_GEAENDERT) {
            try {
                m_workingCopy->remove();
            } catch (const VbError&) {
                // Left behind, it is offered at the next start like any interrupted run's copy.
            }
        }
        m_workingCopy->unlock();
    }
    return endStartUp(QString());
}

void frmMAIN::handBackToFrameProgram()
{
    // The frame program takes PROG = this program for a running instance; a start-up that ends
    // after the hand-over must not leave it so.
    if (!m_handedOver || !m_cnnARCHIV)
        return;
    if (EndOfSession::heard()) {
        handBackQuietly();
        m_handedOver = false;
        return;
    }
    GuardedSteps guard(
        m_dialogs, ErrorBoxStyle{VbErrorPrefix, m_environment.programTitle(), MsgIcon::Warning, MsgButtons::OkCancel});
    guard.step([&] {
        RecordSet rs(*m_cnnARCHIV, QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?"),
                     QList<Variant>{BENUTZER()});
        if (!rs.atEnd()) {
            rs.moveFirst();
            rs.setField(QStringLiteral("PROG"), FrameProgramTitle);
            rs.update();
        }
        rs.close();
        m_handedOver = false;
    });
}

void frmMAIN::showMaximisedOnScreen()
{
    stbMAIN();
    // Without a window manager the maximised state is never applied; the window then still fills the screen.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void frmMAIN::showWithStartScreen()
{
    showMaximisedOnScreen();
    // Paints only: user input waits until the start-up has finished.
    m_environment.letWindowsPaint();
    const QSize inner = m_mdiArea->viewport()->size();
    auto* startScreen = new mdiAUTOSTART(*this);
    m_startScreen = startScreen;
    m_startScreenWindow = m_mdiArea->addSubWindow(startScreen, Qt::FramelessWindowHint);
    startScreen->Form_Load(Twips::fromPixels(this, inner.width()), Twips::fromPixels(this, inner.height()));
    m_progress->attach(startScreen->pgbBERECHNEN());
    m_environment.letWindowsPaint();
    m_startScreenWindow->showMaximized();
}

} // namespace plova
