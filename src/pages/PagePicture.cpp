/*
 * Records the primitives drawn on a picture box while passing them on to the base class, and
 * reports mouse presses as positions converted from pixels.
 */
#include "pages/PagePicture.h"

#include <QMouseEvent>

namespace plova {

PagePicture::PagePicture(const QString& name, QWidget* parent) : PictureBoxTarget(parent)
{
    setObjectName(name);
    setName(name);
}

QList<DrawPrimitive> PagePicture::drawn(DrawPrimitive::Kind kind) const
{
    QList<DrawPrimitive> result;
    for (const DrawPrimitive& primitive : m_drawn) {
        if (primitive.kind == kind)
            result.append(primitive);
    }
    return result;
}

void PagePicture::render(const DrawPrimitive& primitive)
{
    // A clear empties the record and is counted, not stored, so it does not appear in drawn().
    if (primitive.kind == DrawPrimitive::Kind::Clear) {
        m_drawn.clear();
        ++m_clears;
    } else {
        m_drawn.append(primitive);
    }
    PictureBoxTarget::render(primitive);
}

void PagePicture::mousePressEvent(QMouseEvent* event)
{
    // Emitted ahead of the base handling, so directly connected slots run first.
    emit clicked(fromPixels(event->position()), event->button());
    PictureBoxTarget::mousePressEvent(event);
}

} // namespace plova
