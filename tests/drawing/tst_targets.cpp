/*
 * Checks the targets that drawings go to: one that records, a picture box and a printer that
 * writes PDF files. The first tests cover units, pen width, current position and fonts, largely by
 * reading back recorded primitives. The printer tests follow pages from beginDoc and endDoc into a
 * file, singly or gathered between beginRun and endRun, and make the write fail or stop to see
 * that an earlier file survives. The last test sends one drawing through clsGRAFIK to a picture
 * and a printer and looks for its words in the PDF.
 */
#include "DrawingFixture.h"

#include "FileSizeLimit.h"
#include "PdfText.h"
#include "TestOutput.h"
#include "drawing/clsGRAFIK.h"
#include "platform/FileSystem.h"
#include "platform/FontMapping.h"
#include "platform/LanguageText.h"
#include "platform/PictureBoxTarget.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace plova;

namespace {

// The test drawing: a diagram 120 x 80 mm at (40, 50) with a 10 mm plot margin, its outline, lines that
// leave the plot area, a Greek text and a plain text at known places.
void drawFrame(test::DrawingMainServices& main, DrawTarget& target)
{
    clsGRAFIK g(main);
    g.setEOBJEKT(&target);
    g.setEXDL(40);
    g.setEYDO(50);
    g.setELX(120);
    g.setELY(80);
    clsGRAFIK::CoordinateFrame f;
    f.OX = 1;
    f.OY = -1;
    // The 120 x 80 mm of the diagram less 10 mm on each side leave 100 x 60 mm, which XMAX = 100
    // and YMAX = 60 fill at a scale of 1.
    f.RL = f.RR = f.RO = f.RU = 10;
    f.XMAX = 100;
    f.YMAX = 60;
    f.MX = f.MY = 1;
    g.setFrame(f);
    g.LINIENEINSTELLUNGEN(0, 0.4f, 0);
    g.LINIE(40, 50, 160, 50, std::nullopt, 1);
    g.LINIE(160, 50, 160, 130, std::nullopt, 1);
    g.LINIE(160, 130, 40, 130, std::nullopt, 1);
    g.LINIE(40, 130, 40, 50, std::nullopt, 1);
    g.LINIENEINSTELLUNGEN(0, 0, 0x0000FF);
    // Plot area outline and two diagonals that run far beyond it.
    g.LINIE(50, 60, 150, 60, std::nullopt, 0);
    g.LINIE(150, 60, 150, 120, std::nullopt, 0);
    g.LINIE(150, 120, 50, 120, std::nullopt, 0);
    g.LINIE(50, 120, 50, 60, std::nullopt, 0);
    g.LINIE(0, 0, 200, 200, std::nullopt, 0);
    g.LINIE(0, 200, 200, 40, std::nullopt, 0);
    g.SCHRIFTEINSTELLUNGEN(QString(), 12, false, false, false, 0);
    g.TEXT(60, 70, QStringLiteral("{g,1}s{t,3}max = 250 kN/m²"), 0, 0, 0, 0);
    // frameRendersToPngAndPdf looks for this word at (60, 100) mm and measures it at 12 points.
    // Its text, its place and the font size set above must be changed together with that test.
    g.TEXT(60, 100, QStringLiteral("Probe"), 0, 0, 0, 0);
}

} // namespace

class TestTargets : public QObject
{
    Q_OBJECT

private slots:
    void scaleModesConvertThroughMillimetres();
    void userScaleStartsAtItsOrigin();
    void drawWidthTakesWholePixels_data();
    void drawWidthTakesWholePixels();
    void linesMoveTheCurrentPosition();
    void printWritesFromTheCellTopAndAdvances();
    void symbolFaceWritesGreekLetters_data();
    void symbolFaceWritesGreekLetters();
    void windows1252Codes_data();
    void windows1252Codes();
    void arcWithEqualAnglesDrawsNothing();
    void pictureBoxKeepsItsDrawing();
    void pictureBoxPlacesChildrenInMillimetres();
    void printerWritesOneA4PageAndKillDocDropsIt();
    void jobsIntoOneFileAreItsPagesInTurn();
    void runWritesTheFileOnceAtItsEnd();
    void fileThatCannotBeFinishedSaysWhyAndLeavesNone_data();
    void fileThatCannotBeFinishedSaysWhyAndLeavesNone();
    void writeProtectedFileIsRefused();
    void runStoppedInItsLastPhaseLeavesTheFile_data();
    void runStoppedInItsLastPhaseLeavesTheFile();
    void frameRendersToPngAndPdf();
};

