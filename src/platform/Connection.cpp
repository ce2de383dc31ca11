#include "Connection.h"

#include "DatabaseLocks.h"
#include "EndOfSession.h"
#include "LanguageText.h"
#include "PrivateDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <charconv>

#include <cerrno>

#include <sys/stat.h>

#include <sqlite3.h>

namespace plova {

namespace {

int g_connectionCounter = 0;
int g_statementWait = StatementWaitMilliseconds;

// The file a path names now (device and inode); nullopt when it cannot be reached. Through stat():
// a descriptor of our own, once closed, would drop the locks SQLite holds on the file.
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair{quint64(status.st_dev), quint64(status.st_ino)};
}

// A single keeps its decimal form when it is widened: 2.1 is stored as 2.1, not as 2.0999999046. Both
// conversions are the C++ ones that ignore the locale: the C library's strtod stops at the "." under a
// German LC_NUMERIC, which the program takes from the user's environment.
double widenedSingle(float value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = double(value);
    std::from_chars(buffer, written.ptr, widened);
    return widened;
}

QString fieldText(int language, const QString& table, const QString& column)
{
    return germanUnlessEnglish(language, QStringLiteral("the field \"%1\" of the table \"%2\""),
                               QStringLiteral("das Feld \"%1\" der Tabelle \"%2\""))
        .arg(column, table);
}

QString expectedType(int language, const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.startsWith(QLatin1String("INT")))
        return germanUnlessEnglish(language, QStringLiteral("whole number expected"),
                                   QStringLiteral("ganze Zahl erwartet"));
    if (type == QLatin1String("REAL"))
        return germanUnlessEnglish(language, QStringLiteral("number expected"), QStringLiteral("Zahl erwartet"));
    if (type == QLatin1String("TEXT"))
        return germanUnlessEnglish(language, QStringLiteral("text expected"), QStringLiteral("Text erwartet"));
    return type;
}

// The system's error behind SQLite's last failure on the connection; 0 when there is none.
int systemError(const QSqlDatabase& db)
{
    sqlite3* const sqlite = PrivateDatabase::handleOf(db);
    return sqlite ? sqlite3_system_errno(sqlite) : 0;
}

// A write that failed for want of room: a full disk, a quota, a limit on the size of files.
bool noRoom(int systemError)
{
    return systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG;
}

} // namespace

QStringList Connection::projectTables()
{
    return {QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"),   QStringLiteral("E4"),
            QStringLiteral("E5"), QStringLiteral("A1"), QStringLiteral("A2"),   QStringLiteral("M1"),
            QStringLiteral("G0"), QStringLiteral("G1"), QStringLiteral("G2_1"), QStringLiteral("G2_2"),
            QStringLiteral("G3")};
}

QStringList Connection::archiveTables()
{
    return {QStringLiteral("ADMIN")};
}

QStringList Connection::presetTables()
{
    return {QStringLiteral("PLOVA_VE1"), QStringLiteral("PLOVA_VE2")};
}

