/*
 * Checks how clsGRAFIK::TEXT splits a string with brace tokens into runs, and where and in which
 * font those runs land on a RecordingTarget that records primitives. The tests set up the drawing
 * object, call TEXT, then read the recorded texts, lines, boxes and circles. Expected positions
 * come from widths and heights measured on a second target, so they follow the font metrics and
 * are not fixed numbers. Error cases go through the scripted services: a reply is queued before
 * the call and the message is inspected afterwards. The last tests drive clsROTATOR, partly
 * without clsGRAFIK in between.
 */
#include "DrawingFixture.h"

#include "drawing/clsGRAFIK.h"
#include "drawing/clsROTATOR.h"
#include "platform/RecordingTarget.h"

#include <QtTest>

#include <cmath>

using namespace plova;

namespace {

// Absolute tolerance in the units of the drawing. The rotated tests pass a wider one, because
// their positions have gone through whole pixels.
constexpr double Tolerance = 1e-3;

// Compares the axes separately with a strict less-than, so a difference equal to the tolerance
// already fails.
bool near(QPointF a, QPointF b, double tolerance = Tolerance)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

QString describe(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Widths and heights as the target measures them, in a given font.
struct Metrics
{
    // A target of its own, so that measuring changes neither the font nor the recording of the
    // target under test.
    RecordingTarget target;
    // Sets the font before measuring, so results don't depend on the order of calls. Attributes
    // other than face and size keep the defaults of TargetFont, so a bold run can't be measured
    // with this.
    double width(const QString& text, const QString& face, double size)
    {
        target.setFont(TargetFont{face, size});
        return target.textWidth(text);
    }
    double height(const QString& face, double size)
    {
        target.setFont(TargetFont{face, size});
        return target.textHeight();
    }
};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each test
// function and each data row, so rows share no drawing state. A slot ending in _data supplies the
// rows for the slot of the same name without that ending.
class TestText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyTextDrawsNothing();
    void plainTextIsOneRunInTheBaseFont();
    void greekLetterWithSubscript();
    void characterByCode();
    void pointSymbol();
    void pointSymbolShapes_data();
    void pointSymbolShapes();
    void exponentWrittenAsPowerOfTen_data();
    void exponentWrittenAsPowerOfTen();
    void runsKeepThePreviousSlotForUnknownCodes();
    void subscriptRunEndsWithTheText();
    void fontIsRestoredAfterwards();
    void alignment_data();
    void alignment();
    void textOnlyDrawnInsideTheDiagram_data();
    void textOnlyDrawnInsideTheDiagram();
    void worldCoordinatesOnALogarithmicAxis();
    void badTokensShowTheTextBox_data();
    void badTokensShowTheTextBox();
    void openBraceWithoutCommaEndsSilently();

    void rotatedTextRunsUpwards();
    void rotatedCentredText();
    void rotatedRunWithALongFaceName_data();
    void rotatedRunWithALongFaceName();
    void rotatorCellHeight_data();
    void rotatorCellHeight();
    void rotatorKeepsTheScaleAndMapsItsOrigin();

private:
    // m_g is built on the other two objects, so it is declared after them: members are destroyed
    // in reverse order, which lets it go first.
    std::unique_ptr<test::DrawingMainServices> m_main;
    std::unique_ptr<RecordingTarget> m_target;
    std::unique_ptr<clsGRAFIK> m_g;
    Metrics m_metrics;
};

// Builds a fresh 100 x 100 diagram with a scale of 1 on both axes. Tests that need an offset, a
// margin or another axis change this frame afterwards.
void TestText::init()
{
    m_main = std::make_unique<test::DrawingMainServices>();
    m_target = std::make_unique<RecordingTarget>();
    m_g = std::make_unique<clsGRAFIK>(*m_main);
    m_g->setEOBJEKT(m_target.get());
    m_g->setELX(100);
    m_g->setELY(100);
    clsGRAFIK::CoordinateFrame f;
    f.OX = 1;
    f.OY = -1;
    f.XMAX = 100;
    f.YMAX = 100;
    f.MX = f.MY = 1;
    m_g->setFrame(f);
    // Comes last, so that nothing recorded during the set-up can count towards a test's
    // primitives.
    m_target->clearRecording();
}

void TestText::cleanup()
{
    // Makes a test fail on a request to the scripted services that it didn't expect. Tests that
    // provoke a message therefore queue the reply first.
    QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
    // The drawing object goes before the target and the services it was given.
    m_g.reset();
    m_target.reset();
    m_main.reset();
}

void TestText::emptyTextDrawsNothing()
{
    m_g->TEXT(10, 10, QString(), 0, 0, 0, 0);
    QVERIFY(m_target->primitives().isEmpty());
}

void TestText::plainTextIsOneRunInTheBaseFont()
{
    m_g->SCHRIFTEINSTELLUNGEN(QString(), 10, true, false, false, 0);
    m_target->setFontSize(12); // the plain run takes slot 2, the base font of the last settings
    // Coordinate code 2 is relative to the diagram. No offset is set here, so the anchor stays at
    // (10, 20).
    m_g->TEXT(10, 20, QStringLiteral("Aräometerversuch"), 2, 0, 0, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("Aräometerversuch"));
    QCOMPARE(texts[0].font.size, 10.0);
    QVERIFY(texts[0].font.bold);
    QVERIFY(near(texts[0].p1, {10, 20}));
    // Size 12 was set just before the call and the run was drawn in 10, so this shows that TEXT
    // puts the target's own font back.
    QCOMPARE(m_target->font().size, 12.0);
}

void TestText::greekLetterWithSubscript()
{
    // A token holds a code and the number of characters it covers: {g,1} takes the r, {t,1} the d,
    // and what follows is plain again. No alignment is asked for, so the first run starts at x 10.
    m_g->TEXT(10, 20, QStringLiteral("{g,1}r{t,1}d [g/cm³]"), 0, 0, 0, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 3);
    // rho in the Greek slot, raised by a tenth of its line height.
    QCOMPARE(texts[0].shownText, QStringLiteral("ρ"));
    QCOMPARE(texts[0].font.name, QStringLiteral("Symbol"));
    QCOMPARE(texts[0].font.size, 8.0);
    // y grows downwards, so raising a run subtracts from y and lowering it adds.
    QVERIFY2(near(texts[0].p1, {10, 20 - 0.1 * m_metrics.height("Symbol", 8)}), qPrintable(describe(texts[0].p1)));
    // d in the reduced slot, lowered by 0.35 of its line height.
    const double afterRho = 10 + m_metrics.width("r", "Symbol", 8);
    QCOMPARE(texts[1].text, QStringLiteral("d"));
    QCOMPARE(texts[1].font.name, QStringLiteral("Arial"));
    QCOMPARE(texts[1].font.size, 7.0);
    QVERIFY2(near(texts[1].p1, {afterRho, 20 + 0.35 * m_metrics.height("Arial", 7)}),
             qPrintable(describe(texts[1].p1)));
    // The rest plain.
    QCOMPARE(texts[2].text, QStringLiteral(" [g/cm³]"));
    QCOMPARE(texts[2].font.size, 8.0);
    QVERIFY(near(texts[2].p1, {afterRho + m_metrics.width("d", "Arial", 7), 20}));
}

void TestText::characterByCode()
{
    // Right-aligned, so the start shows the measured width: the token and its character do not count.
    m_g->TEXT(50, 20, QStringLiteral("{c,176} C"), 0, 0, 2, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0].text, QStringLiteral("°"));
    QCOMPARE(texts[0].font.size, 8.0);
    const double start = 50 - m_metrics.width(" C", "Arial", 8);
    QVERIFY(near(texts[0].p1, {start, 20}));
    QCOMPARE(texts[1].text, QStringLiteral(" C"));
    // The ° still moves the pen when drawn, although it was left out of the measured width. The
    // text therefore ends one ° width to the right of the anchor at 50.
    QVERIFY(near(texts[1].p1, {start + m_metrics.width("°", "Arial", 8), 20}));
}

