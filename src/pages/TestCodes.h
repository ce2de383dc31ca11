#pragma once

#include <QString>

#include <array>
#include <optional>

namespace plova {

// One laboratory test as every part of the program handles it. The code names, under the same name,
// the planned flag in E2, the carried-out flag in E5 and, prefixed with "T", the result text in E5.
struct TestCode
{
    QString code;              // "SA" ... "WV": the flag column in E2 and in E5
    int row;                   // row of the report pages' table whose check box shows the flag
    QString plannedCaption;    // the input form's check box on the tab of planned tests
    QString carriedOutCaption; // the input form's check box on the tab of tests carried out

    // The E5 column of the result text, "T" + code (for WV it is the further test's result text; the
    // further test's name is E2.TWV).
    QString resultColumn() const { return QStringLiteral("T") + code; }
    // The y of the check box's lower edge in the page table's world (millimetres from the top of the
    // 6-mm row grid): 1.5 mm above the row's bottom rule.
    double checkBoxY() const { return 6.0 * row + 4.5; }
    // The top of the row's texts (result texts on the result page).
    double textY() const { return 6.0 * row + 1.0; }
};

inline constexpr int TestCodeCount = 22;

// The 22 tests in the order the input form, the pages and the comparison pages handle them:
// SA, AR, ATT, GV, GVD, TD, WG, FD, LL, PV, RV, KSVO, KSVM, ED, RSVEA, RSVMA, DAVD, DAVCU, DAVUU, DLVF,
// DLVK, WV.
const std::array<TestCode, TestCodeCount>& testCodes();

// Position of a code in that order (case as stored, i.e. upper case); nullopt for anything else.
std::optional<int> testCodeIndex(const QString& code);
// The test whose check box stands in the given table row; nullptr for rows without one (0 to 10, 22,
// 25, 27, 30, 34 and anything outside 0 to 37).
const TestCode* testCodeAtRow(int row);

// The further test's name when the sample leaves it empty.
QString furtherTestDefaultName();

} // namespace plova
