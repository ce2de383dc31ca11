// The file mechanics under the working copy: sizes and their rounding, the copy that replaces a
// database only by a complete and checked file, the compaction into a temporary file, and the
// instance lock that keeps a second run away from the working copy.

#include "FileHash.h"
#include "frame/InstanceLock.h"
#include "frame/WorkingCopy.h"

#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/PrivateCopy.h"
#include "platform/TemporaryFile.h"
#include "platform/VbError.h"

#include "SecondWriter.h"
#include "SqliteClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace plova;
using plova::test::databaseChecksum;

namespace {

// The compaction into a file of the test's own, kept where it was made.
bool compactInto(const QString& source, const QString& target, const std::function<bool()>& keepGoing = {})
{
    TemporaryFile compacted(target);
    const bool made = DatabaseFile::vacuumInto(source, compacted, keepGoing);
    if (made)
        compacted.keep();
    return made;
}

// A small SQLite database with `rows` rows of `bytesPerRow` bytes each in table T, plus `pad`
// bytes in table PAD.
void makeDatabase(const QString& path, int rows, int bytesPerRow = 100, qint64 pad = 0)
{
    const QString name = QStringLiteral("make-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, KEN TEXT, DATA BLOB)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE PAD (B BLOB)")));
        db.transaction();
        for (int i = 0; i < rows; ++i) {
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO T (KEN, DATA) VALUES (?, zeroblob(?))")));
            q.addBindValue(QStringLiteral("B%1").arg(i));
            q.addBindValue(bytesPerRow);
            QVERIFY(q.exec());
        }
        if (pad > 0) {
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO PAD (B) VALUES (zeroblob(?))")));
            q.addBindValue(pad);
            QVERIFY(q.exec());
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void execute(const QString& path, const QString& sql)
{
    const QString name = QStringLiteral("exec-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

int rowCount(const QString& path)
{
    const QString name = QStringLiteral("count-") + path;
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM T")) && q.next())
                count = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

int thrownNumber(const std::function<void()>& body)
{
    try {
        body();
    } catch (const VbError& error) {
        return error.number();
    }
    return 0;
}

} // namespace

class TestWorkingCopyFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void megabytes_data();
    void megabytes();
    void savingPercent_data();
    void savingPercent();
    void texts_data();
    void texts();
    void temporaryNames();

    void copyReplacesTargetWithCompleteCopy();
    void failedCopyLeavesTargetIntact_data();
    void failedCopyLeavesTargetIntact();
    void copyAfterKilledCopyClearsLeftover();
    void copyWhileAnotherProgramCommits_data();
    void copyWhileAnotherProgramCommits();
    void copyOfAWalSourceLeavesNothingBesideIt();
    void knownChecksumSkipsOnlyTheCheck();
    void noDescriptorOfOursOnAnOpenDatabase_data();
    void noDescriptorOfOursOnAnOpenDatabase();
    void journalOfTheOldFileGoesBeforeTheRename();
    void verifyRejectsDamagedFiles_data();
    void verifyRejectsDamagedFiles();
    void vacuumIntoCompactsWithoutTouchingSource();
    void vacuumIntoIsAsSmallAsTheClients();
    void vacuumIntoStopsWhenAsked();
    void failedVacuumLeavesNoTemporary();
    void writeIntoALiveDatabaseStopsBetweenItsSteps();
    void waitsAndChecksStopWhenAsked_data();
    void waitsAndChecksStopWhenAsked();

    void secondLockIsRefused();
    void lockHeldByAnotherProcessIsRefusedUntilItEnds();

private:
    QTemporaryDir m_dir;
};

void TestWorkingCopyFiles::megabytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<float>("expected");
    QTest::newRow("empty") << qint64(0) << 0.0f;
    QTest::newRow("under 0.05") << qint64(49999) << 0.0f;
    QTest::newRow("0.05 half to even 0.0") << qint64(50000) << 0.0f;
    QTest::newRow("0.15 half to even 0.2") << qint64(150000) << 0.2f;
    QTest::newRow("0.25 half to even 0.2") << qint64(250000) << 0.2f;
    QTest::newRow("10.0") << qint64(10000000) << 10.0f;
    QTest::newRow("10.05 half to even 10.0") << qint64(10050000) << 10.0f;
    QTest::newRow("just over 10.05") << qint64(10050001) << 10.1f;
    QTest::newRow("10.15 half to even 10.2") << qint64(10150000) << 10.2f;
    QTest::newRow("12.5") << qint64(12500000) << 12.5f;
    QTest::newRow("binary megabyte") << qint64(1 << 20) << 1.0f;
}

void TestWorkingCopyFiles::megabytes()
{
    QFETCH(qint64, bytes);
    QFETCH(float, expected);
    QCOMPARE(WorkingCopy::megabytes(bytes), expected);
}

void TestWorkingCopyFiles::savingPercent_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<float>("expected");
    QTest::newRow("12.5 MB to 10.0 MB") << qint64(12500000) << qint64(10000000) << 20.0f;
    QTest::newRow("nothing saved") << qint64(4096) << qint64(4096) << 0.0f;
    // Both sizes read 0.0 MB: the saving still comes from the bytes, not a division by zero.
    QTest::newRow("small file") << qint64(40000) << qint64(30000) << 25.0f;
    QTest::newRow("one third") << qint64(3) << qint64(2) << 33.3f;
    QTest::newRow("half to even down") << qint64(2000) << qint64(1999) << 0.0f;
    QTest::newRow("half to even up") << qint64(2000) << qint64(1997) << 0.2f;
    QTest::newRow("grown") << qint64(1000) << qint64(1001) << -0.1f;
    QTest::newRow("empty before") << qint64(0) << qint64(0) << 0.0f;
}

