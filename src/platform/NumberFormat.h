#pragma once

#include "Variant.h"

#include <QString>

namespace plova {

// The program's one formatter for numbers, dates and times under a pattern, as the classic runtime's
// Format: "0" a digit always shown, "#" a digit shown when significant, "." the place of the decimal
// separator (written as the locale's), "," between digit places groups thousands; date and time
// patterns take "d", "m", "y", "h", "n"/"m" after "h", "s"; the empty pattern gives the general form.
// Rounding to the places of the pattern goes half to even; a negative value keeps its minus sign.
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

    // True when the pattern is one of dates and times rather than of numbers.
    static bool isDateTimePattern(const QString& pattern);
};

} // namespace plova
