/*
 * Presents a QTableWidget as a flex grid by translating calls into operations on the table and on
 * dynamic properties stored in it. The first view of a table sets the defaults and later views
 * reuse them. Cell accessors check their indexes first and throw VbError before touching anything.
 * Fixed counts, fixed colour and alignments are stored as properties, and styleCell turns them
 * into item attributes, so their setters restyle the cells concerned. Row and Col are worked out
 * from Qt's current cell and the selection around it, and Clip and the cell geometry build on the
 * same data.
 */
#include "FlexGrid.h"

#include "platform/Colors.h"
#include "platform/DisabledInput.h"
#include "platform/FontMapping.h"
#include "platform/Twips.h"
#include "platform/VbError.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTableWidget>
#include <QVariantList>

namespace plova {

namespace {

// What QTableWidget does not keep itself lives in dynamic properties of the table, so that every
// view of one table sees the same grid.
constexpr char propInitialised[] = "plovaFlexGrid";
constexpr char propFixedRows[] = "plovaFixedRows";
constexpr char propFixedCols[] = "plovaFixedCols";
constexpr char propBackColorFixed[] = "plovaBackColorFixed";
// Both alignment properties hold a QVariantList indexed by column; a missing or invalid entry
// means that the default applies.
constexpr char propColAlignment[] = "plovaColAlignment";
constexpr char propFixedAlignment[] = "plovaFixedAlignment";
constexpr char propIndex[] = "plovaIndex";
constexpr char propMousePointer[] = "plovaMousePointer";
// The face name given to setFont, kept because the mapped Qt font may have another family name.
constexpr char propFont[] = "plovaFont";
// The value a cell holds while a display pattern shows it otherwise (absent: the cell shows its value).
constexpr int cellValueRole = Qt::UserRole + 1;

// The control's default alignment: numbers right, texts left, both vertically centred.
constexpr int defaultColAlignment = 1;
constexpr int defaultFixedAlignment = 1;

// For codes 0 to 8, code / 3 picks left, centre or right and code % 3 picks top, centre or bottom.
// Code 7 gives 7 / 3 = 2 and 7 % 3 = 1: right, vertically centred.
Qt::Alignment qtAlignment(int code)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignVCenter;
    // Codes out of range keep left and vertically centred; without this test code 9 would come out
    // at the top, since 9 % 3 is 0.
    if (code >= 0 && code <= 8) {
        switch (code / 3) {
        case 1:
            horizontal = Qt::AlignHCenter;
            break;
        case 2:
            horizontal = Qt::AlignRight;
            break;
        default:
            break;
        }
        switch (code % 3) {
        case 0:
            vertical = Qt::AlignTop;
            break;
        case 2:
            vertical = Qt::AlignBottom;
            break;
        default:
            break;
        }
    }
    return horizontal | vertical;
}

// An unset property reads as an empty list, so a column that was never set takes the fallback.
int listEntry(const QTableWidget& table, const char* property, int index, int fallback)
{
    const QVariantList list = table.property(property).toList();
    if (index < 0 || index >= list.size() || !list.at(index).isValid())
        return fallback;
    return list.at(index).toInt();
}

void setListEntry(QTableWidget& table, const char* property, int index, int value)
{
    QVariantList list = table.property(property).toList();
    // Columns skipped over get invalid entries and so keep their default. Writing column 3 into an
    // empty list appends four entries and then replaces the last. The index must not be negative;
    // callers ensure this with checkCol.
    while (list.size() <= index)
        list.append(QVariant());
    list[index] = value;
    // The list is a copy, so it has to be stored back for the change to reach the table.
    table.setProperty(property, list);
}

int twipsX(const QWidget& widget, int pixels)
{
    return qRound(Twips::fromPixels(&widget, pixels));
}

int twipsY(const QWidget& widget, int pixels)
{
    return qRound(Twips::fromPixelsY(&widget, pixels));
}

// A drag over the rows in view selects without scrolling: the view's own habit of bringing the cell under
// the pointer fully into view would, on a row the grid shows only in part, scroll a row at every move of
// the pointer and run the selection to the list's end. Once the pointer leaves the rows, the view scrolls
// after it as usual.
class DragScroll : public QObject
{
public:
    // The table becomes the QObject parent and deletes the filter with itself.
    explicit DragScroll(QTableWidget& table) : QObject(&table), m_table(table) {}

protected:
    // Returns false on each path, so the view still handles the event; the filter only switches
    // auto-scroll beforehand.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isInputToDisabledWidget(watched, event))
            return false;
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool dragging = mouse->buttons().testFlag(Qt::LeftButton);
            // Auto-scroll is off only while the left button is held and the pointer is inside the
            // viewport. In a viewport 200 pixels high, a drag at y = 150 does not scroll and one
            // at y = 210 does.
            m_table.setAutoScroll(!dragging || !m_table.viewport()->rect().contains(mouse->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Switches scrolling back on after a drag that ended inside the viewport, so that
            // moving the current cell by keyboard brings it into view again.
            m_table.setAutoScroll(true);
        }
        return false;
    }

private:
    QTableWidget& m_table;
};

// A row holds one line of its font with a little room above and below.
constexpr int rowPaddingPixels = 4;

} // namespace

