#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace plova::test {

// A desktop in the virtual X server a display test runs in: a window manager (openbox) that
// decorates, stacks and closes windows as a user's desktop does, and what the X server says of the
// windows on it.
class Desktop
{
public:
    Desktop() = default;
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts openbox and waits until it manages the screen; false when it does not come up or
    // openbox or xdotool is not installed.
    bool startWindowManager();

    // The top-level windows the window manager manages, from the bottom to the top of the stack.
    static QList<unsigned long> stacking();
    // The visible windows whose title matches the regular expression, as xdotool finds them.
    static QList<unsigned long> visibleWindows(const QString& title);
    // Runs xdotool with the arguments and waits for it; its standard output.
    static QString xdotool(const QStringList& arguments);

private:
    QProcess m_windowManager;
};

} // namespace plova::test
