#include "DisplayConnection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace plova {

bool DisplayConnection::lost()
{
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return false;
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    // xcb marks the connection once a read or a write on it failed; every later request fails at once.
    return connection && xcb_connection_has_error(connection) != 0;
}

} // namespace plova
