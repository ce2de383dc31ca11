#pragma once

#include "frame/Shutdown.h"
#include "frame/WorkingCopy.h"

#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/MainServices.h"
#include "platform/ScriptedDialogService.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include <memory>

namespace plova::test {

// A suite on real files in a temporary folder, and the main window's side of the working copy and
// the shutdown as plain state: the suite folder with the program folder (the empty template), the
// project P1 with two samples, ARCHIV.mdb with the user's ADMIN row, the user TESTER. Starting it
// runs the start-up's working-copy steps: lock, prepare, open cnnX.
class WorkingCopyFixture : public MainServices
{
public:
    WorkingCopyFixture();
    // Another run in a suite made before (the next start after a run ended, or a second instance).
    explicit WorkingCopyFixture(std::shared_ptr<QTemporaryDir> suite, int language = 3);
    std::shared_ptr<QTemporaryDir> suite() const { return m_dir; }
    ~WorkingCopyFixture() override;

    // Start-up steps 11 and 12. false when the lock or the start was refused (the run is to end).
    bool start();
    // Start-up step 12 alone, after a preparation the test ran itself.
    void openWorkingConnection();

    // Paths.
    QString suiteFolder() const { return m_suite; }
    QString programFolder() const;
    QString projectFolder() const;
    QString projectDatabase() const;
    QString workingCopyPath() const;
    QString archivePath() const;
    QString frameProgramPath() const;

    // Writes a sample into the working copy through cnnX and marks the project changed, as a command would.
    void addSample(const QString& ken);
    // The identifications in a database file, read through a connection of their own.
    static QStringList samples(const QString& path);
    // ADMIN.PROG of the user.
    QString prog() const;
    // Grows the working copy by `bytes` in an extra table (deleted again with shrink()).
    void pad(qint64 bytes);
    void dropPad();
    void setLanguage(int language);
    void setDeveloperMode(bool on) { m_developerMode = on; }
    void removeAdminRow();
    void installFrameProgram();
    // The projects folder of another suite, as a second PC's suite whose ADMIN row points at one
    // shared project folder.
    void setProjectsFolder(const QString& folder) { m_projectsFolder = folder; }

    WorkingCopy& workingCopy() { return *m_workingCopy; }
    Shutdown& shutdown() { return *m_shutdown; }
    ScriptedDialogService& scripted() { return m_dialogs; }
    Environment& env() { return m_environment; }
    Connection* archive() { return m_archive.get(); }
    int unloadedWindows() const { return m_unloadedWindows; }
    // What the program's windows do as the shutdown unloads them.
    void setOnUnloadWindows(std::function<void()> action) { m_onUnloadWindows = std::move(action); }

    // --- MainServices
    int SPRACHE() const override { return m_language; }
    QString DEZIMALPUNKT() const override;
    QString PROJEKT() const override { return QStringLiteral("P1"); }
    QString PROJEKTSPFAD() const override;
    QString BEARBEITER() const override { return QStringLiteral("Tester"); }
    QString BENUTZER() const override { return m_environment.userName(); }
    QString DATENBANKPFAD() const override;
    QString XMDBPFAD() override;
    Connection* cnnX() override { return m_cnnX.get(); }
    Connection* cnnX_V() override { return nullptr; }
    QString tag() const override { return {}; }
    void setTag(const QString&) override {}
    bool GEAENDERT() const override { return m_changed; }
    void setGEAENDERT(bool changed) override { m_changed = changed; }
    void DATENSATZANZEIGE() override {}
    void stbMAIN_PanelClick(Panel) override {}
    void mnuBEENDEN_Click() override {}
    ProgressIndicator& pgbBERECHNEN() override;
    DialogService& dialogs() override { return m_dialogs; }
    Environment& environment() override { return m_environment; }
    void processEvents() override {}

private:
    void build();
    void wire();
    QString caption(const QString& item) const;

    std::shared_ptr<QTemporaryDir> m_dir;
    QString m_suite;
    QString m_projectsFolder;
    Environment m_environment;
    ScriptedDialogService m_dialogs;
    int m_language = 3;
    bool m_changed = false;
    bool m_developerMode = false;
    int m_unloadedWindows = 0;
    std::function<void()> m_onUnloadWindows;
    std::unique_ptr<Connection> m_cnnX;
    std::unique_ptr<Connection> m_archive;
    std::unique_ptr<WorkingCopy> m_workingCopy;
    std::unique_ptr<Shutdown> m_shutdown;
    std::unique_ptr<ProgressIndicator> m_progress;
};

} // namespace plova::test
