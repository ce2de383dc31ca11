// The working copy on real files: preparation at start with the interrupted-run question, the save
// with its compaction question, the compaction with its report and a fresh cnnX, and the faults
// that must never cost the project database or the changes: a failed or killed save, a failed
// compaction, a second run for the same user.

#include "FileHash.h"
#include "ProcessorWait.h"
#include "WorkingCopyFixture.h"

#include "data/clsDATEN.h"

#include "frame/VerifiedDatabases.h"

#include "platform/DatabaseFile.h"
#include "platform/DatabaseLocks.h"
#include "platform/FileSystem.h"
#include "platform/RecordSet.h"

#include "FileSizeLimit.h"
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
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plova;
using plova::test::databaseChecksum;
using plova::test::WorkingCopyFixture;

namespace {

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

// One page in the middle of a table overwritten, as a disk or an interrupted write may leave it.
void damagePage(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(4096));
    QCOMPARE(file.write(QByteArray(512, '\xa5')), 512);
}

// A big-endian number of the SQLite header, or writes one.
quint32 headerNumber(const QString& path, int at)
{
    const QByteArray header = contents(path).left(100);
    return quint32(quint8(header[at])) << 24 | quint32(quint8(header[at + 1])) << 16 |
           quint32(quint8(header[at + 2])) << 8 | quint32(quint8(header[at + 3]));
}
void setHeaderNumber(const QString& path, int at, quint32 value)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(at));
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    QCOMPARE(file.write(bytes, 4), 4);
}

// The rowid of one entry of an index changed in place: the page stays well formed, so SQLite's
// quick check passes it, but the entry no longer points to its row. Only for an index of one leaf
// page whose entries hold small numbers.
void changeRowidInIndex(const QString& path, const QString& index)
{
    const int pageSize = test::sqliteClient(path, QStringLiteral("PRAGMA page_size")).value(0).toInt();
    const int root =
        test::sqliteClient(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='%1'").arg(index))
            .value(0)
            .toInt();
    QVERIFY(pageSize >= 512 && root > 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 start = qint64(root - 1) * pageSize;
    QVERIFY(file.seek(start));
    QByteArray page = file.read(pageSize);
    QCOMPARE(quint8(page[0]), quint8(0x0a)); // a leaf page of an index
    const int cells = quint8(page[3]) << 8 | quint8(page[4]);
    for (int cell = 0; cell < cells; ++cell) {
        const int at = quint8(page[8 + 2 * cell]) << 8 | quint8(page[9 + 2 * cell]);
        // Payload size, then the record: its header size, one serial type per column, the values.
        const int headerSize = quint8(page[at + 1]);
        QList<int> types;
        for (int i = 1; i < headerSize; ++i)
            types << quint8(page[at + 1 + i]);
        // The rowid is the last value; one stored in one byte (serial type 1) is changed.
        if (types.isEmpty() || types.last() != 1)
            continue;
        const auto width = [](int type) { return type >= 1 && type <= 4 ? type : type == 5 ? 6 : type == 6 ? 8 : 0; };
        int value = at + 1 + headerSize;
        for (qsizetype i = 0; i + 1 < types.size(); ++i)
            value += width(types.at(i));
        page[value] = char(quint8(page[value]) + 50);
        QVERIFY(file.seek(start));
        QCOMPARE(file.write(page), qint64(pageSize));
        return;
    }
    QFAIL("no index entry with a rowid of one byte");
}

// A writer killed after its journal was synced and before it committed, in the middle of changing
// every sample: the journal beside the database holds the pages as they were, the database file
// already some of the new ones. false when there is no python3 with sqlite3 to be that writer.
bool leaveHotJournal(const QString& database)
{
    const QString child = QStringLiteral(
        "import sqlite3,os,sys\n"
        "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
        "c.execute('PRAGMA cache_size=1')\n"
        "c.execute('BEGIN')\n"
        "c.execute(\"UPDATE E1 SET KEN='X'||KEN, KOM=hex(randomblob(20))\")\n"
        "c.execute(\"CREATE TABLE BULK(X)\")\n"
        "c.execute(\"INSERT INTO BULK SELECT randomblob(3000) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i+1 FROM n WHERE i<200) SELECT i FROM n)\")\n"
        "os._exit(9)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), child, database});
    python.waitForFinished();
    return QFile::exists(DatabaseFile::resolvedTarget(database) + QStringLiteral("-journal"));
}

// Moves the project database elsewhere and leaves a symbolic link to it in its place; answers where
// the file now is, empty when that failed.
QString moveBehindLink(const WorkingCopyFixture& run)
{
    const QString project = run.projectDatabase();
    const QString real = run.suiteFolder() + QStringLiteral("/elsewhere/PLOVA.mdb");
    if (!QDir().mkpath(QFileInfo(real).path()) || !QFile::rename(project, real) || !QFile::link(real, project))
        return {};
    return real;
}

// A start's preparation where no working copy is left: what it reports, empty when nothing.
QString prepareFresh(WorkingCopyFixture& run)
{
    try {
        if (run.workingCopy().prepare())
            return QStringLiteral("the start kept an interrupted run's changes");
    } catch (const VbError& error) {
        return error.description();
    }
    return {};
}

// The table a writer rewriting the whole file changes in each commit (SecondWriter's spread): rows
// of 3000 bytes, a page each. Answers what the sqlite3 client said, nothing when it went well.
QStringList addSpreadTable(const QString& database)
{
    return test::sqliteClient(database, QStringLiteral("CREATE TABLE [SPREAD] ([V] INTEGER, [B] BLOB); WITH RECURSIVE "
                                                       "n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1500) "
                                                       "INSERT INTO [SPREAD] SELECT 0, randomblob(3000) FROM n;"));
}

const QStringList original{QStringLiteral("B1"), QStringLiteral("B2")};
const QStringList withB3{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")};

// The names a save's private copy had beside the working copy and still has: none once a save is over.
QStringList saveCopiesBeside(const QString& workingCopy)
{
    const QFileInfo info(workingCopy);
    return info.absoluteDir().entryList({info.fileName() + QStringLiteral(".save.*")}, QDir::Files | QDir::Hidden);
}

// A run that ended without the shutdown (killed): cnnX was open, the working copy holds B3.
std::shared_ptr<QTemporaryDir> interruptedRun()
{
    WorkingCopyFixture run;
    if (!run.start())
        return {};
    run.addSample(QStringLiteral("B3"));
    return run.suite();
}

} // namespace

class TestWorkingCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void firstStartCopiesWithoutQuestion();
    void leftoverCopy_data();
    void leftoverCopy();
    void leftoverJournalIsNotPlayedIntoFreshCopy();
    void keptCopyIsPlayedBackAndSavable_data();
    void keptCopyIsPlayedBackAndSavable();
    void damagedProjectDoesNotCostLeftoverCopy();
    void journalOfKilledProjectWriterIsPlayedBack();
    void damagedKeptCopyIsRefused();
    void startWhileAnotherProgramCommits();
    void startGetsInBetweenLongHeldLocks();
    void startCopiesWholeCommitsOfAWriterRewritingTheFile();
    void startReadsOnlyTheFileItHoldsLocked();

    void saveCopiesWorkingCopyBack();
    void compactionQuestion_data();
    void compactionQuestion();
    void compactionReportsAndReopensConnection_data();
    void compactionReportsAndReopensConnection();

    void dataObjectWorksAcrossCompaction();
    void saveDropsStaleJournalOfProject();

    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void failedSaveSpeaksTheSessionsLanguage_data();
    void failedSaveSpeaksTheSessionsLanguage();
    void killedSaveLeavesProjectIntact();
    void saveWritesWhereALinkPoints();
    void saveWaitsForAnotherWriter();
    void damagedWorkingCopyIsNeverSaved();
    void failedCompactionKeepsWorkingCopy_data();
    void failedCompactionKeepsWorkingCopy();
    void compactionOnAFullDiskSaysSo_data();
    void compactionOnAFullDiskSaysSo();
    void killedCompactionLeavesWorkingCopyIntact();
    void compactionStopsWhenTheProgramIsEnded();

    void secondRunForSameUserEnds();
    void lockThatCannotBeTakenRefusesTheStart();
    void killedRunsTemporaryFilesAreRemoved();
    void leftoverOfAnotherProject_data();
    void leftoverOfAnotherProject();
    void runIsEnteredBesideTheProjectUntilItsCopyIsGone();
    void runIsEnteredBeforeTheProjectIsCopied();
    void registerIsSharedWithTheProjectFolderGroup_data();
    void registerIsSharedWithTheProjectFolderGroup();
    void runThatCannotBeEnteredIsTold_data();
    void runThatCannotBeEnteredIsTold();
    void knownProjectIsCheckedWhenItsBytesDiffer_data();
    void knownProjectIsCheckedWhenItsBytesDiffer();
    void knownChecksumStillChecksTheHeader();
    void verifiedRecordReadsItsOlderLines();

    void walProjectHeldOpenIsCopiedWithItsCommits();
    void indexDamageInKeptCopyIsRefused();
    void damagedCopiesAreKeptApart();
    void damagedCopyThatCannotBePutAsideStopsTheStart();
    void hotJournalBesideTheLinkedFileIsPlayedBack();
    void recoveryWaitsForAWriterAsTheCopyDoes();
    void startWaitsOnceForALock_data();
    void startWaitsOnceForALock();
};

void TestWorkingCopy::firstStartCopiesWithoutQuestion()
{
    WorkingCopyFixture run;
    QVERIFY(!QFile::exists(run.workingCopyPath()));
    QVERIFY(run.start());
    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(!run.GEAENDERT());
    QCOMPARE(databaseChecksum(run.workingCopyPath()), databaseChecksum(run.projectDatabase()));
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());
    QCOMPARE(QFileInfo(run.workingCopyPath()).dir().entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestWorkingCopy::leftoverCopy_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("samples");
    QTest::newRow("No: fresh copy") << 3 << int(MsgResult::No) << false << original;
    QTest::newRow("Yes: kept") << 3 << int(MsgResult::Yes) << true << withB3;
    QTest::newRow("English, Yes") << 1 << int(MsgResult::Yes) << true << withB3;
}

void TestWorkingCopy::leftoverCopy()
{
    QFETCH(int, language);
    QFETCH(int, answer);
    QFETCH(bool, changed);
    QFETCH(QStringList, samples);

    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite, language);
    next.scripted().queueMessage(MsgResult(answer));
    QVERIFY(next.start());

    QCOMPARE(next.scripted().messages().size(), 1);
    const MessageRequest& box = next.scripted().lastMessage();
    QCOMPARE(box.text, WorkingCopy::interruptedQuestion(language));
    QCOMPARE(box.title, QStringLiteral("PLOVA"));
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.icon, MsgIcon::Question);
    QCOMPARE(next.GEAENDERT(), changed);
    QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), samples);
    QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), original);
}

