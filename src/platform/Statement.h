#pragma once

#include "DatabaseLocks.h"
#include "Variant.h"

#include <QList>
#include <QString>

#include <memory>

class QSqlQuery;

namespace plova {

class Connection;

// A statement prepared once and run many times with new values, for passes that read or write many
// rows with the same statement (a copy of samples between databases). Values are bound to "?"
// placeholders in order, never pasted into the text.
//
//     Statement insert(target, "INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (?,?,?)");
//     for (const auto& row : rows) insert.execute(row);
//
// A statement the database refuses throws VbError like Connection::execute; running it after its
// connection was closed throws ErrorNumber::ObjectClosed.
class Statement
{
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const QList<Variant>& params = {});
    // Runs a SELECT and returns all of its rows, each with the values of its columns in order.
    QList<QList<Variant>> rows(const QList<Variant>& params = {});
    // The first column of the first row, Null when there is no row.
    Variant scalar(const QList<Variant>& params = {});

    const QString& statement() const { return m_sql; }

private:
    // `what` the statement wants of the file: reading or writing it.
    void run(const QList<Variant>& params, LockedOut what);

    Connection& m_connection;
    std::weak_ptr<void> m_alive;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_query;
};

} // namespace plova
