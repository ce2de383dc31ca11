// Opening a sample into the input window and the File menu's record commands New, Open, Select and
// Delete, against a real working copy.

#include "CLibraryLocale.h"
#include "EingabeFixture.h"
#include "TestOutput.h"

#include "commands/SampleCopier.h"
#include "frame/frmAUSWAHL.h"
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// A full sample as the form would have saved it, with stage lists of the given lengths.
void storeSample(EingabeFixture& f, std::int32_t id, const QString& ken, bool active, int shearStages,
                 int triaxialStages)
{
    // Only the E1 row depends on the active flag; the other tables get the same contents for every
    // sample, apart from the ID and the name worked into BP.
    f.addSample(id, ken, active, QStringLiteral("Kommentar ") + ken);
    // GVD is stored as 1 and GV as 0, a pair the input window does not show as it stands:
    // openShowsTheSample expects both boxes ticked. TWV here is the name of the extra test and
    // ends up as the label of check box WV 1, while the TWV of E5 below ends up in txtWV(1).
    f.db().execute(QStringLiteral("INSERT INTO [E2] ([ID],[BP],[PRG],[RAL],[TP],[GVD],[GV],[SA],[TWV],[SIKO]) "
                                  "VALUES (?,?,2,21,12.5,1,0,1,'Sonder',400)"),
                   {Variant(id), Variant(QStringLiteral("P-") + ken)});
    // NR counts from 0 and the stress rises by 50, so three stages are stored as (0, 50), (1,
    // 100), (2, 150). A count of 0 stores no row, which the window shows as a disabled grid.
    for (int i = 0; i < shearStages; ++i)
        f.db().execute(QStringLiteral("INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (?,?,?)"),
                       {Variant(id), Variant(std::int32_t(i)), Variant(50.0 * (i + 1))});
    // Steps of 100 instead of 50 keep the two lists apart: two stages give 100 and 200, so lists
    // swapped between the grids would show.
    for (int i = 0; i < triaxialStages; ++i)
        f.db().execute(QStringLiteral("INSERT INTO [E4] ([ID],[NR],[SI]) VALUES (?,?,?)"),
                       {Variant(id), Variant(std::int32_t(i)), Variant(100.0 * (i + 1))});
    f.db().execute(QStringLiteral("INSERT INTO [E5] ([ID],[SA],[TSA],[TWV]) VALUES (?,1,'ok','fertig')"),
                   {Variant(id)});
}

