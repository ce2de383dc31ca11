/*
 * Loads comparison pages over a test database and checks what they draw on screen and on paper.
 * ComparisonFixture supplies the samples, RecordingSurfaces stands in for the window, pictures and
 * scroll bars, and a separate RecordingTarget serves as printer. Form_Load has to run first, as it
 * fills the sample lists and draws the screen; tests then move a bar, call its handler or print a
 * part. Screen recordings keep growing, so the tests mostly look at what follows the last clear.
 * Positions are in millimetres, relative to the picture on screen and to the sheet on paper.
 */
#include "ComparisonFixture.h"
#include "RecordingSurfaces.h"

#include "comparison/ComparisonPage.h"
#include "drawing/ScrollBarPlacement.h"
#include "drawing/clsGRAFIK.h"
#include "platform/Clock.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace plova;

namespace {

// Compares each axis by itself. The default of 0.05 mm is a little under three twips (one is about
// 0.018 mm), which absorbs rounding to drawing units but not a misplaced line.
bool near(QPointF a, QPointF b, double tolerance = 0.05)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

// The clipping may draw a segment from either end.
bool sameSegment(const DrawPrimitive& line, QPointF a, QPointF b)
{
    return (near(line.p1, a) && near(line.p2, b)) || (near(line.p1, b) && near(line.p2, a));
}

QString describe(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Finds the first exact match. The pointer leads into the list passed in, so a caller that reads
// through it must keep that list in a variable.
const DrawPrimitive* findText(const QList<DrawPrimitive>& texts, const QString& text)
{
    for (const DrawPrimitive& p : texts)
        if (p.text == text)
            return &p;
    return nullptr;
}

// Everything drawn since the surface was last cleared.
QList<DrawPrimitive> sinceClear(const RecordingTarget& target)
{
    QList<DrawPrimitive> result;
    // Each clear throws away what was collected before it, which leaves the picture as the last
    // redraw made it. A target that was never cleared gives its whole recording.
    for (const DrawPrimitive& p : target.primitives()) {
        if (p.kind == DrawPrimitive::Kind::Clear)
            result.clear();
        else
            result.append(p);
    }
    return result;
}

// Takes in rotated texts too, so that a check that a text is absent covers both kinds.
QList<DrawPrimitive> textsOf(const QList<DrawPrimitive>& primitives)
{
    QList<DrawPrimitive> result;
    for (const DrawPrimitive& p : primitives)
        if (p.kind == DrawPrimitive::Kind::Text || p.kind == DrawPrimitive::Kind::RotatedText)
            result.append(p);
    return result;
}

// The index is the row, whose top lies at 6 * index millimetres. An empty entry marks a row
// without a text at the normal label position; 27 of the 38 have one. The wording is that of page
// 1, and page 2 words some rows differently.
const char* const labels[38] = {"Bodenprobe - Datensatz",
                                "Bodenprobe - Kennzeichnung",
                                "Probengüte",
                                "Geologische Bezeichnung",
                                "Bodenart",
                                "Kornform (für Kiesfraktion)",
                                "Kantenform (für Kiesfraktion)",
                                "Farbe (RAL-F2)",
                                "Relative Dichte (Lagerungsdichte)",
                                "Bodenzustand (Konsistenz)",
                                "Taschenpenetrometerwert   [kN/m²]",
                                "Kornverteilung: Siebanalyse",
                                "",
                                "Atterbergsche Zustandsgrenzen",
                                "Glühverlust",
                                "Glühverlustdifferenz",
                                "Trockendichte",
                                "Wassergehalt",
                                "Feststoffdichte",
                                "Lockerste Lagerung",
                                "Proctorversuch",
                                "Rüttelversuch",
                                "Kompress.versuch:",
                                "",
                                "",
                                "Einaxialer Druckversuch",
                                "",
                                "Rahmenscherversuch:",
                                "",
                                "",
                                "Dreiaxialversuch:",
                                "",
                                "",
                                "",
                                "Durchlässigkeitsversuch:",
                                "",
                                "",
                                "Weiterer Versuch"};

// A page over a fixture: samples K1 .. Kn (all active), each with its description.
struct Page
{
    explicit Page(int samples, const ComparisonPageKind& kind = ComparisonPageKind::planned())
    {
        f.main.environment().setProductName(QStringLiteral("PLOVA Bodenmechanik"));
        f.main.setPROJEKT(QStringLiteral("BV-2024.07"));
        // The number is padded to two digits because the page sorts identifications as text:
        // without the zero, K10 would come before K2. Up to 99 samples, text order and number
        // order therefore agree.
        for (int i = 1; i <= samples; ++i) {
            f.addSample(i, QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), true);
            f.set(QStringLiteral("E2"), i, QStringLiteral("BP"), Variant(QStringLiteral("P%1").arg(i)));
        }
        // Only creates the page. Loading is a separate step, so that a test can first reset what
        // it wants to observe, such as the progress history.
        page = std::make_unique<ComparisonPage>(f.main, kind, surfaces);
    }
    // The printer is set after loading, and its recording then holds just what the test itself
    // prints. Tests rely on this when they count lines or take the first text.
    void load()
    {
        page->Form_Load();
        page->setPrinter(&printer);
    }

    // The page receives references to the fixture and the surfaces. Members are destroyed in
    // reverse order, so the page has to stay declared after both.
    test::ComparisonFixture f;
    test::RecordingSurfaces surfaces;
    RecordingTarget printer{TargetKind::Printer};
    std::unique_ptr<ComparisonPage> page;
};

} // namespace

class TestComparisonPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The footer prints date and time, and the fixed
    // clock makes them 05.03.2026 and 14:07.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7))); }

    void samplesInIdentificationOrder();
    void progressValues_data();
    void progressValues();
    void noActiveSampleFailsTheLoad();
    void headerAndFooter_data();
    void headerAndFooter();
    void pageNumberSwitchOffAndEmptyComment();
    void labelsAtTheirPositions_data();
    void labelsAtTheirPositions();
    void labelsOnScreenFromTheTop();
    void unitsPerPage();
    void matrixWidthAndHorizontalBar_data();
    void matrixWidthAndHorizontalBar();
    void matrixRulesForTwoSamples();
    void verticalBarMovesLabelsAndMatrix();
    void horizontalBarMovesOnlyTheMatrix();
    void printedColumnsFollowTheScrollPosition_data();
    void printedColumnsFollowTheScrollPosition();
    void titleStrip();
    void checkBoxes();
    void kontextSwitchesHeaderOff();
    void manySamplesDraw();
};

// The order is that of text and not of numbers: A10 comes before A7 because "1" sorts before "7".
// Inactive samples and the row with ID 0 stay out.
void TestComparisonPage::samplesInIdentificationOrder()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("B2"), true);
    f.addSample(2, QStringLiteral("A7"), true);
    f.addSample(3, QStringLiteral("A10"), true);
    f.addSample(4, QStringLiteral("A1"), false);
    // This row has AKT 1, so a filter on the active flag alone would let it through as a sample.
    f.db().execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (0,'M','Mehrfachauswertung',1)"));
    test::RecordingSurfaces surfaces;
    ComparisonPage page(f.main, ComparisonPageKind::planned(), surfaces);
    page.Form_Load();
    QCOMPARE(page.KENLISTE(), (QStringList{"A10", "A7", "B2"}));
    // The ids run parallel to the identifications, so the same index means the same sample in both
    // lists: A10 is 3, A7 is 2 and B2 is 1.
    QCOMPARE(page.IDLISTE(), (QList<qint32>{3, 2, 1}));
    // The columns on screen carry the identifications in that order.
    const QList<DrawPrimitive> texts = textsOf(sinceClear(surfaces.matrix));
    // Columns are 30 mm wide with the text 1 mm inside, which gives 1, 31 and 61.
    for (const auto& [ken, x] : {std::pair{"A10", 1.0}, {"A7", 31.0}, {"B2", 61.0}}) {
        const DrawPrimitive* p = findText(texts, QString::fromLatin1(ken));
        QVERIFY2(p, ken);
        QVERIFY2(near(p->p1, {x, 1}), qPrintable(describe(p->p1)));
    }
    QVERIFY(!findText(texts, QStringLiteral("M")));
    QVERIFY(!findText(texts, QStringLiteral("A1")));
    QVERIFY2(!f.main.scripted().unexpected(), qPrintable(f.main.scripted().unexpectedDescription()));
}

// The two pages share one progress scale: page 1 ends at 40 and page 2 goes on from 50.
void TestComparisonPage::progressValues_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("page 1") << 1 << QList<int>{5, 10, 20, 40};
    QTest::newRow("page 2") << 2 << QList<int>{50, 55, 70, 95};
}

