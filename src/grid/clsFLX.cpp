/*
 * Sets up a table widget as an editable grid whose behaviour comes from lists with one entry per
 * column: width, caption, type, alignment, format pattern and so on. Assigning the widths rebuilds
 * the columns and puts most other lists back to defaults, so widths come first and the other lists
 * after them. The type list is condensed into m_TYPSPALTE, the column found for each special type,
 * which numbering and refresh read instead of searching the list. Index start values have to be
 * set after the types and before the end values, because the types reset them and the row count is
 * worked out from them. Most entry points run inside guarded(), where a step that returns false
 * ends the method early.
 */
#include "grid/clsFLX.h"

#include "grid/CaptionText.h"
#include "grid/GridEventRouter.h"
#include "platform/Colors.h"
#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/FontMapping.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBoxTarget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

// Attachment, the column model, numbering, refresh, fonts, captions and tooltips of the grid editor.

namespace plova {

namespace {

const QString errorPrefix = VbErrorPrefix;

// 0.5 mm: the caption picture sits this far inside the grid's top left corner.
constexpr double pictureInset = 28.35;
// The width each existing column gets when a grid is attached; setELSB converts it from
// millimetres to twips.
constexpr double defaultWidthMm = 15.0;

// An entry of a list, or nothing when the list does not reach that far (or is no list).
std::optional<Variant> entry(const Variant& list, int index)
{
    // Callers may pass a column of -1 or one past a short list; both give nothing instead of an
    // error, and each caller picks its own default.
    if (!list.isArray() || index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}

Variant filledList(int count, const std::function<Variant(int)>& value)
{
    Variant list = Variant::array(count);
    for (int i = 0; i < count; ++i)
        list[i] = value(i);
    return list;
}

bool isWholeNumber(const Variant& value)
{
    return value.isNumeric() && !value.isArray() && value.toDouble() == std::floor(value.toDouble());
}

} // namespace

clsFLX::clsFLX(DialogService& dialogs) : m_dialogs(dialogs) {}

clsFLX::~clsFLX()
{
    // No event reaches the editor once it goes.
    m_router.reset();
    // Let go of the grid, the coupled editor, the text box and the combo box, in this order; the picture
    // and the fonts go with the editor.
    m_FLX.clear();
    // The plain pointer is cleared before the owned editor is destroyed, as it may point to that
    // very editor.
    m_FLXK = nullptr;
    m_ownFLXK.reset();
    m_TXT.clear();
    m_CBO.clear();
}

void clsFLX::guarded(const QString& title, const std::function<void(GuardedSteps&)>& body)
{
    guarded(title, errorPrefix, body);
}

// The whole body is itself one step, and it receives the same guard for its inner steps. An error
// thrown outside an inner step, for example by grid(), therefore leaves the body at once and skips
// the rest of it.
void clsFLX::guarded(const QString& title, const QString& prefix, const std::function<void(GuardedSteps&)>& body)
{
    GuardedSteps guard(m_dialogs, {prefix, title});
    // A member that needs the grid says once that there is none, rather than once per grid access.
    guard.step([&] { body(guard); });
}

void clsFLX::requireGrid() const
{
    if (!m_FLX)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
}

// Builds a new FlexGrid around the attached widget on each call and throws when there is none.
// Methods without a guard of their own, such as NUMMERIEREN, pass that error on to their caller.
FlexGrid clsFLX::grid() const
{
    requireGrid();
    return FlexGrid(*m_FLX);
}

// Looks at m_FLXK directly, because EFLXK() would create a coupled editor just by being asked.
bool clsFLX::hasCoupledGrid() const
{
    return m_FLXK && m_FLXK->m_FLX;
}

QTableWidget* clsFLX::EFLX() const
{
    return m_FLX.data();
}

QLineEdit* clsFLX::ETXT() const
{
    return m_TXT.data();
}

QComboBox* clsFLX::ECBO() const
{
    return m_CBO.data();
}

PictureBoxTarget* clsFLX::EPIC() const
{
    return m_PIC.data();
}

// Type 0, a plain number column, is also the answer for a column the list does not reach.
int clsFLX::columnType(int col) const
{
    const std::optional<Variant> type = entry(m_LSTYP, col);
    return type ? type->toInteger() : 0;
}

QString clsFLX::listText(const Variant& list, int index) const
{
    const std::optional<Variant> value = entry(list, index);
    return value ? value->toMessageText() : QString();
}

// ---- attachment ----

void clsFLX::setEFLX(QTableWidget* grid)
{
    guarded(QStringLiteral("MSFlexGrid / FLX"), [&](GuardedSteps& guard) {
        m_FLX = grid;
        // The pointer is stored first, so passing null detaches the old grid and then raises the
        // error here, before the null pointer is dereferenced.
        requireGrid();
        FlexGrid g(*grid);
        Variant widths;
        if (!guard.step([&] {
                widths = filledList(g.Cols(), [](int) { return Variant(defaultWidthMm); });
                // The grid starts with exactly one data row below its fixed rows; further rows it
                // had are dropped.
                g.setRows(g.FixedRows() + 1);
                g.setEnabled(true);
                g.setBackColor(FlexGrid::windowBackground());
            }))
            return;
        // This replaces captions, tooltips, types, patterns, alignments, limits and combo items
        // with defaults, so whatever was assigned to them before the grid was attached is lost.
        setELSB(widths);
        // With -1, elapsed times count from the row directly above; see referenceRow.
        m_DET = -1;
    });
}

clsFLX* clsFLX::EFLXK()
{
    // The coupled editor is created on first use and owned here. One passed to setEFLXK is only
    // pointed to, so its owner has to keep it alive while it is coupled.
    if (!m_FLXK) {
        m_ownFLXK = std::make_unique<clsFLX>(m_dialogs);
        m_FLXK = m_ownFLXK.get();
    }
    return m_FLXK;
}

void clsFLX::setEFLXK(clsFLX* coupled)
{
    guarded(QStringLiteral("MSFlexGrid / FLXK"), [&](GuardedSteps&) {
        // A chain leading back to this editor would mirror every row operation without end.
        for (const clsFLX* link = coupled; link; link = link->m_FLXK) {
            if (link == this)
                throw VbError(ErrorNumber::InvalidProcedureCall,
                              QStringLiteral("Die Kopplung führt auf dieses Gitter zurück."));
        }
        // m_FLXK is moved to the new editor before the owned one is destroyed, so it does not
        // dangle. The owned editor survives when the caller hands that same one back.
        m_FLXK = coupled;
        if (m_ownFLXK.get() != coupled)
            m_ownFLXK.reset();
    });
}

void clsFLX::setETXT(QLineEdit* textBox)
{
    guarded(QStringLiteral("MSFlexGrid / TXT"), [&](GuardedSteps&) {
        // Stored before the check: null still lets go of the former text box, and is then reported
        // as an error.
        m_TXT = textBox;
        if (!textBox)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        textBox->setFrame(true);
        textBox->setText(QString());
        textBox->hide();
    });
}

void clsFLX::setECBO(QComboBox* comboBox)
{
    guarded(QStringLiteral("MSFlexGrid / CBO"), [&](GuardedSteps&) {
        m_CBO = comboBox;
        if (!comboBox)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        // The combo edits like the text box: typed text, the column's items to choose from.
        comboBox->setEditable(true);
        // Without this, Qt would add typed text to the item list when Enter is pressed.
        comboBox->setInsertPolicy(QComboBox::NoInsert);
        comboBox->setEditText(QString());
        comboBox->hide();
    });
}

void clsFLX::setEPIC(PictureBoxTarget* picture)
{
    guarded(QStringLiteral("MSFlexGrid / PIC"), [&](GuardedSteps&) {
        m_PIC = picture;
        if (!picture)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        picture->setScaleMode(ScaleMode::Twips);
        // Needs an attached grid for the colour and the position; without one the picture stays
        // assigned but is not placed.
        const FlexGrid g = grid();
        picture->setBackColor(Colors::fromQColor(g.BackColorFixed()));
        // Only the position is set and the size is kept; BESCHRIFTEN later fits the size to the
        // columns.
        picture->setGeometryTwips(g.Left() + pictureInset, g.Top() + pictureInset, picture->widthTwips(),
                                  picture->heightTwips());
        // The picture has to lie above the grid, since it covers the header cells that hold the
        // raw captions.
        picture->raise();
    });
}

void clsFLX::routeEvents()
{
    // The old router goes before the new one is built; the assignment alone would let both exist
    // for a moment.
    m_router.reset();
    m_router = std::make_unique<GridEventRouter>(*this);
}

// ---- the column model ----

void clsFLX::setELSB(const Variant& widths)
{
    guarded(QStringLiteral("MSFlexGrid / LSB"), [&](GuardedSteps& guard) {
        m_LSB = widths;
        FlexGrid g = grid();
        if (!widths.isArray())
            throw VbError(ErrorNumber::TypeMismatch);
        // The number of widths decides the number of columns, so a longer or shorter list adds or
        // removes columns.
        const int count = widths.size();
        if (!guard.step([&] { g.setCols(count); }))
            return;
        for (int c = 0; c < g.Cols(); ++c) {
            if (!guard.step([&] {
                    // Widths arrive in millimetres. An exact half goes to the even neighbour, 2.5
                    // to 2 and 3.5 to 4.
                    g.setColWidth(c, int(roundHalfEven(widths.at(c).toDouble() * FlexGrid::twipsPerMillimetre)));
                    g.setFixedAlignment(c, 4);
                }))
                return;
        }
        const int columns = g.Cols();
        // The default lists are sized by the columns the grid now reports. The first column gets
        // the caption I1 and the tooltip SpaltenNr.1.
        m_LST1 = filledList(columns, [](int i) { return Variant(QStringLiteral("I") + QString::number(i + 1)); });
        m_LSTTT =
            filledList(columns, [](int i) { return Variant(QStringLiteral("SpaltenNr.") + QString::number(i + 1)); });
        m_LSTYP = filledList(columns, [](int) { return Variant(std::int16_t(0)); });
        m_LFORMAT = Variant::array(columns);
        m_LA = filledList(columns, [](int) { return Variant(std::int16_t(2)); });
        m_LMIN = Variant::array(columns);
        m_LMAX = Variant::array(columns);
        m_LCBO = QList<Variant>(columns);
        // The defaults go through the setters so that they also reach the grid: header texts,
        // fixed columns and alignment.
        setELST1(m_LST1);
        setELSTYP(m_LSTYP);
        setELA(m_LA);
        m_BOH = true;
        // Empty and zero arguments select the defaults, Arial in size 11 and QBColor(0). The call
        // also fills the caption fonts that TEXT needs.
        SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0);
    });
}

void clsFLX::setELST1(const Variant& captions)
{
    guarded(QStringLiteral("MSFlexGrid / LST1"), [&](GuardedSteps& guard) {
        m_LST1 = captions;
        writeCaptions(guard);
    });
}

void clsFLX::writeCaptions(GuardedSteps& guard)
{
    // Captions are stricter than the other lists: each grid column needs an entry, and a list that
    // is too short raises a subscript error at the first column without one. Surplus entries are
    // ignored.
    FlexGrid g = grid();
    for (int c = 0; c < g.Cols(); ++c) {
        // The header cells keep the raw caption; the picture over them shows it rendered.
        if (!guard.step([&] {
                if (!entry(m_LST1, c))
                    throw VbError(ErrorNumber::SubscriptOutOfRange);
                g.setTextMatrix(0, c, listText(m_LST1, c));
            }))
            return;
    }
}

void clsFLX::setELST2(const Variant& captions)
{
    // Nothing is drawn here. The second caption line appears with the next BESCHRIFTEN, and the
    // header row gets its double height with the next SCHRIFTEINSTELLUNGEN.
    m_LST2 = captions;
}

void clsFLX::setELSTTT(const Variant& tooltips)
{
    m_LSTTT = tooltips;
}

void clsFLX::setELSTYP(const Variant& types)
{
    guarded(QStringLiteral("LSTYP - FlexGrid"), [&](GuardedSteps& guard) {
        m_LSTYP = types;
        applyTypes(guard);
    });
}

void clsFLX::applyTypes(GuardedSteps& guard)
{
    FlexGrid g = grid();
    // Clearing first keeps a type that is missing from the new list from pointing to its old
    // column.
    m_TYPSPALTE.fill(-1);
    for (int c = 0; c < g.Cols(); ++c) {
        // A column the list does not reach is a number column (type 0), never an index column that the
        // numbering would overwrite.
        if (!guard.step([&] {
                const int type = columnType(c);
                // Types 1 to 3 are the index levels, 4 the date, 5 the time and 6 the elapsed
                // time. When two columns share a type, the one further right wins.
                if (type >= 1 && type <= 6)
                    m_TYPSPALTE[type] = c;
            }))
            return;
    }
    int fixed = 0;
    // The index levels count only as an unbroken series: type 1 alone fixes one column, 1 and 2
    // fix two, 1 to 3 fix three, and 1 with 3 but no 2 fixes one. Fixed columns are counted from
    // the left, so the index columns are expected to come first.
    if (m_TYPSPALTE[1] >= 0)
        fixed = m_TYPSPALTE[2] < 0 ? 1 : (m_TYPSPALTE[3] < 0 ? 2 : 3);
    if (!guard.step([&] { g.setFixedCols(fixed); }))
        return;
    // A new type list starts the numbering at 0 again, so setELINDEXMIN has to be called after
    // setELSTYP. The end values are kept.
    m_INDEXMIN1 = 0;
    m_INDEXMIN2 = 0;
    m_INDEXMIN3 = 0;
    guard.step([&] { NUMMERIEREN(); });
}

Variant clsFLX::ELCBO(qint16 Index) const
{
    // The getter has no guard, so a bad index throws to the caller, while the setter handles the
    // same error under its guard.
    if (Index < 0 || Index >= m_LCBO.size())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    return m_LCBO.at(Index);
}

void clsFLX::setELCBO(qint16 Index, const Variant& items)
{
    guarded(QStringLiteral("MSFlexGrid / LCBO"), [&](GuardedSteps&) {
        if (Index < 0 || Index >= m_LCBO.size())
            throw VbError(ErrorNumber::SubscriptOutOfRange);
        m_LCBO[Index] = items;
    });
}

void clsFLX::setELFORMAT(const Variant& patterns)
{
    // Takes effect with the next AKTUALISIEREN.
    m_LFORMAT = patterns;
}

void clsFLX::setELA(const Variant& alignments)
{
    guarded(QStringLiteral("MSFlexGrid / LA "), [&](GuardedSteps& guard) {
        m_LA = alignments;
        applyAlignment(guard);
    });
}

void clsFLX::applyAlignment(GuardedSteps& guard)
{
    FlexGrid g = grid();
    for (int c = 0; c < g.Cols(); ++c) {
        if (!guard.step([&] {
                g.setFixedAlignment(c, 4);
                // A column the list does not reach keeps the default: right.
                const std::optional<Variant> code = entry(m_LA, c);
                // Maps the list's codes to the alignment constants of MSFlexGrid: 0 to left, 1 to
                // centre, 2 to right, each centred vertically. An unknown code leaves the column's
                // alignment as it is.
                switch (code ? code->toInteger() : 2) {
                case 0:
                    g.setColAlignment(c, 1);
                    break;
                case 1:
                    g.setColAlignment(c, 4);
                    break;
                case 2:
                    g.setColAlignment(c, 7);
                    break;
                default:
                    break;
                }
            }))
            return;
    }
}

void clsFLX::setELMIN(const Variant& minima)
{
    m_LMIN = minima;
}

void clsFLX::setELMAX(const Variant& maxima)
{
    m_LMAX = maxima;
}

void clsFLX::setELINDEXMIN(const Variant& starts)
{
    guarded(QStringLiteral("MSFlexGrid / LINDEXMIN"), [&](GuardedSteps& guard) {
        m_LINDEXMIN = starts;
        if (!guard.step([&] {
                if (starts.isEmpty()) {
                    m_INDEXMIN1 = m_INDEXMIN2 = m_INDEXMIN3 = 0;
                } else if (starts.isArray()) {
                    // Takes a list of two or three entries; with two, level 3 starts at 0. A list
                    // of another length leaves the start values unchanged.
                    if (starts.ubound() == 1 || starts.ubound() == 2) {
                        m_INDEXMIN1 = starts.at(0).toInteger();
                        m_INDEXMIN2 = starts.at(1).toInteger();
                        m_INDEXMIN3 = starts.ubound() == 2 ? starts.at(2).toInteger() : 0;
                    }
                } else if (isWholeNumber(starts)) {
                    // A single number sets the start of level 1 only; 5 numbers the rows 5, 6, 7
                    // when there is just one index column.
                    m_INDEXMIN1 = starts.toInteger();
                    m_INDEXMIN2 = 0;
                    m_INDEXMIN3 = 0;
                }
            }))
            return;
        guard.step([&] { NUMMERIEREN(); });
    });
}

void clsFLX::setELINDEXMAX(const Variant& ends)
{
    guarded(QStringLiteral("MSFlexGrid / ELINDEXMAX"), [&](GuardedSteps& guard) {
        m_LINDEXMAX = ends;
        FlexGrid g = grid();
        // Stays empty when the value is neither empty, a list nor a whole number; the row count is
        // then left alone and only the numbering runs.
        std::optional<int> dataRows;
        if (ends.isEmpty()) {
            m_INDEXMAX2 = 0;
            m_INDEXMAX3 = 0;
            dataRows = 1;
        } else if (ends.isArray()) {
            // Only levels 2 and 3 have end values; level 1 keeps counting for as long as there are
            // rows.
            if (!guard.step([&] { m_INDEXMAX2 = ends.at(0).toInteger(); }))
                return;
            // A list of one entry keeps the old level-3 end value.
            if (!guard.step([&] { m_INDEXMAX3 = ends.at(1).toInteger(); }))
                return;
            // One row for each pair of level 2 and level 3. With starts of 1 and ends of 3 and 2
            // that makes 3 * 2 = 6 data rows. The start values are used here, so they have to be
            // set beforehand.
            dataRows = (m_INDEXMAX2 - m_INDEXMIN2 + 1) * (m_INDEXMAX3 - m_INDEXMIN3 + 1);
        } else if (isWholeNumber(ends)) {
            m_INDEXMAX2 = ends.toInteger();
            m_INDEXMAX3 = 0;
            dataRows = m_INDEXMAX2 - m_INDEXMIN2 + 1;
        }
        if (dataRows) {
            // End values below their start values still leave the grid its one data row.
            if (!guard.step([&] { g.setRows(g.FixedRows() + std::max(1, *dataRows)); }))
                return;
        }
        guard.step([&] { NUMMERIEREN(); });
    });
}

void clsFLX::setELSELEK(const Variant& keys)
{
    m_LSELEK = keys;
}

QString clsFLX::EMATRIX(qint16 SPALTENR, qint16 ZEILENR)
{
    QString text;
    // The first argument reaches the grid as the row and the second as the column, whatever their
    // names say. After an error the result is an empty text.
    guarded(QStringLiteral("MSFlexGrid / EMATRIX"),
            [&](GuardedSteps&) { text = grid().TextMatrix(SPALTENR, ZEILENR); });
    return text;
}

void clsFLX::setEMATRIX(qint16 SPALTENR, qint16 ZEILENR, const Variant& value)
{
    guarded(QStringLiteral("MSFlexGrid / EMATRIX"), [&](GuardedSteps&) {
        FlexGrid g = grid();
        // The value is a list of lists from which the one entry addressed by the two indices is
        // copied into the same cell of the grid.
        if (!value.isArray() || SPALTENR < 0 || SPALTENR >= value.size() || !value.at(SPALTENR).isArray())
            throw VbError(ErrorNumber::TypeMismatch);
        g.setTextMatrix(SPALTENR, ZEILENR, value.at(SPALTENR).at(ZEILENR).toString());
    });
}

void clsFLX::setEBOH(bool value)
{
    m_BOH = value;
}

void clsFLX::setEDET(qint16 value)
{
    m_DET = value;
}

// ---- numbering and refresh ----

void clsFLX::NUMMERIEREN()
{
    // Has no guard of its own; the callers here run it as a step. It overwrites the index cells of
    // all data rows, so it can be repeated after each change of rows or limits.
    FlexGrid g = grid();
    const int c1 = m_TYPSPALTE[1];
    const int c2 = m_TYPSPALTE[2];
    const int c3 = m_TYPSPALTE[3];
    // Without a level 1 column nothing is numbered, even if columns of level 2 or 3 exist.
    if (c1 < 0)
        return;
    int level1 = m_INDEXMIN1;
    int level2 = m_INDEXMIN2;
    int level3 = m_INDEXMIN3;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        if (c2 < 0) {
            g.setTextMatrix(r, c1, QString::number(level1));
            ++level1;
        } else if (c3 < 0) {
            // The carry happens before the row is written. With level 2 running from 1 to 3 and
            // level 1 starting at 1, the rows read 1/1, 1/2, 1/3, 2/1.
            if (level2 > m_INDEXMAX2) {
                level2 = m_INDEXMIN2;
                ++level1;
            }
            g.setTextMatrix(r, c1, QString::number(level1));
            g.setTextMatrix(r, c2, QString::number(level2));
            ++level2;
        } else {
            // Works like an odometer: level 3 carries into level 2, and level 2 into level 1. With
            // starts of 1 and ends of 2 the rows read 1/1/1, 1/1/2, 1/2/1, 1/2/2, 2/1/1.
            if (level3 > m_INDEXMAX3) {
                level3 = m_INDEXMIN3;
                ++level2;
                if (level2 > m_INDEXMAX2) {
                    level2 = m_INDEXMIN2;
                    ++level1;
                }
            }
            g.setTextMatrix(r, c1, QString::number(level1));
            g.setTextMatrix(r, c2, QString::number(level2));
            g.setTextMatrix(r, c3, QString::number(level3));
            ++level3;
        }
    }
}

