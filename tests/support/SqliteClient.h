#pragma once

#include <QString>
#include <QStringList>

namespace plova::test {

// The sqlite3 client, another program than the one under test: it reads a database with locks of its
// own, as another user's program would.

// Its answer to `sql` on `database`, one line each; when it fails, its error as the last line.
QStringList sqliteClient(const QString& database, const QString& sql);

// SQLite's full check of a file as the client reads it: "ok" for a sound file.
QString integrityCheck(const QString& database);

} // namespace plova::test
