#include "EingabeSteps.h"

#include "EingabeDesign.h"

#include "pages/TestCodes.h"

namespace plova {

namespace {

QList<EingabeStep> makeSteps()
{
    using Kind = EingabeStep::Kind;
    QList<EingabeStep> steps;
    const auto add = [&](int table, const QString& column, Kind kind, const QString& control, int index = -1,
                         int gridColumn = 0) {
        steps.append(EingabeStep{int(steps.size()) + 1, table, column, kind, control, index, gridColumn});
    };
    const QString further = QStringLiteral("WV");

    add(1, QStringLiteral("KEN"), Kind::Text, QStringLiteral("txtKEN"));
    add(1, QStringLiteral("KOM"), Kind::Text, QStringLiteral("txtKOM"));
    add(1, QStringLiteral("AKT"), Kind::Flag, QString());

    // Sampling data and visual assessment in the order of their rows.
    for (const EingabeDesign::FieldRow& row : EingabeDesign::fieldRows())
        add(2, row.controlName.mid(3), row.isList() ? Kind::ListPosition : Kind::Text, row.controlName);

    // The planned tests, each parameter after the test it belongs to, the further test's name last.
    for (const TestCode& test : testCodes()) {
        add(2, test.code, Kind::CheckValue, QStringLiteral("chk") + test.code, 0);
        for (const EingabeDesign::ParameterBox& box : EingabeDesign::parameterBoxes())
            if (box.afterCode == test.code)
                add(2, box.boxName.mid(3), Kind::Text, box.boxName);
    }
    add(2, QStringLiteral("TWV"), Kind::Text, QStringLiteral("txtWV"), 0);

    // The stage lists: running numbers, then stresses.
    for (int grid = 0; grid < EingabeDesign::GridCount; ++grid) {
        add(3 + grid, QStringLiteral("NR"), Kind::GridColumn, QStringLiteral("msgFLX"), grid, 0);
        add(3 + grid, QStringLiteral("SI"), Kind::GridColumn, QStringLiteral("msgFLX"), grid, 1);
    }

    // The tests carried out, then their result texts; the further test's result last.
    for (const TestCode& test : testCodes())
        add(5, test.code, Kind::CheckValue, QStringLiteral("chk") + test.code, 1);
    for (const TestCode& test : testCodes())
        if (test.code != further)
            add(5, test.resultColumn(), Kind::Text, QStringLiteral("txt") + test.code);
    add(5, QStringLiteral("TWV"), Kind::Text, QStringLiteral("txtWV"), 1);
    return steps;
}

} // namespace

const QList<EingabeStep>& eingabeSteps()
{
    static const QList<EingabeStep> steps = makeSteps();
    return steps;
}

} // namespace plova