void TestTargets::scaleModesConvertThroughMillimetres()
{
    // 5670 x 2835 twips are 100 x 50 mm. With 1440 twips and 96 pixels to the inch a pixel is 15
    // twips, hence 5670 / 15 = 378 and 2835 / 15 = 189 pixels. Another scale mode expresses the
    // same area in other units and does not resize it.
    RecordingTarget target(TargetKind::PictureBox, QSizeF(5670, 2835), 96);
    QCOMPARE(target.scaleMode(), ScaleMode::Millimetres);
    QVERIFY(std::abs(target.scaleWidth() - 100.0) < 0.2);
    QVERIFY(std::abs(target.pixelsPerUnitX() - 96 / 25.4) < 1e-9);
    target.setScaleMode(ScaleMode::Twips);
    QVERIFY(std::abs(target.pixelsPerUnitX() - 96 / 25.4 / TwipsPerMillimetre) < 1e-9);
    target.setScaleMode(ScaleMode::Pixels);
    QCOMPARE(target.scaleWidth(), 378.0);
    QCOMPARE(target.scaleHeight(), 189.0);
}

void TestTargets::userScaleStartsAtItsOrigin()
{
    RecordingTarget target(TargetKind::PictureBox, QSizeF(5670, 5670), 96);
    // The corner adds the present width and height to the new origin, so a unit stays a millimetre
    // and only the zero point moves: from 10 to 20 are 10 mm, 10 * 96 / 25.4 = 37.8 pixels. A
    // primitive keeps its user coordinates in p1 and the pixels in pixel1.
    target.setScale(10, 20, 10 + target.scaleWidth(), 20 + target.scaleHeight());
    QCOMPARE(target.scaleMode(), ScaleMode::User);
    QCOMPARE(target.toPixels({10, 20}), QPointF(0, 0));
    const QPointF p = target.toPixels({20, 20});
    QVERIFY(std::abs(p.x() - 10 * 96 / 25.4) < 1e-6);
    target.line({10, 20}, {20, 30});
    QCOMPARE(target.primitives().last().p1, QPointF(10, 20));
    QCOMPARE(target.primitives().last().pixel1, QPointF(0, 0));
}

void TestTargets::drawWidthTakesWholePixels_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<int>("taken"); // 0: refused
    QTest::newRow("1.89") << 1.89 << 2;
    // Halves go to the even number, so 1.5 and 2.5 both give 2. A width of 0.4 rounds to 0 pixels
    // and is refused.
    QTest::newRow("1.5 to even") << 1.5 << 2;
    QTest::newRow("2.5 to even") << 2.5 << 2;
    QTest::newRow("11.8") << 11.8 << 12;
    QTest::newRow("0.4 refused") << 0.4 << 0;
}

void TestTargets::drawWidthTakesWholePixels()
{
    QFETCH(double, asked);
    QFETCH(int, taken);
    RecordingTarget target;
    // A width of 3 is set first to show that a refused value leaves the old one in place. A
    // refusal throws, so the rows with taken = 0 have to arrive in the catch block and the others
    // must not.
    target.setDrawWidth(3);
    try {
        target.setDrawWidth(asked);
        QVERIFY(taken != 0);
        QCOMPARE(target.drawWidth(), taken);
    } catch (const VbError& error) {
        QCOMPARE(taken, 0);
        QCOMPARE(error.number(), ErrorNumber::InvalidPropertyValue);
        QCOMPARE(target.drawWidth(), 3);
    }
}

