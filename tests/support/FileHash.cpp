/*
 * Fingerprints a file in two ways, as a SHA-256 over its raw bytes or as the checksum readContent
 * finds; either opens the file anew and gives an empty result when that fails.
 */
#include "FileHash.h"

#include "platform/DatabaseBytes.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>

namespace plova::test {

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

std::optional<quint64> databaseChecksum(const QString& path)
{
    // O_CLOEXEC keeps programs started meanwhile from inheriting the descriptor.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    const std::optional<FileContent> content = readContent(file.get());
    if (!content)
        return std::nullopt;
    return content->checksum;
}

} // namespace plova::test