void clsFLX::AKTUALISIEREN()
{
    guarded(QStringLiteral("MSFlexGrid / Aktulisieren"), [&](GuardedSteps& guard) {
        FlexGrid g = grid();
        // Numbering comes first, so that the patterns below are applied to the new index values.
        if (!guard.step([&] { NUMMERIEREN(); }))
            return;
        for (int c = 0; c < g.Cols(); ++c) {
            if (!guard.step([&] {
                    // The pattern only shows a value: the cell keeps the value it holds (50,7 stays 50,7
                    // under "#0", shown as 51), so that a refresh never changes what is saved.
                    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
                        const QString value = g.CellValue(r, c);
                        if (!value.isEmpty())
                            g.setShownText(r, c, formatted(c, value));
                    }
                }))
                return;
        }
        const int dateCol = m_TYPSPALTE[4];
        const int timeCol = m_TYPSPALTE[5];
        const int elapsedCol = m_TYPSPALTE[6];
        // An elapsed column needs a date or a time column to count from.
        if (elapsedCol < 0 || (dateCol < 0 && timeCol < 0) || g.Rows() <= g.FixedRows())
            return;
        const int first = g.FixedRows();
        // The first data row is the zero point. A number already standing there is kept, but the
        // later rows do not add it, as they are computed from dates and times alone.
        if (!guard.step([&] {
                if (!Variant::isNumericText(g.TextMatrix(first, elapsedCol)))
                    g.setTextMatrix(first, elapsedCol, QStringLiteral("0"));
            }))
            return;
        for (int r = first + 1; r < g.Rows(); ++r) {
            if (!guard.step([&] {
                    // A row with neither a date nor a time keeps its elapsed cell untouched.
                    const bool filled = (dateCol >= 0 && !g.TextMatrix(r, dateCol).isEmpty()) ||
                                        (timeCol >= 0 && !g.TextMatrix(r, timeCol).isEmpty());
                    if (!filled)
                        return;
                    // The pattern is applied here because the loop over the columns ran before
                    // this value was computed.
                    if (const std::optional<float> value = elapsed(g, r, dateCol, timeCol))
                        g.setTextMatrix(r, elapsedCol, formatted(elapsedCol, Variant(*value).toString()));
                }))
                return;
        }
    });
}