void TestWorkingCopyFiles::savingPercent()
{
    QFETCH(qint64, before);
    QFETCH(qint64, after);
    QFETCH(float, expected);
    QCOMPARE(WorkingCopy::savingPercent(before, after), expected);
}

void TestWorkingCopyFiles::texts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("question German") << WorkingCopy::compactionQuestion(3, 10.1f)
                                     << QStringLiteral("Datenbank hat 10,1 MB erreicht! \r\nSoll die Datei "
                                                       "komprimiert werden?");
    QTest::newRow("question English") << WorkingCopy::compactionQuestion(1, 12.0f)
                                      << QStringLiteral("Database reaches 12 MB! \r\nDo you want to compact the file?");
    QTest::newRow("report German") << WorkingCopy::compactionReport(3, 20.0f, 10.0f)
                                   << QStringLiteral("Datenbank wurde um 20 % auf 10 MB komprimiert !");
    QTest::newRow("report German decimals") << WorkingCopy::compactionReport(3, 33.3f, 0.1f)
                                            << QStringLiteral("Datenbank wurde um 33,3 % auf 0,1 MB komprimiert !");
    QTest::newRow("report English") << WorkingCopy::compactionReport(1, 20.0f, 10.0f)
                                    << QStringLiteral("Database was compact about 20 % to 10 MB!");
    QTest::newRow("interrupted German")
        << WorkingCopy::interruptedQuestion(3)
        << QStringLiteral("Programm wurde während der Ausführung unterbrochen!\r\nSoll die bis zum Abbruch "
                          "vorhandenen Daten gepeichert werden?");
    QTest::newRow("interrupted English")
        << WorkingCopy::interruptedQuestion(1)
        << QStringLiteral("Program was interuped during the execution!\r\nDo you want to save the changes till the "
                          "interuption?");
    QTest::newRow("no language") << WorkingCopy::interruptedQuestion(0) << QString();
}

void TestWorkingCopyFiles::texts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestWorkingCopyFiles::temporaryNames()
{
    QCOMPARE(WorkingCopy::compactionPath(QStringLiteral("/s/BENUTZER/TESTER/PLOVA.mdb")),
             QStringLiteral("/s/BENUTZER/TESTER/PLOVATEMP.mdb"));
    QCOMPARE(WorkingCopy::compactionPath(QStringLiteral("/s/BENUTZER/TESTER/PLOVA.MDB")),
             QStringLiteral("/s/BENUTZER/TESTER/PLOVATEMP.mdb"));
    // A folder whose name holds ".mdb" does not shift the file out of the user's folder.
    QCOMPARE(WorkingCopy::compactionPath(QStringLiteral("/s/BENUTZER/A.MDBX/PLOVA.mdb")),
             QStringLiteral("/s/BENUTZER/A.MDBX/PLOVATEMP.mdb"));
    QCOMPARE(WorkingCopy::saveCopyPattern(QStringLiteral("/s/BENUTZER/TESTER/PLOVA.mdb")),
             QStringLiteral("/s/BENUTZER/TESTER/PLOVA.mdb.save.~plovaXXXXXX"));
    QCOMPARE(InstanceLock::pathFor(QStringLiteral("/s/BENUTZER/TESTER/PLOVA.mdb")),
             QStringLiteral("/s/BENUTZER/TESTER/PLOVA.lock"));
    QCOMPARE(WorkingCopy::projectMarkPath(QStringLiteral("/s/BENUTZER/TESTER/PLOVA.mdb")),
             QStringLiteral("/s/BENUTZER/TESTER/PLOVA.project"));
}

