/*
 * Checks that an evaluation can start and offers two small numeric helpers. BERECHNUNG sends its
 * steps through one GuardedSteps object, so that a failure is put to the user, and the first
 * refused step ends the run with false. The helpers keep no state.
 */
#include "clsBERECHNEN.h"

#include "clsDATEN.h"
#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/MainServices.h"

#include <cmath>
#include <memory>

namespace plova {

bool clsBERECHNEN::BERECHNUNG()
{
    GuardedSteps guard(m_main.dialogs(), {QStringLiteral("VB-Fehler:"), QStringLiteral("Auswerten")});
    ProgressIndicator* progress = nullptr;
    if (!guard.step([&] {
            progress = &m_main.pgbBERECHNEN();
            progress->setValue(0);
        }))
        return false;

    std::unique_ptr<clsDATEN> e1, e2, e3, a1;
    if (!guard.step([&] { e1 = std::make_unique<clsDATEN>(m_main); }) ||
        !guard.step([&] { e2 = std::make_unique<clsDATEN>(m_main); }) ||
        !guard.step([&] { e3 = std::make_unique<clsDATEN>(m_main); }) ||
        !guard.step([&] { a1 = std::make_unique<clsDATEN>(m_main); }))
        return false;

    // A data object that could not be created is reported like any other failed step.
    auto setTable = [&](clsDATEN* data, const QString& table) {
        return guard.step([&] {
            if (!data)
                throw VbError(ErrorNumber::ObjectVariableNotSet);
            data->setETABELLE(table);
        });
    };
    // The chain stops at the first refused table, so the later ones are not bound.
    const bool tablesSet = setTable(e1.get(), QStringLiteral("E1")) && setTable(e2.get(), QStringLiteral("E2")) &&
                           setTable(e3.get(), QStringLiteral("E3")) && setTable(a1.get(), QStringLiteral("A1"));
    e1.reset();
    e2.reset();
    e3.reset();
    a1.reset();
    return tablesSet && !guard.cancelled();
}

float clsBERECHNEN::LININT(float x1, float x2, float x, float y1, float y2)
{
    if (x2 == x1) {
        m_main.dialogs().message(QStringLiteral("Division durch Null!"), QStringLiteral("LININT"), MsgButtons::Ok,
                                 MsgIcon::None);
        return 0.0f;
    }
    // Measured back from the second point: for (0, 10), (4, 30) and x = 1 it gives 30 - 20 * 3 / 4
    // = 15. An x outside the two points extrapolates along the same line.
    return y2 - (y2 - y1) * (x2 - x) / (x2 - x1);
}

float clsBERECHNEN::LOG10(float value)
{
    // NaN fails this comparison too and gives 0.
    if (value > 0.0f)
        return float(std::log(double(value)) / std::log(10.0));
    return 0.0f;
}

} // namespace plova