FlexGrid::FlexGrid(QTableWidget& table) : m_table(&table)
{
    // The flag sits on the table, so a second view stops here. Otherwise each new view would reset
    // the fixed counts and colours and install another event filter.
    if (table.property(propInitialised).toBool())
        return;
    table.setProperty(propInitialised, true);
    // The fixed counts and the fixed colour must be stored before restyle() below, which reads
    // them through styleCell.
    table.setProperty(propFixedRows, 1);
    table.setProperty(propFixedCols, 0);
    table.setProperty(propBackColorFixed, QColor(Qt::lightGray));
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A rectangle of cells can be selected by dragging or with Shift, as copy, paste and fill need.
    table.setSelectionMode(QAbstractItemView::ContiguousSelection);
    table.setSelectionBehavior(QAbstractItemView::SelectItems);
    // LeftCol and setLeftCol depend on this mode: the horizontal scroll bar then counts columns,
    // not pixels.
    table.setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    table.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A drag scrolls the rows only once the pointer has left those in view. The view's own margin would
    // scroll a grid that shows two rows to the end of its list while the pointer rests on the last one.
    table.setAutoScrollMargin(0);
    table.viewport()->installEventFilter(new DragScroll(table));
    setBackColor(windowBackground());
    restyle();
    keepCurrentCellInData();
}

// Corrects row and column separately, keeping the one that is valid. With one fixed row and no
// fixed column, a current cell (0, 3) becomes (1, 3); without a current cell, both indexes start
// at -1 and the first data cell is chosen.
void FlexGrid::keepCurrentCellInData() const
{
    // As with the original control, the current cell is a data cell whenever the grid has one: a fixed cell
    // can be neither clicked nor edited.
    const int fixedRows = FixedRows();
    const int fixedCols = FixedCols();
    const int rows = m_table->rowCount();
    const int cols = m_table->columnCount();
    // A grid with nothing but caption rows, or without columns, has no data cell to move to.
    if (rows <= fixedRows || cols == 0)
        return;
    const int row = m_table->currentRow();
    const int col = m_table->currentColumn();
    // When every column is fixed, column 0 is accepted, so that the data rows can still hold the
    // current cell.
    const int firstCol = fixedCols < cols ? fixedCols : 0;
    // A current cell that is already valid is left alone, because setting it again could collapse
    // a selected range.
    if (row >= fixedRows && row < rows && col >= firstCol && col < cols)
        return;
    m_table->setCurrentCell(row >= fixedRows && row < rows ? row : fixedRows,
                            col >= firstCol && col < cols ? col : firstCol);
}

int FlexGrid::Rows() const
{
    return m_table->rowCount();
}

void FlexGrid::setRows(int rows)
{
    // Thrown before the table changes, so a failed call leaves the grid as it was.
    if (rows < 0)
        throw VbError(ErrorNumber::InvalidProcedureCall);
    const int old = m_table->rowCount();
    m_table->setRowCount(rows);
    // Only new rows need styling: growing from 2 to 4 rows visits rows 2 and 3, and shrinking
    // visits none.
    for (int r = old; r < rows; ++r)
        for (int c = 0; c < m_table->columnCount(); ++c)
            styleCell(r, c);
    // Shrinking may have removed the current cell, and growing may have added the first data row.
    keepCurrentCellInData();
}

