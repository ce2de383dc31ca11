/*
 * Holds value, maximum and visibility in its own fields, which the getters read, and mirrors each
 * change to the bar while one is attached.
 */
#include "ProgressBarIndicator.h"

#include <QProgressBar>

namespace plova {

void ProgressBarIndicator::attach(QProgressBar* bar)
{
    m_bar = bar;
    if (m_bar) {
        // The range goes first: QProgressBar ignores a value outside its range, so 300 of 500
        // would be lost against the default 0 to 100.
        m_bar->setRange(0, m_maximum);
        m_bar->setValue(m_value);
        m_bar->setVisible(m_visible);
    }
}

int ProgressBarIndicator::value() const
{
    return m_value;
}

void ProgressBarIndicator::setValue(int value)
{
    m_value = qBound(0, value, m_maximum);
    if (m_bar) {
        m_bar->setValue(m_value);
        // Paints at once, so progress shows even while the caller keeps the event loop waiting.
        m_bar->repaint();
    }
}

int ProgressBarIndicator::maximum() const
{
    return m_maximum;
}

void ProgressBarIndicator::setMaximum(int maximum)
{
    // Never negative, so the bounds setValue() passes to qBound stay in order.
    m_maximum = qMax(0, maximum);
    m_value = qMin(m_value, m_maximum);
    if (m_bar)
        m_bar->setRange(0, m_maximum);
}

bool ProgressBarIndicator::isVisible() const
{
    return m_visible;
}

void ProgressBarIndicator::setVisible(bool visible)
{
    m_visible = visible;
    if (m_bar)
        m_bar->setVisible(visible);
}

} // namespace plova
