#include "StatusPanel.h"

#include "platform/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace plova {

StatusPanel::StatusPanel(int index, QWidget* parent) : QFrame(parent), m_index(index), m_label(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 1, 3, 1);
    layout->addWidget(m_label);
    m_label->setTextFormat(Qt::PlainText);
    setLineWidth(1);
    setBevel(Bevel::Inset);
}

QString StatusPanel::text() const
{
    return m_label->text();
}

void StatusPanel::setText(const QString& text)
{
    m_label->setText(text);
    if (m_widens)
        updateWidth();
}

void StatusPanel::setWidensWithText(bool widens)
{
    m_widens = widens;
    updateWidth();
}

void StatusPanel::setBevel(Bevel bevel)
{
    m_bevel = bevel;
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Inset:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    }
    // A bevel changed inside a running command must be seen before the command goes on.
    repaint();
}

void StatusPanel::setWidthTwips(int twips, int minTwips)
{
    m_widthTwips = twips;
    m_minWidthTwips = minTwips;
    updateWidth();
}

void StatusPanel::updateWidth()
{
    if (m_spring) {
        setMinimumWidth(Twips::toPixels(this, m_minWidthTwips));
        setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    int width = Twips::toPixels(this, qMax(m_widthTwips, m_minWidthTwips));
    if (m_widens) {
        const QMargins margins = layout()->contentsMargins();
        width = qMax(width, m_label->sizeHint().width() + margins.left() + margins.right() + 2 * frameWidth());
    }
    setFixedWidth(width);
}

void StatusPanel::mousePressEvent(QMouseEvent* event)
{
    // Every mouse button presses a panel; a second button while one is held adds nothing.
    if (m_pressedButton == Qt::NoButton) {
        m_pressedButton = event->button();
        emit pressed(m_index);
    }
    event->accept();
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != m_pressedButton) {
        event->accept();
        return;
    }
    m_pressedButton = Qt::NoButton;
    if (rect().contains(event->position().toPoint()))
        emit clicked(m_index);
    else
        emit released(m_index);
    event->accept();
}

void StatusPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of a double click has run the command; the second press runs nothing.
    m_pressedButton = Qt::NoButton;
    event->accept();
}

} // namespace plova
