#pragma once

#include <QList>
#include <QString>

namespace plova {

// What a column holds. The schema scripts name every CHECK constraint <table>_<column>_<kind>; the
// kind gives booleans, 16-bit and single columns their classic value types when they are read.
enum class ColumnKind
{
    Any,
    Boolean,
    Integer,
    Long,
    Single,
    Double,
    Text
};

struct ColumnInfo
{
    QString name;
    ColumnKind kind = ColumnKind::Any;
    int maxLength = 0; // text columns: the most characters the column takes; 0 = no limit
    bool notNull = false;
};

struct TableInfo
{
    QString name;
    QList<ColumnInfo> columns; // in table order
    // The column that is the row key (INTEGER PRIMARY KEY, SQLite's rowid); -1 when there is none.
    int rowidColumn = -1;
    // Column position by name, without regard to letter case; -1 when there is none.
    int indexOf(const QString& column) const;
};

} // namespace plova
