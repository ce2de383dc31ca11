/*
 * Builds the input window from the design tables, fills it at load and turns keys, clicks and
 * focus changes into actions. The constructor makes the controls at twip positions and registers
 * them in maps and arrays, which control(), chk() and resultBox() search later. Form_Load must
 * follow before grid editors, data objects and list entries exist. Keys come in through an event
 * filter on the application, are reduced to a code and go to Form_KeyDown, where EingabeRules
 * decides and the window acts. Saving a row change or the whole input first commits an open grid
 * cell, and a running save or reading (isBusy) holds back closing and quitting.
 */
#include "mdiEINGABE.h"

#include "EingabeDesign.h"
#include "EingabeRules.h"
#include "QuantityLabels.h"

#include "data/ControlArray.h"
#include "data/clsDATEN.h"
#include "grid/GridEventRouter.h"
#include "grid/clsFLX.h"
#include "pages/CodedLists.h"
#include "pages/PageKeys.h"
#include "pages/TestCodes.h"
#include "platform/DecimalKey.h"
#include "platform/DialogService.h"
#include "platform/DisabledInput.h"
#include "platform/FlexGrid.h"
#include "platform/FontMapping.h"
#include "platform/MainServices.h"
#include "platform/PictureBoxTarget.h"
#include "platform/Twips.h"
#include "platform/Variant.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QValidator>

namespace plova {

namespace {

namespace D = EingabeDesign;

const QString arial = QStringLiteral("Arial");

// Row pitches of the tabs, in twips.
constexpr double FieldPitch = 540;
constexpr double PlannedPitch = 450;
constexpr double CarriedPitch = 430;
constexpr double RowHeight = 330;
constexpr double CheckBoxHeight = 300;

// The twips are converted against the parent widget, so a widget needs its parent before it is
// placed; the coordinates are relative to that parent.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(Twips::rect(widget->parentWidget(), left, top, width, height));
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// A box of one line stores what it shows: a line break (CR LF, CR, LF and the other breaks) or a tab
// pasted or dropped into it becomes one blank, as the box draws it, rather than reaching the tables and
// the pages. Its length limit (0 for none) counts characters, as the table's column does: an emoji is one
// character, though it takes two of the text's 16-bit units. What goes past the limit is cut from what
// was just typed, pasted or dropped (the characters in front of the caret): a paste keeps as much as
// fits, and a key typed into a full box changes nothing.
class OneLineText : public QValidator
{
public:
    OneLineText(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    // Corrects the text in place instead of refusing it, so the answer is Acceptable on every
    // path. Both the text and the caret are passed by reference, and QLineEdit takes over what is
    // changed here. Breaks are replaced first, because a CR LF pair shrinks to one character and
    // must not count twice against the limit.
    State validate(QString& input, int& position) const override
    {
        // CR LF stands first in the alternation so that the pair is matched as one break; with the
        // single characters first it would leave two blanks.
        static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n\\t\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
        if (input.contains(breaks)) {
            // The caret moves back by whatever the text in front of it loses: with "a", CR, LF,
            // "b" and the caret at 4, the front part becomes "a b" and the caret 3. It has to be
            // worked out before the input itself is changed.
            position = int(QString(input.left(position)).replace(breaks, QStringLiteral(" ")).size());
            input.replace(breaks, QStringLiteral(" "));
        }
        if (m_limit <= 0)
            return Acceptable;
        // Counted in code points, not in the 16-bit units of size(). Zero or a negative excess
        // skips both loops, and the text stays as it is.
        qsizetype excess = input.toUcs4().size() - m_limit;
        // One character back from `at`: two 16-bit units for a character outside the basic plane.
        const auto characterBefore = [&input](qsizetype at) {
            // Stepping over a surrogate pair as a whole keeps the cut from leaving half a
            // character behind.
            return at > 1 && input.at(at - 1).isLowSurrogate() && input.at(at - 2).isHighSurrogate() ? at - 2 : at - 1;
        };
        // Walks back from the caret, one character for each one too many. With limit 5, "abcdefg"
        // and the caret at 4, the excess is 2, start goes from 4 to 2, "cd" is removed and "abefg"
        // remains with the caret at 2.
        qsizetype start = position;
        for (; excess > 0 && start > 0; --excess)
            start = characterBefore(start);
        input.remove(start, position - start);
        position = int(start);
        // More than what is in front of the caret only when the text was too long already: its end goes.
        qsizetype end = input.size();
        // Takes the rest of the excess from the end. With limit 3, "abcdef" and the caret at 1,
        // the first loop removes "a" and leaves an excess of 2; end then goes from 5 to 3 and
        // "bcd" remains.
        for (; excess > 0 && end > position; --excess)
            end = characterBefore(end);
        input.truncate(end);
        return Acceptable;
    }

private:
    int m_limit;
};

// A maxLength of 0 means no limit of the program's own: the box keeps its default length, and the
// validator only replaces line breaks and tabs.
QLineEdit* makeTextBox(QWidget* parent, const QString& name, int maxLength, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The box's own limit counts 16-bit units: room for as many characters outside the basic plane.
    if (maxLength > 0)
        box->setMaxLength(2 * maxLength);
    // The validator is a child of the box and is deleted with it.
    box->setValidator(new OneLineText(maxLength, box));
    box->setAlignment(alignment | Qt::AlignVCenter);
    return box;
}

// Translates a key press into the codes EingabeRules works with. 0 stands for a key the rules have
// no interest in; eventFilter then lets it through without calling Form_KeyDown.
int keyCode(const QKeyEvent& key)
{
    // Tested first, because the keypad's decimal key is no letter or page key and would otherwise
    // end in the 0 below.
    if (DecimalKey::isKeypadDecimal(key))
        return EingabeRules::KeyDecimal;
    switch (key.key()) {
    case Qt::Key_PageUp:
        return EingabeRules::KeyPageUp;
    case Qt::Key_PageDown:
        return EingabeRules::KeyPageDown;
    default:
        break;
    }
    // Qt reports the same key value with and without Shift, so "q" and "Q" give one code; the
    // modifiers travel separately as the shift state.
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
        return key.key(); // the letters' codes are their capitals
    return 0;
}

} // namespace

// The controls are built here, but the window is ready for use only after Form_Load. The tab order
// is set after both build steps because it chains the finished controls, and the event filter
// comes last so that no key is previewed on a half-built window. Closing deletes the object.
mdiEINGABE::mdiEINGABE(MainServices& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("mdiEINGABE"));
    setWindowTitle(QStringLiteral("Eingabe"));
    setFont(FontMapping::widgetFont(arial, 11.25));
    resize(Twips::toPixelsX(this, D::WindowWidth), Twips::toPixelsY(this, D::WindowHeight));
    setAttribute(Qt::WA_DeleteOnClose);

