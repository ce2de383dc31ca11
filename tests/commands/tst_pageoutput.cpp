// Calculate Multiple and the page output commands: print, screen copy, word processor, close pages.

#include "FileSizeLimit.h"
#include "PdfText.h"
#include "ProcessorWait.h"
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
#include "platform/LanguageText.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"
#include "platform/VbError.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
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
        p.activateEverySample();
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
    // The panel "Drucken" with the pages from to to chosen in the dialog and printed into a PDF file.
    void printIntoFile(int from, int to, const QString& pdf)
    {
        ScriptedDialogService::PrinterAnswer answer;
        answer.fromPage = from;
        answer.toPage = to;
        answer.outputFile = pdf;
        p.boxes.queuePrinter(answer);
        p.main->stbMAIN_PanelClick(Panel::Print);
    }
    // The Evaluate menu offers the item with two or more active samples.
    void calculateMultiple()
    {
        QAction* item = p.main->menuItem(QStringLiteral("mnuMBERECHNEN"));
        item->setEnabled(true);
        item->trigger();
    }
};

// The developers as the program names them (main.cpp): too long for the footer's right block.
const QString Developers = QStringLiteral(
    "Dipl.-Ing. Jördis Marquardt, Dr.-Ing. Ubbo Heinsen, Dipl.-Inf. Tamme Rieck, Dipl.-Ing. Wiebke Lüders");

// Loads one page of each kind as a lab user gets it: with one active sample the input or result page,
// with every sample active the comparison pages.
ReportPage* buildPage(Program& program, const QString& name)
{
    if (name.startsWith(QLatin1String("mdiMSEITE"))) {
        program.db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]<>0"));
        if (program.comparisonPage(1) == nullptr) {
            program.p.boxes.queueInput(QStringLiteral("Vergleich"));
            program.calculateMultiple();
        }
    } else {
        program.db().execute(
            QStringLiteral("UPDATE [E1] SET [AKT]=CASE WHEN [ID]=(SELECT MIN([ID]) FROM [E1] WHERE [ID]<>0) "
                           "THEN 1 ELSE 0 END"));
        if (name == QLatin1String("mdiESEITE1"))
            mnuEINGABEGRAFIK_Click(program.main());
        else
            mnuBERECHNEN_Click(program.main());
    }
    for (PageWindow* page : program.p.main->loadedPages())
        if (page->windowName() == name)
            return dynamic_cast<ReportPage*>(page);
    return nullptr;
}

// The size of each picture of a word-processor document as written in it, mm, in document order.
QList<QSizeF> pictureSizes(const QString& content)
{
    QList<QSizeF> sizes;
    const QRegularExpression frame(QStringLiteral("<draw:frame[^>]*>"));
    const QRegularExpression width(QStringLiteral("svg:width=\"([0-9.]+)pt\""));
    const QRegularExpression height(QStringLiteral("svg:height=\"([0-9.]+)pt\""));
    for (const QRegularExpressionMatch& m : frame.globalMatch(content)) {
        const QString tag = m.captured(0);
        sizes.append(QSizeF(width.match(tag).captured(1).toDouble() * 25.4 / 72.0,
                            height.match(tag).captured(1).toDouble() * 25.4 / 72.0));
    }
    return sizes;
}

// Every page of the print list loaded: the input page, the result page and both comparison pages.
bool buildEveryPage(Program& program)
{
    for (const char* name : {"mdiESEITE1", "mdiSEITE1", "mdiMSEITE1"})
        if (!buildPage(program, QString::fromLatin1(name)))
            return false;
    return true;
}

// Which page of the print list (1 to 4: input page, result page, comparison pages 1 and 2) a printed
// page of the PDF file is, by its page number and its identification label; 0 when none.
int listPosition(const QString& page)
{
    const bool comparison = page.contains(QStringLiteral("Datensätze"));
    if (page.contains(QStringLiteral("Seite 1/2")))
        return comparison ? 3 : 1;
    if (page.contains(QStringLiteral("Seite 2/2")))
        return comparison ? 4 : 2;
    return 0;
}

