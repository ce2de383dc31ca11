/*
 * Runs one SELECT, copies its whole result into memory and lets the caller walk and edit the rows
 * by position. A statement on plain columns of one known table also fetches each row's rowid, and
 * with it edits, additions and deletions can be written back. Changes gather in m_changes while
 * m_editing is set; storePending() writes them on update(), on addNew() and before a move, then
 * reads the stored row again. Deleted rows stay in the list with a mark, so positions hold and the
 * moves step over them. Reading and walking need no connection; writing checks that it still
 * exists.
 */
#include "RecordSet.h"

#include "Connection.h"
#include "LanguageText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cfloat>
#include <cmath>
#include <optional>

namespace plova {

namespace {

// The statement reads plain columns of one table: SELECT cols FROM [T] [WHERE ...] [ORDER BY ...].
const QRegularExpression& singleTablePattern()
{
    // Capture 1 is the column list and capture 2 the table, so "SELECT ID, KEN FROM [E1] WHERE
    // ID=7" gives "ID, KEN" and "[E1]". Parentheses in the list, a join, a second table, an alias
    // of the table or a GROUP BY directly after it prevent the match, because a result row must
    // stand for exactly one table row.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b|ALL\\b)([^()]+?)\\s+FROM\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|\\w+)"
                       "\\s*((?:WHERE|ORDER\\s+BY)\\b.*)?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Takes the bare name, without quotes of its own, so that names with blanks or SQL keywords can
// stand in a statement.
QString bracketed(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

VbError noCurrentRecord(int language)
{
    return VbError(
        ErrorNumber::NoCurrentRecord,
        germanUnlessEnglish(language,
                            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                           "Requested operation requires a current record."),
                            QStringLiteral("Entweder BOF oder EOF ist True, oder der aktuelle Datensatz wurde "
                                           "gelöscht. Der angeforderte Vorgang benötigt einen aktuellen "
                                           "Datensatz.")));
}

// The record set as a whole (field empty) or one of its fields cannot be changed.
VbError notUpdatable(int language, const QString& field = {})
{
    if (field.isEmpty())
        return VbError(ErrorNumber::NotUpdatable,
                       germanUnlessEnglish(language, QStringLiteral("The record set cannot be changed."),
                                           QStringLiteral("Die Datensatzgruppe kann nicht geändert werden.")));
    return VbError(ErrorNumber::NotUpdatable,
                   germanUnlessEnglish(language, QStringLiteral("The field \"%1\" cannot be changed."),
                                       QStringLiteral("Das Feld \"%1\" kann nicht geändert werden."))
                       .arg(field));
}

// Carries the same error number as a closed record set (requireOpen()); only the text tells the
// two apart.
VbError connectionClosed(int language)
{
    return VbError(ErrorNumber::ObjectClosed,
                   germanUnlessEnglish(language, QStringLiteral("The connection to the database is closed."),
                                       QStringLiteral("Die Verbindung zur Datenbank ist geschlossen.")));
}

} // namespace

// With no connection to ask, the messages use the program's language until open() takes over the
// connection's.
RecordSet::RecordSet() : m_language(programLanguage()) {}

RecordSet::RecordSet(Connection& connection, const QString& sql, const QList<Variant>& params)
    : m_language(connection.language())
{
    open(connection, sql, params);
}

RecordSet::~RecordSet() = default;

RecordSet::RecordSet(RecordSet&& other) noexcept : m_language(other.m_language)
{
    *this = std::move(other);
}

// A pending edit moves along with its snapshot and can be stored or cancelled from the new object.
// A pending edit of the target is dropped without being written.
RecordSet& RecordSet::operator=(RecordSet&& other) noexcept
{
    if (this == &other)
        return *this;
    m_connection = other.m_connection;
    m_alive = std::move(other.m_alive);
    m_language = other.m_language;
    m_sql = std::move(other.m_sql);
    m_table = std::move(other.m_table);
    m_info = std::move(other.m_info);
    m_names = std::move(other.m_names);
    m_columns = std::move(other.m_columns);
    m_rows = std::move(other.m_rows);
    m_pos = other.m_pos;
    m_open = other.m_open;
    m_editing = other.m_editing;
    m_before = std::move(other.m_before);
    m_changes = std::move(other.m_changes);
    m_posBeforeAdd = other.m_posBeforeAdd;
    // The position, the flags and the connection pointer were only copied, so without this the
    // source would still count as open.
    other.close();
    return *this;
}

// m_open is set last. When anything before that throws, the record set stays closed, whatever has
// been read so far.
void RecordSet::open(Connection& connection, const QString& sql, const QList<Variant>& params)
{
    // Drops the previous result together with an edit not yet stored.
    close();
    m_language = connection.language();
    if (!connection.isOpen())
        throw connectionClosed(m_language);

    QString table;
    QString statement = sql;
    // Without a match, or with a table the connection does not know, the statement runs as given,
    // m_table stays empty and every field gets column -1, which setField() refuses.
    if (const auto match = singleTablePattern().match(sql); match.hasMatch()) {
        QString name = match.captured(2);
        // tableInfo() gets the bare name: "[E1]" has four characters, and mid(1, 2) leaves "E1".
        if (name.size() > 1 && (name.front() == QLatin1Char('[') || name.front() == QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        // The text up to the column list is replaced: "SELECT ID FROM [E1]" becomes "SELECT
        // _rowid_ AS [plova rowid], ID FROM [E1]". The values bound later keep their places, since
        // the prefix has no marks.
        if (const TableInfo* info = connection.tableInfo(name)) {
            table = info->name;
            m_info = *info;
            // The rowid finds the row again for update and delete.
            statement = QStringLiteral("SELECT _rowid_ AS [plova rowid], ") + sql.mid(match.capturedStart(1));
        }
    }

    QSqlQuery query(connection.database());
    // Each row is visited once and copied, so the query need not keep the ones it has passed.
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw connection.refusal(query.lastError(), LockedOut::Read);
    for (const Variant& param : params)
        query.addBindValue(boundValue(param));
    if (!query.exec())
        throw connection.refusal(query.lastError(), LockedOut::Read);

    // Hides the added rowid from the caller: with it, field 0 is column 1 of the query.
    const int offset = table.isEmpty() ? 0 : 1;
    const QSqlRecord record = query.record();
    m_table = table;
    for (int i = offset; i < record.count(); ++i) {
        m_names << record.fieldName(i);
        // m_columns runs parallel to m_names and gives each field's index in m_info.columns; a
        // negative one marks a field that shows no column of the table.
        m_columns << (table.isEmpty() ? -1 : m_info.indexOf(record.fieldName(i)));
    }
    // All rows are read now. What others write to the table later does not show here, except in a
    // row that reread() fetches after storing.
    while (query.next()) {
        Row row;
        if (offset)
            row.rowid = query.value(0).toLongLong();
        row.values.reserve(m_names.size());
        for (int i = 0; i < m_names.size(); ++i)
            row.values << fromDatabase(i, query.value(i + offset));
        m_rows << row;
    }

    m_connection = &connection;
    // The connection may be destroyed before the record set; liveConnection() asks this token
    // before it uses the plain pointer.
    m_alive = connection.aliveToken();
    m_sql = sql;
    // For an empty result, position 0 is at the end and at the beginning at once.
    m_pos = 0;
    m_open = true;
}

// A pending edit is discarded, not stored, and the database is not touched. May be called
// repeatedly.
void RecordSet::close()
{
    m_open = false;
    m_editing = false;
    m_connection = nullptr;
    m_alive.reset();
    m_table.clear();
    m_info = TableInfo();
    m_names.clear();
    m_columns.clear();
    m_rows.clear();
    m_changes.clear();
    m_before = Row();
    m_pos = 0;
}

void RecordSet::requireOpen() const
{
    if (!m_open)
        throw VbError(ErrorNumber::ObjectClosed, VbError::standardDescription(ErrorNumber::ObjectClosed, m_language));
}

// After deleteCurrent() the position still points at the deleted row, so its mark is tested as
// well as the range.
void RecordSet::requireCurrent() const
{
    requireOpen();
    if (m_pos < 0 || m_pos >= m_rows.size() || m_rows.at(m_pos).deleted)
        throw noCurrentRecord(m_language);
}

// Each access to the database goes through here once the rows are loaded. The token is tested
// before the pointer is followed, as the pointer alone cannot tell that its connection is gone.
Connection& RecordSet::liveConnection() const
{
    if (!m_connection || m_alive.expired())
        throw connectionClosed(m_language);
    return *m_connection;
}

bool RecordSet::atEnd() const
{
    requireOpen();
    return m_pos >= m_rows.size();
}

bool RecordSet::atBeginning() const
{
    requireOpen();
    return m_pos < 0 || m_rows.isEmpty();
}

// Deleted rows are still in m_rows and must be left out; a row from addNew() counts before it is
// stored.
int RecordSet::recordCount() const
{
    requireOpen();
    int count = 0;
    for (const Row& row : m_rows)
        count += row.deleted ? 0 : 1;
    return count;
}

// Returns a position in m_rows, or -1 when there is no row or all are deleted.
int RecordSet::firstLive() const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).deleted)
            return i;
    }
    return -1;
}

