#pragma once

#include <QString>

class QWidget;

namespace plova {

class frmMAIN;

// The "?" menu of the main window: the help file, the read-me and notes documents beside the program
// and the about box.
namespace HelpMenu {

// The documents beside the program, by the name of the item that opens them.
QString readMePath(frmMAIN& main); // title + ".doc"
QString notesPath(frmMAIN& main);  // title + "_H.doc"

// Runs at every opening of the menu: Help, ReadMe and Notes are enabled exactly when their files exist
// (the help file in either letter case: "PLOVA.hlp" or "PLOVA.HLP").
void mnuFRAGEZEICHEN_Click(frmMAIN& main);
// Shows the help file at the context number of the active control of the active child window, or
// of that window itself when it has no active control.
void mnuHILFE_Click(frmMAIN& main);
void mnuREADME_Click(frmMAIN& main);
void mnuHINWEISE_Click(frmMAIN& main);

// The context number the help command asks for.
int activeHelpContext(frmMAIN& main);

} // namespace HelpMenu

// Puts the "?" menu's commands on its items and its enabling on every opening of the menu.
void installHelpMenu(frmMAIN& main);

} // namespace plova
