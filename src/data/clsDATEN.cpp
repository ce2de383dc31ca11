/*
 * Moves the values of one table column between the program and the database, building the SQL from
 * the table, record id and key columns set on the object plus the caller's selection. Single and
 * array transfers share one path: selectStatement makes the statement, open runs it on the
 * connection of the current source, and LESEN, readRows or SCHREIBEN walk the rows. Row position
 * ties values to records, so a read meets the rows of an earlier write only with the same
 * selection. The read and write wrappers turn a VbError into a message box, unless the session is
 * ending.
 */
#include "clsDATEN.h"

#include "ActiveSample.h"
#include "platform/Connection.h"
#include "platform/DialogService.h"
#include "platform/EndOfSession.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/MainServices.h"
#include "platform/RecordSet.h"
#include "platform/Transaction.h"

#include <QFileInfo>

namespace plova {

namespace {

// Table and column names cannot be bound as ? parameters, so they go into the SQL text itself, in
// brackets.
QString bracket(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

const QString dataErrorTitle = QStringLiteral("Datenfehler");

} // namespace

clsDATEN::clsDATEN(MainServices& main) : m_main(main)
{
    // A failed lookup goes to the guard instead of leaving the constructor, so the object exists
    // even without a sample number from the database.
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, dataErrorTitle});
    guard.step([&] { m_ESPIDW = firstActiveSample(connection()); });
}

clsDATEN::~clsDATEN() = default;

// Chosen anew at each use, so a switch by setEBOV or setEINFMDB takes effect with the next
// statement. In developer mode the presets come from the main connection as well.
Connection& clsDATEN::connection() const
{
    Connection* connection = nullptr;
    switch (m_source) {
    case Source::Main:
        connection = m_main.cnnX();
        break;
    case Source::Presets:
        connection = m_main.environment().developerMode() ? m_main.cnnX() : m_main.cnnX_V();
        break;
    case Source::Own:
        connection = m_own.get();
        break;
    }
    if (!connection)
        throw VbError(ErrorNumber::ObjectRequired,
                      byLanguage(m_main.SPRACHE(), QStringLiteral("No connection to the database"),
                                 QStringLiteral("Keine Verbindung zur Datenbank")));
    return *connection;
}

void clsDATEN::setEBOV(bool EBOV)
{
    m_source = EBOV ? Source::Presets : Source::Main;
    // The private connection of setEINFMDB is released here; going back to it takes another call
    // of that method.
    m_own.reset();
}

void clsDATEN::setEINFMDB(bool& BOINF, const QString& EINFMDB)
{
    m_EINFMDB = EINFMDB;
    // Only an opened connection reports success; a file that cannot be opened keeps the old one.
    BOINF = false;
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, QStringLiteral("Datenzugriff - Datenbank ") + EINFMDB});
    guard.step([&] {
        const QString file = EINFMDB + QStringLiteral(".mdb");
        const QString path = m_main.environment().developerMode()
                                 ? m_main.PROJEKTSPFAD() + QLatin1Char('/') + m_main.PROJEKT() + QLatin1Char('/') + file
                                 : m_main.DATENBANKPFAD() + QLatin1Char('/') + file;
        // A missing file gives a plain false without a box; a file that exists but cannot be
        // opened throws and is reported by the guard.
        if (!QFileInfo(path).isFile()) {
            BOINF = false;
            return;
        }
        // Built in a local, so a throwing constructor leaves m_own and m_source as they were.
        auto own =
            std::make_unique<Connection>(path, QStringList(), QStringLiteral("EINFMDB ") + EINFMDB, m_main.SPRACHE());
        m_own = std::move(own);
        m_source = Source::Own;
        BOINF = true;
    });
}

Statement clsDATEN::DTStatement(const QString& SPV, const Where& where) const
{
    return selectStatement(SPV, Selection(where));
}

// The caller gets the open record set and also any VbError, since no box is shown on this path.
RecordSet clsDATEN::DT(const QString& SPV, const Where& where)
{
    return open(DTStatement(SPV, where));
}

