#pragma once

#include "platform/PictureBoxTarget.h"

#include <QList>

namespace plova {

// A picture box of a report page. It keeps its drawing like every picture box and also remembers what
// was drawn on it since it was last cleared, in millimetres, so that the page's content can be checked
// and compared without reading pixels.
class PagePicture : public PictureBoxTarget
{
    Q_OBJECT

public:
    explicit PagePicture(const QString& name, QWidget* parent = nullptr);

    // What was drawn since the last clear, in drawing order.
    const QList<DrawPrimitive>& drawn() const { return m_drawn; }
    QList<DrawPrimitive> drawn(DrawPrimitive::Kind kind) const;
    // Number of clears since the picture was made.
    int clearCount() const { return m_clears; }

signals:
    void clicked(QPointF millimetres, Qt::MouseButton button);

protected:
    void render(const DrawPrimitive& primitive) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<DrawPrimitive> m_drawn;
    int m_clears = 0;
};

} // namespace plova
