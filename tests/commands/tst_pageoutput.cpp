// Calculate Multiple and the page output commands: print, screen copy, word processor, close pages.

#include "ProgramFixture.h"
#include "StandInPages.h"
#include "TestOutput.h"

#include "commands/Commands.h"
#include "commands/EvaluateMenu.h"
#include "commands/MultipleCalculationCommand.h"
#include "commands/PageBuildingCommands.h"
#include "commands/PageOutputCommands.h"
#include "comparison/ComparisonWindows.h"
#include "comparison/mdiMSEITE.h"
#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"
#include "platform/Connection.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// The program on the demo suite with every sample active and record 0 set up by the Evaluate menu.
struct Program
{
    ProgramFixture p;

    Program()
    {
        p.env.setWaitEnabled(false);
        if (!p.start())
            return;
        installCommands(*p.main);
        Connection& db = *p.main->cnnX();
        db.execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]<>0"));
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=0")).toLong() == 0)
            db.execute(
                QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (0,'M','Mehrfachauswertung',0)"));
        db.execute(QStringLiteral("DELETE FROM [A1] WHERE [ID]=0"));
        db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (0,1)"));
        db.execute(QStringLiteral("DELETE FROM [M1]"));
    }
    frmMAIN& main() { return *p.main; }
    Connection& db() { return *p.main->cnnX(); }
    QStringList pageNames() const
    {
        QStringList names;
        for (PageWindow* page : p.main->loadedPages())
            names.append(page->windowName());
        return names;
    }
    mdiMSEITE* comparisonPage(int number) const
    {
        for (PageWindow* page : p.main->loadedPages())
            if (page->windowName() == QStringLiteral("mdiMSEITE%1").arg(number))
                return dynamic_cast<mdiMSEITE*>(page);
        return nullptr;
    }
    // The Evaluate menu offers the item with two or more active samples.
    void calculateMultiple()
    {
        QAction* item = p.main->menuItem(QStringLiteral("mnuMBERECHNEN"));
        item->setEnabled(true);
        item->trigger();
    }
};

QStringList printed(const QList<StandInPage*>& pages)
{
    QStringList names;
    for (StandInPage* page : pages)
        if (page->calls().contains(QStringLiteral("DRUCKEN")))
            names.append(page->windowName());
    return names;
}

} // namespace

class tst_PageOutput : public QObject
{
    Q_OBJECT

private slots:
    void calculateMultipleFromTheEvaluateMenu();
    void calculateMultipleAsksOnceForTheComment();
    void calculateMultipleWithTheBoxCancelled();
    void calculateMultipleWithAFailingLoad();
    void printRange_data();
    void printRange();
    void printCancelled();
    void comparisonPagePrintedToPdf();
    void screenCopy();
    void wordProcessorDocument();
    void screenTakenOnceTheBoxIsGone();
    void everyTransferIsANewDocument();
    void singleSamplePageDocument();
    void closePages();
};

void tst_PageOutput::calculateMultipleFromTheEvaluateMenu()
{
    ProgramFixture p;
    p.env.setWaitEnabled(false);
    QVERIFY(p.start());
    p.main->resize(1200, 1000);
    Connection& db = *p.main->cnnX();
    db.execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]<>0"));
    db.execute(QStringLiteral("DELETE FROM [M1]"));
    // The menu as it opens with several active samples offers Calculate Multiple.
    mnuAUSWERTEN_Click(*p.main);
    QAction* item = p.main->menuItem(QStringLiteral("mnuMBERECHNEN"));
    QVERIFY(item->isEnabled());
    p.boxes.queueInput(QStringLiteral("Vergleich aller Proben"));
    item->trigger();
    QCOMPARE(p.main->activeWindowName(), QStringLiteral("mdiMSEITE1"));
    QCOMPARE(p.main->loadedPages().size(), 2);
    QApplication::processEvents();
    QVERIFY(p.main->grab().save(QDir(testOutputDir()).filePath(QStringLiteral("comparison-main-window.png"))));
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
}

