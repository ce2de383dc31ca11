#pragma once

#include "PageWindow.h"
#include "Shutdown.h"
#include "WorkingCopy.h"

#include "platform/BlockedCloseRequest.h"
#include "platform/FileSystem.h"
#include "platform/MainServices.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

class QAction;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

namespace plova {

class Connection;
class PanelStatusBar;
class StatusPanel;
class mdiAUTOSTART;
class ProgressBarIndicator;
class FontDatabaseLoad;
class SessionEnd;

// How the start-up ended: the program runs on, or it is to end at once with the exit status.
struct StartUpResult
{
    bool running = true;
    int exitStatus = 0;

    static StartUpResult runOn() { return {true, 0}; }
    static StartUpResult endProcess(int status) { return {false, status}; }
};

// The main window: owner of the language, the project identity, the connections, the changed flag,
// the menus, the status bar and the start screen for the whole run. Other windows reach it only as
// MainServices, and find the loaded pages through it as LoadedWindows.
class frmMAIN : public QMainWindow, public MainServices, public LoadedWindows
{
    Q_OBJECT

public:
    // Number of status-bar panels; they are addressed 1 to PanelCount.
    static constexpr int PanelCount = 15;
    // First and last command panel.
    static constexpr int FirstCommandPanel = 8;
    static constexpr int LastCommandPanel = 15;

    frmMAIN(Environment& environment, DialogService& dialogs, QWidget* parent = nullptr);
    ~frmMAIN() override;

    // The start-up sequence: language, hand-over with the frame program, checks, status-bar panels,
    // working copy, connection, active samples, showing the window and the start screen.
    StartUpResult MDIForm_Load();

    // --- MainServices
    int SPRACHE() const override { return m_SPRACHE; }
    QString DEZIMALPUNKT() const override { return m_DEZIMALPUNKT; }
    QString PROJEKT() const override { return m_PROJEKT; }
    QString PROJEKTSPFAD() const override { return m_PROJEKTSPFAD; }
    QString BEARBEITER() const override { return m_BEARBEITER; }
    QString BENUTZER() const override;
    QString DATENBANKPFAD() const override;
    QString XMDBPFAD() override;
    Connection* cnnX() override { return m_cnnX.get(); }
    Connection* cnnX_V() override { return m_cnnX_V.get(); }
    QString tag() const override { return m_tag; }
    void setTag(const QString& tag) override { m_tag = tag; }
    bool GEAENDERT() const override { return m_GEAENDERT; }
    void setGEAENDERT(bool changed) override { m_GEAENDERT = changed; }
    void DATENSATZANZEIGE() override;
    void stbMAIN_PanelClick(Panel panel) override;
    void setPanelVisible(Panel panel, bool visible) override;
    void mnuBEENDEN_Click() override;
    ProgressIndicator& pgbBERECHNEN() override;
    DialogService& dialogs() override { return m_dialogs; }
    Environment& environment() override { return m_environment; }
    void processEvents() override;

    // --- LoadedWindows: the MDI children whose widget is a PageWindow, in the order they were added
    // (hidden ones included); the active child's name is its page name or else its object name.
    QList<PageWindow*> loadedPages() const override;
    QString activeWindowName() const override;

    // --- further state of the main window
    bool EBOINF() const { return false; }
    void setDATENBANKPFAD(const QString& path);
    bool RUECKKEHR() const { return m_RUECKKEHR; }
    Connection* cnnARCHIV() { return m_cnnARCHIV.get(); }
    // The text of a locale item: 0x59 the ISO 639 language name, 0x0E the decimal separator;
    // empty for anything else.
    QString LANDESEINSTELLUNG(qint32 locale, qint32 item) const;
    // The program folder's path names a source tree: the program runs without the frame program.
    bool developerMode() const;

    // Panel 1's text for a project folder: long paths lose leading folders behind " ... ".
    static QString shortenedProjectPath(const QString& path);

    // --- menus and status bar
    QMdiArea* mdiArea() const { return m_mdiArea; }
    // The status bar, which this builds on first use: its panels measure their texts, so the start-up
    // reaches it only at its panel step, once the fonts have loaded.
    PanelStatusBar* stbMAIN();
    // Panel n, 1 to PanelCount (built with the status bar on first use).
    StatusPanel* panel(int n);
    StatusPanel* panel(Panel p) { return panel(int(p)); }
    // A menu item by its name; for a menu title its menu action.
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // The current caption of a menu item, "&" included, as the titles of its command's boxes show it.
    QString caption(const QString& name) const;
    static int helpContext(const QAction* item);

