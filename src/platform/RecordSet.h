#pragma once

#include "TableInfo.h"
#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace plova {

class Connection;

// A static snapshot of a SELECT, as the program works with record sets: all rows are read when it
// opens, later changes by others are not seen; it moves over its rows and changes, adds and deletes
// rows of its table one at a time.
//
//     RecordSet rs(*cnnX, "SELECT [ID],[KEN] FROM [E1] WHERE [KEN]=?", {ken});
//     if (!rs.atEnd()) id = rs.field("ID").toLong();
//
// Opening positions on the first row; an empty set is at its end and at its beginning at once.
// Rows can be changed when the statement reads plain columns of one table (SELECT cols | * FROM [T]
// [WHERE ...] [ORDER BY ...]); the row is found again by its rowid. Values are written converted to
// the column's kind (a number into a text column as text, a text with the user's decimal separator
// into a number column as that number, True into a flag column as 1); what the column still refuses
// throws VbError naming the column.
//
// Like the classic record set, moving off a changed row or adding another row stores the change
// first; close() and the destructor drop a change that was not stored.
//
// Misuse throws VbError: ErrorNumber::NoCurrentRecord (no current row), ItemNotFound (no such
// field), NotUpdatable, ObjectClosed (closed record set or connection). Its errors are worded in the
// language of the connection it was opened on (before that, in the program's language).
class RecordSet
{
public:
    RecordSet(); // closed
    RecordSet(Connection& connection, const QString& sql, const QList<Variant>& params = {});
    ~RecordSet();
    RecordSet(RecordSet&& other) noexcept;
    RecordSet& operator=(RecordSet&& other) noexcept;
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // Runs the statement and takes its rows; an open record set is closed first.
    void open(Connection& connection, const QString& sql, const QList<Variant>& params = {});
    bool isOpen() const { return m_open; }
    void close();

    bool atEnd() const;       // EOF
    bool atBeginning() const; // BOF
    // Rows in the set, without the deleted ones.
    int recordCount() const;

    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();

    int fieldCount() const;
    QString fieldName(int index) const;
    QStringList fieldNames() const;
    bool hasField(const QString& name) const;
    // Field names compare without regard to letter case.
    Variant field(const QString& name) const;
    Variant field(int index) const;

    void setField(const QString& name, const Variant& value);
    void setField(int index, const Variant& value);
    // Starts a new row at the end of the set; its fields are Null until set. update() stores it.
    void addNew();
    // Stores the changed or new row. Without a change it does nothing.
    void update();
    // Drops the change of the current row or the row being added.
    void cancelUpdate();
    bool editing() const { return m_editing; }
    // Deletes the current row from its table; it stays current (without a value) until a move.
    void deleteCurrent();

    // The table that rows are written to; empty when the set cannot be changed.
    const QString& baseTable() const { return m_table; }
    bool updatable() const { return !m_table.isEmpty(); }
    const QString& statement() const { return m_sql; }

private:
    struct Row
    {
        QList<Variant> values;
        qint64 rowid = 0;
        bool deleted = false;
        bool added = false; // being added, not stored yet
    };

    void requireOpen() const;
    void requireCurrent() const;
    int fieldIndex(const QString& name) const;
    Connection& liveConnection() const;
    void storePending();
    void reread(Row& row);
    Variant fromDatabase(int field, const QVariant& value) const;
    QVariant toDatabase(int column, const Variant& value) const;
    int firstLive() const;
    int lastLive() const;

    Connection* m_connection = nullptr;
    std::weak_ptr<void> m_alive;
    int m_language; // of the connection it was last opened on; kept when it closes
    QString m_sql;
    QString m_table;
    TableInfo m_info; // of the base table
    QStringList m_names;
    QList<int> m_columns; // per field: its column in the base table, -1 when none
    QList<Row> m_rows;
    int m_pos = 0; // -1 = BOF, m_rows.size() = EOF
    bool m_open = false;
    bool m_editing = false;
    Row m_before;                     // the current row as it was before the change
    std::map<int, Variant> m_changes; // base column -> value
    int m_posBeforeAdd = 0;
};

} // namespace plova
