// The commands installed on the main window.

#include "ProgramFixture.h"
#include "StandInPages.h"

#include "frame/frmANZEIGEN.h"
#include "frame/frmMAIN.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace plova;
using namespace plova::test;

namespace {

// The started program on a developer-mode suite with every command installed.
struct Fixture : ProgramFixture
{
    Fixture() : ProgramFixture(developerSuite()) {}

    StandInPage* loadPage(const QString& name)
    {
        auto* page = new StandInPage(name);
        main->mdiArea()->addSubWindow(page)->show();
        return page;
    }

    QStringList windows() const
    {
        QStringList names;
        for (QMdiSubWindow* window : main->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            if (window->widget())
                names.append(window->widget()->objectName());
        }
        return names;
    }

    // Runs a binding; the first modal window it opens is closed with Cancel, and its name is returned
    // with the tag text it was opened with.
    QString modalOpenedBy(const std::function<void()>& trigger)
    {
        QString seen;
        QTimer::singleShot(0, main.get(), [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = dialog->objectName() + QLatin1Char(' ') + main->tag();
                dialog->reject();
            }
        });
        trigger();
        return seen;
    }
};

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QList<int> sorted(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    // Every command the program has, on the panel or the menu item it belongs to, and nothing else: a
    // command installed on a misspelt item or a wrong panel, or not installed at all, shows here.
    void everyCommandIsInstalledOnItsItem()
    {
        Fixture f;
        QCOMPARE(sorted(f.main->commandPanels()), (QList<int>{8, 9, 10, 11, 12, 13, 15}));
        QCOMPARE(sorted(f.main->commandMenuItems()),
                 (QStringList{"mnuAUSWAHL", "mnuBERECHNEN", "mnuEINGABEGRAFIK", "mnuEXPIMP", "mnuHILFE", "mnuHINWEISE",
                              "mnuLOESCHEN", "mnuMBERECHNEN", "mnuNEU", "mnuNEUBERECHNEN", "mnuOEFFNEN", "mnuREADME"}));
    }

    // Panel 10 opens the page list over the pages loaded now, owned by the main window; a second click
    // brings the same list forward.
    void panel10ShowsThePageList()
    {
        Fixture f;
        QVERIFY(f.start());
        f.loadPage(QStringLiteral("mdiSEITE1"));
        f.loadPage(QStringLiteral("mdiESEITE1"));

        f.main->stbMAIN_PanelClick(Panel::ShowPage);
        frmANZEIGEN* list = frmANZEIGEN::loaded(*f.main);
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->parentWidget(), f.main.get());
        QCOMPARE(list->rules().count(), 2);

        f.main->stbMAIN_PanelClick(Panel::ShowPage);
        QCOMPARE(frmANZEIGEN::loaded(*f.main), list);
        QVERIFY2(!f.boxes.unexpected(), qPrintable(f.boxes.unexpectedDescription()));
    }

    // Each panel of the pages runs its own command: print asks for the range of the two loaded pages,
    // the screen copy for a file name, closing closes the pages.
    void pagePanelsRunTheirCommands()
    {
        Fixture f;
        QVERIFY(f.start());
        f.loadPage(QStringLiteral("mdiSEITE1"));
        f.loadPage(QStringLiteral("mdiESEITE1"));

        f.boxes.queuePrinterCancel();
        f.main->stbMAIN_PanelClick(Panel::Print);
        QCOMPARE(f.boxes.printRequests().size(), 1);
        QCOMPARE(f.boxes.printRequests()[0].maxPage, 2);
        QVERIFY(f.boxes.inputs().isEmpty());

        f.boxes.queueInput(std::nullopt);
        f.main->stbMAIN_PanelClick(Panel::ScreenCopy);
        QCOMPARE(f.boxes.inputs().size(), 1);
        QCOMPARE(f.boxes.inputs()[0].title, QStringLiteral("KOPIE"));
        QCOMPARE(f.boxes.printRequests().size(), 1);

        QCOMPARE(f.windows().count(QStringLiteral("mdiSEITE1")), 1);
        f.main->stbMAIN_PanelClick(Panel::ClosePages);
        QTRY_VERIFY(!f.windows().contains(QStringLiteral("mdiSEITE1")));
        QVERIFY(!f.windows().contains(QStringLiteral("mdiESEITE1")));
        QVERIFY2(!f.boxes.unexpected(), qPrintable(f.boxes.unexpectedDescription()));
    }

    // The File menu's items open their own windows: the sample list in the mode of the item (open,
    // select, delete), the export/import dialog, the input window, which panel 9 closes again.
    void fileMenuItemsRunTheirCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("opens");
        QTest::newRow("open") << "mnuOEFFNEN"
                              << "frmAUSWAHL O";
        QTest::newRow("select") << "mnuAUSWAHL"
                                << "frmAUSWAHL A";
        QTest::newRow("delete") << "mnuLOESCHEN"
                                << "frmAUSWAHL L";
        QTest::newRow("export/import") << "mnuEXPIMP"
                                       << "frmEXPIMP ";
    }
    void fileMenuItemsRunTheirCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, opens);
        Fixture f;
        QVERIFY(f.start());
        QCOMPARE(f.modalOpenedBy([&] { f.main->menuItem(item)->trigger(); }), opens);
        QVERIFY(!f.windows().contains(QStringLiteral("mdiEINGABE")));
        QVERIFY2(!f.boxes.unexpected(), qPrintable(f.boxes.unexpectedDescription()));
    }

    void newInputAndDiscardPanel()
    {
        Fixture f;
        QVERIFY(f.start());
        f.main->menuItem(QStringLiteral("mnuNEU"))->trigger();
        QVERIFY(f.windows().contains(QStringLiteral("mdiEINGABE")));
        f.main->stbMAIN_PanelClick(Panel::DiscardInput);
        QTRY_VERIFY(!f.windows().contains(QStringLiteral("mdiEINGABE")));
        QVERIFY2(!f.boxes.unexpected(), qPrintable(f.boxes.unexpectedDescription()));
    }

    // Help asks the viewer for the help file.
    void helpItemShowsHelp()
    {
        Fixture f;
        QVERIFY(f.start());
        f.main->menuItem(QStringLiteral("mnuHILFE"))->trigger();
        QCOMPARE(f.boxes.helpRequests().size(), 1);
        QCOMPARE(f.boxes.helpRequests()[0].title, QStringLiteral("?/Hilfe"));
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
