#pragma once

#include "platform/DrawTarget.h"

#include <QColor>
#include <QRect>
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
    // Writing a cell's text makes it the cell's value as well.
    void setTextMatrix(int row, int col, const QString& text);
    // A cell's value: the text it was last written with, even while a display pattern shows it
    // differently (50,7 shown as "51"). setShownText changes only what the cell shows.
    QString CellValue(int row, int col) const;
    void setShownText(int row, int col, const QString& text);

    bool Enabled() const;
    void setEnabled(bool enabled);

    // Background of the data cells, and of the fixed cells.
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    QColor BackColorFixed() const;
    void setBackColorFixed(const QColor& color);
    // The system colour for window backgrounds (the data cells' colour of a fresh grid).
    static QColor windowBackground();

    // The current cell: where the selection started (its anchor). Setting it selects that one cell.
    // Rows and columns are the grid's own: row 0 is the caption row, the data rows follow it.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // The other corner of the selection (the cell a drag or Shift+arrow reached); the current cell when one
    // cell is selected. Setting it selects the rectangle from the current cell to it.
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);
    // The selected cells row by row, a tab between the cells of a row, a carriage return between rows.
    QString Clip() const;

    // The current cell's rectangle in twips, relative to the grid's own top left corner.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // The current cell's rectangle in pixels in the coordinates of another widget of the window (for an
    // editor laid over the cell).
    QRect cellGeometryIn(const QWidget& container) const;
    // Whether a column or row is at least partly in view.
    bool ColIsVisible(int col) const;
    bool RowIsVisible(int row) const;
    // The first scrollable column in view. The table has no frozen columns: the fixed columns scroll
    // with the others, so LeftCol = FixedCols means the view is scrolled fully to the left.
    int LeftCol() const;
    void setLeftCol(int col);

    // A row inserted before index with the tab-separated pieces of text in its cells; a row removed.
    void AddItem(const QString& text, int index);
    void RemoveItem(int index);

    // 0 the default pointer, 2 the cross, 11 the hourglass.
    int MousePointer() const;
    void setMousePointer(int pointer);

    QColor ForeColor() const;
    void setForeColor(const QColor& color);
    // The cells' font under the program's face name ("Arial"); rows take the height of one line of it.
    TargetFont Font() const;
    void setFont(const TargetFont& font);
    // Height in twips of one text line of the cells' font, as a row shows it.
    int lineHeight() const;
    QString ToolTipText() const;
    void setToolTipText(const QString& text);

    // The control's place in its container, in twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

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
    // The selection's rectangle (top, left, bottom, right) or the current cell alone.
    QRect selectionRect() const;
    QRect cellRectPixels() const;
    void restyle() const;
    void keepCurrentCellInData() const;
    bool isFixed(int row, int col) const;

    QTableWidget* m_table;
};

} // namespace plova