int RecordSet::lastLive() const
{
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        if (!m_rows.at(i).deleted)
            return i;
    }
    return -1;
}

// A pending edit is stored first. If the database refuses it, the exception leaves the position
// and the edit as they were, so the caller can correct the value or call cancelUpdate().
void RecordSet::moveFirst()
{
    requireOpen();
    if (m_editing)
        storePending();
    const int first = firstLive();
    if (first < 0)
        throw noCurrentRecord(m_language);
    m_pos = first;
}

void RecordSet::moveLast()
{
    requireOpen();
    if (m_editing)
        storePending();
    const int last = lastLive();
    if (last < 0)
        throw noCurrentRecord(m_language);
    m_pos = last;
}

// Steps over deleted rows: with row 1 of three deleted, it goes from 0 to 2 and then to 3, which
// is the end. Being at the end already is an error, raised before anything is stored.
void RecordSet::moveNext()
{
    if (atEnd())
        throw noCurrentRecord(m_language);
    if (m_editing)
        storePending();
    do {
        ++m_pos;
    } while (m_pos < m_rows.size() && m_rows.at(m_pos).deleted);
}

// Mirrors moveNext(); stepping back from the first live row ends at -1, from where moveNext() can
// enter the rows again.
void RecordSet::movePrevious()
{
    if (atBeginning())
        throw noCurrentRecord(m_language);
    if (m_editing)
        storePending();
    do {
        --m_pos;
    } while (m_pos >= 0 && m_rows.at(m_pos).deleted);
}

