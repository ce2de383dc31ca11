/*
 * Copies samples from one database into another, each under a new number and in a transaction of
 * its own, so a failure at one sample leaves those committed before it in place. The statements of
 * every table are prepared once; then each number goes through reading, locking, checking,
 * clearing, inserting and committing. Both stages run in guarded steps, where an exception becomes
 * a box and its answer decides whether the pass goes on. What was copied, what was reported and
 * whether the pass was cut short are kept in members that each call resets.
 */
#include "SampleCopier.h"

#include "data/SampleIdentification.h"
#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/Statement.h"
#include "platform/Transaction.h"
#include "platform/WaitPointer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace plova {

namespace {

QString bracketed(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The statements of one table for a whole copy pass: read a sample's rows from the source, clear
// rows left under the new number in the target, insert the copies.
struct TableStatements
{
    QString table;
    std::unique_ptr<Statement> read;
    // Null for E1, whose rows are never cleared.
    std::unique_ptr<Statement> clear;
    std::unique_ptr<Statement> insert;
    // How many values the insert takes: a longer source row is cut to this length, a shorter one
    // is refused.
    int targetColumns = 0;
};

} // namespace

// E1 has to stay first: KOPIEREN takes the sample's own row and its identification from the first
// entry, and its insert makes the new number a sample's.
const QStringList& SampleCopier::tables()
{
    static const QStringList names = {QStringLiteral("E1"),   QStringLiteral("E2"),   QStringLiteral("E3"),
                                      QStringLiteral("E4"),   QStringLiteral("E5"),   QStringLiteral("A1"),
                                      QStringLiteral("A2"),   QStringLiteral("G0"),   QStringLiteral("G1"),
                                      QStringLiteral("G2_1"), QStringLiteral("G2_2"), QStringLiteral("G3")};
    return names;
}

SampleCopier::SampleCopier(DialogService& dialogs, QString programTitle, int language)
    : m_dialogs(dialogs), m_programTitle(std::move(programTitle)), m_language(language)
{}

QString SampleCopier::text(const QString& english, const QString& german) const
{
    return germanUnlessEnglish(m_language, english, german);
}

QList<SampleCopier::Copied> SampleCopier::KOPIEREN(Connection& source, const QList<qint32>& ids, Connection& target)
{
    m_cancelled = false;
    m_copied.clear();
    m_reported.clear();
    QList<Copied>& copied = m_copied;
    WaitPointer pointer;
    // One guard serves the preparation and all samples, so a Cancel in any of its boxes ends the
    // whole pass.
    GuardedSteps guarded(
        m_dialogs, ErrorBoxStyle{VbErrorPrefix, QStringLiteral("Export/Import"), MsgIcon::None, MsgButtons::OkCancel});
    // A failure is reported with the normal pointer; after OK the copy goes on under the hourglass.
    const auto guardedStep = [&](const std::function<void()>& body) {
        const bool goOn = guarded.step([&] {
            try {
                body();
            } catch (const VbError& error) {
                pointer.restore();
                // Kept for the caller as well as shown; the rethrow is what brings the error to
                // the guard's box.
                m_reported.append(error);
                throw;
            } catch (...) {
                pointer.restore();
                throw;
            }
        });
        // After Cancel the pointer stays normal, as no more copying follows.
        if (goOn)
            pointer.set();
        return goOn;
    };

    std::vector<TableStatements> statements;
    std::unique_ptr<Statement> duplicate;
    std::unique_ptr<Statement> highest;
    const bool prepared = guardedStep([&] {
        DatabaseFile::requireWritable(target.filePath());
        // Run again under each sample's lock, so samples copied earlier in this pass count as
        // present too.
        duplicate = std::make_unique<Statement>(target, QStringLiteral("SELECT [KEN] FROM [E1]"));
        highest = std::make_unique<Statement>(target, QStringLiteral("SELECT MAX([ID]) FROM [E1]"));
        for (const QString& table : tables()) {
            const TableInfo* info = target.tableInfo(table);
            if (!info)
                throw Connection::missingTable(target.filePath(), table, m_language);
            QStringList columns;
            QStringList marks;
            for (const ColumnInfo& column : info->columns) {
                columns << bracketed(column.name);
                marks << QStringLiteral("?");
            }
            TableStatements s;
            s.table = table;
            s.targetColumns = int(info->columns.size());
            // Source columns come in the source's own order and are matched to the target's by
            // position, not by name. The row order keeps the copies in the sequence of the
            // originals.
            s.read = std::make_unique<Statement>(
                source, QStringLiteral("SELECT * FROM %1 WHERE [ID]=? ORDER BY _rowid_").arg(bracketed(table)));
            // Only what a deleted sample left: rows under a number that has an E1 row are a sample's.
            if (table != QLatin1String("E1"))
                s.clear = std::make_unique<Statement>(
                    target,
                    QStringLiteral("DELETE FROM %1 WHERE [ID]=? AND NOT EXISTS (SELECT 1 FROM [E1] WHERE [ID]=?)")
                        .arg(bracketed(table)));
            s.insert = std::make_unique<Statement>(
                target, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(bracketed(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            statements.push_back(std::move(s));
        }
    });
    // A failure answered with OK still gives true, so the count is compared too: if the third
    // table fails, only 2 of 12 entries are there and nothing may be copied. The pass then counts
    // as cancelled only if the box got Cancel.
    if (!prepared || statements.size() != size_t(tables().size())) {
        m_cancelled = guarded.cancelled();
        return copied;
    }

    for (const qint32 ID : ids) {
        // Record 0 is the multi-sample evaluation of this project, not a sample.
        if (ID == 0)
            continue;
        // These carry the outcome out of the step, since a plain return from it looks like success
        // to the guard.
        bool skip = false;
        bool stop = false;
        QString refused;
        Copied done;
        const bool goOn = guardedStep([&] {
            // Read before the target is locked; a number without an E1 row ends here as an error,
            // and OK goes on with the next one.
            const QList<QList<Variant>> sample = statements.front().read->rows({Variant(ID)});
            if (sample.isEmpty())
                throw VbError(ErrorNumber::NoCurrentRecord,
                              text(QStringLiteral("The sample with the number %1 no longer exists."),
                                   QStringLiteral("Der Datensatz mit der Nummer %1 ist nicht mehr vorhanden."))
                                  .arg(ID));
            // The identification is taken from the second column of E1, by position.
            const Variant KEN = sample.front().value(1, Variant::null());

            // The lock first: the highest number and the identifications read below stay true until
            // the sample is in, whoever else writes into the target meanwhile, and whoever copies the
            // target has either finished or begins after the commit.
            qint32 newID = 0;
            {
                Transaction transaction(target, Transaction::ExclusiveLock);
                // Asked for each sample anew and under the lock, so the answer holds for the write
                // that follows. A text refuses the copy and is shown only after the lock is given
                // back.
                if (m_targetCheck)
                    refused = m_targetCheck();
                if (!refused.isEmpty())
                    return;
                const QList<QList<Variant>> present = duplicate->rows();
                if (std::any_of(present.cbegin(), present.cend(), [&](const QList<Variant>& row) {
                        return sameIdentification(row.value(0, Variant::null()), KEN.toMessageText());
                    })) {
                    skip = true;
                } else {
                    const Variant top = highest->scalar();
                    // With 41 as the highest number the copy gets 42; an empty E1 gives null and
                    // the copy gets 1.
                    newID = top.isNull() ? 1 : top.toLong() + 1;
                    // Rows a deleted sample left under this number would mix with the copy. Cleared
                    // before the copy's own E1 row makes the number a sample's again.
                    for (TableStatements& s : statements) {
                        if (s.clear)
                            s.clear->execute({Variant(newID), Variant(newID)});
                    }
                    for (TableStatements& s : statements) {
                        const bool isE1 = &s == &statements.front();
                        // The E1 rows are already at hand from the check above; the other tables
                        // are read here, and a table without rows for this sample adds nothing.
                        const QList<QList<Variant>> rows = isE1 ? sample : s.read->rows({Variant(ID)});
                        for (const QList<Variant>& row : rows) {
                            // With 10 target columns, a row of 12 loses its last two values and a
                            // row of 9 stops the sample before its commit.
                            if (row.size() < s.targetColumns)
                                throw VbError(ErrorNumber::SubscriptOutOfRange,
                                              text(QStringLiteral("The table \"%1\" does not have the same "
                                                                  "columns in the two databases."),
                                                   QStringLiteral("Die Tabelle \"%1\" hat in den beiden "
                                                                  "Datenbanken nicht dieselben Spalten."))
                                                  .arg(s.table));
                            QList<Variant> values = row.mid(0, s.targetColumns);
                            // The first column must be the ID in every table: it is overwritten by
                            // position, which ties the rows of all tables to the new number.
                            values[0] = Variant(newID);
                            s.insert->execute(values);
                        }
                    }
                    // Reached only when the rows of all tables are in, so a sample is never
                    // committed in part.
                    transaction.commit();
                }
            }
            // Asked with the lock given back: the others' saves and copies need not wait for the answer.
            if (skip) {
                pointer.restore();
                const MsgResult answer = m_dialogs.message(QStringLiteral("Datensatz ") + KEN.toMessageText() +
                                                               QStringLiteral(" ist bereits vorhanden!"),
                                                           m_programTitle, MsgButtons::OkCancel, MsgIcon::Warning);
                pointer.set();
                // OK leaves this sample out and goes on with the next; any other answer ends the
                // pass.
                stop = answer != MsgResult::Ok;
                return;
            }
            // Set only after the commit; until then the target number is 0, which marks a sample
            // that was not copied.
            done = {ID, newID, KEN.toMessageText()};
        });
        if (!goOn) {
            m_cancelled = true;
            break;
        }
        if (!refused.isEmpty()) {
            pointer.restore();
            m_dialogs.message(refused, QStringLiteral("Export/Import"), MsgButtons::Ok, MsgIcon::Warning);
            m_cancelled = true;
            break;
        }
        if (stop) {
            m_cancelled = true;
            break;
        }
        // A failure answered with OK also comes here, with target number 0, and must not be listed
        // as copied.
        if (!skip && done.targetID != 0)
            copied.append(done);
        // Asked between samples, so the one in hand is finished first. Ending here does not mark
        // the pass as cancelled, and the list holds what was copied so far.
        if (m_stop && m_stop())
            break;
    }
    return copied;
}

} // namespace plova
