/*
 * Draws one page that compares the samples side by side: header, label column, matrix and title
 * strip, on screen or on paper. Form_Load binds the tables and reads the sample lists, which the
 * drawing needs. The label and matrix passes then run through beginPass, writeFrame and setUpFrame
 * before they draw, and the matrix reads each sample anew for its column. OBJ 0 means the screen
 * and 1 the printer; another value draws again with the diagram kept from before. Paper starts at
 * the column the last screen pass of the matrix was scrolled to.
 */
#include "comparison/ComparisonPage.h"

#include "comparison/ColumnCells.h"
#include "data/clsDATEN.h"
#include "drawing/clsGRAFIK.h"
#include "drawing/clsKOPFFUSS.h"
#include "pages/CheckBox.h"
#include "pages/LabelColumn.h"
#include "pages/PageHeaderFooter.h"
#include "pages/TableRule.h"
#include "pages/TestCodes.h"
#include "platform/Connection.h"
#include "platform/DrawTarget.h"
#include "platform/ErrorBox.h"
#include "platform/MainServices.h"
#include "platform/Transaction.h"
#include "platform/VbError.h"

#include <QScrollBar>

#include <optional>
#include <utility>

namespace plova {

namespace {

// The range and step setters used in setUpFrame are given lists, even for a single value.
Variant singleList(float a)
{
    return Variant(QList<Variant>{Variant(a)});
}

Variant pairList(float a, float b)
{
    return Variant(QList<Variant>{Variant(a), Variant(b)});
}

} // namespace

// Reads and draws nothing. Form_Load has to run before a drawing method, since the table objects
// and sample lists are empty until then.
ComparisonPage::ComparisonPage(MainServices& main, const ComparisonPageKind& kind, ComparisonSurfaces& surfaces)
    : m_main(main), m_kind(kind), m_surfaces(surfaces)
{}

ComparisonPage::~ComparisonPage() = default;

// Null until the picture's first pass. The pointer holds only until the next screen or printer
// pass of that picture, which replaces the diagram.
clsGRAFIK* ComparisonPage::diagram(ComparisonPicture picture) const
{
    switch (picture) {
    case ComparisonPicture::Title:
        return m_title.get();
    case ComparisonPicture::Label:
        return m_label.get();
    case ComparisonPicture::Matrix:
        return m_matrix.get();
    }
    return nullptr;
}

void ComparisonPage::Form_Load()
{
    m_HBOKF = true;
    m_HBOKFS = true;
    ProgressIndicator& progress = m_main.pgbBERECHNEN();
    progress.setValue(m_kind.progress[0]);

    // Ties a data object to one table and one key value. M1 is the exception among them: its key
    // is 1 and is looked up in the column IDM, set separately below.
    auto bind = [&](const char* table, qint32 key) {
        auto data = std::make_unique<clsDATEN>(m_main);
        data->setETABELLE(QString::fromLatin1(table));
        data->setESPIDW(key);
        return data;
    };
    m_E1 = bind("E1", 0);
    m_E2 = bind("E2", 0);
    m_E3 = bind("E3", 0);
    m_E4 = bind("E4", 0);
    if (m_kind.carriedOut)
        m_E5 = bind("E5", 0);
    m_G0 = bind("G0", 0);
    m_M1 = bind("M1", 1);
    m_M1->setESPID(QStringLiteral("IDM"));
    // On the planned page E5 is not bound, so the reader gets a null pointer for it.
    m_reader = std::make_unique<SampleColumnReader>(*m_E1, *m_E2, *m_E3, *m_E4, m_E5.get());

    m_E1->LID(m_IDLISTE, true);
    m_E1->LKEN(m_KENLISTE, true);
    // The two lists run in parallel: index i means the same sample in both, and drawColumn relies
    // on that. Lists of different length, or a project without samples, end the loading here
    // before anything is drawn.
    if (m_IDLISTE.isEmpty() || m_KENLISTE.size() != m_IDLISTE.size())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    // Emptied first, so that no comment from an earlier load can remain if the read leaves the
    // text untouched.
    m_comment.clear();
    m_M1->DTVT(QStringLiteral("KOM"), m_comment);

    // The lists, the reader and the comment are complete before the first processEvents(), because
    // an event handled there may already ask for a redraw.
    KOPFFUSSAUSGABE(0);
    m_main.processEvents();
    progress.setValue(m_kind.progress[1]);
    labelColumn(0, 0, 0);
    m_main.processEvents();
    progress.setValue(m_kind.progress[2]);
    matrix(0, 0, 0);
    m_main.processEvents();
    titleStrip(0, 0, 0);
    m_main.processEvents();
    progress.setValue(m_kind.progress[3]);
}

void ComparisonPage::KOPFFUSSAUSGABE(qint16 OBJ)
{
    ComparisonSurfaces* surfaces = &m_surfaces;
    // The header extent is handed over as a function, so it can be asked for at drawing time
    // instead of now.
    PageHeaderFooterTargets targets{&m_surfaces.windowSurface(), [surfaces] { return surfaces->headerExtent(); },
                                    m_printer};
    PageHeaderFooterValues values;
    // The header names every sample of the page.
    QList<Variant> identifications;
    for (const QString& ken : m_KENLISTE)
        identifications.append(Variant(ken));
    values.KENNZEICHNUNG = Variant(identifications);
    values.KOMMENTAR = m_comment;
    values.SEITE = qint16(m_kind.number);
    values.SEITENANZAHL = 2;
    values.EBOKFS = m_HBOKFS;
    drawPageHeaderFooter(m_main, m_header, OBJ, targets, values);
}

// Prepares the diagram for one pass and returns null when the pass cannot go on; callers then
// return at once. XDL and YDO are millimetres added to the picture's place and count on paper
// only. A printed width or height of 0 means the picture's own size.
clsGRAFIK* ComparisonPage::beginPass(GuardedSteps& g, ComparisonPicture picture, qint16 OBJ, float XDL, float YDO,
                                     float printedWidth, float printedHeight)
{
    // A reference to the member itself, so that a diagram created below outlives the pass and is
    // there for diagram(), CHECK and later passes that reuse it.
    std::unique_ptr<clsGRAFIK>& kept = picture == ComparisonPicture::Title   ? m_title
                                       : picture == ComparisonPicture::Label ? m_label
                                                                             : m_matrix;
    if (OBJ == 0 && !g.step([&] { m_surfaces.picture(picture).cls(); }))
        return nullptr;
    if ((OBJ == 0 || OBJ == 1) && !g.step([&] { kept = std::make_unique<clsGRAFIK>(m_main); }))
        return nullptr;
    if (!kept) {
        // A pass that reuses the kept diagram before there is one has nothing to draw with.
        g.report(VbError(ErrorNumber::ObjectRequired));
        return nullptr;
    }
    clsGRAFIK& diagram = *kept;
    // For paper the picture's place is converted from twips to millimetres, about 56.7 twips each:
    // a left edge at 1134 twips with XDL 5 gives 25 mm. With an OBJ other than 0 or 1 nothing is
    // set, and the placement of the previous pass stays.
    const bool placed = g.step([&] {
        if (OBJ == 0) {
            diagram.setEOBJEKT(&m_surfaces.picture(picture));
            diagram.setEXDL(0);
            diagram.setEYDO(0);
        } else if (OBJ == 1) {
            if (!m_printer)
                throw VbError(ErrorNumber::ObjectRequired);
            const QRectF place = m_surfaces.pictureTwips(picture);
            diagram.setEOBJEKT(m_printer);
            diagram.setEXDL(static_cast<float>(place.left() / TwipsPerMillimetre) + XDL);
            diagram.setEYDO(static_cast<float>(place.top() / TwipsPerMillimetre) + YDO);
            diagram.setELX(printedWidth > 0 ? printedWidth : static_cast<float>(place.width() / TwipsPerMillimetre));
            diagram.setELY(printedHeight > 0 ? printedHeight : static_cast<float>(place.height() / TwipsPerMillimetre));
        }
    });
    return placed ? &diagram : nullptr;
}

void ComparisonPage::writeFrame(GuardedSteps& g, qint16 diagram, float xmax)
{
    // Every pass writes the same row; once it is there, writing it again would change nothing and
    // still cost a commit with its sync at every scroll step.
    QList<std::pair<QString, double>> wanted;
    // This list has to match the twelve values of writeFrameValues. If one differed, the
    // comparison would fail after each write and the row would be written again on every pass.
    for (const char* margin : {"RL", "RR", "RO", "RU", "XMIN", "YMIN"})
        wanted.append({QString::fromLatin1(margin), 0.0});
    wanted.append({QStringLiteral("XMAX"), xmax});
    wanted.append({QStringLiteral("YMAX"), MatrixGeometry::WorldHeight});
    for (const char* one : {"MX", "MY", "OX"})
        wanted.append({QString::fromLatin1(one), 1.0});
    wanted.append({QStringLiteral("OY"), -1.0});
    if (m_G0->holdsNumbers(wanted, {.SPI1 = QStringLiteral("IDOBJEKT"), .SPI1W = Variant(diagram)}))
        return;
    // The row's writes go to disk with one commit; each write still reports its own failure.
    std::optional<Transaction> transaction;
    // Opened inside a step so that a failure to begin is reported like any other; nothing is
    // written then.
    if (!g.step([&] { transaction.emplace(m_G0->connection()); }))
        return;
    writeFrameValues(g, diagram, xmax);
    // The commit is a step of its own, because the writes before it may all succeed and the commit
    // still fail.
    if (transaction)
        g.step([&] { transaction->commit(); });
}

// Both branches store the same twelve values and differ in order, and so in which failure is
// reported first. The label diagram also writes OX and OY through DVTI, the matrix through DVTS.
void ComparisonPage::writeFrameValues(GuardedSteps& g, qint16 diagram, float xmax)
{
    const Where key{.SPI1 = QStringLiteral("IDOBJEKT"), .SPI1W = Variant(diagram)};
    auto single = [&](const char* column, float value) {
        g.step([&] { m_G0->DVTS(QString::fromLatin1(column), value, key); });
    };
    auto integer = [&](const char* column, qint16 value) {
        g.step([&] { m_G0->DVTI(QString::fromLatin1(column), value, key); });
    };
    if (diagram == m_kind.labelDiagram) {
        integer("OX", 1);
        integer("OY", -1);
        for (const char* margin : {"RL", "RR", "RO", "RU"})
            single(margin, 0);
        single("XMAX", xmax);
        single("XMIN", 0);
        single("YMAX", MatrixGeometry::WorldHeight);
        single("YMIN", 0);
        single("MY", 1);
        single("MX", 1);
        return;
    }
    for (const char* margin : {"RL", "RR", "RO", "RU"})
        single(margin, 0);
    single("XMIN", 0);
    single("XMAX", xmax);
    single("YMIN", 0);
    single("YMAX", MatrixGeometry::WorldHeight);
    single("MX", 1);
    single("MY", 1);
    single("OX", 1);
    single("OY", -1);
}

// Sets both axes to run from 0, x to xmax and y to WorldHeight. Callers pass the same xmax as to
// writeFrame, so the diagram and its G0 row agree. The step results are not returned, which is why
// callers ask g.cancelled() afterwards. SKALEN comes last, when ranges, lines and font are set.
void ComparisonPage::setUpFrame(GuardedSteps& g, clsGRAFIK& diagram, float xmax)
{
    g.step([&] {
        diagram.setEAXEX(0);
        diagram.setEBOXMIN(false);
        diagram.setEBOXMAX(false);
        diagram.setELXMIN(pairList(0, xmax));
        diagram.setELXDIFF(singleList(xmax));
        diagram.setELXIT(singleList(1));
        diagram.setELXGIT(singleList(0));
        diagram.setELXZL(singleList(0));
        diagram.setETEXTX(QString());
        diagram.setESKZX(QString());
        diagram.setEAXEY(0);
        diagram.setEBOYMIN(false);
        diagram.setEBOYMAX(false);
        diagram.setELYMIN(pairList(0, MatrixGeometry::WorldHeight));
        diagram.setELYDIFF(singleList(MatrixGeometry::WorldHeight));
        diagram.setELYIT(singleList(1));
        diagram.setELYGIT(singleList(0));
        diagram.setELYZL(singleList(0));
        diagram.setETEXTY(QString());
        diagram.setESKZY(QString());
    });
    g.step([&] { diagram.LINIENEINSTELLUNGEN(0, 0, 0); });
    g.step([&] { diagram.SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0); });
    g.step([&] { diagram.SKALEN(0); });
}