// The sample's rows in E1 to E5 exactly as the database holds them: each value with its storage class,
// numbers with every digit.
QString storedRows(EingabeFixture& f, std::int32_t id)
{
    QStringList lines;
    for (const char* table : {"E1", "E2", "E3", "E4", "E5"}) {
        // The query runs through Qt on the fixture's own connection, so the values are looked at
        // as the driver delivers them, with their types.
        QSqlQuery query(QSqlDatabase::database(f.db().connectionName()));
        // A table name cannot be a bound parameter, so it is put into the text; the ID is bound.
        // The order by rowid makes the row order part of the comparison.
        query.prepare(QStringLiteral("SELECT * FROM [%1] WHERE [ID]=? ORDER BY rowid").arg(QLatin1String(table)));
        query.addBindValue(id);
        if (!query.exec())
            return query.lastError().text();
        while (query.next()) {
            QStringList cells{QLatin1String(table)};
            const QSqlRecord record = query.record();
            for (int c = 0; c < record.count(); ++c) {
                const QVariant value = query.value(c);
                // Null is asked for first, because a null value would otherwise turn into an empty
                // text or a 0. Seventeen digits tell any two doubles apart: 7.1 comes out as
                // 7.0999999999999996, and the same number passed through single precision as
                // 7.0999999046325684.
                QString text = value.isNull()                        ? QStringLiteral("<null>")
                               : value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17)
                                                                     : value.toString();
                // The type name goes into the cell because an integer 1 and a real 1 both print as
                // 1; a column that changed its storage class would otherwise look unchanged.
                cells.append(record.fieldName(c) + QLatin1Char('=') + QLatin1String(value.typeName()) +
                             QLatin1Char(':') + text);
            }
            lines.append(cells.join(QLatin1Char('|')));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// The plain dump, one line per row with cells separated by a bar, the table name first and nulls
// written as <null>. roundTripKeepsEveryRow takes these lines apart again and depends on that
// form; storedRows is the stricter reading with types and all digits.
QString sampleRows(EingabeFixture& f, std::int32_t id)
{
    return f.dump(id, {QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E4"),
                       QStringLiteral("E5")});
}

} // namespace

// Checks that samples pass unharmed between the tables E1 to E5 and the input window, and that
// New, Open, Select and Delete touch just the records they should. The tests share no state: each
// builds its own fixture, stores samples, queues the answers to the boxes it expects, runs a
// command and then looks at the window, the status panels and the tables. Answers must be queued
// before the command that raises the box, and f.boxes.unexpected() reports a box nobody planned
// for. Slots ending in _data supply the rows for the slot of the same name.
class TestEingabeOpen : public QObject
{
    Q_OBJECT

private slots:
    void openShowsTheSample();
    void aResultTextWiderThanItsBoxShowsFromItsStart();
    void roundTripKeepsEveryRow();
    void roundTripOfEveryFieldIsByteForByte_data();
    void roundTripOfEveryFieldIsByteForByte();
    void openNeedsExactlyOneActiveSample_data();
    void openNeedsExactlyOneActiveSample();
    void cancelInTheListChangesNothing();
    void missingRowsOpenEmpty();
    void sevenStages();
    void unreadableValueGivesNoEditingState();
    void newLeavesTheActiveSamples();
    void selectRemovesTheMultiSampleRecord_data();
    void selectRemovesTheMultiSampleRecord();
    void deleteAsksPerSample();
    void drivenFromTheProgram();
};

// One stored sample is followed into every kind of control: text boxes, lists, check boxes, result
// boxes and both grids.
void TestEingabeOpen::openShowsTheSample()
{
    EingabeFixture f;
    QVERIFY(f.start());
    storeSample(f, 4, QStringLiteral("B-4"), true, 3, 2);
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    // The tag of the main window carries the mode letter into the sample list and its answer back;
    // OK is the answer that lets the command go on.
    QCOMPARE(f.main->tag(), QStringLiteral("OK"));
    mdiEINGABE* form = f.form();
    QVERIFY(form);
    QVERIFY(f.editing());
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("B-4"));
    QCOMPARE(form->txtKEN()->text(), QStringLiteral("B-4"));
    QCOMPARE(form->txtKOM()->text(), QStringLiteral("Kommentar B-4"));
    QCOMPARE(form->textBox(QStringLiteral("txtBP"))->text(), QStringLiteral("P-B-4"));
    // The stored code is the list index itself: PRG 2 selects entry 2. A code beyond the list is
    // the case of unreadableValueGivesNoEditingState.
    QCOMPARE(form->comboBox(QStringLiteral("cboPRG"))->currentIndex(), 2);
    QCOMPARE(form->comboBox(QStringLiteral("cboRAL"))->currentText(), QStringLiteral("8028 Terrabraun"));
    // Stored as the real 12.5 and shown with a comma, since the fixture runs under a German locale
    // unless told otherwise.
    QCOMPARE(form->textBox(QStringLiteral("txtTP"))->text(), QStringLiteral("12,5"));
    // Stored with the difference planned but not the loss on ignition: shown with both ticked.
    QVERIFY(form->chk(QStringLiteral("GVD"), 0)->isChecked());
    QVERIFY(form->chk(QStringLiteral("GV"), 0)->isChecked());
    QCOMPARE(form->chk(QStringLiteral("WV"), 1)->text(), QStringLiteral("Sonder"));
    QCOMPARE(form->txtWV(1)->text(), QStringLiteral("fertig"));
    QCOMPARE(form->resultBox(QStringLiteral("SA"))->text(), QStringLiteral("ok"));
    FlexGrid shear(form->msgFLX(0));
    // Four rows are the heading row and three stages. The last one, grid row 3, holds NR 2 and the
    // stress 50 * 3 = 150.
    QCOMPARE(shear.Rows(), 4);
    QCOMPARE(shear.TextMatrix(3, 0), QStringLiteral("2"));
    QCOMPARE(shear.TextMatrix(3, 1), QStringLiteral("150"));
    QCOMPARE(FlexGrid(form->msgFLX(1)).Rows(), 3);
}

// A result text of twelve characters, stored whole, is read back into its box (narrower than the
// text) with the view at its first character: "12,5 % CaCO3", not ",5 % CaCO3".
void TestEingabeOpen::aResultTextWiderThanItsBoxShowsFromItsStart()
{
    EingabeFixture f;
    QVERIFY(f.start());
    storeSample(f, 4, QStringLiteral("B-4"), true, 1, 1);
    f.db().execute(QStringLiteral("UPDATE [E5] SET [TGV]='12,5 % CaCO3' WHERE [ID]=4"));
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QLineEdit* box = f.form()->resultBox(QStringLiteral("GV"));
    QCOMPARE(box->text(), QStringLiteral("12,5 % CaCO3"));
    // Secures the premise: if the text fitted into the box, the cursor check below would pass
    // without proving anything.
    QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) > box->contentsRect().width());
    // QLineEdit::setText leaves the cursor at the end and scrolls the view there, so position 0
    // means the cursor was moved back after the text was set.
    QCOMPARE(box->cursorPosition(), 0);
}