// A run killed in the middle of a write leaves a journal beside the working copy. Answered No, the
// journal goes with the old copy; played into the fresh copy it would damage it.
void TestWorkingCopy::leftoverJournalIsNotPlayedIntoFreshCopy()
{
    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite);
    const QString journal = next.workingCopyPath() + QStringLiteral("-journal");
    QByteArray stale(4096 * 3, '\0');
    stale.replace(0, 8, QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8)); // a journal's header magic
    writeFile(journal, stale);

    next.scripted().queueMessage(MsgResult::No);
    QVERIFY(next.start());
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(databaseChecksum(next.workingCopyPath()), databaseChecksum(next.projectDatabase()));
    DatabaseFile::verify(next.workingCopyPath());
}

void TestWorkingCopy::keptCopyIsPlayedBackAndSavable_data()
{
    QTest::addColumn<QString>("journal");
    QTest::newRow("empty journal: killed as the write began") << QStringLiteral("empty");
    QTest::newRow("hot journal: killed in mid-write") << QStringLiteral("hot");
}

// The interrupted run's copy is kept (Yes) with the journal its killed write left: a hot one is
// played back, one without a header is dropped, and the copy can be saved.
void TestWorkingCopy::keptCopyIsPlayedBackAndSavable()
{
    QFETCH(QString, journal);
    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite);
    const QString path = next.workingCopyPath() + QStringLiteral("-journal");
    if (journal == QLatin1String("empty")) {
        writeFile(path, {});
    } else {
        if (!leaveHotJournal(next.workingCopyPath()))
            QSKIP("no python3 with sqlite3 to leave a hot journal");
    }
    next.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(next.start());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), withB3);
    QVERIFY(next.workingCopy().save());
    QCOMPARE(next.scripted().messages().size(), 1);
    QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), withB3);
    DatabaseFile::verify(next.projectDatabase());
}

// The working copy an interrupted run left is checked before it is offered: a damaged one is put
// aside with a box and the start goes on with a fresh copy, the project database untouched.
void TestWorkingCopy::damagedKeptCopyIsRefused()
{
    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite);
    const QString workingCopy = next.workingCopyPath();
    damagePage(workingCopy);
    const QByteArray damaged = contents(workingCopy);
    const QByteArray projectBefore = contents(next.projectDatabase());

    next.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(next.start());
    QCOMPARE(next.scripted().messages().size(), 1);
    const MessageRequest& box = next.scripted().lastMessage();
    QVERIFY2(box.text.startsWith(QStringLiteral("Die Arbeitskopie des unterbrochenen Laufs ist beschädigt und kann "
                                                "nicht übernommen werden:\r\nDie Datenbank ") +
                                 QDir::toNativeSeparators(workingCopy) +
                                 QStringLiteral(" ist beschädigt oder keine Datenbank.\r\n")),
             qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QStringLiteral("\r\nDie Projektdatenbank bleibt unverändert; das Programm arbeitet "
                                              "mit einer frischen Kopie weiter. Die beschädigte Arbeitskopie wurde "
                                              "als ") +
                               QDir::toNativeSeparators(workingCopy) + QStringLiteral(".damaged beiseitegelegt.")),
             qPrintable(box.text));
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QVERIFY(!next.GEAENDERT());
    QCOMPARE(WorkingCopyFixture::samples(workingCopy), original);
    QCOMPARE(test::integrityCheck(workingCopy), QStringLiteral("ok"));
    QCOMPARE(contents(next.projectDatabase()), projectBefore);
    QCOMPARE(contents(WorkingCopy::damagedPath(workingCopy)), damaged);

    // English sessions are told in English.
    const auto again = interruptedRun();
    QVERIFY(again);
    WorkingCopyFixture english(again, 1);
    damagePage(english.workingCopyPath());
    english.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(english.start());
    QVERIFY2(english.scripted().lastMessage().text.startsWith(
                 QStringLiteral("The working copy left by the interrupted run is damaged and cannot be used:\r\n"
                                "The database ")),
             qPrintable(english.scripted().lastMessage().text));
}

// Another program commits into the project database back to back while the user starts: every
// start takes a working copy that SQLite finds whole, none refuses the sound project database.
void TestWorkingCopy::startWhileAnotherProgramCommits()
{
    WorkingCopyFixture run;
    QVERIFY(run.workingCopy().lock());
    test::SecondWriter writer(run.projectDatabase());
    QVERIFY(writer.isWriting());
    for (int start = 0; start < 10; ++start) {
        const QString failure = prepareFresh(run);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(test::integrityCheck(run.workingCopyPath()), QStringLiteral("ok"));
        QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), original);
        DatabaseFile::discard(run.workingCopyPath());
    }
    QVERIFY(writer.isWriting());
    QVERIFY(writer.stop() > 10);
}

// Another program keeps the exclusive lock about 20 ms per transaction and leaves it free for a
// millisecond or two in between. SQLite's own wait, growing to a tenth of a second between its
// tries, misses such gaps for seconds; the start asks every millisecond and gets in at once.
void TestWorkingCopy::startGetsInBetweenLongHeldLocks()
{
    WorkingCopyFixture run;
    QVERIFY(run.workingCopy().lock());
    test::SecondWriter writer(run.projectDatabase(), 120000, 1, {.holdMilliseconds = 20});
    QVERIFY(writer.isWriting());
    for (int start = 0; start < 20; ++start) {
        test::OwnClock took;
        took.start();
        const QString failure = prepareFresh(run);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(took.elapsed() < 1000,
                 qPrintable(QStringLiteral("start %1 took %2 ms").arg(start).arg(took.elapsed())));
        DatabaseFile::discard(run.workingCopyPath());
    }
    QVERIFY(writer.isWriting());
}

// Another program rewrites every page of a large table in each commit, back to back. The start's
// raw copy is read under its read transaction, so each working copy holds one commit whole: all
// rows carry the same count.
void TestWorkingCopy::startCopiesWholeCommitsOfAWriterRewritingTheFile()
{
    WorkingCopyFixture run;
    QCOMPARE(addSpreadTable(run.projectDatabase()), QStringList());
    QVERIFY(run.workingCopy().lock());
    test::SecondWriter writer(run.projectDatabase(), 120000, 0, {.spread = true});
    QVERIFY(writer.isWriting());
    for (int start = 0; start < 5; ++start) {
        const QString failure = prepareFresh(run);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(test::sqliteClient(run.workingCopyPath(), QStringLiteral("SELECT COUNT(DISTINCT [V]) FROM [SPREAD]")),
                 QStringList{QStringLiteral("1")});
        DatabaseFile::discard(run.workingCopyPath());
    }
    // It kept committing while the starts copied (each start waits for the commit under way, so on a
    // busy machine the writer gets fewer turns between them than it once did).
    const int commits = writer.stop();
    QVERIFY2(commits > 2, qPrintable(QString::number(commits)));
}

