#include "grid/MeasurementImport.h"

#include "data/clsDATEN.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/MainServices.h"
#include "platform/SequentialTextFile.h"
#include "platform/Variant.h"
#include "platform/VbError.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>

namespace plova {

namespace {

const QString importTitle = QStringLiteral("MSFlexGrid / Importieren");
const QString lineBreak = QStringLiteral("\r\n");

// The boxes of problems in the file.
const QString structureMismatch = QStringLiteral("Elektronikvorgaben passen nicht zur Struktur der Elektronikdatei!");
QString damagedCycle(int cycle)
{
    return QStringLiteral("ZyklusNr. ") + QString::number(cycle) +
           QStringLiteral(" der Elektronikdatei ist beschädigt!");
}
QString missingCycles(int cycle)
{
    return QStringLiteral("Es fehlen ein oder mehrere Zyklen nach ZyklusNr. ") + QString::number(cycle) +
           QStringLiteral(" !");
}
QString damagedRecord(int cycle)
{
    return QStringLiteral("ZyklusNr. ") + QString::number(cycle) + QStringLiteral(" ist beschädigt!");
}
const QString invalidDatePattern = QStringLiteral(
    "Es wurde für diese Konfiguration ein ungültiges Datumsformat im Menü Elektronikvorgaben eingegeben!");
const QString invalidTimePattern =
    QStringLiteral("Es wurde für diese Konfiguration ein ungültiges Zeitformat im Menü Elektronikvorgaben eingegeben!");

// The boxes of stops that undo the import.
const QString gridUnchanged = QStringLiteral("Die Tabelle bleibt, wie sie vor dem Import war.");
QString unknownPreset(const QString& AKVK)
{
    return QStringLiteral("Die Elektronikvorgabe ") + AKVK + QStringLiteral(" ist nicht vorhanden!");
}
QString invalidRecordSize(const QString& AKVK)
{
    return QStringLiteral("Die Elektronikvorgabe ") + AKVK +
           QStringLiteral(" gibt keine gültige Anzahl der Zeilen oder Werte je Zyklus an!");
}
QString invalidHeaderCount(const QString& AKVK, const QString& KENZ1NR)
{
    return QStringLiteral("Die Elektronikvorgabe ") + AKVK + QStringLiteral(" gibt die Länge des Dateikopfes (") +
           KENZ1NR + QStringLiteral(") nicht als ganze Zahl an!");
}
QString missingHeader(const QString& AKVK)
{
    return QStringLiteral("Die Elektronikvorgabe ") + AKVK +
           QStringLiteral(" gibt für die einzeilige Elektronikdatei weder die Länge noch die Endkennung des "
                          "Dateikopfes an!");
}
QString unreadableFile(const QString& DATEI, const VbError& error)
{
    return QStringLiteral("Die Elektronikdatei ") + DATEI + QStringLiteral(" kann nicht eingelesen werden!") +
           lineBreak + error.description();
}
QString notANumber(const QString& text, int row, float factor)
{
    return QStringLiteral("Der Wert \"") + text + QStringLiteral("\" in Zeile ") + QString::number(row) +
           QStringLiteral(" ist keine Zahl und kann nicht mit dem Faktor ") + Variant(factor).toString() +
           QStringLiteral(" multipliziert werden!");
}
QString runTimeError(const VbError& error)
{
    return QStringLiteral("Der Import wurde durch einen Fehler abgebrochen:") + lineBreak + QStringLiteral("Fehler ") +
           QString::number(error.number()) + QStringLiteral(": ") + error.description();
}
// The warning about slots that have no column in this grid.
QString unmatchedSlots(const QString& AKVK, const QStringList& keys)
{
    return (keys.size() == 1 ? QStringLiteral("Die Spalte ") : QStringLiteral("Die Spalten ")) +
           keys.join(QStringLiteral(", ")) + QStringLiteral(" der Elektronikvorgabe ") + AKVK +
           QStringLiteral(" gibt es in dieser Tabelle nicht; ihre Werte werden nicht eingelesen!");
}

// Blanks, not tabs, are trimmed off a field, as the devices pad their fields with them.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

std::optional<int> wholeNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = trimBlanks(text);
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A number as a device writes it, whatever the user's locale: digits with a point or a comma as
// the decimal sign and no digit grouping.
const QRegularExpression& deviceNumberPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    return pattern;
}

bool isDeviceNumber(const QString& text)
{
    return deviceNumberPattern().match(text).hasMatch();
}

std::optional<double> deviceNumber(const QString& text)
{
    const QString trimmed = trimBlanks(text);
    if (!isDeviceNumber(trimmed))
        return std::nullopt;
    QString plain = trimmed;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The separators of a preset: "<BLANK>" and "<TAB>" stand for a blank and a tab.
QString separator(const QString& stored)
{
    if (stored == QLatin1String("<BLANK>"))
        return QStringLiteral(" ");
    if (stored == QLatin1String("<TAB>"))
        return QStringLiteral("\t");
    return stored;
}

// The highest cycle number of a device (a 16-bit counter).
constexpr int cycleLimit = std::numeric_limits<std::int16_t>::max();

// The grid shows the hourglass while the import runs, and the default pointer after every end.
// The grid's own pointer, not the application's: the boxes the import shows keep the normal one.
class BusyGrid
{
public:
    explicit BusyGrid(ImportGrid& grid) : m_grid(grid) { m_grid.setWaitPointer(true); }
    ~BusyGrid() { m_grid.setWaitPointer(false); }
    BusyGrid(const BusyGrid&) = delete;
    BusyGrid& operator=(const BusyGrid&) = delete;

private:
    ImportGrid& m_grid;
};

} // namespace

MeasurementImport::MeasurementImport(MainServices& main, ImportGrid& grid) : m_main(main), m_grid(grid) {}

bool MeasurementImport::IMPORTIEREN(const QString& AKVK, const QString& DATEI)
{
    if (!m_grid.enabled())
        return false;
    const BusyGrid busy(m_grid);
    m_AKVK = AKVK;
    m_preset = {};
    m_slots.clear();
    m_file = nullptr;
    m_cycle = 0;
    // Only the grid's last row is ever written over, and only when it holds no data.
    const Snapshot before = snapshot(std::max(m_grid.fixedRows(), m_grid.rows() - 1));
    try {
        if (!readPreset())
            return false;
        if (m_preset.ZL < 1)
            throw Stop{invalidRecordSize(m_AKVK)};
        const bool valuePerLine = m_preset.TZS.isEmpty();
        const bool singleLine = !valuePerLine && !m_preset.TZZ.isEmpty();
        if (singleLine && m_preset.KENZ1NR.isEmpty() && m_preset.KENZ1KZ.isEmpty())
            throw Stop{missingHeader(m_AKVK)};
        if (!m_preset.KENZ1NR.isEmpty())
            headerCount();
        mapSlots();

        std::optional<SequentialTextFile> file;
        try {
            file.emplace(DATEI);
        } catch (const VbError& error) {
            throw Stop{unreadableFile(DATEI, error)};
        }
        file->dropTrailingBlankLines();
        m_file = &*file;
        m_startRow = m_row = startRow(valuePerLine);
        if (valuePerLine)
            readValuePerLine();
        else if (singleLine)
            readSingleLine();
        else
            readLinePerRecord();
        m_file = nullptr;

        postProcess();
        m_grid.refresh();
        m_grid.renumber();
        return true;
    } catch (const Cancelled&) {
        m_file = nullptr;
        return false;
    } catch (const Stop& stop) {
        m_file = nullptr;
        restore(before);
        tell(stop.message + lineBreak + gridUnchanged);
        return false;
    } catch (const VbError& error) {
        m_file = nullptr;
        restore(before);
        tell(runTimeError(error) + lineBreak + gridUnchanged);
        return false;
    }
}

// Header and slots through two data objects on the presets database. A read that fails has shown
// the data object's own box; the import then ends without a further one.
bool MeasurementImport::readPreset()
{
    const QString program = m_main.environment().programTitle();
    clsDATEN header(m_main);
    header.setEBOV(true);
    header.setETABELLE(program + QStringLiteral("_VE1"));
    header.setESPID(QStringLiteral("IDK"));
    clsDATEN rows(m_main);
    rows.setEBOV(true);
    rows.setETABELLE(program + QStringLiteral("_VE2"));
    rows.setESPID(QStringLiteral("IDK"));

    header.setESPID(QString());
    header.setESPK1(QStringLiteral("AKVK"));
    header.setESPK1W(m_AKVK);
    Variant key;
    if (!header.DTVV(QStringLiteral("IDK"), key))
        return false;
    header.setESPK1(QString());
    header.setESPK1W(QString());
    header.setESPID(QStringLiteral("IDK"));
    // A preset is known by its row, not by its key: 0 is a key like any other.
    if (key.isBlank())
        throw Stop{unknownPreset(m_AKVK)};
    const std::int32_t IDK = key.toLong();
    header.setESPIDW(IDK);
    if (!header.DTVI(QStringLiteral("ZL"), m_preset.ZL) || !header.DTVT(QStringLiteral("DATUM"), m_preset.DATUM) ||
        !header.DTVT(QStringLiteral("UHRZEIT"), m_preset.UHRZEIT) ||
        !header.DTVT(QStringLiteral("KENZ1NR"), m_preset.KENZ1NR) ||
        !header.DTVT(QStringLiteral("KENZ1KZ"), m_preset.KENZ1KZ) ||
        !header.DTVT(QStringLiteral("TZS"), m_preset.TZS) || !header.DTVT(QStringLiteral("TZZ"), m_preset.TZZ))
        return false;
    m_preset.TZS = separator(m_preset.TZS);
    m_preset.TZZ = separator(m_preset.TZZ);

    // The slots in MNR order, one column at a time: every row counts, whatever gaps the numbers have.
    rows.setESPIDW(IDK);
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
    std::int16_t count = 0;
    const Where order{.SPI1 = QStringLiteral("MNR")};
    rows.Index(lowest, highest, count, order);
    QList<Variant> SPALTE(count), POSITION(count), PRAEFIX(count), SUFFIX(count), FAKTOR(count);
    if (!rows.DTVVF(QStringLiteral("SPALTE"), SPALTE, order) ||
        !rows.DTVVF(QStringLiteral("POSITION"), POSITION, order) ||
        !rows.DTVVF(QStringLiteral("PRAEFIX"), PRAEFIX, order) ||
        !rows.DTVVF(QStringLiteral("SUFFIX"), SUFFIX, order) || !rows.DTVVF(QStringLiteral("FAKTOR"), FAKTOR, order))
        return false;
    for (int i = 0; i < count; ++i) {
        Slot slot;
        slot.SPALTE = SPALTE.at(i).toString();
        if (!POSITION.at(i).isBlank())
            slot.POSITION = POSITION.at(i).toDouble();
        slot.PRAEFIX = PRAEFIX.at(i).toString();
        slot.SUFFIX = SUFFIX.at(i).toString();
        // A slot without a factor keeps its numbers as they are.
        if (!FAKTOR.at(i).isBlank())
            slot.FAKTOR = FAKTOR.at(i).toSingle();
        m_slots.append(slot);
    }
    return true;
}

// Each slot fills the last column whose import key is its SPALTE. A slot that no column takes is
// left out, and the user is told once.
void MeasurementImport::mapSlots()
{
    QStringList unmatched;
    for (Slot& slot : m_slots) {
        slot.column = -1;
        for (int col = 0; col < m_grid.columns(); ++col) {
            if (!slot.SPALTE.isEmpty() && m_grid.importKey(col) == slot.SPALTE)
                slot.column = col;
        }
        if (slot.column < 0)
            unmatched.append(QLatin1Char('"') + slot.SPALTE + QLatin1Char('"'));
    }
    if (!unmatched.isEmpty())
        tell(unmatchedSlots(m_AKVK, unmatched));
}

int MeasurementImport::headerCount() const
{
    const std::optional<int> count = wholeNumber(m_preset.KENZ1NR);
    if (!count || *count < 0)
        throw Stop{invalidHeaderCount(m_AKVK, m_preset.KENZ1NR)};
    return *count;
}

bool MeasurementImport::readLine(QString& line)
{
    return m_file->readLine(line);
}

bool MeasurementImport::opensRecord(const QString& line) const
{
    return wholeNumber(line) == std::optional<int>(m_preset.ZL - 1);
}

bool MeasurementImport::skipToRecordStart(QString& line)
{
    do {
        if (!readLine(line))
            return false;
    } while (!opensRecord(line));
    return true;
}

// One value per line; a record is ZL lines: the number of lines that follow, the cycle number and
// the values. The end of the file ends the reading wherever it comes.
void MeasurementImport::readValuePerLine()
{
    const int ZL = m_preset.ZL;
    int field = 0;
    QString line;
    if (!m_preset.KENZ1NR.isEmpty()) {
        const int records = headerCount();
        m_cycle = records;
        for (qint64 i = 0; i < qint64(records) * ZL; ++i) {
            if (!readLine(line))
                return;
        }
    } else if (!m_preset.KENZ1KZ.isEmpty()) {
        // The header lines count in records of ZL lines, the marker line among them; the first
        // record may begin inside the record the marker ends.
        int lines = 0;
        for (;;) {
            if (!readLine(line))
                return;
            ++lines;
            if (lines % ZL == 0) {
                ++m_cycle;
                field = 0;
            } else {
                ++field;
            }
            if (trimBlanks(line) == m_preset.KENZ1KZ)
                break;
        }
    }

    while (!m_file->atEnd()) {
        // After a resynchronisation the file's cycle number is taken without asking.
        bool takeCycle = false;
        while (field < ZL) {
            if (!readLine(line))
                return;
            if (field == 0 && !opensRecord(line)) {
                // The record's number is taken from the file once it is found again, so a stray line
                // costs no number.
                askToGoOn(m_row == m_startRow ? structureMismatch : damagedCycle(m_cycle - 1));
                if (!skipToRecordStart(line))
                    return;
                takeCycle = true;
            } else if (field == 1) {
                const std::optional<int> number = wholeNumber(line);
                if (!number || *number < m_cycle || *number > cycleLimit) {
                    // A cycle number that runs back or past the counter's limit: the record is
                    // damaged. The next record goes into this row; no earlier row is touched.
                    askToGoOn(damagedCycle(m_cycle));
                    if (!skipToRecordStart(line))
                        return;
                    takeCycle = true;
                    writeField(0, line);
                    continue;
                }
                if (*number != m_cycle) {
                    if (!takeCycle)
                        askToGoOn(missingCycles(m_cycle - 1));
                    m_cycle = *number;
                }
                takeCycle = false;
            }
            writeField(field, line);
            ++field;
        }
        ++m_row;
        ++m_cycle;
        field = 0;
    }
}

// One record per line, ZL fields separated by TZS.
void MeasurementImport::readLinePerRecord()
{
    QString line;
    if (!m_preset.KENZ1NR.isEmpty()) {
        for (int i = headerCount(); i > 0; --i) {
            if (!readLine(line))
                return;
        }
    } else if (!m_preset.KENZ1KZ.isEmpty()) {
        do {
            if (!readLine(line))
                return;
        } while (!line.contains(m_preset.KENZ1KZ));
    }
    m_cycle = 0;
    QStringList fields;
    while (readLine(line)) {
        if (!splitRecord(line, fields)) {
            // OK leaves the damaged line out and goes on with the next one in the same row.
            askToGoOn(damagedRecord(m_cycle));
            ++m_cycle;
            continue;
        }
        for (int f = 0; f < fields.size(); ++f)
            writeField(f, fields.at(f));
        ++m_row;
        ++m_cycle;
    }
}

// All records on the first line, each ended by TZZ; a last record without TZZ counts too.
void MeasurementImport::readSingleLine()
{
    QString line;
    if (!readLine(line))
        return;
    const QString& TZZ = m_preset.TZZ;
    qsizetype position = 0;
    if (!m_preset.KENZ1NR.isEmpty()) {
        const int records = headerCount();
        m_cycle = records;
        for (int i = 0; i < records; ++i) {
            const qsizetype end = line.indexOf(TZZ, position);
            if (end < 0)
                return;
            position = end + TZZ.size();
        }
    } else {
        // The character right after the marker belongs to the header as well.
        const qsizetype marker = line.indexOf(m_preset.KENZ1KZ);
        if (marker < 0)
            return;
        m_cycle = 0;
        position = marker + m_preset.KENZ1KZ.size() + 1;
    }
    QStringList fields;
    while (position < line.size()) {
        const qsizetype end = line.indexOf(TZZ, position + 1);
        const QString record = end < 0 ? line.mid(position) : line.mid(position, end - position);
        if (end < 0 && trimBlanks(record).isEmpty())
            return;
        if (!splitRecord(record, fields)) {
            askToGoOn(damagedRecord(m_cycle));
            throw Cancelled{};
        }
        for (int f = 0; f < fields.size(); ++f)
            writeField(f, fields.at(f));
        if (end < 0)
            return;
        position = end + TZZ.size();
        ++m_cycle;
        ++m_row;
    }
}

// The first ZL - 1 fields end at a TZS each; the last field is the rest of the record.
bool MeasurementImport::splitRecord(const QString& record, QStringList& fields) const
{
    const QString& TZS = m_preset.TZS;
    fields.clear();
    qsizetype position = 0;
    for (int f = 0; f < m_preset.ZL - 1; ++f) {
        const qsizetype end = record.indexOf(TZS, position);
        if (end < 0)
            return false;
        fields.append(record.mid(position, end - position));
        position = end + TZS.size();
    }
    fields.append(record.mid(position));
    return true;
}

void MeasurementImport::writeField(int f, const QString& field)
{
    const QString text = trimBlanks(field);
    for (const Slot& slot : std::as_const(m_slots)) {
        if (slot.column < 0 || !slot.POSITION || *slot.POSITION != f)
            continue;
        if (m_row >= m_grid.rows())
            m_grid.setRows(m_row + 1);
        m_grid.setText(m_row, slot.column, text);
    }
}

// Each step runs over the imported rows before the next one, so that a box about a preset's
// pattern comes once per import, not once per row.
void MeasurementImport::postProcess()
{
    const int rows = m_grid.rows();
    auto eachCell = [&](int col, const auto& change) {
        for (int row = m_startRow; row < rows; ++row) {
            const QString text = m_grid.text(row, col);
            const QString changed = change(text, row);
            if (changed != text)
                m_grid.setText(row, col, changed);
        }
    };

    for (const Slot& slot : std::as_const(m_slots)) {
        if (slot.column < 0)
            continue;
        eachCell(slot.column, [&](QString text, int) {
            if (!slot.PRAEFIX.isEmpty() && text.size() > slot.PRAEFIX.size())
                text.remove(0, slot.PRAEFIX.size());
            if (!slot.SUFFIX.isEmpty() && text.size() > slot.SUFFIX.size())
                text.chop(slot.SUFFIX.size());
            return text;
        });
    }

    // Dates become day.month.year, times hh:mm:ss, taken at the places the preset's pattern gives.
    struct Part
    {
        qsizetype position;
        qsizetype length;
    };
    auto regroup = [&](int type, const QList<Part>& parts, const QString& joint) {
        const int col = lastColumnOfType(type);
        if (col < 0)
            return;
        eachCell(col, [&](const QString& text, int) {
            if (text.isEmpty())
                return text;
            QStringList pieces;
            for (const Part& part : parts)
                pieces.append(text.mid(part.position, part.length));
            return pieces.join(joint);
        });
    };
    const QString& DATUM = m_preset.DATUM;
    if (!DATUM.isEmpty()) {
        const qsizetype day = DATUM.indexOf(QLatin1String("TT"));
        const qsizetype month = DATUM.indexOf(QLatin1String("MM"));
        const qsizetype longYear = DATUM.indexOf(QLatin1String("JJJJ"));
        const qsizetype year = longYear >= 0 ? longYear : DATUM.indexOf(QLatin1String("JJ"));
        if (day < 0 || month < 0 || year < 0)
            tell(invalidDatePattern);
        else
            regroup(4, {{day, 2}, {month, 2}, {year, longYear >= 0 ? 4 : 2}}, QStringLiteral("."));
    }
    const QString& UHRZEIT = m_preset.UHRZEIT;
    if (!UHRZEIT.isEmpty()) {
        const qsizetype hours = UHRZEIT.indexOf(QLatin1String("hh"));
        const qsizetype minutes = UHRZEIT.indexOf(QLatin1String("mm"));
        const qsizetype seconds = UHRZEIT.indexOf(QLatin1String("ss"));
        if (hours < 0 || minutes < 0 || seconds < 0)
            tell(invalidTimePattern);
        else
            regroup(5, {{hours, 2}, {minutes, 2}, {seconds, 2}}, QStringLiteral(":"));
    }

    for (const Slot& slot : std::as_const(m_slots)) {
        if (slot.column < 0)
            continue;
        eachCell(slot.column, [](QString text, int) {
            if (text.startsWith(QLatin1String("-.")) || text.startsWith(QLatin1String("-,")))
                text = QStringLiteral("-0.") + text.mid(2);
            if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char(',')))
                text = QStringLiteral("0.") + text.mid(1);
            return text;
        });
    }

    // A device writes its own decimal sign; the grid shows the user's.
    const QString decimal = m_main.environment().decimalSeparator();
    for (const Slot& slot : std::as_const(m_slots)) {
        const int type = slot.column < 0 ? -1 : m_grid.columnType(slot.column);
        if (slot.column < 0 || type == 4 || type == 5)
            continue;
        eachCell(slot.column, [&](QString text, int) {
            if (!isDeviceNumber(text))
                return text;
            for (QChar& c : text) {
                if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
                    c = decimal.at(0);
                    break;
                }
            }
            return text;
        });
    }

    for (const Slot& slot : std::as_const(m_slots)) {
        if (slot.column < 0 || slot.FAKTOR == 1.0f)
            continue;
        eachCell(slot.column, [&](const QString& text, int row) {
            if (text.isEmpty())
                return text;
            const std::optional<double> value = deviceNumber(text);
            if (!value)
                throw Stop{notANumber(text, row, slot.FAKTOR)};
            const float product = static_cast<float>(*value) * slot.FAKTOR;
            return Variant(static_cast<float>(roundHalfEven(product, 3))).toString();
        });
    }
}