// Save, open, save without an edit: the sample's rows stay as they were, nulls of lists and flags
// becoming 0.
void TestEingabeOpen::roundTripKeepsEveryRow()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.commands->mnuNEU_Click();
    // The reference is good until the save closes the window; after that the test has to fetch the
    // window again through f.form().
    mdiEINGABE& form = *f.form();
    form.txtKEN()->setText(QStringLiteral("RT-1"));
    form.txtKOM()->setText(QStringLiteral("Rundreise"));
    form.textBox(QStringLiteral("txtGB"))->setText(QStringLiteral("Auelehm"));
    form.comboBox(QStringLiteral("cboBZ"))->setCurrentIndex(7);
    form.textBox(QStringLiteral("txtSIKO"))->setText(QStringLiteral("400"));
    form.chk(QStringLiteral("KSVO"), 0)->setChecked(true);
    form.chk(QStringLiteral("ATT"), 1)->setChecked(true);
    form.textBox(QStringLiteral("txtATT"))->setText(QStringLiteral("35/18"));
    form.txtWV(0)->setText(QStringLiteral("Quellversuch"));
    FlexGrid shear(form.msgFLX(0));
    // The count includes the heading row, so three rows make two stages.
    shear.setRows(3);
    shear.setTextMatrix(1, 1, QStringLiteral("100"));
    shear.setTextMatrix(2, 0, QStringLiteral("1"));
    shear.setTextMatrix(2, 1, QStringLiteral("200"));
    // A disabled grid stands for a sample without stages of that kind. Nothing is stored for it,
    // and on opening the missing rows must disable the grid again.
    FlexGrid(form.msgFLX(1)).setEnabled(false);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    // The window goes away through the event loop, not within the click, so the test waits for it.
    // The rows are read after that.
    QTRY_VERIFY(!f.form());
    // A null in a list and a flag column, as an older program version may have left it.
    f.db().execute(QStringLiteral("UPDATE [E2] SET [KOF]=NULL, [AR]=NULL WHERE [ID]=1"));
    // Taken after the two nulls are written, so that they belong to the state the second save is
    // compared with.
    const QString saved = sampleRows(f, 1);

    f.commands->mnuOEFFNEN_Click();
    QVERIFY(f.form());
    QVERIFY(!FlexGrid(f.form()->msgFLX(1)).Enabled());
    // Saving an opened sample asks first, unlike the save of the new sample above, for which no
    // answer is queued.
    f.boxes.queueMessage(MsgResult::Yes);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
    const QString again = sampleRows(f, 1);
    const QStringList before = saved.split(QLatin1Char('\n'));
    const QStringList after = again.split(QLatin1Char('\n'));
    // The rows are compared pairwise by index below, so both lists must have the same length
    // before any at(i).
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i).startsWith(QLatin1String("E2|"))) {
            // KOF and AR come back as 0; everything else as it was.
            QCOMPARE(f.value(QStringLiteral("E2"), QStringLiteral("KOF"), 1).toLong(), 0);
            QCOMPARE(f.value(QStringLiteral("E2"), QStringLiteral("AR"), 1).toLong(), 0);
            QStringList b = before.at(i).split(QLatin1Char('|'));
            QStringList a = after.at(i).split(QLatin1Char('|'));
            QCOMPARE(a.size(), b.size());
            int differences = 0;
            for (int c = 0; c < b.size(); ++c)
                if (a.at(c) != b.at(c)) {
                    // A cell may differ in one way only, null before and 0 after; any other change
                    // ends the test here.
                    QCOMPARE(b.at(c), QStringLiteral("<null>"));
                    QCOMPARE(a.at(c), QStringLiteral("0"));
                    ++differences;
                }
            // Exactly KOF and AR may differ. A third column turned from null to 0 would pass the
            // two comparisons above and is caught by this count.
            QCOMPARE(differences, 2);
        } else {
            QCOMPARE(after.at(i), before.at(i));
        }
    }
}

// Every field typed into the input window, saved, opened and saved again without an edit: every row of
// the sample holds the same bytes, decimals in every numeric box and both stage lists included, under a
// German and an English locale (the decimal separator typed is the locale's), each also the C library's,
// as the program takes it from the user's environment.
void TestEingabeOpen::roundTripOfEveryFieldIsByteForByte_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QByteArray>("cLocale");
    QTest::newRow("German") << "de_DE"
                            << "," << QByteArray("de_DE.UTF-8");
    QTest::newRow("English") << "en_US"
                             << "." << QByteArray("en_US.UTF-8");
    // Here the program's locale and the C library's disagree on the separator. A number read with
    // strtod would stop at the point and turn 187.5 into 187, which neither of the rows above
    // would reveal for the point.
    QTest::newRow("English on a German C library") << "en_US"
                                                   << "." << QByteArray("de_DE.UTF-8");
}

