/*
 * Lays out a small suite on disk and connects the real WorkingCopy and Shutdown to it through
 * callbacks that read and change the fixture's own members. A new suite is built and then wired; a
 * fixture on an existing suite is only wired, so several runs can share the same files. After that
 * start() locks, prepares and opens the working connection, which addSample(), pad() and dropPad()
 * need. The checks samples() and prog() open connections of their own and so do not depend on the
 * run's state.
 */
#include "WorkingCopyFixture.h"

#include "platform/LanguageText.h"
#include "platform/RecordSet.h"

#include "SqliteClient.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace plova::test {

namespace {

class PlainProgress : public ProgressIndicator
{
public:
    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }
    int maximum() const override { return m_maximum; }
    void setMaximum(int maximum) override { m_maximum = maximum; }
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }

private:
    int m_value = 0;
    int m_maximum = 100;
    bool m_visible = false;
};

// QFile::copy does not overwrite, so a target that already exists ends the test process just as a
// missing source does.
void copyOrFail(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
}

} // namespace

WorkingCopyFixture::WorkingCopyFixture()
    : m_dir(std::make_shared<QTemporaryDir>()), m_environment(Environment::forTests())
{
    m_suite = m_dir->path();
    build();
    wire();
}

// m_dir is declared before m_suite and therefore already holds the folder when its path is read;
// the parameter is empty by then. Sharing the pointer keeps the folder on disk until the last
// fixture using it is gone.
WorkingCopyFixture::WorkingCopyFixture(std::shared_ptr<QTemporaryDir> suite, int language)
    : m_dir(std::move(suite)), m_suite(m_dir->path()), m_environment(Environment::forTests()), m_language(language)
{
    setProgramLanguage(language);
    wire();
}

WorkingCopyFixture::~WorkingCopyFixture()
{
    // The program language outlives the fixture, so it goes back to German for the next test.
    setProgramLanguage(3);
    // Shutdown refers to the working copy and goes first; the connections their callbacks use go
    // last. Left to the members' own destruction, m_progress would go before both.
    m_shutdown.reset();
    m_workingCopy.reset();
    m_cnnX.reset();
    m_archive.reset();
}

void WorkingCopyFixture::build()
{
    QDir suite(m_suite);
    suite.mkpath(QStringLiteral("PLOVA"));
    suite.mkpath(QStringLiteral("DB"));
    suite.mkpath(QStringLiteral("PROJEKTE/P1"));
    // Without PLOVA_PROGRAM_DIR this becomes "/PLOVA.mdb", and the copy below normally ends the
    // test.
    const QString templatePath = qEnvironmentVariable("PLOVA_PROGRAM_DIR") + QStringLiteral("/PLOVA.mdb");
    copyOrFail(templatePath, programFolder() + QStringLiteral("/PLOVA.mdb"));
    copyOrFail(templatePath, projectDatabase());
    {
        // The block closes this connection before a run can copy the project database. The IDs 1
        // and 2 make 3 the first one addSample() gives.
        Connection project(projectDatabase(), Connection::projectTables(), QStringLiteral("fixture"));
        project.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (1,'B1','Lehm',0)"));
        project.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (2,'B2','Sand',0)"));
    }

    const QStringList made =
        sqliteClient(archivePath(),
                     QStringLiteral(".read ") + QStringLiteral(PLOVA_SOURCE_DIR) + QStringLiteral("/schema/archiv.sql"),
                     {QStringLiteral("-bail")});
    // The client's output counts as the error text: a successful script prints nothing, and -bail
    // stops it at the first failing statement.
    if (!made.isEmpty())
        qFatal("cannot make ARCHIV.mdb: %s", qPrintable(made.join(QLatin1Char(' '))));
    Connection archive(archivePath(), Connection::archiveTables(), QStringLiteral("fixture"));
    // The row stands as at a hand-over to the program. Its user must match the environment's user
    // name, and its path stays as written here even if setProjectsFolder() is called later.
    archive.execute(QStringLiteral("INSERT INTO [ADMIN] ([BENUTZER],[PROG],[PROJEKTSPFAD],[PROJEKT],[BEARBEITER]) "
                                   "VALUES (?, 'PLOVA', ?, 'P1', 'Tester')"),
                    {Variant(QStringLiteral("TESTER")), Variant(PROJEKTSPFAD())});
}