    // The places where the commands library (see commands/Commands.h) installs its commands:
    // the command a command panel (8 to 15) runs when clicked, and the command a menu item runs when
    // chosen (replacing one installed before). Commands report their own failures; an error that
    // escapes one still ends in a box instead of the event loop. A panel that is no command panel
    // throws std::out_of_range, a menu item the window does not have std::invalid_argument.
    void setPanelCommand(Panel panel, std::function<void()> command);
    void setMenuCommand(const QString& item, std::function<void()> command);
    // The panels and the menu items a command is installed on, in no particular order.
    QList<int> commandPanels() const { return m_panelCommands.keys(); }
    QStringList commandMenuItems() const { return m_menuCommands.keys(); }
    // Asked first when the user quits (close box, "&Beenden", "&Schließen", Alt+Q): whether input still
    // open in a window may go, after saving it if the user wants to. false keeps the program running.
    void setQuitInputCheck(std::function<bool()> letInputGo);

    mdiAUTOSTART* startScreen() const;

    // The working copy of the project database with the save and compaction commands.
    WorkingCopy& workingCopy();
    // The program is ended from outside (the session ends, the process is told to terminate): it
    // shuts down as for that unload mode, without questions. A running operation is first stopped
    // at its next row; the working copy then stays for the next start and the process ends.
    void endSession(plova::UnloadMode mode);
    // The process is being ended under the program (SessionEnd::setEndWithoutDisplay: the display
    // connection broke, and Qt ends the process from wherever the program was): with no box and no
    // window touched (the display is gone), every worker thread stopped, it leaves what a terminate
    // signal at this moment would leave and ends the process.
    void endWithoutDisplay();
    // The unload has run: the process is to end.
    bool isUnloaded() const;
    // How long a session end waits for a running command to stop before it ends without it (a box
    // waiting for its answer is not waited for).
    static constexpr int SessionEndWaitMilliseconds = 2500;
    // How long after the end of the session was first heard the hand-over row still waits for
    // another program's lock on ARCHIV.mdb; past that it stays as it is, as after any run that ended.
    static constexpr int HandBackAfterTheEndMilliseconds = Shutdown::HandBackAfterTheEndMilliseconds;
    // How the process is ended at once (tests record it instead).
    void setProcessEnd(std::function<void(int status)> end);

public slots:
    void mnuSPEICHERN_Click();
    void mnuKOMPRIMIEREN_Click();
    void mnuSCHLIESSEN_Click();
    void mnuINFO_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    // Captions, panel texts and tooltips in the current language.
    void applyTexts();
    void stbMAIN_MouseDown(int panel);
    // Runs an installed command; an error that escapes it gets the program's box.
    void runCommand(const std::function<void()>& command);
    // Gives the keys back to the active page when a command has left them nowhere (a command that
    // disables the main window takes them from the page, and showing a page that is already active
    // does not give them back).
    void focusActivePage();
    // Something of the program is under way (the start-up, a command, an operation's event pump):
    // an end now would pull the connections from under it.
    bool operationRunning() const;
    // Past the start, the working copy is in a command's work: an operation's writes are under way (it
    // pumps between its rows), or the command running wrote it already. A dialog that waits for its
    // user inside a command (the sample list, the export/import dialog between copies) is no work on it.
    bool workingCopyInWork() const;

    StartUpResult runStartUp();
    // Runs input at once, or after the start-up when it is still running.
    void whenStarted(std::function<void()> input);

    // Start-up steps after the language.
    void handBackToFrameProgram();
    StartUpResult endStartUp(const QString& message);
    // The working copy or its connection could not be made: the start ends after that one box.
    StartUpResult endWithoutWorkingConnection();
    // The end of the session has come: asked for, or heard while the start waited.
    bool sessionEnds() const;
    void showMaximisedOnScreen();
    void showWithStartScreen();

    // From the first step of the start on, before it writes anything: the end from outside (a
    // terminate signal, the session's end, the display connection broken) is heard.
    void hearTheEnd();
    // Makes the working copy of the project database and answers the changed flag it leaves.
    bool prepareWorkingCopy();

