/*
 * Checks how a numbered error turns into the text of a message box, and what the answer to that
 * box does to a run of guarded steps. Tests of the steps queue the answers in a
 * ScriptedDialogService, hand it to a GuardedSteps together with a prefix and a title, run lambdas
 * that return or throw, and then read the recorded boxes back. An answer has to be queued before
 * the step that fails asks for it. The program language is shared state: it is set once before the
 * tests, and a test that changes it has to set it back.
 */
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/ScriptedDialogService.h"

#include <QtTest>

using namespace plova;

// The error-box convention: a failing guarded step shows prefix + number + CR LF + description with
// OK and Cancel under the operation's title; OK goes on, Cancel leaves.
class TestRuntime : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The German texts expected further down, such as "Typen
    // unverträglich" for 13, depend on it.
    void initTestCase() { setProgramLanguage(3); }

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows") << "VB-Error: " << 13 << "VB-Error: 13\r\nTypen unverträglich";
        QTest::newRow("diagram") << "VB-Fehler: " << 6 << "VB-Fehler: 6\r\nÜberlauf";
        // The number follows the prefix directly, so a blank between them has to be part of the
        // prefix: "VB-Fehler:" and 94 give "VB-Fehler:94".
        QTest::newRow("no blank") << "VB-Fehler:" << 94 << "VB-Fehler:94\r\nUnzulässige Verwendung von Null";
        QTest::newRow("no colon") << "VB-Fehler " << 11 << "VB-Fehler 11\r\nDivision durch Null";
        QTest::newRow("subscript") << "VB-Error: " << 9 << "VB-Error: 9\r\nIndex außerhalb des gültigen Bereichs";
    }

    void errorBoxText()
    {
        QFETCH(QString, prefix);
        QFETCH(int, number);
        QFETCH(QString, expected);
        ErrorBoxStyle style;
        style.prefix = prefix;
        // The qualification is needed: inside this class the bare name finds the test slot
        // errorBoxText(), which hides the function in the namespace.
        QCOMPARE(plova::errorBoxText(style, VbError(number)), expected);
    }

    // Numbers raised with the standard text read in the program's language, whichever layer raises
    // them, whatever the locale.
    void standardDescriptionsInTheProgramLanguage()
    {
        // Locale and program language are set against each other, German with 1 here and US
        // English with 3 below, so a description taken from the locale fails in both halves.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setProgramLanguage(1);
        QCOMPARE(VbError(13).description(), QStringLiteral("Type mismatch"));
        QCOMPARE(VbError(6).description(), QStringLiteral("Overflow"));
        QCOMPARE(VbError(94).description(), QStringLiteral("Invalid use of Null"));
        QCOMPARE(VbError(ErrorNumber::InvalidPropertyValue).description(), QStringLiteral("Invalid property value"));
        QCOMPARE(VbError(ErrorNumber::ObjectNotAnArray).description(), QStringLiteral("Object not an array"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // This is also the language from initTestCase(), so the tests that follow find it as they
        // expect it.
        setProgramLanguage(3);
        QCOMPARE(VbError(53).description(), QStringLiteral("Datei nicht gefunden"));
        QCOMPARE(VbError(ErrorNumber::InvalidPropertyValue).description(),
                 QStringLiteral("Ungültiger Eigenschaftswert"));
        QCOMPARE(VbError(ErrorNumber::NoCurrentRecord).description(), QStringLiteral("Kein aktueller Datensatz."));
        QLocale::setDefault(QLocale::c());
    }

    void okGoesOnWithTheNextStep()
    {
        ScriptedDialogService dialogs;
        dialogs.queueMessage(MsgResult::Ok);
        GuardedSteps g(dialogs, {QStringLiteral("VB-Error: "), QStringLiteral("PLOVA")});
        QStringList ran;
        // step() returns true although the lambda threw, because OK means go on. Only the rest of
        // that lambda is lost: "first" is recorded, "never" is not.
        QVERIFY(g.step([&] {
            ran << "first";
            throw VbError(13);
            ran << "never";
        }));
        QVERIFY(g.step([&] { ran << "second"; }));
        QCOMPARE(ran, QStringList({"first", "second"}));
        // A failure counts even when it was answered with OK; cancelled() stays false.
        QCOMPARE(g.failures(), 1);
        QVERIFY(!g.cancelled());
        QCOMPARE(dialogs.messages().size(), 1);
        const MessageRequest& box = dialogs.lastMessage();
        QCOMPARE(box.text, QStringLiteral("VB-Error: 13\r\nTypen unverträglich"));
        QCOMPARE(box.title, QStringLiteral("PLOVA"));
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.icon, MsgIcon::Warning);
        QVERIFY2(!dialogs.unexpected(), qPrintable(dialogs.unexpectedDescription()));
    }

    void cancelLeavesTheOperation()
    {
        ScriptedDialogService dialogs;
        // One answer is enough for the three calls below, since only the first of them may open a
        // box.
        dialogs.queueMessage(MsgResult::Cancel);
        GuardedSteps g(dialogs, {QStringLiteral("VB-Fehler: "), QStringLiteral("Bild 11")});
        QStringList ran;
        QVERIFY(!g.step([&] { throw VbError(ErrorNumber::DivisionByZero); }));
        QVERIFY(g.cancelled());
        // Everything after the cancel is skipped without a further box.
        QVERIFY(!g.step([&] { ran << "after"; }));
        // After a cancel test() gives an empty optional and not false, so a condition that was
        // skipped can be told from one that did not hold.
        QVERIFY(!g.test([&] { return true; }).has_value());
        QVERIFY(ran.isEmpty());
        // Comparing the whole list also proves that there was exactly one box.
        QCOMPARE(dialogs.messageTexts(), QStringList({"VB-Fehler: 11\r\nDivision durch Null"}));
        QCOMPARE(dialogs.lastMessage().title, QStringLiteral("Bild 11"));
    }

    void failedTestTakesTheGuardedBranch_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("outcome");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("boxes");
        QTest::newRow("true") << false << true << true << 0;
        QTest::newRow("false") << false << false << false << 0;
        // OK after a failed test gives true, so the guarded branch is entered as if the condition
        // held. The outcome is false here to show that the true cannot come from the lambda.
        QTest::newRow("failed test, OK") << true << false << true << 1;
    }

    void failedTestTakesTheGuardedBranch()
    {
        QFETCH(bool, throws);
        QFETCH(bool, outcome);
        QFETCH(bool, expected);
        QFETCH(int, boxes);
        ScriptedDialogService dialogs;
        if (boxes)
            dialogs.queueMessage(MsgResult::Ok);
        GuardedSteps g(dialogs, {QStringLiteral("VB-Error: "), QStringLiteral("Datenfehler")});
        const std::optional<bool> result = g.test([&] {
            if (throws)
                throw VbError(ErrorNumber::InvalidUseOfNull);
            return outcome;
        });
        // Must come before the dereference below, which is undefined for an empty optional.
        QVERIFY(result.has_value());
        QCOMPARE(*result, expected);
        QCOMPARE(dialogs.messages().size(), boxes);
        QVERIFY(!dialogs.unexpected());
    }

    void failedTestCancelled()
    {
        ScriptedDialogService dialogs;
        dialogs.queueMessage(MsgResult::Cancel);
        GuardedSteps g(dialogs, {QStringLiteral("VB-Error: "), QStringLiteral("PLOVA")});
        // The return type has to be written out: the body only throws, so it would be deduced as
        // void where a bool condition is wanted.
        QVERIFY(!g.test([]() -> bool { throw VbError(13); }).has_value());
        QVERIFY(g.cancelled());
    }

    void otherExceptionsStillGetTheBox()
    {
        ScriptedDialogService dialogs;
        dialogs.queueMessage(MsgResult::Ok);
        GuardedSteps g(dialogs, {QStringLiteral("VB-Error: "), QStringLiteral("PLOVA")});
        // An exception that is no VbError does not escape step() either: it is shown under number
        // 51 with its what() text in the description, and OK goes on as usual.
        QVERIFY(g.step([] { throw std::runtime_error("disk gone"); }));
        QVERIFY(dialogs.lastMessage().text.startsWith(QStringLiteral("VB-Error: 51\r\n")));
        QVERIFY(dialogs.lastMessage().text.contains(QStringLiteral("disk gone")));
    }

    void exportDialogBoxHasNoIcon()
    {
        ScriptedDialogService dialogs;
        dialogs.queueMessage(MsgResult::Ok);
        // The third member replaces the default icon, which is the warning checked in
        // okGoesOnWithTheNextStep().
        ErrorBoxStyle style{QStringLiteral("VB-Error: "), QStringLiteral("Export"), MsgIcon::None};
        GuardedSteps g(dialogs, style);
        // report() shows an error that is already at hand, without a lambda, and returns true on
        // OK as step() does. A text given to VbError takes the place of the standard description.
        QVERIFY(g.report(VbError(ErrorNumber::Database, QStringLiteral("no such table: E9"))));
        QCOMPARE(dialogs.lastMessage().icon, MsgIcon::None);
        QCOMPARE(dialogs.lastMessage().text, QStringLiteral("VB-Error: 3000\r\nno such table: E9"));
    }
};

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
