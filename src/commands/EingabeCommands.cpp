/*
 * Carries a sample from the list into the input window and back into the database, and keeps the
 * menus and panels in step. New and Open create the one window held in m_form and enter the
 * editing state; saving and discarding both end by closing it, and its unloaded signal clears
 * m_form and ends the state. The sample list answers through the main window's tag, which must
 * read "OK" before a command goes on. Saving writes in one transaction and closes the window only
 * after the commit, while m_saving keeps a second save, a discard or a quit out.
 */
#include "EingabeCommands.h"

#include "PanelCommandSteps.h"
#include "SampleCopier.h"

#include "data/SampleIdentification.h"
#include "frame/StatusPanel.h"
#include "frame/frmAUSWAHL.h"
#include "frame/frmMAIN.h"
#include "input/EingabeRules.h"
#include "input/mdiEINGABE.h"
#include "platform/Connection.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/RecordSet.h"
#include "platform/Transaction.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>

#include <limits>

namespace plova {

namespace {

// enterEditing and endEditing walk this one list, so that every menu disabled for the input is
// enabled again after it; a menu added here needs no other change.
const QStringList editingMenus{QStringLiteral("mnuDATEI"), QStringLiteral("mnuAUSWERTEN"), QStringLiteral("mnuEXTRAS")};

} // namespace

EingabeCommands::EingabeCommands(frmMAIN& main) : QObject(&main), m_main(main)
{
    setObjectName(QStringLiteral("EingabeCommands"));
    m_showSampleList = [this] {
        frmAUSWAHL list(m_main, &m_main);
        list.exec();
    };
}

EingabeCommands::~EingabeCommands() = default;

mdiEINGABE* EingabeCommands::inputWindow() const
{
    return m_form;
}

// --- texts

QString EingabeCommands::overwriteQuestion(int language, const QString& KEN)
{
    return byLanguage(language, QStringLiteral("Do you want to overwrite the file") + KEN + QStringLiteral("?"),
                      QStringLiteral("Soll der vorhandene Datensatz ") + KEN +
                          QStringLiteral(" überschrieben werden?"));
}

// The key is compared, not the text as typed, so other spellings with the key "m" are refused too.
// The multiple calculation keeps its own E1 row under ID 0 with the KEN M, and a sample of that
// name would be confused with it.
bool EingabeCommands::isReservedIdentification(const QString& KEN)
{
    return identificationKey(KEN) == QLatin1String("m");
}

QString EingabeCommands::reservedMessage(int language)
{
    return byLanguage(language, QStringLiteral("The file name M is reserved for the multiple calculation!"),
                      QStringLiteral("Die Datensatzkennzeichnung M ist der Mehrfachauswertung vorbehalten!"));
}

QString EingabeCommands::incompleteMessage(int language, const QString& KEN)
{
    return byLanguage(language, QStringLiteral("File ") + KEN + QStringLiteral(" could not be read completely!"),
                      QStringLiteral("Datensatz ") + KEN + QStringLiteral(" konnte nicht vollständig gelesen werden!"));
}

QString EingabeCommands::changedInputQuestion(int language, const QString& KEN)
{
    if (KEN.isEmpty())
        return byLanguage(language, QStringLiteral("The input has been changed. Do you want to save it?"),
                          QStringLiteral("Die Eingaben wurden geändert. Sollen sie gespeichert werden?"));
    return byLanguage(language,
                      QStringLiteral("The input of file ") + KEN +
                          QStringLiteral(" has been changed. Do you want to save it?"),
                      QStringLiteral("Die Eingaben zu Datensatz ") + KEN +
                          QStringLiteral(" wurden geändert. Sollen sie gespeichert werden?"));
}

// --- the input window and the editing state

mdiEINGABE* EingabeCommands::showInputWindow()
{
    if (m_form)
        return m_form;
    auto* form = new mdiEINGABE(m_main);
    m_form = form;
    // A closed window is gone for the commands at once, though Qt deletes it a moment later.
    connect(form, &mdiEINGABE::unloaded, this, [this, form] {
        // The check keeps a late signal of an old window from clearing the pointer to a newer one.
        if (m_form == form)
            m_form = nullptr;
        endEditing();
    });
    QMdiSubWindow* window = m_main.mdiArea()->addSubWindow(form);
    form->Form_Load();
    window->showMaximized();
    form->txtKEN()->setFocus(Qt::OtherFocusReason);
    return form;
}

void EingabeCommands::closeInputWindow()
{
    if (!m_form)
        return;
    // addSubWindow has put the form into a QMdiSubWindow, so it is this frame that is closed; a
    // form without a parent is closed itself. The editing state ends through the form's unloaded
    // signal, not here.
    QWidget* window = m_form->parentWidget() ? m_form->parentWidget() : m_form.data();
    window->close();
}

void EingabeCommands::enterEditing()
{
    m_main.panel(Panel::SaveInput)->setVisible(true);
    m_main.panel(Panel::DiscardInput)->setVisible(true);
    for (const QString& menu : editingMenus)
        if (QAction* item = m_main.menuItem(menu))
            item->setEnabled(false);
}

// Undoes enterEditing. It hangs on the unloaded signal, not on the save or discard command, and
// also runs when the editing state was never entered, as after an incomplete reading in
// mnuOEFFNEN_Click; it then only sets states that already hold.
void EingabeCommands::endEditing()
{
    m_main.panel(Panel::SaveInput)->setVisible(false);
    m_main.panel(Panel::DiscardInput)->setVisible(false);
    for (const QString& menu : editingMenus)
        if (QAction* item = m_main.menuItem(menu))
            item->setEnabled(true);
    // Panel 6 may still read "-" from the new-sample command.
    try {
        if (m_main.cnnX())
            m_main.DATENSATZANZEIGE();
    } catch (const VbError&) {
        // The connection is going away with the program; there is nothing left to show.
    }
}

// --- panel 8: save input data

bool EingabeCommands::identificationAccepted(mdiEINGABE& form, const QString& KEN)
{
    const int language = m_main.SPRACHE();
    std::optional<EingabeRules::Message> refusal;
    if (EingabeRules::identificationMissing(KEN))
        refusal = EingabeRules::identificationMessage(language);
    else if (isReservedIdentification(KEN))
        refusal = EingabeRules::Message{reservedMessage(language), byLanguage(language, QStringLiteral("Data error"),
                                                                              QStringLiteral("Datenfehler"))};
    else
        return true;
    if (refusal && !refusal->text.isEmpty())
        m_main.dialogs().message(refusal->text, refusal->title, MsgButtons::Ok, MsgIcon::Warning);
    form.txtKEN()->setFocus(Qt::OtherFocusReason);
    return false;
}

// Works inside the transaction of saveInput, because it already deletes the E1 row of the sample
// to be overwritten. The caller may commit only after the new row has been written under the
// returned number; leaving without a commit brings the old row back.
std::optional<std::int32_t> EingabeCommands::recordNumber(Connection& db, const QString& KEN, const QString& title,
                                                          bool& asked)
{
    // The multi-sample record (ID 0) is never a sample to overwrite. The identifications are compared
    // here, not by the database, which would tell "Ä" from "ä".
    std::optional<std::int32_t> existing;
    RecordSet samples = db.openRecordSet(QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [ID]>0 ORDER BY [ID]"));
    // The first match in the order of ID wins: if samples 3 and 9 both carried this
    // identification, 3 would be asked about and replaced, and 9 would stay.
    for (; !samples.atEnd() && !existing; samples.moveNext())
        if (sameIdentification(samples.field(QStringLiteral("KEN")), KEN))
            existing = std::int32_t(samples.field(QStringLiteral("ID")).toLong());
    samples.close();
    if (existing) {
        const QString question = overwriteQuestion(m_main.SPRACHE(), KEN);
        asked = true;
        if (question.isEmpty() ||
            m_main.dialogs().message(question, title, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return std::nullopt;
        db.execute(QStringLiteral("DELETE FROM [E1] WHERE [ID]=?"), {Variant(*existing)});
        return *existing;
    }
    // The number after the highest one: 1 in an empty table (MAX gives NULL), 1 as well when only
    // the multi-sample record 0 exists, 8 after 7. Gaps are not filled, but the number of a
    // deleted last sample is given out again.
    const Variant highest = db.scalar(QStringLiteral("SELECT MAX([ID]) FROM [E1]"));
    if (highest.isNull() || highest.isEmpty())
        return 1;
    // Added in 64 bits, so that 2147483647 becomes 2147483648 and is caught by the comparison
    // instead of overflowing the 32-bit ID.
    const qint64 next = qint64(highest.toDouble()) + 1;
    if (next > std::numeric_limits<std::int32_t>::max())
        throw VbError(ErrorNumber::Overflow);
    return std::int32_t(next);
}

void EingabeCommands::saveInput()
{
    // A second save (a second click, a second Ctrl+S) while one runs is not started.
    mdiEINGABE* form = m_form;
    if (m_saving || !form || form->isBusy())
        return;
    // Goes back to false on every way out of the function, the early returns and exceptions
    // included; a flag left set would block saving, discarding and quitting for good.
    QScopedValueRollback<bool> saving(m_saving, true);
    const QString title = m_main.panel(Panel::SaveInput)->text();
    PanelCommandSteps steps(m_main.dialogs(), title);
    // The hourglass waits until pointer.set() below, after the overwrite question, so that it does
    // not lie over a box the user has to answer.
    WaitPointer pointer(WaitPointer::Start::Later);

    // Stored, looked up and asked about in the form it is stored in.
    const QString KEN = storedIdentification(form->txtKEN()->text());
    if (!identificationAccepted(*form, KEN))
        return;
    // A stress still being typed in a grid is part of the input: the panel takes no focus from it.
    if (!form->commitGridEditors())
        return;

    // Set only after the commit. A No to the overwrite question, a window that does not write
    // itself or a failure leaves it false, and the input stays open to be corrected and saved
    // again.
    bool saved = false;
    steps.must([&] {
        Connection& db = m_main.workingConnection();
        Transaction transaction(db);
        bool asked = false;
        const std::optional<std::int32_t> ID = recordNumber(db, KEN, title, asked);
        if (!ID)
            return;
        pointer.set();
        if (!form->OK(*ID))
            return;
        // Every other sample, also one without identification, stops being active.
        db.execute(QStringLiteral("UPDATE [E1] SET [AKT]=? WHERE [ID]<>? AND [AKT]<>?"),
                   {Variant(false), Variant(*ID), Variant(false)});
        transaction.commit();
        saved = true;
    });
    if (!saved)
        return;
    // The sample is stored from here on. Each follow-up is a step of its own, and the closing
    // comes last because it takes the form away and releases the menus.
    steps.step([&] { m_main.DATENSATZANZEIGE(); });
    steps.step([&] { m_main.setGEAENDERT(true); });
    // Closing the window ends the editing state (endEditing through its unloaded signal).
    steps.step([&] { closeInputWindow(); });
}

// --- panel 9: discard input

void EingabeCommands::discardInput()
{
    // While a save runs or the form is busy, closing would take the window away from under the
    // code that still uses it.
    if (!m_form || m_saving || m_form->isBusy())
        return;
    PanelCommandSteps steps(m_main.dialogs(), m_main.panel(Panel::DiscardInput)->text());
    WaitPointer pointer;
    steps.step([&] { closeInputWindow(); });
}

// --- quitting with input open

bool EingabeCommands::letInputGo()
{
    mdiEINGABE* form = m_form;
    if (!form)
        return true;
    // A save or a reading under way finishes first; the user can quit after it.
    if (m_saving || form->isBusy())
        return false;
    if (!form->inputChanged())
        return true;
    const QString question = changedInputQuestion(m_main.SPRACHE(), storedIdentification(form->txtKEN()->text()));
    if (question.isEmpty())
        return true;
    switch (m_main.dialogs().message(question, m_main.caption(QStringLiteral("mnuBEENDEN")), MsgButtons::YesNoCancel,
                                     MsgIcon::Question)) {
    case MsgResult::Yes:
        // Goes through the panel's handler, so that this save runs just as a click on panel 8
        // would, with the same checks and questions.
        m_main.stbMAIN_PanelClick(Panel::SaveInput);
        // Saved, the window has closed; otherwise the save has said why and the input stays.
        return !m_form;
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

// --- File menu

void EingabeCommands::showSampleList(const QString& mode)
{
    // The tag serves both ways: it hands the list its mode (O to open, A to select, L to delete)
    // and afterwards holds the answer. A list that leaves it alone gives no "OK", so the command
    // ends.
    m_main.setTag(mode);
    m_showSampleList();
}

void EingabeCommands::mnuNEU_Click()
{
    GuardedSteps steps(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, m_main.caption(QStringLiteral("mnuNEU")),
                                                       MsgIcon::Warning, MsgButtons::OkCancel});
    // A step returns false when the user cancels its error box; the editing state is entered last,
    // so a New given up before that leaves the menus enabled.
    if (!steps.step([&] { showInputWindow(); }))
        return;
    if (!steps.step([&] {
            m_main.panel(Panel::ActiveSamples)->setText(QStringLiteral("-"));
            m_main.panel(Panel::ActiveSamples)->setToolTipText(QString());
        }))
        return;
    steps.step([&] { enterEditing(); });
}

void EingabeCommands::mnuOEFFNEN_Click()
{
    const QString title = m_main.caption(QStringLiteral("mnuOEFFNEN"));
    GuardedSteps steps(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, title, MsgIcon::Warning, MsgButtons::OkCancel});
    const int language = m_main.SPRACHE();
    std::int32_t ID = 0;
    QString KEN;
    // Repeats the list until exactly one sample is active. With none or with two or more a message
    // explains it: OK shows the list again, Cancel ends the command.
    for (;;) {
        showSampleList(QStringLiteral("O"));
        if (m_main.tag() != QLatin1String("OK"))
            return;
        // Starts at 0 in each round. If opening the query fails and the user goes on with OK, this
        // is treated like an empty selection.
        int count = 0;
        if (!steps.step([&] {
                RecordSet rows = m_main.workingConnection().openRecordSet(
                    QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true and [ID]>0 ORDER BY [KEN]"));
                if (!rows.atEnd()) {
                    rows.moveLast();
                    count = rows.recordCount();
                    rows.moveFirst();
                    ID = rows.field(QStringLiteral("ID")).toLong();
                    KEN = rows.field(QStringLiteral("KEN")).toMessageText();
                }
                rows.close();
            }))
            return;
        if (count == 1)
            break;
        const QString message =
            count == 0 ? byLanguage(language, QStringLiteral("There is no selected file!"),
                                    QStringLiteral("Es gibt keinen aktuellen Datensatz!"))
                       : byLanguage(language, QStringLiteral("Only one file can be opened!"),
                                    QStringLiteral("Es kann nur ein aktueller Datensatz geöffnet werden!"));
        if (m_main.dialogs().message(message, title, MsgButtons::OkCancel, MsgIcon::Warning) != MsgResult::Ok)
            return;
    }

    WaitPointer pointer;
    mdiEINGABE* form = nullptr;
    // The form is checked too: OK in the error box lets the step count as passed, although
    // showInputWindow may have failed and form is still null.
    if (!steps.step([&] { form = showInputWindow(); }) || !form)
        return;
    m_main.processEvents();
    if (!steps.step([&] { m_main.DATENSATZANZEIGE(); }))
        return;
    // Stays false also when OEFFNEN throws and the user goes on, so a half-read sample takes the
    // same way out as one that was reported incomplete.
    bool complete = false;
    if (!steps.step([&] { complete = form->OEFFNEN(ID); }))
        return;
    m_main.processEvents();
    if (!complete) {
        // A window that misses part of the sample must not be saved over it.
        pointer.restore();
        closeInputWindow();
        // A reading stopped for the end of the program is not the user's to hear about.
        if (!m_main.environment().stopRequested())
            m_main.dialogs().message(incompleteMessage(language, KEN), title, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    steps.step([&] { enterEditing(); });
}

void EingabeCommands::mnuAUSWAHL_Click()
{
    GuardedSteps steps(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, m_main.caption(QStringLiteral("mnuAUSWAHL")),
                                                       MsgIcon::Warning, MsgButtons::OkCancel});
    showSampleList(QStringLiteral("A"));
    if (m_main.tag() != QLatin1String("OK"))
        return;
    int active = 0;
    if (!steps.step([&] {
            active = m_main.workingConnection()
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [AKT]=true"))
                         .toLong();
        }))
        return;
    if (active >= 2) {
        // A new selection of several samples starts a new multiple calculation: its record and its
        // comment go (the first row of each, as there should be only one).
        if (!steps.step([&] {
                m_main.workingConnection().execute(
                    QStringLiteral("DELETE FROM [E1] WHERE rowid IN (SELECT rowid FROM [E1] WHERE [ID]=0 LIMIT 1)"));
            }))
            return;
        if (!steps.step([&] {
                m_main.workingConnection().execute(
                    QStringLiteral("DELETE FROM [M1] WHERE rowid IN (SELECT rowid FROM [M1] WHERE [IDM]=1 LIMIT 1)"));
            }))
            return;
    }
    if (!steps.step([&] { m_main.DATENSATZANZEIGE(); }))
        return;
    m_main.setGEAENDERT(true);
}

void EingabeCommands::deleteSample(Connection& db, std::int32_t ID)
{
    // All of the sample's rows in one go, so that a sample saved later under the same number starts
    // with nothing of this one.
    Transaction transaction(db);
    for (const QString& table : SampleCopier::tables())
        db.execute(QStringLiteral("DELETE FROM [") + table + QStringLiteral("] WHERE [ID]=?"), {Variant(ID)});
    transaction.commit();
}

void EingabeCommands::mnuLOESCHEN_Click()
{
    const QString title = m_main.caption(QStringLiteral("mnuLOESCHEN"));
    GuardedSteps steps(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, title, MsgIcon::Warning, MsgButtons::OkCancel});
    showSampleList(QStringLiteral("L"));
    if (m_main.tag() != QLatin1String("OK"))
        return;
    const int language = m_main.SPRACHE();
    struct Sample
    {
        std::int32_t ID;
        QString KEN;
    };
    // Read out completely and closed before the first question, so that no record set runs over E1
    // while its rows are deleted.
    QList<Sample> samples;
    if (!steps.step([&] {
            RecordSet rows =
                m_main.workingConnection().openRecordSet(QStringLiteral("SELECT * FROM [E1] WHERE [AKT]=true"));
            for (; !rows.atEnd(); rows.moveNext())
                samples.append({std::int32_t(rows.field(QStringLiteral("ID")).toLong()),
                                rows.field(QStringLiteral("KEN")).toMessageText()});
            rows.close();
        }))
        return;
    // Each sample has its own question and its own transaction: with A, B and C, Cancel at B keeps
    // B and still asks about C, and A stays deleted.
    for (const Sample& sample : samples) {
        const QString question =
            byLanguage(language, QStringLiteral("File ") + sample.KEN + QStringLiteral(" will be deleted!"),
                       QStringLiteral("Datensatz ") + sample.KEN + QStringLiteral(" wird gelöscht!"));
        if (m_main.dialogs().message(question, title, MsgButtons::OkCancel, MsgIcon::Warning) != MsgResult::Ok)
            continue;
        if (!steps.step([&] { deleteSample(m_main.workingConnection(), sample.ID); }))
            return;
    }
    if (!steps.step([&] { m_main.DATENSATZANZEIGE(); }))
        return;
    m_main.setGEAENDERT(true);
}

// --- installation

void installEingabeCommands(frmMAIN& main)
{
    // Owned by the main window as its Qt parent, so nothing is deleted here; the handlers below
    // keep the plain pointer and rely on that lifetime.
    auto* commands = new EingabeCommands(main);
    main.setPanelCommand(Panel::SaveInput, [commands] { commands->saveInput(); });
    main.setPanelCommand(Panel::DiscardInput, [commands] { commands->discardInput(); });
    main.setQuitInputCheck([commands] { return commands->letInputGo(); });
    main.setMenuCommand(QStringLiteral("mnuNEU"), [commands] { commands->mnuNEU_Click(); });
    main.setMenuCommand(QStringLiteral("mnuOEFFNEN"), [commands] { commands->mnuOEFFNEN_Click(); });
    main.setMenuCommand(QStringLiteral("mnuAUSWAHL"), [commands] { commands->mnuAUSWAHL_Click(); });
    main.setMenuCommand(QStringLiteral("mnuLOESCHEN"), [commands] { commands->mnuLOESCHEN_Click(); });
}

} // namespace plova