void TestWorkingCopyFiles::copyReplacesTargetWithCompleteCopy()
{
    const QString source = m_dir.filePath(QStringLiteral("copy-source.mdb"));
    const QString target = m_dir.filePath(QStringLiteral("copy-target.mdb"));
    const QString temporary = target + QStringLiteral(".tmp");
    makeDatabase(source, 50);
    makeDatabase(target, 3);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The group of a shared project folder (the tests run as root, which may give any group).
    const uint group = QFileInfo(target).groupId() + 4321;
    QVERIFY(::chown(QFile::encodeName(target).constData(), uid_t(-1), gid_t(group)) == 0);

    DatabaseFile::copyReplacing(source, target, temporary);
    QCOMPARE(QFileInfo(target).groupId(), group);

    QCOMPARE(databaseChecksum(target), databaseChecksum(source));
    QCOMPARE(rowCount(target), 50);
    QVERIFY(!QFile::exists(temporary));
    QCOMPARE(QFile::permissions(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                             QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

void TestWorkingCopyFiles::failedCopyLeavesTargetIntact_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("number");
    QTest::newRow("source missing") << QStringLiteral("source missing") << int(ErrorNumber::FileNotFound);
    QTest::newRow("source no database") << QStringLiteral("source garbage") << int(ErrorNumber::Database);
    QTest::newRow("source truncated") << QStringLiteral("source truncated") << int(ErrorNumber::Database);
    QTest::newRow("folder in place of the temporary file")
        << QStringLiteral("temporary folder") << int(ErrorNumber::PermissionDenied);
    QTest::newRow("temporary file in a missing folder") << QStringLiteral("temporary unreachable") << 76;
    QTest::newRow("folder in place of the target") << QStringLiteral("target folder") << 70;
    QTest::newRow("read-only target") << QStringLiteral("target read-only") << int(ErrorNumber::PermissionDenied);
    QTest::newRow("copy damaged before the rename") << QStringLiteral("copy damaged") << int(ErrorNumber::Database);
    QTest::newRow("copy cut short before the rename") << QStringLiteral("copy cut") << int(ErrorNumber::Database);
}

// Whatever goes wrong, the target keeps its old content and no temporary file stays behind.
void TestWorkingCopyFiles::failedCopyLeavesTargetIntact()
{
    QFETCH(QString, fault);
    QFETCH(int, number);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mdb"));
    QString target = dir.filePath(QStringLiteral("target.mdb"));
    QString temporary = target + QStringLiteral(".tmp");
    makeDatabase(source, 200, 1000);
    makeDatabase(target, 7);

    if (fault == QLatin1String("source missing")) {
        QFile::remove(source);
    } else if (fault == QLatin1String("source garbage")) {
        writeFile(source, QByteArray(8192, 'x'));
    } else if (fault == QLatin1String("source truncated")) {
        const QByteArray whole = contents(source);
        writeFile(source, whole.left(whole.size() / 2));
    } else if (fault == QLatin1String("temporary folder")) {
        QVERIFY(QDir(dir.path()).mkpath(temporary + QStringLiteral("/inside")));
    } else if (fault == QLatin1String("temporary unreachable")) {
        // The file's folder is a plain file: nothing can be written there (as root too).
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
        temporary = dir.filePath(QStringLiteral("plain/target.mdb.tmp"));
    } else if (fault == QLatin1String("target folder")) {
        target = dir.filePath(QStringLiteral("folder.mdb"));
        QVERIFY(QDir(dir.path()).mkpath(target + QStringLiteral("/inside")));
    } else if (fault == QLatin1String("target read-only")) {
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    // Between the synced copy and its rename, one page overwritten or the file cut short by a page.
    const auto noHook = qScopeGuard([] { DatabaseFile::setBeforeCheck({}); });
    if (fault == QLatin1String("copy damaged") || fault == QLatin1String("copy cut")) {
        DatabaseFile::setBeforeCheck([fault](const QString& copy) {
            QFile file(copy);
            if (!file.open(QIODevice::ReadWrite))
                return;
            if (fault == QLatin1String("copy cut")) {
                file.resize(file.size() - 4096);
                return;
            }
            file.seek(file.size() / 2 / 4096 * 4096);
            file.write(QByteArray(4096, 'z'));
        });
    }
    const QByteArray before = contents(target);

    QCOMPARE(thrownNumber([&] { DatabaseFile::copyReplacing(source, target, temporary); }), number);

    QCOMPARE(contents(target), before);
    if (fault != QLatin1String("target folder"))
        QCOMPARE(rowCount(target), 7);
    if (fault != QLatin1String("temporary folder"))
        QVERIFY(!QFileInfo::exists(temporary));
}

// A copy killed half-way leaves a partial temporary file and an intact target; the next copy
// clears it away and completes.
void TestWorkingCopyFiles::copyAfterKilledCopyClearsLeftover()
{
    const QString source = m_dir.filePath(QStringLiteral("killed-source.mdb"));
    const QString target = m_dir.filePath(QStringLiteral("killed-target.mdb"));
    const QString temporary = target + QStringLiteral(".TESTER.tmp");
    makeDatabase(source, 300, 500);
    makeDatabase(target, 4);
    writeFile(temporary, contents(source).left(10000));

    QCOMPARE(rowCount(target), 4);
    DatabaseFile::copyReplacing(source, target, temporary);
    QCOMPARE(rowCount(target), 300);
    QVERIFY(!QFile::exists(temporary));
}

void TestWorkingCopyFiles::copyWhileAnotherProgramCommits_data()
{
    QTest::addColumn<QString>("journal");
    QTest::newRow("rollback journal, raw under a read transaction") << QStringLiteral("delete");
    QTest::newRow("WAL, through SQLite's backup") << QStringLiteral("wal");
}

// Another program commits into the source back to back while it is copied again and again: each
// copy is a whole database as it stood between two commits, none mixes pages of both sides.
void TestWorkingCopyFiles::copyWhileAnotherProgramCommits()
{
    QFETCH(QString, journal);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("busy.mdb"));
    const QString target = dir.filePath(QStringLiteral("copy.mdb"));
    makeDatabase(source, 300, 3000);
    QCOMPARE(test::sqliteClient(source, QStringLiteral("PRAGMA journal_mode=%1").arg(journal)), QStringList{journal});
    test::SecondWriter writer(source);
    QVERIFY(writer.isWriting());
    for (int copy = 0; copy < 12; ++copy) {
        QCOMPARE(thrownNumber([&] { DatabaseFile::copyReplacing(source, target, target + QStringLiteral(".tmp")); }),
                 0);
        QCOMPARE(test::integrityCheck(target), QStringLiteral("ok"));
        QCOMPARE(rowCount(target), 300);
    }
    QVERIFY(writer.isWriting());
    QVERIFY(writer.stop() > 12);
    QCOMPARE(test::integrityCheck(source), QStringLiteral("ok"));
}

// A source in WAL mode that no other program has open: the connections the copy reads it through
// make its -wal and -shm files, and the last of them to close takes both away again, as SQLite does
// for the last connection of a database. Nothing of the copy's making is left beside the source.
void TestWorkingCopyFiles::copyOfAWalSourceLeavesNothingBesideIt()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("wal.mdb"));
    const QString target = dir.filePath(QStringLiteral("copy.mdb"));
    makeDatabase(source, 50);
    QCOMPARE(test::sqliteClient(source, QStringLiteral("PRAGMA journal_mode=wal")), QStringList{QStringLiteral("wal")});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("wal.mdb")});

    DatabaseFile::copyReplacing(source, target, target + QStringLiteral(".tmp"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("copy.mdb"), QStringLiteral("wal.mdb")}));
    QCOMPARE(test::integrityCheck(target), QStringLiteral("ok"));
    QCOMPARE(test::sqliteClient(target, QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{QStringLiteral("50")});
}