void TestText::pointSymbol()
{
    // A colour other than black, so that the fill check below shows the symbol takes the
    // foreground colour.
    m_target->setForeColor(0x0000FF);
    m_g->TEXT(10, 20, QStringLiteral("{s,1}3 Probe"), 0, 0, 0, 0);
    const auto circles = m_target->primitives(DrawPrimitive::Kind::Circle);
    QCOMPARE(circles.size(), 1);
    QCOMPARE(circles[0].radius, 0.7);
    QCOMPARE(circles[0].fillStyle, FillStyle::Solid);
    QCOMPARE(circles[0].fillColor, qint32(0x0000FF));
    // The centre lies 0.5 to the right of the run's start and half a line height below its top.
    QVERIFY2(near(circles[0].p1, {10.5, 20 + 0.5 * m_metrics.height("Arial", 8)}), qPrintable(describe(circles[0].p1)));
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral(" Probe"));
    // The digit selects the symbol and isn't printed, yet the next run starts after the width of a
    // "3".
    QVERIFY(near(texts[0].p1, {10 + m_metrics.width("3", "Arial", 8), 20}));
    // The fill settings must be back at transparent and white after the solid circle, or later
    // shapes would come out filled.
    QCOMPARE(m_target->fillStyle(), FillStyle::Transparent);
    QCOMPARE(m_target->fillColor(), qint32(0xFFFFFF));
}

