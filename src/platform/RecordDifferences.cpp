#include "RecordDifferences.h"

#include "Connection.h"
#include "DatabaseFailure.h"
#include "DatabaseLocks.h"
#include "LanguageText.h"
#include "PrivateDatabase.h"
#include "StopQuestion.h"
#include "VbError.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <sqlite3.h>

namespace plova {

namespace {

// The name the project database is attached under, beside the copy's own "main".
constexpr const char* Attached = "plova_project";
// The aggregate that hands every row of a table to the comparison.
constexpr const char* RowsFunction = "plova_record_rows";

// What a failed statement on the project means. The comparison runs for the save, whose owner words
// the box around this error; the error itself takes the language the program chose.
[[noreturn]] void failStatement(sqlite3* db, int code, const QString& project)
{
    const QString finding = sqliteFinding(QString::fromUtf8(sqlite3_errmsg(db)));
    switch (code & 0xff) {
    case SQLITE_INTERRUPT:
        // Only the stop question interrupts this connection here.
        throw VbError(ErrorNumber::None);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        failDamaged(project, finding);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // A reader waits only for a writer in the middle of its commit.
        failLockedOut(project, LockHolder::Writer, LockedOut::Read);
    case SQLITE_NOMEM:
        throw VbError(ErrorNumber::OutOfMemory);
    case SQLITE_IOERR:
        failOnFile(ErrorNumber::DeviceIoError, project, finding);
    default:
        // No file where it stood a moment ago is no file, however SQLite put it.
        if (!QFileInfo(project).isFile())
            failOnFile(ErrorNumber::FileNotFound, project);
        failOnFile(ErrorNumber::PathFileAccessError, project, finding);
    }
}

// The project is not built like the copy: a table or a field that the one has and the other lacks
// (a foreign database, or one of an older program). Its records cannot be told apart by the copy's.
[[noreturn]] void failBuilt(const QString& project, const QString& difference)
{
    throw VbError(ErrorNumber::Database,
                  germanUnlessEnglish(programLanguage(),
                                      QStringLiteral("The database %1 is not built like the copy to be written into "
                                                     "it: %2"),
                                      QStringLiteral("Die Datenbank %1 ist nicht wie die Kopie aufgebaut, die in sie "
                                                     "geschrieben werden soll: %2"))
                      .arg(shownPath(project), difference));
}

// One prepared statement, finalized on every way out: the project can be detached only once no
// statement reads it.
class ProjectStatement
{
public:
    ProjectStatement(sqlite3* db, const QString& sql, const QString& project) : m_db(db), m_project(project)
    {
        const QByteArray text = sql.toUtf8();
        const int code = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr);
        if (code != SQLITE_OK)
            failStatement(m_db, sqlite3_extended_errcode(m_db), m_project);
    }
    ~ProjectStatement() { sqlite3_finalize(m_statement); }
    ProjectStatement(const ProjectStatement&) = delete;
    ProjectStatement& operator=(const ProjectStatement&) = delete;

    void bind(int index, const QString& value)
    {
        const QByteArray text = value.toUtf8();
        sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // Whether there is a row; throws when SQLite fails.
    bool next()
    {
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW)
            return true;
        if (code == SQLITE_DONE)
            return false;
        failStatement(m_db, sqlite3_extended_errcode(m_db), m_project);
    }
    void run()
    {
        while (next()) {
        }
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column)) : QString();
    }

private:
    sqlite3* m_db;
    const QString& m_project;
    sqlite3_stmt* m_statement = nullptr;
};

