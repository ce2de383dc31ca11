#pragma once

#include <QByteArray>
#include <QString>

namespace plova::test {

// The SHA-256 of a file's bytes as they are now; empty when it cannot be read. Reads through a
// descriptor of its own: only for a file that no connection of the process under test has open.
QByteArray fileHash(const QString& path);

} // namespace plova::test
