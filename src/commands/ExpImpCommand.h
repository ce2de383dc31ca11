#pragma once

namespace plova {

class frmMAIN;

// File/Export-Import: shows the export/import dialog modally while File, Evaluate and Tools are
// disabled, and marks the project changed when the dialog had another project's database open.
void mnuEXPIMP_Click(frmMAIN& main);
// Puts it on the File menu's item mnuEXPIMP.
void installExpImpCommand(frmMAIN& main);

} // namespace plova
