/*
 * Builds the folders and databases of a suite and fills in the rows a demo needs. prepareDemo runs
 * the whole sequence: shared databases first, then the user's ADMIN row, which needs the archive,
 * then the demo project and last the settings value. Each step first looks for what it would make,
 * so a second run adds only what is missing. The paths all derive from the suite folder fixed in
 * the constructor, while the static functions take their folder from the caller.
 */
#include "SuiteBuilder.h"

#include "DatabaseFactory.h"
#include "DemoSamples.h"
#include "platform/Connection.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plova::suite {

namespace {

// The builder writes files nobody else has open yet; it need not wait for the disk at every commit.
void writeQuickly(Connection& db)
{
    // SQLite keeps this setting per connection and does not let it change inside a transaction, so
    // each new connection needs this call before it begins one.
    db.execute(QStringLiteral("PRAGMA synchronous=OFF"));
}

// mkpath also makes missing parent folders and succeeds when the folder exists, so repeated calls
// do no harm.
void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw VbError(ErrorNumber::PathNotFound,
                      QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(path));
}

// One import preset of a shear-box data logger: a header ended by a marker line, then one
// tab-separated line per reading with date, time, normal force and shear displacement.
void writeDemoPreset(Connection& presets)
{
    presets.execute(QStringLiteral("INSERT INTO [PLOVA_VE1] ([IDK],[AKVK],[ZL],[DATUM],[UHRZEIT],[KENZ1NR],"
                                   "[KENZ1KZ],[TZS],[TZZ]) VALUES (?,?,?,?,?,?,?,?,?)"),
                    {Variant(std::int32_t(1)), Variant("Rahmenscherversuch"), Variant(std::int16_t(4)),
                     Variant("TT.MM.JJJJ"), Variant("hh:mm:ss"), Variant::null(), Variant("Messwerte"),
                     Variant("<TAB>"), Variant::null()});
    struct Slot
    {
        const char* column;
        int position;
        double factor;
    };
    // Positions count from 0 along the logger's line: date 0, time 1, force 2, displacement 3.
    const Slot presetSlots[] = {{"DATUM", 0, 1.0}, {"ZEIT", 1, 1.0}, {"KRAFT", 2, 0.001}, {"WEG", 3, 1.0}};
    for (int i = 0; i < 4; ++i) {
        presets.execute(QStringLiteral("INSERT INTO [PLOVA_VE2] ([IDK],[MNR],[SPALTE],[POSITION],[PRAEFIX],"
                                       "[SUFFIX],[FAKTOR],[FORMAT]) VALUES (?,?,?,?,?,?,?,?)"),
                        {Variant(std::int32_t(1)), Variant(std::int16_t(i)), Variant(presetSlots[i].column),
                         Variant(std::int32_t(presetSlots[i].position)), Variant::null(), Variant::null(),
                         Variant(static_cast<float>(presetSlots[i].factor)), Variant::null()});
    }
}

} // namespace

// The path is made absolute once, so a later change of the working directory does not move the
// suite. From /home, "a/../b" gives /home/b.
SuiteBuilder::SuiteBuilder(const QString& suiteFolder) : m_suite(QDir::cleanPath(QDir(suiteFolder).absolutePath())) {}

QString SuiteBuilder::programFolder() const
{
    return m_suite + QStringLiteral("/PLOVA");
}

QString SuiteBuilder::databaseFolder() const
{
    return m_suite + QStringLiteral("/DB");
}

QString SuiteBuilder::projectsFolder() const
{
    return m_suite + QStringLiteral("/PROJEKTE");
}

QString SuiteBuilder::archiveDatabase() const
{
    return databaseFolder() + QStringLiteral("/ARCHIV.mdb");
}

QString SuiteBuilder::presetsDatabase() const
{
    return databaseFolder() + QStringLiteral("/VORGABE.mdb");
}

QString SuiteBuilder::projectFolder(const QString& project) const
{
    return projectsFolder() + QLatin1Char('/') + project;
}

QString SuiteBuilder::projectDatabase(const QString& project) const
{
    return projectFolder(project) + QStringLiteral("/PLOVA.mdb");
}

