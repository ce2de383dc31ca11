#include "PageOutputCommands.h"

#include "PanelCommandSteps.h"

#include "frame/PageWindow.h"
#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"
#include "pages/ReportPage.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/LanguageText.h"
#include "platform/PictureBoxTarget.h"
#include "platform/PrinterTarget.h"
#include "platform/VbError.h"
#include "platform/WaitPointer.h"

#include <QAction>
#include <QBuffer>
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

#include <algorithm>

namespace plova {

void printLoadedPages(LoadedWindows& windows, DialogService& dialogs, PrinterTarget& printer,
                      const std::function<bool()>& keepGoing)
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
    // All pages chosen, the active page proposed as the range.
    PrintRequest request;
    request.minPage = 1;
    request.maxPage = int(pages.size());
    request.fromPage = activePage;
    request.toPage = activePage;
    request.allPages = true;
    request.collate = true;
    request.printer = &printer.printer();
    if (!dialogs.choosePrinter(request))
        return;
    WaitPointer pointer;
    // The dialog kept as it opened prints every page; a range chosen, or collation switched off with
    // all pages still chosen, prints the range the dialog hands back.
    const bool everyPage = request.allPages && request.collate;
    const int from = everyPage ? 1 : std::max(1, request.fromPage);
    const int to = everyPage ? int(pages.size()) : std::min(int(pages.size()), request.toPage);
    QList<int> run;
    for (int k = from; k <= to; ++k)
        run.append(k);
    if (request.lastPageFirst)
        std::reverse(run.begin(), run.end());
    // Collated, each copy is the whole run again; else each page comes as often as there are copies.
    QList<int> jobs;
    const int copies = std::max(1, request.copies);
    for (int c = 0; c < (request.collate ? copies : 1); ++c)
        for (int k : run)
            for (int r = 0; r < (request.collate ? 1 : copies); ++r)
                jobs.append(k);
    // Into a file, the pages are written once, when all are printed: a failure is said once and leaves
    // the file that was there, or none.
    printer.beginRun();
    for (int k : jobs) {
        // Stopped, the run is not ended: the file stays as it was.
        if (keepGoing && !keepGoing())
            return;
        PageWindow* page = pages.at(k - 1);
        auto* report = dynamic_cast<ReportPage*>(page);
        if (report)
            report->setPrinter(&printer);
        page->DRUCKEN();
        if (report)
            report->setPrinter(nullptr);
    }
    // The file is written last, a document of every page: the end of the session stops that too.
    printer.endRun(keepGoing);
}

