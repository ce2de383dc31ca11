/*
 * Checks that SKALEN draws the texts, polylines and arcs stored in the database along with a
 * diagram, and renders a full sheet to PNG and PDF. Most tests write a frame row to G0 and content
 * rows to G1, G2_1, G2_2 or G3, switch the axes off, call SKALEN and then inspect the primitives
 * recorded by the fixture's target. The rows must be in place before SKALEN runs, since that call
 * does the drawing. The sheet test instead draws the same content on a picture and on a printer
 * target.
 */
#include "DiagramFixture.h"

#include "TestOutput.h"
#include "drawing/clsTABELLE.h"
#include "platform/Colors.h"
#include "platform/PictureBoxTarget.h"
#include "platform/PrinterTarget.h"

#include <QDir>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// Diagram 11 of sample 1: plot area (10, 10) to (110, 110) on an A4 target, one world unit per mm,
// y downwards.
void writeFrame(Connection& db, qint32 id = 1, int diagram = 11)
{
    // On a sheet of 210 by 297 the margins leave 210 - 10 - 100 = 100 in width and 297 - 10 - 187
    // = 100 in height for a range of 0 to 100 each way. A stored point (20, 20) therefore has to
    // appear at (30, 30), which is how the expected coordinates in the tests come about.
    db.execute(QStringLiteral("INSERT INTO [G0] ([ID], [IDOBJEKT], [RL], [RR], [RO], [RU], [XMIN], [XMAX], [YMIN], "
                              "[YMAX], [MX], [MY], [OX], [OY]) VALUES (?, ?, 10, 100, 10, 187, 0, 100, 0, 100, 1, 1, "
                              "1, -1)"),
               {Variant(id), Variant(qint16(diagram))});
}

// Writes under sample 1 and diagram 11, whatever ID the frame row has. An empty face and a size of
// 0 mean that the text brings no font of its own, and colour is an index for QBColor, not an RGB
// value.
void addText(Connection& db, int ken, int number, const QString& face, int size, bool bold, int colour, double x,
             double y, const QString& text, int angle = 0)
{
    db.execute(QStringLiteral("INSERT INTO [G1] ([ID], [IDOBJEKT], [KEN], [LFDNR], [SA], [SG], [SF], [FB], [XP], [YP], "
                              "[TXT], [WI], [ARX], [ARY]) VALUES (1, 11, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
               {Variant(qint32(ken)), Variant(qint16(number)), Variant(face), Variant(qint16(size)),
                Variant(qint16(bold ? 1 : 0)), Variant(qint32(colour)), Variant(x), Variant(y), Variant(text),
                Variant(qint16(angle))});
}

// Writes the header row of a polyline: line, symbol and label settings without coordinates. The
// points come from addPoint and are tied to it by number, so a polyline without such calls has
// nothing to draw.
void addPolyline(Connection& db, int number, int colour, double width, const QString& label = {}, int marks = 0)
{
    db.execute(
        QStringLiteral("INSERT INTO [G2_1] ([ID], [IDOBJEKT], [KEN], [LFDNR], [TXT], [LA], [FB], [LB], [PSTYP], "
                       "[PSIT], [PNR], [LAGETEXT], [LAGEPFEIL]) VALUES (1, 11, 0, ?, ?, 0, ?, ?, 3, -3, 0, 1, ?)"),
        {Variant(qint16(number)), Variant(label), Variant(qint32(colour)), Variant(width), Variant(qint16(marks))});
}

// polyline has to equal the number given to addPolyline. number sets the place of the point along
// the line and counts from 0; a KEN other than W keeps the row out of the drawn line.
void addPoint(Connection& db, int polyline, int number, double x, double y, const QString& ken = QStringLiteral("W"))
{
    db.execute(QStringLiteral("INSERT INTO [G2_2] ([ID], [IDOBJEKT], [KEN], [LFDNR], [PKTNR], [PX], [PY]) "
                              "VALUES (1, 11, ?, ?, ?, ?, ?)"),
               {Variant(ken), Variant(qint16(polyline)), Variant(qint16(number)), Variant(x), Variant(y)});
}

// The angles al1 and al2 are in degrees, unlike the radians that KREIS receives in drawSheet. Both
// at 0 mean a full circle, and an end of 0 after a larger start means the full turn.
void addArc(Connection& db, int number, double x, double y, double r, double al1, double al2, int marks = 0,
            int colour = 0)
{
    db.execute(
        QStringLiteral("INSERT INTO [G3] ([ID], [IDOBJEKT], [KEN], [LFDNR], [LA], [FB], [LB], [MPX], [MPY], [R], "
                       "[AL1], [AL2], [LAGEPFEIL]) VALUES (1, 11, 0, ?, 0, ?, 0, ?, ?, ?, ?, ?, ?)"),
        {Variant(qint16(number)), Variant(qint32(colour)), Variant(x), Variant(y), Variant(r), Variant(al1),
         Variant(al2), Variant(qint16(marks))});
}

// Takes away the axis minima and switches both axes off, so that SKALEN adds no primitives of its
// own and the tests can count exactly what came from the stored rows. It has to run before SKALEN.
void setUp(clsGRAFIK& d)
{
    d.setELXMIN(Variant());
    d.setELYMIN(Variant());
    d.setEAXEX(0);
    d.setEAXEY(0);
}

} // namespace