void TestEingabeOpen::roundTripOfEveryFieldIsByteForByte()
{
    QFETCH(QString, locale);
    QFETCH(QString, point);
    QFETCH(QByteArray, cLocale);
    // Set before the fixture is built, so that the program starts and runs under this C locale,
    // and kept in scope to the end of the test.
    const CLibraryLocale cLibrary(cLocale.constData());
    QVERIFY2(cLibrary.isSet(), cLocale + " is not generated (scripts/install-deps)");
    // Values are written with a point in the test and typed with the separator of the row: 187.5
    // becomes 187,5 for German. Every point in the text is replaced.
    auto decimal = [&](const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('.'), point); };
    EingabeFixture f(locale);
    QVERIFY(f.start());
    f.commands->mnuNEU_Click();
    mdiEINGABE& form = *f.form();
    // The window must really be on screen: isVisible() of the grid editors below is true only when
    // their parents are visible too.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Types key by key as a user would, so validators and length limits take effect. The
    // comparison after typing catches a box that refuses or drops a character here, before it
    // could look like a storage error.
    auto type = [](QLineEdit* box, const QString& text) {
        QVERIFY(box);
        box->clear();
        QTest::keyClicks(box, text);
        QCOMPARE(box->text(), text);
    };
    type(form.txtKEN(), QStringLiteral("RT-Ä1"));
    type(form.txtKOM(), QStringLiteral("Rundreise mit Dezimalen"));
    type(form.textBox(QStringLiteral("txtBP")), QStringLiteral("BK 3 / 2,50 m"));
    type(form.textBox(QStringLiteral("txtGB")), QStringLiteral("Auelehm"));
    // The apostrophe would end a string literal if the text were put into the SQL unescaped, and
    // the commas must not be taken for separators.
    type(form.textBox(QStringLiteral("txtBA")), QStringLiteral("U, t', s"));
    // 187.5, 412.25 and 12.125 are exact in binary and survive single precision; 7.1 and 0.35 are
    // not, so these two reveal a detour through a float.
    type(form.textBox(QStringLiteral("txtTP")), decimal("187.5"));
    type(form.textBox(QStringLiteral("txtSIKO")), decimal("412.25"));
    type(form.textBox(QStringLiteral("txtEDD")), decimal("7.1"));
    type(form.textBox(QStringLiteral("txtDLVFI")), decimal("0.35"));
    type(form.textBox(QStringLiteral("txtDLVKI")), decimal("12.125"));
    type(form.txtWV(0), QStringLiteral("Quellversuch"));
    type(form.txtWV(1), decimal("3.3 %"));
    const QStringList combos{"cboPRG", "cboKOF", "cboKAF", "cboRAL", "cboRD", "cboBZ"};
    // Each list gets a different index, from 1 for cboPRG to 6 for cboBZ, so that two columns
    // mixed up in saving or reading would show.
    for (int i = 0; i < combos.size(); ++i)
        form.comboBox(combos.at(i))->setCurrentIndex(i + 1);
    const QStringList codes{"SA",   "AR",   "ATT", "GV",    "GVD",   "TD",   "WG",    "FD",    "LL",   "PV",   "RV",
                            "KSVO", "KSVM", "ED",  "RSVEA", "RSVMA", "DAVD", "DAVCU", "DAVUU", "DLVF", "DLVK", "WV"};
    for (int i = 0; i < codes.size(); ++i) {
        // Every second code is ticked, and GV at index 3 in addition. GVD at index 4 is ticked,
        // and opening a sample with GVD but without GV ticks both, so without the exception the
        // second save would change the row.
        form.chk(codes.at(i), 0)->setChecked(i % 2 == 0 || codes.at(i) == QLatin1String("GV"));
        // The step of 3 against the step of 2 above yields all four combinations of the two boxes:
        // SA has both, AR neither, ATT the first, PV at index 9 the second.
        form.chk(codes.at(i), 1)->setChecked(i % 3 == 0);
        // WV is left out because its texts are the two txtWV boxes typed above. The index at the
        // end makes each result text unique, such as 1,5 / 9 for PV.
        if (codes.at(i) != QLatin1String("WV"))
            type(form.resultBox(codes.at(i)), decimal("1.5") + QStringLiteral(" / ") + QString::number(i));
    }
    // The stage lists typed cell by cell, Enter on the last cell appending the next row.
    form.SSTab()->setCurrentIndex(2);
    const QList<QStringList> stages{{decimal("50.7"), decimal("100.25"), decimal("200.5")},
                                    {decimal("75.5"), decimal("150.125")}};
    for (int grid = 0; grid < 2; ++grid) {
        QTableWidget* table = form.msgFLX(grid);
        QLineEdit* editor = form.txtFLX(grid);
        table->setCurrentCell(1, 1);
        for (int i = 0; i < stages[grid].size(); ++i) {
            // The first stage goes into the row that already exists; each further one needs a new
            // row, so three values take two presses of Enter on the grid.
            if (i > 0)
                QTest::keyClick(table, Qt::Key_Return);
            const QString value = stages[grid].at(i);
            // The first character goes to the grid and opens the editor, the rest goes to the
            // editor: for 50,7 the grid gets 5 and the editor 0,7. Enter then closes the editor
            // and hands the value to the cell.
            QTest::keyClick(table, value.at(0).toLatin1());
            QVERIFY(editor->isVisible());
            QTest::keyClicks(editor, value.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
            QVERIFY(editor->isHidden());
        }
        // The heading row plus the stages typed, 4 and 3 rows. An Enter that only closes the
        // editor must not append an empty row.
        QCOMPARE(FlexGrid(table).Rows(), 1 + int(stages[grid].size()));
    }
    // The pattern shows whole numbers; the values stay as typed.
    QCOMPARE(FlexGrid(form.msgFLX(0)).TextMatrix(1, 1), QStringLiteral("51"));

    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
    // The first sample of an empty table.
    const std::int32_t id = 1;
    QCOMPARE(f.count(QStringLiteral("E1"), id), 1);
    const QString saved = storedRows(f, id);
    // The typed decimals are in the file, as SQLite writes them out.
    const auto stored = [&](const QString& sql) {
        // Joins the first column of every row with spaces, in the order the query gives them.
        QStringList values;
        for (RecordSet rows(f.db(), sql, {Variant(id)}); !rows.atEnd(); rows.moveNext())
            values << rows.field(0).toString();
        return values.join(QLatin1Char(' '));
    };
    // quote() returns an SQL literal, so a number stored as text would appear in quotes, '187.5'
    // instead of 187.5, and 7.1 squeezed through single precision would show its extra digits.
    QCOMPARE(stored(QStringLiteral("SELECT quote([TP]) || ' ' || quote([SIKO]) || ' ' || quote([EDD]) || ' ' || "
                                   "quote([DLVFI]) || ' ' || quote([DLVKI]) FROM [E2] WHERE [ID]=?")),
             QStringLiteral("187.5 412.25 7.1 0.35 12.125"));
    QCOMPARE(stored(QStringLiteral("SELECT quote([SI]) FROM [E3] WHERE [ID]=? ORDER BY [NR]")),
             QStringLiteral("50.7 100.25 200.5"));
    QCOMPARE(stored(QStringLiteral("SELECT quote([SI]) FROM [E4] WHERE [ID]=? ORDER BY [NR]")),
             QStringLiteral("75.5 150.125"));

    f.commands->mnuOEFFNEN_Click();
    QVERIFY(f.form());
    // The reopened grid shows 150 for the stored 150.125. The save that follows must write the
    // value and not the shown text, which the comparison at the end decides.
    QCOMPARE(FlexGrid(f.form()->msgFLX(1)).TextMatrix(2, 1), QStringLiteral("150"));
    f.boxes.queueMessage(MsgResult::Yes);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
    const QString again = storedRows(f, id);
    // Compared as lists of rows, so that a failure names the first row that differs instead of
    // printing the whole sample.
    QCOMPARE(again.split(QLatin1Char('\n')), saved.split(QLatin1Char('\n')));
}

