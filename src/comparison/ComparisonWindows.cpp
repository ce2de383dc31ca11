/*
 * Keeps at most one current window per comparison page and creates it on demand. A new page is
 * entered in its slot, handed to the main window through the adopt callback and only then loaded.
 * Loading page 1 re-enters loadPage for page 2.
 */
#include "comparison/ComparisonWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace plova {

ComparisonWindows::ComparisonWindows(MainServices& main, std::function<void(mdiMSEITE*)> adopt,
                                     std::function<void()> activated)
    : m_main(main), m_adopt(std::move(adopt)), m_activated(std::move(activated))
{}

ComparisonWindows::ComparisonWindows(MainServices& main, QMdiArea* area, std::function<void()> activated)
    : ComparisonWindows(
          main,
          [area](mdiMSEITE* page) {
              // The area is captured as a plain pointer, so it must still exist whenever a page is
              // loaded.
              QMdiSubWindow* window = area->addSubWindow(page, Qt::FramelessWindowHint);
              window->setAttribute(Qt::WA_DeleteOnClose);
              window->hide();
          },
          std::move(activated))
{}

mdiMSEITE* ComparisonWindows::page(const QString& windowName) const
{
    // Slots are indexed by page number less one: page 2 sits in m_pages[1].
    const ComparisonPageKind* kind = ComparisonPageKind::byWindowName(windowName);
    mdiMSEITE* page = kind ? m_pages[kind->number - 1].data() : nullptr;
    // A page closed a moment ago is gone, even while its deletion waits for the event loop.
    return page && !page->isUnloaded() ? page : nullptr;
}

PageWindow* ComparisonWindows::loadPage(const QString& windowName)
{
    const ComparisonPageKind* kind = ComparisonPageKind::byWindowName(windowName);
    if (!kind)
        return nullptr;
    QPointer<mdiMSEITE>& slot = m_pages[kind->number - 1];
    if (mdiMSEITE* loaded = page(windowName))
        return loaded;
    auto* page = new mdiMSEITE(m_main, *kind, this);
    // The slot is a QPointer, so it turns null by itself when Qt deletes the window.
    slot = page;
    if (m_adopt)
        m_adopt(page);
    try {
        page->Form_Load();
    } catch (...) {
        // A page whose load failed is not left half loaded.
        if (slot)
            slot->deleteLater();
        // An error from page 2's nested load also passes through here for page 1, so both are
        // scheduled for deletion.
        throw;
    }
    return page;
}

void ComparisonWindows::pageActivated()
{
    if (m_activated)
        m_activated();
}

} // namespace plova
