#pragma once

#include "Shutdown.h"

#include <QObject>

class QSessionManager;
class QSocketNotifier;

namespace plova {

// Tells the main window when the program is being ended from outside: the desktop session ends
// (the user logs off, the system shuts down) or the process is asked to terminate (SIGTERM,
// SIGHUP, SIGINT: the task manager's way on this system). The main window then shuts down as for
// those unload modes instead of dying with its working copy half handled.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

    // Sends one of the handled signals to this process; for the tests of the whole path.
    static void raiseTerminate();

signals:
    void ending(plova::UnloadMode mode);

private:
    void readSignal();
    void commitData(QSessionManager& manager);

    QSocketNotifier* m_notifier = nullptr;
    bool m_sent = false;
};

} // namespace plova
