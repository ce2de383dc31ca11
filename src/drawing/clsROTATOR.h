#pragma once

#include "platform/DrawTarget.h"

#include <QString>

namespace plova {

// Writes one text at an angle on a surface: a font built from the surface's font with the angle as its
// escapement, written with the top left of its cell at the surface's current position.
class clsROTATOR
{
public:
    // The font the last Label built, as the device font interface takes it.
    struct FontDescription
    {
        int height = 0;     // cell height, pixels
        int width = 0;      // 0: chosen by the system
        int escapement = 0; // tenths of a degree
        int orientation = 0;
        int weight = 0;
        int italic = 0;
        int underline = 0;
        int strikeOut = 0;
        QString faceName;
    };

    // Attaches the surface and measures its pixels per scale unit; the surface keeps its scale.
    void setDevice(DrawTarget* objDevice);
    DrawTarget* Device() const { return m_device; }
    void setAngle(qint16 nAngle) { m_angle = nAngle; }
    qint16 Angle() const { return m_angle; }
    // Writes sText turned by Angle at the surface's current position in the surface's current font.
    void Label(const QString& sText);

    const FontDescription& font() const { return m_font; }
    // Cell height in pixels of a font of that size on a device of that many pixels per inch.
    static int cellHeight(double pixelsPerInchY, double fontSize);

private:
    int PIXELX(double x) const;
    int PIXELY(double y) const;

    DrawTarget* m_device = nullptr;
    double m_scaleLeft = 0.0;
    double m_scaleTop = 0.0;
    double m_pixelsPerUnitX = 0.0;
    double m_pixelsPerUnitY = 0.0;
    qint16 m_angle = 0;
    FontDescription m_font;
};

} // namespace plova
