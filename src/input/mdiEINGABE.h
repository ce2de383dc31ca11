#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace plova {

class MainServices;
class PictureBoxTarget;
class clsDATEN;
class clsFLX;
class GridEventRouter;
struct EingabeStep;

// The input window: one sample's identification and comment above a tab control with the sampling
// data, the visual assessment, the planned tests with their parameters and stage lists, and the tests
// carried out with their result texts. It stores nothing itself; the save command calls OK and the
// open command OEFFNEN.
//
// The window previews every key of its controls (Form_KeyDown) and holds the focus in txtKEN while the
// identification is blank. Its rules live in EingabeRules, its captions and places in EingabeDesign.
class mdiEINGABE : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TableCount = 5; // E1 to E5

    explicit mdiEINGABE(MainServices& main, QWidget* parent = nullptr);
    ~mdiEINGABE() override;

    // Language, captions, grid editors, data objects, tab 0 and the lists. Reads no sample.
    void Form_Load();
    // Centres the tab control and puts the identification frame above it; nothing while minimised.
    void Form_Resize();
    // The key preview. Returns true when the key is not to reach the focused control.
    bool Form_KeyDown(int KeyCode, int Shift);

    // Writes the window into E1 to E5 under the record number AKTID, the sample active; false when a
    // write failed (its box was shown). Changes no control.
    bool OK(std::int32_t AKTID);
    // Reads the sample the data objects are bound to into the freshly loaded window. false when it
    // could not read everything (a box has said why): such a window is not fit to be saved.
    bool OEFFNEN(std::int32_t AKTID);
    // A save or a reading runs (they let events run between rows).
    bool isBusy() const { return m_busy > 0; }
    // Commits a value still open in a grid's in-place editor, as Enter would. false when a grid
    // refused its value (its editor stays open with the grid's message): the window is not ready to save.
    bool commitGridEditors();
    // The input differs from what the window held when it was loaded or read (or last marked): a
    // typed text, a list entry, a tick, a stage list, or a cell still being typed in a grid.
    bool inputChanged() const;
    void markInputUnchanged();

    // The language the window was loaded in (1 English, 3 German).
    int SPRACHE() const { return m_SPRACHE; }

    // --- controls, by the program's names
    QFrame* fraKEN() const { return m_fraKEN; }
    QLabel* lblKEN() const { return m_lblKEN; }
    QLabel* lblKOM() const { return m_lblKOM; }
    QLineEdit* txtKEN() const { return m_txtKEN; }
    QLineEdit* txtKOM() const { return m_txtKOM; }
    QTabWidget* SSTab() const { return m_SSTab; }
    QFrame* fraREITER(int index) const { return m_fraREITER.at(index); }
    // txtBP, txtGB, txtBA, txtTP, txtSIKO, txtEDD, txtDLVFI, txtDLVKI and the result boxes txtSA ...
    // txtDLVK; nullptr for another name.
    QLineEdit* textBox(const QString& name) const { return m_textBoxes.value(name); }
    // cboPRG, cboKOF, cboKAF, cboRAL, cboRD, cboBZ.
    QComboBox* comboBox(const QString& name) const { return m_comboBoxes.value(name); }
    // chk<code>(index): index 0 planned, 1 carried out.
    QCheckBox* chk(const QString& code, int index) const;
    // The result box of a test code on the tab of tests carried out (txtWV(1) for the further test).
    QLineEdit* resultBox(const QString& code) const;
    QLineEdit* txtWV(int index) const { return m_txtWV.at(index); }
    QLabel* groupLabel(const QString& name, int index) const;
    QTableWidget* msgFLX(int index) const { return m_msgFLX.at(index); }
    QPushButton* cmdH(int index) const { return m_cmdH.at(index); }
    QPushButton* cmdW(int index) const { return m_cmdW.at(index); }
    QLineEdit* txtFLX(int index) const { return m_txtFLX.at(index); }
    QComboBox* cboFLX(int index) const { return m_cboFLX.at(index); }
    PictureBoxTarget* picFLX(int index) const { return m_picFLX.at(index); }
    // Any control by name and index (-1 for a control that is not part of an array).
    QWidget* control(const QString& name, int index = -1) const;

    // The data object of table E1 .. E5 (number 1 to 5); nullptr before loading.
    clsDATEN* daten(int table) const;
    // The grid editor of msgFLX(index); nullptr before loading.
    clsFLX* flx(int index) const;

    // --- control events
    void chkGVD_Click(int Index);
    void txtWV_Change(int Index);
    void cmdH_Click(int Index);
    void cmdW_Click(int Index);
    // The identification check when the focus is to leave txtKEN: true holds the focus.
    bool txtKEN_Validate();

