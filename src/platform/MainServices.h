#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

namespace plova {

class Connection;
class DialogService;
class Environment;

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

    // frmMAIN.Tag: the sample list's mode on the way in, its answer on the way out.
    virtual QString tag() const = 0;
    virtual void setTag(const QString& tag) = 0;

    virtual bool GEAENDERT() const = 0;
    virtual void setGEAENDERT(bool changed) = 0;

    // Refreshes status-bar panel 6 (the active samples).
    virtual void DATENSATZANZEIGE() = 0;
    virtual void stbMAIN_PanelClick(int panel) = 0;
    // Shows or hides status-bar panel n (1 to 15). A stand-in without a status bar ignores it.
    virtual void setPanelVisible(int panel, bool visible)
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
