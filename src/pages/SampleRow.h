#pragma once

#include "platform/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace plova {

class clsDATEN;

// One row of a sample table as a page reads it: all the columns it needs in one query on the data object's
// table and record key. A value the variable cannot take (a text where a number belongs), and every value
// when the query itself fails, is read again column by column through the data object, which shows its
// "Datenfehler" box and leaves the variable as it was. A missing row or a Null value gives the empty text
// or 0, as the data object's readers do.
class SampleRow
{
public:
    SampleRow(clsDATEN& table, const QStringList& columns);

    QString text(const QString& column, const QString& before = {});
    float single(const QString& column, float before = 0.0f);
    std::int16_t integer(const QString& column, std::int16_t before = 0);
    std::int32_t longInteger(const QString& column, std::int32_t before = 0);

private:
    // The value of a column from the one query; nullopt when it is to be read through the data object.
    std::optional<Variant> value(const QString& column) const;

    clsDATEN& m_table;
    QHash<QString, Variant> m_values;
    bool m_read = false;
};

} // namespace plova