// What a write throws on a disk with room for a few kilobytes, in the program language given; an error
// without a number when it throws nothing.
VbError onAFullDisk(int language, const std::function<void()>& write)
{
    setProgramLanguage(language);
    VbError failure(ErrorNumber::None, QString());
    {
        FileSizeLimit full(4096);
        try {
            write();
        } catch (const VbError& error) {
            failure = error;
        }
    }
    setProgramLanguage(3);
    return failure;
}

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
    // The word processor's documents go into the user's own data: the test's, not the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void calculateMultipleFromTheEvaluateMenu();
    void calculateMultipleAsksOnceForTheComment();
    void calculateMultipleWithTheBoxCancelled();
    void calculateMultipleWithAFailingLoad();
    void printRange_data();
    void printRange();
    void printCancelled();
    void comparisonPagePrintedToPdf();
    void everyPrintedPageLandsInOneFile();
    void copiesAndOrderAsChosen_data();
    void copiesAndOrderAsChosen();
    void printIntoAFullDisk_data();
    void printIntoAFullDisk();
    void printDialogKeptAsItOpened_data();
    void printDialogKeptAsItOpened();
    void printStopsAtTheSessionEnd();
    void eachPageKindPrintsWhereItBelongs_data();
    void eachPageKindPrintsWhereItBelongs();
    void commentTakesWhatTheColumnHolds();
    void screenCopy();
    void screenCopyTellsWhy_data();
    void screenCopyTellsWhy();
    void wordProcessorDocument_data();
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
    program.main().stbMAIN_PanelClick(Panel::ClosePages);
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
    program.p.boxes.queuePrinter({true, 1, 1, false});
    {
        PrinterTarget printer(pdf);
        printLoadedPages(program.main(), program.p.boxes, printer);
    }
    QCOMPARE(pdfPageCount(pdf), 1);
    const QSizeF sheet = pdfPageSize(pdf);
    QVERIFY2(qAbs(sheet.width() - 210) < 0.5 && qAbs(sheet.height() - 297) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(sheet.width()).arg(sheet.height())));
    const QList<PdfWord> words = pdfWords(pdf);
    QVERIFY(pdfWord(words, QStringLiteral("Seite")).text.isEmpty());
    QVERIFY(pdfWord(words, QStringLiteral("Bearbeiter:")).text.isEmpty());
    // Title text at about 15.5/35.5 mm.
    const PdfWord title = pdfWord(words, QStringLiteral("Vorgesehene"));
    QVERIFY(!title.text.isEmpty());
    QVERIFY2(qAbs(title.box.left() - 15.5) < 0.7, qPrintable(QString::number(title.box.left())));
    QVERIFY2(qAbs(title.box.top() - 35.5) < 1.5, qPrintable(QString::number(title.box.top())));
    // The screen has no header either.
    QVERIFY(!program.comparisonPage(1)->page().HBOKF());
    QVERIFY(!program.p.boxes.unexpected());
}

