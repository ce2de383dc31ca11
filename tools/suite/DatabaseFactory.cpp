#include "DatabaseFactory.h"

#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace plova::suite {

namespace {

int g_factoryCounter = 0;

// The scripts hold plain statements ended by ";" and comment lines; no ";" inside a statement.
QStringList statements(const QString& script)
{
    QString code;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("--")))
            code += line + QLatin1Char('\n');
    }
    QStringList result;
    for (const QString& statement : code.split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty())
            result << statement.trimmed();
    }
    return result;
}

} // namespace

QString DatabaseFactory::fileName(Schema schema)
{
    switch (schema) {
    case Schema::Project:
        return QStringLiteral("PLOVA.mdb");
    case Schema::Archive:
        return QStringLiteral("ARCHIV.mdb");
    case Schema::Presets:
        return QStringLiteral("VORGABE.mdb");
    }
    return {};
}

QString DatabaseFactory::script(Schema schema)
{
    const QString name = schema == Schema::Project   ? QStringLiteral(":/schema/plova.sql")
                         : schema == Schema::Archive ? QStringLiteral(":/schema/archiv.sql")
                                                     : QStringLiteral(":/schema/vorgabe.sql");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw VbError(ErrorNumber::FileNotFound, QStringLiteral("Das Schema %1 fehlt.").arg(name));
    return QString::fromUtf8(file.readAll());
}

void DatabaseFactory::create(const QString& path, Schema schema)
{
    if (QFileInfo::exists(path))
        throw VbError(ErrorNumber::Database, QStringLiteral("Die Datei \"%1\" gibt es schon.").arg(path));
    QDir().mkpath(QFileInfo(path).absolutePath());

    // Built beside the target and renamed at the end, so that a half-made file never has the name.
    const QString work = path + QStringLiteral(".new");
    QFile::remove(work);
    const QString name = QStringLiteral("plova-factory-%1").arg(++g_factoryCounter);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(work);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // One transaction: the file is written and synced once, not once per table.
            QStringList all = statements(script(schema));
            all.prepend(QStringLiteral("BEGIN"));
            // A new file that is renamed into place only when complete needs no sync on the way.
            all.prepend(QStringLiteral("PRAGMA synchronous=OFF"));
            all.append(QStringLiteral("COMMIT"));
            for (const QString& statement : all) {
                if (!query.exec(statement)) {
                    failure = query.lastError().text() + QStringLiteral(" in: ") + statement.left(80);
                    break;
                }
            }
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (failure.isEmpty() && !QFile::rename(work, path))
        failure = QStringLiteral("Die Datei kann nicht umbenannt werden.");
    if (!failure.isEmpty()) {
        QFile::remove(work);
        throw VbError(ErrorNumber::Database,
                      QStringLiteral("Die Datenbank \"%1\" kann nicht angelegt werden: %2").arg(path, failure));
    }
}

} // namespace plova::suite
