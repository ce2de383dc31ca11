// The export/import dialog's rules and the copy of samples between two project databases.

#include "FakeMainServices.h"
#include "ProjectFiles.h"
#include "SqliteClient.h"

#include "commands/ExpImpRules.h"
#include "commands/SampleCopier.h"
#include "frame/InstanceLock.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include "FileHash.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace plova;
using namespace plova::test;

namespace {

// A suite on files: the projects folder with the current project CUR (its database), the user's
// working copy (cnnX) under BENUTZER, another project OTHER and a folder without a database.
struct Suite
{
    QTemporaryDir dir;
    FakeMainServices main;
    QString projects;
    QString workingCopy;
    QString other;
    std::unique_ptr<Connection> otherDb;

    explicit Suite(int language = 3)
    {
        projects = dir.filePath(QStringLiteral("PROJEKTE"));
        ProjectFiles::makeProject(projects + QStringLiteral("/CUR"));
        other = ProjectFiles::makeProject(projects + QStringLiteral("/OTHER"));
        QDir().mkpath(projects + QStringLiteral("/LEER"));
        workingCopy = ProjectFiles::makeProject(dir.filePath(QStringLiteral("BENUTZER/TESTER")));
        main.setSPRACHE(language);
        main.setPROJEKT(QStringLiteral("CUR"));
        main.setPROJEKTSPFAD(projects);
        main.setXMDBPFAD(workingCopy);
        main.openX(workingCopy);
        otherDb = ProjectFiles::open(other);
    }

    Connection& cnnX() { return *main.cnnX(); }
    QString folder(const QString& name) const { return projects + QLatin1Char('/') + name; }

    // The multi-sample record as the evaluation menu leaves it.
    static void addMultiSampleRecord(Connection& db)
    {
        db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (0,'M','Mehrfachauswertung')"));
        db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (0,1)"));
        db.execute(QStringLiteral("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Vergleich')"));
    }
};

QStringList texts(const QList<ExpImpEntry>& list)
{
    QStringList result;
    for (const ExpImpEntry& entry : list)
        result << entry.text;
    return result;
}

// The rows of a list whose text begins with one of the identifications.
QList<int> rowsOf(const QList<ExpImpEntry>& list, const QStringList& kens)
{
    QList<int> rows;
    for (int i = 0; i < list.size(); ++i) {
        for (const QString& ken : kens) {
            if (list.at(i).text.startsWith(ken + QStringLiteral(" (")))
                rows << i;
        }
    }
    return rows;
}

// The sqlite3 client, as another user's tool: takes the write lock of `database`, runs `before`,
// says it holds the lock by making the file `ready`, runs `after` (statements and shell commands)
// and commits. Answers once `ready` is there.
bool holdWriteLock(QProcess& client, const QString& database, const QString& ready, const QString& before,
                   const QString& after)
{
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    if (!client.waitForStarted())
        return false;
    client.write((QStringLiteral(".timeout 20000\nBEGIN IMMEDIATE;\n") + before +
                  QStringLiteral(".shell touch '%1'\n").arg(ready) + after + QStringLiteral("COMMIT;\n.quit\n"))
                     .toUtf8());
    client.closeWriteChannel();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(ready) && waited.elapsed() < 10000)
        QTest::qWait(10);
    return QFile::exists(ready);
}

// The client has committed and ended without a complaint. The copy lets events run, so it may have
// been seen to end already.
bool committed(QProcess& client)
{
    return (client.state() == QProcess::NotRunning || client.waitForFinished(20000)) && client.exitCode() == 0 &&
           client.readAll().isEmpty();
}

void compareSample(Connection& source, qint32 sourceID, Connection& target, qint32 targetID)
{
    for (const QString& table : SampleCopier::tables()) {
        const QList<QStringList> expected = ProjectFiles::rows(source, table, sourceID);
        QCOMPARE(ProjectFiles::rows(target, table, targetID), expected);
    }
}

} // namespace

class tst_ExpImp : public QObject
{
    Q_OBJECT

private slots:
    // The rows are compared as texts of the C locale ("10.5", "True"), whatever locale the test runs
    // under; the boxes speak the language each case chooses.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void listShowsSamplesWithoutTheMultiSampleRecord();
    void captionsPerLanguage_data();
    void captionsPerLanguage();
    void exportGivesTheNextRecordNumbersInListOrder();
    void endOfTheProgramStopsTheCopyAfterTheSampleInHand();
    void importCopiesIntoTheWorkingCopy();
    void duplicateIdentification_data();
    void duplicateIdentification();
    void refusedAndEmptyFoldersKeepTheOpenProject_data();
    void refusedAndEmptyFoldersKeepTheOpenProject();
    void unreadableDatabaseKeepsTheOpenProject();
    void nothingHappensUntilADatabaseIsOpen();
    void placeholderAndRecordZeroAreNeverCopied();
    void firstSampleInAnEmptyTargetGetsOne();
    void apostrophesCopy();
    void identificationsThatLookTheSame_data();
    void identificationsThatLookTheSame();
    void failureInTheTenthTableLeavesNoPartialSample_data();
    void failureInTheTenthTableLeavesNoPartialSample();
    void rowsLeftUnderTheNewNumberAreReplaced();
    void tagAnswersOkOnlyAfterADatabaseWasOpened();
    void samplesOthersCommitMeanwhileSurvive();
    void twoExportsIntoOneTargetKeepAllSamples();
    void writeProtectedTargetIsRefusedWithOneBox_data();
    void writeProtectedTargetIsRefusedWithOneBox();
    void fullDiskNamesTheTarget_data();
    void fullDiskNamesTheTarget();
    void projectOpenForAnotherUserIsNoTarget_data();
    void projectOpenForAnotherUserIsNoTarget();
    void runsInTheRegisterAreSeenFromAnySuite_data();
    void runsInTheRegisterAreSeenFromAnySuite();
    void targetIsLookedAtInsideItsLock();
    void targetIsLookedAtBeforeEachSample_data();
    void targetIsLookedAtBeforeEachSample();
    void replacedTargetNamesTheSamplesNotInTheProject_data();
    void replacedTargetNamesTheSamplesNotInTheProject();
    void englishSessionBoxesAreEnglish_data();
    void englishSessionBoxesAreEnglish();
    void otherProjectIsOpenedAsItIs_data();
    void otherProjectIsOpenedAsItIs();
};

void tst_ExpImp::listShowsSamplesWithoutTheMultiSampleRecord()
{
    Suite s;
    Suite::addMultiSampleRecord(s.cnnX());
    ExpImpRules empty(s.main);
    QVERIFY(empty.Form_Load());
    // Only the reserved row: the placeholder alone, standing for no sample.
    QCOMPARE(texts(empty.lstIMP()), QStringList{QStringLiteral("<leer>")});
    QVERIFY(empty.lstIMP().front().isPlaceholder());

    ProjectFiles::addSample(s.cnnX(), 3, QStringLiteral("B2"), QStringLiteral("Sand"));
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("B1"), Variant::null());
    ProjectFiles::addSample(s.cnnX(), 7, QStringLiteral("M"), QStringLiteral("heißt wie die Mehrfachauswertung"));
    ProjectFiles::addSample(s.cnnX(), 9, QStringLiteral("a0"), QStringLiteral("klein"));
    const QList<ExpImpEntry> list = ExpImpRules::LISTEFUELLEN(s.cnnX());
    QCOMPARE(texts(list), QStringList({"a0 (klein)", "B1 ()", "B2 (Sand)"}));
    QCOMPARE(list.at(0).ID, 9);
    QCOMPARE(list.at(1).ID, 1);
    QCOMPARE(list.at(2).ID, 3);

    // Record 0 stays out also under another identification.
    s.cnnX().execute(QStringLiteral("UPDATE [E1] SET [KEN]='Z0' WHERE [ID]=0"));
    QCOMPARE(ExpImpRules::LISTEFUELLEN(s.cnnX()).size(), 3);
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::captionsPerLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("fraIMP");
    QTest::addColumn<QString>("fraEXP");
    QTest::addColumn<QString>("fraEXPOpened");
    QTest::addColumn<QString>("cmdSCHLIESSEN");
    QTest::newRow("English") << 1 << "Selected Projekt: CUR"
                             << "External Project"
                             << "Project OTHER"
                             << "Quit";
    QTest::newRow("German") << 3 << "Aktuelles Projekt: CUR"
                            << "Externes Projekt"
                            << "Projekt OTHER"
                            << "Schließen";
    QTest::newRow("other") << 0 << "Aktuelles Projekt #"
                           << "Externes Projekt"
                           << "Externes Projekt"
                           << "Schließen";
}

