#include "FakeMainServices.h"
#include "StandInPages.h"

#include "frame/AnzeigenRules.h"
#include "frame/frmANZEIGEN.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace plova;
using namespace plova::test;

class TestAnzeigen : public QObject
{
    Q_OBJECT

private:
    // Reads a column of the current data row without a local variable. The cast is valid only if
    // the column was added as QString.
    static QString fetched(const char* column)
    {
        return *static_cast<QString*>(QTest::qData(column, QMetaType::QString));
    }

    // The fake main window unloads its dialogs when it goes; what remains is their deferred deletion.
    static void unloadDialog() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Removes the open dialog at once, so that the next showDialog builds a new one. With no
    // dialog loaded the pointer is null, and deleting that does nothing.
    static void unloadDialog(MainServices& main)
    {
        delete frmANZEIGEN::loaded(main);
        unloadDialog();
    }

    // The four real pages, loaded in an order that differs from their numbering.
    static void loadAllPages(StandInWindows& windows)
    {
        // Load index and page number differ after this: index 0 is page 3, index 1 is page 2,
        // index 2 is page 4 and index 3 is page 1. Tests that use windows.pages().at(i) depend on
        // this order.
        windows.load(QStringLiteral("mdiMSEITE2"));
        windows.load(QStringLiteral("mdiSEITE1"));
        windows.load(QStringLiteral("mdiMSEITE1"));
        windows.load(QStringLiteral("mdiESEITE1"));
    }

