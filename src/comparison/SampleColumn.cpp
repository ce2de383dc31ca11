#include "comparison/SampleColumn.h"

#include "data/clsDATEN.h"
#include "pages/CodedLists.h"

namespace plova {

SampleColumnReader::SampleColumnReader(clsDATEN& E2, clsDATEN& E3, clsDATEN& E4, clsDATEN* E5)
    : m_E2(E2), m_E3(E3), m_E4(E4), m_E5(E5)
{}

QString SampleColumnReader::readText(clsDATEN& data, const QString& SPV)
{
    QString value;
    data.DTVT(SPV, value);
    return value;
}

qint16 SampleColumnReader::readInteger(clsDATEN& data, const QString& SPV)
{
    std::int16_t value = 0;
    data.DTVI(SPV, value);
    return value;
}

float SampleColumnReader::readSingle(clsDATEN& data, const QString& SPV)
{
    float value = 0.0f;
    data.DTVS(SPV, value);
    return value;
}

void SampleColumnReader::readDescription(SampleColumn& column)
{
    auto coded = [&](CodedProperty property, const QString& SPV) {
        return codedText(property, readInteger(m_E2, SPV));
    };
    column.BP = readText(m_E2, QStringLiteral("BP"));
    column.PRG = coded(CodedProperty::PRG, QStringLiteral("PRG"));
    column.GB = readText(m_E2, QStringLiteral("GB"));
    column.BA = readText(m_E2, QStringLiteral("BA"));
    column.KOF = coded(CodedProperty::KOF, QStringLiteral("KOF"));
    column.KAF = coded(CodedProperty::KAF, QStringLiteral("KAF"));
    column.RAL = coded(CodedProperty::RAL, QStringLiteral("RAL"));
    column.RD = coded(CodedProperty::RD, QStringLiteral("RD"));
    column.BZ = coded(CodedProperty::BZ, QStringLiteral("BZ"));
    column.TP = readSingle(m_E2, QStringLiteral("TP"));
}

// One value per running number from 0 to the largest; a number without a row counts as 0.
QList<float> SampleColumnReader::readStages(clsDATEN& stages)
{
    std::int16_t first = 0;
    std::int16_t last = 0;
    std::int16_t count = 0;
    stages.Index(first, last, count, {.SPI1 = QStringLiteral("NR")});
    QList<float> values;
    for (qint32 k = 0; k <= last; ++k) {
        float value = 0.0f;
        stages.DTVS(QStringLiteral("SI"), value, {.SPI1 = QStringLiteral("NR"), .SPI1W = Variant(k)});
        values.append(value);
    }
    return values;
}

void SampleColumnReader::read(qint32 ID, const QString& KEN, SampleColumn& column)
{
    column = SampleColumn();
    column.KEN = KEN;
    m_E2.setESPIDW(ID);
    m_E3.setESPIDW(ID);
    m_E4.setESPIDW(ID);
    if (m_E5)
        m_E5->setESPIDW(ID);

    readDescription(column);
    const auto& tests = testCodes();
    if (!m_E5) {
        // The planned-test flags and the parameters in the order of the table's rows.
        auto flag = [&](const QString& code) {
            column.flags[static_cast<std::size_t>(*testCodeIndex(code))] = readInteger(m_E2, code);
        };
        for (const QString& code :
             {QStringLiteral("SA"), QStringLiteral("AR"), QStringLiteral("ATT"), QStringLiteral("GV"),
              QStringLiteral("GVD"), QStringLiteral("TD"), QStringLiteral("WG"), QStringLiteral("FD"),
              QStringLiteral("LL"), QStringLiteral("PV"), QStringLiteral("RV"), QStringLiteral("KSVO"),
              QStringLiteral("KSVM")})
            flag(code);
        column.SIKO = readSingle(m_E2, QStringLiteral("SIKO"));
        flag(QStringLiteral("ED"));
        column.EDD = readSingle(m_E2, QStringLiteral("EDD"));
        for (const QString& code : {QStringLiteral("RSVEA"), QStringLiteral("RSVMA"), QStringLiteral("DAVD"),
                                    QStringLiteral("DAVCU"), QStringLiteral("DAVUU"), QStringLiteral("DLVF")})
            flag(code);
        column.DLVFI = readSingle(m_E2, QStringLiteral("DLVFI"));
        flag(QStringLiteral("DLVK"));
        column.DLVKI = readSingle(m_E2, QStringLiteral("DLVKI"));
        flag(QStringLiteral("WV"));
        column.shearStages = readStages(m_E3);
        column.triaxialStages = readStages(m_E4);
        return;
    }

    column.SIKO = readSingle(m_E2, QStringLiteral("SIKO"));
    column.EDD = readSingle(m_E2, QStringLiteral("EDD"));
    column.DLVFI = readSingle(m_E2, QStringLiteral("DLVFI"));
    column.DLVKI = readSingle(m_E2, QStringLiteral("DLVKI"));
    column.shearStages = readStages(m_E3);
    column.triaxialStages = readStages(m_E4);
    for (std::size_t t = 0; t < tests.size(); ++t)
        column.results[t] = readText(*m_E5, tests[t].resultColumn());
    for (std::size_t t = 0; t < tests.size(); ++t)
        column.flags[t] = readInteger(*m_E5, tests[t].code);
}

} // namespace plova
