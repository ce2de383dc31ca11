// Header and footer of a single-sample page.

#include "pages/SingleSamplePage.h"

#include "drawing/clsKOPFFUSS.h"
#include "pages/PageHeaderFooter.h"
#include "pages/PagePicture.h"
#include "platform/MainServices.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

namespace plova {

QSize SingleSamplePage::clientAreaPixels() const
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (QMdiArea* area = frame ? frame->mdiArea() : nullptr)
        return area->viewport()->size();
    return size();
}

QSizeF SingleSamplePage::clientAreaTwips() const
{
    const QSize pixels = clientAreaPixels();
    return {pixels.width() * 1440.0 / m_surface->pixelsPerInchX(),
            pixels.height() * 1440.0 / m_surface->pixelsPerInchY()};
}

void SingleSamplePage::coverClientArea()
{
    // A page is drawn while it is still hidden, before it is shown maximised: its surface must already
    // have the size it will have then, or the footer would be drawn off the surface and lost.
    const QSize area = clientAreaPixels();
    if (area.isEmpty())
        return;
    if (size() != area)
        resize(area);
    if (m_surface->geometry() != rect())
        m_surface->setGeometry(rect());
    m_surface->lower();
    if (m_surface->image().size() != m_surface->size()) {
        // A hidden widget learns its new size only when shown; the surface's image follows it now.
        QResizeEvent resized(m_surface->size(), m_surface->image().size());
        QCoreApplication::sendEvent(m_surface, &resized);
    }
}

void SingleSamplePage::KOPFFUSSAUSGABE(qint16 OBJ)
{
    if (OBJ == PictureOutput::Screen)
        coverClientArea();
    PageHeaderFooterTargets targets{m_surface, [this] { return clientAreaTwips(); }, printer()};
    PageHeaderFooterValues values;
    values.KENNZEICHNUNG = Variant(m_sample.KEN);
    values.KOMMENTAR = m_sample.KOM;
    values.SEITE = qint16(m_page.pageNumber);
    values.SEITENANZAHL = 2;
    values.EBOKFS = m_HBOKFS;
    drawPageHeaderFooter(m_main, m_KOPFFUSS, OBJ, targets, values);
}

<<<<<<< HEAD
=======
bool SingleSamplePage::DRUCKEN()
{
    if (m_drawing) {
        // Asked for while a screen pass draws (its frame-row write lets events through): the printer passes
        // would have to wait behind it and come out as screen passes, so the paper would lack its columns.
        MessageRequest busy;
        busy.text = QStringLiteral("Die Seite wird gerade gezeichnet und kann erst danach gedruckt werden!");
        busy.title = m_page.printErrorTitle;
        busy.icon = MsgIcon::Warning;
        m_main.dialogs().message(busy);
        return false;
    }
    GuardedSteps g(m_main.dialogs(), {VbErrorPrefix, m_page.printErrorTitle});
    // The print command hands in its printer; called on its own the page prints on the system's printer.
    DrawTarget* const given = printer();
    std::unique_ptr<PrinterTarget> own;
    DrawTarget* target = given;
    if (!target && !g.step([&] {
            own = std::make_unique<PrinterTarget>();
            target = own.get();
        }))
        return false;
    if (!target)
        return false;
    auto* job = dynamic_cast<PrinterTarget*>(target);
    setPrinter(target);
    struct GivenBack
    {
        SingleSamplePage& page;
        DrawTarget* given;
        ~GivenBack() { page.setPrinter(given); }
    } givenBack{*this, given};

    const bool printed = g.step([&] { target->setScaleMode(ScaleMode::Millimetres); }) &&
                         g.step([&] { target->setPaperSize(PaperA4); }) &&
                         g.step([&] { target->setOrientation(OrientationPortrait); }) && g.step([&] {
                             if (m_HBOKF)
                                 KOPFFUSSAUSGABE(PictureOutput::Printer);
                         }) &&
                         g.step([&] { m_main.processEvents(); }) && g.step([&] {
                             BILD11(PictureOutput::Printer, 0, 4);
                             m_main.processEvents();
                         }) &&
                         g.step([&] {
                             BILD12(PictureOutput::Printer, 0, 4);
                             m_main.processEvents();
                         }) &&
                         g.step([&] {
                             BILD13(PictureOutput::Printer, 0, 5);
                             m_main.processEvents();
                         }) &&
                         g.step([&] {
                             if (job)
                                 job->endDoc();
                         });
    if (!printed) {
        // Cancel: the job is thrown away and the screen keeps what it shows.
        if (job)
            job->killDoc();
        return false;
    }
    const bool redrawn = g.step([&] {
        if (m_HBOKF)
            KOPFFUSSAUSGABE(PictureOutput::Screen);
    }) && g.step([&] {
        BILD11(PictureOutput::Screen, 0, 0);
        m_main.processEvents();
    }) && g.step([&] {
        BILD12(PictureOutput::Screen, 0, 0);
        m_main.processEvents();
    }) && g.step([&] {
        BILD13(PictureOutput::Screen, 0, 0);
        m_main.processEvents();
    });
    return redrawn && g.failures() == 0;
}

>>>>>>> 1484b07 (The two error-box prefixes are named once in the platform layer)
} // namespace plova
