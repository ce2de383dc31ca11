// Transfers between form controls and table columns, on a real project database.

#include "FakeMainServices.h"
#include "data/ControlArray.h"
#include "data/clsDATEN.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace plova;
using plova::test::FakeMainServices;

namespace {

// One kind of control as a test drives it: a fresh control, a value to set in it and read from it.
struct ControlCase
{
    // Besides being the target of the transfer, this decides the key column: both data-driven
    // tests compare it with "M1" and switch from ID to IDM for that table.
    QString table;
    QString column;
    // Returns a new widget without a parent, so the caller owns it; the tests put it straight into
    // a unique_ptr. A test that needs a second, untouched control of the same kind calls it again.
    std::function<QWidget*()> make;
    // Values travel as text whatever the control holds, so one test body can serve them all: an
    // index case turns "2" into row 2, a text case takes the string as it is. The widget must come
    // from the make of the same case, because the lambdas cast it with static_cast, which checks
    // nothing.
    std::function<void(QWidget*, const QString&)> set;
    std::function<QString(QWidget*)> get;
    // Passes on the result of the clsDATEN method. The lambda behind it casts the widget to its
    // concrete class first, since the transfer methods take a QLineEdit, a QComboBox and so on,
    // not a bare QWidget.
    std::function<bool(clsDATEN&, const QString&, QWidget*)> write;
    std::function<bool(clsDATEN&, const QString&, QWidget*)> read;
};

} // namespace

// Needed for QTest::addColumn and QFETCH to carry a ControlCase through the test table. It has to
// stand outside the anonymous namespace and after the full definition of the struct.
Q_DECLARE_METATYPE(ControlCase)

class TestControlTransfers : public QObject
{
    Q_OBJECT

private:
    // The order of these three members matters: they are destroyed from the last to the first, so
    // the data object goes before the services it was built on, and the directory goes after the
    // database opened in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeMainServices> m_main;
    std::unique_ptr<clsDATEN> m_data;

    // Looks the connection up anew on each call, so it is usable just between init() and
    // cleanup(), while m_main is set.
    Connection& db() { return *m_main->cnnX(); }
    // Reads the database directly instead of through clsDATEN, so a write is checked independently
    // of the matching read method. It gives the first column of the first row, or a default
    // Variant if the query finds no row.
    Variant stored(const QString& sql)
    {
        RecordSet rows(db(), sql);
        return rows.atEnd() ? Variant() : rows.field(0);
    }
    // Catches message boxes that a test did not announce. A failing QVERIFY2 leaves this helper
    // but not the calling test, so tests call it as their last step.
    void verifyNoUnexpectedBox()
    {
        QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
    }

    // Tests rely on the positions: 0 is the empty item, 1 "gestört", 2 "ungestört", 3 the last
    // one. Inserting or reordering items changes the expected indexes in several tests.
    static QStringList comboItems() { return {"", "gestört", "ungestört", "teilweise gestört"}; }

