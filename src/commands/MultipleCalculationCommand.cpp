/*
 * Carries out the multiple evaluation and ties it to its menu item. The click is one chain of
 * guarded steps joined by &&: a failing step shows its box, OK goes on with the next step and
 * Cancel ends the chain. The main window is locked only after the header row is settled, because
 * that step may have to ask the user, and is unlocked again before the page is shown.
 */
#include "MultipleCalculationCommand.h"

#include "comparison/ComparisonWindows.h"
#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/RecordSet.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace plova {

namespace {

// The header row of the multiple evaluation: kept when it exists, otherwise made with the comment the
// user types (Cancel and an empty answer both store the empty text).
void headerRow(frmMAIN& main)
{
    RecordSet rows(main.workingConnection(), QStringLiteral("SELECT * FROM [M1] WHERE [IDM]=1"));
    if (rows.atEnd()) {
        rows.addNew();
        rows.setField(QStringLiteral("IDM"), Variant(std::int16_t(1)));
        // The box takes no more than the column holds: a longer comment could not be stored.
        const TableInfo* m1 = main.workingConnection().tableInfo(QStringLiteral("M1"));
        // Without table information or a KOM column the index is -1, and the box is given 0 in
        // place of a column length.
        const int column = m1 ? m1->indexOf(QStringLiteral("KOM")) : -1;
        const std::optional<QString> answer = main.dialogs().input(
            {germanUnlessEnglish(main.SPRACHE(), QStringLiteral("Comment: "), QStringLiteral("Kommentar: ")),
             germanUnlessEnglish(main.SPRACHE(), QStringLiteral("Mulitple Calculation"),
                                 QStringLiteral("Mehrfachauswertung")),
             QString(), column >= 0 ? m1->columns.at(column).maxLength : 0});
        rows.setField(QStringLiteral("KOM"), Variant(answer.value_or(QString())));
        rows.update();
    }
    rows.close();
}

// BONEU false is the mark for evaluated. The row with ID 0 is expected to exist: unlike the header
// row, it is not added here.
void markRecordZeroEvaluated(frmMAIN& main)
{
    RecordSet rows(main.workingConnection(), QStringLiteral("SELECT * FROM [A1] WHERE [ID]=0"));
    rows.moveFirst();
    rows.setField(QStringLiteral("BONEU"), Variant(false));
    rows.update();
    rows.close();
}

// Runs before the page is shown: panel 14 is in this range, and showing it after the page's
// activation would undo the hiding.
void showOutputPanels(frmMAIN& main)
{
    for (int n = 10; n <= 15; ++n) {
        main.panel(n)->setVisible(true);
        main.panel(n)->setBevel(StatusPanel::Bevel::Raised);
    }
}

} // namespace

void mnuMBERECHNEN_Click(frmMAIN& main, ComparisonWindows& windows)
{
    WaitPointer pointer;
    GuardedSteps g(main.dialogs(), {VbErrorPrefix, main.caption(QStringLiteral("mnuMBERECHNEN"))});
    ProgressIndicator& progress = main.pgbBERECHNEN();
    // However the command ends, the main window takes input again and the bar is gone.
    struct Usable
    {
        frmMAIN& main;
        ProgressIndicator& progress;
        ~Usable()
        {
            // A window still disabled means the chain stopped between locking and unlocking. After
            // a full run it is enabled and the bar has been put away by its own step.
            if (!main.isEnabled()) {
                main.setEnabled(true);
                progress.setValue(0);
                progress.setVisible(false);
            }
        }
    } usable{main, progress};

    // Stays null when loadPage fails and the user answers OK; the showing step then raises
    // ObjectRequired instead of using the null pointer.
    PageWindow* page = nullptr;
    // The bar jumps to 100 once the page is loaded, processEvents lets it be painted, and it stays
    // full for 1500 ms.
    g.step([&] { headerRow(main); }) && g.step([&] { main.setEnabled(false); }) &&
        g.step([&] { progress.setVisible(true); }) &&
        g.step([&] { page = windows.loadPage(QStringLiteral("mdiMSEITE1")); }) &&
        g.step([&] { progress.setValue(100); }) && g.step([&] { main.processEvents(); }) &&
        g.step([&] { main.environment().wait(1500); }) && g.step([&] {
            progress.setValue(0);
            progress.setVisible(false);
        }) &&
        g.step([&] { showOutputPanels(main); }) && g.step([&] { markRecordZeroEvaluated(main); }) &&
        g.step([&] { main.setEnabled(true); }) && g.step([&] {
            if (!page)
                throw VbError(ErrorNumber::ObjectRequired);
            page->setMaximized();
            page->showPage();
        }) &&
        g.step([&] { main.setGEAENDERT(true); }) && g.step([&] {
            // Comes last, so a chain cancelled earlier leaves both menus as they were.
            main.menuItem(QStringLiteral("mnuDATEI"))->setEnabled(false);
            main.menuItem(QStringLiteral("mnuEXTRAS"))->setEnabled(false);
        });
}

std::shared_ptr<ComparisonWindows> makeComparisonWindows(frmMAIN& main)
{
    // The shared windows may outlive the main window, so the callback holds a QPointer, which
    // turns null when that window is destroyed.
    QPointer<frmMAIN> owner(&main);
    auto windows = std::make_shared<ComparisonWindows>(main, main.mdiArea(), [owner] {
        if (owner)
            owner->panel(Panel::NoAction)->setVisible(false);
    });
    // A comparison page that becomes the active window hides panel 14.
    QObject::connect(main.mdiArea(), &QMdiArea::subWindowActivated, main.mdiArea(), [](QMdiSubWindow* window) {
        // The signal carries null when no child is active any longer; a child of another kind
        // fails the cast and is passed over.
        if (auto* page = window ? qobject_cast<mdiMSEITE*>(window->widget()) : nullptr)
            page->Form_Activate();
    });
    return windows;
}

void installMultipleCalculationCommand(frmMAIN& main)
{
    // The capture is evaluated once, at installation, so every click works on the same windows,
    // kept alive by the command itself.
    main.setMenuCommand(QStringLiteral("mnuMBERECHNEN"),
                        [&main, windows = makeComparisonWindows(main)] { mnuMBERECHNEN_Click(main, *windows); });
}

} // namespace plova