void TestText::pointSymbolShapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("filledBoxes");
    QTest::addColumn<int>("circles");
    QTest::newRow("0 cross") << "{s,1}0" << 4 << 0 << 0 << 0;
    // A character that isn't a digit counts as 0 and gives the same four lines.
    QTest::newRow("no number: cross") << "{s,1}x" << 4 << 0 << 0 << 0;
    QTest::newRow("1 filled square") << "{s,1}1" << 0 << 0 << 1 << 0;
    QTest::newRow("2 square") << "{s,1}2" << 0 << 1 << 0 << 0;
    QTest::newRow("4 circle") << "{s,1}4" << 0 << 0 << 0 << 1;
    QTest::newRow("5 triangle") << "{s,1}5" << 3 << 0 << 0 << 0;
    QTest::newRow("6 star") << "{s,1}6" << 6 << 0 << 0 << 0;
    // A digit without a symbol draws nothing and raises no error.
    QTest::newRow("7 nothing") << "{s,1}7" << 0 << 0 << 0 << 0;
}

void TestText::pointSymbolShapes()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(int, boxes);
    QFETCH(int, filledBoxes);
    QFETCH(int, circles);
    m_g->TEXT(10, 20, text, 0, 0, 0, 0);
    QCOMPARE(m_target->primitives(DrawPrimitive::Kind::Line).size(), lines);
    QCOMPARE(m_target->primitives(DrawPrimitive::Kind::Box).size(), boxes);
    QCOMPARE(m_target->primitives(DrawPrimitive::Kind::FilledBox).size(), filledBoxes);
    QCOMPARE(m_target->primitives(DrawPrimitive::Kind::Circle).size(), circles);
    // The character after the token must not appear as text, whichever shape it selects, even if
    // it selects none.
    QVERIFY(m_target->texts().isEmpty());
    if (text.endsWith('5')) {
        // The triangle closes on its start.
        const auto l = m_target->primitives(DrawPrimitive::Kind::Line);
        QVERIFY(near(l[0].p1, l[2].p2));
    }
}