void tst_PageOutput::everyPrintedPageLandsInOneFile()
{
    Program program;
    QVERIFY(program.p.main);
    QVERIFY(buildEveryPage(program));
    QCOMPARE(pagesInOrder(program.main().loadedPages()).size(), 4);
    const QString pdf = QDir(testOutputDir()).filePath(QStringLiteral("print-all-pages.pdf"));
    QFile::remove(pdf);
    // "All pages", printed into a file: each page is its own job, and the file keeps them all.
    program.p.boxes.queuePrinter({true, 1, 4, false});
    {
        PrinterTarget printer(pdf);
        printLoadedPages(program.main(), program.p.boxes, printer);
        QCOMPARE(printer.pagesWritten(), 4);
    }
    QCOMPARE(pdfPageCount(pdf), 4);
    QVERIFY(qAbs(pdfPageSize(pdf).width() - 210) < 0.5);
    // In the print list's order: input page, result page, comparison page 1, comparison page 2.
    const QStringList pages = pdfPageTexts(pdf, PdfLayout::Layout);
    QCOMPARE(pages.size(), 4);
    const QStringList numbers{"Seite 1/2", "Seite 2/2", "Seite 1/2", "Seite 2/2"};
    const QStringList titles{"Vorgesehene Versuche", "Durchgeführte Versuche", "Vorgesehene Versuche",
                             "Durchgeführte Versuche"};
    const QStringList records{"Datensatz ", "Datensatz ", "Datensätze", "Datensätze"};
    for (int k = 0; k < 4; ++k) {
        QVERIFY2(pages.at(k).count(QStringLiteral("Seite ")) == 1 && pages.at(k).contains(numbers.at(k)),
                 qPrintable(pages.at(k).left(600)));
        QVERIFY2(pages.at(k).contains(titles.at(k)), qPrintable(pages.at(k).left(600)));
        QVERIFY2(pages.at(k).contains(records.at(k)), qPrintable(pages.at(k).left(600)));
    }

    // Pages 2 to 3 into another file: just those two.
    const QString range = QDir(testOutputDir()).filePath(QStringLiteral("print-pages-2-3.pdf"));
    QFile::remove(range);
    program.p.boxes.queuePrinter({true, 2, 3, false});
    {
        PrinterTarget printer(range);
        printLoadedPages(program.main(), program.p.boxes, printer);
    }
    const QStringList two = pdfPageTexts(range, PdfLayout::Layout);
    QCOMPARE(two.size(), 2);
    QVERIFY(two.at(0).contains(QStringLiteral("Seite 2/2")) && two.at(0).contains(QStringLiteral("Datensatz ")));
    QVERIFY(two.at(1).contains(QStringLiteral("Seite 1/2")) && two.at(1).contains(QStringLiteral("Datensätze")));
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::copiesAndOrderAsChosen_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastPageFirst");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("two copies, collated") << 2 << 3 << 2 << true << false << QList<int>{2, 3, 2, 3};
    QTest::newRow("two copies, not collated") << 2 << 3 << 2 << false << false << QList<int>{2, 2, 3, 3};
    QTest::newRow("reverse order") << 1 << 4 << 1 << true << true << QList<int>{4, 3, 2, 1};
    QTest::newRow("reverse order, three copies collated")
        << 3 << 4 << 3 << true << true << QList<int>{4, 3, 4, 3, 4, 3};
}

// What the print dialog offers beside the range, through the panel "Drucken" into a file: every copy
// and the order chosen.
void tst_PageOutput::copiesAndOrderAsChosen()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastPageFirst);
    QFETCH(QList<int>, pages);
    Program program;
    QVERIFY(program.p.main);
    QVERIFY(buildEveryPage(program));
    const QString pdf = QDir(testOutputDir())
                            .filePath(QStringLiteral("print-copies-%1.pdf")
                                          .arg(QTest::currentDataTag())
                                          .replace(QLatin1Char(' '), QLatin1Char('-'))
                                          .remove(QLatin1Char(',')));
    QFile::remove(pdf);
    ScriptedDialogService::PrinterAnswer answer;
    answer.fromPage = from;
    answer.toPage = to;
    answer.copies = copies;
    answer.collate = collate;
    answer.lastPageFirst = lastPageFirst;
    answer.outputFile = pdf;
    program.p.boxes.queuePrinter(answer);
    program.main().stbMAIN_PanelClick(Panel::Print);
    QList<int> positions;
    for (const QString& page : pdfPageTexts(pdf, PdfLayout::Layout))
        positions.append(listPosition(page));
    QCOMPARE(positions, pages);
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::printIntoAFullDisk_data()
{
    QTest::addColumn<int>("to");
    // Bytes of room; 0: the room one page takes.
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("fileBefore");
    QTest::newRow("one page, no room, no file before") << 1 << qint64(2000) << false;
    QTest::newRow("four pages, room for one, a file before") << 4 << qint64(0) << true;
}

