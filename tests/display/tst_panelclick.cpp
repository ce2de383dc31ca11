// A click as the X server delivers it while the program waits. A press on a status-bar panel keeps
// it pressed for 250 ms without taking input; a release that comes meanwhile (a click with no move,
// the button up 10 ms after it went down) is held back and must run the panel's command as soon as
// the wait is over, not at the next move of the mouse. The click comes from xdotool in the virtual
// X server the test runs in.

#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"

#include "platform/Environment.h"
#include "platform/ScriptedDialogService.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace plova;

namespace {

// xdotool with its arguments, started without waiting for it.
void xdotool(QProcess& process, const QStringList& arguments)
{
    process.start(QStringLiteral("xdotool"), arguments);
    QVERIFY(process.waitForStarted());
}

} // namespace

class TestPanelClick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is needed");
    }

    void clickWithoutMoveRunsThePanelCommand()
    {
        Environment env = Environment::forTests();
        env.setWaitEnabled(true);
        ScriptedDialogService boxes;
        frmMAIN main(env, boxes);
        int runs = 0;
        main.setPanelCommand(Panel::WordProcessor, [&] { ++runs; });
        main.panel(13)->setVisible(true);
        main.setGeometry(0, 0, 1100, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::processEvents();

        StatusPanel* word = main.panel(13);
        const QPoint at = word->mapToGlobal(word->rect().center());
        QProcess move;
        xdotool(move, {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                       QString::number(at.y())});
        // xdotool on a busy machine may take seconds; a minute is a hang.
        QTRY_VERIFY_WITH_TIMEOUT(move.state() == QProcess::NotRunning, 60000);
        QTest::qWait(100);

        QProcess click;
        xdotool(click, {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                        QStringLiteral("0.01"), QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(click.state() == QProcess::NotRunning, 60000);
        // Nothing else comes from the X server now: the release has to be handed on by the program.
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 60000);
        QCOMPARE(word->bevel(), StatusPanel::Bevel::Raised);
        QVERIFY(env.waitedMilliseconds() >= 250);
        QVERIFY2(!boxes.unexpected(), qPrintable(boxes.unexpectedDescription()));
    }
};

QTEST_MAIN(TestPanelClick)
#include "tst_panelclick.moc"
