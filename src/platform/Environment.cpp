#include "Environment.h"

#include "DisplayConnection.h"
#include "LanguageText.h"
#include "VbError.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

namespace plova {

Environment::Environment()
    : m_productName(QStringLiteral("Sarnel")), m_legalCopyright(QStringLiteral("Copyright © 2003")),
      m_settings(std::make_unique<Settings>()), m_fileSystem(std::make_unique<FileSystem>())
{
    if (QCoreApplication::instance())
        m_programFolder = QCoreApplication::applicationDirPath();
    else
        m_programFolder = QDir::currentPath();
}

Environment::~Environment() = default;
Environment::Environment(Environment&&) noexcept = default;
Environment& Environment::operator=(Environment&&) noexcept = default;

Environment Environment::forTests()
{
    Environment environment;
    environment.setWaitEnabled(false);
    environment.setRecordStartsOnly(true);
    environment.setUserName(QStringLiteral("TESTER"));
    const QString programFolder = qEnvironmentVariable("PLOVA_PROGRAM_DIR");
    if (!programFolder.isEmpty())
        environment.setProgramFolder(programFolder);
    return environment;
}

void Environment::setProgramFolder(const QString& folder)
{
    m_programFolder = QDir::fromNativeSeparators(folder);
    while (m_programFolder.size() > 1 && m_programFolder.endsWith(QLatin1Char('/')))
        m_programFolder.chop(1);
}

QString Environment::suiteFolder() const
{
    return FileSystem::parentFolder(m_programFolder);
}

QString Environment::helpFilePath() const
{
    // The menu tests for "PLOVA.hlp", the help command names "PLOVA.HLP": on Linux both mean the one file.
    for (const QString& name : {helpFileName(), programTitle() + QStringLiteral(".hlp")}) {
        const QString path = FileSystem::buildPath(m_programFolder, name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

void Environment::setVersion(int major, int minor, int revision)
{
    m_versionMajor = major;
    m_versionMinor = minor;
    m_versionRevision = revision;
}

QString Environment::versionText() const
{
    return QStringLiteral("%1.%2.%3").arg(m_versionMajor).arg(m_versionMinor).arg(m_versionRevision);
}

QString Environment::isoLanguageName() const
{
    const QString name = locale().name(); // "de_DE"
    return name.section(QLatin1Char('_'), 0, 0);
}

QString Environment::decimalSeparator() const
{
    return locale().decimalPoint();
}

QString Environment::loginName()
{
    // The account of the running process first; the variables only when the account has no entry.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    for (const char* variable : {"LOGNAME", "USER"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString Environment::userNameFrom(const QString& login)
{
    const QString trimmed = login.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("UNBEK.") : trimmed.toUpper();
}

QString Environment::userName() const
{
    return userNameFrom(m_userName ? *m_userName : loginName());
}

namespace {

// Counts a pump for pumping() while it runs.
class Pump
{
public:
    explicit Pump(int& depth) : m_depth(depth) { ++m_depth; }
    ~Pump() { --m_depth; }
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;

private:
    int& m_depth;
};

// Input held back by a pump without user input sits in the platform's queue, and nothing hands it
// on until the next event arrives from outside: a click whose release came during a wait would wait
// for the next mouse move. Waking the event loop makes it deliver what it holds as soon as it runs.
void deliverHeldInput()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

// Whether a modal dialog of the whole program keeps input from the window: Qt gives a window that
// such a dialog blocks no clicks, keys or close requests. The dialog's own windows are not blocked.
bool blockedByModalDialog(const QWidget* window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->windowModality() != Qt::ApplicationModal)
        return false;
    for (const QWidget* owner = window; owner; owner = owner->parentWidget()) {
        if (owner == modal)
            return false;
    }
    return true;
}

// Input is held back only while a window of the program could take it. The window system holds its
// close request (the close box, the window manager's close) with the input, so a pump that holds
// input would keep the end of the session from the program until the operation is over. While every
// window refuses input (a command has disabled the main window, and with it the windows it owns; a
// modal dialog at work has disabled itself, and blocks the others), there is nothing to hold: clicks
// and keys reach disabled windows, which ignore them, and the close request gets through.
QEventLoop::ProcessEventsFlags pumpFlags()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QEventLoop::ExcludeUserInputEvents;
    bool shown = false;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (window->isEnabled() && !blockedByModalDialog(window))
            return QEventLoop::ExcludeUserInputEvents;
        shown = true;
    }
    return shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

} // namespace

bool Environment::displayGone()
{
    if (m_displayLost)
        return true;
    if (!DisplayConnection::lost())
        return false;
    m_displayLost = true;
    if (m_whenDisplayLost)
        m_whenDisplayLost();
    requestStop();
    return true;
}

void Environment::wait(int ms)
{
    if (ms <= 0)
        return;
    m_waited += ms;
    if (!m_waitEnabled || m_stopRequested)
        return;
    const Pump pump(m_pumpDepth);
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !m_stopRequested) {
        if (displayGone())
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(pumpFlags(), 10);
        if (m_stopRequested)
            break;
        QThread::msleep(
            static_cast<unsigned long>(std::min<qint64>(10, std::max<qint64>(deadline.remainingTime(), 0))));
    }
    deliverHeldInput();
}

void Environment::processEvents()
{
    if (!QCoreApplication::instance())
        return;
    const Pump pump(m_pumpDepth);
    if (displayGone())
        return;
    QCoreApplication::processEvents();
}

void Environment::letWindowsPaint()
{
    if (!QCoreApplication::instance())
        return;
    {
        const Pump pump(m_pumpDepth);
        if (displayGone())
            return;
        QCoreApplication::processEvents(pumpFlags());
    }
    deliverHeldInput();
}

bool Environment::startProgram(const QString& path, const QStringList& arguments)
{
    m_started.append(path);
    if (m_recordStartsOnly)
        return true;
    return QProcess::startDetached(path, arguments, FileSystem::parentFolder(path));
}

void Environment::openDocument(const QString& path, int language)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw VbError(ErrorNumber::FileNotFound,
                      VbError::standardDescription(ErrorNumber::FileNotFound, language) + QStringLiteral(": ") + path);
    m_openedDocuments.append(file.absoluteFilePath());
    if (m_recordStartsOnly)
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        throw VbError(ErrorNumber::CannotCreateObject,
                      byLanguage(language, QStringLiteral("No program is set up for the document \"%1\"."),
                                 QStringLiteral("Für das Dokument \"%1\" ist kein Programm eingerichtet."))
                          .arg(path));
}

} // namespace plova