// No room for the document (the file-size limit stands in for a full disk): the program is not ended
// by the system's signal. The file is written once, when all pages are printed, so the print says once
// that the disk is full, with the file's name, and leaves the file that was there before, or none.
void tst_PageOutput::printIntoAFullDisk()
{
    QFETCH(int, to);
    QFETCH(qint64, room);
    QFETCH(bool, fileBefore);
    Program program;
    QVERIFY(program.p.main);
    QVERIFY(buildEveryPage(program));
    QTemporaryDir dir;
    if (room == 0) {
        const QString one = dir.filePath(QStringLiteral("eine.pdf"));
        program.printIntoFile(1, 1, one);
        QCOMPARE(pdfPageCount(one), 1);
        room = QFileInfo(one).size() + 64;
        QVERIFY(QFile::remove(one));
    }
    const QString pdf = dir.filePath(QStringLiteral("voll.pdf"));
    if (fileBefore) {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 das alte Dokument");
    }
    program.p.boxes.queueMessage(MsgResult::Ok);
    {
        FileSizeLimit full(room);
        QVERIFY(full.isSet());
        program.printIntoFile(1, to, pdf);
    }
    QCOMPARE(program.p.boxes.messages().size(), 1);
    QCOMPARE(program.p.boxes.messages().first().text, QStringLiteral("VB-Error: 61\r\nDatenträger voll: ") + pdf);
    QCOMPARE(program.p.boxes.messages().first().title, QStringLiteral("Drucken"));
    if (fileBefore) {
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("%PDF-1.4 das alte Dokument"));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             fileBefore ? QStringList{QStringLiteral("voll.pdf")} : QStringList());
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::printDialogKeptAsItOpened_data()
{
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("kept as it opened: every page") << true << QList<int>{1, 2, 3, 4};
    // All pages still chosen, but an option changed: the proposed range.
    QTest::newRow("collation off: the active page") << false << QList<int>{3};
}

// The print dialog opens with all pages chosen and the active page proposed as the range; pressed
// as it opened, every loaded page is printed in list order.
void tst_PageOutput::printDialogKeptAsItOpened()
{
    QFETCH(bool, collate);
    QFETCH(QList<int>, pages);
    Program program;
    QVERIFY(program.p.main);
    QVERIFY(buildEveryPage(program));
    QCOMPARE(program.main().activeWindowName(), QStringLiteral("mdiMSEITE1"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("druck.pdf"));
    ScriptedDialogService::PrinterAnswer answer;
    answer.keepPreset = true;
    answer.collate = collate;
    answer.outputFile = pdf;
    program.p.boxes.queuePrinter(answer);
    program.main().stbMAIN_PanelClick(Panel::Print);
    QCOMPARE(program.p.boxes.printRequests().size(), 1);
    const PrintRequest& shown = program.p.boxes.printRequests().first();
    QVERIFY(shown.allPages);
    QVERIFY(shown.collate);
    QCOMPARE(shown.minPage, 1);
    QCOMPARE(shown.maxPage, 4);
    QCOMPARE(shown.fromPage, 3);
    QCOMPARE(shown.toPage, 3);
    QList<int> positions;
    for (const QString& page : pdfPageTexts(pdf, PdfLayout::Layout))
        positions.append(listPosition(page));
    QCOMPARE(positions, pages);
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

// The session ends while a print of 100 pages runs: the print stops at its next page, and the run
// ends because the print returned, well before the end would stop waiting for it.
void tst_PageOutput::printStopsAtTheSessionEnd()
{
    Program program;
    QVERIFY(program.p.main);
    QVERIFY(buildPage(program, QStringLiteral("mdiMSEITE1")));
    int ended = -1;
    program.main().setProcessEnd([&](int status) { ended = status; });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("hundert.pdf"));
    // The first page (the range's default), a hundred times.
    ScriptedDialogService::PrinterAnswer answer;
    answer.copies = 100;
    answer.outputFile = pdf;
    program.p.boxes.queuePrinter(answer);
    OwnClock clock;
    // At the first moment the print lets events in.
    QTimer::singleShot(0, &program.main(), [&] {
        clock.start();
        program.main().endSession(UnloadMode::TaskManager);
    });
    program.main().stbMAIN_PanelClick(Panel::Print);
    QTRY_VERIFY_WITH_TIMEOUT(ended >= 0, 60000);
    QVERIFY2(clock.elapsed() < frmMAIN::SessionEndWaitMilliseconds, qPrintable(clock.said()));
    QCOMPARE(ended, 0);
    // At most the page under way when the end came.
    QVERIFY(!QFileInfo::exists(pdf) || pdfPageTexts(pdf).size() <= 1);
    QVERIFY(program.p.boxes.messages().isEmpty());
}

void tst_PageOutput::eachPageKindPrintsWhereItBelongs_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    // How much lower than on screen the columns and the title strip are printed, mm.
    QTest::addColumn<double>("columns");
    QTest::addColumn<double>("titleStrip");
    QTest::newRow("input page") << "mdiESEITE1"
                                << "Vorgesehene Versuche" << 4.0 << 5.0;
    QTest::newRow("result page") << "mdiSEITE1"
                                 << "Durchgeführte Versuche" << 4.0 << 5.0;
    QTest::newRow("comparison page 1") << "mdiMSEITE1"
                                       << "Vorgesehene Versuche" << 4.0 << 5.0;
    QTest::newRow("comparison page 2") << "mdiMSEITE2"
                                       << "Durchgeführte Versuche" << 4.0 << 5.0;
}