void TestTargets::linesMoveTheCurrentPosition()
{
    RecordingTarget target;
    target.setForeColor(0x112233);
    target.line({10, 10}, {20, 15});
    QCOMPARE(target.currentX(), 20.0);
    QCOMPARE(target.currentY(), 15.0);
    // The By in a name makes the end point an offset from the start: (20, 15) plus (5, 5) ends at
    // (25, 20). lineTo and lineToBy start at the current position, so the box drawn after lineBy
    // begins at (3, 4).
    target.lineToBy({5, 5}, qint32(0x0000FF));
    target.lineBy({0, 0}, {3, 4}, std::nullopt, DrawTarget::Shape::FilledBox);
    target.lineTo({50, 50}, std::nullopt, DrawTarget::Shape::Box);
    target.pset({7, 8});
    target.circle({30, 30}, 2);
    // The checks go by index in drawing order. A filled box without a colour of its own takes the
    // fore colour, an outlined box records a transparent fill, and the circle leaves the current
    // position at its centre.
    const auto& p = target.primitives();
    QCOMPARE(p.size(), 6);
    QCOMPARE(p[1].p1, QPointF(20, 15));
    QCOMPARE(p[1].p2, QPointF(25, 20));
    QCOMPARE(p[1].color, qint32(0x0000FF));
    QCOMPARE(p[2].kind, DrawPrimitive::Kind::FilledBox);
    QCOMPARE(p[2].fillColor, qint32(0x112233));
    QCOMPARE(p[3].kind, DrawPrimitive::Kind::Box);
    QCOMPARE(p[3].p1, QPointF(3, 4));
    QCOMPARE(p[3].fillStyle, FillStyle::Transparent);
    QCOMPARE(p[4].kind, DrawPrimitive::Kind::Point);
    QCOMPARE(p[5].kind, DrawPrimitive::Kind::Circle);
    QCOMPARE(p[5].radius, 2.0);
    QCOMPARE(target.currentX(), 30.0);
}

void TestTargets::printWritesFromTheCellTopAndAdvances()
{
    RecordingTarget target;
    target.setFontSize(10);
    target.setCurrentX(15);
    target.setCurrentY(25);
    const double width = target.textWidth(QStringLiteral("Probe"));
    QVERIFY(width > 5 && width < 15);
    // 10 points: a cell a little above 3.5 mm.
    QVERIFY2(target.textHeight() > 3.5 && target.textHeight() < 4.5, qPrintable(QString::number(target.textHeight())));
    target.print(QStringLiteral("Probe"));
    // Printing moves x on by the width of the text and leaves y at the top of the cell, so another
    // print would continue on the same line.
    QCOMPARE(target.currentX(), 15 + width);
    QCOMPARE(target.currentY(), 25.0);
    const DrawPrimitive text = target.texts().first();
    QCOMPARE(text.p1, QPointF(15, 25));
    QCOMPARE(text.text, QStringLiteral("Probe"));
    QCOMPARE(text.font.size, 10.0);
    // The same text measures alike on a 600 dpi device.
    RecordingTarget printer(TargetKind::Printer, QSizeF(11907, 16839), 600);
    printer.setFontSize(10);
    // 11907 x 16839 twips are an A4 page. Both widths are in millimetres, so the resolution may
    // change them only by rounding, for which 0.1 mm is allowed.
    QVERIFY(std::abs(printer.textWidth(QStringLiteral("Probe")) - width) < 0.1);
}

void TestTargets::symbolFaceWritesGreekLetters_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The Symbol face has Greek letters in the places of Latin ones: r is rho, s is sigma, j is
    // phi, D is delta and a is alpha. Digits keep their places.
    QTest::newRow("rho") << "Symbol"
                         << "r" << QStringLiteral("ρ");
    QTest::newRow("sigma, phi, delta") << "Symbol"
                                       << "sjD" << QStringLiteral("σϕΔ");
    QTest::newRow("digits stay") << "Symbol"
                                 << "a1" << QStringLiteral("α1");
    QTest::newRow("Arial unchanged") << "Arial"
                                     << "r" << QStringLiteral("r");
}

void TestTargets::symbolFaceWritesGreekLetters()
{
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    RecordingTarget target;
    target.setFontName(face);
    target.print(text);
    QCOMPARE(target.texts().first().shownText, shown);
    QCOMPARE(target.texts().first().text, text);
    // Both faces lead to the same installed family, so the Greek letters come from exchanging
    // characters and not from another font. The recorded text still holds what was passed.
    QCOMPARE(FontMapping::installedFamily(face), QStringLiteral("Liberation Sans"));
}

