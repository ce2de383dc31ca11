#pragma once

#include <QList>
#include <QString>

namespace plova {

// The control map of the input window: which control is stored in which column of which sample table,
// and how. Saving (mdiEINGABE::OK) writes the steps in this order; opening (mdiEINGABE::OEFFNEN) reads
// them in the same order, all but the active flag.
struct EingabeStep
{
    enum class Kind
    {
        Text,         // a text box's text; the empty text is stored as Null
        ListPosition, // a drop-down list's position; 0 is the empty first entry
        CheckValue,   // a check box's value, 1 ticked, 0 not
        GridColumn,   // one column of a stage-list grid, one row per grid row in NR order
        Flag          // the constant true (the active flag); saving only
    };

    int step = 0;  // 1 to 88
    int table = 0; // 1 to 5 for E1 to E5
    QString column;
    Kind kind = Kind::Text;
    QString control; // "txtKEN", "cboPRG", "chkSA", "msgFLX"; empty for the flag
    int index = -1;  // the member of a control array (the grid number for a grid column), -1 for none
    int gridColumn = 0;

    QString tableName() const { return QStringLiteral("E%1").arg(table); }
};

// All 88 steps in order.
const QList<EingabeStep>& eingabeSteps();

} // namespace plova
