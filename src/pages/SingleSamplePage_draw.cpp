// The drawing passes of the three pictures: a new diagram per screen or printer pass, the columns' coordinate
// frame as a G0 row, then the content.

#include "pages/SingleSamplePage.h"

#include "data/clsDATEN.h"
#include "drawing/clsGRAFIK.h"
#include "pages/LabelColumn.h"
#include "pages/PagePicture.h"
#include "pages/ValueColumn.h"
#include "platform/Connection.h"
#include "platform/ErrorBox.h"
#include "platform/MainServices.h"
#include "platform/Transaction.h"

#include <QScrollBar>

namespace plova {

namespace {

// World of both columns: plain millimetres, x from the left edge, y downward through a 240-mm table.
constexpr float ColumnWorldHeight = 240.0f;
// A printed column is 230 mm tall; the value column is printed 120 mm wide so that nothing is cut.
constexpr float PrintedColumnHeight = 230.0f;
constexpr float PrintedValueWidth = 120.0f;

// Each value is stored as a 16-bit integer, so the callers' millimetre figures must stay within
// 32767.
Variant shortList(std::initializer_list<int> values)
{
    QList<Variant> list;
    for (int value : values)
        list.append(Variant(std::int16_t(value)));
    return Variant(list);
}

// Picture 12 gives "Bild 12", so an error box tells which picture's pass it came from.
ErrorBoxStyle pictureBox(int picture)
{
    return {VbErrorPrefix, QStringLiteral("Bild %1").arg(picture)};
}

} // namespace

void SingleSamplePage::BILD11(qint16 OBJ, float XDL, float YDO)
{
    // Capturing by reference is enough: runPass either calls the lambda before it returns or drops
    // it and notes just the picture number. A pass put off that way therefore comes back as a
    // screen pass with both shifts 0.
    runPass(11, [&] { columnPass(11, OBJ, XDL, YDO); });
}

void SingleSamplePage::BILD12(qint16 OBJ, float XDL, float YDO)
{
    runPass(12, [&] { columnPass(12, OBJ, XDL, YDO); });
}

void SingleSamplePage::writeColumnFrame(int picture, float width)
{
    // The picture number selects the row, so columns 11 and 12 each have their own frame.
    const Where where{.SPI1 = QStringLiteral("IDOBJEKT"), .SPI1W = Variant(std::int16_t(picture))};
    const std::pair<const char*, float> values[] = {
        {"RL", 0.0f},   {"RR", 0.0f},    {"RO", 0.0f},   {"RU", 0.0f},
        {"XMIN", 0.0f}, {"XMAX", width}, {"YMIN", 0.0f}, {"YMAX", ColumnWorldHeight},
        {"MX", 1.0f},   {"MY", 1.0f},    {"OX", 1.0f},   {"OY", -1.0f},
    };
    // Every pass writes the same row; once it is there, writing it again would change nothing and
    // still cost a commit with its sync at every scroll step.
    QList<std::pair<QString, double>> wanted;
    for (const auto& [column, value] : values)
        wanted.append({QString::fromLatin1(column), value});
    // The check and the writes below use the same list of values, so a changed width or height is
    // noticed here and written.
    if (m_G0->holdsNumbers(wanted, where))
        return;
    // Twelve column writes of one row; one transaction, so the pass costs one commit.
    Transaction transaction(m_G0->connection());
    for (const auto& [column, value] : values)
        m_G0->DVTS(QString::fromLatin1(column), value, where);
    // Reached once all the writes have returned; an exception on the way leaves the function
    // without the commit.
    transaction.commit();
}

clsGRAFIK* SingleSamplePage::startPass(GuardedSteps& g, int picture, qint16 OBJ)
{
    // A reference to the member itself, so that the diagram made below replaces the page's kept
    // one.
    std::unique_ptr<clsGRAFIK>& kept = picture == 11 ? m_GRAFIK11 : picture == 12 ? m_GRAFIK12 : m_GRAFIK13;
    // The parameter hides the method of the same name, hence this->.
    if (OBJ == PictureOutput::Screen && !g.step([&] { this->picture(picture)->cls(); }))
        return nullptr;
    if (OBJ == PictureOutput::Screen || OBJ == PictureOutput::Printer) {
        // The new diagram is built before the old one is released; if its constructor throws, the
        // old one stays in place.
        if (!g.step([&] { kept = std::make_unique<clsGRAFIK>(m_main); }))
            return nullptr;
    }
    if (!kept) {
        // Nothing kept to draw again with: one box rather than one per statement.
        g.report(VbError(ErrorNumber::ObjectRequired));
        return nullptr;
    }
    // The page keeps ownership. The pointer holds for the whole pass, because runPass lets no
    // other pass in that could replace the diagram.
    return kept.get();
}

void SingleSamplePage::putOnPrinter(clsGRAFIK& diagram, int picture, float XDL, float YDO)
{
    if (!printer())
        throw VbError(ErrorNumber::ObjectRequired);
    // The screen rectangle is turned from twips into millimetres: picture 12 starts at 69/36 mm,
    // and with XDL 0 and YDO 4 it is printed at 69/40 mm.
    const QRectF place = pictureRectTwips(picture);
    diagram.setEOBJEKT(printer());
    diagram.setEXDL(float(place.left() / TwipsPerMillimetre) + XDL);
    diagram.setEYDO(float(place.top() / TwipsPerMillimetre) + YDO);
    diagram.setELX(float(place.width() / TwipsPerMillimetre));
    diagram.setELY(float(place.height() / TwipsPerMillimetre));
}

void SingleSamplePage::columnPass(int picture, qint16 OBJ, float XDL, float YDO)
{
    const bool labels = picture == 11;
    const float W = labels ? LabelColumnWidth : ValueColumnWidth;
    PagePicture* box = labels ? m_picBILD11 : m_picBILD12;
    // Every step below runs through this guard, and the pass ends at the first one that returns
    // false, so later steps can rely on the earlier ones.
    GuardedSteps g(m_main.dialogs(), pictureBox(picture));
    clsGRAFIK* diagram = startPass(g, picture, OBJ);
    if (!diagram)
        return;
    clsGRAFIK& d = *diagram;

    if (!g.step([&] { writeColumnFrame(picture, W); }))
        return;
    if (!g.step([&] {
            // The same picture number that keys the row written by writeColumnFrame, so the two
            // must not drift apart.
            d.setEID(m_sample.ID);
            d.setEIDOBJEKT(std::int16_t(picture));
        }))
        return;
    // Any other OBJ takes neither branch: the kept diagram goes on with the target, place and
    // scroll bar of its last pass.
    if (OBJ == PictureOutput::Screen) {
        if (!g.step([&] {
                d.setEOBJEKT(box);
                d.setEXDL(0);
                d.setEYDO(0);
                d.setEYBALKEN(m_vscBILD11);
            }))
            return;
    } else if (OBJ == PictureOutput::Printer) {
        if (!g.step([&] {
                // This must come first, as it sets the on-screen size that the next two lines
                // adjust. The label column keeps its 54 mm, the value column goes from 37 to 120
                // mm, and both heights go from 124 to 230 mm.
                putOnPrinter(d, picture, XDL, YDO);
                d.setELX(labels ? d.ELX() : PrintedValueWidth);
                d.setELY(PrintedColumnHeight);
                d.setEYBALKEN(nullptr);
            }))
            return;
    }
    // Both directions get a single interval over the whole column: 0 to W across, 0 to 240 down.
    // int(W) drops a fraction that the frame row's XMAX would keep, so column widths should be
    // whole millimetres.
    if (!g.step([&] {
            d.setEAXEX(0);
            d.setEBOXMIN(false);
            d.setEBOXMAX(false);
            d.setELXMIN(shortList({0, int(W)}));
            d.setELXDIFF(shortList({int(W)}));
            d.setELXIT(shortList({1}));
            d.setELXGIT(shortList({0}));
            d.setELXZL(shortList({0}));
            d.setETEXTX(QString());
            d.setESKZX(QString());
            d.setEAXEY(0);
            d.setEBOYMIN(false);
            d.setEBOYMAX(false);
            d.setELYMIN(shortList({0, int(ColumnWorldHeight)}));
            d.setELYDIFF(shortList({int(ColumnWorldHeight)}));
            d.setELYIT(shortList({1}));
            d.setELYGIT(shortList({0}));
            d.setELYZL(shortList({0}));
            d.setETEXTY(QString());
            d.setESKZY(QString());
        }))
        return;
    if (!g.step([&] { d.LINIENEINSTELLUNGEN(0, 0, 0); }))
        return;
    if (!g.step([&] { d.SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0); }))
        return;
    if (!g.step([&] { d.SKALEN(0); }))
        return;
    // Set again after SKALEN, which ran with 0 here; the rows drawn below start from the 9.
    if (!g.step([&] { d.SCHRIFTEINSTELLUNGEN(QString(), 9, false, false, false, 0); }))
        return;

