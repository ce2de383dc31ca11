#include "pages/PageKeys.h"

namespace plova {

namespace {

constexpr int KeyPageUp = 33;
constexpr int KeyPageDown = 34;
constexpr int KeyEscape = 27;
constexpr int CtrlBit = 2;
constexpr int AltBit = 4;

} // namespace

PageKeyAction pageKeyAction(int KeyCode, int Shift, int pageKey)
{
    using Kind = PageKeyAction::Kind;
    if (KeyCode == KeyPageUp || KeyCode == KeyPageDown)
        return KeyCode == pageKey ? PageKeyAction{Kind::SwitchPage, 0} : PageKeyAction{};
    if (KeyCode == KeyEscape)
        return {Kind::Panel, 15};
    if (KeyCode == 'Q' && (Shift & AltBit))
        return {Kind::Quit, 0};
    if (!(Shift & CtrlBit))
        return {};
    switch (KeyCode) {
    case 'A':
        return {Kind::Panel, 14};
    case 'C':
        return {Kind::Panel, 12};
    case 'P':
        return {Kind::Panel, 11};
    case 'S':
        return {Kind::Panel, 10};
    case 'W':
        return {Kind::Panel, 13};
    default:
        return {};
    }
}

} // namespace plova
