/*
 * Holds a list of samples with selection flags for one command and keeps the selection within the
 * rules of the mode, a letter read from the main window's tag. load() comes first, since it sets
 * the mode, caption and items; selectionChanged() then replaces the flags, and ok() writes them to
 * the database. Both load() and selectionChanged() finish with enforceEvaluated(), which drops
 * samples not yet evaluated and shares a cache of answers that lasts until the next load(). The
 * tag also carries the outcome back, so ok() and cancel() overwrite the mode letter there.
 */
#include "AuswahlRules.h"

#include "platform/Connection.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/MainServices.h"
#include "platform/RecordSet.h"
#include "platform/Transaction.h"

#include <optional>

namespace plova {

AuswahlRules::AuswahlRules(MainServices& main) : m_main(main) {}

void AuswahlRules::setCaptions()
{
    struct ModeCaption
    {
        const char* mode;
        const char* english;
        const char* german;
    };
    static const ModeCaption captions[] = {
        {"O", "File/Open", "Datei/Öffnen"},
        {"A", "File/Select", "Datei/Auswahl"},
        {"L", "File/Delete", "Datei/Löschen"},
        {"E", "File/Export Inf.system", "Datei/Export Inf.system"},
    };

    const int language = m_main.SPRACHE();
    if (language == 1)
        m_cancelCaption = QStringLiteral("Cancel");
    // With any other language, or a mode that is not in the table, the caption keeps its previous
    // value.
    if (language != 1 && language != 3)
        return;
    for (const ModeCaption& entry : captions) {
        if (m_mode == QLatin1String(entry.mode))
            m_caption = byLanguage(language, QString::fromUtf8(entry.english), QString::fromUtf8(entry.german));
    }
}

bool AuswahlRules::load()
{
    m_items.clear();
    m_evaluated.clear();
    m_toolTip.clear();
    // The mode must be known before setCaptions() picks the caption, and the caption before the
    // guard below takes it for its error box.
    m_mode = m_main.tag();
    setCaptions();

    GuardedSteps guarded(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, m_caption});

    // The multi-sample record (ID 0) and samples without identification are never listed.
    RecordSet rows;
    if (!guarded.step([&] {
            rows.open(m_main.workingConnection(),
                      QStringLiteral("SELECT [ID],[KEN],[KOM],[AKT] FROM [E1] WHERE [ID]>0 AND [KEN]<>'' ORDER BY "
                                     "[KEN],[ID]"));
        }))
        return false;

    bool anyPreselected = false;
    // A guarded step can continue after an error, so the record set may still be closed here; the
    // list then stays empty.
    while (rows.isOpen() && !rows.atEnd()) {
        const bool goOn = guarded.step([&] {
            AuswahlItem item;
            item.ID = rows.field(QStringLiteral("ID")).toLong();
            item.KEN = rows.field(QStringLiteral("KEN")).toMessageText();
            item.KOM = rows.field(QStringLiteral("KOM")).toMessageText();
            // In the open mode only the first active sample in list order starts selected.
            const bool active = rows.field(QStringLiteral("AKT")).toBool();
            // With AKT set on the second and fifth rows, mode "O" preselects only the second;
            // other modes preselect both.
            item.selected = active && !(m_mode == QLatin1String("O") && anyPreselected);
            anyPreselected = anyPreselected || item.selected;
            m_items.append(item);
        });
        if (!goOn)
            return false;
        // Moving on is a step of its own, so a row that failed to read and was passed over is
        // still left behind instead of being read again.
        if (!guarded.step([&] { rows.moveNext(); }))
            return false;
    }

    // Active samples that are preselected together are held to the same rule as a selection the
    // user makes, so no uncalculated sample slips into a multiple evaluation.
    enforceEvaluated(-1);
    return true;
}

bool AuswahlRules::isSelected(int index) const
{
    return index >= 0 && index < m_items.size() && m_items.at(index).selected;
}

int AuswahlRules::selectedCount() const
{
    int n = 0;
    for (const AuswahlItem& item : m_items)
        n += item.selected ? 1 : 0;
    return n;
}

QList<int> AuswahlRules::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).selected)
            rows.append(i);
    }
    return rows;
}

// The number of selected samples from which the evaluated check applies; 0 turns the check off.
int AuswahlRules::checkMinimum() const
{
    if (m_mode == QLatin1String("A"))
        return 2;
    if (m_mode == QLatin1String("E"))
        return 1;
    return 0;
}

void AuswahlRules::selectionChanged(const QList<bool>& selected, int current)
{
    // A list that is too short is filled with false and one that is too long is cut, so the loops
    // below can index both lists alike.
    QList<bool> now = selected;
    now.resize(m_items.size(), false);

    if (m_mode == QLatin1String("O")) {
        int selectedNow = 0;
        for (bool flag : now)
            selectedNow += flag ? 1 : 0;
        if (selectedNow > 1) {
            // The earlier selection stays: one sample only, whichever way the user added more.
            int keep = -1;
            for (int i = 0; i < m_items.size() && keep < 0; ++i) {
                if (m_items.at(i).selected && now.at(i))
                    keep = i;
            }
            // Reached when no earlier selection is still flagged: the current row wins if flagged,
            // otherwise the first flagged row. With rows 3 and 4 newly flagged and 4 current, 4
            // stays.
            if (keep < 0 && current >= 0 && current < now.size() && now.at(current))
                keep = current;
            if (keep < 0)
                keep = int(now.indexOf(true));
            for (int i = 0; i < now.size(); ++i)
                now[i] = (i == keep);
        }
    }

    // The flags must be stored before the check, which reads and clears them in the items.
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i].selected = now.at(i);

    enforceEvaluated(current);

    m_toolTip = (current >= 0 && current < m_items.size()) ? m_items.at(current).KOM : QString();
}

