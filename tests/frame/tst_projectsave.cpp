// The save writes into the live project database and overwrites nothing it did not copy without
// asking: another program that has the project database open goes on writing into the same file,
// another user's save or another program's commit since this run's start is named in a question,
// and the save acts on the file its connection has open.

#include "SqliteClient.h"
#include "WorkingCopyFixture.h"

#include "frame/Shutdown.h"
#include "frame/WorkingCopy.h"
#include "platform/DatabaseFile.h"
#include "platform/LanguageText.h"
#include "platform/VbError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace plova;
using plova::test::WorkingCopyFixture;

namespace {

const QString kens = QStringLiteral("SELECT [KEN] FROM [E1] ORDER BY [ID]");

QStringList list(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The question of the save as the German user reads it, for the samples named.
QString germanQuestion(const QString& lost)
{
    return QStringLiteral("Projekt P1 wurde seit dem Start oder dem letzten Speichern von einem anderen Benutzer "
                          "oder Programm geändert!\r\n") +
           lost + QStringLiteral("\r\nSoll das Projekt trotzdem mit der Arbeitskopie überschrieben werden?");
}

struct HookReset
{
    ~HookReset()
    {
        DatabaseFile::setWhileLocked({});
        DatabaseFile::setBeforeCheck({});
        DatabaseFile::setBeforeWriteLock({});
        WorkingCopy::setAfterProjectWritten({});
    }
};

// A query of about half a second for the sqlite3 client, after which it goes on with what follows.
const QString halfASecond = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000000) SELECT count(*) FROM n;");

// What a save left in a folder: its private copy under the name it had for a moment, or a file of
// the old naming.
QStringList saveLeftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.save.*"), QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestProjectSave : public QObject
{
    Q_OBJECT

private slots:
    void anotherProgramsCommitAfterTheSaveIsKept_data();
    void anotherProgramsCommitAfterTheSaveIsKept();
    void changeSinceTheStartIsAskedAbout_data();
    void changeSinceTheStartIsAskedAbout();
    void questionNamesWhatYesWouldOverwrite_data();
    void questionNamesWhatYesWouldOverwrite();
    void lastSaveIsWhatTheNextOneExpects();
    void questionNamesAFewSamplesThenCounts_data();
    void questionNamesAFewSamplesThenCounts();
    void twoUsersSavingOneAfterTheOther();
    void keptCopyOfAnInterruptedRunStillAsks();
    void lookAtTheProjectIsUnderTheWriteLock();
    void walReaderOnAnOlderStateIsWaitedForThenNamed();
    void startWaitsForAWriteUnderWay_data();
    void startWaitsForAWriteUnderWay();
    void endOfTheSessionStopsTheSave();
    void saveTakesWhatTheConnectionHolds();
    void removedCopyIsNeitherClaimedNorCompacted();
    void oneUserInTwoSuiteFoldersAtOverlappingMoments_data();
    void oneUserInTwoSuiteFoldersAtOverlappingMoments();
    void journalModeSwitchedWhileTheSaveWaits();
    void projectOfAnotherPageSizeInWalMode_data();
    void projectOfAnotherPageSizeInWalMode();
    void runKilledBetweenTheWriteAndItsRecord();
    void endOfTheSessionWhileTheSaveWaitsForALock();
    void projectSQLiteOpensOnlyForReading();
};

// A program that keeps the project database open, in any journal mode, and commits after the save:
// its row is in the file every other reader sees, next to the saved sample.
void TestProjectSave::anotherProgramsCommitAfterTheSaveIsKept_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("wal") << QStringLiteral("WAL");
    QTest::newRow("memory") << QStringLiteral("MEMORY");
    QTest::newRow("off") << QStringLiteral("OFF");
    QTest::newRow("delete") << QStringLiteral("DELETE");
}

void TestProjectSave::anotherProgramsCommitAfterTheSaveIsKept()
{
    QFETCH(QString, mode);
    WorkingCopyFixture run;
    QVERIFY(run.start());
    const QString project = run.projectDatabase();
    test::SqliteClientSession other(project,
                                    QStringLiteral("PRAGMA journal_mode=%1;\n").arg(mode) + kens + QLatin1Char(';'));
    QVERIFY2(other.isReady(), other.output().constData());

    run.addSample(QStringLiteral("B3"));
    QVERIFY(run.workingCopy().save());
    QVERIFY(run.scripted().messages().isEmpty());

    QVERIFY2(other.run(test::sampleCommit(9, QStringLiteral("C9")) + QLatin1Char('\n') + kens + QLatin1Char(';')),
             other.output().constData());
    QVERIFY2(other.output().contains("B3\nC9"), other.output().constData());
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3 C9"));
    QCOMPARE(other.end(), 0);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3 C9"));
    QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
}

