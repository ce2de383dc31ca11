#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace plova {
class Connection;
class Environment;
} // namespace plova

namespace plova::test {

// A suite folder in a temporary folder, laid out as the frame program leaves it:
//
//     <root>/suite/PLOVA/PLOVA.mdb              program folder with the empty template
//     <root>/suite/DB/ARCHIV.mdb, VORGABE.mdb   shared databases, the user's ADMIN row
//     <root>/suite/PROJEKTE/<project>/PLOVA.mdb project database, demo samples or empty
//     <root>/settings.ini                       the settings value "Datenbankpfad" -> DB
//
// In developer mode the program folder is <root>/suite/SOURCE and the project "TE0000.00" lies in
// the suite folder; there are no shared databases and no settings value.
//
//     SuiteFixture suite;                       // demo samples, user TESTER
//     QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
//     Environment env = Environment::forTests();
//     suite.configure(env);
class SuiteFixture
{
public:
    struct Options
    {
        QString user = QStringLiteral("TESTER");
        QString project = QStringLiteral("BV-2024.07");
        QString editor = QStringLiteral("Dipl.-Ing. M. Albrecht");
        bool developerMode = false;
        bool templateDatabase = true; // the empty PLOVA.mdb in the program folder
        bool sharedDatabases = true;  // ARCHIV.mdb and VORGABE.mdb (not in developer mode)
        bool adminRow = true;         // the user's row in ADMIN
        bool projectFolder = true;    // the project's folder
        bool projectDatabase = true;  // its PLOVA.mdb
        bool demoSamples = true;      // the demo samples in it; false: empty tables
    };

    SuiteFixture();
    explicit SuiteFixture(const Options& options);
    ~SuiteFixture();

    bool isValid() const { return m_error.isEmpty(); }
    const QString& errorText() const { return m_error; }
    const Options& options() const { return m_options; }

    QString root() const;
    QString suiteFolder() const;
    QString programFolder() const;
    QString databaseFolder() const;
    QString projectsFolder() const; // PROJEKTSPFAD
    QString projectFolder() const;
    QString projectDatabase() const;
    QString templateDatabase() const;
    QString archiveDatabase() const;
    QString presetsDatabase() const;
    QString settingsFile() const;
    // Where the program keeps the user's working copy: <suite>/BENUTZER/<user>/PLOVA.mdb.
    QString workingCopy() const;

    // Points an environment at this suite: program folder, settings file, user name.
    void configure(Environment& environment) const;

    // Connections on the suite's files (throw VbError like any connection). language: of the
    // project connection's error texts (1 English, 3 German).
    std::unique_ptr<Connection> openProject(int language = 3) const;
    std::unique_ptr<Connection> openArchive() const;
    std::unique_ptr<Connection> openPresets() const;
    std::unique_ptr<Connection> openTemplate() const;

    // The program the user's hand-over row in ARCHIV.mdb names (PROG): "PLOVA" while a run holds it,
    // the frame program's name once it is handed back.
    QString prog() const;

    // The demo samples' identification of the active sample and their number.
    static QString activeDemoSample();
    static int demoSampleCount();

private:
    Options m_options;
    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace plova::test
