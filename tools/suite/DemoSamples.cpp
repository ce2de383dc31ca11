/*
 * Writes a fixed set of soil samples into a project database. The samples stand in one static
 * list, and writeSample turns one of them into rows of E1, E2 and E5 and, where it has the data,
 * E3, E4 and A1. The test codes supply most of the column names there, and small helpers decide
 * what is stored as Null. Both fill functions write all their samples in one transaction, so an
 * error undoes the whole series. fillSeries repeats the list as often as needed, on copies with
 * new ids and identifications.
 */
#include "DemoSamples.h"

#include "platform/Connection.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace plova::suite {

namespace {

// The test codes in the order of the tables' flag columns.
const QStringList& testCodes()
{
    // These strings double as column names: writeSample uses them for the flags in E2 and E5 and,
    // with a T in front, for the texts in E5. A new code needs all three columns.
    static const QStringList codes = {
        QStringLiteral("SA"),   QStringLiteral("AR"),    QStringLiteral("ATT"),   QStringLiteral("GV"),
        QStringLiteral("GVD"),  QStringLiteral("TD"),    QStringLiteral("WG"),    QStringLiteral("FD"),
        QStringLiteral("LL"),   QStringLiteral("PV"),    QStringLiteral("RV"),    QStringLiteral("KSVO"),
        QStringLiteral("KSVM"), QStringLiteral("ED"),    QStringLiteral("RSVEA"), QStringLiteral("RSVMA"),
        QStringLiteral("DAVD"), QStringLiteral("DAVCU"), QStringLiteral("DAVUU"), QStringLiteral("DLVF"),
        QStringLiteral("DLVK"), QStringLiteral("WV")};
    return codes;
}

// The code must be spelled as in testCodes(); a result with any other code is left out without an
// error.
struct Result
{
    const char* code;
    const char* text;
};

// One sample with all that its rows need. The list below fills it by position, so a field added or
// moved here must be added or moved in each entry too.
struct Sample
{
    int id;
    const char* ken;
    const char* kom;
    bool active;
    // Sampling data and visual assessment; codes are positions in the fixed lists.
    const char* bp;
    int prg;
    const char* gb;
    const char* ba;
    int kof, kaf, ral, rd, bz;
    std::optional<double> tp;
    // Planned tests and their parameters.
    QStringList planned;
    // Each is set just where its test is planned: siko with KSVO or KSVM, edd with ED, dlvfi with
    // DLVF, dlvki with DLVK. An empty one is stored as Null.
    std::optional<double> siko, edd, dlvfi, dlvki;
    const char* twv;
    QList<double> shearStages;    // E3, normal stresses in kN/m²
    QList<double> triaxialStages; // E4, cell pressures in kN/m²
    // Tests carried out.
    std::vector<Result> results;
    // A1: none, or the state of the first calculation.
    std::optional<bool> needsCalculation;
};

const std::vector<Sample>& samples()
{
    using L = QStringList;
    // The four places after the planned tests are siko, edd, dlvfi and dlvki: the second sample
    // has {}, {}, {}, 5.0, so only dlvki is set. A final {} means no row in A1.
    static const std::vector<Sample> list = {
        {1,
         "B1/2.0",
         "Bohrung B1, 1,6 - 2,0 m, Auelehm",
         true,
         "B1 GP 2.0",
         1,
         "Auelehm",
         "U, t, s'",
         0,
         0,
         17,
         0,
         7,
         145.0,
         L{"SA", "AR", "ATT", "GV", "TD", "WG", "KSVO"},
         400.0,
         {},
         {},
         {},
         "",
         {},
         {},
         {{"SA", "UL, s'"}, {"AR", "U 68 %"}, {"ATT", "37/20/17"}, {"GV", "3,1 %"}, {"WG", "22,4 %"}},
         false},
        {2,
         "B1/4.5",
         "Bohrung B1, 4,0 - 4,5 m, Sand, schwach kiesig",
         false,
         "B1 GP 4.5",
         1,
         "Niederterrasse",
         "S, g'",
         1,
         3,
         1,
         3,
         0,
         {},
         L{"SA", "WG", "FD", "LL", "PV", "RSVEA", "DLVK"},
         {},
         {},
         {},
         5.0,
         "",
         {100.0, 200.0, 300.0},
         {},
         {{"SA", "SE, g'"},
          {"WG", "8,7 %"},
          {"FD", "2,65 g/cm³"},
          {"LL", "1,52 g/cm³"},
          {"RSVEA", "34,5°"},
          {"DLVK", "2,4E-04 m/s"}},
         true},
        {3,
         "B2/1.5",
         "Bohrung B2, 1,0 - 1,5 m, Geschiebemergel",
         false,
         "B2 UP 1.5",
         2,
         "Geschiebemergel",
         "T, s, g'",
         0,
         0,
         11,
         0,
         8,
         260.0,
         L{"ATT", "TD", "WG", "ED", "DAVCU", "DLVF"},
         {},
         10.0,
         30.0,
         {},
         "",
         {},
         {100.0, 200.0, 400.0},
         {{"ATT", "28/14/14"}, {"TD", "1,94 g/cm³"}, {"WG", "14,2 %"}, {"ED", "185 kN/m²"}, {"DAVCU", "29,5°"}},
         false},
        {4,
         "B2/3.0",
         "Bohrung B2, 2,6 - 3,0 m, Beckenton, weich",
         false,
         "B2 UP 3.0",
         2,
         "Beckenton",
         "T, u",
         0,
         0,
         13,
         0,
         6,
         90.0,
         L{"ATT", "GV", "WG", "KSVM", "DAVUU", "DLVF"},
         800.0,
         {},
         30.0,
         {},
         "",
         {},
         {50.0, 100.0, 200.0},
         {{"ATT", "62/27/35"}, {"WG", "34,8 %"}},
         {}},
        {5,
         "SCH1/0.8",
         "Schurf SCH1, 0,5 - 0,8 m, Auffüllung",
         false,
         "SCH1 GP 0.8",
         1,
         "Auffüllung",
         "G, s, u'",
         1,
         5,
         10,
         2,
         0,
         {},
         L{"SA", "GV", "WG", "PV", "RV", "WV"},
         {},
         {},
         {},
         {},
         "Kalkgehaltsbestimmung",
         {},
         {},
         {{"SA", "GU"}, {"WG", "6,1 %"}, {"PV", "2,08 g/cm³"}, {"WV", "CaCO3 4,2 %"}},
         {}},
        {6,
         "SCH2/1.2",
         "Schurf SCH2, 1,0 - 1,2 m, Torf",
         false,
         "SCH2 GP 1.2",
         1,
         "Niedermoortorf",
         "H",
         0,
         0,
         19,
         0,
         4,
         25.0,
         L{"GV", "GVD", "TD", "WG"},
         {},
         {},
         {},
         {},
         "",
         {},
         {},
         {{"GV", "68,4 %"}, {"GVD", "2,3 %"}, {"WG", "285 %"}},
         {}},
        {7,
         "B3/6.0",
         "Bohrung B3, 5,5 - 6,0 m, Terrassenkies",
         false,
         "B3 GP 6.0",
         1,
         "Terrassenkies",
         "G, s",
         1,
         2,
         3,
         4,
         0,
         {},
         L{"SA", "FD", "LL", "RSVMA", "DLVK"},
         {},
         {},
         {},
         2.0,
         "",
         {150.0, 300.0, 450.0},
         {},
         {},
         {}},
        {8,
         "B3/8.5",
         "Bohrung B3, 8,0 - 8,5 m, tertiärer Ton",
         false,
         "B3 UP 8.5",
         2,
         "Tertiär",
         "T",
         0,
         0,
         12,
         0,
         9,
         380.0,
         L{"ATT", "TD", "WG", "FD", "KSVO", "ED", "DAVD", "DLVF"},
         1600.0,
         5.0,
         50.0,
         {},
         "",
         {},
         {100.0, 200.0, 300.0},
         {{"ATT", "71/29/42"},
          {"TD", "1,62 g/cm³"},
          {"WG", "24,1 %"},
          {"FD", "2,72 g/cm³"},
          {"KSVO", "Es=12,5MN/m²"},
          {"ED", "420 kN/m²"},
          {"DAVD", "22,0°"},
          {"DLVF", "3,1E-10 m/s"}},
         false},
    };
    return list;
}

// Only a missing value becomes Null; 0.0 stays a number. The cast narrows the value to single
// precision.
Variant number(const std::optional<double>& value)
{
    return value ? Variant(static_cast<float>(*value)) : Variant::null();
}

// The input form stores an empty box as Null.
Variant text(const char* value)
{
    const QString s = QString::fromUtf8(value);
    return s.isEmpty() ? Variant::null() : Variant(s);
}

// Serves list positions, 0/1 flags and stage numbers, which must fit 16 bits. Ids are passed as
// 32-bit values instead.
Variant code(int position)
{
    return Variant(static_cast<std::int16_t>(position));
}

// Gives one marker per column: E3 with ID, NR and SI becomes INSERT INTO [E3] ([ID],[NR],[SI])
// VALUES (?,?,?). The names go in unchanged, and the values must be bound in the same order.
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        names << QLatin1Char('[') + column + QLatin1Char(']');
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
        .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// Opens no transaction itself: the caller must hold one, or an error in a later table would leave
// the earlier rows behind. Columns and values must grow in step, because the n-th value belongs to
// the n-th column.
void writeSample(Connection& db, const Sample& s)
{
    db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
               {Variant(std::int32_t(s.id)), text(s.ken), text(s.kom), Variant(s.active)});