void tst_ExpImp::captionsPerLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, fraIMP);
    QFETCH(QString, fraEXP);
    QFETCH(QString, fraEXPOpened);
    QFETCH(QString, cmdSCHLIESSEN);
    Suite s(language);
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QCOMPARE(rules.startFolder(), s.projects);
    QVERIFY(!rules.isOpen());
    QCOMPARE(rules.fraIMP(), fraIMP);
    QCOMPARE(rules.fraEXP(), fraEXP);
    QCOMPARE(rules.cmdSCHLIESSEN(), cmdSCHLIESSEN);
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    QVERIFY(rules.isOpen());
    QCOMPARE(rules.fraEXP(), fraEXPOpened);
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::exportGivesTheNextRecordNumbersInListOrder()
{
    Suite s;
    Suite::addMultiSampleRecord(s.cnnX());
    ProjectFiles::addSample(s.cnnX(), 2, QStringLiteral("KB 7"), QStringLiteral("Ton, steif"), true);
    ProjectFiles::addSample(s.cnnX(), 5, QStringLiteral("KB 3"), Variant::null(), false);
    ProjectFiles::addSample(s.cnnX(), 6, QStringLiteral("KB 9"), QStringLiteral("bleibt"), false);
    ProjectFiles::addSample(*s.otherDb, 41, QStringLiteral("X1"), QStringLiteral("schon da"));
    ProjectFiles::addSample(*s.otherDb, 12, QStringLiteral("X2"), QStringLiteral("schon da"));
    const QList<QStringList> before41 = ProjectFiles::rows(*s.otherDb, QStringLiteral("E3"), 41);

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    QCOMPARE(texts(rules.lstEXP()), QStringList({"X1 (schon da)", "X2 (schon da)"}));
    QCOMPARE(texts(rules.lstIMP()), QStringList({"KB 3 ()", "KB 7 (Ton, steif)", "KB 9 (bleibt)"}));

    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"KB 7", "KB 3"}));
    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));

    // Alphabetical order of the identifications: KB 3 first.
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("KB 3")), 42);
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("KB 7")), 43);
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("KB 9")), -1);
    compareSample(s.cnnX(), 5, *s.otherDb, 42);
    compareSample(s.cnnX(), 2, *s.otherDb, 43);
    for (const QString& table : SampleCopier::tables())
        QCOMPARE(ProjectFiles::rows(*s.otherDb, table, 43).size(),
                 table == QLatin1String("E1") ? 1 : ProjectFiles::rowsOf(table));
    // The active flag and the evaluation state come along unchanged.
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT [AKT] FROM [E1] WHERE [ID]=43")).toLong(), 1);
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT [BONEU] FROM [A1] WHERE [ID]=43")).toLong(),
             s.cnnX().scalar(QStringLiteral("SELECT [BONEU] FROM [A1] WHERE [ID]=2")).toLong());
    // Nothing of the multi-sample evaluation and nothing of the samples already there changes.
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [M1]")).toLong(), 0);
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=0")).toLong(), 0);
    QCOMPARE(ProjectFiles::rows(*s.otherDb, QStringLiteral("E3"), 41), before41);

    // The target list is refilled; the source stays as it was.
    QCOMPARE(texts(rules.lstEXP()), QStringList({"KB 3 ()", "KB 7 (Ton, steif)", "X1 (schon da)", "X2 (schon da)"}));
    QCOMPARE(texts(rules.lstIMP()), QStringList({"KB 3 ()", "KB 7 (Ton, steif)", "KB 9 (bleibt)"}));
    QCOMPARE(ProjectFiles::idOf(s.cnnX(), QStringLiteral("KB 3")), 5);
}

// The program is being ended while an export runs: the sample in hand is finished whole, the next
// ones are not started.
void tst_ExpImp::endOfTheProgramStopsTheCopyAfterTheSampleInHand()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 2, QStringLiteral("KB 7"), QStringLiteral("Ton, steif"));
    ProjectFiles::addSample(s.cnnX(), 5, QStringLiteral("KB 3"), Variant::null());
    ProjectFiles::addSample(s.cnnX(), 6, QStringLiteral("KB 9"), QStringLiteral("bleibt"));
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));

    s.main.environment().requestStop();
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"KB 3", "KB 7", "KB 9"}));

    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 1);
    compareSample(s.cnnX(), 5, *s.otherDb, 1);
}

void tst_ExpImp::importCopiesIntoTheWorkingCopy()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 41, QStringLiteral("A"), QStringLiteral("da"));
    ProjectFiles::addSample(*s.otherDb, 7, QStringLiteral("Z"), QStringLiteral("zwei"));
    ProjectFiles::addSample(*s.otherDb, 8, QStringLiteral("Y"), QStringLiteral("eins"));
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    rules.cmdIMP_Click({0, 1});
    QCOMPARE(ProjectFiles::idOf(s.cnnX(), QStringLiteral("Y")), 42);
    QCOMPARE(ProjectFiles::idOf(s.cnnX(), QStringLiteral("Z")), 43);
    compareSample(*s.otherDb, 8, s.cnnX(), 42);
    compareSample(*s.otherDb, 7, s.cnnX(), 43);
    QCOMPARE(texts(rules.lstIMP()), QStringList({"A (da)", "Y (eins)", "Z (zwei)"}));
    QCOMPARE(texts(rules.lstEXP()), QStringList({"Y (eins)", "Z (zwei)"}));
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::duplicateIdentification_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("questions");
    // The target already has B and D.
    QTest::newRow("OK skips, the rest is copied")
        << QStringList({"A", "B", "C"}) << QList<MsgResult>{MsgResult::Ok} << QStringList({"A", "C"})
        << QStringList({"Datensatz B ist bereits vorhanden!"});
    QTest::newRow("OK on the last entry") << QStringList({"A", "D"}) << QList<MsgResult>{MsgResult::Ok}
                                          << QStringList({"A"}) << QStringList({"Datensatz D ist bereits vorhanden!"});
    QTest::newRow("Cancel stops, earlier copies stay")
        << QStringList({"A", "B", "C", "D"}) << QList<MsgResult>{MsgResult::Cancel} << QStringList({"A"})
        << QStringList({"Datensatz B ist bereits vorhanden!"});
    QTest::newRow("both asked") << QStringList({"B", "C", "D"}) << QList<MsgResult>{MsgResult::Ok, MsgResult::Ok}
                                << QStringList({"C"})
                                << QStringList(
                                       {"Datensatz B ist bereits vorhanden!", "Datensatz D ist bereits vorhanden!"});
}

void tst_ExpImp::duplicateIdentification()
{
    QFETCH(QStringList, selected);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, questions);
    Suite s;
    int id = 1;
    for (const char* ken : {"A", "B", "C", "D"})
        ProjectFiles::addSample(s.cnnX(), id++, QString::fromLatin1(ken), QStringLiteral("hier"));
    ProjectFiles::addSample(*s.otherDb, 20, QStringLiteral("B"), QStringLiteral("dort"));
    // Identifications compare without regard to letter case, as the database sorts them.
    ProjectFiles::addSample(*s.otherDb, 21, QStringLiteral("d"), QStringLiteral("dort"));
    s.otherDb->execute(QStringLiteral("UPDATE [E1] SET [KEN]='D' WHERE [ID]=21"));
    const QString before = ProjectFiles::counts(*s.otherDb);

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    for (MsgResult answer : answers)
        s.main.scripted().queueMessage(answer);
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), selected));

    QCOMPARE(s.main.scripted().messageTexts(), questions);
    for (const MessageRequest& box : s.main.scripted().messages()) {
        QCOMPARE(box.title, QStringLiteral("PLOVA"));
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.icon, MsgIcon::Warning);
    }
    QVERIFY(!s.main.scripted().unexpected());
    QCOMPARE(s.main.scripted().pendingAnswers(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QStringList inTarget;
    for (const char* ken : {"A", "C"}) {
        if (ProjectFiles::idOf(*s.otherDb, QString::fromLatin1(ken)) > 0)
            inTarget << QString::fromLatin1(ken);
    }
    QCOMPARE(inTarget, copied);
    // The samples already there are untouched; new ones follow the highest number.
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT [KOM] FROM [E1] WHERE [ID]=20")).toString(),
             QStringLiteral("dort"));
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 2 + copied.size());
    if (!copied.isEmpty())
        QCOMPARE(ProjectFiles::idOf(*s.otherDb, copied.first()), 22);
    if (copied.isEmpty())
        QCOMPARE(ProjectFiles::counts(*s.otherDb), before);
}

