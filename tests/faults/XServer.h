#pragma once

#include <QString>

class QProcess;

namespace plova::test {

// An X server of its own (Xvfb) started in xServer, which tells its display number once it takes
// connections; "" where it does not start.
QString startXServer(QProcess& xServer);

} // namespace plova::test
