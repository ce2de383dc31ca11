/*
 * Draws the page header and footer of clsKOPFFUSS and checks where each text lands, in which font
 * and with which words. Before each test a fresh header object is attached to a recording A4
 * printer; the test sets its values, calls KOPFFUSSZEILE and then looks through the recorded
 * texts. Expected positions are worked out from margins and from text sizes measured on a second
 * recording target. Error cases answer message boxes through scripted dialogs, whose answer has to
 * be queued before the call. The last test draws a whole page, with diagram texts, to a PNG and a
 * PDF.
 */
#include "DrawingFixture.h"

#include "PdfText.h"
#include "TestOutput.h"
#include "drawing/clsGRAFIK.h"
#include "drawing/clsKOPFFUSS.h"
#include "platform/Clock.h"
#include "platform/PictureBoxTarget.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"

#include <QDir>

#include <QtTest>

#include <cmath>

using namespace plova;

namespace {

// Compares each axis on its own, so the tolerance is a square around the point. It is in the
// target's unit: 1e-3 suits millimetres, while the twips test passes 0.5.
bool near(QPointF a, QPointF b, double tolerance = 1e-3)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

QString describe(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// A page as the report pages draw it: header and footer, then a column of markup texts through a diagram.
void drawPage(test::DrawingMainServices& main, DrawTarget& target)
{
    // The same target is passed for both arguments, as in init(). Everything drawn here is
    // independent of the target's kind, so the picture and the PDF get the same page.
    clsKOPFFUSS k(main.dialogs());
    k.setAUSGABEOBJEKT(&target, &target);
    k.setUEBERSCHRIFT(QStringLiteral("PLOVA Bodenmechanik"));
    // Two entries make the plural line "Datensätze B1/3.5, B2/1.0", which the PDF check looks for.
    k.setKENNZEICHNUNG(Variant(QList<Variant>{Variant("B1/3.5"), Variant("B2/1.0")}));
    k.setKOMMENTAR(QStringLiteral("Baugrunderkundung Nordring"));
    k.setPROJEKT(QStringLiteral("TE0000.00"));
    k.setSEITE(2);
    k.setSEITENANZAHL(2);
    k.setBEARBEITER(QStringLiteral("MÜLLER"));
    k.setPROGRAMMIERER(QStringLiteral("Ingenieurbüro"));
    k.setCOPYRIGHT(QStringLiteral("Alle Rechte vorbehalten"));
    // Date and time come from Clock, so the caller has to fix the clock first to get a predictable
    // footer.
    k.setDATUM(Clock::now());
    k.setUHRZEIT(Clock::now());
    k.KOPFFUSSZEILE();

    clsGRAFIK g(main);
    g.setEOBJEKT(&target);
    g.setEXDL(20);
    g.setEYDO(45);
    g.setELX(170);
    g.setELY(200);
    const QStringList texts{QStringLiteral("{g,1}r{t,1}d [g/cm³]"),
                            QStringLiteral("w{t,1}L, w{t,1}P, I{t,1}P [%]"),
                            QStringLiteral("{g,1}s{t,3}max [kN/m²]"),
                            QStringLiteral("{g,1}DV{t,2}gl [%]"),
                            QStringLiteral("{g,1}j [°]"),
                            QStringLiteral("i{t,3}max,i [-]"),
                            QStringLiteral("Temperatur 20 {c,176}C"),
                            QStringLiteral("{s,1}3 Probe 1 und {s,1}5 Probe 2"),
                            QStringLiteral("1.5E-03")};
    g.SCHRIFTEINSTELLUNGEN(QString(), 10, false, false, false, 0);
    // The nine texts stand 8 apart, from 10 for i = 0 to 10 + 8 * 8 = 74 for the last. The turned
    // text below is set at 120, 80, clear of this column.
    for (int i = 0; i < texts.size(); ++i)
        g.TEXT(5, 10 + 8 * i, texts[i], 2, 0, 0, 0);
    g.LINIENEINSTELLUNGEN(0, 0.4f, 0);
    g.TEXT(120, 80, QStringLiteral("{g,1}s' [kN/m²] gedreht"), 2, 90, 1, 0);
}

} // namespace

// Qt Test runs each private slot as a test, calls init() and cleanup() around each one and around
// each data row, and takes the rows from the slot of the same name ending in _data.
class TestKopffuss : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void identificationLine_data();
    void identificationLine();
    void tooManyIdentificationsAreShortened();
    void emptyIdentificationKeepsTheCommentInPlace();
    void longCommentEndsWithinItsLine_data();
    void longCommentEndsWithinItsLine();
    void titleAndProjectAndPage();
    void pageNumberSwitchedOff();
    void footerWithSetDateAndTime();
    void englishWords();
    void otherLanguageDrawsNoFixedWords();
    void topMarginMovesTheHeader();
    void marginPlaceIsComparedExactly();
    void titleWithMarkup();
    void characterByCodeStandsFurtherRightOnPaper_data();
    void characterByCodeStandsFurtherRightOnPaper();
    void badTokenShowsTheTextBox();
    void marginBeforeTargetFails();
    void headerWithoutTargetShowsItsBox();
    void pageWindowInTwips();
    void pageRendersToPngAndPdf();

private:
    // Looks up a text on m_printer by its exact content and returns null if it was not drawn. The
    // pointer leads into the recording, so it must not be used once that is cleared or drawn to
    // again.
    const DrawPrimitive* find(const QString& text) const;
    double width(const QString& text, double size, bool bold = false);
    double height(double size, bool bold = false);