void AuswahlRules::enforceEvaluated(int first)
{
    const int minimum = checkMinimum();
    if (minimum == 0 || selectedCount() < minimum)
        return;

    // The row just changed is checked first. In mode "A" with two samples selected, dropping it
    // leaves one, which is below the minimum of 2, so the loop ends without looking up the other.
    QList<int> order;
    if (isSelected(first))
        order.append(first);
    for (int i : selectedRows()) {
        if (i != first)
            order.append(i);
    }

    GuardedSteps guarded(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, m_caption});
    for (int k = 0; k < order.size(); ++k) {
        if (selectedCount() < minimum)
            return;
        AuswahlItem& item = m_items[order.at(k)];
        const std::optional<bool> evaluated = isEvaluated(item, guarded);
        if (!evaluated) {
            // Left with Cancel: what could not be checked does not stay in the selection.
            for (int rest = k; rest < order.size(); ++rest) {
                AuswahlItem& unchecked = m_items[order.at(rest)];
                // Samples already known to be evaluated stay selected; those without a cached
                // answer are cleared.
                if (!m_evaluated.value(unchecked.ID, false))
                    unchecked.selected = false;
            }
            return;
        }
        if (!*evaluated) {
            // In a language without a message text the sample is deselected silently.
            const QString text = notEvaluatedText(item.KEN);
            if (!text.isEmpty())
                m_main.dialogs().message(text, m_caption, MsgButtons::Ok, MsgIcon::Warning);
            item.selected = false;
        }
    }
}

// Returns no value when the user cancels the lookup, which the caller must tell apart from false.
std::optional<bool> AuswahlRules::isEvaluated(const AuswahlItem& item, GuardedSteps& guarded)
{
    if (m_evaluated.contains(item.ID))
        return m_evaluated.value(item.ID);

    // Set only once the query has returned, so an answer that follows a failed query is used this
    // time but not cached, and the next check asks the database again.
    bool known = false;
    const std::optional<bool> notEvaluated = guarded.test([&] {
        const Variant BONEU = m_main.workingConnection().scalar(QStringLiteral("SELECT [BONEU] FROM [A1] WHERE [ID]=?"),
                                                                {Variant(item.ID)});
        known = true;
        // A null BONEU counts as not evaluated, just like a true one.
        return BONEU.isNull() || BONEU.toBool();
    });
    if (!notEvaluated)
        return std::nullopt;
    if (known)
        m_evaluated.insert(item.ID, !*notEvaluated);
    return !*notEvaluated;
}

QString AuswahlRules::notEvaluatedText(const QString& KEN) const
{
    switch (m_main.SPRACHE()) {
    case 1:
        return QStringLiteral("File ") + KEN + QStringLiteral(" has to be calculated first!");
    case 3:
        return QStringLiteral("Datensatz ") + KEN + QStringLiteral(" muß zuerst einzeln ausgewertet werden!");
    default:
        return QString();
    }
}

bool AuswahlRules::ok()
{
    GuardedSteps guarded(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, m_caption});

    // All or nothing: a write the user abandons leaves every sample as it was.
    Connection* connection = nullptr;
    // Declared outside the step so that it stays open across the updates until the function
    // returns.
    std::optional<Transaction> transaction;
    if (!guarded.step([&] {
            connection = &m_main.workingConnection();
            transaction.emplace(*connection);
        }))
        return false;
    if (!connection)
        return false;

    // Writes the cleared flags as well as the set ones, so a deselected sample loses its AKT mark;
    // samples left out of the list keep theirs.
    for (const AuswahlItem& item : m_items) {
        const bool goOn = guarded.step([&] {
            connection->execute(QStringLiteral("UPDATE [E1] SET [AKT]=? WHERE [ID]=?"),
                                {Variant(item.selected), Variant(item.ID)});
        });
        if (!goOn)
            break;
    }
    // Returning here drops the transaction without a commit, which undoes the updates already
    // made.
    if (guarded.cancelled())
        return false;
    if (transaction) {
        // The result of the step alone is not enough, since it can also continue after a failed
        // commit; the flag is reached only when commit() returned normally.
        bool committed = false;
        guarded.step([&] {
            transaction->commit();
            committed = true;
        });
        // The database did not take the writes: the command must not go on as if it had.
        if (!committed)
            return false;
    }

    // Set last, so on each failing path above the tag still holds what it held before.
    m_main.setTag(QStringLiteral("OK"));
    return true;
}

// Writes nothing to the database, so the stored AKT marks stay as load() found them.
void AuswahlRules::cancel()
{
    m_main.setTag(QStringLiteral("Abbrechen"));
}

} // namespace plova
