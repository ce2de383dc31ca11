#include "Variant.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace plova {

namespace {

// Dates are day numbers counted from this day; the fraction is the time of day.
const QDate dayZero(1899, 12, 30);

// Being noreturn, it can end a switch case without a break: control never falls into the next
// case.
[[noreturn]] void fail(int number)
{
    throw VbError(number);
}

bool germanLocale()
{
    return QLocale().language() == QLocale::German;
}

double dateToNumber(const QDateTime& value)
{
    const qint64 days = dayZero.daysTo(value.date());
    // Milliseconds of a day: 06:00 is 21600000 / 86400000 = 0.25.
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction still counts forward from midnight: -1.25 is the day before, 06:00.
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

// Turns a day number back into a date, the reverse of dateToNumber() except that parts of a second
// are rounded away.
QDateTime numberToDate(double value)
{
    // The runtime's date range: 1 Jan 100 to 31 Dec 9999.
    if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0)
        fail(ErrorNumber::Overflow);
    // Cutting toward zero keeps the day of a negative number: -1.25 gives day -1 and fraction
    // 0.25, which is 29 Dec 1899, 06:00.
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    // Whole seconds, as the runtime keeps them.
    qint64 seconds = qint64(std::nearbyint(fraction * 86400.0));
    qint64 dayCount = qint64(days);
    // Rounding can fill up the day: 0.999999 * 86400 is 86399.9, rounded to 86400, so the result
    // is the next day at midnight.
    if (seconds >= 86400) {
        seconds -= 86400;
        dayCount += days < 0 ? -1 : 1;
    }
    // seconds is below 86400 by now, so addSecs() cannot wrap around midnight.
    return QDateTime(dayZero.addDays(dayCount), QTime(0, 0).addSecs(int(seconds)));
}

// A number typed or pasted by the user. The point and the comma are read by one rule: the locale's
// decimal separator is its decimal separator; the other one (the point under a German locale, the
// comma under an English one) is a thousands separator where the text groups its digits by threes
// ("1.250,5", "1.250.000"), and a decimal separator where it cannot be a grouping ("12.5", "0.125").
// A text that reads both ways ("1.250", "12.125") is no number: guessing would store a value a thousand
// times off. Infinity and "not a number" are no numbers either.
std::optional<double> parseLocaleNumber(const QString& text)
{
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QChar other = decimal == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(',');
    bool ok = false;
    // Reads a text with no grouping allowed. Every candidate below passes through it, so a
    // grouping sign must have been removed on purpose before the text counts as a number.
    auto plain = [&](const QString& t) -> std::optional<double> {
        QLocale strict = locale;
        strict.setNumberOptions(QLocale::RejectGroupSeparator);
        const double value = strict.toDouble(t, &ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    // Without the other sign there is only one way to read the separators.
    if (!text.contains(other)) {
        if (const auto value = plain(text))
            return value;
        // The locale's own grouping, where it is neither the point nor the comma (a blank, for example).
        const double value = locale.toDouble(text, &ok);
        if (ok && std::isfinite(value))
            return value;
        return std::nullopt;
    }
    // %1 stands for the grouping sign and %2 for the decimal separator. The first digit must be 1
    // to 9 and each group exactly three digits long, so neither "0.125" nor "12.5" matches.
    static const QString digitsPattern =
        QStringLiteral("^[+-]?[1-9]\\d{0,2}(?:%1\\d{3})+(?:%2\\d*)?(?:[eE][+-]?\\d+)?$");
    // Built on each call because the separators follow the locale, and escaped because a bare
    // point would match any character.
    const QRegularExpression grouping(
        digitsPattern.arg(QRegularExpression::escape(QString(other)), QRegularExpression::escape(decimal)));
    std::optional<double> asGrouping;
    if (grouping.match(text).hasMatch())
        asGrouping = plain(QString(text).remove(other));
    std::optional<double> asDecimal;
    // A sign that occurs twice, or beside the real decimal separator, cannot be a decimal
    // separator itself. "1.250.000" under a German locale therefore has only its grouping reading,
    // 1250000.
    if (text.count(other) == 1 && !text.contains(decimal))
        asDecimal = plain(QString(text).replace(other, decimal));
    // Under a German locale "1.250" yields 1250 and 1.25, so neither is taken; "12.5" yields only
    // 12.5, and "1.250,5" only 1250.5.
    if (asGrouping && asDecimal)
        return std::nullopt;
    return asGrouping ? asGrouping : asDecimal;
}

// Empty or unreadable text gives no value instead of an error; the callers decide whether that is
// a type mismatch.
std::optional<double> parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto value = parseLocaleNumber(trimmed))
        return value;
    bool ok = false;
    // Hexadecimal and octal literals as the runtime reads them.
    if (trimmed.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        // "&HFF" gives 255.
        const qlonglong hex = trimmed.mid(2).toLongLong(&ok, 16);
        if (ok)
            return double(hex);
    }
    if (trimmed.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        // "&O17" gives 15.
        const qlonglong oct = trimmed.mid(2).toLongLong(&ok, 8);
        if (ok)
            return double(oct);
    }
    return std::nullopt;
}

// The words of both languages count under any locale, so a boolean written as text under one reads
// back under the other.
std::optional<bool> parseBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QLatin1String("Falsch"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<QDateTime> parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    // The empty form stands for a date without a time. The blank belongs to the time form, since
    // each form is appended directly to a date form.
    const QStringList timeForms = {QString(), QStringLiteral(" H:mm"), QStringLiteral(" H:mm:ss"),
                                   QStringLiteral("'T'HH:mm:ss")};
    // The first form that fits wins, so the order of the lists decides how an ambiguous text is
    // read.
    auto tryForms = [&](const QStringList& dateForms) -> std::optional<QDateTime> {
        for (const QString& d : dateForms) {
            for (const QString& t : timeForms) {
                const QDateTime dateTime = locale.toDateTime(trimmed, d + t);
                if (dateTime.isValid())
                    return dateTime;
            }
        }
        return std::nullopt;
    };
    // Four-digit years first: the user's short form, the long form, ISO.
    if (auto dateTime = tryForms({shortDateFormat(), locale.dateFormat(QLocale::LongFormat),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("d.M.yyyy")}))
        return dateTime;
    // Two-digit years as the runtime reads them: 00 to 29 in this century, 30 to 99 in the last.
    QString twoDigits = locale.dateFormat(QLocale::ShortFormat);
    // A locale's short form may already have four-digit years; it is cut to two so that this pass
    // accepts the short years the first pass did not.
    twoDigits.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    if (auto dateTime = tryForms({twoDigits, QStringLiteral("d.M.yy")})) {
        // Qt places two-digit years in the 1900s: "29" arrives as 1929 and becomes 2029, while
        // "30" stays 1930.
        if (dateTime->date().year() < 1930)
            dateTime->setDate(dateTime->date().addYears(100));
        return dateTime;
    }
    // A time alone is put on day zero, so its number is just the fraction: "18:00" becomes 0.75.
    for (const QString& t : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(trimmed, t);
        if (time.isValid())
            return QDateTime(dayZero, time);
    }
    return std::nullopt;
}

QString localiseNumberText(QString text)
{
    // Qt writes the C locale's form; the runtime writes "1,5E-07" under a German locale.
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

// The runtime's general number form: up to `digits` significant digits, no trailing zeros,
// the exponent form for very large and very small numbers.
QString generalNumber(double value, int digits)
{
    // Negative zero equals 0.0 as well, so it too is written without a sign.
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // asprintf() always writes a decimal point, which localiseNumberText() then replaces. Seven
    // digits turn a single's 0.100000001490116 back into 0.1.
    QString text = QString::asprintf("%.*G", digits, value);
    return localiseNumberText(text);
}

bool isWholeNumberType(Variant::Type type)
{
    return type == Variant::Type::Boolean || type == Variant::Type::Integer || type == Variant::Type::Long;
}

} // namespace

Variant::Variant(bool value) : m_type(Type::Boolean), m_bool(value) {}

Variant::Variant(std::int16_t value) : m_type(Type::Integer), m_int(value) {}

Variant::Variant(std::int32_t value) : m_type(Type::Long), m_int(value) {}

// long has 32 or 64 bits depending on the platform; going through long long gives the same type
// for the same value on both.
Variant::Variant(long value) : Variant(static_cast<long long>(value)) {}

// A value beyond 32 bits becomes a Double, so 3000000000 is kept as a number without overflow.
// m_int therefore always fits a Long, which toLong() relies on.
Variant::Variant(long long value)
{
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        m_type = Type::Long;
        m_int = value;
    } else {
        m_type = Type::Double;
        m_double = double(value);
    }
}