// Whatever reached the project database since the start (the sqlite3 client, in either journal mode,
// a file another run put in place), the save asks; No writes nothing and keeps the changes to save.
void TestProjectSave::changeSinceTheStartIsAskedAbout_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("yes");
    for (const bool yes : {false, true}) {
        const char* answer = yes ? "yes" : "no";
        QTest::addRow("client commit, %s", answer) << test::sampleCommit(9, QStringLiteral("X9")) << yes;
        QTest::addRow("WAL commit kept open, %s", answer) << test::walCommit(9, QStringLiteral("X9")) << yes;
    }
    QTest::newRow("a changed row, no") << QStringLiteral("UPDATE [E1] SET [KOM]='Ton' WHERE [ID]=1;") << false;
}

void TestProjectSave::changeSinceTheStartIsAskedAbout()
{
    QFETCH(QString, change);
    QFETCH(bool, yes);
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    test::SqliteClientSession other(project, change);
    QVERIFY2(other.isReady(), other.output().constData());
    const QStringList before = test::sqliteClient(project, kens);

    run.scripted().queueMessage(yes ? MsgResult::Yes : MsgResult::No);
    QCOMPARE(run.workingCopy().save(), yes);

    QCOMPARE(run.scripted().messages().size(), 1);
    const MessageRequest asked = run.scripted().messages().first();
    const QString lost = before.contains(QStringLiteral("X9"))
                             ? QStringLiteral("Diese Datensätze des Projekts fehlen in der Arbeitskopie: X9.")
                             : QStringLiteral("Diese Datensätze des Projekts sind in der Arbeitskopie anders: B1.");
    QCOMPARE(asked.text, germanQuestion(lost));
    QCOMPARE(asked.title, QStringLiteral("&Speichern"));
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QCOMPARE(asked.defaultButton, 1);
    QCOMPARE(run.GEAENDERT(), !yes);
    QCOMPARE(test::sqliteClient(project, kens), yes ? list("B1 B2 B3") : before);
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), list("B1 B2 B3"));
    QCOMPARE(other.end(), 0);
    QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
    QCOMPARE(QDir(run.projectFolder()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());

    // Overwritten once on purpose, the project is what the next save expects again.
    if (yes) {
        run.addSample(QStringLiteral("B4"));
        QVERIFY(run.workingCopy().save());
        QCOMPARE(run.scripted().messages().size(), 1);
    }
}

// The question names what Yes would remove or change: a record another program added under an
// identification the working copy has too, a project that only another program's VACUUM changed, and
// a project database deleted or replaced by a folder during the run. No leaves the project as it is.
void TestProjectSave::questionNamesWhatYesWouldOverwrite_data()
{
    QTest::addColumn<QString>("change"); // SQL another program runs, or what becomes of the file
    QTest::addColumn<QString>("found");  // %1: the project database
    QTest::newRow("a record of an identification the working copy has")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'B1',0);")
        << QStringLiteral("Diese Datensätze des Projekts fehlen in der Arbeitskopie: B1 (ID 9).");
    QTest::newRow("vacuumed") << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2; INSERT INTO [E1] ([ID],[KEN],[KOM],"
                                                "[AKT]) VALUES (2,'B2','Sand',0); VACUUM;")
                              << QStringLiteral("Kein Datensatz des Projekts fehlt in der Arbeitskopie oder ist dort "
                                                "anders.");
    QTest::newRow("deleted") << QStringLiteral("deleted")
                             << QStringLiteral("Die Projektdatenbank %1 ist nicht vorhanden.");
    QTest::newRow("a folder in its place")
        << QStringLiteral("folder") << QStringLiteral("Die Projektdatenbank %1 ist nicht vorhanden.");
}

