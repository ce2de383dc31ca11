#include "SessionEnd.h"

#include "platform/DisplayConnection.h"
#include "platform/EndOfSession.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace plova {

namespace {

// The signal handler may only mark the end for the waits and write a byte; the event loop reads it
// and does the work.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    EndOfSession::signalArrived();
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}

const int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The object whose end runs when the process is ended under the program, and whether that end is
// running (a message or an exit() on its way must not start it again). Both belong to the thread
// that makes the objects, the window's: messages and exit() from other threads leave them alone.
SessionEnd* g_current = nullptr;
bool g_endingWithoutDisplay = false;
std::thread::id g_windowThread;
QtMessageHandler g_previousHandler = nullptr;

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    // Once per process: neither can be taken back, and the newest object is asked.
    static const bool hooked = [] {
        g_windowThread = std::this_thread::get_id();
        g_previousHandler = qInstallMessageHandler(&SessionEnd::onMessage);
        return std::atexit(&SessionEnd::onExit) == 0;
    }();
    Q_UNUSED(hooked);
    g_current = this;
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
    if (g_signalPipe[1] >= 0) {
        m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::readSignal);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : handledSignals)
            ::sigaction(signal, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEnd::commitData, Qt::DirectConnection);
}

SessionEnd::~SessionEnd()
{
    if (g_current == this)
        g_current = nullptr;
    EndOfSession::forget();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

void SessionEnd::raiseTerminate()
{
    ::raise(SIGTERM);
}

void SessionEnd::readSignal()
{
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
    if (m_sent)
        return;
    m_sent = true;
    // A second request while the shutdown runs ends the process the system's way.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
    emit ending(UnloadMode::TaskManager);
}

void SessionEnd::setEndWithoutDisplay(std::function<void()> end)
{
    m_endWithoutDisplay = std::move(end);
}

void SessionEnd::endWithoutDisplayNow()
{
    if (std::this_thread::get_id() != g_windowThread)
        return;
    SessionEnd* const current = g_current;
    if (!current || g_endingWithoutDisplay || !current->m_endWithoutDisplay)
        return;
    g_endingWithoutDisplay = true;
    // A copy: the end may let go of what holds it.
    const std::function<void()> end = current->m_endWithoutDisplay;
    end();
    g_endingWithoutDisplay = false;
}

// Qt warns before it ends the process for a broken display connection; nothing is destroyed yet.
void SessionEnd::onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    if (std::this_thread::get_id() == g_windowThread && g_current && !g_endingWithoutDisplay &&
        DisplayConnection::lost())
        endWithoutDisplayNow();
}

void SessionEnd::onExit()
{
    endWithoutDisplayNow();
}

void SessionEnd::commitData(QSessionManager& manager)
{
    Q_UNUSED(manager);
    if (m_sent)
        return;
    m_sent = true;
    emit ending(UnloadMode::SessionEnd);
}

} // namespace plova