void TestEingabeOpen::openNeedsExactlyOneActiveSample_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("none") << "de_DE" << 0 << "Es gibt keinen aktuellen Datensatz!"
                          << "&Öffnen";
    QTest::newRow("two") << "de_DE" << 2 << "Es kann nur ein aktueller Datensatz geöffnet werden!"
                         << "&Öffnen";
    QTest::newRow("none, English") << "en_US" << 0 << "There is no selected file!"
                                   << "&Open";
    QTest::newRow("two, English") << "en_US" << 2 << "Only one file can be opened!"
                                  << "&Open";
}

void TestEingabeOpen::openNeedsExactlyOneActiveSample()
{
    QFETCH(QString, locale);
    QFETCH(int, active);
    QFETCH(QString, message);
    QFETCH(QString, title);
    EingabeFixture f(locale);
    QVERIFY(f.start());
    // With 0 neither sample is active, with 2 both are; the case of exactly one is left to the
    // choice from the list at the end.
    f.addSample(1, QStringLiteral("A"), active >= 1);
    f.addSample(2, QStringLiteral("B"), active >= 2);
    // OK shows the list again, Cancel ends.
    f.boxes.queueMessages({MsgResult::Ok, MsgResult::Cancel});
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    // OK after the first message brings the list up a second time. The selection has not changed,
    // so the same message follows, and Cancel ends the command.
    QCOMPARE(f.listShown, 2);
    QCOMPARE(f.boxes.messages().size(), 2);
    QCOMPARE(f.boxes.lastMessage().text, message);
    QCOMPARE(f.boxes.lastMessage().title, title);
    QCOMPARE(f.boxes.lastMessage().buttons, MsgButtons::OkCancel);
    QCOMPARE(f.boxes.lastMessage().icon, MsgIcon::Warning);
    QVERIFY(!f.form());
    QVERIFY(f.idle());
    // Choosing one sample in the list shown again opens it.
    f.listChangesSelection = true;
    // The choice replaces the earlier selection: in the rows with two active samples A must lose
    // its mark, or the message about more than one would come again.
    f.listSelection = {2};
    f.commands->mnuOEFFNEN_Click();
    QVERIFY(f.form());
    QCOMPARE(f.form()->txtKEN()->text(), QStringLiteral("B"));
}