    // Declared before m_k because the header object is built with the dialogs of m_main and is
    // attached to m_printer; both have to outlive it.
    std::unique_ptr<test::DrawingMainServices> m_main;
    std::unique_ptr<RecordingTarget> m_printer;
    std::unique_ptr<clsKOPFFUSS> m_k;
    // Used for measuring alone, so that asking for a width does not change the font of m_printer.
    // It has the same kind, size and resolution as m_printer, which makes the sizes comparable. It
    // lives through all tests, so width() and height() set the font on each call.
    RecordingTarget m_measure{TargetKind::Printer, QSizeF(210 * TwipsPerMillimetre, 297 * TwipsPerMillimetre), 600};
};

// The German locale is set before anything is drawn, and the header object comes last because it
// needs the dialogs and the printer. Attaching the target belongs here too, since margins cannot
// be set without one.
void TestKopffuss::init()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_main = std::make_unique<test::DrawingMainServices>();
    m_printer = std::make_unique<RecordingTarget>(TargetKind::Printer,
                                                  QSizeF(210 * TwipsPerMillimetre, 297 * TwipsPerMillimetre), 600);
    m_k = std::make_unique<clsKOPFFUSS>(m_main->dialogs());
    m_k->setAUSGABEOBJEKT(m_printer.get(), m_printer.get());
}

// A message box that the test did not expect fails it here, even if all its own checks passed. The
// clock and the default locale are global and would otherwise carry over into the next test. The
// objects go in the reverse order of their creation.
void TestKopffuss::cleanup()
{
    QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
    Clock::reset();
    QLocale::setDefault(QLocale::c());
    m_k.reset();
    m_printer.reset();
    m_main.reset();
}

const DrawPrimitive* TestKopffuss::find(const QString& text) const
{
    const QList<DrawPrimitive>& all = m_printer->primitives();
    // The first match wins if a text was drawn more than once.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].kind == DrawPrimitive::Kind::Text && all[i].text == text)
            return &all[i];
    return nullptr;
}

// Width of a text in Arial at the given point size, in the unit of m_measure, which the tests use
// as millimetres. Bold has to match the drawn font, as it changes the width.
double TestKopffuss::width(const QString& text, double size, bool bold)
{
    m_measure.setFont(TargetFont{QStringLiteral("Arial"), size, bold, false, false, false, bold ? 700 : 400});
    return m_measure.textWidth(text);
}

