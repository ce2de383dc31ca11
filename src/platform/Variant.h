#pragma once

#include "VbError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace plova {

// The program's value type: what crosses between the data objects and their callers and what the
// diagram object's candidate lists hold. It is not QVariant: its conversions are the classic
// runtime's (empty gives 0, numbers round half to even into integer types, True is -1, texts
// follow the user's locale, i.e. QLocale()).
//
// Every conversion that cannot be made throws VbError: 13 type mismatch, 94 invalid use of Null,
// 6 overflow of the target type.
class Variant
{
public:
    enum class Type
    {
        Empty,
        Null,
        Boolean,
        Integer,
        Long,
        Single,
        Double,
        Date,
        String,
        Array
    };

    Variant() = default; // empty
    Variant(bool value);
    Variant(std::int16_t value);
    Variant(std::int32_t value);
    // Wider integers (SQLite's, qint64) become Long when they fit, Double otherwise.
    Variant(long value);
    Variant(long long value);
    Variant(float value);
    Variant(double value);
    Variant(const QDateTime& value);
    Variant(const QString& value);
    Variant(const char* value);
    Variant(const QList<Variant>& array);

    static Variant null();
    static Variant empty() { return Variant(); }
    // An array of count elements (indexes 0 .. count - 1), each empty.
    static Variant array(int count);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isArray() const { return m_type == Type::Array; }
    bool isNumeric() const; // Boolean, Integer, Long, Single, Double
    // Empty, Null, or the empty text.
    bool isBlank() const;
    // The runtime's numeric test: numbers, Empty, and texts that read as a number in the user's locale.
    bool isNumericValue() const;
    static bool isNumericText(const QString& text);
    // The runtime's date test: a text that reads as a date, a time, or both in the user's locale.
    static bool isDateText(const QString& text);

    // Conversions as the classic runtime makes them.
    bool toBool() const;
    std::int16_t toInteger() const;
    std::int32_t toLong() const;
    float toSingle() const;
    double toDouble() const;
    QDateTime toDate() const;
    QString toString() const; // Null throws 94; Empty gives ""
    // Text for joining into a message: Empty and Null give "".
    QString toMessageText() const;

    // Arrays: indexes from 0; out of range throws 9.
    int size() const;
    int ubound() const { return size() - 1; }
    const Variant& at(int index) const;
    Variant& operator[](int index);
    const QList<Variant>& elements() const;
    void append(const Variant& value);
    void resize(int count); // keeps what fits, new elements empty

    // Between the database layer and us: NULL <-> Null, the column's storage class to the nearest type.
    static Variant fromQVariant(const QVariant& value);
    QVariant toQVariant() const;

    // Equality as the runtime compares like values (numbers by value, texts exactly).
    bool operator==(const Variant& other) const;

private:
    Type m_type = Type::Empty;
    bool m_bool = false;
    std::int64_t m_int = 0; // Integer, Long
    double m_double = 0.0;  // Single (stored widened), Double
    QDateTime m_date;
    QString m_text;
    QList<Variant> m_array;
};

// Round half to even, as the runtime's conversions to whole numbers round.
double roundHalfEven(double value, int decimals = 0);
// Round half away from zero on the decimal value (2.675 to two places gives 2.68, -3.25 to one place -3.3),
// as the display formats round; `decimals` from 0.
double roundHalfAwayFromZero(double value, int decimals);

// The user's short date form with a four-digit year ("dd.MM.yyyy" in Germany), as dates are shown.
QString shortDateFormat();

} // namespace plova
