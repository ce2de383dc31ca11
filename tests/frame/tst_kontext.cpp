#include "FakeMainServices.h"
#include "StandInPages.h"

#include "frame/KontextRules.h"
#include "frame/frmKONTEXT.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// Colour dialogs that behave towards the window that opens them as real ones do: the box takes
// the activation while it is open and gives it up when it closes.
class ModalColourDialogs : public ScriptedDialogService
{
public:
    // Opens a real box around the scripted answer, so that the calling dialog loses the activation
    // and gets it back as it would in use. The wait runs the event loop, which lets the change of
    // activation be delivered before the answer is taken from the queue of the base class.
    std::optional<qint32> chooseColor(qint32 initial, const QString& title = {}) override
    {
        QDialog box;
        box.setModal(true);
        box.show();
        box.activateWindow();
        // Kept in a field because QVERIFY leaves its function with a plain return, which a
        // function with a result cannot have. The test checks it afterwards.
        activated = QTest::qWaitForWindowActive(&box);
        const std::optional<qint32> answer = ScriptedDialogService::chooseColor(initial, title);
        // The box goes only after the answer has been taken and before the caller goes on with it,
        // so the colour is stored after the box has given up the activation.
        box.hide();
        return answer;
    }

    // Tells about the last call only. It stays false when no colour dialog was opened, or when the
    // box did not become active before the wait ran out.
    bool activated = false;
};

// Hands out the activating colour dialogs in place of the plain scripted ones. Answers therefore
// have to be queued on colours, as the test that uses this class does.
class MainWithModalColourDialogs : public FakeMainServices
{
public:
    DialogService& dialogs() override { return colours; }
    ModalColourDialogs colours;
};

} // namespace

// QTest runs each private slot as a test of its own. A slot whose name ends in _data only fills
// the table for the slot of the same name without that ending, which then runs once per row and
// reads its row with QFETCH.
class TestKontext : public QObject
{
    Q_OBJECT

private:
    // The fake main window unloads its dialogs when it goes; what remains is their deferred deletion.
    static void unloadDialog() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Deferred deletions normally wait until control is back in the event loop, which does not
    // happen in the middle of a test. The null receiver delivers them for all objects at once.
    // Afterwards the tests ask frmKONTEXT::loaded() instead of using the reference they hold,
    // since a closed dialog may be gone by then.
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    // Runs after every test and every data row, when the locals of the test, the fake main window
    // among them, are already destroyed. No pending deletion is carried into the next row.
    void cleanup() { unloadDialog(); }

    // At most one dialog per main window, and it goes with its main window.
    void eachMainWindowLoadsItsOwnDialog()
    {
        // Held by pointer so that this main window can be destroyed in the middle of the test
        // while the second one lives on.
        auto first = std::make_unique<FakeMainServices>();
        FakeMainServices second;
        // QPointer turns null when the object is destroyed, which tells a deleted dialog from one
        // that is merely hidden.
        QPointer<frmKONTEXT> firstDialog = &frmKONTEXT::load(*first, nullptr);
        QCOMPARE(&frmKONTEXT::load(*first, nullptr), firstDialog.data());
        frmKONTEXT& secondDialog = frmKONTEXT::load(second, nullptr);
        QVERIFY(&secondDialog != firstDialog.data());
        // No deletions are flushed after this: the dialog has to be gone by the time the
        // destructor of its main window returns.
        first.reset();
        QVERIFY(firstDialog.isNull());
        QCOMPARE(frmKONTEXT::loaded(second), &secondDialog);
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        // The texts stand in the order in which the test collects them: window title, group title,
        // the two colour buttons, the two check boxes, Cancel. The comparison is exact, so the
        // trailing blanks of the English check box texts count.
        QTest::newRow("English")
            << 1
            << QStringList{"context menue of page",    "page layout",          "color of page", "color of pictureboxes",
                           "draw head and foot line ", "draw page numbering ", "Cancel"};
        const QStringList german{"Kontextmenü Seite",
                                 "Seitenlayout",
                                 "Seitenfarbe",
                                 "Pictureboxfarben",
                                 "Kopf / Fußzeile darstellen",
                                 "Seitennummerierung darstellen",
                                 "Abbrechen"};
        QTest::newRow("German") << 3 << german;
        // Language 0 is neither of the two above and expects the very same list as German.
        QTest::newRow("other language keeps the design") << 0 << german;
    }

