#include "pages/SingleSamplePage.h"

#include "data/clsDATEN.h"
#include "drawing/clsGRAFIK.h"
#include "drawing/clsKOPFFUSS.h"
#include "frame/frmKONTEXT.h"
#include "pages/PagePicture.h"
#include "platform/MainServices.h"
#include "platform/WaitPointer.h"

#include <algorithm>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

namespace plova {

namespace {

// Picture geometry in twips (56.7 per millimetre).
constexpr double TitleLeft = 850.5;     // 15 mm
constexpr double TitleTop = 1701.0;     // 30 mm
constexpr double TitleWidth = 3061.8;   // 54 mm
constexpr double TitleHeight = 340.2;   // 6 mm
constexpr double ColumnHeight = 7030.8; // 124 mm
constexpr double ValueWidth = 2097.9;   // 37 mm

} // namespace

SingleSamplePage::SingleSamplePage(MainServices& main, const SinglePageDescriptor& page, QWidget* parent)
    : QWidget(parent), m_main(main), m_page(page)
{
    setObjectName(page.name);
    setWindowTitle(page.name);
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(9.75);
    setFont(windowFont);

    // The window's own surface lies under the pictures; header and footer are drawn on it.
    m_surface = new PagePicture(QStringLiteral("Form"), this);
    m_surface->setScaleMode(ScaleMode::Twips);
    connect(m_surface, &PagePicture::clicked, this, [this](QPointF, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            Form_Click();
    });

    // Control order: title strip, value column with its scroll bar, label column.
    m_picBILD13 = new PagePicture(QStringLiteral("picBILD13"), this);
    m_picBILD12 = new PagePicture(QStringLiteral("picBILD12"), this);
    m_vscBILD11 = new QScrollBar(Qt::Vertical, m_picBILD12);
    m_vscBILD11->setObjectName(QStringLiteral("vscBILD11"));
    // Like the classic Change event: one redraw when the bar is let go, not one per pixel dragged.
    m_vscBILD11->setTracking(false);
    m_vscBILD11->hide();
    connect(m_vscBILD11, &QScrollBar::valueChanged, this, [this] { vscBILD11_Change(); });
    m_picBILD11 = new PagePicture(QStringLiteral("picBILD11"), this);

    // The result page's check boxes answer any mouse button.
    connect(m_picBILD12, &PagePicture::clicked, this, [this](QPointF millimetres, Qt::MouseButton button) {
        picBILD12_MouseDown(button, 0, float(millimetres.x()), float(millimetres.y()));
    });
    // The page sees every key of its controls before they do, and no shortcut of the main window takes its
    // keys away.
    setFocusPolicy(Qt::StrongFocus);
    qApp->installEventFilter(this);
}

SingleSamplePage::~SingleSamplePage()
{
    // The diagrams refer to the pictures and the scroll bar; they go first.
    m_GRAFIK11.reset();
    m_GRAFIK12.reset();
    m_GRAFIK13.reset();
    m_pgbBERECHNEN = nullptr;
}

void SingleSamplePage::Form_Load()
{
    setMaximized();

    for (int number : {13, 11, 12}) {
        const QRectF place = pictureRectTwips(number);
        picture(number)->setGeometryTwips(place.left(), place.top(), place.width(), place.height());
    }

    m_HBOKF = true;
    m_HBOKFS = true;

    m_pgbBERECHNEN = &m_main.pgbBERECHNEN();
    m_pgbBERECHNEN->setValue(0);

    // Each data object comes bound to the active sample; the page only names its table.
    auto bound = [this](const QString& table) {
        auto object = std::make_unique<clsDATEN>(m_main);
        object->setETABELLE(table);
        return object;
    };
    m_E1 = bound(QStringLiteral("E1"));
    m_E2 = bound(QStringLiteral("E2"));
    m_E3 = bound(QStringLiteral("E3"));
    m_E4 = bound(QStringLiteral("E4"));
    if (m_page.resultPage)
        m_E5 = bound(QStringLiteral("E5"));
    m_G0 = bound(QStringLiteral("G0"));

    m_sample = readSample({m_E1.get(), m_E2.get(), m_E3.get(), m_E4.get(), m_E5.get()}, m_page.reading);

    KOPFFUSSAUSGABE(PictureOutput::Screen);
    m_main.processEvents();
    m_pgbBERECHNEN->setValue(50);
    BILD11(PictureOutput::Screen, 0, 0);
    m_main.processEvents();
    m_pgbBERECHNEN->setValue(70);
    BILD12(PictureOutput::Screen, 0, 0);
    m_main.processEvents();
    BILD13(PictureOutput::Screen, 0, 0);
    m_main.processEvents();
    m_pgbBERECHNEN->setValue(90);
    if (m_page.lastProgress != 90)
        m_pgbBERECHNEN->setValue(m_page.lastProgress);
    m_loaded = true;
}

void SingleSamplePage::BILD(int picture, qint16 OBJ, float XDL, float YDO)
{
    switch (picture) {
    case 11:
        BILD11(OBJ, XDL, YDO);
        break;
    case 12:
        BILD12(OBJ, XDL, YDO);
        break;
    case 13:
        BILD13(OBJ, XDL, YDO);
        break;
    default:
        break;
    }
}

QRectF SingleSamplePage::pictureRectTwips(int number)
{
    switch (number) {
    case 13:
        return {TitleLeft, TitleTop, TitleWidth, TitleHeight};
    case 11:
        return {TitleLeft, TitleTop + TitleHeight, TitleWidth, ColumnHeight};
    case 12:
        // Right of the label column: its width plus the common left edge.
        return {TitleWidth + TitleLeft, TitleTop + TitleHeight, ValueWidth, ColumnHeight};
    default:
        return {};
    }
}

PagePicture* SingleSamplePage::picture(int number) const
{
    switch (number) {
    case 11:
        return m_picBILD11;
    case 12:
        return m_picBILD12;
    case 13:
        return m_picBILD13;
    default:
        return nullptr;
    }
}

clsGRAFIK* SingleSamplePage::diagram(int picture) const
{
    switch (picture) {
    case 11:
        return m_GRAFIK11.get();
    case 12:
        return m_GRAFIK12.get();
    case 13:
        return m_GRAFIK13.get();
    default:
        return nullptr;
    }
}

clsDATEN* SingleSamplePage::table(const QString& name) const
{
    if (name == QLatin1String("E1"))
        return m_E1.get();
    if (name == QLatin1String("E2"))
        return m_E2.get();
    if (name == QLatin1String("E3"))
        return m_E3.get();
    if (name == QLatin1String("E4"))
        return m_E4.get();
    if (name == QLatin1String("E5"))
        return m_E5.get();
    if (name == QLatin1String("G0"))
        return m_G0.get();
    return nullptr;
}

void SingleSamplePage::setMaximized()
{
    // A page is only ever shown maximised; a hidden page takes the state when it is shown, so that the
    // load draws it while still hidden.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame->isVisible())
        frame->showMaximized();
}

void SingleSamplePage::showPage()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->showMaximized();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    show();
}