void tst_ExpImp::refusedAndEmptyFoldersKeepTheOpenProject_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("working copy") << "BENUTZER";
    QTest::newRow("current project") << "CUR";
    QTest::newRow("current project by another path") << "LINK";
    QTest::newRow("no database") << "LEER";
}

void tst_ExpImp::refusedAndEmptyFoldersKeepTheOpenProject()
{
    QFETCH(QString, folder);
    Suite s;
    ProjectFiles::addSample(*s.otherDb, 1, QStringLiteral("X"), QStringLiteral("dort"));
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("W"), QStringLiteral("Arbeitskopie"));
    QVERIFY(QFile::link(s.folder(QStringLiteral("CUR")), s.folder(QStringLiteral("LINK"))));
    // The project's own database, as the working copy is copied back into it.
    {
        auto project = ProjectFiles::open(s.folder(QStringLiteral("CUR")) + QStringLiteral("/PLOVA.mdb"));
        ProjectFiles::addSample(*project, 1, QStringLiteral("P"), QStringLiteral("Projekt"));
    }
    const QString path =
        folder == QLatin1String("BENUTZER") ? s.dir.filePath(QStringLiteral("BENUTZER/TESTER")) : s.folder(folder);

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    Connection* opened = rules.external();
    QVERIFY(rules.dirEXP_Change(path));
    QVERIFY(rules.lstEXP().isEmpty());
    QVERIFY(rules.isOpen());
    QCOMPARE(rules.external(), opened);
    QCOMPARE(rules.external()->filePath(), s.other);
    QCOMPARE(rules.fraEXP(), QStringLiteral("Projekt OTHER"));
    QVERIFY(!s.main.scripted().unexpected());

    // The open project stays the target of an export.
    rules.cmdEXP_Click({0});
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("W")), 2);
    QCOMPARE(texts(rules.lstEXP()), QStringList({"W (Arbeitskopie)", "X (dort)"}));
}

void tst_ExpImp::unreadableDatabaseKeepsTheOpenProject()
{
    Suite s;
    const QString broken = s.folder(QStringLiteral("KAPUTT"));
    QDir().mkpath(broken);
    {
        QFile file(broken + QStringLiteral("/PLOVA.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keine Datenbank");
    }
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    s.main.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(rules.dirEXP_Change(broken));
    QCOMPARE(s.main.scripted().messages().size(), 1);
    const MessageRequest& box = s.main.scripted().lastMessage();
    QVERIFY2(box.text.startsWith(QStringLiteral("VB-Error: 3000\r\n")), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("PLOVA"));
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(box.buttons, MsgButtons::OkCancel);
    QCOMPARE(rules.external()->filePath(), s.other);
    QVERIFY(rules.external()->isOpen());
    QVERIFY(rules.lstEXP().isEmpty());
}

void tst_ExpImp::nothingHappensUntilADatabaseIsOpen()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("hier"));
    s.main.setTag(QStringLiteral("vorher"));
    {
        ExpImpRules rules(s.main);
        QVERIFY(rules.Form_Load());
        QVERIFY(!rules.isOpen());
        QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("LEER"))));
        QVERIFY(!rules.isOpen());
        rules.cmdEXP_Click({0});
        rules.cmdIMP_Click({0});
        QCOMPARE(texts(rules.lstIMP()), QStringList{QStringLiteral("A (hier)")});
        QVERIFY(rules.lstEXP().isEmpty());
        QVERIFY(s.main.scripted().messages().isEmpty());
        rules.Form_Unload();
    }
    QCOMPARE(s.main.tag(), QStringLiteral("vorher"));
    QCOMPARE(ProjectFiles::counts(*s.otherDb), ProjectFiles::counts(*ProjectFiles::open(
                                                   ProjectFiles::makeProject(s.dir.filePath(QStringLiteral("NEU"))))));
}

void tst_ExpImp::placeholderAndRecordZeroAreNeverCopied()
{
    Suite s;
    Suite::addMultiSampleRecord(*s.otherDb);
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    QCOMPARE(texts(rules.lstEXP()), QStringList{QStringLiteral("<leer>")});
    QCOMPARE(texts(rules.lstIMP()), QStringList{QStringLiteral("<leer>")});
    const QString before = ProjectFiles::counts(s.cnnX());
    rules.cmdIMP_Click({0});
    QCOMPARE(ProjectFiles::counts(s.cnnX()), before);

    // Nor when the copier is asked for it directly.
    SampleCopier copier(s.main.dialogs(), QStringLiteral("PLOVA"));
    QVERIFY(copier.KOPIEREN(*s.otherDb, {0}, s.cnnX()).isEmpty());
    QCOMPARE(ProjectFiles::counts(s.cnnX()), before);
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::firstSampleInAnEmptyTargetGetsOne()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 17, QStringLiteral("B"), QStringLiteral("zwei"));
    ProjectFiles::addSample(s.cnnX(), 30, QStringLiteral("A"), QStringLiteral("eins"));
    SampleCopier copier(s.main.dialogs(), QStringLiteral("PLOVA"));
    const QList<SampleCopier::Copied> copied = copier.KOPIEREN(s.cnnX(), {30, 17}, *s.otherDb);
    QCOMPARE(copied.size(), 2);
    QCOMPARE(copied.at(0).targetID, 1);
    QCOMPARE(copied.at(1).targetID, 2);
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), 1);
    // Beside the multi-sample record alone the next number is 1 as well.
    Suite t;
    Suite::addMultiSampleRecord(*t.otherDb);
    ProjectFiles::addSample(t.cnnX(), 5, QStringLiteral("C"), QStringLiteral("drei"));
    SampleCopier again(t.main.dialogs(), QStringLiteral("PLOVA"));
    QCOMPARE(again.KOPIEREN(t.cnnX(), {5}, *t.otherDb).front().targetID, 1);
}

void tst_ExpImp::apostrophesCopy()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("O'Neil"), QStringLiteral("Ton's \"grau\""));
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    rules.cmdEXP_Click({0});
    QVERIFY2(s.main.scripted().messages().isEmpty(), qPrintable(s.main.scripted().messageTexts().join('\n')));
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("O'Neil")), 1);
    compareSample(s.cnnX(), 1, *s.otherDb, 1);
    // The second time it is found as already there.
    s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click({0});
    QCOMPARE(s.main.scripted().messageTexts(), QStringList{QStringLiteral("Datensatz O'Neil ist bereits vorhanden!")});
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 1);
}

// A sample whose identification differs from one in the target only by the blanks around it, by the
// case of its letters, umlauts included, by characters that show nothing or by a space for a blank, is
// already there.
void tst_ExpImp::identificationsThatLookTheSame_data()
{
    QTest::addColumn<QString>("inTarget");
    QTest::addColumn<QString>("exported");
    QTest::addColumn<bool>("same");
    QTest::newRow("blanks and case") << "DBL"
                                     << " dbl " << true;
    QTest::newRow("umlauts") << QStringLiteral("ÄRGER") << QStringLiteral("ärger") << true;
    QTest::newRow("target with blanks") << " Öl " << QStringLiteral("öL") << true;
    QTest::newRow("combining grapheme joiner") << "EN1" << QStringLiteral("EN1\u034F") << true;
    QTest::newRow("target with a variation selector") << QStringLiteral("EN1\uFE0F") << "en1" << true;
    QTest::newRow("no-break space") << "EN 1" << QStringLiteral("EN\u00A01") << true;
    QTest::newRow("another one") << "DBL"
                                 << "DBL2" << false;
}

void tst_ExpImp::identificationsThatLookTheSame()
{
    QFETCH(QString, inTarget);
    QFETCH(QString, exported);
    QFETCH(bool, same);
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 1, exported, QStringLiteral("hier"));
    ProjectFiles::addSample(*s.otherDb, 7, inTarget, QStringLiteral("dort"));
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    if (same)
        s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click({0});
    QVERIFY(!s.main.scripted().unexpected());
    QCOMPARE(s.main.scripted().messageTexts(),
             same ? QStringList{QStringLiteral("Datensatz ") + exported + QStringLiteral(" ist bereits vorhanden!")}
                  : QStringList{});
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), same ? 1 : 2);
}