// A copy whose checksum is known to be sound is not walked by SQLite again, but its header is still
// held against its size; an unknown one is checked, and a damaged one never replaces the target.
void TestWorkingCopyFiles::knownChecksumSkipsOnlyTheCheck()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mdb"));
    const QString target = dir.filePath(QStringLiteral("target.mdb"));
    const QString temporary = target + QStringLiteral(".tmp");
    makeDatabase(source, 100, 500);
    const quint64 sound = DatabaseFile::copyReplacing(source, target, temporary);
    QCOMPARE(sound, databaseChecksum(source).value());

    QList<quint64> asked;
    DatabaseFile::CopyCheck check;
    check.shownAs = source;
    check.knownSound = [&](quint64 checksum) {
        asked << checksum;
        return checksum == sound;
    };
    QFile::remove(target);
    QCOMPARE(DatabaseFile::copyReplacing(source, target, temporary, check), sound);
    QCOMPARE(asked, QList<quint64>{sound});
    QCOMPARE(rowCount(target), 100);

    // Damage done to the copy changes its checksum: it is checked, refused under the source's name.
    const auto noHook = qScopeGuard([] { DatabaseFile::setBeforeCheck({}); });
    DatabaseFile::setBeforeCheck([](const QString& copy) {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2 / 4096 * 4096);
        file.write(QByteArray(4096, 'z'));
    });
    const QByteArray before = contents(target);
    QString text;
    try {
        DatabaseFile::copyReplacing(source, target, temporary, check);
    } catch (const VbError& error) {
        text = error.description();
    }
    QVERIFY2(text.startsWith(QStringLiteral("Die Datenbank %1 ist beschädigt").arg(QDir::toNativeSeparators(source))),
             qPrintable(text));
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked.last() != sound);
    QCOMPARE(contents(target), before);
    QVERIFY(!QFileInfo::exists(temporary));
}

