/*
 * Serves the "?" menu: decides which of its items can be chosen and opens what they stand for. The
 * menu's opening tests the disk anew, and the clicks build their paths through the same functions,
 * so a document's test and its opening agree on the name. Nothing is kept between calls; the
 * environment is asked afresh.
 */
#include "HelpMenu.h"

#include "frame/frmMAIN.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/FileSystem.h"
#include "platform/HelpContext.h"
#include "platform/WaitPointer.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace plova {

namespace HelpMenu {

namespace {

// The ending joins the title before the folder does, so it can carry more than an extension: for a
// title "X", "_H.doc" gives "X_H.doc" in the program folder.
QString beside(frmMAIN& main, const QString& ending)
{
    Environment& environment = main.environment();
    return FileSystem::buildPath(environment.programFolder(), environment.programTitle() + ending);
}

// An item the menu does not have is passed over.
void enableWhenPresent(frmMAIN& main, const QString& item, const QString& path)
{
    if (QAction* action = main.menuItem(item))
        action->setEnabled(main.environment().fileSystem().fileExists(path));
}

// Opens a document beside the program in the word processor, under the hourglass.
void openDocument(frmMAIN& main, const QString& path, const QString& title)
{
    WaitPointer pointer;
    GuardedSteps guarded(main.dialogs(), ErrorBoxStyle{VbErrorPrefix, title});
    guarded.step([&] {
        try {
            main.environment().openDocument(path, main.SPRACHE());
        } catch (...) {
            // The box is read with the normal pointer.
            pointer.restore();
            // Passed on because the guarded step shows the box; swallowed here, the failure would
            // go unreported.
            throw;
        }
    });
}

} // namespace

QString readMePath(frmMAIN& main)
{
    return beside(main, QStringLiteral(".doc"));
}

QString notesPath(frmMAIN& main)
{
    return beside(main, QStringLiteral("_H.doc"));
}

void mnuFRAGEZEICHEN_Click(frmMAIN& main)
{
    // "PLOVA.hlp" and "PLOVA.HLP" are the one help file, whichever letter case it has on the disk.
    if (QAction* help = main.menuItem(QStringLiteral("mnuHILFE")))
        help->setEnabled(!main.environment().helpFilePath().isEmpty());
    enableWhenPresent(main, QStringLiteral("mnuREADME"), readMePath(main));
    enableWhenPresent(main, QStringLiteral("mnuHINWEISE"), notesPath(main));
}

int activeHelpContext(frmMAIN& main)
{
    // currentSubWindow still answers the child when the application is not the active one.
    QMdiSubWindow* child = main.mdiArea()->currentSubWindow();
    if (!child)
        return helpContextID(&main);
    QWidget* window = child->widget() ? child->widget() : child;
    // The window remembers its last focused control, so the menu holding the focus does not
    // matter.
    QWidget* control = window->focusWidget();
    if (control && control != window && window->isAncestorOf(control))
        return helpContextID(control);
    return helpContextID(window);
}

void mnuHILFE_Click(frmMAIN& main)
{
    WaitPointer pointer;
    Environment& environment = main.environment();
    QString helpFile = environment.helpFilePath();
    // With no help file found, the path is built from the default name, so showHelp gets a full
    // path to work with.
    if (helpFile.isEmpty())
        helpFile = FileSystem::buildPath(environment.programFolder(), environment.helpFileName());
    main.dialogs().showHelp(helpFile, activeHelpContext(main), QStringLiteral("?/Hilfe"));
}

void mnuREADME_Click(frmMAIN& main)
{
    openDocument(main, readMePath(main), QStringLiteral("?/ReadMe"));
}

void mnuHINWEISE_Click(frmMAIN& main)
{
    openDocument(main, notesPath(main), QStringLiteral("?/Hinweise"));
}

} // namespace HelpMenu

void installHelpMenu(frmMAIN& main)
{
    // The menu must exist by now. With main as the context object, the connection ends before the
    // captured reference could dangle.
    QObject::connect(main.menu(QStringLiteral("mnuFRAGEZEICHEN")), &QMenu::aboutToShow, &main,
                     [&main] { HelpMenu::mnuFRAGEZEICHEN_Click(main); });
    main.setMenuCommand(QStringLiteral("mnuHILFE"), [&main] { HelpMenu::mnuHILFE_Click(main); });
    main.setMenuCommand(QStringLiteral("mnuREADME"), [&main] { HelpMenu::mnuREADME_Click(main); });
    main.setMenuCommand(QStringLiteral("mnuHINWEISE"), [&main] { HelpMenu::mnuHINWEISE_Click(main); });
}

} // namespace plova
