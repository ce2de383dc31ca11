#include "PanelStatusBar.h"

#include <QPainter>
#include <QStyleOption>

namespace plova {

PanelStatusBar::PanelStatusBar(int panelCount, int springPanel, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int n = 1; n <= panelCount; ++n) {
        auto* panel = new StatusPanel(n, this);
        m_panels.append(panel);
        connect(panel, &StatusPanel::pressed, this, &PanelStatusBar::panelPressed);
        connect(panel, &StatusPanel::clicked, this, &PanelStatusBar::panelClicked);
        connect(panel, &StatusPanel::released, this, &PanelStatusBar::panelReleased);
        panel->setSpring(n == springPanel);
        addWidget(panel, n == springPanel ? 1 : 0);
    }
}

void PanelStatusBar::paintEvent(QPaintEvent* /*event*/)
{
    // The panels draw their own bevels: the bar draws its background only, not the style's frame
    // around each item, which would double them. (A style sheet would do the same, at the price of
    // polishing every panel through it while the main window is built.)
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
}

StatusPanel* PanelStatusBar::panel(int n) const
{
    if (n < 1 || n > m_panels.size())
        return nullptr;
    return m_panels.at(n - 1);
}

} // namespace plova