// The value is widened to double without loss; the type Single remembers that only about seven
// digits mean something.
Variant::Variant(float value) : m_type(Type::Single), m_double(value) {}

Variant::Variant(double value) : m_type(Type::Double), m_double(value) {}

Variant::Variant(const QDateTime& value) : m_type(Type::Date), m_date(value) {}

Variant::Variant(const QString& value) : m_type(Type::String), m_text(value) {}

Variant::Variant(const char* value) : m_type(Type::String), m_text(QString::fromUtf8(value)) {}

Variant::Variant(const QList<Variant>& array) : m_type(Type::Array), m_array(array) {}

Variant Variant::null()
{
    Variant value;
    value.m_type = Type::Null;
    return value;
}

// A negative count gives an empty array.
Variant Variant::array(int count)
{
    Variant value;
    value.m_type = Type::Array;
    value.m_array.resize(std::max(count, 0));
    return value;
}

// Goes by the stored type alone: dates, numeric text and Empty do not count here. isNumericValue()
// is the wider test.
bool Variant::isNumeric() const
{
    switch (m_type) {
    case Type::Boolean:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
        return true;
    default:
        return false;
    }
}

// Text is not trimmed, so a string of spaces is not blank.
bool Variant::isBlank() const
{
    return m_type == Type::Empty || m_type == Type::Null || (m_type == Type::String && m_text.isEmpty());
}

