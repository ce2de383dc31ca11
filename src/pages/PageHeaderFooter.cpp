/*
 * Draws a report page's header and footer by filling a clsKOPFFUSS component value by value and
 * then letting it draw. OBJ decides whether the surface is cleared and the component replaced
 * first. Each action runs as a guarded step, so one failing value does not stop those after it
 * unless the user cancels. The caller owns the component, which is what lets a later call draw
 * with it again.
 */
#include "pages/PageHeaderFooter.h"

#include "drawing/clsKOPFFUSS.h"
#include "platform/Clock.h"
#include "platform/DrawTarget.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/MainServices.h"

namespace plova {

void drawPageHeaderFooter(MainServices& main, std::unique_ptr<clsKOPFFUSS>& component, qint16 OBJ,
                          const PageHeaderFooterTargets& targets, const PageHeaderFooterValues& values)
{
    GuardedSteps g(main.dialogs(), {VbErrorPrefix, QStringLiteral("Kopffusszeile")});
    const bool screen = OBJ == 0;
    const bool printer = OBJ == 1;
    if (screen && !g.step([&] {
            if (!targets.surface)
                throw VbError(ErrorNumber::ObjectRequired);
            targets.surface->cls();
        }))
        return;
    // When creation throws, the assignment does not happen: after OK the steps go on with the
    // component of an earlier call, if there is one.
    if ((screen || printer) && !g.step([&] { component = std::make_unique<clsKOPFFUSS>(main.dialogs()); }))
        return;
    // Checked at each use, because an OBJ other than 0 and 1 may come before a component exists;
    // the steps that need it then fail one by one.
    auto k = [&]() -> clsKOPFFUSS& {
        if (!component)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        return *component;
    };
    const Environment& environment = main.environment();
    const std::function<void()> steps[] = {
        [&] {
            if (screen)
                k().setAUSGABEOBJEKT(targets.surface, targets.clientArea);
            else if (printer) {
                if (!targets.printer)
                    throw VbError(ErrorNumber::ObjectRequired);
                k().setAUSGABEOBJEKT(targets.printer, targets.printer);
            }
        },
        [&] { k().setBEARBEITER(main.BEARBEITER()); },
        [&] { k().setCOPYRIGHT(environment.legalCopyright()); },
        [&] { k().setEBOKFS(values.EBOKFS); },
        [&] { k().setKENNZEICHNUNG(values.KENNZEICHNUNG); },
        [&] { k().setDATUM(Clock::now()); },
        [&] { k().setKOMMENTAR(values.KOMMENTAR); },
        [&] { k().setRANDABSTAND(QString(), 15.0f); },
        [&] {
            // Follows the 15 mm step so that the screen's narrower values are set last.
            if (screen) {
                k().setRANDABSTAND(QStringLiteral("oben"), 7.5f);
                k().setRANDABSTAND(QStringLiteral("unten"), 7.5f);
            }
        },
        [&] { k().setSEITE(values.SEITE); },
        [&] { k().setSEITENANZAHL(values.SEITENANZAHL); },
        [&] { k().setPROGRAMMIERER(environment.legalTrademarks()); },
        [&] { k().setPROJEKT(main.PROJEKT()); },
        [&] { k().setUEBERSCHRIFT(environment.productName()); },
        [&] { k().setUHRZEIT(Clock::now()); },
        [&] { k().setSPRACHE(3); },
        [&] { k().KOPFFUSSZEILE(); },
    };
    for (const auto& step : steps) {
        if (!g.step(step))
            return;
    }
}

} // namespace plova
