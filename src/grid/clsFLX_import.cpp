/*
 * Lets a measurement file be read into the editor's grid. An adapter answers the importer's
 * questions about rows, columns, types and import keys from the editor and passes the importer's
 * writes back to it. IMPORTIEREN builds that adapter on the stack, hands it to a MeasurementImport
 * and returns its result, so the adapter lives for one call.
 */
#include "grid/ImportGrid.h"
#include "grid/MeasurementImport.h"
#include "grid/clsFLX.h"

#include "platform/FlexGrid.h"

#include <QTableWidget>

// The grid editor's import of measurement files: the editor seen as the importer's grid.

namespace plova {

namespace {

constexpr int defaultPointer = 0;
constexpr int hourglass = 11;

class EditorImportGrid : public ImportGrid
{
public:
    explicit EditorImportGrid(clsFLX& editor) : m_editor(editor) {}

    // An editor without a grid takes no import, like an emptied (disabled) grid.
    bool enabled() const override { return m_editor.EFLX() && grid().Enabled(); }
    int rows() const override { return grid().Rows(); }
    void setRows(int rows) override { grid().setRows(rows); }
    int fixedRows() const override { return grid().FixedRows(); }
    int columns() const override { return grid().Cols(); }
    QString text(int row, int col) const override { return grid().TextMatrix(row, col); }
    void setText(int row, int col, const QString& text) override { grid().setTextMatrix(row, col, text); }
    int columnType(int col) const override { return m_editor.columnType(col); }
    QString importKey(int col) const override
    {
        // A key list that is no array, or a column past its end, gives an empty key; with 3 keys,
        // column 3 is already past it.
        const Variant keys = m_editor.ELSELEK();
        if (!keys.isArray() || col >= keys.size())
            return QString();
        return keys.at(col).toMessageText();
    }
    void refresh() override { m_editor.AKTUALISIEREN(); }
    void renumber() override { m_editor.NUMMERIEREN(); }
    void setWaitPointer(bool busy) override { grid().setMousePointer(busy ? hourglass : defaultPointer); }

private:
    // Asked of the editor on each call and not kept; enabled() checks EFLX() before coming here,
    // the other members do not.
    FlexGrid grid() const { return m_editor.grid(); }

    clsFLX& m_editor;
};

} // namespace

bool clsFLX::IMPORTIEREN(MainServices& main, const QString& AKVK, const QString& DATEI)
{
    EditorImportGrid target(*this);
    return MeasurementImport(main, target).IMPORTIEREN(AKVK, DATEI);
}

} // namespace plova
