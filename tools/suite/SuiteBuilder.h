#pragma once

#include <QString>

namespace plova {
class Settings;
}

namespace plova::suite {

// A user's row of the hand-over table ADMIN, as the frame program writes it before it starts PLOVA.
struct AdminRow
{
    QString user; // BENUTZER: the login name in capitals
    QString program = QStringLiteral("KALDOR");
    QString projectsFolder; // PROJEKTSPFAD
    QString project;        // PROJEKT
    QString editor;         // BEARBEITER
};

// Lays out a suite folder as the frame program leaves it for PLOVA:
//
//     <suite>/PLOVA/PLOVA.mdb            the program folder with the empty template
//     <suite>/DB/ARCHIV.mdb, VORGABE.mdb  the shared databases (the settings value points here)
//     <suite>/PROJEKTE/<project>/PLOVA.mdb
//
// Every operation throws VbError on failure.
class SuiteBuilder
{
public:
    explicit SuiteBuilder(const QString& suiteFolder);

    static QString demoProject() { return QStringLiteral("BV-2024.07"); }
    static QString demoEditor() { return QStringLiteral("Dipl.-Ing. M. Albrecht"); }

    QString suiteFolder() const { return m_suite; }
    QString programFolder() const;
    QString databaseFolder() const;
    QString projectsFolder() const;
    QString archiveDatabase() const;
    QString presetsDatabase() const;
    QString projectFolder(const QString& project) const;
    QString projectDatabase(const QString& project) const;

    // The empty template PLOVA.mdb in the given program folder: a copy of templateSource when it is
    // given, else made from the schema script.
    static void createTemplate(const QString& programFolder, const QString& templateSource = QString());
    // ARCHIV.mdb (ADMIN empty) and VORGABE.mdb (with one import preset) where they are missing.
    void createSharedDatabases() const;
    // Replaces the user's ADMIN row.
    void writeAdminRow(const AdminRow& row) const;
    // A project database in the folder (created when missing), empty or with the demo samples.
    static void createProject(const QString& projectFolder, bool withDemoSamples);

    // The demo suite for a user: builds what is missing and keeps what is there, writes the user's
    // ADMIN row when it is missing and points the settings value at the database folder.
    // Returns a few lines saying what it did.
    QString prepareDemo(const QString& user, Settings& settings) const;

private:
    QString m_suite;
};

} // namespace plova::suite