void TestEingabeOpen::cancelInTheListChangesNothing()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(1, QStringLiteral("A"), true);
    f.addSample(2, QStringLiteral("B"), true);
    // The multi-sample record has ID 0. Selecting two samples removes it, as
    // selectRemovesTheMultiSampleRecord shows, so with A and B active its survival proves that a
    // cancelled Select stops before that step.
    f.addSample(0, QStringLiteral("M"), false, QStringLiteral("Mehrfachauswertung"));
    // addSample only writes to the database; this brings panel 6 in line with it, so that the text
    // noted below is the one for A and B.
    f.main->DATENSATZANZEIGE();
    const QString before = f.dump();
    const QString panel = f.main->panel(6)->text();
    f.listAnswer = QStringLiteral("Abbrechen");
    f.commands->mnuOEFFNEN_Click();
    f.commands->mnuAUSWAHL_Click();
    f.commands->mnuLOESCHEN_Click();
    // A list closed by its frame leaves the mode letter: the same as Cancel.
    f.listAnswer = QStringLiteral("L");
    f.commands->mnuLOESCHEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    // Two samples are active, so a Delete that ignored the cancelled list would have asked about
    // them here.
    QCOMPARE(f.boxes.messages().size(), 0);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.main->panel(6)->text(), panel);
    QVERIFY(!f.main->GEAENDERT());
    QVERIFY(!f.form());
}

void TestEingabeOpen::missingRowsOpenEmpty()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(9, QStringLiteral("LEER"), true);
    // Besides its E1 row the sample has this single triaxial stage: no E2, E3 or E5 row. Opening
    // has to treat the missing rows as empty values and not as a failed reading.
    f.db().execute(QStringLiteral("INSERT INTO [E4] ([ID],[NR],[SI]) VALUES (9,0,75)"));
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    mdiEINGABE* form = f.form();
    QVERIFY(form);
    QVERIFY(f.editing());
    QCOMPARE(form->txtKEN()->text(), QStringLiteral("LEER"));
    QCOMPARE(form->textBox(QStringLiteral("txtBP"))->text(), QString());
    QCOMPARE(form->comboBox(QStringLiteral("cboRAL"))->currentIndex(), 0);
    QVERIFY(!form->chk(QStringLiteral("SA"), 0)->isChecked());
    QVERIFY(!form->chk(QStringLiteral("SA"), 1)->isChecked());
    QCOMPARE(form->txtWV(1)->text(), QString());
    QCOMPARE(form->chk(QStringLiteral("WV"), 1)->text(), QString());
    // No direct-shear stages: that grid is disabled and greyed; the other is filled.
    FlexGrid shear(form->msgFLX(0));
    QVERIFY(!shear.Enabled());
    QCOMPARE(shear.BackColor(), shear.BackColorFixed());
    FlexGrid triaxial(form->msgFLX(1));
    QVERIFY(triaxial.Enabled());
    QCOMPARE(triaxial.TextMatrix(1, 1), QStringLiteral("75"));
}