void WorkingCopyFixture::wire()
{
    m_environment.setProgramFolder(programFolder());
    m_progress = std::make_unique<PlainProgress>();
    m_archive = std::make_unique<Connection>(archivePath(), Connection::archiveTables(), QStringLiteral("cnnARCHIV"),
                                             m_language);

    WorkingCopy::Host copyHost;
    copyHost.caption = [this](const QString& item) { return caption(item); };
    copyHost.closeConnection = [this] { m_cnnX.reset(); };
    copyHost.openConnection = [this] {
        // Closes the old connection first: the assignment alone would open the new one while the
        // old still held the file.
        m_cnnX.reset();
        m_cnnX =
            std::make_unique<Connection>(XMDBPFAD(), Connection::projectTables(), QStringLiteral("cnnX"), m_language);
    };
    m_workingCopy = std::make_unique<WorkingCopy>(*this, copyHost);

    Shutdown::Host shutdownHost;
    shutdownHost.caption = [this](const QString& item) { return caption(item); };
    // The action is looked up at the call, so a test can set it after construction; the count
    // rises even without one.
    shutdownHost.unloadWindows = [this] {
        ++m_unloadedWindows;
        if (m_onUnloadWindows)
            m_onUnloadWindows();
    };
    shutdownHost.developerMode = [this] { return m_developerMode; };
    // Gives null once closeSharedConnections has run.
    shutdownHost.archive = [this] { return m_archive.get(); };
    shutdownHost.closeSharedConnections = [this] { m_archive.reset(); };
    shutdownHost.closeWorkingConnection = [this] { m_cnnX.reset(); };
    m_shutdown = std::make_unique<Shutdown>(*this, *m_workingCopy, shutdownHost);
}

// The order matters: a refused lock leaves the files unprepared, and startRefused() is asked only
// after prepare(). The working connection opens last, so in a new fixture cnnX() is still null
// when this returns false.
bool WorkingCopyFixture::start()
{
    if (!m_workingCopy->lock())
        return false;
    m_changed = m_workingCopy->prepare();
    if (m_workingCopy->startRefused())
        return false;
    openWorkingConnection();
    return true;
}

void WorkingCopyFixture::openWorkingConnection()
{
    m_cnnX = std::make_unique<Connection>(XMDBPFAD(), Connection::projectTables(), QStringLiteral("cnnX"), m_language);
}

QString WorkingCopyFixture::programFolder() const
{
    return m_suite + QStringLiteral("/PLOVA");
}

QString WorkingCopyFixture::projectFolder() const
{
    return PROJEKTSPFAD() + QStringLiteral("/P1");
}

QString WorkingCopyFixture::projectDatabase() const
{
    return projectFolder() + QStringLiteral("/PLOVA.mdb");
}

QString WorkingCopyFixture::workingCopyPath() const
{
    return m_suite + QStringLiteral("/BENUTZER/TESTER/PLOVA.mdb");
}

QString WorkingCopyFixture::archivePath() const
{
    return m_suite + QStringLiteral("/DB/ARCHIV.mdb");
}

QString WorkingCopyFixture::frameProgramPath() const
{
    return m_suite + QStringLiteral("/KALDOR");
}

// projectFolder() and projectDatabase() follow this value: with the projects folder set to "/x",
// the database is "/x/P1/PLOVA.mdb".
QString WorkingCopyFixture::PROJEKTSPFAD() const
{
    if (!m_projectsFolder.isEmpty())
        return m_projectsFolder;
    return m_suite + QStringLiteral("/PROJEKTE");
}

