#include "TemporaryFile.h"

#include "DatabaseFile.h"

#include <QFile>

#include <mutex>
#include <set>

#include <unistd.h>

namespace plova {

namespace {

struct Register
{
    std::mutex mutex;
    std::set<const QByteArray*> files;
};

// Never destroyed: removeAll() runs at the very end of the process, from an exit() that may come
// after the destructors of every static object made since the end's hook was registered.
Register& fileRegister()
{
    static Register* const instance = new Register;
    return *instance;
}

void unlinkWithJournals(const QByteArray& encoded)
{
    ::unlink(encoded.constData());
    for (const char* suffix : DatabaseFile::JournalSuffixes)
        ::unlink((encoded + suffix).constData());
}

} // namespace

TemporaryFile::TemporaryFile(const QString& path) : m_path(path), m_encoded(QFile::encodeName(path))
{
    DatabaseFile::discard(m_path);
    DatabaseFile::discardJournals(m_path);
    Register& r = fileRegister();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.files.insert(&m_encoded);
}

TemporaryFile::~TemporaryFile()
{
    {
        Register& r = fileRegister();
        const std::lock_guard<std::mutex> lock(r.mutex);
        r.files.erase(&m_encoded);
    }
    if (!m_kept)
        unlinkWithJournals(m_encoded);
}

void TemporaryFile::keep()
{
    m_kept = true;
    Register& r = fileRegister();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.files.erase(&m_encoded);
}

void TemporaryFile::removeWithJournals(const QString& path)
{
    unlinkWithJournals(QFile::encodeName(path));
}

void TemporaryFile::removeAll()
{
    Register& r = fileRegister();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const QByteArray* encoded : r.files)
        unlinkWithJournals(*encoded);
}

} // namespace plova
