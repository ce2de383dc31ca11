#include "pages/SampleData.h"

#include "data/clsDATEN.h"
#include "pages/CodedLists.h"

namespace plova {

namespace {

QString readText(clsDATEN& table, const QString& column, const QString& before = {})
{
    QString value = before;
    table.DTVT(column, value);
    return value;
}

float readSingle(clsDATEN& table, const QString& column)
{
    float value = 0.0f;
    table.DTVS(column, value);
    return value;
}

std::int16_t readInteger(clsDATEN& table, const QString& column)
{
    std::int16_t value = 0;
    table.DTVI(column, value);
    return value;
}

QString readCoded(clsDATEN& table, CodedProperty property)
{
    return codedText(property, readInteger(table, codedList(property).column));
}

} // namespace

QList<float> readStageList(clsDATEN& table)
{
    std::int16_t first = 0;
    std::int16_t last = 0;
    std::int16_t count = 0;
    table.Index(first, last, count, {.SPI1 = QStringLiteral("NR")});
    // A stage number below 0 is no stage of the list; the list always has its element 0.
    QList<float> stages(std::max<int>(last, 0) + 1, 0.0f);
    if (count <= 0)
        return stages;
    // All stages in two reads ordered by NR (a filter column without a value only sorts), then each
    // placed by its number: rows may come in any order and numbers may leave gaps.
    QList<std::int16_t> numbers(count, std::int16_t(-1));
    QList<float> values(count, 0.0f);
    const Where byNumber{.SPI1 = QStringLiteral("NR")};
    if (!table.DTVIF(QStringLiteral("NR"), numbers, byNumber) || !table.DTVSF(QStringLiteral("SI"), values, byNumber))
        return stages;
    for (int i = 0; i < count; ++i) {
        const int k = numbers.at(i);
        if (k >= 0 && k < stages.size())
            stages[k] = values.at(i);
    }
    return stages;
}

SampleData readSample(const SampleTables& tables, SampleReading reading)
{
    SampleData sample;
    clsDATEN& e1 = *tables.E1;
    clsDATEN& e2 = *tables.E2;

    e1.DTVL(QStringLiteral("ID"), sample.ID);
    sample.KEN = readText(e1, QStringLiteral("KEN"));
    sample.KOM = readText(e1, QStringLiteral("KOM"));

    sample.BP = readText(e2, QStringLiteral("BP"));
    sample.PRG = readCoded(e2, CodedProperty::PRG);
    sample.GB = readText(e2, QStringLiteral("GB"));
    sample.BA = readText(e2, QStringLiteral("BA"));
    sample.KOF = readCoded(e2, CodedProperty::KOF);
    sample.KAF = readCoded(e2, CodedProperty::KAF);
    sample.RAL = readCoded(e2, CodedProperty::RAL);
    sample.RD = readCoded(e2, CodedProperty::RD);
    sample.BZ = readCoded(e2, CodedProperty::BZ);
    sample.TP = readSingle(e2, QStringLiteral("TP"));

    if (reading == SampleReading::Planned) {
        // The flags in test-code order, each parameter right after the flag of the test it belongs to.
        const auto& codes = testCodes();
        for (int i = 0; i < TestCodeCount; ++i) {
            const QString& code = codes[std::size_t(i)].code;
            sample.plannedFlags[std::size_t(i)] = readInteger(e2, code);
            if (code == QLatin1String("KSVM"))
                sample.SIKO = readSingle(e2, QStringLiteral("SIKO"));
            else if (code == QLatin1String("ED"))
                sample.EDD = readSingle(e2, QStringLiteral("EDD"));
            else if (code == QLatin1String("DLVF"))
                sample.DLVFI = readSingle(e2, QStringLiteral("DLVFI"));
            else if (code == QLatin1String("DLVK"))
                sample.DLVKI = readSingle(e2, QStringLiteral("DLVKI"));
        }
    } else {
        sample.SIKO = readSingle(e2, QStringLiteral("SIKO"));
        sample.EDD = readSingle(e2, QStringLiteral("EDD"));
        sample.DLVFI = readSingle(e2, QStringLiteral("DLVFI"));
        sample.DLVKI = readSingle(e2, QStringLiteral("DLVKI"));
    }
    sample.TWV = readText(e2, QStringLiteral("TWV"));
    if (sample.TWV.isEmpty())
        sample.TWV = furtherTestDefaultName();

    sample.shearStages = readStageList(*tables.E3);
    sample.triaxialStages = readStageList(*tables.E4);

    if (reading == SampleReading::Results && tables.E5) {
        const auto& codes = testCodes();
        for (int i = 0; i < TestCodeCount; ++i)
            sample.resultTexts[std::size_t(i)] = readText(*tables.E5, codes[std::size_t(i)].resultColumn());
    }
    return sample;
}

} // namespace plova