void TestWorkingCopyFiles::noDescriptorOfOursOnAnOpenDatabase_data()
{
    QTest::addColumn<QString>("operation");
    for (const char* name :
         {"copy from it", "verify", "recover", "size, journal, permissions", "open and close a connection"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Closing any descriptor of a file drops every POSIX lock this process holds on it, SQLite's
// included. While a connection of this process reads the database (and so holds its shared lock),
// no operation on the file may let another program take the exclusive lock and write.
void TestWorkingCopyFiles::noDescriptorOfOursOnAnOpenDatabase()
{
    QFETCH(QString, operation);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.mdb"));
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    makeDatabase(path, 50);
    makeDatabase(other, 5);
    execute(path, QStringLiteral("CREATE TABLE E1 (ID INTEGER)"));
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        reader.setDatabaseName(path);
        QVERIFY(reader.open());
        QSqlQuery read(reader);
        QVERIFY(read.exec(QStringLiteral("BEGIN")));
        QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM T")) && read.next());
        read.finish();
        QVERIFY(!test::othersCanLockExclusively(path));

        if (operation == QLatin1String("copy from it")) {
            DatabaseFile::copyReplacing(path, other, other + QStringLiteral(".tmp"));
        } else if (operation == QLatin1String("verify")) {
            DatabaseFile::verify(path, {QStringLiteral("T")});
        } else if (operation == QLatin1String("recover")) {
            writeFile(path + QStringLiteral("-journal"), QByteArray());
            thrownNumber([&] { DatabaseFile::recover(path); });
            QFile::remove(path + QStringLiteral("-journal"));
        } else if (operation.startsWith(QLatin1String("size"))) {
            QVERIFY(DatabaseFile::size(path) > 0);
            QVERIFY(!DatabaseFile::hasJournal(path));
            DatabaseFile::requireWritable(path);
            QCOMPARE(DatabaseFile::resolvedTarget(path), path);
        } else {
            Connection second(path, {QStringLiteral("E1")});
            QVERIFY(!second.fileReplaced());
            second.close();
        }
        QVERIFY2(!test::othersCanLockExclusively(path), "the shared lock of the reading connection was dropped");
        QVERIFY(read.exec(QStringLiteral("COMMIT")));
        reader.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    QVERIFY(test::othersCanLockExclusively(path));
}

// A journal that a crashed writer left beside the old file goes under the write lock, before the
// new file is in place: once it is, a transaction of another program may begin on it, and its live
// journal would have the same name. One that cannot be removed keeps the old file in place.
void TestWorkingCopyFiles::journalOfTheOldFileGoesBeforeTheRename()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mdb"));
    const QString target = dir.filePath(QStringLiteral("target.mdb"));
    makeDatabase(source, 20);
    makeDatabase(target, 3);
    const QString journal = target + QStringLiteral("-journal");
    // A journal without a valid header: SQLite leaves it alone, as it would one of a writer that
    // died before its first sync.
    writeFile(journal, QByteArray(512, '\0'));
    DatabaseFile::copyReplacing(source, target, target + QStringLiteral(".tmp"));
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(rowCount(target), 20);

    QVERIFY(QDir().mkpath(journal + QStringLiteral("/inside")));
    makeDatabase(source + QStringLiteral("2"), 40);
    const QByteArray before = contents(target);
    QCOMPARE(thrownNumber([&] {
                 DatabaseFile::copyReplacing(source + QStringLiteral("2"), target, target + QStringLiteral(".tmp"));
             }),
             int(ErrorNumber::PermissionDenied));
    QCOMPARE(contents(target), before);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".tmp")));
}

