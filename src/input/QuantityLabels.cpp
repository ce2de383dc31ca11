/*
 * Renders a quantity, such as a Greek letter with a subscript and a unit, either as a row of
 * labels or as one string. Each part needs its own label because font, size and height differ by
 * kind. Both ways pass Symbol letters through FontMapping, so they show the same character.
 */
#include "QuantityLabels.h"

#include "platform/FontMapping.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QLabel>

namespace plova {

namespace {

const QString symbolFace = QStringLiteral("Symbol");
const QString arial = QStringLiteral("Arial");

} // namespace

QList<QLabel*> QuantityLabels::place(QWidget* parent, const EingabeDesign::Quantity& parts, double left, double top,
                                     double rowHeight, const Sizes& sizes)
{
    using Kind = EingabeDesign::QuantityPart::Kind;
    QList<QLabel*> labels;
    int x = Twips::toPixelsX(parent, left);
    const int rowTop = Twips::toPixelsY(parent, top);
    const int rowPixels = Twips::toPixelsY(parent, rowHeight);
    // Subscripts are placed from the top of main-size text, not from their own smaller height. In
    // a 20 pixel row with a main height of 14 that top is 3, and the drop is added to it.
    const int mainHeight = QFontMetrics(FontMapping::widgetFont(arial, sizes.main)).height();
    for (const EingabeDesign::QuantityPart& part : parts) {
        // The parent owns the label and deletes it; the returned list only points to it. Qt keeps
        // a child added to an already visible parent hidden until it is shown.
        auto* label = new QLabel(parent);
        if (!part.name.isEmpty())
            label->setObjectName(part.name);
        double drop = 0;
        switch (part.kind) {
        case Kind::Symbol:
            label->setFont(FontMapping::widgetFont(symbolFace, sizes.symbol));
            label->setText(FontMapping::shownText(symbolFace, part.text));
            break;
        case Kind::Main:
            label->setFont(FontMapping::widgetFont(arial, sizes.main));
            label->setText(part.text);
            break;
        case Kind::Sub:
            label->setFont(FontMapping::widgetFont(arial, sizes.sub));
            label->setText(part.text);
            drop = SubscriptDrop;
            break;
        }
        const QFontMetrics metrics(label->font());
        // The spare pixel keeps the last letter from being cut off and also separates it from the
        // next part.
        const int width = metrics.horizontalAdvance(label->text()) + 1;
        // Letters sit on the row's centre line; a subscript hangs below the text it follows.
        const int y = part.kind == Kind::Sub ? rowTop + (rowPixels - mainHeight) / 2 + Twips::toPixelsY(parent, drop)
                                             : rowTop + (rowPixels - metrics.height()) / 2;
        label->setGeometry(x, y, width, metrics.height());
        x += width;
        labels.append(label);
    }
    return labels;
}

QString QuantityLabels::plainText(const EingabeDesign::Quantity& parts)
{
    using Kind = EingabeDesign::QuantityPart::Kind;
    QString text;
    for (const EingabeDesign::QuantityPart& part : parts) {
        switch (part.kind) {
        case Kind::Symbol:
            text += FontMapping::shownText(symbolFace, part.text);
            break;
        case Kind::Main:
            text += part.text;
            break;
        case Kind::Sub:
            // The underscore stands in for the lowering: main "c", sub "u" and the stress unit
            // give "c_u [kN/m²]".
            text += QLatin1Char('_') + part.text;
            break;
        }
    }
    return text;
}

} // namespace plova
