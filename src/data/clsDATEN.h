#pragma once

#include "TextBox.h"
#include "platform/FlexGrid.h"
#include "platform/RecordSet.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace plova {

class Connection;
class MainServices;

// A filter value of a call: omitted (std::nullopt) or given.
using FilterValue = std::optional<Variant>;

// The row filter of a transfer: up to four columns SPI1..SPI4, each with its value SPInW. A column
// with a value selects the rows holding that value; a column without one only sorts. Named fields, so
// a call says what it filters:  daten.DTVS("SI", si, {.SPI1 = "NR", .SPI1W = Variant(3)});
// (The empty initialisers let a call name only the fields it uses without a warning.)
struct Where
{
    QString SPI1{};
    FilterValue SPI1W{};
    QString SPI2{};
    FilterValue SPI2W{};
    QString SPI3{};
    FilterValue SPI3W{};
    QString SPI4{};
    FilterValue SPI4W{};
};

// A SELECT as the data object runs it: the text with "?" where each value is bound, and the values.
struct Statement
{
    QString sql;
    QList<Variant> values;
};

// The table-bound data object through which windows and components read and write sample data.
//
// It is bound to one table (ETABELLE) and a selection: the record key ESPID = ESPIDW and up to three
// fixed text keys, narrowed by up to four filter columns SPI1..SPI4 per call (a filter column named
// without a value only sorts). Every call opens its own statement and leaves nothing open.
//
// The object asks the main window for its connection at every call, so it follows a compaction that
// replaced cnnX. Every value reaches the database as a bound parameter; names (tables, columns) come
// from the program and are bracketed as they are.
//
// Writes run in one transaction each: a failed write leaves the table as it was. A caller may wrap
// several writes in a transaction of its own (the connection nests them).
//
// Transfers return true on success and show their "Datenfehler" box themselves on failure. A value
// that a control refuses (a check box value of 7, a drop-down list without the text) throws VbError
// to the caller, which reports it in its own error box.
class clsDATEN
{
public:
    explicit clsDATEN(MainServices& main);
    ~clsDATEN();
    clsDATEN(const clsDATEN&) = delete;
    clsDATEN& operator=(const clsDATEN&) = delete;

    // Connection choice. true: the presets database (the working copy in developer mode);
    // false: the working copy. Drops an own database opened by setEINFMDB.
    void setEBOV(bool EBOV);
    // Opens the database file <name>.mdb of the database folder (the project's folder in developer
    // mode) as this object's own connection. BOINF false: no such file, nothing changed.
    void setEINFMDB(bool& BOINF, const QString& EINFMDB);
    QString EINFMDB() const { return m_EINFMDB; }

    QString ETABELLE() const { return m_ETABELLE; }
    void setETABELLE(const QString& value) { m_ETABELLE = value; }
    // The last write failed because of the disk or the database file (full, write-protected, I/O),
    // not because of its value; its box has said so. Nothing more can be written in the same pass.
    bool writeFailedInStorage() const { return m_writeFailedInStorage; }
    QString ESPID() const { return m_ESPID; }
    void setESPID(const QString& value) { m_ESPID = value; }
    std::int32_t ESPIDW() const { return m_ESPIDW; }
    void setESPIDW(std::int32_t value) { m_ESPIDW = value; }
    QString ESPK1() const { return m_ESPK[0]; }
    void setESPK1(const QString& value) { m_ESPK[0] = value; }
    QString ESPK1W() const { return m_ESPKW[0]; }
    void setESPK1W(const QString& value) { m_ESPKW[0] = value; }
    QString ESPK2() const { return m_ESPK[1]; }
    void setESPK2(const QString& value) { m_ESPK[1] = value; }
    QString ESPK2W() const { return m_ESPKW[1]; }
    void setESPK2W(const QString& value) { m_ESPKW[1] = value; }
    QString ESPK3() const { return m_ESPK[2]; }
    void setESPK3(const QString& value) { m_ESPK[2] = value; }
    QString ESPK3W() const { return m_ESPKW[2]; }
    void setESPK3W(const QString& value) { m_ESPKW[2] = value; }

    // The selection of SPV as a record set on its first row; the caller owns it. Failures throw VbError.
    RecordSet DT(const QString& SPV, const Where& where = {});
    // The statement DT runs.
    Statement DTStatement(const QString& SPV, const Where& where = {}) const;