// With lastValue false the fourth column is still selected and sorted by, but its value neither
// filters the rows nor is written to them.
clsDATEN::Selection::Selection(const Where& where, bool lastValue)
    : columns{where.SPI1, where.SPI2, where.SPI3, where.SPI4}, values{where.SPI1W, where.SPI2W, where.SPI3W,
                                                                      lastValue ? where.SPI4W : std::nullopt}
{}

// The values are collected in the order of their ? marks: record id, selection columns, keys. A
// new condition must append its value at the same place. With the id column ID, SPI1 = NR with a
// value and SPI2 = POS without one, the result is WHERE [ID] = ? AND [NR]=? and ORDER BY
// [NR],[POS].
clsDATEN::SelectParts clsDATEN::selectParts(const Selection& selection) const
{
    SelectParts parts;
    auto addCondition = [&](const QString& text) {
        parts.condition += parts.condition.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        parts.condition += text;
    };
    if (!m_ESPID.isEmpty()) {
        addCondition(bracket(m_ESPID) + QStringLiteral(" = ?"));
        parts.values.append(Variant(m_ESPIDW));
    }
    for (int i = 0; i < 4; ++i) {
        if (!selection.columns[i].isEmpty() && selection.values[i]) {
            addCondition(bracket(selection.columns[i]) + QStringLiteral("=?"));
            parts.values.append(*selection.values[i]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        // A named key column always filters, even when its value is empty.
        if (!m_ESPK[k].isEmpty()) {
            addCondition(bracket(m_ESPK[k]) + QStringLiteral(" =?"));
            parts.values.append(Variant(m_ESPKW[k]));
        }
    }
    QStringList order;
    // This order decides which record is row i, and with it which record takes value i in
    // SCHREIBEN and which ones are deleted as surplus.
    for (const QString& column : selection.columns)
        if (!column.isEmpty())
            order.append(bracket(column));
    if (!order.isEmpty())
        parts.order = QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    parts.from = QStringLiteral(" FROM ") + bracket(m_ETABELLE);
    return parts;
}

Statement clsDATEN::selectStatement(const QString& SPV, const Selection& selection) const
{
    // The value column must stay first: LESEN and readRows fetch it as field(0). The id, selection
    // and key columns are selected too because SCHREIBEN sets them through the same record set.
    QStringList columns{bracket(SPV)};
    if (!m_ESPID.isEmpty())
        columns.append(bracket(m_ESPID));
    for (const QString& column : selection.columns)
        if (!column.isEmpty())
            columns.append(bracket(column));
    for (const QString& key : m_ESPK)
        if (!key.isEmpty())
            columns.append(bracket(key));
    const SelectParts parts = selectParts(selection);
    return {QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + parts.from + parts.condition + parts.order,
            parts.values};
}

// Tells whether exactly one record matches and already holds these numbers, one per column. Doubt
// counts as no: a missing row, a second row, a Null, a different number or a VbError gives false,
// and no box is shown.
bool clsDATEN::holdsNumbers(const QList<std::pair<QString, double>>& values, const Where& where) const
{
    QStringList columns;
    for (const auto& value : values)
        columns.append(bracket(value.first));
    const SelectParts parts = selectParts(Selection(where));
    try {
        // Two rows are enough to tell a single match from several, so the query asks for no more.
        RecordSet rows = open({QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + parts.from +
                                   parts.condition + QStringLiteral(" LIMIT 2"),
                               parts.values});
        if (rows.recordCount() != 1)
            return false;
        rows.moveFirst();
        for (int i = 0; i < values.size(); ++i) {
            const Variant stored = rows.field(i);
            // Compared without tolerance: a number that was rounded on its way into the table
            // counts as different.
            if (stored.isNull() || stored.toDouble() != values.at(i).second)
                return false;
        }
        return true;
    } catch (const VbError&) {
        return false;
    }
}

RecordSet clsDATEN::open(const Statement& statement) const
{
    return connection().openRecordSet(statement.sql, statement.values);
}

// The row writer: value i goes into the i-th selected row, missing rows are added, surplus rows
// deleted. The whole write is one transaction, so that a refused value leaves the table as it was
// (a reporter that lets the write go on keeps the other rows).
bool clsDATEN::SCHREIBEN(const QString& SPV, const QList<Variant>& values, const Selection& selection,
                         const WriteRules& rules)
{
    // Leaves the nested loops at once when the write is given up; it is caught at the end of this
    // method, so callers only see false.
    struct Abandoned
    {
    };
    RecordSet rows;
    // One step of the write: a failure goes to the reporter, which decides whether to go on.
    auto run = [&](const std::function<void()>& body) {
        try {
            body();
        } catch (const VbError& error) {
            // The half-edited row is dropped before the reporter is asked, so that going on does
            // not carry its fields into the next step.
            if (rows.isOpen() && rows.editing())
                rows.cancelUpdate();
            // Without a reporter the error goes up to writeOne or writeArray, which choose the
            // box.
            if (!rules.report)
                throw;
            // While the session is ending the write is given up without asking the reporter.
            if (saysNothing(error) || !rules.report(error))
                throw Abandoned{};
        }
    };

    Connection& db = connection();
    Transaction transaction(db);
    try {
        run([&] { rows = open(selectStatement(SPV, selection)); });
        // Counted before a row is added, since both the adding and the deleting below are measured
        // against it. Two rows and three values: rows 0 and 1 are overwritten, a third is added.
        int existing = 0;
        run([&] {
            existing = rows.recordCount();
            if (existing > 0)
                rows.moveFirst();
        });
        for (int i = 0; i < values.size(); ++i) {
            const bool adding = i >= existing;
            run([&] {
                if (adding)
                    rows.addNew();
                const Variant& value = values.at(i);
                // Empty text is stored as Null. The readers skip Null, so on reading it back the
                // receiver keeps what it held.
                rows.setField(SPV, value.type() == Variant::Type::String && value.toString().isEmpty() ? Variant::null()
                                                                                                       : value);
                // Without a record-key column the selection is the whole table: a write would overwrite
                // and delete other samples' rows, so it fails here and nothing is stored.
                if (!m_ESPID.isEmpty() || !rules.gridRules)
                    rows.setField(m_ESPID, Variant(m_ESPIDW));
                // The selection's own values are written as well, so that an added row falls into
                // the selection and the next read finds it.
                for (int f = 0; f < 4; ++f)
                    if (!selection.columns[f].isEmpty() && selection.values[f])
                        rows.setField(selection.columns[f], *selection.values[f]);
                // Under the grid rules an empty key value is written too; otherwise it leaves the
                // key column untouched.
                for (int k = 0; k < 3; ++k)
                    if (!m_ESPK[k].isEmpty() && (rules.gridRules || !m_ESPKW[k].isEmpty()))
                        rows.setField(m_ESPK[k], Variant(m_ESPKW[k]));
                rows.update();
            });
            // Only rows that were there before are stepped over; after the last of them addNew
            // supplies the rows.
            if (!adding)
                run([&] { rows.moveNext(); });
            // Pending events run between the rows, and a request to end the program can arrive
            // among them, so the stop flag is read right afterwards.
            m_main.processEvents();
            // The program is being ended: the write stops here, and what it wrote goes with the
            // transaction.
            if (m_main.environment().stopRequested())
                throw Abandoned{};
        }
        // Surplus rows: those after the last value in the selection's order.
        if (values.size() < existing) {
            // The loop above has left the cursor on the first surplus row. With five rows and
            // three values, rows 3 and 4 are deleted, each followed by a step to the next.
            for (int i = int(values.size()); i < existing; ++i) {
                run([&] { rows.deleteCurrent(); });
                run([&] { rows.moveNext(); });
            }
        }
        run([&] { rows.close(); });
        // Reached only when no step was given up; leaving earlier by an exception stores nothing.
        transaction.commit();
        return true;
    } catch (const Abandoned&) {
        return false;
    }
}

// The row reader: slot i takes the value of the i-th selected row unless it is Null.
void clsDATEN::LESEN(const QString& SPV, QList<Variant>& cells, const Selection& selection) const
{
    RecordSet rows = open(selectStatement(SPV, selection));
    if (!rows.atEnd()) {
        rows.moveFirst();
        // The shorter side ends the loop: with five cells and three rows, cells 3 and 4 keep what
        // they held.
        for (int i = 0; i < cells.size() && !rows.atEnd(); ++i) {
            const Variant value = rows.field(0);
            if (!value.isNull())
                cells[i] = value;
            rows.moveNext();
        }
    }
    rows.close();
}

// A single value passes through the row writer with its full effect: when the selection matches
// three rows, the first takes the value and the other two are deleted. The selection should
// therefore name exactly one record.
bool clsDATEN::writeOne(const QString& SPV, const Variant& value, const Selection& selection)
{
    // Cleared at the start, so that afterwards the flag speaks of this write alone.
    m_writeFailedInStorage = false;
    try {
        return SCHREIBEN(SPV, {value}, selection, WriteRules());
    } catch (const VbError& error) {
        if (saysNothing(error))
            return false;
        // A storage failure is shown with the error's own description; any other failure names the
        // value and the column that did not take it.
        if (error.isStorageFailure())
            storageFailureBox(error);
        else
            writeFailureBox(SPV, value);
        return false;
    }
}

// An empty optional means that the read failed. A read that finds no row, or Null, succeeds and
// yields a default Variant, so callers must keep the two cases apart.
std::optional<Variant> clsDATEN::readOne(const QString& SPV, const Selection& selection)
{
    QList<Variant> cells{Variant()};
    try {
        LESEN(SPV, cells, selection);
    } catch (const VbError& error) {
        if (!saysNothing(error))
            readFailureBox(SPV, cells.at(0));
        return std::nullopt;
    }
    return cells.at(0);
}

bool clsDATEN::readInto(const QString& SPV, const Selection& selection,
                        const std::function<void(const Variant&)>& apply)
{
    const std::optional<Variant> value = readOne(SPV, selection);
    if (!value)
        return false;
    // An exception from apply goes on to the caller here; readVariable is the variant that catches
    // a VbError.
    apply(*value);
    return true;
}

bool clsDATEN::readVariable(const QString& SPV, const Selection& selection,
                            const std::function<void(const Variant&)>& apply)
{
    const std::optional<Variant> value = readOne(SPV, selection);
    if (!value)
        return false;
    // A value that was read but cannot be taken over counts as a read failure: the box names the
    // value and the result is false.
    try {
        apply(*value);
    } catch (const VbError& error) {
        if (!saysNothing(error))
            readFailureBox(SPV, *value);
        return false;
    }
    return true;
}

// The list replaces the selection as a whole, first value to first row, and rows beyond its end
// are deleted. An empty list is refused before the table is touched, so it cannot be used to clear
// the selection.
bool clsDATEN::writeArray(const QString& SPV, const QList<Variant>& values, const Selection& selection)
{
    m_writeFailedInStorage = false;
    try {
        // An array without elements: the classic runtime had no bounds to walk.
        if (values.isEmpty())
            throw VbError(ErrorNumber::SubscriptOutOfRange);
        return SCHREIBEN(SPV, values, selection, WriteRules());
    } catch (const VbError& error) {
        if (saysNothing(error))
            return false;
        if (error.isStorageFailure()) {
            storageFailureBox(error);
            return false;
        }
        m_main.dialogs().message(QStringLiteral("Werte können nicht in Spalte ") + SPV +
                                     QStringLiteral(" der Tabelle ") + m_ETABELLE +
                                     QStringLiteral(" gespeichert werden!"),
                                 dataErrorTitle, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
}

bool clsDATEN::readArray(const QString& SPV, const Selection& selection,
                         const std::function<void(int, const Variant&)>& take)
{
    const QString head = QStringLiteral("Werte der Spalte ") + SPV + QStringLiteral(" der Tabelle ") + m_ETABELLE +
                         QStringLiteral(" können nicht aus der Spalte ") + SPV + QStringLiteral(" eingelesen werden!") +
                         QStringLiteral("\r\n");
    // The box of this family puts its own head before the usual prefix, number and description.
    auto report = [&](const VbError& error) {
        // OK goes on with the next step of the read, Cancel ends it; values already handed to take
        // stay with the caller.
        const MsgResult answer = m_main.dialogs().message(head + VbErrorPrefix + QString::number(error.number()) +
                                                              QStringLiteral("\r\n") + error.description(),
                                                          dataErrorTitle, MsgButtons::OkCancel, MsgIcon::Warning);
        return answer == MsgResult::Ok;
    };
    return readRows(SPV, selection, report, take);
}

// Every non-Null value of the selection, with its row number. A failing step asks the reporter:
// true goes on, false ends the read with false.
bool clsDATEN::readRows(const QString& SPV, const Selection& selection,
                        const std::function<bool(const VbError&)>& reporter,
                        const std::function<void(int, const Variant&)>& take)
{
    // While the session is ending this gives false without calling the reporter, so the read stops
    // without a box.
    const auto report = [&](const VbError& error) { return !saysNothing(error) && reporter(error); };
    RecordSet rows;
    try {
        rows = open(selectStatement(SPV, selection));
    } catch (const VbError& error) {
        if (!report(error))
            return false;
    }
    // The set is closed here only when opening failed and the reporter chose to go on; there is
    // nothing to read, and the call still reports success.
    if (!rows.isOpen())
        return true;
    bool any = false;
    try {
        any = !rows.atEnd();
        if (any)
            rows.moveFirst();
    } catch (const VbError& error) {
        if (!report(error))
            return false;
    }
    if (any) {
        // The counter includes Null rows, so each value keeps the number of its row: 7, Null, 9
        // reach take as (0, 7) and (2, 9).
        for (int i = 0; !rows.atEnd(); ++i) {
            // take runs inside the try, so a VbError it throws is put to the reporter too, and
            // going on skips only this row.
            try {
                const Variant value = rows.field(0);
                if (!value.isNull())
                    take(i, value);
            } catch (const VbError& error) {
                if (!report(error))
                    return false;
            }
            try {
                rows.moveNext();
            } catch (const VbError& error) {
                if (!report(error))
                    return false;
                // A cursor that failed to move could deliver the same row again without end, so
                // the loop stops even when the reporter wants to go on.
                break;
            }
        }
    }
    try {
        rows.close();
    } catch (const VbError& error) {
        if (!report(error))
            return false;
    }
    return true;
}

bool clsDATEN::saysNothing(const VbError& error)
{
    // After the end nobody reads a box, whatever failed: the end stopped what the transfer waited for.
    return stoppedQuietly(error) || EndOfSession::heard();
}

void clsDATEN::writeFailureBox(const QString& SPV, const Variant& value)
{
    m_main.dialogs().message(QStringLiteral("Wert ") + value.toMessageText() +
                                 QStringLiteral(" kann nicht in die Spalte ") + SPV + QStringLiteral(" der Tabelle ") +
                                 m_ETABELLE + QStringLiteral(" gespeichert werden!"),
                             dataErrorTitle, MsgButtons::Ok, MsgIcon::Warning);
}

void clsDATEN::storageFailureBox(const VbError& error)
{
    // Kept for the caller, because writeOne and writeArray return the same false for every kind of
    // failure.
    m_writeFailedInStorage = true;
    const int language = m_main.SPRACHE();
    const QString crlf = QStringLiteral("\r\n");
    const QString head = byLanguage(
        language, QStringLiteral("The data of table ") + m_ETABELLE + QStringLiteral(" could not be saved!"),
        QStringLiteral("Die Daten der Tabelle ") + m_ETABELLE + QStringLiteral(" können nicht gespeichert werden!"));
    // With an empty head the description stands alone, without a blank line before it.
    m_main.dialogs().message(head.isEmpty() ? error.description() : head + crlf + error.description(),
                             byLanguage(language, QStringLiteral("Data error"), dataErrorTitle), MsgButtons::Ok,
                             MsgIcon::Warning);
}

// From readVariable the value is the one that could not be applied; from readOne it is whatever
// the cell held when the read broke off.
void clsDATEN::readFailureBox(const QString& SPV, const Variant& value)
{
    m_main.dialogs().message(QStringLiteral("Wert ") + value.toMessageText() +
                                 QStringLiteral(" kann nicht aus der Spalte ") + SPV + QStringLiteral(" der Tabelle ") +
                                 m_ETABELLE + QStringLiteral(" eingelesen werden!"),
                             dataErrorTitle, MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace plova
