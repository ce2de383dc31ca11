#pragma once

#include <QString>

#include <array>

namespace plova {

class GuardedSteps;
class clsGRAFIK;

// World width of the label column, mm (picture number 11 on the single-sample pages).
inline constexpr float LabelColumnWidth = 54.0f;

// Which of the two wordings a label column shows: the planned tests (input page, comparison page 1) or
// the tests carried out (result page, comparison page 2).
enum class LabelVariant
{
    Planned,
    CarriedOut
};

// One row of the report pages' table as the label column names it. Texts are in the diagram's markup
// ("{g,1}r" rho, "{t,1}d" a subscript d).
struct LabelRow
{
    int row;              // 0 to 37; its texts' top at y = 1 + 6 * row
    QString label;        // at x 1.5; empty for sub-rows
    QString secondText;   // left end at secondX; empty when none
    float secondX;        //
    QString unit;         // right end at unitRight; empty when none
    float unitRight;      //
    bool unitWhenPlanned; // the unit also shows on the planned variant (test parameters)

    // Row 13 reads differently per variant; row 37 is the further test's name.
    QString labelFor(LabelVariant variant, const QString& furtherTestName) const;
    bool showsUnit(LabelVariant variant) const
    {
        return !unit.isEmpty() && (unitWhenPlanned || variant == LabelVariant::CarriedOut);
    }
};

inline constexpr int LabelRowCount = 38;

// The 38 rows in order.
const std::array<LabelRow, LabelRowCount>& labelRows();

// The label column's content, after its drawing pass has set up the diagram (frame, font Arial 9):
// labels and row rules, the second texts and units, then the frame and the two block rules. Each
// statement is a step of the pass's error box; Cancel ends the column.
void drawLabelColumn(clsGRAFIK& diagram, GuardedSteps& steps, LabelVariant variant, const QString& furtherTestName);

} // namespace plova