void TestWorkingCopyFiles::verifyRejectsDamagedFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("number");
    QTest::newRow("sound") << QStringLiteral("none") << 0;
    QTest::newRow("missing") << QStringLiteral("missing") << int(ErrorNumber::FileNotFound);
    QTest::newRow("empty file") << QStringLiteral("empty") << int(ErrorNumber::Database);
    QTest::newRow("text file") << QStringLiteral("text") << int(ErrorNumber::Database);
    QTest::newRow("cut short") << QStringLiteral("truncated") << int(ErrorNumber::Database);
    QTest::newRow("pages overwritten") << QStringLiteral("scribbled") << int(ErrorNumber::Database);
}

void TestWorkingCopyFiles::verifyRejectsDamagedFiles()
{
    QFETCH(QString, damage);
    QFETCH(int, number);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.mdb"));
    makeDatabase(path, 400, 300);
    QByteArray data = contents(path);
    if (damage == QLatin1String("missing")) {
        QFile::remove(path);
    } else if (damage == QLatin1String("empty")) {
        writeFile(path, QByteArray());
    } else if (damage == QLatin1String("text")) {
        writeFile(path, "KEN;KOM\nB1;Lehm\n");
    } else if (damage == QLatin1String("truncated")) {
        writeFile(path, data.left(data.size() / 3));
    } else if (damage == QLatin1String("scribbled")) {
        // The table pages after the schema page get overwritten with noise.
        for (qsizetype i = 4096; i < data.size(); i += 7)
            data[i] = char(i * 31);
        writeFile(path, data);
    }
    QCOMPARE(thrownNumber([&] { DatabaseFile::verify(path); }), number);
    // However many faults SQLite finds, the description stays short enough for a box.
    try {
        DatabaseFile::verify(path);
    } catch (const VbError& error) {
        QVERIFY2(error.description().size() < 400, qPrintable(error.description()));
    }
}

void TestWorkingCopyFiles::vacuumIntoCompactsWithoutTouchingSource()
{
    const QString source = m_dir.filePath(QStringLiteral("vacuum-source.mdb"));
    const QString target = m_dir.filePath(QStringLiteral("vacuum-sourceTEMP.mdb"));
    makeDatabase(source, 100, 200, 2000000);
    execute(source, QStringLiteral("DELETE FROM PAD"));
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    const QByteArray before = contents(source);
    writeFile(target, "left over from a killed compaction");

    compactInto(source, target);

    QCOMPARE(contents(source), before);
    QVERIFY(DatabaseFile::size(target) < before.size() / 4);
    DatabaseFile::verify(target);
    QCOMPARE(rowCount(target), 100);
}

// A table with a CHECK constraint and an index, a quarter of its rows deleted: the compacted file
// is as small as the one the sqlite3 client makes (SQLite copies the pages rather than inserting
// row by row, which leaves the index pages half full).
void TestWorkingCopyFiles::vacuumIntoIsAsSmallAsTheClients()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 client is needed");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("points.mdb"));
    execute(source, QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL, O INTEGER CHECK (O BETWEEN 0 AND 100), "
                                   "L INTEGER, X REAL) STRICT"));
    execute(source, QStringLiteral("CREATE INDEX PI ON P (ID, O, L)"));
    execute(source, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<39999) "
                                   "INSERT INTO P SELECT i % 200, 20, i / 2000, i * 0.5 FROM n"));
    execute(source, QStringLiteral("DELETE FROM P WHERE rowid % 4 = 0"));
    const QString client = dir.filePath(QStringLiteral("client.mdb"));
    QCOMPARE(test::sqliteClient(source, QStringLiteral("VACUUM INTO '%1'").arg(client)), QStringList());

    const QString target = dir.filePath(QStringLiteral("pointsTEMP.mdb"));
    compactInto(source, target);

    QVERIFY2(DatabaseFile::size(target) <= DatabaseFile::size(client) * 101 / 100,
             qPrintable(QStringLiteral("%1 > %2").arg(DatabaseFile::size(target)).arg(DatabaseFile::size(client))));
    QVERIFY(DatabaseFile::size(target) < DatabaseFile::size(source) * 3 / 4 + 8192);
}

