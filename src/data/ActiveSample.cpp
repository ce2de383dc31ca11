/*
 * Queries E1 for the rows whose AKT is true and takes the first one returned; with several active,
 * the others are ignored.
 */
#include "ActiveSample.h"

#include "platform/Connection.h"
#include "platform/RecordSet.h"

namespace plova {

std::int32_t firstActiveSample(Connection& connection)
{
    RecordSet active(connection, QStringLiteral("SELECT [ID] FROM [E1] WHERE [AKT]=true"));
    if (active.atEnd())
        return 0;
    active.moveFirst();
    const std::int32_t id = active.field(QStringLiteral("ID")).toLong();
    active.close();
    return id;
}

} // namespace plova