// Another program renames a new project database into place just after the start's connection has
// begun its read transaction on the old one, and a third program rewrites that new file in every
// commit. The raw read takes only the bytes of the file the connection holds locked: it reads the
// new file only under a lock of its own, and the working copy holds one of its commits whole.
void TestWorkingCopy::startReadsOnlyTheFileItHoldsLocked()
{
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    const QString renamed = project + QStringLiteral(".new");
    QCOMPARE(addSpreadTable(project), QStringList());
    QVERIFY(run.workingCopy().lock());
    bool replaced = false;
    DatabaseFile::setWhileLocked([&](const QString& source) {
        if (!replaced && source == project)
            replaced = ::rename(QFile::encodeName(renamed).constData(), QFile::encodeName(project).constData()) == 0;
    });
    const auto noHook = qScopeGuard([] { DatabaseFile::setWhileLocked({}); });
    for (int start = 0; start < 8; ++start) {
        QCOMPARE(test::sqliteClient(project, QStringLiteral(".backup '%1'").arg(renamed)), QStringList());
        test::SecondWriter writer(renamed, 120000, 1, {.spread = true});
        QVERIFY(writer.isWriting());
        replaced = false;
        QVERIFY(!run.workingCopy().prepare());
        QVERIFY(replaced);
        QCOMPARE(test::sqliteClient(run.workingCopyPath(), QStringLiteral("SELECT COUNT(DISTINCT [V]) FROM [SPREAD]")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(test::integrityCheck(run.workingCopyPath()), QStringLiteral("ok"));
        DatabaseFile::discard(run.workingCopyPath());
    }
}

// Answered No while the project database is damaged: the fresh copy cannot be made, and the
// working copy with the interrupted run's changes is still there (and offered again next time).
void TestWorkingCopy::damagedProjectDoesNotCostLeftoverCopy()
{
    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite);
    const QByteArray project = contents(next.projectDatabase());
    writeFile(next.projectDatabase(), project.left(project.size() / 2));
    const QByteArray before = contents(next.workingCopyPath());

    QVERIFY(next.workingCopy().lock());
    next.scripted().queueMessage(MsgResult::No);
    int number = 0;
    try {
        next.workingCopy().prepare();
    } catch (const VbError& error) {
        number = error.number();
    }
    QCOMPARE(number, int(ErrorNumber::Database));
    QCOMPARE(contents(next.workingCopyPath()), before);
    QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), withB3);

    // After OK the start goes on with that copy. It holds what the project database lacks, so the
    // quit asks; the project database is no longer what the interrupted run copied, so the save asks
    // too, and Yes writes the sound copy over the damaged project database, in the same file.
    struct stat damaged = {};
    QCOMPARE(::stat(QFile::encodeName(next.projectDatabase()).constData(), &damaged), 0);
    QVERIFY(next.GEAENDERT());
    next.openWorkingConnection();
    next.scripted().clear();
    next.scripted().queueMessages({MsgResult::Yes, MsgResult::Yes});
    QVERIFY(!next.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    next.shutdown().MDIForm_Unload();
    QCOMPARE(next.scripted().messages().size(), 2);
    QCOMPARE(next.scripted().messages().first().text,
             QStringLiteral("Sollen die Änderungen in Projekt P1 gespeichert werden?"));
    QVERIFY2(next.scripted().lastMessage().text.startsWith(
                 QStringLiteral("Projekt P1 wurde seit dem Start oder dem letzten Speichern von einem anderen "
                                "Benutzer oder Programm geändert!")),
             qPrintable(next.scripted().lastMessage().text));
    DatabaseFile::verify(next.projectDatabase());
    QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), withB3);
    struct stat written = {};
    QCOMPARE(::stat(QFile::encodeName(next.projectDatabase()).constData(), &written), 0);
    QCOMPARE(written.st_ino, damaged.st_ino);
    QVERIFY(!QFile::exists(next.workingCopyPath()));
}

// A writer killed while it wrote into the project database left its journal beside it. The start
// lets SQLite play it back and copies the project database as it was before that write.
void TestWorkingCopy::journalOfKilledProjectWriterIsPlayedBack()
{
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    const QString scratch = project + QStringLiteral(".scratch");
    QVERIFY(QFile::copy(project, scratch));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(scratch);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size=1")));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("UPDATE [E1] SET [KEN]='X' || [KEN]")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE [BIG] ([B] BLOB)")));
        for (int i = 0; i < 200; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO [BIG] VALUES (randomblob(5000))")));
        // The file and its journal as a killed writer leaves them.
        QVERIFY(QFile::exists(scratch + QStringLiteral("-journal")));
        QFile::remove(project);
        QVERIFY(QFile::copy(scratch, project));
        QVERIFY(QFile::copy(scratch + QStringLiteral("-journal"), project + QStringLiteral("-journal")));
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    QFile::remove(scratch);

    QVERIFY(run.start());
    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(!run.GEAENDERT());
    QVERIFY(!DatabaseFile::hasJournal(project));
    DatabaseFile::verify(run.workingCopyPath());
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), original);
    QCOMPARE(WorkingCopyFixture::samples(project), original);
}

void TestWorkingCopy::saveCopiesWorkingCopyBack()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    Connection* before = run.cnnX();

    QVERIFY(run.workingCopy().save());

    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(!run.GEAENDERT());
    QCOMPARE(databaseChecksum(run.projectDatabase()), databaseChecksum(run.workingCopyPath()));
    QCOMPARE(WorkingCopyFixture::samples(run.projectDatabase()), withB3);
    QCOMPARE(QDir(run.projectFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    // cnnX stayed open through the save and goes on working.
    QCOMPARE(run.cnnX(), before);
    run.addSample(QStringLiteral("B4"));
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()).size(), 4);
}

void TestWorkingCopy::compactionQuestion_data()
{
    QTest::addColumn<qint64>("targetBytes");
    QTest::addColumn<float>("megabytes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("answer");
    QTest::newRow("10.0 MB: no question") << qint64(10000000) << 10.0f << false << 3 << int(MsgResult::No);
    QTest::newRow("10.1 MB: question, No") << qint64(10100000) << 10.1f << true << 3 << int(MsgResult::No);
    QTest::newRow("10.1 MB: question, Yes") << qint64(10100000) << 10.1f << true << 3 << int(MsgResult::Yes);
    QTest::newRow("English") << qint64(10100000) << 10.1f << true << 1 << int(MsgResult::No);
}

void TestWorkingCopy::compactionQuestion()
{
    QFETCH(qint64, targetBytes);
    QFETCH(float, megabytes);
    QFETCH(bool, asked);
    QFETCH(int, language);
    QFETCH(int, answer);
    if (language == 1)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    WorkingCopyFixture run;
    run.setLanguage(language);
    QVERIFY(run.start());
    // Overflow pages keep 4 of every 4096 bytes for themselves.
    run.pad((targetBytes - DatabaseFile::size(run.workingCopyPath())) * 4092 / 4096);
    QCOMPARE(WorkingCopy::megabytes(DatabaseFile::size(run.workingCopyPath())), megabytes);

    if (asked)
        run.scripted().queueMessage(MsgResult(answer));
    if (answer == int(MsgResult::Yes))
        run.scripted().queueMessage(MsgResult::Ok); // the compaction's report
    QVERIFY(run.workingCopy().save());
    QVERIFY2(!run.scripted().unexpected(), qPrintable(run.scripted().unexpectedDescription()));

    if (!asked) {
        QVERIFY(run.scripted().messages().isEmpty());
    } else {
        const MessageRequest& box = run.scripted().messages().first();
        QCOMPARE(box.text, WorkingCopy::compactionQuestion(language, megabytes));
        QCOMPARE(box.title, language == 1 ? QStringLiteral("&Save") : QStringLiteral("&Speichern"));
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.helpContext, 34);
        QCOMPARE(box.helpFile, run.programFolder() + QStringLiteral("/PLOVA.HLP"));
    }
    if (answer == int(MsgResult::Yes)) {
        QCOMPARE(run.scripted().messages().size(), 2);
        QCOMPARE(run.scripted().lastMessage().title, QStringLiteral("&Komprimieren"));
    }
    QVERIFY(!run.GEAENDERT());
    QCOMPARE(databaseChecksum(run.projectDatabase()), databaseChecksum(run.workingCopyPath()));
}

void TestWorkingCopy::compactionReportsAndReopensConnection_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("changed");
    QTest::newRow("German, unchanged") << 3 << false;
    QTest::newRow("English, changed") << 1 << true;
}

void TestWorkingCopy::compactionReportsAndReopensConnection()
{
    QFETCH(int, language);
    QFETCH(bool, changed);
    if (language == 1)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    WorkingCopyFixture run;
    run.setLanguage(language);
    QVERIFY(run.start());
    run.pad(3000000);
    run.dropPad();
    run.setGEAENDERT(changed);
    const qint64 before = DatabaseFile::size(run.workingCopyPath());

    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(run.workingCopy().compact());

    const qint64 after = DatabaseFile::size(run.workingCopyPath());
    QVERIFY(after < before / 4);
    QCOMPARE(run.scripted().messages().size(), 1);
    const MessageRequest& box = run.scripted().lastMessage();
    QCOMPARE(box.text, WorkingCopy::compactionReport(language, WorkingCopy::savingPercent(before, after),
                                                     WorkingCopy::megabytes(after)));
    QVERIFY(box.text.contains(language == 1 ? QStringLiteral(" MB!") : QStringLiteral(" MB komprimiert !")));
    QCOMPARE(box.title, language == 1 ? QStringLiteral("Compact Database") : QStringLiteral("&Komprimieren"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Information);

    // A fresh cnnX on the compacted copy; who asks for cnnX now gets it, and the data are all there.
    QCOMPARE(run.GEAENDERT(), changed);
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());
    QCOMPARE(run.cnnX()->filePath(), run.workingCopyPath());
    run.addSample(QStringLiteral("B3"));
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
    QVERIFY(!QFile::exists(WorkingCopy::compactionPath(run.workingCopyPath())));
}

// A data object made before the compaction reads through the connection of the moment, so it
// goes on working with the fresh cnnX.
void TestWorkingCopy::dataObjectWorksAcrossCompaction()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    clsDATEN data(run);
    data.setETABELLE(QStringLiteral("E1"));
    QStringList before;
    data.LKEN(before, false);
    QCOMPARE(before, original);

    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(run.workingCopy().compact());
    run.addSample(QStringLiteral("B3"));

    QStringList after;
    data.LKEN(after, false);
    QCOMPARE(after, withB3);
}

// A journal that a crashed writer left beside the project database would be played into the new
// file by the next connection on it; the save drops it with the old file.
void TestWorkingCopy::saveDropsStaleJournalOfProject()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString journal = run.projectDatabase() + QStringLiteral("-journal");
    writeFile(journal, QByteArray(4096, '\0'));
    QVERIFY(run.workingCopy().save());
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(WorkingCopyFixture::samples(run.projectDatabase()), withB3);
}

void TestWorkingCopy::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("answer");
    QTest::newRow("project folder is a file") << QStringLiteral("project folder is a file") << int(MsgResult::Ok);
    QTest::newRow("working copy being written") << QStringLiteral("journal") << int(MsgResult::Ok);
    QTest::newRow("working copy damaged") << QStringLiteral("damaged") << int(MsgResult::Ok);
    QTest::newRow("project database read-only") << QStringLiteral("read-only") << int(MsgResult::Ok);
    QTest::newRow("project database read-only, Cancel") << QStringLiteral("read-only") << int(MsgResult::Cancel);
}

