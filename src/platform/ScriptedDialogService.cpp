/*
 * Plays the user's part in dialogs: a call first records its request, then takes the oldest answer
 * from the queue for its kind of box. When that queue is empty, flagUnexpected() notes the box and
 * throws if so configured; otherwise the call returns a refusing or cancelling answer, or Ok where
 * the box has nothing else. Answers must be queued before the code under test runs; the records
 * and pendingAnswers() are compared afterwards. The queues are independent, so the order between
 * different kinds of box is not checked.
 */
#include "ScriptedDialogService.h"

#include <QPrinter>

namespace plova {

void ScriptedDialogService::queueMessage(MsgResult answer)
{
    m_messageAnswers.enqueue(answer);
}

void ScriptedDialogService::queueMessages(std::initializer_list<MsgResult> answers)
{
    for (MsgResult answer : answers)
        m_messageAnswers.enqueue(answer);
}

// An empty optional plays a cancelled box, while an empty string plays one confirmed without text.
void ScriptedDialogService::queueInput(std::optional<QString> answer)
{
    m_inputAnswers.enqueue(std::move(answer));
}

void ScriptedDialogService::queueColor(std::optional<qint32> answer)
{
    m_colorAnswers.enqueue(answer);
}

void ScriptedDialogService::queuePrinter(const PrinterAnswer& answer)
{
    m_printerAnswers.enqueue(answer);
}

void ScriptedDialogService::queuePrinterPreset()
{
    PrinterAnswer answer;
    // The page range of this answer is then ignored, but copies and order still come from it: 1
    // copy, collated, first page first.
    answer.keepPreset = true;
    m_printerAnswers.enqueue(answer);
}

void ScriptedDialogService::queuePrinterCancel()
{
    PrinterAnswer answer;
    // choosePrinter() looks at this flag first, so the other members of the answer have no effect.
    answer.accepted = false;
    m_printerAnswers.enqueue(answer);
}

void ScriptedDialogService::queueFolder(std::optional<QString> answer)
{
    m_folderAnswers.enqueue(std::move(answer));
}

void ScriptedDialogService::queueOpenFile(std::optional<QString> answer)
{
    m_openFileAnswers.enqueue(std::move(answer));
}

void ScriptedDialogService::queueSaveFile(std::optional<QString> answer)
{
    m_saveFileAnswers.enqueue(std::move(answer));
}

MsgResult ScriptedDialogService::message(const MessageRequest& request)
{
    // Recorded before an answer is looked for, so the request is kept even when flagUnexpected()
    // throws below.
    m_messages.append(request);
    if (m_messageAnswers.isEmpty()) {
        flagUnexpected(QStringLiteral("unexpected message box \"%1\" titled \"%2\" (%3, %4)")
                           .arg(request.text, request.title, describe(request.buttons), describe(request.icon)));
        // Reached only when flagUnexpected() did not throw. A Yes/No box has no Cancel button, so
        // it gets No; the default covers OkCancel and YesNoCancel.
        switch (request.buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::YesNo:
            return MsgResult::No;
        default:
            return MsgResult::Cancel;
        }
    }
    // Taken off the queue before it is checked, so an answer that does not fit is used up as well.
    // With Yes and Ok queued, an OkCancel box receives Yes and is flagged, and the next box
    // receives Ok.
    const MsgResult answer = m_messageAnswers.dequeue();
    // An answer the box does not offer means the box is not the one the test expected.
    const bool offered = [&] {
        switch (request.buttons) {
        case MsgButtons::Ok:
            return answer == MsgResult::Ok;
        case MsgButtons::OkCancel:
            return answer == MsgResult::Ok || answer == MsgResult::Cancel;
        case MsgButtons::YesNo:
            return answer == MsgResult::Yes || answer == MsgResult::No;
        case MsgButtons::YesNoCancel:
            return answer == MsgResult::Yes || answer == MsgResult::No || answer == MsgResult::Cancel;
        }
        // Only a button set outside the four cases gets here; whatever was queued then counts as
        // not offered.
        return false;
    }();
    if (!offered)
        flagUnexpected(QStringLiteral("answer %1 queued for message box \"%2\" titled \"%3\", which offers %4")
                           .arg(describe(answer), request.text, request.title, describe(request.buttons)));
    return answer;
}

std::optional<QString> ScriptedDialogService::input(const InputRequest& request)
{
    m_inputs.append(request);
    if (m_inputAnswers.isEmpty()) {
        flagUnexpected(QStringLiteral("unexpected input box \"%1\" titled \"%2\"").arg(request.prompt, request.title));
        return std::nullopt;
    }
    // With maxLength 5 a queued "abcdefg" comes back as "abcde". A limit of 0 or less cuts
    // nothing, and a cancelled box stays cancelled.
    std::optional<QString> answer = m_inputAnswers.dequeue();
    // A box with a limit takes no more: what is typed beyond it never reaches the program.
    if (answer && request.maxLength > 0)
        answer->truncate(request.maxLength);
    return answer;
}

std::optional<qint32> ScriptedDialogService::chooseColor(qint32 initial, const QString& title)
{
    m_colorRequests.append(initial);
    if (m_colorAnswers.isEmpty()) {
        flagUnexpected(QStringLiteral("unexpected colour dialog \"%1\"").arg(title));
        return std::nullopt;
    }
    return m_colorAnswers.dequeue();
}

bool ScriptedDialogService::choosePrinter(PrintRequest& request)
{
    // Copied before the answer is written into request, so the record shows the page range and
    // copies the program proposed.
    m_printRequests.append(request);
    if (m_printerAnswers.isEmpty()) {
        flagUnexpected(
            QStringLiteral("unexpected printer dialog (pages %1 to %2)").arg(request.minPage).arg(request.maxPage));
        return false;
    }
    const PrinterAnswer answer = m_printerAnswers.dequeue();
    // A cancelled dialog leaves request as the program filled it.
    if (!answer.accepted)
        return false;
    // Without keepPreset the answer is a page range, taken as queued: fromPage 2 and toPage 3
    // replace the proposed range, and allPages goes off.
    if (!answer.keepPreset) {
        request.allPages = false;
        request.fromPage = answer.fromPage;
        request.toPage = answer.toPage;
    }
    // These three are overwritten even when the preset is kept.
    request.copies = answer.copies;
    request.collate = answer.collate;
    request.lastPageFirst = answer.lastPageFirst;
    // This changes the caller's printer itself, so the PDF output stays set after the call
    // returns. Without a printer in the request the file name has no effect.
    if (!answer.outputFile.isEmpty() && request.printer) {
        request.printer->setOutputFormat(QPrinter::PdfFormat);
        request.printer->setOutputFileName(answer.outputFile);
    }
    return true;
}

std::optional<QString> ScriptedDialogService::chooseFolder(const FileRequest& request)
{
    // Folder, open and save dialogs share this one record, in the order they appear, though each
    // has its own answer queue.
    m_fileRequests.append(request);
    if (m_folderAnswers.isEmpty()) {
        flagUnexpected(QStringLiteral("unexpected folder dialog \"%1\"").arg(request.title));
        return std::nullopt;
    }
    return m_folderAnswers.dequeue();
}

std::optional<QString> ScriptedDialogService::chooseOpenFile(const FileRequest& request)
{
    m_fileRequests.append(request);
    if (m_openFileAnswers.isEmpty()) {
        flagUnexpected(QStringLiteral("unexpected open-file dialog \"%1\"").arg(request.title));
        return std::nullopt;
    }
    return m_openFileAnswers.dequeue();
}

std::optional<QString> ScriptedDialogService::chooseSaveFile(const FileRequest& request)
{
    m_fileRequests.append(request);
    if (m_saveFileAnswers.isEmpty()) {
        flagUnexpected(QStringLiteral("unexpected save-file dialog \"%1\"").arg(request.title));
        return std::nullopt;
    }
    return m_saveFileAnswers.dequeue();
}

void ScriptedDialogService::showHelp(const QString& helpFile, int context, const QString& title)
{
    m_helpRequests.append({helpFile, context, title});
}

QStringList ScriptedDialogService::messageTexts() const
{
    QStringList texts;
    for (const MessageRequest& request : m_messages)
        texts.append(request.text);
    return texts;
}

int ScriptedDialogService::pendingAnswers() const
{
    return int(m_messageAnswers.size() + m_inputAnswers.size() + m_colorAnswers.size() + m_printerAnswers.size() +
               m_folderAnswers.size() + m_openFileAnswers.size() + m_saveFileAnswers.size());
}

// m_throwOnUnexpected keeps its value, as it is a setting and neither an answer nor a record.
void ScriptedDialogService::clear()
{
    m_messageAnswers.clear();
    m_inputAnswers.clear();
    m_colorAnswers.clear();
    m_printerAnswers.clear();
    m_folderAnswers.clear();
    m_openFileAnswers.clear();
    m_saveFileAnswers.clear();
    m_messages.clear();
    m_inputs.clear();
    m_printRequests.clear();
    m_fileRequests.clear();
    m_colorRequests.clear();
    m_helpRequests.clear();
    m_unexpected.clear();
}

void ScriptedDialogService::flagUnexpected(const QString& description)
{
    // Stored before the throw, so unexpected() still reports the box when something on the way
    // catches the exception.
    m_unexpected.append(description);
    if (m_throwOnUnexpected)
        throw UnexpectedBox{description};
}

QString describe(MsgResult result)
{
    switch (result) {
    case MsgResult::Ok:
        return QStringLiteral("Ok");
    case MsgResult::Cancel:
        return QStringLiteral("Cancel");
    case MsgResult::Yes:
        return QStringLiteral("Yes");
    case MsgResult::No:
        return QStringLiteral("No");
    }
    // Reached only by a value outside the enumeration. A new enumerator needs its own case here,
    // or its name in test messages is empty.
    return QString();
}

QString describe(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QStringLiteral("Ok");
    case MsgButtons::OkCancel:
        return QStringLiteral("OkCancel");
    case MsgButtons::YesNo:
        return QStringLiteral("YesNo");
    case MsgButtons::YesNoCancel:
        return QStringLiteral("YesNoCancel");
    }
    return QString();
}

QString describe(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QStringLiteral("no icon");
    case MsgIcon::Warning:
        return QStringLiteral("warning");
    case MsgIcon::Question:
        return QStringLiteral("question");
    case MsgIcon::Information:
        return QStringLiteral("information");
    case MsgIcon::Critical:
        return QStringLiteral("critical");
    }
    return QString();
}

} // namespace plova