    QStringList columns = {QStringLiteral("ID"), QStringLiteral("BP"),  QStringLiteral("PRG"), QStringLiteral("GB"),
                           QStringLiteral("BA"), QStringLiteral("KOF"), QStringLiteral("KAF"), QStringLiteral("RAL"),
                           QStringLiteral("RD"), QStringLiteral("BZ"),  QStringLiteral("TP")};
    QList<Variant> values = {Variant(std::int32_t(s.id)),
                             text(s.bp),
                             code(s.prg),
                             text(s.gb),
                             text(s.ba),
                             code(s.kof),
                             code(s.kaf),
                             code(s.ral),
                             code(s.rd),
                             code(s.bz),
                             number(s.tp)};
    for (const QString& test : testCodes()) {
        columns << test;
        values << code(s.planned.contains(test) ? 1 : 0);
    }
    columns << QStringLiteral("SIKO") << QStringLiteral("EDD") << QStringLiteral("DLVFI") << QStringLiteral("DLVKI")
            << QStringLiteral("TWV");
    values << number(s.siko) << number(s.edd) << number(s.dlvfi) << number(s.dlvki) << text(s.twv);
    db.execute(insertStatement(QStringLiteral("E2"), columns), values);

    // Both stage tables have the same columns, so one loop serves them. The third sample has
    // triaxial stages 100, 200 and 400 only: no row in E3, three in E4 with NR 0, 1 and 2.
    for (const auto& [table, stages] :
         {std::pair{QStringLiteral("E3"), s.shearStages}, std::pair{QStringLiteral("E4"), s.triaxialStages}}) {
        for (int nr = 0; nr < stages.size(); ++nr) {
            db.execute(insertStatement(table, {QStringLiteral("ID"), QStringLiteral("NR"), QStringLiteral("SI")}),
                       {Variant(std::int32_t(s.id)), code(nr), Variant(static_cast<float>(stages.at(nr)))});
        }
    }