// The save cannot write the project database: the error box reports it, the project database is as
// before, the changes stay in the working copy and the project stays marked as changed. Where no
// project database can be found (its folder is a file), the save first asks whether to make one.
void TestWorkingCopy::failedSaveKeepsEverything()
{
    QFETCH(QString, fault);
    QFETCH(int, answer);
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    QByteArray projectBefore = contents(project);
    const QByteArray workingBefore = contents(run.workingCopyPath());

    if (fault == QLatin1String("project folder is a file")) {
        QVERIFY(QDir(run.projectFolder()).removeRecursively());
        writeFile(run.projectFolder(), "not a folder");
        projectBefore = contents(run.projectFolder());
    } else if (fault == QLatin1String("journal")) {
        writeFile(run.workingCopyPath() + QStringLiteral("-journal"), QByteArray(512, '\0'));
    } else if (fault == QLatin1String("damaged")) {
        run.cnnX()->close();
        QByteArray damaged = workingBefore;
        damaged.truncate(damaged.size() / 2);
        writeFile(run.workingCopyPath(), damaged);
    } else if (fault == QLatin1String("read-only")) {
        QVERIFY(
            QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    const QByteArray workingCopyNow = contents(run.workingCopyPath());

    const bool noProject = fault == QLatin1String("project folder is a file");
    if (noProject)
        run.scripted().queueMessage(MsgResult::Yes);
    run.scripted().queueMessage(MsgResult(answer));
    QVERIFY(!run.workingCopy().save());

    QCOMPARE(run.scripted().messages().size(), noProject ? 2 : 1);
    if (noProject) {
        const QString asked = run.scripted().messages().first().text;
        QVERIFY2(asked.contains(QStringLiteral("Soll das Projekt trotzdem mit der Arbeitskopie überschrieben werden?")),
                 qPrintable(asked));
    }
    const MessageRequest& box = run.scripted().lastMessage();
    QVERIFY2(box.text.startsWith(QStringLiteral("VB-Error: ")), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("&Speichern"));
    QCOMPARE(box.buttons, MsgButtons::OkCancel);
    QCOMPARE(box.icon, MsgIcon::Warning);
    QVERIFY(run.GEAENDERT());
    QCOMPARE(contents(run.workingCopyPath()), workingCopyNow);
    if (fault == QLatin1String("project folder is a file")) {
        QCOMPARE(contents(run.projectFolder()), projectBefore);
    } else {
        QCOMPARE(contents(project), projectBefore);
        QCOMPARE(WorkingCopyFixture::samples(project), original);
    }
    QCOMPARE(saveCopiesBeside(run.workingCopyPath()), QStringList());
    if (fault != QLatin1String("damaged"))
        QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
}

void TestWorkingCopy::failedSaveSpeaksTheSessionsLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text"); // %1: the project database
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << 1 << "VB-Error: 70\r\nPermission denied: %1"
                             << "&Save";
    QTest::newRow("German") << 3 << "VB-Error: 70\r\nZugriff verweigert: %1"
                            << "&Speichern";
}

// The refusal of a write-protected project database reads in the session's language, with the
// process locale on the other one.
void TestWorkingCopy::failedSaveSpeaksTheSessionsLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QLocale::setDefault(language == 1 ? QLocale(QLocale::German, QLocale::Germany)
                                      : QLocale(QLocale::English, QLocale::UnitedKingdom));
    WorkingCopyFixture run;
    run.setLanguage(language);
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    QVERIFY(QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(run.scripted().lastMessage().text, text.arg(QDir::toNativeSeparators(project)));
    QCOMPARE(run.scripted().lastMessage().title, title);
}

// A save killed half-way leaves a part of the copy beside the project database; the project
// database itself is the old one and whole. The next start copies it as usual, and the next save
// clears the part away.
void TestWorkingCopy::killedSaveLeavesProjectIntact()
{
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        writeFile(run.workingCopyPath() + QStringLiteral(".save.~plovaZq81Ka"),
                  contents(run.workingCopyPath()).left(5000));
        suite = run.suite();
        // ... and the process dies here: no shutdown. The user then drops the interrupted changes.
    }
    WorkingCopyFixture next(suite);
    DatabaseFile::verify(next.projectDatabase());
    QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), original);
    next.scripted().queueMessage(MsgResult::No);
    QVERIFY(next.start());
    QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), original);

    next.addSample(QStringLiteral("B3"));
    QVERIFY(next.workingCopy().save());
    QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), withB3);
    QCOMPARE(QDir(next.projectFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(saveCopiesBeside(next.workingCopyPath()), QStringList());
}

// A project database that is a symbolic link stays one: the save writes the file it points to,
// with its temporary file beside that file.
void TestWorkingCopy::saveWritesWhereALinkPoints()
{
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    const QString real = moveBehindLink(run);
    QVERIFY(!real.isEmpty());
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));

    QVERIFY(run.workingCopy().save());
    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(QFileInfo(project).isSymLink());
    QCOMPARE(QFileInfo(project).symLinkTarget(), real);
    QCOMPARE(WorkingCopyFixture::samples(real), withB3);
    QVERIFY(!run.GEAENDERT());
    QCOMPARE(QDir(QFileInfo(real).path()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    QCOMPARE(QDir(run.projectFolder()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("PLOVA.mdb")});
}

// Another program inside a write transaction on the project database: the save waits a few
// seconds for it, then says so and keeps the changes in the working copy; that program's commit
// still lands in the project database, and a later save brings the working copy in.
// A working copy that went bad during the run is not saved: the save's copy is checked by SQLite
// before it replaces the project database, which stays as it was and is not recorded anew.
void TestWorkingCopy::damagedWorkingCopyIsNeverSaved()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    const QString record = WorkingCopy::verifiedRecordPath(run.workingCopyPath());
    const auto recorded = VerifiedDatabases(record).find(project);
    QVERIFY(recorded);
    const QByteArray before = contents(project);
    damagePage(run.workingCopyPath());
    // The save reads through cnnX; what it keeps in memory would hide the damage until it is read again.
    run.cnnX()->execute(QStringLiteral("PRAGMA shrink_memory"));

    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    const QString text = run.scripted().lastMessage().text;
    QVERIFY2(text.startsWith(QStringLiteral("VB-Error: 3000\r\nDie Datenbank ") +
                             QDir::toNativeSeparators(run.workingCopyPath()) +
                             QStringLiteral(" ist beschädigt oder keine Datenbank.\r\n")),
             qPrintable(text));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(contents(project), before);
    QCOMPARE(VerifiedDatabases(record).find(project), recorded);
    QCOMPARE(saveCopiesBeside(run.workingCopyPath()), QStringList());
}

void TestWorkingCopy::saveWaitsForAnotherWriter()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
        db.setDatabaseName(project);
        QVERIFY(db.open());
        QSqlQuery write(db);
        QVERIFY(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(write.exec(QStringLiteral("UPDATE [E1] SET [KOM]='from elsewhere' WHERE [KEN]='B1'")));

        run.scripted().queueMessage(MsgResult::Ok);
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!run.workingCopy().save());
        QVERIFY(waited.elapsed() >= SaveWaitMilliseconds - 100);
        QCOMPARE(run.scripted().messages().size(), 1);
        const MessageRequest& box = run.scripted().lastMessage();
        QVERIFY2(box.text.startsWith(QStringLiteral("VB-Error: 70\r\n")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("wird gerade von einem anderen Programm geschrieben")),
                 qPrintable(box.text));
        QVERIFY(run.GEAENDERT());
        QCOMPARE(saveCopiesBeside(run.workingCopyPath()), QStringList());

        QVERIFY(write.exec(QStringLiteral("COMMIT")));
        QSqlQuery read(db);
        QVERIFY(read.exec(QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='B1'")) && read.next());
        QCOMPARE(read.value(0).toString(), QStringLiteral("from elsewhere"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));
    QCOMPARE(WorkingCopyFixture::samples(project), original);

    // The other program changed the project since the start: the save asks before it overwrites it.
    run.scripted().clear();
    run.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    QVERIFY2(run.scripted().lastMessage().text.contains(QStringLiteral("Ja ändert diese Datensätze des Projekts: B1.")),
             qPrintable(run.scripted().lastMessage().text));
    QCOMPARE(WorkingCopyFixture::samples(project), withB3);
}

void TestWorkingCopy::failedCompactionKeepsWorkingCopy_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("error box OK") << int(MsgResult::Ok);
    QTest::newRow("error box Cancel") << int(MsgResult::Cancel);
}

// The compacted file cannot be made (a folder stands where it is to go): the working copy is not
// touched, no report is shown, and cnnX is open again on the unchanged working copy.
void TestWorkingCopy::failedCompactionKeepsWorkingCopy()
{
    QFETCH(int, answer);
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString temporary = WorkingCopy::compactionPath(run.workingCopyPath());
    QVERIFY(QDir().mkpath(temporary + QStringLiteral("/in-the-way")));
    const QByteArray before = contents(run.workingCopyPath());

    run.scripted().queueMessage(MsgResult(answer));
    QVERIFY(!run.workingCopy().compact());

    QCOMPARE(run.scripted().messages().size(), 1);
    QVERIFY(run.scripted().lastMessage().text.startsWith(QStringLiteral("VB-Error: ")));
    QCOMPARE(run.scripted().lastMessage().title, QStringLiteral("&Komprimieren"));
    QCOMPARE(contents(run.workingCopyPath()), before);
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
    run.addSample(QStringLiteral("B4"));
    QVERIFY(run.GEAENDERT());

    // With the obstacle gone the compaction goes through.
    QVERIFY(QDir(temporary).removeRecursively());
    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(run.workingCopy().compact());
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()).size(), 4);
}

