#pragma once

#include <QByteArray>
#include <QString>

namespace plova {

// A temporary file of this run, with the journals SQLite may make beside it: the one owner of both.
// Whatever stood at its path (a killed run's leftover) goes when the object is made; the file and its
// journals go again when the object goes, unless it was kept (put in place under another name).
// While it lives it is also known to removeAll(), for an end of the process that runs no destructor.
class TemporaryFile
{
public:
    // Throws VbError naming the path when a leftover there cannot be removed (a folder in its place).
    explicit TemporaryFile(const QString& path);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QString& path() const { return m_path; }
    // The file now counts: it was renamed into its place, or is given up to another owner.
    void keep();

    // Removes a file and its journals, as far as they can be removed.
    static void removeWithJournals(const QString& path);
    // Removes every temporary file of this process that is still unkept, and its journals, with
    // nothing but system calls: for an end of the process that runs no destructor.
    static void removeAll();

private:
    QString m_path;
    QByteArray m_encoded;
    bool m_kept = false;
};

} // namespace plova
