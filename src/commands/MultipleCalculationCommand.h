#pragma once

#include <memory>

namespace plova {

class ComparisonWindows;
class frmMAIN;

// Evaluate > Calculate Multiple (mnuMBERECHNEN): asks once for the comment of the multiple evaluation,
// builds the two comparison pages over the active samples and shows page 1. The command keeps one
// ComparisonWindows for the run, through which the pages find each other.
void installMultipleCalculationCommand(frmMAIN& main);

// The comparison pages of a main window, put into its MDI area; a page that becomes active hides panel 14.
std::shared_ptr<ComparisonWindows> makeComparisonWindows(frmMAIN& main);

// The command's steps: the M1 header row (asking for the comment when there is none), the pages built
// with the busy display, the output panels, record 0 marked evaluated, page 1 shown, the project
// changed, File and Tools disabled. Whatever way it ends, the main window is usable again and the
// progress bar hidden.
void mnuMBERECHNEN_Click(frmMAIN& main, ComparisonWindows& windows);

} // namespace plova
