/*
 * Fetches several columns of a table's row with one query and hands them out converted to the type
 * asked for. The constructor runs the query and keeps the values by column name; the typed getters
 * look them up through value(). When the query or a conversion fails, the getter falls back on a
 * separate read of that column through the data object, so one bad column does not spoil the
 * others.
 */
#include "pages/SampleRow.h"

#include "data/clsDATEN.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

namespace plova {

SampleRow::SampleRow(clsDATEN& table, const QStringList& columns) : m_table(table)
{
    try {
        QStringList names;
        for (const QString& column : columns)
            names << QStringLiteral("[%1]").arg(column);
        QString sql = QStringLiteral("SELECT %1 FROM [%2]").arg(names.join(QLatin1Char(',')), table.ETABELLE());
        QList<Variant> values;
        // Without a key column the query has no WHERE, and the first row returned is taken.
        if (!table.ESPID().isEmpty()) {
            sql += QStringLiteral(" WHERE [%1]=?").arg(table.ESPID());
            values << Variant(table.ESPIDW());
        }
        RecordSet row = table.connection().openRecordSet(sql, values);
        if (!row.atEnd()) {
            for (int i = 0; i < columns.size(); ++i)
                m_values.insert(columns.at(i), row.field(i));
        }
        row.close();
        // Set last, so a throw at any point before, close() included, counts as a failed query.
        m_read = true;
    } catch (const VbError&) {
        m_values.clear();
        m_read = false;
    }
}

// An empty optional means the query failed; a missing row or a Null column gives a default Variant
// instead.
std::optional<Variant> SampleRow::value(const QString& column) const
{
    if (!m_read)
        return std::nullopt;
    const Variant value = m_values.value(column);
    return value.isNull() ? Variant() : value;
}

namespace {

// The value from the one query in the variable's type, or else the data object's own read of the column.
template <typename T>
T take(const std::optional<Variant>& value, T (Variant::*convert)() const, clsDATEN& table,
       bool (clsDATEN::*read)(const QString&, T&, const Where&), const QString& column, T before)
{
    // A failed conversion is swallowed here because the read below tries the column again.
    if (value) {
        try {
            return ((*value).*convert)();
        } catch (const VbError&) {
        }
    }
    // Starts from before, so that value comes back if the read leaves result alone.
    T result = before;
    (table.*read)(column, result, Where{});
    return result;
}

} // namespace

QString SampleRow::text(const QString& column, const QString& before)
{
    return take(value(column), &Variant::toString, m_table, &clsDATEN::DTVT, column, before);
}

float SampleRow::single(const QString& column, float before)
{
    return take(value(column), &Variant::toSingle, m_table, &clsDATEN::DTVS, column, before);
}

std::int16_t SampleRow::integer(const QString& column, std::int16_t before)
{
    return take(value(column), &Variant::toInteger, m_table, &clsDATEN::DTVI, column, before);
}

std::int32_t SampleRow::longInteger(const QString& column, std::int32_t before)
{
    return take(value(column), &Variant::toLong, m_table, &clsDATEN::DTVL, column, before);
}

} // namespace plova