void TestTargets::windows1252Codes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("character");
    QTest::newRow("A") << 65 << "A";
    QTest::newRow("degree") << 176 << QStringLiteral("°");
    QTest::newRow("cubed") << 179 << QStringLiteral("³");
    // Windows-1252 differs from Unicode between 128 and 159: 128 is U+20AC, 137 is U+2030 and 159
    // is U+0178. The other codes tested equal their Unicode numbers, so a plain cast would get
    // only those right.
    QTest::newRow("euro") << 128 << QStringLiteral("€");
    QTest::newRow("per mille") << 137 << QStringLiteral("‰");
    QTest::newRow("y diaeresis") << 159 << QStringLiteral("Ÿ");
    QTest::newRow("sharp s") << 223 << QStringLiteral("ß");
}

void TestTargets::windows1252Codes()
{
    QFETCH(int, code);
    QFETCH(QString, character);
    QCOMPARE(QString(FontMapping::windows1252(code)), character);
}

void TestTargets::arcWithEqualAnglesDrawsNothing()
{
    RecordingTarget target;
    // Equal angles mean an arc of no length, not a full circle. The full turn from 0 to 2 * pi
    // below is drawn, but it is still recorded as an arc.
    target.circle({50, 50}, 10, std::nullopt, 1.0, 1.0);
    QVERIFY(target.primitives().isEmpty());
    target.circle({50, 50}, 10, std::nullopt, 0.0, 6.283185307179586);
    QCOMPARE(target.primitives().size(), 1);
    QCOMPARE(target.primitives().first().kind, DrawPrimitive::Kind::Arc);
}

void TestTargets::pictureBoxKeepsItsDrawing()
{
    PictureBoxTarget picture;
    // 3402 x 13608 twips are 60 x 240 mm. A widget has whole pixels, and at 96 dpi one of them is
    // 25.4 / 96 = 0.26 mm, which the 0.3 mm below allows for.
    picture.setGeometryTwips(0, 0, 3402, 13608);
    QCOMPARE(picture.widthTwips(), 3402.0);
    QCOMPARE(picture.heightTwips(), 13608.0);
    QVERIFY(std::abs(picture.scaleWidth() - 60) < 0.3);
    picture.setDrawWidth(3);
    picture.line({10, 20}, {50, 20});
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    picture.repaint();
    const QImage shown = picture.grab().toImage();
    // This is the middle of the line, and the second point tested lies 20 pixels below it, clear
    // of the pen's 3 pixels. The position stays valid for the later checks because the picture
    // returns to its full size before they read it.
    const QPoint onLine = picture.toPixels({30, 20}).toPoint();
    QCOMPARE(QColor(shown.pixel(onLine)), QColor(Qt::black));
    QCOMPARE(QColor(shown.pixel(onLine + QPoint(0, 20))), QColor(Qt::white));
    // Made small for a moment (as a child window is on its way to being maximised) and grown again, the
    // picture still holds what was drawn beyond its small size; drawing done while small stays on top.
    const QSize full = picture.size();
    picture.resize(0, 0);
    picture.resize(4, 4);
    picture.line({0, 0}, {0, 0});
    picture.resize(full);
    QCOMPARE(picture.image().size(), full);
    QCOMPARE(QColor(picture.image().pixel(onLine)), QColor(Qt::black));
    // A new back colour clears the picture.
    picture.setBackColor(0x00FFFF);
    // Colours hold red in the lowest byte, so 0x00FFFF is red and green together, which is yellow.
    QCOMPARE(QColor(picture.image().pixel(onLine)), QColor(Qt::yellow));
    // What was cleared does not come back when the picture grows after shrinking.
    picture.resize(0, 0);
    picture.resize(full);
    QCOMPARE(QColor(picture.image().pixel(onLine)), QColor(Qt::yellow));
}

