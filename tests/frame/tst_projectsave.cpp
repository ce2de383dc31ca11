// The save writes into the live project database and overwrites nothing it did not copy without
// asking: another program that has the project database open goes on writing into the same file,
// another user's save or another program's commit since this run's start is named in a question,
// and the save acts on the file its connection has open.

#include "FileHash.h"
#include "FileSizeLimit.h"
#include "ProcessorWait.h"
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

#include <optional>

#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace plova;
using plova::test::fileHash;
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

// Makes a file immutable ("+i"), which holds root back too where the permission bits would not, or
// mutable again ("-i"); false where the file system cannot.
bool chattr(const char* flag, const QString& file)
{
    return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), file}) == 0;
}

// The save asks about another program's commit of X9, Yes is answered, and the write is refused,
// naming the file that may not be written; the changes stay to save.
void yesRefusedNaming(WorkingCopyFixture& run, const QString& file)
{
    run.scripted().queueMessages({MsgResult::Yes, MsgResult::Ok});
    QVERIFY(!run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 2);
    QCOMPARE(run.scripted().messages().first().text,
             germanQuestion(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: X9.")));
    QCOMPARE(run.scripted().messages().last().text,
             QStringLiteral("VB-Error: 70\r\nZugriff verweigert: ") + QDir::toNativeSeparators(file));
    QVERIFY(run.GEAENDERT());
}

struct HookReset
{
    ~HookReset()
    {
        DatabaseFile::setWhileLocked({});
        DatabaseFile::setBeforeCheck({});
        DatabaseFile::setBeforeWriteLock({});
        DatabaseFile::setAfterWriteStep({});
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
    void sampleAnotherProgramRemovedIsPutBackByYes_data();
    void sampleAnotherProgramRemovedIsPutBackByYes();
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
    void runKilledBetweenTheWriteAndItsRecord_data();
    void runKilledBetweenTheWriteAndItsRecord();
    void endOfTheSessionWhileTheSaveWaitsForALock();
    void projectSQLiteOpensOnlyForReading();
    void projectReplacedByACopyDuringTheSave_data();
    void projectReplacedByACopyDuringTheSave();
    void projectLinkPointedElsewhereWhileTheSaveWaits_data();
    void projectLinkPointedElsewhereWhileTheSaveWaits();
    void walThatMayNotBeWrittenIsNamedAfterTheQuestion();
    void lookAtTheProjectLeavesNothingBesideIt();
    void lockingStepThatFailsNamesTheFileInTheWay_data();
    void lockingStepThatFailsNamesTheFileInTheWay();
    void endOfTheSessionStopsTheWriteOverADamagedProject();
    void pageSizeIsChangedInTheUsersFolder();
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
                             ? QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: X9.")
                             : QStringLiteral("Ja ändert diese Datensätze des Projekts: B1.");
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
        << QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: B1 (ID 9).");
    QTest::newRow("vacuumed") << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2; INSERT INTO [E1] ([ID],[KEN],[KOM],"
                                                "[AKT]) VALUES (2,'B2','Sand',0); VACUUM;")
                              << QStringLiteral("Ja entfernt oder ändert keinen Datensatz des Projekts.");
    QTest::newRow("a sample another program removed")
        << QStringLiteral("DELETE FROM [E1] WHERE [ID]=2;")
        << QStringLiteral("Ja stellt diese Datensätze im Projekt wieder her: B2.");
    QTest::newRow("six samples added and one under the typed one's number")
        << QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (3,'O3',0),(4,'X4',0),(5,'X5',0),(6,'X6',0),"
                          "(7,'X7',0),(8,'X8',0),(9,'X9',0);")
        << QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: O3 (ersetzt durch B3), X4, X5, X6, X7 und 2 "
                          "weitere.");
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

// A sample another program removed from the project, which the working copy still holds: the question
// says that Yes puts it back, and Yes does, whether the project held it when this run copied it, when
// it last saved, or when the interrupted run whose working copy is taken up copied it. The sample the
// user typed meanwhile is the working copy's own and is not said to be put back.
void TestProjectSave::sampleAnotherProgramRemovedIsPutBackByYes_data()
{
    QTest::addColumn<QString>("since");
    QTest::newRow("the start") << QStringLiteral("start");
    QTest::newRow("the last save") << QStringLiteral("save");
    QTest::newRow("the start of an interrupted run") << QStringLiteral("interrupted");
}

void TestProjectSave::sampleAnotherProgramRemovedIsPutBackByYes()
{
    QFETCH(QString, since);
    std::shared_ptr<QTemporaryDir> suite;
    std::optional<WorkingCopyFixture> run(std::in_place);
    suite = run->suite();
    QVERIFY(run->start());
    QString removed = QStringLiteral("B2");
    if (since == QLatin1String("save")) {
        run->addSample(QStringLiteral("B3"));
        QVERIFY(run->workingCopy().save());
        removed = QStringLiteral("B3");
    }
    run->addSample(QStringLiteral("B4"));
    if (since == QLatin1String("interrupted")) {
        // Ends without the shutdown: the working copy stays, as a killed run leaves it.
        run.reset();
        run.emplace(suite);
        run->scripted().queueMessage(MsgResult::Yes);
        QVERIFY(run->start());
        QCOMPARE(run->scripted().messages().size(), 1);
    }
    const QString project = run->projectDatabase();
    QCOMPARE(test::sqliteClient(project, QStringLiteral("DELETE FROM [E1] WHERE [KEN]='%1';").arg(removed)),
             QStringList());
    const qsizetype asked = run->scripted().messages().size();

    run->scripted().queueMessage(MsgResult::Yes);
    QVERIFY(run->workingCopy().save());
    QCOMPARE(run->scripted().messages().size(), asked + 1);
    const MessageRequest question = run->scripted().messages().last();
    QCOMPARE(question.text,
             germanQuestion(QStringLiteral("Ja stellt diese Datensätze im Projekt wieder her: %1.").arg(removed)));
    QCOMPARE(question.defaultButton, 1);
    QCOMPARE(test::sqliteClient(project, kens),
             since == QLatin1String("save") ? list("B1 B2 B3 B4") : list("B1 B2 B4"));
    QVERIFY(!run->GEAENDERT());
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

// What Yes does to each sample named, what costs another most first: the samples it removes (those
// whose record number the working copy gives another sample, with the one that takes their place,
// then those the working copy lacks), then those it changes, then those another removed that it puts
// back; a few named in each line, then counted.
void TestProjectSave::questionNamesAFewSamplesThenCounts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("replaced"); // "project>copy"
    QTest::addColumn<QStringList>("differing");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("restored");
    const QString english =
        QStringLiteral("Project P1 was changed by another user or program since the start or the last save!\r\n%1\r\n"
                       "Do you want to overwrite the project with the working copy all the same?");
    const QString unreadable = QStringLiteral("Die Datenbank /p/P1/PLOVA.mdb ist beschädigt oder keine Datenbank.\r\n"
                                              "SQLite: file is not a database");
    const QStringList none;
    QTest::newRow("five, German") << 3 << list("X1 X2 X3 X4 X5") << none << none << false << QString()
                                  << germanQuestion(QStringLiteral(
                                         "Ja entfernt diese Datensätze aus dem Projekt: X1, X2, X3, X4, X5."))
                                  << none;
    QTest::newRow("seven, German") << 3 << list("X1 X2 X3 X4 X5 X6 X7") << none << none << false << QString()
                                   << germanQuestion(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: X1, "
                                                                    "X2, X3, X4, X5 und 2 weitere."))
                                   << none;
    QTest::newRow("seven, English")
        << 1 << list("X1 X2 X3 X4 X5 X6 X7") << none << none << false << QString()
        << english.arg(QStringLiteral("Yes removes these samples from the project: X1, X2, X3, X4, X5 and 2 more."))
        << none;
    QTest::newRow("replaced, German") << 3 << none << list("AX1>BX1") << none << false << QString()
                                      << germanQuestion(QStringLiteral(
                                             "Ja entfernt diese Datensätze aus dem Projekt: AX1 (ersetzt durch BX1)."))
                                      << none;
    QTest::newRow("replaced, English") << 1 << none << list("AX1>BX1") << none << false << QString()
                                       << english.arg(QStringLiteral(
                                              "Yes removes these samples from the project: AX1 (replaced by BX1)."))
                                       << none;
    QTest::newRow("missing, replaced and differing, German")
        << 3 << list("X1 X2 X3 X4") << list("AX1>BX1 AX2>B3_(ID_4)") << list("B1") << false << QString()
        << germanQuestion(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: AX1 (ersetzt durch BX1), AX2 "
                                         "(ersetzt durch B3 (ID 4)), X1, X2, X3 und 1 weitere.\r\n"
                                         "Ja ändert diese Datensätze des Projekts: B1."))
        << none;
    QTest::newRow("differing, German")
        << 3 << none << none << QStringList{QStringLiteral("B1"), QStringLiteral("B3 (ID 3)"), QStringLiteral("ID 7")}
        << false << QString()
        << germanQuestion(QStringLiteral("Ja ändert diese Datensätze des Projekts: B1, B3 (ID 3), ID 7.")) << none;
    QTest::newRow("six differing, English")
        << 1 << none << none << list("B1 B2 B3 B4 B5 B6") << false << QString()
        << english.arg(QStringLiteral("Yes changes these samples of the project: B1, B2, B3, B4, B5 and 1 more."))
        << none;
    QTest::newRow("missing and differing, German")
        << 3 << list("X1 X2 X3 X4 X5 X6") << none << list("B1 B2 B3 B4 B5 B6 B7 B8") << false << QString()
        << germanQuestion(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: X1, X2, X3, X4, X5 und 1 "
                                         "weitere.\r\n"
                                         "Ja ändert diese Datensätze des Projekts: B1, B2, B3, B4, B5 und 3 weitere."))
        << none;
    QTest::newRow("missing, replaced and differing, English")
        << 1 << list("X9") << list("AX1>B3_(ID_3)") << list("B2") << false << QString()
        << english.arg(QStringLiteral("Yes removes these samples from the project: AX1 (replaced by B3 (ID 3)), X9.\r\n"
                                      "Yes changes these samples of the project: B2."))
        << none;
    QTest::newRow("six missing and one replaced, German")
        << 3 << list("X1 X2 X3 X4 X5 X6") << list("B00>A0") << none << false << QString()
        << germanQuestion(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: B00 (ersetzt durch A0), X1, "
                                         "X2, X3, X4 und 2 weitere."))
        << none;
    QTest::newRow("put back, German") << 3 << none << none << none << false << QString()
                                      << germanQuestion(
                                             QStringLiteral("Ja stellt diese Datensätze im Projekt wieder her: B2."))
                                      << list("B2");
    QTest::newRow("put back, English") << 1 << none << none << none << false << QString()
                                       << english.arg(
                                              QStringLiteral("Yes restores these samples in the project: B2, ID 7."))
                                       << list("B2 ID_7");
    QTest::newRow("removed, changed and put back, German")
        << 3 << list("X1") << list("AX1>BX1") << list("B1") << false << QString()
        << germanQuestion(
               QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: AX1 (ersetzt durch BX1), X1.\r\n"
                              "Ja ändert diese Datensätze des Projekts: B1.\r\n"
                              "Ja stellt diese Datensätze im Projekt wieder her: B2, B4, B5, B6, B7 und 2 "
                              "weitere."))
        << list("B2 B4 B5 B6 B7 B8 B9");
    QTest::newRow("changed and put back, English")
        << 1 << none << none << list("B1") << false << QString()
        << english.arg(QStringLiteral("Yes changes these samples of the project: B1.\r\n"
                                      "Yes restores these samples in the project: B2."))
        << list("B2");
    QTest::newRow("none, German") << 3 << none << none << none << false << QString()
                                  << germanQuestion(QStringLiteral("Ja entfernt oder ändert keinen Datensatz des "
                                                                   "Projekts."))
                                  << none;
    QTest::newRow("none, English") << 1 << none << none << none << false << QString()
                                   << english.arg(QStringLiteral("Yes removes or changes no sample of the project."))
                                   << none;
    QTest::newRow("absent, German") << 3 << none << none << none << true << QString()
                                    << germanQuestion(
                                           QStringLiteral("Die Projektdatenbank /p/P1/PLOVA.mdb ist nicht vorhanden."))
                                    << none;
    QTest::newRow("absent, English") << 1 << none << none << none << true << QString()
                                     << english.arg(QStringLiteral("The project database /p/P1/PLOVA.mdb does not "
                                                                   "exist."))
                                     << none;
    QTest::newRow("unreadable, German")
        << 3 << none << none << none << false << unreadable
        << germanQuestion(QStringLiteral("Die Projektdatenbank /p/P1/PLOVA.mdb kann nicht gelesen werden:\r\n") +
                          unreadable)
        << none;
    QTest::newRow("unreadable, English")
        << 1 << none << none << none << false << unreadable
        << english.arg(QStringLiteral("The project database /p/P1/PLOVA.mdb cannot be read:\r\n") + unreadable) << none;
}

