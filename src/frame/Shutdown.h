#pragma once

#include <QString>

#include <functional>

namespace plova {

class Connection;
class MainServices;
class WorkingCopy;

// Why the main window is closing, as the close request learns it.
enum class UnloadMode : int
{
    ControlMenu = 0, // the window's close box or control menu
    Code = 1,        // the program's own code: "&Schließen", "&Beenden", Alt+Q
    SessionEnd = 2,  // the user logs off or the system shuts down
    TaskManager = 3, // ended from outside (e.g. a terminate signal)
};

// The rules of the program's end: the close request with its save question and
// the start of the frame program, and the unload that hands the user's ADMIN
// row back, closes the connections and deletes the working copy. The working
// copy is only deleted when it holds nothing that is still to be saved, or the
// user chose not to save it: after a failed save and at a session end with
// unsaved changes it stays for the next start, which offers it.
class Shutdown
{
public:
    // What the end needs of the main window beyond MainServices.
    struct Host
    {
        // The current caption of a menu item, "&" included.
        std::function<QString(const QString& item)> caption;
        // Unloads every other window of the program.
        std::function<void()> unloadWindows;
        // The program runs without the frame program (no ADMIN, no shared
        // databases).
        std::function<bool()> developerMode;
        // cnnARCHIV; nullptr when it is not open.
        std::function<Connection*()> archive;
        // Closes and releases cnnARCHIV and cnnX_V.
        std::function<void()> closeSharedConnections;
        // Closes and releases cnnX.
        std::function<void()> closeWorkingConnection;
        // Asked first when the user quits: whether input still open in a window may go (it may be
        // saved on the way). false keeps the program running. Not asked at a session end.
        std::function<bool()> letInputGo;
    };

    // How long after the end of the session was first heard the hand-over row still waits for another
    // program's lock on ARCHIV.mdb; past that it stays as it is, as after any run that ended.
    static constexpr int HandBackAfterTheEndMilliseconds = 1000;

    Shutdown(MainServices& main, WorkingCopy& workingCopy, Host host);

    // MDIForm_QueryUnload: answers the cancel flag; true keeps the program
    // running with its state unchanged. RUECKKEHR: the frame program is to be
    // started again.
    bool MDIForm_QueryUnload(UnloadMode mode, bool RUECKKEHR);
    // MDIForm_Unload: runs after a close request that was not cancelled. The
    // caller then ends the process. Once the session has ended it shows no box,
    // and a step that fails does not keep the steps after it from running.
    void MDIForm_Unload();

    // Whether the last close request left the working copy to be kept at the
    // unload.
    bool keepsWorkingCopy() const;

    // The program is ended while an operation ran; the operation has stopped
    // short. The close request then asks nothing, and the working copy stays
    // for the next start with whatever the run left in it.
    void setOperationStopped(bool stopped) { m_operationStopped = stopped; }

    // The frame program: KALDOR in the suite folder.
    QString frameProgram() const;

    static QString saveQuestion(int language, const QString& project);
    static QString notSavedMessage(int language, const QString& project, const QString& workingCopy);
    // After a failed save when the file at the working copy's path is no longer the one cnnX has open.
    static QString notSavedStayingMessage(int language, const QString& project, const QString& workingCopy);

private:
    // The file at the working copy's path is not the one cnnX has open (removed, or another run's).
    bool workingCopyReplaced() const;
    // The user's row handed back through a connection of its own to the archive the path names now,
    // waiting a moment at most for another program's lock; not written, it stays as it is.
    void handBackByPath(const QString& archive) const;

    MainServices& m_main;
    WorkingCopy& m_workingCopy;
    Host m_host;
    // The user answered No to the save question: the changes are to go.
    bool m_discardChanges = false;
    bool m_operationStopped = false;
};

} // namespace plova
