/*
 * Builds parameterised SQL over the object's table and runs it for key ranges, ID searches and
 * deletions, and reads two fixed lists from E1. A range goes from indexStatement, which sorts by
 * the key, to keyRange, which hands first row, last row and row count to callbacks that Index,
 * INDEXL and INDEXV supply in their own types. Column names stand in the SQL text while values are
 * bound to question marks, so conditions and values must be appended in the same order. Ranges,
 * searches and deletion run their database steps through a GuardedSteps; LID and LKEN have none,
 * so what their reads throw reaches the caller.
 */
#include "clsDATEN.h"

#include "platform/Connection.h"
#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/MainServices.h"
#include "platform/Transaction.h"

#include <optional>

// Key ranges, sample lists, deletion and criteria queries.

namespace plova {

namespace {

// Brackets let a name with blanks or a reserved word stand in the SQL. The name goes in unchanged,
// so it must not contain a closing bracket itself.
QString bracket(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

const QString dataErrorTitle = QStringLiteral("Datenfehler");

} // namespace

// With the columns A and B named and the rest empty, key becomes 1 and the result is SELECT [B]
// with the condition [A]=? and ORDER BY [B]. The object's own key and ID filters are added behind
// these.
Statement clsDATEN::indexStatement(const Where& where) const
{
    // The last named column is the key; the ones before it filter by their values.
    const Selection selection(where, false);
    const auto& names = selection.columns;
    const auto& filterValues = selection.values;
    // Stops before the first empty name and at index 3 at the latest; a name behind a gap is
    // ignored.
    int key = 0;
    while (key < 3 && !names[key + 1].isEmpty())
        ++key;

    Statement statement;
    QString condition;
    auto addCondition = [&](const QString& text) {
        condition += condition.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        condition += text;
    };
    for (int f = 0; f < key; ++f) {
        // A column without a value is not filtered at all, which differs from a comparison with
        // Null.
        if (!filterValues[f])
            continue;
        addCondition(bracket(names[f]) + QStringLiteral("=?"));
        statement.values.append(*filterValues[f]);
    }
    // The second and third key column count only when the first one is named.
    if (!m_ESPK[0].isEmpty()) {
        addCondition(bracket(m_ESPK[0]) + QStringLiteral(" =?"));
        statement.values.append(Variant(m_ESPKW[0]));
        for (int k = 1; k < 3; ++k) {
            if (m_ESPK[k].isEmpty())
                continue;
            addCondition(bracket(m_ESPK[k]) + QStringLiteral("=?"));
            statement.values.append(Variant(m_ESPKW[k]));
        }
    }
    if (!m_ESPID.isEmpty()) {
        addCondition(bracket(m_ESPID) + QStringLiteral(" = ?"));
        statement.values.append(Variant(m_ESPIDW));
    }
    // The sort order carries the result: it makes the first row the smallest key and the last row
    // the largest, as keyRange assumes.
    statement.sql = QStringLiteral("SELECT ") + bracket(names[key]) + QStringLiteral(" FROM ") + m_ETABELLE +
                    condition + QStringLiteral(" ORDER BY ") + bracket(names[key]);
    return statement;
}

void clsDATEN::keyRange(const QString& title, const Statement& statement, const RangeOutputs& outputs)
{
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, title});
    RecordSet rows;
    if (!guard.step([&] { rows = open(statement); }))
        return;
    // An empty optional means the test gave no answer, which is different from an empty selection:
    // the outputs then keep their old values instead of becoming 0.
    const auto empty = guard.test([&] { return rows.atEnd(); });
    if (!empty)
        return;
    if (*empty) {
        outputs.zero();
    } else {
        // Each output is set in a step of its own, so a stop at the last row leaves the minimum
        // already overwritten, but the maximum and the count unchanged.
        if (!guard.step([&] {
                rows.moveFirst();
                outputs.first(rows.field(0));
            }))
            return;
        if (!guard.step([&] {
                rows.moveLast();
                outputs.last(rows.field(0));
            }))
            return;
        if (!guard.step([&] { outputs.count(rows.recordCount()); }))
            return;
    }
    guard.step([&] { rows.close(); });
}

