#include "PageOutputCommands.h"

#include "PanelCommandSteps.h"

#include "frame/PageWindow.h"
#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"
#include "pages/ReportPage.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/PictureBoxTarget.h"
#include "platform/PrinterTarget.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <QUrl>

namespace plova {

void printLoadedPages(LoadedWindows& windows, DialogService& dialogs, PrinterTarget& printer)
{
    const QList<PageWindow*> pages = pagesInOrder(windows.loadedPages());
    if (pages.isEmpty())
        return;
    const QString active = windows.activeWindowName();
    int activePage = 0;
    for (int k = 0; k < pages.size(); ++k)
        if (pages.at(k)->windowName() == active)
            activePage = k + 1;
    // With no page active the range starts on the first page rather than on none.
    if (activePage == 0)
        activePage = 1;
    PrintRequest request;
    request.minPage = 1;
    request.maxPage = int(pages.size());
    request.fromPage = activePage;
    request.toPage = activePage;
    request.printer = &printer.printer();
    if (!dialogs.choosePrinter(request))
        return;
    WaitPointer pointer;
    const int from = std::max(1, request.fromPage);
    const int to = std::min(int(pages.size()), request.toPage);
    for (int k = from; k <= to; ++k) {
        PageWindow* page = pages.at(k - 1);
        auto* report = dynamic_cast<ReportPage*>(page);
        if (report)
            report->setPrinter(&printer);
        page->DRUCKEN();
        if (report)
            report->setPrinter(nullptr);
    }
}

QString saveScreenCopy(DialogService& dialogs, const QString& projectsFolder, const QString& project,
                       const QString& activeSamples, const std::function<QImage()>& grabScreen,
                       const std::function<void()>& settle)
{
    const QString folder = projectsFolder + QLatin1Char('/') + project + QStringLiteral("/JPG");
    if (!QDir().mkpath(folder))
        throw VbError(ErrorNumber::PathNotFound,
                      VbError::standardDescription(ErrorNumber::PathNotFound) + QStringLiteral(": ") + folder);
    const QString proposed = activeSamples + QStringLiteral("-1");
    const std::optional<QString> answer =
        dialogs.input({QStringLiteral("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + folder +
                           QLatin1Char('/') + proposed + QStringLiteral(".bmp"),
                       QStringLiteral("KOPIE"), proposed});
    if (!answer || answer->isEmpty())
        return {};
    const QString file = folder + QLatin1Char('/') + *answer + QStringLiteral(".bmp");
    if (QFileInfo::exists(file)) {
        MessageRequest question;
        question.text = QStringLiteral("Die Datei ") + file + QStringLiteral(" existiert bereits. Überschreiben?");
        question.title = QStringLiteral("KOPIE");
        question.buttons = MsgButtons::YesNo;
        question.icon = MsgIcon::Question;
        question.defaultButton = 1;
        if (dialogs.message(question) != MsgResult::Yes)
            return {};
    }
    WaitPointer pointer;
    if (settle)
        settle();
    const QImage screen = grabScreen();
    if (screen.isNull() || !screen.save(file, "BMP"))
        throw VbError(ErrorNumber::PathNotFound,
                      QStringLiteral("Die Bildschirmkopie kann nicht gespeichert werden: ") + file);
    return file;
}

QString newDocumentFile(const QString& folder, const QString& pageName)
{
    const QDir dir(folder);
    QString file = dir.filePath(QStringLiteral("PLOVA-%1.odt").arg(pageName));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = dir.filePath(QStringLiteral("PLOVA-%1-%2.odt").arg(pageName).arg(n));
    return file;
}

void sendPageToWordProcessor(QWidget* page, const QString& file, Environment& environment)
{
    if (!page)
        throw VbError(ErrorNumber::ObjectRequired);
    WaitPointer pointer;
    QTextDocument document;
    QTextCursor cursor(&document);
    bool first = true;
    for (QObject* child : page->children()) {
        auto* picture = qobject_cast<PictureBoxTarget*>(child);
        if (!picture || !picture->objectName().startsWith(QStringLiteral("picBILD")) || picture->isHidden())
            continue;
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(picture->objectName());
        cursor.insertBlock();
        const QUrl name(QStringLiteral("%1.png").arg(picture->objectName()));
        document.addResource(QTextDocument::ImageResource, name, picture->image());
        QTextImageFormat image;
        image.setName(name.toString());
        // On paper at its size in millimetres.
        image.setWidth(picture->widthTwips() / TwipsPerMillimetre * 72.0 / 25.4);
        image.setHeight(picture->heightTwips() / TwipsPerMillimetre * 72.0 / 25.4);
        cursor.insertImage(image);
    }
    cursor.insertBlock();
    QTextDocumentWriter writer(file, "ODF");
    if (!writer.write(&document))
        throw VbError(ErrorNumber::PathNotFound, QStringLiteral("Das Dokument kann nicht geschrieben werden: ") + file);
    environment.openDocument(file);
}

void closePages(frmMAIN& main)
{
    WaitPointer pointer;
    for (QMdiSubWindow* window : main.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (window->widget() && window->widget()->objectName() == QLatin1String("mdiAUTOSTART"))
            continue;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->close();
    }
    for (int n = 10; n <= 15; ++n)
        main.panel(n)->setVisible(false);
    main.menuItem(QStringLiteral("mnuDATEI"))->setEnabled(true);
    main.menuItem(QStringLiteral("mnuEXTRAS"))->setEnabled(true);
}

void installPageOutputCommands(frmMAIN& main)
{
    auto command = [&main](int panel, std::function<void(PanelCommandSteps&)> body) {
        main.setPanelCommand(panel, [&main, panel, body = std::move(body)] {
            PanelCommandSteps steps(main.dialogs(), main.panel(panel)->text());
            body(steps);
        });
    };
    command(11, [&main](PanelCommandSteps& steps) {
        steps.step([&] {
            PrinterTarget printer;
            printLoadedPages(main, main.dialogs(), printer);
        });
    });
    command(12, [&main](PanelCommandSteps& steps) {
        steps.step([&] {
            saveScreenCopy(
                main.dialogs(), main.PROJEKTSPFAD(), main.panel(2)->text(), main.panel(6)->text(),
                [] {
                    QScreen* screen = QGuiApplication::primaryScreen();
                    return screen ? screen->grabWindow(0).toImage() : QImage();
                },
                [&main] {
                    main.processEvents();
                    main.environment().wait(200);
                    main.processEvents();
                });
        });
    });
    command(13, [&main](PanelCommandSteps& steps) {
        steps.step([&] {
            QMdiSubWindow* window = main.mdiArea()->currentSubWindow();
            QWidget* page = window ? window->widget() : nullptr;
            const QString name = page ? page->objectName() : QStringLiteral("Seite");
            const QString file = newDocumentFile(QStandardPaths::writableLocation(QStandardPaths::TempLocation), name);
            sendPageToWordProcessor(page, file, main.environment());
        });
    });
    command(15, [&main](PanelCommandSteps& steps) { steps.step([&] { closePages(main); }); });
}

} // namespace plova