void ComparisonPage::labelColumn(qint16 OBJ, float XDL, float YDO)
{
    GuardedSteps g(m_main.dialogs(), {VbErrorPrefix, m_kind.labelErrorTitle});
    clsGRAFIK* diagram = beginPass(g, ComparisonPicture::Label, OBJ, XDL, YDO, 0, MatrixGeometry::PrintedHeight);
    if (!diagram)
        return;
    // The row in G0 is put in place before the diagram is given the number that keys it.
    writeFrame(g, m_kind.labelDiagram, LabelColumnWidth);
    if (!g.step([&] {
            diagram->setEID(0);
            diagram->setEIDOBJEKT(m_kind.labelDiagram);
            if (OBJ == 0)
                diagram->setEYBALKEN(m_surfaces.verticalBar());
            else if (OBJ == 1)
                diagram->setEYBALKEN(nullptr);
        }))
        return;
    setUpFrame(g, *diagram, LabelColumnWidth);
    // Set after setUpFrame, whose own SCHRIFTEINSTELLUNGEN call would otherwise replace the 9.
    if (g.cancelled() || !g.step([&] { diagram->SCHRIFTEINSTELLUNGEN(QString(), 9, false, false, false, 0); }))
        return;

    drawLabelColumn(*diagram, g, m_kind.carriedOut ? LabelVariant::CarriedOut : LabelVariant::Planned,
                    furtherTestDefaultName());
}

