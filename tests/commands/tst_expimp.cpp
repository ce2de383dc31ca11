// The export/import dialog's rules and the copy of samples between two project databases.

#include "FakeMainServices.h"
#include "ProjectFiles.h"

#include "commands/ExpImpRules.h"
#include "commands/SampleCopier.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
    void failureInTheTenthTableLeavesNoPartialSample_data();
    void failureInTheTenthTableLeavesNoPartialSample();
    void rowsLeftUnderTheNewNumberAreReplaced();
    void tagAnswersOkOnlyAfterADatabaseWasOpened();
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

QTEST_MAIN(tst_ExpImp)
#include "tst_expimp.moc"
