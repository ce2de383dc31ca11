// The import of measurement files into a grid, over a small presets database and small files in
// the three layouts, with the grid as a plain table.

#include "DatabaseFactory.h"
#include "FakeMainServices.h"
#include "GridWindow.h"
#include "grid/ImportGrid.h"
#include "grid/MeasurementImport.h"
#include "platform/Connection.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace plova;
using plova::test::FakeMainServices;

// Runs MeasurementImport from preset and file to finished grid: a preset in the database says how
// a file is cut into records, and the import puts their fields into the grid's columns. A test
// builds a grid, queues the answers to the boxes it expects, writes its bytes to a file and calls
// IMPORTIEREN. It then compares the result, the boxes, the cells and the recorded calls. The
// presets are written once and copied for each run of a test, so changes to them do not carry
// over. Most cases use TableGrid, a bare table; two near the end drive the real grid editor with
// its column patterns.
Q_DECLARE_METATYPE(plova::MsgResult)
Q_DECLARE_METATYPE(QList<plova::MsgResult>)

namespace {

const QString title = QStringLiteral("MSFlexGrid / Importieren");

// A grid editor over a plain table: a caption row and the data rows, the column description, and
// records of what the import asked of the editor.
class TableGrid : public ImportGrid
{
public:
    // Starts with a caption row and one empty data row, which is what the import finds in a fresh
    // grid. The captions I1, I2 and so on are not the import keys, so a slot can find its column
    // only through importKey.
    TableGrid(const QList<int>& types, const QStringList& keys) : m_types(types), m_keys(keys)
    {
        // The rows must exist before the captions are written, because m_cells[0] is indexed
        // directly.
        setRows(2);
        for (int col = 0; col < columns(); ++col)
            m_cells[0][col] = QStringLiteral("I%1").arg(col + 1);
        // Counts as one call in renumberCalls; shearGrid sets the count back.
        renumber();
    }

    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int rows() const override { return int(m_cells.size()); }
    // Cuts rows off the end or adds them, then pads each row with empty texts up to the number of
    // columns, so that text and setText can index a new row at once. An added row has no running
    // number until renumber runs, which is why imports that end early leave rows with an empty
    // first cell.
    void setRows(int rows) override
    {
        m_cells.resize(rows);
        for (QStringList& row : m_cells) {
            while (row.size() < columns())
                row.append(QString());
        }
    }
    // The caption row is grid row 0, so the first text of dataRows is grid row 1.
    int fixedRows() const override { return 1; }
    int columns() const override { return int(m_types.size()); }
    QString text(int row, int col) const override { return m_cells.at(row).at(col); }
    void setText(int row, int col, const QString& text) override { m_cells[row][col] = text; }
    // In the grids built here type 1 is the running number, 4 the date, 5 the time, and 0 a column
    // such as force or path.
    int columnType(int col) const override { return m_types.at(col); }
    // value() gives an empty key for a column past the end of m_keys. The running-number column
    // has an empty key as well, so no slot of the presets names it.
    QString importKey(int col) const override { return m_keys.value(col); }
    // Only counted. The cells stay as the import left them, so the comparisons see its own texts
    // and not those of a column pattern.
    void refresh() override { ++refreshCalls; }
    // The running number of the level-1 column, from 0 in the first data row.
    void renumber() override
    {
        ++renumberCalls;
        for (int col = 0; col < columns(); ++col) {
            if (m_types.at(col) == 1) {
                for (int row = 1; row < rows(); ++row)
                    m_cells[row][col] = QString::number(row - 1);
            }
        }
    }
    // Keeps the calls in order: {true, false} shows that the pointer was set once and put back
    // once, also when the import stopped.
    void setWaitPointer(bool busy) override { pointer.append(busy); }

    // The data rows, one text per row with the cells joined by "|".
    QStringList dataRows() const
    {
        // The caption row is left out. A fresh shear grid gives the single text "0||||", the
        // number 0 and four empty cells.
        QStringList lines;
        for (int row = 1; row < rows(); ++row)
            lines.append(m_cells.at(row).join(QLatin1Char('|')));
        return lines;
    }
    // Replaces the data rows and keeps the caption row. Each text must have one part per column,
    // since nothing is padded here; split keeps empty parts, so "1||||" gives the five cells of a
    // shear grid.
    void setDataRows(const QStringList& lines)
    {
        setRows(1);
        for (const QString& line : lines)
            m_cells.append(line.split(QLatin1Char('|')));
    }

