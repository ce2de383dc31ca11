#pragma once

#include "platform/Environment.h"
#include "platform/MainServices.h"
#include "platform/ScriptedDialogService.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace plova {

class Connection;

namespace test {

// The start screen's progress bar as tests see it: every value set is recorded.
class RecordingProgress : public ProgressIndicator
{
public:
    int value() const override { return m_value; }
    void setValue(int value) override;
    int maximum() const override { return m_maximum; }
    void setMaximum(int maximum) override { m_maximum = maximum; }
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }

    // Every value set, in order.
    const QList<int>& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }
    // The next setValue throws this run-time error (to drive an operation's error box).
    void failNextSetValue(int number, const QString& description) { m_failure = {number, description}; }

private:
    struct Failure
    {
        int number = 0;
        QString description;
    };
    Failure m_failure;
    int m_value = 0;
    int m_maximum = 100;
    bool m_visible = false;
    QList<int> m_history;
};

// The main window as the other windows and components see it, for tests of every subsystem:
// German, decimal comma, a developer-free test environment, scripted dialogs, and the working-copy
// connection cnnX opened on a file the test names (and can replace, as a compaction does). The
// connections word their errors in the SPRACHE set when they are opened.
//
//     QTemporaryDir dir;  // with a copy of the template PLOVA.mdb in it
//     FakeMainServices main;
//     main.openX(dir.filePath("PLOVA.mdb"));
//     clsDATEN data(main);
class FakeMainServices : public MainServices
{
public:
    FakeMainServices();
    ~FakeMainServices() override;

    // Opens cnnX on a project database; a connection opened before is closed first, so the
    // objects that ask for cnnX at each call follow. Throws VbError when the file cannot be opened.
    Connection& openX(const QString& path);
    // Copies the empty template PLOVA.mdb of the build's program folder into folder and opens cnnX on
    // the copy.
    Connection& openTemplateCopy(const QString& folder);
    // Opens cnnX_V on a presets database (VORGABE.mdb; pass other required tables for a stand-in).
    Connection& openPresets(const QString& path);
    Connection& openPresets(const QString& path, const QStringList& requiredTables);
    // Closes and drops cnnX: cnnX() then returns nullptr.
    void closeX();

    int SPRACHE() const override { return m_sprache; }
    // As the main window chooses its language: for the connections opened from now on and for the
    // texts of errors raised by number alone (German again when the fake goes).
    void setSPRACHE(int sprache);
    QString DEZIMALPUNKT() const override { return m_dezimalpunkt; }
    void setDEZIMALPUNKT(const QString& separator) { m_dezimalpunkt = separator; }
    QString PROJEKT() const override { return m_projekt; }
    void setPROJEKT(const QString& projekt) { m_projekt = projekt; }
    QString PROJEKTSPFAD() const override { return m_projektspfad; }
    void setPROJEKTSPFAD(const QString& path) { m_projektspfad = path; }
    QString BEARBEITER() const override { return m_bearbeiter; }
    void setBEARBEITER(const QString& name) { m_bearbeiter = name; }
    QString BENUTZER() const override { return m_benutzer; }
    void setBENUTZER(const QString& name) { m_benutzer = name; }
    QString DATENBANKPFAD() const override { return m_datenbankpfad; }
    void setDATENBANKPFAD(const QString& path) { m_datenbankpfad = path; }
    QString XMDBPFAD() override { return m_xmdbpfad; }
    void setXMDBPFAD(const QString& path) { m_xmdbpfad = path; }

    Connection* cnnX() override { return m_cnnX.get(); }
    Connection* cnnX_V() override { return m_cnnX_V.get(); }

    QString tag() const override { return m_tag; }
    void setTag(const QString& tag) override { m_tag = tag; }

    bool GEAENDERT() const override { return m_geaendert; }
    void setGEAENDERT(bool changed) override { m_geaendert = changed; }

    // Recorded calls.
    void DATENSATZANZEIGE() override { ++m_datensatzanzeige; }
    int datensatzanzeigeCalls() const { return m_datensatzanzeige; }
    void stbMAIN_PanelClick(Panel panel) override { m_panelClicks.append(int(panel)); }
    const QList<int>& panelClicks() const { return m_panelClicks; }
    void setPanelVisible(Panel panel, bool visible) override { m_panelVisible[int(panel)] = visible; }
    // A panel's visibility as last set; true for one never set (the test decides what that means).
    bool panelVisible(int panel) const { return m_panelVisible.value(panel, true); }
    void mnuBEENDEN_Click() override { ++m_beenden; }
    int beendenCalls() const { return m_beenden; }

    ProgressIndicator& pgbBERECHNEN() override { return m_progress; }
    RecordingProgress& progress() { return m_progress; }
    DialogService& dialogs() override { return m_dialogs; }
    ScriptedDialogService& scripted() { return m_dialogs; }
    Environment& environment() override { return m_environment; }

    // Runs pending events and counts the passes.
    void processEvents() override;
    int processEventsCalls() const { return m_processEvents; }

private:
    int m_sprache = 3;
    QString m_dezimalpunkt = QStringLiteral(",");
    QString m_projekt = QStringLiteral("TE0000.00");
    QString m_projektspfad;
    QString m_bearbeiter = QStringLiteral("TESTER");
    QString m_benutzer = QStringLiteral("TESTER");
    QString m_datenbankpfad;
    QString m_xmdbpfad;
    std::unique_ptr<Connection> m_cnnX;
    std::unique_ptr<Connection> m_cnnX_V;
    QString m_tag;
    bool m_geaendert = false;
    int m_datensatzanzeige = 0;
    QList<int> m_panelClicks;
    QHash<int, bool> m_panelVisible;
    int m_beenden = 0;
    int m_processEvents = 0;
    RecordingProgress m_progress;
    ScriptedDialogService m_dialogs;
    Environment m_environment;
};

} // namespace test
} // namespace plova
