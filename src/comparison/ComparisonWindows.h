#pragma once

#include "comparison/mdiMSEITE.h"

#include <QPointer>

#include <functional>

class QMdiArea;

namespace plova {

// The two comparison page windows of a run: creates a page when it is asked for and not loaded,
// hands it to the main window (which puts it into its MDI area) and runs its load.
class ComparisonWindows : public ComparisonPageHost
{
public:
    // adopt puts a new page window into the main window; activated runs when a page becomes active.
    ComparisonWindows(MainServices& main, std::function<void(mdiMSEITE*)> adopt, std::function<void()> activated = {});
    // Pages go into the MDI area as captionless child windows, hidden until a command shows them.
    ComparisonWindows(MainServices& main, QMdiArea* area, std::function<void()> activated = {});

    PageWindow* loadPage(const QString& windowName) override;
    void pageActivated() override;

    // The loaded page of that name, or nullptr.
    mdiMSEITE* page(const QString& windowName) const;

private:
    MainServices& m_main;
    std::function<void(mdiMSEITE*)> m_adopt;
    std::function<void()> m_activated;
    QPointer<mdiMSEITE> m_pages[2];
};

} // namespace plova
