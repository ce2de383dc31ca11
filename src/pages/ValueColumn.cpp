/*
 * Draws one column of a page table from top to bottom: grid, frame lines, sample values, result
 * texts and check boxes. Every drawing call runs through steps.step(), and the first one to return
 * false ends the column with what is drawn so far. The text functions turn missing values into
 * empty texts, which the drawing loops skip. Result texts and flags are matched to their rows by
 * position in testCodes(), so their arrays must keep that order.
 */
#include "pages/ValueColumn.h"

#include "data/clsDATEN.h"
#include "drawing/clsGRAFIK.h"
#include "pages/CheckBox.h"
#include "pages/SampleRow.h"
#include "pages/TableRule.h"
#include "platform/ErrorBox.h"
#include "platform/NumberFormat.h"

#include <QStringList>

namespace plova {

namespace {

// Layout of the column, mm.
constexpr float ValueX = 1.0f;
// Leaves 5 mm after ValueX, where the check box of the same row stands.
constexpr float ResultX = 6.0f;
// Half a millimetre inside FrameRight, which makes the right edge a double line.
constexpr float GridRight = 29.5f;
constexpr float FrameRight = 30.0f;
constexpr float FrameBottom = 228.5f;
// Must equal the 6.0 in TestCode::checkBoxY(), or the boxes drift away from their rows.
constexpr float RowPitch = 6.0f;

float textTop(int row)
{
    return 1.0f + RowPitch * float(row);
}

} // namespace

namespace ValueText {

QString number(float value, const QString& pattern)
{
    // Tested before rounding: 0.001 is not missing and still goes to the formatter.
    if (value == 0.0f)
        return {};
    return NumberFormat::formatSingle(value, pattern);
}

QString stageList(const QList<float>& stages)
{
    // Only the first stage decides; a 0 further back is listed like any other stage.
    if (stages.isEmpty() || stages.first() == 0.0f)
        return {};
    QStringList shown;
    for (int k = 0; k < std::min<qsizetype>(stages.size(), 3); ++k)
        shown << NumberFormat::formatSingle(stages.at(k), QStringLiteral("0"));
    // Stages 100, 200, 300 and 400 give "100, 200, 300 ... ".
    QString text = shown.join(QStringLiteral(", "));
    if (stages.size() > 3)
        text += QStringLiteral(" ... ");
    return text;
}

QString gradients(float DLVFI, float DLVKI)
{
    // One gradient is enough: the zero one is then written too, so each keeps its place in the
    // pair.
    if (DLVFI == 0.0f && DLVKI == 0.0f)
        return {};
    return NumberFormat::formatSingle(DLVFI, QStringLiteral("0")) + QStringLiteral(", ") +
           NumberFormat::formatSingle(DLVKI, QStringLiteral("0"));
}

} // namespace ValueText

std::array<qint16, TestCodeCount> readCarriedOutFlags(clsDATEN& E5)
{
    // Filled in test-code order, so position i means the same test in columns and in flags.
    QStringList columns;
    for (const TestCode& test : testCodes())
        columns << test.code;
    SampleRow row(E5, columns);
    std::array<qint16, TestCodeCount> flags{};
    for (int i = 0; i < TestCodeCount; ++i)
        flags[std::size_t(i)] = row.integer(columns.at(i));
    return flags;
}

void drawValueColumn(clsGRAFIK& diagram, GuardedSteps& steps, DialogService& dialogs, const ValueColumnInput& input)
{
    const SampleData& s = input.sample;

    // Rule r closes row r - 1; the last, at 38 * 6 = 228, closes row 37 and meets the lower end of
    // the inner right line.
    for (int r = 1; r <= 38; ++r) {
        const float y = RowPitch * float(r);
        if (!steps.step([&] { drawTableRule(diagram, 0, y, GridRight, y); }))
            return;
    }
    // The block ends lie 0.5 mm above the rules at 18 and 66, doubling the lines under rows 2 and
    // 10.
    const float lines[][4] = {
        {0, 0, FrameRight, 0},                     // outer top
        {FrameRight, 0, FrameRight, FrameBottom},  // outer right
        {0, FrameBottom, FrameRight, FrameBottom}, // outer bottom
        {0, 0.5f, GridRight, 0.5f},                // inner top
        {GridRight, 0.5f, GridRight, 228.0f},      // inner right, closed by the rule under row 37
        {0, 17.5f, GridRight, 17.5f},              // end of the identification and sampling block
        {0, 65.5f, GridRight, 65.5f},              // end of the visual assessment
    };
    for (const auto& line : lines) {
        if (!steps.step([&] { drawTableRule(diagram, line[0], line[1], line[2], line[3]); }))
            return;
    }

    // These are the rows without a check box, so their texts can start at ValueX.
    const std::pair<int, QString> values[] = {
        {0, s.KEN},
        {1, s.BP},
        {2, s.PRG},
        {3, s.GB},
        {4, s.BA},
        {5, s.KOF},
        {6, s.KAF},
        {7, s.RAL},
        {8, s.RD},
        {9, s.BZ},
        {10, ValueText::number(s.TP, QStringLiteral("0.00"))},
        {22, ValueText::number(s.SIKO, QStringLiteral("0"))},
        {25, ValueText::number(s.EDD, QStringLiteral("0.0"))},
        {27, ValueText::stageList(s.shearStages)},
        {30, ValueText::stageList(s.triaxialStages)},
        {34, ValueText::gradients(s.DLVFI, s.DLVKI)},
    };
    for (const auto& [row, text] : values) {
        // The emptiness test comes first, so a missing value uses no step.
        if (!text.isEmpty() && !steps.step([&] { diagram.TEXT(ValueX, textTop(row), text, 2, 0, 0, 0); }))
            return;
    }

    const auto& codes = testCodes();
    if (input.E5) {
        for (int i = 0; i < TestCodeCount; ++i) {
            const QString& text = s.resultTexts[std::size_t(i)];
            const int row = codes[std::size_t(i)].row;
            if (!text.isEmpty() && !steps.step([&] { diagram.TEXT(ResultX, textTop(row), text, 2, 0, 0, 0); }))
                return;
        }
    }

    // The planned flags stay in use when there is no E5; otherwise they are replaced before any
    // box is drawn.
    std::array<qint16, TestCodeCount> flags = s.plannedFlags;
    if (input.E5 && !steps.step([&] { flags = readCarriedOutFlags(*input.E5); }))
        return;
    for (int i = 0; i < TestCodeCount; ++i) {
        const TestCode& test = codes[std::size_t(i)];
        // Called for flags of 0 as well, so each test row gets its call.
        if (!steps.step([&] { CHECK(diagram, dialogs, ValueX, float(test.checkBoxY()), flags[std::size_t(i)]); }))
            return;
    }
}

} // namespace plova