    buildIdentification();
    buildTabs();
    setTabOrder();
    // The window sees every key of its controls before they do.
    qApp->installEventFilter(this);
}

mdiEINGABE::~mdiEINGABE()
{
    // Unloading: the grid editors from the first, then the data objects in table order; nothing is saved.
    m_routers.clear();
    // The routers, each made from a reference to its editor, are gone by now, so none outlives the
    // editor it points to. The grid widgets still exist at this point: Qt deletes child widgets in
    // the base class destructor, which runs after this one.
    for (auto& editor : m_flx)
        editor.reset();
    for (auto& daten : m_daten)
        daten.reset();
}

// --- design

void mdiEINGABE::buildIdentification()
{
    m_fraKEN = new QFrame(this);
    m_fraKEN->setObjectName(QStringLiteral("fraKEN"));
    m_fraKEN->setFrameShape(QFrame::NoFrame);
    place(m_fraKEN, 0, 0, D::FrameKenWidth, D::FrameKenHeight);

    // The controls are built with the captions of language 3; Form_Load replaces them when the
    // program runs in language 1.
    m_lblKEN = makeLabel(m_fraKEN, QStringLiteral("lblKEN"), D::lblKEN(3));
    place(m_lblKEN, 0, 150, 1080, RowHeight);
    m_txtKEN = makeTextBox(m_fraKEN, QStringLiteral("txtKEN"), D::KenMaxLength);
    place(m_txtKEN, 1140, 120, 1500, 390);
    m_lblKOM = makeLabel(m_fraKEN, QStringLiteral("lblKOM"), D::lblKOM(3));
    place(m_lblKOM, 3000, 150, 1260, RowHeight);
    m_txtKOM = makeTextBox(m_fraKEN, QStringLiteral("txtKOM"), D::KomMaxLength);
    place(m_txtKOM, 4320, 120, 7200, 390);
}

// Makes one page per tab with a borderless frame in it, and the frame, not the page, is the parent
// of the tab's controls. The tab control starts at the origin and gets its real place from
// Form_Resize.
void mdiEINGABE::buildTabs()
{
    m_SSTab = new QTabWidget(this);
    m_SSTab->setObjectName(QStringLiteral("SSTab"));
    place(m_SSTab, 0, 0, D::TabWidth, D::TabHeight);
    const QFont frameFont = FontMapping::widgetFont(QStringLiteral("MS Sans Serif"), 8.25);
    for (int tab = 0; tab < D::TabCount; ++tab) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTabPage%1").arg(tab));
        m_SSTab->addTab(page, D::tabCaption(tab));
        auto* frame = new QFrame(page);
        frame->setObjectName(QStringLiteral("fraREITER"));
        setControlIndex(*frame, tab);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFont(frameFont);
        place(frame, 60, 60, D::TabFrameWidth, D::TabFrameHeight);
        m_fraREITER[tab] = frame;
    }
    // The frames must exist before this, since each builder puts its controls into m_fraREITER.
    // The carried-out tests come after the planned ones because they connect the GVD check boxes
    // of both tabs, and the one at index 0 is made by buildPlannedTests.
    buildFieldRows();
    buildPlannedTests(m_fraREITER[2]);
    buildCarriedTests(m_fraREITER[3]);
    m_SSTab->setCurrentIndex(0);
}

