#include "PanelStatusBar.h"

namespace plova {

PanelStatusBar::PanelStatusBar(int panelCount, int springPanel, QWidget* parent) : QStatusBar(parent)
{
    // The panels draw their own bevels; the style's item frame would double them.
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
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

StatusPanel* PanelStatusBar::panel(int n) const
{
    if (n < 1 || n > m_panels.size())
        return nullptr;
    return m_panels.at(n - 1);
}

} // namespace plova