void TestComparisonPage::progressValues()
{
    QFETCH(int, page);
    QFETCH(QList<int>, values);
    Page p(3, page == 1 ? ComparisonPageKind::planned() : ComparisonPageKind::carriedOutTests());
    // Drops what was recorded before the load, so that the comparison sees the values of Form_Load
    // alone.
    p.f.main.progress().clearHistory();
    p.load();
    QCOMPARE(p.f.main.progress().history(), values);
    QVERIFY(p.f.main.processEventsCalls() >= 4);
}

// Without an active sample Form_Load leaves by a VbError, which its caller has to handle.
void TestComparisonPage::noActiveSampleFailsTheLoad()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), false);
    test::RecordingSurfaces surfaces;
    ComparisonPage page(f.main, ComparisonPageKind::planned(), surfaces);
    QVERIFY_THROWS_EXCEPTION(VbError, page.Form_Load());
}

void TestComparisonPage::headerAndFooter_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("page 1") << 1;
    QTest::newRow("page 2") << 2;
}

// Checks the same header and footer on screen and on paper. Apart from the page number the texts
// are alike for both pages, and the identifications appear joined in sorted order.
void TestComparisonPage::headerAndFooter()
{
    QFETCH(int, page);
    test::ComparisonFixture f;
    f.main.environment().setProductName(QStringLiteral("PLOVA Bodenmechanik"));
    f.main.setPROJEKT(QStringLiteral("BV-2024.07"));
    f.main.setBEARBEITER(QStringLiteral("Dipl.-Ing. M. Albrecht"));
    f.addSample(1, QStringLiteral("B2"), true);
    f.addSample(2, QStringLiteral("A7"), true);
    f.addSample(3, QStringLiteral("A10"), true);
    f.setComment(QStringLiteral("Vergleich Auelehm"));
    test::RecordingSurfaces surfaces;
    ComparisonPage p(f.main, page == 1 ? ComparisonPageKind::planned() : ComparisonPageKind::carriedOutTests(),
                     surfaces);
    p.Form_Load();
    QCOMPARE(p.comment(), QStringLiteral("Vergleich Auelehm"));

    const QList<DrawPrimitive> screen = textsOf(sinceClear(surfaces.surface));
    for (const QString& text :
         {QStringLiteral("PLOVA Bodenmechanik"), QStringLiteral("Datensätze A10, A7, B2"),
          QStringLiteral("Vergleich Auelehm"), QStringLiteral("Projekt BV-2024.07"),
          QStringLiteral("Seite %1/2").arg(page), QStringLiteral("05.03.2026"), QStringLiteral("14:07")})
        QVERIFY2(findText(screen, text), qPrintable(text));
    // On screen 7.5 mm from the top and 15 mm from the side; on paper 15 mm from both.
    QVERIFY2(near(findText(screen, QStringLiteral("PLOVA Bodenmechanik"))->p1, {15, 7.5}),
             qPrintable(describe(findText(screen, QStringLiteral("PLOVA Bodenmechanik"))->p1)));
    RecordingTarget printer(TargetKind::Printer);
    p.setPrinter(&printer);
    // A first argument of 1 sends the output to the printer and 0 to the screen; labelColumn,
    // matrix and titleStrip follow the same convention.
    p.KOPFFUSSAUSGABE(1);
    const QList<DrawPrimitive> paper = printer.texts();
    QVERIFY(near(findText(paper, QStringLiteral("PLOVA Bodenmechanik"))->p1, {15, 15}));
    QVERIFY(findText(paper, QStringLiteral("Seite %1/2").arg(page)));
    QVERIFY(!f.main.scripted().unexpected());
}

void TestComparisonPage::pageNumberSwitchOffAndEmptyComment()
{
    Page p(2);
    p.load();
    QVERIFY(p.page->comment().isEmpty());
    // The first switch keeps header and footer on, the second drops the page number. The call also
    // redraws, so the surface can be checked at once.
    p.page->KONTEXT(true, false, 0xFFFFFF, 0xFFFFFF);
    const QList<DrawPrimitive> texts = textsOf(sinceClear(p.surfaces.surface));
    QVERIFY(findText(texts, QStringLiteral("Datensätze K01, K02")));
    for (const DrawPrimitive& t : texts)
        QVERIFY2(!t.text.contains(QStringLiteral("Seite")), qPrintable(t.text));
    // No comment line: the footer's texts and the header's title, identifications and project only.
    QVERIFY(!findText(texts, QString()));
}

