/*
 * Tests a modal dialog in which samples are picked for a command, together with the rules behind
 * it. The command's mode letter stands in the tag of the main services: O opens, A selects, L
 * deletes, E exports. load() reads the samples from E1 and preselects the active ones,
 * selectionChanged() applies the mode's rule to a click, and ok() writes the AKT flags back and
 * replaces the letter with OK. A test therefore fills the database and sets the tag before it
 * loads. Message boxes are answered and recorded by main.scripted(), and the helpers share the
 * connection through a member.
 */
#include "FakeMainServices.h"
#include "SuiteFixture.h"

#include "frame/AuswahlRules.h"
#include "frame/frmAUSWAHL.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace plova;
using namespace plova::test;

namespace {

// A sample row for the fixture: A1 state -1 = no A1 row, 0 = calculated, 1 = BONEU true.
struct Sample
{
    qint32 ID;
    Variant KEN;
    Variant KOM;
    bool AKT;
    int BONEU;
};

} // namespace

class TestAuswahl : public QObject
{
    Q_OBJECT

private:
    // Owns the directory that holds the database copy and removes it from disk when reset, so it
    // has to last as long as the database is in use.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Comes from the test's own FakeMainServices and is not owned here; use it only while that
    // object lives.
    Connection* m_cnn = nullptr;

    // cnnX on a fresh copy of the empty template with the given samples.
    Connection& project(FakeMainServices& main, const QList<Sample>& samples)
    {
        // Meant to be called once in a test: a second call would remove the first directory while
        // its database may still be open.
        m_dir = std::make_unique<QTemporaryDir>();
        m_cnn = &main.openTemplateCopy(m_dir->path());
        for (const Sample& s : samples) {
            // The values are bound, so a name with an apostrophe such as O'Neil needs no escaping.
            m_cnn->execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
                           {Variant(s.ID), s.KEN, s.KOM, Variant(s.AKT)});
            // A negative state writes no A1 row at all, which the rules must treat like a sample
            // that still has to be calculated.
            if (s.BONEU >= 0)
                m_cnn->execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,?)"),
                               {Variant(s.ID), Variant(s.BONEU == 1)});
        }
        return *m_cnn;
    }

    // Four samples listed in the order B1, b2, B3, O'Neil; the multi-sample record and two samples
    // without identification are never listed.
    Connection& labProject(FakeMainServices& main)
    {
        // IDs and list rows differ: row 0 is B1 with ID 1, row 1 is b2 with ID 7, row 2 is B3 with
        // ID 4 and row 3 is O'Neil with ID 3. Selections in the tests use rows, while setActive
        // and activeFlags use IDs. B1 and B3 are calculated, b2 has BONEU true and O'Neil has no
        // A1 row.
        return project(main, {
                                 {0, "M", "Mehrfachauswertung", true, 1},
                                 {4, "B3", "Sand", false, 0},
                                 {1, "B1", "Lehm", false, 0},
                                 {7, "b2", Variant::null(), false, 1},
                                 {3, "O'Neil", "Ton", false, -1},
                                 {5, Variant::null(), "ohne Kennung", true, 0},
                                 {6, "", Variant::null(), true, 0},
                             });
    }

    // Reads AKT straight from the table, past the rules and including the unlisted rows, so a test
    // sees which flags ok() changed and which it left alone.
    QMap<qint32, bool> activeFlags()
    {
        QMap<qint32, bool> flags;
        RecordSet rs(*m_cnn, QStringLiteral("SELECT [ID],[AKT] FROM [E1]"));
        for (; !rs.atEnd(); rs.moveNext())
            flags.insert(rs.field(QStringLiteral("ID")).toLong(), rs.field(QStringLiteral("AKT")).toBool());
        return flags;
    }

    static QStringList listed(const AuswahlRules& rules)
    {
        QStringList names;
        for (const AuswahlItem& item : rules.items())
            names.append(item.KEN);
        return names;
    }

    static QStringList selectedNames(const AuswahlRules& rules)
    {
        QStringList names;
        for (int row : rules.selectedRows())
            names.append(rules.items().at(row).KEN);
        return names;
    }

    // Builds the selection state of the whole list, which selectionChanged takes together with the
    // clicked row: flags(4, {1, 3}) gives false, true, false, true. The rows must be below count.
    static QList<bool> flags(int count, std::initializer_list<int> rows)
    {
        QList<bool> result(count, false);
        for (int row : rows)
            result[row] = true;
        return result;
    }

    // Clears all rows first, also the multi-sample record and those without identification, so
    // only the given IDs end up active. Call it before load(), which takes the preselection from
    // AKT.
    void setActive(std::initializer_list<qint32> ids)
    {
        m_cnn->execute(QStringLiteral("UPDATE [E1] SET [AKT]=0"));
        for (qint32 id : ids)
            m_cnn->execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]=?"), {Variant(id)});
    }