// Lays out the label, field and unit rows of the first two tabs in table order. The fields go into
// m_textBoxes or m_comboBoxes under their control names, the keys by which control() and fillLists
// find them.
void mdiEINGABE::buildFieldRows()
{
    // One row counter per tab. With two entries, a field row may name only tab 0 or 1.
    std::array<int, 2> rowOfTab{0, 0};
    for (const D::FieldRow& row : D::fieldRows()) {
        QFrame* frame = m_fraREITER.at(row.tab);
        // The counter is read, then raised: the first row of a tab stands at 360 twips, the third
        // at 360 + 540 * 2 = 1440.
        const double top = 360 + FieldPitch * rowOfTab[row.tab]++;
        QLabel* label = makeLabel(frame, row.labelName, row.caption);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label starts at 120 and is FieldLeft - 240 wide, so its right-aligned text ends 120
        // twips before the field.
        place(label, 120, top, D::FieldLeft - 240, RowHeight);
        if (row.isList()) {
            auto* combo = new QComboBox(frame);
            combo->setObjectName(row.controlName);
            combo->setEditable(false);
            place(combo, D::FieldLeft, top, 3300, RowHeight);
            m_comboBoxes.insert(row.controlName, combo);
        } else {
            QLineEdit* box = makeTextBox(frame, row.controlName, row.maxLength);
            place(box, D::FieldLeft, top, 2400, RowHeight);
            m_textBoxes.insert(row.controlName, box);
        }
        if (!row.unitName.isEmpty()) {
            QLabel* unit = makeLabel(frame, row.unitName, row.unit);
            place(unit, D::FieldLeft + 2520, top, 1200, RowHeight);
        }
    }
}

void mdiEINGABE::buildRule(QFrame* frame, int index, double left)
{
    m_Line1[index] = new QFrame(frame);
    m_Line1[index]->setObjectName(QStringLiteral("Line1"));
    setControlIndex(*m_Line1[index], index);
    m_Line1[index]->setFrameShape(QFrame::VLine);
    m_Line1[index]->setFrameShadow(QFrame::Sunken);
    // The frame is 60 twips wide and starts 30 to the left, which puts the drawn line on the given
    // position. It leaves 120 twips free above and below.
    place(m_Line1[index], left - 30, 120, 60, D::TabFrameHeight - 240);
}

// Index 0 is the label on the tab of planned tests, 1 the one on the tab of tests carried out. The
// first use of a name creates both entries as null, so a group built on one tab only leaves
// nullptr for the other.
QLabel* mdiEINGABE::buildGroupLabel(QFrame* frame, const QString& name, int index)
{
    QLabel* label = makeLabel(frame, name, D::groupCaption(name));
    setControlIndex(*label, index);
    m_groupLabels[name][index] = label;
    return label;
}

