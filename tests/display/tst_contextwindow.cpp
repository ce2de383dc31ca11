// The page context window on a desktop (openbox in the virtual X server): it belongs to the main
// window. After its colour dialog has closed (and the desktop has brought the main window forward)
// it is still above the main window, and its OK recolours the page with the colour the user
// confirmed; so again after the page was clicked a second time.

#include "Desktop.h"
#include "FakeMainServices.h"
#include "StandInPages.h"

#include "frame/frmKONTEXT.h"

#include "platform/QtDialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace plova;
using namespace plova::test;

namespace {

// The main window's services with Qt's own dialogs, parented as the program parents them.
class MainWithQtDialogs : public FakeMainServices
{
public:
    DialogService& dialogs() override { return qt; }
    QtDialogService qt;
};

// Confirms the colour dialog once it is up, with the colour given, as a user who picks it and clicks OK.
void confirmColourWhenShown(const QColor& colour)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [colour, poll] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(20, *poll);
            return;
        }
        dialog->setCurrentColor(colour);
        QTimer::singleShot(200, dialog, [dialog] { dialog->accept(); });
    };
    QTimer::singleShot(0, *poll);
}

// Where a window stands in the window manager's stack; -1 when it is not managed.
qsizetype stackPosition(const QWidget& window)
{
    return Desktop::stacking().indexOf(window.winId());
}

} // namespace

class TestContextWindow : public QObject
{
    Q_OBJECT

private:
    Desktop m_desktop;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(m_desktop.startWindowManager(), "no window manager (openbox) on the display");
    }

    void staysAboveTheMainWindowAfterItsColourDialog()
    {
        QMainWindow mainWindow;
        auto* area = new QMdiArea(&mainWindow);
        mainWindow.setCentralWidget(area);
        MainWithQtDialogs main;
        main.qt.setParentWindow(&mainWindow);
        auto* page = new StandInPage(QStringLiteral("mdiSEITE1"));
        page->setColors(0x00FFFFFF, 0x00FFFFFF);
        area->addSubWindow(page)->showMaximized();
        mainWindow.setGeometry(0, 0, 1000, 800);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        mainWindow.activateWindow();
        QTRY_VERIFY(stackPosition(mainWindow) >= 0);

        const QList<QColor> chosen = {QColor(0x33, 0x66, 0x99), QColor(0xCC, 0x22, 0x11)};
        for (int click = 0; click < chosen.size(); ++click) {
            // A click on the page, "Seitenfarbe", a colour, OK in the colour dialog.
            frmKONTEXT& dialog = frmKONTEXT::showFor(*page, main);
            QCOMPARE(dialog.parentWidget(), &mainWindow);
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTRY_VERIFY(stackPosition(dialog) > stackPosition(mainWindow));
            confirmColourWhenShown(chosen.at(click));
            dialog.cmdFARBEN(0)->click();
            // The desktop has dealt with the closed colour dialog.
            QTest::qWait(500);
            QVERIFY2(stackPosition(mainWindow) >= 0, "the main window is not managed");
            QVERIFY2(
                stackPosition(dialog) > stackPosition(mainWindow),
                qPrintable(QStringLiteral("stack %1, context window %2, main window %3")
                               .arg(QString::number(Desktop::stacking().size()), QString::number(stackPosition(dialog)),
                                    QString::number(stackPosition(mainWindow)))));
            QVERIFY(dialog.isVisible());

            dialog.cmdOK()->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(page->kontextCalls().size(), click + 1);
            const qint32 confirmed =
                chosen.at(click).red() | (chosen.at(click).green() << 8) | (chosen.at(click).blue() << 16);
            QCOMPARE(page->kontextCalls().last().FARBEMDI, confirmed);
            QCOMPARE(page->FARBEMDI(), confirmed);
        }
    }
};

QTEST_MAIN(TestContextWindow)
#include "tst_contextwindow.moc"
