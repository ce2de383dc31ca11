#pragma once

namespace plova {

class frmMAIN;

// Installs every menu and panel command on the main window, once, before its start-up (main.cpp).
// Each command has its own install function, which puts it in its place through
// frmMAIN::setPanelCommand or frmMAIN::setMenuCommand; a new command adds its function to the list
// in Commands.cpp.
void installCommands(frmMAIN& main);

} // namespace plova
