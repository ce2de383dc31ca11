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

} // namespace plova