    // Form controls to columns (write) and back (read). Control arrays: see ControlArray.h.
    // A transfer that names the control's default property (DFTCV, DTFLC, ...) is the plain one.
    bool DFTC(const QString& SPV, QCheckBox& chkX, const Where& where = {});
    bool DFTCC(const QString& SPV, QCheckBox& chkX, const Where& where = {});
    bool DFTCV(const QString& SPV, QCheckBox& chkX, const Where& where = {}) { return DFTC(SPV, chkX, where); }
    bool DFTI(const QString& SPV, QListWidget& lstX, const Where& where = {});
    bool DFTIL(const QString& SPV, QListWidget& lstX, const Where& where = {});
    bool DFTIS(const QString& SPV, QListWidget& lstX, const Where& where = {}) { return DFTI(SPV, lstX, where); }
    bool DFTL(const QString& SPV, QLabel& lblX, const Where& where = {});
    bool DFTLC(const QString& SPV, QLabel& lblX, const Where& where = {}) { return DFTL(SPV, lblX, where); }
    bool DFTLI(const QString& SPV, QLabel& lblX, const Where& where = {});
    bool DFTM(const QString& SPV, QComboBox& cboX, const Where& where = {});
    bool DFTML(const QString& SPV, QComboBox& cboX, const Where& where = {});
    bool DFTMS(const QString& SPV, QComboBox& cboX, const Where& where = {});
    bool DFTMT(const QString& SPV, QComboBox& cboX, const Where& where = {}) { return DFTM(SPV, cboX, where); }
    bool DFTO(const QString& SPV, QRadioButton& optX, const Where& where = {});
    bool DFTOC(const QString& SPV, QRadioButton& optX, const Where& where = {});
    bool DFTOV(const QString& SPV, QRadioButton& optX, const Where& where = {}) { return DFTO(SPV, optX, where); }
    bool DFTT(const QString& SPV, TextBox txtX, const Where& where = {});
    bool DFTTT(const QString& SPV, TextBox txtX, const Where& where = {}) { return DFTT(SPV, txtX, where); }

    bool DTFC(const QString& SPV, QCheckBox& chkX, const Where& where = {});
    bool DTFCC(const QString& SPV, QCheckBox& chkX, const Where& where = {});
    bool DTFCV(const QString& SPV, QCheckBox& chkX, const Where& where = {}) { return DTFC(SPV, chkX, where); }
    bool DTFI(const QString& SPV, QListWidget& lstX, const Where& where = {});
    bool DTFIL(const QString& SPV, QListWidget& lstX, const Where& where = {});
    bool DTFIS(const QString& SPV, QListWidget& lstX, const Where& where = {}) { return DTFI(SPV, lstX, where); }
    bool DTFL(const QString& SPV, QLabel& lblX, const Where& where = {});
    bool DTFLC(const QString& SPV, QLabel& lblX, const Where& where = {}) { return DTFL(SPV, lblX, where); }
    bool DTFM(const QString& SPV, QComboBox& cboX, const Where& where = {});
    bool DTFML(const QString& SPV, QComboBox& cboX, const Where& where = {});
    bool DTFMS(const QString& SPV, QComboBox& cboX, const Where& where = {});
    bool DTFMT(const QString& SPV, QComboBox& cboX, const Where& where = {});
    bool DTFO(const QString& SPV, QRadioButton& optX, const Where& where = {});
    bool DTFOC(const QString& SPV, QRadioButton& optX, const Where& where = {});
    bool DTFOV(const QString& SPV, QRadioButton& optX, const Where& where = {}) { return DTFO(SPV, optX, where); }
    bool DTFT(const QString& SPV, TextBox txtX, const Where& where = {});
    bool DTFTT(const QString& SPV, TextBox txtX, const Where& where = {}) { return DTFT(SPV, txtX, where); }
    bool DTFMM(const QString& SPV, QComboBox& cboX, const Where& where = {});

    // Grid columns (SPNR, the column number as text) to a column and back; see FlexGrid.h. SPI4 only
    // orders the rows (SPI4W is not used).
    bool DFTF(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where = {});
    bool DFTFM(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where = {});
    bool DTFF(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where = {}, std::int16_t ZNR = 0);
    bool DTFFM(const QString& SPV, FlexGrid msgFLX, const QString& SPNR, const Where& where = {});