double TestKopffuss::height(double size, bool bold)
{
    m_measure.setFont(TargetFont{QStringLiteral("Arial"), size, bold, false, false, false, bold ? 700 : 400});
    return m_measure.textHeight();
}

// Checks two stages: a new object without a target shows the values set at construction, while m_k
// shows what attaching adds.
void TestKopffuss::defaults()
{
    clsKOPFFUSS k(m_main->dialogs());
    QCOMPARE(k.SEITE(), qint16(1));
    QCOMPARE(k.SEITENANZAHL(), qint16(1));
    // Language 3 gives the German words; the tests below use 1 for English and 2 for a language
    // without most of the fixed words.
    QCOMPARE(k.SPRACHE(), qint16(3));
    QVERIFY(k.EBOKFS());
    QCOMPARE(k.PROJEKT(), QStringLiteral("TE0000.00"));
    // Without a setting there is one empty identification, not an empty list.
    QCOMPARE(k.identifications(), QStringList{QString()});
    // This is day zero of the Visual Basic date, so an unset date is printed as 30.12.1899.
    QCOMPARE(k.DATUM().date(), QDate(1899, 12, 30));
    // Attaching sets 15 mm margins and Arial 8.
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::abs(m_k->RAND(i) - 15.0f) < 1e-4);
    QCOMPARE(m_printer->font().name, QStringLiteral("Arial"));
    QCOMPARE(m_printer->font().size, 8.0);
    QCOMPARE(m_k->SCHRIFTEN()[3]->name, QStringLiteral("Symbol"));
}

void TestKopffuss::identificationLine_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("line");
    // The number of identifications decides the word: one gives "Datensatz", several give
    // "Datensätze" with a comma-separated list.
    QTest::newRow("one") << QStringList{"A1"} << QStringLiteral("Datensatz A1");
    QTest::newRow("three that fit") << QStringList{"A1", "A2", "A3"} << QStringLiteral("Datensätze A1, A2, A3");
}

void TestKopffuss::identificationLine()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, line);
    // A single identification goes in as a plain value and several as a list, so both accepted
    // forms are covered.
    if (ids.size() == 1) {
        m_k->setKENNZEICHNUNG(Variant(ids.first()));
    } else {
        QList<Variant> list;
        for (const QString& id : ids)
            list.append(Variant(id));
        m_k->setKENNZEICHNUNG(Variant(list));
    }
    m_k->KOPFFUSSZEILE();
    const DrawPrimitive* text = find(line);
    QVERIFY2(text, qPrintable(line));
    // The line starts at the left margin, 9 mm below the top margin: 15 + 9 = 24.
    QVERIFY(near(text->p1, {15, 24}));
    QCOMPARE(text->font.size, 10.0);
    QVERIFY(!text->font.bold);
}

void TestKopffuss::tooManyIdentificationsAreShortened()
{
    QList<Variant> ids;
    // Padding to three digits gives P-001/26 to P-040/26, all equally long and far too many for
    // one line.
    for (int i = 1; i <= 40; ++i)
        ids.append(Variant(QStringLiteral("P-%1/26").arg(i, 3, 10, QLatin1Char('0'))));
    m_k->setKENNZEICHNUNG(Variant(ids));
    m_k->KOPFFUSSZEILE();
    const auto texts = m_printer->texts();
    const auto line = std::find_if(texts.begin(), texts.end(),
                                   [](const DrawPrimitive& p) { return p.text.startsWith("Datensätze "); });
    QVERIFY(line != texts.end());
    QVERIFY2(line->text.endsWith(QStringLiteral(", ...")), qPrintable(line->text));
    // The list ends where the next identification and its comma would no longer fit.
    const QString list = line->text.mid(QStringLiteral("Datensätze ").size()).chopped(5);
    // The identifications contain no comma, so two commas mean three entries. The count is also
    // the zero-based index of the first entry left out, which is used below.
    const int shown = list.count(QLatin1Char(',')) + 1;
    // Both side margins of 15 mm are taken off the sheet, 210 - 30 = 180, and then the width of
    // the leading word.
    const double available = m_printer->scaleWidth() - 30 - width(QStringLiteral("Datensätze"), 10);
    QVERIFY(width(list, 10) <= available);
    QVERIFY(width(list + ids[shown].toString() + ",", 10) > available);
    QVERIFY(shown > 5 && shown < 40);
}