void TestText::exponentWrittenAsPowerOfTen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");
    // The E is replaced by "*10", and the exponent becomes a run of its own with its sign and
    // leading zero kept.
    QTest::newRow("1.5E-03") << "1.5E-03" << QStringList{"1.5*10", "-03"};
    QTest::newRow("1.5e-03") << "1.5e-03" << QStringList{"1.5*10", "-03"};
    // An E followed by a minus is not enough: with no number around it the word stays in one run.
    QTest::newRow("E-Modul") << "E-Modul" << QStringList{"E-Modul"};
    QTest::newRow("no exponent") << "1.5" << QStringList{"1.5"};
}

void TestText::exponentWrittenAsPowerOfTen()
{
    QFETCH(QString, text);
    QFETCH(QStringList, runs);
    m_g->TEXT(10, 20, text, 0, 0, 0, 0);
    const auto texts = m_target->texts();
    QStringList got;
    for (const auto& t : texts)
        got << t.text;
    QCOMPARE(got, runs);
    if (runs.size() == 2) {
        QCOMPARE(texts[1].font.size, 7.0);
        // The exponent starts where "1.5*10" ends and is raised by a quarter of the reduced font's
        // line height.
        QVERIFY(
            near(texts[1].p1, {10 + m_metrics.width("1.5*10", "Arial", 8), 20 - 0.25 * m_metrics.height("Arial", 7)}));
    }
}

void TestText::runsKeepThePreviousSlotForUnknownCodes()
{
    m_target->setFontSize(11);
    m_g->TEXT(10, 20, QStringLiteral("{x,2}ab"), 0, 0, 0, 0);
    QCOMPARE(m_target->texts().last().font.size, 11.0); // slot 0: the target's font on entry
    QVERIFY(near(m_target->texts().last().p1, {10, 20}));
    m_target->clearRecording();
    // Here the unknown code follows a Greek run, so the slot in force is the Greek one and b comes
    // out as β. In the call above no slot had been chosen yet.
    m_g->TEXT(10, 20, QStringLiteral("{g,1}a{x,1}b"), 0, 0, 0, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[1].shownText, QStringLiteral("β"));
}

void TestText::subscriptRunEndsWithTheText()
{
    // The count of 9 goes beyond the two characters left. The run stops at the end of the text and
    // no message is expected.
    m_g->TEXT(10, 20, QStringLiteral("{t,9}ab"), 0, 0, 0, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("ab"));
    QCOMPARE(texts[0].font.size, 7.0);
}

void TestText::fontIsRestoredAfterwards()
{
    m_target->setFontSize(9);
    m_target->setFontItalic(true);
    const TargetFont before = m_target->font();
    // Mixes several codes and ends on a character token, so the font is changed repeatedly before
    // TEXT returns. The second call repeats the check for rotated text.
    m_g->TEXT(10, 20, QStringLiteral("{g,1}a{t,2}bc{gh,1}d{c,179}"), 0, 0, 0, 0);
    QCOMPARE(m_target->font(), before);
    m_g->TEXT(10, 50, QStringLiteral("{g,1}s{t,3}max"), 0, 90, 0, 0);
    QCOMPARE(m_target->font(), before);
}

void TestText::alignment_data()
{
    QTest::addColumn<int>("arx");
    QTest::addColumn<int>("ary");
    // Factors for the measured size: with "right bottom" the run starts at (50 - w, 50 - h), with
    // "centre middle" half of that away from the anchor.
    QTest::addColumn<double>("dx"); // in widths
    QTest::addColumn<double>("dy"); // in heights
    QTest::newRow("left top") << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("centre middle") << 1 << 1 << -0.5 << -0.5;
    QTest::newRow("right bottom") << 2 << 2 << -1.0 << -1.0;
    QTest::newRow("other codes count as left top") << 7 << 7 << 0.0 << 0.0;
}

void TestText::alignment()
{
    QFETCH(int, arx);
    QFETCH(int, ary);
    QFETCH(double, dx);
    QFETCH(double, dy);
    m_g->TEXT(50, 50, QStringLiteral("Probe"), 0, 0, qint16(arx), qint16(ary));
    const double w = m_metrics.width("Probe", "Arial", 8);
    const double h = m_metrics.height("Arial", 8);
    QCOMPARE(m_target->texts().size(), 1);
    QVERIFY(near(m_target->texts()[0].p1, {50 + dx * w, 50 + dy * h}));
}

