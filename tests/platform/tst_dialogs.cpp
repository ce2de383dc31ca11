/*
 * Tests two dialog services: a scripted one that answers from queued values and records what it
 * was asked, and one that shows real Qt dialogs. A real dialog blocks its caller, so those tests
 * first register an action with whenModal and then make the call. The action runs inside the
 * dialog's event loop, copies what it sees into local variables of the test and closes the dialog.
 * The expectations on these values follow once the call has returned.
 */
#include "platform/QtDialogService.h"
#include "platform/ScriptedDialogService.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>

using namespace plova;

namespace {

// Acts on the modal dialog once it is up, so the test never waits on a person.
void whenModal(std::function<void(QWidget*)> action)
{
    // The function schedules itself again after whenModal has returned, so it lives behind a
    // shared pointer and not on the stack.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        // Looks again after 10 ms while no modal widget is up. Once one is found the action runs a
        // single time, since nothing is scheduled after it.
        if (QWidget* modal = QApplication::activeModalWidget())
            action(modal);
        else
            QTimer::singleShot(10, *poll);
    };
    // A timer fires only in a running event loop, so the caller gets to open its dialog first.
    // This is why whenModal has to come before the blocking call.
    QTimer::singleShot(0, *poll);
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The scripted service answers in order, records every box and flags what nobody expected.
    void scriptedAnswersFromTheQueue()
    {
        ScriptedDialogService dialogs;
        dialogs.queueMessages({MsgResult::Yes, MsgResult::Cancel});
        dialogs.queueInput(QStringLiteral("P-12-1"));
        // An empty optional queues a cancelled input box. That is an answer too and differs from
        // an empty queue, which would raise the unexpected flag.
        dialogs.queueInput(std::nullopt);

        QCOMPARE(
            dialogs.message("Soll die Datei komprimiert werden?", "&Speichern", MsgButtons::YesNo, MsgIcon::Question),
            MsgResult::Yes);
        QCOMPARE(dialogs.message("Zweite", "PLOVA", MsgButtons::OkCancel, MsgIcon::Warning), MsgResult::Cancel);
        QCOMPARE(dialogs.input({"Dateiname:", "Bildschirmkopie", "P-12"}), std::optional<QString>("P-12-1"));
        QCOMPARE(dialogs.input({"Dateiname:", "Bildschirmkopie", "P-12"}), std::optional<QString>());

        QVERIFY2(!dialogs.unexpected(), qPrintable(dialogs.unexpectedDescription()));
        // Two message answers and two inputs were queued and four boxes shown, so nothing may be
        // left over.
        QCOMPARE(dialogs.pendingAnswers(), 0);
        QCOMPARE(dialogs.messages().size(), 2);
        QCOMPARE(dialogs.messages().at(0).title, QStringLiteral("&Speichern"));
        QCOMPARE(dialogs.messages().at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.messages().at(0).icon, MsgIcon::Question);
        // The cancelled input was recorded like the answered one, with the default text it was
        // offered.
        QCOMPARE(dialogs.inputs().at(1).defaultText, QStringLiteral("P-12"));
    }

    void scriptedUnexpectedBox_data()
    {
        // The enums travel through the table as int and are cast back in the test, so they need
        // not be known to Qt's meta-type system.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("Ok") << int(MsgButtons::Ok) << int(MsgResult::Ok);
        QTest::newRow("OkCancel") << int(MsgButtons::OkCancel) << int(MsgResult::Cancel);
        QTest::newRow("YesNo") << int(MsgButtons::YesNo) << int(MsgResult::No);
        // With nothing queued the box gets its most cautious button: Cancel where there is one,
        // otherwise No, otherwise Ok. Here Cancel wins over No.
        QTest::newRow("YesNoCancel") << int(MsgButtons::YesNoCancel) << int(MsgResult::Cancel);
    }

