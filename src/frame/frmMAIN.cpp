/*
 * Runs the main window: its menus, its status bar with clickable command panels, the MDI area for
 * the pages and the state the dialogs share. Menus are built in the constructor and the status bar
 * on first use, both from the MainWindowTexts tables. Commands are bound later through
 * setPanelCommand and setMenuCommand, and a click sends them through runCommand, which catches
 * errors, counts nesting and finally gives the focus back to the active page. The destructor takes
 * down dialogs and child windows itself, ahead of the members they may depend on.
 */
#include "frmMAIN.h"

#include "InstitutePictures.h"
#include "MainWindowTexts.h"
#include "PanelStatusBar.h"
#include "ProgressBarIndicator.h"
#include "SessionEnd.h"
#include "frmINFO.h"
#include "mdiAUTOSTART.h"

#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/FontDatabaseLoad.h"
#include "platform/HelpContext.h"
#include "platform/RecordSet.h"

#include <QApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScopedValueRollback>

#include <stdexcept>
#include <string>

namespace plova {

namespace {

// Windows locale item numbers; LANDESEINSTELLUNG answers for these two.
constexpr qint32 LocaleIso639LanguageName = 0x59;
constexpr qint32 LocaleDecimalSeparator = 0x0E;

} // namespace

frmMAIN::frmMAIN(Environment& environment, DialogService& dialogs, QWidget* parent)
    : QMainWindow(parent), m_environment(environment), m_dialogs(dialogs),
      m_progress(std::make_unique<ProgressBarIndicator>()), m_fontLoad(std::make_unique<FontDatabaseLoad>())
{
    setObjectName(QStringLiteral("frmMAIN"));
    setWindowTitle(MainWindowTexts::caption());
    setWindowIcon(QIcon(QPixmap::fromImage(InstitutePictures::icon(QSize(32, 32)))));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);

    // The status bar is built when it is first needed (stbMAIN()).
    buildMenus();
    // Message boxes and dialogs opened through the service now belong to this window. The
    // destructor withdraws it again.
    m_dialogs.setParentWindow(this);
}

// C++ destroys members before the QWidget base deletes its children. Left to that order, child
// windows would outlive the connections held here, so they are deleted by hand first.
frmMAIN::~frmMAIN()
{
    // What is destroyed from here on cannot end the run any more.
    if (m_sessionEnd)
        m_sessionEnd->setEndWithoutDisplay({});
    m_environment.setWhenDisplayLost({});
    unloadDialogSlots();
    // Child windows may hold data objects on the connections; they go before the connections do.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        delete window;
    // Only direct children that are windows of their own are deleted here. Embedded ones such as
    // the menu bar and the MDI area are left to Qt.
    for (QWidget* window : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (window->isWindow())
            delete window;
    // Another window may have registered itself in the meantime, and its entry must stay.
    if (m_dialogs.parentWindow() == this)
        m_dialogs.setParentWindow(nullptr);
}

// --- menus and status bar

void frmMAIN::buildMenus()
{
    // A menu must come before its entries in the table, since each parent is looked up among the
    // menus built so far. A submenu whose parent is not found goes into the menu bar.
    for (const MenuItemText& item : MainWindowTexts::menuItems()) {
        QMenu* parentMenu = m_menus.value(item.parent);
        QAction* action = nullptr;
        if (item.isMenu) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(item.german) : menuBar()->addMenu(item.german);
            menu->setObjectName(item.name);
            m_menus.insert(item.name, menu);
            // A menu is stored under its own action, so menuItem and caption work for menus as
            // well as for plain entries.
            action = menu->menuAction();
        } else if (item.german == QLatin1String("-")) {
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu->addAction(item.german);
        }
        action->setObjectName(item.name);
        setHelpContextID(action, item.helpContext);
        action->setEnabled(item.enabled);
        m_menuItems.insert(item.name, action);
    }

    connect(menuItem(QStringLiteral("mnuSCHLIESSEN")), &QAction::triggered, this,
            [this] { whenStarted([this] { mnuSCHLIESSEN_Click(); }); });
    connect(menuItem(QStringLiteral("mnuSPEICHERN")), &QAction::triggered, this,
            [this] { whenStarted([this] { mnuSPEICHERN_Click(); }); });
    connect(menuItem(QStringLiteral("mnuBEENDEN")), &QAction::triggered, this,
            [this] { whenStarted([this] { mnuBEENDEN_Click(); }); });
    connect(menuItem(QStringLiteral("mnuKOMPRIMIEREN")), &QAction::triggered, this,
            [this] { whenStarted([this] { mnuKOMPRIMIEREN_Click(); }); });
    connect(menuItem(QStringLiteral("mnuINFO")), &QAction::triggered, this,
            [this] { whenStarted([this] { mnuINFO_Click(); }); });
}