void TestProjectSave::questionNamesWhatYesWouldOverwrite()
{
    QFETCH(QString, change);
    QFETCH(QString, found);
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    if (change == QLatin1String("deleted") || change == QLatin1String("folder")) {
        QVERIFY(QFile::remove(project));
        if (change == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(project));
    } else {
        QCOMPARE(test::sqliteClient(project, change), QStringList());
    }
    const QStringList before = QFileInfo(project).isFile() ? test::sqliteClient(project, kens) : QStringList();

    run.scripted().queueMessage(MsgResult::No);
    QVERIFY(!run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(run.scripted().messages().first().text, germanQuestion(found.arg(QDir::toNativeSeparators(project))));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(QFileInfo(project).isFile() ? test::sqliteClient(project, kens) : QStringList(), before);
    QCOMPARE(QFileInfo(project).isDir(), change == QLatin1String("folder"));
}

// What a save wrote is what the next save expects: a run that saves twice asks nothing, and a commit
// of another program after the first save is asked about at the second.
void TestProjectSave::lastSaveIsWhatTheNextOneExpects()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    const QString project = run.projectDatabase();
    run.addSample(QStringLiteral("B3"));
    QVERIFY(run.workingCopy().save());
    run.addSample(QStringLiteral("B4"));
    QVERIFY(run.workingCopy().save());
    QVERIFY(run.scripted().messages().isEmpty());

    QCOMPARE(test::sqliteClient(project, test::sampleCommit(9, QStringLiteral("X9"))), QStringList());
    run.addSample(QStringLiteral("B5"));
    run.scripted().queueMessage(MsgResult::No);
    QVERIFY(!run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3 B4 X9"));
}

void TestProjectSave::questionNamesAFewSamplesThenCounts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("differing");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QString>("text");
    const QString english =
        QStringLiteral("Project P1 was changed by another user or program since the start or the last save!\r\n%1\r\n"
                       "Do you want to overwrite the project with the working copy all the same?");
    const QString unreadable = QStringLiteral("Die Datenbank /p/P1/PLOVA.mdb ist beschädigt oder keine Datenbank.\r\n"
                                              "SQLite: file is not a database");
    QTest::newRow("five, German") << 3 << list("X1 X2 X3 X4 X5") << QStringList() << false << QString()
                                  << germanQuestion(QStringLiteral(
                                         "Diese Datensätze des Projekts fehlen in der Arbeitskopie: X1, X2, X3, X4, "
                                         "X5."));
    QTest::newRow("seven, German") << 3 << list("X1 X2 X3 X4 X5 X6 X7") << QStringList() << false << QString()
                                   << germanQuestion(QStringLiteral(
                                          "Diese Datensätze des Projekts fehlen in der Arbeitskopie: X1, X2, X3, X4, "
                                          "X5 und 2 weitere."));
    QTest::newRow("seven, English")
        << 1 << list("X1 X2 X3 X4 X5 X6 X7") << QStringList() << false << QString()
        << english.arg(QStringLiteral("These samples of the project are missing in the working copy: X1, X2, X3, X4, "
                                      "X5 and 2 more."));
    QTest::newRow("differing, German")
        << 3 << QStringList() << QStringList{QStringLiteral("B1"), QStringLiteral("B3 (ID 3)"), QStringLiteral("ID 7")}
        << false << QString()
        << germanQuestion(
               QStringLiteral("Diese Datensätze des Projekts sind in der Arbeitskopie anders: B1, B3 (ID 3), ID 7."));
    QTest::newRow("six differing, English")
        << 1 << QStringList() << list("B1 B2 B3 B4 B5 B6") << false << QString()
        << english.arg(QStringLiteral("These samples of the project differ in the working copy: B1, B2, B3, B4, B5 "
                                      "and 1 more."));
    QTest::newRow("missing and differing, German")
        << 3 << list("X1 X2 X3 X4 X5 X6") << list("B1 B2 B3 B4 B5 B6 B7 B8") << false << QString()
        << germanQuestion(QStringLiteral("Diese Datensätze des Projekts fehlen in der Arbeitskopie: X1, X2, X3, X4, X5 "
                                         "und 1 weitere.\r\n"
                                         "Diese Datensätze des Projekts sind in der Arbeitskopie anders: B1, B2, B3, "
                                         "B4, B5 und 3 weitere."));
    QTest::newRow("missing and differing, English")
        << 1 << list("X9") << list("B2") << false << QString()
        << english.arg(QStringLiteral("These samples of the project are missing in the working copy: X9.\r\n"
                                      "These samples of the project differ in the working copy: B2."));
    QTest::newRow("none, German")
        << 3 << QStringList() << QStringList() << false << QString()
        << germanQuestion(
               QStringLiteral("Kein Datensatz des Projekts fehlt in der Arbeitskopie oder ist dort anders."));
    QTest::newRow("none, English") << 1 << QStringList() << QStringList() << false << QString()
                                   << english.arg(QStringLiteral(
                                          "No sample of the project is missing in the working copy or differs there."));
    QTest::newRow("absent, German") << 3 << QStringList() << QStringList() << true << QString()
                                    << germanQuestion(
                                           QStringLiteral("Die Projektdatenbank /p/P1/PLOVA.mdb ist nicht vorhanden."));
    QTest::newRow("absent, English") << 1 << QStringList() << QStringList() << true << QString()
                                     << english.arg(QStringLiteral("The project database /p/P1/PLOVA.mdb does not "
                                                                   "exist."));
    QTest::newRow("unreadable, German")
        << 3 << QStringList() << QStringList() << false << unreadable
        << germanQuestion(QStringLiteral("Die Projektdatenbank /p/P1/PLOVA.mdb kann nicht gelesen werden:\r\n") +
                          unreadable);
    QTest::newRow("unreadable, English")
        << 1 << QStringList() << QStringList() << false << unreadable
        << english.arg(QStringLiteral("The project database /p/P1/PLOVA.mdb cannot be read:\r\n") + unreadable);
}

