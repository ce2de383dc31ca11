#include "Colors.h"

#include "VbError.h"

#include <QGuiApplication>
#include <QPalette>

namespace plova {

namespace {

constexpr qint32 standardColors[16] = {
    0x000000, // 0 black
    0x800000, // 1 blue
    0x008000, // 2 green
    0x808000, // 3 cyan
    0x000080, // 4 red
    0x800080, // 5 magenta
    0x008080, // 6 yellow
    0xC0C0C0, // 7 white
    0x808080, // 8 grey
    0xFF0000, // 9 light blue
    0x00FF00, // 10 light green
    0xFFFF00, // 11 light cyan
    0x0000FF, // 12 light red
    0xFF00FF, // 13 light magenta
    0x00FFFF, // 14 light yellow
    0xFFFFFF, // 15 bright white
};

QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 0: // scroll bars
        return palette.color(QPalette::Button);
    case 1: // desktop
        return palette.color(QPalette::Dark);
    case 2:  // active title bar
    case 13: // highlight
        return palette.color(QPalette::Active, QPalette::Highlight);
    case 3: // inactive title bar
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 4:  // menu bar
    case 15: // button face
    case 10: // active border
    case 11: // inactive border
        return palette.color(QPalette::Button);
    case 5: // window background
        return palette.color(QPalette::Base);
    case 6: // window frame
        return palette.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return palette.color(QPalette::WindowText);
    case 9:  // title bar text
    case 14: // highlight text
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case 12: // application workspace (the MDI area)
        return palette.color(QPalette::Mid);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 19: // inactive title text
        return palette.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // 3D highlight
        return palette.color(QPalette::Light);
    case 21: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 22: // 3D light
        return palette.color(QPalette::Midlight);
    case 23: // tooltip text
        return palette.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

qint32 Colors::QBColor(int index)
{
    if (index < 0 || index > 15)
        throw VbError(ErrorNumber::InvalidProcedureCall);
    return standardColors[index];
}

qint32 Colors::RGB(int red, int green, int blue)
{
    auto clamp = [](int v) { return qint32(std::clamp(v, 0, 255)); };
    return clamp(red) | (clamp(green) << 8) | (clamp(blue) << 16);
}

QColor Colors::toQColor(qint32 value)
{
    if (isSystemColor(value))
        return systemColor(int(quint32(value) & 0xFFFFu));
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 Colors::fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace plova
