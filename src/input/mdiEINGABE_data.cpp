// Saving the window into the sample tables and reading a sample into it, along the control map.

#include "EingabeSteps.h"
#include "mdiEINGABE.h"

#include "data/SampleIdentification.h"
#include "data/clsDATEN.h"
#include "grid/clsFLX.h"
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
        // The identification is stored in the one form samples are found by.
        if (widget == m_txtKEN)
            return table.DVTT(step.column, storedIdentification(required<QLineEdit>(widget).text()));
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

QString mdiEINGABE::inputState() const
{
    using Kind = EingabeStep::Kind;
    QStringList values;
    for (const EingabeStep& step : eingabeSteps()) {
        QWidget* widget = control(step.control, step.index);
        if (step.kind == Kind::Text) {
            if (const auto* box = qobject_cast<QLineEdit*>(widget))
                values << box->text();
        } else if (step.kind == Kind::ListPosition) {
            if (const auto* list = qobject_cast<QComboBox*>(widget))
                values << QString::number(list->currentIndex());
        } else if (step.kind == Kind::CheckValue) {
            if (const auto* check = qobject_cast<QCheckBox*>(widget))
                values << QString::number(int(check->checkState()));
        } else if (step.kind == Kind::GridColumn) {
            if (auto* table = qobject_cast<QTableWidget*>(widget)) {
                const FlexGrid grid(table);
                values << QString::number(grid.Enabled() ? 1 : 0) << QString::number(grid.Rows());
                // The values, not what the pattern shows of them: 50,9 over 50,7 is shown "51" as well.
                for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
                    values << grid.CellValue(r, step.gridColumn);
            }
        }
    }
    return values.join(QChar(0x1f));
}

void mdiEINGABE::markInputUnchanged()
{
    m_unchangedInput = inputState();
}

bool mdiEINGABE::inputChanged() const
{
    if (!m_loaded)
        return false;
    // A cell being typed holds its text in the grid's editor until it is committed.
    for (int i = 0; i < int(m_flx.size()); ++i) {
        if (m_flx[i]->editorHoldsChange())
            return true;
    }
    return inputState() != m_unchangedInput;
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
            // A refused comment does not stop the save: its data object has said what went wrong. A
            // full or write-protected disk stops it like any other step.
            if (!writeStep(step) && (step.step != 2 || m_daten.at(step.table - 1)->writeFailedInStorage()))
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
    // What was read is the input to compare with, however far the reading came.
    struct MarkAtEnd
    {
        mdiEINGABE& window;
        ~MarkAtEnd() { window.markInputUnchanged(); }
    } mark{*this};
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