void TestProjectSave::questionNamesAFewSamplesThenCounts()
{
    QFETCH(int, language);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, replaced);
    QFETCH(QStringList, differing);
    QFETCH(bool, absent);
    QFETCH(QString, unreadable);
    QFETCH(QString, text);
    QFETCH(QStringList, restored);
    WorkingCopy::ProjectFindings found{missing, {}, differing, absent, unreadable, {}};
    for (const QString& name : restored)
        found.restored << QString(name).replace(QLatin1Char('_'), QLatin1Char(' '));
    for (const QString& pair : replaced) {
        const QStringList names = QString(pair).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char('>'));
        found.replaced << WorkingCopy::ProjectFindings::Replaced{names.at(0), names.at(1)};
    }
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
             germanQuestion(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: O3 (ersetzt durch T3).")));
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
             germanQuestion(QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: X9.")));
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
// working copy said so: as the write's last step commits the copy (the record then is as that step
// found it), inside the write once its last step has committed, or after the write. The record already
// named what was being written before the step that commits it began, so the run taken up again
// ("Ja") finds the project as it left it and saves without a question.
void TestProjectSave::runKilledBetweenTheWriteAndItsRecord_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("as the last step commits") << QStringLiteral("as the last step commits");
    QTest::newRow("inside the write, after its last step") << QStringLiteral("after the last step");
    QTest::newRow("after the write") << QStringLiteral("after the write");
}

void TestProjectSave::runKilledBetweenTheWriteAndItsRecord()
{
    QFETCH(QString, moment);
    HookReset reset;
    std::shared_ptr<QTemporaryDir> suite;
    {
        WorkingCopyFixture run;
        suite = run.suite();
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        // The process ends here as a kill would end it: nothing after this point runs.
        const auto kill = [&] {
            run.env().requestStop();
            throw VbError(ErrorNumber::None);
        };
        bool killed = false;
        if (moment == QLatin1String("as the last step commits")) {
            // More than one step of pages, and not so much that the save offers the compaction.
            run.pad(9000000);
            const QString record = WorkingCopy::stateRecordPath(run.workingCopyPath());
            std::optional<QByteArray> beforeTheLastStep;
            DatabaseFile::setAfterWriteStep([&](const QString&, bool last) {
                QFile file(record);
                if (!last) {
                    beforeTheLastStep = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                    return;
                }
                // Killed as the commit went in: what happened after the step began is not there.
                QVERIFY(beforeTheLastStep.has_value());
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(*beforeTheLastStep);
                file.close();
                killed = true;
                kill();
            });
        } else if (moment == QLatin1String("after the last step")) {
            DatabaseFile::setAfterWriteStep([&](const QString&, bool last) {
                if (last) {
                    killed = true;
                    kill();
                }
            });
        } else {
            WorkingCopy::setAfterProjectWritten([&] {
                killed = true;
                kill();
            });
        }
        QVERIFY(!run.workingCopy().save());
        QVERIFY(killed);
        DatabaseFile::setAfterWriteStep({});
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
    test::OwnClock waited;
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
    QVERIFY2(waited.elapsed() < 1000, qPrintable(waited.said()));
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
    if (!chattr("+i", project))
        QSKIP("the file system cannot make the project database immutable here");
    const auto writable = qScopeGuard([&] { chattr("-i", project); });

    yesRefusedNaming(run, project);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 X9"));

    QVERIFY(chattr("-i", project));
    run.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(run.workingCopy().save());
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
}

// A backup tool or a restore puts a copy of the project in its place by a rename (cp PLOVA.mdb x;
// another program adds X9 to x; mv x PLOVA.mdb), in WAL and in rollback-journal mode: while the save
// waits for another program's write lock (which that program then lets go), once the save has found
// the path naming the file it locked, while the save's pages go in, or after its last page, once the
// commit went in. The save's connection is then left on a file without a name. The save claims no
// write into it and lets nothing of its write reach the file put in place (in WAL mode its commit goes
// into the -wal, which keeps its name and which that file would read as its own): it asks about the
// file the path names now, Yes writes the working copy into that one, and No keeps X9 there and the
// changes in the working copy, to be saved.
void TestProjectSave::projectReplacedByACopyDuringTheSave_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("yes");
    for (const char* mode : {"WAL", "DELETE"}) {
        for (const char* moment : {"while the save waits", "once the save has found the path naming its file",
                                   "while the pages go in", "after the last page"}) {
            for (const bool yes : {true, false})
                QTest::addRow("%s, %s, %s", mode, moment, yes ? "yes" : "no")
                    << QString::fromLatin1(mode) << QString::fromLatin1(moment) << yes;
        }
    }
}

void TestProjectSave::projectReplacedByACopyDuringTheSave()
{
    QFETCH(QString, mode);
    QFETCH(QString, moment);
    QFETCH(bool, yes);
    HookReset reset;
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA journal_mode=%1").arg(mode)),
             QStringList{mode.toLower()});
    // The copy is made and changed by other programs, which open and close the file as a backup tool
    // does; it is put in place at the moment.
    const QString copy = project + QStringLiteral(".x");
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {project, copy}), 0);
    QCOMPARE(test::sqliteClient(copy, test::sampleCommit(9, QStringLiteral("X9"))), QStringList());
    bool replaced = false;
    const auto replace = [&] {
        replaced = true;
        QCOMPARE(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(project).constData()), 0);
    };
    std::unique_ptr<test::SqliteClientSession> other;
    if (moment == QLatin1String("while the pages go in")) {
        // More than one step of pages, and not so much that the save offers the compaction.
        run.pad(9000000);
        DatabaseFile::setAfterWriteStep([&](const QString&, bool last) {
            if (!replaced && !last)
                replace();
        });
    } else if (moment == QLatin1String("after the last page")) {
        DatabaseFile::setAfterWriteStep([&](const QString&, bool last) {
            if (!replaced && last)
                replace();
        });
    } else if (moment == QLatin1String("while the save waits")) {
        // A program that waits for a lock as programs do, so that it can commit while the save looks.
        other =
            std::make_unique<test::SqliteClientSession>(project, QStringLiteral(".timeout 10000\nBEGIN IMMEDIATE;"));
        QVERIFY2(other->isReady(), other->output().constData());
        DatabaseFile::setBeforeWriteLock([&](const QString&) {
            if (replaced)
                return;
            replace();
            other->send(QStringLiteral("COMMIT;"));
        });
    } else {
        DatabaseFile::setWhileLocked([&](const QString&) {
            if (!replaced)
                replace();
        });
    }

    run.scripted().queueMessage(yes ? MsgResult::Yes : MsgResult::No);
    QCOMPARE(run.workingCopy().save(), yes);
    QVERIFY(replaced);
    DatabaseFile::setAfterWriteStep({});
    QVERIFY2(run.scripted().messages().size() == 1, qPrintable(run.scripted().messageTexts().join('|')));
    const MessageRequest asked = run.scripted().messages().first();
    QVERIFY2(asked.text.startsWith(QStringLiteral("Projekt P1 wurde seit dem Start oder dem letzten Speichern")),
             qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("X9")), qPrintable(asked.text));
    QCOMPARE(asked.defaultButton, 1);
    QCOMPARE(run.GEAENDERT(), !yes);
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), list("B1 B2 B3"));
    if (other)
        QCOMPARE(other->end(), 0);
    if (yes) {
        QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
        QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
        // What Yes wrote is what the next save expects.
        run.addSample(QStringLiteral("B4"));
        QVERIFY(run.workingCopy().save());
        QCOMPARE(run.scripted().messages().size(), 1);
        QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3 B4"));
    } else {
        QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 X9"));
        QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
    }
    QCOMPARE(QDir(run.projectFolder()).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files),
             QStringList());
}

