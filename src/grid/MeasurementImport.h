#pragma once

#include "grid/ImportGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace plova {

class MainServices;
class SequentialTextFile;

// Reads a laboratory device's measurement file into a grid under a named import preset of the
// presets database: the header row PLOVA_VE1 (record size, separators, file header, date and time
// patterns) and one PLOVA_VE2 row per quantity (a slot: the field it takes, the column it fills by
// import key, prefix, suffix and factor).
//
// Three file layouts: one value per line with ZL lines to a record (line 0 the number of lines that
// follow, line 1 the cycle number), one record per line with ZL fields, or all records on the first
// line, each ended by the record separator. The records go into the rows after the grid's last row
// (into its last row when that one holds nothing yet); the imported cells are then cut, regrouped,
// given the user's decimal separator and multiplied by the slot's factor, and the editor refreshes
// and renumbers its grid.
//
// Problems in the file are asked about (OK goes on, Cancel stops and keeps the rows read so far). Any
// other stop is told in one box and leaves the grid as it was before the import.
class MeasurementImport
{
public:
    MeasurementImport(MainServices& main, ImportGrid& grid);

    // true when the file has been read and post-processed; false when the import stopped earlier
    // (a disabled grid, a Cancel, a preset or file that cannot be used).
    bool IMPORTIEREN(const QString& AKVK, const QString& DATEI);

private:
    struct Preset
    {
        std::int16_t ZL = 0;
        QString DATUM;
        QString UHRZEIT;
        QString KENZ1NR;
        QString KENZ1KZ;
        QString TZS;
        QString TZZ;
    };
    struct Slot
    {
        QString SPALTE;
        // The field the slot takes; none: it takes nothing from the file.
        std::optional<double> POSITION;
        QString PRAEFIX;
        QString SUFFIX;
        float FAKTOR = 1.0f;
        // The grid column whose import key is SPALTE; -1 when no column has it.
        int column = -1;
    };
    // The grid's rows before the import, from the first row the import may write.
    struct Snapshot
    {
        int rows = 0;
        int firstRow = 0;
        QList<QStringList> cells;
    };
    // The user cancelled at a problem in the file: the rows read so far stay.
    struct Cancelled
    {
    };
    // A stop that is told in one box and undoes the import.
    struct Stop
    {
        QString message;
    };

    bool readPreset();
    void mapSlots();
    void readValuePerLine();
    void readLinePerRecord();
    void readSingleLine();
    void postProcess();

    // The field f of the current record into the columns of every slot that takes it.
    void writeField(int f, const QString& field);
    // The fields of one record; false when a field separator is missing.
    bool splitRecord(const QString& record, QStringList& fields) const;
    bool readLine(QString& line);
    // Reads up to the next line that opens a record of the value-per-line layout.
    bool skipToRecordStart(QString& line);
    bool opensRecord(const QString& line) const;
    int headerCount() const;

    // The row the records start in: after the grid's last row, or the last row itself when it holds
    // no data yet and the layout fills it.
    int startRow(bool fillsLastRow) const;
    bool rowHoldsNoData(int row) const;
    int lastColumnOfType(int type) const;

    Snapshot snapshot(int firstRow) const;
    void restore(const Snapshot& before);

    // A problem in the file: OK goes on, Cancel throws Cancelled.
    void askToGoOn(const QString& text);
    void tell(const QString& text);

    MainServices& m_main;
    ImportGrid& m_grid;

    // The working state of one import.
    QString m_AKVK;
    Preset m_preset;
    QList<Slot> m_slots;
    SequentialTextFile* m_file = nullptr;
    int m_startRow = 0;
    int m_row = 0;
    int m_cycle = 0;
};

} // namespace plova