void TestTargets::pictureBoxPlacesChildrenInMillimetres()
{
    PictureBoxTarget picture;
    picture.setGeometryTwips(0, 0, 5670, 11340); // 100 x 200 mm
    // The picture is the bar's parent and deletes it, so the test does not. The bar lands on whole
    // pixels, so its place comes back in millimetres with a small difference.
    auto* bar = new QScrollBar(Qt::Vertical, &picture);
    picture.placeChild(bar, picture.scaleWidth() - 5, 0, 5, picture.scaleHeight() - 5);
    const QRectF placed = picture.childRect(bar);
    QVERIFY2(std::abs(placed.left() - (picture.scaleWidth() - 5)) < 0.3, qPrintable(QString::number(placed.left())));
    QVERIFY(std::abs(placed.width() - 5) < 0.3);
    QVERIFY(std::abs(placed.height() - (picture.scaleHeight() - 5)) < 0.3);
}

void TestTargets::printerWritesOneA4PageAndKillDocDropsIt()
{
    const QString pdf = QDir(test::testOutputDir()).filePath(QStringLiteral("targets-printer-page.pdf"));
    // A file left by an earlier run could pass the page count below on its own, so it is removed
    // first.
    QFile::remove(pdf);
    {
        PrinterTarget printer(pdf);
        QCOMPARE(printer.kind(), TargetKind::Printer);
        QCOMPARE(printer.scaleMode(), ScaleMode::Millimetres);
        QVERIFY(std::abs(printer.widthTwips() / TwipsPerMillimetre - 210) < 0.01);
        QVERIFY(std::abs(printer.heightTwips() / TwipsPerMillimetre - 297) < 0.01);
        QCOMPARE(printer.pixelsPerInchY(), 600.0);
        printer.setCurrentX(20);
        printer.setCurrentY(20);
        // No beginDoc was called: the first output starts the document by itself, as isPrinting
        // then shows. endDoc is what ends the page and completes the file.
        printer.print(QStringLiteral("Seite"));
        QVERIFY(printer.isPrinting());
        printer.endDoc();
        QVERIFY(!printer.isPrinting());
    }
    QCOMPARE(test::pdfPageCount(pdf), 1);
    const QSizeF sheet = test::pdfPageSize(pdf);
    QVERIFY2(std::abs(sheet.width() - 210) < 0.5 && std::abs(sheet.height() - 297) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(sheet.width()).arg(sheet.height())));

    const QString killed = QDir(test::testOutputDir()).filePath(QStringLiteral("targets-killed.pdf"));
    PrinterTarget printer(killed);
    printer.line({10, 10}, {100, 100});
    // The line had started a document here too; killDoc throws it away before a file comes into
    // being.
    printer.killDoc();
    QVERIFY(!QFile::exists(killed));
}

void TestTargets::jobsIntoOneFileAreItsPagesInTurn()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("jobs.pdf"));
    // The pages collect in the file because the same printer object takes all the jobs: each pair
    // of beginDoc and endDoc adds one page behind the earlier ones.
    PrinterTarget printer(pdf);
    for (const QString& text : {QStringLiteral("Erste"), QStringLiteral("Zweite"), QStringLiteral("Dritte")}) {
        printer.beginDoc();
        printer.setCurrentX(20);
        printer.setCurrentY(20);
        printer.print(text);
        printer.endDoc();
        QVERIFY(!printer.isPrinting());
    }
    // A job thrown away leaves the pages ended before it.
    printer.print(QStringLiteral("Verworfen"));
    printer.killDoc();
    // The discarded job had been started by print alone and must add neither to the counter nor to
    // the file. The file is read while the printer still exists, so it has to be complete after
    // each endDoc.
    QCOMPARE(printer.pagesWritten(), 3);
    QCOMPARE(test::pdfPageCount(pdf), 3);
    const QStringList pages = test::pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0).trimmed(), QStringLiteral("Erste"));
    QCOMPARE(pages.at(1).trimmed(), QStringLiteral("Zweite"));
    QCOMPARE(pages.at(2).trimmed(), QStringLiteral("Dritte"));
}

