#pragma once

namespace plova {

class frmMAIN;

// Command panel 10 ("Anzeigen", Ctrl+S on a page): shows the page list frmANZEIGEN, not modal, with
// the main window as owner; while it is open a second click only brings it forward.
void installPageListCommand(frmMAIN& main);

} // namespace plova