Connection::Connection(const QString& path, const QStringList& requiredTables, const QString& label, int language,
                       Journal journal)
    : m_path(path), m_language(language == 1 ? 1 : 3) // German also for any other: a refusal needs a reason
{
    const auto text = [this](const char* english, const char* german) {
        return germanUnlessEnglish(m_language, QString::fromUtf8(english), QString::fromUtf8(german));
    };
    m_name =
        QStringLiteral("plova-%1-%2").arg(label.isEmpty() ? QStringLiteral("db") : label).arg(++g_connectionCounter);

    // SQLite would make an empty database of a missing file; we look before it can.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw VbError(
            ErrorNumber::FileNotFound,
            text("The database \"%1\" was not found.", "Die Datenbank \"%1\" wurde nicht gefunden.").arg(path));
    const VbError noDatabase(
        ErrorNumber::Database,
        text("The file \"%1\" is not a database.", "Die Datei \"%1\" ist keine Datenbank.").arg(path));
    if (!info.isFile())
        throw noDatabase;
    m_fileIdentity = fileIdentity(path);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // mode=rw: never create the file, even if it vanished since the test above. SQLite's own busy
        // timeout would wait without asking anybody: the connection's own wait takes its place below.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        if (!db.open()) {
            const QString reason = db.lastError().databaseText();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw VbError(ErrorNumber::Database, text("The database \"%1\" cannot be opened: %2",
                                                      "Die Datenbank \"%1\" kann nicht geöffnet werden: %2")
                                                     .arg(path, reason));
        }
    }
    m_alive = std::make_shared<int>(0);
    m_wait = std::make_unique<LockWait>(LockWait::Standing{}, PrivateDatabase::handleOf(database()), g_statementWait);

    try {
        QStringList tables;
        {
            // SQLite reads a file without its header as no database, and an empty one as a database of
            // no pages; neither is one of ours.
            QSqlQuery query(database());
            // A file another program keeps locked is a database all the same: it is refused as locked.
            const auto locked = [&query] {
                const int code = query.lastError().nativeErrorCode().toInt() & 0xff;
                return code == SQLITE_BUSY || code == SQLITE_LOCKED;
            };
            if (!query.exec(QStringLiteral("PRAGMA page_count")) || !query.next() || query.value(0).toLongLong() == 0) {
                const int code = query.lastError().nativeErrorCode().toInt() & 0xff;
                if (query.lastError().type() == QSqlError::NoError || code == SQLITE_NOTADB)
                    throw noDatabase;
                if (locked())
                    throw refusal(query.lastError(), LockedOut::Read);
            }
            if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"))) {
                if (locked())
                    throw refusal(query.lastError(), LockedOut::Read);
                throw VbError(ErrorNumber::Database, text("The file \"%1\" is not a readable database: %2",
                                                          "Die Datei \"%1\" ist keine lesbare Datenbank: %2")
                                                         .arg(path, query.lastError().databaseText()));
            }
            while (query.next())
                tables << query.value(0).toString();
        }
        for (const QString& table : requiredTables) {
            if (!tables.contains(table, Qt::CaseInsensitive))
                throw missingTable(path, table, m_language);
        }
        // A copy taken while no write is under way must be a whole database: no WAL, no lazy sync.
        // The sync is this connection's own; the journal mode of a WAL database is the file's.
        if (journal == Journal::Delete)
            execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        close();
        throw;
    }
}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return m_alive != nullptr;
}

void Connection::close()
{
    if (!m_alive)
        return;
    m_alive.reset();
    m_wait.reset();
    {
        QSqlDatabase db = database();
        if (m_transactionLevel > 0) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("ROLLBACK"));
        }
        db.close();
    }
    m_transactionLevel = 0;
    m_writeTransaction = false;
    m_lostTransaction.reset();
    m_tables.clear();
    QSqlDatabase::removeDatabase(m_name);
}

VbError Connection::closedError() const
{
    return VbError(ErrorNumber::ObjectClosed,
                   germanUnlessEnglish(m_language, QStringLiteral("The connection to the database \"%1\" is closed."),
                                       QStringLiteral("Die Verbindung zur Datenbank \"%1\" ist geschlossen."))
                       .arg(m_path));
}

void Connection::requireOpen() const
{
    if (!m_alive)
        throw closedError();
}

void Connection::requireIntactTransaction() const
{
    if (m_lostTransaction && m_transactionLevel > 0)
        throw *m_lostTransaction;
}

int Connection::execute(const QString& sql, const QList<Variant>& params)
{
    requireOpen();
    requireIntactTransaction();
    QSqlQuery query(database());
    if (!query.prepare(sql))
        throw refusal(query.lastError());
    for (const Variant& param : params)
        query.addBindValue(boundValue(param));
    if (!query.exec())
        throw refusal(query.lastError());
    return query.numRowsAffected();
}

Variant Connection::scalar(const QString& sql, const QList<Variant>& params)
{
    requireOpen();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw refusal(query.lastError(), LockedOut::Read);
    for (const Variant& param : params)
        query.addBindValue(boundValue(param));
    if (!query.exec())
        throw refusal(query.lastError(), LockedOut::Read);
    if (!query.next())
        return Variant::null();
    return Variant::fromQVariant(query.value(0));
}

RecordSet Connection::openRecordSet(const QString& sql, const QList<Variant>& params)
{
    return RecordSet(*this, sql, params);
}

void Connection::beginTransaction()
{
    execute(QStringLiteral("SAVEPOINT plova_%1").arg(m_transactionLevel + 1));
    ++m_transactionLevel;
}