void TestProjectSave::questionNamesAFewSamplesThenCounts()
{
    QFETCH(int, language);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, differing);
    QFETCH(bool, absent);
    QFETCH(QString, unreadable);
    QFETCH(QString, text);
    const WorkingCopy::ProjectFindings found{missing, differing, absent, unreadable};
    QCOMPARE(
        WorkingCopy::changedProjectQuestion(language, QStringLiteral("P1"), QStringLiteral("/p/P1/PLOVA.mdb"), found),
        text);
}

// Two users of one project: the second saves first; the first is asked, naming the second's sample,
// and keeps it with No.
void TestProjectSave::twoUsersSavingOneAfterTheOther()
{
    WorkingCopyFixture first;
    QVERIFY(first.start());
    WorkingCopyFixture second(first.suite());
    second.env().setUserName(QStringLiteral("OTHER"));
    QVERIFY(second.start());
    QVERIFY(second.XMDBPFAD() != first.XMDBPFAD());

    second.addSample(QStringLiteral("O3"));
    QVERIFY(second.workingCopy().save());
    first.addSample(QStringLiteral("T3"));
    first.scripted().queueMessage(MsgResult::No);
    QVERIFY(!first.workingCopy().save());
    QCOMPARE(first.scripted().messages().first().text,
             germanQuestion(QStringLiteral("Diese Datensätze des Projekts sind in der Arbeitskopie anders: O3.")));
    QCOMPARE(test::sqliteClient(first.projectDatabase(), kens), list("B1 B2 O3"));

    // Quitting keeps the first user's working copy for the next start, as a failed save does.
    first.scripted().queueMessages({MsgResult::Yes, MsgResult::No, MsgResult::Ok});
    QVERIFY(!first.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    first.shutdown().MDIForm_Unload();
    QCOMPARE(WorkingCopyFixture::samples(first.workingCopyPath()), list("B1 B2 T3"));
    QCOMPARE(test::sqliteClient(first.projectDatabase(), kens), list("B1 B2 O3"));
}

// A run that was interrupted and is taken up again keeps what its start copied: a change since then
// is still asked about.
void TestProjectSave::keptCopyOfAnInterruptedRunStillAsks()
{
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        suite = run.suite();
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        QCOMPARE(test::sqliteClient(run.projectDatabase(), test::sampleCommit(9, QStringLiteral("X9"))), QStringList());
        // Ends without the shutdown: the working copy stays, as a killed run leaves it.
    }
    WorkingCopyFixture next(suite);
    next.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(next.start());
    QVERIFY(next.GEAENDERT());
    next.scripted().queueMessage(MsgResult::No);
    QVERIFY(!next.workingCopy().save());
    QCOMPARE(next.scripted().messages().last().text,
             germanQuestion(QStringLiteral("Diese Datensätze des Projekts fehlen in der Arbeitskopie: X9.")));
    QCOMPARE(test::sqliteClient(next.projectDatabase(), kens), list("B1 B2 X9"));
}