PanelStatusBar* frmMAIN::stbMAIN()
{
    // Built on first use, for the start-up at its panel step: its panels measure their texts, and
    // the fonts load meanwhile (FontDatabaseLoad) while the start-up opens its databases.
    if (!m_stbMAIN)
        buildStatusBar();
    return m_stbMAIN;
}

void frmMAIN::buildStatusBar()
{
    m_stbMAIN = new PanelStatusBar(PanelCount, 7, this);
    m_stbMAIN->setObjectName(QStringLiteral("stbMAIN"));
    setStatusBar(m_stbMAIN);
    const QList<PanelText>& panels = MainWindowTexts::panels();
    // Panels count from 1 and the text table from 0, hence n - 1. The table needs at least
    // PanelCount entries.
    for (int n = 1; n <= PanelCount; ++n) {
        const PanelText& design = panels.at(n - 1);
        StatusPanel* p = m_stbMAIN->panel(n);
        p->setWidthTwips(design.widthTwips, design.minWidthTwips);
        // Project path, project and active samples must be readable in full.
        p->setWidensWithText(n <= 6);
        p->setBevel(n >= FirstCommandPanel ? StatusPanel::Bevel::Raised : StatusPanel::Bevel::Inset);
        // The command panels in the language the start-up chose (German before it chose); the others
        // keep the design's texts until the start-up fills them.
        const int language = n >= FirstCommandPanel ? m_SPRACHE : 3;
        p->setText(MainWindowTexts::panelText(design, language));
        p->setToolTipText(MainWindowTexts::panelTooltip(design, language));
        p->setVisible(design.visible);
    }
    connect(m_stbMAIN, &PanelStatusBar::panelPressed, this, &frmMAIN::stbMAIN_MouseDown);
    // A completed click runs the command and raises the panel in stbMAIN_PanelClick; the release
    // handler covers a press that never became a click.
    connect(m_stbMAIN, &PanelStatusBar::panelClicked, this, [this](int n) { stbMAIN_PanelClick(Panel(n)); });
    // A press that ends away from the panel runs nothing and must not leave the panel looking pressed.
    connect(m_stbMAIN, &PanelStatusBar::panelReleased, this, [this](int n) {
        if (n >= FirstCommandPanel && n <= LastCommandPanel)
            m_stbMAIN->panel(n)->setBevel(StatusPanel::Bevel::Raised);
    });
}

// Call this after m_SPRACHE changes. Separators are skipped because their "-" is a marker and not
// a text to translate.
void frmMAIN::applyTexts()
{
    setWindowTitle(MainWindowTexts::caption());
    for (const MenuItemText& item : MainWindowTexts::menuItems()) {
        if (item.german == QLatin1String("-"))
            continue;
        const QString caption = MainWindowTexts::menuCaption(item, m_SPRACHE);
        m_menuItems.value(item.name)->setText(caption);
        if (QMenu* menu = m_menus.value(item.name))
            menu->setTitle(caption);
    }
    // Panels 1 to 7 keep what the start-up puts there; only the command panels have texts in two languages.
    const QList<PanelText>& panels = MainWindowTexts::panels();
    // A status bar not yet built takes them when it is.
    for (int n = FirstCommandPanel; m_stbMAIN && n <= LastCommandPanel; ++n) {
        m_stbMAIN->panel(n)->setText(MainWindowTexts::panelText(panels.at(n - 1), m_SPRACHE));
        m_stbMAIN->panel(n)->setToolTipText(MainWindowTexts::panelTooltip(panels.at(n - 1), m_SPRACHE));
    }
}

StatusPanel* frmMAIN::panel(int n)
{
    return stbMAIN()->panel(n);
}

QAction* frmMAIN::menuItem(const QString& name) const
{
    return m_menuItems.value(name);
}

QMenu* frmMAIN::menu(const QString& name) const
{
    return m_menus.value(name);
}

// Returns an empty text for an unknown name, so callers need no check of their own.
QString frmMAIN::caption(const QString& name) const
{
    const QAction* item = menuItem(name);
    return item ? item->text() : QString();
}

int frmMAIN::helpContext(const QAction* item)
{
    return helpContextID(item);
}

