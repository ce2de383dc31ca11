#pragma once

#include "DialogService.h"

#include <memory>

namespace plova {

// The dialog service of the program: Qt's message, input, colour, printer and file dialogs,
// parented to the window set with setParentWindow().
class QtDialogService : public DialogService
{
public:
    QtDialogService();
    ~QtDialogService() override;

    MsgResult message(const MessageRequest& request) override;
    using DialogService::message;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<qint32> chooseColor(qint32 initial, const QString& title = {}) override;
    bool choosePrinter(PrintRequest& request) override;
    std::optional<QString> chooseFolder(const FileRequest& request) override;
    std::optional<QString> chooseOpenFile(const FileRequest& request) override;
    std::optional<QString> chooseSaveFile(const FileRequest& request) override;
    // Opens the help file with the desktop's viewer; nothing when there is no such file.
    void showHelp(const QString& helpFile, int context, const QString& title = {}) override;

    // The printer the printer dialog configures when the request brings none.
    QPrinter& printer();

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace plova
