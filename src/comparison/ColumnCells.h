#pragma once

#include "comparison/SampleColumn.h"

#include <QList>
#include <QString>

namespace plova {

// One thing a matrix column draws: a text whose left end and top stand at (30 c + dx, y), or a check
// box whose lower left corner stands at (30 c + dx, y).
struct ColumnCell
{
    enum class Kind
    {
        Text,
        CheckBox
    };
    Kind kind = Kind::Text;
    int row = 0;
    float dx = 1.0f; // from the column's left rule: 1 for texts and boxes, 6 for result texts
    float y = 0.0f;
    QString text;
    qint16 flag = 0;

    bool operator==(const ColumnCell& other) const = default;
};

// The cells of a sample's column in drawing order: page 1 row by row with the planned-test boxes,
// page 2 the description and parameter rows, then the 22 result texts, then the 22 carried-out boxes.
// Texts that would be empty are left out.
QList<ColumnCell> columnCells(const SampleColumn& column, bool carriedOut);

} // namespace plova
