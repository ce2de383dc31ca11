#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace plova {

class DialogService;
class Environment;
class LoadedWindows;
class PrinterTarget;
class frmMAIN;

// The status-bar commands that put pages out: print (panel 11), screen copy (12), word processor (13)
// and close pages (15). Installed on the main window; the functions below are the commands' steps
// without the main window, for tests.
void installPageOutputCommands(frmMAIN& main);

// Panel 11: the print dialog over the print list (input page, result page, comparison pages), opened
// with all pages chosen and the active page proposed as the range (page 1 when no page is active);
// kept so, it prints every page. Each page of the chosen range prints itself on the printer the dialog
// set up; into a file, the file is written once with them all. Cancel prints nothing and says nothing.
// A file that cannot be written throws VbError with the cause.
// keepGoing, when given, is asked before each page and while the file is made and written: false (the
// session ends) prints no more pages and leaves the file as it was, or none.
void printLoadedPages(LoadedWindows& windows, DialogService& dialogs, PrinterTarget& printer,
                      const std::function<bool()>& keepGoing = {});

// Panel 12: the file-name box, then the screen as a bitmap in <projects>/<project>/JPG (made when
// missing); an existing file is only replaced after Yes, and only by a whole bitmap (a full disk leaves
// it as it was and throws VbError 61 naming it). Cancel or an empty name writes nothing. The
// proposed name is the active samples' text with "-1", the characters no file name holds replaced by "_";
// a typed name with "/" is refused with a message and the box asked again. settle lets the windows under
// the closed box paint themselves before the screen is taken. language: the program's, for the messages.
// The written file, or an empty text.
QString saveScreenCopy(DialogService& dialogs, int language, const QString& projectsFolder, const QString& project,
                       const QString& activeSamples, const std::function<QImage()>& grabScreen,
                       const std::function<void()>& settle = {});
// A text as a file name: the characters a file name cannot hold replaced by "_".
QString screenCopyName(const QString& text);

// The folder of the word processor's documents: the user's own, made when missing, for the user alone.
QString documentFolder();

// Panel 13: an OpenDocument text with, for each visible picture box of the page in control order, its
// name, a paragraph, its picture at its size in millimetres and a paragraph; written whole into a new file
// of the folder, made under a name no file had (PLOVA-<page>-XXXXXX.odt), and only then handed to the
// desktop's word processor through the environment. The written file; a file that cannot be written
// (a full disk: VbError 61 naming it) leaves nothing and opens nothing.
QString sendPageToWordProcessor(QWidget* page, const QString& folder, Environment& environment, int language);

// Panel 15: unloads every page window and the input window (not the start screen), hides panels 10 to
// 15 and enables File and Tools.
void closePages(frmMAIN& main);

} // namespace plova