// From the look at the project to the commit of the new content, no other program can write it.
void TestProjectSave::lookAtTheProjectIsUnderTheWriteLock()
{
    HookReset reset;
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    QStringList refused;
    DatabaseFile::setWhileLocked([&](const QString& locked) {
        if (locked == project)
            refused =
                test::sqliteClient(project, test::sampleCommit(9, QStringLiteral("X9")), {QStringLiteral("-bail")});
    });
    QVERIFY(run.workingCopy().save());
    DatabaseFile::setWhileLocked({});
    QVERIFY2(refused.join(QLatin1Char(' ')).contains(QStringLiteral("locked")), qPrintable(refused.join(' ')));
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
}

// A reader in WAL mode on an older state of the project keeps the save from seeing all of it; the save
// waits for it and, when it stays, says that another program reads the project (nobody writes it).
void TestProjectSave::walReaderOnAnOlderStateIsWaitedForThenNamed()
{
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    test::SqliteClientSession reader(project,
                                     QStringLiteral("PRAGMA journal_mode=WAL;\nBEGIN;\n") + kens + QLatin1Char(';'));
    QVERIFY2(reader.isReady(), reader.output().constData());
    // A commit after the reader's state began: it stays in the -wal while the reader is on it.
    QCOMPARE(test::sqliteClient(project, test::sampleCommit(9, QStringLiteral("X9"))), QStringList());
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));

    QElapsedTimer waited;
    waited.start();
    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.workingCopy().save());
    // The 3 s wait for the reader, not the 30 s a copy waits for a writer.
    QVERIFY2(waited.elapsed() < 20000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(run.scripted().messages().size(), 1);
    QVERIFY2(run.scripted().messages().first().text.contains(
                 QStringLiteral("wird gerade von einem anderen Programm gelesen und kann jetzt nicht beschrieben "
                                "werden")),
             qPrintable(run.scripted().messages().first().text));
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 X9"));

    QCOMPARE(reader.end(), 0);
    QVERIFY(run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 X9 B3"));
}

// An export's write transaction under way when a user starts: in WAL mode a reader would copy the
// project without it, and the save would then drop the exported sample. The start waits for it.
void TestProjectSave::startWaitsForAWriteUnderWay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("wal") << QStringLiteral("WAL");
    QTest::newRow("delete") << QStringLiteral("DELETE");
}

void TestProjectSave::startWaitsForAWriteUnderWay()
{
    QFETCH(QString, mode);
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    test::SqliteClientSession exporter(project,
                                       QStringLiteral("PRAGMA journal_mode=%1;\nBEGIN EXCLUSIVE;\n").arg(mode) +
                                           test::sampleCommit(9, QStringLiteral("X9")));
    QVERIFY2(exporter.isReady(), exporter.output().constData());
    // The client commits once the start has let events in: the write is still under way as the start
    // begins, whatever the speed of the machine.
    bool committedDuringTheStart = false;
    QTimer commit;
    QObject::connect(&commit, &QTimer::timeout, [&] {
        if (committedDuringTheStart || !run.env().pumping())
            return;
        committedDuringTheStart = true;
        exporter.send(QStringLiteral("COMMIT;"));
    });
    commit.start(0);
    QVERIFY(run.start());
    commit.stop();
    QVERIFY(committedDuringTheStart);
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), list("B1 B2 X9"));
    QCOMPARE(exporter.end(), 0);
}