void tst_ExpImp::failureInTheTenthTableLeavesNoPartialSample_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::newRow("OK goes on with the next sample") << MsgResult::Ok;
    QTest::newRow("Cancel stops") << MsgResult::Cancel;
}

void tst_ExpImp::failureInTheTenthTableLeavesNoPartialSample()
{
    QFETCH(MsgResult, answer);
    QCOMPARE(SampleCopier::tables().at(9), QStringLiteral("G2_1"));
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("mit Linien"));
    ProjectFiles::addSample(s.cnnX(), 2, QStringLiteral("B"), QStringLiteral("ohne Linien"), false,
                            {"E2", "E3", "A1", "G0"});
    ProjectFiles::addSample(*s.otherDb, 7, QStringLiteral("X"), QStringLiteral("dort"));
    s.otherDb->execute(QStringLiteral("CREATE TRIGGER [kaputt] BEFORE INSERT ON [G2_1] "
                                      "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"));
    const QString before = ProjectFiles::counts(*s.otherDb);

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    s.main.scripted().queueMessage(answer);
    rules.cmdEXP_Click({0, 1});

    QCOMPARE(s.main.scripted().messages().size(), 1);
    const MessageRequest& box = s.main.scripted().lastMessage();
    QVERIFY2(box.text.startsWith(QStringLiteral("VB-Error: 3000\r\n")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Platte voll")), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("Export/Import"));
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(box.buttons, MsgButtons::OkCancel);

    // Nothing of A: not its E1 row, not the rows of the nine tables before the failing one.
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), -1);
    if (answer == MsgResult::Ok) {
        QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("B")), 8);
        compareSample(s.cnnX(), 2, *s.otherDb, 8);
    } else {
        QCOMPARE(ProjectFiles::counts(*s.otherDb), before);
    }
    QCOMPARE(s.otherDb->transactionLevel(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::rowsLeftUnderTheNewNumberAreReplaced()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 3, QStringLiteral("A"), QStringLiteral("neu"));
    ProjectFiles::addSample(*s.otherDb, 10, QStringLiteral("X"), QStringLiteral("dort"));
    // A sample deleted from the target left its rows under 11, the number the copy takes.
    ProjectFiles::addSample(*s.otherDb, 11, QStringLiteral("GELOESCH"), QStringLiteral("weg"));
    s.otherDb->execute(QStringLiteral("DELETE FROM [E1] WHERE [ID]=11"));
    SampleCopier copier(s.main.dialogs(), QStringLiteral("PLOVA"));
    QCOMPARE(copier.KOPIEREN(s.cnnX(), {3}, *s.otherDb).front().targetID, 11);
    compareSample(s.cnnX(), 3, *s.otherDb, 11);
    compareSample(*s.otherDb, 10, *s.otherDb, 10);
}

void tst_ExpImp::tagAnswersOkOnlyAfterADatabaseWasOpened()
{
    Suite s;
    s.main.setTag(QString());
    {
        ExpImpRules rules(s.main);
        QVERIFY(rules.Form_Load());
        rules.Form_Unload();
    }
    QCOMPARE(s.main.tag(), QString());
    {
        ExpImpRules rules(s.main);
        QVERIFY(rules.Form_Load());
        QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
        QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("LEER"))));
        rules.Form_Unload();
        QVERIFY(!rules.external());
    }
    QCOMPARE(s.main.tag(), QStringLiteral("OK"));
    // A project database in the projects folder itself is opened as the dialog loads.
    s.main.setTag(QString());
    ProjectFiles::makeProject(s.projects);
    {
        ExpImpRules rules(s.main);
        QVERIFY(rules.Form_Load());
        QVERIFY(rules.isOpen());
        QCOMPARE(rules.fraEXP(), QStringLiteral("Projekt PROJEKTE"));
    }
    QCOMPARE(s.main.tag(), QStringLiteral("OK"));
    QVERIFY(!s.main.scripted().unexpected());
}

// Another program writes into the target while the dialog is open: once between choosing the project
// and the export, once holding the write lock while the export starts (the sqlite3 client, as a
// colleague's tool would). Its samples stay whole, the export takes the next free numbers.
void tst_ExpImp::samplesOthersCommitMeanwhileSurvive()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("erste"));
    ProjectFiles::addSample(s.cnnX(), 2, QStringLiteral("B"), QStringLiteral("zweite"));
    ProjectFiles::addSample(*s.otherDb, 41, QStringLiteral("X"), QStringLiteral("schon da"));
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));

    // Committed between the dialog's steps: the list does not show it yet.
    {
        auto neighbour = ProjectFiles::open(s.other);
        ProjectFiles::addSample(*neighbour, 42, QStringLiteral("NEBEN"), QStringLiteral("dazwischen"));
    }
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"A"}));
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), 43);
    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT [KOM] FROM [E1] WHERE [ID]=42")).toString(),
             QStringLiteral("dazwischen"));
    QCOMPARE(ProjectFiles::rows(*s.otherDb, QStringLiteral("E3"), 42).size(), 3);

    // Holding the write lock with a sample under the next number when the export starts, committed
    // half a second later.
    QProcess writer;
    QVERIFY(holdWriteLock(writer, s.other, s.dir.filePath(QStringLiteral("sqlite3.ready")),
                          QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (44,'FREMD','nebenan');\n"
                                         "INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (44,1,10.5),(44,2,20.5);\n"
                                         "INSERT INTO [A1] ([ID],[BONEU]) VALUES (44,1);\n"),
                          QStringLiteral(".shell sleep 0.6\n")));
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"B"}));
    QVERIFY2(committed(writer), "the sqlite3 client reported a failure");
    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));

    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT [KEN] FROM [E1] WHERE [ID]=44")).toString(),
             QStringLiteral("FREMD"));
    QCOMPARE(ProjectFiles::rows(*s.otherDb, QStringLiteral("E3"), 44),
             QList<QStringList>({{"1", "10.5"}, {"2", "20.5"}}));
    QCOMPARE(ProjectFiles::rows(*s.otherDb, QStringLiteral("A1"), 44), QList<QStringList>({{"True"}}));
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("B")), 45);
    compareSample(s.cnnX(), 1, *s.otherDb, 43);
    compareSample(s.cnnX(), 2, *s.otherDb, 45);
    QCOMPARE(texts(rules.lstEXP()),
             QStringList({"A (erste)", "B (zweite)", "FREMD (nebenan)", "NEBEN (dazwischen)", "X (schon da)"}));
}

// Two users export into one project at the same moment: this dialog and another program with the
// same copier. Every sample of both arrives whole, each under a number of its own.
void tst_ExpImp::twoExportsIntoOneTargetKeepAllSamples()
{
    constexpr int count = 60;
    Suite s;
    const QString anna = ProjectFiles::makeProject(s.dir.filePath(QStringLiteral("BENUTZER/ANNA")));
    QStringList driverArgs;
    {
        auto annasCopy = ProjectFiles::open(anna);
        for (int i = 1; i <= count; ++i) {
            ProjectFiles::addSample(s.cnnX(), i, QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Tester"));
            ProjectFiles::addSample(*annasCopy, 100 + i, QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Anna"));
            driverArgs << QString::number(100 + i);
        }
    }
    ProjectFiles::addSample(*s.otherDb, 41, QStringLiteral("X"), QStringLiteral("schon da"));
    const QString ready = s.dir.filePath(QStringLiteral("driver.ready"));
    const QString go = s.dir.filePath(QStringLiteral("driver.go"));

    QProcess driver;
    driver.start(QStringLiteral(PLOVA_COPY_DRIVER), QStringList({anna, s.other, ready, go}) + driverArgs);
    QVERIFY(driver.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 10000);
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    QList<int> all;
    for (int row = 0; row < count; ++row)
        all << row;
    {
        QFile start(go);
        QVERIFY(start.open(QIODevice::WriteOnly));
    }
    rules.cmdEXP_Click(all);
    QVERIFY(driver.state() == QProcess::NotRunning || driver.waitForFinished(60000));
    QCOMPARE(driver.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(driver.readAllStandardOutput()).trimmed(), QStringLiteral("copied %1").arg(count));
    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));

    QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 1 + 2 * count);
    QCOMPARE(
        s.otherDb->scalar(QStringLiteral("SELECT MIN([ID]) || '-' || MAX([ID]) FROM [E1] WHERE [ID]>41")).toString(),
        QStringLiteral("42-%1").arg(41 + 2 * count));
    auto annasCopy = ProjectFiles::open(anna);
    for (int i = 1; i <= count; ++i) {
        const QString tester = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString annas = QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY2(ProjectFiles::idOf(*s.otherDb, tester) > 41, qPrintable(tester));
        QVERIFY2(ProjectFiles::idOf(*s.otherDb, annas) > 41, qPrintable(annas));
        compareSample(s.cnnX(), i, *s.otherDb, ProjectFiles::idOf(*s.otherDb, tester));
        compareSample(*annasCopy, 100 + i, *s.otherDb, ProjectFiles::idOf(*s.otherDb, annas));
    }
    for (const QString& table : SampleCopier::tables()) {
        QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLong(),
                 (1 + 2 * count) * ProjectFiles::rowsOf(table));
    }
}

