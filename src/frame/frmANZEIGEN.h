#pragma once

#include "AnzeigenRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace plova {

class LoadedWindows;
class MainServices;

// The page list: brings one of the loaded report pages to the front. Opened by command panel 10,
// not modal, owned by the main window. At most one is loaded; OK, Cancel and the close box unload it.
class frmANZEIGEN : public QDialog
{
    Q_OBJECT

public:
    frmANZEIGEN(MainServices& main, LoadedWindows& windows, QWidget* owner = nullptr);
    ~frmANZEIGEN() override;

    // The dialog loaded for this main window, or nullptr.
    static frmANZEIGEN* loaded(MainServices& main);
    // Shows the dialog: loads it (building the page list from the windows loaded now) when it is not
    // loaded, otherwise only activates it. A failure while loading reaches the caller as VbError.
    static frmANZEIGEN& showDialog(MainServices& main, LoadedWindows& windows, QWidget* owner);

    AnzeigenRules& rules() { return m_rules; }

    // Every time the dialog becomes the active window: placed near the screen's lower-right corner,
    // the number box gets the focus with its character selected.
    void Form_Activate();
    // The number box loses the focus.
    void txtSEITE_LostFocus();
    void cmdOK_Click();
    void cmdABBRECHEN_Click();

    QLineEdit* txtSEITE() const { return m_txtSEITE; }
    QLabel* lblSEITEN(int index) const { return m_lblSEITEN[index == 1 ? 1 : 0]; }
    QLabel* lblSEITE() const { return m_lblSEITE; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();

    AnzeigenRules m_rules;

    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdABBRECHEN = nullptr;
    QLabel* m_lblSEITEN[2] = {nullptr, nullptr};
    QLabel* m_lblSEITE = nullptr;
    QLineEdit* m_txtSEITE = nullptr;
};

} // namespace plova