// With no identification its line is not drawn, but its space is kept: the comment stays one and a
// half text lines below y = 24, the same place as with an identification.
void TestKopffuss::emptyIdentificationKeepsTheCommentInPlace()
{
    m_k->setKOMMENTAR(QStringLiteral("Tonprobe aus 3 m"));
    m_k->KOPFFUSSZEILE();
    for (const DrawPrimitive& p : m_printer->texts())
        QVERIFY2(!p.text.startsWith(QStringLiteral("Datensatz")), qPrintable(p.text));
    const DrawPrimitive* comment = find(QStringLiteral("Tonprobe aus 3 m"));
    QVERIFY(comment);
    QVERIFY2(near(comment->p1, {15, 24 + 1.5 * height(10)}), qPrintable(describe(comment->p1)));
}

void TestKopffuss::longCommentEndsWithinItsLine_data()
{
    QTest::addColumn<QString>("comment");
    // The cut point is not known beforehand, so the drawn line is found by how it begins.
    QTest::addColumn<QString>("start");
    // 255 characters, what the comment column holds.
    const QString words = QStringLiteral("Bohrung B1 bis B4 im Zuge der Baugrunderkundung Nordring, Proben aus der "
                                         "Schluffschicht unter dem Auffuellhorizont, Wassergehalt vor Ort bestimmt "
                                         "und Proben luftdicht verpackt, Scherversuche nach Konsolidierung unter "
                                         "drei Laststufen bei 20 Grad Celsius im Labor des Instituts");
    QTest::newRow("words and commas") << words.left(255) << QStringLiteral("Bohrung B1 bis B4 im Zuge");
    // A word without a space or comma offers no natural place to break, yet it still has to be cut
    // to fit the line.
    QTest::newRow("one word") << QString(255, QLatin1Char('k')) << QStringLiteral("kkkkkkkkkk");
}

void TestKopffuss::longCommentEndsWithinItsLine()
{
    QFETCH(QString, comment);
    QFETCH(QString, start);
    // left(255) returns less if the sample text is ever shortened, and the row would then no
    // longer test the full length.
    QCOMPARE(comment.size(), 255);
    m_k->setKOMMENTAR(comment);
    m_k->KOPFFUSSZEILE();
    // Kept in a local list because line points into it and is used after the loop.
    const QList<DrawPrimitive> texts = m_printer->texts();
    const DrawPrimitive* line = nullptr;
    for (const DrawPrimitive& p : texts)
        if (p.text.startsWith(start))
            line = &p;
    QVERIFY(line);
    QVERIFY2(line->text.endsWith(QStringLiteral(" ...")), qPrintable(line->text));
    // Without the four characters of " ..." the rest must be the unchanged beginning of the
    // comment.
    QVERIFY2(comment.startsWith(line->text.chopped(4)), qPrintable(line->text));
    // Within the right margin of the A4 sheet.
    QVERIFY2(near(line->p1, {15, 15 + 9 + 1.5 * height(10)}), qPrintable(describe(line->p1)));
    // The right edge, ellipsis included, may reach 210 - 15 = 195 mm at most.
    const double right = line->p1.x() + width(line->text, 10);
    QVERIFY2(right <= 195.0 + 1e-3, qPrintable(QString::number(right)));
}

