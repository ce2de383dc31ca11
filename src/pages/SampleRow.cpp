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
        m_read = true;
    } catch (const VbError&) {
        m_values.clear();
        m_read = false;
    }
}

std::optional<Variant> SampleRow::value(const QString& column) const
{
    if (!m_read)
        return std::nullopt;
    const Variant value = m_values.value(column);
    return value.isNull() ? Variant() : value;
}

QString SampleRow::text(const QString& column, const QString& before)
{
    if (const auto v = value(column)) {
        try {
            return v->toString();
        } catch (const VbError&) {
        }
    }
    QString result = before;
    m_table.DTVT(column, result);
    return result;
}

float SampleRow::single(const QString& column, float before)
{
    if (const auto v = value(column)) {
        try {
            return v->toSingle();
        } catch (const VbError&) {
        }
    }
    float result = before;
    m_table.DTVS(column, result);
    return result;
}

std::int16_t SampleRow::integer(const QString& column, std::int16_t before)
{
    if (const auto v = value(column)) {
        try {
            return v->toInteger();
        } catch (const VbError&) {
        }
    }
    std::int16_t result = before;
    m_table.DTVI(column, result);
    return result;
}

std::int32_t SampleRow::longInteger(const QString& column, std::int32_t before)
{
    if (const auto v = value(column)) {
        try {
            return v->toLong();
        } catch (const VbError&) {
        }
    }
    std::int32_t result = before;
    m_table.DTVL(column, result);
    return result;
}

} // namespace plova
