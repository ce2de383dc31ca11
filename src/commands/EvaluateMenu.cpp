/*
 * Sets the items of the Evaluate menu each time it is about to show, from the number of active
 * samples in E1. Every query and every switch runs as a guarded step, and the first one the user
 * cancels ends the handler, leaving the later items as they were. One record set is opened and
 * closed for one query after another. Rows missing in E1 or A1 are written on the way.
 */
#include "commands/EvaluateMenu.h"

#include "frame/frmMAIN.h"
#include "platform/Connection.h"
#include "platform/ErrorBox.h"
#include "platform/RecordSet.h"
#include "platform/WaitPointer.h"

#include <QAction>
#include <QMenu>

namespace plova {

void installEvaluateMenu(frmMAIN& main)
{
    if (QMenu* menu = main.menu(QStringLiteral("mnuAUSWERTEN")))
        QObject::connect(menu, &QMenu::aboutToShow, &main, [&main] { mnuAUSWERTEN_Click(main); });
}

void mnuAUSWERTEN_Click(frmMAIN& main)
{
    // The normal pointer comes back whichever way the handler ends, Cancel included: an hourglass left
    // over a menu that is about to drop down would stay until the next command.
    const WaitPointer hourglass;
    GuardedSteps g(main.dialogs(), {VbErrorPrefix, main.caption(QStringLiteral("mnuAUSWERTEN"))});
    auto enable = [&](const char* item, bool on) {
        return g.step([&] {
            QAction* action = main.menuItem(QString::fromLatin1(item));
            // A missing item is raised as an error inside the step, so the user gets the error
            // box; a false result means Cancel and ends the handler.
            if (!action)
                throw VbError(ErrorNumber::ObjectRequired);
            action->setEnabled(on);
        });
    };

    int count = 0;
    Variant id;
    RecordSet rs;
    if (!g.step([&] {
            rs.open(main.workingConnection(), QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true"));
            if (!rs.atEnd()) {
                rs.moveLast();
                count = rs.recordCount();
                if (count == 1)
                    id = rs.field(QStringLiteral("ID"));
            }
            rs.close();
        }))
        return;

    if (count == 1) {
        if (!enable("mnuEINGABEGRAFIK", true))
            return;
        // Remembers that the A1 row was just made with BONEU true, so that the test below needs no
        // reading from the record set after the update.
        bool added = false;
        if (!g.step([&] {
                rs.open(main.workingConnection(), QStringLiteral("SELECT [ID],[BONEU] FROM [A1] WHERE [ID]=?"), {id});
            }))
            return;
        if (!g.step([&] {
                if (!rs.atEnd())
                    return;
                rs.addNew();
                rs.setField(QStringLiteral("ID"), id);
                rs.setField(QStringLiteral("BONEU"), Variant(true));
                rs.update();
                added = true;
            }))
            return;
        // Only a BONEU of exactly true holds the sample back; false and an empty value count as evaluated.
        const std::optional<bool> mustFirstBeBuilt = g.test([&] {
            if (added)
                return true;
            const Variant boneu = rs.field(QStringLiteral("BONEU"));
            return !boneu.isNull() && !boneu.isEmpty() && boneu.toBool();
        });
        // An empty result is neither yes nor no: the row could not be judged, and the remaining
        // items stay as they are.
        if (!mustFirstBeBuilt)
            return;
        if (*mustFirstBeBuilt) {
            // mnuFBERECHNEN is only switched off here; without BONEU this handler leaves it in the
            // state it had.
            if (!enable("mnuBERECHNEN", false) || !enable("mnuFBERECHNEN", false))
                return;
        } else if (!enable("mnuBERECHNEN", true)) {
            return;
        }
        if (!g.step([&] { rs.close(); }))
            return;
        if (!enable("mnuMBERECHNEN", false) || !enable("mnuNEUBERECHNEN", true))
            return;
    } else if (count >= 2) {
        if (!enable("mnuEINGABEGRAFIK", false) || !enable("mnuBERECHNEN", false))
            return;
        // A second opening finds the row and writes nothing. Selecting several samples anew
        // deletes row 0 of E1 (mnuAUSWAHL_Click), and the next opening makes it again.
        if (!g.step([&] {
                rs.open(main.workingConnection(), QStringLiteral("SELECT * FROM [E1] WHERE [ID]=0"));
                if (rs.atEnd()) {
                    rs.addNew();
                    rs.setField(QStringLiteral("ID"), Variant(std::int32_t(0)));
                    rs.setField(QStringLiteral("KEN"), Variant(QStringLiteral("M")));
                    rs.setField(QStringLiteral("KOM"), Variant(QStringLiteral("Mehrfachauswertung")));
                    rs.update();
                }
                rs.close();
            }))
            return;
        if (!g.step([&] {
                rs.open(main.workingConnection(), QStringLiteral("SELECT * FROM [A1] WHERE [ID]=0"));
                if (rs.atEnd()) {
                    rs.addNew();
                    rs.setField(QStringLiteral("ID"), Variant(std::int32_t(0)));
                    rs.setField(QStringLiteral("BONEU"), Variant(true));
                    rs.update();
                }
                rs.close();
            }))
            return;
        if (!enable("mnuMBERECHNEN", true) || !enable("mnuFBERECHNEN", false) || !enable("mnuNEUBERECHNEN", false))
            return;
    } else {
        // Also reached when the query above could not be opened and the user went on with OK, as
        // count is then still 0.
        for (const char* item :
             {"mnuEINGABEGRAFIK", "mnuBERECHNEN", "mnuMBERECHNEN", "mnuFBERECHNEN", "mnuNEUBERECHNEN"}) {
            if (!enable(item, false))
                return;
        }
    }
}

} // namespace plova
