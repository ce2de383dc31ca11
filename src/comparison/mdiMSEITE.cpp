/*
 * The page window: it lays out the widgets, lends them to its ComparisonPage as drawing surfaces
 * and turns keys, clicks and scroll bar moves into calls on it. Form_Load must place the pictures
 * before the page draws, since drawing relies on their places. The m_drawing flag and blocked bar
 * signals keep bar changes made during a pass from starting another redraw. Switching pages goes
 * through the host, which owns the loading.
 */
#include "comparison/mdiMSEITE.h"

#include "frame/frmKONTEXT.h"
#include "pages/PageKeys.h"
#include "platform/DisabledInput.h"
#include "platform/MainServices.h"
#include "platform/PictureBoxTarget.h"
#include "platform/WaitPointer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <memory>

namespace plova {

namespace {

constexpr double mm = TwipsPerMillimetre;

} // namespace

mdiMSEITE::mdiMSEITE(MainServices& main, const ComparisonPageKind& kind, ComparisonPageHost* host, QWidget* parent)
    : QWidget(parent), m_main(main), m_host(host), m_page(main, kind, *this), m_surface(new PictureBoxTarget(this)),
      m_title(new PictureBoxTarget(this)), m_label(new PictureBoxTarget(this)), m_matrix(new PictureBoxTarget(this)),
      m_vsc(new QScrollBar(Qt::Vertical, m_matrix)), m_hsc(new QScrollBar(Qt::Horizontal, m_matrix))
{
    setObjectName(kind.windowName);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    m_surface->setObjectName(QStringLiteral("surface"));
    m_title->setObjectName(kind.titlePicture);
    m_label->setObjectName(kind.labelPicture);
    m_matrix->setObjectName(kind.matrixPicture);
    m_vsc->setObjectName(kind.verticalBar);
    m_hsc->setObjectName(kind.horizontalBar);
    // The surface covers the whole window, so it has to lie beneath the pictures or it would hide
    // them.
    m_surface->lower();
    // Clicks on the bare surface land on that child widget and not on the window, so they are
    // picked up in eventFilter.
    m_surface->installEventFilter(this);
    m_vsc->hide();
    m_hsc->hide();
    // A bar redraws its pictures once it is let go, not once per step while it is dragged: each redraw
    // reads every column from the database.
    m_vsc->setTracking(false);
    m_hsc->setTracking(false);
    connect(m_vsc, &QScrollBar::valueChanged, this, [this] { vscChange(); });
    connect(m_hsc, &QScrollBar::valueChanged, this, [this] { hscChange(); });
}

mdiMSEITE::~mdiMSEITE() = default;

void mdiMSEITE::Form_Load()
{
    setMaximized();
    placePicture(ComparisonPicture::Title, {15 * mm, 30 * mm, 54 * mm, 6 * mm});
    placePicture(ComparisonPicture::Label, {15 * mm, 30 * mm + 6 * mm, 54 * mm, 124 * mm});
    // The matrix starts where the label column ends, at 15 + 54 = 69 mm, and its top is level with
    // the label column's, below the 6-mm title strip. Its width of 186 mm can be replaced later
    // through setPictureWidthTwips.
    placePicture(ComparisonPicture::Matrix, {54 * mm + 15 * mm, 36 * mm, 186 * mm, 124 * mm});
    // The surface covers the client area even while the page is loaded hidden and not yet sized.
    const QSizeF extent = headerExtent();
    // Pixels become twips at 1440 to the inch, so at 96 dpi one pixel is 15 twips. The extent is
    // in millimetres and is scaled by mm instead.
    m_surface->setGeometryTwips(0, 0, std::max(width() * 1440.0 / logicalDpiX(), extent.width() * mm),
                                std::max(height() * 1440.0 / logicalDpiY(), extent.height() * mm));
    {
        const QSignalBlocker vertical(m_vsc);
        const QSignalBlocker horizontal(m_hsc);
        m_drawing = true;
        try {
            m_page.Form_Load();
        } catch (...) {
            // Left set, the flag would make redrawScrolled ignore every later bar move.
            m_drawing = false;
            throw;
        }
        m_drawing = false;
    }
    // This comes after the page's own drawing is finished and its flag is cleared. An error in the
    // other page's load leaves this function too.
    if (m_page.kind().loadsOtherPage && m_host)
        m_host->loadPage(m_page.kind().otherWindowName);
}

void mdiMSEITE::setMaximized()
{
    // Maximising does not show a page that is loaded hidden.
    QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // The hidden state is noted before the window state changes, because that change may show the
    // window.
    const bool hidden = window->isHidden();
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (hidden)
        window->hide();
}

void mdiMSEITE::showPage()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        // Showing a child window does not make it the active one, so the area is told separately.
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    show();
    // Without the focus, key presses would not reach keyPressEvent and the page key would do
    // nothing.
    setFocus();
}

void mdiMSEITE::hidePage()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
}

qint32 mdiMSEITE::FARBEMDI() const
{
    return m_surface->backColor();
}

qint32 mdiMSEITE::FARBEPIC() const
{
    // The picture colour is read from the title strip alone.
    return m_title->backColor();
}

void mdiMSEITE::KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC)
{
    m_drawing = true;
    const QSignalBlocker vertical(m_vsc);
    const QSignalBlocker horizontal(m_hsc);
    m_page.KONTEXT(HBOKF, HBOKFS, FARBEMDI, FARBEPIC);
    m_drawing = false;
}

QList<int> mdiMSEITE::pictureNumbers() const
{
    // Page 2 gives 210, 220 and 230, the numbers ComparisonPage::BILD expects.
    const int base = m_page.kind().number * 100;
    return {base + 10, base + 20, base + 30};
}

