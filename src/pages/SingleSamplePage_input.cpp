// Keys, activation and the carried-out flags of a single-sample page.

#include "pages/SingleSamplePage.h"

#include "data/clsDATEN.h"
#include "drawing/clsGRAFIK.h"
#include "pages/CarriedOutHitTest.h"
#include "pages/PageBuilder.h"
#include "pages/PageKeys.h"
#include "pages/PagePicture.h"
#include "pages/TestCodes.h"
#include "platform/DisabledInput.h"
#include "platform/MainServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace plova {

void SingleSamplePage::Form_KeyDown(int KeyCode, int Shift)
{
    runPageKey(m_main, KeyCode, Shift, m_page.pageKey, [this] { switchToOtherPage(); });
}

void SingleSamplePage::switchToOtherPage()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
        auto* other = dynamic_cast<PageWindow*>(window->widget());
        if (other && other->windowName() == m_page.otherPage) {
            hidePage();
            other->setMaximized();
            other->showPage();
            return;
        }
    }
}

void SingleSamplePage::Form_Activate()
{
    m_main.setPanelVisible(Panel::NoAction, false);
    // The page takes the keys from now on, unless one of its controls has them already.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != this && !isAncestorOf(focus)))
        setFocus(Qt::ActiveWindowFocusReason);
}

void SingleSamplePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || m_watchesActivation)
        return;
    m_watchesActivation = true;
    connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* window) {
        if (window && window == frame)
            Form_Activate();
    });
    if (area->activeSubWindow() == frame)
        Form_Activate();
}

bool SingleSamplePage::eventFilter(QObject* watched, QEvent* event)
{
    if (isInputToDisabledWidget(watched, event))
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType() && isVisible()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Each key once, where it is first delivered: at the focused control of this page.
        if (widget == QApplication::focusWidget() && (widget == this || isAncestorOf(widget))) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = pageKeyCode(*key);
            const int shift = shiftState(*key);
            if (code != 0 && pageKeyAction(code, shift, m_page.pageKey).kind != PageKeyAction::Kind::None) {
                // Claimed before any shortcut of the main window or of the child window's frame can take it.
                event->accept();
                if (type == QEvent::KeyPress)
                    Form_KeyDown(code, shift);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SingleSamplePage::picBILD12_MouseDown(Qt::MouseButton Button, int Shift, float X, float Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    if (!m_page.resultPage || !m_E5)
        return;
    // The click is placed in the frame the column was drawn with on screen. After a print (also one that
    // was cancelled) the kept diagram belongs to the printer, so the column is drawn on screen again first.
    clsGRAFIK* screen = diagram(12);
    if (!screen || screen->EOBJEKT() != m_picBILD12) {
        BILD12(PictureOutput::Screen, 0, 0);
        screen = diagram(12);
        if (!screen || screen->EOBJEKT() != m_picBILD12)
            return;
    }
    float worldX = 0.0f;
    float worldY = 0.0f;
    screen->KOORDTRANSINV(X, Y, worldX, worldY, 0, 0);
    const TestCode* test = carriedOutTestAt(worldX, worldY);
    if (!test)
        return;

    std::int16_t flag = 0;
    // A flag that cannot be read is not toggled: its data object has said why, and writing 1 over a value
    // nobody has seen would lose it.
    if (!m_E5->DTVI(test->code, flag))
        return;
    // The page shows the toggle itself: building it again need not make it anew for it.
    changeShownSample(m_main, *this, [&] { m_E5->DVTI(test->code, flag != 0 ? 0 : 1); });
    // The flag went into the working copy: leaving the program asks to save it.
    m_main.setGEAENDERT(true);
    BILD12(PictureOutput::Screen, 0, 0);
}

} // namespace plova