void tst_PageOutput::calculateMultipleAsksOnceForTheComment()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.boxes.queueInput(QStringLiteral("Vergleich der Bohrungen"));
    program.calculateMultiple();
    QCOMPARE(program.p.boxes.inputs().size(), 1);
    QCOMPARE(program.p.boxes.inputs().first().title, QStringLiteral("Mehrfachauswertung"));
    QCOMPARE(program.p.boxes.inputs().first().prompt, QStringLiteral("Kommentar: "));
    QCOMPARE(program.p.boxes.inputs().first().defaultText, QString());
    QCOMPARE(program.pageNames(), (QStringList{"mdiMSEITE1", "mdiMSEITE2"}));
    // The answer is the header's comment line; page 1 is shown, page 2 loaded hidden.
    QCOMPARE(program.comparisonPage(1)->page().comment(), QStringLiteral("Vergleich der Bohrungen"));
    QCOMPARE(program.comparisonPage(2)->page().comment(), QStringLiteral("Vergleich der Bohrungen"));
    QCOMPARE(program.main().activeWindowName(), QStringLiteral("mdiMSEITE1"));
    QVERIFY(program.comparisonPage(2)->parentWidget()->isHidden());
    QCOMPARE(program.db().scalar(QStringLiteral("SELECT [KOM] FROM [M1] WHERE [IDM]=1")).toString(),
             QStringLiteral("Vergleich der Bohrungen"));
    QCOMPARE(program.db().scalar(QStringLiteral("SELECT [BONEU] FROM [A1] WHERE [ID]=0")).toLong(), 0);
    // After the build: the output panels, File and Tools off, Evaluate on, the project changed.
    for (int n = 10; n <= 15; ++n) {
        QVERIFY2(program.main().panel(n)->isVisibleTo(&program.main()) || n == 14, qPrintable(QString::number(n)));
        QCOMPARE(program.main().panel(n)->bevel(), StatusPanel::Bevel::Raised);
    }
    QVERIFY(!program.main().menuItem(QStringLiteral("mnuDATEI"))->isEnabled());
    QVERIFY(!program.main().menuItem(QStringLiteral("mnuEXTRAS"))->isEnabled());
    QVERIFY(program.main().menuItem(QStringLiteral("mnuAUSWERTEN"))->isEnabled());
    QVERIFY(program.main().GEAENDERT());
    QVERIFY(program.main().isEnabled());
    QVERIFY(!program.main().pgbBERECHNEN().isVisible());
    QCOMPARE(program.p.env.waitedMilliseconds(), 1500);

    // Built again after the pages were closed: the stored comment stays and nothing is asked.
    program.main().stbMAIN_PanelClick(15);
    // Closed pages count as gone at once, before the event loop deletes them.
    program.calculateMultiple();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(program.pageNames(), (QStringList{"mdiMSEITE1", "mdiMSEITE2"}));
    QCOMPARE(program.p.boxes.inputs().size(), 1);
    QCOMPARE(program.comparisonPage(1)->page().comment(), QStringLiteral("Vergleich der Bohrungen"));
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::calculateMultipleWithTheBoxCancelled()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.boxes.queueInput(std::nullopt);
    program.calculateMultiple();
    QCOMPARE(program.pageNames(), (QStringList{"mdiMSEITE1", "mdiMSEITE2"}));
    QVERIFY(program.comparisonPage(1)->page().comment().isEmpty());
    QCOMPARE(program.db().scalar(QStringLiteral("SELECT COUNT(*) FROM [M1] WHERE [IDM]=1")).toLong(), 1);
    QVERIFY(!program.p.boxes.unexpected());
}

