#pragma once

#include "comparison/ComparisonSurfaces.h"
#include "platform/RecordingTarget.h"

#include <QScrollBar>

namespace plova::test {

// A comparison page's surfaces as recordings, laid out as the page window lays out its pictures:
// title strip 15/30 mm (54 x 6), label column 15/36 mm (54 x 124), matrix 69/36 mm (186 x 124), in a
// main window whose client area is 280 x 190 mm.
class RecordingSurfaces : public ComparisonSurfaces
{
public:
    RecordingSurfaces()
    {
        place(ComparisonPicture::Title, {15, 30, 54, 6});
        place(ComparisonPicture::Label, {15, 36, 54, 124});
        place(ComparisonPicture::Matrix, {69, 36, 186, 124});
    }

    DrawTarget& windowSurface() override { return surface; }
    QSizeF headerExtent() const override { return {280, 190}; }
    DrawTarget& picture(ComparisonPicture p) override { return target(p); }
    QRectF pictureTwips(ComparisonPicture p) const override { return m_places[int(p)]; }
    void setPictureWidthTwips(ComparisonPicture p, double width) override
    {
        QRectF& r = m_places[int(p)];
        r.setWidth(width);
        target(p).setSizeTwips(r.size());
    }
    QScrollBar* verticalBar() override { return &vertical; }
    QScrollBar* horizontalBar() override { return &horizontal; }

    RecordingTarget& target(ComparisonPicture p)
    {
        return p == ComparisonPicture::Title ? title : p == ComparisonPicture::Label ? label : matrix;
    }
    // A picture's place in millimetres.
    QRectF placeMm(ComparisonPicture p) const
    {
        const QRectF& r = m_places[int(p)];
        return {r.left() / TwipsPerMillimetre, r.top() / TwipsPerMillimetre, r.width() / TwipsPerMillimetre,
                r.height() / TwipsPerMillimetre};
    }

    RecordingTarget surface{TargetKind::PictureBox, QSizeF(280 * TwipsPerMillimetre, 190 * TwipsPerMillimetre)};
    RecordingTarget title{TargetKind::PictureBox};
    RecordingTarget label{TargetKind::PictureBox};
    RecordingTarget matrix{TargetKind::PictureBox};
    QScrollBar vertical{Qt::Vertical};
    QScrollBar horizontal{Qt::Horizontal};

private:
    void place(ComparisonPicture p, QRectF mm)
    {
        m_places[int(p)] = QRectF(mm.left() * TwipsPerMillimetre, mm.top() * TwipsPerMillimetre,
                                  mm.width() * TwipsPerMillimetre, mm.height() * TwipsPerMillimetre);
        target(p).setSizeTwips(m_places[int(p)].size());
    }

    QRectF m_places[3];
};

} // namespace plova::test