// A run of several pages into a file writes it once, at the run's end; a run that cannot be written
// leaves the file that was there, and one that is not ended writes nothing.
void TestTargets::runWritesTheFileOnceAtItsEnd()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lauf.pdf"));
    const auto page = [](PrinterTarget& printer, const QString& text) {
        printer.beginDoc();
        printer.setCurrentX(20);
        printer.setCurrentY(20);
        printer.print(text);
        printer.endDoc();
    };
    {
        PrinterTarget printer(pdf);
        printer.beginRun();
        page(printer, QStringLiteral("Erste"));
        page(printer, QStringLiteral("Zweite"));
        // Inside a run endDoc ends a page but writes no file. The file and the page counter both
        // change at endRun.
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(printer.pagesWritten(), 0);
        printer.endRun();
        QCOMPARE(printer.pagesWritten(), 2);
        QCOMPARE(test::pdfPageCount(pdf), 2);

        // The next run cannot be written: the two pages stay, in the file as in the document.
        const QByteArray before = [&] {
            QFile file(pdf);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        printer.beginRun();
        page(printer, QStringLiteral("Dritte"));
        QString failure;
        {
            // The limit lies 16 bytes above the size of the two-page file, too little for a
            // document with a third page, so the write has to fail on the way. It applies to this
            // block only and is gone when the file is read again.
            test::FileSizeLimit full(before.size() + 16);
            QVERIFY(full.isSet());
            try {
                printer.endRun();
            } catch (const VbError& error) {
                failure = error.description();
            }
        }
        QCOMPARE(failure, QStringLiteral("Datenträger voll: ") + pdf);
        QCOMPARE(printer.pagesWritten(), 2);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Hidden files are listed too, so anything the failed write left beside the document would
        // show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lauf.pdf")});
    }
    // A run given up before its end.
    const QString given = dir.filePath(QStringLiteral("aufgegeben.pdf"));
    {
        PrinterTarget printer(given);
        printer.beginRun();
        page(printer, QStringLiteral("Erste"));
    }
    // The printer was destroyed with its run still open, and its destructor must not write the
    // page collected so far.
    QVERIFY(!QFileInfo::exists(given));
}

void TestTargets::fileThatCannotBeFinishedSaysWhyAndLeavesNone_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cause");
    // The program's language codes are 3 for German and 1 for English. The path follows the cause
    // in both, so the expected message is the cause with the path added.
    QTest::newRow("German") << 3 << QStringLiteral("Datenträger voll: ");
    QTest::newRow("English") << 1 << QStringLiteral("Disk full: ");
}

void TestTargets::fileThatCannotBeFinishedSaysWhyAndLeavesNone()
{
    QFETCH(int, language);
    QFETCH(QString, cause);
    // The language holds for the whole program and not for this printer alone, so it goes back to
    // 3 after the attempt; other tests here compare German messages.
    setProgramLanguage(language);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("voll.pdf"));
    PrinterTarget printer(pdf);
    printer.beginDoc();
    // Two hundred different lines make the page larger than the 300 bytes the limit allows, so
    // endDoc cannot finish the file.
    for (int i = 0; i < 200; ++i)
        printer.line({10.0 + i * 0.5, 10}, {100, 200.0 + i * 0.3});
    printer.setCurrentX(20);
    printer.setCurrentY(20);
    printer.print(QStringLiteral("Seite"));
    // The disk is full after a few hundred bytes: writes beyond fail as they would on a full disk.
    QString failure;
    {
        test::FileSizeLimit full(300);
        QVERIFY(full.isSet());
        try {
            printer.endDoc();
        } catch (const VbError& error) {
            failure = error.description();
        }
    }
    setProgramLanguage(3);
    // The cause in the program's language, whatever the system's messages speak.
    QCOMPARE(failure, cause + pdf);
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(printer.pagesWritten(), 0);
}

// A file nobody may write is not replaced, also by a program run as root, which the permission bits
// do not hold back.
void TestTargets::writeProtectedFileIsRefused()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("geschuetzt.pdf"));
    {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 das alte Dokument");
    }
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // The folder itself stays writable, and on Unix that is enough to rename another file over
    // this one. To refuse, the printer has to look at the permission bits of the file.
    QVERIFY(QFile::setPermissions(pdf, readOnly));
    PrinterTarget printer(pdf);
    printer.setCurrentX(20);
    printer.setCurrentY(20);
    printer.print(QStringLiteral("Neu"));
    QString failure;
    try {
        printer.endDoc();
    } catch (const VbError& error) {
        failure = error.description();
    }
    QCOMPARE(failure, QStringLiteral("Zugriff verweigert: ") + pdf);
    // The refusal must leave the permissions alone as well: the write bits may not have been set
    // on the way, and the content has to match byte for byte.
    QCOMPARE(QFile::permissions(pdf) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("%PDF-1.4 das alte Dokument"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("geschuetzt.pdf")});
}

