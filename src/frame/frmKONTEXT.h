#pragma once

#include "KontextRules.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;

namespace plova {

class MainServices;
class PageWindow;

// The page context dialog: a page's two colours and its header/footer and page-number switches.
// A page fills it and shows it, not modal, when the user clicks on the page outside its pictures; OK
// hands the settings to that page's KONTEXT. There is at most one loaded at a time; OK, Cancel and
// the close box unload it. It belongs to the main window: it stays above it (also when a colour
// dialog of its own has closed and the desktop brings the main window forward), and it takes no input
// while a command keeps the main window disabled.
class frmKONTEXT : public QDialog
{
    Q_OBJECT

public:
    // owner: the main window the dialog stays above.
    frmKONTEXT(MainServices& main, QWidget* owner);
    ~frmKONTEXT() override;

    // The dialog loaded for this main window, or nullptr.
    static frmKONTEXT* loaded(MainServices& main);
    // The loaded dialog; loads it first, owned by `owner`, when it is not loaded.
    static frmKONTEXT& load(MainServices& main, QWidget* owner);
    // What a page does on a click outside its pictures: writes its switches and colours into the
    // dialog (loading it when needed), shows it and brings it to the front.
    static frmKONTEXT& showFor(PageWindow& page, MainServices& main);

    KontextRules& rules() { return m_rules; }

    // Every time the dialog becomes the active window: the boxes start again from the page's values.
    void Form_Activate();
    void cmdOK_Click();
    void cmdABBRECHEN_Click();
    void cmdFARBEN_Click(int index);

    QCheckBox* chkBOKF() const { return m_chkBOKF; }
    QCheckBox* chkBOKFS() const { return m_chkBOKFS; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }
    QPushButton* cmdFARBEN(int index) const { return m_cmdFARBEN[index == 1 ? 1 : 0]; }
    QGroupBox* fraSKALEN() const { return m_fraSKALEN; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    void showRules();

    MainServices& m_main;
    KontextRules m_rules;
    bool m_syncing = false;
    // A box of this dialog (colour dialog, error box) is open, or took the activation from it.
    bool m_ownBoxOpen = false;
    bool m_lostToOwnBox = false;

    QGroupBox* m_fraSKALEN = nullptr;
    QPushButton* m_cmdFARBEN[2] = {nullptr, nullptr};
    QCheckBox* m_chkBOKF = nullptr;
    QCheckBox* m_chkBOKFS = nullptr;
    QFrame* m_fraSCHALTFLAECHEN = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdABBRECHEN = nullptr;
};

} // namespace plova