void SingleSamplePage::hidePage()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->hide();
    else
        hide();
}

qint32 SingleSamplePage::FARBEMDI() const
{
    return m_surface->backColor();
}

qint32 SingleSamplePage::FARBEPIC() const
{
    // The first picture box in control order.
    return m_picBILD13->backColor();
}

void SingleSamplePage::KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC)
{
    m_surface->setBackColor(FARBEMDI);
    for (PagePicture* picture : {m_picBILD13, m_picBILD12, m_picBILD11})
        picture->setBackColor(FARBEPIC);
    m_HBOKF = HBOKF;
    m_HBOKFS = HBOKFS;
    m_surface->cls();
    if (m_HBOKF)
        KOPFFUSSAUSGABE(PictureOutput::Screen);
    BILD11(PictureOutput::Screen, 0, 0);
    m_main.processEvents();
    BILD12(PictureOutput::Screen, 0, 0);
    m_main.processEvents();
    BILD13(PictureOutput::Screen, 0, 0);
    m_main.processEvents();
}

void SingleSamplePage::vscBILD11_Change()
{
    WaitPointer hourglass;
    BILD11(PictureOutput::Screen, 0, 0);
    BILD12(PictureOutput::Screen, 0, 0);
}

void SingleSamplePage::Form_Click()
{
    frmKONTEXT::showFor(*this, m_main);
}

void SingleSamplePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_surface->setGeometry(rect());
    m_surface->lower();
}

void SingleSamplePage::runPass(int picture, const std::function<void()>& pass)
{
    if (m_drawing) {
        if (!m_pendingPictures.contains(picture))
            m_pendingPictures.append(picture);
        return;
    }
    m_drawing = true;
    struct Ending
    {
        bool& drawing;
        ~Ending() { drawing = false; }
    } ending{m_drawing};
    pass();
    m_drawing = false;
    // Passes asked for meanwhile run now, in the page's drawing order.
    while (!m_pendingPictures.isEmpty()) {
        QList<int> pending = m_pendingPictures;
        m_pendingPictures.clear();
        std::sort(pending.begin(), pending.end());
        for (int number : pending)
            BILD(number, PictureOutput::Screen, 0, 0);
    }
}

} // namespace plova
