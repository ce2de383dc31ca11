// Measurement files read line by line: Windows-1252 text and the three kinds of line end.

#include "platform/SequentialTextFile.h"
#include "platform/VbError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

using namespace plova;

namespace {

// A device that gives its bytes up to a point and then fails (or ends as if the file were shorter).
class BreakingDevice : public QIODevice
{
public:
    // Opens itself, so a test can read at once. Unbuffered hands reads to readData() without
    // QIODevice filling a buffer of its own first. breakAt must not exceed the size of bytes,
    // because readData() copies up to it without a further check.
    BreakingDevice(const QByteArray& bytes, qint64 breakAt, bool fails)
        : m_bytes(bytes), m_breakAt(breakAt), m_fails(fails)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device cannot tell its full length in advance, so the reader has to rely on the
    // length it is given.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // At the break -1 with an error string reports a read error, while 0 only says that
        // nothing more comes, as with a file that is shorter than expected.
        if (m_at >= m_breakAt) {
            if (!m_fails)
                return 0;
            setErrorString(QStringLiteral("Lesefehler"));
            return -1;
        }
        // Never reads past the break: with breakAt 70000 and 65536 bytes already given, a request
        // for 16384 gets 4464.
        const qint64 n = std::min(maxSize, m_breakAt - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    // Pure virtual in QIODevice, so it has to be defined; the device is for reading only and
    // refuses every write.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_breakAt;
    bool m_fails;
    // Offset of the next byte to give; it never passes m_breakAt.
    qint64 m_at = 0;
};

} // namespace

class TestSequentialTextFile : public QObject
{
    Q_OBJECT

private slots:
    void linesEndAtEveryKindOfBreak_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        // The first CR ends "a", the second an empty line, LF ends "b", CR LF is one break that
        // ends another empty line, and "c" ends with the file.
        QTest::newRow("mixed, empty lines kept") << QByteArray("a\r\rb\n\r\nc") << QStringList{"a", "", "b", "", "c"};
        // Only CR followed by LF counts as one break. The other way round each counts alone, which
        // leaves an empty line between them.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // A break ends a line and does not begin another one, so a lone break is one empty line,
        // whereas a file without bytes has none.
        QTest::newRow("one break") << QByteArray("\r\n") << QStringList{""};
        // 0x80 and 0x96 are the euro sign and a dash in Windows-1252 but control characters in
        // Latin-1, so the row tells the two apart. 0x81 has no character assigned and comes
        // through as U+0081.
        QTest::newRow("Windows-1252") << QByteArray("\x80\x96\xB0\xE4\xDF\x81") << QStringList{u"€–°äß\u0081"_qs};
    }
    void linesEndAtEveryKindOfBreak()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("messung.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        SequentialTextFile input(path);
        // The file is released as soon as it has been read.
        QVERIFY(QFile::remove(path));
        QStringList read;
        QString line;
        while (!input.atEnd()) {
            QVERIFY(input.readLine(line));
            read.append(line);
            // Lines are numbered from 1, and the number is that of the line just read.
            QCOMPARE(input.lineNumber(), read.size());
        }
        // Reading past the end returns false and raises nothing, so a loop may test readLine()
        // alone, as the next test does.
        QVERIFY(!input.readLine(line));
        QCOMPARE(read, lines);
    }

    void trailingBlankLinesAreDropped()
    {
        // Lines can also be given directly, without a file. One that holds only a blank counts as
        // blank, so the last two go; the empty line between "a" and "b" stays because only the run
        // at the end is dropped.
        SequentialTextFile input(QStringList{"a", "", "b", " ", ""});
        input.dropTrailingBlankLines();
        QString line;
        QStringList read;
        while (input.readLine(line))
            read.append(line);
        QCOMPARE(read, (QStringList{"a", "", "b"}));
    }