// Each test builds its own DiagramFixture, so rows, recorded primitives and dialogs do not carry
// over from one test to the next.
class TestStored : public QObject
{
    Q_OBJECT

private slots:
    void textsWithTheirFonts();
    void polylineThroughItsPoints();
    void polylineWithoutPoints();
    void pointNumbersWithAGap();
    void arcsOfAFullAndAPartTurn();
    void contentOfTheActiveSampleOnAComparisonPage();
    void rendersSheetToPngAndPdf();
};

void TestStored::textsWithTheirFonts()
{
    DiagramFixture f;
    writeFrame(f.db());
    addText(f.db(), 0, 1, QString(), 0, false, 0, 20, 20, QStringLiteral("erster"));
    addText(f.db(), 0, 2, QStringLiteral("Arial"), 12, true, 4, 20, 40, QStringLiteral("zweiter"));
    // This row differs in KEN, 1 instead of 0, and must not be drawn, which is why two texts are
    // expected from three rows.
    addText(f.db(), 1, 3, QString(), 0, false, 0, 20, 60, QStringLiteral("fremd"));
    // Starts with a colour other than 0, so the check for 0 at the end proves that SKALEN has set
    // it back and not merely left it alone.
    f.target->setForeColor(Colors::QBColor(2));
    setUp(*f.diagram);
    f.diagram->SKALEN(0);

    const auto texts = f.texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0].text, QStringLiteral("erster"));
    QVERIFY(samePoint(texts[0].p1, QPointF(30, 30)));
    // The stored size of 0 is replaced by the default of 8 instead of being passed on.
    QCOMPARE(texts[0].font.size, 8.0);
    QCOMPARE(texts[1].text, QStringLiteral("zweiter"));
    QVERIFY(samePoint(texts[1].p1, QPointF(30, 50)));
    QCOMPARE(texts[1].font.name, QStringLiteral("Arial"));
    QCOMPARE(texts[1].font.size, 12.0);
    QVERIFY(texts[1].font.bold);
    QCOMPARE(texts[1].color, Colors::QBColor(4));
    // Afterwards the default font.
    QCOMPARE(f.target->font().name, QStringLiteral("Arial"));
    // The last text drawn was 12 point, bold and coloured, so these checks fail if its settings
    // leak into whatever is drawn next.
    QCOMPARE(f.target->font().size, 8.0);
    QVERIFY(!f.target->font().bold);
    QCOMPARE(f.target->foreColor(), 0);
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
}

void TestStored::polylineThroughItsPoints()
{
    DiagramFixture f;
    writeFrame(f.db());
    addPolyline(f.db(), 1, 2, 0.5);
    // The points are inserted in the order 2, 0, 1 on purpose for this check: the line must follow
    // the point numbers, not the order of the rows.
    addPoint(f.db(), 1, 2, 60, 20);
    addPoint(f.db(), 1, 0, 20, 20);
    addPoint(f.db(), 1, 1, 40, 50);
    addPoint(f.db(), 1, 3, 90, 90, QStringLiteral("X")); // not a drawn point
    setUp(*f.diagram);
    f.diagram->SKALEN(0);

    const auto lines = f.lines();
    QCOMPARE(lines.size(), 2);
    // Point 0 at (20, 20) and point 1 at (40, 50) are each shifted by the margin of 10. Three
    // points give two segments, so the line is not closed.
    QVERIFY(sameSegment(lines[0], QPointF(30, 30), QPointF(50, 60)));
    QVERIFY(sameSegment(lines[1], QPointF(50, 60), QPointF(70, 30)));
    QCOMPARE(lines[0].color, Colors::QBColor(2));
    QCOMPARE(lines[0].drawWidth, 2);
    // Symbols on every point: drawn through POLYGON with the row's settings.
    QCOMPARE(f.target->primitives(DrawPrimitive::Kind::Circle).size(), 3);
    // The stored width of 0.5 led to a draw width of 2 above; afterwards the width is back at 1
    // and the colour at 0.
    QCOMPARE(f.target->drawWidth(), 1);
    QCOMPARE(f.target->foreColor(), 0);
}