int RecordSet::fieldCount() const
{
    requireOpen();
    return m_names.size();
}

// Also serves field() and setField() as their check that the set is open and the index in range.
QString RecordSet::fieldName(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_names.size())
        throw VbError(
            ErrorNumber::ItemNotFound,
            germanUnlessEnglish(m_language, QStringLiteral("There is no field number %1 in the record set."),
                                QStringLiteral("Das Feld Nummer %1 ist in der Datensatzgruppe nicht vorhanden."))
                .arg(index));
    return m_names.at(index);
}

QStringList RecordSet::fieldNames() const
{
    requireOpen();
    return m_names;
}

// Does not ask for an open set: after close() the list of names is empty and the answer is false.
bool RecordSet::hasField(const QString& name) const
{
    return m_names.contains(name, Qt::CaseInsensitive);
}

// Letter case is ignored, and where the statement names a field twice the first one is meant.
int RecordSet::fieldIndex(const QString& name) const
{
    requireOpen();
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw VbError(ErrorNumber::ItemNotFound,
                  germanUnlessEnglish(m_language, QStringLiteral("There is no field \"%1\" in the record set."),
                                      QStringLiteral("Das Feld \"%1\" ist in der Datensatzgruppe nicht vorhanden."))
                      .arg(name));
}

Variant RecordSet::field(const QString& name) const
{
    return field(fieldIndex(name));
}

Variant RecordSet::field(int index) const
{
    // Called for its checks only, so a wrong index is reported before a missing current record.
    fieldName(index);
    requireCurrent();
    return m_rows.at(m_pos).values.at(index);
}

