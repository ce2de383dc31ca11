/*
 * Builds a suite on disk below one temporary folder and hands out paths and connections to it. The
 * constructor creates the folders, databases and settings that the options ask for; the path
 * methods work from the same root and options, so they lead to what was built. configure() then
 * points an Environment at the result, and the open methods give the caller a new connection on
 * each call. A VbError during the build is kept as text in m_error and skips the remaining steps.
 */
#include "SuiteFixture.h"

#include "DemoSamples.h"
#include "SuiteBuilder.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace plova::test {

using suite::SuiteBuilder;

SuiteFixture::SuiteFixture() : SuiteFixture(Options()) {}

SuiteFixture::SuiteFixture(const Options& options) : m_options(options)
{
    // Without a folder nothing is built; the object still exists, with m_error telling why.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return;
    }
    try {
        const SuiteBuilder builder(suiteFolder());
        QDir().mkpath(programFolder());
        if (m_options.templateDatabase) {
            // The template the build made, so that the tests run on what is installed; else from the script.
            const QString built = qEnvironmentVariable("PLOVA_PROGRAM_DIR") + QStringLiteral("/PLOVA.mdb");
            SuiteBuilder::createTemplate(programFolder(), QFileInfo::exists(built) ? built : QString());
        }
        // Developer mode gets no shared databases, and so neither an administration row nor a
        // settings file from here.
        if (!m_options.developerMode && m_options.sharedDatabases) {
            builder.createSharedDatabases();
            if (m_options.adminRow) {
                suite::AdminRow row;
                row.user = m_options.user;
                row.projectsFolder = projectsFolder();
                row.project = m_options.project;
                row.editor = m_options.editor;
                // The row goes into a shared database, so this has to follow
                // createSharedDatabases().
                builder.writeAdminRow(row);
            }
            Settings settings;
            // The same file that configure() gives the environment, which is how the program under
            // test learns the database folder.
            settings.setFile(settingsFile());
            settings.setDatabasePath(databaseFolder());
        }
        if (m_options.projectFolder) {
            // Without the database option the project folder exists but stays empty.
            if (m_options.projectDatabase)
                SuiteBuilder::createProject(projectFolder(), m_options.demoSamples);
            else
                QDir().mkpath(projectFolder());
        }
    } catch (const VbError& error) {
        m_error = error.description();
    }
}

SuiteFixture::~SuiteFixture() = default;

QString SuiteFixture::root() const
{
    return m_dir.path();
}

QString SuiteFixture::suiteFolder() const
{
    return root() + QStringLiteral("/suite");
}

QString SuiteFixture::programFolder() const
{
    return suiteFolder() + (m_options.developerMode ? QStringLiteral("/SOURCE") : QStringLiteral("/PLOVA"));
}

QString SuiteFixture::databaseFolder() const
{
    return SuiteBuilder(suiteFolder()).databaseFolder();
}

QString SuiteFixture::projectsFolder() const
{
    // In developer mode projects lie directly in the suite folder, beside SOURCE.
    return m_options.developerMode ? suiteFolder() : SuiteBuilder(suiteFolder()).projectsFolder();
}

QString SuiteFixture::projectFolder() const
{
    // Developer mode ignores the project option: the path is then suite/TE0000.00 below the root.
    return projectsFolder() + QLatin1Char('/') +
           (m_options.developerMode ? QStringLiteral("TE0000.00") : m_options.project);
}

QString SuiteFixture::projectDatabase() const
{
    return projectFolder() + QStringLiteral("/PLOVA.mdb");
}

QString SuiteFixture::templateDatabase() const
{
    // Same file name as the project's database; only the folder tells the two apart.
    return programFolder() + QStringLiteral("/PLOVA.mdb");
}

QString SuiteFixture::archiveDatabase() const
{
    return SuiteBuilder(suiteFolder()).archiveDatabase();
}

QString SuiteFixture::presetsDatabase() const
{
    return SuiteBuilder(suiteFolder()).presetsDatabase();
}

QString SuiteFixture::settingsFile() const
{
    return root() + QStringLiteral("/settings.ini");
}

QString SuiteFixture::workingCopy() const
{
    // Only the path: the constructor makes neither this user folder nor the copy.
    return suiteFolder() + QStringLiteral("/BENUTZER/") + m_options.user + QStringLiteral("/PLOVA.mdb");
}

void SuiteFixture::configure(Environment& environment) const
{
    environment.setProgramFolder(programFolder());
    environment.settings().setFile(settingsFile());
    environment.setUserName(m_options.user);
}

std::unique_ptr<Connection> SuiteFixture::openProject(int language) const
{
    return std::make_unique<Connection>(projectDatabase(), Connection::projectTables(), QStringLiteral("project"),
                                        language);
}

std::unique_ptr<Connection> SuiteFixture::openArchive() const
{
    return std::make_unique<Connection>(archiveDatabase(), Connection::archiveTables(), QStringLiteral("archive"));
}

QString SuiteFixture::prog() const
{
    // The temporary connection lasts until the end of the whole expression, so it is open while
    // the value is read and closed before the caller gets the text.
    return openArchive()
        ->scalar(QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?"), {Variant(m_options.user)})
        .toMessageText();
}

std::unique_ptr<Connection> SuiteFixture::openPresets() const
{
    return std::make_unique<Connection>(presetsDatabase(), Connection::presetTables(), QStringLiteral("presets"));
}

std::unique_ptr<Connection> SuiteFixture::openTemplate() const
{
    return std::make_unique<Connection>(templateDatabase(), Connection::projectTables(), QStringLiteral("template"));
}

QString SuiteFixture::activeDemoSample()
{
    return QString::fromUtf8(suite::DemoSamples::activeSample());
}

int SuiteFixture::demoSampleCount()
{
    return suite::DemoSamples::count();
}

} // namespace plova::test