// The project database is reached through a link, of the file itself or of the project folder, and
// another program points that link at another copy of the project (one in which X9 was added) while
// the save waits for its write lock, in WAL and in rollback-journal mode. The path the user's project
// names now names another file than the one the save locked: the save asks about that file, as about
// a file put in the project's place. No keeps X9 there and the typed sample in the working copy, to be
// saved; Yes writes it into that file, which the next save then expects. The copy the link named
// before gets nothing either way.
void TestProjectSave::projectLinkPointedElsewhereWhileTheSaveWaits_data()
{
    QTest::addColumn<bool>("folderLink");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("yes");
    for (const bool folderLink : {false, true}) {
        for (const char* mode : {"WAL", "DELETE"}) {
            for (const bool yes : {true, false})
                QTest::addRow("%s, %s, %s", folderLink ? "a link of the project folder" : "a link of the file", mode,
                              yes ? "yes" : "no")
                    << folderLink << QString::fromLatin1(mode) << yes;
        }
    }
}

void TestProjectSave::projectLinkPointedElsewhereWhileTheSaveWaits()
{
    QFETCH(bool, folderLink);
    QFETCH(QString, mode);
    QFETCH(bool, yes);
    HookReset reset;
    WorkingCopyFixture run;
    const QString project = run.projectDatabase();
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA journal_mode=%1").arg(mode)),
             QStringList{mode.toLower()});
    // The project folder's content, or its database, lives elsewhere, in the folder `first`; `second`
    // gets a copy of the database.
    const QString shared = run.suiteFolder() + QStringLiteral("/share");
    const QString first = shared + QStringLiteral("/first");
    const QString second = shared + QStringLiteral("/second");
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QDir().mkpath(second));
    const QString link = folderLink ? run.projectFolder() : project;
    if (folderLink) {
        QVERIFY(QDir().rename(run.projectFolder(), first));
        QVERIFY(QFile::link(first, link));
    } else {
        QVERIFY(QDir().mkpath(first));
        QVERIFY(QFile::rename(project, first + QStringLiteral("/PLOVA.mdb")));
        QVERIFY(QFile::link(first + QStringLiteral("/PLOVA.mdb"), link));
    }
    const QString firstDatabase = first + QStringLiteral("/PLOVA.mdb");
    const QString secondDatabase = second + QStringLiteral("/PLOVA.mdb");
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    QVERIFY(QFile::copy(firstDatabase, secondDatabase));
    QCOMPARE(test::sqliteClient(secondDatabase, test::sampleCommit(9, QStringLiteral("X9"))), QStringList());

    // A program that waits for a lock as programs do holds the project's write lock, and lets it go
    // once the link names the second copy.
    test::SqliteClientSession other(project, QStringLiteral(".timeout 10000\nBEGIN IMMEDIATE;"));
    QVERIFY2(other.isReady(), other.output().constData());
    bool pointed = false;
    DatabaseFile::setBeforeWriteLock([&](const QString&) {
        if (pointed)
            return;
        pointed = true;
        const QString next = link + QStringLiteral(".next");
        QVERIFY(QFile::link(folderLink ? second : secondDatabase, next));
        QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(link).constData()), 0);
        other.send(QStringLiteral("COMMIT;"));
    });

    run.scripted().queueMessage(yes ? MsgResult::Yes : MsgResult::No);
    QCOMPARE(run.workingCopy().save(), yes);
    QVERIFY(pointed);
    QVERIFY2(run.scripted().messages().size() == 1, qPrintable(run.scripted().messageTexts().join('|')));
    const MessageRequest asked = run.scripted().messages().first();
    QVERIFY2(asked.text.contains(QStringLiteral("X9")), qPrintable(asked.text));
    QCOMPARE(asked.defaultButton, 1);
    QCOMPARE(other.end(), 0);
    QCOMPARE(run.GEAENDERT(), !yes);
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), list("B1 B2 B3"));
    QCOMPARE(test::sqliteClient(firstDatabase, kens), list("B1 B2"));
    QCOMPARE(test::sqliteClient(project, kens), yes ? list("B1 B2 B3") : list("B1 B2 X9"));
    QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
    if (yes) {
        run.addSample(QStringLiteral("B4"));
        QVERIFY2(run.workingCopy().save(), qPrintable(run.scripted().messageTexts().join('|')));
        QCOMPARE(run.scripted().messages().size(), 1);
        QCOMPARE(test::sqliteClient(secondDatabase, kens), list("B1 B2 B3 B4"));
    }
}

