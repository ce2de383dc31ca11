// Measurement files read line by line: Windows-1252 text and the three kinds of line end.

#include "platform/SequentialTextFile.h"
#include "platform/VbError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace plova;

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
        QTest::newRow("mixed, empty lines kept") << QByteArray("a\r\rb\n\r\nc") << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("one break") << QByteArray("\r\n") << QStringList{""};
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
            QCOMPARE(input.lineNumber(), read.size());
        }
        QVERIFY(!input.readLine(line));
        QCOMPARE(read, lines);
    }

    void trailingBlankLinesAreDropped()
    {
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
};

QTEST_MAIN(TestSequentialTextFile)
#include "tst_sequentialtextfile.moc"
