#include "grid/CaptionText.h"

#include "platform/DrawTarget.h"
#include "platform/VbError.h"

namespace plova {

void drawCaption(DrawTarget& target, const FontSlots& fonts, QPointF at, const QString& text, int ARX, int ARY,
                 QList<CaptionRun>* runs)
{
    const TargetFont ownFont = target.font();
    const QString measured = Markup::measuringText(text);
    const double width = target.textWidth(measured);
    const double height = target.textHeight(measured);
    // Anchor 0 starts at the position, 1 half the extent before it, 2 the whole extent; other codes at 0.
    auto anchored = [](double position, double extent, int code) {
        return code >= 0 && code <= 2 ? position - extent * code / 2.0 : 0.0;
    };
    double x = anchored(at.x(), width, ARX);
    const double y = anchored(at.y(), height, ARY);

    MarkupParser parser(text);
    // The first piece of a code without a style of its own takes the picture's font; later ones that of
    // the piece before.
    int slot = 0;
    while (const std::optional<MarkupRun> run = parser.next()) {
        const Markup::RunStyle style = Markup::runStyle(*run, slot, 0.0, false);
        slot = style.slot;
        const TargetFont& font = slot > 0 && fonts[slot] ? *fonts[slot] : ownFont;
        target.setFont(font);
        const double pieceHeight = target.textHeight(run->text);
        const QPointF position(x, y - style.shift * pieceHeight);
        target.setCurrentX(position.x() - target.scaleLeft());
        target.setCurrentY(position.y() - target.scaleTop());
        target.print(run->text);
        const double pieceWidth = target.textWidth(run->text);
        target.setFont(ownFont);
        if (runs)
            runs->append({run->text, slot, style.shift, position});
        x += pieceWidth;
    }
    if (parser.stoppedAtUnreadableToken())
        throw VbError(ErrorNumber::InvalidProcedureCall);
}

} // namespace plova