// The diagram spans x 20 to 120 and y 30 to 130. A text is dropped as a whole, not clipped: from
// 115 it would reach about 123, while right-aligned at 120 it starts near 112 and fits.
void TestText::textOnlyDrawnInsideTheDiagram_data()
{
    QTest::addColumn<int>("ko");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<int>("arx");
    QTest::addColumn<bool>("drawn");
    // Diagram 100 x 100 at (20, 30); "Probe" is about 8 mm wide.
    QTest::newRow("inside") << 0 << QPointF(50, 50) << 0 << true;
    QTest::newRow("end beyond the right edge") << 0 << QPointF(115, 50) << 0 << false;
    QTest::newRow("right-aligned at the right edge") << 0 << QPointF(120, 50) << 2 << true;
    // Together with the next row this pins the upper limit at 29, one unit above the diagram's
    // top, with the limit itself excluded.
    QTest::newRow("anchor on the top border") << 0 << QPointF(50, 29) << 0 << false;
    QTest::newRow("just below the top border") << 0 << QPointF(50, 29.01) << 0 << true;
    QTest::newRow("left of the diagram") << 0 << QPointF(15, 50) << 0 << false;
    QTest::newRow("relative, inside") << 2 << QPointF(5, 5) << 0 << true;
    // The anchor falls at y 129, still inside, but the line height takes the text past 130.
    QTest::newRow("relative, beyond the bottom") << 2 << QPointF(5, 99) << 0 << false;
    QTest::newRow("world, inside the plot area") << 1 << QPointF(10, 10) << 0 << true;
    // World coordinates are held to the plot area, which ends at 100, and not to the diagram,
    // which goes on to 120.
    QTest::newRow("world, into the right margin") << 1 << QPointF(75, 10) << 0 << false;
}

void TestText::textOnlyDrawnInsideTheDiagram()
{
    QFETCH(int, ko);
    QFETCH(QPointF, anchor);
    QFETCH(int, arx);
    QFETCH(bool, drawn);
    m_g->setEXDL(20);
    m_g->setEYDO(30);
    clsGRAFIK::CoordinateFrame f = m_g->frame();
    f.RR = 20; // plot area ends at x 100
    m_g->setFrame(f);
    m_g->TEXT(float(anchor.x()), float(anchor.y()), QStringLiteral("Probe"), qint16(ko), 0, qint16(arx), 0);
    QCOMPARE(m_target->texts().size(), drawn ? 1 : 0);
}

void TestText::worldCoordinatesOnALogarithmicAxis()
{
    clsGRAFIK::CoordinateFrame f = m_g->frame();
    // On a logarithmic axis the limits are exponents of ten while TEXT takes the plain value. Four
    // decades at 0.05 per unit give 4 / 0.05 = 80 mm.
    f.XMIN = -1; // 0.1 to 1000 over 80 mm
    f.XMAX = 3;
    f.MX = 0.05f;
    m_g->setFrame(f);
    m_g->setESKTX(1);
    // Zero has no logarithm. It is placed like the value 1, at (0 + 1) / 0.05 = 20, and 100 lands
    // at (2 + 1) / 0.05 = 60.
    m_g->TEXT(0, 50, QStringLiteral("a"), 1, 0, 0, 0);
    m_g->TEXT(1, 50, QStringLiteral("b"), 1, 0, 0, 0);
    m_g->TEXT(100, 50, QStringLiteral("c"), 1, 0, 0, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY(near(texts[0].p1, {20, 50}));
    QVERIFY(near(texts[1].p1, {20, 50}));
    QVERIFY(near(texts[2].p1, {60, 50}));
}

void TestText::badTokensShowTheTextBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("drawn");
    // Numbers are Visual Basic run-time errors: 13 is a type mismatch, 5 an invalid procedure
    // call. Drawing goes on after the bad token, so "bc" still appears.
    QTest::newRow("count not a number") << "a{t,x}bc" << 13 << QStringList{"a", "bc"};
    // Without a closing brace the rest of the text is lost, but the run before the token has
    // already been drawn.
    QTest::newRow("no closing brace") << "a{t,2bc" << 5 << QStringList{"a"};
    QTest::newRow("code out of range") << "{c,300}x" << 5 << QStringList{"x"};
    QTest::newRow("negative count") << "{t,-2}ab" << 5 << QStringList{"ab"};
}

