#pragma once

#include <QColor>

namespace plova {

// Colour values as the program stores them: 0x00BBGGRR, red in the low byte. A value with the high
// bit set (0x80000000 + n) is the system colour n, which follows the application's palette.
class Colors
{
public:
    // The sixteen standard colours, index 0 (black) to 15 (bright white); another index throws VbError 5.
    static qint32 QBColor(int index);
    static qint32 RGB(int red, int green, int blue);

    static QColor toQColor(qint32 value);
    static qint32 fromQColor(const QColor& color);

    static bool isSystemColor(qint32 value) { return (quint32(value) & 0x80000000u) != 0; }
};

} // namespace plova