void TestKopffuss::titleAndProjectAndPage()
{
    m_k->setUEBERSCHRIFT(QStringLiteral("PLOVA"));
    m_k->setSEITE(2);
    m_k->setSEITENANZAHL(2);
    m_k->KOPFFUSSZEILE();
    const DrawPrimitive* title = find(QStringLiteral("PLOVA"));
    QVERIFY(title);
    QVERIFY(near(title->p1, {15, 15}));
    QCOMPARE(title->font.size, 16.0);
    QVERIFY(title->font.bold);
    // The project's line ends at the right margin, its bottom level with the title's.
    const QString projectText = QStringLiteral("Projekt TE0000.00");
    const DrawPrimitive* project = find(projectText);
    QVERIFY(project);
    // The project text is right-aligned, so its start depends on its own width and moves left as
    // the project name grows.
    const double projectX = m_printer->scaleWidth() - 15 - width(projectText, 10);
    // The title is 16 point bold and the project 10 point. Adding the title's height and taking
    // off the smaller one puts both bottoms on one level.
    const double projectY = 15 + height(16, true) - height(10);
    QVERIFY2(near(project->p1, {projectX, projectY}),
             qPrintable(describe(project->p1) + describe({projectX, projectY})));
    const DrawPrimitive* page = find(QStringLiteral("Seite 2/2"));
    QVERIFY(page);
    // The page number ends fifteen spaces before the project text and shares its height on the
    // sheet.
    QVERIFY(near(page->p1, {projectX - width(QString(15, ' ') + "Seite 2/2", 10), projectY}));
}

// Switching EBOKFS off removes the page number alone; the project beside it is still drawn.
void TestKopffuss::pageNumberSwitchedOff()
{
    m_k->setEBOKFS(false);
    m_k->KOPFFUSSZEILE();
    QVERIFY(!find(QStringLiteral("Seite 1/1")));
    QVERIFY(find(QStringLiteral("Projekt TE0000.00")));
}

void TestKopffuss::footerWithSetDateAndTime()
{
    // The seconds are set on purpose: the footer has to show 14:07 and drop the 33.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 33)));
    m_k->setDATUM(Clock::now());
    m_k->setUHRZEIT(Clock::now());
    m_k->setBEARBEITER(QStringLiteral("MÜLLER"));
    m_k->setPROGRAMMIERER(QStringLiteral("Ingenieurbüro"));
    m_k->setCOPYRIGHT(QStringLiteral("© Labor"));
    m_k->KOPFFUSSZEILE();
    const double h7 = height(7);
    const double y = m_printer->scaleHeight() - 15;
    const QString developer = QStringLiteral("Programmentwicklung: Ingenieurbüro");
    // Both right-hand texts start at the same x, chosen so that the wider of the two ends at the
    // right margin.
    const double rightX =
        m_printer->scaleWidth() - 15 - std::max(width(developer, 7), width(QStringLiteral("© Labor"), 7));
    const DrawPrimitive* dev = find(developer);
    QVERIFY(dev);
    QCOMPARE(dev->font.size, 7.0);
    QVERIFY2(near(dev->p1, {rightX, y - h7}), qPrintable(describe(dev->p1) + describe({rightX, y - h7})));
    const DrawPrimitive* copyright = find(QStringLiteral("© Labor"));
    QVERIFY(copyright);
    QVERIFY(near(copyright->p1, {rightX, y}));
    const QString editorText = QStringLiteral("Bearbeiter: MÜLLER");
    const DrawPrimitive* editor = find(editorText);
    QVERIFY(editor);
    QVERIFY(near(editor->p1, {15, y - h7}));
    // Date and time are centred between the end of the editor text and the start of the right-hand
    // block, not on the sheet. If the editor ended at 40 and the block began at 160, the centre
    // would be 100.
    const double centreX = (15 + width(editorText, 7) + rightX) / 2;
    const DrawPrimitive* date = find(QStringLiteral("05.03.2026"));
    QVERIFY2(date, qPrintable(m_printer->texts().last().text));
    QVERIFY(near(date->p1, {centreX - width(QStringLiteral("05.03.2026"), 7) / 2, y - h7}));
    const DrawPrimitive* time = find(QStringLiteral("14:07"));
    QVERIFY(time);
    QVERIFY(near(time->p1, {centreX - width(QStringLiteral("14:07"), 7) / 2, y}));
}