    static QStringList numbered(const AnzeigenRules& rules)
    {
        QStringList names;
        for (int n = 1; n <= rules.count(); ++n)
            names.append(rules.page(n)->windowName());
        return names;
    }

private slots:
    // Qt Test runs this after a test function or data row, also when a check failed. The test's
    // local objects are gone by then, so only queued deletions remain to be delivered.
    void cleanup() { unloadDialog(); }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("available");
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("English") << 1 << "Show"
                                 << "Available Pages:"
                                 << "Show Page Nr.: "
                                 << "Cancel";
        QTest::newRow("German") << 3 << "Anzeigen"
                                << "Vorhandene Seiten:"
                                << "Anzeigen: "
                                << "Abbrechen";
        QTest::newRow("other language keeps the design") << 0 << "Anzeigen"
                                                         << "Vorhandene Seiten:"
                                                         << "Anzeigen: "
                                                         << "Abbrechen";
    }

    void textsFollowTheLanguage()
    {
        QFETCH(int, language);
        FakeMainServices main;
        main.setSPRACHE(language);
        StandInWindows windows;
        frmANZEIGEN dialog(main, windows);
        QCOMPARE(dialog.windowTitle(), fetched("caption"));
        QCOMPARE(dialog.lblSEITEN(0)->text(), fetched("available"));
        QCOMPARE(dialog.lblSEITE()->text(), fetched("show"));
        QCOMPARE(dialog.cmdABBRECHEN()->text(), fetched("cancel"));
        QCOMPARE(dialog.cmdOK()->text(), QStringLiteral("OK"));
    }

    // The kind of page decides first, the load order only within a kind: mdiMSEITE2 was loaded
    // before mdiMSEITE1, so it gets 3 and the other gets 4.
    void pagesAreNumberedInputResultThenComparison()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        AnzeigenRules rules(main, windows);
        rules.load();
        QCOMPARE(rules.count(), 4);
        QCOMPARE(numbered(rules), (QStringList{"mdiESEITE1", "mdiSEITE1", "mdiMSEITE2", "mdiMSEITE1"}));
        QCOMPARE(rules.countText(), QStringLiteral("4"));
    }

    // The three numbered pages come out in the reverse of their load order, so the kind counts
    // before the load order here too. mdiAUTOSTART gets no number, and the names keep the spelling
    // they were loaded with.
    void namesMatchWithoutRegardToCase()
    {
        FakeMainServices main;
        StandInWindows windows;
        windows.load(QStringLiteral("MDIMSEITE1"));
        windows.load(QStringLiteral("mdipseite1"));
        windows.load(QStringLiteral("MdiSeite1"));
        windows.load(QStringLiteral("mdiAUTOSTART"));
        AnzeigenRules rules(main, windows);
        rules.load();
        QCOMPARE(numbered(rules), (QStringList{"MdiSeite1", "mdipseite1", "MDIMSEITE1"}));
    }

    // The proposal is the page number, not the load index: mdiESEITE1 is loaded last but proposes
    // 1, and mdiMSEITE1 at index 2 proposes 4.
    void proposesTheActivePage_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("input page") << "mdiESEITE1"
                                    << "1";
        QTest::newRow("result page") << "mdiSEITE1"
                                     << "2";
        QTest::newRow("second comparison page") << "mdiMSEITE1"
                                                << "4";
        QTest::newRow("start screen") << "mdiAUTOSTART"
                                      << "";
        QTest::newRow("input form") << "mdiEINGABE"
                                    << "";
        QTest::newRow("no child window") << ""
                                         << "";
    }

    void proposesTheActivePage()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        windows.setActiveWindowName(fetched("active"));
        frmANZEIGEN dialog(main, windows);
        QCOMPARE(dialog.txtSEITE()->text(), fetched("proposed"));
        QCOMPARE(dialog.lblSEITEN(1)->text(), QStringLiteral("4"));
    }

    // The lower bound wins over the upper one: with no pages, 5 exceeds the count of 0, yet the
    // result is 1. With four pages 9 becomes 4 and -3 becomes 1.
    void leavingTheBoxCorrectsTheNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("corrected");
        QTest::newRow("within range") << "3" << 4 << "3";
        QTest::newRow("the last page") << "4" << 4 << "4";
        QTest::newRow("too large becomes the count") << "9" << 4 << "4";
        QTest::newRow("zero becomes 1") << "0" << 4 << "1";
        QTest::newRow("empty becomes 1") << "" << 4 << "1";
        QTest::newRow("a letter becomes 1") << "x" << 4 << "1";
        QTest::newRow("a sign alone becomes 1") << "-" << 4 << "1";
        QTest::newRow("negative becomes 1") << "-3" << 4 << "1";
        QTest::newRow("no page: 1") << "5" << 0 << "1";
        QTest::newRow("no page, empty: 1") << "" << 0 << "1";
    }

    void leavingTheBoxCorrectsTheNumber()
    {
        QFETCH(int, count);
        QCOMPARE(AnzeigenRules::correctedNumber(fetched("typed"), count), fetched("corrected"));
    }

    void leavingTheBoxInTheWindow()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        frmANZEIGEN dialog(main, windows);
        QCOMPARE(dialog.txtSEITE()->maxLength(), 1);
        QVERIFY(dialog.txtSEITE()->alignment() & Qt::AlignRight);
        dialog.txtSEITE()->setText(QStringLiteral("7"));
        // Called directly, so the result does not depend on the window system moving the focus.
        // With four pages 7 becomes 4.
        dialog.txtSEITE_LostFocus();
        QCOMPARE(dialog.txtSEITE()->text(), QStringLiteral("4"));
    }

    // OK shows the chosen page maximised and hides every other one; what the box holds goes through
    // the correction first, so a number the box still holds unchecked never hides every page.
    void okShowsExactlyTheChosenPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1: input page") << "1"
                                       << "mdiESEITE1";
        QTest::newRow("2: result page") << "2"
                                        << "mdiSEITE1";
        QTest::newRow("3: first comparison page in load order") << "3"
                                                                << "mdiMSEITE2";
        QTest::newRow("4") << "4"
                           << "mdiMSEITE1";
        QTest::newRow("too large: the last page") << "9"
                                                  << "mdiMSEITE1";
        QTest::newRow("zero: the first page") << "0"
                                              << "mdiESEITE1";
        QTest::newRow("empty: the first page") << ""
                                               << "mdiESEITE1";
    }

    void okShowsExactlyTheChosenPage()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        AnzeigenRules rules(main, windows);
        rules.load();
        // ok gets the raw text, so it has to correct 9 to 4 itself; otherwise no page would match
        // the number.
        rules.ok(fetched("typed"));

        const QString shown = fetched("shown");
        for (StandInPage* page : windows.pages()) {
            if (page->windowName() == shown) {
                // The record must hold these two calls in this order and nothing else, so a page
                // that is hidden first and then shown fails as well.
                QCOMPARE(page->calls(), (QStringList{"maximize", "show"}));
                QVERIFY(page->shownMaximized());
            } else {
                QCOMPARE(page->calls(), QStringList{"hide"});
            }
        }
    }

    // Without pages the dialog still opens and closes. Leaving the box gives 1 although there is
    // no page 1, so OK has to cope with a number that has no page.
    void okWithoutPagesDoesNothing()
    {
        FakeMainServices main;
        StandInWindows windows;
        windows.setActiveWindowName(QStringLiteral("mdiAUTOSTART"));
        frmANZEIGEN& dialog = frmANZEIGEN::showDialog(main, windows, nullptr);
        QCOMPARE(dialog.lblSEITEN(1)->text(), QStringLiteral("0"));
        QCOMPARE(dialog.txtSEITE()->text(), QString());
        dialog.txtSEITE_LostFocus();
        QCOMPARE(dialog.txtSEITE()->text(), QStringLiteral("1"));
        // 0 reports that no page was shown.
        QCOMPARE(dialog.rules().ok(dialog.txtSEITE()->text()), 0);
        dialog.cmdOK()->click();
        // No event loop runs between the steps of the test, so the deletion queued by closing is
        // delivered by hand; before that, loaded() could still find the dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmANZEIGEN::loaded(main));
    }

    void aPageUnloadedMeanwhileIsNotTouched()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        AnzeigenRules rules(main, windows);
        rules.load();
        StandInPage* result = windows.pages().at(1);
        QCOMPARE(result->windowName(), QStringLiteral("mdiSEITE1"));
        // The numbers stay as load() gave them: 2 still stands for the missing mdiSEITE1 and does
        // not pass to the next page.
        windows.unload(result);

        // The chosen page is gone: nothing is hidden, the user keeps what he sees.
        QCOMPARE(rules.ok(QStringLiteral("2")), 0);
        for (StandInPage* page : windows.pages())
            QVERIFY(page->calls().isEmpty());

        // Another page is gone: the chosen one is shown, the remaining others hidden.
        QCOMPARE(rules.ok(QStringLiteral("1")), 1);
        // The unload moved the later pages up by one, so mdiMSEITE1 is now at index 1 and
        // mdiESEITE1 at index 2.
        QCOMPARE(windows.pages().at(2)->windowName(), QStringLiteral("mdiESEITE1"));
        QCOMPARE(windows.pages().at(2)->calls(), (QStringList{"maximize", "show"}));
        QCOMPARE(windows.pages().at(0)->calls(), QStringList{"hide"});
        QCOMPARE(windows.pages().at(1)->calls(), QStringList{"hide"});
    }

    void okInTheWindowShowsThePageAndUnloads()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        windows.setActiveWindowName(QStringLiteral("mdiMSEITE1"));
        frmANZEIGEN& dialog = frmANZEIGEN::showDialog(main, windows, nullptr);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.isModal());
        QCOMPARE(dialog.txtSEITE()->text(), QStringLiteral("4"));
        dialog.txtSEITE()->setText(QStringLiteral("2"));
        QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The dialog reference is dead from here on, so the remaining checks ask only the window
        // list.
        QVERIFY(!frmANZEIGEN::loaded(main));
        QCOMPARE(windows.pages().at(1)->calls(), (QStringList{"maximize", "show"}));
        QCOMPARE(windows.pages().at(0)->calls(), QStringList{"hide"});
    }

    void cancelAndEscapeChangeNoPage()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        frmANZEIGEN* dialog = &frmANZEIGEN::showDialog(main, windows, nullptr);
        // A valid number is entered first, so a Cancel that acted like OK would leave calls on the
        // pages and fail the last check.
        dialog->txtSEITE()->setText(QStringLiteral("3"));
        QTest::mouseClick(dialog->cmdABBRECHEN(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmANZEIGEN::loaded(main));

        dialog = &frmANZEIGEN::showDialog(main, windows, nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmANZEIGEN::loaded(main));
        for (StandInPage* page : windows.pages())
            QVERIFY(page->calls().isEmpty());
    }

    // Enter in the number box is OK; Enter on the cancel button is Cancel.
    void enterPressesTheFocusedButtonOrOk_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Enter in the number box") << "txtSEITE" << true;
        QTest::newRow("Enter on the cancel button") << "cmdABBRECHEN" << false;
    }

    void enterPressesTheFocusedButtonOrOk()
    {
        QFETCH(QString, target);
        QFETCH(bool, shown);
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        frmANZEIGEN& dialog = frmANZEIGEN::showDialog(main, windows, nullptr);
        dialog.txtSEITE()->setText(QStringLiteral("2"));
        QWidget* widget = dialog.findChild<QWidget*>(target);
        QVERIFY(widget);
        QTest::keyClick(widget, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmANZEIGEN::loaded(main));
        // Index 1 is mdiSEITE1, which is page 2, and index 0 is mdiMSEITE2. After Cancel both
        // records must be empty.
        QCOMPARE(windows.pages().at(1)->calls(), shown ? (QStringList{"maximize", "show"}) : QStringList());
        QCOMPARE(windows.pages().at(0)->calls(), shown ? QStringList{"hide"} : QStringList());
    }

    // Showing it again while it is open only brings it forward: the list stays as it was loaded.
    void showingAgainKeepsTheLoadedList()
    {
        FakeMainServices main;
        StandInWindows windows;
        windows.load(QStringLiteral("mdiSEITE1"));
        frmANZEIGEN& first = frmANZEIGEN::showDialog(main, windows, nullptr);
        // This page would raise the count to 2 if the list were read again, so the count of 1
        // below shows that it was not.
        windows.load(QStringLiteral("mdiESEITE1"));
        frmANZEIGEN& second = frmANZEIGEN::showDialog(main, windows, nullptr);
        QCOMPARE(&first, &second);
        QCOMPARE(second.rules().count(), 1);
        // Both references are invalid after this. The next call builds a new dialog, which finds
        // both pages.
        unloadDialog(main);
        QCOMPARE(frmANZEIGEN::showDialog(main, windows, nullptr).rules().count(), 2);
    }

    void activationSelectsTheNumber()
    {
        FakeMainServices main;
        StandInWindows windows;
        loadAllPages(windows);
        windows.setActiveWindowName(QStringLiteral("mdiSEITE1"));
        frmANZEIGEN& dialog = frmANZEIGEN::showDialog(main, windows, nullptr);
        // mdiSEITE1 is page 2, so the box holds 2. With the text selected, typing a digit replaces
        // it, although the box takes only one character.
        dialog.Form_Activate();
        QCOMPARE(dialog.txtSEITE()->selectedText(), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestAnzeigen)
#include "tst_anzeigen.moc"