void Connection::beginWriteTransaction(bool exclusive)
{
    if (m_transactionLevel > 0) {
        beginTransaction();
        return;
    }
    execute(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    m_transactionLevel = 1;
    m_writeTransaction = true;
}

void Connection::commitTransaction()
{
    if (m_transactionLevel == 0)
        throw VbError(ErrorNumber::Database, germanUnlessEnglish(m_language, QStringLiteral("No transaction is open."),
                                                                 QStringLiteral("Es ist keine Transaktion offen.")));
    if (m_transactionLevel == 1 && m_writeTransaction) {
        execute(QStringLiteral("COMMIT"));
        m_writeTransaction = false;
    } else {
        execute(QStringLiteral("RELEASE plova_%1").arg(m_transactionLevel));
    }
    --m_transactionLevel;
}

void Connection::rollbackTransaction()
{
    if (m_transactionLevel == 0)
        throw VbError(ErrorNumber::Database, germanUnlessEnglish(m_language, QStringLiteral("No transaction is open."),
                                                                 QStringLiteral("Es ist keine Transaktion offen.")));
    if (m_lostTransaction || m_transactionLevel == 1) {
        // The database may have undone the whole transaction itself, savepoints and all, and a write
        // transaction's outermost level is no savepoint: what is left goes when level 0 is reached.
        // An outermost savepoint goes whole as well: its RELEASE would commit what is left of it, and in
        // rollback-journal mode that commit waits for every program that reads the file; ROLLBACK waits
        // for nobody.
        leaveLevelRollingBack();
        return;
    }
    try {
        execute(QStringLiteral("ROLLBACK TO plova_%1").arg(m_transactionLevel));
        execute(QStringLiteral("RELEASE plova_%1").arg(m_transactionLevel));
    } catch (const VbError& error) {
        // The level ends whatever the database said (interrupted, out of memory): the caller's guard
        // is gone. What the savepoint wrote may still be in the transaction, so the levels around it
        // must not commit it either: they fail with this error until the outermost one rolls back.
        if (m_transactionLevel > 1)
            m_lostTransaction = error;
        leaveLevelRollingBack();
        throw;
    }
    --m_transactionLevel;
}

void Connection::leaveLevelRollingBack()
{
    --m_transactionLevel;
    if (m_transactionLevel > 0)
        return;
    m_lostTransaction.reset();
    m_writeTransaction = false;
    if (!isOpen())
        return;
    // A ROLLBACK the database broke off (interrupted, short of memory) is asked once more: nothing of the
    // transaction may stay open behind level 0.
    QSqlQuery query(database());
    sqlite3* const db = PrivateDatabase::handleOf(database());
    if (!query.exec(QStringLiteral("ROLLBACK")) && db && !sqlite3_get_autocommit(db))
        query.exec(QStringLiteral("ROLLBACK"));
}

bool Connection::fileReplaced() const
{
    return !m_fileIdentity || fileIdentity(m_path) != m_fileIdentity;
}

qint64 Connection::rowsWritten() const
{
    if (!isOpen())
        return 0;
    sqlite3* const db = PrivateDatabase::handleOf(database());
    return db ? qint64(sqlite3_total_changes64(db)) : 0;
}

QStringList Connection::tableNames() const
{
    requireOpen();
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
                                   "ESCAPE '\\' ORDER BY name")))
        throw refusal(query.lastError(), LockedOut::Read);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