    void missingFileIsError53()
    {
        QTemporaryDir dir;
        try {
            SequentialTextFile input(dir.filePath("fehlt.txt"));
            QFAIL("no error");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), ErrorNumber::FileNotFound);
        }
    }

    // Only plain text in a regular file is read: a pipe or a device would keep the program waiting, and a
    // byte-order mark or NUL bytes would come in as garbled text.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // written into a file; empty: the path is given as it stands
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("says");
        // "fifo" is a marker and not a path: refusals() creates the pipe in its temporary folder
        // and puts the real path in its place.
        QTest::newRow("FIFO") << QByteArray() << "fifo" << ErrorNumber::PathFileAccessError
                              << "keine gewöhnliche Datei";
        // Reading this device would never come to an end.
        QTest::newRow("device") << QByteArray() << "/dev/zero" << ErrorNumber::PathFileAccessError
                                << "keine gewöhnliche Datei";
        // The literal is split because a hex escape takes in all hex digits that follow, so the 1
        // would become part of \xBF.
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF"
                                                 "1;2\r\n")
                                   << "" << ErrorNumber::DeviceIoError << "Byte-Reihenfolge-Markierung";
        // The length is given because QByteArray would otherwise stop at the first NUL: 2 bytes of
        // mark and 4 of text.
        QTest::newRow("UTF-16 LE BOM") << QByteArray("\xFF\xFE"
                                                     "1\0;\0",
                                                     6)
                                       << "" << ErrorNumber::DeviceIoError << "Byte-Reihenfolge-Markierung";
        // Split after \0, since \01 would be read as a single octal escape.
        QTest::newRow("UTF-16 BE BOM") << QByteArray("\xFE\xFF\0"
                                                     "1\0;",
                                                     6)
                                       << "" << ErrorNumber::DeviceIoError << "Byte-Reihenfolge-Markierung";
        QTest::newRow("UTF-16 without BOM") << QByteArray("1\0;\0"
                                                          "2\0",
                                                          6)
                                            << "" << ErrorNumber::DeviceIoError << "Null-Bytes";
        // One NUL after an intact first line is enough to refuse the whole file, and the
        // constructor raises the error, not a later readLine().
        QTest::newRow("NUL in a line") << QByteArray("12,5\r\n13\0,5\r\n", 12) << "" << ErrorNumber::DeviceIoError
                                       << "Null-Bytes";
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, path);
        QFETCH(int, error);
        QFETCH(QString, says);
        QTemporaryDir dir;
        if (path == QLatin1String("fifo")) {
            path = dir.filePath("fifo");
            // Nothing ever writes to this pipe, so an ordinary blocking open for reading would
            // hang the test instead of failing it.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (path.isEmpty()) {
            path = dir.filePath("messung.txt");
            // Local to this block, so its destructor writes out and closes the file before the
            // path is read below.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        try {
            SequentialTextFile input(path);
            QFAIL("no error");
        } catch (const VbError& refused) {
            QCOMPARE(refused.number(), error);
            QVERIFY2(refused.description().contains(says), qPrintable(refused.description()));
            QVERIFY(refused.description().contains(path));
        }
    }

    // A read that breaks off part-way is a failure, whether the device says so or only stops early.
    void readErrorPartWay()
    {
        // The description of the error reading 100000 bytes gives, "" when it reads them all.
        auto readError = [](qint64 breakAt, bool fails) -> QString {
            BreakingDevice device(QByteArray(100000, 'x'), breakAt, fails);
            try {
                // readWhole() is told the expected length and has to return that many bytes or
                // throw. "short" would reveal a result that was cut off without an error.
                return SequentialTextFile::readWhole(device, 100000, "messung.txt").size() == 100000 ? QString()
                                                                                                     : "short";
            } catch (const VbError& error) {
                return QString::number(error.number()) + QLatin1Char(' ') + error.description();
            }
        };
        // If the device reports an error, its own error string ends the message; if it merely
        // stops, as in the next check, the message gives the byte counts.
        QCOMPARE(readError(70000, true), "57 Die Datei messung.txt konnte nicht ganz gelesen werden: Lesefehler");
        QCOMPARE(readError(70000, false),
                 "57 Die Datei messung.txt konnte nicht ganz gelesen werden: 70000 von 100000 Bytes.");
        // The end comes right after the last expected byte, so it is not an early one and raises
        // nothing.
        QCOMPARE(readError(100000, false), QString());
    }
};

QTEST_MAIN(TestSequentialTextFile)
#include "tst_sequentialtextfile.moc"