    columns = {QStringLiteral("ID")};
    values = {Variant(std::int32_t(s.id))};
    // A test counts as done when a result carries its code, planned or not. The fourth sample has
    // results for ATT and WG, so two flags are 1 and the other twenty 0.
    for (const QString& test : testCodes()) {
        bool done = false;
        for (const Result& result : s.results)
            done = done || test == QLatin1String(result.code);
        columns << test;
        values << code(done ? 1 : 0);
    }
    // A test without a result keeps the empty text, which is stored as Null. GV goes to column
    // TGV. If a code occurred twice, the later text would win.
    for (const QString& test : testCodes()) {
        const char* resultText = "";
        for (const Result& result : s.results) {
            if (test == QLatin1String(result.code))
                resultText = result.text;
        }
        columns << QLatin1Char('T') + test;
        values << text(resultText);
    }
    db.execute(insertStatement(QStringLiteral("E5"), columns), values);

    // Tests whether a state is present, not its value: false still writes a row, with BONEU false.
    if (s.needsCalculation) {
        db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,?)"),
                   {Variant(std::int32_t(s.id)), Variant(*s.needsCalculation)});
    }
}

} // namespace

void DemoSamples::fill(Connection& project)
{
    project.beginTransaction();
    try {
        for (const Sample& sample : samples())
            writeSample(project, sample);
        project.commitTransaction();
    } catch (...) {
        // Undoes the samples written so far, then passes the same error on to the caller.
        project.rollbackTransaction();
        throw;
    }
}

void DemoSamples::fillSeries(Connection& project, int count, bool allActive)
{
    const std::vector<Sample>& models = samples();
    project.beginTransaction();
    try {
        for (int i = 0; i < count; ++i) {
            Sample sample = models.at(static_cast<std::size_t>(i) % models.size());
            // "B1/2.0" becomes "B<n>/2.0": eight characters at most up to borehole 999.
            const QByteArray depth = QByteArray(sample.ken).mid(QByteArray(sample.ken).indexOf('/'));
            // Whatever stands before the slash is replaced: for i = 4, SCH1/0.8 becomes B1/0.8.
            // The 8 must equal the number of models. Their depths all differ, so no identification
            // repeats within a borehole, and i = 8 starts the next with B2/2.0.
            const QByteArray ken = "B" + QByteArray::number(i / 8 + 1) + depth;
            sample.id = i + 1;
            // The sample only points into ken, which lives until the end of this pass, so it must
            // be written before then.
            sample.ken = ken.constData();
            sample.active = allActive || i == 0;
            writeSample(project, sample);
        }
        project.commitTransaction();
    } catch (...) {
        project.rollbackTransaction();
        throw;
    }
}

// Must equal the ken of the one active entry in samples(); nothing compares the two.
const char* DemoSamples::activeSample()
{
    return "B1/2.0";
}

int DemoSamples::count()
{
    return static_cast<int>(samples().size());
}

} // namespace plova::suite