    int refreshCalls = 0;
    int renumberCalls = 0;
    QList<bool> pointer;

private:
    QList<int> m_types;
    QStringList m_keys;
    // Row 0 is the caption row. Each row needs columns() texts: setRows pads to that, setDataRows
    // relies on its caller.
    QList<QStringList> m_cells;
    bool m_enabled = true;
};

// The grid of most cases: running number, date, time, force and path.
std::unique_ptr<TableGrid> shearGrid()
{
    // The keys are the SPALTE names used by the slots. Their order fixes the cells in the expected
    // rows: number, date, time, force, path.
    auto grid =
        std::make_unique<TableGrid>(QList<int>{1, 4, 5, 0, 0}, QStringList{QString(), "DAT", "ZEIT", "KRAFT", "WEG"});
    grid->renumber();
    // The constructor and the call above have both counted. From 0, a test can require that the
    // import renumbers exactly once.
    grid->renumberCalls = 0;
    return grid;
}

// Turns nullptr into a database Null, which is not the same as an empty text. The presets use it
// for a header entry, pattern or separator they do not have.
Variant text(const char* value)
{
    return value ? Variant(QString::fromUtf8(value)) : Variant::null();
}

// One record of PLOVA_VE1. In these presets the separators tell the layouts apart: without TZS
// each value has its own line, with TZS alone each record has its own line, and with both TZS and
// TZZ the records follow each other on one line. ZL is the size of a record, in lines for the
// first layout and in fields for the others. The rows below are filled by position, so a member
// added in between shifts the values after it.
struct PresetRow
{
    // Ties the preset to its slots in slotRows. The value 0 is an ordinary key here, as the preset
    // NULL shows.
    int IDK;
    const char* AKVK;
    int ZL;
    // Without a pattern, date and time go into the grid in the form the file has them.
    const char* DATUM;
    const char* UHRZEIT;
    // The length of the header, kept as text, so that KOPF-TEXT can hold "eins". KENZ1KZ is the
    // other way to end a header, by a marker.
    const char* KENZ1NR;
    const char* KENZ1KZ;
    const char* TZS;
    const char* TZZ;
};

// One record of PLOVA_VE2: it sends the field POSITION of a record to the column whose import key
// is SPALTE. Positions count from 0. In the value-per-line layout the "5" and the cycle number are
// fields 0 and 1, so the date is field 2.
struct SlotRow
{
    int IDK;
    int MNR;
    const char* SPALTE;
    // A Variant, because a slot can have no position: the second WEG slot of MISCH holds Null and
    // leaves the value of the first one alone.
    Variant POSITION;
    const char* PRAEFIX = nullptr;
    const char* SUFFIX = nullptr;
    // Without an entry the factor is 1. A slot that gives Null or 10 has to spell out PRAEFIX and
    // SUFFIX before it.
    Variant FAKTOR = Variant(1.0f);
};

// The presets of the tests. Fields of the shear device: date, time, force, path.
const PresetRow presetRows[] = {
    // Value per line: "5", the cycle, date, time, force, path; a header of one record.
    {1, "ZEILEN", 6, nullptr, nullptr, "1", nullptr, nullptr, nullptr},
    // The same with a header record ended by a marker line.
    {2, "ZEILEN-KZ", 6, nullptr, nullptr, nullptr, "DATEN", nullptr, nullptr},
    // One record per line, fields separated by ";", one header line.
    {3, "SAETZE", 4, nullptr, nullptr, "1", nullptr, ";", nullptr},
    // All records on one line, fields separated by tabs, records ended by "|", header up to "#".
    {4, "EINZEILIG", 4, nullptr, nullptr, nullptr, "#", "<TAB>", "|"},
    // Records with the header counted in records.
    {5, "EINZEILIG-NR", 4, nullptr, nullptr, "1", nullptr, "<TAB>", "|"},
    // Records from the start of the line.
    {14, "EINZEILIG-0", 4, nullptr, nullptr, "0", nullptr, "<TAB>", "|"},
    // A single-line preset without header entry.
    {6, "OHNE-KOPF", 4, nullptr, nullptr, nullptr, nullptr, "<TAB>", "|"},
    // Device date and time patterns.
    {7, "ISO", 4, "JJJJ-MM-TT", "hhmmss", nullptr, nullptr, ";", nullptr},
    {8, "KURZ", 4, "TT/MM/JJ", "hh.mm.ss", nullptr, nullptr, ";", nullptr},
    {9, "FALSCH", 4, "TT.MM.", "hh:mm", nullptr, nullptr, ";", nullptr},
    // Prefix, suffix, a factor, two slots on one field, a slot without column, gaps in MNR.
    {10, "MISCH", 4, nullptr, nullptr, nullptr, nullptr, ";", nullptr},
    // A preset whose key is 0.
    {0, "NULL", 1, nullptr, nullptr, nullptr, nullptr, ";", nullptr},
    // A record size of 0.
    {11, "LEER", 0, nullptr, nullptr, nullptr, nullptr, ";", nullptr},
    // A header count that is no number.
    {12, "KOPF-TEXT", 4, nullptr, nullptr, "eins", nullptr, ";", nullptr},
    // Force and path of a two-field device.
    {13, "KRAFT-WEG", 2, nullptr, nullptr, nullptr, nullptr, ";", nullptr},
};

// A new preset in presetRows needs its slots here under the same IDK. Key 20 is taken too:
// decimalSignsFollowTheLocale adds it while it runs.
const SlotRow slotRows[] = {
    {1, 0, "DAT", Variant(2)},
    {1, 1, "ZEIT", Variant(3)},
    {1, 2, "KRAFT", Variant(4)},
    {1, 3, "WEG", Variant(5)},
    {2, 0, "DAT", Variant(2)},
    {2, 1, "ZEIT", Variant(3)},
    {2, 2, "KRAFT", Variant(4)},
    {2, 3, "WEG", Variant(5)},
    {3, 0, "DAT", Variant(0)},
    {3, 1, "ZEIT", Variant(1)},
    {3, 2, "KRAFT", Variant(2)},
    {3, 3, "WEG", Variant(3)},
    {4, 0, "DAT", Variant(0)},
    {4, 1, "ZEIT", Variant(1)},
    {4, 2, "KRAFT", Variant(2)},
    {4, 3, "WEG", Variant(3)},
    {5, 0, "DAT", Variant(0)},
    {5, 1, "ZEIT", Variant(1)},
    {5, 2, "KRAFT", Variant(2)},
    {5, 3, "WEG", Variant(3)},
    {14, 0, "DAT", Variant(0)},
    {14, 1, "ZEIT", Variant(1)},
    {14, 2, "KRAFT", Variant(2)},
    {14, 3, "WEG", Variant(3)},
    {6, 0, "DAT", Variant(0)},
    {6, 1, "KRAFT", Variant(2)},
    {7, 0, "DAT", Variant(0)},
    {7, 1, "ZEIT", Variant(1)},
    {7, 2, "KRAFT", Variant(2)},
    {7, 3, "WEG", Variant(3)},
    {8, 0, "DAT", Variant(0)},
    {8, 1, "ZEIT", Variant(1)},
    {8, 2, "KRAFT", Variant(2)},
    {8, 3, "WEG", Variant(3)},
    {9, 0, "DAT", Variant(0)},
    {9, 1, "ZEIT", Variant(1)},
    {9, 2, "KRAFT", Variant(2)},
    {9, 3, "WEG", Variant(3)},
    // MNR 0, 2, 3, 5, 7, 8: every row counts. KRAFT and WEG both take field 1; DRUCK has no column;
    // a factor on WEG, a Null factor on KRAFT is none; a second WEG slot takes nothing.
    {10, 5, "DAT", Variant(0), "T="},
    {10, 0, "KRAFT", Variant(1), nullptr, nullptr, Variant::null()},
    {10, 2, "WEG", Variant(1), nullptr, nullptr, Variant(10.0f)},
    {10, 3, "DRUCK", Variant(2)},
    {10, 7, "ZEIT", Variant(3), nullptr, "s"},
    {10, 8, "WEG", Variant::null()},
    {0, 0, "KRAFT", Variant(0)},
    {11, 0, "KRAFT", Variant(0)},
    {12, 0, "KRAFT", Variant(0)},
    {13, 0, "KRAFT", Variant(0)},
    {13, 1, "WEG", Variant(1), nullptr, nullptr, Variant(10.0f)},
};

// Lines joined with CR LF, ended by CR LF.
QByteArray lines(const QStringList& list, const QByteArray& end = "\r\n")
{
    // The line end also follows the last line. toLatin1 gives one byte per character, which for
    // the plain texts passed in here is what a reader of Windows-1252 expects.
    QByteArray bytes;
    for (const QString& line : list)
        bytes += line.toLatin1() + end;
    return bytes;
}

// A value-per-line record: "5", the cycle, date, time, force, path.
QStringList cycle(int number, const QString& date, const QString& time, const QString& force, const QString& path)
{
    // Six lines, matching ZL 6 of ZEILEN and ZEILEN-KZ. The import checks the first two; the other
    // four are the positions 2 to 5 of the slots.
    return {QStringLiteral("5"), QString::number(number), date, time, force, path};
}

// The three records every layout holds, as the grid shows them under a German locale.
const QStringList threeRecords = {
    "0|15.03.24|10:00:00|1,5|0,10",
    "1|15.03.24|10:05:00|2,25|0,20",
    "2|15.03.24|10:10:00|-0,5|0,30",
};

QByteArray valuePerLineFile(const QByteArray& end = "\r\n")
{
    // The header has the size of a record, six lines, so a KENZ1NR of 1 skips exactly these and
    // reading starts at cycle 1.
    QStringList all = {"5", "0", "Scherbox 7", "", "", ""};
    all += cycle(1, "15.03.24", "10:00:00", "1.5", "0.10");
    all += cycle(2, "15.03.24", "10:05:00", "2.25", "0.20");
    // A number in a device's short form. The force -.5 has to show as -0,5, while the path 0.30
    // keeps its last zero and shows as 0,30.
    all += cycle(3, "15.03.24", "10:10:00", "-.5", "0.30");
    return lines(all, end);
}

} // namespace