void tst_PageOutput::eachPageKindPrintsWhereItBelongs()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(double, columns);
    QFETCH(double, titleStrip);
    Program program;
    QVERIFY(program.p.main);
    program.p.env.setLegalTrademarks(Developers);
    program.p.env.setLegalCopyright(QStringLiteral("(c) Ingenieurbüro für Geotechnik"));
    ReportPage* report = buildPage(program, page);
    QVERIFY(report);
    RecordingTarget paper(TargetKind::Printer);
    report->setPrinter(&paper);
    QVERIFY(report->DRUCKEN());
    report->setPrinter(nullptr);

    // The title strip stands at 15/30 mm on screen, its text 0.5 mm inside it.
    bool titleFound = false;
    for (const DrawPrimitive& t : paper.texts()) {
        if (t.text != title)
            continue;
        titleFound = true;
        QVERIFY2(qAbs(t.p1.x() - 15.5) < 0.05 && qAbs(t.p1.y() - (30.5 + titleStrip)) < 0.05,
                 qPrintable(QStringLiteral("%1 %2").arg(t.p1.x()).arg(t.p1.y())));
    }
    QVERIFY(titleFound);
    // Both columns start 36 mm from the top on screen, the label column 15 mm and the value column or
    // matrix 69 mm from the left: their outer top rule marks where each was put on paper.
    for (double left : {15.0, 69.0}) {
        double top = 1000.0;
        for (const DrawPrimitive& p : paper.primitives()) {
            const bool horizontal = p.kind == DrawPrimitive::Kind::Line && qAbs(p.p1.y() - p.p2.y()) < 0.01;
            if (horizontal && qAbs(std::min(p.p1.x(), p.p2.x()) - left) < 0.05 && p.p1.y() > 32.0)
                top = std::min(top, p.p1.y());
        }
        QVERIFY2(qAbs(top - (36.0 + columns)) < 0.05, qPrintable(QStringLiteral("%1: %2").arg(left).arg(top)));
    }

    // The footer's three blocks side by side, none into another: editor, date and time, developers and
    // copyright (the developers shortened to fit).
    struct Block
    {
        double left = 1000.0;
        double right = -1000.0;
        void add(const DrawPrimitive& t)
        {
            left = std::min(left, t.p1.x());
            right = std::max(right, t.p1.x() + t.textWidth);
        }
    };
    Block editor;
    Block when;
    Block makers;
    QString developers;
    const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$|^\\d\\d:\\d\\d$"));
    for (const DrawPrimitive& t : paper.texts()) {
        if (t.p1.y() < 250.0)
            continue;
        if (t.text.startsWith(QLatin1String("Bearbeiter: ")))
            editor.add(t);
        else if (date.match(t.text).hasMatch())
            when.add(t);
        else if (t.text.startsWith(QLatin1String("Programmentwicklung: ")) || t.text.startsWith(QLatin1String("(c)"))) {
            makers.add(t);
            if (t.text.startsWith(QLatin1String("Programmentwicklung: ")))
                developers = t.text;
        }
    }
    QVERIFY(editor.right > editor.left && when.right > when.left && makers.right > makers.left);
    QVERIFY2(editor.right < when.left && when.right < makers.left, qPrintable(QStringLiteral("%1-%2 %3-%4 %5-%6")
                                                                                  .arg(editor.left)
                                                                                  .arg(editor.right)
                                                                                  .arg(when.left)
                                                                                  .arg(when.right)
                                                                                  .arg(makers.left)
                                                                                  .arg(makers.right)));
    QVERIFY2(makers.right <= 195.1, qPrintable(QString::number(makers.right)));
    QVERIFY2(developers.startsWith(QStringLiteral("Programmentwicklung: Dipl.-Ing. Jördis Marquardt,")) &&
                 developers.endsWith(QStringLiteral(", ...")),
             qPrintable(developers));
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::commentTakesWhatTheColumnHolds()
{
    Program program;
    QVERIFY(program.p.main);
    // Typed on and on: the box stops where the column ends, and the comment is kept.
    program.p.boxes.queueInput(QString(300, QLatin1Char('k')));
    program.calculateMultiple();
    QCOMPARE(program.p.boxes.inputs().size(), 1);
    QCOMPARE(program.p.boxes.inputs().first().maxLength, 255);
    QCOMPARE(program.db().scalar(QStringLiteral("SELECT [KOM] FROM [M1] WHERE [IDM]=1")).toString(),
             QString(255, QLatin1Char('k')));
    QVERIFY(program.comparisonPage(1));
    QCOMPARE(program.comparisonPage(1)->page().comment(), QString(255, QLatin1Char('k')));
    // On paper it ends in " ..." within the right margin, 195 mm from the sheet's left edge.
    const QString pdf = QDir(testOutputDir()).filePath(QStringLiteral("comparison-long-comment.pdf"));
    QFile::remove(pdf);
    program.printIntoFile(1, 1, pdf);
    const QList<PdfWord> words = pdfWords(pdf);
    const QRegularExpression typed(QStringLiteral("^k{10,}$"));
    bool shown = false;
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        shown = shown || (typed.match(words.at(i).text).hasMatch() && words.at(i + 1).text == QLatin1String("..."));
    QVERIFY(shown);
    for (const PdfWord& word : words)
        QVERIFY2(word.box.right() <= 195.5,
                 qPrintable(word.text + QLatin1Char(' ') + QString::number(word.box.right())));
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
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
        saveScreenCopy(boxes, 3, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("B1/2.0,..."), grab);
    QCOMPARE(file, folder + QStringLiteral("/B1-Vergleich.bmp"));
    QCOMPARE(boxes.inputs().first().title, QStringLiteral("KOPIE"));
    // The proposal is a file name: the identification's "/" is replaced.
    QCOMPARE(boxes.inputs().first().defaultText, QStringLiteral("B1_2.0,...-1"));
    QCOMPARE(boxes.inputs().first().prompt,
             QStringLiteral("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + folder +
                 QStringLiteral("/B1_2.0,...-1.bmp"));
    QImage read(file);
    QCOMPARE(read.size(), QSize(200, 100));

    // Cancel and an empty name write nothing.
    boxes.queueInput(std::nullopt);
    boxes.queueInput(QString());
    QVERIFY(
        saveScreenCopy(boxes, 3, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab).isEmpty());
    QVERIFY(
        saveScreenCopy(boxes, 3, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab).isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"B1-Vergleich.bmp"});

    // An existing file is replaced only after Yes.
    screen.fill(Qt::red);
    boxes.queueInput(QStringLiteral("B1-Vergleich"));
    boxes.queueMessage(MsgResult::No);
    QVERIFY(
        saveScreenCopy(boxes, 3, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab).isEmpty());
    QCOMPARE(QImage(file).pixelColor(5, 5), QColor(Qt::darkCyan));
    boxes.queueInput(QStringLiteral("B1-Vergleich"));
    boxes.queueMessage(MsgResult::Yes);
    QCOMPARE(saveScreenCopy(boxes, 3, projects.path(), QStringLiteral("BV-2024.07"), QStringLiteral("-"), grab), file);
    QCOMPARE(QImage(file).pixelColor(5, 5), QColor(Qt::red));
    QVERIFY(!boxes.unexpected());
}