// The label column must come out the same whatever the number of samples.
void TestComparisonPage::labelsAtTheirPositions_data()
{
    QTest::addColumn<int>("samples");
    QTest::newRow("one sample") << 1;
    QTest::newRow("ten samples") << 10;
}

void TestComparisonPage::labelsAtTheirPositions()
{
    QFETCH(int, samples);
    Page p(samples);
    p.load();
    // Prints the column moved 4 mm down, so its top lies at 36 + 4 = 40 mm on the sheet, the base
    // of all heights below.
    p.page->labelColumn(1, 0, 4);
    // On paper the whole column, at the picture's place (15/36 mm) plus 4 mm down.
    const QList<DrawPrimitive> texts = p.printer.texts();
    int drawn = 0;
    for (int row = 0; row < 38; ++row) {
        const QString label = QString::fromUtf8(labels[row]);
        if (label.isEmpty())
            continue;
        const DrawPrimitive* t = findText(texts, label);
        QVERIFY2(t, qPrintable(label));
        // The text stands 1 mm below the top of its row: row 0 at 41 mm, row 37 at 40 + 1 + 222 =
        // 263 mm.
        QVERIFY2(near(t->p1, {15 + 1.5, 40 + 1 + 6.0 * row}), qPrintable(label + describe(t->p1)));
        QCOMPARE(t->font.size, 9.0);
        ++drawn;
    }
    QCOMPARE(drawn, 27);
    // Row 12 has an empty entry in the table because its text is indented: 6 * 12 + 1 = 73 down,
    // but 24.5 from the left. Row 36 below is the same case, at 6 * 36 + 1 = 217.
    const DrawPrimitive* areometer = findText(texts, QStringLiteral("Aräometerversuch"));
    QVERIFY(areometer && near(areometer->p1, {15 + 24.5, 40 + 73}));
    const DrawPrimitive* indented = findText(texts, QStringLiteral("konstante Druckhöhe"));
    QVERIFY(indented && near(indented->p1, {15 + 7.5, 40 + 217}));
    // 38 row rules, then the nine frame lines; the printed column is 230 mm tall.
    const QList<DrawPrimitive> lines = p.printer.primitives(DrawPrimitive::Kind::Line);
    QCOMPARE(lines.size(), 38 + 9);
    // Each rule closes its row from below, so the first lies at 40 + 6 and the last at 40 + 6 * 38
    // = 268.
    QVERIFY(near(lines.at(0).p1, {15.5, 46}));
    QVERIFY(near(lines.at(37).p2, {15 + 53, 40 + 228}));
    // The last frame line starts half a millimetre above row 11, whose top is at 66, and so sets
    // the tests apart from the description rows.
    QVERIFY(near(lines.last().p1, {15.5, 40 + 65.5}));
    QVERIFY(!p.f.main.scripted().unexpected());
}

void TestComparisonPage::labelsOnScreenFromTheTop()
{
    Page p(3);
    p.load();
    const QList<DrawPrimitive> texts = textsOf(sinceClear(p.surfaces.label));
    const DrawPrimitive* first = findText(texts, QString::fromUtf8(labels[0]));
    QVERIFY(first && near(first->p1, {1.5, 1}));
    // The picture is 124 mm tall: the last rows stay out of view until scrolled.
    QVERIFY(findText(texts, QString::fromUtf8(labels[20])));
    QVERIFY(!findText(texts, QString::fromUtf8(labels[37])));
    QVERIFY(ScrollBarPlacement::isVisible(p.surfaces.vertical));
}