// Walks the test codes once and fills two columns side by side; top holds the next free line of
// each column. Below or beside a test's check box come its parameter boxes, then its stage grid,
// so the order of testCodes() is the order on the screen.
void mdiEINGABE::buildPlannedTests(QFrame* frame)
{
    buildRule(frame, 0, D::RulePlanned);

    // Columns: group label, then the check boxes on the label's line and below it.
    const std::array<double, 2> groupLeft{120, D::RulePlanned + 180};
    const std::array<double, 2> boxLeft{2160, D::RulePlanned + 2580};
    // Right limits of the columns: the left one ends 60 twips before the vertical rule, the right
    // one 60 before the frame's edge.
    const std::array<double, 2> columnRight{D::RulePlanned - 60, D::TabFrameWidth - 60};
    std::array<double, 2> top{240, 240};
    QString lastGroup;

    for (const TestCode& test : testCodes()) {
        const QString& code = test.code;
        const D::TestPlace where = D::testPlace(code);
        const int column = where.rightColumn ? 1 : 0;
        double left = groupLeft[column];
        if (!where.group.isEmpty()) {
            // A label is written only when the group differs from that of the test before. The
            // tests of a group must therefore follow one another in testCodes(): a group that was
            // interrupted would get a second label, and that one would replace the first in
            // m_groupLabels.
            if (where.group != lastGroup) {
                QLabel* label = buildGroupLabel(frame, where.group, 0);
                place(label, groupLeft[column], top[column], boxLeft[column] - groupLeft[column] - 60, RowHeight);
            }
            // Tests of a group are set in to the box column, on the label's own line for the first
            // of them; a test without a group starts where the labels start.
            left = boxLeft[column];
        }
        lastGroup = where.group;

        auto* box = new QCheckBox(test.plannedCaption, frame);
        box->setObjectName(QStringLiteral("chk") + code);
        setControlIndex(*box, 0);
        m_chk[code][0] = box;
        // The further test's check box is only as wide as its mark, because its name is typed into
        // the text box that starts 390 twips further right.
        const bool furtherTest = code == QLatin1String("WV");
        place(box, left, top[column], furtherTest ? 330 : columnRight[column] - left, CheckBoxHeight);

        if (furtherTest) {
            m_txtWV[0] = makeTextBox(frame, QStringLiteral("txtWV"), D::FurtherTestNameMaxLength);
            setControlIndex(*m_txtWV[0], 0);
            place(m_txtWV[0], left + 390, top[column] - 15, columnRight[column] - left - 390, RowHeight);
            connect(m_txtWV[0], &QLineEdit::textChanged, this, [this] { txtWV_Change(0); });
        }
        top[column] += PlannedPitch;

        for (const D::ParameterBox& parameter : D::parameterBoxes()) {
            if (parameter.afterCode != code)
                continue;
            double labelLeft = left;
            double rowTop = top[column];
            if (parameter.besideCheckBox) {
                // top was already moved on for the next test, so a parameter beside the check box
                // goes back one pitch: with the test at 240 and top at 690, its row is 690 - 450 =
                // 240. A parameter on its own line takes 690 and moves top to 1140.
                rowTop -= PlannedPitch;
                const QFontMetrics metrics(box->font());
                // The label begins behind the measured caption plus 30 pixels for the check mark
                // and its gap, and 180 twips of space. The check box, which reached to the
                // column's edge, is then cut to end 60 twips before the label; otherwise it would
                // lie across the parameter's controls.
                labelLeft = left + Twips::fromPixels(frame, metrics.horizontalAdvance(box->text()) + 30) + 180;
                box->setFixedWidth(Twips::toPixelsX(frame, labelLeft - left - 60));
            }
            QuantityLabels::Sizes sizes{8.25, 6.75, parameter.labelPointSize};
            const QList<QLabel*> labels =
                QuantityLabels::place(frame, parameter.label, labelLeft, rowTop - 15, RowHeight, sizes);
            for (QLabel* label : labels)
                if (!label->objectName().isEmpty())
                    setControlIndex(*label, 0);
            // The box follows the last label wherever the text ends, so a parameter needs at least
            // one label part. The 1 is added because QRect::right() is the last pixel inside the
            // rectangle, not the edge behind it.
            const double boxLeftEdge = Twips::fromPixels(frame, labels.last()->geometry().right() + 1) + 90;
            QLineEdit* parameterBox = makeTextBox(frame, parameter.boxName, 0, Qt::AlignRight);
            place(parameterBox, boxLeftEdge, rowTop - 15, 1000, RowHeight);
            m_textBoxes.insert(parameter.boxName, parameterBox);
            if (!parameter.unitName.isEmpty()) {
                QLabel* unit = makeLabel(frame, parameter.unitName, parameter.unit);
                setControlIndex(*unit, 0);
                place(unit, boxLeftEdge + 1080, rowTop, 1000, RowHeight);
            }
            if (!parameter.besideCheckBox)
                top[column] += PlannedPitch;
        }

        for (int grid = 0; grid < D::GridCount; ++grid) {
            if (D::gridAfterCode(grid) != code)
                continue;
            // The grid is raised by 60 twips against the column's line. The next line follows
            // GridHeight + 90 below that line, which leaves 150 twips free under the grid.
            buildStageGrid(frame, grid, boxLeft[column], top[column] - 60);
            top[column] += D::GridHeight + 90;
        }
    }
}

