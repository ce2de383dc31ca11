#pragma once

#include "platform/Connection.h"
#include "platform/Variant.h"

#include "commands/SampleCopier.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>

namespace plova::test {

// Project databases for the export/import tests: copies of the empty template with samples whose
// rows fill all twelve sample tables with values that tell sample, table, row and column apart.
class ProjectFiles
{
public:
    // A copy of the empty template PLOVA.mdb at folder/PLOVA.mdb (folders made as needed).
    static QString makeProject(const QString& folder)
    {
        QDir().mkpath(folder);
        const QString source = QDir(qEnvironmentVariable("PLOVA_PROGRAM_DIR")).filePath(QStringLiteral("PLOVA.mdb"));
        const QString target = QDir(folder).filePath(QStringLiteral("PLOVA.mdb"));
        QFile::remove(target);
        QFile::copy(source, target);
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        return target;
    }

    static std::unique_ptr<Connection> open(const QString& path)
    {
        return std::make_unique<Connection>(path, Connection::projectTables(), QStringLiteral("test"));
    }

    // Rows per table of a full sample.
    static int rowsOf(const QString& table)
    {
        if (table == QLatin1String("E3") || table == QLatin1String("E4"))
            return 3;
        if (table.startsWith(QLatin1Char('G')))
            return 2;
        return 1;
    }

    // A sample with its E1 row and rows in every other table unless `only` names the tables to fill.
    static void addSample(Connection& db, qint32 id, const QString& ken, const Variant& kom, bool active = false,
                          const QStringList& only = {})
    {
        // One commit for the whole sample: every commit waits for the disk.
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
                   {Variant(id), Variant(ken), kom, Variant(active)});
        for (const QString& table : SampleCopier::tables()) {
            if (table == QLatin1String("E1") || (!only.isEmpty() && !only.contains(table)))
                continue;
            const TableInfo* info = db.tableInfo(table);
            for (int row = 0; row < rowsOf(table); ++row) {
                QStringList columns;
                QStringList marks;
                QList<Variant> values;
                for (int c = 0; c < info->columns.size(); ++c) {
                    const ColumnInfo& column = info->columns.at(c);
                    columns << QLatin1Char('[') + column.name + QLatin1Char(']');
                    marks << QStringLiteral("?");
                    values << (c == 0 ? Variant(id) : valueFor(column, id, row, c));
                }
                db.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                           values);
            }
        }
        db.commitTransaction();
    }

    // A value a column takes, different per sample, row and column; every fifth one Null.
    static Variant valueFor(const ColumnInfo& column, qint32 id, int row, int c)
    {
        const int seed = id * 100 + row * 10 + c;
        if (!column.notNull && seed % 5 == 0)
            return Variant::null();
        switch (column.kind) {
        case ColumnKind::Boolean:
            return Variant(seed % 2 == 1);
        case ColumnKind::Single:
        case ColumnKind::Double:
            return Variant(double(seed) + 0.25);
        case ColumnKind::Text: {
            QString text = QStringLiteral("t%1'").arg(seed);
            if (column.maxLength > 0)
                text = text.left(column.maxLength);
            return Variant(text);
        }
        default:
            return Variant(std::int32_t(seed % 30000));
        }
    }

    // A sample's rows of one table without the record number, in stored order.
    static QList<QStringList> rows(Connection& db, const QString& table, qint32 id)
    {
        QList<QStringList> result;
        RecordSet rs(db, QStringLiteral("SELECT * FROM [%1] WHERE [ID]=? ORDER BY _rowid_").arg(table), {Variant(id)});
        for (; !rs.atEnd(); rs.moveNext()) {
            QStringList row;
            for (int c = 1; c < rs.fieldCount(); ++c) {
                const Variant v = rs.field(c);
                row << (v.isNull() ? QStringLiteral("<Null>") : v.toString());
            }
            result << row;
        }
        return result;
    }

    // The number of rows of every table, as one text.
    static QString counts(Connection& db)
    {
        QStringList parts;
        for (const QString& table : SampleCopier::tables())
            parts << table + QLatin1Char('=') +
                         db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toString();
        return parts.join(QLatin1Char(' '));
    }

    static qint32 idOf(Connection& db, const QString& ken)
    {
        const Variant id = db.scalar(QStringLiteral("SELECT [ID] FROM [E1] WHERE [KEN]=?"), {Variant(ken)});
        return id.isNull() ? -1 : id.toLong();
    }
};

} // namespace plova::test
