#pragma once

#include <QRectF>
#include <QSizeF>

class QScrollBar;

namespace plova {

class DrawTarget;

// The three pictures of a comparison page, in the window's control order.
enum class ComparisonPicture
{
    Title,
    Label,
    Matrix
};

// What a comparison page draws on: its own surface (header and footer), its three picture boxes and
// the two scroll bars inside the matrix picture. The page window provides its widgets; tests provide
// recording surfaces.
class ComparisonSurfaces
{
public:
    virtual ~ComparisonSurfaces() = default;

    // The window's own surface, in millimetres.
    virtual DrawTarget& windowSurface() = 0;
    // The extent the header and footer occupy on screen (the main window's client area), in the window
    // surface's units.
    virtual QSizeF headerExtent() const = 0;

    virtual DrawTarget& picture(ComparisonPicture picture) = 0;
    // The picture's place in the window, twips.
    virtual QRectF pictureTwips(ComparisonPicture picture) const = 0;
    virtual void setPictureWidthTwips(ComparisonPicture picture, double width) = 0;

    virtual QScrollBar* verticalBar() = 0;
    virtual QScrollBar* horizontalBar() = 0;
};

} // namespace plova
