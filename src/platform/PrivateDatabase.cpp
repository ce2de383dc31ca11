/*
 * Opens one SQLite file under a connection name of its own and keeps only that name, by which
 * every later use finds the connection again. What Qt SQL cannot answer goes through SQLite's raw
 * handle, taken from the driver.
 */
#include "PrivateDatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace plova {

// The atomic counter gives each object a different name, the first ending in 0; addDatabase would
// replace a connection of the same name.
PrivateDatabase::PrivateDatabase(const QString& path, Access access)
    : m_name(QStringLiteral("plova-databasefile-%1").arg(s_counter.fetch_add(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    // Without this, Qt's driver waits up to five seconds for a lock.
    const QString noWait = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
    db.setConnectOptions(access == Access::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") + noWait : noWait);
    m_open = db.open();
    if (!m_open) {
        // SQLite's own reason, not the driver's English sentence around it.
        const QSqlError error = db.lastError();
        m_error = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    }
}

PrivateDatabase::~PrivateDatabase()
{
    {
        // The block ends this copy before removeDatabase, which needs every copy and query gone,
        // callers' included.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase PrivateDatabase::database() const
{
    return QSqlDatabase::database(m_name, false);
}

sqlite3* PrivateDatabase::handle() const
{
    return m_open ? handleOf(database()) : nullptr;
}

bool PrivateDatabase::readOnly() const
{
    sqlite3* const db = handle();
    // SQLite answers -1 for an unknown database name, so only 1 counts.
    return db && sqlite3_db_readonly(db, "main") == 1;
}

bool PrivateDatabase::inWalMode() const
{
    QSqlQuery mode(database());
    return mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next() &&
           mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

sqlite3* PrivateDatabase::handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // constData() is untyped: the cast below relies on this check.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace plova