void frmMAIN::setPanelCommand(Panel panel, std::function<void()> command)
{
    // A command bound to the wrong place is a fault of the program: it fails at once, not at the click.
    if (int(panel) < FirstCommandPanel || int(panel) > LastCommandPanel)
        throw std::out_of_range("setPanelCommand: panel " + std::to_string(int(panel)) + " is no command panel");
    // A second call for the same panel replaces the first command. An empty function makes the
    // panel do nothing when clicked.
    m_panelCommands.insert(int(panel), std::move(command));
}

void frmMAIN::setMenuCommand(const QString& item, std::function<void()> command)
{
    QAction* action = menuItem(item);
    if (!action)
        throw std::invalid_argument("setMenuCommand: the main window has no menu item " + item.toStdString());
    // take() removes the earlier binding and disconnect ends it, so binding twice does not run two
    // commands. With no earlier binding this does nothing. An empty command just unbinds; handlers
    // connected in buildMenus are not in this map and stay.
    disconnect(m_menuCommands.take(item));
    if (command)
        m_menuCommands.insert(item, connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
                                  // The inner lambda holds its own copy of the command, so it does
                                  // not rely on the connection's copy, which goes when the item is
                                  // bound again.
                                  whenStarted([this, command] { runCommand(command); });
                              }));
}

void frmMAIN::runCommand(const std::function<void()>& command)
{
    // Once the program is being ended nothing new starts.
    if (m_environment.stopRequested())
        return;
    {
        // Only the outermost command records the connection and its row count. If a command at
        // depth 1 starts another, the nested call finds depth 1 and leaves the starting values
        // alone. The weak pointer notes which connection it was without keeping it alive.
        if (m_commandDepth == 0) {
            m_connectionBeforeCommand = m_cnnX ? m_cnnX->aliveToken() : std::weak_ptr<void>();
            m_rowsBeforeCommand = m_cnnX ? m_cnnX->rowsWritten() : 0;
        }
        // The depth is restored even when an exception passes through. The block ends before the
        // focus test below, so after the outermost command that test sees 0.
        const QScopedValueRollback<int> running(m_commandDepth, m_commandDepth + 1);
        // The commands report their own failures; this only keeps an escaped error inside the event.
        GuardedSteps guard(m_dialogs, ErrorBoxStyle{VbErrorPrefix, m_environment.programTitle(), MsgIcon::Warning,
                                                    MsgButtons::OkCancel});
        guard.step(command);
    }
    // A nested command leaves the focus alone because the outer one is still working.
    if (m_commandDepth == 0 && !m_environment.stopRequested())
        focusActivePage();
}

void frmMAIN::focusActivePage()
{
    // currentSubWindow, unlike activeSubWindow, still answers while the application is not active.
    QMdiSubWindow* window = m_mdiArea->currentSubWindow();
    QWidget* page = window ? window->widget() : nullptr;
    if (!page || !dynamic_cast<PageWindow*>(page) || !page->isVisible() || !isEnabled())
        return;
    // A dialog the command left open keeps the keys.
    if (const QWidget* active = QApplication::activeWindow(); active && active != this)
        return;
    // Focus already inside the page, for example in one of its input fields, is not moved to the
    // page itself.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == page || page->isAncestorOf(focus)))
        return;
    page->setFocus(Qt::OtherFocusReason);
}

QList<PageWindow*> frmMAIN::loadedPages() const
{
    QList<PageWindow*> pages;
    // Creation order stays the same when the user switches windows, unlike stacking order.
    // Subwindows that hold no page are skipped.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* page = dynamic_cast<PageWindow*>(window->widget()))
            pages.append(page);
    }
    return pages;
}

// Pages answer with their windowName, other subwindows with their object name, and the result is
// empty when nothing is open.
QString frmMAIN::activeWindowName() const
{
    const QMdiSubWindow* window = m_mdiArea->currentSubWindow();
    if (!window || !window->widget())
        return {};
    if (auto* page = dynamic_cast<PageWindow*>(window->widget()))
        return page->windowName();
    return window->widget()->objectName();
}

// First step of a panel click: a command panel looks pressed until the click or release handler
// raises it. The wait applies to the other panels too.
void frmMAIN::stbMAIN_MouseDown(int panel)
{
    if (panel >= FirstCommandPanel && panel <= LastCommandPanel)
        stbMAIN()->panel(panel)->setBevel(StatusPanel::Bevel::Inset);
    m_environment.wait(250);
}