void clsDATEN::Index(std::int16_t& MINI, std::int16_t& MAXI, std::int16_t& AN, const Where& where)
{
    // The callbacks are matched by position. The two that take a Variant have the same signature,
    // so swapping them would still compile and exchange MINI and MAXI.
    keyRange(QStringLiteral("Index"), indexStatement(where),
             {[&] { MINI = MAXI = AN = 0; }, [&](const Variant& v) { MINI = v.toInteger(); },
              [&](const Variant& v) { MAXI = v.toInteger(); },
              [&](int count) { AN = Variant(std::int32_t(count)).toInteger(); }});
}

// The 32-bit form of Index: keys go through toLong and the count is stored without narrowing.
void clsDATEN::INDEXL(std::int32_t& MINI, std::int32_t& MAXI, std::int32_t& AN, const Where& where)
{
    keyRange(dataErrorTitle, indexStatement(where),
             {[&] { MINI = MAXI = AN = 0; }, [&](const Variant& v) { MINI = v.toLong(); },
              [&](const Variant& v) { MAXI = v.toLong(); }, [&](int count) { AN = count; }});
}

// Hands the keys on unconverted, so they need not be numbers. An empty selection gives 16-bit
// zeros, not Null, and the count is still narrowed to 16 bits.
void clsDATEN::INDEXV(Variant& MINI, Variant& MAXI, std::int16_t& AN, const Where& where)
{
    keyRange(QStringLiteral("Index"), indexStatement(where),
             {[&] {
                  MINI = Variant(std::int16_t(0));
                  MAXI = Variant(std::int16_t(0));
                  AN = 0;
              },
              [&](const Variant& v) { MINI = v; }, [&](const Variant& v) { MAXI = v; },
              [&](int count) { AN = Variant(std::int32_t(count)).toInteger(); }});
}

void clsDATEN::LID(QList<std::int32_t>& ID, bool AKT)
{
    RecordSet rows = open({AKT ? QStringLiteral("SELECT [ID] FROM [E1] WHERE [AKT]=true and [ID]<>0 ORDER BY [KEN]")
                               : QStringLiteral("SELECT [ID] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN]"),
                           {}});
    // Without a matching row the caller's list stays as it was, so old entries do not show that
    // something was found.
    if (!rows.atEnd()) {
        // Collected apart and assigned at the end, so that an exception while reading leaves ID
        // unchanged.
        QList<std::int32_t> ids;
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
            ids.append(rows.field(0).toLong());
        ID = ids;
    }
    rows.close();
}

// Uses the filter and order of LID. For the same AKT the two lists match by position, as long as
// the KEN values are distinct and the table does not change between the calls.
void clsDATEN::LKEN(QStringList& KEN, bool AKT)
{
    RecordSet rows = open({AKT ? QStringLiteral("SELECT [KEN] FROM [E1] WHERE [AKT]=true and [ID]<>0 ORDER BY [KEN]")
                               : QStringLiteral("SELECT [KEN] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN]"),
                           {}});
    if (!rows.atEnd()) {
        QStringList texts;
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
            texts.append(rows.field(0).toString());
        KEN = texts;
    }
    rows.close();
}

// Deletes the selection in one transaction: Cancel in the box leaves every row in place.
bool clsDATEN::LOESCHEN(const Where& where)
{
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, dataErrorTitle});
    // Declared before rows, so on an early return the record set is destroyed first and the
    // uncommitted transaction after it.
    std::optional<Transaction> transaction;
    if (!guard.step([&] { transaction.emplace(connection()); }))
        return false;
    RecordSet rows;
    if (!guard.step([&] { rows = open(selectStatement(m_ESPID, Selection(where))); }))
        return false;
    if (rows.isOpen()) {
        const auto any = guard.test([&] { return !rows.atEnd(); });
        if (!any)
            return false;
        if (*any) {
            bool cancelled = !guard.step([&] { rows.moveFirst(); });
            while (!cancelled && !rows.atEnd()) {
                // The deletion must come before the move, and the short circuit skips the move
                // once the deletion step returns false. One false from either step ends the loop.
                cancelled = !guard.step([&] { rows.deleteCurrent(); }) || !guard.step([&] { rows.moveNext(); });
            }
            if (cancelled) {
                rows.close();
                return false;
            }
        }
        guard.step([&] { rows.close(); });
    }
    // An empty selection also gets here and returns true, so true does not prove that a row was
    // deleted. The optional is tested because it holds nothing if its constructor threw.
    if (transaction && !guard.step([&] { transaction->commit(); }))
        return false;
    return true;
}