// The same rows carry different unit texts and partly different labels on the two pages, so each
// page is printed to its own recording and counted.
void TestComparisonPage::unitsPerPage()
{
    Page planned(2);
    planned.load();
    planned.page->labelColumn(1, 0, 0);
    Page carriedOut(2, ComparisonPageKind::carriedOutTests());
    carriedOut.load();
    carriedOut.page->labelColumn(1, 0, 0);
    // Counts texts with a square bracket. The penetrometer label has its unit inside the label
    // itself and would otherwise be counted as a separate one.
    auto units = [](const RecordingTarget& printer) {
        int count = 0;
        for (const DrawPrimitive& t : printer.texts())
            count += t.text.contains(QLatin1Char('[')) && !t.text.startsWith(QStringLiteral("Taschen")) ? 1 : 0;
        return count;
    };
    QCOMPARE(units(planned.printer), 5);
    QCOMPARE(units(carriedOut.printer), 22);
    QVERIFY(findText(planned.printer.texts(), QStringLiteral("Atterbergsche Zustandsgrenzen")));
    QVERIFY(findText(carriedOut.printer.texts(), QStringLiteral("Att. Zustandsgrenzen")));
    QVERIFY(findText(carriedOut.printer.texts(), QStringLiteral("Einax. Druckfestigkt. ")));
}

// The matrix needs 30 mm for each sample plus 8: 68 for two and 98 for three. Four need 128, which
// is more than the 126 available, so the picture stops there and the bar appears.
void TestComparisonPage::matrixWidthAndHorizontalBar_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("bar");
    QTest::newRow("2 samples") << 2 << 68.0 << false;
    QTest::newRow("3 samples") << 3 << 98.0 << false;
    QTest::newRow("4 samples") << 4 << 126.0 << true;
    QTest::newRow("5 samples") << 5 << 126.0 << true;
}