// The end of the session stops the save at its next step: the project stays as it was, no box
// follows, and the changes stay in the working copy.
void TestProjectSave::endOfTheSessionStopsTheSave()
{
    HookReset reset;
    for (const bool whileLocked : {false, true}) {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        const QString project = run.projectDatabase();
        const QByteArray before = [&] {
            QFile file(project);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (whileLocked)
            DatabaseFile::setWhileLocked([&](const QString&) { run.env().requestStop(); });
        else
            DatabaseFile::setBeforeCheck([&](const QString&) { run.env().requestStop(); });
        QVERIFY(!run.workingCopy().save());
        DatabaseFile::setWhileLocked({});
        DatabaseFile::setBeforeCheck({});
        QVERIFY(run.scripted().messages().isEmpty());
        QVERIFY(run.GEAENDERT());
        QFile file(project);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(!DatabaseFile::hasJournal(project));
        QCOMPARE(QDir(run.projectFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PLOVA.mdb")});
    }
}

// The user's folder removed during the run, and another run's copy at the working copy's path: the
// save takes what this run's connection holds, and the shutdown deletes nothing that is not its own.
void TestProjectSave::saveTakesWhatTheConnectionHolds()
{
    for (const bool otherCopyThere : {false, true}) {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        const QString workingCopy = run.workingCopyPath();
        const QString userFolder = QFileInfo(workingCopy).path();
        QVERIFY(QDir(userFolder).removeRecursively());
        if (otherCopyThere) {
            QVERIFY(QDir().mkpath(userFolder));
            QVERIFY(QFile::copy(run.projectDatabase(), workingCopy));
            QCOMPARE(test::sqliteClient(workingCopy, test::sampleCommit(9, QStringLiteral("Z9"))), QStringList());
        }

        QVERIFY2(run.workingCopy().save(), qPrintable(run.scripted().messages().value(0).text));
        QVERIFY2(run.scripted().messages().isEmpty(), qPrintable(run.scripted().messages().value(0).text));
        QCOMPARE(test::sqliteClient(run.projectDatabase(), kens), list("B1 B2 B3"));

        QVERIFY(!run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
        run.shutdown().MDIForm_Unload();
        QCOMPARE(QFileInfo::exists(workingCopy), otherCopyThere);
        if (otherCopyThere)
            QCOMPARE(test::sqliteClient(workingCopy, kens), list("B1 B2 Z9"));
    }
}

// With the working copy gone, a failed save does not claim the changes are kept in it: the program
// stays open with them; and the compaction, which closes the connection, refuses.
void TestProjectSave::removedCopyIsNeitherClaimedNorCompacted()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString workingCopy = run.workingCopyPath();
    QVERIFY(QFile::remove(workingCopy));
    QFile::setPermissions(run.projectDatabase(), QFile::ReadOwner | QFile::ReadGroup);

    run.scripted().queueMessages({MsgResult::Yes, MsgResult::Ok, MsgResult::Ok});
    QVERIFY(run.shutdown().MDIForm_QueryUnload(UnloadMode::Code, false));
    const QString told = run.scripted().messages().last().text;
    QVERIFY2(told.contains(QStringLiteral("ist nicht mehr die Datei, mit der dieser Lauf arbeitet")) &&
                 told.contains(QStringLiteral("PLOVA bleibt geöffnet")) &&
                 !told.contains(QStringLiteral("erhalten und werden beim nächsten Start")),
             qPrintable(told));
    QVERIFY(run.GEAENDERT());
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());

    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.workingCopy().compact());
    QVERIFY2(run.scripted().messages().last().text.contains(QStringLiteral("kann jetzt nicht komprimiert werden")),
             qPrintable(run.scripted().messages().last().text));
    QVERIFY(run.cnnX() && run.cnnX()->isOpen());

    QFile::setPermissions(run.projectDatabase(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QVERIFY(run.workingCopy().save());
    QCOMPARE(test::sqliteClient(run.projectDatabase(), kens), list("B1 B2 B3"));
}

// One login on two PCs, each with a suite folder of its own, both on one project folder: the runs
// share a user name, and each save's private copy is its own whatever the other run does at the same
// moment (starts and clears its leftovers, or saves). The later save asks about the earlier one's
// sample, and what Yes writes is its own working copy; no run reports the other's files.
void TestProjectSave::oneUserInTwoSuiteFoldersAtOverlappingMoments_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("the other run starts") << QStringLiteral("start");
    QTest::newRow("the other run saves") << QStringLiteral("save");
}

void TestProjectSave::oneUserInTwoSuiteFoldersAtOverlappingMoments()
{
    QFETCH(QString, meanwhile);
    HookReset reset;
    WorkingCopyFixture first;
    WorkingCopyFixture second;
    second.setProjectsFolder(first.PROJEKTSPFAD());
    QCOMPARE(second.projectDatabase(), first.projectDatabase());
    QCOMPARE(second.BENUTZER(), first.BENUTZER());
    QVERIFY(first.start());
    first.addSample(QStringLiteral("T3"));
    if (meanwhile == QLatin1String("save")) {
        QVERIFY(second.start());
        second.addSample(QStringLiteral("S3"));
    }

    // In the middle of the first run's save: its private copy is made and about to be checked.
    bool done = false;
    bool otherSaved = false;
    DatabaseFile::setBeforeCheck([&](const QString&) {
        if (done)
            return;
        done = true;
        if (meanwhile == QLatin1String("start"))
            otherSaved = second.start();
        else
            otherSaved = second.workingCopy().save();
    });
    const bool asks = meanwhile == QLatin1String("save");
    if (asks)
        first.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(first.workingCopy().save());
    QVERIFY(done && otherSaved);
    QVERIFY2(second.scripted().messages().isEmpty(), qPrintable(second.scripted().messageTexts().join('|')));
    if (asks) {
        QCOMPARE(first.scripted().messages().size(), 1);
        QVERIFY2(first.scripted().messages().first().text.startsWith(
                     QStringLiteral("Projekt P1 wurde seit dem Start oder dem letzten Speichern")),
                 qPrintable(first.scripted().messages().first().text));
        QVERIFY(first.scripted().messages().first().text.contains(QStringLiteral("S3")));
        QCOMPARE(WorkingCopyFixture::samples(second.workingCopyPath()), list("B1 B2 S3"));
    } else {
        QVERIFY2(first.scripted().messages().isEmpty(), qPrintable(first.scripted().messageTexts().join('|')));
    }
    QCOMPARE(test::sqliteClient(first.projectDatabase(), kens), list("B1 B2 T3"));
    QVERIFY(!first.GEAENDERT());
    for (const WorkingCopyFixture* run : {&first, &second})
        QCOMPARE(saveLeftovers(QFileInfo(run->workingCopyPath()).path()), QStringList());
    QCOMPARE(saveLeftovers(first.projectFolder()), QStringList());
    QCOMPARE(test::integrityCheck(first.projectDatabase()), QStringLiteral("ok"));
}

// Another program switches a project in rollback-journal mode to WAL mode while the save waits for
// the write lock, and commits a sample that only the -wal holds. The save looks at the project as it
// is once it has the lock: it asks, and No keeps the sample.
void TestProjectSave::journalModeSwitchedWhileTheSaveWaits()
{
    HookReset reset;
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
    std::unique_ptr<test::SqliteClientSession> other;
    DatabaseFile::setBeforeWriteLock([&](const QString&) {
        if (!other)
            other = std::make_unique<test::SqliteClientSession>(project, test::walCommit(9, QStringLiteral("X9")));
    });

    run.scripted().queueMessage(MsgResult::No);
    QVERIFY(!run.workingCopy().save());
    QVERIFY(other && other->isReady());
    QCOMPARE(run.scripted().messages().size(), 1);
    QVERIFY2(run.scripted().messages().first().text.contains(QStringLiteral("X9")),
             qPrintable(run.scripted().messages().first().text));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(other->end(), 0);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 X9"));
    QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
}

// Another program gives the project pages of another size and WAL mode: SQLite writes no pages of
// another size into a database in WAL mode. The save writes the copy in the project's page size; the
// project keeps its size and mode, and the next save asks nothing.
void TestProjectSave::projectOfAnotherPageSizeInWalMode_data()
{
    QTest::addColumn<bool>("keptOpen");
    QTest::newRow("closed again") << false;
    QTest::newRow("kept open by the program") << true;
}

void TestProjectSave::projectOfAnotherPageSizeInWalMode()
{
    QFETCH(bool, keptOpen);
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    const QString change = QStringLiteral("PRAGMA page_size=8192; VACUUM; PRAGMA journal_mode=WAL;");
    std::unique_ptr<test::SqliteClientSession> other;
    if (keptOpen) {
        other = std::make_unique<test::SqliteClientSession>(project, change);
        QVERIFY2(other->isReady(), other->output().constData());
    } else {
        test::sqliteClient(project, change);
    }
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA page_size")), QStringList{QStringLiteral("8192")});

    // The VACUUM changed the file, not a sample: the save asks, and Yes writes.
    run.scripted().queueMessage(MsgResult::Yes);
    QVERIFY2(run.workingCopy().save(), qPrintable(run.scripted().messageTexts().join('|')));
    QCOMPARE(run.scripted().messages().size(), 1);
    QVERIFY2(!run.scripted().messages().first().text.contains(QStringLiteral("not an error")),
             qPrintable(run.scripted().messages().first().text));
    QVERIFY(!run.GEAENDERT());
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA page_size")), QStringList{QStringLiteral("8192")});
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});

    run.addSample(QStringLiteral("B4"));
    QVERIFY2(run.workingCopy().save(), qPrintable(run.scripted().messageTexts().join('|')));
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3 B4"));
    if (other)
        QCOMPARE(other->end(), 0);
    QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
}

