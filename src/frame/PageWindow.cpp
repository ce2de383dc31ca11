#include "PageWindow.h"

#include <array>

namespace plova {

QList<PageWindow*> pagesInOrder(const QList<PageWindow*>& loaded)
{
    // "mdiSEITE" does not match inside "mdiESEITE" or "mdiMSEITE", so no page falls into two kinds.
    static const std::array<QLatin1StringView, 4> kinds = {
        QLatin1StringView("mdiESEITE"), QLatin1StringView("mdiSEITE"), QLatin1StringView("mdiPSEITE"),
        QLatin1StringView("mdiMSEITE")};

    QList<PageWindow*> pages;
    for (const auto& fragment : kinds) {
        for (PageWindow* window : loaded) {
            if (window && window->windowName().contains(fragment, Qt::CaseInsensitive))
                pages.append(window);
        }
    }
    return pages;
}

} // namespace plova