bool Variant::isNumericValue() const
{
    if (m_type == Type::Empty || isNumeric())
        return true;
    if (m_type == Type::String)
        return isNumericText(m_text);
    return false;
}

bool Variant::isNumericText(const QString& text)
{
    return parseNumber(text).has_value();
}

// A plain day number such as "42" is no date here, although toDate() accepts it.
bool Variant::isDateText(const QString& text)
{
    return parseDate(text).has_value();
}

bool Variant::toBool() const
{
    switch (m_type) {
    case Type::Empty:
        return false;
    case Type::Null:
        fail(ErrorNumber::InvalidUseOfNull);
    case Type::Boolean:
        return m_bool;
    case Type::Integer:
    case Type::Long:
        return m_int != 0;
    case Type::Single:
    case Type::Double:
        return m_double != 0.0;
    case Type::Date:
        return dateToNumber(m_date) != 0.0;
    case Type::String: {
        if (const auto b = parseBool(m_text))
            return *b;
        if (const auto number = parseNumber(m_text))
            return *number != 0.0;
        // Text that is neither a known word nor a number throws, the empty string included,
        // whereas Empty is simply false.
        fail(ErrorNumber::TypeMismatch);
    }
    case Type::Array:
        break;
    }
    fail(ErrorNumber::TypeMismatch);
}

// The common path to a number for the other numeric conversions, for comparison and for toDate()
// on numbers.
double Variant::toDouble() const
{
    switch (m_type) {
    case Type::Empty:
        return 0.0;
    case Type::Null:
        fail(ErrorNumber::InvalidUseOfNull);
    case Type::Boolean:
        return m_bool ? -1.0 : 0.0;
    case Type::Integer:
    case Type::Long:
        return double(m_int);
    case Type::Single:
    case Type::Double:
        return m_double;
    case Type::Date:
        return dateToNumber(m_date);
    case Type::String: {
        if (const auto number = parseNumber(m_text))
            return *number;
        // The runtime reads "True" as -1 wherever it expects a number.
        if (const auto b = parseBool(m_text))
            return *b ? -1.0 : 0.0;
        fail(ErrorNumber::TypeMismatch);
    }
    case Type::Array:
        break;
    }
    fail(ErrorNumber::TypeMismatch);
}

