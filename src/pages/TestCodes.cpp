/*
 * Holds the fixed list of laboratory tests and answers lookups in it by code or by table row. Both
 * lookups scan the one list that testCodes() builds, so a position found by code can index any
 * other array kept in the same order. A position is not a row: the first is gapless from 0, the
 * second skips rows that have no check box.
 */
#include "pages/TestCodes.h"

namespace plova {

// Built at the first call and kept until the program ends, so references and pointers into it stay
// valid. Rows 11 to 37 without 22, 25, 27, 30 and 34 leave the 22 entries: SA is position 0 in row
// 11, KSVO position 11 in row 23. Removing an entry without lowering TestCodeCount still compiles
// and leaves a blank one with row 0, which testCodeAtRow(0) would then find.
const std::array<TestCode, TestCodeCount>& testCodes()
{
    // Captions differ between the two tabs only for ATT; WV has no caption of its own on the tab of
    // planned tests (its name is typed beside the box) and shows that name on the other tab.
    static const std::array<TestCode, TestCodeCount> codes = {{
        {QStringLiteral("SA"), 11, QStringLiteral("Siebanalyse"), QStringLiteral("Siebanalyse")},
        {QStringLiteral("AR"), 12, QStringLiteral("Aräometerversuch"), QStringLiteral("Aräometerversuch")},
        {QStringLiteral("ATT"), 13, QStringLiteral("Atterbergsche Zustandsgrenzen"),
         QStringLiteral("Att. Zustandsgrenzen")},
        {QStringLiteral("GV"), 14, QStringLiteral("Glühverlust"), QStringLiteral("Glühverlust")},
        {QStringLiteral("GVD"), 15, QStringLiteral("Glühverlustdifferenz"), QStringLiteral("Glühverlustdifferenz")},
        {QStringLiteral("TD"), 16, QStringLiteral("Trockendichte"), QStringLiteral("Trockendichte")},
        {QStringLiteral("WG"), 17, QStringLiteral("Wassergehalt"), QStringLiteral("Wassergehalt")},
        {QStringLiteral("FD"), 18, QStringLiteral("Feststoffdichte"), QStringLiteral("Feststoffdichte")},
        {QStringLiteral("LL"), 19, QStringLiteral("Lockerste Lagerung"), QStringLiteral("Lockerste Lagerung")},
        {QStringLiteral("PV"), 20, QStringLiteral("Proctorversuch"), QStringLiteral("Proctorversuch")},
        {QStringLiteral("RV"), 21, QStringLiteral("Rüttelversuch"), QStringLiteral("Rüttelversuch")},
        {QStringLiteral("KSVO"), 23, QStringLiteral("ohne Wiederbelastung"), QStringLiteral("ohne Wiederbelastung")},
        {QStringLiteral("KSVM"), 24, QStringLiteral("mit Wiederbelastung"), QStringLiteral("mit Wiederbelastung")},
        {QStringLiteral("ED"), 26, QStringLiteral("Einaxialer Druckversuch"),
         QStringLiteral("Einaxialer Druckversuch")},
        {QStringLiteral("RSVEA"), 28, QStringLiteral("einmaliges Abscheren"), QStringLiteral("einmaliges Abscheren")},
        {QStringLiteral("RSVMA"), 29, QStringLiteral("mehrmaliges Abscheren"), QStringLiteral("mehrmaliges Abscheren")},
        {QStringLiteral("DAVD"), 31, QStringLiteral("D - Versuch"), QStringLiteral("D - Versuch")},
        {QStringLiteral("DAVCU"), 32, QStringLiteral("CU - Versuch"), QStringLiteral("CU - Versuch")},
        {QStringLiteral("DAVUU"), 33, QStringLiteral("UU - Versuch"), QStringLiteral("UU - Versuch")},
        {QStringLiteral("DLVF"), 35, QStringLiteral("fallende Druckhöhe"), QStringLiteral("fallende Druckhöhe")},
        {QStringLiteral("DLVK"), 36, QStringLiteral("konstante Druckhöhe"), QStringLiteral("konstante Druckhöhe")},
        {QStringLiteral("WV"), 37, QString(), QString()},
    }};
    return codes;
}

// Exact comparison: "SA" gives 0 and "WV" gives 21, while "sa" gives nullopt.
std::optional<int> testCodeIndex(const QString& code)
{
    const auto& codes = testCodes();
    for (int i = 0; i < TestCodeCount; ++i) {
        if (codes[static_cast<std::size_t>(i)].code == code)
            return i;
    }
    return std::nullopt;
}

const TestCode* testCodeAtRow(int row)
{
    // Iterates by reference because the address of the entry is returned; a copy would be gone
    // after the loop.
    for (const TestCode& test : testCodes()) {
        if (test.row == row)
            return &test;
    }
    return nullptr;
}

QString furtherTestDefaultName()
{
    return QStringLiteral("Weiterer Versuch");
}

} // namespace plova
