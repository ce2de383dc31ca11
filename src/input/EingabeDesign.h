#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace plova {

// The input window's design: what stands where and with which caption, as data the window builds
// itself from and the tests read back. Geometry is in twips (56.7 per millimetre).
namespace EingabeDesign {

// Window, identification frame, tab control and tab frames.
inline constexpr double WindowWidth = 12495;
inline constexpr double WindowHeight = 9240;
inline constexpr double FrameKenWidth = 11535;
inline constexpr double FrameKenHeight = 615;
inline constexpr double TabWidth = 11985;
inline constexpr double TabHeight = 8175;
inline constexpr double TabFrameWidth = 11745;
inline constexpr double TabFrameHeight = 7575;
inline constexpr int TabCount = 4;
// Where the input controls of tabs 0 and 1 start.
inline constexpr double FieldLeft = 4410;
// The vertical rule between the left and the right column of tab 2 and of tab 3.
inline constexpr double RulePlanned = 5730;
inline constexpr double RuleCarried = 6000;
// A result box of tab 3.
inline constexpr double ResultWidth = 1155;
inline constexpr double ResultHeight = 360;
inline constexpr int ResultMaxLength = 12;
inline constexpr int FurtherTestNameMaxLength = 30;
inline constexpr int KenMaxLength = 8;
inline constexpr int KomMaxLength = 50;
// A stage-list grid.
inline constexpr double GridWidth = 1425;
inline constexpr double GridHeight = 1185;

QString tabCaption(int tab);

// One row of tab 0 or tab 1: a right-aligned label, a text box or drop-down list, maybe a unit.
struct FieldRow
{
    int tab = 0;
    QString labelName;
    QString caption;     // a list's caption is its coded property's
    QString controlName; // txt... or cbo...
    int maxLength = 0;   // text boxes
    QString unitName;
    QString unit;

    bool isList() const { return controlName.startsWith(QLatin1String("cbo")); }
    // The coded property a list shows ("PRG" for cboPRG).
    QString property() const { return controlName.mid(3); }
};
const QList<FieldRow>& fieldRows();

// A piece of a quantity label: a Greek letter, plain text, or a subscript set lower after it.
struct QuantityPart
{
    enum class Kind
    {
        Symbol,
        Main,
        Sub
    };
    Kind kind = Kind::Main;
    QString text; // for Symbol the Latin letter of the Symbol face ("r" is rho)
    QString name; // the label's control name where the window names it
};
using Quantity = QList<QuantityPart>;

// Where the window shows a test code (its check box captions are the test table's).
struct TestPlace
{
    bool rightColumn = false;
    QString group;     // the group label heading it ("lblKV"), empty when it stands alone
    Quantity quantity; // beside the result box on tab 3
};
// The place of a test code in the input window; a code the window does not know gives an empty place.
TestPlace testPlace(const QString& code);

// The group labels heading the test groups, in the order they appear.
struct GroupLabel
{
    QString name;
    QString caption;
};
const QList<GroupLabel>& groupLabels();
QString groupCaption(const QString& name);

// The parameter boxes of tab 2 with their labels.
struct ParameterBox
{
    QString boxName;
    QString afterCode;           // the planned check box it belongs to
    bool besideCheckBox = false; // on the check box's line; otherwise on the line below
    Quantity label;
    double labelPointSize = 8.25;
    QString unitName;
    QString unit;
};
const QList<ParameterBox>& parameterBoxes();

// The stage-list grids' column set-up, one value per grid column.
struct GridDesign
{
    QList<double> widths; // millimetres
    QStringList caption1;
    QStringList caption2;
    QStringList tooltips;
    QList<int> types;
    QStringList formats;
    QList<int> alignments;
    QString fontName;
    int fontSize = 0;
};
GridDesign gridDesign(int grid);
inline constexpr int GridCount = 2;
// The grid's place on tab 2: below the check box of this code.
QString gridAfterCode(int grid);

// Captions that follow the language (1 English); all others of the window stay German.
QString lblKEN(int language);
QString lblKOM(int language);
QString cmdH(int language);
QString cmdW(int language);

// The text of the grids' in-place editors in the design.
QString gridEditorDesignText();

} // namespace EingabeDesign

} // namespace plova