std::int16_t Variant::toInteger() const
{
    if (isWholeNumberType(m_type) && m_type != Type::Boolean) {
        if (m_int < std::numeric_limits<std::int16_t>::min() || m_int > std::numeric_limits<std::int16_t>::max())
            fail(ErrorNumber::Overflow);
        return std::int16_t(m_int);
    }
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 32767.4 still fits while 32767.5 rounds to 32768 and overflows.
    const double rounded = roundHalfEven(toDouble());
    // Written as a negated range so that NaN, for which every comparison is false, overflows too.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        fail(ErrorNumber::Overflow);
    return std::int16_t(rounded);
}

std::int32_t Variant::toLong() const
{
    // No range test is needed, since the constructors keep m_int within 32 bits.
    if (isWholeNumberType(m_type) && m_type != Type::Boolean)
        return std::int32_t(m_int);
    const double rounded = roundHalfEven(toDouble());
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        fail(ErrorNumber::Overflow);
    return std::int32_t(rounded);
}

float Variant::toSingle() const
{
    const double value = toDouble();
    // A finite value too large for a float is an overflow; infinity and NaN pass through
    // unchanged.
    if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX))
        fail(ErrorNumber::Overflow);
    return float(value);
}

QDateTime Variant::toDate() const
{
    switch (m_type) {
    case Type::Empty:
        // Empty converts to day zero at midnight, matching its number 0.
        return QDateTime(dayZero, QTime(0, 0));
    case Type::Null:
        fail(ErrorNumber::InvalidUseOfNull);
    case Type::Date:
        return m_date;
    // Text is tried as a date first and as a day number only after that: "2" becomes 1 Jan 1900.
    case Type::String: {
        if (const auto date = parseDate(m_text))
            return *date;
        if (const auto number = parseNumber(m_text))
            return numberToDate(*number);
        fail(ErrorNumber::TypeMismatch);
    }
    case Type::Array:
        fail(ErrorNumber::TypeMismatch);
    default:
        // Booleans and numbers count as day numbers: 2.25 is 1 Jan 1900, 06:00.
        return numberToDate(toDouble());
    }
}