// The write of a large copy into a live database asks between its steps whether to go on: stopped
// after two of them, the database is as it was, with no journal beside it.
void TestWorkingCopyFiles::writeIntoALiveDatabaseStopsBetweenItsSteps()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("working.mdb"));
    const QString target = dir.filePath(QStringLiteral("project.mdb"));
    makeDatabase(source, 100, 1000, 40 << 20);
    makeDatabase(target, 7);
    const Connection working(source, {QStringLiteral("T")}, QStringLiteral("working"));
    PrivateCopy copy(dir.filePath(QStringLiteral("working.mdb.save.XXXXXX")), source);
    copy.copyFrom(working, {QStringLiteral("T")}, {});
    const QByteArray before = contents(target);

    bool writing = false;
    int asked = 0;
    bool stopped = false;
    try {
        DatabaseFile::writeInto(
            copy, target, {databaseChecksum(target).value()}, [&](quint64) { writing = true; }, {},
            [&] { return !writing || ++asked < 3; });
    } catch (const VbError& error) {
        stopped = error.number() == ErrorNumber::None;
    }
    QVERIFY(stopped);
    QCOMPARE(asked, 3);
    QCOMPARE(contents(target), before);
    QVERIFY(!DatabaseFile::hasJournal(target));
    QCOMPARE(test::integrityCheck(target), QStringLiteral("ok"));

    // Not stopped, the same write goes through.
    QVERIFY(DatabaseFile::writeInto(copy, target, {databaseChecksum(target).value()}, {}, {}, {}).written);
    QCOMPARE(rowCount(target), 100);
}

// Asked now and then while SQLite works, "stop" ends the compaction at once: nothing is left of the
// target and the source is as it was.
void TestWorkingCopyFiles::vacuumIntoStopsWhenAsked()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("points.mdb"));
    execute(source, QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL, O INTEGER, L INTEGER, X REAL) STRICT"));
    execute(source, QStringLiteral("CREATE INDEX PI ON P (ID, O, L)"));
    execute(source, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<599999) "
                                   "INSERT INTO P SELECT i / 300, 20, i % 7, i * 0.5 FROM n"));
    const QByteArray before = contents(source);
    const QString target = dir.filePath(QStringLiteral("pointsTEMP.mdb"));

    int asked = 0;
    QVERIFY(!compactInto(source, target, [&] { return ++asked < 2; }));
    QCOMPARE(asked, 2);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("points.mdb")});
    QCOMPARE(contents(source), before);

    // Answered "go on", it is asked while it runs and finishes.
    asked = 0;
    QVERIFY(compactInto(source, target, [&] { return ++asked > 0; }));
    QVERIFY(asked > 0);
    DatabaseFile::verify(target);
}

void TestWorkingCopyFiles::waitsAndChecksStopWhenAsked_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the copy waits for another program's lock") << "copy";
    QTest::newRow("the recovery waits for a writer with its journal") << "recover";
    QTest::newRow("SQLite checks a file") << "verify";
}

// Whatever a step of the start waits for or works on, it asks now and then whether to go on, and once
// it is told to stop it ends within a moment (VbError 0), leaving no file of its own and the others
// as they were. Another program holds its write lock (with a journal beside the file) for 20 s here,
// longer than anything should keep the end of the session waiting; the check has a file of some
// seconds' work.
void TestWorkingCopyFiles::waitsAndChecksStopWhenAsked()
{
    QFETCH(QString, step);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("PLOVA.mdb"));
    execute(source, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, O INTEGER, L INTEGER, X REAL)"));
    execute(source, QStringLiteral("CREATE INDEX TI ON T (ID, O, L)"));
    execute(source, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                                   "INSERT INTO T SELECT i / 300, 20, i % 7, i * 0.5 FROM n")
                        .arg(step == QLatin1String("verify") ? 999999 : 999));
    const QString target = dir.filePath(QStringLiteral("copy.mdb"));
    makeDatabase(target, 3);
    const QByteArray before = contents(target);
    std::unique_ptr<test::SqliteClientSession> writer;
    if (step != QLatin1String("verify")) {
        writer = std::make_unique<test::SqliteClientSession>(
            source, QStringLiteral("BEGIN EXCLUSIVE; UPDATE T SET X = X + 1;"));
        QVERIFY2(writer->isReady(), writer->output().constData());
        QVERIFY(DatabaseFile::hasJournal(source));
    }

    QElapsedTimer clock;
    clock.start();
    int asked = 0;
    qint64 stopped = -1;
    const std::function<bool()> keepGoing = [&] {
        ++asked;
        if (clock.elapsed() < 300)
            return true;
        if (stopped < 0)
            stopped = clock.elapsed();
        return false;
    };
    const int thrown = thrownNumber([&] {
        if (step == QLatin1String("copy")) {
            DatabaseFile::CopyCheck check;
            check.keepGoing = keepGoing;
            DatabaseFile::copyReplacing(source, target, target + QStringLiteral(".tmp"), check);
        } else if (step == QLatin1String("recover")) {
            DatabaseFile::recover(source, keepGoing);
        } else {
            DatabaseFile::verify(source, {}, {}, keepGoing);
        }
    });
    const qint64 ended = clock.elapsed();
    QCOMPARE(thrown, 0);
    QVERIFY2(stopped >= 0, qPrintable(QString::number(asked)));
    QVERIFY2(asked > 3, qPrintable(QString::number(asked)));
    QVERIFY2(ended - stopped < 200, qPrintable(QStringLiteral("%1 ms after the stop").arg(ended - stopped)));
    QCOMPARE(contents(target), before);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.removeAll(QStringLiteral("PLOVA.mdb-journal"));
    QCOMPARE(left, (QStringList{QStringLiteral("copy.mdb"), QStringLiteral("PLOVA.mdb")}));
    if (writer)
        QCOMPARE(writer->end(), 0);
}

