#include "QtDialogService.h"

#include "Colors.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace plova {

namespace {

QList<QMessageBox::StandardButton> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return {QMessageBox::Ok};
    case MsgButtons::OkCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QString startPath(const FileRequest& request)
{
    if (request.defaultName.isEmpty())
        return request.directory;
    if (request.directory.isEmpty())
        return request.defaultName;
    return QDir(request.directory).filePath(request.defaultName);
}

// A message box that, where it must be answered (Yes/No), stays open until one of its buttons answers
// it: Escape, the box's own close button and the window manager's close request do nothing. Qt would
// give them to "No", and for some questions "No" throws the user's data away. The end of the session
// does not need the box closed: it ends the program around it.
class AnsweredMessageBox : public QMessageBox
{
public:
    AnsweredMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent, bool mustAnswer)
        : QMessageBox(icon, title, text, QMessageBox::NoButton, parent), m_mustAnswer(mustAnswer)
    {
        if (m_mustAnswer) {
            // Where the window manager honours it, the title bar shows no close button at all.
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~Qt::WindowCloseButtonHint);
        }
    }

    bool mustAnswer() const { return m_mustAnswer; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_mustAnswer && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (m_mustAnswer) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_mustAnswer;
};

} // namespace

QtDialogService::QtDialogService() = default;
QtDialogService::~QtDialogService() = default;

MsgResult QtDialogService::message(const MessageRequest& request)
{
    // The program's texts break lines with CR LF; the label wants a plain line feed.
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QList<QMessageBox::StandardButton> buttons = buttonsOf(request.buttons);
    // Only a box that offers Cancel may be closed without a choice (as Cancel), and a box with OK
    // alone (as OK); Yes/No must be answered.
    const bool mustAnswer = !buttons.contains(QMessageBox::Cancel) && buttons.size() > 1;
    AnsweredMessageBox box(iconOf(request.icon), request.title, text, parentWindow(), mustAnswer);
    box.setTextFormat(Qt::PlainText);
    for (QMessageBox::StandardButton button : buttons)
        box.addButton(button);
    box.setDefaultButton(buttons.value(std::clamp(request.defaultButton, 0, int(buttons.size()) - 1)));
    if (buttons.contains(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.size() == 1)
        box.setEscapeButton(QMessageBox::Ok);
    QPushButton* help = nullptr;
    if (request.helpContext != 0)
        help = box.addButton(QMessageBox::Help);

    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (help && clicked == help) {
            // The help button opens the help and leaves the question open.
            showHelp(request.helpFile, request.helpContext, request.title);
            continue;
        }
        switch (box.standardButton(clicked)) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        default:
            // A box that must be answered is asked again; the others were closed the way their
            // Escape key closes them.
            if (box.mustAnswer())
                continue;
            if (buttons.contains(QMessageBox::Cancel))
                return MsgResult::Cancel;
            return MsgResult::Ok;
        }
    }
}

std::optional<QString> QtDialogService::input(const InputRequest& request)
{
    QInputDialog dialog(parentWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(QString(request.prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    dialog.setTextValue(request.defaultText);
    if (request.maxLength > 0) {
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMaxLength(request.maxLength);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<qint32> QtDialogService::chooseColor(qint32 initial, const QString& title)
{
    const QColor color = QColorDialog::getColor(Colors::toQColor(initial), parentWindow(), title);
    if (!color.isValid())
        return std::nullopt;
    return Colors::fromQColor(color);
}

QPrinter& QtDialogService::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setPageOrientation(QPageLayout::Portrait);
    }
    return *m_printer;
}

bool QtDialogService::choosePrinter(PrintRequest& request)
{
    QPrinter* device = request.printer ? request.printer : &printer();
    QPrintDialog dialog(device, parentWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setMinMax(request.minPage, request.maxPage);
    device->setFromTo(std::clamp(request.fromPage, request.minPage, request.maxPage),
                      std::clamp(request.toPage, request.minPage, request.maxPage));
    device->setCollateCopies(request.collate);
    dialog.setPrintRange(request.allPages ? QAbstractPrintDialog::AllPages : QAbstractPrintDialog::PageRange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.allPages = dialog.printRange() != QAbstractPrintDialog::PageRange || device->fromPage() <= 0;
    if (!request.allPages) {
        request.fromPage = device->fromPage();
        request.toPage = std::max(device->fromPage(), device->toPage());
    }
    request.copies = std::max(1, device->copyCount());
    request.collate = device->collateCopies();
    request.lastPageFirst = device->pageOrder() == QPrinter::LastPageFirst;
    // Every page is a job of its own, in which copies and order would do nothing for a file and
    // repeat each page on a printer: the print makes them from the pages, and the device prints each
    // job once, as it comes.
    device->setCopyCount(1);
    device->setPageOrder(QPrinter::FirstPageFirst);
    return true;
}

std::optional<QString> QtDialogService::chooseFolder(const FileRequest& request)
{
    const QString folder = QFileDialog::getExistingDirectory(parentWindow(), request.title, request.directory);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> QtDialogService::chooseOpenFile(const FileRequest& request)
{
    const QString file =
        QFileDialog::getOpenFileName(parentWindow(), request.title, startPath(request), request.filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtDialogService::chooseSaveFile(const FileRequest& request)
{
    const QString file =
        QFileDialog::getSaveFileName(parentWindow(), request.title, startPath(request), request.filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

void QtDialogService::showHelp(const QString& helpFile, int context, const QString& title)
{
    Q_UNUSED(context);
    Q_UNUSED(title);
    // Desktop viewers take no context number; the file opens at its start.
    if (helpFile.isEmpty())
        return;
    QFileInfo file(helpFile);
    if (!file.isFile()) {
        // "PLOVA.HLP" and "PLOVA.hlp" name the one help file.
        const QDir folder = file.dir();
        const QString wanted = file.fileName();
        file = QFileInfo();
        for (const QString& name : folder.entryList(QDir::Files)) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                file = QFileInfo(folder.filePath(name));
                break;
            }
        }
        if (!file.isFile())
            return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace plova