// Creates a grid together with the controls that work on it: the in-place text box and list, the
// picture and the two row buttons, all stored under the same index. setUpGridEditors later hands
// the first four to the clsFLX of that index.
void mdiEINGABE::buildStageGrid(QFrame* frame, int index, double left, double top)
{
    auto* grid = new QTableWidget(frame);
    grid->setObjectName(QStringLiteral("msgFLX"));
    setControlIndex(*grid, index);
    // The two columns fill the design width; the grid is wider by a scroll bar, so that a long stage
    // list scrolls down without hiding the stresses behind the bar or needing a bar across.
    const double scrollBar = Twips::fromPixels(frame, grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const double width = D::GridWidth + scrollBar;
    place(grid, left, top, width, D::GridHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FlexGrid flex(*grid);
    flex.setIndex(index);
    flex.setRows(2);
    flex.setCols(2);
    flex.setFixedRows(1);
    flex.setFixedCols(0);
    // The design's two centred header cells; the grid editor writes the real captions.
    flex.setTextMatrix(0, 0, QStringLiteral("I1"));
    flex.setTextMatrix(0, 1, QStringLiteral("SI"));
    flex.setFixedAlignment(0, 4);
    flex.setFixedAlignment(1, 4);
    m_msgFLX[index] = grid;

    // The text box and the list are siblings of the grid made after it, so they stack above it
    // when shown over a cell. Click focus keeps the text box out of the Tab key's path.
    auto* editor = makeTextBox(frame, QStringLiteral("txtFLX"), 0);
    setControlIndex(*editor, index);
    editor->setText(D::gridEditorDesignText());
    editor->setFocusPolicy(Qt::ClickFocus);
    editor->setVisible(false);
    m_txtFLX[index] = editor;

    auto* list = new QComboBox(frame);
    list->setObjectName(QStringLiteral("cboFLX"));
    setControlIndex(*list, index);
    list->setVisible(false);
    m_cboFLX[index] = list;

    auto* picture = new PictureBoxTarget(frame);
    picture->setObjectName(QStringLiteral("picFLX"));
    setControlIndex(*picture, index);
    picture->setGeometryTwips(left, top, D::GridWidth, 500);
    m_picFLX[index] = picture;

    const QFont buttonFont = FontMapping::widgetFont(arial, 8.25);
    const double buttonLeft = left + width + 120;
    m_cmdH[index] = new QPushButton(D::cmdH(3), frame);
    m_cmdH[index]->setObjectName(QStringLiteral("cmdH"));
    setControlIndex(*m_cmdH[index], index);
    m_cmdH[index]->setFont(buttonFont);
    place(m_cmdH[index], buttonLeft, top, 1500, 375);
    m_cmdW[index] = new QPushButton(D::cmdW(3), frame);
    m_cmdW[index]->setObjectName(QStringLiteral("cmdW"));
    setControlIndex(*m_cmdW[index], index);
    m_cmdW[index]->setFont(buttonFont);
    place(m_cmdW[index], buttonLeft, top + 450, 1500, 375);
    connect(m_cmdH[index], &QPushButton::clicked, this, [this, index] { cmdH_Click(index); });
    connect(m_cmdW[index], &QPushButton::clicked, this, [this, index] { cmdW_Click(index); });
}

// Lays out the second tab of tests like the planned one, but with a group label on a line of its
// own and one result box per test. The result boxes are registered as "txt" plus the code, the
// name resultBox() looks up; the further test's box goes to m_txtWV[1] instead.
void mdiEINGABE::buildCarriedTests(QFrame* frame)
{
    buildRule(frame, 1, D::RuleCarried);

    // Columns: group label on its own line, the check boxes below it indented, the result box and
    // the quantity at fixed places.
    const std::array<double, 2> groupLeft{120, D::RuleCarried + 180};
    const std::array<double, 2> resultLeft{2950, D::RuleCarried + 3000};
    std::array<double, 2> top{180, 180};
    QString lastGroup;
    const QFont resultFont = FontMapping::widgetFont(arial, 9.75);

    for (const TestCode& test : testCodes()) {
        const QString& code = test.code;
        const D::TestPlace where = D::testPlace(code);
        const int column = where.rightColumn ? 1 : 0;
        double left = groupLeft[column];
        if (!where.group.isEmpty()) {
            if (where.group != lastGroup) {
                QLabel* label = buildGroupLabel(frame, where.group, 1);
                place(label, groupLeft[column], top[column], resultLeft[column] - groupLeft[column], RowHeight);
                // The label uses up a whole line, so the first test of the group starts one pitch
                // lower and 240 twips further in.
                top[column] += CarriedPitch;
            }
            left += 240;
        }
        lastGroup = where.group;

        auto* box = new QCheckBox(test.carriedOutCaption, frame);
        box->setObjectName(QStringLiteral("chk") + code);
        setControlIndex(*box, 1);
        // The width is taken from the result box's position, so a check box ends 90 twips before
        // it whether it is indented or not.
        place(box, left, top[column] + 30, resultLeft[column] - left - 90, CheckBoxHeight);
        m_chk[code][1] = box;

        const bool furtherTest = code == QLatin1String("WV");
        QLineEdit* result = makeTextBox(frame, furtherTest ? QStringLiteral("txtWV") : QStringLiteral("txt") + code,
                                        D::ResultMaxLength, Qt::AlignRight);
        result->setFont(resultFont);
        place(result, resultLeft[column], top[column], D::ResultWidth, D::ResultHeight);
        if (furtherTest) {
            setControlIndex(*result, 1);
            m_txtWV[1] = result;
            connect(result, &QLineEdit::textChanged, this, [this] { txtWV_Change(1); });
        } else {
            m_textBoxes.insert(result->objectName(), result);
        }
        // The returned labels are not kept here; the frame owns them as their parent.
        QuantityLabels::place(frame, where.quantity, resultLeft[column] + D::ResultWidth + 90, top[column],
                              D::ResultHeight, QuantityLabels::Sizes{});
        top[column] += CarriedPitch;
    }

    // The check boxes of the loss on ignition are coupled, whichever of the pair changes, by a click or
    // by filling a sample in.
    for (int index = 0; index < 2; ++index)
        connect(m_chk[QStringLiteral("GVD")][index], &QCheckBox::toggled, this, [this, index] { chkGVD_Click(index); });
}

// Collects the controls into one list and links each to its successor. The list runs over the tabs
// in turn: fields, planned tests each with its parameters, then the tests carried out.
void mdiEINGABE::setTabOrder()
{
    QList<QWidget*> order{m_txtKEN, m_txtKOM, m_SSTab};
    for (const D::FieldRow& row : D::fieldRows())
        order.append(control(row.controlName));
    const QString further = QStringLiteral("WV");
    for (const TestCode& test : testCodes()) {
        const QString& code = test.code;
        // The further test is left out of both loops and added at the end, where its name box
        // comes before its check box on either tab.
        if (code == further)
            continue;
        order.append(m_chk[code][0]);
        for (const D::ParameterBox& parameter : D::parameterBoxes())
            if (parameter.afterCode == code)
                order.append(m_textBoxes.value(parameter.boxName));
    }
    // The left column is gone through completely before the right one, and within a column the
    // check boxes come before the result boxes.
    for (const bool right : {false, true}) {
        QList<QWidget*> results;
        for (const TestCode& test : testCodes()) {
            const QString& code = test.code;
            if (code == further || D::testPlace(code).rightColumn != right)
                continue;
            order.append(m_chk[code][1]);
            results.append(resultBox(code));
        }
        order.append(results);
    }
    for (int grid = 0; grid < D::GridCount; ++grid)
        order.append({m_msgFLX[grid], m_cmdH[grid], m_cmdW[grid]});
    order.append({m_txtWV[0], m_chk[further][0], m_txtWV[1], m_chk[further][1]});
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// --- loading, resizing

void mdiEINGABE::setUpGridEditors()
{
    // Packs a design list into one Variant that holds a list, the form in which the editor's
    // column settings are passed.
    const auto list = [](const auto& values) {
        QList<Variant> entries;
        for (const auto& value : values)
            entries.append(Variant(value));
        return Variant(entries);
    };
    // Routers go before editors, as in the destructor, since each was built from a reference to
    // its editor. Clearing both also lets the set-up run again without doubling the entries.
    m_routers.clear();
    m_flx.clear();
    for (int i = 0; i < int(m_msgFLX.size()); ++i)
        m_flx.push_back(std::make_unique<clsFLX>(m_main.dialogs()));
    for (int i = 0; i < int(m_flx.size()); ++i) {
        clsFLX& editor = *m_flx[i];
        const D::GridDesign design = D::gridDesign(i);
        editor.setEFLX(m_msgFLX[i]);
        editor.setETXT(m_txtFLX[i]);
        editor.setEPIC(m_picFLX[i]);
        editor.setECBO(m_cboFLX[i]);
        // The widths fix the number of columns and reset every other column setting: they come first.
        editor.setELSB(list(design.widths));
        editor.setELST1(list(design.caption1));
        editor.setELST2(list(design.caption2));
        editor.setELSTTT(list(design.tooltips));
        QList<Variant> types;
        for (int type : design.types)
            types.append(Variant(std::int16_t(type)));
        editor.setELSTYP(Variant(types));
        editor.setELFORMAT(list(design.formats));
        QList<Variant> alignments;
        for (int alignment : design.alignments)
            alignments.append(Variant(std::int16_t(alignment)));
        editor.setELA(Variant(alignments));
        editor.SCHRIFTEINSTELLUNGEN(design.fontName, qint16(design.fontSize), false, false, false, 0);
        editor.BESCHRIFTEN();
        // Pushed in the same order as the editors, so a router's position equals its grid's index.
        m_routers.push_back(std::make_unique<GridEventRouter>(editor));
    }
}

// The index must be that of a loaded grid: at() throws while setUpGridEditors has not run. The
// same holds for gridPaste and refreshGrid.
void mdiEINGABE::gridCopy(int grid)
{
    m_flx.at(grid)->BEARBEITEN(-1, 0);
}

void mdiEINGABE::gridPaste(int grid)
{
    m_flx.at(grid)->EINFUEGEN(-1);
}

void mdiEINGABE::refreshGrid(int grid)
{
    m_flx.at(grid)->AKTUALISIEREN();
}

// Stops at the first grid that refuses its value, so the grids after it are not tried and keep
// their open editors. Before loading there is nothing to commit and the result is true.
bool mdiEINGABE::commitGridEditors()
{
    for (int i = 0; i < int(m_flx.size()); ++i) {
        if (!commitGridEditor(i))
            return false;
    }
    return true;
}

bool mdiEINGABE::commitGridEditor(int grid)
{
    // Whether the value was taken is read from the editor's state: still editing after the commit
    // means that the grid refused it.
    m_flx.at(grid)->EINFUEGEN(0);
    return !m_flx.at(grid)->isEditing();
}

void mdiEINGABE::cmdH_Click(int Index)
{
    // A cell being edited is committed before the rows change; while the grid refuses its value the
    // rows stay as they are, and the editor with the value stays over its cell.
    if (flx(Index) && commitGridEditor(Index))
        m_flx.at(Index)->ZEILEEINFUEGEN();
}

// Follows the same rule as cmdH_Click. The test of flx() comes first, as it is null before loading
// or for an unknown index and commitGridEditor would throw.
void mdiEINGABE::cmdW_Click(int Index)
{
    if (flx(Index) && commitGridEditor(Index))
        m_flx.at(Index)->ZEILEENTFERNEN();
}

// Must run once after construction and before the window is used. Captions, grid editors and data
// objects come first, then the lists, because the snapshot of unchanged input at the end has to
// see the window in its final starting state.
void mdiEINGABE::Form_Load()
{
    m_SPRACHE = m_main.SPRACHE();
    // Only language 1 needs new captions; the controls already carry those of language 3.
    if (m_SPRACHE == 1) {
        m_lblKEN->setText(D::lblKEN(1));
        m_lblKOM->setText(D::lblKOM(1));
        for (int i = 0; i < D::GridCount; ++i) {
            m_cmdH[i]->setText(D::cmdH(1));
            m_cmdW[i]->setText(D::cmdW(1));
        }
    }

    setUpGridEditors();

    static const std::array<const char*, TableCount> tables{"E1", "E2", "E3", "E4", "E5"};
    for (int i = 0; i < TableCount; ++i) {
        m_daten[i] = std::make_unique<clsDATEN>(m_main);
        m_daten[i]->setETABELLE(QString::fromLatin1(tables[i]));
    }

    m_SSTab->setCurrentIndex(0);
    fillLists();
    m_txtKEN->setFocus(Qt::OtherFocusReason);
    m_loaded = true;
    // Taken after the lists were filled and set to their first entry; an earlier snapshot would
    // count that filling as the user's input.
    markInputUnchanged();
    Form_Resize();
}

void mdiEINGABE::fillLists()
{
    // Each list holds its coded property's entries; the position chosen is the code stored.
    for (const CodedList& coded : codedLists()) {
        // A coded list reaches its control by name, "cbo" plus the column, and the pointer is used
        // without a test. Each column in codedLists() therefore needs a list row in the field
        // rows.
        QComboBox* combo = m_comboBoxes.value(QStringLiteral("cbo") + coded.column);
        combo->clear();
        combo->addItems(coded.entries);
        // Selects code 0, the first entry, so that a fresh window has a defined code in each of
        // these lists.
        combo->setCurrentIndex(0);
    }
}

// Only the window's width enters the calculation, converted to twips because the design measures
// are in twips; the result goes back to pixels. No placement means that the controls stay where
// they are.
void mdiEINGABE::Form_Resize()
{
    const auto placement = EingabeRules::Form_Resize(isMinimisedWindow(), Twips::fromPixels(this, width()),
                                                     D::FrameKenHeight, D::TabWidth);
    if (!placement)
        return;
    m_SSTab->move(Twips::toPixelsX(this, placement->tabLeft), Twips::toPixelsY(this, placement->tabTop));
    m_fraKEN->move(Twips::toPixelsX(this, placement->frameLeft), Twips::toPixelsY(this, placement->frameTop));
}

bool mdiEINGABE::isMinimisedWindow() const
{
    if (isMinimized())
        return true;
    // Inside an MDI area it is the surrounding sub-window that is minimised, not this widget, so
    // the parents are searched and the nearest sub-window decides.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub->isMinimized();
    return false;
}

void mdiEINGABE::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void mdiEINGABE::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Repeats the placement on a change of state, since a resize that came while minimised was
    // passed over.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void mdiEINGABE::closeEvent(QCloseEvent* event)
{
    // A save or a reading under way finishes first: it works on this window's controls.
    if (isBusy()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // The signal goes out while the window still exists: deletion on close follows later from the
    // event loop, so a directly connected slot can still read the controls.
    if (event->isAccepted())
        emit unloaded();
}

// --- controls

QCheckBox* mdiEINGABE::chk(const QString& code, int index) const
{
    // constFind leaves the map alone for an unknown code. Such a code, or an index other than 0
    // and 1, gives nullptr.
    const auto it = m_chk.constFind(code);
    return it == m_chk.cend() || index < 0 || index > 1 ? nullptr : it->at(index);
}

QLineEdit* mdiEINGABE::resultBox(const QString& code) const
{
    if (code == QLatin1String("WV"))
        return m_txtWV[1];
    return m_textBoxes.value(QStringLiteral("txt") + code);
}

QLabel* mdiEINGABE::groupLabel(const QString& name, int index) const
{
    const auto it = m_groupLabels.constFind(name);
    return it == m_groupLabels.cend() || index < 0 || index > 1 ? nullptr : it->at(index);
}

// The fixed names are tried first, then the "chk" prefix, then the text boxes and at last the
// lists. For the array controls the default index of -1 gives nullptr, so txtWV, msgFLX and the
// check boxes have to be asked for with 0 or 1; a name found nowhere gives nullptr too.
QWidget* mdiEINGABE::control(const QString& name, int index) const
{
    if (name == QLatin1String("txtKEN"))
        return m_txtKEN;
    if (name == QLatin1String("txtKOM"))
        return m_txtKOM;
    if (name == QLatin1String("txtWV"))
        return index == 0 || index == 1 ? m_txtWV[index] : nullptr;
    if (name == QLatin1String("msgFLX"))
        return index == 0 || index == 1 ? m_msgFLX[index] : nullptr;
    if (name.startsWith(QLatin1String("chk")))
        return chk(name.mid(3), index);
    if (QLineEdit* box = m_textBoxes.value(name))
        return box;
    return m_comboBoxes.value(name);
}

clsDATEN* mdiEINGABE::daten(int table) const
{
    // Tables are numbered from 1 and stored from 0, so E1 is slot 0 and E5 slot 4.
    return table >= 1 && table <= TableCount ? m_daten[table - 1].get() : nullptr;
}

clsFLX* mdiEINGABE::flx(int index) const
{
    return index >= 0 && index < int(m_flx.size()) ? m_flx[index].get() : nullptr;
}

// The index is ignored: a change of either GVD box leads here, but only the planned box's state is
// read and only the planned GV box is set. The coupling works one way, as nothing here removes the
// tick from GV.
void mdiEINGABE::chkGVD_Click(int /*Index*/)
{
    if (EingabeRules::ticksLossOnIgnition(m_chk[QStringLiteral("GVD")][0]->isChecked() ? 1 : 0))
        m_chk[QStringLiteral("GV")][0]->setChecked(true);
}

void mdiEINGABE::txtWV_Change(int Index)
{
    // The name typed for the planned further test becomes the caption of its check box on the
    // other tab. The result box, index 1, reports its changes here as well and has no effect.
    if (Index == 0)
        m_chk[QStringLiteral("WV")][1]->setText(m_txtWV[0]->text());
}

// --- keys and focus

bool mdiEINGABE::Form_KeyDown(int KeyCode, int Shift)
{
    // Looked up before any action, because switching the tab can move the focus, and copy and
    // paste below must still act on the grid the key came from.
    const int grid = focusedGrid();
    const EingabeRules::KeyOutcome outcome =
        EingabeRules::Form_KeyDown(KeyCode, Shift, m_SSTab->currentIndex(), m_SSTab->count(), grid >= 0);
    bool consumed = false;
    // The key has done its work once it switched the tab: the control it came from, hidden now, must
    // not take it too (a drop-down list would move to another entry unseen).
    if (outcome.tab) {
        m_SSTab->setCurrentIndex(*outcome.tab);
        consumed = true;
    }
    if (outcome.typeDecimalSeparator) {
        typeDecimalSeparator(QApplication::focusWidget());
        consumed = true;
    }
    // Quitting waits until a save or a reading under way has finished with the window.
    // Whatever the answer, the key was the quit command's: no "q" may land in the box it came from.
    if (outcome.quit) {
        if (!isBusy())
            m_main.mnuBEENDEN_Click();
        consumed = true;
    }
    if (outcome.copyGrid) {
        gridCopy(grid);
        consumed = true;
    }
    // Saving does not mark the key as consumed, so unless another outcome does, the key goes on to
    // the focused control.
    if (outcome.save)
        m_main.stbMAIN_PanelClick(Panel::SaveInput);
    if (outcome.pasteGrid) {
        gridPaste(grid);
        consumed = true;
    }
    return consumed;
}

void mdiEINGABE::typeDecimalSeparator(QWidget* target)
{
    // Types only into this window or one of its controls; without a focused widget, or with the
    // focus elsewhere, the key has no effect.
    if (!target || !(target == this || isAncestorOf(target)))
        return;
    const QString separator = m_main.DEZIMALPUNKT();
    if (separator.isEmpty())
        return;
    // The key value is only a comma or a period, while the text of the event is the separator
    // itself, and the text is what an edit box inserts.
    const Qt::Key key = separator == QLatin1String(",") ? Qt::Key_Comma : Qt::Key_Period;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, separator);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, separator);
    // Both events pass through eventFilter again. Comma and period are neither letters nor page
    // keys, so the rules are not asked a second time for them.
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// Compares with the grids themselves. While a cell is being typed the focus is in the in-place
// editor, which gives -1, so the rules are told that no grid has the focus.
int mdiEINGABE::focusedGrid() const
{
    QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < D::GridCount; ++i)
        if (focus && focus == m_msgFLX[i])
            return i;
    return -1;
}

// Installed on the whole application, so it sees the events of other windows too and has to pick
// out its own. Returning true swallows a key; all else goes on through the base class.
bool mdiEINGABE::eventFilter(QObject* watched, QEvent* event)
{
    if (isInputToDisabledWidget(watched, event))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Each key once, where it is first delivered: at the focused control of this window.
        if (widget == QApplication::focusWidget() && (widget == this || isAncestorOf(widget))) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int code = keyCode(*key);
            if (code != 0 && Form_KeyDown(code, shiftState(*key)))
                return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_txtKEN) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // A popup, a menu or a change of the active window takes the focus only for a while and
        // starts no check. The check is queued because the new focus is not settled while the old
        // control is still losing it; identificationLeft then looks at where it went.
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason &&
            focus->reason() != Qt::MenuBarFocusReason)
            QMetaObject::invokeMethod(this, &mdiEINGABE::identificationLeft, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void mdiEINGABE::identificationLeft()
{
    // Only a move to another control of this window counts: a message box, a popup or another window
    // taking the focus does not.
    QWidget* focus = QApplication::focusWidget();
    // The message box runs an event loop of its own, in which another queued check can arrive;
    // m_validating keeps that from opening a second box.
    if (m_validating || !focus || focus == m_txtKEN || !isAncestorOf(focus))
        return;
    if (txtKEN_Validate())
        m_txtKEN->setFocus(Qt::OtherFocusReason);
}

// Returns true for a missing identification even when the language has no message, so the focus
// goes back to txtKEN in either case and only the box is left out.
bool mdiEINGABE::txtKEN_Validate()
{
    if (!EingabeRules::identificationMissing(m_txtKEN->text()))
        return false;
    if (const auto message = EingabeRules::identificationMessage(m_SPRACHE)) {
        m_validating = true;
        m_main.dialogs().message(message->text, message->title, MsgButtons::Ok, MsgIcon::Warning);
        m_validating = false;
    }
    return true;
}

} // namespace plova