signals:
    // The window was closed, by a command or by its own frame.
    void unloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildIdentification();
    void buildTabs();
    void buildFieldRows();
    // The vertical rule between the columns of tab 2 (index 0) or tab 3 (index 1).
    void buildRule(QFrame* frame, int index, double left);
    QLabel* buildGroupLabel(QFrame* frame, const QString& name, int index);
    void buildPlannedTests(QFrame* frame);
    void buildCarriedTests(QFrame* frame);
    void buildStageGrid(QFrame* frame, int index, double left, double top);
    void setTabOrder();
    void fillLists();
    // The window is minimised in its MDI area (or as a top-level window).
    bool isMinimisedWindow() const;
    // Types the locale's decimal separator into the focused control.
    void typeDecimalSeparator(QWidget* target);
    // The focused grid's index, -1 when the focus is not in a stage-list grid.
    int focusedGrid() const;
    void identificationLeft();
    // Grid editors: set-up at load, and the clipboard keys routed to them.
    void setUpGridEditors();
    void gridCopy(int grid);
    void gridPaste(int grid);
    // Commits the grid's open in-place editor; false while the grid refuses its value.
    bool commitGridEditor(int grid);
    // Refreshes a stage-list grid through its editor after reading.
    void refreshGrid(int grid);
    // Every value the save would store, as one text.
    QString inputState() const;
    bool writeStep(const EingabeStep& step);
    bool readStep(const EingabeStep& step);
    class BusyScope;

    MainServices& m_main;
    int m_SPRACHE = 0;
    bool m_loaded = false;
    bool m_validating = false;
    int m_busy = 0;
    QString m_unchangedInput;

    QFrame* m_fraKEN = nullptr;
    QLabel* m_lblKEN = nullptr;
    QLabel* m_lblKOM = nullptr;
    QLineEdit* m_txtKEN = nullptr;
    QLineEdit* m_txtKOM = nullptr;
    QTabWidget* m_SSTab = nullptr;
    std::array<QFrame*, 4> m_fraREITER{};
    std::array<QFrame*, 2> m_Line1{};
    // Guarded: a control gone from the window is reported by the operation that needs it.
    QMap<QString, QPointer<QLineEdit>> m_textBoxes;
    QMap<QString, QPointer<QComboBox>> m_comboBoxes;
    QMap<QString, std::array<QCheckBox*, 2>> m_chk;
    QMap<QString, std::array<QLabel*, 2>> m_groupLabels;
    std::array<QLineEdit*, 2> m_txtWV{};
    std::array<QTableWidget*, 2> m_msgFLX{};
    std::array<QPushButton*, 2> m_cmdH{};
    std::array<QPushButton*, 2> m_cmdW{};
    std::array<QLineEdit*, 2> m_txtFLX{};
    std::array<QComboBox*, 2> m_cboFLX{};
    std::array<PictureBoxTarget*, 2> m_picFLX{};

    std::vector<std::unique_ptr<clsFLX>> m_flx;
    // The grids' and their editors' events on their way to the grid editors.
    std::vector<std::unique_ptr<GridEventRouter>> m_routers;
    std::array<std::unique_ptr<clsDATEN>, TableCount> m_daten;
};

} // namespace plova
