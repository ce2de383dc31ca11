/*
 * Shows the export/import dialog and turns its signals into calls on m_rules, which supplies the
 * list texts and captions and carries out the copies. A new drive or folder reaches the rules
 * through setFolder or dirEXP_Change, after which the left list and the captions are filled again
 * from them. The arrow buttons hand over selected row numbers inside copying(), which keeps the
 * dialog disabled meanwhile. Two flags steer the handlers: m_loading silences changes the dialog
 * makes to its own widgets, and m_copying changes what closing the window does.
 */
#include "frmEXPIMP.h"

#include "platform/FolderModel.h"
#include "platform/FontMapping.h"
#include "platform/Twips.h"
#include "platform/WaitPointer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStorageInfo>
#include <QTreeView>

namespace plova {

namespace {

QString arial()
{
    return QStringLiteral("Arial");
}

} // namespace

frmEXPIMP::frmEXPIMP(MainServices& main, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_rules(main)
{
    setObjectName(QStringLiteral("frmEXPIMP"));
    setModal(true);
    setWindowTitle(QStringLiteral("Export/Import"));
    setFont(FontMapping::widgetFont(arial(), 11.25));
    // The designed width less the window frame; high enough for the taller frame.
    setFixedSize(Twips::toPixelsX(this, 8535 - 90), Twips::toPixelsY(this, 5130));

    m_fraEXP = new QGroupBox(QStringLiteral("Externes Projekt"), this);
    m_fraEXP->setObjectName(QStringLiteral("fraEXP"));
    m_fraEXP->setFont(FontMapping::widgetFont(arial(), 11.25, true));
    m_fraEXP->setGeometry(Twips::rect(this, 120, 60, 3540, 4935));

    m_drvEXP = new QComboBox(m_fraEXP);
    m_drvEXP->setObjectName(QStringLiteral("drvEXP"));
    m_drvEXP->setFont(FontMapping::widgetFont(arial(), 9));
    // Positions inside a group box count from the box, so 255 here lies 375 twips from the
    // dialog's left edge (120 + 255).
    m_drvEXP->setGeometry(Twips::rect(this, 255, 420, 3015, 345));

    // Folders are read when they are opened, at once: nothing moves under the pointer afterwards.
    m_folders = new FolderModel(this);
    m_dirEXP = new QTreeView(m_fraEXP);
    m_dirEXP->setObjectName(QStringLiteral("dirEXP"));
    m_dirEXP->setFont(FontMapping::widgetFont(arial(), 9));
    m_dirEXP->setModel(m_folders);
    m_dirEXP->setHeaderHidden(true);
    m_dirEXP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dirEXP->setGeometry(Twips::rect(this, 255, 885, 3015, 1620));

    m_lstEXP = new QListWidget(m_fraEXP);
    m_lstEXP->setObjectName(QStringLiteral("lstEXP"));
    m_lstEXP->setFont(FontMapping::widgetFont(arial(), 11.25));
    m_lstEXP->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstEXP->setGeometry(Twips::rect(this, 255, 2625, 3015, 1860));

    m_fraIMP = new QGroupBox(QStringLiteral("Aktuelles Projekt #"), this);
    m_fraIMP->setObjectName(QStringLiteral("fraIMP"));
    m_fraIMP->setFont(FontMapping::widgetFont(arial(), 11.25, true));
    m_fraIMP->setGeometry(Twips::rect(this, 3840, 60, 4500, 4365));

    m_lstIMP = new QListWidget(m_fraIMP);
    m_lstIMP->setObjectName(QStringLiteral("lstIMP"));
    m_lstIMP->setFont(FontMapping::widgetFont(arial(), 11.25));
    m_lstIMP->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstIMP->setGeometry(Twips::rect(this, 225, 420, 4035, 3660));

    // The arrows point the way the samples go: export to the other project on the left.
    m_cmdEXP = new QPushButton(QStringLiteral("\u25C0"), this);
    m_cmdEXP->setObjectName(QStringLiteral("cmdEXP"));
    m_cmdEXP->setFont(FontMapping::widgetFont(arial(), 14.25));
    m_cmdEXP->setToolTip(QStringLiteral("Export"));
    m_cmdEXP->setGeometry(Twips::rect(this, 3840, 4545, 735, 450));

    m_cmdIMP = new QPushButton(QStringLiteral("\u25B6"), this);
    m_cmdIMP->setObjectName(QStringLiteral("cmdIMP"));
    m_cmdIMP->setFont(FontMapping::widgetFont(arial(), 14.25));
    m_cmdIMP->setToolTip(QStringLiteral("Import"));
    m_cmdIMP->setGeometry(Twips::rect(this, 4695, 4545, 735, 450));

    m_cmdSCHLIESSEN = new QPushButton(QStringLiteral("Schließen"), this);
    m_cmdSCHLIESSEN->setObjectName(QStringLiteral("cmdSCHLIESSEN"));
    // Enter presses this button unless another auto-default button, such as an arrow, has the
    // focus.
    m_cmdSCHLIESSEN->setDefault(true);
    m_cmdSCHLIESSEN->setAutoDefault(true);
    m_cmdSCHLIESSEN->setGeometry(Twips::rect(this, 6660, 4545, 1680, 450));

    // Each call puts its second widget directly behind its first, so the chain has to be built
    // from front to back.
    setTabOrder(m_drvEXP, m_dirEXP);
    setTabOrder(m_dirEXP, m_lstEXP);
    setTabOrder(m_lstEXP, m_lstIMP);
    setTabOrder(m_lstIMP, m_cmdEXP);
    setTabOrder(m_cmdEXP, m_cmdIMP);
    setTabOrder(m_cmdIMP, m_cmdSCHLIESSEN);

    // Filling the box and selecting a drive in it emit this signal too; without the m_loading test
    // the rules would be called during loading.
    connect(m_drvEXP, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            drvEXP_Change();
    });
    // setModel gives the view a new selection model, so this connection is made after it; one made
    // earlier would listen to the replaced model.
    connect(m_dirEXP->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_loading)
            dirEXP_Change();
    });
    connect(m_cmdEXP, &QPushButton::clicked, this, &frmEXPIMP::cmdEXP_Click);
    connect(m_cmdIMP, &QPushButton::clicked, this, &frmEXPIMP::cmdIMP_Click);
    connect(m_cmdSCHLIESSEN, &QPushButton::clicked, this, &frmEXPIMP::cmdSCHLIESSEN_Click);

    // Form_Load
    m_loading = true;
    {
        WaitPointer pointer;
        // The drives come first, because the clear() in fillDrives would undo the drive that
        // showFolder selects. Form_Load of the rules has to precede every reading of their folder,
        // lists and captions.
        fillDrives();
        m_rules.Form_Load();
        showFolder(m_rules.folder());
        showList(m_lstEXP, m_rules.lstEXP());
        showList(m_lstIMP, m_rules.lstIMP());
        showCaptions();
    }
    m_loading = false;
}

