#pragma once

#include "StatusPanel.h"

#include <QList>
#include <QStatusBar>

namespace plova {

// The main window's status bar: panels numbered from 1, each clickable. A press reports the panel
// before the click, so the owner can show the pressed look before the command runs.
class PanelStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    // springPanel takes up the width the others leave.
    PanelStatusBar(int panelCount, int springPanel, QWidget* parent = nullptr);

    int count() const { return m_panels.size(); }
    // Panel n, 1-based as the program numbers them.
    StatusPanel* panel(int n) const;

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    void panelPressed(int panel);
    void panelClicked(int panel);
    void panelReleased(int panel);

private:
    QList<StatusPanel*> m_panels;
};

} // namespace plova
