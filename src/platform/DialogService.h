#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace plova {

// Every box the program shows goes through this service: Qt dialogs in the program, scripted
// answers in the tests (ScriptedDialogService), so nothing ever blocks on a modal window in a test.
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class MsgIcon
{
    None,
    Warning,
    Question,
    Information,
    Critical
};
enum class MsgResult
{
    Ok,
    Cancel,
    Yes,
    No
};

struct MessageRequest
{
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // Which button has the focus, 0-based in the order of `buttons`.
    int defaultButton = 0;
    // A help button is shown when helpContext != 0.
    QString helpFile;
    int helpContext = 0;
};

struct InputRequest
{
    QString prompt;
    QString title;
    QString defaultText;
    // The most characters the box takes; 0 = no limit.
    int maxLength = 0;
};

// The printer dialog with a page range, as the print command asks for it.
struct PrintRequest
{
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1; // in: preset, out: chosen
    int toPage = 1;
    // When set, the Qt dialog configures this printer (device, copies, ...); otherwise the service's own.
    QPrinter* printer = nullptr;
    // in: the dialog opens with all pages chosen (the range above only proposed); out: all pages are
    // still chosen. The range is then handed back as it was proposed.
    bool allPages = true;
    // out: how many copies, whether each copy is a whole run of the pages (collated; in: as the dialog
    // proposes it) and whether the run starts with its last page. The print makes the copies and the
    // order itself.
    int copies = 1;
    bool collate = true;
    bool lastPageFirst = false;
};

struct FileRequest
{
    QString title;
    QString directory;
    QString filter; // Qt's filter syntax, e.g. "Bitmap (*.bmp)"
    QString defaultName;
};

class DialogService
{
public:
    virtual ~DialogService() = default;

    virtual MsgResult message(const MessageRequest& request) = 0;
    // nullopt when the user cancels (the classic input box then gives the empty text).
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    // Colours as the program stores them: 0x00BBGGRR. nullopt on cancel.
    virtual std::optional<qint32> chooseColor(qint32 initial, const QString& title = {}) = 0;
    // false on cancel; on true the request holds the chosen range.
    virtual bool choosePrinter(PrintRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseOpenFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseSaveFile(const FileRequest& request) = 0;
    // The help viewer: shows the help file at a context number (the box's Help button uses it too).
    virtual void showHelp(const QString& helpFile, int context, const QString& title = {})
    {
        Q_UNUSED(helpFile);
        Q_UNUSED(context);
        Q_UNUSED(title);
    }

    // The window boxes are centred on; the Qt service parents its dialogs to it.
    virtual void setParentWindow(QWidget* parent) { m_parent = parent; }
    QWidget* parentWindow() const { return m_parent; }

    // Shorthand for the common box.
    MsgResult message(const QString& text, const QString& title, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None)
    {
        MessageRequest request;
        request.text = text;
        request.title = title;
        request.buttons = buttons;
        request.icon = icon;
        return message(request);
    }

private:
    QWidget* m_parent = nullptr;
};

} // namespace plova