QString clsFLX::formatted(int col, const QString& text) const
{
    const std::optional<Variant> pattern = entry(m_LFORMAT, col);
    if (!pattern || text.isEmpty())
        return text;
    return NumberFormat::format(Variant(text), pattern->toMessageText());
}

// Finds the row an elapsed time is counted from: -1 takes the row above, 0 the first data row, and
// a positive m_DET names a column whose equal values form runs. Column 0 cannot mark runs, because
// 0 already has its own meaning. Other negative values give -1, which elapsed() treats as no
// reference.
int clsFLX::referenceRow(const FlexGrid& g, int row) const
{
    const int first = g.FixedRows();
    if (m_DET == -1)
        return row - 1;
    if (m_DET == 0)
        return first;
    if (m_DET > 0) {
        // The last row of the run of equal values before this row's run; the first data row for the
        // rows of the first run.
        const QString own = g.TextMatrix(row, m_DET);
        // With A, A, B, B, C in rows 1 to 5, row 4 counts from row 2, row 5 from row 4, and row 2
        // from row 1.
        for (int q = row - 1; q >= first; --q) {
            if (g.TextMatrix(q, m_DET) != own)
                return q;
        }
        return first;
    }
    return -1;
}

std::optional<float> clsFLX::elapsed(const FlexGrid& g, int row, int dateCol, int timeCol) const
{
    const int q = referenceRow(g, row);
    // Rejects a reference above the data rows, so that header cells are not read as times.
    if (q < g.FixedRows())
        return std::nullopt;
    auto text = [&](int r, int c) { return c >= 0 ? g.TextMatrix(r, c) : QString(); };
    // A row whose times (or, without a time column, dates) cannot be read keeps what its cell holds.
    if (timeCol >= 0) {
        if (!Variant::isDateText(text(q, timeCol)) || !Variant::isDateText(text(row, timeCol)))
            return std::nullopt;
    } else if (!Variant::isDateText(text(q, dateCol)) || !Variant::isDateText(text(row, dateCol))) {
        return std::nullopt;
    }
    // With a time column the result is in minutes, as the seconds are divided by 60; with dates
    // alone it stays in whole days.
    if (dateCol < 0)
        return ZEITDIFFERENZ(QString(), text(q, timeCol), QString(), text(row, timeCol)) / 60.0f;
    if (timeCol < 0)
        return ZEITDIFFERENZ(text(q, dateCol), QString(), text(row, dateCol), QString());
    // Only the times were checked above. If one of the dates cannot be read, ZEITDIFFERENZ falls
    // back to the clock times alone.
    return ZEITDIFFERENZ(text(q, dateCol), text(q, timeCol), text(row, dateCol), text(row, timeCol)) / 60.0f;
}