void ComparisonPage::matrix(qint16 OBJ, float XDL, float YDO)
{
    GuardedSteps g(m_main.dialogs(), {VbErrorPrefix, m_kind.matrixErrorTitle});
    const MatrixGeometry geometry = this->geometry();
    const auto XMAX = static_cast<float>(geometry.XMAX());
    const auto W = static_cast<float>(geometry.W());
    // The width follows from the geometry and is set before beginPass, which clears the picture or
    // reads its place for paper.
    if (!g.step([&] { m_surfaces.setPictureWidthTwips(ComparisonPicture::Matrix, geometry.pictureWidthTwips()); }))
        return;
    clsGRAFIK* diagram = beginPass(g, ComparisonPicture::Matrix, OBJ, XDL, YDO, MatrixGeometry::PrintedWidth,
                                   MatrixGeometry::PrintedHeight);
    if (!diagram)
        return;
    writeFrame(g, m_kind.matrixDiagram, XMAX);
    if (!g.step([&] {
            diagram->setEID(0);
            diagram->setEIDOBJEKT(m_kind.matrixDiagram);
            if (OBJ == 0) {
                diagram->setEYBALKEN(m_surfaces.verticalBar());
                diagram->setEXBALKEN(m_surfaces.horizontalBar());
            } else if (OBJ == 1) {
                diagram->setEYBALKEN(nullptr);
                diagram->setEXBALKEN(nullptr);
            }
        }))
        return;
    setUpFrame(g, *diagram, XMAX);
    if (g.cancelled())
        return;
    // Only a screen pass updates the offset and the first printed column; a later printer pass
    // takes them over unchanged. A missing bar counts as position 0.
    if (OBJ == 0 && !g.step([&] {
            QScrollBar* bar = m_surfaces.horizontalBar();
            m_offset = geometry.horizontalOffset(bar ? bar->value() : 0);
            m_firstPrinted = geometry.firstPrintedColumn(m_offset);
        }))
        return;
    if (!g.step([&] { diagram->SCHRIFTEINSTELLUNGEN(QString(), 9, false, false, false, 0); }))
        return;

    // Draws the row rules at y = r + 5: the first at 6, then every 6 units, the last at 228 (r =
    // 223).
    for (int r = 1; r <= 223; r += 6)
        if (!g.step([&] { drawTableRule(*diagram, 0, float(r + 5), W - 0.5f, float(r + 5)); }))
            return;
    // Several of these lie half a unit from another rule and make a double line: 0 and 0.5 at the
    // top, 17.5 beside the row rule at 18, 65.5 beside 66, and 228.5 beside 228.
    const float rules[][4] = {{0, 0, W, 0},
                              {0, 0.5f, W - 0.5f, 0.5f},
                              {0, 228.5f, W, 228.5f},
                              {0, 17.5f, W - 0.5f, 17.5f},
                              {0, 65.5f, W - 0.5f, 65.5f}};
    for (const auto& l : rules)
        if (!g.step([&] { drawTableRule(*diagram, l[0], l[1], l[2], l[3]); }))
            return;

    const qint32 n = geometry.samples();
    const bool printing = OBJ == 1;
    const qint32 first = printing ? qint32(m_firstPrinted) : 0;
    const qint32 last = printing ? geometry.lastPrintedColumn(m_firstPrinted) : n - 1;
    // On screen only the columns the picture shows, and one more on either side, are read and drawn:
    // the others fall outside the picture. Paper takes its four columns.
    float shownFrom = 0;
    float shownTo = 0;
    // Converts the picture's left and right edges into diagram units and widens the range by one
    // column each way. With columns 30 wide, edges at 95 and 200 become 65 and 230, so columns 2
    // to 7 are drawn, although only 3 to 6 are in view. The swap keeps the test valid if the
    // conversion returns the edges reversed.
    if (OBJ == 0 && !g.step([&] {
            const DrawTarget& target = m_surfaces.picture(ComparisonPicture::Matrix);
            float y = 0;
            diagram->KOORDTRANSINV(float(target.scaleLeft()), 0, shownFrom, y, 0, 0);
            diagram->KOORDTRANSINV(float(target.scaleLeft() + target.scaleWidth()), 0, shownTo, y, 0, 0);
            if (shownTo < shownFrom)
                std::swap(shownFrom, shownTo);
            shownFrom -= float(MatrixGeometry::ColumnWidth);
            shownTo += float(MatrixGeometry::ColumnWidth);
        }))
        return;
    float x = 1.0f;
    qint32 c = 0;
    // i counts samples and c places on the drawing. They part on paper: if printing starts at
    // sample 4, that sample is drawn in place 0.
    for (qint32 i = first; i <= last; ++i, ++c) {
        x = MatrixGeometry::cellX(c);
        const float left = float(MatrixGeometry::ColumnWidth) * float(c);
        if (OBJ != 0 || (left + float(MatrixGeometry::ColumnWidth) >= shownFrom && left <= shownTo))
            drawColumn(g, *diagram, i, c);
        if (g.cancelled())
            return;
        // The rule at the column's right edge, at x = 90 for c = 2. It is drawn for skipped
        // columns as well.
        const float rule = float(MatrixGeometry::ColumnWidth) * float(c) + 30.0f;
        if (!g.step([&] { drawTableRule(*diagram, rule, 0, rule, 228.5f); }))
            return;
    }
    // x still holds the cell position of the last column, so this line closes the table inside its
    // right edge.
    g.step([&] { drawTableRule(*diagram, x + 28.5f, 0.5f, x + 28.5f, 228.0f); });
}

