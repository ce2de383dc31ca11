#include "SqliteClient.h"

#include <QProcess>

namespace plova::test {

QStringList sqliteClient(const QString& database, const QString& sql)
{
    QProcess client;
    client.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database, sql});
    if (!client.waitForFinished(60000))
        return {QStringLiteral("sqlite3 did not answer")};
    QStringList lines = QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (client.exitCode() != 0)
        lines << QStringLiteral("error: ") + QString::fromUtf8(client.readAllStandardError()).trimmed();
    return lines;
}

QString integrityCheck(const QString& database)
{
    return sqliteClient(database, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
}

} // namespace plova::test
