#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

namespace plova {

class Connection;
class DialogService;
class Environment;

// The main window's status-bar panels, valued by their numbers. 3, 5 and 7 are empty spacers; 8 to 15
// are the command panels.
enum class Panel
{
    ProjectFolder = 1,
    Project = 2,
    Program = 4,
    ActiveSamples = 6,
    SaveInput = 8,
    DiscardInput = 9,
    ShowPage = 10,
    Print = 11,
    ScreenCopy = 12,
    WordProcessor = 13,
    NoAction = 14,
    ClosePages = 15,
};

// The start screen's progress bar as the other windows drive it.
class ProgressIndicator
{
public:
    virtual ~ProgressIndicator() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual int maximum() const = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

// What every other window and component may use of the main window (frmMAIN). They are handed
// this object; there are no globals. frmMAIN implements it, tests use a small fake.
class MainServices
{
public:
    virtual ~MainServices() { unloadDialogSlots(); }

    // 1 English, 3 German.
    virtual int SPRACHE() const = 0;
    virtual QString DEZIMALPUNKT() const = 0;
    virtual QString PROJEKT() const = 0;
    virtual QString PROJEKTSPFAD() const = 0;
    virtual QString BEARBEITER() const = 0;
    virtual QString BENUTZER() const = 0;
    virtual QString DATENBANKPFAD() const = 0;
    virtual QString XMDBPFAD() = 0;

    // The current connections. Ask each time: a compaction replaces cnnX.
    virtual Connection* cnnX() = 0;
    virtual Connection* cnnX_V() = 0;
    // The working copy's connection for an operation that cannot go on without it: 424 when there is none.
    Connection& workingConnection();

    // frmMAIN.Tag: the sample list's mode on the way in, its answer on the way out.
    virtual QString tag() const = 0;
    virtual void setTag(const QString& tag) = 0;

    virtual bool GEAENDERT() const = 0;
    virtual void setGEAENDERT(bool changed) = 0;

    // Refreshes the active-samples panel.
    virtual void DATENSATZANZEIGE() = 0;
    virtual void stbMAIN_PanelClick(Panel panel) = 0;
    // Shows or hides a status-bar panel. A stand-in without a status bar ignores it.
    virtual void setPanelVisible(Panel panel, bool visible)
    {
        Q_UNUSED(panel);
        Q_UNUSED(visible);
    }
    virtual void mnuBEENDEN_Click() = 0;

    virtual ProgressIndicator& pgbBERECHNEN() = 0;
    virtual DialogService& dialogs() = 0;
    virtual Environment& environment() = 0;

    // Lets pending window events run (paints, but see Environment::wait for the rules).
    virtual void processEvents() = 0;

    // The slot of a modeless dialog that is loaded at most once (the page list, the page context
    // dialog), by the dialog's class name. The main window keeps the slots, so "at most once" holds
    // per main window and nothing of it is global.
    QPointer<QWidget>& dialogSlot(const QString& name) { return m_dialogSlots[name]; }

protected:
    // Unloads the dialogs the slots still hold. An implementation calls it first in its destructor,
    // while the dialogs may still reach it.
    void unloadDialogSlots()
    {
        for (auto& [name, dialog] : m_dialogSlots)
            delete dialog.data();
        m_dialogSlots.clear();
    }

private:
    std::map<QString, QPointer<QWidget>> m_dialogSlots;
};

} // namespace plova