QString WorkingCopyFixture::DEZIMALPUNKT() const
{
    return m_language == 1 ? QStringLiteral(".") : QStringLiteral(",");
}

QString WorkingCopyFixture::DATENBANKPFAD() const
{
    return m_suite + QStringLiteral("/DB");
}

// Creates the user's folder as a side effect, which workingCopyPath() does not, so a test can look
// for the file without changing the suite.
QString WorkingCopyFixture::XMDBPFAD()
{
    const QString folder = m_suite + QStringLiteral("/BENUTZER/") + BENUTZER();
    QDir().mkpath(folder);
    return folder + QStringLiteral("/PLOVA.mdb");
}

ProgressIndicator& WorkingCopyFixture::pgbBERECHNEN()
{
    return *m_progress;
}

void WorkingCopyFixture::setLanguage(int language)
{
    // As the main window chooses its language: for the connections opened from now on and for the
    // texts of errors raised by number alone.
    m_language = language;
    setProgramLanguage(language);
}

// Language 1 gives English, any other German. An item not listed comes back as its own name.
QString WorkingCopyFixture::caption(const QString& item) const
{
    const bool english = m_language == 1;
    if (item == QLatin1String("mnuSPEICHERN"))
        return english ? QStringLiteral("&Save") : QStringLiteral("&Speichern");
    if (item == QLatin1String("mnuKOMPRIMIEREN"))
        return english ? QStringLiteral("Compact Database") : QStringLiteral("&Komprimieren");
    if (item == QLatin1String("mnuBEENDEN"))
        return english ? QStringLiteral("&Quit") : QStringLiteral("&Beenden");
    return item;
}

void WorkingCopyFixture::addSample(const QString& ken)
{
    const int id = m_cnnX->scalar(QStringLiteral("SELECT MAX([ID]) FROM [E1]")).toLong() + 1;
    m_cnnX->execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (?,?,0)"), {Variant(id), Variant(ken)});
    m_changed = true;
}

QStringList WorkingCopyFixture::samples(const QString& path)
{
    QStringList result;
    Connection connection(path, Connection::projectTables(), QStringLiteral("check"));
    RecordSet rs(connection, QStringLiteral("SELECT [KEN] FROM [E1] ORDER BY [ID]"));
    for (; !rs.atEnd(); rs.moveNext())
        result << rs.field(0).toString();
    return result;
}

// Reads through a new connection because the shutdown may already have closed m_archive.
QString WorkingCopyFixture::prog() const
{
    Connection archive(archivePath(), Connection::archiveTables(), QStringLiteral("check"));
    return archive.scalar(QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]='TESTER'")).toMessageText();
}

// Each call adds a row of zero bytes: pad(5000000) twice adds about 10 MB. The size is bound as a
// 32-bit integer, so it must not exceed 2147483647.
void WorkingCopyFixture::pad(qint64 bytes)
{
    m_cnnX->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS [PAD] ([B] BLOB)"));
    m_cnnX->execute(QStringLiteral("INSERT INTO [PAD] ([B]) VALUES (zeroblob(?))"), {Variant(std::int32_t(bytes))});
}

// Deletes the rows but keeps the table, so pad() must have run before. Without auto-vacuum, SQLite
// keeps the freed pages in the file until it is compacted.
void WorkingCopyFixture::dropPad()
{
    m_cnnX->execute(QStringLiteral("DELETE FROM [PAD]"));
}

void WorkingCopyFixture::removeAdminRow()
{
    Connection archive(archivePath(), Connection::archiveTables(), QStringLiteral("fixture"));
    archive.execute(QStringLiteral("DELETE FROM [ADMIN]"));
}

// Leaves a script with no commands, which ends at once with exit code 0. The owner's execute
// permission is what lets it be started as a program.
void WorkingCopyFixture::installFrameProgram()
{
    QFile file(frameProgramPath());
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(frameProgramPath()));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

} // namespace plova::test
