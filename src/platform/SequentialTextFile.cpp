/*
 * Loads a whole file into a list of lines and then hands them out one at a time. The constructor
 * runs the steps in a fixed order: check the path, read the bytes, reject what is not plain text,
 * decode, split. The checks must come before decoding, because they look for raw byte patterns.
 * After that only m_lines and the read position m_next matter, and the file is no longer touched.
 */
#include "platform/SequentialTextFile.h"

#include "platform/FontMapping.h"
#include "platform/VbError.h"

#include <QFile>
#include <QFileInfo>

namespace plova {

SequentialTextFile::SequentialTextFile(const QString& path)
{
    const QFileInfo info(path);
    // A directory is reported as not found; testing it here keeps it from reaching the isFile()
    // check, which would call it a device or pipe.
    if (!info.exists() || info.isDir())
        throw VbError(ErrorNumber::FileNotFound,
                      QStringLiteral("Die Datei ") + path + QStringLiteral(" wurde nicht gefunden."));
    // A pipe or a device would keep the program waiting for data that may never come.
    if (!info.isFile())
        throw VbError(ErrorNumber::PathFileAccessError,
                      QStringLiteral("Die Datei ") + path +
                          QStringLiteral(" ist keine gewöhnliche Datei (sondern ein Gerät oder eine Pipe)."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VbError(ErrorNumber::PermissionDenied,
                      QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden."));
    const QByteArray bytes = readWhole(file, file.size(), path);
    file.close();
    m_lines = splitLines(decodeWindows1252(checkedPlainText(bytes, path)));
}

QByteArray SequentialTextFile::readWhole(QIODevice& device, qint64 size, const QString& path)
{
    QByteArray bytes;
    // A device may report a negative size, which must not be passed to reserve(). Such a size
    // still fails the comparison at the end.
    bytes.reserve(size > 0 ? size : 0);
    char buffer[65536];
    while (true) {
        // One read may return less than the buffer holds, so only 0 ends the loop and a negative
        // count is an error. A file of 100000 bytes needs at least two reads that deliver data.
        const qint64 read = device.read(buffer, sizeof buffer);
        if (read < 0)
            throw VbError(ErrorNumber::DeviceIoError, QStringLiteral("Die Datei ") + path +
                                                          QStringLiteral(" konnte nicht ganz gelesen werden: ") +
                                                          device.errorString());
        if (read == 0)
            break;
        bytes.append(buffer, read);
    }
    // A read that ends early without saying why is a failed read too.
    if (bytes.size() != size)
        throw VbError(ErrorNumber::DeviceIoError, QStringLiteral("Die Datei ") + path +
                                                      QStringLiteral(" konnte nicht ganz gelesen werden: ") +
                                                      QString::number(bytes.size()) + QStringLiteral(" von ") +
                                                      QString::number(size) + QStringLiteral(" Bytes."));
    return bytes;
}

const QByteArray& SequentialTextFile::checkedPlainText(const QByteArray& bytes, const QString& path)
{
    // Read as Windows-1252, such a file would come in as garbled characters.
    const bool byteOrderMark =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (byteOrderMark)
        throw VbError(ErrorNumber::DeviceIoError,
                      QStringLiteral("Die Datei ") + path +
                          QStringLiteral(" beginnt mit einer Byte-Reihenfolge-Markierung (Unicode, UTF-8 oder "
                                         "UTF-16). Messdateien werden nur als einfacher Text (Windows-1252) gelesen."));
    // This also catches UTF-16 without a mark: there the letter A is the byte 0x41 next to a zero
    // byte.
    if (bytes.contains('\0'))
        throw VbError(ErrorNumber::DeviceIoError,
                      QStringLiteral("Die Datei ") + path +
                          QStringLiteral(" enthält Null-Bytes und ist daher keine Textdatei (oder eine Datei in "
                                         "UTF-16). Messdateien werden nur als einfacher Text (Windows-1252) gelesen."));
    // This is the caller's own array, not a copy, so the argument must outlive the use of the
    // result.
    return bytes;
}

bool SequentialTextFile::readLine(QString& line)
{
    if (atEnd())
        return false;
    // m_next is the index of the next line and also the count of lines read, so after the first
    // call it is 1, which lineNumber() returns.
    line = m_lines.at(m_next++);
    return true;
}

void SequentialTextFile::dropTrailingBlankLines()
{
    // Lines already read are kept, or m_next would point past the end and lineNumber() would no
    // longer match. With five lines, the last two blank and four read, only the fifth goes. Lines
    // of nothing but spaces or tabs count as blank.
    while (m_lines.size() > m_next && m_lines.last().trimmed().isEmpty())
        m_lines.removeLast();
}

QString SequentialTextFile::decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    // The cast matters where char is signed: the byte 0xE4 would otherwise arrive as -28 instead
    // of 228.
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
        // A line feed right after a carriage return belongs to the same break. In "a\r\n\nb" the
        // pair ends "a" and the second line feed ends an empty line, giving "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only text after the last break makes a further line: "a\r\n" gives one line, and an empty
    // text gives none.
    if (start < length)
        lines.append(text.mid(start));
    return lines;
}

} // namespace plova
