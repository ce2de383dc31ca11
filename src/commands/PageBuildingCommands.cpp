#include "commands/PageBuildingCommands.h"

#include "data/clsBERECHNEN.h"
#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"
#include "pages/PageBuilder.h"
#include "pages/SinglePageDescriptor.h"
#include "pages/SingleSamplePage.h"
#include "platform/Connection.h"
#include "platform/DatabaseLocks.h"
#include "platform/EndOfSession.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/RecordSet.h"
#include "platform/Transaction.h"
#include "platform/WaitPointer.h"

#include <QAction>
#include <QPointer>

namespace plova {

namespace {

// The full progress bar stays on screen this long after a build.
constexpr int FullBarMilliseconds = 1500;

// One run of a page-building command: the steps share its error box, and whichever way the command is
// left the main window takes input again, the progress bar is at 0 and hidden and the pointer is normal.
// It waits once for another program's lock: once a statement of it has given up on one, whichever step
// it was in, the command shows that refusal in its one box (which file, and whether the other program
// reads or writes it) and no later step runs.
class Build
{
public:
    Build(frmMAIN& main, const char* item)
        : m_main(main), m_steps(main.dialogs(), {VbErrorPrefix, main.caption(QString::fromLatin1(item))}),
          m_pointer(WaitPointer::Start::Later)
    {}

    ~Build()
    {
        m_main.setEnabled(true);
        ProgressIndicator& bar = m_main.pgbBERECHNEN();
        bar.setValue(0);
        bar.setVisible(false);
        m_pointer.restore();
    }

    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;

    // Runs a step; false when the user ended the command with Cancel, or it gave up on a lock.
    bool step(const std::function<void()>& body)
    {
        const bool goingOn = m_steps.step(body);
        const std::optional<VbError> refusal = m_oneWait.refusal();
        if (!refusal)
            return goingOn;
        if (!m_refusalShown && !EndOfSession::heard()) {
            m_refusalShown = true;
            m_steps.report(*refusal);
        }
        return false;
    }

    bool hourglass()
    {
        return step([&] { m_pointer.set(); });
    }
    bool normalPointer()
    {
        return step([&] { m_pointer.restore(); });
    }
    bool disable()
    {
        return step([&] { m_main.setEnabled(false); });
    }
    bool enable()
    {
        return step([&] { m_main.setEnabled(true); });
    }
    bool barOn()
    {
        return step([&] { m_main.pgbBERECHNEN().setVisible(true); });
    }
    bool barFull()
    {
        return step([&] { m_main.pgbBERECHNEN().setValue(100); });
    }
    bool barOff()
    {
        return step([&] {
            m_main.pgbBERECHNEN().setValue(0);
            m_main.pgbBERECHNEN().setVisible(false);
        });
    }
    bool pump()
    {
        return step([&] { m_main.processEvents(); });
    }
    bool wait()
    {
        return step([&] { m_main.environment().wait(FullBarMilliseconds); });
    }

    bool load(const PageBuildingParts& parts, const SinglePageDescriptor& descriptor)
    {
        return step([&] {
            m_page = nullptr;
            m_widget = nullptr;
            PageWindow& page = parts.loadPage(m_main, descriptor);
            m_page = &page;
            m_widget = page.pageWidget();
        });
    }

    // A page whose load failed is not there to show: after OK the remaining steps run without it.
    bool show()
    {
        return step([&] {
            if (m_page && m_widget)
                m_page->showPage();
        });
    }

    bool panels()
    {
        return step([&] {
            for (int n = 10; n <= 15; ++n) {
                StatusPanel* panel = m_main.panel(n);
                panel->setVisible(true);
                panel->setBevel(StatusPanel::Bevel::Raised);
            }
        });
    }

    bool changed()
    {
        return step([&] { m_main.setGEAENDERT(true); });
    }