private slots:
    void cleanup()
    {
        // The test's FakeMainServices is already destroyed when this runs, so the pointer must not
        // be used any more and the directory can go.
        m_cnn = nullptr;
        m_dir.reset();
    }

    void captionsPerModeAndLanguage_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("O English") << "O" << 1 << "File/Open"
                                   << "Cancel";
        QTest::newRow("A English") << "A" << 1 << "File/Select"
                                   << "Cancel";
        QTest::newRow("L English") << "L" << 1 << "File/Delete"
                                   << "Cancel";
        QTest::newRow("E English") << "E" << 1 << "File/Export Inf.system"
                                   << "Cancel";
        QTest::newRow("O German") << "O" << 3 << "Datei/Öffnen"
                                  << "Abbrechen";
        QTest::newRow("A German") << "A" << 3 << "Datei/Auswahl"
                                  << "Abbrechen";
        QTest::newRow("L German") << "L" << 3 << "Datei/Löschen"
                                  << "Abbrechen";
        QTest::newRow("E German") << "E" << 3 << "Datei/Export Inf.system"
                                  << "Abbrechen";
        // An unknown letter gives the caption Auswahl in either language, while the cancel button
        // still follows the language.
        QTest::newRow("unknown mode English") << "X" << 1 << "Auswahl"
                                              << "Cancel";
        QTest::newRow("unknown mode German") << "" << 3 << "Auswahl"
                                             << "Abbrechen";
        // Here even the known mode O gets the general caption, and the cancel button is German.
        QTest::newRow("other language") << "O" << 0 << "Auswahl"
                                        << "Abbrechen";
    }

    void captionsPerModeAndLanguage()
    {
        QFETCH(QString, mode);
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, cancel);
        FakeMainServices main;
        labProject(main);
        main.setSPRACHE(language);
        main.setTag(mode);
        // Title and button texts are set during construction, so language and tag have to be in
        // place before this line.
        frmAUSWAHL dialog(main);
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.cmdABBRECHEN()->text(), cancel);
        QCOMPARE(dialog.cmdOK()->text(), QStringLiteral("OK"));
        QVERIFY(dialog.isModal());
    }

    // The order ignores case: b2 stands between B1 and B3, where a comparison by character code
    // would put it after O'Neil. A null comment is read as an empty string.
    void listsTheSamplesByIdentification()
    {
        FakeMainServices main;
        labProject(main);
        main.setTag(QStringLiteral("L"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        QCOMPARE(listed(rules), (QStringList{"B1", "b2", "B3", "O'Neil"}));
        QCOMPARE(rules.items().at(0).KOM, QStringLiteral("Lehm"));
        QCOMPARE(rules.items().at(1).KOM, QString());
        // Active samples without identification and the multi-sample record are not listed.
        QVERIFY(rules.selectedRows().isEmpty());
        QVERIFY(main.scripted().messages().isEmpty());
    }

    void preselectsTheActiveSamples_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("preselected");
        // B3, b2 and B1 active; b2 has BONEU true.
        QTest::newRow("delete: all three") << "L" << QStringList{"B1", "b2", "B3"};
        // Open works on a single sample, so of the three active ones only B1 in row 0 remains.
        QTest::newRow("open: only the first in list order") << "O" << QStringList{"B1"};
        QTest::newRow("select: the uncalculated one is taken out") << "A" << QStringList{"B1", "B3"};
    }

    void preselectsTheActiveSamples()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, preselected);
        FakeMainServices main;
        labProject(main);
        setActive({4, 7, 1});
        main.setTag(mode);
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        QCOMPARE(selectedNames(rules), preselected);
        // Preselection sets no tooltip.
        QCOMPARE(rules.toolTip(), QString());
    }

    void preselectionInSelectModeNamesTheUncalculatedSample()
    {
        FakeMainServices main;
        labProject(main);
        // B3 and b2 are both active, so they are checked on loading; b2 fails and B3 is left
        // alone.
        setActive({4, 7});
        main.setTag(QStringLiteral("A"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        // The test sets no language, so the message is expected in German, the default of the fake
        // services.
        QCOMPARE(main.scripted().messageTexts(), QStringList{"Datensatz b2 muß zuerst einzeln ausgewertet werden!"});
        QCOMPARE(selectedNames(rules), QStringList{"B3"});

        // One active sample alone needs no calculation.
        setActive({7});
        // Without this the message of the first load would still be on record and the last check
        // would fail.
        main.scripted().clear();
        AuswahlRules alone(main);
        QVERIFY(alone.load());
        QCOMPARE(selectedNames(alone), QStringList{"b2"});
        QVERIFY(main.scripted().messages().isEmpty());
    }

    void listsTheDemoProject()
    {
        // Declared before the main services, so it is destroyed after them and the project
        // outlives its user.
        SuiteFixture suite;
        QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
        FakeMainServices main;
        // The project is opened without project(), so m_cnn stays null and the helpers that use it
        // must not be called here.
        main.openX(suite.projectDatabase());
        main.setTag(QStringLiteral("O"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        QCOMPARE(rules.count(), SuiteFixture::demoSampleCount());
        QCOMPARE(selectedNames(rules), QStringList{SuiteFixture::activeDemoSample()});
        QVERIFY(main.scripted().messages().isEmpty());
    }

    // Loading without a working copy fails in the dialog's error box, titled with its caption; the
    // dialog still opens, empty, and the tag keeps the mode letter.
    void aFailedLoadShowsTheErrorBox()
    {
        FakeMainServices main;
        main.setSPRACHE(1);
        main.setTag(QStringLiteral("L"));
        // The box appears inside the dialog's constructor, so its answer has to be queued before
        // the dialog is built.
        main.scripted().queueMessage(MsgResult::Cancel);
        frmAUSWAHL dialog(main);
        QCOMPARE(main.scripted().messages().size(), 1);
        QVERIFY(main.scripted().lastMessage().text.startsWith(QStringLiteral("VB-Error: 424\r\n")));
        QCOMPARE(main.scripted().lastMessage().title, QStringLiteral("File/Delete"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("File/Delete"));
        QCOMPARE(dialog.lstKEN()->count(), 0);
        QCOMPARE(main.tag(), QStringLiteral("L"));
    }

    // An earlier selected row that is still in the new state stays the only one; otherwise the
    // clicked row takes over. After row 1, the state {1, 3} gives row 1 again. After row 2, the
    // state {0, 1} with a click on 0 gives row 0.
    void openModeKeepsOneSelection()
    {
        FakeMainServices main;
        labProject(main);
        // Nothing may be preselected, or the first click would already meet an earlier selection.
        setActive({});
        main.setTag(QStringLiteral("O"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());

        rules.selectionChanged(flags(4, {1}), 1);
        QCOMPARE(selectedNames(rules), QStringList{"b2"});
        // Ctrl+click on another item: the earlier selection stays.
        rules.selectionChanged(flags(4, {1, 3}), 3);
        QCOMPARE(selectedNames(rules), QStringList{"b2"});
        // Shift+click from b2 to O'Neil selects a range; still only b2.
        rules.selectionChanged(flags(4, {1, 2, 3}), 3);
        QCOMPARE(selectedNames(rules), QStringList{"b2"});
        // A plain click elsewhere moves the selection.
        rules.selectionChanged(flags(4, {2}), 2);
        QCOMPARE(selectedNames(rules), QStringList{"B3"});
        // A range that leaves out the earlier item keeps the clicked one.
        rules.selectionChanged(flags(4, {0, 1}), 0);
        QCOMPARE(selectedNames(rules), QStringList{"B1"});
        QVERIFY(main.scripted().messages().isEmpty());
    }

    // Adding a sample to a selection in mode "A" checks it: no A1 row or BONEU true refuses it.
    void selectModeChecksTheAddedSample_data()
    {
        QTest::addColumn<int>("language");
        // This is a list row, not an ID: 2 is B3, 1 is b2 and 3 is O'Neil.
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("message");
        QTest::newRow("calculated") << 3 << 2 << "";
        QTest::newRow("BONEU true, German") << 3 << 1 << "Datensatz b2 muß zuerst einzeln ausgewertet werden!";
        QTest::newRow("BONEU true, English") << 1 << 1 << "File b2 has to be calculated first!";
        QTest::newRow("no A1 row, apostrophe") << 3 << 3 << "Datensatz O'Neil muß zuerst einzeln ausgewertet werden!";
        // A language without a message text must not let the sample through: the refusal is silent
        // but still happens.
        QTest::newRow("no A1 row, other language: no message") << 0 << 3 << "";
    }

    void selectModeChecksTheAddedSample()
    {
        QFETCH(int, language);
        QFETCH(int, added);
        QFETCH(QString, message);
        FakeMainServices main;
        labProject(main);
        main.setSPRACHE(language);
        main.setTag(QStringLiteral("A"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());

        // The first item alone runs no check.
        rules.selectionChanged(flags(4, {0}), 0);
        QVERIFY(main.scripted().messages().isEmpty());

        rules.selectionChanged(flags(4, {0, added}), added);
        // Of the rows added here only B3 in row 2 is calculated, so the other two must be refused,
        // with or without a message.
        const bool refused = added != 2;
        QCOMPARE(rules.isSelected(added), !refused);
        QVERIFY(rules.isSelected(0));
        if (message.isEmpty()) {
            QVERIFY(main.scripted().messages().isEmpty());
        } else {
            QCOMPARE(main.scripted().messages().size(), 1);
            const MessageRequest& box = main.scripted().lastMessage();
            QCOMPARE(box.text, message);
            QCOMPARE(box.title, rules.caption());
            QCOMPARE(box.buttons, MsgButtons::Ok);
            QCOMPARE(box.icon, MsgIcon::Warning);
        }
    }

    // Every sample that ends up selected with others is checked, not only the one clicked last.
    void selectModeChecksEverySampleOfTheSelection()
    {
        FakeMainServices main;
        labProject(main);
        main.setTag(QStringLiteral("A"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());

        // b2 alone, then B3 added: b2 has to go.
        rules.selectionChanged(flags(4, {1}), 1);
        // A single sample is not checked in this mode, so b2 passes at first and is caught only
        // when B3 joins it.
        rules.selectionChanged(flags(4, {1, 2}), 2);
        QCOMPARE(selectedNames(rules), QStringList{"B3"});
        QCOMPARE(main.scripted().messageTexts(), QStringList{"Datensatz b2 muß zuerst einzeln ausgewertet werden!"});

        // A Shift range over all four: b2 and O'Neil are taken out, each with its message.
        main.scripted().clear();
        rules.selectionChanged(flags(4, {0, 1, 2, 3}), 3);
        QCOMPARE(selectedNames(rules), (QStringList{"B1", "B3"}));
        // The clicked row 3 is reported before row 1, so the messages do not follow the list
        // order.
        QCOMPARE(main.scripted().messageTexts(), (QStringList{"Datensatz O'Neil muß zuerst einzeln ausgewertet werden!",
                                                              "Datensatz b2 muß zuerst einzeln ausgewertet werden!"}));

        // Taking an item out of a checked selection asks nothing about it.
        main.scripted().clear();
        // Row 2 was clicked but is no longer selected. Only B1 remains, and a single sample is not
        // checked.
        rules.selectionChanged(flags(4, {0}), 2);
        QCOMPARE(selectedNames(rules), QStringList{"B1"});
        QVERIFY(main.scripted().messages().isEmpty());
    }

    void exportModeChecksEverySelection()
    {
        FakeMainServices main;
        labProject(main);
        main.setTag(QStringLiteral("E"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        // Unlike in mode A, a sample standing alone is checked too: O'Neil has no A1 row and is
        // refused, so the selection ends empty.
        rules.selectionChanged(flags(4, {3}), 3);
        QVERIFY(rules.selectedRows().isEmpty());
        QCOMPARE(main.scripted().messages().size(), 1);
        rules.selectionChanged(flags(4, {2}), 2);
        QCOMPARE(selectedNames(rules), QStringList{"B3"});
        QCOMPARE(main.scripted().messages().size(), 1);
    }

    void deleteModeAcceptsAnySelection()
    {
        FakeMainServices main;
        labProject(main);
        main.setTag(QStringLiteral("L"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        // The range includes b2 and O'Neil, which modes A and E would refuse.
        rules.selectionChanged(flags(4, {0, 1, 2, 3}), 3);
        QCOMPARE(rules.selectedCount(), 4);
        QVERIFY(main.scripted().messages().isEmpty());
    }

    void toolTipIsTheCommentOfTheClickedItem()
    {
        FakeMainServices main;
        labProject(main);
        main.setTag(QStringLiteral("L"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        rules.selectionChanged(flags(4, {0}), 0);
        QCOMPARE(rules.toolTip(), QStringLiteral("Lehm"));
        // b2 has a null comment, so the tooltip has to be emptied; otherwise Lehm from B1 would
        // stay on display.
        rules.selectionChanged(flags(4, {0, 1}), 1);
        QCOMPARE(rules.toolTip(), QString());
        rules.selectionChanged(flags(4, {0, 1, 3}), 3);
        QCOMPARE(rules.toolTip(), QStringLiteral("Ton"));
    }

    // OK writes AKT of every listed sample; the multi-sample record and samples without identification
    // keep theirs.
    void okWritesEveryListedSample()
    {
        FakeMainServices main;
        labProject(main);
        // IDs 0, 5 and 6 are active but not listed; ID 4 is B3, the only one preselected.
        setActive({0, 4, 5, 6});
        main.setTag(QStringLiteral("L"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        QCOMPARE(selectedNames(rules), QStringList{"B3"});
        // B1 and O'Neil replace B3 in the selection, so IDs 1 and 3 turn true and 4 turns false,
        // while 0, 5 and 6 stay true.
        rules.selectionChanged(flags(4, {0, 3}), 3);
        QVERIFY(rules.ok());
        QCOMPARE(main.tag(), QStringLiteral("OK"));
        const QMap<qint32, bool> expected{{0, true}, {1, true}, {3, true}, {4, false},
                                          {5, true}, {6, true}, {7, false}};
        QCOMPARE(activeFlags(), expected);
    }

    void okInAnEmptyProjectAnswersOk()
    {
        FakeMainServices main;
        project(main, {{0, "M", "Mehrfachauswertung", false, 1}});
        main.setTag(QStringLiteral("A"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        QCOMPARE(rules.count(), 0);
        // An empty list is no error: the multi-sample record keeps its flag, and the command still
        // gets its answer.
        QVERIFY(rules.ok());
        QCOMPARE(main.tag(), QStringLiteral("OK"));
        QCOMPARE(activeFlags(), (QMap<qint32, bool>{{0, false}}));
    }

    // A write the database refuses shows the error box; OK goes on with the other samples, Cancel
    // leaves everything as it was and keeps the mode letter, so the command does not go on.
    void aRefusedWriteShowsTheErrorBox_data()
    {
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("B1Active");
        QTest::newRow("OK goes on") << MsgResult::Ok << "OK" << true;
        QTest::newRow("Cancel writes nothing") << MsgResult::Cancel << "A" << false;
    }

    void aRefusedWriteShowsTheErrorBox()
    {
        QFETCH(MsgResult, answer);
        QFETCH(QString, tag);
        QFETCH(bool, B1Active);
        FakeMainServices main;
        labProject(main);
        // Has to come before the trigger, because it updates all rows and would itself fail at ID
        // 7.
        setActive({4});
        // Refuses the update of b2. That sample is neither active nor selected, but ok() writes
        // the listed samples whatever their state and so runs into the trigger. ABORT undoes only
        // the failing statement and leaves a surrounding transaction open, so the rules still have
        // to commit or roll back.
        m_cnn->execute(QStringLiteral("CREATE TRIGGER [E1_lock] BEFORE UPDATE ON [E1] WHEN OLD.[ID]=7 "
                                      "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
        main.setTag(QStringLiteral("A"));
        AuswahlRules rules(main);
        QVERIFY(rules.load());
        rules.selectionChanged(flags(4, {0, 2}), 0);
        main.scripted().queueMessage(answer);
        QCOMPARE(rules.ok(), answer == MsgResult::Ok);
        QCOMPARE(main.tag(), tag);
        QCOMPARE(main.scripted().messages().size(), 1);
        QVERIFY(main.scripted().lastMessage().text.startsWith(QStringLiteral("VB-Error: ")));
        QCOMPARE(main.scripted().lastMessage().title, QStringLiteral("Datei/Auswahl"));
        QCOMPARE(main.scripted().lastMessage().buttons, MsgButtons::OkCancel);
        // B1 was inactive before. After OK its new flag stays written although b2 failed; after
        // Cancel it is false as before.
        QCOMPARE(activeFlags().value(1), B1Active);
        QCOMPARE(activeFlags().value(4), true);
        // Neither answer may leave a transaction open on the connection.
        QCOMPARE(m_cnn->transactionLevel(), 0);
    }

    void cancelAnswersAbbrechenAndWritesNothing()
    {
        FakeMainServices main;
        labProject(main);
        setActive({4});
        main.setTag(QStringLiteral("L"));
        frmAUSWAHL dialog(main);
        // The selection now differs from the table in both directions, so a wrong write would
        // show: ID 1 would turn true and ID 4 false.
        dialog.rules().selectionChanged(flags(4, {0, 1}), 1);
        dialog.cmdABBRECHEN()->click();
        QCOMPARE(main.tag(), QStringLiteral("Abbrechen"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(activeFlags().value(4), true);
        QCOMPARE(activeFlags().value(1), false);
    }

    void escapeIsTheCancelButton()
    {
        FakeMainServices main;
        labProject(main);
        main.setTag(QStringLiteral("O"));
        frmAUSWAHL dialog(main);
        // Shown first, so that the last check proves that Escape closed the dialog.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(main.tag(), QStringLiteral("Abbrechen"));
        QVERIFY(!dialog.isVisible());
    }

    // Enter presses the button that has the focus, and OK from anywhere else; Escape is Cancel.
    void keysAnswerLikeTheButtons_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("tag");
        QTest::newRow("Enter in the list") << "lstKEN" << int(Qt::Key_Return) << "OK";
        QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Enter) << "OK";
        QTest::newRow("Enter on the cancel button") << "cmdABBRECHEN" << int(Qt::Key_Return) << "Abbrechen";
        QTest::newRow("Escape in the list") << "lstKEN" << int(Qt::Key_Escape) << "Abbrechen";
    }

    void keysAnswerLikeTheButtons()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(QString, tag);
        FakeMainServices main;
        labProject(main);
        setActive({4});
        main.setTag(QStringLiteral("L"));
        frmAUSWAHL dialog(main);
        dialog.show();
        // Adds B1 to the preselected B3, so a write shows in ID 1, while ID 4 stays true in either
        // case.
        dialog.lstKEN()->item(0)->setSelected(true);
        QWidget* widget = dialog.findChild<QWidget*>(target);
        QVERIFY(widget);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key(key));
        QCOMPARE(main.tag(), tag);
        QVERIFY(!dialog.isVisible());
        const bool written = tag == QLatin1String("OK");
        QCOMPARE(activeFlags().value(1), written);
        QCOMPARE(activeFlags().value(4), true);
    }

    void theCloseBoxLeavesTheModeLetter()
    {
        FakeMainServices main;
        labProject(main);
        setActive({4});
        main.setTag(QStringLiteral("L"));
        frmAUSWAHL dialog(main);
        dialog.show();
        dialog.lstKEN()->item(0)->setSelected(true);
        // Closing the window differs from Cancel: the tag keeps its letter instead of becoming
        // Abbrechen. The changed selection is dropped in both cases.
        QVERIFY(dialog.close());
        QCOMPARE(main.tag(), QStringLiteral("L"));
        QCOMPARE(activeFlags().value(1), false);
        QCOMPARE(activeFlags().value(4), true);
    }

    // The window shows the rules' list and selection and applies them to the user's clicks.
    void theWindowFollowsTheClicks()
    {
        FakeMainServices main;
        labProject(main);
        // b2 in row 1 comes before B3 in row 2, so open mode preselects b2 alone although both are
        // active.
        setActive({7, 4});
        main.setTag(QStringLiteral("O"));
        frmAUSWAHL dialog(main);
        dialog.show();
        QListWidget* list = dialog.lstKEN();
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(3)->text(), QStringLiteral("O'Neil"));
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(list->item(1)->isSelected());
        QVERIFY(!list->item(2)->isSelected());

        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget. Extended selection by itself would now mark rows 1 and 3; the dialog
        // has to set the list back to what the rules kept.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(3)).center());
        QVERIFY(list->item(1)->isSelected());
        QVERIFY(!list->item(3)->isSelected());
        // The tooltip follows the clicked item even though its selection was taken back.
        QCOMPARE(list->toolTip(), QStringLiteral("Ton"));

        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(list->selectedItems().size(), 1);
        QVERIFY(list->item(0)->isSelected());
        QCOMPARE(list->toolTip(), QStringLiteral("Lehm"));

        QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(main.tag(), QStringLiteral("OK"));
        // OK writes the unselected samples too: b2 and B3 were active before and are cleared, and
        // only B1 is active now.
        QCOMPARE(activeFlags().value(1), true);
        QCOMPARE(activeFlags().value(4), false);
        QCOMPARE(activeFlags().value(7), false);
    }

    void theWindowRefusesAnUncalculatedSampleInSelectMode()
    {
        FakeMainServices main;
        labProject(main);
        setActive({1});
        main.setTag(QStringLiteral("A"));
        frmAUSWAHL dialog(main);
        dialog.show();
        QListWidget* list = dialog.lstKEN();
        // B1 in row 0 is preselected and starts the range, so Shift+click on row 2 marks rows 0 to
        // 2. b2 in between has BONEU true and must lose its mark in the visible list, not only in
        // the rules.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          list->visualItemRect(list->item(2)).center());
        QCOMPARE(main.scripted().messageTexts(), QStringList{"Datensatz b2 muß zuerst einzeln ausgewertet werden!"});
        QVERIFY(list->item(0)->isSelected());
        QVERIFY(!list->item(1)->isSelected());
        QVERIFY(list->item(2)->isSelected());
    }
};

// Supplies a main function with the application object that the dialogs need and runs the private
// slots as tests.
QTEST_MAIN(TestAuswahl)
#include "tst_auswahl.moc"
