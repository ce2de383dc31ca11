/*
 * Looks up a column by scanning the list; the first match wins.
 */
#include "TableInfo.h"

namespace plova {

int TableInfo::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace plova