int FlexGrid::Cols() const
{
    return m_table->columnCount();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        throw VbError(ErrorNumber::InvalidProcedureCall);
    const int old = m_table->columnCount();
    m_table->setColumnCount(cols);
    // New columns cross the caption rows, whose cells need items to show the fixed colour.
    for (int c = old; c < cols; ++c)
        for (int r = 0; r < m_table->rowCount(); ++r)
            styleCell(r, c);
    keepCurrentCellInData();
}

int FlexGrid::FixedRows() const
{
    return m_table->property(propFixedRows).toInt();
}

void FlexGrid::setFixedRows(int rows)
{
    if (rows < 0)
        throw VbError(ErrorNumber::InvalidProcedureCall);
    // The count is not limited to the rows present; with a larger count, rows added later are
    // fixed too until the count is reached.
    m_table->setProperty(propFixedRows, rows);
    // Cells can change sides in either direction, so both new captions and former captions get
    // their attributes anew.
    restyle();
    keepCurrentCellInData();
}

int FlexGrid::FixedCols() const
{
    return m_table->property(propFixedCols).toInt();
}

void FlexGrid::setFixedCols(int cols)
{
    if (cols < 0)
        throw VbError(ErrorNumber::InvalidProcedureCall);
    m_table->setProperty(propFixedCols, cols);
    restyle();
    keepCurrentCellInData();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    // A data cell that was never written has no item and reads as empty text.
    const QTableWidgetItem* item = m_table->item(row, col);
    return item ? item->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    QTableWidgetItem* item = m_table->item(row, col);
    if (!item) {
        // The table takes ownership of the item. It must be in the table before styleCell runs,
        // because styleCell looks it up there.
        m_table->setItem(row, col, new QTableWidgetItem(text));
        styleCell(row, col);
        return;
    }
    // Drops the value kept by an earlier setShownText; otherwise CellValue would go on returning
    // that instead of the new text.
    item->setData(cellValueRole, QVariant());
    item->setText(text);
}

QString FlexGrid::CellValue(int row, int col) const
{
    checkCell(row, col);
    const QTableWidgetItem* item = m_table->item(row, col);
    if (!item)
        return QString();
    const QVariant value = item->data(cellValueRole);
    return value.isValid() ? value.toString() : item->text();
}

void FlexGrid::setShownText(int row, int col, const QString& text)
{
    // Read before setTextMatrix, which clears the stored value. With "50,7" in the cell, showing
    // "51" sets the text to "51" and stores "50,7"; showing "50,70" next still finds "50,7" as the
    // value.
    const QString value = CellValue(row, col);
    // When the text equals the value there is nothing to remember separately, and the plain write
    // removes any stored value.
    if (text == value) {
        setTextMatrix(row, col, text);
        return;
    }
    setTextMatrix(row, col, text);
    // The item exists by now, since setTextMatrix creates it when it is absent.
    m_table->item(row, col)->setData(cellValueRole, value);
}

// Qt sets WA_ForceDisabled when the widget itself is disabled, whereas isEnabled() is also false
// when only a parent is disabled.
bool FlexGrid::Enabled() const
{
    // The grid's own switch: a grid inside a window that is disabled for a while stays enabled
    // (and keeps its data), as the grid editor marks an emptied grid by disabling the grid itself.
    return !m_table->testAttribute(Qt::WA_ForceDisabled);
}

void FlexGrid::setEnabled(bool enabled)
{
    m_table->setEnabled(enabled);
}

QColor FlexGrid::BackColor() const
{
    return m_table->palette().color(QPalette::Active, QPalette::Base);
}

void FlexGrid::setBackColor(const QColor& color)
{
    // A disabled grid shows its back colour too: the grid editor greys an emptied grid this way.
    QPalette palette = m_table->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    m_table->setPalette(palette);
}

QColor FlexGrid::BackColorFixed() const
{
    return m_table->property(propBackColorFixed).value<QColor>();
}

void FlexGrid::setBackColorFixed(const QColor& color)
{
    m_table->setProperty(propBackColorFixed, color);
    restyle();
}

QColor FlexGrid::windowBackground()
{
    // The constant exceeds the largest qint32, so it is written unsigned and cast for the call.
    constexpr quint32 systemWindowBackground = 0x80000005u;
    return Colors::toQColor(qint32(systemWindowBackground));
}

