/*
 * Writes numbers, dates and times as text under a pattern. The Variant entry first sorts out empty
 * values, arrays and singles; isDateTimePattern then picks the route. Date patterns are walked
 * letter by letter in formatDateTime, while number patterns are split by parseNumberPattern and
 * written by formatNumber. A string that does not convert comes back unchanged, other failed
 * conversions throw. Separators and names come from the default QLocale, so the same call can read
 * differently under another locale.
 */
#include "NumberFormat.h"

#include <QLocale>

#include <cmath>

namespace plova {

namespace {

// For "#,##0.0#" this holds one forced integer place, grouping, and two decimals of which one is
// forced.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    int integerZeros = 0;  // "0" places before the point
    int integerPlaces = 0; // "0" and "#" places before the point
    bool grouping = false;
    bool point = false;
    int decimalZeros = 0; // "0" places after the point
    int decimals = 0;     // all places after the point
    bool percent = false;
};

// Splits a pattern into literal text and digit places. Literals are quoted "..." or escaped by "\".
NumberPattern parseNumberPattern(const QString& pattern)
{
    NumberPattern result;
    // A literal after the digits ends the number part. From then on a "." is plain text too, so "0
    // m." has the suffix " m.".
    bool inDigits = false;
    bool afterDigits = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        QString literal;
        if (c == QLatin1Char('"')) {
            // Without a closing quote the rest of the pattern is literal, and moving i to the end
            // stops the loop.
            const int end = pattern.indexOf(QLatin1Char('"'), i + 1);
            literal = pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(pattern.size()) : end;
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            literal = pattern.at(++i);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            inDigits = true;
            if (result.point) {
                ++result.decimals;
                // Takes the position of the last "0", so "0.#0" forces both decimals.
                if (c == QLatin1Char('0'))
                    result.decimalZeros = result.decimals;
            } else {
                ++result.integerPlaces;
                // A "#" after a "0" counts as forced: "0##" shows 7 as "007".
                if (c == QLatin1Char('0') || result.integerZeros > 0)
                    ++result.integerZeros;
            }
            continue;
        } else if (c == QLatin1Char('.') && !result.point && !afterDigits) {
            result.point = true;
            inDigits = true;
            continue;
        } else if (c == QLatin1Char(',') && inDigits && !result.point) {
            result.grouping = true;
            continue;
        } else {
            // The sign both scales the value by 100 later and stays in the text as a literal.
            if (c == QLatin1Char('%'))
                result.percent = true;
            literal = c;
        }
        if (inDigits || afterDigits) {
            afterDigits = true;
            inDigits = false;
            result.suffix += literal;
        } else {
            result.prefix += literal;
        }
    }
    return result;
}

// Builds the digits without sign, then pads, groups and trims them before adding the literals.
// 1234.5 under "#,##0.00" becomes "1234.50" and, with a German locale, "1.234,50".
QString formatNumber(double value, const NumberPattern& pattern)
{
    if (pattern.percent)
        value *= 100.0;
    // Taken before rounding, so -0.001 under "0.00" still gets its minus.
    const bool negative = value < 0.0;
    // Rounding has to come before QString::number, which works on the binary value and would turn
    // 2.675 into "2.67".
    const double rounded = std::fabs(roundHalfAwayFromZero(value, pattern.decimals));
    QString digits = QString::number(rounded, 'f', pattern.decimals);
    QString integerPart = digits.section(QLatin1Char('.'), 0, 0);
    QString decimalPart = pattern.decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();

    // With no forced integer place a lone zero disappears: 0.5 under "#.##" starts with the
    // decimal separator.
    if (integerPart == QLatin1String("0") && pattern.integerZeros == 0)
        integerPart.clear();
    while (integerPart.size() < pattern.integerZeros)
        integerPart.prepend(QLatin1Char('0'));
    const QLocale locale;
    if (pattern.grouping && integerPart.size() > 3) {
        const QString separator = locale.groupSeparator();
        // Going from right to left keeps the remaining positions valid: 1234567 gets separators at
        // 4, then at 1. Padding is already done, so padded zeros are grouped as well.
        for (int at = int(integerPart.size()) - 3; at > 0; at -= 3)
            integerPart.insert(at, separator);
    }
    // Drops zeros that only a "#" stands for: 2.5 under "0.0##" goes from "500" to "5".
    while (decimalPart.size() > pattern.decimalZeros && decimalPart.endsWith(QLatin1Char('0')))
        decimalPart.chop(1);

    QString text = pattern.prefix + integerPart;
    // The separator stays even when no decimals are left, so 3 under "0.#" ends with it.
    if (pattern.point)
        text += locale.decimalPoint() + decimalPart;
    text += pattern.suffix;
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

// Tells date letters from literals for both the pattern test and formatDateTime. A letter added
// here also needs a branch there, or it prints nothing.
bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'w':
    case 'q':
        return true;
    default:
        return false;
    }
}

} // namespace

double NumberFormat::singleDecimalValue(float value)
{
    // Infinity and NaN skip the round trip through text.
    if (!std::isfinite(value))
        return double(value);
    return QString::asprintf("%.7G", double(value)).toDouble();
}

bool NumberFormat::isDateTimePattern(const QString& pattern)
{
    // Digit places make it a number pattern, whatever letters its literal text holds ("0 mm").
    bool quoted = false;
    // Quoted or escaped letters do not count, and a pattern of literals alone is not a date
    // pattern.
    bool letters = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (!quoted && (c == QLatin1Char('0') || c == QLatin1Char('#')))
            return false;
        else if (!quoted && isDateLetter(c))
            letters = true;
    }
    return letters;
}

