#pragma once

#include "DrawTarget.h"

#include <QFont>
#include <QString>

namespace plova {

// How the program's face names meet the installed fonts: "Arial" is Liberation Sans (same metrics), and the
// "Symbol" face writes its Latin letters as the Greek letters of the normal face.
class FontMapping
{
public:
    // The installed face for a program face name.
    static QString installedFamily(const QString& faceName);
    static bool isSymbolFace(const QString& faceName);
    // The font of a window or control designed in the face, sized in points.
    static QFont widgetFont(const QString& faceName, double pointSize, bool bold = false);
    // The Qt font for a surface font, sized in points.
    static QFont qtFont(const TargetFont& font);
    // The Qt font whose text cell (ascent + descent) is cellHeightPixels high on a device.
    static QFont qtFontForCellHeight(const TargetFont& font, int cellHeightPixels);
    // The text as it appears in the face: Greek letters for "Symbol", unchanged otherwise.
    static QString shownText(const QString& faceName, const QString& text);
    static QChar symbolLetter(QChar latin);
    // The character with the given code in the Windows-1252 table (0 to 255).
    static QChar windows1252(int code);
};

} // namespace plova
