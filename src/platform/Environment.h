#pragma once

#include "FileSystem.h"
#include "Settings.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace plova {

// The program's environment: its own folder and names, the user, the locale, waiting, starting
// other programs, the settings store and the file system. frmMAIN owns one; other code reaches it
// through MainServices::environment(). Tests use forTests(), which never waits and only records the
// programs it is asked to start.
class Environment
{
public:
    Environment();
    virtual ~Environment();

    // An environment for tests: no waiting, program starts recorded instead of run, the user "TESTER",
    // the program folder PLOVA_PROGRAM_DIR when the test runner sets it.
    static Environment forTests();
    Environment(Environment&&) noexcept;
    Environment& operator=(Environment&&) noexcept;

    // The folder of the executable (settable: developer mode depends on it).
    QString programFolder() const { return m_programFolder; }
    void setProgramFolder(const QString& folder);
    // The parent of the program folder.
    QString suiteFolder() const;
    // Developer mode: the program folder's path names a source tree ("SOURCE", in any case). The
    // program then runs without the frame program, on the project beside it, and the data objects'
    // presets come from the working copy.
    bool developerMode() const { return m_programFolder.contains(QLatin1String("SOURCE"), Qt::CaseInsensitive); }

    QString programTitle() const { return QStringLiteral("PLOVA"); }
    QString executableName() const { return QStringLiteral("PLOVA"); }
    // The help file's name for the help command and its path beside the program.
    QString helpFileName() const { return QStringLiteral("PLOVA.HLP"); }
    // The help file as it exists beside the program (either letter case), empty when there is none.
    QString helpFilePath() const;

    // The program's version information.
    QString productName() const { return m_productName; }
    void setProductName(const QString& name) { m_productName = name; }
    QString legalCopyright() const { return m_legalCopyright; }
    void setLegalCopyright(const QString& text) { m_legalCopyright = text; }
    QString legalTrademarks() const { return m_legalTrademarks; }
    void setLegalTrademarks(const QString& text) { m_legalTrademarks = text; }
    int versionMajor() const { return m_versionMajor; }
    int versionMinor() const { return m_versionMinor; }
    int versionRevision() const { return m_versionRevision; }
    void setVersion(int major, int minor, int revision);
    // "1.0.0"
    QString versionText() const;

    // The user's locale: QLocale(), which is the system's unless a test set another.
    QLocale locale() const { return QLocale(); }
    // For tests: makes the locale the process default, so that the variant conversions and the
    // number formats follow it as well.
    void setLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // "de", "en", ...
    QString isoLanguageName() const;
    QString decimalSeparator() const;

    // The login name in capitals; "UNBEK." when it cannot be read.
    QString userName() const;
    void setUserName(const std::optional<QString>& name) { m_userName = name; }
    // What the system gives as the login name (empty when unreadable); for the tests of the fallback.
    static QString loginName();
    static QString userNameFrom(const QString& login);

    // Waits ms milliseconds while windows keep painting; user input that arrives meanwhile is held
    // and delivered as soon as the wait ends (while every window of the program is disabled, they
    // ignore it, and the window system's close request gets through). A requested stop ends the wait
    // at once.
    void wait(int ms);
    void setWaitEnabled(bool enabled) { m_waitEnabled = enabled; }
    // Total of the waits asked for (also when waiting is off).
    qint64 waitedMilliseconds() const { return m_waited; }

    // The event pump of an operation between two of its rows: pending events run, user input
    // included.
    void processEvents();
    // Lets windows paint and the program's own events run (timers, the end of the session); user
    // input stays held and is delivered as soon as the program is back in its event loop. While
    // every window of the program is disabled, input reaches them and is ignored, and the window
    // system's close request gets through.
    void letWindowsPaint();
    // An operation or a wait is inside one of the pumps above: what an event handler does now
    // happens in the middle of it.
    bool pumping() const { return m_pumpDepth > 0; }

    // The program is being ended: running operations stop at their next row (leaving undone what
    // is unfinished) and waits end at once.
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }

    // The display connection is gone (DisplayConnection::lost): Qt would end the process from inside
    // the next pump above, in the middle of the operation that pumps. The pumps hand Qt nothing from
    // then on and ask for the stop instead, so that the operation stops at its next row as for the end
    // of the session; `told` runs once, inside the pump that found the connection gone, before the
    // stop is asked for.
    void setWhenDisplayLost(std::function<void()> told) { m_whenDisplayLost = std::move(told); }
    bool displayLost() const { return m_displayLost; }

    // Starts another program detached; false when it could not be started.
    bool startProgram(const QString& path, const QStringList& arguments = {});
    void setRecordStartsOnly(bool on) { m_recordStartsOnly = on; }
    const QStringList& startedPrograms() const { return m_started; }

    // Opens a document in the desktop's program for its kind and leaves that program open with it.
    // Throws VbError 53 when the file does not exist, 429 when no program takes it. With starts
    // recorded only (tests) the document is recorded instead of opened.
    // language: the program's (1 English, 3 German), for the message.
    void openDocument(const QString& path, int language);
    const QStringList& openedDocuments() const { return m_openedDocuments; }

    Settings& settings() { return *m_settings; }
    FileSystem& fileSystem() { return *m_fileSystem; }

private:
    // Inside a pump: whether the display connection is gone (told once, and the stop asked for).
    bool displayGone();

    QString m_programFolder;
    QString m_productName;
    QString m_legalCopyright;
    QString m_legalTrademarks;
    int m_versionMajor = 1;
    int m_versionMinor = 0;
    int m_versionRevision = 0;
    std::optional<QString> m_userName;
    bool m_waitEnabled = true;
    qint64 m_waited = 0;
    int m_pumpDepth = 0;
    bool m_stopRequested = false;
    bool m_displayLost = false;
    std::function<void()> m_whenDisplayLost;
    bool m_recordStartsOnly = false;
    QStringList m_started;
    QStringList m_openedDocuments;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<FileSystem> m_fileSystem;
};

} // namespace plova