// Returns the edge of the selection opposite Qt's current row. A drag from row 2 to 5 leaves 5
// current, which is not the top, so the top, 2, is returned; a drag from 5 to 2 leaves 2 current
// at the top, so the bottom, 5, is returned. For a single cell both edges are the same.
int FlexGrid::Row() const
{
    const int current = m_table->currentRow();
    // Without a current cell the negative index is passed on, and the callers' checkCell turns it
    // into an error.
    if (current < 0)
        return current;
    const QRect selection = selectionRect();
    return current == selection.top() ? selection.bottom() : selection.top();
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    // If no column is current yet, column 0 is used.
    m_table->setCurrentCell(row, qMax(0, m_table->currentColumn()));
}

int FlexGrid::Col() const
{
    const int current = m_table->currentColumn();
    if (current < 0)
        return current;
    const QRect selection = selectionRect();
    return current == selection.left() ? selection.right() : selection.left();
}

// Columns are x and rows are y. A QRect built from two corner points includes both, so right() and
// bottom() are the last selected column and row.
QRect FlexGrid::selectionRect() const
{
    // The table's current cell is the end a drag or Shift+arrow moves; the selection range that holds
    // it reaches back to the anchor.
    const int row = m_table->currentRow();
    const int col = m_table->currentColumn();
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    for (const QTableWidgetSelectionRange& range : ranges) {
        if (row >= range.topRow() && row <= range.bottomRow() && col >= range.leftColumn() &&
            col <= range.rightColumn())
            return QRect(QPoint(range.leftColumn(), range.topRow()), QPoint(range.rightColumn(), range.bottomRow()));
    }
    // The current cell may lie outside the selected ranges; it then counts as a selection of one.
    // Without a current cell the corners are -1, which Clip tests for.
    return QRect(QPoint(col, row), QPoint(col, row));
}

int FlexGrid::RowSel() const
{
    return m_table->currentRow();
}

int FlexGrid::ColSel() const
{
    return m_table->currentColumn();
}

namespace {

void selectFromAnchor(QTableWidget& table, int anchorRow, int anchorCol, int row, int col)
{
    QAbstractItemModel* model = table.model();
    QItemSelectionModel* selection = table.selectionModel();
    const QModelIndex current = model->index(row, col);
    // NoUpdate moves the current cell without selecting it; the next call then replaces the
    // selection with the whole rectangle. The target must be current for RowSel and ColSel to
    // report it.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // The anchor may lie below or to the right of the target; QItemSelection puts the corners in
    // order.
    selection->select(QItemSelection(model->index(anchorRow, anchorCol), current), QItemSelectionModel::ClearAndSelect);
}

} // namespace

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    // The anchor has to be read before the current cell moves, since Row() and Col() are derived
    // from it.
    const int anchorRow = Row();
    const int anchorCol = Col();
    // Without a current cell the anchor is negative and this throws.
    checkCell(anchorRow, anchorCol);
    selectFromAnchor(*m_table, anchorRow, anchorCol, row, ColSel());
}

// Keeps the row end of an existing selection. From cell (2, 1), setRowSel(4) selects rows 2 to 4
// of column 1; setColSel(3) then finds anchor (2, 1) and row end 4, and selects rows 2 to 4 of
// columns 1 to 3.
void FlexGrid::setColSel(int col)
{
    checkCol(col);
    const int anchorRow = Row();
    const int anchorCol = Col();
    checkCell(anchorRow, anchorCol);
    selectFromAnchor(*m_table, anchorRow, anchorCol, RowSel(), col);
}

