/*
 * Prepares one SQL text on a connection and runs it as often as needed. run() checks the
 * connection, binds the values and executes; execute(), rows() and scalar() go through it, take
 * their result and then finish the query, which stays prepared for the next run.
 */
#include "Statement.h"

#include "Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace plova {

Statement::Statement(Connection& connection, const QString& sql)
    : m_connection(connection), m_alive(connection.aliveToken()), m_sql(sql)
{
    if (!connection.isOpen())
        throw connection.closedError();
    m_query = std::make_unique<QSqlQuery>(connection.database());
    // Set before prepare(): results are read once from front to back, so Qt need not cache the
    // rows.
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        // Preparing reads no more than the layout of the tables.
        throw connection.refusal(m_query->lastError(), LockedOut::Read);
}

Statement::~Statement() = default;

void Statement::run(const QList<Variant>& params, LockedOut what)
{
    // An expired token never revives, so the statement stays unusable even if the connection is
    // opened again.
    if (m_alive.expired())
        throw m_connection.closedError();
    m_connection.requireIntactTransaction();
    for (int i = 0; i < params.size(); ++i)
        m_query->bindValue(i, boundValue(params.at(i)));
    if (!m_query->exec())
        throw m_connection.refusal(m_query->lastError(), what);
}

int Statement::execute(const QList<Variant>& params)
{
    run(params, LockedOut::Write);
    // Read before finish(), because an inactive query reports -1.
    const int changed = m_query->numRowsAffected();
    m_query->finish();
    return changed;
}

QList<QList<Variant>> Statement::rows(const QList<Variant>& params)
{
    run(params, LockedOut::Read);
    QList<QList<Variant>> result;
    const int columns = m_query->record().count();
    while (m_query->next()) {
        QList<Variant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(Variant::fromQVariant(m_query->value(c)));
        result.append(row);
    }
    // A statement left active would keep the savepoint of a transaction from being released.
    m_query->finish();
    return result;
}

Variant Statement::scalar(const QList<Variant>& params)
{
    run(params, LockedOut::Read);
    Variant value = Variant::null();
    // Only one row is fetched; finish() drops the rest.
    if (m_query->next())
        value = Variant::fromQVariant(m_query->value(0));
    m_query->finish();
    return value;
}

} // namespace plova