    if (labels) {
        drawLabelColumn(d, g, m_page.resultPage ? LabelVariant::CarriedOut : LabelVariant::Planned, m_sample.TWV);
    } else {
        // The input page passes nullptr, as it has no E5 object; the result page passes its own so
        // that the flags are read afresh at each draw.
        ValueColumnInput input{m_sample, m_page.resultPage ? m_E5.get() : nullptr};
        drawValueColumn(d, g, m_main.dialogs(), input);
    }
}

void SingleSamplePage::BILD13(qint16 OBJ, float XDL, float YDO)
{
    // Unlike the columns, the title strip writes no frame row and gets no scroll bar, which is why
    // scrolling need not redraw it.
    runPass(13, [&] {
        GuardedSteps g(m_main.dialogs(), pictureBox(13));
        clsGRAFIK* diagram = startPass(g, 13, OBJ);
        if (!diagram)
            return;
        clsGRAFIK& d = *diagram;
        if (!g.step([&] { d.setEIDOBJEKT(13); }))
            return;
        if (OBJ == PictureOutput::Screen) {
            if (!g.step([&] {
                    d.setEOBJEKT(m_picBILD13);
                    d.setEXDL(0);
                    d.setEYDO(0);
                }))
                return;
        } else if (OBJ == PictureOutput::Printer) {
            // The printed strip keeps its screen size of 54 x 6 mm; only its place is shifted.
            if (!g.step([&] { putOnPrinter(d, 13, XDL, YDO); }))
                return;
        }
        if (!g.step([&] { d.LINIENEINSTELLUNGEN(0, 0, 0); }))
            return;
        if (!g.step([&] { d.SCHRIFTEINSTELLUNGEN(QString(), 9, true, false, false, 0); }))
            return;
        // The last step, so its result is not needed: nothing follows that a failure would have to
        // stop.
        g.step([&] { d.TEXT(0.5f, 0.5f, m_page.title, 2, 0, 0, 0); });
    });
}

} // namespace plova