// Copies the shown texts, not the values behind them, and puts no separator after the last cell or
// row.
QString FlexGrid::Clip() const
{
    const QRect selection = selectionRect();
    if (selection.top() < 0 || selection.left() < 0)
        return {};
    QStringList lines;
    for (int r = selection.top(); r <= selection.bottom(); ++r) {
        QStringList cells;
        for (int c = selection.left(); c <= selection.right(); ++c)
            cells.append(TextMatrix(r, c));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\r'));
}

QRect FlexGrid::cellRectPixels() const
{
    const int row = Row();
    const int col = Col();
    checkCell(row, col);
    const QRect rect = m_table->visualRect(m_table->model()->index(row, col));
    // visualRect counts from the viewport, which is inset by the table's frame; the shift makes
    // the rectangle relative to the table itself.
    return rect.translated(m_table->viewport()->pos());
}

QRect FlexGrid::cellGeometryIn(const QWidget& container) const
{
    const QRect cell = cellRectPixels();
    // Going through global coordinates means the container need not be a parent of the table.
    return QRect(container.mapFromGlobal(m_table->mapToGlobal(cell.topLeft())), cell.size());
}

int FlexGrid::CellLeft() const
{
    return twipsX(*m_table, cellRectPixels().left());
}

int FlexGrid::CellTop() const
{
    return twipsY(*m_table, cellRectPixels().top());
}

int FlexGrid::CellWidth() const
{
    return twipsX(*m_table, cellRectPixels().width());
}

int FlexGrid::CellHeight() const
{
    return twipsY(*m_table, cellRectPixels().height());
}

bool FlexGrid::ColIsVisible(int col) const
{
    checkCol(col);
    if (m_table->isColumnHidden(col))
        return false;
    const int left = m_table->columnViewportPosition(col);
    // A column 80 pixels wide at position -79 still shows one pixel and counts as visible; at -80
    // it does not.
    return left + m_table->columnWidth(col) > 0 && left < m_table->viewport()->width();
}

bool FlexGrid::RowIsVisible(int row) const
{
    checkRow(row);
    if (m_table->isRowHidden(row))
        return false;
    const int top = m_table->rowViewportPosition(row);
    return top + m_table->rowHeight(row) > 0 && top < m_table->viewport()->height();
}

int FlexGrid::LeftCol() const
{
    // With one fixed column and the scroll bar at 2, the result is 3.
    return FixedCols() + m_table->horizontalScrollBar()->value();
}

void FlexGrid::setLeftCol(int col)
{
    checkCol(col);
    // A fixed column scrolls fully left. The scroll bar limits the value to its maximum, so a
    // column near the right end may not become the first in view.
    m_table->horizontalScrollBar()->setValue(qMax(0, col - FixedCols()));
}

void FlexGrid::AddItem(const QString& text, int index)
{
    // An index equal to the row count is allowed and appends the row.
    if (index < 0 || index > m_table->rowCount())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    m_table->insertRow(index);
    // Empty pieces are kept so that texts stay in their columns: with two tabs between A and B, A
    // goes to column 0 and B to column 2. Pieces beyond the last column are ignored.
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (int c = 0; c < m_table->columnCount(); ++c) {
        if (c < pieces.size() && !pieces.at(c).isEmpty())
            setTextMatrix(index, c, pieces.at(c));
        else
            styleCell(index, c);
    }
}

void FlexGrid::RemoveItem(int index)
{
    checkRow(index);
    m_table->removeRow(index);
}

int FlexGrid::MousePointer() const
{
    return m_table->property(propMousePointer).toInt();
}

void FlexGrid::setMousePointer(int pointer)
{
    // The code is stored as given, so MousePointer() returns it even when it has no cursor of its
    // own here.
    m_table->setProperty(propMousePointer, pointer);
    if (pointer == 2)
        m_table->viewport()->setCursor(Qt::CrossCursor);
    else if (pointer == 11)
        m_table->viewport()->setCursor(Qt::WaitCursor);
    else
        m_table->viewport()->unsetCursor();
}

QColor FlexGrid::ForeColor() const
{
    return m_table->palette().color(QPalette::Active, QPalette::Text);
}

void FlexGrid::setForeColor(const QColor& color)
{
    QPalette palette = m_table->palette();
    // The disabled group is left out, so data texts in a disabled grid keep the palette's disabled
    // colour.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, color);
    m_table->setPalette(palette);
}

TargetFont FlexGrid::Font() const
{
    const QFont& shown = m_table->font();
    TargetFont font;
    const QString face = m_table->property(propFont).toString();
    font.name = face.isEmpty() ? shown.family() : face;
    font.size = shown.pointSizeF();
    font.bold = shown.bold();
    font.italic = shown.italic();
    font.underline = shown.underline();
    font.strikethrough = shown.strikeOut();
    // Weight is reported only as bold or normal, whatever the exact weight of the Qt font.
    font.weight = shown.bold() ? 700 : 400;
    return font;
}

void FlexGrid::setFont(const TargetFont& font)
{
    m_table->setProperty(propFont, font.name);
    m_table->setFont(FontMapping::qtFont(font));
    // Measured after the table has its new font. A font 16 pixels high asks for rows of 16 + 4 =
    // 20 pixels; as the default size this also applies to rows added later.
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_table->font()).height() + rowPaddingPixels);
    // Read back because the header keeps the size within its own minimum and maximum. Existing
    // rows then take it, including those sized earlier with setRowHeight.
    const int height = m_table->verticalHeader()->defaultSectionSize();
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, height);
}

