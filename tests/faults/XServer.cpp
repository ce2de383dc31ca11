/*
 * Starts Xvfb in the caller's process object and blocks until it prints its display number or
 * exits.
 */
#include "XServer.h"

#include <QProcess>
#include <QStringList>

namespace plova::test {

QString startXServer(QProcess& xServer)
{
    // With -displayfd 1 the server picks a free display itself and writes its number to stdout.
    xServer.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xServer.waitForStarted())
        return {};
    // Checking the state ends the wait when the server exits without printing a line.
    while (!xServer.canReadLine() && xServer.state() == QProcess::Running)
        xServer.waitForReadyRead(100);
    return QString::fromLatin1(xServer.readLine()).trimmed();
}

} // namespace plova::test
