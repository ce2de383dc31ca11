#pragma once

#include "pages/TestCodes.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace plova {

class clsDATEN;

// The active sample as a single-sample page reads it when it loads: identification, description with the
// coded properties already turned into their texts, test parameters, the two stage lists and, depending on
// the page, the planned-test flags (input page) or the result texts (result page). The picture routines,
// the header and the footer draw from it; nothing in it changes until the page is built again.
struct SampleData
{
    std::int32_t ID = 0;
    QString KEN;
    QString KOM;

    QString BP;
    QString PRG;
    QString GB;
    QString BA;
    QString KOF;
    QString KAF;
    QString RAL;
    QString RD;
    QString BZ;

    float TP = 0.0f;
    float SIKO = 0.0f;
    float EDD = 0.0f;
    float DLVFI = 0.0f;
    float DLVKI = 0.0f;

    // The further test's name: E2.TWV, or "Weiterer Versuch" when that is empty.
    QString TWV;

    // Stage lists indexed by NR from 0 to the sample's highest NR; a sample without stages has the one
    // element 0.
    QList<float> shearStages;    // E3.SI, normal stresses of the direct shear test
    QList<float> triaxialStages; // E4.SI, cell pressures of the triaxial test

    // Input page: the planned-test flags of E2, in test-code order.
    std::array<std::int16_t, TestCodeCount> plannedFlags{};
    // Result page: the result texts T + code of E5, in test-code order.
    std::array<QString, TestCodeCount> resultTexts;
};

// The data objects a page reads the sample through, one per table, bound to the active sample. E5 is
// left out (nullptr) on the input page.
struct SampleTables
{
    clsDATEN* E1 = nullptr;
    clsDATEN* E2 = nullptr;
    clsDATEN* E3 = nullptr;
    clsDATEN* E4 = nullptr;
    clsDATEN* E5 = nullptr;
};

enum class SampleReading
{
    Planned, // input page: the planned-test flags with the parameters between them
    Results  // result page: the parameters, then the result texts of E5
};

// Reads the sample column by column in the page's order. A read that fails shows the data object's own
// "Datenfehler" box and leaves that value as it was; the reading goes on with the next column. Missing
// rows and Null values give empty texts and zeros.
SampleData readSample(const SampleTables& tables, SampleReading reading);

// A stage list of E3 or E4: element k is SI of the sample's row with NR k, 0 where there is none.
QList<float> readStageList(clsDATEN& table);

} // namespace plova
