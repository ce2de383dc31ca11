#include "SessionEnd.h"

#include "platform/DisplayConnection.h"
#include "platform/EndOfSession.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace plova {

namespace {

// The signal handler may only mark the end for the waits and write a byte; the event loop reads it
// and does the work. Neither end blocks: a burst of signals that fills the socket loses bytes, not
// the handler's return.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // The signal may land between a system call of the code it interrupts and that code's look at
    // errno.
    const int interrupted = errno;
    EndOfSession::signalArrived();
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
    errno = interrupted;
}

const int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The objects alive, the newest last: it is the one asked. Never destroyed, since exit() asks it after
// the static destructors. With whether the end without a display is running (a message or an exit()
// on its way must not start it again), it belongs to the thread that makes the objects, the
// window's: messages and exit() from other threads leave them alone.
std::vector<SessionEnd*>& liveObjects()
{
    static auto* const objects = new std::vector<SessionEnd*>;
    return *objects;
}

SessionEnd* newestObject()
{
    const std::vector<SessionEnd*>& objects = liveObjects();
    return objects.empty() ? nullptr : objects.back();
}

// Takes every byte the handler has written; true when there was one.
bool takeSignals()
{
    bool taken = false;
    char bytes[64];
    while (g_signalPipe[1] >= 0 && ::read(g_signalPipe[1], bytes, sizeof bytes) > 0)
        taken = true;
    return taken;
}

bool g_endingWithoutDisplay = false;
std::thread::id g_windowThread;
// Messages of every thread pass through onMessage on their way to it.
std::atomic<QtMessageHandler> g_previousHandler = nullptr;

// What Qt's X11 platform says, from the window thread's event processing, right before it calls
// exit() for a display connection that broke. Every other message, on whatever thread and under
// whatever lock of Qt's or SQLite's it is given, leaves the end alone.
bool displayConnectionBroke(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")) &&
           DisplayConnection::lost();
}

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    // Once per process: neither can be taken back, and the newest object is asked.
    static const bool hooked = [] {
        g_windowThread = std::this_thread::get_id();
        // The handler in place is taken before this one comes: meanwhile Qt's own prints what comes.
        g_previousHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(&SessionEnd::onMessage);
        return std::atexit(&SessionEnd::onExit) == 0;
    }();
    Q_UNUSED(hooked);
    liveObjects().push_back(this);
    listenFromNowOn();
    if (g_signalPipe[1] >= 0) {
        m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::readSignal);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEnd::commitData, Qt::DirectConnection);
}

SessionEnd::~SessionEnd()
{
    std::vector<SessionEnd*>& objects = liveObjects();
    std::erase(objects, this);
    // The signals stay the program's: one that comes now, while the process ends, must not kill it
    // half way. A later session of the process (the tests make several) starts with nothing heard.
    if (objects.empty()) {
        EndOfSession::forget();
        takeSignals();
    }
}

void SessionEnd::listenFromNowOn()
{
    static const bool listening = [] {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
            g_signalPipe[0] = g_signalPipe[1] = -1;
            return false;
        }
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : handledSignals)
            ::sigaction(signal, &action, nullptr);
        return true;
    }();
    Q_UNUSED(listening);
}

void SessionEnd::raiseTerminate()
{
    ::raise(SIGTERM);
}

void SessionEnd::readSignal()
{
    // Every object listens; the bytes go to the one that reads them first, the request to the newest.
    // A burst of signals is one request, and a request while the end runs (this one, or the end
    // without a display) is the same end: the handler has marked it for the waits, nothing more.
    if (!takeSignals())
        return;
    SessionEnd* const asked = newestObject();
    if (!asked || asked->m_sent || g_endingWithoutDisplay)
        return;
    asked->m_sent = true;
    emit asked->ending(UnloadMode::TaskManager);
}

void SessionEnd::hearEarlierEnd()
{
    takeSignals();
    if (m_sent || !EndOfSession::heard())
        return;
    m_sent = true;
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
    SessionEnd* const current = newestObject();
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
    if (const QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, text);
    if (std::this_thread::get_id() == g_windowThread && newestObject() && !g_endingWithoutDisplay &&
        displayConnectionBroke(type, text))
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