    // Variables to columns. An array writer writes element i into the i-th selected row.
    bool DVTA(const QString& SPV, const QDateTime& DTM, const Where& where = {});
    bool DVTB(const QString& SPV, bool BO, const Where& where = {});
    bool DVTBF(const QString& SPV, const QList<bool>& BO, const Where& where = {});
    bool DVTT(const QString& SPV, const QString& TXT, const Where& where = {});
    bool DVTTF(const QString& SPV, const QStringList& TXT, const Where& where = {});
    bool DVTI(const QString& SPV, std::int16_t I, const Where& where = {});
    bool DVTIF(const QString& SPV, const QList<std::int16_t>& ZAHLEN, const Where& where = {});
    bool DVTL(const QString& SPV, std::int32_t L, const Where& where = {});
    bool DVTS(const QString& SPV, float ZAHL, const Where& where = {});
    bool DVTSF(const QString& SPV, const QList<float>& ZAHLEN, const Where& where = {});
    bool DVTD(const QString& SPV, double ZAHL, const Where& where = {});
    bool DVTV(const QString& SPV, const Variant& WERT, const Where& where = {});
    bool DVTVF(const QString& SPV, const QList<bool>& FELD, const Where& where = {});

    // Columns to variables. A scalar reader sets its variable also for Null or a missing row (to the
    // empty value of its type); an array reader fills the caller's elements row by row and leaves an
    // element of a Null value as it was.
    bool DTVA(const QString& SPV, QDateTime& DATUM, const Where& where = {});
    bool DTVAF(const QString& SPV, QList<QDateTime>& DATUM, const Where& where = {});
    bool DTVB(const QString& SPV, bool& BO, const Where& where = {});
    bool DTVBF(const QString& SPV, QList<bool>& BO, const Where& where = {});
    bool DTVT(const QString& SPV, QString& TXT, const Where& where = {});
    bool DTVTF(const QString& SPV, QStringList& ZAHLEN, const Where& where = {});
    bool DTVI(const QString& SPV, std::int16_t& I, const Where& where = {});
    bool DTVIF(const QString& SPV, QList<std::int16_t>& ZAHLEN, const Where& where = {});
    bool DTVL(const QString& SPV, std::int32_t& L, const Where& where = {});
    bool DTVS(const QString& SPV, float& ZAHL, const Where& where = {});
    bool DTVSF(const QString& SPV, QList<float>& ZAHLEN, const Where& where = {});
    bool DTVD(const QString& SPV, double& ZAHL, const Where& where = {});
    bool DTVV(const QString& SPV, Variant& WERT, const Where& where = {});
    bool DTVVF(const QString& SPV, QList<Variant>& ZAHLEN, const Where& where = {});
    bool DTVCOL(const QString& SPV, QList<Variant>& X, const Where& where = {});

    // Key ranges: the last named of SPI1..SPI4 is the key column, the ones before it equality filters
    // (SPI4W is not used).
    void Index(std::int16_t& MINI, std::int16_t& MAXI, std::int16_t& AN, const Where& where = {});
    void INDEXL(std::int32_t& MINI, std::int32_t& MAXI, std::int32_t& AN, const Where& where = {});
    void INDEXV(Variant& MINI, Variant& MAXI, std::int16_t& AN, const Where& where = {});
    Statement indexStatement(const Where& where = {}) const;

    // Record numbers / identifications of the samples (of the active ones when AKT), ordered by
    // identification, without the multi-sample record 0. No sample: the array stays as it was.
    // Failures throw VbError.
    void LID(QList<std::int32_t>& ID, bool AKT);
    void LKEN(QStringList& KEN, bool AKT);

    // Deletes the selected rows.
    bool LOESCHEN(const Where& where = {});

    // Whether the selection is exactly one row and that row holds these numbers in these columns;
    // one SELECT, no box. A writer that writes the same row again at every pass asks this first and
    // leaves a row that already holds its values alone: the write would change nothing but would
    // still cost a commit. false also when the row cannot be read: then the write goes ahead.
    bool holdsNumbers(const QList<std::pair<QString, double>>& values, const Where& where = {}) const;

    // Record numbers of the rows of ETABELLE meeting every comparison whose value is given (the record
    // key and fixed keys do not apply). Operators: "LIKE" for texts (matching anywhere in the text),
    // "<", ">", "<=", ">=", "<>" for other values, "=" otherwise; the one used is written back.
    bool IDKRIT(QList<std::int32_t>& IDKR, const QString& SPF1, const FilterValue& SPF1W, QString& SPO1,
                const QString& SPF2, const FilterValue& SPF2W, QString& SPO2, const QString& SPF3,
                const FilterValue& SPF3W, QString& SPO3, const QString& SPF4, const FilterValue& SPF4W, QString& SPO4);
    Statement idkritStatement(const QString& SPF1, const FilterValue& SPF1W, QString& SPO1, const QString& SPF2,
                              const FilterValue& SPF2W, QString& SPO2, const QString& SPF3, const FilterValue& SPF3W,
                              QString& SPO3, const QString& SPF4, const FilterValue& SPF4W, QString& SPO4) const;

