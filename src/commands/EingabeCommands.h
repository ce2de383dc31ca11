#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace plova {

class frmMAIN;
class mdiEINGABE;
class Connection;

// The record commands of the File menu (New, Open, Select, Delete) and the two status-bar panels that
// finish an input: save input data (panel 8, also Ctrl+S in the input window) and discard input
// (panel 9). New and Open leave the main window in the editing state: the input window open, panels 8
// and 9 shown, the File, Evaluate and Tools menus disabled; saving, discarding or closing the input
// window ends it.
class EingabeCommands : public QObject
{
    Q_OBJECT

public:
    explicit EingabeCommands(frmMAIN& main);
    ~EingabeCommands() override;

    // Panel 8. The whole save is one transaction: the lookup, the removal of an overwritten row, the
    // writing of the window and the deactivation of the other samples all stay or all go.
    void saveInput();
    // Panel 9: closes the input window without writing.
    void discardInput();
    // Before the program ends by the user's hand: input changed since the window was loaded or read
    // is offered for saving (Yes saves as panel 8, No lets it go, Cancel stays). true lets the
    // program end.
    bool letInputGo();

    void mnuNEU_Click();
    void mnuOEFFNEN_Click();
    void mnuAUSWAHL_Click();
    void mnuLOESCHEN_Click();

    // The open input window, nullptr when there is none.
    mdiEINGABE* inputWindow() const;
    bool isSaving() const { return m_saving; }

    // How the sample list is shown: modally, with the main window as owner, its answer in the tag text.
    // Tests put in one that answers without a window.
    void setSampleList(std::function<void()> show) { m_showSampleList = std::move(show); }

    // Identification texts of the save.
    static QString overwriteQuestion(int language, const QString& KEN);
    static bool isReservedIdentification(const QString& KEN);
    static QString reservedMessage(int language);
    static QString incompleteMessage(int language, const QString& KEN);
    static QString changedInputQuestion(int language, const QString& KEN);

private:
    mdiEINGABE* showInputWindow();
    void closeInputWindow();
    void enterEditing();
    void endEditing();
    void showSampleList(const QString& mode);
    // Whether the identification may be saved; says why not in a box and keeps the focus in it.
    bool identificationAccepted(mdiEINGABE& form, const QString& KEN);
    // The record number to save under: the existing sample's (after Yes) or the next one. nullopt when
    // nothing is to be saved.
    std::optional<std::int32_t> recordNumber(Connection& db, const QString& KEN, const QString& title, bool& asked);
    // Removes a sample's rows from every per-sample table.
    static void deleteSample(Connection& db, std::int32_t ID);

    frmMAIN& m_main;
    QPointer<mdiEINGABE> m_form;
    bool m_saving = false;
    std::function<void()> m_showSampleList;
};

// Puts the commands in their places on the main window.
void installEingabeCommands(frmMAIN& main);

} // namespace plova