void tst_PageOutput::calculateMultipleWithAFailingLoad()
{
    Program program;
    QVERIFY(program.p.main);
    // No active sample: the page's load fails and the command's box reports it.
    program.db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=0"));
    program.p.boxes.queueInput(QString());
    program.p.boxes.queueMessage(MsgResult::Cancel);
    program.calculateMultiple();
    QCOMPARE(program.p.boxes.messages().size(), 1);
    QCOMPARE(program.p.boxes.messages().first().title, QStringLiteral("&MBerechnen"));
    QVERIFY(program.main().isEnabled());
    QVERIFY(!program.main().pgbBERECHNEN().isVisible());
    QCOMPARE(program.main().pgbBERECHNEN().value(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(program.pageNames().isEmpty());
}

void tst_PageOutput::printRange_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QStringList>("pages");
    const QStringList all{"mdiESEITE1", "mdiSEITE1", "mdiMSEITE1", "mdiMSEITE2"};
    QTest::newRow("All, in list order") << "mdiSEITE1" << 1 << 4 << 2 << all;
    QTest::newRow("pages 2 to 3") << "mdiMSEITE2" << 2 << 3 << 4 << QStringList{"mdiSEITE1", "mdiMSEITE1"};
    QTest::newRow("the preset page") << "mdiMSEITE1" << 3 << 3 << 3 << QStringList{"mdiMSEITE1"};
    QTest::newRow("no page active: preset 1") << "mdiAUTOSTART" << 1 << 1 << 1 << QStringList{"mdiESEITE1"};
}

void tst_PageOutput::printRange()
{
    QFETCH(QString, active);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, preset);
    QFETCH(QStringList, pages);
    StandInWindows windows;
    // Loaded in another order than the list's.
    for (const char* name : {"mdiMSEITE1", "mdiSEITE1", "mdiMSEITE2", "mdiESEITE1"})
        windows.load(QString::fromLatin1(name));
    windows.setActiveWindowName(active);
    ScriptedDialogService boxes;
    boxes.queuePrinter({true, from, to, false});
    QTemporaryDir dir;
    PrinterTarget printer(dir.filePath(QStringLiteral("out.pdf")));
    printLoadedPages(windows, boxes, printer);
    QCOMPARE(boxes.printRequests().size(), 1);
    QCOMPARE(boxes.printRequests().first().minPage, 1);
    QCOMPARE(boxes.printRequests().first().maxPage, 4);
    QCOMPARE(boxes.printRequests().first().fromPage, preset);
    QCOMPARE(boxes.printRequests().first().toPage, preset);
    // Printed in list order.
    QStringList order;
    for (PageWindow* page : pagesInOrder(windows.loadedPages()))
        if (static_cast<StandInPage*>(page)->calls().contains(QStringLiteral("DRUCKEN")))
            order.append(page->windowName());
    QCOMPARE(order, pages);
    QVERIFY(!boxes.unexpected());
}

void tst_PageOutput::printCancelled()
{
    StandInWindows windows;
    windows.load(QStringLiteral("mdiMSEITE1"));
    windows.setActiveWindowName(QStringLiteral("mdiMSEITE1"));
    ScriptedDialogService boxes;
    boxes.queuePrinterCancel();
    QTemporaryDir dir;
    PrinterTarget printer(dir.filePath(QStringLiteral("out.pdf")));
    printLoadedPages(windows, boxes, printer);
    QVERIFY(printed(windows.pages()).isEmpty());
    QVERIFY(boxes.messages().isEmpty());
    QVERIFY(!boxes.unexpected());
}

void tst_PageOutput::comparisonPagePrintedToPdf()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.boxes.queueInput(QString());
    program.calculateMultiple();
    mdiMSEITE* page = program.comparisonPage(1);
    QVERIFY(page);
    // Header switch off: no header on paper and none on screen afterwards.
    page->KONTEXT(false, true, 0x00FFFFFF, 0x00FFFFFF);
    const QString pdf = QDir(testOutputDir()).filePath(QStringLiteral("comparison-print-no-header.pdf"));
    QFile::remove(pdf);
    program.p.boxes.queuePrinterPreset();
    {
        PrinterTarget printer(pdf);
        printLoadedPages(program.main(), program.p.boxes, printer);
    }
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString details = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(details.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("595.2")) || details.contains(QStringLiteral("595 x 842")) ||
                 details.contains(QStringLiteral("(A4)")),
             qPrintable(details));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString boxes = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(boxes.contains(QStringLiteral(">Vorgesehene<")));
    QVERIFY(!boxes.contains(QStringLiteral(">Seite<")));
    QVERIFY(!boxes.contains(QStringLiteral(">Bearbeiter:<")));
    // Title text at about 15.5/35.5 mm (in points: 43.9/100.6).
    const QRegularExpression title(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Vorgesehene<"));
    const auto match = title.match(boxes);
    QVERIFY(match.hasMatch());
    QVERIFY2(qAbs(match.captured(1).toDouble() / 72 * 25.4 - 15.5) < 0.7, qPrintable(match.captured(1)));
    QVERIFY2(qAbs(match.captured(2).toDouble() / 72 * 25.4 - 35.5) < 1.5, qPrintable(match.captured(2)));
    // The screen has no header either.
    QVERIFY(!program.comparisonPage(1)->page().HBOKF());
    QVERIFY(!program.p.boxes.unexpected());
}