// The header row has a label, but without points there is no place to put it, so neither line nor
// label nor symbol may appear, and no error is raised.
void TestStored::polylineWithoutPoints()
{
    DiagramFixture f;
    writeFrame(f.db());
    addPolyline(f.db(), 1, 2, 0.5, QStringLiteral("leer"));
    setUp(*f.diagram);
    f.diagram->SKALEN(0);
    QVERIFY(f.target->primitives().isEmpty());
}

// Three points fill the places 0 to 2, so the stored number 3 falls outside and number 0 is never
// filled. The resulting error 9, subscript out of range in VB, is shown as a message and does not
// stop the line from being drawn.
void TestStored::pointNumbersWithAGap()
{
    DiagramFixture f;
    writeFrame(f.db());
    addPolyline(f.db(), 1, 0, 0);
    addPoint(f.db(), 1, 1, 20, 20);
    addPoint(f.db(), 1, 2, 40, 20);
    addPoint(f.db(), 1, 3, 60, 20);
    setUp(*f.diagram);
    // The answer has to be queued before SKALEN, because the message comes up during that call.
    f.dialogs().queueMessage(MsgResult::Ok);
    f.diagram->SKALEN(0);
    QCOMPARE(f.dialogs().messages().size(), 1);
    QCOMPARE(f.dialogs().lastMessage().title, QStringLiteral("Skalen"));
    QVERIFY(f.dialogs().lastMessage().text.startsWith(QStringLiteral("VB-Fehler:9\r\n")));
    // Point 0 has no row and lies at (0, 0); points 1 and 2 are in place.
    const auto lines = f.lines();
    // The first segment runs from the unfilled point 0 to point 1, so the stored points 1 and 2
    // form the second one, at index 1.
    QCOMPARE(lines.size(), 2);
    QVERIFY(sameSegment(lines[1], QPointF(30, 30), QPointF(50, 30)));
}

// Equal angles of 0 must come out as a Circle primitive and not as an arc of no length, while 90
// to 0 must become an Arc. Both share the centre (50, 50), drawn at (60, 60), and are told apart
// by radius 20 and 30.
void TestStored::arcsOfAFullAndAPartTurn()
{
    DiagramFixture f;
    writeFrame(f.db());
    addArc(f.db(), 1, 50, 50, 20, 0, 0);
    addArc(f.db(), 2, 50, 50, 30, 90, 0, 0, 4);
    setUp(*f.diagram);
    f.diagram->SKALEN(0);

    const auto circles = f.target->primitives(DrawPrimitive::Kind::Circle);
    QCOMPARE(circles.size(), 1);
    QVERIFY(samePoint(circles[0].p1, QPointF(60, 60)));
    QVERIFY(near(circles[0].radius, 20));
    const auto arcs = f.target->primitives(DrawPrimitive::Kind::Arc);
    QCOMPARE(arcs.size(), 1);
    QVERIFY(near(arcs[0].radius, 30));
    QCOMPARE(arcs[0].color, Colors::QBColor(4));
    // With y downwards the arc from 90 degrees to the full turn covers three quarters of the circle.
    double sweep = arcs[0].endAngle - arcs[0].startAngle;
    // The end angle can be smaller than the start when the arc passes through 0. Adding one turn
    // gives the true sweep, here 270 degrees or 1.5 pi.
    if (sweep < 0)
        sweep += 2 * M_PI;
    QVERIFY2(near(sweep, 1.5 * M_PI, 1e-4), qPrintable(QString::number(sweep)));
    QCOMPARE(f.target->foreColor(), 0);
}

// The frame is stored under ID 0 and selected with setEID(0), while addText writes its row under
// ID 1. The text must still appear, so the content is read from the active sample and not from the
// ID of the page.
void TestStored::contentOfTheActiveSampleOnAComparisonPage()
{
    DiagramFixture f;
    writeFrame(f.db(), 0);
    addText(f.db(), 0, 1, QString(), 0, false, 0, 20, 20, QStringLiteral("aktiv"));
    f.diagram->setEID(0);
    setUp(*f.diagram);
    f.diagram->SKALEN(0);
    const auto texts = f.texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("aktiv"));
}