void TestKopffuss::englishWords()
{
    m_k->setSPRACHE(1);
    m_k->setKENNZEICHNUNG(Variant(QList<Variant>{Variant("A1"), Variant("A2")}));
    m_k->setPROGRAMMIERER(QStringLiteral("X"));
    m_k->setBEARBEITER(QStringLiteral("Y"));
    m_k->setSEITENANZAHL(2);
    m_k->KOPFFUSSZEILE();
    QVERIFY(find(QStringLiteral("Files A1, A2")));
    const DrawPrimitive* project = find(QStringLiteral("Project TE0000.00"));
    QVERIFY(project);
    QVERIFY(find(QStringLiteral("Program developed by X")));
    QVERIFY(find(QStringLiteral("Project Manager: Y")));
    const DrawPrimitive* page = find(QStringLiteral("Page 1/2"));
    QVERIFY(page);
    // Placed by the German words' width.
    QVERIFY(near(page->p1, {project->p1.x() - width(QString(15, ' ') + "Seite 1/2", 10), project->p1.y()}));
    // Clears the first page so that the search below sees the second one alone. The project and
    // page pointers are not used after this.
    m_printer->clearRecording();
    m_k->setKENNZEICHNUNG(Variant(QStringLiteral("A1")));
    m_k->KOPFFUSSZEILE();
    QVERIFY(find(QStringLiteral("File A1")));
}

void TestKopffuss::otherLanguageDrawsNoFixedWords()
{
    m_k->setSPRACHE(2);
    m_k->setKENNZEICHNUNG(Variant(QStringLiteral("A1")));
    m_k->setUEBERSCHRIFT(QStringLiteral("PLOVA"));
    m_k->setKOMMENTAR(QStringLiteral("Kommentar"));
    m_k->setCOPYRIGHT(QStringLiteral("Copyright"));
    m_k->setPROGRAMMIERER(QStringLiteral("X"));
    m_k->setBEARBEITER(QStringLiteral("Y"));
    m_k->KOPFFUSSZEILE();
    QStringList texts;
    for (const DrawPrimitive& p : m_printer->texts())
        texts << p.text;
    // Compares the whole list in drawing order. Project, page number, developer and editor are
    // missing, while the identification keeps its German word, here followed by two spaces. Date
    // and time are the unset defaults.
    QCOMPARE(texts, (QStringList{"PLOVA", "Datensatz  A1", "Kommentar", "Copyright", "30.12.1899", "00:00"}));
}

// The header hangs from the top margin: the title moves to 7.5 and the identification, 9 mm lower,
// to 16.5. The other margins keep their 15 mm.
void TestKopffuss::topMarginMovesTheHeader()
{
    m_k->setRANDABSTAND(QStringLiteral("oben"), 7.5f);
    m_k->setUEBERSCHRIFT(QStringLiteral("PLOVA"));
    m_k->setKENNZEICHNUNG(Variant(QStringLiteral("A1")));
    m_k->KOPFFUSSZEILE();
    QVERIFY(near(find(QStringLiteral("PLOVA"))->p1, {15, 7.5}));
    QVERIFY(near(find(QStringLiteral("Datensatz A1"))->p1, {15, 16.5}));
    QVERIFY(std::abs(m_k->RAND(1) - 15.0f) < 1e-4);
}

void TestKopffuss::marginPlaceIsComparedExactly()
{
    // The capital letter makes this an unknown place, and an unknown place sets all four margins.
    // Spelled "oben" it would change RAND(0) alone.
    m_k->setRANDABSTAND(QStringLiteral("Oben"), 10);
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::abs(m_k->RAND(i) - 10.0f) < 1e-4);
    m_k->setRANDABSTAND(QStringLiteral("rechts"), 20);
    QVERIFY(std::abs(m_k->RAND(3) - 20.0f) < 1e-4);
    QVERIFY(std::abs(m_k->RAND(2) - 10.0f) < 1e-4);
}