void tst_PageOutput::screenCopyTellsWhy_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("unsaved");
    QTest::addColumn<QString>("full");
    QTest::newRow("German") << 3 << "Ein Dateiname darf kein \"/\" enthalten. Bitte geben Sie einen anderen Namen ein."
                            << "Die Datei %1 existiert bereits. Überschreiben?"
                            << "Die Bildschirmkopie kann nicht gespeichert werden: %1"
                            << "Datenträger voll: %1";
    QTest::newRow("English") << 1 << "A file name cannot contain \"/\". Please enter another name."
                             << "The file %1 already exists. Replace it?"
                             << "The screen copy cannot be saved: %1"
                             << "Disk full: %1";
}

// A name refused, a file that exists, a screen that cannot be saved and a full disk: each said in the
// session's language.
void tst_PageOutput::screenCopyTellsWhy()
{
    QFETCH(int, language);
    QFETCH(QString, refusal);
    QFETCH(QString, question);
    QFETCH(QString, unsaved);
    QFETCH(QString, full);
    QTemporaryDir projects;
    QDir(projects.path()).mkdir(QStringLiteral("BV"));
    const QString folder = projects.path() + QStringLiteral("/BV/JPG");
    QImage screen(400, 300, QImage::Format_RGB32);
    screen.fill(Qt::white);
    auto grab = [&] { return screen; };
    ScriptedDialogService boxes;
    // A name with "/" is refused and asked for again, with what was typed.
    boxes.queueInput(QStringLiteral("B1/2"));
    boxes.queueMessage(MsgResult::Ok);
    boxes.queueInput(QStringLiteral("B1-2"));
    const QString file = saveScreenCopy(boxes, language, projects.path(), QStringLiteral("BV"),
                                        QStringLiteral("B1/2.0:a*b?\"c\"<d>|e\\f"), grab);
    QCOMPARE(file, folder + QStringLiteral("/B1-2.bmp"));
    QCOMPARE(boxes.inputs().size(), 2);
    QCOMPARE(boxes.inputs().at(0).defaultText, QStringLiteral("B1_2.0_a_b__c__d__e_f-1"));
    QCOMPARE(boxes.inputs().at(1).defaultText, QStringLiteral("B1/2"));
    QCOMPARE(boxes.messages().size(), 1);
    QCOMPARE(boxes.messages().first().title, QStringLiteral("KOPIE"));
    QCOMPARE(boxes.messages().first().text, refusal);
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"B1-2.bmp"});

    // The same name again: the question in the session's language.
    boxes.queueInput(QStringLiteral("B1-2"));
    boxes.queueMessage(MsgResult::No);
    QVERIFY(
        saveScreenCopy(boxes, language, projects.path(), QStringLiteral("BV"), QStringLiteral("-"), grab).isEmpty());
    QCOMPARE(boxes.lastMessage().text, question.arg(file));

    // A screen that cannot be saved.
    boxes.queueInput(QStringLiteral("leer"));
    try {
        saveScreenCopy(boxes, language, projects.path(), QStringLiteral("BV"), QStringLiteral("-"),
                       [] { return QImage(); });
        QFAIL("saved");
    } catch (const VbError& error) {
        QCOMPARE(error.description(), unsaved.arg(folder + QStringLiteral("/leer.bmp")));
    }

    // No room for the bitmap: the file that was there stays.
    screen.fill(Qt::red);
    boxes.queueInput(QStringLiteral("B1-2"));
    boxes.queueMessage(MsgResult::Yes);
    const VbError failure = onAFullDisk(language, [&] {
        saveScreenCopy(boxes, language, projects.path(), QStringLiteral("BV"), QStringLiteral("-"), grab);
    });
    QCOMPARE(failure.number(), int(ErrorNumber::DiskFull));
    QCOMPARE(failure.description(), full.arg(file));
    QCOMPARE(QImage(file).pixelColor(5, 5), QColor(Qt::white));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"B1-2.bmp"});
    QVERIFY(!boxes.unexpected());
}

