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

// Panel 11: the print dialog over the print list (input page, result page, comparison pages), preset
// to the active page (to page 1 when no page is active); each page of the chosen range prints itself
// on the printer the dialog set up. Cancel prints nothing and says nothing.
void printLoadedPages(LoadedWindows& windows, DialogService& dialogs, PrinterTarget& printer);

// Panel 12: the file-name box, then the screen as a bitmap in <projects>/<project>/JPG (made when
// missing); an existing file is only replaced after Yes. Cancel or an empty name writes nothing.
// settle lets the windows under the closed box paint themselves before the screen is taken.
// The written file, or an empty text.
QString saveScreenCopy(DialogService& dialogs, const QString& projectsFolder, const QString& project,
                       const QString& activeSamples, const std::function<QImage()>& grabScreen,
                       const std::function<void()>& settle = {});

// Where the word processor's document of a page goes: a new file in the folder each time, so that a
// document still open in the word processor is never written over.
QString newDocumentFile(const QString& folder, const QString& pageName);

// Panel 13: an OpenDocument text with, for each visible picture box of the page in control order, its
// name, a paragraph, its picture and a paragraph; written to file and handed to the desktop's word
// processor through the environment.
void sendPageToWordProcessor(QWidget* page, const QString& file, Environment& environment);

// Panel 15: unloads every page window and the input window (not the start screen), hides panels 10 to
// 15 and enables File and Tools.
void closePages(frmMAIN& main);

} // namespace plova