    void scriptedUnexpectedBox()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        ScriptedDialogService dialogs;
        // The call still returns an answer, so the code that asked can run on; the test learns of
        // the box from the flag and the description, which holds both text and title.
        QCOMPARE(dialogs.message("Datensatz löschen?", "Löschen", MsgButtons(buttons)), MsgResult(answer));
        QVERIFY(dialogs.unexpected());
        QVERIFY(dialogs.unexpectedDescription().contains(QStringLiteral("Datensatz löschen?")));
        QVERIFY(dialogs.unexpectedDescription().contains(QStringLiteral("Löschen")));
    }

    void scriptedAnswerTheBoxDoesNotOffer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("offered");
        QTest::newRow("Yes to OK only") << int(MsgButtons::Ok) << int(MsgResult::Yes) << false;
        QTest::newRow("Cancel to OK only") << int(MsgButtons::Ok) << int(MsgResult::Cancel) << false;
        QTest::newRow("No to OK/Cancel") << int(MsgButtons::OkCancel) << int(MsgResult::No) << false;
        QTest::newRow("Cancel to Yes/No") << int(MsgButtons::YesNo) << int(MsgResult::Cancel) << false;
        QTest::newRow("OK to Yes/No/Cancel") << int(MsgButtons::YesNoCancel) << int(MsgResult::Ok) << false;
        QTest::newRow("Cancel to Yes/No/Cancel") << int(MsgButtons::YesNoCancel) << int(MsgResult::Cancel) << true;
        QTest::newRow("OK to OK only") << int(MsgButtons::Ok) << int(MsgResult::Ok) << true;
    }

    void scriptedAnswerTheBoxDoesNotOffer()
    {
        // A test that queued Yes for what turned out to be an OK box has met another box than it expected.
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QFETCH(bool, offered);
        ScriptedDialogService dialogs;
        dialogs.queueMessage(MsgResult(answer));
        // The queued answer is handed out even if the box has no such button. No queued for an
        // OK/Cancel box comes back as No, but the box is flagged as unexpected.
        QCOMPARE(dialogs.message("Speichern?", "PLOVA", MsgButtons(buttons)), MsgResult(answer));
        QCOMPARE(dialogs.unexpected(), !offered);
        if (!offered)
            QVERIFY(dialogs.unexpectedDescription().contains(QStringLiteral("Speichern?")));
    }

    void scriptedUnexpectedThrowsWhenAsked()
    {
        ScriptedDialogService dialogs;
        // Turns the flag into an exception at the moment of the call. It covers message boxes and
        // the other dialogs alike, as the colour dialog shows.
        dialogs.setThrowOnUnexpected(true);
        QVERIFY_THROWS_EXCEPTION(ScriptedDialogService::UnexpectedBox, dialogs.message("x", "y"));
        QVERIFY_THROWS_EXCEPTION(ScriptedDialogService::UnexpectedBox, dialogs.chooseColor(0));
    }

    void scriptedPrinterAndFiles()
    {
        ScriptedDialogService dialogs;
        // An accepted dialog with pages 2 to 3: choosePrinter returns true, clears allPages and
        // puts the two numbers into the request.
        dialogs.queuePrinter({true, 2, 3});
        // Accepts the request as proposed, so all pages stay chosen and the range remains 1 to 4.
        dialogs.queuePrinterPreset();
        dialogs.queuePrinterCancel();
        dialogs.queueSaveFile(QStringLiteral("/tmp/a.bmp"));
        dialogs.queueColor(0x0000FF);

        // The first two numbers are the lowest and highest page the dialog allows, the next two
        // the proposed range.
        PrintRequest request{1, 4, 1, 4};
        QVERIFY(dialogs.choosePrinter(request));
        QVERIFY(!request.allPages);
        QCOMPARE(request.fromPage, 2);
        QCOMPARE(request.toPage, 3);
        PrintRequest preset{1, 4, 1, 4};
        QVERIFY(dialogs.choosePrinter(preset));
        QVERIFY(preset.allPages);
        QCOMPARE(preset.toPage, 4);
        QVERIFY(!dialogs.choosePrinter(request));
        QCOMPARE(dialogs.chooseSaveFile({}), std::optional<QString>("/tmp/a.bmp"));
        QCOMPARE(dialogs.chooseColor(0xFFFFFF), std::optional<qint32>(0x0000FF));
        // The cancelled printer dialog counts as well, so three calls leave three records.
        QCOMPARE(dialogs.printRequests().size(), 3);
        // No answer was queued for this dialog, so it returns nothing and raises the flag. It
        // comes last because the flag tells that something was unexpected, not which of the calls
        // above it was.
        QVERIFY(!dialogs.chooseOpenFile({}).has_value());
        QVERIFY(dialogs.unexpected());
    }

    // The real message box: buttons, icon, title, default button and the Help button.
    void qtMessageBox_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        // Zero stands for no help topic; the row with 34 expects a Help button beside the usual
        // ones.
        QTest::addColumn<int>("helpContext");
        QTest::addColumn<QList<int>>("expectedButtons");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("expectedDefault");
        QTest::newRow("error box") << int(MsgButtons::OkCancel) << int(MsgIcon::Warning) << 0 << 0
                                   << QList<int>{QMessageBox::Ok, QMessageBox::Cancel} << int(QMessageBox::Warning)
                                   << int(QMessageBox::Ok);
        QTest::newRow("compact question") << int(MsgButtons::YesNo) << int(MsgIcon::Question) << 0 << 34
                                          << QList<int>{QMessageBox::Yes, QMessageBox::No, QMessageBox::Help}
                                          << int(QMessageBox::Question) << int(QMessageBox::Yes);
        // The default button is counted from 0 in the order Yes, No, Cancel, so 2 means Cancel.
        // The rows with 0 expect the first button, Ok or Yes.
        QTest::newRow("close question") << int(MsgButtons::YesNoCancel) << int(MsgIcon::Question) << 2 << 0
                                        << QList<int>{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}
                                        << int(QMessageBox::Question) << int(QMessageBox::Cancel);
        QTest::newRow("fatal") << int(MsgButtons::Ok) << int(MsgIcon::Information) << 0 << 0
                               << QList<int>{QMessageBox::Ok} << int(QMessageBox::Information) << int(QMessageBox::Ok);
    }

    void qtMessageBox()
    {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(int, helpContext);
        QFETCH(QList<int>, expectedButtons);
        QFETCH(int, expectedIcon);
        QFETCH(int, expectedDefault);

        QtDialogService dialogs;
        MessageRequest request;
        // The text has a CR LF line break; the box has to show a plain LF, which the comparison
        // with the shown text checks.
        request.text = QStringLiteral("VB-Error: 13\r\nTypen unverträglich");
        request.title = QStringLiteral("Bild 11");
        request.buttons = MsgButtons(buttons);
        request.icon = MsgIcon(icon);
        request.defaultButton = defaultButton;
        request.helpContext = helpContext;
        request.helpFile = QStringLiteral("/nonexistent/PLOVA.HLP");

        // The action fills these by reference, which works because message() does not return
        // before the box is closed. The -1 values match no expected icon or button, so an action
        // that never ran would be noticed.
        QList<int> shownButtons;
        int shownIcon = -1;
        int shownDefault = -1;
        QString shownTitle;
        QString shownText;
        int helpClicks = 0;
        whenModal([&](QWidget* widget) {
            // A failed QVERIFY inside the action leaves the lambda, not the test slot around it.
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            if (helpContext && helpClicks == 0) {
                // Help leaves the question open.
                ++helpClicks;
                box->button(QMessageBox::Help)->click();
                // The click on Help must not answer the question, so a second action looks for the
                // box that is still open and gives the real answer with the first expected button.
                whenModal([&](QWidget* again) {
                    auto* b = qobject_cast<QMessageBox*>(again);
                    b->button(QMessageBox::StandardButton(expectedButtons.first()))->click();
                });
                return;
            }
            for (QAbstractButton* button : box->buttons())
                shownButtons << int(box->standardButton(button));
            shownIcon = int(box->icon());
            shownDefault = int(box->standardButton(box->defaultButton()));
            shownTitle = box->windowTitle();
            shownText = box->text();
            // The first expected button is Ok or Yes, in line with firstAnswer below. It is
            // clicked last, after the state of the box has been read.
            box->button(QMessageBox::StandardButton(expectedButtons.first()))->click();
        });
        const MsgResult result = dialogs.message(request);
        // The help path leaves the action before it reads the box, so the shown values keep their
        // start values and are not compared.
        if (helpContext) {
            QCOMPARE(helpClicks, 1);
        } else {
            // The box need not list its buttons in the order of the table, so both lists are
            // sorted. This has to wait until the box is closed, since the action clicks the first
            // expected button.
            std::sort(shownButtons.begin(), shownButtons.end());
            std::sort(expectedButtons.begin(), expectedButtons.end());
            QCOMPARE(shownButtons, expectedButtons);
            QCOMPARE(shownIcon, expectedIcon);
            QCOMPARE(shownDefault, expectedDefault);
            QCOMPARE(shownTitle, request.title);
            QCOMPARE(shownText, QStringLiteral("VB-Error: 13\nTypen unverträglich"));
        }
        const MsgResult firstAnswer = buttons == int(MsgButtons::YesNo) || buttons == int(MsgButtons::YesNoCancel)
                                          ? MsgResult::Yes
                                          : MsgResult::Ok;
        QCOMPARE(result, firstAnswer);
    }

    void qtMessageBoxHasHelpButtonOnlyWithContext()
    {
        QtDialogService dialogs;
        MessageRequest request;
        request.text = QStringLiteral("Datenbank hat 12 MB erreicht! \r\nSoll die Datei komprimiert werden?");
        request.buttons = MsgButtons::YesNo;
        request.helpContext = 34;
        bool hasHelp = false;
        whenModal([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            hasHelp = box->button(QMessageBox::Help) != nullptr;
            // Clicking the second button and not the first shows that the result follows the
            // click.
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(dialogs.message(request), MsgResult::No);
        QVERIFY(hasHelp);
    }

    // A Yes/No question is answered, never dismissed: Escape and a close request (the box's close
    // button, the window manager's close) leave it open until a button answers it. A box with Cancel
    // takes both as Cancel, a box with OK alone as OK.
    void qtMessageBoxWithoutAnAnswer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("helpContext");
        QTest::addColumn<bool>("escape"); // otherwise a close request
        QTest::addColumn<bool>("staysOpen");
        // In the Yes/No rows the Yes comes from the test's own click on the box that stayed open,
        // not from Escape or the close request.
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes/No, Escape") << int(MsgButtons::YesNo) << 0 << true << true << int(MsgResult::Yes);
        QTest::newRow("Yes/No, close request") << int(MsgButtons::YesNo) << 0 << false << true << int(MsgResult::Yes);
        QTest::newRow("Yes/No with help, Escape")
            << int(MsgButtons::YesNo) << 34 << true << true << int(MsgResult::Yes);
        QTest::newRow("Yes/No with help, close request")
            << int(MsgButtons::YesNo) << 34 << false << true << int(MsgResult::Yes);
        QTest::newRow("Yes/No/Cancel, Escape")
            << int(MsgButtons::YesNoCancel) << 0 << true << false << int(MsgResult::Cancel);
        QTest::newRow("Yes/No/Cancel, close request")
            << int(MsgButtons::YesNoCancel) << 0 << false << false << int(MsgResult::Cancel);
        QTest::newRow("OK/Cancel, Escape") << int(MsgButtons::OkCancel) << 0 << true << false << int(MsgResult::Cancel);
        QTest::newRow("OK/Cancel, close request")
            << int(MsgButtons::OkCancel) << 0 << false << false << int(MsgResult::Cancel);
        QTest::newRow("OK, Escape") << int(MsgButtons::Ok) << 0 << true << false << int(MsgResult::Ok);
        QTest::newRow("OK, close request") << int(MsgButtons::Ok) << 0 << false << false << int(MsgResult::Ok);
    }

    void qtMessageBoxWithoutAnAnswer()
    {
        QFETCH(int, buttons);
        QFETCH(int, helpContext);
        QFETCH(bool, escape);
        QFETCH(bool, staysOpen);
        QtDialogService dialogs;
        MessageRequest request;
        request.text = QStringLiteral("Programm wurde während der Ausführung unterbrochen!\r\nSoll die bis zum "
                                      "Abbruch vorhandenen Daten gepeichert werden?");
        request.title = QStringLiteral("PLOVA");
        request.buttons = MsgButtons(buttons);
        request.icon = MsgIcon::Question;
        request.helpContext = helpContext;

        // Set by the delayed look at the box; the rows with Cancel or a lone OK expect it to
        // remain false.
        bool openAfterwards = false;
        whenModal([&](QWidget* widget) {
            // A QPointer turns null when its box is destroyed, so the later look can tell a box
            // that is gone from one that is merely hidden.
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
            QTimer::singleShot(50, [&, box] {
                openAfterwards = box && box->isVisible() && QApplication::activeModalWidget() == box;
                if (openAfterwards)
                    box->button(QMessageBox::Yes)->click();
            });
        });
        const MsgResult result = dialogs.message(request);
        QCOMPARE(openAfterwards, staysOpen);
        // QTEST compares with the named column directly, which is why answer is not fetched above.
        QTEST(int(result), "answer");
    }

    void qtInputBox()
    {
        QtDialogService dialogs;
        QString shownLabel;
        whenModal([&](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            QVERIFY(dialog);
            shownLabel = dialog->labelText();
            // The proposed text has to be in the field before the user types. The test then
            // replaces it, so the returned P-12-1 cannot be the default.
            QCOMPARE(dialog->textValue(), QStringLiteral("P-12"));
            dialog->setTextValue(QStringLiteral("P-12-1"));
            dialog->accept();
        });
        QCOMPARE(dialogs.input({"Dateiname:", "Bildschirmkopie", "P-12"}), std::optional<QString>("P-12-1"));
        QCOMPARE(shownLabel, QStringLiteral("Dateiname:"));

        // Dismissing the dialog gives an empty optional, which a caller can tell from an empty
        // text that was accepted.
        whenModal([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
        QVERIFY(!dialogs.input({"Dateiname:", "Bildschirmkopie", "P-12"}).has_value());
    }

    // The printer dialog opens with all pages chosen and the proposed range filled in; accepted so, all
    // pages are still chosen. Copies and order come back as the user left them.
    void qtPrinterDialog()
    {
        QtDialogService dialogs;
        QPrinter printer;
        // With PDF output the test needs no real printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("plova-print-dialog.pdf")));
        // Two copies and reversed order are set on the printer, not on the request, so the values
        // found in the request later must have come from the device.
        printer.setCopyCount(2);
        printer.setPageOrder(QPrinter::LastPageFirst);
        // Pages 1 to 4 are allowed and 3 to 3 is proposed; four different roles, so a mix-up of
        // limits and range would show.
        PrintRequest request{1, 4, 3, 3, &printer};
        request.collate = false;
        int shownMin = 0;
        int shownMax = 0;
        int shownFrom = 0;
        int shownTo = 0;
        // Starts with a value other than the expected AllPages, so the later check proves that the
        // dialog was read.
        QAbstractPrintDialog::PrintRange shownRange = QAbstractPrintDialog::PageRange;
        whenModal([&](QWidget* widget) {
            auto* dialog = qobject_cast<QPrintDialog*>(widget);
            QVERIFY(dialog);
            shownMin = dialog->minPage();
            shownMax = dialog->maxPage();
            shownFrom = dialog->fromPage();
            shownTo = dialog->toPage();
            shownRange = dialog->printRange();
            dialog->accept();
        });
        QVERIFY(dialogs.choosePrinter(request));
        QCOMPARE(shownMin, 1);
        QCOMPARE(shownMax, 4);
        QCOMPARE(shownRange, QAbstractPrintDialog::AllPages);
        QCOMPARE(shownFrom, 3);
        QCOMPARE(shownTo, 3);
        QVERIFY(request.allPages);
        // The proposed range survives although all pages are chosen, so a caller has to look at
        // allPages before it uses these numbers.
        QCOMPARE(request.fromPage, 3);
        QCOMPARE(request.toPage, 3);
        // The count moves from the printer to the request. Were it left on the device as well, a
        // print that makes its own two copies would come out as four.
        QCOMPARE(request.copies, 2);
        QCOMPARE(request.collate, false);
        QCOMPARE(request.lastPageFirst, true);
        // The print makes them itself; the device prints every job once, as it comes.
        QCOMPARE(printer.copyCount(), 1);
        // Reset for the same reason: pages sent last to first to a device that also reverses them
        // would come out in normal order again.
        QCOMPARE(printer.pageOrder(), QPrinter::FirstPageFirst);

        // Pages 2 to 3 chosen in the dialog.
        PrintRequest range{1, 4, 3, 3, &printer};
        whenModal([](QWidget* widget) {
            // These are the object names of widgets in Qt's own print dialog, so this part relies
            // on that dialog being shown. The check on the three pointers catches a name that is
            // not found.
            auto* pages = widget->findChild<QRadioButton*>(QStringLiteral("printRange"));
            auto* from = widget->findChild<QSpinBox*>(QStringLiteral("from"));
            auto* to = widget->findChild<QSpinBox*>(QStringLiteral("to"));
            QVERIFY(pages && from && to);
            pages->setChecked(true);
            // Differs from the proposed first page 3, so the 2 in the request can only stem from
            // the dialog.
            from->setValue(2);
            to->setValue(3);
            qobject_cast<QDialog*>(widget)->accept();
        });
        QVERIFY(dialogs.choosePrinter(range));
        QVERIFY(!range.allPages);
        QCOMPARE(range.fromPage, 2);
        QCOMPARE(range.toPage, 3);

        whenModal([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
        QVERIFY(!dialogs.choosePrinter(request));
    }

    // Qt's own buttons speak the user's language.
    void germanStandardButtons()
    {
        // The locale is passed explicitly, so the result does not depend on the language of the
        // machine. The translation is installed for the whole application, and dialogs opened
        // afterwards would show it too.
        QVERIFY(Translations::install(*QCoreApplication::instance(), QLocale(QLocale::German, QLocale::Germany)));
        QtDialogService dialogs;
        QString cancelText;
        whenModal([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // Button texts carry an & before the shortcut letter; without removing it the
            // comparison would depend on which letter was chosen. The text is read before the
            // click closes the box.
            cancelText = box->button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(dialogs.message("Text", "Titel", MsgButtons::OkCancel), MsgResult::Cancel);
        QCOMPARE(cancelText, QStringLiteral("Abbrechen"));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