void TestText::badTokensShowTheTextBox()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QStringList, drawn);
    // Has to be queued before TEXT, which asks for the message box during the call.
    m_main->scripted().queueMessage(MsgResult::Ok);
    m_g->TEXT(10, 20, text, 0, 0, 0, 0);
    QCOMPARE(m_main->scripted().messages().size(), 1);
    const MessageRequest& m = m_main->scripted().lastMessage();
    QCOMPARE(m.title, QStringLiteral("Text"));
    QVERIFY2(m.text.startsWith(QStringLiteral("VB-Fehler: %1\r\n").arg(number)), qPrintable(m.text));
    QStringList got;
    for (const auto& t : m_target->texts())
        got << t.text;
    QCOMPARE(got, drawn);
}

void TestText::openBraceWithoutCommaEndsSilently()
{
    // Unlike a token with a comma but no closing brace, this raises no message: the text before
    // the brace is drawn and the rest is dropped.
    m_g->TEXT(10, 20, QStringLiteral("ab{cd"), 0, 0, 0, 0);
    QCOMPARE(m_target->texts().size(), 1);
    QCOMPARE(m_target->texts()[0].text, QStringLiteral("ab"));
}

void TestText::rotatedTextRunsUpwards()
{
    m_g->SCHRIFTEINSTELLUNGEN(QString(), 9, false, false, false, 0);
    const TargetFont before = m_target->font();
    // Switched off first so that the last check means something: after rotated text the flag is
    // on, unlike the font, which is restored.
    m_target->setFontTransparent(false);
    m_g->TEXT(20, 50, QStringLiteral("Abc"), 0, 90, 0, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].kind, DrawPrimitive::Kind::RotatedText);
    QCOMPARE(texts[0].angle, 90.0);
    QCOMPARE(texts[0].font.name, QStringLiteral("Arial"));
    QCOMPARE(texts[0].font.size, 9.0);
    // Device pixels round the start to whole pixels.
    QVERIFY2(near(texts[0].p1, {20, 50}, 0.3), qPrintable(describe(texts[0].p1)));
    QCOMPARE(texts[0].cellHeightPixels, clsROTATOR::cellHeight(96, 9));
    QCOMPARE(m_target->font(), before);
    QVERIFY(m_target->fontTransparent());
}

void TestText::rotatedCentredText()
{
    m_g->TEXT(20, 50, QStringLiteral("{g,1}s{t,3}max"), 0, 90, 1, 0);
    const auto texts = m_target->texts();
    QCOMPARE(texts.size(), 2);
    // The centring width is that of the characters without their tokens, all in the base font,
    // although σ is drawn in Symbol and "max" in the smaller size.
    const double w = m_metrics.width("smax", "Arial", 8);
    // Centred along the vertical: the text starts half its width below the anchor and runs upwards.
    const double sigmaShift = 0.1 * m_metrics.height("Symbol", 8);
    QVERIFY2(near(texts[0].p1, {20 - sigmaShift, 50 + w / 2}, 0.3), qPrintable(describe(texts[0].p1)));
    QCOMPARE(texts[0].shownText, QStringLiteral("σ"));
    QVERIFY(texts[1].p1.y() < texts[0].p1.y());
    QCOMPARE(texts[1].font.size, 7.0);
}