void TestWorkingCopy::compactionOnAFullDiskSaysSo_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cause");
    QTest::newRow("German") << 3 << QStringLiteral("VB-Error: 61\r\nDatenträger voll: ");
    QTest::newRow("English") << 1 << QStringLiteral("VB-Error: 61\r\nDisk full: ");
}

// No room for the compacted file (a size limit stands in for a full disk): the box says so in the
// session's language with the file's name and nothing of SQLite's words, the working copy stays as it
// was, and neither the compacted file nor a journal of it is left.
void TestWorkingCopy::compactionOnAFullDiskSaysSo()
{
    QFETCH(int, language);
    QFETCH(QString, cause);
    WorkingCopyFixture run;
    run.setLanguage(language);
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    // Larger than SQLite's page cache, so that it starts a journal beside the new file before the disk
    // is full.
    run.pad(6000000);
    const QString temporary = WorkingCopy::compactionPath(run.workingCopyPath());
    const QByteArray before = contents(run.workingCopyPath());

    run.scripted().queueMessage(MsgResult::Ok);
    {
        test::FileSizeLimit full(3000000);
        QVERIFY(full.isSet());
        QVERIFY(!run.workingCopy().compact());
    }
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(run.scripted().lastMessage().text, cause + temporary);
    QCOMPARE(contents(run.workingCopyPath()), before);
    QCOMPARE(QFileInfo(temporary).dir().entryList({QStringLiteral("*TEMP*")}, QDir::Files | QDir::Hidden),
             QStringList());
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
}

// A compaction killed half-way leaves its temporary file; the working copy was never touched
// before the compacted file was complete, and the next compaction starts afresh.
void TestWorkingCopy::killedCompactionLeavesWorkingCopyIntact()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString temporary = WorkingCopy::compactionPath(run.workingCopyPath());
    writeFile(temporary, contents(run.workingCopyPath()).left(3000));

    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(run.workingCopy().compact());
    QVERIFY2(!run.scripted().lastMessage().text.startsWith(QStringLiteral("VB-Error")),
             qPrintable(run.scripted().lastMessage().text));
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
    QVERIFY(!QFile::exists(temporary));
}

// The program is being ended (the session ends) while SQLite compacts: the compaction stops, shows no
// box, leaves the working copy as it was and opens cnnX on it again.
void TestWorkingCopy::compactionStopsWhenTheProgramIsEnded()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    // Enough rows that SQLite works for a while and lets the windows paint meanwhile.
    run.cnnX()->execute(QStringLiteral("CREATE TABLE [PTS] ([ID] INTEGER, [X] REAL)"));
    run.cnnX()->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<599999) "
                                       "INSERT INTO [PTS] SELECT i, i * 0.5 FROM n"));
    run.cnnX()->execute(QStringLiteral("DELETE FROM [PTS] WHERE [ID] % 4 = 0"));
    const QByteArray before = contents(run.workingCopyPath());

    QObject context;
    QTimer::singleShot(0, &context, [&run] { run.env().requestStop(); });
    QVERIFY(!run.workingCopy().compact());

    QCOMPARE(run.scripted().messages().size(), 0);
    QVERIFY(run.env().stopRequested());
    QCOMPARE(contents(run.workingCopyPath()), before);
    QVERIFY(!QFile::exists(WorkingCopy::compactionPath(run.workingCopyPath())));
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), withB3);
}

// A second run of the program for the same user finds the first one's lock: it says so and ends,
// and the first run's working copy and changes are untouched.
void TestWorkingCopy::secondRunForSameUserEnds()
{
    WorkingCopyFixture first;
    QVERIFY(first.start());
    first.addSample(QStringLiteral("B3"));
    const QByteArray before = contents(first.workingCopyPath());

    WorkingCopyFixture second(first.suite());
    second.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!second.start());
    QVERIFY(second.workingCopy().heldByAnotherRun());
    QCOMPARE(second.scripted().messages().size(), 1);
    const MessageRequest& box = second.scripted().lastMessage();
    QCOMPARE(box.text, QStringLiteral("Das Projekt ist bereits geöffnet!\r\nPLOVA läuft für diesen Benutzer schon in "
                                      "einem anderen Fenster."));
    QCOMPARE(box.title, QStringLiteral("PLOVA"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(contents(first.workingCopyPath()), before);
    QVERIFY(first.cnnX()->isOpen());

    // Once the first run has ended, the next one starts normally.
    first.workingCopy().unlock();
    WorkingCopyFixture third(first.suite());
    third.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(third.start());
    QCOMPARE(WorkingCopyFixture::samples(third.workingCopyPath()), withB3);
}

// A lock that cannot be taken for any reason keeps the run out: unguarded, a second run could
// replace and delete this one's working copy.
void TestWorkingCopy::lockThatCannotBeTakenRefusesTheStart()
{
    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite);
    const QString lockPath = InstanceLock::pathFor(next.workingCopyPath());
    QVERIFY(QFile::remove(lockPath));
    QVERIFY(QDir().mkpath(lockPath));
    const QByteArray before = contents(next.workingCopyPath());

    next.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!next.start());
    QVERIFY(!next.workingCopy().heldByAnotherRun());
    QCOMPARE(next.scripted().messages().size(), 1);
    const MessageRequest& box = next.scripted().lastMessage();
    QVERIFY2(box.text.contains(QStringLiteral("an ihrer Stelle steht ein Ordner")), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("PLOVA"));
    QCOMPARE(box.icon, MsgIcon::Warning);
    QVERIFY(!next.workingCopy().isLocked());
    QCOMPARE(contents(next.workingCopyPath()), before);
}

// A save killed in the moment its private copy has a name leaves it beside the working copy, a killed
// compaction PLOVATEMP.mdb, a killed start its fresh copy, a record written whole its temporary file.
// The next start of the same user clears its own, whichever answer it gets; what lies in the shared
// project folder (it may be another run's), another user's, and the user's own files named alike stay.
void TestWorkingCopy::killedRunsTemporaryFilesAreRemoved()
{
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        const auto suite = interruptedRun();
        QVERIFY(suite);
        WorkingCopyFixture next(suite);
        const QString userFolder = QFileInfo(next.workingCopyPath()).path();
        const QStringList own{next.workingCopyPath() + QStringLiteral(".save.~plovaaB3dE9"),
                              WorkingCopy::compactionPath(next.workingCopyPath()),
                              WorkingCopy::freshTemporaryPath(next.workingCopyPath()),
                              WorkingCopy::stateRecordPath(next.workingCopyPath()) + QStringLiteral(".~plova4711.tmp"),
                              WorkingCopy::verifiedRecordPath(next.workingCopyPath()) +
                                  QStringLiteral(".~plova4711.tmp")};
        const QStringList others{next.projectDatabase() + QStringLiteral(".TESTER.tmp"),
                                 next.projectDatabase() + QStringLiteral(".save.~plovaaB3dE9"),
                                 QDir(userFolder).filePath(QStringLiteral("../OTHER/PLOVA.mdb.save.~plovaaB3dE9")),
                                 next.workingCopyPath() + QStringLiteral(".save.aB3dE9"),
                                 next.workingCopyPath() + QStringLiteral(".tmp"),
                                 next.workingCopyPath() + QStringLiteral(".save.Sicherung"),
                                 next.workingCopyPath() + QStringLiteral(".save.~plovaaB3dE9.alt"),
                                 WorkingCopy::stateRecordPath(next.workingCopyPath()) + QStringLiteral(".4711.tmp"),
                                 WorkingCopy::stateRecordPath(next.workingCopyPath()) + QStringLiteral(".alt.tmp")};
        QVERIFY(QDir().mkpath(QFileInfo(others.at(2)).path()));
        for (const QString& path : own + others)
            writeFile(path, QByteArray(64 * 1024, 'x'));
        QCOMPARE(QFileInfo(own.at(1)).fileName(), QStringLiteral("PLOVATEMP.mdb"));
        QCOMPARE(QFileInfo(own.at(2)).fileName(), QStringLiteral("PLOVA.mdb.~plova.tmp"));

        next.scripted().queueMessage(answer);
        QVERIFY(next.start());
        for (const QString& path : own)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        for (const QString& path : others)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), answer == MsgResult::Yes ? withB3 : original);
    }
}

void TestWorkingCopy::leftoverOfAnotherProject_data()
{
    QTest::addColumn<QString>("mark"); // the project the leftover working copy was made from
    QTest::addColumn<bool>("offered"); // the interrupted-run question comes, the run goes on
    QTest::newRow("this project") << QStringLiteral("P1") << true;
    QTest::newRow("another project") << QStringLiteral("P2") << false;
    QTest::newRow("another project out of reach") << QStringLiteral("P3") << false;
    QTest::newRow("not known") << QString() << true;
}

