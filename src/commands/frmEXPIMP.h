#pragma once

#include "ExpImpRules.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QTreeView;

namespace plova {

class FolderModel;
class MainServices;

// The export/import dialog: the other project chosen by drive and folder on the left, the current
// project on the right, the two arrow buttons between them that copy the selected samples, and
// Schließen. Shown modally with the main window as owner; the export/import command reads its answer
// from the main window's tag text afterwards.
class frmEXPIMP : public QDialog
{
    Q_OBJECT

public:
    // Loads the dialog: opens a project database beside the current project, lists both projects.
    explicit frmEXPIMP(MainServices& main, QWidget* owner = nullptr);
    ~frmEXPIMP() override;

    ExpImpRules& rules() { return m_rules; }

    void drvEXP_Change();
    // The folder list moved to a folder (also what a test sets).
    void setFolder(const QString& folder);
    void cmdEXP_Click();
    void cmdIMP_Click();
    void cmdSCHLIESSEN_Click();

    QGroupBox* fraEXP() const { return m_fraEXP; }
    QGroupBox* fraIMP() const { return m_fraIMP; }
    QComboBox* drvEXP() const { return m_drvEXP; }
    QTreeView* dirEXP() const { return m_dirEXP; }
    FolderModel* folders() const { return m_folders; }
    QListWidget* lstEXP() const { return m_lstEXP; }
    QListWidget* lstIMP() const { return m_lstIMP; }
    QPushButton* cmdEXP() const { return m_cmdEXP; }
    QPushButton* cmdIMP() const { return m_cmdIMP; }
    QPushButton* cmdSCHLIESSEN() const { return m_cmdSCHLIESSEN; }

    // The rows selected in a list.
    static QList<int> selectedRows(const QListWidget* list);

    // Every way of closing the dialog unloads it (Form_Unload).
    void done(int result) override;

    // A copy is under way (export or import).
    bool isCopying() const { return m_copying; }

protected:
    // The window's close box during a copy is the close box of the program: the desktop gives the
    // main window none while this dialog is open, so this one ends the session as the main window's
    // would (the copy stops after the sample in hand). Otherwise it closes the dialog.
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a copy with the dialog taking no input, so that clicks and keys meanwhile are ignored and
    // the close box gets through to closeEvent.
    void copying(const std::function<void()>& copy);
    void dirEXP_Change();
    void showList(QListWidget* list, const QList<ExpImpEntry>& entries);
    void showCaptions();
    // Moves the folder list to a folder without taking it for the user's choice.
    void showFolder(const QString& folder);
    QString currentFolder() const;
    void fillDrives();

    ExpImpRules m_rules;
    bool m_loading = false;
    bool m_copying = false;
    QString m_drive;

    QGroupBox* m_fraEXP = nullptr;
    QComboBox* m_drvEXP = nullptr;
    QTreeView* m_dirEXP = nullptr;
    FolderModel* m_folders = nullptr;
    QListWidget* m_lstEXP = nullptr;
    QGroupBox* m_fraIMP = nullptr;
    QListWidget* m_lstIMP = nullptr;
    QPushButton* m_cmdEXP = nullptr;
    QPushButton* m_cmdIMP = nullptr;
    QPushButton* m_cmdSCHLIESSEN = nullptr;
};

} // namespace plova