float clsFLX::ZEITDIFFERENZ(const QString& date1, const QString& time1, const QString& date2, const QString& time2)
{
    // The unit depends on what can be read: seconds as soon as both times are valid, days when
    // only the dates are, and 0 when neither pair is complete.
    const bool dates = Variant::isDateText(date1) && Variant::isDateText(date2);
    const bool times = Variant::isDateText(time1) && Variant::isDateText(time2);
    auto day = [](const QString& text) { return Variant(text).toDate().date(); };
    auto clock = [](const QString& text) { return Variant(text).toDate().time(); };
    if (dates && times) {
        // Adds the rest of the first day, the full days between and the start of the last day; the
        // + 1 covers the second from 23:59:59 to midnight. From 23:00 to 01:00 on the next day: 0
        // + 3599 + 1 + 3600 = 7200. On the same day the first term is -86400, so 10:00 to 10:30
        // gives -86400 + 50400 + 37800 = 1800.
        const qint64 days = day(date1).daysTo(day(date2));
        return float((days - 1) * 24 * 60 * 60 + clock(time1).secsTo(QTime(23, 59, 59)) + 1 +
                     QTime(0, 0).secsTo(clock(time2)));
    }
    if (dates)
        return float(day(date1).daysTo(day(date2)));
    // Without dates a step past midnight counts backwards: 23:00 to 01:00 gives -79200.
    if (times)
        return float(clock(time1).secsTo(clock(time2)));
    return 0.0f;
}

