/*
 * Draws a table in three stacked blocks, one per call of TABELLE: header, body and statistics. The
 * header stores its height, the body is placed below it and stores its own, and the statistics
 * block and the footnote are placed by the stored heights, so the calls must come in that order.
 * Drawing the body also computes the column statistics over the rows of the data, and the
 * statistics call writes them into the caller's cells before drawing. Target and column widths
 * must be set first. With a scroll bar attached, the body shows only a window of rows.
 */
#include "clsTABELLE.h"

#include "PointSymbol.h"
#include "ScrollBarPlacement.h"

#include "MarkupText.h"
#include "PenSettings.h"
#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/NumberFormat.h"
#include "platform/VbError.h"

#include <QLocale>
#include <QScrollBar>

#include <cmath>

namespace plova {

namespace {

constexpr qint32 rgb(int r, int g, int b)
{
    // Red sits in the lowest byte: rgb(255, 0, 0) is 0x0000FF and rgb(0, 0, 255) is 0xFF0000.
    return r | (g << 8) | (b << 16);
}

const ErrorBoxStyle TableBox{VbErrorPrefix, QStringLiteral("Tabelle")};
const ErrorBoxStyle TextBox{VbErrorPrefix, QStringLiteral("Sub TEXT, Klassenmodul clsGRAFIK")};
const ErrorBoxStyle LineBox{QStringLiteral("VB-Error "), QStringLiteral("Linieneinstellungen")};
const ErrorBoxStyle FontBox{QStringLiteral("VB-Error:"), QStringLiteral("Schrifteinstellungen")};

} // namespace

clsTABELLE::clsTABELLE(DialogService& dialogs) : m_dialogs(dialogs) {}

clsTABELLE::~clsTABELLE() = default;

// A null target detaches the drawing surface. Otherwise the pixel factors are measured here once,
// so the call has to be repeated when the target's scale or size changes.
void clsTABELLE::setEOBJEKT(DrawTarget* target)
{
    m_target = target;
    if (!m_target)
        return;
    const double w = m_target->scaleWidth();
    const double h = m_target->scaleHeight();
    const QSizeF pixels = m_target->extentIn(ScaleMode::Pixels);
    m_pixelsPerUnitX = static_cast<float>(pixels.width() / w);
    m_pixelsPerUnitY = static_cast<float>(pixels.height() / h);
    SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0);
}

// Null is allowed and means that the body shows its rows without scrolling. A horizontal bar is
// refused before the stored one is replaced.
void clsTABELLE::setEYBALKEN(QScrollBar* bar)
{
    if (bar && bar->orientation() != Qt::Vertical)
        throw VbError(ErrorNumber::TypeMismatch);
    m_scrollBar = bar;
}

// Setting the widths also replaces the lists for separators, header gaps and statistics flags with
// fresh ones of matching size, so those must be filled after this call. Alignments and formats are
// left alone. The gap list keeps one entry even for a single column.
void clsTABELLE::setELSB(const Variant& widths)
{
    if (!widths.isArray())
        throw VbError(ErrorNumber::TypeMismatch);
    m_ELSB = widths;
    const int count = widths.size();
    m_ELGIT = Variant::array(count);
    m_ELGITLEER = Variant::array(std::max(count - 1, 1));
    m_ELMW = Variant::array(count);
}

void clsTABELLE::LINIENEINSTELLUNGEN(std::int16_t LINIENART, float LINIENBREITE, qint32 FARBE)
{
    GuardedSteps g(m_dialogs, LineBox);
    // The pen width is converted with the factor that setEOBJEKT measured, so a target has to be
    // attached before.
    applyPenSettings(g, m_target, LINIENART, LINIENBREITE, m_pixelsPerUnitX, FARBE);
}