int MeasurementImport::startRow(bool fillsLastRow) const
{
    const int rows = m_grid.rows();
    const int last = rows - 1;
    if (last < m_grid.fixedRows() || !rowHoldsNoData(last))
        return rows;
    // One record layout fills a last row that holds nothing yet, the others only the single empty
    // row of a fresh grid.
    if (fillsLastRow || last == m_grid.fixedRows())
        return last;
    return rows;
}

// A row holds no data when every cell is empty apart from those the editor fills itself (the index
// levels and the elapsed time).
bool MeasurementImport::rowHoldsNoData(int row) const
{
    for (int col = 0; col < m_grid.columns(); ++col) {
        const int type = m_grid.columnType(col);
        if (type == 1 || type == 2 || type == 3 || type == 6)
            continue;
        if (!m_grid.text(row, col).isEmpty())
            return false;
    }
    return true;
}

int MeasurementImport::lastColumnOfType(int type) const
{
    int found = -1;
    for (int col = 0; col < m_grid.columns(); ++col) {
        if (m_grid.columnType(col) == type)
            found = col;
    }
    return found;
}

MeasurementImport::Snapshot MeasurementImport::snapshot(int firstRow) const
{
    Snapshot before;
    before.rows = m_grid.rows();
    before.firstRow = firstRow;
    for (int row = firstRow; row < before.rows; ++row) {
        QStringList cells;
        for (int col = 0; col < m_grid.columns(); ++col)
            cells.append(m_grid.text(row, col));
        before.cells.append(cells);
    }
    return before;
}

void MeasurementImport::restore(const Snapshot& before)
{
    m_grid.setRows(before.rows);
    for (int i = 0; i < before.cells.size(); ++i) {
        const QStringList& cells = before.cells.at(i);
        // Only what the import changed: a cell written again with the text it shows would lose the value
        // behind it (a column's pattern may show it rounded).
        for (int col = 0; col < cells.size() && col < m_grid.columns(); ++col) {
            if (m_grid.text(before.firstRow + i, col) != cells.at(col))
                m_grid.setText(before.firstRow + i, col, cells.at(col));
        }
    }
}

void MeasurementImport::askToGoOn(const QString& text)
{
    if (m_main.dialogs().message(text, importTitle, MsgButtons::OkCancel, MsgIcon::Warning) != MsgResult::Ok)
        throw Cancelled{};
}

void MeasurementImport::tell(const QString& text)
{
    m_main.dialogs().message(text, importTitle, MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace plova