void mdiMSEITE::BILD(int picture, qint16 OBJ, float XDL, float YDO)
{
    m_drawing = true;
    const QSignalBlocker vertical(m_vsc);
    const QSignalBlocker horizontal(m_hsc);
    // The printer is handed over anew before each pass, because a pass with OBJ 1 draws on
    // whatever was set last.
    m_page.setPrinter(printer());
    m_page.BILD(picture, OBJ, XDL, YDO);
    m_drawing = false;
}

void mdiMSEITE::KOPFFUSSAUSGABE(qint16 OBJ)
{
    m_page.setPrinter(printer());
    m_page.KOPFFUSSAUSGABE(OBJ);
}

DrawTarget& mdiMSEITE::windowSurface()
{
    return *m_surface;
}

QSizeF mdiMSEITE::headerExtent() const
{
    // The main window's client area: the MDI area's viewport when the page lives in one.
    QSize pixels = size();
    // Walks up the parents to the nearest MDI area; without one, the page's own size stands.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QMdiArea*>(w)) {
            pixels = area->viewport()->size();
            break;
        }
    }
    // An inch is 25.4 mm, so 960 pixels at 96 dpi make 254 mm.
    return {pixels.width() * 25.4 / logicalDpiX(), pixels.height() * 25.4 / logicalDpiY()};
}

PictureBoxTarget* mdiMSEITE::pictureBox(ComparisonPicture picture) const
{
    switch (picture) {
    case ComparisonPicture::Title:
        return m_title;
    case ComparisonPicture::Label:
        return m_label;
    case ComparisonPicture::Matrix:
        return m_matrix;
    }
    return m_matrix;
}

DrawTarget& mdiMSEITE::picture(ComparisonPicture picture)
{
    return *pictureBox(picture);
}

QRectF mdiMSEITE::pictureTwips(ComparisonPicture picture) const
{
    // Returns the place as it was set, not one read back from the widget, so rounding to whole
    // pixels cannot creep in.
    return m_places[int(picture)];
}

void mdiMSEITE::placePicture(ComparisonPicture picture, const QRectF& twips)
{
    m_places[int(picture)] = twips;
    pictureBox(picture)->setGeometryTwips(twips.left(), twips.top(), twips.width(), twips.height());
}

void mdiMSEITE::setPictureWidthTwips(ComparisonPicture picture, double width)
{
    // Left and top stay as they are, and going through placePicture keeps the stored place and the
    // widget in step.
    QRectF place = m_places[int(picture)];
    place.setWidth(width);
    placePicture(picture, place);
}

void mdiMSEITE::switchToOtherPage()
{
    if (!m_host)
        return;
    // The other page is loaded before this one is hidden, so if loading yields nothing or throws,
    // this page stays on screen.
    PageWindow* other = m_host->loadPage(m_page.kind().otherWindowName);
    if (!other)
        return;
    hidePage();
    other->setMaximized();
    other->showPage();
}

void mdiMSEITE::Form_KeyDown(int KeyCode, int Shift)
{
    runPageKey(m_main, KeyCode, Shift, m_page.kind().pageKey, [this] { switchToOtherPage(); });
}

void mdiMSEITE::Form_Click()
{
    frmKONTEXT::showFor(*this, m_main);
}

void mdiMSEITE::Form_Activate()
{
    if (m_host)
        m_host->pageActivated();
}

void mdiMSEITE::vscChange()
{
    redrawScrolled([this] { m_page.verticalBarChanged(); });
}

void mdiMSEITE::hscChange()
{
    redrawScrolled([this] { m_page.horizontalBarChanged(); });
}

void mdiMSEITE::redrawScrolled(const std::function<void()>& redraw)
{
    // A bar change that arrives during a drawing pass is dropped, not queued; the running pass is
    // responsible for the picture.
    if (m_drawing)
        return;
    const WaitPointer hourglass;
    m_drawing = true;
    const QSignalBlocker vertical(m_vsc);
    const QSignalBlocker horizontal(m_hsc);
    // The bars stay silent while the redraw runs, so it may adjust them without calling back into
    // this function.
    redraw();
    m_drawing = false;
}

void mdiMSEITE::keyPressEvent(QKeyEvent* event)
{
    const int code = pageKeyCode(*event);
    // Code 0 marks a key that is not handled here; the base class then lets it travel on to the
    // parent.
    if (code != 0)
        Form_KeyDown(code, shiftState(*event));
    else
        QWidget::keyPressEvent(event);
}

void mdiMSEITE::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The surface keeps what is drawn on it; it only grows with the window.
    const double w = width() * 1440.0 / logicalDpiX();
    const double h = height() * 1440.0 / logicalDpiY();
    // Each dimension takes the larger value: a surface of 12000 by 8000 twips in a window of 15000
    // by 6000 becomes 15000 by 8000.
    if (w > m_surface->widthTwips() || h > m_surface->heightTwips())
        m_surface->setGeometryTwips(0, 0, std::max(w, m_surface->widthTwips()), std::max(h, m_surface->heightTwips()));
}

// The page is marked as unloaded at once, because WA_DeleteOnClose deletes it only later, from the
// event loop.
void mdiMSEITE::closeEvent(QCloseEvent* event)
{
    // Unloading is never refused.
    m_unloaded = true;
    event->accept();
}

bool mdiMSEITE::eventFilter(QObject* watched, QEvent* event)
{
    // False lets the event go on to its normal handling without opening the context window.
    if (isInputToDisabledWidget(watched, event))
        return false;
    if (watched == m_surface && event->type() == QEvent::MouseButtonPress) {
        Form_Click();
        // True consumes the press, so the surface itself never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace plova