// Another user's program keeps the project open in WAL mode with a commit its -wal alone holds, and
// this user may not write that -wal (here it is made immutable, which holds root back too): the save
// asks about the commit first, and Yes is refused naming the -wal, not the database. The changes stay
// in the working copy.
void TestProjectSave::walThatMayNotBeWrittenIsNamedAfterTheQuestion()
{
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    const QString wal = project + QStringLiteral("-wal");
    test::SqliteClientSession other(project, test::walCommit(9, QStringLiteral("X9")));
    QVERIFY2(other.isReady(), other.output().constData());
    if (!chattr("+i", wal))
        QSKIP("the file system cannot make the -wal immutable here");
    auto writable = qScopeGuard([&] { chattr("-i", wal); });

    yesRefusedNaming(run, wal);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), list("B1 B2 B3"));

    QVERIFY(chattr("-i", wal));
    writable.dismiss();
    QCOMPARE(other.end(), 0);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 X9"));
    run.scripted().queueMessage(MsgResult::Yes);
    QVERIFY(run.workingCopy().save());
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
}

// A project in WAL mode that no other program has open has no -wal and -shm beside it. The save's
// look at it and the comparison for its question leave none there either, asked and answered either
// way.
void TestProjectSave::lookAtTheProjectLeavesNothingBesideIt()
{
    for (const bool yes : {false, true}) {
        WorkingCopyFixture run;
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        const QString project = run.projectDatabase();
        test::sqliteClient(project, test::walCommit(9, QStringLiteral("X9")));
        const QStringList beside = QDir(run.projectFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(beside.filter(QStringLiteral("PLOVA.mdb")), QStringList{QStringLiteral("PLOVA.mdb")});

        run.scripted().queueMessage(yes ? MsgResult::Yes : MsgResult::No);
        QCOMPARE(run.workingCopy().save(), yes);
        QCOMPARE(run.scripted().messages().size(), 1);
        QCOMPARE(QDir(run.projectFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
        QCOMPARE(test::sqliteClient(project, kens), yes ? list("B1 B2 B3") : list("B1 B2 X9"));
    }
}

// Another program leaves a folder where SQLite keeps the project's journal (after the start, which
// would have refused): the save's lock on the project cannot be taken. The box names the file in the
// way, the project and the record of what it holds stay as they were, and the changes are saved once
// it is gone.
void TestProjectSave::lockingStepThatFailsNamesTheFileInTheWay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("journal");
    QTest::newRow("rollback journal") << QStringLiteral("DELETE") << QStringLiteral("-journal");
    QTest::newRow("WAL") << QStringLiteral("WAL") << QStringLiteral("-wal");
}

void TestProjectSave::lockingStepThatFailsNamesTheFileInTheWay()
{
    QFETCH(QString, mode);
    QFETCH(QString, journal);
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    const QString project = run.projectDatabase();
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA journal_mode=%1").arg(mode)),
             QStringList{mode.toLower()});
    const QByteArray before = fileHash(project);
    const QString record = WorkingCopy::stateRecordPath(run.workingCopyPath());
    const QByteArray recorded = fileHash(record);
    QVERIFY(QDir().mkpath(project + journal));

    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(run.scripted().messages().first().text,
             QStringLiteral("VB-Error: 75\r\nFehler beim Zugriff auf Pfad/Datei: ") +
                 QDir::toNativeSeparators(project + journal) + QStringLiteral("\r\nan ihrer Stelle steht ein Ordner"));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(fileHash(project), before);
    // Nothing is said to be on its way into the project either.
    QCOMPARE(fileHash(record), recorded);

    QVERIFY(QDir().rmdir(project + journal));
    QVERIFY(run.workingCopy().save());
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
}

// The end of the session while the save writes the working copy over a project SQLite finds damaged
// (after Yes to the question): the write stops at its next step, no box follows, and the changes stay
// in the working copy. What was written of the copy is in a file that no program takes for a database,
// and the run taken up again ("Ja") asks and writes it over whole.
void TestProjectSave::endOfTheSessionStopsTheWriteOverADamagedProject()
{
    HookReset reset;
    std::shared_ptr<QTemporaryDir> suite;
    QString project;
    {
        WorkingCopyFixture run;
        suite = run.suite();
        QVERIFY(run.start());
        run.addSample(QStringLiteral("B3"));
        // More than one stretch of bytes.
        run.pad(2 << 20);
        project = run.projectDatabase();
        {
            QFile file(project);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.write(QByteArray(16, 'x')) == 16);
        }
        int steps = 0;
        DatabaseFile::setAfterWriteStep([&](const QString&, bool) {
            if (++steps == 1)
                run.env().requestStop();
        });
        run.scripted().queueMessage(MsgResult::Yes);
        QVERIFY(!run.workingCopy().save());
        QCOMPARE(steps, 1);
        QCOMPARE(run.scripted().messages().size(), 1);
        QVERIFY2(run.scripted().messages().first().text.contains(QStringLiteral("kann nicht gelesen werden")),
                 qPrintable(run.scripted().messages().first().text));
        QVERIFY(run.GEAENDERT());
        QCOMPARE(WorkingCopyFixture::samples(run.workingCopyPath()), list("B1 B2 B3"));
        QVERIFY2(test::sqliteClient(project, kens).join(' ').contains(QStringLiteral("not a database")),
                 qPrintable(test::sqliteClient(project, kens).join(' ')));
    }
    WorkingCopyFixture next(suite);
    next.scripted().queueMessages({MsgResult::Yes, MsgResult::Yes});
    QVERIFY(next.start());
    QVERIFY(next.workingCopy().save());
    QCOMPARE(next.scripted().messages().size(), 2);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
    QCOMPARE(test::integrityCheck(project), QStringLiteral("ok"));
}