void tst_PageOutput::screenCopy()
{
    QTemporaryDir projects;
    QDir(projects.path()).mkdir(QStringLiteral("BV-2024.07"));
    QImage screen(200, 100, QImage::Format_RGB32);
    screen.fill(Qt::darkCyan);
    auto grab = [&] { return screen; };
    const QString folder = projects.path() + QStringLiteral("/BV-2024.07/JPG");

    ScriptedDialogService boxes;
    boxes.queueInput(QStringLiteral("B1-Vergleich"));
    const QString file =
        saveScreenCopy(boxes, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("B1/2.0,..."), grab);
    QCOMPARE(file, folder + QStringLiteral("/B1-Vergleich.bmp"));
    QCOMPARE(boxes.inputs().first().title, QStringLiteral("KOPIE"));
    QCOMPARE(boxes.inputs().first().defaultText, QStringLiteral("B1/2.0,...-1"));
    QCOMPARE(boxes.inputs().first().prompt,
             QStringLiteral("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + folder +
                 QStringLiteral("/B1/2.0,...-1.bmp"));
    QImage read(file);
    QCOMPARE(read.size(), QSize(200, 100));

    // Cancel and an empty name write nothing.
    boxes.queueInput(std::nullopt);
    boxes.queueInput(QString());
    QVERIFY(saveScreenCopy(boxes, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab).isEmpty());
    QVERIFY(saveScreenCopy(boxes, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab).isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"B1-Vergleich.bmp"});

    // An existing file is replaced only after Yes.
    screen.fill(Qt::red);
    boxes.queueInput(QStringLiteral("B1-Vergleich"));
    boxes.queueMessage(MsgResult::No);
    QVERIFY(saveScreenCopy(boxes, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab).isEmpty());
    QCOMPARE(QImage(file).pixelColor(5, 5), QColor(Qt::darkCyan));
    boxes.queueInput(QStringLiteral("B1-Vergleich"));
    boxes.queueMessage(MsgResult::Yes);
    QCOMPARE(saveScreenCopy(boxes, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab), file);
    QCOMPARE(QImage(file).pixelColor(5, 5), QColor(Qt::red));
    QVERIFY(!boxes.unexpected());
}

void tst_PageOutput::wordProcessorDocument()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.env.setRecordStartsOnly(true);
    program.p.boxes.queueInput(QString());
    program.calculateMultiple();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("seite.odt"));
    sendPageToWordProcessor(program.comparisonPage(1), file, program.p.env);
    QCOMPARE(program.p.env.openedDocuments(), QStringList{QFileInfo(file).absoluteFilePath()});
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")});
    unzip.waitForFinished(30000);
    const QString content = QString::fromUtf8(unzip.readAllStandardOutput());
    const qsizetype title = content.indexOf(QStringLiteral("picBILD130"));
    const qsizetype label = content.indexOf(QStringLiteral("picBILD110"));
    const qsizetype matrix = content.indexOf(QStringLiteral("picBILD120"));
    QVERIFY2(title >= 0 && title < label && label < matrix, qPrintable(content.left(600)));
    // Each name is followed by its picture.
    QCOMPARE(content.count(QStringLiteral("<draw:image")), 3);
    QVERIFY(content.indexOf(QStringLiteral("<draw:image"), title) < label);
    QVERIFY(!program.p.boxes.unexpected());
}