// The working copy is the user's, not the project's: a copy that an interrupted run of project P2
// left must not be offered to P1, where Yes and a save would put P2's samples over P1's.
void TestWorkingCopy::leftoverOfAnotherProject()
{
    QFETCH(QString, mark);
    QFETCH(bool, offered);
    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite);
    const QString markPath = WorkingCopy::projectMarkPath(next.workingCopyPath());
    QCOMPARE(QString::fromUtf8(contents(markPath)).trimmed(), next.projectDatabase());
    const QString other = next.suiteFolder() + QStringLiteral("/PROJEKTE/P2/PLOVA.mdb");
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));
    QVERIFY(QFile::copy(next.projectDatabase(), other));
    if (mark.isEmpty())
        QVERIFY(QFile::remove(markPath));
    else if (mark == QLatin1String("P2"))
        writeFile(markPath, other.toUtf8() + '\n');
    else if (mark == QLatin1String("P3"))
        writeFile(markPath, next.suiteFolder().toUtf8() + "/PROJEKTE/P3/PLOVA.mdb\n");
    const QByteArray before = contents(next.workingCopyPath());

    next.scripted().queueMessage(offered ? MsgResult::Yes : MsgResult::Ok);
    QCOMPARE(next.start(), offered);

    QCOMPARE(next.scripted().messages().size(), 1);
    const MessageRequest& box = next.scripted().lastMessage();
    if (offered) {
        QCOMPARE(box.text, WorkingCopy::interruptedQuestion(3));
        QVERIFY(next.GEAENDERT());
        QCOMPARE(QString::fromUtf8(contents(markPath)).trimmed(), next.projectDatabase());
        // Saved and ended, nothing of the working copy stays behind: only the lock and the record
        // of the databases known to be sound.
        QVERIFY(next.workingCopy().save());
        QVERIFY(!next.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
        next.shutdown().MDIForm_Unload();
        QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), withB3);
        QCOMPARE(QDir(QFileInfo(next.workingCopyPath()).path()).entryList(QDir::Files),
                 QStringList({QStringLiteral("PLOVA.lock"), QStringLiteral("PLOVA.verified")}));
    } else {
        QCOMPARE(box.text, WorkingCopy::otherProjectMessage(3, mark));
        QCOMPARE(WorkingCopy::otherProjectMessage(3, QStringLiteral("P2")),
                 QStringLiteral("Die Arbeitskopie enthält nicht gespeicherte Daten von Projekt P2!\r\n"
                                "Bitte zuerst Projekt P2 öffnen und sie dort speichern oder verwerfen."));
        QCOMPARE(box.title, QStringLiteral("PLOVA"));
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QCOMPARE(box.icon, MsgIcon::Warning);
        QVERIFY(!next.workingCopy().isLocked());
        QCOMPARE(contents(next.workingCopyPath()), before);
        QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), original);
    }
}

// What another user's export sees of this user's runs, from a suite folder of its own: the start
// enters the run beside the project database before it copies, the run stays entered while its
// working copy may still be saved back (also after a kill), and the shutdown takes it out.
void TestWorkingCopy::runIsEnteredBesideTheProjectUntilItsCopyIsGone()
{
    QTemporaryDir elsewhere;
    const QString annasCopy = elsewhere.filePath(QStringLiteral("BENUTZER/ANNA/PLOVA.mdb"));
    const auto seenByAnna = [&](const WorkingCopyFixture& run) {
        const WorkingCopy::OtherRuns runs = WorkingCopy::otherRuns(annasCopy, run.projectDatabase());
        QStringList unjudged;
        for (const WorkingCopy::Unjudged& thing : runs.unjudged)
            unjudged << thing.path;
        return QStringList{runs.running.join(' '), runs.kept.join(' '), unjudged.join(' ')};
    };
    const auto entries = [](const WorkingCopyFixture& run) {
        QStringList found;
        const QDir folder(run.projectFolder() + QStringLiteral("/PLOVA.users"));
        for (const QString& name : folder.entryList({QStringLiteral("*.run")}, QDir::Files))
            found << QString::fromUtf8(contents(folder.filePath(name)));
        return found;
    };

    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        // A start whose copy fails has entered its run before: the copy is where the export must wait.
        const QByteArray project = contents(run.projectDatabase());
        writeFile(run.projectDatabase(), "keine Datenbank");
        bool refused = false;
        try {
            run.start();
        } catch (const VbError&) {
            refused = true;
        }
        QVERIFY(refused && !QFile::exists(run.workingCopyPath()));
        QCOMPARE(entries(run), QStringList{run.workingCopyPath() + QLatin1Char('\n')});
        // Its working copy never came: nobody is to be waited for.
        run.workingCopy().unlock();
        QCOMPARE(seenByAnna(run), QStringList({QString(), QString(), QString()}));
        writeFile(run.projectDatabase(), project);

        QVERIFY(run.start());
        QCOMPARE(entries(run), QStringList{run.workingCopyPath() + QLatin1Char('\n')});
        QCOMPARE(seenByAnna(run), QStringList({QStringLiteral("TESTER"), QString(), QString()}));
        run.addSample(QStringLiteral("B3"));
        suite = run.suite();
    }
    // Killed: the lock is gone, the working copy with B3 stays and is offered at the next start.
    WorkingCopyFixture next(suite);
    QCOMPARE(seenByAnna(next), QStringList({QString(), QStringLiteral("TESTER"), QString()}));
    next.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(next.start());
    QCOMPARE(seenByAnna(next), QStringList({QStringLiteral("TESTER"), QString(), QString()}));
    QVERIFY(next.workingCopy().save());
    QCOMPARE(seenByAnna(next), QStringList({QStringLiteral("TESTER"), QString(), QString()}));
    QVERIFY(!next.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    next.shutdown().MDIForm_Unload();
    QVERIFY(!QFile::exists(next.workingCopyPath()));
    QCOMPARE(entries(next), QStringList());
    QCOMPARE(seenByAnna(next), QStringList({QString(), QString(), QString()}));
}

// The project is copied while an export into it may be under way: the export reads the register
// inside its lock, so the run must be in the register before the start takes its read lock on the
// project. Entered after the copy, an export could put a sample in between that this run's save drops.
void TestWorkingCopy::runIsEnteredBeforeTheProjectIsCopied()
{
    WorkingCopyFixture run;
    QStringList seen;
    DatabaseFile::setWhileLocked([&](const QString& source) {
        if (!FileSystem::samePath(source, run.projectDatabase()))
            return;
        const QDir folder(run.projectFolder() + QStringLiteral("/PLOVA.users"));
        for (const QString& name : folder.entryList({QStringLiteral("*.run")}, QDir::Files))
            seen << QString::fromUtf8(contents(folder.filePath(name))).trimmed();
    });
    const auto noHook = qScopeGuard([] { DatabaseFile::setWhileLocked({}); });
    QVERIFY(run.start());
    QCOMPARE(seen, QStringList{run.workingCopyPath()});
}

void TestWorkingCopy::registerIsSharedWithTheProjectFolderGroup_data()
{
    QTest::addColumn<uint>("projectMode");  // of the project folder
    QTest::addColumn<bool>("madeBefore");   // by this user, with its own group and no group write
    QTest::addColumn<uint>("registerMode"); // the register made beside the database
    QTest::newRow("group-writable, set-group-ID") << 02775u << false << 02775u;
    QTest::newRow("group-writable") << 0770u << false << 0770u;
    QTest::newRow("group may only read") << 0755u << false << 0755u;
    QTest::newRow("made before without the group") << 02775u << true << 02775u;
}

// Every user who may save the project enters runs in the register, whoever made it: it takes the
// project folder's group, its group write bit and its set-group-ID bit (entries then keep the group).
// The tests run as root, which may give a folder any group: 4242 stands for the lab's.
void TestWorkingCopy::registerIsSharedWithTheProjectFolderGroup()
{
    QFETCH(uint, projectMode);
    QFETCH(bool, madeBefore);
    QFETCH(uint, registerMode);
    if (::geteuid() != 0)
        QSKIP("only root can give the project folder a group of its own");
    constexpr gid_t labGroup = 4242;
    WorkingCopyFixture run;
    const QByteArray projectFolder = QFile::encodeName(run.projectFolder());
    QCOMPARE(::chown(projectFolder.constData(), uid_t(-1), labGroup), 0);
    QCOMPARE(::chmod(projectFolder.constData(), mode_t(projectMode)), 0);
    const QString register_ = run.projectFolder() + QStringLiteral("/PLOVA.users");
    if (madeBefore) {
        QVERIFY(QDir().mkdir(register_));
        QCOMPARE(::chown(QFile::encodeName(register_).constData(), uid_t(-1), 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(register_).constData(), 0755), 0);
    }
    // The entry is synced with its folder: a power cut must not take it out again.
    QStringList entriesSynced;
    FileSystem::setFolderSynced([&](const QString& folder) {
        if (FileSystem::samePath(folder, register_))
            entriesSynced << QDir(register_).entryList({QStringLiteral("*.run")}, QDir::Files);
    });
    const auto noHook = qScopeGuard([] { FileSystem::setFolderSynced({}); });
    QVERIFY(run.start());
    QVERIFY(run.scripted().messages().isEmpty());

    struct stat made = {};
    QCOMPARE(::stat(QFile::encodeName(register_).constData(), &made), 0);
    QCOMPARE(made.st_gid, labGroup);
    QCOMPARE(uint(made.st_mode & 07777), registerMode);
    const QStringList entries = QDir(register_).entryList({QStringLiteral("*.run")}, QDir::Files);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entriesSynced, entries);
    struct stat entry = {};
    QCOMPARE(::stat(QFile::encodeName(register_ + QLatin1Char('/') + entries.front()).constData(), &entry), 0);
    QCOMPARE(uint(entry.st_mode & 0777), 0644u);
    if (projectMode & S_ISGID)
        QCOMPARE(entry.st_gid, labGroup);
}

void TestWorkingCopy::runThatCannotBeEnteredIsTold_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("German") << 3
                            << "Dieser Lauf konnte nicht im Verzeichnis der Läufe %1 eingetragen werden: wer in das "
                               "Projekt exportiert, sieht ihn nicht.\r\nBitten Sie den Verwalter des Projektordners, "
                               "der Gruppe Schreibrecht darauf zu geben.";
    QTest::newRow("English") << 1
                             << "This run could not be entered in the register of runs %1: whoever exports into the "
                                "project does not see it.\r\nAsk whoever keeps the project folder to give the group "
                                "write access to it.";
}

