#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace plova {

// A report page as the frame's dialogs and the print command see it: the input page (mdiESEITE1),
// the result page (mdiSEITE1) and the two comparison pages (mdiMSEITE1, mdiMSEITE2). The pages
// implement it; the dialogs never need more of them than this.
class PageWindow
{
public:
    virtual ~PageWindow() = default;

    // The window's name, "mdiESEITE1", "mdiSEITE1", "mdiMSEITE1" or "mdiMSEITE2". Pages are told
    // apart and ordered by it.
    virtual QString windowName() const = 0;

    // The widget whose destruction means the page was unloaded; never nullptr. Dialogs that stay open
    // beside the pages hold a guarded pointer to it, so a page closed meanwhile is never touched (a
    // page without one is treated as gone).
    virtual QWidget* pageWidget() = 0;

    // Standard window operations. A hidden page stays loaded and can be shown again.
    virtual void setMaximized() = 0;
    virtual void showPage() = 0;
    virtual void hidePage() = 0;

    // The header/footer switch and the page-number switch (both on after loading).
    virtual bool HBOKF() const = 0;
    virtual bool HBOKFS() const = 0;
    // The page window's back colour and the back colour of its first picture box, 0x00BBGGRR.
    virtual qint32 FARBEMDI() const = 0;
    virtual qint32 FARBEPIC() const = 0;

    // Recolours the page, stores the two switches and redraws it on screen. Failures of the drawing
    // reach the caller as VbError.
    virtual void KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC) = 0;

    // Prints the page; false when printing failed or was cancelled.
    virtual bool DRUCKEN() = 0;
};

// The main window's collection of loaded child windows, as far as the pages are concerned. The main
// window (frmMAIN) provides it over its MDI area: a page is an MDI child window whose widget
// implements PageWindow.
class LoadedWindows
{
public:
    virtual ~LoadedWindows() = default;

    // The loaded page windows, hidden ones included, in the order of the collection of loaded
    // windows (the order in which they were loaded).
    virtual QList<PageWindow*> loadedPages() const = 0;

    // Name of the main window's active child window ("mdiAUTOSTART", "mdiEINGABE", a page's name);
    // empty when there is none.
    virtual QString activeWindowName() const = 0;
};

// The loaded pages numbered as the user sees them: input page, result page, printed pages
// ("mdiPSEITE"), comparison pages; within a kind in the order of the collection. A window belongs
// to a kind when its name contains the kind's fragment, in any case.
QList<PageWindow*> pagesInOrder(const QList<PageWindow*>& loaded);

} // namespace plova