// ---- fonts, captions and tooltips ----

void clsFLX::SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, qint16 SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                                  bool KURSIV, qint32 FARBE)
{
    guarded(QStringLiteral("MSFlexGrid / Schrifteinstellungen"), QStringLiteral("VB-Error:"), [&](GuardedSteps& guard) {
        FlexGrid g = grid();
        TargetFont font;
        font.name = SCHRIFTART.isEmpty() ? QStringLiteral("Arial") : SCHRIFTART;
        font.size = SCHRIFTGROESSE < 1 ? 11 : SCHRIFTGROESSE;
        font.bold = FETT;
        font.weight = FETT ? 700 : 400;
        font.italic = KURSIV;
        font.underline = UNTERSTRICHEN;
        // Colour values below 1 all become QBColor(0).
        const QColor color = Colors::toQColor(FARBE < 1 ? Colors::QBColor(0) : FARBE);
        if (!guard.step([&] {
                g.setFont(font);
                g.setForeColor(color);
            }))
            return;
        // The header row is one line high without second captions and two lines high with a list
        // of them. It follows the font just set, so the font has to come first.
        if (!guard.step([&] {
                if (m_LST2.isEmpty())
                    g.setRowHeight(0, g.lineHeight());
                else if (m_LST2.isArray())
                    g.setRowHeight(0, 2 * g.lineHeight());
            }))
            return;
        const QFont shown = FontMapping::qtFont(font);
        auto colour = [&](QWidget& editor) {
            QPalette palette = editor.palette();
            palette.setColor(QPalette::Text, color);
            editor.setPalette(palette);
        };
        // The text box and the combo box take over the font and colour of the cells, but only if
        // they are attached by now; one attached later needs another call.
        if (m_TXT) {
            m_TXT->setFont(shown);
            colour(*m_TXT);
        }
        if (m_CBO) {
            m_CBO->setFont(shown);
            colour(*m_CBO);
        }
        const TargetFont base = g.Font();
        // Slots 1 and 2 keep the grid's font, 3 is Symbol, 4 the reduced size and 5 Symbol in the
        // reduced size. Slot 0 is filled by TEXT just before drawing.
        for (int slot = 1; slot <= 5; ++slot) {
            TargetFont captionFont = base;
            if (slot == 3 || slot == 5)
                captionFont.name = QStringLiteral("Symbol");
            if (slot == 4 || slot == 5)
                captionFont.size = Markup::reducedSize(base.size);
            m_SCHRIFTEN[slot] = captionFont;
        }
    });
}

