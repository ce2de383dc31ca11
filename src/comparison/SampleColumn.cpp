/*
 * Fills one matrix column by pointing the data objects at a sample and reading through them.
 * Whether E5 is present decides between planned tests and results.
 */
#include "comparison/SampleColumn.h"

#include "data/clsDATEN.h"

namespace plova {

SampleColumnReader::SampleColumnReader(clsDATEN& E1, clsDATEN& E2, clsDATEN& E3, clsDATEN& E4, clsDATEN* E5)
    : m_tables{&E1, &E2, &E3, &E4, E5}
{}

void SampleColumnReader::read(qint32 ID, const QString& KEN, SampleColumn& column)
{
    // All tables must be keyed before readSample, which reads through them together.
    for (clsDATEN* table : {m_tables.E1, m_tables.E2, m_tables.E3, m_tables.E4, m_tables.E5})
        if (table)
            table->setESPIDW(ID);
    column = SampleColumn();
    column.sample = readSample(m_tables, m_tables.E5 ? SampleReading::Results : SampleReading::Planned);
    column.sample.KEN = KEN;
    if (!m_tables.E5)
        return;
    const auto& tests = testCodes();
    for (std::size_t t = 0; t < tests.size(); ++t) {
        std::int16_t flag = 0;
        m_tables.E5->DTVI(tests[t].code, flag);
        // Flags share the index of testCodes(), and each starts from 0 rather than from the
        // previous test's value.
        column.carriedOutFlags[t] = flag;
    }
}

} // namespace plova
