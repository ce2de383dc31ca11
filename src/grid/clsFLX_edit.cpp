#include "grid/clsFLX.h"

#include "platform/Clipboard.h"
#include "platform/DialogService.h"
#include "platform/ErrorBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRect>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>

// In-place editing, the value check, copy, paste, fill, rows and the row filter of the grid editor.

namespace plova {

namespace {

const QString editTitle = QStringLiteral("MSFlexGrid / Bearbeiten");
const QString commitTitle = QStringLiteral("MSFlexGrid / Einfügen");
const QString insertTitle = QStringLiteral("MSFlexGrid / Zeile einfügen");
const QString removeTitle = QStringLiteral("MSFlexGrid / Zeile eintfernen");
const QString filterTitle = QStringLiteral("MSFlexGrid / Zeilenfilter");

// Mouse pointers of the grid: the cross marks a grabbed fill handle.
constexpr int defaultPointer = 0;
constexpr int crossPointer = 2;

bool isIndexType(int type)
{
    return type >= 1 && type <= 3;
}

// The selected rectangle of cells from its top left to its bottom right corner, however it was dragged.
QRect selectedCells(const FlexGrid& g)
{
    return QRect(QPoint(std::min(g.Col(), g.ColSel()), std::min(g.Row(), g.RowSel())),
                 QPoint(std::max(g.Col(), g.ColSel()), std::max(g.Row(), g.RowSel())));
}

QString typedCharacter(int code)
{
    const char32_t character = char32_t(code);
    return QString::fromUcs4(&character, 1);
}

} // namespace

// ---- starting ----

void clsFLX::BEARBEITEN(int BOB, float X)
{
    const bool acts = BOB == 13 || BOB == 0 || BOB > 32 || BOB == -1 || BOB == -2;
    if (!acts)
        return;
    guarded(editTitle, [&](GuardedSteps&) {
        FlexGrid g = grid();
        if (BOB == 13) {
            appendRow();
        } else if (BOB == -1) {
            copySelection();
        } else if (BOB == -2) {
            const double left = g.CellLeft();
            const double width = g.CellWidth();
            const bool inZone = X > float(left + 0.85 * width) && X < left + width;
            g.setMousePointer(inZone ? crossPointer : defaultPointer);
        } else {
            openEditor(BOB);
        }
    });
}

void clsFLX::openEditor(int code)
{
    FlexGrid g = grid();
    const int row = g.Row();
    const int col = g.Col();
    if (row < g.FixedRows() || col < 0)
        return;
    const int type = columnType(col);
    const QString cellText = g.TextMatrix(row, col);
    if (m_TXT && m_TXT->isHidden() && type < 7) {
        if (QWidget* container = m_TXT->parentWidget())
            m_TXT->setGeometry(g.cellGeometryIn(*container));
        // The alignment follows the text the cell holds, also when a typed character replaces it.
        m_TXT->setAlignment((Variant::isNumericText(cellText) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m_TXT->show();
        m_TXT->raise();
        m_TXT->setFocus();
        if (code == 0) {
            m_TXT->setText(cellText);
            // All of it selected, the caret at its start: a text wider than the cell is shown from its
            // first character on.
            m_TXT->setSelection(int(cellText.size()), -int(cellText.size()));
            m_openedText = cellText;
        } else {
            m_TXT->setText(typedCharacter(code));
            m_TXT->end(false);
            m_openedText.reset();
        }
        m_ZNR = qint16(row);
        m_SNR = qint16(col);
    }
    if (m_CBO && m_CBO->isHidden() && type == 7) {
        m_CBO->clear();
        m_CBO->addItems(comboItems(col));
        if (QWidget* container = m_CBO->parentWidget()) {
            const QRect cell = g.cellGeometryIn(*container);
            m_CBO->setGeometry(cell.left(), cell.top(), cell.width(), m_CBO->sizeHint().height());
        }
        m_CBO->show();
        m_CBO->raise();
        m_CBO->setFocus();
        if (code == 0) {
            m_CBO->setEditText(cellText);
            m_CBO->lineEdit()->setSelection(int(cellText.size()), -int(cellText.size()));
        } else {
            m_CBO->setEditText(cellText + typedCharacter(code));
            m_CBO->lineEdit()->end(false);
        }
        m_ZNR = qint16(row);
        m_SNR = qint16(col);
    }
}

void clsFLX::appendRow()
{
    FlexGrid g = grid();
    if (g.Col() != g.Cols() - 1 || g.Row() != g.Rows() - 1 || !m_BOH)
        return;
    g.setRows(g.Rows() + 1);
    g.setRow(g.Rows() - 1);
    g.setCol(g.FixedCols());
    g.setLeftCol(g.FixedCols());
    if (hasCoupledGrid())
        m_FLXK->appendFrom();
    NUMMERIEREN();
}

void clsFLX::appendFrom()
{
    guarded(editTitle, [&](GuardedSteps&) {
        FlexGrid g = grid();
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
        if (g.FixedCols() < g.Cols())
            g.setCol(g.FixedCols());
        NUMMERIEREN();
    });
    if (hasCoupledGrid())
        m_FLXK->appendFrom();
}

void clsFLX::copySelection()
{
    const FlexGrid g = grid();
    const QRect cells = selectedCells(g);
    QStringList lines;
    if (cells.top() >= 0 && cells.left() >= 0) {
        for (int r = cells.top(); r <= cells.bottom(); ++r) {
            QStringList pieces;
            for (int c = cells.left(); c <= cells.right(); ++c)
                pieces.append(copiedValue(c, g.CellValue(r, c)));
            lines.append(pieces.join(QLatin1Char('\t')));
        }
    }
    Clipboard::setText(lines.join(QLatin1Char('\r')));
}

QString clsFLX::copiedValue(int col, const QString& value) const
{
    // Dates, times and a list's items are copied as they stand; so is a text that reads as no number.
    const int type = columnType(col);
    if (type == 4 || type == 5 || type == 7 || !Variant::isNumericText(value))
        return value;
    // Read by the program's own number rule and written back in the session's form, whatever form it
    // was typed or pasted in ("1.250,5", "50.7" under a German session).
    return Variant(Variant(value).toDouble()).toString();
}

// ---- finishing ----

void clsFLX::EINFUEGEN(int BOE)
{
    if (BOE != 13 && BOE != 0 && BOE != -1 && BOE != -2)
        return;
    guarded(commitTitle, [&](GuardedSteps&) {
        if (BOE == -1)
            paste();
        else if (BOE == -2)
            fill();
        else
            commit();
    });
}

void clsFLX::commit()
{
    if (m_TXT && !m_TXT->isHidden() && columnType(m_SNR) < 7) {
        FlexGrid g = grid();
        // A refused value keeps the editor open with the text as typed, and the cell as it was.
        if (!valueAccepted(m_SNR, m_TXT->text()))
            return;
        // An editor closed as it was opened leaves the cell alone: it keeps the value it holds, which
        // its pattern may show rounded. Typed over, even with the same text, the cell takes what was typed.
        const bool unchanged = !editorHoldsChange() && g.TextMatrix(m_ZNR, m_SNR) == m_TXT->text();
        m_openedText.reset();
        if (!unchanged)
            writeValue(g, m_ZNR, m_SNR, m_TXT->text());
        m_TXT->setText(QString());
        m_TXT->hide();
        m_FLX->setFocus();
    }
    if (m_CBO && !m_CBO->isHidden() && columnType(m_SNR) == 7) {
        FlexGrid g = grid();
        if (!valueAccepted(m_SNR, m_CBO->currentText()))
            return;
        writeValue(g, m_ZNR, m_SNR, m_CBO->currentText());
        m_CBO->setEditText(QString());
        m_CBO->hide();
        m_FLX->setFocus();
    }
}

void clsFLX::writeValue(FlexGrid& g, int row, int col, const QString& value)
{
    // The cell keeps the value as entered; its pattern only shows it (50,7 under "#0" is shown as 51 and
    // saved as 50,7).
    g.setTextMatrix(row, col, value);
    if (!value.isEmpty())
        g.setShownText(row, col, formatted(col, value));
}

bool clsFLX::isEditing() const
{
    return (m_TXT && !m_TXT->isHidden()) || (m_CBO && !m_CBO->isHidden());
}

bool clsFLX::editorHoldsChange() const
{
    if (m_CBO && !m_CBO->isHidden())
        return true;
    if (!m_TXT || m_TXT->isHidden())
        return false;
    return !m_openedText || m_TXT->isModified() || *m_openedText != m_TXT->text();
}

bool clsFLX::valueAccepted(int col, QString text, std::optional<int> row)
{
    if (text.isEmpty())
        return true;
    float minimum = 0.0f;
    float maximum = 0.0f;
    const std::optional<Variant> low =
        m_LMIN.isArray() && col < m_LMIN.size() ? std::optional(m_LMIN.at(col)) : std::nullopt;
    const std::optional<Variant> high =
        m_LMAX.isArray() && col < m_LMAX.size() ? std::optional(m_LMAX.at(col)) : std::nullopt;
    if (low && high) {
        minimum = low->toSingle();
        maximum = high->toSingle();
    }
    const bool bounded = minimum < maximum;
    const QString caption = listText(m_LST1, col);
    const int type = columnType(col);
    // A pasted or filled value is named with its row, so that the user finds it among the others.
    const QString where =
        row ? QStringLiteral("\r\nZeile ") + QString::number(*row) + QStringLiteral(", Wert: ") + text : QString();
    if (isIndexType(type)) {
        if (!bounded)
            return true;
        return WERTPRUEFUNG(text, minimum, maximum, true, true, false, QStringLiteral("Indexspalte ") + caption, where);
    }
    if (type == 4)
        return WERTPRUEFUNG(text, minimum, maximum, false, false, true, QStringLiteral("Datumsspalte ") + caption,
                            where);
    if (type == 5)
        return WERTPRUEFUNG(text, minimum, maximum, false, false, true, QStringLiteral("Uhrzeitspalte ") + caption,
                            where);
    // A combo column takes the items of its list; a number among them still has to keep the bounds.
    if (type == 7 && comboItems(col).contains(text.trimmed()) && !(bounded && Variant::isNumericText(text)))
        return true;
    // Number and elapsed columns, and what a combo column's list does not offer, take numbers only, so
    // that no text reaches a numeric table column; their bounds apply when they are set.
    return WERTPRUEFUNG(text, minimum, maximum, bounded, false, false, QStringLiteral("Spalte ") + caption, where);
}

QStringList clsFLX::comboItems(int col) const
{
    QStringList items;
    if (col < 0 || col >= m_LCBO.size())
        return items;
    const Variant& list = m_LCBO.at(col);
    if (list.isArray()) {
        for (const Variant& item : list.elements())
            items.append(item.toMessageText());
    } else if (!list.isBlank()) {
        items.append(list.toMessageText());
    }
    return items;
}

bool clsFLX::WERTPRUEFUNG(QString& text, float minimum, float maximum, bool bounded, bool integer, bool dateTime,
                          const QString& titleSuffix, const QString& where)
{
    text = text.trimmed();
    if (text.isEmpty())
        return true;
    const QString title = QStringLiteral("MSFlexGrid / ") + titleSuffix;
    auto refuse = [&](const QString& message) {
        m_dialogs.message(message + where, title, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    };
    if (dateTime) {
        if (Variant::isDateText(text))
            return true;
        return refuse(QStringLiteral("Eingegeber Wert ist kein gültiges Datums- oder Zeitformat!"));
    }
    if (!Variant::isNumericText(text))
        return refuse(QStringLiteral("Eingegeber Wert ist kein gültiges Zahlenformat!"));
    const float value = Variant(text).toSingle();
    if (bounded && (value < minimum || value > maximum))
        return refuse(QStringLiteral("Zahlenwert außerhalb der vorgegeben Schranken:") + QStringLiteral("\r\n") +
                      QStringLiteral("Minimum: ") + Variant(minimum).toString() + QStringLiteral(", Maximum: ") +
                      Variant(maximum).toString());
    if (integer && value != std::floor(value))
        return refuse(QStringLiteral("Eingegeber Wert ist keine ganze Zahl!"));
    return true;
}

void clsFLX::paste()
{
    // An empty text is no text to paste: the cell keeps its value.
    const QString text = Clipboard::hasText() ? Clipboard::text() : QString();
    if (text.isEmpty())
        return;
    FlexGrid g = grid();
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    const QRect cells = selectedCells(g);
    const int top = cells.top();
    const int bottom = cells.bottom();
    const int left = cells.left();
    const int right = cells.right();
    if (top < 0 || left < 0)
        return;
    struct Write
    {
        int row;
        int col;
        QString text;
    };
    // Every value is checked before any is written: a refused value leaves the grid as it was.
    QList<Write> writes;
    for (int i = 0; i < lines.size() && top + i <= bottom; ++i) {
        const QStringList pieces = lines.at(i).split(QLatin1Char('\t'));
        for (int j = 0; j < pieces.size() && left + j <= right; ++j) {
            const int col = left + j;
            if (isIndexType(columnType(col)))
                continue;
            if (!valueAccepted(col, pieces.at(j), top + i))
                return;
            writes.append({top + i, col, pieces.at(j)});
        }
    }
    for (const Write& write : writes)
        writeValue(g, write.row, write.col, write.text);
}

void clsFLX::fill()
{
    FlexGrid g = grid();
    if (g.MousePointer() != crossPointer)
        return;
    g.setMousePointer(defaultPointer);
    const int row = g.Row();
    const int col = g.Col();
    const QString text = g.CellValue(row, col);
    QList<int> columns;
    for (int c = col; c <= g.ColSel(); ++c) {
        if (isIndexType(columnType(c)))
            continue;
        // The value is the same in every row it goes to: it is named with the first of them.
        if (!valueAccepted(c, text, row))
            return;
        columns.append(c);
    }
    for (int r = row; r <= g.RowSel(); ++r) {
        for (int c : columns) {
            if (r != row || c != col)
                writeValue(g, r, c, text);
        }
    }
}

// ---- rows ----

void clsFLX::ZEILEEINFUEGEN()
{
    rowOperation(insertTitle, &clsFLX::insertRowAt, std::nullopt);
}

void clsFLX::ZEILEENTFERNEN()
{
    rowOperation(removeTitle, &clsFLX::removeRowAt, std::nullopt);
}

void clsFLX::rowOperation(const QString& title, void (clsFLX::*operation)(int), std::optional<int> row)
{
    guarded(title, [&](GuardedSteps&) {
        if (!row)
            row = grid().Row();
        (this->*operation)(*row);
    });
    // The coupled grid follows at this grid's row, whatever its own current row, and passes it on.
    if (row && hasCoupledGrid())
        m_FLXK->rowOperation(title, operation, row);
}

void clsFLX::insertRowAt(int row)
{
    FlexGrid g = grid();
    if (!g.Enabled()) {
        // An emptied grid: its one row becomes usable again.
        g.setBackColor(FlexGrid::windowBackground());
        g.setEnabled(true);
        NUMMERIEREN();
        return;
    }
    const int at = std::clamp(row, g.FixedRows(), g.Rows());
    g.AddItem(QString(), at);
    g.setRow(at);
    NUMMERIEREN();
}

void clsFLX::removeRowAt(int row)
{
    FlexGrid g = grid();
    const int first = g.FixedRows();
    if (g.Rows() > first + 1) {
        const int at = std::clamp(row, first, g.Rows() - 1);
        g.RemoveItem(at);
        g.setRow(std::min(at, g.Rows() - 1));
        NUMMERIEREN();
    } else if (g.Rows() == first + 1) {
        // The last data row stays, emptied; the disabled grid in the fixed cells' colour is an empty list.
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(first, c, QString());
        g.setBackColor(g.BackColorFixed());
        g.setEnabled(false);
    }
}

// ---- row filter ----

void clsFLX::ZEILENFILTER()
{
    guarded(filterTitle, [&](GuardedSteps&) {
        FlexGrid g = grid();
        // Asks until the answer passes the check; nullopt when the user cancels an input box or a message.
        auto ask = [&](const QString& prompt, int preset, const QString& refusal,
                       const std::function<bool(int)>& valid) -> std::optional<int> {
            while (true) {
                InputRequest request;
                request.prompt = prompt;
                request.title = QStringLiteral("Zeilenfilter");
                request.defaultText = QString::number(preset);
                const std::optional<QString> answer = m_dialogs.input(request);
                if (!answer)
                    return std::nullopt;
                if (Variant::isNumericText(*answer)) {
                    const double number = std::floor(Variant(*answer).toDouble());
                    if (number >= -32768 && number <= 32767 && valid(int(number)))
                        return int(number);
                }
                if (m_dialogs.message(refusal, filterTitle, MsgButtons::OkCancel, MsgIcon::Warning) != MsgResult::Ok)
                    return std::nullopt;
            }
        };
        const int firstData = g.FixedRows();
        const int lastData = g.Rows() - 1;
        if (lastData < firstData)
            return;
        const std::optional<int> askedFirst =
            ask(QStringLiteral("Erste Zeile: "), 1, QStringLiteral("Ungültige Angabe für die Nummer der ersten Zeile!"),
                [&](int row) { return row <= lastData; });
        if (!askedFirst)
            return;
        // Rows outside the data rows are taken as the first or last data row.
        const int first = std::max(*askedFirst, firstData);
        const std::optional<int> askedLast = ask(QStringLiteral("Letzte Zeile: "), g.Rows() - 1,
                                                 QStringLiteral("Ungültige Angabe für die Nummer der letzten Zeile!"),
                                                 [&](int row) { return row >= first; });
        if (!askedLast)
            return;
        const int last = std::min(*askedLast, lastData);
        const int rows = last - first + 1;
        const std::optional<int> count = ask(QStringLiteral("Reduzierte Zeilenanzahl: "), rows,
                                             QStringLiteral("Ungültige Angabe für die reduzierte Zeilenanzahl!"),
                                             [&](int n) { return n >= 1 && n <= rows; });
        if (!count)
            return;
        // A step below 1 (a range of one or two rows) keeps every row.
        const int step = std::max(1, int(roundHalfEven(double(last - first) / *count)));
        for (int r = last; r >= first; --r) {
            if (r % step != 0 && g.Rows() > firstData + 1)
                g.RemoveItem(r);
        }
        if (g.Row() < firstData || g.Row() >= g.Rows())
            g.setRow(std::min(first, g.Rows() - 1));
        AKTUALISIEREN();
        NUMMERIEREN();
    });
}

} // namespace plova