frmEXPIMP::~frmEXPIMP() = default;

// Merges two sources, the mounted volumes and QDir::drives(), and compares root paths so that a
// drive found in both is listed once.
void frmEXPIMP::fillDrives()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Files mounted on their own (a container's /etc/hosts) are no drives.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir() &&
            !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    for (const QFileInfo& drive : QDir::drives()) {
        if (!roots.contains(drive.absoluteFilePath()))
            roots << drive.absoluteFilePath();
    }
    roots.sort();
    m_drvEXP->clear();
    m_drvEXP->addItems(roots);
}

// Puts back the earlier m_loading instead of false, because the constructor calls this while it is
// still loading and later steps rely on the flag.
void frmEXPIMP::showFolder(const QString& folder)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    // The drive is the root of the volume that holds the folder. If fillDrives did not list it, it
    // is added behind the sorted entries, so the box can always show it.
    const QString drive = QStorageInfo(folder).rootPath();
    int index = m_drvEXP->findText(drive);
    if (index < 0) {
        m_drvEXP->addItem(drive);
        index = m_drvEXP->count() - 1;
    }
    m_drvEXP->setCurrentIndex(index);
    // A move within the same drive leaves the model's root alone. After a change of drive the new
    // root must be set before index() looks the folder up.
    if (m_drive != drive) {
        m_drive = drive;
        m_folders->setRoot(drive);
    }
    // Open down to the folder and show its folders below it, as a folder list does: the projects
    // of the projects folder are there to be clicked.
    const QModelIndex current = m_folders->index(QDir::cleanPath(folder));
    if (current.isValid()) {
        for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
            m_dirEXP->expand(parent);
        m_dirEXP->expand(current);
        m_dirEXP->setCurrentIndex(current);
        m_dirEXP->scrollTo(current, QAbstractItemView::PositionAtTop);
    } else {
        // Without a current index currentFolder() falls back to the drive's root.
        m_dirEXP->setCurrentIndex({});
    }
    m_loading = wasLoading;
}