// A run killed after the project database took its working copy and before the record beside the
// working copy said so: the record already named what was being written, so the run taken up again
// ("Ja") finds the project as it left it and saves without a question.
void TestProjectSave::runKilledBetweenTheWriteAndItsRecord()
{
    HookReset reset;
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        suite = run.suite();
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        // The process ends here as a kill would end it: nothing after this point runs.
        WorkingCopy::setAfterProjectWritten([&] {
            run.env().requestStop();
            throw VbError(ErrorNumber::None);
        });
        QVERIFY(!run.workingCopy().save());
        WorkingCopy::setAfterProjectWritten({});
        QCOMPARE(test::sqliteClient(run.projectDatabase(), kens), list("B1 B2 B3"));
    }
    WorkingCopyFixture next(suite);
    next.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(next.start());
    QVERIFY(next.GEAENDERT());
    next.addSample(QStringLiteral("B4"));
    QVERIFY2(next.workingCopy().save(), qPrintable(next.scripted().messageTexts().join('|')));
    QCOMPARE(next.scripted().messages().size(), 1); // the question about the interrupted run only
    QCOMPARE(test::sqliteClient(next.projectDatabase(), kens), list("B1 B2 B3 B4"));
}

// The end of the session while the save waits for another program's write lock ends the wait at once:
// no box follows, the project stays as it was and the changes stay in the working copy.
void TestProjectSave::endOfTheSessionWhileTheSaveWaitsForALock()
{
    HookReset reset;
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    test::SqliteClientSession other(project, QStringLiteral("BEGIN IMMEDIATE;"));
    QVERIFY2(other.isReady(), other.output().constData());

    // The end comes the first time the save lets events in after it has asked for the lock: in its
    // wait, whatever the speed of its copy and check before.
    QElapsedTimer waited;
    bool inTheWait = false;
    DatabaseFile::setBeforeWriteLock([&](const QString&) {
        QTimer::singleShot(0, [&] {
            inTheWait = run.env().pumping();
            waited.start();
            run.env().requestStop();
        });
    });
    QVERIFY(!run.workingCopy().save());
    QVERIFY(inTheWait);
    QVERIFY2(waited.elapsed() < 1000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY2(run.scripted().messages().isEmpty(), qPrintable(run.scripted().messageTexts().join('|')));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(other.end(), 0);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2"));
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), list("B1 B2 B3"));
}