    bool menusOff()
    {
        return step([&] {
            QAction* file = m_main.menuItem(QStringLiteral("mnuDATEI"));
            if (!file)
                throw VbError(ErrorNumber::ObjectRequired);
            file->setEnabled(false);
        });
    }

private:
    frmMAIN& m_main;
    OneLockWait m_oneWait;
    bool m_refusalShown = false;
    GuardedSteps m_steps;
    WaitPointer m_pointer;
    PageWindow* m_page = nullptr;
    QPointer<QWidget> m_widget;
};

PageWindow& loadStandardPage(frmMAIN& main, const SinglePageDescriptor& page)
{
    return loadSingleSamplePage(main, *main.mdiArea(), page);
}

bool standardEvaluation(frmMAIN& main)
{
    clsBERECHNEN evaluation(main);
    return evaluation.BERECHNUNG();
}

} // namespace

PageBuildingParts PageBuildingParts::standard()
{
    return {loadStandardPage, standardEvaluation};
}

void installPageBuildingCommands(frmMAIN& main)
{
    main.setMenuCommand(QStringLiteral("mnuEINGABEGRAFIK"), [&main] { mnuEINGABEGRAFIK_Click(main); });
    main.setMenuCommand(QStringLiteral("mnuBERECHNEN"), [&main] { mnuBERECHNEN_Click(main); });
    main.setMenuCommand(QStringLiteral("mnuNEUBERECHNEN"), [&main] { mnuNEUBERECHNEN_Click(main); });
}

void mnuEINGABEGRAFIK_Click(frmMAIN& main, const PageBuildingParts& parts)
{
    Build b(main, "mnuEINGABEGRAFIK");
    b.hourglass() && b.disable() && b.barOn() && b.load(parts, SinglePageDescriptor::input()) && b.barFull() &&
        b.pump() && b.wait() && b.barOff() && b.enable() && b.pump() && b.show() && b.panels() && b.changed() &&
        b.menusOff() && b.normalPointer();
}

void mnuBERECHNEN_Click(frmMAIN& main, const PageBuildingParts& parts)
{
    Build b(main, "mnuBERECHNEN");
    b.hourglass() && b.disable() && b.barOn() && b.pump() && b.load(parts, SinglePageDescriptor::result()) &&
        b.pump() && b.enable() && b.show() && b.panels() && b.barFull() && b.pump() && b.wait() && b.barOff() &&
        b.changed() && b.menusOff() && b.normalPointer();
}

void mnuNEUBERECHNEN_Click(frmMAIN& main, const PageBuildingParts& parts)
{
    Build b(main, "mnuNEUBERECHNEN");
    if (!b.disable() || !b.barOn())
        return;

    // The sample starts again as not evaluated: its A1 row is made anew with BONEU true, delete and add in
    // one transaction so that no sample is ever left without its row.
    Variant id{std::int32_t(0)};
    if (!b.step([&] {
            RecordSet active(main.workingConnection(),
                             QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]"));
            active.moveFirst();
            id = active.field(QStringLiteral("ID"));
            active.close();
        }))
        return;
    if (!b.step([&] {
            Connection& db = main.workingConnection();
            Transaction transaction(db);
            db.execute(QStringLiteral("DELETE FROM [A1] WHERE [ID]=?"), {id});
            db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,?)"), {id, Variant(true)});
            transaction.commit();
        }))
        return;
    if (!b.pump() || !b.hourglass())
        return;

    bool evaluated = false;
    if (!b.step([&] { evaluated = parts.evaluate(main); }))
        return;
    // Not evaluated: no page, the row keeps BONEU true and the project is not marked changed; the busy
    // display ends as the command is left.
    if (!evaluated)
        return;

    b.pump() && b.load(parts, SinglePageDescriptor::result()) && b.pump() && b.enable() && b.show() && b.pump() &&
        b.panels() && b.step([&] {
            main.workingConnection().execute(QStringLiteral("UPDATE [A1] SET [BONEU]=? WHERE [ID]=?"),
                                             {Variant(false), id});
        }) &&
        b.barFull() && b.pump() && b.wait() && b.barOff() && b.changed() && b.menusOff() && b.normalPointer();
}

} // namespace plova