// For A with 5 and ">" and B without a value this gives SELECT [ID],[A],[B], the condition [A]>?
// with 5 bound, and ORDER BY [A],[B]. The operators are in and out: the caller gets back the ones
// really used.
Statement clsDATEN::idkritStatement(const QString& SPF1, const FilterValue& SPF1W, QString& SPO1, const QString& SPF2,
                                    const FilterValue& SPF2W, QString& SPO2, const QString& SPF3,
                                    const FilterValue& SPF3W, QString& SPO3, const QString& SPF4,
                                    const FilterValue& SPF4W, QString& SPO4) const
{
    const std::array<QString, 4> names{SPF1, SPF2, SPF3, SPF4};
    const std::array<const FilterValue*, 4> values{&SPF1W, &SPF2W, &SPF3W, &SPF4W};
    const std::array<QString*, 4> operators{&SPO1, &SPO2, &SPO3, &SPO4};

    Statement statement;
    QStringList columns{QStringLiteral("[ID]")};
    QStringList order;
    QString condition;
    for (int c = 0; c < 4; ++c) {
        const FilterValue& value = *values[c];
        QString& op = *operators[c];
        // The type of the value decides which operators are allowed. A missing value counts as not
        // text, so LIKE turns into "=" there.
        const bool text = value && value->type() == Variant::Type::String;
        if (text) {
            if (op != QLatin1String("LIKE"))
                op = QStringLiteral("=");
        } else {
            static const QStringList comparisons{QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                                                 QStringLiteral(">="), QStringLiteral("<>")};
            // The operator becomes part of the SQL text, so anything outside this list is replaced
            // by "=".
            if (!comparisons.contains(op))
                op = QStringLiteral("=");
        }
        // Tested only after the operator was settled, so the operator of an unnamed column is
        // normalised as well.
        if (names[c].isEmpty())
            continue;
        columns.append(bracket(names[c]));
        order.append(bracket(names[c]));
        // Without a value the column is still selected and sorted by, but sets no condition.
        if (!value)
            continue;
        condition += condition.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        condition += bracket(names[c]) + op + QLatin1Char('?');
        // LIKE searches for the text anywhere in the column: "ab" is bound as "%ab%".
        if (text && op == QLatin1String("LIKE"))
            statement.values.append(Variant(QLatin1Char('%') + value->toString() + QLatin1Char('%')));
        else
            statement.values.append(*value);
    }
    statement.sql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                    bracket(m_ETABELLE) + condition;
    if (!order.isEmpty())
        statement.sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    return statement;
}

bool clsDATEN::IDKRIT(QList<std::int32_t>& IDKR, const QString& SPF1, const FilterValue& SPF1W, QString& SPO1,
                      const QString& SPF2, const FilterValue& SPF2W, QString& SPO2, const QString& SPF3,
                      const FilterValue& SPF3W, QString& SPO3, const QString& SPF4, const FilterValue& SPF4W,
                      QString& SPO4)
{
    GuardedSteps guard(m_main.dialogs(), {VbErrorPrefix, dataErrorTitle});
    const Statement statement =
        idkritStatement(SPF1, SPF1W, SPO1, SPF2, SPF2W, SPO2, SPF3, SPF3W, SPO3, SPF4, SPF4W, SPO4);
    RecordSet rows;
    if (!guard.step([&] { rows = open(statement); }) || !rows.isOpen())
        return false;
    bool found = false;
    const auto empty = guard.test([&] { return rows.atEnd(); });
    // No answer and no rows both return false and leave IDKR alone, though the operators have
    // already been normalised by then.
    if (!empty || *empty)
        return false;
    found = true;
    QList<std::int32_t> ids;
    guard.step([&] {
        // Field 0 is the [ID] that idkritStatement puts first; the IDs come in the order of the
        // named columns.
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
            ids.append(rows.field(0).toLong());
    });
    IDKR = ids;
    guard.step([&] { rows.close(); });
    return found;
}

} // namespace plova
