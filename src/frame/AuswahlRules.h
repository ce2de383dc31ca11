#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace plova {

class GuardedSteps;
class MainServices;

// One sample in the sample list.
struct AuswahlItem
{
    qint32 ID = 0;
    QString KEN;
    QString KOM; // empty when the sample has no comment
    bool selected = false;
};

// What the sample list (frmAUSWAHL) does, without the window: the mode from the main window's tag
// text, the list of samples with the active ones preselected, the rule each mode applies to the
// selection, and what OK and Cancel answer.
//
// Modes: "O" open one sample (one selection only), "A" select the samples to evaluate (a sample that
// is selected together with others must have been calculated on its own first), "L" delete
// samples (any selection), "E" export (every selected sample must have been calculated).
class AuswahlRules
{
public:
    explicit AuswahlRules(MainServices& main);

    // Reads the mode and the samples and preselects the active ones. false when the user left the
    // loading with Cancel in an error box; the list then holds the samples read so far.
    bool load();

    QString mode() const { return m_mode; }
    QString caption() const { return m_caption; }
    QString cancelCaption() const { return m_cancelCaption; }

    const QList<AuswahlItem>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    bool isSelected(int index) const;
    int selectedCount() const;
    QList<int> selectedRows() const;

    // The user changed the selection: `selected` is the list's selection now (one flag per item) and
    // `current` the item at the list's current position (-1 for none). Applies the mode's rule;
    // items() then holds the selection the list must show.
    void selectionChanged(const QList<bool>& selected, int current);
    // The list's tooltip: the comment of the item at the current position when the user last
    // changed the selection; empty before.
    QString toolTip() const { return m_toolTip; }

    // Writes AKT of every listed sample (selected: active, others inactive) and answers "OK". false,
    // writing nothing, when the user left with Cancel in an error box; the tag then keeps the mode.
    bool ok();
    // Answers "Abbrechen"; nothing is written.
    void cancel();

private:
    // The minimum number of selected items from which the evaluation check applies; 0 for none.
    int checkMinimum() const;
    // Deselects, with a message each, every selected sample that has not been calculated on its
    // own, while at least checkMinimum() items are selected. `first` is checked before the others.
    void enforceEvaluated(int first);
    // true: calculated; false: not (no A1 row or BONEU true, or the look-up failed and the user went
    // on); nullopt: the user cancelled the error box.
    std::optional<bool> isEvaluated(const AuswahlItem& item, GuardedSteps& guarded);
    QString notEvaluatedText(const QString& KEN) const;
    void setCaptions();

    MainServices& m_main;
    QString m_mode;
    QString m_caption = QStringLiteral("Auswahl");
    QString m_cancelCaption = QStringLiteral("Abbrechen");
    QList<AuswahlItem> m_items;
    QString m_toolTip;
    QMap<qint32, bool> m_evaluated; // per sample ID, what the check found; nothing changes it while open
};

} // namespace plova
