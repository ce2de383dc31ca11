/*
 * Builds a project database of a wanted size to measure with: an empty schema file comes first,
 * then the demo samples, then diagram rows for each sample, and optionally more curve points until
 * the file is big enough. The later steps share one connection and address the samples as ids 1 to
 * the given number without reading them back. Inserts go through a small prepared-statement helper
 * that turns a database error into a VbError, and a failure during filling removes the file.
 */
#include "BenchProject.h"

#include "DatabaseFactory.h"
#include "DemoSamples.h"
#include "platform/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace plova::suite {

namespace {

// One statement prepared once and run for many rows.
class Rows
{
public:
    // The SQL is compiled here, so a wrong table or column name throws before any row is written.
    Rows(Connection& db, const QString& sql) : m_query(db.database())
    {
        if (!m_query.prepare(sql))
            fail();
    }
    // Values bind by position: the list needs one entry for each question mark, in the order of
    // the column list.
    void add(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            fail();
    }

private:
    [[noreturn]] void fail() const { throw VbError(ErrorNumber::Database, m_query.lastError().text()); }
    QSqlQuery m_query;
};

// A consolidation or shear curve: settlement over the logarithm of time, as a data logger records it.
double curve(int point, int points, int curveNumber)
{
    // Starting at 1 keeps the logarithm at zero or above, so each curve begins at 0. Point 20 of
    // 40 gives t = 501, and log10 of that is about 2.7.
    const double t = 1.0 + 1000.0 * point / points;
    return 0.05 * (curveNumber + 1) * std::log10(t) + 0.002 * std::sin(point * 0.7);
}

// Writes 131 rows per sample, 120 of them curve points, and leaves the transaction to the caller.
void writeDiagrams(Connection& db, int samples)
{
    Rows frames(db, QStringLiteral("INSERT INTO [G0] ([ID],[IDOBJEKT],[OX],[OY],[RL],[RR],[RO],[RU],[XMIN],[XMAX],"
                                   "[YMIN],[YMAX],[MX],[MY],[MYMX],[MSP]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    Rows texts(db, QStringLiteral("INSERT INTO [G1] ([ID],[IDOBJEKT],[KEN],[LFDNR],[SA],[SG],[SF],[SU],[SK],[FB],"
                                  "[XP],[YP],[TXT],[WI],[ARX],[ARY]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    Rows lines(db, QStringLiteral("INSERT INTO [G2_1] ([ID],[IDOBJEKT],[KEN],[LFDNR],[TXT],[LA],[FB],[LB],[PSTYP],"
                                  "[PSIT],[PNR],[LAGETEXT],[LAGEPFEIL]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    Rows points(db, QStringLiteral("INSERT INTO [G2_2] ([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) "
                                   "VALUES (?,?,?,?,?,?,?)"));
    Rows arcs(db, QStringLiteral("INSERT INTO [G3] ([ID],[IDOBJEKT],[KEN],[LFDNR],[LA],[FB],[LB],[MPX],[MPY],[R],"
                                 "[AL1],[AL2],[LAGEPFEIL]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    Rows carried(db, QStringLiteral("INSERT INTO [A2] ([ID]) VALUES (?)"));
    const int curves = 3;
    const int pointsPerCurve = 40;
    for (int id = 1; id <= samples; ++id) {
        carried.add({id});
        for (int object : {11, 12, 13}) {
            frames.add({id, object, 0, 0, 15.0, 5.0, 5.0, 15.0, 0.0, 100.0, 0.0, 240.0, 1.0, 1.0, 1.0, 0.0});
        }
        // A diagram of the shear test: frame, axis texts, three curves and the failure circle.
        const int object = 20;
        frames.add({id, object, 0, 0, 20.0, 10.0, 10.0, 20.0, 0.0, 10.0, 0.0, 0.3, 17.0, 0.5, 1.0, 0.0});
        texts.add({id, object, 1, 1, QStringLiteral("Arial"), 8, 0, 0, 0, 0, 5.0, 0.0, QStringLiteral("Weg s [mm]"), 0,
                   0, 0});
        texts.add({id, object, 2, 2, QStringLiteral("Arial"), 8, 0, 0, 0, 0, 0.0, 0.15,
                   QStringLiteral("Scherspannung τ [kN/m²]"), 900, 0, 0});
        for (int c = 0; c < curves; ++c) {
            // The curve's number c + 1 stands in both KEN and LFDNR here and in its point rows,
            // which ties them together. The stored point count must equal the number of rows the
            // inner loop adds.
            lines.add({id, object, c + 1, c + 1, QStringLiteral("σ = %1 kN/m²").arg(100 * (c + 1)), 0, 0, 0.25, c, 0,
                       pointsPerCurve, 0, 0});
            for (int p = 0; p < pointsPerCurve; ++p)
                points.add({id, object, QString::number(c + 1), c + 1, p, 10.0 * p / pointsPerCurve,
                            curve(p, pointsPerCurve, c)});
        }
        arcs.add({id, object, 1, 1, 0, 0, 0.25, 2.0, 0.0, 1.5, 0.0, 180.0, 0});
    }
}

// More measured points in every sample's diagram until the file has the size asked for.
void growTo(Connection& db, const QString& path, int samples, qint64 minimumBytes)
{
    // Small steps, so that the file ends close to the size asked for.
    const int pointsPerCurve = 50;
    // Starts above the numbers 1 to 3 that writeDiagrams has used for object 20, so the added
    // points don't mix with those curves.
    int curveNumber = 10;
    // A new QFileInfo each round reads the current size instead of a cached one. The last round
    // may overshoot by the space of 50 points per sample.
    while (QFileInfo(path).size() < minimumBytes) {
        db.beginTransaction();
        {
            Rows points(db, QStringLiteral("INSERT INTO [G2_2] ([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) "
                                           "VALUES (?,?,?,?,?,?,?)"));
            // The remainder keeps the curve's height bounded however many rounds run: number 12
            // gives 2, thus a factor of 0.15.
            for (int id = 1; id <= samples; ++id) {
                for (int p = 0; p < pointsPerCurve; ++p)
                    points.add({id, 20, QString::number(curveNumber), curveNumber, p, 10.0 * p / pointsPerCurve,
                                curve(p, pointsPerCurve, curveNumber % 5)});
            }
        }
        // Committing each round brings its rows into the file before the loop condition measures
        // it again.
        db.commitTransaction();
        ++curveNumber;
    }
}

} // namespace

void BenchProject::create(const QString& projectFolder, int samples, qint64 minimumBytes)
{
    if (!QDir().mkpath(projectFolder))
        throw VbError(ErrorNumber::PathNotFound,
                      QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(projectFolder));
    const QString path = projectFolder + QStringLiteral("/PLOVA.mdb");
    // Stays outside the try block: this call throws when the file already exists, and the handler
    // below would then delete that existing project.
    DatabaseFactory::create(path, Schema::Project);
    try {
        Connection project(path, Connection::projectTables(), QStringLiteral("bench"));
        // The setting belongs to a connection, so the one made in DatabaseFactory doesn't carry
        // over. SQLite refuses to change it inside a transaction, hence its place before the first
        // one.
        project.execute(QStringLiteral("PRAGMA synchronous=OFF"));
        DemoSamples::fillSeries(project, samples, true);
        // Without a common transaction SQLite would commit after every single insert.
        project.beginTransaction();
        writeDiagrams(project, samples);
        project.commitTransaction();
        if (minimumBytes > 0)
            growTo(project, path, samples, minimumBytes);
    } catch (...) {
        // The connection has left its scope by now, so its destructor has run before the file is
        // removed.
        QFile::remove(path);
        throw;
    }
}

} // namespace plova::suite