    // The connection every statement of this object runs on now.
    Connection& connection() const;

private:
    // A call's filter by position. lastValue false: the fourth column only sorts (the key ranges, where
    // it is the key, and the grid columns, whose rows it orders).
    struct Selection
    {
        explicit Selection(const Where& where, bool lastValue = true);
        std::array<QString, 4> columns;
        std::array<FilterValue, 4> values;
    };
    enum class Source
    {
        Main,
        Presets,
        Own
    };

    // FROM, WHERE and ORDER BY of a selection, with the values to bind.
    struct SelectParts
    {
        QString from;
        QString condition;
        QString order;
        QList<Variant> values;
    };
    // How a write treats the keys and its failures.
    struct WriteRules
    {
        // Fixed keys with an empty value are written too, and an empty record-key column is left out
        // instead of failing the write (the grid transfers).
        bool gridRules = false;
        // A failing step is reported here: true goes on with the next step, false abandons the write
        // (the transaction is rolled back). Without a reporter the failure is thrown.
        std::function<bool(const VbError&)> report;
    };

    SelectParts selectParts(const Selection& selection) const;
    Statement selectStatement(const QString& SPV, const Selection& selection) const;
    RecordSet open(const Statement& statement) const;

    // The row writer and reader: one value per selected row, in the selection's order. The writer
    // returns false when its reporter abandoned the write.
    bool SCHREIBEN(const QString& SPV, const QList<Variant>& values, const Selection& selection,
                   const WriteRules& rules);
    void LESEN(const QString& SPV, QList<Variant>& cells, const Selection& selection) const;

    // One value through the writer / reader, with the single-value boxes.
    bool writeOne(const QString& SPV, const Variant& value, const Selection& selection);
    std::optional<Variant> readOne(const QString& SPV, const Selection& selection);
    bool writeArray(const QString& SPV, const QList<Variant>& values, const Selection& selection);
    // Every row of the selection, with the array-read box (OK skips, Cancel ends with false).
    bool readArray(const QString& SPV, const Selection& selection,
                   const std::function<void(int, const Variant&)>& take);
    bool readRows(const QString& SPV, const Selection& selection, const std::function<bool(const VbError&)>& reporter,
                  const std::function<void(int, const Variant&)>& take);

    // One value through the reader, handed to apply; false after the reader's box.
    bool readInto(const QString& SPV, const Selection& selection, const std::function<void(const Variant&)>& apply);
    // The same into a variable: a value the variable's type cannot take (a text read as a number) is a
    // failed read too, with the reader's box, and the variable keeps what it held.
    bool readVariable(const QString& SPV, const Selection& selection, const std::function<void(const Variant&)>& apply);
    // The grid transfers' box; true for OK.
    bool gridFailure(const QString& SPV, const FlexGrid& grid, const QString& SPNR, const QString& ending,
                     const VbError& error);

    // What a key-range lookup hands back, converted by the caller's types.
    struct RangeOutputs
    {
        std::function<void()> zero;
        std::function<void(const Variant&)> first;
        std::function<void(const Variant&)> last;
        std::function<void(int)> count;
    };
    void keyRange(const QString& title, const Statement& statement, const RangeOutputs& outputs);

    // A failure that is not to be reported: the session has ended, or the command has given up on another
    // program's lock, which its one box says (stoppedQuietly). The transfer fails without a box.
    static bool saysNothing(const VbError& error);
    void writeFailureBox(const QString& SPV, const Variant& value);
    // A write the disk or the file refused: the reason, not the value, in the program's language.
    void storageFailureBox(const VbError& error);
    void readFailureBox(const QString& SPV, const Variant& value);

    MainServices& m_main;
    Source m_source = Source::Main;
    std::unique_ptr<Connection> m_own;
    QString m_EINFMDB;
    QString m_ESPID = QStringLiteral("ID");
    std::int32_t m_ESPIDW = 0;
    std::array<QString, 3> m_ESPK;
    std::array<QString, 3> m_ESPKW;
    QString m_ETABELLE = QStringLiteral("E1");
    bool m_writeFailedInStorage = false;
};

} // namespace plova
