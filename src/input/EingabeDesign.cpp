/*
 * Supplies the input window's captions, field rows, test places, parameter boxes and grid columns
 * as data. The larger tables are function-local statics, built on the first call and handed out by
 * const reference, so callers share one read-only copy. Names tie the tables together: a test's
 * group is the name of a group label, and a parameter box or grid gives the test code it follows.
 * An unknown tab, test code or group name yields an empty value, not an error.
 */
#include "EingabeDesign.h"

#include "pages/CodedLists.h"
#include "platform/LanguageText.h"

#include <QHash>

namespace plova::EingabeDesign {

namespace {

using Kind = QuantityPart::Kind;

// The letter is kept as typed in Latin; QuantityLabels turns it into the Greek one through
// FontMapping.
QuantityPart symbol(const QString& letter, const QString& name = {})
{
    return {Kind::Symbol, letter, name};
}
QuantityPart text(const QString& shown, const QString& name = {})
{
    return {Kind::Main, shown, name};
}
QuantityPart sub(const QString& shown, const QString& name = {})
{
    return {Kind::Sub, shown, name};
}

// The leading blank is the gap before the unit, because the labels of a quantity are set directly
// one after another.
const QString density = QStringLiteral(" [g/cm³]");
const QString stress = QStringLiteral(" [kN/m²]");

// Keyed by test code and filled once, at first use. A QHash keeps no useful order, so code that
// needs the tests in sequence must walk testCodes(), as makeSteps does.
const QHash<QString, TestPlace>& allTestPlaces()
{
    static const QHash<QString, TestPlace> places = [] {
        QHash<QString, TestPlace> t;
        // insert replaces an entry that has the same code, so a code listed twice would keep only
        // its last place.
        const auto left = [&](const QString& code, const QString& group, const Quantity& quantity) {
            t.insert(code, TestPlace{false, group, quantity});
        };
        const auto right = [&](const QString& code, const QString& group, const Quantity& quantity) {
            t.insert(code, TestPlace{true, group, quantity});
        };
        const QString kv = QStringLiteral("lblKV");
        left(QStringLiteral("SA"), kv, {});
        left(QStringLiteral("AR"), kv, {});
        // The seven parts join to "w_L,w_P,I_P [%]" in plainText; the commas belong to the main
        // text so that they are not lowered with the subscripts.
        left(QStringLiteral("ATT"), {},
             {text(QStringLiteral("w")), sub(QStringLiteral("L")), text(QStringLiteral(",w")), sub(QStringLiteral("P")),
              text(QStringLiteral(",I")), sub(QStringLiteral("P")), text(QStringLiteral(" [%]"))});
        left(QStringLiteral("GV"), {},
             {text(QStringLiteral("V")), sub(QStringLiteral("gl")), text(QStringLiteral(" [%]"))});
        left(QStringLiteral("GVD"), {},
             {symbol(QStringLiteral("D")), text(QStringLiteral("V")), sub(QStringLiteral("gl")),
              text(QStringLiteral(" [%]"))});
        left(QStringLiteral("TD"), {}, {symbol(QStringLiteral("r")), sub(QStringLiteral("d")), text(density)});
        left(QStringLiteral("WG"), {}, {text(QStringLiteral("w [%]"))});
        left(QStringLiteral("FD"), {}, {symbol(QStringLiteral("r")), sub(QStringLiteral("s")), text(density)});
        left(QStringLiteral("LL"), {}, {symbol(QStringLiteral("r")), sub(QStringLiteral("d,min")), text(density)});
        left(QStringLiteral("PV"), {}, {symbol(QStringLiteral("r")), sub(QStringLiteral("Pr")), text(density)});
        left(QStringLiteral("RV"), {}, {symbol(QStringLiteral("r")), sub(QStringLiteral("R")), text(density)});
        const QString ksv = QStringLiteral("lblKSV");
        left(QStringLiteral("KSVO"), ksv, {});
        left(QStringLiteral("KSVM"), ksv, {});
        left(QStringLiteral("ED"), {}, {symbol(QStringLiteral("s")), sub(QStringLiteral("f")), text(stress)});
        // Shared by both RSV tests and by DAVD and DAVCU; DAVUU in the same group has a quantity
        // of its own, a stress.
        const Quantity angle{symbol(QStringLiteral("j")), text(QStringLiteral(" [°]"))};
        const QString rsv = QStringLiteral("lblRSV");
        right(QStringLiteral("RSVEA"), rsv, angle);
        right(QStringLiteral("RSVMA"), rsv, angle);
        const QString dav = QStringLiteral("lblDAV");
        right(QStringLiteral("DAVD"), dav, angle);
        right(QStringLiteral("DAVCU"), dav, angle);
        right(QStringLiteral("DAVUU"), dav, {text(QStringLiteral("c")), sub(QStringLiteral("u")), text(stress)});
        const Quantity permeability{text(QStringLiteral("k [m/s]"))};
        const QString dlv = QStringLiteral("lblDLV");
        right(QStringLiteral("DLVF"), dlv, permeability);
        right(QStringLiteral("DLVK"), dlv, permeability);
        // The further test has no caption of its own: the carried-out box shows the name typed for it.
        right(QStringLiteral("WV"), QStringLiteral("lblWV"), {});
        return t;
    }();
    return places;
}

} // namespace

QString tabCaption(int tab)
{
    // The cases cover 0 to TabCount - 1. Raising TabCount without adding a case here leaves the
    // new tab with an empty caption.
    switch (tab) {
    case 0:
        return QStringLiteral("Entnahmedaten");
    case 1:
        return QStringLiteral("Visuelle Beurteilung");
    case 2:
        return QStringLiteral("Vorges. Lab.versuche");
    case 3:
        return QStringLiteral("Durchgef. Lab.versuche");
    default:
        return {};
    }
}

const QList<FieldRow>& fieldRows()
{
    // Takes the caption from the coded list with this column, so the wording is kept in one place;
    // a column that codedLists() lacks gives an empty caption.
    const auto list = [](const QString& column) {
        for (const CodedList& coded : codedLists())
            if (coded.column == column)
                return coded.caption;
        return QString();
    };
    // The order counts: makeSteps walks these rows to number the storage steps, so a row inserted
    // or moved shifts the numbers after it. Control names carry meaning too. The part after the
    // first three characters is the database column, and the prefix picks the kind: txtBP is
    // stored in BP as text, cboPRG in PRG as a list position.
    static const QList<FieldRow> rows{
        {0,
         QStringLiteral("lblBP"),
         QStringLiteral("Bodenprobe - Kennzeichnung "),
         QStringLiteral("txtBP"),
         15,
         {},
         {}},
        {0, QStringLiteral("lblPRG"), list(QStringLiteral("PRG")), QStringLiteral("cboPRG"), 0, {}, {}},
        {1, QStringLiteral("lblGB"), QStringLiteral("Geologische Bezeichnung"), QStringLiteral("txtGB"), 15, {}, {}},
        {1, QStringLiteral("lblBA"), QStringLiteral("Bodenart"), QStringLiteral("txtBA"), 15, {}, {}},
        {1, QStringLiteral("lblKOF"), list(QStringLiteral("KOF")), QStringLiteral("cboKOF"), 0, {}, {}},
        {1, QStringLiteral("lblKAF"), list(QStringLiteral("KAF")), QStringLiteral("cboKAF"), 0, {}, {}},
        {1, QStringLiteral("lblRAL"), list(QStringLiteral("RAL")), QStringLiteral("cboRAL"), 0, {}, {}},
        {1, QStringLiteral("lblRD"), list(QStringLiteral("RD")), QStringLiteral("cboRD"), 0, {}, {}},
        {1, QStringLiteral("lblBZ"), list(QStringLiteral("BZ")), QStringLiteral("cboBZ"), 0, {}, {}},
        {1, QStringLiteral("lblTP"), QStringLiteral("Taschenpenetrometerwert"), QStringLiteral("txtTP"), 15,
         QStringLiteral("lblTPE"), QStringLiteral("[kN/m²]")},
    };
    return rows;
}

TestPlace testPlace(const QString& code)
{
    // value() does not insert an unknown code, so the shared table stays as built; the answer is
    // then a default TestPlace, in the left column with no group and no quantity.
    return allTestPlaces().value(code);
}

const QList<GroupLabel>& groupLabels()
{
    // Each name must equal the group string used in allTestPlaces(), because groupCaption finds
    // the caption by it.
    static const QList<GroupLabel> labels{
        {QStringLiteral("lblKV"), QStringLiteral("Kornverteilung:")},
        {QStringLiteral("lblKSV"), QStringLiteral("Kompressionsversuch:")},
        {QStringLiteral("lblRSV"), QStringLiteral("Rahmenscherversuch:")},
        {QStringLiteral("lblDAV"), QStringLiteral("Dreiaxialversuch:")},
        {QStringLiteral("lblDLV"), QStringLiteral("Durchlässigkeitsversuch:")},
        {QStringLiteral("lblWV"), QStringLiteral("Weiterer Versuch:")},
    };
    return labels;
}

QString groupCaption(const QString& name)
{
    // Compares names exactly. A test that stands alone has an empty group, matches no label and so
    // gets an empty caption.
    for (const GroupLabel& label : groupLabels())
        if (label.name == name)
            return label.caption;
    return {};
}

const QList<ParameterBox>& parameterBoxes()
{
    // makeSteps compares afterCode with each test code and adds the box's step right after that
    // test's own. The column is the box name without its first three characters: txtSIKO follows
    // KSVM and is stored in SIKO. A box whose afterCode is not among the test codes would get no
    // step and so would not be saved.
    static const QList<ParameterBox> boxes{
        {QStringLiteral("txtSIKO"),
         QStringLiteral("KSVM"),
         false,
         {symbol(QStringLiteral("s"), QStringLiteral("lblSIKO")), sub(QStringLiteral("max"), QStringLiteral("lblMAX1")),
          text(QStringLiteral(" ="))},
         12,
         QStringLiteral("lblKOE"),
         QStringLiteral("[kN/m²]")},
        {QStringLiteral("txtEDD"),
         QStringLiteral("ED"),
         true,
         {text(QStringLiteral("d ="), QStringLiteral("lblEDD"))},
         8.25,
         QStringLiteral("lblEDDCM"),
         QStringLiteral("[cm]")},
        {QStringLiteral("txtDLVFI"),
         QStringLiteral("DLVF"),
         false,
         {text(QStringLiteral("i"), QStringLiteral("lblDLVFI")), sub(QStringLiteral("max"), QStringLiteral("lblMAX2")),
          text(QStringLiteral(" ="))},
         8.25,
         {},
         {}},
        {QStringLiteral("txtDLVKI"),
         QStringLiteral("DLVK"),
         false,
         {text(QStringLiteral("i ="), QStringLiteral("lblDLVKI"))},
         8.25,
         {},
         {}},
    };
    return boxes;
}

// Every list here needs one entry per column, in the same order: column 0 the running number,
// column 1 the stress. makeSteps relies on that order when it stores column 0 as NR and column 1
// as SI. The design is built anew on each call, so a caller may change its copy.
GridDesign gridDesign(int grid)
{
    GridDesign design;
    design.widths = {12.5, 12.5};
    design.caption1 = {QStringLiteral("Lfd."), grid == 0 ? QStringLiteral("{g,1}s") : QStringLiteral("{g,1}s{t,1}3")};
    design.caption2 = {QStringLiteral("Nr."), QStringLiteral("[kN/m²]")};
    design.tooltips = {QStringLiteral("Laufende Nummer"),
                       grid == 0 ? QStringLiteral("Sigma") : QStringLiteral("Sigma 3")};
    design.types = {1, 0};
    design.formats = {QStringLiteral("#0"), QStringLiteral("#0")};
    design.alignments = {1, 2};
    design.fontName = QString();
    design.fontSize = 9;
    return design;
}

QString gridAfterCode(int grid)
{
    // Grid 0 goes with RSVMA and any other number with DAVUU. A third grid would need its own case
    // here and in gridDesign, besides a higher GridCount.
    return grid == 0 ? QStringLiteral("RSVMA") : QStringLiteral("DAVUU");
}

QString lblKEN(int language)
{
    // The English text comes first and the German one second, here and in the three captions
    // below.
    return germanUnlessEnglish(language, QStringLiteral("File"), QStringLiteral("Datensatz"));
}

QString lblKOM(int language)
{
    return germanUnlessEnglish(language, QStringLiteral("comment"), QStringLiteral("Kommentar"));
}

QString cmdH(int language)
{
    return germanUnlessEnglish(language, QStringLiteral("Insert row"), QStringLiteral("Zeile einfügen"));
}

QString cmdW(int language)
{
    return germanUnlessEnglish(language, QStringLiteral("Remove row"), QStringLiteral("Zeile entfernen"));
}

QString gridEditorDesignText()
{
    return QStringLiteral("Nicht löschen, dient zur Funktion der FlexGrid-Eingabe; bei Ausführung unsichtbar");
}

} // namespace plova::EingabeDesign