void TestText::rotatedRunWithALongFaceName_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("31 characters") << 31 << true;
    QTest::newRow("32 characters fill the face field") << 32 << true;
    QTest::newRow("33 characters overflow it") << 33 << false;
}

void TestText::rotatedRunWithALongFaceName()
{
    QFETCH(int, length);
    QFETCH(bool, drawn);
    m_g->SCHRIFTEINSTELLUNGEN(QString(length, QLatin1Char('F')), 9, false, false, false, 0);
    // A reply is queued just for the failing row. In the other rows a message would be an error,
    // and the check below says so.
    if (!drawn)
        m_main->scripted().queueMessage(MsgResult::Ok);
    m_g->TEXT(20, 50, QStringLiteral("Abc"), 0, 90, 0, 0);
    QCOMPARE(m_target->texts().size(), drawn ? 1 : 0);
    if (drawn) {
        QVERIFY(m_main->scripted().messages().isEmpty());
        return;
    }
    QCOMPARE(m_main->scripted().messages().size(), 1);
    const MessageRequest& m = m_main->scripted().lastMessage();
    QCOMPARE(m.title, QStringLiteral("Text"));
    // Visual Basic error 9 is "subscript out of range", raised here by the 33rd character of the
    // face name. The run is not drawn.
    QVERIFY2(m.text.startsWith(QStringLiteral("VB-Fehler: 9\r\n")), qPrintable(m.text));
}

void TestText::rotatorCellHeight_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("height");
    // The cell is taller than the font size in pixels: 8 points at 96 dpi are 8 * 96 / 72 = 10.67
    // pixels, but the cell has 12. For 8.25 points it is 11 against 13.
    QTest::newRow("8 on a screen") << 96.0 << 8.0 << 12;
    QTest::newRow("8.25 on a screen") << 96.0 << 8.25 << 13;
    QTest::newRow("8 on a 600 dpi printer") << 600.0 << 8.0 << 78;
}

void TestText::rotatorCellHeight()
{
    QFETCH(double, dpi);
    QFETCH(double, size);
    QFETCH(int, height);
    QCOMPARE(clsROTATOR::cellHeight(dpi, size), height);
}

void TestText::rotatorKeepsTheScaleAndMapsItsOrigin()
{
    RecordingTarget target;
    // Shifts the origin to (10, 20) and keeps the width and height of the scale, so a user unit
    // stays the same size and (10, 20) is the top left pixel.
    target.setScale(10, 20, 10 + target.scaleWidth(), 20 + target.scaleHeight());
    const double width = target.scaleWidth();
    target.setFontSize(8);
    target.setFontStrikethrough(true);
    const TargetFont before = target.font();
    clsROTATOR rotator;
    rotator.setDevice(&target);
    rotator.setAngle(-30);
    QCOMPARE(rotator.Angle(), qint16(-30));
    // Attaching the device and setting an angle must leave the user scale as it was, since the
    // positions set below are read in it.
    QCOMPARE(target.scaleMode(), ScaleMode::User);
    QCOMPARE(target.scaleLeft(), 10.0);
    QCOMPARE(target.scaleWidth(), width);
    target.setCurrentX(10);
    target.setCurrentY(20);
    rotator.Label(QStringLiteral("Probe"));
    QCOMPARE(target.texts().size(), 1);
    QCOMPARE(target.texts()[0].pixel1, QPointF(0, 0));
    QCOMPARE(target.texts()[0].angle, -30.0);
    // The logical font counts angles in tenths of a degree, so -30 becomes -300.
    QCOMPARE(rotator.font().escapement, -300);
    QCOMPARE(rotator.font().orientation, -300);
    QCOMPARE(rotator.font().height, 12);
    QCOMPARE(rotator.font().strikeOut, 1);
    // The rotated font lives in the rotator, so the target's own font is unchanged after Label,
    // and the current x stays at the start of the text.
    QCOMPARE(target.font(), before);
    QCOMPARE(target.currentX(), 10.0);
}

// The moc file has to be included below because a class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestText)
#include "tst_text.moc"