void SuiteBuilder::createTemplate(const QString& programFolder, const QString& templateSource)
{
    makeFolder(programFolder);
    const QString target = programFolder + QStringLiteral("/PLOVA.mdb");
    // Both ways fail when the target already exists: create() throws, and QFile::copy returns
    // false instead of overwriting.
    if (templateSource.isEmpty()) {
        DatabaseFactory::create(target, Schema::Project);
    } else if (!QFile::copy(templateSource, target)) {
        throw VbError(ErrorNumber::FileNotFound,
                      QStringLiteral("Die leere Datenbank \"%1\" kann nicht nach \"%2\" kopiert werden.")
                          .arg(templateSource, target));
    } else {
        // A copy takes over the permissions of its source, so one made from a read-only template
        // would otherwise be read-only too.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
}

void SuiteBuilder::createSharedDatabases() const
{
    makeFolder(databaseFolder());
    if (!QFileInfo::exists(archiveDatabase()))
        DatabaseFactory::create(archiveDatabase(), Schema::Archive);
    // The preset is written only into a newly made file, so presets already there are neither
    // changed nor doubled.
    if (!QFileInfo::exists(presetsDatabase())) {
        DatabaseFactory::create(presetsDatabase(), Schema::Presets);
        Connection presets(presetsDatabase(), Connection::presetTables(), QStringLiteral("suite"));
        writeQuickly(presets);
        writeDemoPreset(presets);
    }
}

void SuiteBuilder::writeAdminRow(const AdminRow& row) const
{
    Connection archive(archiveDatabase(), Connection::archiveTables(), QStringLiteral("suite"));
    writeQuickly(archive);
    archive.beginTransaction();
    try {
        // Deleting and inserting in one transaction means an error in the insert brings the user's
        // old row back.
        archive.execute(QStringLiteral("DELETE FROM [ADMIN] WHERE [BENUTZER]=?"), {Variant(row.user)});
        archive.execute(QStringLiteral("INSERT INTO [ADMIN] ([BENUTZER],[PROG],[PROJEKTSPFAD],[PROJEKT],[BEARBEITER]) "
                                       "VALUES (?,?,?,?,?)"),
                        {Variant(row.user), Variant(row.program), Variant(row.projectsFolder), Variant(row.project),
                         Variant(row.editor)});
        archive.commitTransaction();
    } catch (...) {
        archive.rollbackTransaction();
        throw;
    }
}

void SuiteBuilder::createProject(const QString& projectFolder, bool withDemoSamples)
{
    makeFolder(projectFolder);
    const QString path = projectFolder + QStringLiteral("/PLOVA.mdb");
    // Stays outside the try block: if the file already exists this throws, and the handler below
    // must not delete that existing project.
    DatabaseFactory::create(path, Schema::Project);
    if (withDemoSamples) {
        try {
            // Declared inside the try block so that the connection is closed before the handler
            // removes the file.
            Connection project(path, Connection::projectTables(), QStringLiteral("suite"));
            writeQuickly(project);
            DemoSamples::fill(project);
        } catch (...) {
            // A project without its samples would be taken for a finished demo next time.
            QFile::remove(path);
            throw;
        }
    }
}

QString SuiteBuilder::prepareDemo(const QString& user, Settings& settings) const
{
    QStringList report;
    makeFolder(m_suite);
    makeFolder(projectsFolder());

    // Has to be asked before the next call, after which both files exist.
    const bool hadShared = QFileInfo::exists(archiveDatabase()) && QFileInfo::exists(presetsDatabase());
    createSharedDatabases();
    if (!hadShared)
        report << QStringLiteral("shared databases made in %1").arg(databaseFolder());

    // The inner block closes this connection before writeAdminRow opens its own to the same file.
    bool hasRow = false;
    {
        Connection archive(archiveDatabase(), Connection::archiveTables(), QStringLiteral("suite"));
        const RecordSet rows(archive, QStringLiteral("SELECT * FROM [ADMIN] WHERE [BENUTZER]=?"), {Variant(user)});
        hasRow = !rows.atEnd();
    }
    if (!hasRow) {
        AdminRow row;
        row.user = user;
        row.projectsFolder = projectsFolder();
        row.project = demoProject();
        row.editor = demoEditor();
        writeAdminRow(row);
        report << QStringLiteral("hand-over row written for user %1").arg(user);
    }

    if (!QFileInfo::exists(projectDatabase(demoProject()))) {
        createProject(projectFolder(demoProject()), true);
        report << QStringLiteral("project %1 made with %2 samples").arg(demoProject()).arg(DemoSamples::count());
    }

    // Comes last, so an error in an earlier step leaves the user's setting as it was.
    settings.setDatabasePath(databaseFolder());
    report << QStringLiteral("database folder setting: %1").arg(databaseFolder());
    return report.join(QLatin1Char('\n'));
}

} // namespace plova::suite
