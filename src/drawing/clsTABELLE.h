#pragma once

#include "MarkupText.h"
#include "platform/DrawTarget.h"
#include "platform/Variant.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

class QScrollBar;

namespace plova {

class DialogService;
class GuardedSteps;

// Cell data of one block of a ruled table, indexed [column][row], both from 0.
using TableCells = QList<QList<Variant>>;

// A ruled table in millimetres on a picture box or the printer: a header block with captions that
// may span columns, a body block that scrolls with a vertical bar, and a statistics block with
// mean, standard deviation and coefficient of variation of chosen columns; a title above and a
// footnote below. It keeps its own fonts, markup output and line and font settings.
class clsTABELLE
{
public:
    explicit clsTABELLE(DialogService& dialogs);
    ~clsTABELLE();

    clsTABELLE(const clsTABELLE&) = delete;
    clsTABELLE& operator=(const clsTABELLE&) = delete;

    DrawTarget* EOBJEKT() const { return m_target; }
    // Measures the target and resets its font (Arial 8, black).
    void setEOBJEKT(DrawTarget* target);
    QScrollBar* EYBALKEN() const { return m_scrollBar; }
    // Only a vertical bar scrolls the body; a horizontal one fails with a type mismatch.
    void setEYBALKEN(QScrollBar* bar);

    float EXDL() const { return m_EXDL; }
    void setEXDL(float value) { m_EXDL = value; }
    float EYDO() const { return m_EYDO; }
    void setEYDO(float value) { m_EYDO = value; }
    float ERO() const { return m_ERO; }
    void setERO(float value) { m_ERO = value; }
    float ERU() const { return m_ERU; }
    void setERU(float value) { m_ERU = value; }
    float ERL() const { return m_ERL; }
    void setERL(float value) { m_ERL = value; }
    float ERZ() const { return m_ERZ; }
    void setERZ(float value) { m_ERZ = value; }
    // Column widths. Setting them empties ELGIT, ELGITLEER and ELMW. Anything but an array fails
    // with a type mismatch.
    const Variant& ELSB() const { return m_ELSB; }
    void setELSB(const Variant& widths);
    const Variant& ELGIT() const { return m_ELGIT; }
    void setELGIT(const Variant& value) { m_ELGIT = value; }
    const Variant& ELGITLEER() const { return m_ELGITLEER; }
    void setELGITLEER(const Variant& value) { m_ELGITLEER = value; }
    float EZA() const { return m_EZA; }
    void setEZA(float value) { m_EZA = value; }
    float EZH() const { return m_EZH; }
    void setEZH(float value) { m_EZH = value; }
    const Variant& ELA() const { return m_ELA; }
    void setELA(const Variant& value) { m_ELA = value; }
    const Variant& ELFORMAT() const { return m_ELFORMAT; }
    void setELFORMAT(const Variant& value) { m_ELFORMAT = value; }
    const Variant& ELMW() const { return m_ELMW; }
    void setELMW(const Variant& value) { m_ELMW = value; }
    std::int16_t EEZ() const { return m_EEZ; }
    void setEEZ(std::int16_t value) { m_EEZ = value; }
    std::int16_t ELZ() const { return m_ELZ; }
    void setELZ(std::int16_t value) { m_ELZ = value; }
    // Header plus body height of the last calls.
    float HOEHE() const { return m_headerHeight + m_bodyHeight; }

    void LINIENEINSTELLUNGEN(std::int16_t LINIENART, float LINIENBREITE, qint32 FARBE);
    void SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, std::int16_t SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                              bool KURSIV, qint32 FARBE);
    // POSITION 1 the body block, 2 the statistics block, any other value the header block.
    // The statistics call writes the kept results into X.
    void TABELLE(TableCells& X, std::int16_t POSITION);
    void TITEL(const Variant& TXT);
    void FUSSNOTE(const Variant& TXT);

    // The kept statistics of a column after the last body call: mean, deviation, coefficient
    // (each a Single or "-"); empty entries for columns without the flag.
    QList<Variant> keptStatistics(int column) const;

    // The statistics of a list of values: mean, standard deviation (n - 1) and coefficient of
    // variation as a ratio. A mean of 0 fails with division by zero.
    static void STATISTIK(const QList<float>& values, float& mean, float& deviation, float& coefficient);

private:
    void headerBlock(GuardedSteps& g, const TableCells& X, int columns, int rows);
    void bodyBlock(GuardedSteps& g, const TableCells& X, int columns, int rows);
    void statisticsBlock(GuardedSteps& g, TableCells& X, int columns, int rows);
    void bodyRowWindow(int rows);
    int countFittingRows(float start, float limit, int rows) const;
    void drawSeparators(int columns, float top, float length);
    void drawCell(const QString& text, int column, float x, float y);
    void rectangle(float x, float y, float w, float h);
    void verticalLine(float x, float y, float length);

    void PUNKTSYMBOL(float X, float Y, std::int16_t number);
    void TEXT(float X, float Y, const Variant& TEXT, std::int16_t ARX, std::int16_t ARY);

    DrawTarget& target() const;
    static const Variant& cell(const TableCells& X, int column, int row);
    float width(int column) const;
    Variant listEntry(const Variant& list, int index) const;
    QString formatted(const Variant& value, const QString& pattern) const;

    DialogService& m_dialogs;
    DrawTarget* m_target = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    float m_EXDL = 0;
    float m_EYDO = 0;
    float m_ERO = 2.5f;
    float m_ERU = 2.5f;
    float m_ERL = 2.5f;
    float m_ERZ = 1.5f;
    Variant m_ELSB;
    Variant m_ELGIT;
    Variant m_ELGITLEER;
    float m_EZA = 1;
    float m_EZH = 0;
    Variant m_ELA;
    Variant m_ELFORMAT;
    Variant m_ELMW;
    std::int16_t m_EEZ = 0;
    std::int16_t m_ELZ = 0;

    float m_pixelsPerUnitX = 1;
    float m_pixelsPerUnitY = 1;
    FontSlots m_SCHRIFTEN;
    float m_tableWidth = 0;
    float m_headerHeight = 0;
    float m_bodyHeight = 0;
    float m_statisticsHeight = 0;
    // Per column: mean, deviation, coefficient of the last body call.
    QList<std::array<Variant, 3>> m_statistics;
};

} // namespace plova
