/*
 * Converts scroll bar rectangles between millimetres and widget geometry, through the parent
 * picture box when there is one and at a fixed 96 pixels per inch otherwise.
 */
#include "ScrollBarPlacement.h"

#include "platform/PictureBoxTarget.h"

#include <QScrollBar>

namespace plova::ScrollBarPlacement {

namespace {

// Pixels per millimetre of a bar that lies on no picture box.
constexpr double FallbackPixelsPerMillimetre = 96.0 / 25.4;

// Null when the bar has no parent or a parent of another type.
PictureBoxTarget* pictureOf(const QScrollBar& bar)
{
    return qobject_cast<PictureBoxTarget*>(bar.parentWidget());
}

} // namespace

void place(QScrollBar& bar, DrawTarget* target, double left, double top, double width, double height)
{
    if (auto* picture = dynamic_cast<PictureBoxTarget*>(target); picture && bar.parentWidget() == picture) {
        picture->placeChild(&bar, left, top, width, height);
        return;
    }
    if (PictureBoxTarget* picture = pictureOf(bar)) {
        picture->placeChild(&bar, left, top, width, height);
        return;
    }
    const double k = FallbackPixelsPerMillimetre;
    // Rounds to whole pixels, so rect() may differ slightly from the input: 10 mm becomes 38
    // pixels and reads back as about 10.05 mm.
    bar.setGeometry(qRound(left * k), qRound(top * k), qRound(width * k), qRound(height * k));
}

QRectF rect(const QScrollBar& bar)
{
    if (PictureBoxTarget* picture = pictureOf(bar))
        return picture->childRect(&bar);
    const double k = FallbackPixelsPerMillimetre;
    const QRect g = bar.geometry();
    return QRectF(g.x() / k, g.y() / k, g.width() / k, g.height() / k);
}

bool isVisible(const QScrollBar& bar)
{
    // QWidget::isVisible() would also be false while a parent is hidden.
    return !bar.isHidden();
}

} // namespace plova::ScrollBarPlacement