void clsTABELLE::SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, std::int16_t SCHRIFTGROESSE, bool FETT,
                                      bool UNTERSTRICHEN, bool KURSIV, qint32 FARBE)
{
    GuardedSteps g(m_dialogs, FontBox);
    Markup::applyFontSettings(g, m_target, m_SCHRIFTEN, SCHRIFTART, SCHRIFTGROESSE, FETT, UNTERSTRICHEN, KURSIV, FARBE);
}

float clsTABELLE::width(int column) const
{
    return m_ELSB.at(column).toSingle();
}

// A list that was not set acts like one with empty entries, which lets the drawing code read it
// without a check of its own.
Variant clsTABELLE::listEntry(const Variant& list, int index) const
{
    if (!list.isArray())
        return Variant();
    return list.at(index);
}

DrawTarget& clsTABELLE::target() const
{
    // Drawing before a target is attached fails like every use of an unset object.
    if (!m_target)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
    return *m_target;
}

const Variant& clsTABELLE::cell(const TableCells& X, int column, int row)
{
    // Columns of different lengths have no cell where a shorter one ends.
    if (column < 0 || column >= X.size() || row < 0 || row >= X.at(column).size())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    return X.at(column).at(row);
}

QString clsTABELLE::formatted(const Variant& value, const QString& pattern) const
{
    return NumberFormat::format(value, pattern);
}

void clsTABELLE::rectangle(float x, float y, float w, float h)
{
    target().line(QPointF(x, y), QPointF(x + w, y + h), std::nullopt, DrawTarget::Shape::Box);
}

void clsTABELLE::verticalLine(float x, float y, float length)
{
    target().line(QPointF(x, y), QPointF(x, y + length));
}

// The line after column i stands at the sum of the widths up to i: widths of 20, 30 and 25 give
// lines at 20 and 50, and none after the last column, where the frame is. Kind 1 draws one line,
// kind 2 a second one 0.5 further right.
void clsTABELLE::drawSeparators(int columns, float top, float length)
{
    float x = m_EXDL + m_ERL;
    for (int i = 0; i <= columns - 2; ++i) {
        x += width(i);
        const double kind = listEntry(m_ELGIT, i).toDouble();
        if (kind >= 1)
            verticalLine(x, top, length);
        if (kind == 2)
            verticalLine(x + 0.5f, top, length);
    }
}

