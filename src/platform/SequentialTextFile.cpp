#include "platform/SequentialTextFile.h"

#include "platform/FontMapping.h"
#include "platform/VbError.h"

#include <QFile>
#include <QFileInfo>

namespace plova {

SequentialTextFile::SequentialTextFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw VbError(ErrorNumber::FileNotFound,
                      QStringLiteral("Die Datei ") + path + QStringLiteral(" wurde nicht gefunden."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VbError(ErrorNumber::PermissionDenied,
                      QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden."));
    const QByteArray bytes = file.readAll();
    file.close();
    m_lines = splitLines(decodeWindows1252(bytes));
}

bool SequentialTextFile::readLine(QString& line)
{
    if (atEnd())
        return false;
    line = m_lines.at(m_next++);
    return true;
}

void SequentialTextFile::dropTrailingBlankLines()
{
    while (m_lines.size() > m_next && m_lines.last().trimmed().isEmpty())
        m_lines.removeLast();
}

QString SequentialTextFile::decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.append(FontMapping::windows1252(static_cast<unsigned char>(byte)));
    return text;
}

QStringList SequentialTextFile::splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < length)
        lines.append(text.mid(start));
    return lines;
}

} // namespace plova