namespace {

// Lets the table cells below mix strings, numbers and empty Variants in one braced list, each
// converted to Variant on its own.
QList<Variant> column(std::initializer_list<Variant> values)
{
    return QList<Variant>(values);
}

// An A4 sheet: a diagram with stored texts, a polyline and arcs, drawn arcs and circles, a ruled
// table and the four construction symbols.
void drawSheet(FakeMainServices& main, DrawTarget& target)
{
    {
        // The inner block ends the life of the diagram before the table starts to draw on the same
        // target.
        clsGRAFIK d(main);
        d.setEOBJEKT(&target);
        d.setEXDL(15);
        d.setEYDO(15);
        d.setELX(180);
        d.setELY(110);
        // These lists replace the range that the frame row of the sheet test leaves out. They
        // offer one choice each: x from 0 to 100 in 5 intervals of 20, and y from 0 to 60 in 6
        // intervals of 10.
        d.setELXMIN(Variant(QList<Variant>{Variant(0.0), Variant(100.0)}));
        d.setELXDIFF(Variant(QList<Variant>{Variant(100.0)}));
        d.setELXIT(Variant(QList<Variant>{Variant(5.0)}));
        d.setELXGIT(Variant(QList<Variant>{Variant(5.0)}));
        d.setELYMIN(Variant(QList<Variant>{Variant(0.0), Variant(60.0)}));
        d.setELYDIFF(Variant(QList<Variant>{Variant(60.0)}));
        d.setELYIT(Variant(QList<Variant>{Variant(6.0)}));
        d.setELYGIT(Variant(QList<Variant>{Variant(3.0)}));
        d.setETEXTX(QStringLiteral("Abstand x [m]"));
        d.setETEXTY(QStringLiteral("Tiefe z [m]"));
        d.SKALEN(0);

        // The settings stay in force for the calls that follow, so each group sets its own width
        // and colour, and the line with zeros after it restores the defaults.
        d.LINIENEINSTELLUNGEN(0, 0.3f, Colors::QBColor(1));
        // An end angle equal to the start angle of 0 stands for the full circle, as it does with
        // the stored arcs.
        float full = 0;
        d.KREIS(80, 30, 12, 0, full, 0, 0);
        // KREIS works in radians, so this is half a turn and the next one a quarter.
        float end = 3.1415927f;
        d.KREIS(20, 30, 10, 0, end, 3, 0);
        float quarter = 1.5707964f;
        d.KREIS(50, 10, 8, 0, quarter, 4, -1);
        // With radius 45 around y = 30 this circle reaches from -15 to 75 and so leaves the y
        // range of 0 to 60 at the top and the bottom.
        float big = 0;
        d.KREIS(50, 30, 45, 0, big, 0, 0);
        d.LINIENEINSTELLUNGEN(0, 0, 0);

        d.LINIENEINSTELLUNGEN(0, 0.2f, Colors::QBColor(8));
        d.GELAENDESCHRAFFUR(5, 55, 1.5f, 12, 0, 2);
        d.LINIENEINSTELLUNGEN(0, 0.2f, Colors::QBColor(1));
        d.KOTENDREIECK(60, 50, 4, 0, 1, 1);
        d.LASTFLAECHEN({10, 40}, {40, 40}, {{20, 30}, {0, 0}, {10, 10}, {5, 5}}, 6);
        d.SCHNITTKRAFT(70, 45, 95, 55, 8, 1, 1);
        d.LINIENEINSTELLUNGEN(0, 0, 0);
    }

    clsTABELLE table(main.dialogs());
    table.setEOBJEKT(&target);
    table.setEXDL(15);
    table.setEYDO(150);
    // The table has four columns, and ELSB, ELGIT, ELA, ELFORMAT and ELMW hold one entry for each,
    // matched by position. A new column needs an entry in all of them and in every block of cells.
    // An empty Variant leaves an entry unset while keeping its place.
    table.setELSB(Variant(QList<Variant>{Variant(25.0), Variant(30.0), Variant(30.0), Variant(20.0)}));
    table.setELGIT(Variant(QList<Variant>{Variant(2.0), Variant(1.0), Variant(1.0), Variant()}));
    table.setELGITLEER(Variant(QList<Variant>{Variant(0.0), Variant(1.0), Variant(0.0)}));
    table.setELA(Variant(QList<Variant>{Variant(0.0), Variant(3.0), Variant(3.0), Variant(1.0)}));
    table.setELFORMAT(Variant(QList<Variant>{Variant(), Variant("0.00"), Variant("0.0"), Variant("SYMBOL")}));
    table.setELMW(Variant(QList<Variant>{Variant(), Variant(1.0), Variant(1.0), Variant()}));
    table.setEZA(1.4f);
    table.SCHRIFTEINSTELLUNGEN(QString(), 9, false, false, false, 0);
    table.LINIENEINSTELLUNGEN(0, 0.2f, 0);
    TableCells header{column({"Probe", ""}), column({"Scherversuch", "{g,1}j [°]"}), column({"", "c [kN/m{h,1}2]"}),
                      column({"Symbol", ""})};
    table.TABELLE(header, 0);
    TableCells body{column({"P1", "P2", "P3", "P4"}), column({32.5, 30.25, 28.0, 35.125}),
                    column({5.0, 12.5, 0.0, 8.0}), column({qint16(3), qint16(1), qint16(5), qint16(6)})};
    table.TABELLE(body, 1);
    // The blocks go out as header, body and statistics with the second argument counting 0, 1, 2.
    // Every column of a block has the same number of cells, so the number columns are padded with
    // empty Variants next to the three row labels.
    TableCells statistics{column({"Mittelwert", "Standardabw.", "Variationskoeff."}),
                          column({Variant(), Variant(), Variant()}), column({Variant(), Variant(), Variant()}),
                          column({"", "", ""})};
    table.TABELLE(statistics, 2);
    table.TITEL(QStringLiteral("Tabelle 1: Scherparameter"));
    table.FUSSNOTE(QStringLiteral("{c,42} eine 0 ergibt keinen Mittelwert"));
}

} // namespace