// Reads one sample into m_column, which is reused for each column, and draws its cells. A step
// that answers false ends this column only; matrix() goes on with the next one unless the pass was
// cancelled.
void ComparisonPage::drawColumn(GuardedSteps& g, clsGRAFIK& diagram, qint32 sample, qint32 c)
{
    if (!g.step([&] { m_reader->read(m_IDLISTE.at(sample), m_KENLISTE.at(sample), m_column); }))
        return;
    const float left = float(MatrixGeometry::ColumnWidth) * float(c);
    for (const ColumnCell& cell : columnCells(m_column, m_kind.carriedOut)) {
        // Cell positions are relative to the column: a result text with dx 6 in column 2 is drawn
        // at x = 66.
        const bool goOn = cell.kind == ColumnCell::Kind::Text
                              ? g.step([&] { diagram.TEXT(left + cell.dx, cell.y, cell.text, 2, 0, 0, 0); })
                              : g.step([&] { CHECK(left + cell.dx, cell.y, cell.flag); });
        if (!goOn)
            return;
    }
}

// Draws into the kept matrix diagram, so a matrix pass must have created it; otherwise the error
// is reported and nothing is drawn.
void ComparisonPage::CHECK(float X, float Y, qint16 FLAG)
{
    if (!m_matrix) {
        GuardedSteps g(m_main.dialogs(), {VbErrorPrefix, QStringLiteral("CHECK")});
        g.report(VbError(ErrorNumber::ObjectRequired));
        return;
    }
    // The qualified name reaches the free function, which the member of the same name hides.
    plova::CHECK(*m_matrix, m_main.dialogs(), X, Y, FLAG);
}

