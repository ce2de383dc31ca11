#pragma once

#include "Shutdown.h"

#include <QObject>

#include <functional>

class QSessionManager;
class QSocketNotifier;

namespace plova {

// Tells the main window when the program is being ended from outside: the desktop session ends
// (the user logs off, the system shuts down) or the process is asked to terminate (SIGTERM,
// SIGHUP, SIGINT: the task manager's way on this system). The main window then shuts down as for
// those unload modes instead of dying with its working copy half handled.
//
// A desktop sends its requests in bursts: the session's scope gets SIGTERM and SIGHUP right behind
// it, a closed terminal SIGHUP and then SIGTERM, and the X server goes with a logout. The first
// request of any kind is the end; every later one, of any kind and at any moment, is the same end and
// only marks it: the signals stay this program's for the rest of the process (SIGKILL is the way to
// force an end), and the end bounds itself (EndOfSession::boundTheEnd).
//
// One end does not wait for the main window: the display connection breaks (the X server goes away
// with a logout that takes the display with it, a remote session is dropped), and Qt ends the
// process itself, with a warning and exit() from inside the event processing, wherever the program
// was. The end set with setEndWithoutDisplay() then runs at once instead, at that warning of Qt's
// (no other message starts it: another may come while Qt or SQLite holds a lock the end would need),
// or at the latest when exit() begins, before the destructors of whatever was made before the first
// of these objects; any other exit() that comes while it is set takes the same way. What was made
// after that may already be destroyed then: the end uses only what is never destroyed (the registers
// of BackgroundWork and TemporaryFile, SQLite itself through writeAtTheEnd) and the program's own
// objects, which exit() leaves alone.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

    // The signals of the session's end are the program's from now on, for the rest of the process:
    // one that comes before any object listens is heard when the first one does (hearEarlierEnd).
    // The program's main() calls it first, before Qt is made; every object does too.
    static void listenFromNowOn();
    // Sends one of the handled signals to this process; for the tests of the whole path.
    static void raiseTerminate();

    // The session ended before this object was made (a signal since the program's first line): ending
    // is emitted now, once, as for a signal that comes later. Call it once the object is connected.
    void hearEarlierEnd();

    // What runs when the process is ended under the program (above): on the window's thread, which
    // makes these objects, once, and it ends the process itself. Empty: nothing runs. One object of a
    // process is asked: the newest of those alive.
    void setEndWithoutDisplay(std::function<void()> end);

signals:
    void ending(plova::UnloadMode mode);

private:
    void readSignal();
    void commitData(QSessionManager& manager);
    // Runs the end without a display of the newest object, where it may run now.
    static void endWithoutDisplayNow();
    static void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static void onExit();

    QSocketNotifier* m_notifier = nullptr;
    bool m_sent = false;
    std::function<void()> m_endWithoutDisplay;
};

} // namespace plova