// Null throws here; use toMessageText() where it should show as nothing.
QString Variant::toString() const
{
    switch (m_type) {
    case Type::Empty:
        return QString();
    case Type::Null:
        fail(ErrorNumber::InvalidUseOfNull);
    case Type::Boolean:
        if (germanLocale())
            return m_bool ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
        return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
    case Type::Long:
        return QString::number(m_int);
    case Type::Single:
        return generalNumber(m_double, 7);
    case Type::Double:
        return generalNumber(m_double, 15);
    case Type::Date: {
        const QLocale locale;
        const QTime time = m_date.time();
        const bool hasTime = time.isValid() && time != QTime(0, 0);
        // A time without a date, as parseDate() makes from "18:30", is shown without day zero. Day
        // zero at midnight still shows as a date.
        if (m_date.date() == dayZero && hasTime)
            return locale.toString(time, QLocale::LongFormat).section(QLatin1Char(' '), 0, 0);
        // The four-digit year keeps the century when parseDate() reads the text again.
        QString text = locale.toString(m_date.date(), shortDateFormat());
        if (hasTime)
            text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    case Type::String:
        return m_text;
    case Type::Array:
        break;
    }
    fail(ErrorNumber::TypeMismatch);
}

QString Variant::toMessageText() const
{
    // Only Null is let through; an array still throws.
    if (m_type == Type::Null)
        return QString();
    return toString();
}

int Variant::size() const
{
    if (m_type != Type::Array)
        fail(ErrorNumber::TypeMismatch);
    return int(m_array.size());
}

const Variant& Variant::at(int index) const
{
    if (m_type != Type::Array)
        fail(ErrorNumber::TypeMismatch);
    if (index < 0 || index >= m_array.size())
        fail(ErrorNumber::SubscriptOutOfRange);
    return m_array.at(index);
}

// The index must exist already, since this does not grow the array. The reference points into
// m_array and may be invalid after append() or resize().
Variant& Variant::operator[](int index)
{
    if (m_type != Type::Array)
        fail(ErrorNumber::TypeMismatch);
    if (index < 0 || index >= m_array.size())
        fail(ErrorNumber::SubscriptOutOfRange);
    return m_array[index];
}

const QList<Variant>& Variant::elements() const
{
    if (m_type != Type::Array)
        fail(ErrorNumber::TypeMismatch);
    return m_array;
}

void Variant::append(const Variant& value)
{
    // An Empty value turns into an array on the first append; every other type that is not an
    // array, Null included, throws.
    if (m_type == Type::Empty)
        m_type = Type::Array;
    if (m_type != Type::Array)
        fail(ErrorNumber::TypeMismatch);
    m_array.append(value);
}

void Variant::resize(int count)
{
    if (m_type == Type::Empty)
        m_type = Type::Array;
    if (m_type != Type::Array)
        fail(ErrorNumber::TypeMismatch);
    // Elements that remain keep their values; a negative count empties the array.
    m_array.resize(std::max(count, 0));
}

Variant Variant::fromQVariant(const QVariant& value)
{
    // Must come before the null test: an invalid QVariant is null as well, and Empty would
    // otherwise turn into Null.
    if (!value.isValid())
        return Variant();
    if (value.isNull())
        return null();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    // Integers of any width become Long, or Double beyond 32 bits, so a 16-bit value does not come
    // back as Integer.
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok && number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max())
            return Variant(std::int32_t(number));
        return Variant(value.toDouble());
    }
    case QMetaType::Float:
        return Variant(value.toFloat());
    case QMetaType::Double:
        return Variant(value.toDouble());
    case QMetaType::QDateTime:
        return Variant(value.toDateTime());
    case QMetaType::QDate:
        return Variant(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        // Stored on day zero, so the number of the value is only the time's fraction of a day.
        return Variant(QDateTime(dayZero, value.toTime()));
    case QMetaType::QString:
        return Variant(value.toString());
    case QMetaType::QByteArray:
        return Variant(QString::fromUtf8(value.toByteArray()));
    // Converts element by element, so nested lists become nested arrays.
    case QMetaType::QVariantList: {
        QList<Variant> elements;
        for (const QVariant& element : value.toList())
            elements.append(fromQVariant(element));
        return Variant(elements);
    }
    default:
        if (value.canConvert<QString>())
            return Variant(value.toString());
        fail(ErrorNumber::TypeMismatch);
    }
}

QVariant Variant::toQVariant() const
{
    switch (m_type) {
    case Type::Empty:
        return QVariant();
    case Type::Null:
        // A null string is valid but null, so fromQVariant() gives Null back and not Empty.
        return QVariant(QMetaType::fromType<QString>());
    case Type::Boolean:
        return QVariant(m_bool);
    case Type::Integer:
    case Type::Long:
        return QVariant(int(m_int));
    case Type::Single:
        // The single's own digits, so the stored value reads back as what was shown (0.1, not 0.100000001490116).
        return QVariant(QString::asprintf("%.7G", m_double).toDouble());
    case Type::Double:
        return QVariant(m_double);
    case Type::Date:
        return QVariant(m_date);
    case Type::String:
        return QVariant(m_text);
    case Type::Array: {
        QVariantList list;
        for (const Variant& element : m_array)
            list.append(element.toQVariant());
        return list;
    }
    }
    return QVariant();
}