QString screenCopyName(const QString& text)
{
    // What no file system takes in a name, or what would make it a path.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString name = text;
    for (QChar& c : name) {
        if (refused.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name;
}

QString saveScreenCopy(DialogService& dialogs, int language, const QString& projectsFolder, const QString& project,
                       const QString& activeSamples, const std::function<QImage()>& grabScreen,
                       const std::function<void()>& settle)
{
    const QString folder = projectsFolder + QLatin1Char('/') + project + QStringLiteral("/JPG");
    if (!QDir().mkpath(folder))
        throw VbError(ErrorNumber::PathNotFound, VbError::standardDescription(ErrorNumber::PathNotFound, language) +
                                                     QStringLiteral(": ") + folder);
    QString proposed = screenCopyName(activeSamples + QStringLiteral("-1"));
    std::optional<QString> answer;
    for (;;) {
        answer = dialogs.input({QStringLiteral("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + folder +
                                    QLatin1Char('/') + proposed + QStringLiteral(".bmp"),
                                QStringLiteral("KOPIE"), proposed});
        if (!answer || answer->isEmpty())
            return {};
        if (!answer->contains(QLatin1Char('/')))
            break;
        // A name with "/" would be a path into another folder.
        MessageRequest refusal;
        refusal.text =
            byLanguage(language, QStringLiteral("A file name cannot contain \"/\". Please enter another name."),
                       QStringLiteral("Ein Dateiname darf kein \"/\" enthalten. Bitte geben Sie einen "
                                      "anderen Namen ein."));
        refusal.title = QStringLiteral("KOPIE");
        refusal.icon = MsgIcon::Warning;
        dialogs.message(refusal);
        proposed = *answer;
    }
    const QString file = folder + QLatin1Char('/') + *answer + QStringLiteral(".bmp");
    if (QFileInfo::exists(file)) {
        MessageRequest question;
        question.text =
            byLanguage(language, QStringLiteral("The file ") + file + QStringLiteral(" already exists. Replace it?"),
                       QStringLiteral("Die Datei ") + file + QStringLiteral(" existiert bereits. Überschreiben?"));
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
    // Made whole in memory and put in place once written: a full disk leaves the file that was there.
    QByteArray bitmap;
    {
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        if (screen.isNull() || !screen.save(&buffer, "BMP"))
            throw VbError(ErrorNumber::PathNotFound,
                          byLanguage(language, QStringLiteral("The screen copy cannot be saved: "),
                                     QStringLiteral("Die Bildschirmkopie kann nicht gespeichert werden: ")) +
                              file);
    }
    FileSystem::writeWhole(file, bitmap);
    return file;
}

QString documentFolder()
{
    // In the user's own data, not in the temporary folder that every user of the machine shares: nobody
    // else can put a file or a link there under a name the program is about to use.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Dokumente");
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw VbError(ErrorNumber::PathFileAccessError,
                      VbError::standardDescription(ErrorNumber::PathFileAccessError) + QStringLiteral(": ") + folder);
    return folder;
}

QString sendPageToWordProcessor(QWidget* page, const QString& folder, Environment& environment, int language)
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
        // On paper at its size in millimetres: the document writer takes the size as 96-dpi pixels.
        image.setWidth(picture->widthTwips() / TwipsPerMillimetre / 25.4 * 96.0);
        image.setHeight(picture->heightTwips() / TwipsPerMillimetre / 25.4 * 96.0);
        cursor.insertImage(image);
    }
    cursor.insertBlock();
    // Made whole in memory first: only a complete document is put in place and handed on.
    QByteArray content;
    {
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "ODF");
        if (!writer.write(&document))
            throw VbError(ErrorNumber::PathFileAccessError,
                          byLanguage(language, QStringLiteral("The document cannot be written: "),
                                     QStringLiteral("Das Dokument kann nicht geschrieben werden: ")) +
                              QDir(folder).filePath(QStringLiteral("PLOVA-%1.odt").arg(page->objectName())));
    }
    // A new file each time, made under a name nobody had: a document still open in the word processor is
    // never written over.
    const QString written =
        QFileInfo(FileSystem::writeWholeUnderNewName(
                      QDir(folder).filePath(QStringLiteral("PLOVA-%1-XXXXXX.odt").arg(page->objectName())), content))
            .absoluteFilePath();
    environment.openDocument(written, language);
    return written;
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
    auto command = [&main](Panel panel, std::function<void(PanelCommandSteps&)> body) {
        main.setPanelCommand(panel, [&main, panel, body = std::move(body)] {
            PanelCommandSteps steps(main.dialogs(), main.panel(panel)->text());
            body(steps);
        });
    };
    command(Panel::Print, [&main](PanelCommandSteps& steps) {
        steps.step([&] {
            PrinterTarget printer;
            // The end of the session stops the print at its next page.
            printLoadedPages(main, main.dialogs(), printer, [&main] {
                main.environment().letWindowsPaint();
                return !main.environment().stopRequested();
            });
        });
    });
    command(Panel::ScreenCopy, [&main](PanelCommandSteps& steps) {
        steps.step([&] {
            saveScreenCopy(
                main.dialogs(), main.SPRACHE(), main.PROJEKTSPFAD(), main.panel(Panel::Project)->text(),
                main.panel(Panel::ActiveSamples)->text(),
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
    command(Panel::WordProcessor, [&main](PanelCommandSteps& steps) {
        steps.step([&] {
            QMdiSubWindow* window = main.mdiArea()->currentSubWindow();
            QWidget* page = window ? window->widget() : nullptr;
            sendPageToWordProcessor(page, documentFolder(), main.environment(), main.SPRACHE());
        });
    });
    command(Panel::ClosePages, [&main](PanelCommandSteps& steps) { steps.step([&] { closePages(main); }); });
}

} // namespace plova
