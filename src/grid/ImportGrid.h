#pragma once

#include <QString>

namespace plova {

// What the import of measurement files needs of a grid editor: the grid's cells, its rows and the
// column description, and the editor's refresh and numbering. The grid editor (clsFLX) offers it
// over its attached grid; tests offer it over a plain table.
//
// Rows and columns are counted from 0, the fixed (caption) rows included, as in the grid itself.
class ImportGrid
{
public:
    virtual ~ImportGrid() = default;

    // An emptied grid is disabled and takes no import.
    virtual bool enabled() const = 0;

    virtual int rows() const = 0;
    // Growing appends empty rows; shrinking drops the rows at the end.
    virtual void setRows(int rows) = 0;
    virtual int fixedRows() const = 0;
    virtual int columns() const = 0;

    virtual QString text(int row, int col) const = 0;
    virtual void setText(int row, int col, const QString& text) = 0;

    // The column's type code (0 number, 1-3 index levels, 4 date, 5 time, 6 elapsed minutes, 7 combo);
    // -1 when the column has none.
    virtual int columnType(int col) const = 0;
    // The column's import key; empty when it has none.
    virtual QString importKey(int col) const = 0;

    // The editor's refresh of every cell (AKTUALISIEREN) and its numbering of the index columns
    // (NUMMERIEREN).
    virtual void refresh() = 0;
    virtual void renumber() = 0;

    // The hourglass while the import runs (true) and the default pointer after it (false).
    virtual void setWaitPointer(bool busy) = 0;
};

} // namespace plova