int FlexGrid::lineHeight() const
{
    return twipsY(*m_table, QFontMetrics(m_table->font()).height() + rowPaddingPixels);
}

QString FlexGrid::ToolTipText() const
{
    return m_table->toolTip();
}

void FlexGrid::setToolTipText(const QString& text)
{
    m_table->setToolTip(text);
}

int FlexGrid::Left() const
{
    return twipsX(*m_table, m_table->x());
}

int FlexGrid::Top() const
{
    return twipsY(*m_table, m_table->y());
}

int FlexGrid::Width() const
{
    return twipsX(*m_table, m_table->width());
}

int FlexGrid::Height() const
{
    return twipsY(*m_table, m_table->height());
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    m_table->setCurrentCell(qMax(0, m_table->currentRow()), col);
}

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    return twipsX(*m_table, m_table->columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    // Qt keeps widths in whole pixels, so ColWidth may return a slightly different number of
    // twips.
    m_table->setColumnWidth(col, Twips::toPixelsX(m_table, twips));
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    return twipsY(*m_table, m_table->rowHeight(row));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    m_table->setRowHeight(row, Twips::toPixelsY(m_table, twips));
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return listEntry(*m_table, propColAlignment, col, defaultColAlignment);
}

void FlexGrid::setColAlignment(int col, int code)
{
    checkCol(col);
    setListEntry(*m_table, propColAlignment, col, code);
    // Visits the whole column; styleCell applies this code to the data cells and leaves the fixed
    // ones with theirs.
    for (int r = 0; r < m_table->rowCount(); ++r)
        styleCell(r, col);
}

int FlexGrid::FixedAlignment(int col) const
{
    checkCol(col);
    return listEntry(*m_table, propFixedAlignment, col, defaultFixedAlignment);
}

void FlexGrid::setFixedAlignment(int col, int code)
{
    checkCol(col);
    setListEntry(*m_table, propFixedAlignment, col, code);
    for (int r = 0; r < m_table->rowCount(); ++r)
        styleCell(r, col);
}

int FlexGrid::Index() const
{
    return m_table->property(propIndex).toInt();
}

void FlexGrid::setIndex(int index)
{
    m_table->setProperty(propIndex, index);
}

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= m_table->rowCount())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= m_table->columnCount())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
}

void FlexGrid::checkCell(int row, int col) const
{
    checkRow(row);
    checkCol(col);
}

bool FlexGrid::isFixed(int row, int col) const
{
    // Either condition is enough: with one fixed row and one fixed column, (0, 5), (5, 0) and (0,
    // 0) are all fixed.
    return row < FixedRows() || col < FixedCols();
}

// Brings one cell in line with the stored properties. Both branches set flags, colours and
// alignment, so it can be repeated, and a cell may change between fixed and data.
void FlexGrid::styleCell(int row, int col) const
{
    QTableWidgetItem* item = m_table->item(row, col);
    const bool fixed = isFixed(row, col);
    if (!item) {
        // Fixed cells need an item for their colour; data cells get one when they get a text.
        if (!fixed)
            return;
        item = new QTableWidgetItem();
        m_table->setItem(row, col, item);
    }
    if (fixed) {
        // Without flags the cell is neither enabled nor selectable, so a click cannot make it
        // current.
        item->setFlags(Qt::NoItemFlags);
        item->setBackground(BackColorFixed());
        // Captions stay readable in a disabled (emptied) grid.
        item->setForeground(QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText));
        item->setTextAlignment(qtAlignment(listEntry(*m_table, propFixedAlignment, col, defaultFixedAlignment)));
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Invalid values remove the item's own colours, so a former caption follows the table's
        // palette again, and with it setBackColor and setForeColor.
        item->setData(Qt::BackgroundRole, QVariant());
        item->setData(Qt::ForegroundRole, QVariant());
        item->setTextAlignment(qtAlignment(listEntry(*m_table, propColAlignment, col, defaultColAlignment)));
    }
}

void FlexGrid::restyle() const
{
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 0; c < m_table->columnCount(); ++c)
            styleCell(r, c);
}

} // namespace plova
