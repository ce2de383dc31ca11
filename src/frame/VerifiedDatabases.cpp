#include "VerifiedDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace plova {

namespace {

// One line per database: checksum, device, inode, size and time in decimal, then the path.
struct Line
{
    QString path;
    VerifiedDatabases::Entry entry;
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
        if (fields.size() < 6)
            continue;
        bool ok[5] = {};
        Line line;
        line.entry.checksum = fields.at(0).toULongLong(&ok[0]);
        line.entry.stamp.device = fields.at(1).toULongLong(&ok[1]);
        line.entry.stamp.inode = fields.at(2).toULongLong(&ok[2]);
        line.entry.stamp.size = fields.at(3).toLongLong(&ok[3]);
        line.entry.stamp.modified = fields.at(4).toLongLong(&ok[4]);
        qsizetype at = -1;
        for (int blank = 0; blank < 5; ++blank)
            at = raw.indexOf(' ', at + 1);
        line.path = QString::fromUtf8(raw.mid(at + 1));
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && !line.path.isEmpty())
            lines.append(std::move(line));
    }
    return lines;
}

} // namespace

VerifiedDatabases::VerifiedDatabases(QString recordFile) : m_recordFile(std::move(recordFile)) {}

std::optional<VerifiedDatabases::Entry> VerifiedDatabases::find(const QString& path) const
{
    const QString wanted = key(path);
    for (const Line& line : readLines(m_recordFile)) {
        if (line.path == wanted)
            return line.entry;
    }
    return std::nullopt;
}

void VerifiedDatabases::remember(const QString& path, const DatabaseFile::Stamp& stamp, quint64 checksum) const
{
    const QString wanted = key(path);
    QList<Line> lines = readLines(m_recordFile);
    lines.removeIf([&](const Line& line) { return line.path == wanted; });
    lines.append(Line{wanted, Entry{stamp, checksum}});
    while (lines.size() > Kept)
        lines.removeFirst();
    QByteArray text;
    for (const Line& line : std::as_const(lines)) {
        const DatabaseFile::Stamp& s = line.entry.stamp;
        text += QByteArray::number(line.entry.checksum) + ' ' + QByteArray::number(s.device) + ' ' +
                QByteArray::number(s.inode) + ' ' + QByteArray::number(s.size) + ' ' + QByteArray::number(s.modified) +
                ' ' + line.path.toUtf8() + '\n';
    }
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
