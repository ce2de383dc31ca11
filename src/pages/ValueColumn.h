#pragma once

#include "pages/SampleData.h"

#include <QList>
#include <QString>

#include <array>

namespace plova {

class DialogService;
class GuardedSteps;
class clsDATEN;
class clsGRAFIK;

// World width of the value column, mm (picture number 12 on the single-sample pages).
inline constexpr float ValueColumnWidth = 37.0f;

// What the value column draws from: the sample as the page read it and, on the result page, the page's
// E5 data object, from which the carried-out flags are read at every draw (nullptr on the input page,
// which shows the planned flags read at load).
struct ValueColumnInput
{
    const SampleData& sample;
    clsDATEN* E5 = nullptr;
};

// The texts of the value column in the user's locale, also those of the comparison pages' columns; empty
// where the column draws nothing.
namespace ValueText {
// A number under a pattern ("0", "0.0", "0.00"); exactly 0 is missing and gives the empty text.
QString number(float value, const QString& pattern);
// A stage list: up to three stages with the pattern "0" joined by ", ", then " ... " when there are more;
// empty when the first stage is 0.
QString stageList(const QList<float>& stages);
// The two hydraulic gradients: "DLVFI, DLVKI" with the pattern "0"; empty when both are 0.
QString gradients(float DLVFI, float DLVKI);
} // namespace ValueText

// The carried-out flags of the sample's E5 row in test-code order: one query for the row; a flag that
// cannot be read that way is read on its own through the data object, which reports the failure in its
// "Datenfehler" box and leaves 0. A missing row or Null gives 0.
std::array<qint16, TestCodeCount> readCarriedOutFlags(clsDATEN& E5);

// The value column's content, after its drawing pass has set up the diagram (frame, font Arial 9): grid,
// frame and block separators, the sample's values in rows 0 to 10 and the parameter rows, the result
// texts (result page) and the 22 check boxes. Each statement is a step of the pass's error box; Cancel
// ends the column.
void drawValueColumn(clsGRAFIK& diagram, GuardedSteps& steps, DialogService& dialogs, const ValueColumnInput& input);

} // namespace plova