void clsFLX::BESCHRIFTEN()
{
    // A missing picture, caption list or grid is no error here; there is simply nothing to draw.
    if (!m_PIC || !m_LST1.isArray() || !m_FLX)
        return;
    guarded(QStringLiteral("MSFlexGrid / Beschriften"), [&](GuardedSteps&) {
        FlexGrid g = grid();
        PictureBoxTarget& picture = *m_PIC;
        const int gridWidth = g.Width();
        double width = 0.0;
        // The first pass only finds the picture's width: the sum of the visible columns, cut back
        // as soon as it exceeds the grid.
        for (int c = 0; c < g.Cols(); ++c) {
            if (!g.ColIsVisible(c))
                continue;
            width += g.ColWidth(c);
            if (width > gridWidth) {
                // The last column does not fit: end before the grid's edge, or before its vertical
                // scroll bar when not all rows are in view.
                const bool allRows =
                    g.Rows() > g.FixedRows() && g.RowIsVisible(g.FixedRows()) && g.RowIsVisible(g.Rows() - 1);
                width = gridWidth - (allRows ? 1.0 : 5.5) * FlexGrid::twipsPerMillimetre;
                break;
            }
        }
        const double height = g.RowHeight(0);
        picture.setGeometryTwips(picture.leftTwips(), picture.topTwips(), width, height);
        picture.setScaleMode(ScaleMode::Twips);
        // The old captions are wiped before the new ones are drawn over the same area.
        picture.cls();
        double x = FlexGrid::twipsPerMillimetre;
        for (int c = 0; c < g.Cols(); ++c) {
            if (!g.ColIsVisible(c))
                continue;
            const double columnWidth = g.ColWidth(c);
            // TEXT gets the middle of the column: one 600 wide that begins at 1000 is drawn at
            // 1300. A missing entry is passed on as an empty value.
            TEXT(float(x + columnWidth / 2.0), 0.0f, entry(m_LST1, c).value_or(Variant()), 1, 0);
            if (m_LST2.isArray())
                TEXT(float(x + columnWidth / 2.0), float(height / 2.0), entry(m_LST2, c).value_or(Variant()), 1, 0);
            // Hidden columns take no room, so x moves on only for visible ones; drawing ends once
            // the grid's width is passed.
            x += columnWidth;
            if (x > gridWidth)
                break;
        }
        picture.update();
        setELA(m_LA);
    });
}

