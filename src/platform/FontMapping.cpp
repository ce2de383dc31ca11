/*
 * Maps face names to Qt fonts of installed families, and rewrites text for the one face whose
 * letters differ. widgetFont and qtFont both take their family from installedFamily;
 * qtFontForCellHeight starts from qtFont and swaps its point size for a measured pixel size. The
 * Symbol face takes two steps: its font is the plain sans family, so text must also go through
 * shownText before it is drawn or measured. No state is kept between calls.
 */
#include "FontMapping.h"

#include <QFontMetricsF>

namespace plova {

QString FontMapping::installedFamily(const QString& faceName)
{
    // Matching ignores case and outer blanks, so " ARIAL " is found too.
    const QString face = faceName.trimmed().toLower();
    if (face.isEmpty() || face == QLatin1String("arial") || face == QLatin1String("helvetica") ||
        face == QLatin1String("ms sans serif") || face == QLatin1String("symbol"))
        return QStringLiteral("Liberation Sans");
    if (face == QLatin1String("times new roman") || face == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (face == QLatin1String("courier new") || face == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    // An unknown name goes back exactly as it came, and Qt's own font matching decides what it
    // gets.
    return faceName;
}

bool FontMapping::isSymbolFace(const QString& faceName)
{
    return faceName.trimmed().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

QFont FontMapping::widgetFont(const QString& faceName, double pointSize, bool bold)
{
    QFont font(installedFamily(faceName));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont FontMapping::qtFont(const TargetFont& font)
{
    QFont result(installedFamily(font.name));
    // Qt refuses a point size of zero or less, so such a font falls back to 8 points.
    result.setPointSizeF(font.size > 0 ? font.size : 8.0);
    // Just two weights come out: 600 and above is bold, 500 is still normal.
    result.setWeight(font.bold || font.weight >= 600 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikethrough);
    // Widths must not depend on the device's grid, so that screen, printer and recording measure alike.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    return result;
}

QFont FontMapping::qtFontForCellHeight(const TargetFont& font, int cellHeightPixels)
{
    QFont result = qtFont(font);
    // Measuring at 1000 pixels keeps rounding in the metrics small; the result is then scaled. If
    // the cell measures 1150 there, a wanted height of 23 gives 23 * 1000 / 1150 = 20 pixels. The
    // lower bound of 1 is needed because Qt refuses a pixel size of 0.
    result.setPixelSize(1000);
    const QFontMetricsF metrics(result);
    const double cell = metrics.ascent() + metrics.descent();
    result.setPixelSize(qMax(1, qRound(cellHeightPixels * 1000.0 / (cell > 0 ? cell : 1000.0))));
    return result;
}

QChar FontMapping::symbolLetter(QChar latin)
{
    // The letter layout of the Symbol face.
    static const char16_t lower[26] = {u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3',
                                       u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD',
                                       u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5',
                                       u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6'};
    // Indexed by the distance from 'A', so the order must stay that of the Latin alphabet. Not
    // each entry is a Greek capital: 'J' gives the theta variant and 'V' the final sigma.
    static const char16_t upper[26] = {u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393',
                                       u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D',
                                       u'\u039F', u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5',
                                       u'\u03C2', u'\u03A9', u'\u039E', u'\u03A8', u'\u0396'};
    const char16_t c = latin.unicode();
    if (c >= u'a' && c <= u'z')
        return QChar(lower[c - u'a']);
    if (c >= u'A' && c <= u'Z')
        return QChar(upper[c - u'A']);
    return latin;
}

QString FontMapping::shownText(const QString& faceName, const QString& text)
{
    if (!isSymbolFace(faceName))
        return text;
    QString shown = text;
    // Letters are replaced one for one, so length and character positions stay those of the input.
    for (QChar& c : shown)
        c = symbolLetter(c);
    return shown;
}

QChar FontMapping::windows1252(int code)
{
    // Only 0x80 to 0x9F differ from Latin-1. The codes without a character in the table (0x81,
    // 0x8D, 0x8F, 0x90, 0x9D) map to themselves.
    static const char16_t high[32] = {u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020',
                                      u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D',
                                      u'\u017D', u'\u008F', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                                      u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
                                      u'\u0153', u'\u009D', u'\u017E', u'\u0178'};
    if (code >= 0x80 && code <= 0x9F)
        return QChar(high[code - 0x80]);
    return QChar(static_cast<char16_t>(code));
}

} // namespace plova
