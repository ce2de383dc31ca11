// Saving the window into the sample tables and reading a sample into it, along the control map.

#include "EingabeSteps.h"
#include "mdiEINGABE.h"

#include "data/clsDATEN.h"
#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/FlexGrid.h"
#include "platform/MainServices.h"
#include "platform/VbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace plova {

namespace {

const QString runtimePrefix = VbFehlerPrefix;

// A control the map names and the window lacks is a fault of the program, reported like any other.
template <class W> W& required(QWidget* widget)
{
    auto* control = qobject_cast<W*>(widget);
    if (!control)
        throw VbError(ErrorNumber::ObjectRequired);
    return *control;
}

} // namespace

// Keeps the window from being closed while it is saved or read: the data object lets events run
// between rows.
class mdiEINGABE::BusyScope
{
public:
    explicit BusyScope(mdiEINGABE& window) : m_window(window) { ++m_window.m_busy; }
    ~BusyScope() { --m_window.m_busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    mdiEINGABE& m_window;
};

bool mdiEINGABE::writeStep(const EingabeStep& step)
{
    using Kind = EingabeStep::Kind;
    clsDATEN& table = *m_daten.at(step.table - 1);
    QWidget* widget = control(step.control, step.index);
    switch (step.kind) {
    case Kind::Text:
        return table.DFTT(step.column, required<QLineEdit>(widget));
    case Kind::ListPosition:
        return table.DFTML(step.column, required<QComboBox>(widget));
    case Kind::CheckValue:
        return table.DFTC(step.column, required<QCheckBox>(widget));
    case Kind::GridColumn:
        return table.DFTF(step.column, FlexGrid(required<QTableWidget>(widget)), QString::number(step.gridColumn),
                          {.SPI1 = QStringLiteral("NR")});
    case Kind::Flag:
        return table.DVTB(step.column, true);
    }
    return false;
}

bool mdiEINGABE::readStep(const EingabeStep& step)
{
    using Kind = EingabeStep::Kind;
    clsDATEN& table = *m_daten.at(step.table - 1);
    QWidget* widget = control(step.control, step.index);
    switch (step.kind) {
    case Kind::Text:
        return table.DTFT(step.column, required<QLineEdit>(widget));
    case Kind::ListPosition:
        return table.DTFML(step.column, required<QComboBox>(widget));
    case Kind::CheckValue:
        return table.DTFC(step.column, required<QCheckBox>(widget));
    case Kind::GridColumn:
        return table.DTFF(step.column, FlexGrid(required<QTableWidget>(widget)), QString::number(step.gridColumn),
                          {.SPI1 = QStringLiteral("NR")}, 0);
    case Kind::Flag:
        return true;
    }
    return false;
}

bool mdiEINGABE::OK(std::int32_t AKTID)
{
    if (!m_loaded)
        return false;
    BusyScope busy(*this);
    GuardedSteps guard(m_main.dialogs(),
                       ErrorBoxStyle{runtimePrefix, QStringLiteral("OK"), MsgIcon::Warning, MsgButtons::OkCancel});
    bool written = false;
    guard.step([&] {
        int boundTable = 0;
        for (const EingabeStep& step : eingabeSteps()) {
            if (step.table != boundTable) {
                m_daten.at(step.table - 1)->setESPIDW(AKTID);
                boundTable = step.table;
            }
            // The comment does not stop the save: its data object has said what went wrong.
            if (!writeStep(step) && step.step != 2)
                return;
        }
        written = true;
    });
    // Whichever button the error box got, a save that broke off is no success: the caller keeps the
    // window open and undoes what was written.
    return written && guard.failures() == 0;
}

bool mdiEINGABE::OEFFNEN(std::int32_t /*AKTID*/)
{
    if (!m_loaded)
        return false;
    BusyScope busy(*this);
    GuardedSteps guard(m_main.dialogs(), ErrorBoxStyle{runtimePrefix, QStringLiteral("Datei/Öffnen"), MsgIcon::Warning,
                                                       MsgButtons::OkCancel});
    bool complete = true;
    for (const EingabeStep& step : eingabeSteps()) {
        if (step.kind == EingabeStep::Kind::Flag)
            continue;
        bool read = false;
        if (!guard.step([&] { read = readStep(step); }))
            return false;
        if (!read) {
            // Only the comment lets the reading go on; its data object or the error box has said why.
            if (step.step != 2)
                return false;
            complete = false;
        }
        // A grid is refreshed after its second column: numbered and formatted as its editor keeps it.
        if (step.kind == EingabeStep::Kind::GridColumn && step.gridColumn == 1) {
            const int before = guard.failures();
            if (!guard.step([&] { refreshGrid(step.index); }))
                return false;
            if (guard.failures() > before)
                complete = false;
        }
    }
    return complete;
}

} // namespace plova