// A run whose entry cannot be written does not pass for nobody in silence: the user is told where
// and what to ask for, and the run goes on with its working copy. Root is held back by no permission
// bit: a file where the register belongs keeps the entry out here.
void TestWorkingCopy::runThatCannotBeEnteredIsTold()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    WorkingCopyFixture run;
    run.setLanguage(language);
    const QString register_ = run.projectFolder() + QStringLiteral("/PLOVA.users");
    writeFile(register_, "kein Verzeichnis");
    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(run.start());
    QVERIFY2(!run.scripted().unexpected(), qPrintable(run.scripted().unexpectedDescription()));
    QCOMPARE(run.scripted().messageTexts(), QStringList{text.arg(QDir::toNativeSeparators(register_))});
    const MessageRequest& box = run.scripted().lastMessage();
    QCOMPARE(box.title, QStringLiteral("PLOVA"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Warning);
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), WorkingCopyFixture::samples(run.projectDatabase()));
}

void TestWorkingCopy::knownProjectIsCheckedWhenItsBytesDiffer_data()
{
    QTest::addColumn<QString>("change"); // what happens to the project database after the save
    QTest::addColumn<bool>("refused");   // the next start refuses it
    QTest::newRow("nothing") << QStringLiteral("nothing") << false;
    QTest::newRow("a page damaged, time kept") << QStringLiteral("damaged, time kept") << true;
    QTest::newRow("a page damaged") << QStringLiteral("damaged") << true;
    QTest::newRow("record of other bytes") << QStringLiteral("other record") << false;
    QTest::newRow("record garbled") << QStringLiteral("garbled record") << false;
}

// The save records the bytes it wrote as sound; a start that finds these bytes again needs no
// check of SQLite's. A project database whose bytes differ from those recorded is checked, even
// when its size and time promise the recorded ones, and a damaged one is refused under its name.
void TestWorkingCopy::knownProjectIsCheckedWhenItsBytesDiffer()
{
    QFETCH(QString, change);
    QFETCH(bool, refused);
    std::shared_ptr<QTemporaryDir> suite;
    QString project;
    QString record;
    {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        project = run.projectDatabase();
        record = WorkingCopy::verifiedRecordPath(run.workingCopyPath());
        // The start's check recorded the project database as it found it.
        QCOMPARE(VerifiedDatabases(record).find(project), databaseChecksum(project).value());
        run.addSample(QStringLiteral("B3"));
        QVERIFY(run.workingCopy().save());
        QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
        run.shutdown().MDIForm_Unload();
        suite = run.suite();
    }
    const auto saved = VerifiedDatabases(record).find(project);
    QVERIFY(saved);
    QCOMPARE(*saved, databaseChecksum(project).value());

    if (change.startsWith(QLatin1String("damaged"))) {
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(project).constData(), &before), 0);
        // The second page is the first table's: its page header and cells overwritten.
        QFile file(project);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(4096));
        QCOMPARE(file.write(QByteArray(512, '\xa5')), 512);
        file.close();
        if (change.endsWith(QLatin1String("time kept"))) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(project).constData(), times, 0), 0);
            struct stat after = {};
            QCOMPARE(::stat(QFile::encodeName(project).constData(), &after), 0);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            QCOMPARE(after.st_size, before.st_size);
        }
    } else if (change == QLatin1String("other record")) {
        VerifiedDatabases(record).remember(project, *saved ^ 1);
    } else if (change == QLatin1String("garbled record")) {
        writeFile(record, "12 34 x\n\n" + QFile::encodeName(project) + "\n");
    }
    const QByteArray projectBefore = contents(project);

    WorkingCopyFixture next(suite);
    QVERIFY(next.workingCopy().lock());
    const QString text = prepareFresh(next);
    if (refused) {
        QVERIFY2(text.startsWith(QStringLiteral("Die Datenbank ") + QDir::toNativeSeparators(project) +
                                 QStringLiteral(" ist beschädigt oder keine Datenbank.\r\n")),
                 qPrintable(text));
        QVERIFY(!QFile::exists(next.workingCopyPath()));
        QVERIFY(!QFile::exists(WorkingCopy::freshTemporaryPath(next.workingCopyPath())));
        QCOMPARE(contents(project), projectBefore);
        // Damaged bytes are never recorded as sound.
        const auto after = VerifiedDatabases(record).find(project);
        QVERIFY(!after || *after != databaseChecksum(project).value());
    } else {
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(databaseChecksum(next.workingCopyPath()), databaseChecksum(project));
        QCOMPARE(WorkingCopyFixture::samples(next.workingCopyPath()), withB3);
        QCOMPARE(VerifiedDatabases(record).find(project), databaseChecksum(project).value());
    }
}

// The checksum leaves out the change counter and the version-valid-for number, yet whether they are
// equal decides whether SQLite trusts the header's page count. Bytes known to be sound, with only
// these two made equal, read alike for the checksum but not for SQLite: the header is checked
// against the size also where the checksum is known, and such a file is refused.
void TestWorkingCopy::knownChecksumStillChecksTheHeader()
{
    std::shared_ptr<QTemporaryDir> suite;
    QString project;
    {
        WorkingCopyFixture run;
        project = run.projectDatabase();
        // Free pages at the end of the file, which no table reaches.
        QCOMPARE(test::sqliteClient(project, QStringLiteral("CREATE TABLE [PAD] ([B]); INSERT INTO [PAD] VALUES "
                                                            "(zeroblob(40000)); DELETE FROM [PAD];")),
                 QStringList());
        // As a writer that does not keep the page count leaves the file: a count that leaves them
        // out, which SQLite ignores while the version-valid-for number differs from the counter.
        const quint32 counter = headerNumber(project, 24);
        setHeaderNumber(project, 28, headerNumber(project, 28) - 1);
        setHeaderNumber(project, 92, counter - 1);
        QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
        QVERIFY(run.start());
        QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
        run.shutdown().MDIForm_Unload();
        suite = run.suite();
    }
    const std::optional<quint64> known = databaseChecksum(project);
    setHeaderNumber(project, 92, headerNumber(project, 24));
    QCOMPARE(databaseChecksum(project), known);

    WorkingCopyFixture next(suite);
    QVERIFY(next.workingCopy().lock());
    const QString text = prepareFresh(next);
    QVERIFY2(text.startsWith(QStringLiteral("Die Datenbank ") + QDir::toNativeSeparators(project) +
                             QStringLiteral(" ist beschädigt oder keine Datenbank.\r\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" Seiten zu 4096 Bytes erwartet, die Datei hat ")), qPrintable(text));
    QVERIFY(!QFile::exists(next.workingCopyPath()));
}

// Records written before held the file's device, inode, size and time between checksum and path;
// they are still read, beside lines of checksum and path, also of paths with blanks.
void TestWorkingCopy::verifiedRecordReadsItsOlderLines()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("PLOVA.verified"));
    writeFile(record, "123 64769 5571 98304 1700000000123456789 /lab/alt projekt/PLOVA.mdb\n"
                      "456 /lab/neu projekt 2 3 4 5/PLOVA.mdb\n");
    const VerifiedDatabases verified(record);
    QCOMPARE(verified.find(QStringLiteral("/lab/alt projekt/PLOVA.mdb")), std::optional<quint64>(123));
    QCOMPARE(verified.find(QStringLiteral("/lab/neu projekt 2 3 4 5/PLOVA.mdb")), std::optional<quint64>(456));
    verified.remember(QStringLiteral("/lab/neu projekt 2 3 4 5/PLOVA.mdb"), 789);
    QCOMPARE(QString::fromUtf8(contents(record)), QStringLiteral("123 /lab/alt projekt/PLOVA.mdb\n"
                                                                 "789 /lab/neu projekt 2 3 4 5/PLOVA.mdb\n"));
}

// Another program switched the project database to WAL mode and keeps it open with commits that no
// checkpoint has carried into the file yet: they are in the -wal file only. The start's copy holds
// them, and the working copy and its temporary file are left in rollback-journal mode, without
// -wal or -shm files of their own.
void TestWorkingCopy::walProjectHeldOpenIsCopiedWithItsCommits()
{
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    test::SqliteClientSession other(project, test::walCommit(3, QStringLiteral("W3")));
    QVERIFY2(other.isReady(), other.output().constData());
    QVERIFY(QFileInfo(project + QStringLiteral("-wal")).size() > 0);

    QVERIFY(run.start());
    QVERIFY(run.scripted().messages().isEmpty());
    const QString workingCopy = run.workingCopyPath();
    QCOMPARE(test::sqliteClient(workingCopy, QStringLiteral("SELECT [KEN] FROM [E1] ORDER BY [ID]")),
             QStringList({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("W3")}));
    const QStringList folder = QDir(QFileInfo(workingCopy).path()).entryList(QDir::Files);
    QVERIFY2(!folder.join(QLatin1Char(' ')).contains(QStringLiteral("-wal")) &&
                 !folder.join(QLatin1Char(' ')).contains(QStringLiteral("-shm")),
             qPrintable(folder.join(QLatin1Char(' '))));
    QCOMPARE(contents(workingCopy).mid(18, 2), QByteArray("\x01\x01", 2));

    run.addSample(QStringLiteral("B4"));
    QVERIFY(run.workingCopy().save());
    QCOMPARE(test::sqliteClient(project, QStringLiteral("SELECT [KEN] FROM [E1] ORDER BY [ID]")),
             QStringList({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("W3"), QStringLiteral("B4")}));
    QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
}

// An index entry whose rowid changed inside a well-formed page passes SQLite's quick check; the
// kept working copy is checked fully, refused and put aside, and nothing of it is saved.
void TestWorkingCopy::indexDamageInKeptCopyIsRefused()
{
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        run.cnnX()->execute(
            QStringLiteral("INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (1,1,10.5),(1,2,20.5),(1,3,30.5)"));
        run.addSample(QStringLiteral("B3"));
        suite = run.suite();
    }
    WorkingCopyFixture next(suite);
    const QString workingCopy = next.workingCopyPath();
    changeRowidInIndex(workingCopy, QStringLiteral("E3_ID_NR"));
    QCOMPARE(test::sqliteClient(workingCopy, QStringLiteral("PRAGMA quick_check")), QStringList{QStringLiteral("ok")});
    const QString finding = test::integrityCheck(workingCopy);
    QVERIFY2(finding.contains(QStringLiteral("missing from index E3_ID_NR")), qPrintable(finding));
    const QByteArray damaged = contents(workingCopy);
    const QByteArray projectBefore = contents(next.projectDatabase());

    next.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(next.start());
    QCOMPARE(next.scripted().messages().size(), 1);
    const QString text = next.scripted().lastMessage().text;
    QVERIFY2(text.contains(QStringLiteral(" ist beschädigt oder keine Datenbank.\r\nSQLite: row ")) &&
                 text.contains(QStringLiteral(" missing from index E3_ID_NR")),
             qPrintable(text));
    QCOMPARE(contents(WorkingCopy::damagedPath(workingCopy)), damaged);
    QVERIFY(!next.GEAENDERT());
    QVERIFY(next.workingCopy().save());
    QCOMPARE(contents(next.projectDatabase()).size(), projectBefore.size());
    QCOMPARE(test::integrityCheck(next.projectDatabase()), QStringLiteral("ok"));
    QCOMPARE(WorkingCopyFixture::samples(next.projectDatabase()), original);
}