// Needs neither axes nor a row in G0, as it draws a single bold line of text. Passing 0 for both
// sizes prints it at the picture's own size.
void ComparisonPage::titleStrip(qint16 OBJ, float XDL, float YDO)
{
    GuardedSteps g(m_main.dialogs(), {VbErrorPrefix, m_kind.titleErrorTitle});
    clsGRAFIK* diagram = beginPass(g, ComparisonPicture::Title, OBJ, XDL, YDO, 0, 0);
    if (!diagram)
        return;
    if (g.step([&] { diagram->SCHRIFTEINSTELLUNGEN(QString(), 9, true, false, false, 0); }))
        g.step([&] { diagram->TEXT(0.5f, 0.5f, m_kind.title, 2, 0, 0, 0); });
}

// Picture numbers are built from the page number: on page 2, 210 is the label column, 220 the
// matrix and 230 the title strip. Other numbers draw nothing.
void ComparisonPage::BILD(int picture, qint16 OBJ, float XDL, float YDO)
{
    const int base = m_kind.number * 100;
    if (picture == base + 10)
        labelColumn(OBJ, XDL, YDO);
    else if (picture == base + 20)
        matrix(OBJ, XDL, YDO);
    else if (picture == base + 30)
        titleStrip(OBJ, XDL, YDO);
}

