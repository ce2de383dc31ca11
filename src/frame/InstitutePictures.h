#pragma once

#include <QImage>
#include <QSize>

namespace plova {

// The pictures of the start screen and the about box, drawn rather than shipped: the institute's
// logo, a diagram picture (a grain-size distribution) and the program icon.
class InstitutePictures
{
public:
    static QImage logo(const QSize& size);
    static QImage diagram(const QSize& size);
    static QImage icon(const QSize& size);
};

} // namespace plova
