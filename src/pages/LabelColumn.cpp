/*
 * Draws the label column of the report pages from one static table of rows. A row's number fixes
 * its height, and both passes over the table work out y from it: the first writes the labels and
 * the rule under each row, the second adds second texts and units from row 12 on, and the frame
 * lines come last. The variant decides the wording of row 13 and which units appear. Drawing goes
 * through the caller's GuardedSteps, and the first step that returns false ends the column,
 * leaving what is drawn so far.
 */
#include "pages/LabelColumn.h"

#include "drawing/clsGRAFIK.h"
#include "pages/TableRule.h"
#include "platform/ErrorBox.h"

namespace plova {

namespace {

// Layout of the column, mm.
constexpr float LabelX = 1.5f;
constexpr float SubRowX = 1.5f + 6.0f; // labels of sub-rows are indented by 6 mm
constexpr float RuleLeft = 0.5f;
constexpr float InnerRight = 53.0f;
constexpr float OuterRight = 53.5f;
// Row 37 starts at 1 + 6 * 37 = 223 and its rule lies at 228, which is FrameBottom - RuleLeft.
// That rule closes the inner frame at the bottom, so a further row or another pitch needs this
// value changed too.
constexpr float FrameBottom = 228.5f;
constexpr float FirstRowY = 1.0f;
constexpr float RowPitch = 6.0f;
// Must stay equal to FirstRowY + 12 * RowPitch, that is 1 + 72 = 73, or second texts and units
// leave the line of their labels.
constexpr float SecondBlockY = 73.0f; // row 12, from which the second texts and units are placed
// Half a millimetre above the rule of row 2, which lies at 1 + 12 + 5 = 18, so the two form a
// double line. Eight rows or 48 mm further down, 65.5 pairs with the rule of row 10 at 66 in the
// same way.
constexpr float FirstBlockRule = 17.5f;

// No length is passed on, so the text must end in a null character, as the u"" literals do.
QString unicode(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

const std::array<LabelRow, LabelRowCount>& labelRows()
{
    // Heights and the special cases for rows 12, 13 and 37 go by the row field, not by the
    // position in the array, so inserting a row means renumbering those after it and adjusting
    // these cases. A position of 0 stands beside an empty text and is not used.
    static const std::array<LabelRow, LabelRowCount> rows = {{
        {0, unicode(u"Bodenprobe - Datensatz"), {}, 0, {}, 0, false},
        {1, unicode(u"Bodenprobe - Kennzeichnung"), {}, 0, {}, 0, false},
        {2, unicode(u"Probengüte"), {}, 0, {}, 0, false},
        {3, unicode(u"Geologische Bezeichnung"), {}, 0, {}, 0, false},
        {4, unicode(u"Bodenart"), {}, 0, {}, 0, false},
        {5, unicode(u"Kornform (für Kiesfraktion)"), {}, 0, {}, 0, false},
        {6, unicode(u"Kantenform (für Kiesfraktion)"), {}, 0, {}, 0, false},
        {7, unicode(u"Farbe (RAL-F2)"), {}, 0, {}, 0, false},
        {8, unicode(u"Relative Dichte (Lagerungsdichte)"), {}, 0, {}, 0, false},
        {9, unicode(u"Bodenzustand (Konsistenz)"), {}, 0, {}, 0, false},
        {10, unicode(u"Taschenpenetrometerwert   [kN/m²]"), {}, 0, {}, 0, false},
        {11, unicode(u"Kornverteilung: Siebanalyse"), {}, 0, {}, 0, false},
        {12, {}, unicode(u"Aräometerversuch"), 24.5f, {}, 0, false},
        {13, {}, {}, 0, unicode(u"w{t,1}L, w{t,1}P, I{t,1}P [%]"), 53.0f, false},
        {14, unicode(u"Glühverlust"), {}, 0, unicode(u"V{t,2}gl [%]"), 52.0f, false},
        {15, unicode(u"Glühverlustdifferenz"), {}, 0, unicode(u"{g,1}DV{t,2}gl [%]"), 52.5f, false},
        {16, unicode(u"Trockendichte"), {}, 0, unicode(u"{g,1}r{t,1}d [g/cm³]"), 51.0f, false},
        {17, unicode(u"Wassergehalt"), {}, 0, unicode(u"w [%]"), 51.5f, false},
        {18, unicode(u"Feststoffdichte"), {}, 0, unicode(u"{g,1}r{t,1}s [g/cm³]"), 51.5f, false},
        {19, unicode(u"Lockerste Lagerung"), {}, 0, unicode(u"{g,1}r{t,5}d,min [g/cm³]"), 52.1f, false},
        {20, unicode(u"Proctorversuch"), {}, 0, unicode(u"{g,1}r{t,2}Pr [g/cm³]"), 51.5f, false},
        {21, unicode(u"Rüttelversuch"), {}, 0, unicode(u"{g,1}r{t,1}R [g/cm³]"), 51.5f, false},
        {22, unicode(u"Kompress.versuch:"), {}, 0, unicode(u"{g,1}s{t,3}max [kN/m²]"), 52.1f, true},
        {23, {}, unicode(u"ohne Wiederbelastung"), SubRowX, {}, 0, false},
        {24, {}, unicode(u"mit Wiederbelastung"), SubRowX, {}, 0, false},
        {25, unicode(u"Einaxialer Druckversuch"), {}, 0, unicode(u"d [cm]"), 51.5f, true},
        {26, {}, unicode(u"Einax. Druckfestigkt. "), SubRowX, unicode(u"{g,1}s{t,1}f [kN/m²]"), 51.5f, false},
        {27, unicode(u"Rahmenscherversuch:"), {}, 0, unicode(u"{g,1}s [kN/m²]"), 51.5f, true},
        {28, {}, unicode(u"einmaliges Abscheren"), SubRowX, unicode(u"{g,1}j [°]"), 50.5f, false},
        {29, {}, unicode(u"mehrmaliges Abscheren"), SubRowX, unicode(u"{g,1}j [°]"), 50.5f, false},
        {30, unicode(u"Dreiaxialversuch:"), {}, 0, unicode(u"{g,1}s{t,1}3 [kN/m²]"), 52.0f, true},
        {31, {}, unicode(u"D-Versuch"), SubRowX, unicode(u"{g,1}j [°]"), 50.5f, false},
        {32, {}, unicode(u"CU-Versuch"), SubRowX, unicode(u"{g,1}j [°]"), 50.5f, false},
        {33, {}, unicode(u"UU-Versuch"), SubRowX, unicode(u"c{t,1}u [kN/m²]"), 51.5f, false},
        {34, unicode(u"Durchlässigkeitsversuch:"), {}, 0, unicode(u"i{t,3}max,i [-]"), 52.2f, true},
        {35, {}, unicode(u"fallende Druckhöhe"), SubRowX, unicode(u"k [m/s]"), 51.5f, false},
        {36, {}, unicode(u"konstante Druckhöhe"), SubRowX, unicode(u"k [m/s]"), 51.5f, false},
        {37, {}, {}, 0, {}, 0, false},
    }};
    return rows;
}

QString LabelRow::labelFor(LabelVariant variant, const QString& furtherTestName) const
{
    // The table leaves this label empty because it depends on the variant. The short wording goes
    // with the unit text on the same line, which row 13 shows only for tests carried out.
    if (row == 13)
        return variant == LabelVariant::CarriedOut ? unicode(u"Att. Zustandsgrenzen")
                                                   : unicode(u"Atterbergsche Zustandsgrenzen");
    if (row == 37)
        return furtherTestName;
    return label;
}

void drawLabelColumn(clsGRAFIK& diagram, GuardedSteps& steps, LabelVariant variant, const QString& furtherTestName)
{
    const auto& rows = labelRows();
    for (const LabelRow& row : rows) {
        const float y = FirstRowY + RowPitch * float(row.row);
        if (!steps.step([&] { diagram.TEXT(LabelX, y, row.labelFor(variant, furtherTestName), 2, 0, 0, 0); }))
            return;
        // The rule lies 5 mm below the top of the text and 1 mm above the next row: text at 1,
        // rule at 6, next text at 7.
        if (!steps.step([&] { drawTableRule(diagram, RuleLeft, y + 5.0f, InnerRight, y + 5.0f); }))
            return;
    }
    // The second block, rows 12 to 36: first the left-anchored text of a row, then its unit.
    for (const LabelRow& row : rows) {
        if (row.row < 12)
            continue;
        const float y = SecondBlockY + RowPitch * float(row.row - 12);
        if (!row.secondText.isEmpty() && !steps.step([&] { diagram.TEXT(row.secondX, y, row.secondText, 2, 0, 0, 0); }))
            return;
        // On the planned variant row 22 shows its unit and row 17 does not; for tests carried out
        // both do. The position is the text's right end here, hence the 2 in the sixth argument
        // where the left-anchored texts pass 0.
        if (row.showsUnit(variant) && !steps.step([&] { diagram.TEXT(row.unitRight, y, row.unit, 2, 0, 2, 0); }))
            return;
    }
    const float lines[][4] = {
        {0, 0, OuterRight, 0},                                            // outer top
        {RuleLeft, RuleLeft, InnerRight, RuleLeft},                       // inner top
        {OuterRight, RuleLeft, OuterRight, FrameBottom - RuleLeft},       // right, outer
        {InnerRight, RuleLeft, InnerRight, FrameBottom - RuleLeft},       // right, inner
        {0, 0, 0, FrameBottom},                                           // outer left
        {RuleLeft, RuleLeft, RuleLeft, FrameBottom - RuleLeft},           // inner left
        {0, FrameBottom, OuterRight, FrameBottom},                        // outer bottom
        {RuleLeft, FirstBlockRule, InnerRight, FirstBlockRule},           // under the identification rows
        {RuleLeft, FirstBlockRule + 48, InnerRight, FirstBlockRule + 48}, // under the visual assessment
    };
    for (const auto& line : lines) {
        if (!steps.step([&] { drawTableRule(diagram, line[0], line[1], line[2], line[3]); }))
            return;
    }
}

} // namespace plova