void TestWorkingCopyFiles::failedVacuumLeavesNoTemporary()
{
    const QString source = m_dir.filePath(QStringLiteral("vacuum-garbage.mdb"));
    const QString target = m_dir.filePath(QStringLiteral("vacuum-garbageTEMP.mdb"));
    writeFile(source, QByteArray(4096, 'g'));
    QCOMPARE(thrownNumber([&] { compactInto(source, target); }), int(ErrorNumber::Database));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(contents(source), QByteArray(4096, 'g'));
    QCOMPARE(thrownNumber([&] { compactInto(m_dir.filePath(QStringLiteral("none.mdb")), target); }),
             int(ErrorNumber::FileNotFound));
}

void TestWorkingCopyFiles::secondLockIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("PLOVA.lock"));
    InstanceLock first(path);
    InstanceLock second(path);
    using Result = InstanceLock::Result;
    QCOMPARE(first.tryLock(), Result::Locked);
    QCOMPARE(first.tryLock(), Result::Locked);
    QCOMPARE(second.tryLock(), Result::HeldElsewhere);
    QVERIFY(!second.isLocked());
    first.unlock();
    QCOMPARE(second.tryLock(), Result::Locked);
    QVERIFY(QFile::exists(path));

    // Where no lock can be had at all, the run does not go on unguarded: the failure names its cause.
    writeFile(m_dir.filePath(QStringLiteral("plain-file")), "x");
    InstanceLock nowhere(m_dir.filePath(QStringLiteral("plain-file/PLOVA.lock")));
    QCOMPARE(nowhere.tryLock(), Result::Failed);
    QVERIFY(!nowhere.isLocked());
    QVERIFY(nowhere.failure(3).contains(QStringLiteral("der Ordner existiert nicht")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("folder.lock"))));
    InstanceLock folder(m_dir.filePath(QStringLiteral("folder.lock")));
    QCOMPARE(folder.tryLock(), Result::Failed);
    QCOMPARE(folder.failure(3), QStringLiteral("Die Sperrdatei %1 kann nicht gesperrt werden: an ihrer Stelle steht "
                                               "ein Ordner.\r\nPLOVA kann nicht sicherstellen, dass es für diesen "
                                               "Benutzer nur einmal läuft, und startet nicht.")
                                    .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("folder.lock")))));
    QVERIFY(folder.failure(1).startsWith(QStringLiteral("The lock file ")));
    QVERIFY(folder.failure(1).contains(QStringLiteral("a folder is in its place")));
}

// The lock belongs to a running process; when that process is killed the system drops the lock,
// so a crashed run never blocks the next start.
void TestWorkingCopyFiles::lockHeldByAnotherProcessIsRefusedUntilItEnds()
{
    const QString path = m_dir.filePath(QStringLiteral("other.lock"));
    const QString ready = m_dir.filePath(QStringLiteral("other.ready"));
    QProcess holder;
    holder.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec 9>\"$0\" && flock -n 9 && touch \"$1\" && exec sleep 60"),
                  path, ready});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 10000);

    InstanceLock lock(path);
    QCOMPARE(lock.tryLock(), InstanceLock::Result::HeldElsewhere);

    holder.kill();
    QVERIFY(holder.waitForFinished());
    QCOMPARE(lock.tryLock(), InstanceLock::Result::Locked);
}

QTEST_GUILESS_MAIN(TestWorkingCopyFiles)
#include "tst_workingcopy_files.moc"