void frmMAIN::stbMAIN_PanelClick(Panel panel)
{
    const int n = int(panel);
    if (n < FirstCommandPanel || n > LastCommandPanel)
        return;
    // This is a copy, so the command may bind a new one to its own panel while it runs.
    const auto command = m_panelCommands.value(n);
    if (command)
        runCommand(command);
    // The panel stays pressed while the command runs and is raised afterwards, also when no
    // command is bound.
    stbMAIN()->panel(n)->setBevel(StatusPanel::Bevel::Raised);
}

// Numbers outside 1 to PanelCount are ignored here, whereas setPanelCommand throws for a wrong
// panel. The first call may build the status bar.
void frmMAIN::setPanelVisible(Panel panel, bool visible)
{
    const int n = int(panel);
    if (n >= 1 && n <= PanelCount)
        stbMAIN()->panel(n)->setVisible(visible);
}

// --- state

QString frmMAIN::BENUTZER() const
{
    return m_environment.userName();
}

QString frmMAIN::DATENBANKPFAD() const
{
    return m_environment.settings().databasePath();
}

void frmMAIN::setDATENBANKPFAD(const QString& path)
{
    m_environment.settings().setDatabasePath(path);
}

// Asking for the path also creates missing folders, the outer one before the user's own. For user
// U1 and program title P the result ends in BENUTZER, U1, P.mdb below the suite folder. The file
// itself is not created here.
QString frmMAIN::XMDBPFAD()
{
    FileSystem& files = m_environment.fileSystem();
    QString path = FileSystem::buildPath(m_environment.suiteFolder(), QStringLiteral("BENUTZER"));
    if (!files.folderExists(path))
        files.createFolder(path);
    path = FileSystem::buildPath(path, BENUTZER());
    if (!files.folderExists(path))
        files.createFolder(path);
    return FileSystem::buildPath(path, m_environment.programTitle() + QStringLiteral(".mdb"));
}

// The locale argument has no effect; both answers come from the environment. Other item numbers
// give an empty text.
QString frmMAIN::LANDESEINSTELLUNG(qint32 /*locale*/, qint32 item) const
{
    switch (item) {
    case LocaleIso639LanguageName:
        return m_environment.isoLanguageName();
    case LocaleDecimalSeparator:
        return m_environment.decimalSeparator();
    default:
        return QString();
    }
}

bool frmMAIN::developerMode() const
{
    return m_environment.developerMode();
}

// Shows the active samples in their panel. No record gives "-" with an empty tooltip, one gives
// its KEN with KOM as tooltip. For A1, A2 and A3 the panel reads "A1,..." and the tooltip "A1, A2,
// A3".
void frmMAIN::DATENSATZANZEIGE()
{
    RecordSet rs(workingConnection(), QStringLiteral("SELECT [KEN],[KOM] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]"));
    QString text;
    QString tooltip;
    if (rs.atEnd()) {
        text = QStringLiteral("-");
    } else {
        // The count is read after moving to the last record. If there is just one, it is then the
        // current record and its fields can be read directly.
        rs.moveLast();
        if (rs.recordCount() == 1) {
            text = rs.field(QStringLiteral("KEN")).toMessageText();
            tooltip = rs.field(QStringLiteral("KOM")).toMessageText();
        } else {
            // The count left the set on its last record; without this step the text would name the
            // last sample and the list would hold only that one.
            rs.moveFirst();
            text = rs.field(QStringLiteral("KEN")).toMessageText() + QStringLiteral(",...");
            QStringList all;
            for (; !rs.atEnd(); rs.moveNext())
                all.append(rs.field(QStringLiteral("KEN")).toMessageText());
            tooltip = all.join(QStringLiteral(", "));
        }
    }
    rs.close();
    panel(Panel::ActiveSamples)->setText(text);
    // Set in all three cases, so a tooltip from an earlier selection does not linger.
    panel(Panel::ActiveSamples)->setToolTipText(tooltip);
}

mdiAUTOSTART* frmMAIN::startScreen() const
{
    return m_startScreen;
}

ProgressIndicator& frmMAIN::pgbBERECHNEN()
{
    return *m_progress;
}

void frmMAIN::processEvents()
{
    m_environment.processEvents();
}

void frmMAIN::mnuINFO_Click()
{
    // The dialog lives on the stack and is gone before this window could delete it as a child.
    // Without a start screen, Form_Load reports the error and the dialog still opens with the
    // texts it has.
    frmINFO info(*this, m_startScreen, this);
    info.Form_Load();
    info.exec();
}

} // namespace plova