void tst_PageOutput::wordProcessorDocument_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cause");
    QTest::newRow("German") << 3 << QStringLiteral("Datenträger voll: ");
    QTest::newRow("English") << 1 << QStringLiteral("Disk full: ");
}

// The document of a comparison page. First without room for it: the transfer says so in the session's
// language with the file's name, opens nothing and leaves no part of a file.
void tst_PageOutput::wordProcessorDocument()
{
    QFETCH(int, language);
    QFETCH(QString, cause);
    Program program;
    QVERIFY(program.p.main);
    program.p.env.setRecordStartsOnly(true);
    program.p.boxes.queueInput(QString());
    program.calculateMultiple();
    QTemporaryDir dir;
    const VbError failure = onAFullDisk(
        language, [&] { sendPageToWordProcessor(program.comparisonPage(1), dir.path(), program.p.env, language); });
    QCOMPARE(failure.number(), int(ErrorNumber::DiskFull));
    const QString description = failure.description();
    const QRegularExpression named(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(cause + dir.path() + QStringLiteral("/PLOVA-mdiMSEITE1-")) +
        QStringLiteral("\\w{6}\\.odt")));
    QVERIFY2(named.match(description).hasMatch(), qPrintable(description));
    QVERIFY(program.p.env.openedDocuments().isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    const QString file = sendPageToWordProcessor(program.comparisonPage(1), dir.path(), program.p.env, 3);
    QCOMPARE(program.p.env.openedDocuments(), QStringList{QFileInfo(file).absoluteFilePath()});
    QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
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
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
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
    QVERIFY(
        !saveScreenCopy(boxes, 3, projects.path(), QStringLiteral("BV"), QStringLiteral("-"), grab, settle).isEmpty());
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
    program.main().stbMAIN_PanelClick(Panel::WordProcessor);
    program.main().stbMAIN_PanelClick(Panel::WordProcessor);
    const QStringList opened = program.p.env.openedDocuments();
    for (const QString& file : opened)
        QFile::remove(file);
    QCOMPARE(opened.size(), 2);
    QVERIFY2(opened.first() != opened.last(), qPrintable(opened.first()));
    QVERIFY(QFileInfo(opened.first()).fileName().startsWith(QStringLiteral("PLOVA-mdiMSEITE1-")));
    // In a folder of the user's own among the user's data, not the temporary folder every user shares
    // (the user's home may lie inside that one): only the user may look into it or put anything there,
    // and nobody else can put another folder in its place.
    const QFileInfo folder(QFileInfo(opened.first()).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), QFileInfo(documentFolder()).absoluteFilePath());
    QCOMPARE(folder.absoluteFilePath(),
             QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).absoluteFilePath() +
                 QStringLiteral("/Dokumente"));
    QVERIFY2(folder.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath(),
             qPrintable(folder.absoluteFilePath()));
    QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QCOMPARE(folder.ownerId(), QFileInfo(QDir::homePath()).ownerId());
    const QFileInfo parent(folder.absolutePath());
    QCOMPARE(parent.ownerId(), folder.ownerId());
    QVERIFY2(!(parent.permissions() & QFileDevice::WriteOther), qPrintable(parent.absoluteFilePath()));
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
    program.main().stbMAIN_PanelClick(Panel::WordProcessor);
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
    // Each picture at its size on the page: title strip 54 x 6 mm, value column 37 x 124, label column 54 x 124.
    const QList<QSizeF> sizes = pictureSizes(content);
    const QList<QSizeF> expected{{54, 6}, {37, 124}, {54, 124}};
    QCOMPARE(sizes.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(qAbs(sizes.at(i).width() - expected.at(i).width()) < 0.05 &&
                     qAbs(sizes.at(i).height() - expected.at(i).height()) < 0.05,
                 qPrintable(QStringLiteral("%1: %2 x %3").arg(i).arg(sizes.at(i).width()).arg(sizes.at(i).height())));
    QVERIFY2(!program.p.boxes.unexpected(), qPrintable(program.p.boxes.unexpectedDescription()));
}

void tst_PageOutput::closePages()
{
    Program program;
    QVERIFY(program.p.main);
    program.p.boxes.queueInput(QString());
    program.calculateMultiple();
    QCOMPARE(program.pageNames().size(), 2);
    program.main().stbMAIN_PanelClick(Panel::ClosePages);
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
