/*
 * Turns the data of one sample into a flat list of positioned texts and check boxes, without
 * drawing anything itself. Small lambdas append the cells, and the two page kinds differ in the
 * order in which they call them. The position t in testCodes() ties a test's row, flag and result
 * text together, so these arrays must keep the same order.
 */
#include "comparison/ColumnCells.h"

#include "comparison/MatrixGeometry.h"
#include "pages/ValueColumn.h"

namespace plova {

QList<ColumnCell> columnCells(const SampleColumn& sampleColumn, bool carriedOut)
{
    const SampleData& column = sampleColumn.sample;
    const auto& flags = carriedOut ? sampleColumn.carriedOutFlags : column.plannedFlags;
    QList<ColumnCell> cells;
    auto text = [&](int row, const QString& value) {
        if (!value.isEmpty())
            cells.append({ColumnCell::Kind::Text, row, 1.0f, MatrixGeometry::textY(row), value, 0});
    };
    auto number = [&](int row, float value, const char* pattern) {
        // Goes through text(), so a number whose formatted value is empty adds no cell either.
        text(row, ValueText::number(value, QString::fromLatin1(pattern)));
    };
    const auto& tests = testCodes();
    // Takes the position in testCodes(), not the row: t = 0 reads flags[0] and asks the table for
    // the row.
    auto box = [&](std::size_t t) {
        const int row = tests[t].row;
        cells.append({ColumnCell::Kind::CheckBox, row, 1.0f, MatrixGeometry::checkY(row), QString(), flags[t]});
    };
    auto gradients = [&] { text(34, ValueText::gradients(column.DLVFI, column.DLVKI)); };

    const QString description[] = {column.KEN, column.BP,  column.PRG, column.GB, column.BA,
                                   column.KOF, column.KAF, column.RAL, column.RD, column.BZ};
    for (int row = 0; row < 10; ++row)
        text(row, description[row]);
    number(10, column.TP, "0.00");

    if (!carriedOut) {
        // Row by row: a parameter row stands between the boxes of its tests.
        for (std::size_t t = 0; t < tests.size(); ++t) {
            const int row = tests[t].row;
            // A parameter is put out just before the box one row below it, so it appears only if
            // testCodes() has a test in that row.
            if (row == 23)
                number(22, column.SIKO, "0");
            else if (row == 26)
                number(25, column.EDD, "0.0");
            else if (row == 28)
                text(27, ValueText::stageList(column.shearStages));
            else if (row == 31)
                text(30, ValueText::stageList(column.triaxialStages));
            else if (row == 35)
                gradients();
            box(t);
        }
        return cells;
    }

    number(22, column.SIKO, "0");
    number(25, column.EDD, "0.0");
    text(27, ValueText::stageList(column.shearStages));
    text(30, ValueText::stageList(column.triaxialStages));
    gradients();
    for (std::size_t t = 0; t < tests.size(); ++t) {
        // Appended directly because text() fixes dx at 1, where the box stands; 6 starts the
        // result 5 units further right.
        if (!column.resultTexts[t].isEmpty())
            cells.append({ColumnCell::Kind::Text, tests[t].row, 6.0f, MatrixGeometry::textY(tests[t].row),
                          column.resultTexts[t], 0});
    }
    for (std::size_t t = 0; t < tests.size(); ++t)
        box(t);
    return cells;
}

} // namespace plova
