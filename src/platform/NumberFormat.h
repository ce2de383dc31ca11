#pragma once

#include "Variant.h"

#include <QString>

namespace plova {

// The program's one formatter for numbers, dates and times under a pattern, as the classic runtime's
// Format: "0" a digit always shown, "#" a digit shown when significant, "." the place of the decimal
// separator (written as the locale's), "," between digit places groups thousands; date and time
// patterns take "d", "m", "y", "h", "n"/"m" after "h", "s"; the empty pattern gives the general form.
// Rounding to the places of the pattern goes half away from zero on the decimal value (2,675 with "0.00"
// gives "2,68", -3,25 with "0.0" "-3,3"); a negative value keeps its minus sign. Pages, grids and boxes
// all format through here.
class NumberFormat
{
public:
    // Empty and Null give the empty text; a text that is no number is returned unchanged under a
    // number pattern.
    static QString format(const Variant& value, const QString& pattern = {});
    static QString format(double value, const QString& pattern);
    // A single-precision value: the empty pattern gives a single's general form (seven significant
    // digits, "0,1" rather than the widened double's "0,100000001490116").
    static QString formatSingle(float value, const QString& pattern);
    static QString formatDateTime(const QDateTime& value, const QString& pattern);
    // The decimal value a single shows: its seven significant digits (2.675 rather than 2.67499995...).
    static double singleDecimalValue(float value);

    // True when the pattern is one of dates and times rather than of numbers.
    static bool isDateTimePattern(const QString& pattern);
};

} // namespace plova
