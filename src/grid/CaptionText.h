#pragma once

#include "drawing/MarkupText.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace plova {

class DrawTarget;

// One piece of a grid caption as it was drawn: its text, the caption font slot it took, its shift upwards
// in text heights of its font (0.25 superscript, -0.35 subscript) and the top left of its cell.
struct CaptionRun
{
    QString text;
    int slot = 0;
    double shift = 0.0;
    QPointF position;
};

// Draws a grid caption with its markup on the target, horizontally, at (x, y) in the target's units with
// the anchors ARX (0 left, 1 centre, 2 right end at x) and ARY (0 top, 1 middle, 2 bottom at y); another
// anchor code starts at 0 on that axis. The anchor is measured on the text without its tokens in the
// target's current font (slot 0); the pieces take slot 2 (plain text and "c"), 3 ("g"), 4 ("t", "h") and
// 5 ("gt", "gh"), any other code keeps the slot of the piece before. Greek letters are drawn on the line.
// The target's font is given back after each piece. A token that cannot be read throws VbError after the
// pieces before it were drawn; the rest of the caption is not drawn. Each piece drawn is appended to runs.
void drawCaption(DrawTarget& target, const FontSlots& fonts, QPointF at, const QString& text, int ARX, int ARY,
                 QList<CaptionRun>* runs = nullptr);

} // namespace plova