void TestEingabeOpen::sevenStages()
{
    EingabeFixture f;
    QVERIFY(f.start());
    storeSample(f, 3, QStringLiteral("S7"), true, 7, 1);
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    FlexGrid shear(f.form()->msgFLX(0));
    QCOMPARE(shear.Rows(), 8);
    for (int r = 1; r <= 7; ++r) {
        // Grid row r holds stage number r - 1 and stress 50 * r, so the last row shows 6 and 350.
        QCOMPARE(shear.TextMatrix(r, 0), QString::number(r - 1));
        QCOMPARE(shear.TextMatrix(r, 1), QString::number(50 * r));
    }
}

// A stored code the list cannot show: the reading's error box, then no window to save over the sample.
void TestEingabeOpen::unreadableValueGivesNoEditingState()
{
    EingabeFixture f;
    QVERIFY(f.start());
    storeSample(f, 5, QStringLiteral("P7"), true, 2, 0);
    f.db().execute(QStringLiteral("UPDATE [E2] SET [PRG]=7 WHERE [ID]=5"));
    // Noted after the bad code is stored: the failed opening must leave even that value as it is.
    const QString before = f.dump();
    // Two boxes come one after the other, first the error of the reading, then the message that
    // the sample could not be read completely.
    f.boxes.queueMessages({MsgResult::Ok, MsgResult::Ok});
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messages().size(), 2);
    const MessageRequest& error = f.boxes.messages().at(0);
    QCOMPARE(error.title, QStringLiteral("Datei/Öffnen"));
    QVERIFY2(error.text.startsWith(QStringLiteral("VB-Fehler: 380\r\n")), qPrintable(error.text));
    QCOMPARE(error.buttons, MsgButtons::OkCancel);
    QCOMPARE(f.boxes.lastMessage().text, QStringLiteral("Datensatz P7 konnte nicht vollständig gelesen werden!"));
    QCOMPARE(f.boxes.lastMessage().title, QStringLiteral("&Öffnen"));
    // The half-filled window must close and the program return to its idle state, since saving
    // from it would overwrite the stored values with empty ones.
    QTRY_VERIFY(!f.form());
    QVERIFY(f.idle());
    QCOMPARE(f.dump(), before);
}

void TestEingabeOpen::newLeavesTheActiveSamples()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(1, QStringLiteral("A"), true);
    f.main->DATENSATZANZEIGE();
    f.commands->mnuNEU_Click();
    QVERIFY(f.form());
    QCOMPARE(f.form()->txtKEN()->text(), QString());
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("-"));
    QCOMPARE(f.main->panel(6)->toolTipText(), QString());
    // The panel shows no sample while the new one is being entered, but A keeps its active mark in
    // the database.
    QVERIFY(f.value(QStringLiteral("E1"), QStringLiteral("AKT"), 1).toBool());
    QVERIFY(f.editing());
    QVERIFY(!f.main->GEAENDERT());
}

void TestEingabeOpen::selectRemovesTheMultiSampleRecord_data()
{
    QTest::addColumn<int>("active");
    QTest::newRow("one active sample") << 1;
    QTest::newRow("two active samples") << 2;
}

void TestEingabeOpen::selectRemovesTheMultiSampleRecord()
{
    QFETCH(int, active);
    EingabeFixture f;
    QVERIFY(f.start());
    f.addSample(0, QStringLiteral("M"), false, QStringLiteral("Mehrfachauswertung"));
    f.addSample(1, QStringLiteral("A"), false);
    f.addSample(2, QStringLiteral("B"), false);
    f.db().execute(QStringLiteral("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Serie')"));
    f.db().execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (0,0)"));
    f.listChangesSelection = true;
    // A single sample is the counter-check: the multi-sample record must go when two are selected
    // and stay when one is.
    f.listSelection = active == 1 ? QList<std::int32_t>{1} : QList<std::int32_t>{1, 2};
    f.commands->mnuAUSWAHL_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.count(QStringLiteral("E1"), 0), active == 1 ? 1 : 0);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [M1]")).toLong(), active == 1 ? 1 : 0);
    // The A1 row of ID 0 stays in both cases; Select clears the record's E1 row and the M1 table
    // only.
    QCOMPARE(f.count(QStringLiteral("A1"), 0), 1);
    QVERIFY(f.main->GEAENDERT());
    QCOMPARE(f.main->panel(6)->text(), active == 1 ? QStringLiteral("A") : QStringLiteral("A,..."));
}

