#pragma once

// A main window on a developer-mode suite in a temporary folder, with scripted boxes and the test
// environment, for the tests of the main window's state, menus and status bar.

#include "frmMAIN.h"

#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/ScriptedDialogService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace plova::test {

inline QString templateDatabase()
{
    return QDir(qEnvironmentVariable("PLOVA_PROGRAM_DIR")).filePath(QStringLiteral("PLOVA.mdb"));
}

// <tmp>/Source/PLOVA holds the program and its template, <tmp>/Source/TE0000.00 the project.
struct DeveloperSuite
{
    QTemporaryDir dir;
    QString suiteFolder;
    QString programFolder;
    QString projectDatabase;

    DeveloperSuite()
    {
        suiteFolder = dir.filePath(QStringLiteral("Source"));
        programFolder = suiteFolder + QStringLiteral("/PLOVA");
        const QString project = suiteFolder + QStringLiteral("/TE0000.00");
        QDir().mkpath(programFolder);
        QDir().mkpath(project);
        projectDatabase = project + QStringLiteral("/PLOVA.mdb");
        QFile::copy(templateDatabase(), programFolder + QStringLiteral("/PLOVA.mdb"));
        QFile::copy(templateDatabase(), projectDatabase);
    }

    QString workingCopy(const QString& user) const
    {
        return suiteFolder + QStringLiteral("/BENUTZER/") + user + QStringLiteral("/PLOVA.mdb");
    }
};

struct MainFixture
{
    Environment env = Environment::forTests();
    ScriptedDialogService boxes;
    std::unique_ptr<frmMAIN> main;

    MainFixture(const QString& programFolder, const QString& locale = QStringLiteral("de_DE"),
                const QString& settingsFile = QString())
    {
        env.setProgramFolder(programFolder);
        env.setLocale(QLocale(locale));
        env.settings().setFile(settingsFile.isEmpty() ? programFolder + QStringLiteral("/settings.ini") : settingsFile);
        main = std::make_unique<frmMAIN>(env, boxes);
    }

    QString unexpected() const { return boxes.unexpectedDescription(); }
};

} // namespace plova::test
