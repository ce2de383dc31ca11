#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace plova::test {

// The SHA-256 of a file's bytes as they are now; empty when it cannot be read. Reads through a
// descriptor of its own: only for a file that no connection of the process under test has open.
QByteArray fileHash(const QString& path);

// The checksum by which the program tells two databases apart (FileContent in platform/DatabaseBytes.h)
// of a file as it reads now; nullopt when it cannot be read. The same caveat as above.
std::optional<quint64> databaseChecksum(const QString& path);

} // namespace plova::test
