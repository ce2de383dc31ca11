#pragma once

#include "DatabaseBytes.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct sqlite3;

namespace plova {

class Connection;
class PrivateDatabase;

// The save's copy of the working copy, which belongs to this run alone. It is made in the user's folder
// under a name no other file had, and the name is removed as soon as SQLite has the file open: no
// other run or program can open, write, remove or replace it, and on any way out of the process (a
// signal, a lost display, a crash) the system takes it with the process. The save reaches it only
// through what it was made with: the one connection that holds it (the copy from the working copy,
// SQLite's check, the write into the project database) and the descriptor it was made through (its
// checksum, and its bytes for the write over a damaged project), so the write reads exactly what was
// checked.
class PrivateCopy
{
public:
    // `pattern`: the path the copy is made under, whose last "XXXXXX" is replaced by characters that
    // make it new (its folder is made when missing). `shownAs`: the database it is a copy of, which
    // its failures name. Throws VbError naming the folder when the file cannot be made there.
    PrivateCopy(const QString& pattern, const QString& shownAs);
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    // Copies what `source` holds (the file its connection has open, whatever stands at its path now)
    // through SQLite's online backup, then checks the copy: its header against its size, SQLite's
    // integrity_check and the required tables. keepGoing is asked throughout; when it answers false
    // the copy stops with VbError 0.
    void copyFrom(const Connection& source, const QStringList& requiredTables, const std::function<bool()>& keepGoing);
    // Rewrites the copy with pages of `pageSize` bytes (SQLite writes no pages of another size into a
    // database in WAL mode), and checks it again. The rewritten copy is a new file of the run's own
    // beside it, made as the copy was (VACUUM INTO): a plain VACUUM would build the database once
    // more in the system's temporary folder, which may be full or small where the user's is not. A
    // full folder of the user's is said as for the copy itself ("Datenträger voll").
    void changePageSize(int pageSize, const std::function<bool()>& keepGoing);

    // The checksum of the checked copy (as readContent in DatabaseBytes.h reads a file).
    quint64 checksum() const { return m_content.checksum; }
    qint64 size() const { return m_content.size; }
    int pageSize() const;
    const QString& shownAs() const { return m_shownAs; }
    // SQLite's handle on the copy, for the write into the project database.
    sqlite3* handle() const;
    // The connection on the copy, for reading it against the project database.
    QSqlDatabase database() const;
    // The descriptor the copy was made with: its bytes, for writing them over a damaged database.
    int descriptor() const { return m_file.get(); }

private:
    void check(const std::function<bool()>& keepGoing);
    // A new file under the pattern's name, opened and set up by SQLite, and its name removed again;
    // `fill` writes it (by its name) before SQLite opens it.
    void makeFile(const std::function<void(const QString& name)>& fill);

    QString m_pattern;
    // Declared before the connection, so that it is closed after it.
    Descriptor m_file;
    std::unique_ptr<PrivateDatabase> m_db;
    QString m_shownAs;
    QStringList m_requiredTables;
    FileContent m_content;
};

} // namespace plova
