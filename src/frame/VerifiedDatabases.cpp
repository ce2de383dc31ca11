#include "VerifiedDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstdio>
#include <utility>

namespace plova {

namespace {

// One line per database: the checksum in decimal, a blank, the path. Records written before held
// four more numbers between the two (the file's device, inode, size and time); they are read too.
struct Line
{
    QString path;
    quint64 checksum = 0;
};

// The file a path names, links resolved, so that a project reached two ways is one entry.
QString key(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QList<Line> readLines(const QString& recordFile)
{
    QList<Line> lines;
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // A record is a few lines; anything longer is not one of ours.
    const QByteArray text = file.read(64 << 10);
    for (const QByteArray& raw : text.split('\n')) {
        const QList<QByteArray> fields = raw.split(' ');
        if (fields.size() < 2)
            continue;
        Line line;
        bool ok = false;
        line.checksum = fields.at(0).toULongLong(&ok);
        if (!ok)
            continue;
        // A path is absolute, so a number in the second field marks the older, longer line.
        int skipped = 1;
        if (fields.size() >= 6) {
            bool numbers = true;
            for (int field = 1; field < 5; ++field) {
                bool number = false;
                fields.at(field).toLongLong(&number);
                numbers = numbers && number;
            }
            if (numbers)
                skipped = 5;
        }
        qsizetype at = -1;
        for (int blank = 0; blank < skipped; ++blank)
            at = raw.indexOf(' ', at + 1);
        line.path = QString::fromUtf8(raw.mid(at + 1));
        if (!line.path.isEmpty())
            lines.append(std::move(line));
    }
    return lines;
}

} // namespace

VerifiedDatabases::VerifiedDatabases(QString recordFile) : m_recordFile(std::move(recordFile)) {}

std::optional<quint64> VerifiedDatabases::find(const QString& path) const
{
    const QString wanted = key(path);
    for (const Line& line : readLines(m_recordFile)) {
        if (line.path == wanted)
            return line.checksum;
    }
    return std::nullopt;
}

void VerifiedDatabases::remember(const QString& path, quint64 checksum) const
{
    const QString wanted = key(path);
    QList<Line> lines = readLines(m_recordFile);
    lines.removeIf([&](const Line& line) { return line.path == wanted; });
    lines.append(Line{wanted, checksum});
    while (lines.size() > Kept)
        lines.removeFirst();
    QByteArray text;
    for (const Line& line : std::as_const(lines))
        text += QByteArray::number(line.checksum) + ' ' + line.path.toUtf8() + '\n';
    // Written beside and renamed, so that a reader finds the old record or the new one.
    const QString temporary = m_recordFile + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        file.remove();
        return;
    }
    file.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_recordFile).constData()) != 0)
        QFile::remove(temporary);
}

} // namespace plova