void tst_ExpImp::writeProtectedTargetIsRefusedWithOneBox_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("export into the other project") << true;
    QTest::newRow("import into the working copy") << false;
}

// chmod 444 keeps a program run as root from nothing; the copier reads the bits itself, as the save does.
void tst_ExpImp::writeProtectedTargetIsRefusedWithOneBox()
{
    QFETCH(bool, exporting);
    Suite s;
    for (const char* ken : {"A", "B", "C"}) {
        ProjectFiles::addSample(s.cnnX(), ken[0] - 'A' + 1, QString::fromLatin1(ken), QStringLiteral("hier"));
        ProjectFiles::addSample(*s.otherDb, ken[0] - 'A' + 11, QStringLiteral("X") + QString::fromLatin1(ken),
                                QStringLiteral("dort"));
    }
    const QString target = exporting ? s.other : s.workingCopy;
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    const QFileDevice::Permissions writable = QFile::permissions(target);
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray before = fileHash(target);
    s.main.scripted().queueMessage(MsgResult::Ok);
    if (exporting)
        rules.cmdEXP_Click({0, 1, 2});
    else
        rules.cmdIMP_Click({0, 1, 2});
    QFile::setPermissions(target, writable);

    QCOMPARE(s.main.scripted().messageTexts(),
             QStringList{QStringLiteral("VB-Error: 70\r\nZugriff verweigert: ") + QDir::toNativeSeparators(target)});
    QCOMPARE(s.main.scripted().lastMessage().title, QStringLiteral("Export/Import"));
    QCOMPARE(fileHash(target), before);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::fullDiskNamesTheTarget_data()
{
    QTest::addColumn<bool>("exporting");
    // A limit on the size of the files the program writes, or a database that may not grow (SQLite's
    // own "full").
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("full");
    const QString german = QStringLiteral("VB-Error: 61\r\nDatenträger voll: ");
    QTest::newRow("export, size limit") << true << true << 3 << german;
    QTest::newRow("export, no more pages") << true << false << 3 << german;
    QTest::newRow("import, size limit, English") << false << true << 1 << QStringLiteral("VB-Error: 61\r\nDisk full: ");
}

// No room for a sample in the target (as on a full disk): the box names the file, as every full disk
// does, and nothing of the sample is in it.
void tst_ExpImp::fullDiskNamesTheTarget()
{
    QFETCH(bool, exporting);
    QFETCH(bool, sizeLimit);
    QFETCH(int, language);
    QFETCH(QString, full);
    Suite s(language);
    Connection& source = exporting ? s.cnnX() : *s.otherDb;
    ProjectFiles::addSample(source, 5, QStringLiteral("A"), QStringLiteral("Messpunkte"));
    // A megabyte of measured points.
    source.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<19999) "
                                  "INSERT INTO [G2_2] ([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) SELECT 5, 20, "
                                  "'P', i % 7, i % 4000, i * 0.001, i * 0.002 FROM n"));
    const QString target = exporting ? s.other : s.workingCopy;
    Connection& targetDb = exporting ? *s.otherDb : s.cnnX();
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    const QString before = ProjectFiles::counts(targetDb);
    s.main.scripted().queueMessage(MsgResult::Ok);
    {
        std::optional<FileSizeLimit> limit;
        if (sizeLimit)
            limit.emplace(QFileInfo(target).size() + 65536);
        else
            rules.external()->scalar(
                QStringLiteral("PRAGMA max_page_count=%1")
                    .arg(rules.external()->scalar(QStringLiteral("PRAGMA page_count")).toLong() + 8));
        QVERIFY(!limit || limit->isSet());
        if (exporting)
            rules.cmdEXP_Click({0});
        else
            rules.cmdIMP_Click({0});
    }

    QCOMPARE(s.main.scripted().messageTexts(), QStringList{full + QDir::toNativeSeparators(target)});
    QCOMPARE(s.main.scripted().lastMessage().title, QStringLiteral("Export/Import"));
    QCOMPARE(ProjectFiles::counts(targetDb), before);
    QCOMPARE(targetDb.transactionLevel(), 0);
    QCOMPARE(sqliteClient(target, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::projectOpenForAnotherUserIsNoTarget_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("copyKept");
    QTest::addColumn<QString>("refusal");
    const QString german = QStringLiteral(
        "Das Projekt OTHER ist in PLOVA für ANNA geöffnet. Dorthin exportierte Datensätze gingen beim nächsten "
        "Speichern dort verloren; exportieren Sie erst, wenn es geschlossen ist.");
    QTest::newRow("open for ANNA") << 3 << "OTHER" << true << true << german;
    QTest::newRow("named through a link") << 3 << "LINK" << true << true << german;
    QTest::newRow("English") << 1 << "OTHER" << true << true
                             << "The project OTHER is open in PLOVA for ANNA. Samples exported into it would be lost "
                                "at the next save there; export into it once it has been closed.";
    QTest::newRow("ANNA's run was interrupted")
        << 3 << "OTHER" << false << true
        << "Ein unterbrochener Lauf von PLOVA hat für ANNA eine Arbeitskopie des Projekts OTHER hinterlassen. "
           "Dorthin exportierte Datensätze gingen beim Speichern dieser Kopie verloren; exportieren Sie erst, wenn "
           "ANNA das Projekt in PLOVA wieder geöffnet und geschlossen hat.";
    QTest::newRow("ANNA's run was interrupted, English")
        << 1 << "OTHER" << false << true
        << "An interrupted run of PLOVA left a working copy of the project OTHER for ANNA. Samples exported into the "
           "project would be lost when it is saved; export into it once ANNA has opened it in PLOVA again and closed "
           "it.";
    QTest::newRow("ANNA's run has ended") << 3 << "OTHER" << false << false << QString();
    QTest::newRow("ANNA has another project open") << 3 << "CUR" << true << true << QString();
}

// ANNA's program copies her working copy over the project at her next save: whatever was exported
// into it meanwhile would be gone. Her running program is the lock it holds beside her working copy;
// an interrupted run is the working copy it left, which her next start offers to go on with. These
// runs predate the register: they are found beside this user's folder.
void tst_ExpImp::projectOpenForAnotherUserIsNoTarget()
{
    QFETCH(int, language);
    QFETCH(QString, marked);
    QFETCH(bool, running);
    QFETCH(bool, copyKept);
    QFETCH(QString, refusal);
    Suite s(language);
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("hier"));
    ProjectFiles::addSample(*s.otherDb, 7, QStringLiteral("X"), QStringLiteral("dort"));
    QVERIFY(QFile::link(s.folder(QStringLiteral("OTHER")), s.folder(QStringLiteral("LINK"))));
    const QString annasCopy = ProjectFiles::makeProject(s.dir.filePath(QStringLiteral("BENUTZER/ANNA")));
    {
        QFile mark(s.dir.filePath(QStringLiteral("BENUTZER/ANNA/PLOVA.project")));
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.write(s.folder(marked).toUtf8() + "/PLOVA.mdb\n");
    }
    if (!copyKept)
        QVERIFY(QFile::remove(annasCopy));
    InstanceLock annasRun(InstanceLock::pathFor(annasCopy));
    if (running)
        QCOMPARE(annasRun.tryLock(), InstanceLock::Result::Locked);
    // This user's own run holds its lock too; that is no other user.
    InstanceLock ownRun(InstanceLock::pathFor(s.workingCopy));
    QCOMPARE(ownRun.tryLock(), InstanceLock::Result::Locked);

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    const QByteArray before = fileHash(s.other);
    if (!refusal.isEmpty())
        s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click({0});
    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));
    if (refusal.isEmpty()) {
        QVERIFY(s.main.scripted().messages().isEmpty());
        QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), 8);
        return;
    }
    QCOMPARE(s.main.scripted().messageTexts(), QStringList{refusal});
    const MessageRequest& box = s.main.scripted().lastMessage();
    QCOMPARE(box.title, QStringLiteral("Export/Import"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(fileHash(s.other), before);
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), -1);
    // Importing from it takes nothing from ANNA.
    rules.cmdIMP_Click({0});
    QCOMPARE(ProjectFiles::idOf(s.cnnX(), QStringLiteral("X")), 2);
}

