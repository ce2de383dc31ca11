#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace plova {

// A text file read line by line, as laboratory devices write their measurement files: Windows-1252
// text whose lines end at a carriage return, a carriage return and line feed, or a line feed alone.
//
// The whole file is read when the object is made and the file is released at once, so no handle
// stays open whatever the reader does later or however it ends.
class SequentialTextFile
{
public:
    // Throws VbError 53 when there is no such file, 75 when it is no regular file (a pipe or a device),
    // 70 when it cannot be opened, 57 when it cannot be read to its end or is no plain text (a
    // byte-order mark, NUL bytes).
    explicit SequentialTextFile(const QString& path);
    // The lines of text already in memory.
    explicit SequentialTextFile(const QStringList& lines) : m_lines(lines) {}

    // The next line into line; false (and line unchanged) at the end of the file.
    bool readLine(QString& line);
    bool atEnd() const { return m_next >= m_lines.size(); }
    // Number of the line read last, counted from 1; 0 before the first.
    int lineNumber() const { return m_next; }

    // Forgets the blank lines at the end of the file: an editor's or a device's closing empty
    // lines carry no data.
    void dropTrailingBlankLines();

    static QString decodeWindows1252(const QByteArray& bytes);
    // Everything the device gives up to its end; throws VbError 57 when a read fails or the bytes
    // read are not `size` (the file's size).
    static QByteArray readWhole(QIODevice& device, qint64 size, const QString& path);
    // The bytes, unless they start with a byte-order mark or hold a NUL byte (VbError 57).
    static const QByteArray& checkedPlainText(const QByteArray& bytes, const QString& path);
    // The lines of a text; a line break at the very end starts no further line.
    static QStringList splitLines(const QString& text);

private:
    QStringList m_lines;
    int m_next = 0;
};

} // namespace plova