void TestComparisonPage::matrixWidthAndHorizontalBar()
{
    QFETCH(int, samples);
    QFETCH(double, width);
    QFETCH(bool, bar);
    Page p(samples);
    p.load();
    QVERIFY(qAbs(p.surfaces.placeMm(ComparisonPicture::Matrix).width() - width) < 1e-6);
    QCOMPARE(ScrollBarPlacement::isVisible(p.surfaces.horizontal), bar);
    if (bar) {
        const QRectF r = ScrollBarPlacement::rect(p.surfaces.horizontal);
        // The bar lies inside the picture and starts 5 mm above its lower edge.
        QVERIFY2(qAbs(r.top() - (124 - 5)) < 0.5, qPrintable(QString::number(r.top())));
    }
    // The G0 row of the matrix holds its width.
    const Variant xmax = p.f.db().scalar(QStringLiteral("SELECT [XMAX] FROM [G0] WHERE [ID]=0 AND [IDOBJEKT]=120"));
    // The stored width is that of the whole matrix and not of the visible part: five samples give
    // 158 although the picture stays at 126.
    QCOMPARE(xmax.toDouble(), 30.0 * samples + 8);
    // Drawing twice keeps one row per picture, and writes nothing when the row holds the frame
    // already (each write would cost a commit at every scroll step).
    const auto changes = [&] { return p.f.db().scalar(QStringLiteral("SELECT total_changes()")).toLong(); };
    // total_changes() counts the rows written since the connection was opened. It therefore also
    // notices an update that writes the same values again, which a comparison of the row's
    // contents would miss.
    const long before = changes();
    p.page->matrix(0, 0, 0);
    QCOMPARE(changes(), before);
    // Puts a wrong width into the row to show that the next drawing compares the frame with the
    // database and corrects it, instead of skipping the write because it has drawn before.
    p.f.db().execute(QStringLiteral("UPDATE [G0] SET [XMAX]=1 WHERE [ID]=0 AND [IDOBJEKT]=120"));
    p.page->matrix(0, 0, 0);
    QCOMPARE(p.f.db().scalar(QStringLiteral("SELECT [XMAX] FROM [G0] WHERE [ID]=0 AND [IDOBJEKT]=120")).toDouble(),
             30.0 * samples + 8);
    QCOMPARE(p.f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [G0] WHERE [IDOBJEKT]=120")).toLong(), 1);
    QCOMPARE(p.f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [G0] WHERE [IDOBJEKT]=110")).toLong(), 1);
}

// Two samples put the column rules at 30 and 60. The frame runs half a millimetre inside the outer
// edge, hence the ends at 59.5.
void TestComparisonPage::matrixRulesForTwoSamples()
{
    Page p(2);
    p.load();
    const QList<DrawPrimitive> lines = [&] {
        QList<DrawPrimitive> result;
        for (const DrawPrimitive& d : sinceClear(p.surfaces.matrix))
            if (d.kind == DrawPrimitive::Kind::Line)
                result.append(d);
        return result;
    }();
    auto has = [&](QPointF a, QPointF b) {
        for (const DrawPrimitive& l : lines)
            if (sameSegment(l, a, b))
                return true;
        return false;
    };
    QVERIFY(has({0, 6}, {59.5, 6}));
    QVERIFY(has({0, 0}, {60, 0}));
    QVERIFY(has({0, 0.5}, {59.5, 0.5}));
    // The recorded line may end at the picture's lower edge (124) or at its full length (228.5),
    // depending on where it was clipped; both are accepted.
    QVERIFY(has({30, 0}, {30, 124}) || has({30, 0}, {30, 228.5}));
    QVERIFY(has({60, 0}, {60, 124}) || has({60, 0}, {60, 228.5}));
    // The closing rule beside the last column rule.
    QVERIFY(has({59.5, 0.5}, {59.5, 124}) || has({59.5, 0.5}, {59.5, 228}));
}

// Moves the bar to its far end and calls the handler by hand. Labels and matrix are two pictures
// and have to be redrawn with the same shift, or the rows would no longer stand beside their
// labels.
void TestComparisonPage::verticalBarMovesLabelsAndMatrix()
{
    Page p(5);
    p.load();
    p.surfaces.vertical.setValue(10000);
    p.page->verticalBarChanged();
    const float labelShift = p.page->diagram(ComparisonPicture::Label)->frame().YVERSATZ;
    const float matrixShift = p.page->diagram(ComparisonPicture::Matrix)->frame().YVERSATZ;
    // The text of row 37 starts at 223 and the picture is 124 high, so a shift of roughly 100 is
    // the least that brings it into view.
    QVERIFY2(labelShift < -100, qPrintable(QString::number(labelShift)));
    QCOMPARE(matrixShift, labelShift);
    QCOMPARE(p.page->diagram(ComparisonPicture::Label)->frame().XVERSATZ, 0.0f);
    // The last row is in view on both, at the same height.
    const auto labelTexts = textsOf(sinceClear(p.surfaces.label));
    const DrawPrimitive* further = findText(labelTexts, QStringLiteral("Weiterer Versuch"));
    QVERIFY(further);
    QVERIFY(!findText(labelTexts, QString::fromUtf8(labels[0])));
    // 223 is the unscrolled height of the last label, 6 * 37 + 1, so on screen it stands at that
    // height plus the negative shift.
    QVERIFY2(qAbs(further->p1.y() - (223 + labelShift)) < 0.05, qPrintable(describe(further->p1)));
}

void TestComparisonPage::horizontalBarMovesOnlyTheMatrix()
{
    Page p(5);
    p.load();
    // A redraw would add to this recording, so an unchanged size afterwards proves that the label
    // picture was not touched.
    const int labelDrawn = p.surfaces.label.primitives().size();
    p.surfaces.horizontal.setValue(10000);
    p.page->horizontalBarChanged();
    QCOMPARE(p.surfaces.label.primitives().size(), labelDrawn);
    // For five samples this is 1.01 * 126 - 158 = -30.74.
    const float shift = p.page->diagram(ComparisonPicture::Matrix)->frame().XVERSATZ;
    // The matrix moves left by its width beyond 1.01 times the picture.
    QVERIFY2(qAbs(shift - (127.26f - 158.0f)) < 0.01f, qPrintable(QString::number(shift)));
    QCOMPARE(p.page->diagram(ComparisonPicture::Label)->frame().XVERSATZ, 0.0f);
    // The offset kept for printing is not the screen shift: it is -28 where the frame has moved by
    // -30.74.
    QCOMPARE(p.page->horizontalOffset(), -28.0f);
    // The column number counts from 0, so 1 means that printing starts with the second sample,
    // K02.
    QCOMPARE(p.page->firstPrintedColumn(), 1.0f);
    // On screen the first column lies left of the picture; the fifth is in view.
    const QList<DrawPrimitive> texts = textsOf(sinceClear(p.surfaces.matrix));
    QVERIFY(!findText(texts, QStringLiteral("K01")));
    const DrawPrimitive* fifth = findText(texts, QStringLiteral("K05"));
    // The fifth column's text lies at 30 * 4 + 1 = 121 before scrolling and at about 90.3 after
    // it. That of the first lands near -29.7, outside the picture.
    QVERIFY(fifth && near(fifth->p1, {121 + shift, 1}));
}

// A sheet takes at most four columns, starting where the screen is scrolled to. With ten samples
// the start can lie between 0 and 6, so half way is 3, which is K04. With four samples the whole
// set fits, and a moved bar must not push a column off the sheet.
void TestComparisonPage::printedColumnsFollowTheScrollPosition_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("3 samples") << 3 << 0 << QStringList{"K01", "K02", "K03"};
    QTest::newRow("5 at the left end") << 5 << 0 << QStringList{"K01", "K02", "K03", "K04"};
    QTest::newRow("5 at the right end") << 5 << 10000 << QStringList{"K02", "K03", "K04", "K05"};
    QTest::newRow("10 half way") << 10 << 5000 << QStringList{"K04", "K05", "K06", "K07"};
    QTest::newRow("4 moved by one click") << 4 << 200 << QStringList{"K01", "K02", "K03", "K04"};
}

void TestComparisonPage::printedColumnsFollowTheScrollPosition()
{
    QFETCH(int, samples);
    QFETCH(int, barValue);
    QFETCH(QStringList, printed);
    Page p(samples);
    p.load();
    p.surfaces.horizontal.setValue(barValue);
    // Setting the value moves just the bar; the handler turns it into the offset from which the
    // printed columns are chosen.
    p.page->horizontalBarChanged();
    p.page->matrix(1, 0, 4);
    QStringList identifications;
    for (const DrawPrimitive& t : p.printer.texts()) {
        // The matrix also prints the descriptions, which begin with P here, so the first letter is
        // enough to pick out the identifications.
        if (t.text.startsWith(QLatin1Char('K'))) {
            identifications.append(t.text);
            const int c = int(identifications.size()) - 1;
            // Printed columns always start at the left edge of the matrix, whichever sample comes
            // first: 70, 100, 130 and 160 mm across, and 36 + 4 + 1 = 41 mm down.
            QVERIFY2(near(t.p1, {69 + 1 + 30.0 * c, 40 + 1}), qPrintable(t.text + describe(t.p1)));
        }
    }
    QCOMPARE(identifications, printed);
    // The printed matrix is a 120 x 230 mm diagram: the last rows are printed too.
    int boxes = 0;
    // 226.5 is 6 * 37 + 4.5, the lower left corner of the box in row 37 of the first printed
    // column. Just one line of a box begins there, since the closing one ends there, so a count of
    // 1 means one box.
    for (const DrawPrimitive& l : p.printer.primitives(DrawPrimitive::Kind::Line))
        boxes += near(l.p1, {69 + 1, 40 + 226.5}) ? 1 : 0;
    QCOMPARE(boxes, 1);
    // Printing leaves the screen's scroll state alone.
    QCOMPARE(p.surfaces.horizontal.value(), barValue);
}

void TestComparisonPage::titleStrip()
{
    // Goes over pointers, so that the page kinds themselves are used and not copies of them.
    for (const ComparisonPageKind* kind : {&ComparisonPageKind::planned(), &ComparisonPageKind::carriedOutTests()}) {
        Page p(2, *kind);
        p.load();
        const QList<DrawPrimitive> screen = textsOf(sinceClear(p.surfaces.title));
        QCOMPARE(screen.size(), 1);
        QCOMPARE(screen.first().text, kind->title);
        QVERIFY(near(screen.first().p1, {0.5, 0.5}));
        QVERIFY(screen.first().font.bold);
        QCOMPARE(screen.first().font.size, 9.0);
        // Printed 5 mm lower: 30 + 5 + 0.5 gives 35.5, and 15 + 0.5 gives 15.5 across.
        p.page->titleStrip(1, 0, 5);
        QVERIFY2(near(p.printer.texts().first().p1, {15.5, 35.5}), qPrintable(describe(p.printer.texts().first().p1)));
    }
}

// The point given to CHECK is the lower left corner of a box of 3 mm, drawn upwards, so y 20
// reaches up to 17. Flag 1 alone adds a tick of two lines; 2 and -1 look the same as 0.
void TestComparisonPage::checkBoxes()
{
    Page p(1);
    p.load();
    RecordingTarget& m = p.surfaces.matrix;
    // The order matters: 2 comes straight after 1, so the width check on its first line shows that
    // the thick pen of the tick was put back.
    for (const qint16 flag : {qint16(0), qint16(1), qint16(2), qint16(-1)}) {
        m.clearRecording();
        p.page->CHECK(10, 20, flag);
        const QList<DrawPrimitive> lines = m.primitives(DrawPrimitive::Kind::Line);
        QCOMPARE(lines.size(), flag == 1 ? 6 : 4);
        QVERIFY(sameSegment(lines.at(0), {10, 20}, {10, 17}));
        QVERIFY(sameSegment(lines.at(1), {10, 17}, {13, 17}));
        QVERIFY(sameSegment(lines.at(2), {13, 17}, {13, 20}));
        QVERIFY(sameSegment(lines.at(3), {13, 20}, {10, 20}));
        QCOMPARE(lines.at(0).drawWidth, 1);
        if (flag == 1) {
            // The tick starts half way up the left side, touches the lower edge 1 mm in and ends
            // in the upper right corner.
            QVERIFY(sameSegment(lines.at(4), {10, 18.5}, {11, 20}));
            QVERIFY(sameSegment(lines.at(5), {11, 20}, {13, 17}));
            QVERIFY(lines.at(4).drawWidth > 1);
        }
    }
    // After a tick the thin line is back.
    m.clearRecording();
    p.page->CHECK(10, 20, 0);
    QCOMPARE(m.primitives(DrawPrimitive::Kind::Line).first().drawWidth, 1);
}

void TestComparisonPage::kontextSwitchesHeaderOff()
{
    Page p(2);
    p.load();
    p.page->KONTEXT(false, true, 0x00C0C0C0, 0x00E0E0E0);
    QVERIFY(!p.page->HBOKF());
    QVERIFY(p.page->HBOKFS());
    QVERIFY(sinceClear(p.surfaces.surface).isEmpty());
    // The third argument colours the window behind the pictures and the fourth the three pictures
    // themselves.
    QCOMPARE(p.surfaces.surface.backColor(), 0x00C0C0C0);
    for (ComparisonPicture picture : {ComparisonPicture::Title, ComparisonPicture::Label, ComparisonPicture::Matrix})
        QCOMPARE(p.surfaces.target(picture).backColor(), 0x00E0E0E0);
    // The pictures are drawn anew.
    QVERIFY(findText(textsOf(sinceClear(p.surfaces.title)), QStringLiteral("Vorgesehene Versuche")));
    QVERIFY(findText(textsOf(sinceClear(p.surfaces.matrix)), QStringLiteral("K01")));
}

// The limit follows from 30 * samples + 8: 1091 samples give 32738, which still fits below 32767,
// and 1092 give 32768. The 1100 used here need 33008.
void TestComparisonPage::manySamplesDraw()
{
    // Beyond 1091 samples a 16-bit width would overflow; the matrix draws and prints its four columns.
    test::ComparisonFixture f;
    // One transaction around all the inserts, because otherwise each of the 1100 would be
    // committed by itself and slow the test down.
    f.db().beginTransaction();
    for (int i = 1; i <= 1100; ++i)
        f.addSample(i, QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), true);
    f.db().commitTransaction();
    test::RecordingSurfaces surfaces;
    ComparisonPage page(f.main, ComparisonPageKind::planned(), surfaces);
    page.Form_Load();
    QCOMPARE(page.IDLISTE().size(), 1100);
    QVERIFY2(!f.main.scripted().unexpected(), qPrintable(f.main.scripted().unexpectedDescription()));
    surfaces.horizontal.setValue(10000);
    page.horizontalBarChanged();
    // At the right end the last four columns remain, so the first printed one is 1100 - 4 = 1096
    // counted from 0, which is S1097.
    QCOMPARE(page.firstPrintedColumn(), 1096.0f);
    RecordingTarget printer(TargetKind::Printer);
    page.setPrinter(&printer);
    page.matrix(1, 0, 4);
    QStringList printed;
    // No filter is needed here: these samples have no description rows, so the identifications are
    // the only texts in the printed matrix.
    for (const DrawPrimitive& t : printer.texts())
        printed.append(t.text);
    QCOMPARE(printed, (QStringList{"S1097", "S1098", "S1099", "S1100"}));
    QVERIFY(!f.main.scripted().unexpected());
}

// The surfaces contain real scroll bars, which are widgets and need an application object before
// they are created; this main function sets one up ahead of the tests.
QTEST_MAIN(TestComparisonPage)
#include "tst_comparisonpage.moc"
