#pragma once

#include "platform/VbError.h"

#include <QList>
#include <QString>

#include <memory>

namespace plova {

class Connection;
class GuardedSteps;
class MainServices;

// One entry of the export/import dialog's lists: a sample of E1, shown as its identification with
// the comment in parentheses. The placeholder "<leer>" of a list without samples has ID 0.
struct ExpImpEntry
{
    QString text;
    qint32 ID = 0;

    bool isPlaceholder() const { return ID == 0; }
};

// What the export/import dialog (frmEXPIMP) does, without the window: its captions, the lists of the
// current project (lstIMP, on the working copy) and of the other project (lstEXP, on the dialog's own
// connection), the choice of the other project by folder, export, import and the answer it leaves
// in the main window's tag text when it closes.
//
// The other project is never the working copy nor the current project's own database: whatever is
// exported into the latter would be overwritten by the next save of the working copy. For the same
// reason nothing is exported into a project of which another user has a working copy that will be
// saved back (a running program, or an interrupted run's copy), nor into one where that cannot be told.
class ExpImpRules
{
public:
    explicit ExpImpRules(MainServices& main);
    ~ExpImpRules();
    ExpImpRules(const ExpImpRules&) = delete;
    ExpImpRules& operator=(const ExpImpRules&) = delete;

    // Form_Load: language, the folder of the project folder as the first choice (a project database
    // there is opened at once), captions and the list of the current project. false when the user
    // left it with Cancel in an error box.
    bool Form_Load();

    // The folder the folder list starts in: the parent of the current project's folder.
    QString startFolder() const;

    // dirEXP_Change: the user chose a folder. A project database in it becomes the other project;
    // a folder without one only empties the other project's list. A database that cannot be opened
    // is reported in the dialog's error box; false when the user left that with Cancel.
    bool dirEXP_Change(const QString& folder);

    // cmdEXP_Click / cmdIMP_Click with the rows selected in the source list. Nothing until a project
    // database has been opened.
    void cmdEXP_Click(const QList<int>& selectedIMP);
    void cmdIMP_Click(const QList<int>& selectedEXP);

    // Form_Unload: closes the other project and answers "OK" in the tag text when one was opened.
    void Form_Unload();

    const QList<ExpImpEntry>& lstEXP() const { return m_lstEXP; }
    const QList<ExpImpEntry>& lstIMP() const { return m_lstIMP; }
    QString fraEXP() const { return m_fraEXP; }
    QString fraIMP() const { return m_fraIMP; }
    QString cmdSCHLIESSEN() const { return m_cmdSCHLIESSEN; }
    QString folder() const { return m_folder; }

    // A project database has been opened (the open flag); the connection to the current one.
    bool isOpen() const { return m_open; }
    Connection* external() const { return m_external.get(); }

    // LISTEFUELLEN: the samples of a database in the order of their identifications, without the
    // multi-sample record; "<leer>" alone when there is none.
    static QList<ExpImpEntry> LISTEFUELLEN(Connection& connection);
    // The project database a folder would hold.
    QString candidatePath(const QString& folder) const;
    // A database the dialog must not open as the other project (the working copy, the current
    // project's database), compared as FileSystem::samePath compares.
    bool isRefused(const QString& path);

private:
    // A project another user's running program has open is no target: tells the user who has it.
    bool isOpenElsewhere(const QString& target);
    QString openElsewhereText(const QString& target) const;
    QString replacedText(const Connection& target, const QStringList& exported) const;
    void openFolder(const QString& folder);
    // Answers the failures the copy's boxes have shown.
    QList<VbError> copy(Connection& source, const QList<ExpImpEntry>& sourceList, const QList<int>& selected,
                        Connection& target, bool intoOtherProject);
    // A failure that is one of `told` shows no box again: the list is empty then.
    void refill(QList<ExpImpEntry>& list, Connection& connection, const QList<VbError>& told = {});

    MainServices& m_main;
    int m_SPRACHE = 0;
    bool m_open = false;
    bool m_unloaded = false;
    std::unique_ptr<Connection> m_external;
    // The identifications exported into the file m_external has open.
    QStringList m_exported;
    QString m_folder;
    QList<ExpImpEntry> m_lstEXP;
    QList<ExpImpEntry> m_lstIMP;
    QString m_fraEXP = QStringLiteral("Externes Projekt");
    QString m_fraIMP = QStringLiteral("Aktuelles Projekt #");
    QString m_cmdSCHLIESSEN = QStringLiteral("Schließen");
};

} // namespace plova