void clsTABELLE::TABELLE(TableCells& X, std::int16_t POSITION)
{
    // Without widths nothing can be placed, so the user gets a message and no block is drawn or
    // measured.
    if (!m_ELSB.isArray()) {
        m_dialogs.message(QStringLiteral("Angabe der Spaltenbreiten in Objekt ") +
                              (m_target ? m_target->name() : QString()) + QStringLiteral(" fehlt !"),
                          QStringLiteral("Tabelle"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    GuardedSteps g(m_dialogs, TableBox);
    int columns = 0;
    int rows = 0;
    if (!g.step([&] {
            // The smaller count wins, so neither a surplus width nor a surplus data column is
            // touched.
            columns = std::min<int>(m_ELSB.size(), static_cast<int>(X.size()));
            m_tableWidth = 0;
            for (int i = 0; i < columns; ++i)
                m_tableWidth += width(i);
            // The first column decides the number of rows; a shorter column further right raises
            // the subscript error in cell when its missing row is reached.
            rows = X.isEmpty() ? 0 : static_cast<int>(X.first().size());
            // A line height that is not set is taken from the current font and then kept, so later
            // blocks use the same height even if the font has changed.
            if (m_EZH <= 0)
                m_EZH = static_cast<float>(target().textHeight(QStringLiteral("X")));
        }))
        return;

    // Every statement of a block is a guarded step: OK goes on with the next, Cancel ends the call.
    if (POSITION == 1)
        bodyBlock(g, X, columns, rows);
    else if (POSITION == 2)
        statisticsBlock(g, X, columns, rows);
    else
        headerBlock(g, X, columns, rows);
}

void clsTABELLE::headerBlock(GuardedSteps& g, const TableCells& X, int columns, int rows)
{
    const float L = m_EXDL + m_ERL;
    const float T = m_EYDO + m_ERO;
    const float p = m_EZH * m_EZA;
    // Padding at top and bottom, one row pitch between neighbouring rows and one line height. With
    // padding 1, line height 4, factor 1.5 and 3 rows that is 2 + 12 + 4 = 18. Body, statistics
    // and footnote are placed by this value.
    m_headerHeight = 2 * m_ERZ + float(rows - 1) * p + m_EZH;
    const float H0 = m_headerHeight;
    if (!g.step([&] {
            rectangle(L, T, m_tableWidth, H0);
            // A second frame 0.5 outside the first makes the border a double line.
            rectangle(L - 0.5f, T - 0.5f, m_tableWidth + 1, H0 + 1);
        }))
        return;

    if (columns > 1 && !g.step([&] {
            float x = L;
            for (int i = 0; i <= columns - 2; ++i) {
                x += width(i);
                // k is the number of header rows, from the top, in which the separator after
                // column i is missing. With T 10, height 18, padding 1, line height 4 and k 1 the
                // line starts at 16 and is 12 long, so it still ends at the header's lower edge,
                // 28. If k equals the number of rows, its length is 0.
                const int k = static_cast<int>(listEntry(m_ELGITLEER, i).toInteger());
                float start = T;
                float length = H0;
                if (k == rows) {
                    length = 0;
                } else if (k != 0) {
                    start = T + m_ERZ + float(k) * m_EZH + 1;
                    length = H0 - float(k) * m_EZH - m_ERZ - 1;
                }
                const double kind = listEntry(m_ELGIT, i).toDouble();
                if (kind >= 1)
                    verticalLine(x, start, length);
                if (kind == 2)
                    verticalLine(x + 0.5f, start, length);
            }
        }))
        return;

    for (int j = 0; j < rows; ++j) {
        const float reference = T + m_ERZ + m_EZH + float(j) * p;
        float spanLeft = L;
        int i0 = 0;
        while (i0 < columns) {
            int last = i0;
            float spanWidth = width(i0);
            // Columns are joined in row j as long as the separator between them is missing there.
            // With an entry of 1 after column 0, row 0 has one cell across columns 0 and 1, and
            // row 1 has two.
            while (last < columns - 1 && listEntry(m_ELGITLEER, last).toDouble() > j) {
                ++last;
                spanWidth += width(last);
            }
            // The text of a joined cell comes from its first column and is centred over the whole
            // span; the cells of the other columns in it are not drawn.
            if (!g.step([&] { TEXT(spanLeft + spanWidth / 2, reference - 1.5f, cell(X, i0, j), 1, 1); }))
                return;
            spanLeft += spanWidth;
            i0 = last + 1;
        }
    }
}

// Returns the index of the last row that fits, not a count. With start 10, pitch 5 and limit 22
// the rows lie at 10, 15 and 20, so the result is 2 for three rows. If not even the first row
// fits, or there are no rows, it is -1.
int clsTABELLE::countFittingRows(float start, float limit, int rows) const
{
    float y = start;
    const float p = m_EZH * m_EZA;
    for (int k = 0; k < rows; ++k) {
        if (y > limit)
            return k - 1;
        y += p;
    }
    return rows - 1;
}

// Sets the first and last row to draw, m_EEZ and m_ELZ, both inclusive and counted from 0, and the
// body height that belongs to them. With a picture box it also shows, hides and places the scroll
// bar.
void clsTABELLE::bodyRowWindow(int rows)
{
    const float p = m_EZH * m_EZA;
    auto windowFromBar = [&](int n) {
        const double range = double(m_scrollBar->maximum()) - m_scrollBar->minimum();
        if (range == 0)
            throw VbError(ErrorNumber::DivisionByZero);
        const double fraction = roundHalfEven(m_scrollBar->value() / range, 3);
        // Scales the bar's position to the rows that do not fit. With 50 rows, n 9 and the bar at
        // 5000 of 10000 the first row is 0.5 * 40 = 20 and the last is 29. At the end of the bar
        // the last row is 49.
        double first = roundHalfEven(fraction * double(rows - 1 - n));
        if (first < 0)
            first = 0;
        m_EEZ = static_cast<std::int16_t>(first);
        m_ELZ = static_cast<std::int16_t>(std::min(int(m_EEZ) + n, rows - 1));
    };

    if (!m_scrollBar) {
        m_EEZ = 0;
        m_ELZ = static_cast<std::int16_t>(rows - 1);
        m_bodyHeight = 2 * m_ERZ + float(rows - 1) * p + m_EZH;
        return;
    }
    const TargetKind kind = target().kind();
    if (kind == TargetKind::PictureBox) {
        const float scaleHeight = static_cast<float>(m_target->scaleHeight());
        const float limit = scaleHeight - m_ERU;
        const float start = m_ERO + m_headerHeight + m_ERZ + m_EZH;
        // The bar is laid out only while it stands at its start. Once it has been moved, its place
        // and range stay as they are and only the window of rows changes.
        if (m_scrollBar->value() == 0) {
            m_EEZ = 0;
            m_ELZ = static_cast<std::int16_t>(rows - 1);
            m_bodyHeight = 2 * m_ERZ + float(rows - 1) * p + m_EZH;
            // If header, body and margins leave room to spare, the bar is not needed, and the
            // window set above already covers the rows.
            if (scaleHeight > m_bodyHeight + m_headerHeight + m_ERO + m_ERU) {
                m_scrollBar->setVisible(false);
                return;
            }
            const double top = m_ERO + m_headerHeight + 0.5;
            const double left = m_ERL + m_tableWidth + 1.5;
            ScrollBarPlacement::place(*m_scrollBar, m_target, left, top, 5, 5);
            const double topReadBack = ScrollBarPlacement::rect(*m_scrollBar).top();
            // Placed a second time because the height is reckoned from the top the bar really got,
            // read back after the first placing, down to the lower margin.
            ScrollBarPlacement::place(*m_scrollBar, m_target, left, top, 5, scaleHeight - topReadBack - m_ERU);
            m_scrollBar->setMinimum(0);
            // The range is a fixed scale, independent of the number of rows. With 40 rows out of
            // view a single step of 300 is 0.03 * 40 = 1.2, which moves the window by one row, and
            // a page step of 2000 moves it by eight.
            m_scrollBar->setMaximum(10000);
            m_scrollBar->setPageStep(2000);
            m_scrollBar->setSingleStep(300);
            m_scrollBar->setVisible(true);
            const int n = countFittingRows(start, limit, rows);
            m_bodyHeight = 2 * m_ERZ + float(n) * p + m_EZH;
            m_ELZ = static_cast<std::int16_t>(n);
            return;
        }
        const int n = countFittingRows(start, limit, rows);
        windowFromBar(n);
        m_bodyHeight = 2 * m_ERZ + float(n) * p + m_EZH;
        return;
    }
    if (kind == TargetKind::Printer) {
        m_EEZ = 0;
        m_ELZ = static_cast<std::int16_t>(rows - 1);
        // A visible bar limits the printed rows as well: as many as fit into its height, starting
        // where its position points. Without it the whole table is printed.
        if (ScrollBarPlacement::isVisible(*m_scrollBar)) {
            const float barHeight = static_cast<float>(ScrollBarPlacement::rect(*m_scrollBar).height());
            const int n = countFittingRows(2 * m_ERZ + m_EZH, barHeight, rows);
            windowFromBar(n);
        }
        m_bodyHeight = 2 * m_ERZ + float(m_ELZ - m_EEZ) * p + m_EZH;
    }
    // Any other target keeps the window of the last call.
}

// Places one cell's text by the column's alignment: 0 left, 1 centred, 2 right, 3 at the decimal
// separator. The text's middle lies 1 above y, and 1.5 is kept free at the left or right edge. A
// column without an alignment entry counts as left; a code other than these four draws nothing.
void clsTABELLE::drawCell(const QString& text, int column, float x, float y)
{
    const float w = width(column);
    const Variant alignment = listEntry(m_ELA, column);
    const double a = alignment.isEmpty() ? 0 : alignment.toDouble();
    if (a == 0) {
        TEXT(x + 1.5f, y - 1, text, 0, 1);
    } else if (a == 1) {
        TEXT(x + w / 2, y - 1, text, 1, 1);
    } else if (a == 2) {
        TEXT(x + w - 1.5f, y - 1, text, 2, 1);
    } else if (a == 3) {
        // The decimal separators of a column line up: a pattern "0.00" puts the first decimal
        // at the cell's centre, other patterns move that place by their length.
        const QString pattern = listEntry(m_ELFORMAT, column).toMessageText();
        const QString separator = QLocale().decimalPoint();
        // The text is searched for the locale's separator, the pattern for a point. A text without
        // a separator gets width 0 here and starts at the alignment place itself.
        const qsizetype d = text.indexOf(separator) + 1;
        const double wd = d > 0 ? target().textWidth(text.left(d)) : 0.0;
        const qsizetype q = pattern.indexOf(QLatin1Char('.')) + 1;
        const qsizetype m = pattern.size();
        if (m == 0)
            throw VbError(ErrorNumber::DivisionByZero);
        // For "0.00" the point is character 2 of 4, so the shift is 0. For "0.0" in a column 23
        // wide it is 10 * (1.5 - 2) / 3, about -1.67, which moves the place to the right.
        const double shift = (w / 2.0 - 1.5) * (double(m) / 2.0 - double(q)) / double(m);
        TEXT(static_cast<float>(x + w / 2.0 - wd - shift), y - 1, text, 0, 1);
    }
}

// Fixes the window of rows first, because frame, separators and row loop all depend on it. It then
// draws the cells in view and finally computes the statistics that statisticsBlock uses. If the
// call is cancelled among the cells, the statistics of the previous call remain.
void clsTABELLE::bodyBlock(GuardedSteps& g, const TableCells& X, int columns, int rows)
{
    if (!g.step([&] { bodyRowWindow(rows); }))
        return;
    const float L = m_EXDL + m_ERL;
    const float T = m_EYDO + m_ERO;
    const float p = m_EZH * m_EZA;
    const float H0 = m_headerHeight;
    const float HB = m_bodyHeight;
    if (!g.step([&] {
            rectangle(L, T + H0 + 0.5f, m_tableWidth, HB);
            rectangle(L - 0.5f, T + H0, m_tableWidth + 1, HB + 1);
            if (columns > 1)
                drawSeparators(columns, T + H0 + 0.5f, HB);
        }))
        return;

    float y = T + H0 + m_ERZ + m_EZH;
    for (int j = m_EEZ; j <= m_ELZ; ++j, y += p) {
        float x = L;
        // The x position advances in the loop header, so a cell whose drawing failed still takes
        // up its width and the following ones keep their columns.
        for (int i = 0; i < columns; x += width(i), ++i) {
            const bool ok = g.step([&] {
                const QString pattern = listEntry(m_ELFORMAT, i).toMessageText();
                const Variant& value = cell(X, i, j);
                // With this pattern the cell's number selects a symbol, drawn in the middle of the
                // cell instead of text.
                if (pattern == QLatin1String("SYMBOL")) {
                    PUNKTSYMBOL(x + width(i) / 2, y - m_EZH / 2, value.toInteger());
                    return;
                }
                const QString text = pattern.isEmpty() ? value.toMessageText() : formatted(value, pattern);
                drawCell(text, i, x, y);
            });
            if (!ok)
                return;
        }
    }

    // Statistics over all rows, not only the ones in view.
    m_statistics = QList<std::array<Variant, 3>>(columns);
    for (int i = 0; i < columns; ++i) {
        const bool ok = g.step([&] {
            // Columns not flagged with 1 keep three empty values.
            if (listEntry(m_ELMW, i).toDouble() != 1)
                return;
            const QString dash = QStringLiteral("-");
            QList<float> values;
            bool zero = rows == 0; // no rows, no statistics
            for (int j = 0; j < rows; ++j) {
                const Variant& value = cell(X, i, j);
                // One empty or zero cell counts as a missing measurement and turns the whole
                // column's statistics into dashes: 2, 0, 4 gives no mean.
                if (value.isEmpty() || value.toDouble() == 0) {
                    zero = true;
                    break;
                }
                values.append(value.toSingle());
            }
            if (zero) {
                m_statistics[i] = {Variant(dash), Variant(dash), Variant(dash)};
                return;
            }
            float mean = 0;
            float deviation = 0;
            float coefficient = 0;
            STATISTIK(values, mean, deviation, coefficient);
            m_statistics[i] = {Variant(mean), Variant(deviation), Variant(coefficient)};
        });
        if (!ok)
            return;
    }
}

// Places its frame by the heights that header and body stored. X is changed: in flagged columns
// its first three rows are overwritten with mean, deviation and coefficient, in that order.
void clsTABELLE::statisticsBlock(GuardedSteps& g, TableCells& X, int columns, int rows)
{
    const float L = m_EXDL + m_ERL;
    const float T = m_EYDO + m_ERO;
    const float p = m_EZH * m_EZA;
    m_statisticsHeight = 2 * m_ERZ + float(rows - 1) * p + m_EZH;
    const float top = T + m_headerHeight + m_bodyHeight + 1;
    if (!g.step([&] {
            rectangle(L, top, m_tableWidth, m_statisticsHeight);
            rectangle(L - 0.5f, top - 0.5f, m_tableWidth + 1, m_statisticsHeight + 1);
            if (columns > 1)
                drawSeparators(columns, top, m_statisticsHeight);
        }))
        return;

    if (!g.step([&] {
            for (int i = 0; i < columns; ++i) {
                // The second test skips columns for which no statistics are kept, as when the body
                // has not been drawn or had fewer columns.
                if (listEntry(m_ELMW, i).toDouble() != 1 || i >= m_statistics.size())
                    continue;
                // A column with fewer than three rows receives only the values it has room for; a
                // single row gets the mean.
                for (int r = 0; r < 3 && r < X.at(i).size(); ++r)
                    X[i][r] = m_statistics.at(i)[r];
            }
        }))
        return;

    float y = T + m_headerHeight + m_bodyHeight + m_ERZ + m_EZH;
    for (int j = 0; j < rows; ++j, y += p) {
        float x = L;
        for (int i = 0; i < columns; x += width(i), ++i) {
            const bool ok = g.step([&] {
                const QString pattern = listEntry(m_ELFORMAT, i).toMessageText();
                drawCell(formatted(cell(X, i, j), pattern), i, x, y);
            });
            if (!ok)
                return;
        }
    }
}

// Returns mean, deviation and coefficient in this order, or three empty values for a column
// without kept statistics.
QList<Variant> clsTABELLE::keptStatistics(int column) const
{
    if (column < 0 || column >= m_statistics.size())
        return {Variant(), Variant(), Variant()};
    const auto& kept = m_statistics.at(column);
    return {kept[0], kept[1], kept[2]};
}

// Computes the sample deviation from the sum and the sum of squares. For 2, 4, 6 the mean is 4, d
// is 56 - 3 * 16 = 8, the deviation is the root of 8 / 2, which is 2, and the coefficient is 0.5,
// a fraction and not a percentage.
void clsTABELLE::STATISTIK(const QList<float>& values, float& mean, float& deviation, float& coefficient)
{
    const qsizetype n = values.size();
    if (n == 0)
        throw VbError(ErrorNumber::DivisionByZero);
    float sum = 0;
    float squares = 0;
    for (float v : values) {
        sum += v;
        squares += v * v;
    }
    mean = sum / float(n);
    const double d = double(squares) - double(n) * double(mean) * double(mean);
    // Rounding can make d slightly negative for nearly equal values, and a single value would
    // divide by 0; both cases give a deviation of 0.
    deviation = (d > 0 && n > 1) ? static_cast<float>(std::sqrt(d / double(n - 1))) : 0.0f;
    // Values such as -1 and 1 end here. Mean and deviation are already assigned by then, the
    // coefficient is not.
    if (mean == 0)
        throw VbError(ErrorNumber::DivisionByZero);
    coefficient = deviation / mean;
}

// Draws symbols 0 to 7, where the number also picks the colour, and ignores other numbers
// silently. Number 7 is a single point. The target's previous colour is put back so that later
// lines and texts keep theirs.
void clsTABELLE::PUNKTSYMBOL(float X, float Y, std::int16_t number)
{
    static const qint32 colours[8] = {rgb(0, 0, 255),   rgb(0, 255, 0), rgb(0, 255, 255), rgb(255, 0, 0),
                                      rgb(255, 0, 255), rgb(0, 180, 0), rgb(0, 0, 180),   rgb(0, 0, 0)};
    if (number < 0 || number > 7)
        return;
    DrawTarget& t = target();
    const qint32 saved = t.foreColor();
    t.setForeColor(colours[number]);
    const QPointF c(X, Y);
    if (number == 7)
        t.pset(c);
    else
        PointSymbol::draw(t, number, c, 0);
    t.setForeColor(saved);
}

// Returns silently for an empty text or without a target, unlike the drawing helpers that go
// through target(). If measuring fails and the user goes on, width and height stay 0 and the text
// starts at the anchor itself.
void clsTABELLE::TEXT(float X, float Y, const Variant& TEXT, std::int16_t ARX, std::int16_t ARY)
{
    const QString text = TEXT.toMessageText();
    if (text.isEmpty() || !m_target)
        return;
    GuardedSteps g(m_dialogs, TextBox);
    DrawTarget& t = *m_target;
    double W = 0;
    double H = 0;
    if (!g.step([&] {
            m_SCHRIFTEN[0] = t.font();
            const QString measured = Markup::measuringText(text);
            W = t.textWidth(measured);
            H = t.textHeight(measured);
        }))
        return;
    // P is shared by the runs: a run starts where the one before it ended, and its shift changes
    // only its own height.
    QPointF P(X, Y);
    if (ARX == 1)
        P.rx() -= W / 2;
    else if (ARX == 2)
        P.rx() -= W;
    if (ARY == 1)
        P.ry() -= H / 2;
    else if (ARY == 2)
        P.ry() -= H;

    // Runs always go horizontally; this component knows no point symbols, so "s" is drawn as text.
    Markup::writeRuns(g, t, m_SCHRIFTEN, text, 0.1, false, [&](const MarkupRun& run, const Markup::RunStyle& style) {
        const double d = style.shift * t.textHeight(run.text);
        t.setCurrentX(P.x());
        t.setCurrentY(P.y() - d);
        if (!run.text.isEmpty())
            t.print(run.text);
        P.rx() += t.textWidth(run.text);
    });
}

// Sets the title with its lower edge above the table's top, the row padding and 1.5 away from it.
void clsTABELLE::TITEL(const Variant& TXT)
{
    TEXT(m_EXDL + m_ERL, m_EYDO + m_ERO - m_ERZ - 1.5f, TXT, 0, 2);
}

// Uses the heights stored by the three blocks, so it belongs after them; a height from an earlier
// drawing still counts if its block was not drawn again.
void clsTABELLE::FUSSNOTE(const Variant& TXT)
{
    TEXT(m_EXDL + m_ERL + 1.5f, m_EYDO + m_ERO + m_headerHeight + m_bodyHeight + m_statisticsHeight + m_ERZ + 1.5f, TXT,
         0, 0);
}

} // namespace plova