// Three active samples answered OK, Cancel, OK: the first and third go with all their rows.
void TestEingabeOpen::deleteAsksPerSample()
{
    EingabeFixture f;
    QVERIFY(f.start());
    const QList<std::int32_t> ids{11, 12, 13};
    for (std::int32_t id : ids) {
        storeSample(f, id, QStringLiteral("D%1").arg(id), true, 2, 2);
        // storeSample fills E1 to E5. The remaining tables get a row with just the ID, so that a
        // table forgotten by Delete would still hold rows of 11 or 13 and be noticed.
        for (const QString& table : SampleCopier::tables())
            if (f.count(table, id) == 0)
                f.db().execute(QStringLiteral("INSERT INTO [") + table + QStringLiteral("] ([ID]) VALUES (?)"),
                               {Variant(id)});
    }
    f.addSample(20, QStringLiteral("STILL"), false);
    f.boxes.queueMessages({MsgResult::Ok, MsgResult::Cancel, MsgResult::Ok});
    f.commands->mnuLOESCHEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.boxes.messages().size(), 3);
    QStringList asked;
    for (const MessageRequest& box : f.boxes.messages()) {
        asked << box.text;
        QCOMPARE(box.title, QStringLiteral("&Löschen"));
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
    }
    // Sorted so that the check does not depend on the order in which the samples are asked about.
    asked.sort();
    QCOMPARE(asked, (QStringList{QStringLiteral("Datensatz D11 wird gelöscht!"),
                                 QStringLiteral("Datensatz D12 wird gelöscht!"),
                                 QStringLiteral("Datensatz D13 wird gelöscht!")}));
    // The database returns the rows in the order they were stored.
    for (const QString& table : SampleCopier::tables()) {
        QCOMPARE(f.count(table, 11), 0);
        QCOMPARE(f.count(table, 13), 0);
        // Cancel applies to one sample: 12 keeps its rows in every table, although 13 after it is
        // still asked about and deleted.
        QVERIFY2(f.count(table, 12) > 0, qPrintable(table));
    }
    QVERIFY(f.value(QStringLiteral("E1"), QStringLiteral("AKT"), 12).toBool());
    QCOMPARE(f.count(QStringLiteral("E1"), 20), 1);
    QVERIFY(f.main->GEAENDERT());
    // D12 is the only active sample left. STILL was not active, so it was neither asked about nor
    // deleted, and it does not appear in the panel.
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("D12"));
}

// The whole road on the real main window: File > New, type a sample, save with panel 8, File > Open
// through the sample list shows it again.
void TestEingabeOpen::drivenFromTheProgram()
{
    EingabeFixture f;
    QVERIFY(f.start());
    f.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
    // The real sample list, confirmed with its OK button.
    f.commands->setSampleList([&] {
        frmAUSWAHL list(*f.main, f.main.get());
        // exec() does not return until the list closes, so the click has to be scheduled before
        // it; the timer fires once the dialog's own event loop runs. With the list as its context
        // the click is dropped if the list is gone.
        QTimer::singleShot(0, &list, [&list] { QTest::mouseClick(list.cmdOK(), Qt::LeftButton); });
        list.exec();
    });
    f.main->menuItem(QStringLiteral("mnuNEU"))->trigger();
    QVERIFY(f.form());
    QVERIFY(f.editing());
    f.form()->activateWindow();
    QTest::keyClicks(f.form()->txtKEN(), QStringLiteral("BS 12"));
    QTest::keyClicks(f.form()->txtKOM(), QStringLiteral("Rammkernbohrung"));
    f.form()->chk(QStringLiteral("PV"), 0)->setChecked(true);
    StatusPanel* save = f.main->panel(8);
    // Pressed and released on the panel itself, so the way from the mouse to the command is tested
    // too, which the other tests skip by calling stbMAIN_PanelClick.
    QTest::mousePress(save, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(save, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
    QVERIFY(f.idle());
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("BS 12"));

    // No sample is picked in the list: the one just saved is active, so confirming with OK is
    // enough to open it.
    f.main->menuItem(QStringLiteral("mnuOEFFNEN"))->trigger();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QVERIFY(f.form());
    QCOMPARE(f.form()->txtKEN()->text(), QStringLiteral("BS 12"));
    QCOMPARE(f.form()->txtKOM()->text(), QStringLiteral("Rammkernbohrung"));
    QVERIFY(f.form()->chk(QStringLiteral("PV"), 0)->isChecked());
    QVERIFY(f.editing());
    f.main->resize(1100, 820);
    // Lets the resize and the layout take effect before the picture is taken. The picture is for
    // looking at; the test checks only that it could be written.
    QCoreApplication::processEvents();
    QVERIFY(f.main->grab().save(testOutputDir() + QStringLiteral("/eingabe_mainwindow.png")));
    f.main->stbMAIN_PanelClick(Panel::DiscardInput);
    QTRY_VERIFY(!f.form());
}

QTEST_MAIN(TestEingabeOpen)
#include "tst_eingabe_open.moc"