    // Uses load() alone, so the texts have to be right without a page and before the dialog is
    // shown.
    void textsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        FakeMainServices main;
        main.setSPRACHE(language);
        frmKONTEXT& dialog = frmKONTEXT::load(main, nullptr);
        const QStringList shown{dialog.windowTitle(),         dialog.fraSKALEN()->title(), dialog.cmdFARBEN(0)->text(),
                                dialog.cmdFARBEN(1)->text(),  dialog.chkBOKF()->text(),    dialog.chkBOKFS()->text(),
                                dialog.cmdABBRECHEN()->text()};
        QCOMPARE(shown, texts);
        // The same in every row, so it is kept out of the table.
        QCOMPARE(dialog.cmdOK()->text(), QStringLiteral("OK"));

        // The colour dialogs carry the buttons' texts as titles.
        main.scripted().queueColor(std::nullopt);
        dialog.cmdFARBEN_Click(1);
        QCOMPARE(main.scripted().colorRequests().size(), 1);
    }

    // The page's switches reach the boxes when the dialog becomes active, through the header/footer
    // rule: with the header and footer off the page-number box is disabled, and shows the page's
    // page-number switch all the same.
    void activationShowsThePageSwitches_data()
    {
        QTest::addColumn<bool>("HBOKF");
        QTest::addColumn<bool>("HBOKFS");
        // Follows HBOKF alone; the value of HBOKFS makes no difference to it.
        QTest::addColumn<bool>("pageNumberEnabled");
        QTest::newRow("both on") << true << true << true;
        QTest::newRow("header/footer on, page number off") << true << false << true;
        // The row that tells filling from clicking: the page-number box is ticked and disabled at
        // once. Had a click switched the header and footer off, the box would have been cleared as
        // well, see headerFooterRule().
        QTest::newRow("header/footer off, page number on") << false << true << false;
        QTest::newRow("both off") << false << false << false;
    }

    void activationShowsThePageSwitches()
    {
        QFETCH(bool, HBOKF);
        QFETCH(bool, HBOKFS);
        QFETCH(bool, pageNumberEnabled);
        FakeMainServices main;
        QWidget mainWindow;
        // Set before showFor(), because the dialog is expected to have this window as its parent.
        main.scripted().setParentWindow(&mainWindow);
        // Declared after mainWindow and so destroyed before it. A Qt parent deletes the children
        // it still has, which must not happen to an object on the stack.
        StandInPage page(QStringLiteral("mdiSEITE1"), &mainWindow);
        page.setSwitches(HBOKF, HBOKFS);
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        // The tags hold the switches as the texts "1" and "0". They are compared besides the
        // boxes, so that the rules and the widgets cannot drift apart unnoticed.
        QCOMPARE(dialog.rules().BOKFTag(), HBOKF ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(dialog.rules().BOKFSTag(), HBOKFS ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(dialog.chkBOKF()->isChecked(), HBOKF);
        QCOMPARE(dialog.chkBOKFS()->isChecked(), HBOKFS);
        QCOMPARE(dialog.chkBOKFS()->isEnabled(), pageNumberEnabled);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.isModal());
        // A window of its own, owned by the main window.
        QVERIFY(dialog.isWindow());
        QCOMPARE(dialog.parentWidget(), &mainWindow);
    }

    // Starts from a page whose switches are left as they are, and relies on both being on. click()
    // toggles a box and runs its handler just as the user's click would. Unticking header and
    // footer clears and disables the page number; ticking it again ticks and enables it.
    void headerFooterRule()
    {
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiESEITE1"));
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        QVERIFY(dialog.chkBOKFS()->isEnabled());

        dialog.chkBOKF()->click();
        QVERIFY(!dialog.chkBOKF()->isChecked());
        QVERIFY(!dialog.chkBOKFS()->isChecked());
        QVERIFY(!dialog.chkBOKFS()->isEnabled());

        dialog.chkBOKF()->click();
        QVERIFY(dialog.chkBOKF()->isChecked());
        QVERIFY(dialog.chkBOKFS()->isChecked());
        QVERIFY(dialog.chkBOKFS()->isEnabled());

        // Unticking only the page number leaves the header/footer box alone.
        dialog.chkBOKFS()->click();
        QVERIFY(dialog.chkBOKF()->isChecked());
        QVERIFY(!dialog.rules().BOKFS());
    }

    // Two clicks on the header/footer box do not lead back to the start. The page has on/off; the
    // first click gives off/off and the second on/on, because ticking the header always ticks the
    // page number too. Only a new activation brings back the page's on/off.
    void activationStartsAgainFromThePage()
    {
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiMSEITE1"));
        page.setSwitches(true, false);
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        dialog.chkBOKF()->click();
        dialog.chkBOKF()->click();
        QVERIFY(dialog.chkBOKFS()->isChecked());

        // Called directly, so this test does not depend on the window system handing over the
        // activation.
        dialog.Form_Activate();
        QVERIFY(dialog.chkBOKF()->isChecked());
        QVERIFY(!dialog.chkBOKFS()->isChecked());
        QVERIFY(dialog.chkBOKFS()->isEnabled());
    }

    // Coming back from another window starts again from the page's values; coming back from the
    // dialog's own colour dialog keeps what the user has set so far.
    void reactivationAfterAnotherWindow_data()
    {
        QTest::addColumn<bool>("colourDialog");
        // The state expected after the return: true means the untick was dropped for the page's
        // value, false means it was kept.
        QTest::addColumn<bool>("HBOKF");
        QTest::newRow("another window of the program") << false << true;
        QTest::newRow("the colour dialog") << true << false;
    }

    void reactivationAfterAnotherWindow()
    {
        QFETCH(bool, colourDialog);
        MainWithModalColourDialogs main;
        StandInPage page(QStringLiteral("mdiSEITE1"));
        page.setColors(0x00C0C0C0, 0x00FFFFFF);
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        // The first activation has to be over before the click below. If it came later, it would
        // fill the boxes from the page again and undo the untick.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.chkBOKF()->click();
        QVERIFY(!dialog.chkBOKFS()->isEnabled());

        // Declared outside the branch because it has to stay open until the dialog is activated
        // again. Destroyed at the end of the branch, it would give up the activation by itself.
        QWidget other;
        if (colourDialog) {
            main.colours.queueColor(0x00123456);
            dialog.cmdFARBEN(0)->click();
            // Without this check the row could pass although the dialog had never lost the
            // activation.
            QVERIFY(main.colours.activated);
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        QFETCH(bool, HBOKF);
        QCOMPARE(dialog.chkBOKF()->isChecked(), HBOKF);
        QCOMPARE(dialog.chkBOKFS()->isEnabled(), HBOKF);
        dialog.cmdOK()->click();
        processDeletes();
        QCOMPARE(page.kontextCalls().size(), 1);
        QCOMPARE(page.kontextCalls().first().HBOKF, HBOKF);
        // Colour button 0 sets FARBEMDI. In the other row it is not pressed, so the page's own
        // colour comes back.
        QCOMPARE(page.kontextCalls().first().FARBEMDI, colourDialog ? qint32(0x00123456) : qint32(0x00C0C0C0));
    }

    void okHandsTheSettingsToThePage_data()
    {
        QTest::addColumn<bool>("untickHeaderFooter");
        QTest::addColumn<bool>("untickPageNumber");
        QTest::addColumn<std::optional<qint32>>("pageColor");
        QTest::addColumn<std::optional<qint32>>("pictureColor");
        QTest::addColumn<bool>("HBOKF");
        QTest::addColumn<bool>("HBOKFS");
        QTest::addColumn<qint32>("FARBEMDI");
        QTest::addColumn<qint32>("FARBEPIC");
        // An empty answer stands for a cancelled colour dialog, after which the page's own colour
        // is expected.
        const std::optional<qint32> cancelled;
        QTest::newRow("nothing changed, colour dialogs cancelled")
            << false << false << cancelled << cancelled << true << true << qint32(0x00C0C0C0) << qint32(0x00FFFFFF);
        QTest::newRow("new colours") << false << false << std::optional<qint32>(0x000000FF)
                                     << std::optional<qint32>(0x00FF8000) << true << true << qint32(0x000000FF)
                                     << qint32(0x00FF8000);
        // Only the header/footer box is unticked, yet HBOKFS is expected off too, because the rule
        // clears it along with the header.
        QTest::newRow("header and footer off") << true << false << cancelled << std::optional<qint32>(0x0000FF00)
                                               << false << false << qint32(0x00C0C0C0) << qint32(0x0000FF00);
        QTest::newRow("page number off") << false << true << cancelled << cancelled << true << false
                                         << qint32(0x00C0C0C0) << qint32(0x00FFFFFF);
    }

    void okHandsTheSettingsToThePage()
    {
        QFETCH(bool, untickHeaderFooter);
        QFETCH(bool, untickPageNumber);
        QFETCH(std::optional<qint32>, pageColor);
        QFETCH(std::optional<qint32>, pictureColor);
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiSEITE1"));
        page.setColors(0x00C0C0C0, 0x00FFFFFF);
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);

        // Answers are used up in the order they are queued: the first goes to button 0, the page
        // colour, and the second to button 1, the picture colour.
        main.scripted().queueColor(pageColor);
        main.scripted().queueColor(pictureColor);
        dialog.cmdFARBEN(0)->click();
        dialog.cmdFARBEN(1)->click();
        // The colour dialogs open on the page's colours.
        QCOMPARE(main.scripted().colorRequests(), (QList<qint32>{0x00C0C0C0, 0x00FFFFFF}));
        if (untickHeaderFooter)
            dialog.chkBOKF()->click();
        // A disabled button ignores click(). Once the header/footer box is unticked, this click
        // would do nothing, so no row asks for both.
        if (untickPageNumber)
            dialog.chkBOKFS()->click();

        dialog.cmdOK()->click();
        processDeletes();
        QVERIFY(!frmKONTEXT::loaded(main));
        QCOMPARE(page.kontextCalls().size(), 1);
        const StandInPage::KontextCall call = page.kontextCalls().first();
        QTEST(call.HBOKF, "HBOKF");
        QTEST(call.HBOKFS, "HBOKFS");
        QTEST(call.FARBEMDI, "FARBEMDI");
        QTEST(call.FARBEPIC, "FARBEPIC");
        QVERIFY2(!main.scripted().unexpected(), qPrintable(main.scripted().unexpectedDescription()));
    }

    void aColourChosenTwiceKeepsTheLast()
    {
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiSEITE1"));
        // Two different values, so that a mix-up of the two colours would show in the requests.
        page.setColors(0x00000001, 0x00000002);
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        main.scripted().queueColor(0x00112233);
        main.scripted().queueColor(std::nullopt);
        dialog.cmdFARBEN_Click(0);
        dialog.cmdFARBEN_Click(0);
        // The second dialog opened on the colour the first one kept, and its cancel kept it.
        QCOMPARE(main.scripted().colorRequests(), (QList<qint32>{0x00000001, 0x00112233}));
        QCOMPARE(dialog.rules().color(0), qint32(0x00112233));
        // The choice for index 0 must leave index 1 at the page's value.
        QCOMPARE(dialog.rules().color(1), qint32(0x00000002));
    }

    void cancelLeavesThePageUnchanged()
    {
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiMSEITE2"));
        // A pointer, because the first dialog is closed and deleted below and the variable then
        // takes the second one.
        frmKONTEXT* dialog = &frmKONTEXT::showFor(page, main);
        // Makes a change first, so that there is something Cancel could wrongly pass on.
        dialog->chkBOKF()->click();
        dialog->cmdABBRECHEN()->click();
        processDeletes();
        QVERIFY(!frmKONTEXT::loaded(main));

        dialog = &frmKONTEXT::showFor(page, main);
        QTest::keyClick(dialog, Qt::Key_Escape);
        processDeletes();
        QVERIFY(!frmKONTEXT::loaded(main));
        // Checked once at the end, for both the button and the Escape key.
        QVERIFY(page.calls().isEmpty());
    }

    // Enter presses the button that has the focus, and OK from anywhere else; Escape is Cancel.
    void keysAnswerLikeTheButtons_data()
    {
        // The object name of the widget that gets the focus and the key.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("colourAsked");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("Enter on a check box") << "chkBOKFS" << int(Qt::Key_Return) << true << false << false;
        QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Return) << true << false << false;
        QTest::newRow("Enter on the cancel button") << "cmdABBRECHEN" << int(Qt::Key_Return) << false << false << false;
        // Qt::Key_Enter is the key of the number pad, Qt::Key_Return that of the main block; the
        // table covers both. A colour button only asks for a colour, so nothing is applied and the
        // dialog stays.
        QTest::newRow("Enter on a colour button") << "cmdFARBEN1" << int(Qt::Key_Enter) << false << true << true;
        QTest::newRow("Escape on a check box") << "chkBOKF" << int(Qt::Key_Escape) << false << false << false;
    }

    void keysAnswerLikeTheButtons()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(bool, applied);
        QFETCH(bool, colourAsked);
        QFETCH(bool, staysOpen);
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiSEITE1"));
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        if (colourAsked)
            main.scripted().queueColor(std::nullopt);
        QWidget* widget = dialog.findChild<QWidget*>(target);
        // A misspelt name in the table stops the row here instead of leading to a null pointer
        // below.
        QVERIFY(widget);
        // keyClick() delivers the key to the widget it is given; the focus is set as well because
        // the answer to Enter depends on it.
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key(key));
        processDeletes();
        QCOMPARE(page.kontextCalls().size(), applied ? 1 : 0);
        QCOMPARE(main.scripted().colorRequests().size(), colourAsked ? 1 : 0);
        QCOMPARE(frmKONTEXT::loaded(main) != nullptr, staysOpen);
        QVERIFY2(!main.scripted().unexpected(), qPrintable(main.scripted().unexpectedDescription()));
    }

    // OK applies to the page that opened the dialog, whichever window is active by then.
    void okAppliesToThePageThatOpenedIt()
    {
        FakeMainServices main;
        StandInWindows windows;
        StandInPage* input = windows.load(QStringLiteral("mdiESEITE1"));
        StandInPage* result = windows.load(QStringLiteral("mdiSEITE1"));
        // The active window is never the opener: mdiSEITE1 when the dialog opens and mdiEINGABE
        // when OK is pressed. A dialog that went by the active window would miss mdiESEITE1.
        windows.setActiveWindowName(QStringLiteral("mdiSEITE1"));
        frmKONTEXT& dialog = frmKONTEXT::showFor(*input, main);
        windows.setActiveWindowName(QStringLiteral("mdiEINGABE"));
        dialog.cmdOK()->click();
        processDeletes();
        QCOMPARE(input->kontextCalls().size(), 1);
        QVERIFY(result->calls().isEmpty());
    }

    // A click on another page refills the open dialog and makes that page the one OK applies to.
    void aSecondPageTakesTheDialogOver()
    {
        FakeMainServices main;
        StandInPage first(QStringLiteral("mdiMSEITE1"));
        StandInPage second(QStringLiteral("mdiMSEITE2"));
        // Switches and colours differ from those of the first page, so anything left over from it
        // would show.
        second.setSwitches(false, false);
        second.setColors(0x00010203, 0x00040506);
        frmKONTEXT& a = frmKONTEXT::showFor(first, main);
        frmKONTEXT& b = frmKONTEXT::showFor(second, main);
        QCOMPARE(&a, &b);
        QVERIFY(!b.chkBOKF()->isChecked());
        b.cmdOK()->click();
        processDeletes();
        QVERIFY(first.calls().isEmpty());
        QCOMPARE(second.kontextCalls().size(), 1);
        QCOMPARE(second.kontextCalls().first().FARBEMDI, qint32(0x00010203));
        QCOMPARE(second.kontextCalls().first().FARBEPIC, qint32(0x00040506));
        QCOMPARE(second.kontextCalls().first().HBOKF, false);
    }

    void okDoesNothingWhenThePageIsGone()
    {
        FakeMainServices main;
        StandInWindows windows;
        StandInPage* page = windows.load(QStringLiteral("mdiSEITE1"));
        frmKONTEXT& dialog = frmKONTEXT::showFor(*page, main);
        // Unloads the page while the dialog is still open. The dialog must notice that its opener
        // is gone, so that OK has nothing to apply to but still closes.
        windows.unload(page);
        QVERIFY(!dialog.rules().opener());
        // Asked directly first, since the click below shows only that the dialog closes, not that
        // nothing was applied.
        QVERIFY(!dialog.rules().ok());
        dialog.cmdOK()->click();
        processDeletes();
        QVERIFY(!frmKONTEXT::loaded(main));
        QVERIFY(!main.scripted().unexpected());
    }

    // A failing redraw gets the error box instead of escaping into the event loop; Cancel keeps the
    // dialog open, OK goes on and closes it.
    void aFailingRedrawShowsTheErrorBox_data()
    {
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("OK") << MsgResult::Ok << false;
        QTest::newRow("Cancel") << MsgResult::Cancel << true;
    }

    void aFailingRedrawShowsTheErrorBox()
    {
        QFETCH(MsgResult, answer);
        QFETCH(bool, staysOpen);
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiSEITE1"));
        // Throws from inside the call that OK makes to the page, so the error has to be caught on
        // the dialog's side of the click.
        page.setKontextHook([] {
            throw VbError(ErrorNumber::CannotCreateAutoRedrawImage,
                          QStringLiteral("AutoRedraw-Bild kann nicht erstellt werden"));
        });
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        // The error box opens during the click, so its answer has to be waiting already.
        main.scripted().queueMessage(answer);
        dialog.cmdOK()->click();
        processDeletes();
        QCOMPARE(main.scripted().messages().size(), 1);
        const MessageRequest box = main.scripted().lastMessage();
        // Put together from the error number, 480 here, a line break and the text of the thrown
        // error. The title below is the dialog's German window title, as no language is set in
        // this test.
        QCOMPARE(box.text, QStringLiteral("VB-Error: 480\r\nAutoRedraw-Bild kann nicht erstellt werden"));
        QCOMPARE(box.title, QStringLiteral("Kontextmenü Seite"));
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(frmKONTEXT::loaded(main) != nullptr, staysOpen);
    }

    // Converts millimetres to pixels as dpi / 25.4, with separate values across and down. At 96
    // dpi, 20 mm are about 75.6 pixels and 35 mm about 132.3. A window stands on whole pixels,
    // hence the tolerance of one.
    void isPlacedAt20And35Millimetres()
    {
        FakeMainServices main;
        StandInPage page(QStringLiteral("mdiSEITE1"));
        frmKONTEXT& dialog = frmKONTEXT::showFor(page, main);
        const double pxPerMm = dialog.logicalDpiX() / 25.4;
        // Positions count from the corner of the dialog's own screen, which need not lie at 0,0
        // when there are several.
        const QPoint origin = dialog.screen()->geometry().topLeft();
        QVERIFY(qAbs(dialog.pos().x() - origin.x() - 20 * pxPerMm) <= 1.0);
        QVERIFY(qAbs(dialog.pos().y() - origin.y() - 35 * dialog.logicalDpiY() / 25.4) <= 1.0);
    }
};

// Creates the application object that widgets need and runs the slots. The moc output is included
// below because a class with Q_OBJECT that is declared in a .cpp file has no header through which
// its meta-object code could be built.
QTEST_MAIN(TestKontext)
#include "tst_kontext.moc"
