#pragma once

#include "platform/MainServices.h"

#include <functional>

class QKeyEvent;

namespace plova {

class MainServices;

// What a key pressed on a single-sample page does. KeyCode is the key's code (letters as their capitals,
// PageUp 33, PageDown 34, Esc 27), Shift the modifier bits 1 Shift, 2 Ctrl, 4 Alt; each key looks at its
// own bit only, so Ctrl+Shift+P prints like Ctrl+P. The tests run in the table's order and a key reaches at
// most one action:
//
//     PageUp     any modifiers   input page: show the result page      result page: nothing
//     PageDown   any modifiers   result page: show the input page      input page: nothing
//     Esc        any modifiers   panel 15, close the pages
//     Q          Alt             quit the program
//     A C P S W  Ctrl            panel 14 (no action), 12 screen copy, 11 print, 10 show another page,
//                                13 word processor
struct PageKeyAction
{
    enum class Kind
    {
        None,
        SwitchPage, // to the other single-sample page
        Panel,      // a status-bar panel's command
        Quit        // the main window's quit command
    };
    Kind kind = Kind::None;
    Panel panel{}; // for Kind::Panel

    bool operator==(const PageKeyAction& other) const = default;
};

// pageKey is the page's own switching key: PageUp (33) on the input page, PageDown (34) on the result page,
// PageUp on comparison page 1, PageDown on comparison page 2.
PageKeyAction pageKeyAction(int KeyCode, int Shift, int pageKey);

// Form_KeyDown of every report page: the key's action, run. switchPage shows the page's other page.
void runPageKey(MainServices& main, int KeyCode, int Shift, int pageKey, const std::function<void()>& switchPage);

// A Qt key as the pages handle it: its code (letters as their capitals, PageUp 33, PageDown 34, Esc 27;
// 0 for keys the pages have no use for) and its modifier bits.
int pageKeyCode(const QKeyEvent& key);
int shiftState(const QKeyEvent& key);

} // namespace plova