QString NumberFormat::format(double value, const QString& pattern)
{
    if (pattern.isEmpty())
        return Variant(value).toString();
    if (isDateTimePattern(pattern))
        return formatDateTime(Variant(value).toDate(), pattern);
    // Only the first section of a "positive;negative;zero" pattern is used by the program.
    return formatNumber(value, parseNumberPattern(pattern.section(QLatin1Char(';'), 0, 0)));
}

QString NumberFormat::formatSingle(float value, const QString& pattern)
{
    if (pattern.isEmpty())
        return Variant(value).toString();
    // A single is rounded on the digits it shows (2.675, not the widened 2.67499995231628).
    return format(singleDecimalValue(value), pattern);
}

QString NumberFormat::format(const Variant& value, const QString& pattern)
{
    // These checks come before any conversion, so Empty and Null give no text even under a pattern
    // that forces zeros.
    if (value.isEmpty() || value.isNull())
        return QString();
    if (value.isArray())
        throw VbError(ErrorNumber::TypeMismatch);
    if (pattern.isEmpty())
        return value.toString();
    // Must come before the general conversion, which would widen the single and bring its binary
    // tail into the rounding. A single under a date pattern goes on to the date branch.
    if (value.type() == Variant::Type::Single && !isDateTimePattern(pattern))
        return formatSingle(value.toSingle(), pattern);
    if (isDateTimePattern(pattern)) {
        try {
            return formatDateTime(value.toDate(), pattern);
        } catch (const VbError&) {
            if (value.type() == Variant::Type::String)
                return value.toString();
            throw;
        }
    }
    double number = 0.0;
    try {
        number = value.toDouble();
    } catch (const VbError&) {
        // A text that is no number passes through, as the runtime's formatter leaves it.
        if (value.type() == Variant::Type::String)
            return value.toString();
        throw;
    }
    return format(number, pattern);
}

// Reads runs of one letter, in either case, as one field and copies the rest. For 5 March 2024,
// 07:09, "dd.mm.yyyy hh:mm" gives "05.03.2024 07:09": the first "mm" is the month, the second
// follows an hour.
QString NumberFormat::formatDateTime(const QDateTime& value, const QString& pattern)
{
    const QLocale locale;
    const QDate date = value.date();
    const QTime time = value.time();
    QString text;
    bool lastWasHour = false;
    // The loop header does not advance i, so each branch has to move it past what it used.
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"')) {
            const int end = pattern.indexOf(QLatin1Char('"'), i + 1);
            text += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(pattern.size()) : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            text += pattern.at(i + 1);
            i += 2;
            continue;
        }
        if (!isDateLetter(c)) {
            // A slash follows the locale: a dot when its short date is written with dots,
            // otherwise a slash.
            if (c == QLatin1Char('/'))
                text += locale.dateFormat(QLocale::ShortFormat).contains(QLatin1Char('.')) ? QStringLiteral(".")
                                                                                           : QStringLiteral("/");
            else
                text += c;
            ++i;
            continue;
        }
        const QChar letter = c.toLower();
        int count = 1;
        while (i + count < pattern.size() && pattern.at(i + count).toLower() == letter)
            ++count;
        i += count;
        // "m" right after an hour (or right before a second) means minutes.
        bool minutes = letter == QLatin1Char('n');
        // Three or more letters are month names wherever they stand.
        if (letter == QLatin1Char('m') && count <= 2) {
            if (lastWasHour) {
                minutes = true;
            } else {
                int j = i;
                // Skips separators to the next date letter, so the "mm" of "mm:ss" is read as
                // minutes.
                while (j < pattern.size() && !isDateLetter(pattern.at(j)))
                    ++j;
                minutes = j < pattern.size() && pattern.at(j).toLower() == QLatin1Char('s');
            }
        }
        auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        if (minutes) {
            text += count >= 2 ? two(time.minute()) : QString::number(time.minute());
            // Only the first "m" after an hour is tied to it; a later one can be the month again.
            lastWasHour = false;
            continue;
        }
        // Literals leave this flag alone, so the colon in "hh:mm" does not break the link to the
        // hour.
        lastWasHour = letter == QLatin1Char('h');
        switch (letter.unicode()) {
        case 'd':
            if (count == 1)
                text += QString::number(date.day());
            else if (count == 2)
                text += two(date.day());
            else if (count == 3)
                text += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (count == 4)
                text += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (count == 5)
                text += locale.toString(date, QLocale::ShortFormat);
            else
                text += locale.toString(date, QLocale::LongFormat);
            break;
        case 'm':
            if (count == 1)
                text += QString::number(date.month());
            else if (count == 2)
                text += two(date.month());
            else if (count == 3)
                text += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                text += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case 'y':
            // A single "y" is the day of the year; two or three give the year's last two digits,
            // 2005 as "05".
            if (count == 1)
                text += QString::number(date.dayOfYear());
            else if (count <= 3)
                text += two(date.year() % 100);
            else
                text += QString::number(date.year());
            break;
        case 'h':
            text += count >= 2 ? two(time.hour()) : QString::number(time.hour());
            break;
        case 's':
            text += count >= 2 ? two(time.second()) : QString::number(time.second());
            break;
        case 'w':
            // Qt counts Monday as 1 to Sunday as 7; this shifts it to Sunday 1 and Saturday 7. Two
            // or more letters give Qt's ISO week number.
            text += count == 1 ? QString::number(date.dayOfWeek() % 7 + 1) : QString::number(date.weekNumber());
            break;
        case 'q':
            // Integer division groups the months in threes: March gives 2 / 3 + 1 = 1, April 3 / 3
            // + 1 = 2.
            text += QString::number((date.month() - 1) / 3 + 1);
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace plova
