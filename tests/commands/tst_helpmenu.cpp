// The "?" menu: its items follow the files beside the program at every opening; Help asks the
// viewer for the context number of what is active; ReadMe and Notes open their documents.

#include "ProgramFixture.h"

#include "commands/HelpMenu.h"
#include "frame/frmMAIN.h"
#include "frame/mdiAUTOSTART.h"
#include "input/mdiEINGABE.h"
#include "platform/Environment.h"
#include "platform/HelpContext.h"
#include "platform/ScriptedDialogService.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

#include <memory>

using namespace plova;
using namespace plova::test;

namespace {

// The started main window on a developer suite, with scripted boxes.
struct Fixture : ProgramFixture
{
    Fixture() : ProgramFixture(developerSuite()) { start(); }

    QString beside(const QString& name) const { return suite.programFolder() + QLatin1Char('/') + name; }

    void place(const QString& name, bool present)
    {
        if (present) {
            QFile file(beside(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Dokument");
        } else {
            QFile::remove(beside(name));
        }
    }

    // The user opens the "?" menu and closes it again.
    void openMenu()
    {
        QMenu* menu = main->menu(QStringLiteral("mnuFRAGEZEICHEN"));
        menu->popup(QPoint(0, 0));
        menu->hide();
    }
    // Opens the menu and chooses an item, as far as it is enabled.
    void choose(const QString& item)
    {
        openMenu();
        main->menuItem(item)->trigger();
    }
    bool enabled(const char* item) const { return main->menuItem(QString::fromLatin1(item))->isEnabled(); }
};

} // namespace

class tst_HelpMenu : public QObject
{
    Q_OBJECT

private slots:
    void itemsFollowTheFilesAtEveryOpening();
    void helpAsksForTheActiveControlsContext();
    void documentsOpenBesideTheProgram_data();
    void documentsOpenBesideTheProgram();
};

void tst_HelpMenu::itemsFollowTheFilesAtEveryOpening()
{
    Fixture f;
    // Every combination of help file, read-me and notes, one opening each, in an order that adds and
    // removes files between two openings.
    for (int combination : {0, 1, 2, 3, 4, 5, 6, 7, 0, 7, 2, 5}) {
        const bool help = combination & 1;
        const bool readMe = combination & 2;
        const bool notes = combination & 4;
        f.place(QStringLiteral("PLOVA.hlp"), help);
        f.place(QStringLiteral("PLOVA.doc"), readMe);
        f.place(QStringLiteral("PLOVA_H.doc"), notes);
        f.openMenu();
        const QByteArray where = "combination " + QByteArray::number(combination);
        QVERIFY2(f.enabled("mnuHILFE") == help, where.constData());
        QVERIFY2(f.enabled("mnuREADME") == readMe, where.constData());
        QVERIFY2(f.enabled("mnuHINWEISE") == notes, where.constData());
        QVERIFY2(f.enabled("mnuINFO"), where.constData());
    }
    // The help command names the file "PLOVA.HLP": in that letter case it counts as well; a file of
    // another name does not.
    f.place(QStringLiteral("PLOVA.hlp"), false);
    f.place(QStringLiteral("PLOVA.hlp.bak"), true);
    f.openMenu();
    QVERIFY(!f.enabled("mnuHILFE"));
    f.place(QStringLiteral("PLOVA.HLP"), true);
    f.openMenu();
    QVERIFY(f.enabled("mnuHILFE"));
    QVERIFY(!f.boxes.unexpected());
}

void tst_HelpMenu::helpAsksForTheActiveControlsContext()
{
    Fixture f;
    f.place(QStringLiteral("PLOVA.HLP"), true);
    // Only the start screen: its own number.
    setHelpContextID(f.main->startScreen(), 5);
    f.choose(QStringLiteral("mnuHILFE"));
    QCOMPARE(f.boxes.helpRequests().size(), 1);
    QCOMPARE(f.boxes.helpRequests().last().helpFile, f.beside(QStringLiteral("PLOVA.HLP")));
    QCOMPARE(f.boxes.helpRequests().last().context, 5);
    QCOMPARE(f.boxes.helpRequests().last().title, QStringLiteral("?/Hilfe"));

    // The input window with a text box that has the focus: the text box's number.
    auto* input = new mdiEINGABE(*f.main);
    input->Form_Load();
    setHelpContextID(input, 600);
    setHelpContextID(input->txtKEN(), 612);
    setHelpContextID(input->txtKOM(), 613);
    QMdiSubWindow* child = f.main->mdiArea()->addSubWindow(input);
    child->show();
    f.main->mdiArea()->setActiveSubWindow(child);
    input->txtKEN()->setText(QStringLiteral("B1"));
    input->txtKEN()->setFocus();
    f.choose(QStringLiteral("mnuHILFE"));
    QCOMPARE(f.boxes.helpRequests().last().context, 612);
    input->txtKOM()->setFocus();
    f.choose(QStringLiteral("mnuHILFE"));
    QCOMPARE(f.boxes.helpRequests().last().context, 613);

    // A window without an active control: the window's number.
    auto* page = new QWidget;
    setHelpContextID(page, 700);
    QMdiSubWindow* pageWindow = f.main->mdiArea()->addSubWindow(page);
    pageWindow->show();
    f.main->mdiArea()->setActiveSubWindow(pageWindow);
    f.choose(QStringLiteral("mnuHILFE"));
    QCOMPARE(f.boxes.helpRequests().last().context, 700);
    QVERIFY(!f.boxes.unexpected());
    QVERIFY(!QApplication::overrideCursor());
}

void tst_HelpMenu::documentsOpenBesideTheProgram_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("ReadMe") << "mnuREADME"
                            << "PLOVA.doc"
                            << "?/ReadMe";
    QTest::newRow("Notes") << "mnuHINWEISE"
                           << "PLOVA_H.doc"
                           << "?/Hinweise";
}

void tst_HelpMenu::documentsOpenBesideTheProgram()
{
    QFETCH(QString, item);
    QFETCH(QString, file);
    QFETCH(QString, title);
    Fixture f;
    const auto run = [&] { f.choose(item); };
    f.place(file, true);
    run();
    run();
    // Each use opens the document anew.
    QCOMPARE(f.env.openedDocuments(), QStringList({f.beside(file), f.beside(file)}));
    QVERIFY(f.boxes.messages().isEmpty());

    // Removed after the menu opened: the failure gets the command's box.
    f.openMenu();
    f.place(file, false);
    f.boxes.queueMessage(MsgResult::Ok);
    f.main->menuItem(item)->trigger();
    QCOMPARE(f.boxes.messages().size(), 1);
    const MessageRequest& box = f.boxes.lastMessage();
    QVERIFY2(box.text.startsWith(QStringLiteral("VB-Error: 53\r\n")), qPrintable(box.text));
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(box.buttons, MsgButtons::OkCancel);
    QCOMPARE(f.env.openedDocuments().size(), 2);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f.boxes.unexpected());
}

QTEST_MAIN(tst_HelpMenu)
#include "tst_helpmenu.moc"