void clsFLX::TEXT(float X, float Y, const Variant& text, qint16 ARX, qint16 ARY)
{
    guarded(QStringLiteral("MSFlexGrid / Text"), [&](GuardedSteps&) {
        if (!m_PIC)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        // Slot 0 takes the picture's current font at each call, so a change to that font shows in
        // the next caption.
        m_SCHRIFTEN[0] = static_cast<const DrawTarget&>(*m_PIC).font();
        drawCaption(*m_PIC, m_SCHRIFTEN, QPointF(X, Y), text.toMessageText(), ARX, ARY);
    });
}

void clsFLX::TOOLTIP(float X, float Y)
{
    Q_UNUSED(Y);
    guarded(QStringLiteral("MSFlexGrid / ToolTip"), [&](GuardedSteps&) {
        FlexGrid g = grid();
        // Adds up the visible widths until they exceed X, which is in twips like the column
        // widths. With two columns of 800, an X of 900 finds the second, and so does exactly 800.
        // Beyond the last column the text stays empty, which removes the old tooltip.
        double sum = 0.0;
        QString tip;
        for (int c = 0; c < g.Cols(); ++c) {
            if (!g.ColIsVisible(c))
                continue;
            sum += g.ColWidth(c);
            if (sum > X) {
                tip = listText(m_LSTTT, c);
                break;
            }
        }
        g.setToolTipText(tip);
        // The picture covers the header cells, so it needs the same tooltip as the grid beneath
        // it.
        if (m_PIC)
            m_PIC->setToolTip(tip);
    });
}

} // namespace plova