void tst_ExpImp::runsInTheRegisterAreSeenFromAnySuite_data()
{
    QTest::addColumn<QString>("annas");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("refusal"); // %2 ANNA's suite folder, %3 the project folder
    const QString running = QStringLiteral(
        "Das Projekt OTHER ist in PLOVA für ANNA geöffnet. Dorthin exportierte Datensätze gingen beim nächsten "
        "Speichern dort verloren; exportieren Sie erst, wenn es geschlossen ist.");
    const QString kept = QStringLiteral(
        "Ein unterbrochener Lauf von PLOVA hat für ANNA eine Arbeitskopie des Projekts OTHER hinterlassen. "
        "Dorthin exportierte Datensätze gingen beim Speichern dieser Kopie verloren; exportieren Sie erst, wenn "
        "ANNA das Projekt in PLOVA wieder geöffnet und geschlossen hat.");
    const QString unreadable = QStringLiteral(
        "Ob das Projekt OTHER anderswo geöffnet ist, lässt sich nicht feststellen: %1 kann nicht gelesen werden. Es "
        "wird nichts dorthin exportiert; machen Sie %1 für die Benutzer des Projekts lesbar.");
    const QString entry = QStringLiteral("%3/PLOVA.users/anna.run");
    QTest::newRow("running") << "running" << 3 << running;
    QTest::newRow("running, before its mark") << "running unmarked" << 3 << running;
    QTest::newRow("interrupted, copy kept") << "kept" << 3 << kept;
    QTest::newRow("her folder a loop of links") << "loop" << 3 << unreadable.arg(QStringLiteral("%2/BENUTZER/ANNA"));
    QTest::newRow("her folder unreadable") << "unreadable" << 3 << unreadable.arg(QStringLiteral("%2/BENUTZER/ANNA"));
    QTest::newRow("an entry that cannot be read") << "entry unreadable" << 3 << unreadable.arg(entry);
    QTest::newRow("an entry that cannot be read, English")
        << "entry unreadable" << 1
        << "Whether the project OTHER is open elsewhere cannot be told: %3/PLOVA.users/anna.run cannot be read. "
           "Nothing is exported into it; make %3/PLOVA.users/anna.run readable for the users of the project.";
    QTest::newRow("an empty entry")
        << "entry empty" << 3
        << "Ob das Projekt OTHER anderswo geöffnet ist, lässt sich nicht feststellen: der Eintrag "
           "%3/PLOVA.users/anna.run nennt keinen Lauf. Es wird nichts dorthin exportiert; löschen Sie den Eintrag, "
           "wenn alle Benutzer das Projekt geschlossen haben.";
    QTest::newRow("an empty entry, English")
        << "entry empty" << 1
        << "Whether the project OTHER is open elsewhere cannot be told: the entry %3/PLOVA.users/anna.run names no "
           "run. Nothing is exported into it; remove the entry once every user has closed the project.";
    QTest::newRow("a register that cannot be read")
        << "register unreadable" << 3 << unreadable.arg(QStringLiteral("%3/PLOVA.users"));
    QTest::newRow("a register that is a file")
        << "register a file" << 3
        << "Ob das Projekt OTHER anderswo geöffnet ist, lässt sich nicht feststellen: %3/PLOVA.users ist eine Datei "
           "statt des Verzeichnisses der Läufe. Es wird nichts dorthin exportiert; löschen Sie die Datei, wenn alle "
           "Benutzer das Projekt geschlossen haben (der nächste Start legt das Verzeichnis an).";
    QTest::newRow("a register that is a file, English")
        << "register a file" << 1
        << "Whether the project OTHER is open elsewhere cannot be told: %3/PLOVA.users is a file, not the register "
           "of runs. Nothing is exported into it; remove the file once every user has closed the project (the next "
           "start makes the register).";
    QTest::newRow("her run on another computer")
        << "other computer" << 3
        << "Das Projekt OTHER ist womöglich auf einem anderen Rechner geöffnet: der Eintrag %3/PLOVA.users/anna.run "
           "nennt die Arbeitskopie /nirgends/BENUTZER/ANNA/PLOVA.mdb, die dieser Rechner nicht sieht. Es wird "
           "nichts dorthin exportiert; beenden Sie den Lauf dort, oder löschen Sie den Eintrag, wenn er beendet ist.";
    QTest::newRow("her run on another computer, English")
        << "other computer" << 1
        << "The project OTHER may be open on another computer: the entry %3/PLOVA.users/anna.run names the working "
           "copy /nirgends/BENUTZER/ANNA/PLOVA.mdb, which this computer cannot see. Nothing is exported into it; "
           "quit that run there, or remove the entry once it has ended.";
    QTest::newRow("her run has ended, its entry left") << "ended" << 3 << QString();
    QTest::newRow("her run is on another project now") << "elsewhere" << 3 << QString();
}

// ANNA works in a suite folder of her own whose ADMIN row points at the same project: her folder is
// not beside this user's. Her run is found through the register beside the project database; what
// cannot be judged stops the export as a run would, and the box says what to do about it.
void tst_ExpImp::runsInTheRegisterAreSeenFromAnySuite()
{
    QFETCH(QString, annas);
    QFETCH(int, language);
    QFETCH(QString, refusal);
    if ((annas == QLatin1String("unreadable") || annas == QLatin1String("register unreadable")) && ::geteuid() == 0)
        QSKIP("the permission bits do not hold root back");
    Suite s(language);
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("hier"));
    const QString secondSuite = s.dir.filePath(QStringLiteral("ZWEITE"));
    const QString annasFolder = secondSuite + QStringLiteral("/BENUTZER/ANNA");
    const QString annasCopy = ProjectFiles::makeProject(annasFolder);
    const QString project = s.folder(QStringLiteral("OTHER"));
    const QString markedProject = annas == QLatin1String("elsewhere") ? s.folder(QStringLiteral("CUR")) : project;
    if (annas != QLatin1String("running unmarked")) {
        QFile mark(annasFolder + QStringLiteral("/PLOVA.project"));
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.write(markedProject.toUtf8() + "/PLOVA.mdb\n");
    }
    InstanceLock annasRun(InstanceLock::pathFor(annasCopy));
    if (annas.startsWith(QLatin1String("running")) || annas == QLatin1String("elsewhere"))
        QCOMPARE(annasRun.tryLock(), InstanceLock::Result::Locked);
    if (annas == QLatin1String("ended"))
        QVERIFY(QFile::remove(annasCopy));
    const QString register_ = project + QStringLiteral("/PLOVA.users");
    const QString entry = register_ + QStringLiteral("/anna.run");
    QVERIFY(QDir().mkpath(register_));
    if (annas == QLatin1String("entry unreadable")) {
        QVERIFY(QDir().mkpath(entry));
    } else {
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (annas == QLatin1String("other computer"))
            file.write("/nirgends/BENUTZER/ANNA/PLOVA.mdb\n");
        else if (annas != QLatin1String("entry empty"))
            file.write(annasCopy.toUtf8() + "\n");
    }
    if (annas == QLatin1String("register a file")) {
        QVERIFY(QDir(register_).removeRecursively());
        QFile file(register_);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (annas == QLatin1String("loop")) {
        QVERIFY(QDir(annasFolder).removeRecursively());
        QVERIFY(QFile::link(annasFolder, annasFolder));
    }
    const QString unreadable = annas == QLatin1String("register unreadable") ? register_ : annasFolder;
    const QFileDevice::Permissions permissions = QFile::permissions(unreadable);
    if (annas.contains(QLatin1String("unreadable")) && annas != QLatin1String("entry unreadable"))
        QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(project));
    if (!refusal.isEmpty())
        s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click({0});
    QFile::setPermissions(unreadable, permissions);
    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));
    if (refusal.isEmpty()) {
        QVERIFY(s.main.scripted().messages().isEmpty());
        QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), 1);
        return;
    }
    QCOMPARE(s.main.scripted().messageTexts(),
             QStringList{QString(refusal)
                             .replace(QStringLiteral("%2"), QDir::toNativeSeparators(secondSuite))
                             .replace(QStringLiteral("%3"), QDir::toNativeSeparators(project))});
    QCOMPARE(s.main.scripted().lastMessage().icon, MsgIcon::Warning);
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), -1);
}