// Each damaged copy an interrupted run leaves is put aside under a name of its own: a second one
// never replaces the first, and a name something else stands at is passed over.
void TestWorkingCopy::damagedCopiesAreKeptApart()
{
    const auto suite = interruptedRun();
    QVERIFY(suite);
    QByteArray first;
    {
        WorkingCopyFixture next(suite);
        damagePage(next.workingCopyPath());
        first = contents(next.workingCopyPath());
        next.scripted().queueMessage(MsgResult::Ok);
        QVERIFY(next.start());
        next.addSample(QStringLiteral("B4"));
    }
    WorkingCopyFixture again(suite);
    const QString workingCopy = again.workingCopyPath();
    QVERIFY(QDir().mkpath(WorkingCopy::damagedPath(workingCopy, 2)));
    damagePage(workingCopy);
    const QByteArray second = contents(workingCopy);
    again.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(again.start());
    const QString third = workingCopy + QStringLiteral(".damaged.3");
    QVERIFY2(again.scripted().lastMessage().text.endsWith(
                 QStringLiteral(" wurde als ") + QDir::toNativeSeparators(third) + QStringLiteral(" beiseitegelegt.")),
             qPrintable(again.scripted().lastMessage().text));
    QCOMPARE(contents(workingCopy + QStringLiteral(".damaged")), first);
    QCOMPARE(contents(third), second);
    QCOMPARE(WorkingCopyFixture::samples(workingCopy), original);
}

// A damaged copy that cannot be put aside (every name taken) stays where it is: the start says so
// and is refused, the lock goes, and nothing deletes the copy.
void TestWorkingCopy::damagedCopyThatCannotBePutAsideStopsTheStart()
{
    const auto suite = interruptedRun();
    QVERIFY(suite);
    WorkingCopyFixture next(suite);
    const QString workingCopy = next.workingCopyPath();
    for (int number = 1; number <= WorkingCopy::DamagedNames; ++number)
        writeFile(WorkingCopy::damagedPath(workingCopy, number), "earlier");
    damagePage(workingCopy);
    const QByteArray damaged = contents(workingCopy);

    next.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!next.start());
    QCOMPARE(next.scripted().messages().size(), 1);
    const MessageRequest& box = next.scripted().lastMessage();
    QVERIFY2(box.text.startsWith(QStringLiteral("Die Arbeitskopie des unterbrochenen Laufs ist beschädigt und kann "
                                                "nicht übernommen werden:\r\nDie Datenbank ")),
             qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QStringLiteral("\r\nSie kann nicht beiseitegelegt werden:\r\nkein freier Name "
                                              "daneben\r\nPLOVA startet nicht. Die beschädigte Arbeitskopie bleibt "
                                              "als ") +
                               QDir::toNativeSeparators(workingCopy) +
                               QStringLiteral(" liegen; bitte an anderer Stelle sichern oder entfernen und PLOVA neu "
                                              "starten.")),
             qPrintable(box.text));
    QCOMPARE(box.icon, MsgIcon::Warning);
    QVERIFY(!next.workingCopy().isLocked());
    QCOMPARE(contents(workingCopy), damaged);
    QCOMPARE(contents(WorkingCopy::damagedPath(workingCopy)), QByteArray("earlier"));
}

// A writer killed in mid-write left its journal beside the file a project database link points to,
// where SQLite keeps it. The start plays it back there and copies the project as it was before
// that write; a sound project is not called damaged.
void TestWorkingCopy::hotJournalBesideTheLinkedFileIsPlayedBack()
{
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    const QString real = moveBehindLink(run);
    QVERIFY(!real.isEmpty());
    if (!leaveHotJournal(real))
        QSKIP("no python3 with sqlite3 to leave a hot journal");

    QVERIFY(run.start());
    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(!QFile::exists(real + QStringLiteral("-journal")));
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), original);
    QCOMPARE(test::integrityCheck(real), QStringLiteral("ok"));
}

// A program that holds its write lock with a journal for longer than a few seconds is waited for
// by the recovery as by the copy; once it has committed, the start copies its commit.
void TestWorkingCopy::recoveryWaitsForAWriterAsTheCopyDoes()
{
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    test::SqliteClientSession other(project, QStringLiteral("PRAGMA cache_size=1;\n"
                                                            "BEGIN EXCLUSIVE;\n"
                                                            "UPDATE [E1] SET [KOM]='spaeter' WHERE [KEN]='B1';"));
    QVERIFY2(other.isReady(), other.output().constData());
    QVERIFY(DatabaseFile::hasJournal(project));
    other.send(QStringLiteral(".shell sleep 6\nCOMMIT;"));
    QElapsedTimer waited;
    waited.start();
    QVERIFY(run.start());
    QVERIFY(run.scripted().messages().isEmpty());
    QVERIFY(waited.elapsed() >= 5500);
    QCOMPARE(test::sqliteClient(run.workingCopyPath(), QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='B1'")),
             QStringList{QStringLiteral("spaeter")});
}

void TestWorkingCopy::startWaitsOnceForALock_data()
{
    QTest::addColumn<QString>("journal");
    // What the other program runs and then keeps open.
    QTest::addColumn<QString>("held");
    // Whether the start copies what was committed before it (readers are not kept out) or refuses.
    QTest::addColumn<bool>("copied");
    QTest::newRow("rollback journal, held exclusively") << "delete"
                                                        << "BEGIN EXCLUSIVE;" << false;
    QTest::newRow("rollback journal, held in a write with its journal")
        << "delete"
        << "PRAGMA cache_size=1;\nBEGIN EXCLUSIVE;\nUPDATE [E1] SET [KOM]='spaeter' WHERE [KEN]='B1';" << false;
    QTest::newRow("WAL, held in a write")
        << "wal"
        << "BEGIN EXCLUSIVE;\nUPDATE [E1] SET [KOM]='spaeter' WHERE [KEN]='B1';" << true;
}

// Another program keeps its lock on the project database for longer than the start waits: the start
// waits for it once, whichever of its steps meet the lock (the recovery of a journal, the copy's wait
// for a writer to finish, the copy's read), and then refuses with one error naming the file; in WAL
// mode, where a writer keeps no reader out, it copies what was committed before that write.
void TestWorkingCopy::startWaitsOnceForALock()
{
    QFETCH(QString, journal);
    QFETCH(QString, held);
    QFETCH(bool, copied);
    setCopyWaitMilliseconds(300);
    const auto restore = qScopeGuard([] {
        setCopyWaitMilliseconds(0);
        LockWait::setWhenWaiting({});
    });
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA journal_mode=%1").arg(journal)), QStringList{journal});
    test::SqliteClientSession other(project, held);
    QVERIFY2(other.isReady(), other.output().constData());
    int waits = 0;
    LockWait::setWhenWaiting([&](const QString& file) {
        if (FileSystem::samePath(file, project))
            ++waits;
    });

    if (copied) {
        QVERIFY(run.start());
        QVERIFY(run.scripted().messages().isEmpty());
        QCOMPARE(test::sqliteClient(run.workingCopyPath(),
                                    QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KOM]='spaeter'")),
                 QStringList{QStringLiteral("0")});
    } else {
        QString refusal;
        try {
            run.start();
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::PermissionDenied));
            refusal = error.description();
        }
        QVERIFY2(refusal.contains(QDir::toNativeSeparators(project)), qPrintable(refusal));
        QVERIFY2(refusal.contains(QStringLiteral("von einem anderen Programm geschrieben")), qPrintable(refusal));
        QVERIFY(!QFileInfo::exists(run.workingCopyPath()));
    }
    QCOMPARE(waits, 1);
    QCOMPARE(other.end(), 0);
}

QTEST_MAIN(TestWorkingCopy)
#include "tst_workingcopy.moc"