void RecordSet::setField(const QString& name, const Variant& value)
{
    setField(fieldIndex(name), value);
}

// Changes the row in memory only; the table sees it with storePending(). All refusals come before
// the edit begins, so a refused value leaves row and edit state untouched. Whether the value fits
// the column is found out only on storing.
void RecordSet::setField(int index, const Variant& value)
{
    const QString name = fieldName(index);
    requireCurrent();
    if (!updatable())
        throw notUpdatable(m_language);
    const int column = m_columns.at(index);
    if (column < 0)
        throw notUpdatable(m_language, name);
    if (value.isArray())
        throw VbError(ErrorNumber::TypeMismatch);
    // Only the first change of an edit takes the snapshot; a later one would save values already
    // changed, and cancelUpdate() could not return to the original.
    if (!m_editing) {
        m_before = m_rows.at(m_pos);
        m_editing = true;
    }
    // Keyed by table column, so setting a field twice, or through two fields of the same column,
    // writes one assignment with the last value.
    m_changes[column] = value;
    // Every field that shows this column (a statement may name a column twice) reads the new value.
    Row& row = m_rows[m_pos];
    for (int i = 0; i < m_columns.size(); ++i) {
        // Empty reads back as Null at once, because toDatabase() stores it as NULL.
        if (m_columns.at(i) == column)
            row.values[i] = value.isEmpty() ? Variant::null() : value;
    }
}

// Stores a pending edit, then appends a row of Nulls and makes it current. The editing flag is set
// at once, so the row is inserted even if no field is ever set.
void RecordSet::addNew()
{
    requireOpen();
    if (!updatable())
        throw notUpdatable(m_language);
    if (m_editing)
        storePending();
    Row row;
    row.added = true;
    for (int i = 0; i < m_names.size(); ++i)
        row.values << Variant::null();
    // Kept for cancelUpdate(): with three rows and position 1, the new row becomes number 3, and
    // cancelling removes it and returns to 1.
    m_posBeforeAdd = m_pos;
    m_rows << row;
    m_pos = m_rows.size() - 1;
    m_before = row;
    m_editing = true;
}

void RecordSet::update()
{
    requireOpen();
    if (m_editing)
        storePending();
}

void RecordSet::cancelUpdate()
{
    requireOpen();
    if (!m_editing)
        return;
    // An added row that is still pending is the last in the list, since another addNew() or a move
    // would have stored it; removing it shifts no other row.
    if (m_rows.at(m_pos).added) {
        m_rows.removeAt(m_pos);
        m_pos = m_posBeforeAdd;
    } else {
        m_rows[m_pos] = m_before;
    }
    m_changes.clear();
    m_editing = false;
}

// Deletes in the table at once, with no update() needed.
void RecordSet::deleteCurrent()
{
    requireCurrent();
    if (!updatable())
        throw notUpdatable(m_language);
    if (m_editing && m_rows.at(m_pos).added) {
        // A row that was never stored has nothing to delete.
        cancelUpdate();
        return;
    }
    Connection& connection = liveConnection();
    connection.requireIntactTransaction();
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE _rowid_=?").arg(bracketed(m_table)));
    query.addBindValue(m_rows.at(m_pos).rowid);
    if (!query.exec())
        throw connection.refusal(query.lastError());
    // Only after the DELETE has succeeded is the edit dropped; when it is refused, the pending
    // changes remain.
    if (m_editing) {
        m_changes.clear();
        m_editing = false;
    }
    // The row is marked, not removed, so the position stays on it and field access throws until
    // the caller moves on.
    m_rows[m_pos].deleted = true;
}