// The look at the target is taken while the export holds the target's lock: a start that enters
// its run and copies the project waits for that lock, or the export waits for the start's copy and
// then sees its entry. Here the export meets a writer's lock, and ANNA's interrupted run is entered
// while the export waits for it: looked at before the lock, the register would still have been empty.
void tst_ExpImp::targetIsLookedAtInsideItsLock()
{
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("eins"));
    const QString annasFolder = s.dir.filePath(QStringLiteral("ZWEITE/BENUTZER/ANNA"));
    const QString annasCopy = ProjectFiles::makeProject(annasFolder);
    {
        QFile mark(annasFolder + QStringLiteral("/PLOVA.project"));
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.write(s.other.toUtf8() + "\n");
    }
    const QString register_ = s.folder(QStringLiteral("OTHER")) + QStringLiteral("/PLOVA.users");
    QVERIFY(QDir().mkpath(register_));
    const QString prepared = s.dir.filePath(QStringLiteral("anna.run"));
    {
        QFile entry(prepared);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(annasCopy.toUtf8() + "\n");
    }

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    QProcess writer;
    QVERIFY(holdWriteLock(writer, s.other, s.dir.filePath(QStringLiteral("sqlite3.ready")),
                          QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (5,'FREMD','nebenan',0);\n"),
                          QStringLiteral(".shell sleep 0.8\n.shell mv '%1' '%2/anna.run'\n").arg(prepared, register_)));
    s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click({0});
    QVERIFY2(committed(writer), "the sqlite3 client reported a failure");

    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));
    QCOMPARE(s.main.scripted().messageTexts(),
             QStringList{QStringLiteral(
                 "Ein unterbrochener Lauf von PLOVA hat für ANNA eine Arbeitskopie des Projekts OTHER hinterlassen. "
                 "Dorthin exportierte Datensätze gingen beim Speichern dieser Kopie verloren; exportieren Sie erst, "
                 "wenn ANNA das Projekt in PLOVA wieder geöffnet und geschlossen hat.")});
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), -1);
    QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("FREMD")), 5);
}

void tst_ExpImp::targetIsLookedAtBeforeEachSample_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("another user starts on the project")
        << "start"
        << "Das Projekt OTHER ist in PLOVA für ANNA geöffnet. Dorthin exportierte Datensätze gingen beim "
           "nächsten Speichern dort verloren; exportieren Sie erst, wenn es geschlossen ist.";
    QTest::newRow("another user's save replaces the file")
        << "save"
        << "Die Projektdatenbank von OTHER wurde ersetzt, seit sie hier geöffnet wurde (von einem anderen "
           "Benutzer gespeichert). Wählen Sie das Projekt erneut, um dorthin zu exportieren.\r\n"
           "Diese dorthin exportierten Datensätze sind nicht im Projekt: A.";
}

// What happens to the target while an export runs: a user who starts on it marks it before copying
// it, and a save renames a new file into its place. Either is seen before the next sample; the copy
// stops there with one box, and nothing more goes into a file the project no longer is.
void tst_ExpImp::targetIsLookedAtBeforeEachSample()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, refusal);
    Suite s;
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("eins"));
    ProjectFiles::addSample(s.cnnX(), 2, QStringLiteral("B"), QStringLiteral("zwei"));
    ProjectFiles::addSample(s.cnnX(), 3, QStringLiteral("C"), QStringLiteral("drei"));
    const QString annasCopy = ProjectFiles::makeProject(s.dir.filePath(QStringLiteral("BENUTZER/ANNA")));
    InstanceLock annasRun(InstanceLock::pathFor(annasCopy));
    const QString saved = s.dir.filePath(QStringLiteral("saved.mdb"));
    QVERIFY(QFile::copy(s.other, saved));
    const QByteArray savedHash = fileHash(saved);

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    // Between the first sample and the second, the copy lets windows paint: the other user acts then.
    QTimer::singleShot(0, [&] {
        if (meanwhile == QLatin1String("start")) {
            QFile mark(s.dir.filePath(QStringLiteral("BENUTZER/ANNA/PLOVA.project")));
            QVERIFY(mark.open(QIODevice::WriteOnly));
            mark.write(s.other.toUtf8() + '\n');
            mark.close();
            QCOMPARE(annasRun.tryLock(), InstanceLock::Result::Locked);
        } else {
            QVERIFY(::rename(QFile::encodeName(saved).constData(), QFile::encodeName(s.other).constData()) == 0);
        }
    });
    s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"A", "B", "C"}));

    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));
    QCOMPARE(s.main.scripted().messageTexts(), QStringList{refusal});
    QCOMPARE(s.main.scripted().lastMessage().title, QStringLiteral("Export/Import"));
    QCOMPARE(s.main.scripted().lastMessage().icon, MsgIcon::Warning);
    if (meanwhile == QLatin1String("start")) {
        // The first sample went in before ANNA's start began its copy; the others wait for her.
        QCOMPARE(s.otherDb->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1]")).toLong(), 1);
        QCOMPARE(ProjectFiles::idOf(*s.otherDb, QStringLiteral("A")), 1);
    } else {
        QCOMPARE(fileHash(s.other), savedHash);
    }
}

void tst_ExpImp::replacedTargetNamesTheSamplesNotInTheProject_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("savedAfterTheFirstExport");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("saved before the exports")
        << 3 << false
        << "Die Projektdatenbank von OTHER wurde ersetzt, seit sie hier geöffnet wurde (von einem anderen Benutzer "
           "gespeichert). Wählen Sie das Projekt erneut, um dorthin zu exportieren.\r\n"
           "Diese dorthin exportierten Datensätze sind nicht im Projekt: A, B, C.";
    QTest::newRow("saved before the exports, English")
        << 1 << false
        << "The project database of OTHER has been replaced since it was opened here (saved by another user). "
           "Choose the project again to export into it.\r\n"
           "These samples exported into it are not in the project: A, B, C.";
    QTest::newRow("saved with the first export in it")
        << 3 << true
        << "Die Projektdatenbank von OTHER wurde ersetzt, seit sie hier geöffnet wurde (von einem anderen Benutzer "
           "gespeichert). Wählen Sie das Projekt erneut, um dorthin zu exportieren.\r\n"
           "Diese dorthin exportierten Datensätze sind nicht im Projekt: C.";
}

// Another user's save renamed its file into the project's place: what the dialog exported into the
// file it has open went with the old file, in this export or an earlier one. Those the new file
// lacks are named.
void tst_ExpImp::replacedTargetNamesTheSamplesNotInTheProject()
{
    QFETCH(int, language);
    QFETCH(bool, savedAfterTheFirstExport);
    QFETCH(QString, refusal);
    Suite s(language);
    for (const char* ken : {"A", "B", "C", "D", "E"})
        ProjectFiles::addSample(s.cnnX(), ken[0] - 'A' + 1, QString::fromLatin1(ken), QStringLiteral("hier"));
    const QString saved = s.dir.filePath(QStringLiteral("saved.mdb"));
    const auto keepTheOtherUsersCopy = [&] {
        // Through SQLite, as the other user's start copies it: the dialog has the file open.
        QFile::remove(saved);
        QCOMPARE(sqliteClient(s.other, QStringLiteral("VACUUM INTO '%1'").arg(saved)), QStringList());
    };
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    if (!savedAfterTheFirstExport)
        keepTheOtherUsersCopy();
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"A", "B"}));
    if (savedAfterTheFirstExport)
        keepTheOtherUsersCopy();
    QVERIFY(s.main.scripted().messages().isEmpty());
    // Between C and D the other user's save renames its file in.
    QTimer::singleShot(0, [&] {
        QVERIFY(::rename(QFile::encodeName(saved).constData(), QFile::encodeName(s.other).constData()) == 0);
    });
    s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"C", "D", "E"}));

    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));
    QCOMPARE(s.main.scripted().messageTexts(), QStringList{refusal});
    QCOMPARE(s.main.scripted().lastMessage().title, QStringLiteral("Export/Import"));
}