    // Fills the table for two tests, so a new row here is checked both for a round trip and for
    // emptying by Null. The column names must match the variable names in the QFETCH calls.
    // "emptied" is what get returns after a Null was read: "" for texts, "0" for indexes and
    // states.
    void addCases()
    {
        QTest::addColumn<ControlCase>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("emptied");

        // A factory for factories: the outer call fixes the mode, the inner lambda builds a box
        // each time a test asks for one. The mode is captured by value because the inner lambda
        // outlives the outer call.
        auto checkBox = [](bool tristate) {
            return [tristate] {
                auto* box = new QCheckBox;
                box->setTristate(tristate);
                return box;
            };
        };
        auto checkSet = [](QWidget* w, const QString& v) {
            static_cast<QCheckBox*>(w)->setCheckState(Qt::CheckState(v.toInt()));
        };
        auto checkGet = [](QWidget* w) { return QString::number(int(static_cast<QCheckBox*>(w)->checkState())); };
        QTest::newRow("check box ticked (DFTC/DTFC)")
            << ControlCase{
                   "E2",
                   "SA",
                   checkBox(false),
                   checkSet,
                   checkGet,
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTC(c, *static_cast<QCheckBox*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFC(c, *static_cast<QCheckBox*>(w)); }}
            << "1"
            << "0";
        QTest::newRow("check box greyed (DFTCV/DTFCV)")
            << ControlCase{
                   "E2",
                   "AR",
                   checkBox(true),
                   checkSet,
                   checkGet,
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTCV(c, *static_cast<QCheckBox*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFCV(c, *static_cast<QCheckBox*>(w)); }}
            << "2"
            << "0";
        // The column here holds the caption, not the state, so set and get work on text() and
        // leave the tick alone.
        QTest::newRow("check box caption (DFTCC/DTFCC)")
            << ControlCase{
                   "E2",
                   "BP",
                   checkBox(false),
                   [](QWidget* w, const QString& v) { static_cast<QCheckBox*>(w)->setText(v); },
                   [](QWidget* w) { return static_cast<QCheckBox*>(w)->text(); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTCC(c, *static_cast<QCheckBox*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFCC(c, *static_cast<QCheckBox*>(w)); }}
            << "Siebung"
            << "";

        auto lineEdit = [] { return new QLineEdit; };
        QTest::newRow("text box (DFTT/DTFT)")
            << ControlCase{
                   "E2",
                   "GB",
                   lineEdit,
                   [](QWidget* w, const QString& v) { static_cast<QLineEdit*>(w)->setText(v); },
                   [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTT(c, *static_cast<QLineEdit*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFT(c, *static_cast<QLineEdit*>(w)); }}
            << "Geschiebemergel"
            << "";
        // The one case on table M1, whose rows are found by IDM. The value has a line break to
        // show that both lines survive the way through the column.
        QTest::newRow("multi-line text box (DFTTT/DTFTT)")
            << ControlCase{
                   "M1",
                   "KOM",
                   [] { return new QTextEdit; },
                   [](QWidget* w, const QString& v) { static_cast<QTextEdit*>(w)->setPlainText(v); },
                   [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTTT(c, *static_cast<QTextEdit*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFTT(c, *static_cast<QTextEdit*>(w)); }}
            << "Zeile 1\nZeile 2"
            << "";
        // Uses the same method names as the single-line text box, but with a QPlainTextEdit. The
        // apostrophe in the value matters: placed unescaped in an SQL literal it would end the
        // string early and the write would fail.
        QTest::newRow("plain text box")
            << ControlCase{"E2",
                           "BA",
                           [] { return new QPlainTextEdit; },
                           [](QWidget* w, const QString& v) { static_cast<QPlainTextEdit*>(w)->setPlainText(v); },
                           [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); },
                           [](clsDATEN& d, const QString& c, QWidget* w) {
                               return d.DFTT(c, *static_cast<QPlainTextEdit*>(w));
                           },
                           [](clsDATEN& d, const QString& c, QWidget* w) {
                               return d.DTFT(c, *static_cast<QPlainTextEdit*>(w));
                           }}
            << "U, s'"
            << "";

        // Adding items to an empty combo box makes the first one current, so a fresh box stands at
        // index 0. A case whose value is not 0 therefore proves that the read really moved the
        // selection.
        auto combo = [](bool editable) {
            return [editable] {
                auto* box = new QComboBox;
                box->setEditable(editable);
                box->addItems(comboItems());
                return box;
            };
        };
        // Stores the position, not the text: index 2 goes into the column as a number. Null comes
        // back as position 0, which is the empty item of the list.
        QTest::newRow("combo list index (DFTML/DTFML)")
            << ControlCase{
                   "E2",
                   "PRG",
                   combo(false),
                   [](QWidget* w, const QString& v) { static_cast<QComboBox*>(w)->setCurrentIndex(v.toInt()); },
                   [](QWidget* w) { return QString::number(static_cast<QComboBox*>(w)->currentIndex()); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTML(c, *static_cast<QComboBox*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFML(c, *static_cast<QComboBox*>(w)); }}
            << "2"
            << "0";
        // "Schluff" is deliberately absent from comboItems(), so the round trip works through the
        // edit text alone. That is why the box is editable and set uses setEditText.
        QTest::newRow("combo text (DFTM/DTFM)")
            << ControlCase{
                   "E2",
                   "BA",
                   combo(true),
                   [](QWidget* w, const QString& v) { static_cast<QComboBox*>(w)->setEditText(v); },
                   [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTM(c, *static_cast<QComboBox*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFM(c, *static_cast<QComboBox*>(w)); }}
            << "Schluff"
            << "";
        // In a box that is not editable, setCurrentText selects an item with that text and does
        // nothing if there is none. The value must therefore be one of comboItems().
        QTest::newRow("drop-down list text (DFTMT/DTFM)")
            << ControlCase{
                   "E2",
                   "BA",
                   combo(false),
                   [](QWidget* w, const QString& v) { static_cast<QComboBox*>(w)->setCurrentText(v); },
                   [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTMT(c, *static_cast<QComboBox*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFM(c, *static_cast<QComboBox*>(w)); }}
            << "ungestört"
            << "";

        // Unlike a combo box, a filled QListWidget starts without a current row, at -1. The
        // expected "0" after a Null thus means that the read selected the empty first item.
        QTest::newRow("list box index (DFTIL/DTFIL)")
            << ControlCase{
                   "E2",
                   "KOF",
                   [] {
                       auto* list = new QListWidget;
                       list->addItems(comboItems());
                       return list;
                   },
                   [](QWidget* w, const QString& v) { static_cast<QListWidget*>(w)->setCurrentRow(v.toInt()); },
                   [](QWidget* w) { return QString::number(static_cast<QListWidget*>(w)->currentRow()); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTIL(c, *static_cast<QListWidget*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFIL(c, *static_cast<QListWidget*>(w)); }}
            << "3"
            << "0";

        QTest::newRow("label (DFTL/DTFL)")
            << ControlCase{
                   "E2",
                   "TWV",
                   [] { return new QLabel; },
                   [](QWidget* w, const QString& v) { static_cast<QLabel*>(w)->setText(v); },
                   [](QWidget* w) { return static_cast<QLabel*>(w)->text(); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTL(c, *static_cast<QLabel*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFLC(c, *static_cast<QLabel*>(w)); }}
            << "CBR-Versuch"
            << "";

        // The buttons get no parent and so have no siblings, which lets Qt uncheck them with a
        // plain setChecked(false). Unchecking inside a group is harder and has its own test,
        // clearingTheCheckedOptionOfAGroup().
        auto option = [] { return new QRadioButton; };
        QTest::newRow("option button (DFTO/DTFO)")
            << ControlCase{
                   "G1",
                   "SF",
                   option,
                   [](QWidget* w, const QString& v) { static_cast<QRadioButton*>(w)->setChecked(v == "1"); },
                   [](QWidget* w) { return QString(static_cast<QRadioButton*>(w)->isChecked() ? "1" : "0"); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTO(c, *static_cast<QRadioButton*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFOV(c, *static_cast<QRadioButton*>(w)); }}
            << "1"
            << "0";
        // Covers the caption of the button; its checked state takes no part in this transfer.
        QTest::newRow("option caption (DFTOC/DTFOC)")
            << ControlCase{
                   "G1",
                   "SA",
                   option,
                   [](QWidget* w, const QString& v) { static_cast<QRadioButton*>(w)->setText(v); },
                   [](QWidget* w) { return static_cast<QRadioButton*>(w)->text(); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DFTOC(c, *static_cast<QRadioButton*>(w)); },
                   [](clsDATEN& d, const QString& c, QWidget* w) { return d.DTFOC(c, *static_cast<QRadioButton*>(w)); }}
            << "einmalig"
            << "";
    }

private slots:
    // Qt Test runs this before each test function and, for data-driven ones, before each row, so
    // every row starts with its own database copy. The steps build on each other: the directory
    // holds the copy, and clsDATEN is constructed from the services.
    void init()
    {
        // The default locale applies to the whole process. The tests that expect "2,5" for 2.5
        // depend on it, and cleanup() sets it back.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_dir = std::make_unique<QTemporaryDir>();
        m_main = std::make_unique<FakeMainServices>();
        m_main->openTemplateCopy(m_dir->path());
        m_data = std::make_unique<clsDATEN>(*m_main);
        // Chooses the row key for the transfers. The tests insert their rows with key 4 to match,
        // and use 5 or 6 when they want rows of another key or none.
        m_data->setESPIDW(4);
    }
    void cleanup()
    {
        // Reverse order of init(): the data object refers to the services, and the database must
        // be let go before its directory is deleted.
        m_data.reset();
        m_main.reset();
        m_dir.reset();
        QLocale::setDefault(QLocale::c());
    }

    void writtenAndReadBack_data() { addCases(); }
    // Writes from one control into an empty table and reads into a second one. Setting the key
    // column and the table comes first, because both transfers depend on them.
    void writtenAndReadBack()
    {
        QFETCH(ControlCase, control);
        QFETCH(QString, value);
        if (control.table == "M1")
            m_data->setESPID("IDM");
        m_data->setETABELLE(control.table);
        std::unique_ptr<QWidget> source(control.make());
        control.set(source.get(), value);
        QVERIFY(control.write(*m_data, control.column, source.get()));
        // No row was inserted beforehand, so the write has to create one itself. A count of 1 over
        // the whole table also shows that it did not add a second.
        QCOMPARE(stored("SELECT COUNT(*) FROM " + control.table).toLong(), 1);
        // A fresh control, so the value compared below can have come from the database alone and
        // not be left over from the source.
        std::unique_ptr<QWidget> target(control.make());
        QVERIFY(control.read(*m_data, control.column, target.get()));
        QCOMPARE(control.get(target.get()), value);
        verifyNoUnexpectedBox();
    }

    void nullEmptiesAFilledControl_data() { addCases(); }
    // Fills the control first and then reads a Null into it, so a read that skipped the Null would
    // leave the old value and fail. The same is repeated for a key without a row.
    void nullEmptiesAFilledControl()
    {
        QFETCH(ControlCase, control);
        QFETCH(QString, value);
        QFETCH(QString, emptied);
        if (control.table == "M1")
            m_data->setESPID("IDM");
        m_data->setETABELLE(control.table);
        const QString key = control.table == "M1" ? "IDM" : "ID";
        // Names just the key column, which leaves the column under test without a value.
        db().execute("INSERT INTO " + control.table + " (" + key + ") VALUES (4)");
        std::unique_ptr<QWidget> widget(control.make());
        control.set(widget.get(), value);
        QVERIFY(control.read(*m_data, control.column, widget.get()));
        QCOMPARE(control.get(widget.get()), emptied);
        // No row at all reads the same way.
        control.set(widget.get(), value);
        // Moves to key 5, which has no row. The transfer must still return true and empty the
        // control, which is why the control was filled again just before.
        m_data->setESPIDW(5);
        QVERIFY(control.read(*m_data, control.column, widget.get()));
        QCOMPARE(control.get(widget.get()), emptied);
        verifyNoUnexpectedBox();
    }

    // Writes "Sand" first, so the second write has to replace a real value with Null instead of
    // merely leaving a new row empty. The box read afterwards starts with "alt" to prove that Null
    // clears it.
    void emptyTextBoxStoresNull()
    {
        m_data->setETABELLE("E2");
        QLineEdit box;
        box.setText("Sand");
        QVERIFY(m_data->DFTT("BP", box));
        box.clear();
        QVERIFY(m_data->DFTT("BP", box));
        QVERIFY(stored("SELECT BP FROM E2 WHERE ID = 4").isNull());
        QLineEdit back;
        back.setText("alt");
        QVERIFY(m_data->DTFT("BP", back));
        QCOMPARE(back.text(), QString());
    }

    // A text wider than its box is shown from its first character on when a transfer fills the box:
    // "12,5 % CaCO3" must not read as ",5 % CaCO3". Right-aligned as the result boxes are, and as an
    // editable combo box's text.
    void aLongTextIsShownFromItsStart()
    {
        const QString text = QStringLiteral("12,5 % CaCO3");
        db().execute("INSERT INTO E2 (ID, BP) VALUES (4, '" + text + "')");
        m_data->setETABELLE("E2");
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Measures with the box's own font, then gives the box half the width of the text. It
        // therefore overflows whatever font the platform supplies, which fixed pixels could not
        // promise.
        const QFontMetrics metrics(box->font());
        box->setFixedWidth(metrics.horizontalAdvance(text) / 2);
        // What the same box shows of a text that fits, from its first character on.
        auto* fits = new QLineEdit(&window);
        // The reference needs the same width, and is moved below the first box so that the two do
        // not overlap.
        fits->setFixedWidth(box->width());
        fits->move(0, 2 * box->sizeHint().height());
        fits->setText(QStringLiteral("12"));
        fits->setCursorPosition(0);
        // A focused box would draw a caret and perhaps a highlighted frame, and the comparison of
        // the images further down would then fail for reasons unrelated to the text.
        box->setFocusPolicy(Qt::NoFocus);
        fits->setFocusPolicy(Qt::NoFocus);
        auto* combo = new QComboBox(&window);
        combo->setFocusPolicy(Qt::NoFocus);
        combo->setEditable(true);
        combo->setFixedWidth(box->width());
        combo->move(0, 4 * box->sizeHint().height());
        window.show();
        // The boxes must be laid out and shown before the transfer, since the scroll position of a
        // line edit depends on its real size.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(m_data->DTFT("BP", *box));
        QVERIFY(m_data->DTFMT("BP", *combo));
        QCOMPARE(box->text(), text);
        // QLineEdit::setText leaves the cursor at the end, which scrolls a long text to its tail.
        // A position of 0 shows that the transfer moved it back.
        QCOMPARE(box->cursorPosition(), 0);
        QCOMPARE(combo->currentText(), text);
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
        // On screen the box starts with "1", where the text that fits starts (neither shows a caret).
        const QRect first(0, 0, metrics.horizontalAdvance(QStringLiteral("12")) + 4, box->height());
        // Compares just the left strip of both boxes, about as wide as "12", because the contents
        // differ further right. The cursor position alone would not prove what is actually
        // painted.
        QCOMPARE(box->grab(first).toImage(), fits->grab(first).toImage());
        verifyNoUnexpectedBox();
    }

    // Three rows share key 4 and one has key 5. After the write a single row with "neu" remains
    // for key 4, while the row of key 5 keeps its "x", so the deletion must be limited to the
    // current key.
    void textBoxWritesFirstRowAndDeletesTheOthers()
    {
        db().execute("INSERT INTO E2 (ID, BP) VALUES (4, 'a'), (4, 'b'), (4, 'c'), (5, 'x')");
        m_data->setETABELLE("E2");
        QLineEdit box;
        box.setText("neu");
        QVERIFY(m_data->DFTT("BP", box));
        QCOMPARE(stored("SELECT COUNT(*) FROM E2 WHERE ID = 4").toLong(), 1);
        QCOMPARE(stored("SELECT BP FROM E2 WHERE ID = 4").toString(), QString("neu"));
        QCOMPARE(stored("SELECT BP FROM E2 WHERE ID = 5").toString(), QString("x"));
    }

    // "stored" is the expected column content as text; the word NULL stands for a database Null.
    // The index transfers keep the -1 of an empty selection, while the text transfers turn it into
    // Null.
    void nothingSelected_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("DFTML stores -1") << "DFTML"
                                         << "PRG"
                                         << "-1";
        QTest::newRow("DFTIL stores -1") << "DFTIL"
                                         << "PRG"
                                         << "-1";
        QTest::newRow("DFTMS passes an empty value") << "DFTMS"
                                                     << "BP"
                                                     << "NULL";
        QTest::newRow("DFTI passes the text of no item") << "DFTI"
                                                         << "BP"
                                                         << "NULL";
    }
    // Both columns start with a value, 2 and 'alt', so a transfer that wrote nothing would be
    // noticed.
    void nothingSelected()
    {
        QFETCH(QString, operation);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        m_data->setETABELLE("E2");
        db().execute("INSERT INTO E2 (ID, PRG, BP) VALUES (4, 2, 'alt')");
        QComboBox combo;
        combo.addItems(comboItems());
        // Must follow addItems, which would otherwise leave the first item selected.
        combo.setCurrentIndex(-1);
        QListWidget list;
        list.addItems(comboItems());
        list.setCurrentRow(-1);
        bool ok = false;
        if (operation == "DFTML")
            ok = m_data->DFTML(column, combo);
        else if (operation == "DFTMS")
            ok = m_data->DFTMS(column, combo);
        else if (operation == "DFTIL")
            ok = m_data->DFTIL(column, list);
        else
            ok = m_data->DFTI(column, list);
        QVERIFY(ok);
        // The fetched variable "stored" hides the member function of that name, hence the explicit
        // this->.
        const Variant value = this->stored("SELECT " + column + " FROM E2 WHERE ID = 4");
        // Null gets its own text so that it cannot be confused with an empty string in the column.
        QCOMPARE(value.isNull() ? QString("NULL") : value.toString(), stored);
        verifyNoUnexpectedBox();
    }

    // The column holds 3 throughout the first two reads. A box without items accepts it and stays
    // at -1, while the box with four items goes to its last position.
    void listIndexReads()
    {
        db().execute("INSERT INTO E2 (ID, PRG) VALUES (4, 3)");
        m_data->setETABELLE("E2");
        QComboBox empty;
        QVERIFY(m_data->DTFML("PRG", empty));
        QCOMPARE(empty.currentIndex(), -1);
        QComboBox combo;
        combo.addItems(comboItems());
        QVERIFY(m_data->DTFML("PRG", combo));
        QCOMPARE(combo.currentIndex(), 3);
        // A position the list does not have is the caller's failure.
        db().execute("UPDATE E2 SET PRG = 9");
        // The highest index is 3, so 9 is out of range. This is reported by an exception, not by a
        // false return and a message box as a database failure is.
        QVERIFY_THROWS_EXCEPTION(VbError, m_data->DTFML("PRG", combo));
    }

    // Each row starts from item 1, "gestört". An expected index of 1 therefore means that the
    // selection did not move: either no item matched exactly, or an editable box took the text
    // without changing its index.
    void selectingByExactText_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("equal item") << false << Variant("ungestört") << 2 << "ungestört";
        QTest::newRow("Null selects the empty item") << false << Variant::null() << 0 << "";
        QTest::newRow("case matters: no item, unchanged") << false << Variant("Ungestört") << 1 << "gestört";
        QTest::newRow("editable box takes the text") << true << Variant("Kies") << 1 << "Kies";
    }
    void selectingByExactText()
    {
        QFETCH(bool, editable);
        QFETCH(Variant, value);
        QFETCH(int, index);
        QFETCH(QString, text);
        m_data->setETABELLE("E2");
        // The value is bound as a parameter, so Null and text reach the column through the same
        // statement.
        db().execute("INSERT INTO E2 (ID, BP) VALUES (4, ?)", {value});
        QComboBox combo;
        combo.setEditable(editable);
        combo.addItems(comboItems());
        combo.setCurrentIndex(1);
        QVERIFY(m_data->DTFMT("BP", combo));
        QCOMPARE(combo.currentIndex(), index);
        QCOMPARE(combo.currentText(), text);
    }

    // Shows how DTFMM builds a list: it appends to what is there, skips Null, keeps duplicates and
    // takes the rows of the current key. With PRG as the sort column, the rows 0 to 3 give
    // "gestört", nothing, "ungestört", "gestört"; "fremd" belongs to key 5 and stays out.
    void fillingAComboList()
    {
        m_data->setETABELLE("E2");
        db().execute("INSERT INTO E2 (ID, BP, PRG) VALUES (4, 'gestört', 0), (4, NULL, 1), (4, 'ungestört', 2), "
                     "(4, 'gestört', 3), (5, 'fremd', 0)");
        QComboBox combo;
        combo.addItem("vorhanden");
        QVERIFY(m_data->DTFMM("BP", combo, {.SPI1 = "PRG"}));
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items.append(combo.itemText(i));
        QCOMPARE(items, QStringList({"vorhanden", "gestört", "ungestört", "gestört"}));
        // Key 6 has no rows: the call succeeds and the four items remain, so a fill never clears
        // the box first.
        m_data->setESPIDW(6);
        QVERIFY(m_data->DTFMM("BP", combo));
        QCOMPARE(combo.count(), 4);

        // The answer must be queued before the call that fails, as the message box is shown inside
        // it. The unknown column then leads to a false return.
        m_main->scripted().queueMessage(MsgResult::Cancel);
        QVERIFY(!m_data->DTFMM("GIBTSNICHT", combo));
        QCOMPARE(m_main->scripted().lastMessage().text,
                 QString("Werte der Spalte GIBTSNICHT der Tabelle E2 können nicht eingelesen werden!"));
        QCOMPARE(m_main->scripted().lastMessage().buttons, MsgButtons::OkCancel);
    }

    // Without a row DTFI still adds one item, an empty one, instead of leaving the list as it is.
    void addingItems()
    {
        m_data->setETABELLE("E2");
        QListWidget list;
        QVERIFY(m_data->DTFI("BP", list));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.item(0)->text(), QString());
        db().execute("INSERT INTO E2 (ID, TP) VALUES (4, 2.5)");
        QComboBox combo;
        QVERIFY(m_data->DTFMS("TP", combo));
        // The number 2.5 is formatted with the default locale set in init(), hence the comma.
        QCOMPARE(combo.itemText(0), QString("2,5"));
    }

    // The transfer stores the label's position in its array, counted from 0, so the second label
    // gives 1. A label that was never numbered has no position to store, and the call throws.
    void labelIndexOfAControlArray()
    {
        m_data->setETABELLE("E2");
        QLabel first, second;
        numberControlArray(QList<QLabel*>{&first, &second});
        QVERIFY(m_data->DFTLI("PRG", second));
        QCOMPARE(stored("SELECT PRG FROM E2").toLong(), 1);
        QLabel single;
        QVERIFY_THROWS_EXCEPTION(VbError, m_data->DFTLI("PRG", single));
    }

    // 7 is not a valid state for a check box. The read throws before touching the box, so the
    // earlier tick is still there.
    void checkBoxRefusesOtherValues()
    {
        db().execute("INSERT INTO E2 (ID, SA) VALUES (4, 7)");
        m_data->setETABELLE("E2");
        QCheckBox box;
        box.setChecked(true);
        QVERIFY_THROWS_EXCEPTION(VbError, m_data->DTFC("SA", box));
        QCOMPARE(box.checkState(), Qt::Checked);
    }

    // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so the
    // transfer has to get round that to show a 0. The second button is there to form such a group;
    // it must not become checked instead, and the exclusiveness must still be on afterwards.
    void clearingTheCheckedOptionOfAGroup()
    {
        db().execute("INSERT INTO G1 (ID, SF) VALUES (4, 0)");
        m_data->setETABELLE("G1");
        QWidget parent;
        auto* a = new QRadioButton(&parent);
        auto* b = new QRadioButton(&parent);
        a->setChecked(true);
        QVERIFY(m_data->DTFO("SF", *a));
        QVERIFY(!a->isChecked());
        QVERIFY(!b->isChecked());
        QVERIFY(a->autoExclusive());
    }

    // "shown" is what a second box displays after the attempt. For "abc" it is empty because the
    // refused write stored nothing.
    void numbersInTheLocale_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal comma") << "2,5" << true << "2,5";
        QTest::newRow("not a number") << "abc" << false << "";
        QTest::newRow("empty is Null") << "" << true << "";
    }
    void numbersInTheLocale()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        m_data->setETABELLE("E2");
        QLineEdit box;
        box.setText(typed);
        // Just the failing row queues an answer. A message box in the other rows would count as
        // unexpected and be reported at the end.
        if (!ok)
            m_main->scripted().queueMessage(MsgResult::Ok);
        QCOMPARE(m_data->DFTT("SIKO", box), ok);
        if (!ok)
            QCOMPARE(m_main->scripted().lastMessage().text,
                     "Wert " + typed + " kann nicht in die Spalte SIKO der Tabelle E2 gespeichert werden!");
        QLineEdit back;
        // Old text in the box makes sure that an empty result comes from the read and not from a
        // box that was empty already.
        back.setText("alt");
        QVERIFY(m_data->DTFT("SIKO", back));
        QCOMPARE(back.text(), shown);
        verifyNoUnexpectedBox();
    }

    // A failed read differs from reading Null: the control keeps its text and the method returns
    // false. The two spaces in the expected message are intended to match exactly, as no value
    // appears between them.
    void readFailureLeavesControl()
    {
        m_data->setETABELLE("E2");
        QLineEdit box;
        box.setText("bleibt");
        m_main->scripted().queueMessage(MsgResult::Ok);
        QVERIFY(!m_data->DTFT("GIBTSNICHT", box));
        QCOMPARE(box.text(), QString("bleibt"));
        QCOMPARE(m_main->scripted().lastMessage().text,
                 QString("Wert  kann nicht aus der Spalte GIBTSNICHT der Tabelle E2 eingelesen werden!"));
        QCOMPARE(m_main->scripted().lastMessage().buttons, MsgButtons::Ok);
    }
};

// Creates the application object that widgets need, then runs the private slots. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestControlTransfers)
#include "tst_controltransfers.moc"