QString frmEXPIMP::currentFolder() const
{
    const QModelIndex current = m_dirEXP->currentIndex();
    return current.isValid() ? m_folders->filePath(current) : m_drive;
}

void frmEXPIMP::drvEXP_Change()
{
    const QString drive = m_drvEXP->currentText();
    if (drive.isEmpty())
        return;
    setFolder(drive);
}

// showFolder moves the widgets silently, so the rules hear of the folder once, from the call here.
// cleanPath drops a closing slash and the like: "/data/p1/" becomes "/data/p1".
void frmEXPIMP::setFolder(const QString& folder)
{
    showFolder(folder);
    m_rules.dirEXP_Change(QDir::cleanPath(folder));
    showList(m_lstEXP, m_rules.lstEXP());
    showCaptions();
}

// Answers the user's move in the tree. The tree already stands on the folder, so showFolder is not
// needed.
void frmEXPIMP::dirEXP_Change()
{
    m_rules.dirEXP_Change(currentFolder());
    showList(m_lstEXP, m_rules.lstEXP());
    showCaptions();
}

// Row i of the list has to stay entry i of the rules, since the click handlers pass on row numbers
// and not IDs. Refilling drops the selection.
void frmEXPIMP::showList(QListWidget* list, const QList<ExpImpEntry>& entries)
{
    list->clear();
    for (const ExpImpEntry& entry : entries) {
        // Naming the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(entry.text, list);
        item->setData(Qt::UserRole, entry.ID);
        // "<leer>" stands for no sample and cannot be chosen for copying.
        if (entry.isPlaceholder())
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    }
}

void frmEXPIMP::showCaptions()
{
    m_fraEXP->setTitle(m_rules.fraEXP());
    m_fraIMP->setTitle(m_rules.fraIMP());
    m_cmdSCHLIESSEN->setText(m_rules.cmdSCHLIESSEN());
}

// The rows come in ascending order, whatever the order in which they were clicked.
QList<int> frmEXPIMP::selectedRows(const QListWidget* list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            rows << i;
    }
    return rows;
}

// Export takes its rows from the right list and then refills the left one, which shows the project
// copied into. Import does the reverse.
void frmEXPIMP::cmdEXP_Click()
{
    copying([this] { m_rules.cmdEXP_Click(selectedRows(m_lstIMP)); });
    showList(m_lstEXP, m_rules.lstEXP());
}

void frmEXPIMP::cmdIMP_Click()
{
    copying([this] { m_rules.cmdIMP_Click(selectedRows(m_lstEXP)); });
    showList(m_lstIMP, m_rules.lstIMP());
}

void frmEXPIMP::copying(const std::function<void()>& copy)
{
    // The boxes of the copy belong to the main window, which this modal dialog blocks: they still
    // take their answers.
    const QPointer<QWidget> focus = focusWidget();
    // Both the flag and the enabling are undone by scope objects, so an exception from the copy
    // cannot leave the dialog disabled. They unwind in reverse order: the dialog is enabled first,
    // then m_copying falls back.
    const QScopedValueRollback<bool> running(m_copying, true);
    setEnabled(false);
    // Disabling the dialog takes the focus from its widget, so it is given back here. The QPointer
    // turns null if that widget was destroyed while the copy ran.
    const auto enable = qScopeGuard([&] {
        setEnabled(true);
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    });
    copy();
}

void frmEXPIMP::closeEvent(QCloseEvent* event)
{
    if (!m_copying) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    // Only a close that came from the window system is passed on to the main window; a close()
    // called by the program during a copy is just ignored.
    if (event->spontaneous() && parentWidget())
        parentWidget()->window()->close();
}

void frmEXPIMP::cmdSCHLIESSEN_Click()
{
    accept();
}

// accept(), reject() and the close box of the visible dialog all end here. The rules are unloaded
// before QDialog::done ends the modal loop, so their unloading is finished when the caller goes
// on.
void frmEXPIMP::done(int result)
{
    m_rules.Form_Unload();
    QDialog::done(result);
}

} // namespace plova
