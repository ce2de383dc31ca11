#pragma once

#include <QSqlDatabase>
#include <QString>

#include <atomic>

struct sqlite3;

namespace plova {

// A connection of the whole-file steps on one database file, for the lifetime of the object, apart
// from the program's own connections. It never waits for another program's lock by itself: a step
// that waits does so through a LockWait, which hears the end of the session.
class PrivateDatabase
{
public:
    enum class Access
    {
        ReadOnly,
        ReadWrite
    };
    PrivateDatabase(const QString& path, Access access);
    ~PrivateDatabase();
    PrivateDatabase(const PrivateDatabase&) = delete;
    PrivateDatabase& operator=(const PrivateDatabase&) = delete;

    bool isOpen() const { return m_open; }
    // SQLite's own reason why it did not open.
    QString error() const { return m_error; }
    QSqlDatabase database() const;
    // SQLite's handle, for what Qt SQL does not offer (the online backup, the locks, a check on a
    // thread of its own); nullptr when not open.
    sqlite3* handle() const;
    // Whether SQLite opened the file for reading only: the file or its folder does not let this user
    // write it.
    bool readOnly() const;
    // The journal mode as the file now says it: asks SQLite, which reads the file's header.
    bool inWalMode() const;

    // The handle behind a connection of Qt SQL; nullptr when it has none.
    static sqlite3* handleOf(const QSqlDatabase& db);

private:
    static inline std::atomic<int> s_counter{0};
    QString m_name;
    bool m_open = false;
    QString m_error;
};

} // namespace plova
