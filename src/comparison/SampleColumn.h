#pragma once

#include "pages/TestCodes.h"

#include <QList>
#include <QString>

#include <array>

namespace plova {

class clsDATEN;

// What one column of a comparison matrix shows for one sample: identification, description with the
// coded properties as texts, parameters, the two stage lists, and per test its flag (planned in E2 on
// page 1, carried out in E5 on page 2) and, on page 2, its result text.
struct SampleColumn
{
    QString KEN;
    QString BP;
    QString PRG; // texts of the coded properties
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
    QList<float> shearStages;    // E3.SI by NR 0 .. largest NR
    QList<float> triaxialStages; // E4.SI by NR
    std::array<qint16, TestCodeCount> flags{};
    std::array<QString, TestCodeCount> results;
};

// Reads a sample's column through the page's data objects, one value per read as the data objects
// read them. Each value is emptied before its read, so a read that fails (the data object shows its
// "Datenfehler" box) leaves that cell empty instead of showing the previous column's value.
class SampleColumnReader
{
public:
    // E5 only for the page of tests carried out; nullptr for the page of planned tests.
    SampleColumnReader(clsDATEN& E2, clsDATEN& E3, clsDATEN& E4, clsDATEN* E5);

    // Keys the data objects to the sample and reads its column in the page's order.
    void read(qint32 ID, const QString& KEN, SampleColumn& column);

private:
    void readDescription(SampleColumn& column);
    QList<float> readStages(clsDATEN& stages);
    QString readText(clsDATEN& data, const QString& SPV);
    qint16 readInteger(clsDATEN& data, const QString& SPV);
    float readSingle(clsDATEN& data, const QString& SPV);

    clsDATEN& m_E2;
    clsDATEN& m_E3;
    clsDATEN& m_E4;
    clsDATEN* m_E5;
};

} // namespace plova