void TestKopffuss::titleWithMarkup()
{
    m_k->setUEBERSCHRIFT(QStringLiteral("{g,1}s-Verlauf"));
    m_k->KOPFFUSSZEILE();
    // Markup splits the title into separately drawn runs, so the parts are checked by index
    // instead of by searching for the full title.
    const auto texts = m_printer->texts();
    QCOMPARE(texts[0].shownText, QStringLiteral("σ"));
    QCOMPARE(texts[0].font.name, QStringLiteral("Symbol"));
    QVERIFY(near(texts[0].p1, {15, 15})); // Greek has no shift in the header
    QCOMPARE(texts[1].text, QStringLiteral("-Verlauf"));
    // After the Greek letter the title's own bold font has to be back.
    QVERIFY(texts[1].font.bold);
}

void TestKopffuss::characterByCodeStandsFurtherRightOnPaper_data()
{
    QTest::addColumn<bool>("printer");
    QTest::newRow("printer") << true;
    QTest::newRow("screen") << false;
}

void TestKopffuss::characterByCodeStandsFurtherRightOnPaper()
{
    QFETCH(bool, printer);
    // Only the kind and the resolution differ between the rows; the sheet is the same size.
    RecordingTarget target(printer ? TargetKind::Printer : TargetKind::PictureBox,
                           QSizeF(210 * TwipsPerMillimetre, 297 * TwipsPerMillimetre), printer ? 600 : 96);
    clsKOPFFUSS k(m_main->dialogs());
    k.setAUSGABEOBJEKT(&target, &target);
    k.setUEBERSCHRIFT(QStringLiteral("{c,176}C"));
    k.KOPFFUSSZEILE();
    const auto texts = target.texts();
    QCOMPARE(texts[0].text, QStringLiteral("°"));
    // On a printer a character given by its code moves right by 0.35 of the title's line height;
    // on the screen it does not move.
    const double shift = printer ? 0.35 * height(16, true) : 0.0;
    QVERIFY2(near(texts[0].p1, {15 + shift, 15}), qPrintable(describe(texts[0].p1)));
    QCOMPARE(texts[1].text, QStringLiteral("C"));
    // The text that follows takes over the shift and does not close the gap. The width is measured
    // on the 600 dpi printer target for both rows.
    QVERIFY(near(texts[1].p1, {15 + shift + width(QStringLiteral("°"), 16, true), 15}));
}

void TestKopffuss::badTokenShowsTheTextBox()
{
    // The answer has to be queued before drawing, because the box opens inside KOPFFUSSZEILE.
    m_main->scripted().queueMessage(MsgResult::Ok);
    m_k->setUEBERSCHRIFT(QStringLiteral("{t,x}ab"));
    m_k->KOPFFUSSZEILE();
    QCOMPARE(m_main->scripted().messages().size(), 1);
    const MessageRequest& m = m_main->scripted().lastMessage();
    // The error is reported by the text drawing of clsGRAFIK, not by the header. Number 13 is
    // Visual Basic's type mismatch, raised for the x where a number belongs. The rest of the
    // title, "ab", is still drawn.
    QCOMPARE(m.title, QStringLiteral("Sub TEXT, Klassenmodul clsGRAFIK"));
    QVERIFY2(m.text.startsWith(QStringLiteral("VB-Error: 13\r\n")), qPrintable(m.text));
    QVERIFY(find(QStringLiteral("ab")));
}

// Setting a margin without a target throws to the caller, unlike KOPFFUSSZEILE, which turns its
// error into a message box.
void TestKopffuss::marginBeforeTargetFails()
{
    clsKOPFFUSS k(m_main->dialogs());
    try {
        k.setRANDABSTAND(QStringLiteral("oben"), 7.5f);
        QFAIL("no error");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), int(ErrorNumber::DivisionByZero));
    }
}

// Number 91 is Visual Basic's error for an object that was not set. The header catches it itself,
// shows one box under its own title and returns to the caller after Cancel.
void TestKopffuss::headerWithoutTargetShowsItsBox()
{
    clsKOPFFUSS k(m_main->dialogs());
    m_main->scripted().queueMessage(MsgResult::Cancel);
    k.KOPFFUSSZEILE();
    QCOMPARE(m_main->scripted().messages().size(), 1);
    const MessageRequest& m = m_main->scripted().lastMessage();
    QCOMPARE(m.title, QStringLiteral("Kopffuß-Zeile"));
    QVERIFY2(m.text.startsWith(QStringLiteral("VB-Error: 91\r\n")), qPrintable(m.text));
    QCOMPARE(m.buttons, MsgButtons::OkCancel);
    QCOMPARE(m.icon, MsgIcon::Warning);
}

