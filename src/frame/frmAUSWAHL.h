#pragma once

#include "AuswahlRules.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace plova {

class MainServices;

// The sample list: the modal dialog in which the user marks the samples the next command works on.
// The caller writes the mode letter ("O", "A", "L", "E") into the main window's tag text, shows the
// dialog modally with the main window as owner, and goes on only when the tag reads "OK" afterwards.
// Cancel answers "Abbrechen"; the close box leaves the mode letter, which callers treat as cancel.
class frmAUSWAHL : public QDialog
{
    Q_OBJECT

public:
    // Loads the dialog: reads the samples and preselects the active ones.
    frmAUSWAHL(MainServices& main, QWidget* owner = nullptr);
    ~frmAUSWAHL() override;

    AuswahlRules& rules() { return m_rules; }

    void cmdOK_Click();
    void cmdABBRECHEN_Click();

    QListWidget* lstKEN() const { return m_lstKEN; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void lstKEN_Click();
    // Shows the rules' selection in the list without taking it for a click.
    void showSelection();
    void place(QWidget* owner);

    AuswahlRules m_rules;
    bool m_loading = false;

    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdABBRECHEN = nullptr;
    QListWidget* m_lstKEN = nullptr;
};

} // namespace plova