const TableInfo* Connection::tableInfo(const QString& table) const
{
    requireOpen();
    const QString key = table.toUpper();
    if (auto it = m_tables.find(key); it != m_tables.end())
        return &it->second;

    TableInfo info;
    QString createSql;
    {
        QSqlQuery query(database());
        query.prepare(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
        query.addBindValue(table);
        if (!query.exec())
            throw refusal(query.lastError(), LockedOut::Read);
        if (!query.next())
            return nullptr;
        info.name = query.value(0).toString();
        createSql = query.value(1).toString();
    }
    {
        QSqlQuery query(database());
        query.prepare(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
        query.addBindValue(info.name);
        if (!query.exec())
            throw refusal(query.lastError(), LockedOut::Read);
        int keyColumns = 0;
        int integerKey = -1;
        while (query.next()) {
            if (query.value(3).toInt() > 0) {
                ++keyColumns;
                if (query.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    integerKey = int(info.columns.size());
            }
            ColumnInfo column;
            column.name = query.value(0).toString();
            const QString type = query.value(1).toString().toUpper();
            column.kind = type == QLatin1String("REAL")   ? ColumnKind::Double
                          : type == QLatin1String("TEXT") ? ColumnKind::Text
                                                          : ColumnKind::Any;
            column.notNull = query.value(2).toInt() != 0;
            info.columns << column;
        }
        // A single INTEGER PRIMARY KEY column is the rowid itself.
        if (keyColumns == 1 && !createSql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive))
            info.rowidColumn = integerKey;
    }

    // Named constraints <table>_<column>_<kind> refine the kinds; length checks give the text sizes.
    static const QRegularExpression constraintPattern(QStringLiteral("CONSTRAINT\\s+\\[?(\\w+)\\]?\\s+CHECK\\s*\\("),
                                                      QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lengthPattern(
        QStringLiteral("^\\s*length\\s*\\(\\s*\\[?\\w+\\]?\\s*\\)\\s*<=\\s*(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = constraintPattern.globalMatch(createSql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        for (ColumnInfo& column : info.columns) {
            const QString prefix = info.name + QLatin1Char('_') + column.name + QLatin1Char('_');
            if (!name.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QString kind = name.mid(prefix.size()).toLower();
            if (kind == QLatin1String("bool"))
                column.kind = ColumnKind::Boolean;
            else if (kind == QLatin1String("int16"))
                column.kind = ColumnKind::Integer;
            else if (kind == QLatin1String("int32"))
                column.kind = ColumnKind::Long;
            else if (kind == QLatin1String("single"))
                column.kind = ColumnKind::Single;
            else if (kind == QLatin1String("len")) {
                const auto length = lengthPattern.match(QStringView(createSql).mid(match.capturedEnd()));
                if (length.hasMatch())
                    column.maxLength = length.captured(1).toInt();
            }
        }
    }
    return &m_tables.emplace(key, std::move(info)).first->second;
}

VbError Connection::refusal(const QSqlError& error, LockedOut what) const
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const auto is = [&text](const char* pattern, QRegularExpressionMatch& match) {
        match = QRegularExpression(QString::fromLatin1(pattern)).match(text);
        return match.hasMatch();
    };
    QRegularExpressionMatch m;
    // Every refusal reads as one sentence in the connection's language.

    if (is("CHECK constraint failed: \\[?(\\w+)\\]?", m)) {
        const QString name = m.captured(1);
        // Find the table whose name starts the constraint's name; the longest wins (G2_1 before G2).
        QString table;
        QStringList tables;
        try {
            tables = tableNames();
        } catch (const VbError&) {
            // Closed meanwhile: report the constraint by its name below.
        }
        for (const QString& candidate : tables) {
            if (name.startsWith(candidate + QLatin1Char('_'), Qt::CaseInsensitive) && candidate.size() > table.size())
                table = candidate;
        }
        const int kindAt = name.lastIndexOf(QLatin1Char('_'));
        if (!table.isEmpty() && kindAt > table.size() + 1) {
            const QString column = name.mid(table.size() + 1, kindAt - table.size() - 1);
            const QString kind = name.mid(kindAt + 1).toLower();
            const QString field = fieldText(m_language, table, column);
            QString description;
            if (kind == QLatin1String("len")) {
                const TableInfo* info = nullptr;
                try {
                    info = tableInfo(table);
                } catch (const VbError&) {
                }
                const int index = info ? info->indexOf(column) : -1;
                const int length = index >= 0 ? info->columns.at(index).maxLength : 0;
                if (length > 0)
                    description =
                        germanUnlessEnglish(m_language,
                                            QStringLiteral("The text is too long for %1 (at most %2 characters)."),
                                            QStringLiteral("Der Text ist zu lang für %1 (höchstens %2 Zeichen)."))
                            .arg(field)
                            .arg(length);
                else
                    description = germanUnlessEnglish(m_language, QStringLiteral("The text is too long for %1."),
                                                      QStringLiteral("Der Text ist zu lang für %1."))
                                      .arg(field);
            } else if (kind == QLatin1String("int16")) {
                description = germanUnlessEnglish(
                                  m_language, QStringLiteral("The value is out of the range for %1 (-32768 to 32767)."),
                                  QStringLiteral("Der Wert liegt außerhalb des Bereichs für %1 (-32768 bis 32767)."))
                                  .arg(field);
            } else if (kind == QLatin1String("int32")) {
                description =
                    germanUnlessEnglish(
                        m_language, QStringLiteral("The value is out of the range for %1 (-2147483648 to 2147483647)."),
                        QStringLiteral("Der Wert liegt außerhalb des Bereichs für %1 (-2147483648 bis 2147483647)."))
                        .arg(field);
            } else if (kind == QLatin1String("single")) {
                description = germanUnlessEnglish(m_language, QStringLiteral("The value is too large for %1."),
                                                  QStringLiteral("Der Wert ist zu groß für %1."))
                                  .arg(field);
            } else if (kind == QLatin1String("bool")) {
                description = germanUnlessEnglish(m_language, QStringLiteral("Only Yes or No is allowed for %1."),
                                                  QStringLiteral("Für %1 ist nur Ja oder Nein zulässig."))
                                  .arg(field);
            } else {
                description = germanUnlessEnglish(m_language, QStringLiteral("The value is not allowed for %1."),
                                                  QStringLiteral("Der Wert ist für %1 nicht zulässig."))
                                  .arg(field);
            }
            description[0] = description[0].toUpper();
            return VbError(ErrorNumber::Database, description);
        }
        return VbError(ErrorNumber::Database,
                       germanUnlessEnglish(m_language, QStringLiteral("The value breaks the rule \"%1\"."),
                                           QStringLiteral("Der Wert verletzt die Regel \"%1\"."))
                           .arg(name));
    }
    if (is("cannot store (\\w+) value in (\\w+) column \\[?(\\w+)\\]?\\.\\[?(\\w+)\\]?", m)) {
        return VbError(
            ErrorNumber::Database,
            germanUnlessEnglish(m_language, QStringLiteral("The value does not fit %1 (%2)."),
                                QStringLiteral("Der Wert passt nicht in %1 (%2)."))
                .arg(fieldText(m_language, m.captured(3), m.captured(4)), expectedType(m_language, m.captured(2))));
    }
    // Only a table's row key (E1.ID) reports a wrong type this way.
    if (is("^datatype mismatch", m)) {
        return VbError(ErrorNumber::Database,
                       germanUnlessEnglish(
                           m_language,
                           QStringLiteral("The value does not fit the key field \"ID\" (whole number expected)."),
                           QStringLiteral("Der Wert passt nicht in das Schlüsselfeld \"ID\" (ganze Zahl erwartet).")));
    }
    if (is("NOT NULL constraint failed: \\[?(\\w+)\\]?\\.\\[?(\\w+)\\]?", m)) {
        return VbError(ErrorNumber::Database,
                       germanUnlessEnglish(m_language, QStringLiteral("A value is required for %1."),
                                           QStringLiteral("Für %1 ist ein Wert erforderlich."))
                           .arg(fieldText(m_language, m.captured(1), m.captured(2))));
    }
    if (is("UNIQUE constraint failed: \\[?(\\w+)\\]?\\.\\[?(\\w+)\\]?", m)) {
        return VbError(ErrorNumber::Database,
                       germanUnlessEnglish(m_language, QStringLiteral("The value is already taken for %1."),
                                           QStringLiteral("Der Wert ist für %1 schon vergeben."))
                           .arg(fieldText(m_language, m.captured(1), m.captured(2))));
    }
    if (is("no such table: (\\S+)", m))
        return VbError(ErrorNumber::Database,
                       germanUnlessEnglish(m_language, QStringLiteral("The table \"%1\" does not exist."),
                                           QStringLiteral("Die Tabelle \"%1\" existiert nicht."))
                           .arg(m.captured(1)));
    if (is("no such column: (\\S+)", m))
        return VbError(ErrorNumber::Database,
                       germanUnlessEnglish(m_language, QStringLiteral("The field \"%1\" does not exist."),
                                           QStringLiteral("Das Feld \"%1\" existiert nicht."))
                           .arg(m.captured(1)));
    if (is("table (\\S+) has no column named (\\S+)", m)) {
        return VbError(ErrorNumber::Database,
                       germanUnlessEnglish(m_language, QStringLiteral("The table \"%1\" has no field \"%2\"."),
                                           QStringLiteral("Die Tabelle \"%1\" hat kein Feld \"%2\"."))
                           .arg(m.captured(1), m.captured(2)));
    }
    // What SQLite says of the file or the disk, too. No room for the file (a full disk, or a limit on
    // the size of the files the program writes, which SQLite takes for a failed write) names it, as
    // every full disk does.
    std::optional<VbError> storage;
    const int code = error.nativeErrorCode().toInt() & 0xff;
    if (code == SQLITE_FULL || (code == SQLITE_IOERR && noRoom(systemError(database()))))
        storage = VbError(ErrorNumber::DiskFull, VbError::standardDescription(ErrorNumber::DiskFull, m_language) +
                                                     QStringLiteral(": ") + QDir::toNativeSeparators(m_path));
    switch (storage ? SQLITE_OK : code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        storage = busyRefusal(what);
        break;
    case 8: // SQLITE_READONLY
        storage = VbError(ErrorNumber::PermissionDenied,
                          germanUnlessEnglish(m_language, QStringLiteral("The database is write-protected."),
                                              QStringLiteral("Die Datenbank ist schreibgeschützt.")));
        break;
    case 14: // SQLITE_CANTOPEN: in a write, the journal beside the database could not be made
        storage =
            VbError(ErrorNumber::PermissionDenied,
                    germanUnlessEnglish(m_language, QStringLiteral("The database or its folder is write-protected."),
                                        QStringLiteral("Die Datenbank oder ihr Ordner ist schreibgeschützt.")));
        break;
    case 10: // SQLITE_IOERR
        storage = VbError(ErrorNumber::DeviceIoError,
                          germanUnlessEnglish(m_language, QStringLiteral("The disk could not be read or written."),
                                              QStringLiteral("Der Datenträger konnte nicht gelesen oder "
                                                             "beschrieben werden.")));
        break;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        storage =
            VbError(ErrorNumber::Database, germanUnlessEnglish(m_language, QStringLiteral("The database is damaged."),
                                                               QStringLiteral("Die Datenbank ist beschädigt.")));
        break;
    default:
        break;
    }
    if (storage) {
        // After such a failure the database may have rolled the open transaction back on its own:
        // nothing more may be written in it, or it would be stored outside the transaction.
        if (m_transactionLevel > 0 && !m_lostTransaction)
            m_lostTransaction = storage;
        return *storage;
    }
    return VbError(ErrorNumber::Database,
                   germanUnlessEnglish(m_language, QStringLiteral("The database refused the statement: %1"),
                                       QStringLiteral("Die Datenbank hat die Anweisung abgelehnt: %1"))
                       .arg(text));
}

// Who keeps the database from this connection after the wait: a program that writes it holds the
// write lock; one that only reads it holds it open, and in rollback-journal mode a commit or an
// exclusive lock waits for its readers (with the write lock already this connection's, nobody else
// writes). A wait the end of the session ended reports nothing, and inside a command (OneLockWait) the
// refusal goes into the command's one box: the statement, and every later one, reports nothing.
VbError Connection::busyRefusal(LockedOut what) const
{
    if (EndOfSession::heard() || OneLockWait::givenUp())
        return VbError(ErrorNumber::None);
    sqlite3* const db = PrivateDatabase::handleOf(database());
    const bool writing = m_writeTransaction || (db && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE);
    const LockHolder holder = lockHolder(m_path, writing);
    return OneLockWait::giveUp(VbError(ErrorNumber::Database, lockedOutText(m_path, holder, what, m_language)));
}

void Connection::setLockWaitMilliseconds(int milliseconds)
{
    if (m_wait)
        m_wait->setMilliseconds(milliseconds);
}

void Connection::setStatementWaitMilliseconds(int milliseconds)
{
    g_statementWait = milliseconds > 0 ? milliseconds : StatementWaitMilliseconds;
}

void Connection::setWaitAfterTheEnd(int milliseconds)
{
    if (m_wait)
        m_wait->setWaitAfterTheEnd(milliseconds);
}

QVariant boundValue(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
        return QVariant();
    case Variant::Type::Boolean:
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case Variant::Type::Integer:
    case Variant::Type::Long:
        return QVariant(qlonglong(value.toLong()));
    case Variant::Type::Single:
        return QVariant(widenedSingle(value.toSingle()));
    case Variant::Type::Double:
        return QVariant(value.toDouble());
    case Variant::Type::String:
        return QVariant(value.toString());
    case Variant::Type::Date:
        return value.toQVariant();
    case Variant::Type::Array:
        break;
    }
    throw VbError(ErrorNumber::TypeMismatch);
}

VbError Connection::missingTable(const QString& database, const QString& table, int language)
{
    return VbError(ErrorNumber::Database,
                   germanUnlessEnglish(language, QStringLiteral("The database \"%1\" lacks the table \"%2\"."),
                                       QStringLiteral("Der Datenbank \"%1\" fehlt die Tabelle \"%2\"."))
                       .arg(database, table));
}

} // namespace plova