class TestMeasurementImport : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and holds the master copy of the presets, whereas m_dir is
    // replaced in init.
    QTemporaryDir m_caseDir;
    QString m_presets;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and therefore destroyed before it, since its databases lie in that
    // directory.
    std::unique_ptr<FakeMainServices> m_main;

    // The QFile closes when it goes out of scope, so the bytes are written before the caller uses
    // the path. A failure ends the program through qFatal, because QVERIFY returns without a value
    // and cannot stand in a function that returns one. The name may repeat between tests, as m_dir
    // is new each time.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }
    // The file is written while the arguments are evaluated, before the import starts. The
    // MeasurementImport lives for this one call, so no state passes from one import to the next.
    bool import(TableGrid& grid, const QString& preset, const QByteArray& bytes)
    {
        return MeasurementImport(*m_main, grid).IMPORTIEREN(preset, writeFile(QStringLiteral("messung.txt"), bytes));
    }
    ScriptedDialogService& dialogs() { return m_main->scripted(); }
    // The grid editor with an index column and the columns the preset KRAFT-WEG fills, forces shown with
    // two decimals.
    static void setUpForceDisplacementGrid(test::GridWindow& w)
    {
        w.attach();
        w.flx.setELSB(test::list({15, 20, 20}));
        w.flx.setELSTYP(test::list({1, 0, 0}));
        // Only the force has a pattern. A force of 1.5 shows as 1,50, while a path of 2,5 shows
        // with the digits it has.
        w.flx.setELFORMAT(test::list({"", "0.00", ""}));
        w.flx.setELSELEK(test::list({"", "KRAFT", "WEG"}));
    }

    void verifyNoUnexpectedBox() { QVERIFY2(!dialogs().unexpected(), qPrintable(dialogs().unexpectedDescription())); }
    // Every box of the import is a warning under its title.
    void verifyBoxes(const QStringList& texts, MsgButtons buttons)
    {
        // A failing check returns from the helper it stands in, not from the test that called it,
        // so the test still goes on to its own comparisons.
        verifyNoUnexpectedBox();
        // The whole list is compared, so the number and the order of the boxes count. With an
        // empty list the loop has nothing to do and the buttons passed in play no part.
        QCOMPARE(dialogs().messageTexts(), texts);
        for (const MessageRequest& box : dialogs().messages()) {
            QCOMPARE(box.title, title);
            QCOMPARE(box.icon, MsgIcon::Warning);
            QCOMPARE(box.buttons, buttons);
        }
    }