void TestKopffuss::pageWindowInTwips()
{
    RecordingTarget page(TargetKind::PictureBox, QSizeF(12000, 9000), 96);
    page.setScaleMode(ScaleMode::Twips);
    clsKOPFFUSS k(m_main->dialogs());
    // Here the frame size comes from a function instead of a second target, and it is given in the
    // page's unit, twips.
    k.setAUSGABEOBJEKT(&page, [] { return QSizeF(12000, 9000); });
    k.setRANDABSTAND(QStringLiteral("oben"), 7.5f);
    QCOMPARE(page.scaleMode(), ScaleMode::Twips);
    // Margins are passed in millimetres but kept in the unit of the target: 7.5 mm become about
    // 425 twips, and the untouched 15 mm about 850.
    QVERIFY2(std::abs(k.RAND(0) - 7.5 * TwipsPerMillimetre) < 0.5, qPrintable(QString::number(k.RAND(0))));
    QVERIFY(std::abs(k.RAND(2) - 15 * TwipsPerMillimetre) < 0.5);
    k.setUEBERSCHRIFT(QStringLiteral("PLOVA"));
    k.KOPFFUSSZEILE();
    const auto texts = page.texts();
    QCOMPARE(texts.first().text, QStringLiteral("PLOVA"));
    QVERIFY(near(texts.first().p1, {15 * TwipsPerMillimetre, 7.5 * TwipsPerMillimetre}, 0.5));
    // The footer line stands on the frame's bottom margin.
    const DrawPrimitive& editor = texts.last();
    QCOMPARE(editor.text, QStringLiteral("Bearbeiter: "));
    // Top plus text height must reach the bottom margin, about 9000 - 850 = 8150 twips.
    QVERIFY(std::abs(editor.p1.y() + editor.textHeight - (9000 - 15 * TwipsPerMillimetre)) < 0.5);
}

void TestKopffuss::pageRendersToPngAndPdf()
{
    // Must come before both drawPage() calls, which read the clock for the footer.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    const QDir dir(test::testOutputDir());
    const QString png = dir.filePath(QStringLiteral("kopffuss-page.png"));
    const QString pdf = dir.filePath(QStringLiteral("kopffuss-page.pdf"));

    PictureBoxTarget picture;
    picture.setGeometryTwips(0, 0, 210 * TwipsPerMillimetre, 297 * TwipsPerMillimetre);
    drawPage(*m_main, picture);
    QVERIFY(picture.image().save(png));

    PrinterTarget printer(pdf);
    drawPage(*m_main, printer);
    // The document has to be finished before its text can be read back from the file.
    printer.endDoc();

    const QString text = test::pdfText(pdf);
    // The Greek letters are searched as real characters: "{g,1}r" must arrive in the PDF as ρ and
    // "{g,1}s" as σ, not as Latin letters in a symbol font. The PNG is only checked for being
    // written.
    for (const QString& expected :
         {QStringLiteral("ρ"), QStringLiteral("σ"), QStringLiteral("³"), QStringLiteral("°"),
          QStringLiteral("PLOVA Bodenmechanik"), QStringLiteral("Datensätze B1/3.5, B2/1.0"),
          QStringLiteral("Projekt TE0000.00"), QStringLiteral("Seite 2/2"), QStringLiteral("Bearbeiter: MÜLLER"),
          QStringLiteral("05.03.2026"), QStringLiteral("14:07"), QStringLiteral("Programmentwicklung: Ingenieurbüro")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
}

// Supplies main() with the Qt application object. As the Q_OBJECT class is defined in a .cpp file,
// its generated moc code has to be included after it.
QTEST_MAIN(TestKopffuss)
#include "tst_kopffuss.moc"