bool Variant::operator==(const Variant& other) const
{
    // Null equals Null and nothing else; no conversion is tried, so comparing with it does not
    // throw.
    if (m_type == Type::Null || other.m_type == Type::Null)
        return m_type == other.m_type;
    if (m_type == Type::Array || other.m_type == Type::Array)
        return m_type == other.m_type && m_array == other.m_array;
    // Empty counts as a number here and as text below, so it equals both 0 and the empty string,
    // although those two are not equal to each other.
    const bool thisNumber = isNumeric() || m_type == Type::Empty;
    const bool otherNumber = other.isNumeric() || other.m_type == Type::Empty;
    // A true Boolean equals -1, not 1. A Single 0.1 differs from a Double 0.1 because the widened
    // bits are compared.
    if (thisNumber && otherNumber)
        return toDouble() == other.toDouble();
    if (m_type == Type::Date && other.m_type == Type::Date)
        return m_date == other.m_date;
    const bool thisText = m_type == Type::String || m_type == Type::Empty;
    const bool otherText = other.m_type == Type::String || other.m_type == Type::Empty;
    if (thisText && otherText)
        return m_text == other.m_text;
    // Mixed kinds are unequal: the text "5" is not the number 5, and a Date does not equal its day
    // number.
    return false;
}

QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Without this test the "yy" inside "yyyy" would be doubled as well; "dd.MM.yy" becomes
    // "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

namespace {

// Rounds to `decimals` places judged on the decimal digits the user sees (2.675 is a half at two
// decimals, although its binary value lies a little below), keeping 15 significant digits.
double roundDecimalDigits(double value, int decimals, bool halfToEven)
{
    // Fifteen significant digits in exponent form. 2.675 gives the digits 267500000000000 and
    // exponent 0; with two decimals three digits are kept, 267, and the rest begins with 5. The
    // odd 7 rounds up to 268, read back as 2.68.
    const QString text = QString::asprintf("%.14e", value);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int mantissaStart = negative ? 1 : 0;
    const int ePos = text.indexOf(QLatin1Char('e'));
    QString digits = text.mid(mantissaStart, ePos - mantissaStart);
    digits.remove(QLatin1Char('.'));
    const int exponent = text.mid(ePos + 1).toInt();
    // Digits before the point plus the decimals wanted: 1234.5 has exponent 3, so two decimals
    // keep six digits.
    const int keep = exponent + 1 + decimals;
    // Nothing would be cut off, so the value is returned untouched; this also keeps the kept
    // digits well within a qint64.
    if (keep >= digits.size())
        return value;
    // The value is below a tenth of the last place kept, so it cannot round up: 0.0004 at two
    // decimals has keep -1.
    if (keep < 0)
        return negative ? -0.0 : 0.0;
    QString kept = digits.left(keep);
    const QString rest = digits.mid(keep);
    const QChar first = rest.at(0);
    bool up = first > QLatin1Char('5');
    if (first == QLatin1Char('5')) {
        // Any further digit other than zero puts the value past the half, so 2.66501 goes up to
        // 2.67 even under the even rule.
        const bool beyondHalf = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // With no digits kept the last one counts as an even zero: 0.005 at two decimals gives 0
        // here, but 0.01 when halves go away from zero.
        const bool lastOdd = !kept.isEmpty() && (kept.back().digitValue() % 2) == 1;
        up = !halfToEven || beyondHalf || lastOdd;
    }
    qint64 whole = kept.isEmpty() ? 0 : kept.toLongLong();
    // Counting up as a whole number carries by itself: 9.995 keeps 999, which becomes 1000 and so
    // 10.
    if (up)
        ++whole;
    // Parsing the decimal text gives the double nearest to it, without the error a multiplication
    // by a power of ten could add.
    const double result = QString::asprintf("%lldE-%d", whole, decimals).toDouble();
    return negative ? -result : result;
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0) {
        // The FPU's default mode rounds to nearest, ties to even: exactly the runtime's rule on the binary value.
        const double scale = std::pow(10.0, -decimals);
        // Negative decimals round to tens or hundreds: at -2 the scale is 100, so 250 becomes 2.5,
        // then 2, then 200, while 350 becomes 400.
        return std::nearbyint(value / scale) * scale;
    }
    return roundDecimalDigits(value, decimals, true);
}

double roundHalfAwayFromZero(double value, int decimals)
{
    // Infinity and NaN have no digits for roundDecimalDigits() to cut, so they return first.
    if (!std::isfinite(value))
        return value;
    // Negative decimals count as 0 here, unlike in roundHalfEven(): 2.5 gives 3 and -2.5 gives -3.
    return roundDecimalDigits(value, std::max(decimals, 0), false);
}

} // namespace plova
