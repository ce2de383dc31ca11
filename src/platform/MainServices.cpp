/*
 * Returns cnnX() as a reference, throwing ObjectRequired when it is null.
 */
#include "MainServices.h"

#include "VbError.h"

namespace plova {

Connection& MainServices::workingConnection()
{
    Connection* connection = cnnX();
    if (!connection)
        throw VbError(ErrorNumber::ObjectRequired);
    return *connection;
}

} // namespace plova
