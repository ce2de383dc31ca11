#include "pages/SampleData.h"

#include "data/clsDATEN.h"
#include "pages/CodedLists.h"
#include "pages/SampleRow.h"

namespace plova {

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
    const auto& codes = testCodes();
    const bool planned = reading == SampleReading::Planned;

    SampleRow e1(*tables.E1, {QStringLiteral("ID"), QStringLiteral("KEN"), QStringLiteral("KOM")});
    sample.ID = e1.longInteger(QStringLiteral("ID"));
    sample.KEN = e1.text(QStringLiteral("KEN"));
    sample.KOM = e1.text(QStringLiteral("KOM"));

    QStringList columns{QStringLiteral("BP"),    QStringLiteral("GB"),    QStringLiteral("BA"),
                        QStringLiteral("TP"),    QStringLiteral("SIKO"),  QStringLiteral("EDD"),
                        QStringLiteral("DLVFI"), QStringLiteral("DLVKI"), QStringLiteral("TWV")};
    for (const CodedList& list : codedLists())
        columns << list.column;
    if (planned) {
        for (const TestCode& test : codes)
            columns << test.code;
    }
    SampleRow e2(*tables.E2, columns);
    auto coded = [&](CodedProperty property) { return codedText(property, e2.integer(codedList(property).column)); };

    // The columns in the page's reading order, which is the order of any boxes.
    sample.BP = e2.text(QStringLiteral("BP"));
    sample.PRG = coded(CodedProperty::PRG);
    sample.GB = e2.text(QStringLiteral("GB"));
    sample.BA = e2.text(QStringLiteral("BA"));
    sample.KOF = coded(CodedProperty::KOF);
    sample.KAF = coded(CodedProperty::KAF);
    sample.RAL = coded(CodedProperty::RAL);
    sample.RD = coded(CodedProperty::RD);
    sample.BZ = coded(CodedProperty::BZ);
    sample.TP = e2.single(QStringLiteral("TP"));

    if (planned) {
        // The flags in test-code order, each parameter right after the flag of the test it belongs to.
        for (int i = 0; i < TestCodeCount; ++i) {
            const QString& code = codes[std::size_t(i)].code;
            sample.plannedFlags[std::size_t(i)] = e2.integer(code);
            if (code == QLatin1String("KSVM"))
                sample.SIKO = e2.single(QStringLiteral("SIKO"));
            else if (code == QLatin1String("ED"))
                sample.EDD = e2.single(QStringLiteral("EDD"));
            else if (code == QLatin1String("DLVF"))
                sample.DLVFI = e2.single(QStringLiteral("DLVFI"));
            else if (code == QLatin1String("DLVK"))
                sample.DLVKI = e2.single(QStringLiteral("DLVKI"));
        }
    } else {
        sample.SIKO = e2.single(QStringLiteral("SIKO"));
        sample.EDD = e2.single(QStringLiteral("EDD"));
        sample.DLVFI = e2.single(QStringLiteral("DLVFI"));
        sample.DLVKI = e2.single(QStringLiteral("DLVKI"));
    }
    sample.TWV = e2.text(QStringLiteral("TWV"));
    if (sample.TWV.isEmpty())
        sample.TWV = furtherTestDefaultName();

    sample.shearStages = readStageList(*tables.E3);
    sample.triaxialStages = readStageList(*tables.E4);

    if (reading == SampleReading::Results && tables.E5) {
        QStringList results;
        for (const TestCode& test : codes)
            results << test.resultColumn();
        SampleRow e5(*tables.E5, results);
        for (int i = 0; i < TestCodeCount; ++i)
            sample.resultTexts[std::size_t(i)] = e5.text(results.at(i));
    }
    return sample;
}

} // namespace plova
