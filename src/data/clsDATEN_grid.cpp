#include "clsDATEN.h"

#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/FlexGrid.h"
#include "platform/MainServices.h"

// Transfers between one column of a flex grid and one column of the selection. The grid's enabled
// state tells an emptied grid (disabled, no data) from a filled one.

namespace plova {

namespace {

const QString dataErrorTitle = QStringLiteral("Datenfehler");

} // namespace

bool clsDATEN::gridFailure(const QString& SPV, const FlexGrid& grid, const QString& SPNR, const QString& ending,
                           const VbError& error)
{
    if (saysNothing(error))
        return false;
    const QString text = QStringLiteral("Werte der Spalte ") + SPV + QStringLiteral(" der Tabelle ") + m_ETABELLE +
                         QStringLiteral(" können nicht in die Spalte ") + SPNR + QStringLiteral("\r\n") +
                         QStringLiteral("der FlexGrid-Tabelle ") + QString::number(std::int16_t(grid.Index())) +
                         ending + QStringLiteral("\r\n") + VbErrorPrefix + QString::number(error.number()) +
                         QStringLiteral("\r\n") + error.description();
    return m_main.dialogs().message(text, dataErrorTitle, MsgButtons::OkCancel, MsgIcon::Warning) == MsgResult::Ok;
}

// The grid's data cells' values (not what a display pattern shows of them), trimmed, into the selected
// rows in order; rows beyond the grid's are deleted,
// all of them for a disabled grid. OK in the failure box goes on with the next step, Cancel leaves
// the table as it was.
bool clsDATEN::DFTF(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where)
{
    const QString ending = QStringLiteral(" geschrieben werden!");
    m_writeFailedInStorage = false;
    // A full disk or a write-protected file stops the write: no later row could be stored either.
    auto report = [&](const VbError& error) {
        if (saysNothing(error))
            return false;
        if (error.isStorageFailure()) {
            if (!m_writeFailedInStorage)
                storageFailureBox(error);
            return false;
        }
        return gridFailure(SPV, msgFLX, SPNR, ending, error);
    };

    QList<Variant> values;
    try {
        if (msgFLX.Enabled()) {
            const int column = Variant(SPNR).toLong();
            // An enabled grid always has a data row (its editor disables the grid instead of removing
            // the last one); one without is reported, and OK saves it as empty.
            if (msgFLX.Rows() <= msgFLX.FixedRows() && !report(VbError(ErrorNumber::SubscriptOutOfRange)))
                return false;
            for (int r = msgFLX.FixedRows(); r < msgFLX.Rows(); ++r)
                values.append(Variant(msgFLX.CellValue(r, column).trimmed()));
        }
    } catch (const VbError& error) {
        // Without the grid's values nothing is written: the stored rows are kept as they are.
        return report(error);
    }
    try {
        WriteRules rules;
        rules.gridRules = true;
        rules.report = report;
        return SCHREIBEN(SPV, values, Selection(where, false), rules);
    } catch (const VbError& error) {
        // The connection or transaction itself failed; nothing was written.
        report(error);
        return false;
    }
}

bool clsDATEN::DFTFM(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where)
{
    return DFTF(SPV, msgFLX, SPNR, where);
}

// The selected rows into the grid column from its first data row (or from row ZNR + 1), growing the
// grid as needed; an empty selection disables the grid and gives it the fixed cells' colour.
bool clsDATEN::DTFF(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where, std::int16_t ZNR)
{
    const QString ending = QStringLiteral(" eingelesen werden!");
    auto report = [&](const VbError& error) { return gridFailure(SPV, msgFLX, SPNR, ending, error); };
    // One step of the algorithm: false when the user cancelled.
    auto run = [&](const std::function<void()>& body) {
        try {
            body();
            return true;
        } catch (const VbError& error) {
            return report(error);
        }
    };

    RecordSet rows;
    if (!run([&] { rows = open(selectStatement(SPV, Selection(where, false))); }))
        return false;
    if (!rows.isOpen())
        return true;

    if (rows.atEnd()) {
        if (!run([&] {
                msgFLX.setBackColor(msgFLX.BackColorFixed());
                msgFLX.setEnabled(false);
            }))
            return false;
    } else {
        int first = 0;
        int count = 0;
        if (!run([&] {
                msgFLX.setBackColor(FlexGrid::windowBackground());
                msgFLX.setEnabled(true);
            }))
            return false;
        if (!run([&] {
                count = rows.recordCount();
                first = ZNR <= msgFLX.FixedRows() ? msgFLX.FixedRows() : ZNR + 1;
            }))
            return false;
        if (!run([&] {
                if (msgFLX.Rows() - first < count)
                    msgFLX.setRows(first + count);
            }))
            return false;
        if (!run([&] { rows.moveFirst(); }))
            return false;
        for (int row = first; !rows.atEnd(); ++row) {
            // The column number is converted at each cell: one that is no number fails every cell
            // rather than filling another column.
            if (!run([&] {
                    const Variant value = rows.field(0);
                    if (!value.isNull())
                        msgFLX.setTextMatrix(row, Variant(SPNR).toLong(), value.toString());
                }))
                return false;
            bool moved = false;
            if (!run([&] {
                    rows.moveNext();
                    moved = true;
                }))
                return false;
            if (!moved)
                break;
            m_main.processEvents();
            // The program is being ended: the grid stays incomplete, as after a failed row.
            if (m_main.environment().stopRequested())
                return false;
        }
    }
    return run([&] { rows.close(); });
}

bool clsDATEN::DTFFM(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where)
{
    return DTFF(SPV, msgFLX, SPNR, where, 0);
}

} // namespace plova
