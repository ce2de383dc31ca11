#include "SampleIdentification.h"

namespace plova {

namespace {

// Unicode's default-ignorable code points: characters a text shows as nothing, whatever the font (the
// combining grapheme joiner, the variation selectors, the Hangul fillers, the tags, the joiners and
// direction marks and the code points kept free for more of them), in ascending order.
bool defaultIgnorable(char32_t code)
{
    struct Range
    {
        char32_t first;
        char32_t last;
    };
    static constexpr Range ranges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range& range : ranges) {
        if (code < range.first)
            return false;
        if (code <= range.last)
            return true;
    }
    return false;
}

} // namespace

QString storedIdentification(const QString& KEN)
{
    // What shows nothing (a zero-width space, a soft hyphen, a variation selector, a combining grapheme
    // joiner) would make an identification that looks like another one a second sample, and so would a
    // no-break or other wide or narrow space where the other one has a blank.
    QString visible;
    visible.reserve(KEN.size());
    for (const char32_t code : KEN.toUcs4()) {
        if (QChar::isSpace(code))
            visible.append(QLatin1Char(' '));
        else if (QChar::category(code) != QChar::Other_Format && !defaultIgnorable(code))
            visible.append(QString::fromUcs4(&code, 1));
    }
    return visible.normalized(QString::NormalizationForm_C).trimmed();
}

QString identificationKey(const QString& KEN)
{
    // Folding the case may take a letter apart; the key is composed again so that both sides agree.
    return storedIdentification(KEN).toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool sameIdentification(const Variant& stored, const QString& KEN)
{
    const QString key = identificationKey(KEN);
    return !key.isEmpty() && key == identificationKey(stored.toMessageText());
}

} // namespace plova