// A project database SQLite can open only for reading (as for a user whom only its owner lets write):
// the save says so in plain words, after the question where the project changed, and the changes wait
// in the working copy for a save once the file may be written.
void TestProjectSave::projectSQLiteOpensOnlyForReading()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    QCOMPARE(test::sqliteClient(project, test::sampleCommit(9, QStringLiteral("X9"))), QStringList());
    // The immutable attribute keeps root from writing too, where the permission bits would not.
    const auto chattr = [&](const char* flag) {
        return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), project}) == 0;
    };
    if (!chattr("+i"))
        QSKIP("the file system cannot make the project database immutable here");
    const auto writable = qScopeGuard([&] { chattr("-i"); });

    run.scripted().queueMessages({MsgResult::Yes, MsgResult::Ok});
    QVERIFY(!run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 2);
    QCOMPARE(run.scripted().messages().first().text,
             germanQuestion(QStringLiteral("Diese Datensätze des Projekts fehlen in der Arbeitskopie: X9.")));
    QCOMPARE(run.scripted().messages().last().text,
             QStringLiteral("VB-Error: 70\r\nZugriff verweigert: ") + QDir::toNativeSeparators(project));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 X9"));

    QVERIFY(chattr("-i"));
    run.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(run.workingCopy().save());
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
}

QTEST_GUILESS_MAIN(TestProjectSave)
#include "tst_projectsave.moc"