void TestStored::rendersSheetToPngAndPdf()
{
    DiagramFixture f;
    // No range or scale is stored here, so the lists set in drawSheet decide the axes. The margins
    // leave 180 - 15 - 5 = 160 in width and 110 - 5 - 15 = 90 in height. OY is 1, the opposite of
    // the value that writeFrame uses for y downwards.
    f.db().execute(QStringLiteral("INSERT INTO [G0] ([ID], [IDOBJEKT], [RL], [RR], [RO], [RU], [OX], [OY]) VALUES "
                                  "(1, 11, 15, 5, 5, 15, 1, 1)"));
    addText(f.db(), 0, 1, QStringLiteral("Arial"), 10, true, 4, 5, 58, QStringLiteral("Geländeoberkante"));
    addText(f.db(), 0, 2, QString(), 9, false, 1, 70, 20, QStringLiteral("{g,1}s{t,1}z = {g,1}g{c,183}z"), 30);
    addPolyline(f.db(), 1, 2, 0.4, QStringLiteral("Linie"), 1);
    addPoint(f.db(), 1, 0, 5, 15);
    addPoint(f.db(), 1, 1, 30, 25);
    addPoint(f.db(), 1, 2, 55, 18);
    addArc(f.db(), 1, 30, 15, 6, 0, 0, 0, 5);
    addArc(f.db(), 2, 85, 40, 10, 45, 270, 1, 12);

    const QString folder = testOutputDir();
    QDir().mkpath(folder);
    PictureBoxTarget picture;
    // Gives the picture the size of an A4 sheet in twips, so that the positions in drawSheet,
    // which are laid out for A4, fit on it.
    picture.setGeometryTwips(0, 0, 210 * TwipsPerMillimetre, 297 * TwipsPerMillimetre);
    drawSheet(f.main, picture);
    QVERIFY(picture.image().save(folder + QStringLiteral("/stored_sheet.png")));
    {
        // The block makes sure that the printer target is finished and destroyed before the size
        // of its file is read.
        PrinterTarget printer(folder + QStringLiteral("/stored_sheet.pdf"));
        drawSheet(f.main, printer);
        printer.endDoc();
    }
    // The size shows that something was written, not that it looks right. After a change to the
    // drawing code the two saved files have to be looked at.
    QVERIFY(QFileInfo(folder + QStringLiteral("/stored_sheet.pdf")).size() > 1000);
    // SKALEN reports errors as messages instead of throwing, as the test with the gap shows, so a
    // failure while drawing would go unnoticed without this check.
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
}

// QTEST_MAIN creates the application object before the tests run, which the drawing on pictures
// and fonts needs. The moc file is included below because the test class is defined in this source
// file.
QTEST_MAIN(TestStored)
#include "tst_stored.moc"