void tst_PageOutput::screenTakenOnceTheBoxIsGone()
{
    QTemporaryDir projects;
    QDir(projects.path()).mkdir(QStringLiteral("BV"));
    ScriptedDialogService boxes;
    boxes.queueInput(QStringLiteral("Kopie"));
    QStringList steps;
    auto grab = [&] {
        steps.append(QStringLiteral("grab"));
        QImage screen(20, 10, QImage::Format_RGB32);
        screen.fill(Qt::white);
        return screen;
    };
    auto settle = [&] { steps.append(QStringLiteral("settle after %1 box").arg(boxes.inputs().size())); };
    QVERIFY(!saveScreenCopy(boxes, projects.path(), QStringLiteral("BV"), QStringLiteral("-"), grab, settle).isEmpty());
    QCOMPARE(steps, (QStringList{"settle after 1 box", "grab"}));
}

void tst_PageOutput::everyTransferIsANewDocument()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.env.setRecordStartsOnly(true);
    program.p.boxes.queueInput(QString());
    program.calculateMultiple();
    // The same page twice: the first document may still be open in the word processor.
    program.main().stbMAIN_PanelClick(13);
    program.main().stbMAIN_PanelClick(13);
    const QStringList opened = program.p.env.openedDocuments();
    for (const QString& file : opened)
        QFile::remove(file);
    QCOMPARE(opened.size(), 2);
    QVERIFY2(opened.first() != opened.last(), qPrintable(opened.first()));
    QVERIFY(QFileInfo(opened.first()).fileName().startsWith(QStringLiteral("PLOVA-mdiMSEITE1")));
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::singleSamplePageDocument()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.env.setRecordStartsOnly(true);
    program.db().execute(
        QStringLiteral("UPDATE [E1] SET [AKT]=0 WHERE [ID]<>(SELECT MIN([ID]) FROM [E1] WHERE [ID]<>0)"));
    mnuEINGABEGRAFIK_Click(program.main());
    QCOMPARE(program.main().activeWindowName(), QStringLiteral("mdiESEITE1"));
    program.main().stbMAIN_PanelClick(13);
    QCOMPARE(program.p.env.openedDocuments().size(), 1);
    const QString file = program.p.env.openedDocuments().first();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")});
    unzip.waitForFinished(30000);
    QFile::remove(file);
    const QString content = QString::fromUtf8(unzip.readAllStandardOutput());
    // Title strip, value column, label column, each name followed by its picture.
    const qsizetype title = content.indexOf(QStringLiteral("picBILD13"));
    const qsizetype values = content.indexOf(QStringLiteral("picBILD12"));
    const qsizetype labels = content.indexOf(QStringLiteral("picBILD11"));
    QVERIFY2(title >= 0 && title < values && values < labels, qPrintable(content.left(600)));
    QCOMPARE(content.count(QStringLiteral("<draw:image")), 3);
    QVERIFY(content.indexOf(QStringLiteral("<draw:image"), title) < values);
    QVERIFY(content.indexOf(QStringLiteral("<draw:image"), values) < labels);
    QVERIFY(content.indexOf(QStringLiteral("<draw:image"), labels) > labels);
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::closePages()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.boxes.queueInput(QString());
    program.calculateMultiple();
    QCOMPARE(program.pageNames().size(), 2);
    program.main().stbMAIN_PanelClick(15);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(program.pageNames().isEmpty());
    const QList<QMdiSubWindow*> left = program.main().mdiArea()->subWindowList();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first()->widget()->objectName(), QStringLiteral("mdiAUTOSTART"));
    for (int n = 10; n <= 15; ++n)
        QVERIFY(program.main().panel(n)->isHidden());
    QVERIFY(program.main().menuItem(QStringLiteral("mnuDATEI"))->isEnabled());
    QVERIFY(program.main().menuItem(QStringLiteral("mnuEXTRAS"))->isEnabled());
    QVERIFY(!program.p.boxes.unexpected());
}

QTEST_MAIN(tst_PageOutput)
#include "tst_pageoutput.moc"
