#pragma once

#include <QFrame>

class QLabel;

namespace plova {

// One panel of the main window's status bar: a text with a tooltip, a width, a bevel and a
// visibility, as the commands address it by number.
class StatusPanel : public QFrame
{
    Q_OBJECT

public:
    enum class Bevel
    {
        None,
        Inset,
        Raised
    };

    explicit StatusPanel(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }

    QString text() const;
    void setText(const QString& text);
    QString toolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }

    Bevel bevel() const { return m_bevel; }
    void setBevel(Bevel bevel);

    // Width and minimum width in twips; a spring panel takes up what the others leave.
    int widthTwips() const { return m_widthTwips; }
    void setWidthTwips(int twips, int minTwips);
    void setSpring(bool spring) { m_spring = spring; }
    bool spring() const { return m_spring; }
    // The panel widens beyond its design width when its text needs more room.
    void setWidensWithText(bool widens);

signals:
    void pressed(int index);
    void clicked(int index);
    // The button went up away from the panel: no click follows.
    void released(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateWidth();

    int m_index;
    QLabel* m_label;
    Bevel m_bevel = Bevel::Inset;
    int m_widthTwips = 0;
    int m_minWidthTwips = 0;
    bool m_spring = false;
    bool m_widens = false;
    Qt::MouseButton m_pressedButton = Qt::NoButton; // the button that pressed the panel
};

} // namespace plova
