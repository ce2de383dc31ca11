#pragma once

#include <QColor>
#include <QString>

class QTableWidget;

namespace plova {

// A QTableWidget seen as the classic flex grid: one cell matrix in which the first FixedRows rows and
// the first FixedCols columns are caption cells, addressed by TextMatrix(row, col) from 0.
//
// The view is thin and cheap to copy: every property lives in the table widget itself (cells,
// row and column counts, dynamic properties for what QTableWidget lacks), so any number of views of
// one table agree with each other. The table's own headers are hidden and its cells are not edited
// in place by Qt: the grid editor brings its own editors, as with the original control.
class FlexGrid
{
public:
    explicit FlexGrid(QTableWidget& table);
    explicit FlexGrid(QTableWidget* table) : FlexGrid(*table) {}

    QTableWidget& widget() const { return *m_table; }

    // Rows and columns including the fixed ones. Growing keeps the cells and appends empty ones.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const;
    void setFixedRows(int rows);
    int FixedCols() const;
    void setFixedCols(int cols);

    // Text of one cell; rows and columns from 0. A cell outside the grid throws VbError 9 (subscript out of range).
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    bool Enabled() const;
    void setEnabled(bool enabled);

    // Background of the data cells, and of the fixed cells.
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    QColor BackColorFixed() const;
    void setBackColorFixed(const QColor& color);
    // The system colour for window backgrounds (the data cells' colour of a fresh grid).
    static QColor windowBackground();

    // The current cell.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);

    // Column width and row height in twips (56.7 twips per millimetre).
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // Alignment of a column's data cells and of its fixed cells, in the control's codes
    // (1 left centre, 4 centre centre, 7 right centre, ...: 0-8 left/centre/right by top/centre/bottom).
    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int code);

    // The grid's index in its control array (0 for a grid that is not part of one).
    int Index() const;
    void setIndex(int index);

    static constexpr double twipsPerMillimetre = 56.7;

private:
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const;
    void styleCell(int row, int col) const;
    void restyle() const;
    bool isFixed(int row, int col) const;

    QTableWidget* m_table;
};

} // namespace plova