// A project in WAL mode with pages of another size: the save's copy is given them in a new file of
// its own in the user's folder, not through SQLite's temporary folder (which may be small or full where
// the user's is not). A full user folder meanwhile is said as for the copy itself: "Datenträger voll"
// with the working copy's name.
void TestProjectSave::pageSizeIsChangedInTheUsersFolder()
{
    HookReset reset;
    WorkingCopyFixture run;
    QVERIFY(run.start());
    run.addSample(QStringLiteral("B3"));
    // More than SQLite keeps in memory of a temporary database before it writes it to a file.
    run.pad(6 << 20);
    const QString project = run.projectDatabase();
    test::sqliteClient(project, QStringLiteral("PRAGMA page_size=8192; VACUUM; PRAGMA journal_mode=WAL;"));
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA page_size")), QStringList{QStringLiteral("8192")});

    // The program that changed the project keeps it open: its -wal and -shm stand beside it.
    test::SqliteClientSession other(project, kens + QLatin1Char(';'));
    QVERIFY2(other.isReady(), other.output().constData());

    // A full user folder (a limit on the size of the files written) once the copy is made.
    std::optional<test::FileSizeLimit> full;
    DatabaseFile::setBeforeWriteLock([&](const QString&) {
        if (!full)
            full.emplace(16 << 10);
    });
    run.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(!run.workingCopy().save());
    QVERIFY(full && full->isSet());
    full.reset();
    DatabaseFile::setBeforeWriteLock({});
    QCOMPARE(run.scripted().messages().size(), 1);
    QCOMPARE(run.scripted().messages().first().text,
             QStringLiteral("VB-Error: 61\r\nDatenträger voll: ") + QDir::toNativeSeparators(run.workingCopyPath()));
    QVERIFY(run.GEAENDERT());
    QCOMPARE(saveLeftovers(QFileInfo(run.workingCopyPath()).path()), QStringList());

    // SQLite makes no temporary file while the copy is given the project's page size.
    QTemporaryDir temporary;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closed = qScopeGuard([&] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(temporary.path()).constData(), IN_CREATE) >= 0);
    char* const folder = sqlite3_mprintf("%s", QFile::encodeName(temporary.path()).constData());
    sqlite3_temp_directory = folder;
    const auto folderBack = qScopeGuard([&] {
        sqlite3_temp_directory = nullptr;
        sqlite3_free(folder);
    });
    run.scripted().queueMessage(MsgResult::Yes);
    QVERIFY2(run.workingCopy().save(), qPrintable(run.scripted().messageTexts().join('|')));
    char events[4096];
    QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
    QCOMPARE(other.end(), 0);
    QCOMPARE(test::sqliteClient(project, kens), list("B1 B2 B3"));
    QCOMPARE(test::sqliteClient(project, QStringLiteral("PRAGMA page_size")), QStringList{QStringLiteral("8192")});
}

QTEST_GUILESS_MAIN(TestProjectSave)
#include "tst_projectsave.moc"
