#pragma once

#include "pages/SampleData.h"
#include "pages/TestCodes.h"

#include <QString>

#include <array>

namespace plova {

class clsDATEN;

// What one column of a comparison matrix shows for one sample: the sample as the single-sample pages read
// it (identification, description with the coded properties as texts, parameters, stage lists, and the
// planned-test flags on page 1 or the result texts on page 2) and, on page 2, the carried-out flags.
struct SampleColumn
{
    SampleData sample;
    std::array<qint16, TestCodeCount> carriedOutFlags{};
};

// Reads a sample's column through the page's data objects, afresh for every column, so a read that fails
// (the data object shows its "Datenfehler" box) leaves that cell empty instead of showing the previous
// column's value.
class SampleColumnReader
{
public:
    // E5 only for the page of tests carried out; nullptr for the page of planned tests.
    SampleColumnReader(clsDATEN& E1, clsDATEN& E2, clsDATEN& E3, clsDATEN& E4, clsDATEN* E5);

    // Keys the data objects to the sample and reads its column in the page's order; the identification
    // is the page's own (its list), not read again.
    void read(qint32 ID, const QString& KEN, SampleColumn& column);

private:
    SampleTables m_tables;
};

} // namespace plova