// Writes the edited row, which must be the current one; callers ask m_editing first. Until the
// statement has succeeded, every error leaves m_changes and m_editing alone, so the edit can be
// repeated or cancelled.
void RecordSet::storePending()
{
    Connection& connection = liveConnection();
    connection.requireIntactTransaction();
    Row& row = m_rows[m_pos];

    QStringList names;
    QList<QVariant> values;
    std::optional<QVariant> newRowid; // the row key changed: the row is found under its new number
    // All values are converted before any SQL is run, so one that does not fit its field throws
    // with the table unchanged.
    for (const auto& [column, value] : m_changes) {
        names << bracketed(m_info.columns.at(column).name);
        values << toDatabase(column, value);
        if (column == m_info.rowidColumn)
            newRowid = values.last();
    }

    QSqlQuery query(connection.database());
    if (row.added) {
        QString sql;
        // An INSERT with an empty column list is not valid SQL; this form lets the table fill in
        // its defaults.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(bracketed(m_table));
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(bracketed(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        if (!query.prepare(sql))
            throw connection.refusal(query.lastError());
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw connection.refusal(query.lastError());
        // The new row's key, needed by reread() below and by later updates and deletes.
        row.rowid = query.lastInsertId().toLongLong();
    } else if (!names.isEmpty()) {
        QStringList assignments;
        for (const QString& name : names)
            assignments << name + QStringLiteral("=?");
        if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_=?")
                               .arg(bracketed(m_table), assignments.join(QLatin1Char(',')))))
            throw connection.refusal(query.lastError());
        for (const QVariant& value : values)
            query.addBindValue(value);
        // Bound last, because its mark follows those of the assignments.
        query.addBindValue(row.rowid);
        if (!query.exec())
            throw connection.refusal(query.lastError());
        // SQLite counts a matched row even when the values stay the same, so zero means that no
        // row has this rowid any more.
        if (query.numRowsAffected() == 0)
            throw VbError(ErrorNumber::Database,
                          germanUnlessEnglish(m_language,
                                              QStringLiteral("The record is no longer in the table \"%1\"; "
                                                             "the change was not saved."),
                                              QStringLiteral("Der Datensatz ist in der Tabelle \"%1\" nicht mehr "
                                                             "vorhanden; die Änderung wurde nicht gespeichert."))
                              .arg(m_table));
        // With the key changed from 7 to 9, the UPDATE still had to look for 7, but reread() and
        // later statements must look for 9.
        if (newRowid && !newRowid->isNull())
            row.rowid = newRowid->toLongLong();
    }
    // The edit counts as done before the row is read again; if that reading fails, a later
    // update() does not insert the row a second time.
    row.added = false;
    m_changes.clear();
    m_editing = false;
    reread(row);
}

// Fields without a table column keep their values, and so does the whole row if nothing is found
// under its rowid.
void RecordSet::reread(Row& row)
{
    // The stored row as the table holds it: defaults of a new row, values converted by the column.
    QStringList names;
    // Pairs result columns with fields: with m_columns 2, -1, 5 it holds 0 and 2, so result column
    // 1 goes into field 2.
    QList<int> fields;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i) >= 0) {
            names << bracketed(m_info.columns.at(m_columns.at(i)).name);
            fields << i;
        }
    }
    if (names.isEmpty())
        return;
    Connection& connection = liveConnection();
    QSqlQuery query(connection.database());
    query.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_=?").arg(names.join(QLatin1Char(',')), bracketed(m_table)));
    query.addBindValue(row.rowid);
    if (!query.exec())
        throw connection.refusal(query.lastError());
    if (!query.next())
        return;
    for (int i = 0; i < fields.size(); ++i)
        row.values[fields.at(i)] = fromDatabase(fields.at(i), query.value(i));
}

// The declared kind of the column decides the type, not the type SQLite delivers, since SQLite may
// keep values of different types in one column. Fields without a column take the delivered type.
Variant RecordSet::fromDatabase(int field, const QVariant& value) const
{
    if (value.isNull())
        return Variant::null();
    const int column = m_columns.value(field, -1);
    const ColumnKind kind = column >= 0 ? m_info.columns.at(column).kind : ColumnKind::Any;
    switch (kind) {
    case ColumnKind::Boolean:
        // Any number other than zero reads as True, so both 1 and -1 do.
        return Variant(value.toLongLong() != 0);
    case ColumnKind::Integer:
        return Variant(static_cast<std::int16_t>(value.toLongLong()));
    case ColumnKind::Long:
        return Variant(static_cast<std::int32_t>(value.toLongLong()));
    case ColumnKind::Single:
        return Variant(static_cast<float>(value.toDouble()));
    case ColumnKind::Double:
        return Variant(value.toDouble());
    case ColumnKind::Text:
        return Variant(value.toString());
    case ColumnKind::Any:
        break;
    }
    return Variant::fromQVariant(value);
}

