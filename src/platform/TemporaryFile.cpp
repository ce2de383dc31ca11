#include "TemporaryFile.h"

#include "DatabaseFile.h"

#include <QFile>

#include <mutex>
#include <set>

#include <unistd.h>

namespace plova {

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<const QByteArray*>& registry()
{
    static std::set<const QByteArray*> files;
    return files;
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
    const std::lock_guard<std::mutex> lock(registryMutex());
    registry().insert(&m_encoded);
}

TemporaryFile::~TemporaryFile()
{
    {
        const std::lock_guard<std::mutex> lock(registryMutex());
        registry().erase(&m_encoded);
    }
    if (!m_kept)
        unlinkWithJournals(m_encoded);
}

void TemporaryFile::keep()
{
    m_kept = true;
    const std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(&m_encoded);
}

void TemporaryFile::removeWithJournals(const QString& path)
{
    unlinkWithJournals(QFile::encodeName(path));
}

void TemporaryFile::removeAll()
{
    const std::lock_guard<std::mutex> lock(registryMutex());
    for (const QByteArray* encoded : registry())
        unlinkWithJournals(*encoded);
}

} // namespace plova
