#include "Desktop.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plova::test {

namespace {

// The window list a property of the root window holds.
QList<unsigned long> rootWindowList(const char* property)
{
    QList<unsigned long> windows;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return windows;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* list = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            windows.append(list[i]);
    }
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return windows;
}

} // namespace

Desktop::~Desktop()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(2000))
            m_windowManager.kill();
        m_windowManager.waitForFinished(2000);
    }
}

bool Desktop::startWindowManager()
{
    for (const char* tool : {"openbox", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            qWarning("%s is needed", tool);
            return false;
        }
    }
    m_windowManager.setProgram(QStringLiteral("openbox"));
    m_windowManager.setArguments({QStringLiteral("--sm-disable")});
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.start();
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // The window manager claims the screen before it has finished starting, and a window mapped
    // meanwhile may stay unmanaged: it is up once it manages a window of our own, which is mapped again
    // until it does.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    bool managed = false;
    QElapsedTimer clock;
    clock.start();
    while (!managed && clock.elapsed() < 60000 && m_windowManager.state() == QProcess::Running) {
        XUnmapWindow(display, probe);
        XMapWindow(display, probe);
        XSync(display, False);
        for (int i = 0; i < 15 && !managed; ++i) {
            QThread::msleep(20);
            managed = rootWindowList("_NET_CLIENT_LIST").contains(probe);
        }
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    XCloseDisplay(display);
    return managed;
}

QList<unsigned long> Desktop::stacking()
{
    return rootWindowList("_NET_CLIENT_LIST_STACKING");
}

QList<unsigned long> Desktop::visibleWindows(const QString& title)
{
    QList<unsigned long> windows;
    const QString found =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
    for (const QString& line : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows.append(line.trimmed().toULong());
    return windows;
}

QString Desktop::xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // A minute: xdotool on a busy machine may take seconds, and --sync waits for the X server.
    if (!process.waitForFinished(60000))
        process.kill();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace plova::test
