#pragma once

#include <functional>

namespace plova {

class PageWindow;
class frmMAIN;
struct SinglePageDescriptor;

// How the page-building commands load a page and run the evaluation. The program uses standard(); a
// test hands in a load or an evaluation that fails.
struct PageBuildingParts
{
    // Loads the page (or finds it loaded for the active sample as it stands) and returns it hidden; a
    // failure throws VbError and leaves no half-built window.
    std::function<PageWindow&(frmMAIN&, const SinglePageDescriptor&)> loadPage;
    // The evaluation of the active sample before its result page is built; false stops the build.
    std::function<bool(frmMAIN&)> evaluate;

    static PageBuildingParts standard();
};

// The Evaluate menu's single-sample commands: Eingabegrafik (the input page mdiESEITE1), Berechnen (the
// result page mdiSEITE1) and Neuberechnen (the evaluation, then the result page, then the sample counts
// as evaluated: A1.BONEU false).
//
// Each frames the page's build with the busy display: the hourglass, the main window disabled, the start
// screen's progress bar shown, and after the page is shown the bar full for 1500 ms (the program's wait).
// Then the output panels 10 to 15 are shown raised, the project is marked changed and the File menu is
// disabled until the pages are closed. Failures show the box titled with the menu item's caption: OK goes
// on with the next step, Cancel ends the command. Whichever way a command ends, the main window is enabled,
// the bar is at 0 and hidden and the pointer is the normal one again.
void installPageBuildingCommands(frmMAIN& main);

void mnuEINGABEGRAFIK_Click(frmMAIN& main, const PageBuildingParts& parts = PageBuildingParts::standard());
void mnuBERECHNEN_Click(frmMAIN& main, const PageBuildingParts& parts = PageBuildingParts::standard());
void mnuNEUBERECHNEN_Click(frmMAIN& main, const PageBuildingParts& parts = PageBuildingParts::standard());

} // namespace plova