void tst_ExpImp::englishSessionBoxesAreEnglish_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no database") << "no database"
                                 << "PLOVA"
                                 << "VB-Error: 3000\r\nThe file \"%1/PLOVA.mdb\" is not a database.";
    QTest::newRow("table missing") << "table missing"
                                   << "PLOVA"
                                   << "VB-Error: 3000\r\nThe database \"%1/PLOVA.mdb\" lacks the table \"M1\".";
    QTest::newRow("table gone since opened")
        << "table gone"
        << "Export/Import"
        << "VB-Error: 3000\r\nThe database \"%1/PLOVA.mdb\" lacks the table \"G3\".";
    QTest::newRow("sample gone since listed") << "sample gone"
                                              << "Export/Import"
                                              << "VB-Error: 3021\r\nThe sample with the number 1 no longer exists.";
}

void tst_ExpImp::englishSessionBoxesAreEnglish()
{
    QFETCH(QString, fault);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Suite s(1);
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("here"));
    QString folder = s.folder(QStringLiteral("OTHER"));
    if (fault == QLatin1String("no database")) {
        folder = s.folder(QStringLiteral("LEER"));
        QFile file(folder + QStringLiteral("/PLOVA.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no database");
    } else if (fault == QLatin1String("table missing")) {
        s.otherDb->execute(QStringLiteral("DROP TABLE [M1]"));
    }
    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    s.main.scripted().queueMessage(MsgResult::Ok);
    QVERIFY(rules.dirEXP_Change(folder));
    if (fault == QLatin1String("table gone")) {
        s.otherDb->execute(QStringLiteral("DROP TABLE [G3]"));
        rules.cmdEXP_Click({0});
    } else if (fault == QLatin1String("sample gone")) {
        s.cnnX().execute(QStringLiteral("DELETE FROM [E1] WHERE [ID]=1"));
        rules.cmdEXP_Click({0});
    }
    QCOMPARE(s.main.scripted().messageTexts(),
             QStringList{text.contains(QLatin1String("%1")) ? text.arg(folder) : text});
    QCOMPARE(s.main.scripted().lastMessage().title, title);
    QVERIFY(!s.main.scripted().unexpected());
}

void tst_ExpImp::otherProjectIsOpenedAsItIs_data()
{
    QTest::addColumn<QString>("journal");   // the other project's journal mode, as its program keeps it
    QTest::addColumn<QString>("meanwhile"); // what that program does while the dialog works on it
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("exportRefusal"); // empty: the export goes in
    const QString written =
        QStringLiteral("VB-Error: 3000\r\nDie Datenbank %1 wird gerade von einem anderen Programm geschrieben und kann "
                       "jetzt nicht beschrieben werden. Bitte erneut versuchen, sobald das Programm mit dem Schreiben "
                       "fertig ist.");
    const QString heldOpen =
        QStringLiteral("VB-Error: 3000\r\nDie Datenbank %1 wird gerade von einem anderen Programm gelesen und kann "
                       "jetzt nicht beschrieben werden. Bitte erneut versuchen, sobald das Programm mit dem Lesen "
                       "fertig ist.");
    QTest::newRow("WAL, nobody else") << "wal"
                                      << "nothing" << 3 << QString();
    QTest::newRow("WAL, a reader in a read transaction") << "wal"
                                                         << "reads" << 3 << QString();
    QTest::newRow("WAL, a writer in a write transaction") << "wal"
                                                          << "writes" << 3 << written;
    QTest::newRow("rollback journal, a reader in a read transaction") << "delete"
                                                                      << "reads" << 3 << heldOpen;
    QTest::newRow("rollback journal, a reader, English")
        << "delete"
        << "reads" << 1
        << "VB-Error: 3000\r\nThe database %1 is held open by another program that is reading it, and cannot be "
           "written now. Please try again once that program has finished reading.";
    QTest::newRow("rollback journal, a writer in a write transaction") << "delete"
                                                                       << "writes" << 3 << written;
    QTest::newRow("rollback journal, a writer, English")
        << "delete"
        << "writes" << 1
        << "VB-Error: 3000\r\nThe database %1 is being written by another program and cannot be written now. Please "
           "try again once that program has finished writing.";
}

// The other project belongs to whoever keeps it: choosing its folder changes nothing persistent in
// its database (a WAL database stays in WAL mode), an import only reads it, whoever else reads or
// writes it, and an export that cannot have the lock names the file and says who holds it.
void tst_ExpImp::otherProjectIsOpenedAsItIs()
{
    QFETCH(QString, journal);
    QFETCH(QString, meanwhile);
    QFETCH(int, language);
    QFETCH(QString, exportRefusal);
    Suite s(language);
    ProjectFiles::addSample(s.cnnX(), 1, QStringLiteral("A"), QStringLiteral("hier"));
    ProjectFiles::addSample(*s.otherDb, 7, QStringLiteral("X"), QStringLiteral("dort"));
    s.otherDb.reset();
    const auto mode = [&] { return sqliteClient(s.other, QStringLiteral("PRAGMA journal_mode")); };
    QCOMPARE(sqliteClient(s.other, QStringLiteral("PRAGMA journal_mode=%1").arg(journal)), QStringList{journal});
    std::unique_ptr<SqliteClientSession> other;
    if (meanwhile == QLatin1String("reads"))
        other = std::make_unique<SqliteClientSession>(s.other, QStringLiteral("BEGIN; SELECT COUNT(*) FROM [E1];"));
    else if (meanwhile == QLatin1String("writes"))
        other = std::make_unique<SqliteClientSession>(
            s.other, QStringLiteral("BEGIN IMMEDIATE; INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES "
                                    "(9,'FREMD','nebenan',0);"));
    QVERIFY(!other || other->isReady());

    ExpImpRules rules(s.main);
    QVERIFY(rules.Form_Load());
    QVERIFY(rules.dirEXP_Change(s.folder(QStringLiteral("OTHER"))));
    QVERIFY2(s.main.scripted().messages().isEmpty(), qPrintable(s.main.scripted().messageTexts().join('|')));
    QCOMPARE(texts(rules.lstEXP()), QStringList{QStringLiteral("X (dort)")});
    QCOMPARE(mode(), QStringList{journal});

    rules.cmdIMP_Click({0});
    QVERIFY2(s.main.scripted().messages().isEmpty(), qPrintable(s.main.scripted().messageTexts().join('|')));
    QCOMPARE(ProjectFiles::idOf(s.cnnX(), QStringLiteral("X")), 2);

    // The lock is waited for as long as another program may keep it for a write; here not for long.
    rules.external()->setLockWaitMilliseconds(300);
    if (!exportRefusal.isEmpty())
        s.main.scripted().queueMessage(MsgResult::Ok);
    rules.cmdEXP_Click(rowsOf(rules.lstIMP(), {"A"}));
    QVERIFY2(!s.main.scripted().unexpected(), qPrintable(s.main.scripted().unexpectedDescription()));
    if (exportRefusal.isEmpty()) {
        QVERIFY(s.main.scripted().messages().isEmpty());
    } else {
        QCOMPARE(s.main.scripted().messageTexts(), QStringList{exportRefusal.arg(s.other)});
        QCOMPARE(s.main.scripted().lastMessage().title, QStringLiteral("Export/Import"));
    }
    rules.Form_Unload();
    if (other) {
        QVERIFY(other->run(QStringLiteral("COMMIT;")));
        QCOMPARE(other->end(), 0);
    }
    QCOMPARE(mode(), QStringList{journal});
    QCOMPARE(sqliteClient(s.other, QStringLiteral("SELECT [KEN] FROM [E1] ORDER BY [KEN]")),
             exportRefusal.isEmpty()                ? QStringList({QStringLiteral("A"), QStringLiteral("X")})
             : meanwhile == QLatin1String("writes") ? QStringList({QStringLiteral("FREMD"), QStringLiteral("X")})
                                                    : QStringList{QStringLiteral("X")});
}

QTEST_MAIN(tst_ExpImp)
#include "tst_expimp.moc"
