#pragma once

#include "DialogService.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <optional>

namespace plova {

// The dialog service of the tests: every box is answered from a queue and recorded, so a test can
// assert the exact text, title, buttons and icon. A box for which no answer was queued is an
// unexpected box: it is recorded, flagged (see unexpected()) and answered with Cancel where the box
// has one (OK otherwise), so the code under test leaves its operation instead of blocking. A queued
// answer that is not one of the box's buttons is flagged the same way (and still given).
// With setThrowOnUnexpected(true) it throws UnexpectedBox instead, which no error box catches.
class ScriptedDialogService : public DialogService
{
public:
    // Thrown on an unexpected box when asked to; deliberately not a std::exception.
    struct UnexpectedBox
    {
        QString description;
    };

    struct PrinterAnswer
    {
        bool accepted = true;
        int fromPage = 1;
        int toPage = 1;
        // Accept the dialog as the program preset it: the choice of all pages and the proposed range.
        // Otherwise the pages fromPage to toPage are chosen.
        bool keepPreset = false;
        // Copies and order as the dialog hands them back.
        int copies = 1;
        bool collate = true;
        bool lastPageFirst = false;
        // "Print to file" with this PDF file, on the printer the request names.
        QString outputFile = {};
    };

    // Answers, in the order the boxes will appear (one queue per kind of box).
    void queueMessage(MsgResult answer);
    void queueMessages(std::initializer_list<MsgResult> answers);
    void queueInput(std::optional<QString> answer);
    void queueColor(std::optional<qint32> answer);
    void queuePrinter(const PrinterAnswer& answer);
    void queuePrinterPreset(); // accepts the dialog as the program preset it
    void queuePrinterCancel();
    void queueFolder(std::optional<QString> answer);
    void queueOpenFile(std::optional<QString> answer);
    void queueSaveFile(std::optional<QString> answer);

    MsgResult message(const MessageRequest& request) override;
    using DialogService::message;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<qint32> chooseColor(qint32 initial, const QString& title = {}) override;
    bool choosePrinter(PrintRequest& request) override;
    std::optional<QString> chooseFolder(const FileRequest& request) override;
    std::optional<QString> chooseOpenFile(const FileRequest& request) override;
    std::optional<QString> chooseSaveFile(const FileRequest& request) override;
    // Help is never unexpected: it only shows a file.
    void showHelp(const QString& helpFile, int context, const QString& title = {}) override;

    struct HelpRequest
    {
        QString helpFile;
        int context = 0;
        QString title;
    };
    const QList<HelpRequest>& helpRequests() const { return m_helpRequests; }

    // What was shown.
    const QList<MessageRequest>& messages() const { return m_messages; }
    QStringList messageTexts() const;
    const MessageRequest& lastMessage() const { return m_messages.last(); }
    const QList<InputRequest>& inputs() const { return m_inputs; }
    const QList<PrintRequest>& printRequests() const { return m_printRequests; }
    const QList<FileRequest>& fileRequests() const { return m_fileRequests; }
    const QList<qint32>& colorRequests() const { return m_colorRequests; }

    // Unexpected boxes so far and a readable account of them for QVERIFY2.
    bool unexpected() const { return !m_unexpected.isEmpty(); }
    QString unexpectedDescription() const { return m_unexpected.join(QLatin1Char('\n')); }
    // Answers queued but not used (a box the test expected did not appear).
    int pendingAnswers() const;
    void setThrowOnUnexpected(bool on) { m_throwOnUnexpected = on; }

    // Forgets answers and records.
    void clear();

private:
    void flagUnexpected(const QString& description);

    QQueue<MsgResult> m_messageAnswers;
    QQueue<std::optional<QString>> m_inputAnswers;
    QQueue<std::optional<qint32>> m_colorAnswers;
    QQueue<PrinterAnswer> m_printerAnswers;
    QQueue<std::optional<QString>> m_folderAnswers;
    QQueue<std::optional<QString>> m_openFileAnswers;
    QQueue<std::optional<QString>> m_saveFileAnswers;

    QList<MessageRequest> m_messages;
    QList<InputRequest> m_inputs;
    QList<PrintRequest> m_printRequests;
    QList<FileRequest> m_fileRequests;
    QList<qint32> m_colorRequests;
    QList<HelpRequest> m_helpRequests;
    QStringList m_unexpected;
    bool m_throwOnUnexpected = false;
};

// Readable names for test messages.
QString describe(MsgResult result);
QString describe(MsgButtons buttons);
QString describe(MsgIcon icon);

// For QCOMPARE, which finds these by argument lookup and frees the text with delete[].
inline char* toString(MsgResult result)
{
    return qstrdup(qPrintable(describe(result)));
}
inline char* toString(MsgButtons buttons)
{
    return qstrdup(qPrintable(describe(buttons)));
}
inline char* toString(MsgIcon icon)
{
    return qstrdup(qPrintable(describe(icon)));
}

} // namespace plova