    // The end of the run: close request and unload with their rules.
    Shutdown& shutdown();
    void closeByCode();
    bool MDIForm_QueryUnload(UnloadMode mode);
    void MDIForm_Unload();
    void unloadWindows();
    void closeWaitingDialog();
    // The close box of the main window while a box is shown over it (BlockedCloseRequest).
    void closeRequestBlocked();
    void endWithoutUnload();
    // The session ends before the start has taken the working copy: nothing of this run is left but
    // the hand-over row, which goes back.
    void endBeforeWorkingCopy();
    // The ADMIN row back to the frame program, with no box: nobody is left to read one.
    void handBackQuietly();
    // The same through SQLite alone, for the end without a display (writeAtTheEnd).
    void handBackAtTheEnd();
    // A pump found the display connection gone: the operation under way stops at its next row, as at
    // the end of the session, and the end follows when Qt looks at the connection again.
    void displayLost();
    // Whether the end without a display keeps the working copy: as a terminate signal at the same
    // moment would (changes, a command at work, a box waiting for its answer, a start that had not
    // replaced an interrupted run's copy yet).
    bool keepsWorkingCopyWithoutDisplay() const;

    Environment& m_environment;
    DialogService& m_dialogs;

    QString m_PROJEKT;
    QString m_PROJEKTSPFAD;
    QString m_BEARBEITER;
    int m_SPRACHE = 0;
    QString m_DEZIMALPUNKT;
    bool m_GEAENDERT = false;
    bool m_RUECKKEHR = false;
    QString m_tag;
    // ADMIN.PROG names this program and is to be handed back when the start-up ends early.
    bool m_handedOver = false;
    // Where the row is and whose it is, for handBackAtTheEnd(): taken when the row is written.
    QByteArray m_archiveFile;
    QByteArray m_archiveUser;

    std::unique_ptr<Connection> m_cnnARCHIV;
    std::unique_ptr<Connection> m_cnnX_V;
    std::unique_ptr<Connection> m_cnnX;

    QMdiArea* m_mdiArea = nullptr;
    PanelStatusBar* m_stbMAIN = nullptr;
    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QMenu*> m_menus;
    QHash<int, std::function<void()>> m_panelCommands;
    QHash<QString, QMetaObject::Connection> m_menuCommands;
    QPointer<mdiAUTOSTART> m_startScreen;
    QPointer<QMdiSubWindow> m_startScreenWindow;
    std::unique_ptr<ProgressBarIndicator> m_progress;
    // Until the start-up has shown the window.
    std::unique_ptr<FontDatabaseLoad> m_fontLoad;

    std::unique_ptr<WorkingCopy> m_workingCopy;
    std::unique_ptr<Shutdown> m_shutdown;
    QPointer<SessionEnd> m_sessionEnd;
    std::unique_ptr<BlockedCloseRequest> m_blockedCloseRequest;
    // close() comes from the program's own code (unload mode 1), not from the close box.
    bool m_closingByCode = false;
    QElapsedTimer m_sessionEndWaiting;
    // Commands running (more than one when a command pumps events and another one starts).
    int m_commandDepth = 0;
    // The frame's own commands on the working copy running (File › Save, Extras › Komprimieren).
    int m_workingCopyCommands = 0;
    // cnnX as the outermost running command found it, and the rows written through it until then.
    std::weak_ptr<void> m_connectionBeforeCommand;
    qint64 m_rowsBeforeCommand = 0;
    // The end came while an operation ran, which was stopped for it.
    bool m_endCameInOperation = false;
    // ... and the working copy was in its work then: it is kept for the next start.
    bool m_operationStopped = false;
    std::function<void(int status)> m_endProcess = [](int status) { ::_exit(status); };
    std::function<bool()> m_letInputGo;
    // The start-up is running; input that reaches the window meanwhile is held until it has finished.
    bool m_starting = false;
    QList<std::function<void()>> m_heldInput;
    bool m_unloaded = false;
    // The start prepares the working copy, and what stood at its path before (an interrupted run's copy).
    bool m_preparing = false;
    std::optional<FileSystem::Identity> m_copyBeforeStart;
    // Another run of the program for this user holds the working copy: this start ends.
    bool m_anotherRunOwnsWorkingCopy = false;
    // The working copy holds another project's unsaved data, or its lock cannot be taken: this
    // start ends, and no run is left behind for the frame program to see.
    bool m_workingCopyRefused = false;
};

} // namespace plova