// A statement whose failure only matters to the comparison that is over: ending the transaction and
// detaching, on the way out.
void runQuietly(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A row as one number, from its values (type and content, field by field). A record's rows of one
// table are summed (RowSink): the sum does not depend on the order SQLite reads the rows in, and a row
// held twice counts twice, so equal sums and counts mean equal rows as multisets, unless 64 bits
// collide. It guards against accident, not intent.
class RowHash
{
public:
    void word(quint64 value)
    {
        value *= C1;
        value = (value << 31) | (value >> 33);
        value *= C2;
        m_hash ^= value;
        m_hash = (m_hash << 27) | (m_hash >> 37);
        m_hash = m_hash * 5 + 0x52dce729;
        ++m_words;
    }
    void bytes(const void* data, int size)
    {
        const auto* at = static_cast<const unsigned char*>(data);
        word(quint64(size));
        for (; size >= 8; size -= 8, at += 8) {
            quint64 value;
            std::memcpy(&value, at, 8);
            word(value);
        }
        if (size > 0) {
            quint64 value = 0;
            std::memcpy(&value, at, size_t(size));
            word(value);
        }
    }
    quint64 value() const { return finished(m_hash ^ m_words); }

    // MurmurHash3's finalizer: every bit of the input reaches every bit of the result.
    static quint64 finished(quint64 hash)
    {
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        hash *= 0xc4ceb9fe1a85ec53ULL;
        hash ^= hash >> 33;
        return hash;
    }

private:
    static constexpr quint64 C1 = 0x87c37b91114253d5ULL;
    static constexpr quint64 C2 = 0x4cf5ad432745937fULL;
    quint64 m_hash = 0x9e3779b97f4a7c15ULL;
    quint64 m_words = 0;
};

quint64 rowHash(int count, sqlite3_value** values)
{
    enum : quint64
    {
        Null = 1,
        Integer,
        Real,
        Text,
        Blob
    };
    RowHash hash;
    for (int column = 0; column < count; ++column) {
        sqlite3_value* const value = values[column];
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            hash.word(Integer);
            hash.word(quint64(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT: {
            // SQLite takes 0.0 and -0.0 for one value, and so does the comparison.
            const double number = sqlite3_value_double(value) == 0.0 ? 0.0 : sqlite3_value_double(value);
            quint64 bits;
            std::memcpy(&bits, &number, sizeof bits);
            hash.word(Real);
            hash.word(bits);
            break;
        }
        case SQLITE_TEXT:
            // Letter case counts: the copy writes its own, whatever COLLATE NOCASE finds equal.
            hash.word(Text);
            hash.bytes(sqlite3_value_text(value), sqlite3_value_bytes(value));
            break;
        case SQLITE_BLOB:
            hash.word(Blob);
            hash.bytes(sqlite3_value_blob(value), sqlite3_value_bytes(value));
            break;
        default:
            hash.word(Null);
            break;
        }
    }
    return hash.value();
}

// What one database holds of a record in one table: the sum of its rows' hashes and their number.
struct Rows
{
    quint64 sum = 0;
    quint64 count = 0;
    bool operator==(const Rows&) const = default;
};

// A record's rows of one table in the copy and in the project.
struct Sums
{
    Rows copy;
    Rows project;
};

// Where the aggregate puts the rows of the table being read: by record number, for each database. The
// rows of a record mostly come one after another, so the last record found is kept at hand.
class RowSink
{
public:
    void add(bool inProject, qint64 id, quint64 hash)
    {
        if (!m_last || id != m_lastId || inProject != m_lastInProject) {
            Sums& sums = m_sums[id];
            m_last = inProject ? &sums.project : &sums.copy;
            m_lastId = id;
            m_lastInProject = inProject;
        }
        m_last->sum += hash;
        ++m_last->count;
    }
    // What the table held; the sink is empty again for the next one.
    std::map<qint64, Sums> take()
    {
        m_last = nullptr;
        return std::exchange(m_sums, {});
    }

private:
    std::map<qint64, Sums> m_sums;
    Rows* m_last = nullptr;
    qint64 m_lastId = 0;
    bool m_lastInProject = false;
};

// The aggregate's step: (database, record number, every field of the row). The rows go into the sink,
// not into SQLite's groups: the table is read in the order it is stored, with no index looked up
// and nothing sorted.
void addRow(sqlite3_context* context, int count, sqlite3_value** values)
{
    auto* const sink = static_cast<RowSink*>(sqlite3_user_data(context));
    try {
        sink->add(sqlite3_value_int(values[0]) != 0, sqlite3_value_int64(values[1]), rowHash(count - 2, values + 2));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

void endRows(sqlite3_context* context)
{
    sqlite3_result_null(context);
}

QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The fields of a table in one of the two databases, upper case, in their order; empty when the table
// does not exist there.
QStringList fieldsOf(sqlite3* db, const QString& schema, const QString& table, const QString& project)
{
    ProjectStatement fields(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid"), project);
    fields.bind(1, table);
    fields.bind(2, schema);
    QStringList names;
    while (fields.next())
        names << fields.text(0).toUpper();
    return names;
}

// Both databases hold each table with the same fields, or the comparison names the first difference.
void requireSameBuild(const QString& table, const QStringList& copy, const QStringList& project,
                      const QString& projectPath)
{
    const int language = programLanguage();
    if (project.isEmpty())
        failBuilt(projectPath, germanUnlessEnglish(language, QStringLiteral("it lacks the table \"%1\"."),
                                                   QStringLiteral("ihr fehlt die Tabelle \"%1\"."))
                                   .arg(table));
    if (copy.isEmpty())
        failBuilt(projectPath, germanUnlessEnglish(language, QStringLiteral("the copy lacks the table \"%1\"."),
                                                   QStringLiteral("der Kopie fehlt die Tabelle \"%1\"."))
                                   .arg(table));
    for (const QString& field : copy) {
        if (!project.contains(field))
            failBuilt(projectPath,
                      germanUnlessEnglish(language, QStringLiteral("its table \"%1\" lacks the field \"%2\"."),
                                          QStringLiteral("ihrer Tabelle \"%1\" fehlt das Feld \"%2\"."))
                          .arg(table, field));
    }
    for (const QString& field : project) {
        if (!copy.contains(field))
            failBuilt(projectPath,
                      germanUnlessEnglish(language,
                                          QStringLiteral("its table \"%1\" has the field \"%2\", which the copy "
                                                         "lacks."),
                                          QStringLiteral("ihre Tabelle \"%1\" hat das Feld \"%2\", das der Kopie "
                                                         "fehlt."))
                          .arg(table, field));
    }
}

// What the two databases hold of one record: in each, whether it holds rows of it in some table; and
// whether a table holds its rows differently.
struct Record
{
    bool inCopy = false;
    bool inProject = false;
    bool differs = false;
};

// Reads one table of both databases, one statement for both, and marks the records it finds.
void compareTable(sqlite3* db, RowSink& sink, const QString& table, const QStringList& fields, const QString& project,
                  std::map<qint64, Record>& records)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << quotedName(field);
    // A table without a record number is the multi-sample record's.
    const QString id = fields.contains(QStringLiteral("ID")) ? QStringLiteral("[ID]") : QStringLiteral("0");
    const QString select = QStringLiteral("SELECT %1(%2, %3, %4) FROM %5.[%6]");
    const QString rows = quoted.join(QLatin1Char(','));
    const QString function = QString::fromLatin1(RowsFunction);
    ProjectStatement(db,
                     select.arg(function, QStringLiteral("0"), id, rows, QStringLiteral("main"), table) +
                         QStringLiteral(" UNION ALL ") +
                         select.arg(function, QStringLiteral("1"), id, rows, QString::fromLatin1(Attached), table),
                     project)
        .run();
    for (const auto& [number, sums] : sink.take()) {
        Record& record = records[number];
        record.inCopy = record.inCopy || sums.copy.count > 0;
        record.inProject = record.inProject || sums.project.count > 0;
        record.differs = record.differs || !(sums.copy == sums.project);
    }
}

// The identifications of the records in both databases, for their names.
struct Identifications
{
    std::map<qint64, QString> copy;
    std::map<qint64, QString> project;
    // Identifications (case folded) that records of different numbers carry.
    QSet<QString> shared;
};

Identifications identifications(sqlite3* db, const QString& project)
{
    Identifications found;
    ProjectStatement statement(
        db,
        QStringLiteral("SELECT 0, [ID], [KEN] FROM main.[E1] UNION ALL SELECT 1, [ID], [KEN] FROM "
                       "%1.[E1]")
            .arg(QString::fromLatin1(Attached)),
        project);
    QHash<QString, std::set<qint64>> numbers;
    while (statement.next()) {
        const QString KEN = statement.text(2).trimmed();
        if (KEN.isEmpty())
            continue;
        const qint64 id = statement.integer(1);
        (statement.integer(0) == 0 ? found.copy : found.project).emplace(id, KEN);
        numbers[KEN.toCaseFolded()].insert(id);
    }
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        if (it.value().size() > 1)
            found.shared.insert(it.key());
    }
    return found;
}

QString identificationIn(const std::map<qint64, QString>& identifications, qint64 id)
{
    const auto found = identifications.find(id);
    return found != identifications.end() ? found->second : QString();
}

QString named(qint64 id, const QString& KEN, const Identifications& identifications)
{
    if (KEN.isEmpty())
        return QStringLiteral("ID %1").arg(id);
    if (identifications.shared.contains(KEN.toCaseFolded()))
        return QStringLiteral("%1 (ID %2)").arg(KEN).arg(id);
    return KEN;
}

QString nameOf(qint64 id, const Identifications& identifications)
{
    const QString project = identificationIn(identifications.project, id);
    return named(id, project.isEmpty() ? identificationIn(identifications.copy, id) : project, identifications);
}

// The copy's sample under the record number, where it is another than the project's: both are
// identified, differently.
std::optional<QString> replacingOf(qint64 id, const Identifications& identifications)
{
    const QString project = identificationIn(identifications.project, id);
    const QString copy = identificationIn(identifications.copy, id);
    if (project.isEmpty() || copy.isEmpty() || project.toCaseFolded() == copy.toCaseFolded())
        return std::nullopt;
    return named(id, copy, identifications);
}

// The aggregate on the connection, with its sink, for as long as the comparison runs.
class RowsFunctionRegistered
{
public:
    RowsFunctionRegistered(sqlite3* db, RowSink& sink) : m_db(db)
    {
        if (sqlite3_create_function_v2(m_db, RowsFunction, -1, SQLITE_UTF8, &sink, nullptr, &addRow, &endRows,
                                       nullptr) != SQLITE_OK)
            throw VbError(ErrorNumber::OutOfMemory);
    }
    ~RowsFunctionRegistered()
    {
        sqlite3_create_function_v2(m_db, RowsFunction, -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    RowsFunctionRegistered(const RowsFunctionRegistered&) = delete;
    RowsFunctionRegistered& operator=(const RowsFunctionRegistered&) = delete;

private:
    sqlite3* m_db;
};

// The project attached to the copy's connection while it lives, and its read transaction, which ends
// before it is detached.
class Attachment
{
public:
    explicit Attachment(sqlite3* db) : m_db(db) {}
    ~Attachment()
    {
        if (m_inTransaction)
            runQuietly(m_db, "ROLLBACK");
        if (m_attached)
            runQuietly(m_db, (QByteArrayLiteral("DETACH DATABASE ") + Attached).constData());
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void attach(const QString& project)
    {
        // mode=ro: SQLite never creates the file, nor writes it, nor takes its write lock. The path
        // goes in as a bound value, like every text the program hands to SQL.
        ProjectStatement attach(m_db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(QString::fromLatin1(Attached)),
                                project);
        attach.bind(1, QUrl::fromLocalFile(QFileInfo(project).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=ro"));
        attach.run();
        m_attached = true;
        // Where SQLite did not take the name for a URI, it would have opened a file of that name: only
        // a read-only project is read.
        if (sqlite3_db_readonly(m_db, Attached) != 1)
            failOnFile(ErrorNumber::PathFileAccessError, project);
    }

    // One read transaction over both databases, begun with the first read of the project: what the
    // comparison reads of it from then on is one state.
    void beginReading(const QString& project)
    {
        ProjectStatement(m_db, QStringLiteral("BEGIN"), project).run();
        m_inTransaction = true;
        ProjectStatement(
            m_db, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(QString::fromLatin1(Attached)), project)
            .run();
    }

private:
    sqlite3* m_db;
    bool m_attached = false;
    bool m_inTransaction = false;
};

} // namespace

RecordDifferences RecordDifferences::between(const QSqlDatabase& copy, const QString& project,
                                             const std::function<bool()>& keepGoing, const QList<qint64>& before)
{
    const QSet<qint64> heldBefore(before.cbegin(), before.cend());
    sqlite3* const db = copy.isOpen() ? PrivateDatabase::handleOf(copy) : nullptr;
    if (!db)
        throw VbError(ErrorNumber::ObjectClosed);
    // A folder or nothing at the project's path: no project database exists.
    if (!QFileInfo(project).isFile())
        failOnFile(ErrorNumber::FileNotFound, project);

    std::map<qint64, Record> records;
    std::optional<Identifications> names;
    {
        // Declared in the order they are needed; they go in the reverse one: the stop question and
        // the lock wait (which puts back the connection's own wait) before the transaction ends and the
        // project is detached.
        RowSink sink;
        const RowsFunctionRegistered function(db, sink);
        std::optional<LockWait> wait(std::in_place, db, SaveWaitMilliseconds, keepGoing);
        Attachment attachment(db);
        try {
            attachment.attach(project);
            attachment.beginReading(project);
        } catch (const VbError&) {
            wait->throwIfStopped();
            throw;
        }
        // Holding the project's read lock, nothing is waited for any more.
        wait.reset();
        const StopQuestion question(db, keepGoing);
        try {
            for (const QString& table : Connection::projectTables()) {
                const QStringList fields = fieldsOf(db, QStringLiteral("main"), table, project);
                requireSameBuild(table, fields, fieldsOf(db, QString::fromLatin1(Attached), table, project), project);
                compareTable(db, sink, table, fields, project, records);
            }
            // Names only where there is a record to name; from the same state of the project.
            bool named = false;
            for (const auto& [id, record] : records)
                named = named || (record.inProject && (!record.inCopy || record.differs)) ||
                        (!record.inProject && heldBefore.contains(id));
            if (named &&
                fieldsOf(db, QStringLiteral("main"), QStringLiteral("E1"), project).contains(QStringLiteral("KEN")))
                names = identifications(db, project);
        } catch (const VbError&) {
            if (question.stopped())
                throw VbError(ErrorNumber::None);
            throw;
        }
    }

    RecordDifferences found;
    const Identifications none;
    const Identifications& known = names ? *names : none;
    for (const auto& [id, record] : records) {
        if (!record.inProject) {
            if (heldBefore.contains(id))
                found.restored << nameOf(id, known);
            continue;
        }
        if (!record.inCopy) {
            found.missing << nameOf(id, known);
        } else if (record.differs) {
            if (const std::optional<QString> replacing = replacingOf(id, known))
                found.replaced << Replaced{nameOf(id, known), *replacing};
            else
                found.differing << nameOf(id, known);
        }
    }
    return found;
}

QList<qint64> RecordDifferences::records(const QSqlDatabase& database, const std::function<bool()>& keepGoing)
{
    sqlite3* const db = database.isOpen() ? PrivateDatabase::handleOf(database) : nullptr;
    if (!db)
        throw VbError(ErrorNumber::ObjectClosed);
    const char* const name = sqlite3_db_filename(db, "main");
    const QString file = name && *name ? QString::fromUtf8(name) : database.databaseName();
    std::set<qint64> numbers;
    const StopQuestion question(db, keepGoing);
    try {
        for (const QString& table : Connection::projectTables()) {
            const QStringList fields = fieldsOf(db, QStringLiteral("main"), table, file);
            if (fields.isEmpty())
                continue;
            if (!fields.contains(QStringLiteral("ID"))) {
                // A table without a record number is the multi-sample record's.
                if (ProjectStatement(db, QStringLiteral("SELECT 1 FROM main.[%1] LIMIT 1").arg(table), file).next())
                    numbers.insert(0);
                continue;
            }
            // A sample is its E1 row (see the header).
            if (table != QLatin1String("E1"))
                continue;
            ProjectStatement ids(db, QStringLiteral("SELECT [ID] FROM main.[%1]").arg(table), file);
            while (ids.next())
                numbers.insert(ids.integer(0));
        }
    } catch (const VbError&) {
        if (question.stopped())
            throw VbError(ErrorNumber::None);
        throw;
    }
    return QList<qint64>(numbers.cbegin(), numbers.cend());
}

QList<qint64> RecordDifferences::records(const QString& path, const std::function<bool()>& keepGoing)
{
    if (!QFileInfo(path).isFile())
        failOnFile(ErrorNumber::FileNotFound, path);
    const PrivateDatabase database(path, PrivateDatabase::Access::ReadOnly);
    if (!database.isOpen())
        failOnFile(ErrorNumber::PathFileAccessError, path, sqliteFinding(database.error()));
    return records(database.database(), keepGoing);
}

} // namespace plova
