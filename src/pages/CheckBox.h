#pragma once

#include <QtGlobal>

namespace plova {

class DialogService;
class clsGRAFIK;

// The check box of a test row, drawn through the diagram of the column's current pass in its world
// coordinates (millimetres, y downward): a 3-mm square whose lower left corner is (x, y), in the line
// settings the diagram holds, and a 0.4-mm tick when the flag is exactly 1. After a tick the diagram is
// left with the thin solid black line. One routine for every page of the program; its failures show the
// box titled "CHECK" (OK goes on, Cancel leaves the routine) and never reach the caller.
void CHECK(clsGRAFIK& diagram, DialogService& dialogs, float x, float y, qint16 flag);

} // namespace plova