void TestTargets::runStoppedInItsLastPhaseLeavesTheFile_data()
{
    // Where the end of the session comes in the run's last phase, by the work's own progress: after the
    // first question (the document is being made), once the file beside holds its first chunk of 1 MiB
    // (its write under way), once it holds the whole document (its last chunk).
    QTest::addColumn<QString>("at");
    QTest::newRow("while the document is made") << "document";
    QTest::newRow("inside the file's write, after its first chunk") << "chunk";
    QTest::newRow("with the file's last chunk") << "last";
}

// A print of many pages into a file makes its document and writes it for a while after its last page;
// the end of the session stops it wherever it comes there: the run answers false, and the file is the
// one that was there before, with nothing beside it. It stops where the end came: inside the document,
// inside the file's write, and after its last chunk, not a step later.
void TestTargets::runStoppedInItsLastPhaseLeavesTheFile()
{
    QFETCH(QString, at);
    QTemporaryDir dir;
    // A document of more than 1 MiB: forty pages of lines the compression cannot fold.
    const auto printRun = [](PrinterTarget& printer) {
        // The fixed seed makes both runs draw the same 40 * 4000 = 160000 lines, so the size
        // measured in the first run can mark the end of the write in the second. The coordinates
        // are tenths of a millimetre, up to 199.9 across and 279.9 down, which fits an A4 page.
        QRandomGenerator random(4711);
        printer.beginRun();
        for (int page = 0; page < 40; ++page) {
            printer.beginDoc();
            for (int k = 0; k < 4000; ++k)
                printer.line({random.bounded(2000) / 10.0, random.bounded(2800) / 10.0},
                             {random.bounded(2000) / 10.0, random.bounded(2800) / 10.0});
            printer.endDoc();
        }
    };
    qint64 whole = 0;
    {
        const QString reference = dir.filePath(QStringLiteral("ganz.pdf"));
        PrinterTarget printer(reference);
        printRun(printer);
        // The reference run goes through the same form of endRun, with an answer that lets it
        // finish. Its file must exceed 1 MiB, or the chunk case would have nothing left to write
        // when the end comes.
        QVERIFY(printer.endRun([] { return true; }));
        whole = QFileInfo(reference).size();
        QVERIFY2(whole > (qint64(1) << 20), qPrintable(QString::number(whole)));
    }

    const QString folder = dir.filePath(QStringLiteral("Ausdrucke"));
    QVERIFY(QDir().mkpath(folder));
    const QString pdf = folder + QStringLiteral("/Bericht.pdf");
    const QByteArray earlier("%PDF-1.4\n% the report printed yesterday\n");
    {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    QStringList steps;
    PrinterTarget::setLastPhaseStep([&](const QString& step) { steps << step; });
    // The hook is static and refers to the local steps, so it must not outlive this slot. The
    // guard also removes it when a failed check returns early, and being declared after steps it
    // runs before steps is destroyed.
    const auto noHook = qScopeGuard([] { PrinterTarget::setLastPhaseStep({}); });
    // The document is first written to a file beside the target, named from the path and the
    // process id. Knowing that name lets the callback follow the write by the file's size.
    const QString beside = FileSystem::wholeWriteTemporary(pdf, QCoreApplication::applicationPid());
    int asked = 0;
    qint64 writtenAtTheEnd = -1;
    // endRun asks this while it works and stops once the answer is false. A file that does not
    // exist counts as -1, which keeps it apart from an empty one. The size at which the end came
    // is noted once and not overwritten by later questions, so the checks can tell how far the
    // write had got.
    const auto keepGoing = [&] {
        ++asked;
        const qint64 written = QFileInfo(beside).exists() ? QFileInfo(beside).size() : -1;
        bool ended = false;
        if (at == QLatin1String("document"))
            ended = asked > 1;
        else if (at == QLatin1String("chunk"))
            ended = written >= (qint64(1) << 20);
        else
            ended = written >= whole;
        if (ended && writtenAtTheEnd < 0)
            writtenAtTheEnd = written;
        return !ended;
    };
    PrinterTarget printer(pdf);
    printRun(printer);
    QVERIFY(!printer.endRun(keepGoing));

    // The file as it was, nothing beside it, and the run's pages not part of the document.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("Bericht.pdf")});
    QCOMPARE(printer.pagesWritten(), 0);
    // Stopped where the end came.
    if (at == QLatin1String("document")) {
        // With no "file" step after it, the run stopped while the document was being made and
        // never began to write.
        QCOMPARE(steps, QStringList{QStringLiteral("document")});
    } else {
        QCOMPARE(steps, (QStringList{QStringLiteral("document"), QStringLiteral("file")}));
        // A size below the whole shows that the write was left part way. In the last case the file
        // beside was already complete, and the run still had to give it up instead of putting it
        // in the target's place.
        if (at == QLatin1String("chunk"))
            QVERIFY2(writtenAtTheEnd >= 0 && writtenAtTheEnd < whole,
                     qPrintable(QStringLiteral("%1 of %2 bytes").arg(writtenAtTheEnd).arg(whole)));
        else
            QCOMPARE(writtenAtTheEnd, whole);
    }
}

void TestTargets::frameRendersToPngAndPdf()
{
    test::DrawingMainServices main;
    const QString dir = test::testOutputDir();
    const QString png = QDir(dir).filePath(QStringLiteral("grafik-frame.png"));
    const QString pdf = QDir(dir).filePath(QStringLiteral("grafik-frame.pdf"));

    PictureBoxTarget picture;
    // 210 x 297 mm make the picture as large as the printer's page, so the same coordinates fit on
    // both.
    picture.setGeometryTwips(0, 0, 210 * TwipsPerMillimetre, 297 * TwipsPerMillimetre);
    drawFrame(main, picture);
    QVERIFY(picture.image().save(png));

    PrinterTarget printer(pdf);
    drawFrame(main, printer);
    // The drawing started the printer's document by itself, and the PDF can be read only after
    // endDoc. The picture needs no such step before its image is saved.
    printer.endDoc();
    QVERIFY2(!main.scripted().unexpected(), qPrintable(main.scripted().unexpectedDescription()));

    QCOMPARE(test::pdfPageCount(pdf), 1);
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    QStringList texts;
    for (const test::PdfWord& w : words)
        texts << w.text;
    // The caption can come back from the PDF in several words, since its markup changes font and
    // height within the text. The words are joined so that its parts can be searched for in one
    // string.
    const QString all = texts.join(QLatin1Char(' '));
    QVERIFY2(all.contains(QStringLiteral("σ")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("250")), qPrintable(all));

    // Where the text was asked for: its cell starts at (60, 100) mm.
    RecordingTarget measure(TargetKind::Printer, QSizeF(11907, 16839), 600);
    // This target draws nothing. It has the printer's page size and resolution and the 12 points
    // of drawFrame, and so supplies the width and cell height the word must have in the PDF.
    measure.setFontSize(12);
    const auto probe =
        std::find_if(words.begin(), words.end(), [](const test::PdfWord& w) { return w.text == "Probe"; });
    // The iterator is checked before the box is read, since a word that was not found leaves it at
    // the end of the list.
    QVERIFY(probe != words.end());
    QVERIFY2(std::abs(probe->box.left() - 60) < 0.2, qPrintable(QString::number(probe->box.left())));
    QVERIFY2(std::abs(probe->box.width() - measure.textWidth(QStringLiteral("Probe"))) < 0.2,
             qPrintable(QString::number(probe->box.width())));
    // pdftotext puts the word's box between the font's ascent and descent, the cell the program measured.
    QVERIFY2(std::abs(probe->box.top() - 100) < 0.2, qPrintable(QString::number(probe->box.top())));
    QVERIFY2(std::abs(probe->box.height() - measure.textHeight()) < 0.2,
             qPrintable(QString::number(probe->box.height())));
}

QTEST_MAIN(TestTargets)
#include "tst_targets.moc"