// The colours are set before the surfaces are cleared. Clearing the window surface also removes
// the header, which comes back only if HBOKF is true; HBOKFS is kept for the header's own use.
void ComparisonPage::KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC)
{
    m_surfaces.windowSurface().setBackColor(FARBEMDI);
    for (ComparisonPicture picture : {ComparisonPicture::Title, ComparisonPicture::Label, ComparisonPicture::Matrix})
        m_surfaces.picture(picture).setBackColor(FARBEPIC);
    m_HBOKF = HBOKF;
    m_HBOKFS = HBOKFS;
    m_surfaces.windowSurface().cls();
    if (m_HBOKF)
        KOPFFUSSAUSGABE(0);
    labelColumn(0, 0, 0);
    m_main.processEvents();
    matrix(0, 0, 0);
    m_main.processEvents();
    titleStrip(0, 0, 0);
    m_main.processEvents();
}

// Label column and matrix share the vertical bar and have to be redrawn together, or their rows
// would no longer line up.
void ComparisonPage::verticalBarChanged()
{
    labelColumn(0, 0, 0);
    matrix(0, 0, 0);
}

// The matrix alone follows the horizontal bar. Its pass also renews the first column to be
// printed.
void ComparisonPage::horizontalBarChanged()
{
    matrix(0, 0, 0);
}

} // namespace plova