private slots:
    // The presets are written once; each test works on a copy of them.
    void initTestCase()
    {
        QVERIFY(m_caseDir.isValid());
        m_presets = m_caseDir.filePath(QStringLiteral("VORGABE.mdb"));
        suite::DatabaseFactory::create(m_presets, suite::Schema::Presets);
        Connection db(m_presets, Connection::presetTables(), QStringLiteral("presets"));
        // Both tables are filled in one transaction. The texts go through text(), so a nullptr in
        // the tables above arrives as Null.
        db.beginTransaction();
        for (const PresetRow& p : presetRows) {
            db.execute("INSERT INTO PLOVA_VE1 (IDK, AKVK, ZL, DATUM, UHRZEIT, KENZ1NR, KENZ1KZ, TZS, TZZ) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {Variant(p.IDK), text(p.AKVK), Variant(p.ZL), text(p.DATUM), text(p.UHRZEIT), text(p.KENZ1NR),
                        text(p.KENZ1KZ), text(p.TZS), text(p.TZZ)});
        }
        for (const SlotRow& s : slotRows) {
            db.execute("INSERT INTO PLOVA_VE2 (IDK, MNR, SPALTE, POSITION, PRAEFIX, SUFFIX, FAKTOR, FORMAT) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, NULL)",
                       {Variant(s.IDK), Variant(s.MNR), text(s.SPALTE), s.POSITION, text(s.PRAEFIX), text(s.SUFFIX),
                        s.FAKTOR});
        }
        db.commitTransaction();
        // Closed before init copies the file, so that the copies hold the complete presets.
        db.close();
    }
    void init()
    {
        // Runs before each data row of a test as well, so a preset added by one row is gone in the
        // next and can be added again under the same key.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_main = std::make_unique<FakeMainServices>();
        m_main->openTemplateCopy(m_dir->path());
        const QString presets = m_dir->filePath(QStringLiteral("VORGABE.mdb"));
        QVERIFY(QFile::copy(m_presets, presets));
        // Opens the copy, not the master, so inserts through cnnX_V stay within one test.
        m_main->openPresets(presets);
        // Most expected rows are written with the German decimal comma. A test that needs another
        // locale sets it after this.
        m_main->environment().setLocale(QLocale(QLocale::German, QLocale::Germany));
    }
    void cleanup()
    {
        // Has to come first, because the environment is reached through m_main. After that m_main
        // goes before m_dir, whose destructor deletes the directory with the databases in it.
        m_main->environment().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_main.reset();
        m_dir.reset();
    }

    // The file would give one good record, so only the disabled state can keep the rows unchanged.
    // The empty pointer list shows that the import turns back before it sets the wait pointer,
    // unlike the stops further down.
    void disabledGridTakesNothing()
    {
        auto grid = shearGrid();
        grid->setEnabled(false);
        const QStringList before = grid->dataRows();
        QVERIFY(!import(*grid, "SAETZE", "kopf\r\n15.03.24;10:00:00;1.5;0.10\r\n"));
        QCOMPARE(grid->dataRows(), before);
        QVERIFY(grid->pointer.isEmpty());
        QCOMPARE(grid->refreshCalls, 0);
        verifyBoxes({}, MsgButtons::Ok);
    }

    // The files differ in layout, header and line ends but hold the same three records, so each
    // has to give threeRecords. The one empty data row of a fresh grid is used for the first
    // record and does not remain above it.
    void freshGridIsFilledFromRowOne_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("value per line, header count") << "ZEILEN" << valuePerLineFile();
        // The marker line DATEN ends this header. ZEILEN-KZ has no header count, so the six lines
        // are skipped only because the marker is found.
        QStringList marked = {"5", "0", "Scherbox 7", "", "", "DATEN"};
        marked += cycle(1, "15.03.24", "10:00:00", "1.5", "0.10");
        marked += cycle(2, "15.03.24", "10:05:00", "2.25", "0.20");
        marked += cycle(3, "15.03.24", "10:10:00", "-.5", "0.30");
        QTest::newRow("value per line, header marker") << "ZEILEN-KZ" << lines(marked);
        QTest::newRow("value per line, CR") << "ZEILEN" << valuePerLineFile("\r");
        QTest::newRow("value per line, LF") << "ZEILEN" << valuePerLineFile("\n");
        // The spaces around 10:05:00 must be gone in the grid, as threeRecords has the time
        // without them.
        const QStringList records = {"Scherbox 7", "15.03.24;10:00:00;1.5;0.10", "15.03.24; 10:05:00 ;2.25;0.20",
                                     "15.03.24;10:10:00;-.5;0.30"};
        QTest::newRow("line per record, CR LF") << "SAETZE" << lines(records);
        QTest::newRow("line per record, CR") << "SAETZE" << lines(records, "\r");
        // The blank lines hold fewer than four fields, but at the end of the file they count
        // neither as records nor as damage: no row, no box.
        QTest::newRow("line per record, LF, blank lines at the end")
            << "SAETZE" << lines(records, "\n") + QByteArray("\n  \n");
        // The "|" right after the marker closes the header and does not make an empty record. Only
        // the first line counts, so the text after the line end must not show up.
        QTest::newRow("single line, marker")
            << "EINZEILIG"
            << QByteArray("Scherbox 7#|15.03.24\t10:00:00\t1.5\t0.10|15.03.24\t10:05:00\t2.25\t0.20|"
                          "15.03.24\t10:10:00\t-.5\t0.30|\r\nnot read\r\n");
        // Here the header is the first record, ended by "|". The last record is ended by the end
        // of the line alone and still has to be read.
        QTest::newRow("single line, header count, last record without end, CR")
            << "EINZEILIG-NR"
            << QByteArray("Scherbox 7|15.03.24\t10:00:00\t1.5\t0.10|15.03.24\t10:05:00\t2.25\t0.20|"
                          "15.03.24\t10:10:00\t-.5\t0.30\rnot read\r");
        // A header count of 0 is an entry, so reading starts at the first character. The preset
        // OHNE-KOPF, with no entry at all, is a stop instead.
        QTest::newRow("single line, no header")
            << "EINZEILIG-0"
            << QByteArray("15.03.24\t10:00:00\t1.5\t0.10|15.03.24\t10:05:00\t2.25\t0.20|"
                          "15.03.24\t10:10:00\t-.5\t0.30|");
    }
    void freshGridIsFilledFromRowOne()
    {
        QFETCH(QString, preset);
        QFETCH(QByteArray, file);
        auto grid = shearGrid();
        QVERIFY(import(*grid, preset, file));
        verifyBoxes({}, MsgButtons::Ok);
        QCOMPARE(grid->dataRows(), threeRecords);
        QCOMPARE(grid->refreshCalls, 1);
        // Once for the whole import, not once for each of the three records.
        QCOMPARE(grid->renumberCalls, 1);
        QCOMPARE(grid->pointer, (QList<bool>{true, false}));
    }

    // Records go after the rows the grid holds; the value-per-line layout fills a last row that
    // holds nothing yet but never writes over one with data.
    void recordsAreAppended_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QByteArray records = "kopf\r\n15.03.24;11:00:00;3.5;0.40\r\n16.03.24;09:00:00;4;0.50\r\n";
        const QByteArray oneLine = "x#|15.03.24\t11:00:00\t3.5\t0.40|16.03.24\t09:00:00\t4\t0.50|";
        QStringList valuePerLine = {"5", "0", "", "", "", ""};
        valuePerLine += cycle(1, "15.03.24", "11:00:00", "3.5", "0.40");
        valuePerLine += cycle(2, "16.03.24", "09:00:00", "4", "0.50");
        const QStringList two = {"0|14.03.24|09:00:00|1|0,1", "1|14.03.24|09:30:00|2|0,2"};
        const QStringList added = {"15.03.24|11:00:00|3,5|0,40", "16.03.24|09:00:00|4|0,50"};
        const QStringList oneFilled = {"0|14.03.24|09:00:00|1|0,1"};
        // Adds rows with their running number, which equals the number of rows already in the
        // list: after two rows the next ones get 2 and 3.
        auto numbered = [](const QStringList& first, const QStringList& next) {
            QStringList all = first;
            for (const QString& row : next)
                all.append(QString::number(all.size()) + QLatin1Char('|') + row);
            return all;
        };
        QTest::newRow("line per record after two rows") << "SAETZE" << records << two << numbered(two, added);
        QTest::newRow("single line after two rows") << "EINZEILIG" << oneLine << two << numbered(two, added);
        QTest::newRow("single line after one filled row")
            << "EINZEILIG" << oneLine << oneFilled << numbered(oneFilled, added);
        // An empty last row is not used by this layout when a filled row stands above it. Row 1
        // stays empty and the records become rows 2 and 3.
        QTest::newRow("line per record after an empty last row")
            << "SAETZE" << records << QStringList{"0|14.03.24|09:00:00|1|0,1", "1||||"}
            << numbered(QStringList{"0|14.03.24|09:00:00|1|0,1", "1||||"}, added);
        // The same grid as above with the other layout: the first record goes into the empty row 1
        // and the second becomes row 2. The expected rows are therefore built from the filled row
        // alone.
        QTest::newRow("value per line into an empty last row")
            << "ZEILEN" << lines(valuePerLine) << QStringList{"0|14.03.24|09:00:00|1|0,1", "1||||"}
            << numbered(oneFilled, added);
        QTest::newRow("value per line after a filled last row")
            << "ZEILEN" << lines(valuePerLine) << two << numbered(two, added);
        QTest::newRow("value per line after one filled row")
            << "ZEILEN" << lines(valuePerLine) << oneFilled << numbered(oneFilled, added);
    }
    void recordsAreAppended()
    {
        QFETCH(QString, preset);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        auto grid = shearGrid();
        grid->setDataRows(before);
        QVERIFY(import(*grid, preset, file));
        verifyBoxes({}, MsgButtons::Ok);
        QCOMPARE(grid->dataRows(), after);
    }

    // Prefix and suffix are cut by length; two slots take one field; a slot without column is left
    // out with one warning; slots count whatever gaps their numbers have; a factor of 10 turns 1.25
    // into 12,5 while a Null factor leaves the text alone.
    void slotsOfOnePreset()
    {
        auto grid = shearGrid();
        // Answers have to be queued before the import, because the box comes up inside the call.
        dialogs().queueMessage(MsgResult::Ok);
        // In the first line "T=12.5" loses its prefix and "1s" its suffix, which leaves 12.5 and
        // 1. Field 1 goes to the force as 1,25 and to the path as 1.25 * 10 = 12,5. In the second
        // line the fields are nothing but "T=" and "s"; cutting would leave no text, and they stay
        // whole. There -,5 gives -0,5 and -5.
        QVERIFY(import(*grid, "MISCH", "T=12.5;1.25;x;1s\r\nT=;-,5;y;s\r\n"));
        verifyBoxes({"Die Spalte \"DRUCK\" der Elektronikvorgabe MISCH gibt es in dieser Tabelle nicht; ihre Werte "
                     "werden nicht eingelesen!"},
                    MsgButtons::Ok);
        QCOMPARE(grid->dataRows(), (QStringList{"0|12.5|1|1,25|12,5", "1|T=|s|-0,5|-5"}));
    }

    void datesAndTimesAreRegrouped_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("after");
        // The pattern JJJJ-MM-TT turns 2024-03-15 into 15.03.2024, and hhmmss splits 143005 into
        // 14:30:05. In the second line date and time are empty and stay so, without a box.
        QTest::newRow("four-digit year, time without separators")
            << "ISO" << QByteArray("2024-03-15;143005;12,5;,25\r\n;;1;2\r\n") << QStringList()
            << QStringList{"0|15.03.2024|14:30:05|12,5|0,25", "1|||1|2"};
        // The year keeps the two digits it has in the file; no century is added.
        QTest::newRow("two-digit year, dotted time") << "KURZ" << QByteArray("15/03/24;14.30.05;1;2\r\n")
                                                     << QStringList() << QStringList{"0|15.03.24|14:30:05|1|2"};
        // A pattern that cannot be used does not stop the import. Date and time each get their
        // box, the texts go into the grid as read, and the result is still true.
        QTest::newRow("patterns without year and seconds")
            << "FALSCH" << QByteArray("15.03.2024;14:30;1;2\r\n")
            << QStringList{"Es wurde für diese Konfiguration ein ungültiges Datumsformat im Menü Elektronikvorgaben "
                           "eingegeben!",
                           "Es wurde für diese Konfiguration ein ungültiges Zeitformat im Menü Elektronikvorgaben "
                           "eingegeben!"}
            << QStringList{"0|15.03.2024|14:30|1|2"};
    }
    void datesAndTimesAreRegrouped()
    {
        QFETCH(QString, preset);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, after);
        auto grid = shearGrid();
        for (int i = 0; i < boxes.size(); ++i)
            dialogs().queueMessage(MsgResult::Ok);
        QVERIFY(import(*grid, preset, file));
        verifyBoxes(boxes, MsgButtons::Ok);
        QCOMPARE(grid->dataRows(), after);
    }

    // Device numbers are read whatever the user's locale and shown with the locale's decimal sign;
    // the date and time columns keep theirs.
    void decimalSignsFollowTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("after");
        // The first path is 1.25 * 10 = 12,5 and the last 0.1001 * 10 = 1,001. A point or a comma
        // in the file is read as the decimal sign in both locales, so ",25" and "12.5" are numbers
        // either way. In the time column .7 gains its leading zero but keeps its point, and 1,000
        // stays as it is.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringList{"0|12,5|1,5|-0,5|12,5", "1|x|0.7|0,25|-0,9", "2|1.5|1,000|12,5|1,001"};
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QStringList{"0|12,5|1,5|-0.5|12.5", "1|x|0.7|0.25|-0.9", "2|1.5|1,000|12.5|1.001"};
    }
    void decimalSignsFollowTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, after);
        // Replaces the German locale set in init and has to be in place before the import runs.
        m_main->environment().setLocale(locale);
        // Force and path as numbers, the path with a factor of 10; date and time as read.
        Connection& db = *m_main->cnnX_V();
        // Goes into this test's copy of the presets. No header entry is given, so the first line
        // of the file is already a record.
        db.execute("INSERT INTO PLOVA_VE1 (IDK, AKVK, ZL, TZS) VALUES (20, 'ZAHLEN', 4, ';')");
        db.execute("INSERT INTO PLOVA_VE2 (IDK, MNR, SPALTE, POSITION, FAKTOR) VALUES "
                   "(20, 0, 'DAT', 0, 1), (20, 1, 'ZEIT', 1, 1), (20, 2, 'KRAFT', 2, 1), (20, 3, 'WEG', 3, 10)");
        auto grid = shearGrid();
        QVERIFY(import(*grid, "ZAHLEN", "12,5;1,5;-.5;1.25\r\nx;.7;,25;-.09\r\n1.5;1,000;12.5;0.1001\r\n"));
        verifyBoxes({}, MsgButtons::Ok);
        QCOMPARE(grid->dataRows(), after);
    }

    // The value-per-line layout checks each record's first two lines.
    void damagedValuePerLineRecords_data()
    {
        QTest::addColumn<QStringList>("file");
        // The answers to the boxes in the order they come up. The metatype declarations at the top
        // of the file let these types serve as test data.
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("after");
        const QStringList header = {"5", "0", "", "", "", ""};
        const QString jump = "Es fehlen ein oder mehrere Zyklen nach ZyklusNr. 4 !";
        // The numbers go 1, 2, 3, 4, 8, 9. Only the step from 4 to 8 brings a box; after OK the
        // count goes on from 8, so 9 follows without another.
        QStringList jumped = header;
        for (int n = 1; n <= 4; ++n)
            jumped += cycle(n, "d", "t", QString::number(n), "0");
        jumped += cycle(8, "d", "t", "8", "0");
        jumped += cycle(9, "d", "t", "9", "0");
        QTest::newRow("a cycle jump, OK goes on at the file's number")
            << jumped << QList<MsgResult>{MsgResult::Ok} << true << QStringList{jump}
            << QStringList{"0|d|t|1|0", "1|d|t|2|0", "2|d|t|3|0", "3|d|t|4|0", "4|d|t|8|0", "5|d|t|9|0"};
        // The four rows read before the jump stay. Rows 2 to 4 have no running number, because
        // renumbering comes only at the end of a completed import; the 0 in the first row was
        // there from the start.
        QTest::newRow("a cycle jump, Cancel keeps the rows as read")
            << jumped << QList<MsgResult>{MsgResult::Cancel} << false << QStringList{jump}
            << QStringList{"0|d|t|1|0", "|d|t|2|0", "|d|t|3|0", "|d|t|4|0"};

        // The stray line stands where the "5" of cycle 2 should be. The box names cycle 1, the
        // last one read, and after OK the record of cycle 2 is found behind the stray line, so no
        // row is lost.
        QStringList noise = header;
        noise += cycle(1, "d", "t", "1.5", "0");
        noise += QStringList{"Stromausfall"};
        noise += cycle(2, "d", "t", "2", "0");
        noise += cycle(3, "d", "t", "3", "0");
        QTest::newRow("a stray line before a record, OK resynchronises into the next row")
            << noise << QList<MsgResult>{MsgResult::Ok} << true
            << QStringList{"ZyklusNr. 1 der Elektronikdatei ist beschädigt!"}
            << QStringList{"0|d|t|1,5|0", "1|d|t|2|0", "2|d|t|3|0"};

        // With no cycle read yet there is no number to name, so the box speaks of the preset
        // instead. The first record found may then start at 2 without counting as a jump.
        QStringList strayFirst = header;
        strayFirst += QStringList{"Stromausfall"};
        strayFirst += cycle(2, "d", "t", "2", "0");
        QTest::newRow("a stray line before the first record")
            << strayFirst << QList<MsgResult>{MsgResult::Ok} << true
            << QStringList{"Elektronikvorgaben passen nicht zur Struktur der Elektronikdatei!"}
            << QStringList{"0|d|t|2|0"};

        // After 1 and 2 comes 1 again. The box names 3, the number that was due. The record with
        // force 99 is left out, and the real cycle 3 takes the next row.
        QStringList back = header;
        back += cycle(1, "d", "t", "1", "0");
        back += cycle(2, "d", "t", "2", "0");
        back += cycle(1, "d", "t", "99", "0");
        back += cycle(3, "d", "t", "3", "0");
        QTest::newRow("a cycle number that runs back is a damaged record")
            << back << QList<MsgResult>{MsgResult::Ok} << true
            << QStringList{"ZyklusNr. 3 der Elektronikdatei ist beschädigt!"}
            << QStringList{"0|d|t|1|0", "1|d|t|2|0", "2|d|t|3|0"};
        QTest::newRow("a damaged record, Cancel")
            << back << QList<MsgResult>{MsgResult::Cancel} << false
            << QStringList{"ZyklusNr. 3 der Elektronikdatei ist beschädigt!"} << QStringList{"0|d|t|1|0", "|d|t|2|0"};

        // 40000 is treated as damage and not as a jump, so the box names the due cycle 2. The
        // record is left out, and as the file ends there the import completes with one row.
        QStringList big = header;
        big += cycle(1, "d", "t", "1", "0");
        big += cycle(40000, "d", "t", "2", "0");
        QTest::newRow("a cycle number past the counter's limit")
            << big << QList<MsgResult>{MsgResult::Ok} << true
            << QStringList{"ZyklusNr. 2 der Elektronikdatei ist beschädigt!"} << QStringList{"0|d|t|1|0"};

        // The last record breaks off after its date. It still gets a row with the remaining cells
        // empty; there is no box, and the result is true.
        QStringList shortEnd = header;
        shortEnd += cycle(1, "d", "t", "1", "0");
        shortEnd += QStringList{"5", "2", "d"};
        QTest::newRow("the end of the file inside a record")
            << shortEnd << QList<MsgResult>{} << true << QStringList{} << QStringList{"0|d|t|1|0", "1|d|||"};
    }
    void damagedValuePerLineRecords()
    {
        QFETCH(QStringList, file);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(bool, result);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, after);
        auto grid = shearGrid();
        for (MsgResult answer : answers)
            dialogs().queueMessage(answer);
        QCOMPARE(import(*grid, "ZEILEN", lines(file)), result);
        verifyBoxes(boxes, MsgButtons::OkCancel);
        QCOMPARE(grid->dataRows(), after);
        // Only a completed import refreshes the grid, whereas the wait pointer is put back on
        // either way out.
        QCOMPARE(grid->refreshCalls, result ? 1 : 0);
        QCOMPARE(grid->pointer, (QList<bool>{true, false}));
    }

    void damagedRecordsWithSeparators_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("after");
        // The second record has three fields where ZL asks for four. The box calls it 1 because
        // this layout counts from 0, like the running number. After OK the third record moves up
        // and becomes row 1.
        const QByteArray lineFile = "kopf\r\nd;t;1;0\r\nd;t;2\r\nd;t;3;0\r\n";
        QTest::newRow("line per record, OK leaves the line out")
            << "SAETZE" << lineFile << MsgResult::Ok << true << "ZyklusNr. 1 ist beschädigt!"
            << QStringList{"0|d|t|1|0", "1|d|t|3|0"};
        QTest::newRow("line per record, Cancel keeps the rows as read")
            << "SAETZE" << lineFile << MsgResult::Cancel << false << "ZyklusNr. 1 ist beschädigt!"
            << QStringList{"0|d|t|1|0"};
        const QByteArray oneLine = "#|d\tt\t1.5\t0|d\tt\t2|d\tt\t3\t0|";
        // In this layout OK does not go on to the next record: the result is false for both
        // answers. The row already read stays with its force as 1.5, since the change to the
        // locale's decimal comma has not been made yet.
        QTest::newRow("single line, OK ends the import") << "EINZEILIG" << oneLine << MsgResult::Ok << false
                                                         << "ZyklusNr. 1 ist beschädigt!" << QStringList{"0|d|t|1.5|0"};
        QTest::newRow("single line, Cancel ends the import")
            << "EINZEILIG" << oneLine << MsgResult::Cancel << false << "ZyklusNr. 1 ist beschädigt!"
            << QStringList{"0|d|t|1.5|0"};
    }
    void damagedRecordsWithSeparators()
    {
        QFETCH(QString, preset);
        QFETCH(QByteArray, file);
        QFETCH(MsgResult, answer);
        QFETCH(bool, result);
        QFETCH(QString, box);
        QFETCH(QStringList, after);
        auto grid = shearGrid();
        dialogs().queueMessage(answer);
        QCOMPARE(import(*grid, preset, file), result);
        verifyBoxes({box}, MsgButtons::OkCancel);
        QCOMPARE(grid->dataRows(), after);
    }

    // Stops that are not a problem in the file are told once, and the grid is as before.
    void stopsLeaveTheGridAsBefore_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("box");
        // Follows each of the expected messages, and the comparison of the rows further down holds
        // the import to it.
        const QString unchanged = "\r\nDie Tabelle bleibt, wie sie vor dem Import war.";
        QTest::newRow("unknown preset") << "GIBTESNICHT" << QByteArray("1;2;3;4\r\n")
                                        << "Die Elektronikvorgabe GIBTESNICHT ist nicht vorhanden!" + unchanged;
        QTest::newRow("single line without header entry")
            << "OHNE-KOPF" << QByteArray("a\tb\tc\td|")
            << "Die Elektronikvorgabe OHNE-KOPF gibt für die einzeilige Elektronikdatei weder die Länge noch die "
               "Endkennung des Dateikopfes an!" +
                   unchanged;
        QTest::newRow("record size 0") << "LEER" << QByteArray("1\r\n")
                                       << "Die Elektronikvorgabe LEER gibt keine gültige Anzahl der Zeilen oder Werte "
                                          "je Zyklus an!" +
                                              unchanged;
        QTest::newRow("header count not a number")
            << "KOPF-TEXT" << QByteArray("1\r\n")
            << "Die Elektronikvorgabe KOPF-TEXT gibt die Länge des Dateikopfes (eins) nicht als ganze Zahl an!" +
                   unchanged;
        // The value x stops the path, which has a factor, while the force takes the same field as
        // text. The number in the message is the grid row: the grid holds rows 1 and 2, so the
        // three records go to 3, 4 and 5.
        QTest::newRow("a factor on a text")
            << "MISCH" << QByteArray("a;1;b;c\r\nb;2;c;d\r\nc;x;d;e\r\n")
            << "Der Wert \"x\" in Zeile 5 ist keine Zahl und kann nicht mit dem Faktor 10 multipliziert werden!" +
                   unchanged;
    }
    void stopsLeaveTheGridAsBefore()
    {
        QFETCH(QString, preset);
        QFETCH(QByteArray, file);
        QFETCH(QString, box);
        auto grid = shearGrid();
        // One filled row and one empty row, so that both a lost row and a record left behind would
        // show in the comparison.
        const QStringList before = {"0|14.03.24|09:00:00|1|0,1", "1||||"};
        grid->setDataRows(before);
        if (preset == QLatin1String("MISCH"))
            dialogs().queueMessage(MsgResult::Ok); // the column DRUCK is missing
        dialogs().queueMessage(MsgResult::Ok);
        QVERIFY(!import(*grid, preset, file));
        // Only the last box is compared, because MISCH first warns about its missing column.
        QCOMPARE(dialogs().messageTexts().last(), box);
        QCOMPARE(dialogs().lastMessage().title, title);
        QCOMPARE(dialogs().lastMessage().buttons, MsgButtons::Ok);
        verifyNoUnexpectedBox();
        QCOMPARE(grid->dataRows(), before);
        QCOMPARE(grid->refreshCalls, 0);
        // These stops come after the wait pointer was set, so it must have been put back.
        QCOMPARE(grid->pointer, (QList<bool>{true, false}));
    }

    void missingFileIsTold()
    {
        auto grid = shearGrid();
        const QString path = m_dir->filePath("fehlt.txt");
        dialogs().queueMessage(MsgResult::Ok);
        // Called directly, since the helper import would create the file.
        QVERIFY(!MeasurementImport(*m_main, *grid).IMPORTIEREN("SAETZE", path));
        verifyNoUnexpectedBox();
        QCOMPARE(dialogs().messages().size(), 1);
        // Only the beginning with the path is fixed here; the reason that follows it is not
        // compared.
        QVERIFY2(
            dialogs().lastMessage().text.startsWith("Die Elektronikdatei " + path + " kann nicht eingelesen werden!"),
            qPrintable(dialogs().lastMessage().text));
        QCOMPARE(grid->dataRows(), QStringList{"0||||"});
    }

    // A pipe (which would keep the program waiting), a file with a byte-order mark and one with NUL bytes
    // are refused with a message that says why; the grid stays as it was.
    void refusedFilesAreTold_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a FIFO
        QTest::addColumn<QString>("says");
        QTest::newRow("FIFO") << QByteArray() << "keine gewöhnliche Datei";
        // The text is in two literals because a hex escape takes in all hex digits after it:
        // written in one, \xBF would run on into the 0.
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF"
                                                 "0|1|12.5\r\n")
                                   << "Byte-Reihenfolge-Markierung";
        // The length 8 has to be given, as QByteArray would otherwise end at the first NUL: two
        // bytes of mark and three characters of two bytes each. The split literals keep \0 and the
        // 1 after it from being read as one octal escape.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                              "0\0|\0"
                                              "1\0",
                                              8)
                                << "Byte-Reihenfolge-Markierung";
        // Ten bytes of text with its line end and four NUL bytes make 14. Without the length the
        // NUL bytes would be cut off and the file would be an ordinary one.
        QTest::newRow("NUL bytes") << QByteArray("0|1|12.5\r\n\0\0\0\0", 14) << "Null-Bytes";
    }
    void refusedFilesAreTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        auto grid = shearGrid();
        QString path = m_dir->filePath("messung.txt");
        // Nobody writes to the FIFO, so an ordinary open for reading would wait forever. The
        // import has to tell the kind of file before that.
        if (bytes.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            path = writeFile("messung.txt", bytes);
        dialogs().queueMessage(MsgResult::Ok);
        QVERIFY(!MeasurementImport(*m_main, *grid).IMPORTIEREN("SAETZE", path));
        verifyNoUnexpectedBox();
        QCOMPARE(dialogs().messages().size(), 1);
        const QString text = dialogs().lastMessage().text;
        QVERIFY2(text.startsWith("Die Elektronikdatei " + path + " kann nicht eingelesen werden!"), qPrintable(text));
        QVERIFY2(text.contains(says), qPrintable(text));
        QCOMPARE(grid->dataRows(), QStringList{"0||||"});
    }

    // The grid editor imports into its grid, refreshes it through the column patterns and renumbers it;
    // the hourglass is gone afterwards. A disabled grid takes nothing.
    void gridEditorImports()
    {
        test::GridWindow w(3);
        setUpForceDisplacementGrid(w);
        // KRAFT-WEG has no header, so both lines are records. The factor 10 on the path turns 0.1
        // into 1 and 0.25 into 2,5.
        const QString path = writeFile("messung.txt", "1.5;0.1\r\n2;0.25\r\n");

        // The same file is offered twice. The first time the grid must stay empty, so the rows
        // compared below come from the second import alone.
        w.table->setEnabled(false);
        QVERIFY(!w.flx.IMPORTIEREN(*m_main, "KRAFT-WEG", path));
        QCOMPARE(w.column(1), QStringList{""});

        w.table->setEnabled(true);
        QVERIFY(w.flx.IMPORTIEREN(*m_main, "KRAFT-WEG", path));
        verifyBoxes({}, MsgButtons::Ok);
        VERIFY_NO_UNEXPECTED_BOX(w);
        QCOMPARE(w.column(0), (QStringList{"0", "1"}));
        // The pattern 0.00 fills up the digits of the force, which shows that the editor has
        // refreshed the grid after the import.
        QCOMPARE(w.column(1), (QStringList{"1,50", "2,00"}));
        QCOMPARE(w.column(2), (QStringList{"1", "2,5"}));
        QCOMPARE(w.grid().MousePointer(), 0);
    }

    // A stopped import puts back the row it may write over as it was: a value its column's pattern shows
    // rounded keeps its value, not what is shown of it.
    void stoppedImportKeepsTheValuesOfTheLastRow()
    {
        test::GridWindow w(3);
        setUpForceDisplacementGrid(w);
        w.grid().setTextMatrix(1, 1, "1,257");
        // Applies the column pattern: the cell now shows 1,26 while its value is still 1,257. A
        // row saved by its shown text would come back as 1,26.
        w.flx.AKTUALISIEREN();
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("1,26"));
        dialogs().queueMessage(MsgResult::Ok);
        // LEER stops because of its record size 0, so nothing of the file reaches the grid.
        QVERIFY(!w.flx.IMPORTIEREN(*m_main, "LEER", writeFile("messung.txt", "1\r\n")));
        QVERIFY2(dialogs().lastMessage().text.endsWith("Die Tabelle bleibt, wie sie vor dem Import war."),
                 qPrintable(dialogs().lastMessage().text));
        QCOMPARE(w.grid().Rows(), 2);
        // The value and the shown text are checked apart, because the shown 1,26 would look the
        // same if the value had been rounded.
        QCOMPARE(w.grid().CellValue(1, 1), QString("1,257"));
        QCOMPARE(w.grid().TextMatrix(1, 1), QString("1,26"));
    }

    // A preset is found by its name, also when its key is 0; the file is read as Windows-1252.
    void presetWithKeyZeroAndWindowsCharacters()
    {
        auto grid = shearGrid();
        // The bytes 80, B5 and E4 are the euro sign, the micro sign and ä in Windows-1252. The
        // first one tells it from Latin-1, where 80 is a control character. The text is no number,
        // so the force column takes it as it stands.
        QVERIFY(import(*grid, "NULL", "\x80 5 \xB5m\xE4\r\n"));
        verifyBoxes({}, MsgButtons::Ok);
        QCOMPARE(grid->dataRows(), QStringList{QString::fromUtf8("0|||€ 5 µmä|")});
    }
};

// Supplies main with the application object that the GridWindow tests need. The moc file has to be
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMeasurementImport)
#include "tst_measurementimport.moc"
