#pragma once

#include "platform/MainServices.h"

#include <QPointer>

class QProgressBar;

namespace plova {

// The start screen's progress bar as the other windows drive it. Until the start screen exists
// it keeps the values it is given and hands them to the bar once attached.
class ProgressBarIndicator : public ProgressIndicator
{
public:
    void attach(QProgressBar* bar);

    int value() const override;
    void setValue(int value) override;
    int maximum() const override;
    void setMaximum(int maximum) override;
    bool isVisible() const override;
    void setVisible(bool visible) override;

private:
    QPointer<QProgressBar> m_bar;
    int m_value = 0;
    int m_maximum = 100;
    bool m_visible = false;
};

} // namespace plova