// Empty and Null become NULL without regard to the column's kind. Any other value is converted to
// that kind, or the error names value, field and table.
QVariant RecordSet::toDatabase(int column, const Variant& value) const
{
    if (value.isEmpty() || value.isNull())
        return QVariant();
    const ColumnInfo& info = m_info.columns.at(column);
    const auto text = [this](const QString& english, const QString& german) {
        return germanUnlessEnglish(m_language, english, german);
    };
    const auto mismatch = [&](const QString& expected) {
        return VbError(ErrorNumber::Database,
                       text(QStringLiteral("The value \"%1\" does not fit the field \"%2\" of the table \"%3\" (%4)."),
                            QStringLiteral("Der Wert \"%1\" passt nicht in das Feld \"%2\" der Tabelle \"%3\" (%4)."))
                           .arg(value.toMessageText(), info.name, m_table, expected));
    };
    try {
        switch (info.kind) {
        case ColumnKind::Boolean:
            // A Boolean column stores True as 1, unlike the number columns below, which store it
            // as -1.
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        case ColumnKind::Integer:
        case ColumnKind::Long: {
            // As a number, True is -1 in Visual Basic.
            if (value.type() == Variant::Type::Boolean)
                return QVariant(qlonglong(value.toBool() ? -1 : 0));
            // Whole numbers skip the way through a floating-point number and its rounding.
            if (value.type() == Variant::Type::Integer || value.type() == Variant::Type::Long)
                return QVariant(qlonglong(value.toLong()));
            const double number = roundHalfEven(value.toDouble());
            // Beyond 64 bits; the column's range check names the column for everything nearer.
            if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
                throw mismatch(
                    text(QStringLiteral("value out of range"), QStringLiteral("Wert außerhalb des Bereichs")));
            // A 64-bit integer ends near 9.22e18; casting a larger or non-finite double is
            // undefined in C++, so the limit must be tested first.
            return QVariant(qlonglong(number));
        }
        case ColumnKind::Single:
        case ColumnKind::Double: {
            if (value.type() == Variant::Type::Boolean)
                return QVariant(value.toBool() ? -1.0 : 0.0);
            if (value.type() == Variant::Type::Single)
                return boundValue(value);
            const double number = value.toDouble();
            // A single column keeps what a single holds, so that a value read back and written again
            // without an edit stores the same bytes; one beyond a single's range is left to the column's check.
            if (info.kind == ColumnKind::Single && std::isfinite(number) && std::fabs(number) <= double(FLT_MAX))
                return boundValue(Variant(float(number)));
            // Reached by values for a Double column, and by those for a Single column that are not
            // finite or exceed its range.
            return QVariant(number);
        }
        case ColumnKind::Text:
            return QVariant(value.toString());
        case ColumnKind::Any:
            break;
        }
    } catch (const VbError& error) {
        // The out-of-range error thrown above already has its full text; without this test it
        // would be replaced by "whole number expected".
        if (error.number() == ErrorNumber::Database)
            throw;
        switch (info.kind) {
        case ColumnKind::Boolean:
            throw mismatch(text(QStringLiteral("Yes or No expected"), QStringLiteral("Ja oder Nein erwartet")));
        case ColumnKind::Text:
            throw mismatch(text(QStringLiteral("text expected"), QStringLiteral("Text erwartet")));
        case ColumnKind::Single:
        case ColumnKind::Double:
            throw mismatch(text(QStringLiteral("number expected"), QStringLiteral("Zahl erwartet")));
        // Stands for Integer and Long columns.
        default:
            throw mismatch(text(QStringLiteral("whole number expected"), QStringLiteral("ganze Zahl erwartet")));
        }
    }
    // Only columns of kind Any get here; their value is bound in its own type.
    return boundValue(value);
}

} // namespace plova
