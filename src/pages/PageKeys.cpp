/*
 * Turns a key press on a report page into a command in three stages: a Qt event is reduced to a
 * key code and modifier bits, these are mapped to an action, and the action is run on the main
 * window or through the page's callback. The mapping depends on its arguments alone, so it needs
 * no window.
 */
#include "pages/PageKeys.h"

#include "platform/MainServices.h"

#include <QKeyEvent>

namespace plova {

namespace {

constexpr int KeyPageUp = 33;
constexpr int KeyPageDown = 34;
constexpr int KeyEscape = 27;
constexpr int ShiftBit = 1;
constexpr int CtrlBit = 2;
constexpr int AltBit = 4;

} // namespace

PageKeyAction pageKeyAction(int KeyCode, int Shift, int pageKey)
{
    using Kind = PageKeyAction::Kind;
    // Settled before any modifier is looked at. With pageKey 33, code 33 switches and code 34 does
    // nothing.
    if (KeyCode == KeyPageUp || KeyCode == KeyPageDown)
        return KeyCode == pageKey ? PageKeyAction{Kind::SwitchPage} : PageKeyAction{};
    if (KeyCode == KeyEscape)
        return {Kind::Panel, Panel::ClosePages};
    // Tested ahead of the Ctrl check, where Alt+Q would otherwise end without an action;
    // Ctrl+Alt+Q (bits 6) quits too.
    if (KeyCode == 'Q' && (Shift & AltBit))
        return {Kind::Quit};
    if (!(Shift & CtrlBit))
        return {};
    switch (KeyCode) {
    case 'A':
        return {Kind::Panel, Panel::NoAction};
    case 'C':
        return {Kind::Panel, Panel::ScreenCopy};
    case 'P':
        return {Kind::Panel, Panel::Print};
    case 'S':
        return {Kind::Panel, Panel::ShowPage};
    case 'W':
        return {Kind::Panel, Panel::WordProcessor};
    default:
        return {};
    }
}

void runPageKey(MainServices& main, int KeyCode, int Shift, int pageKey, const std::function<void()>& switchPage)
{
    const PageKeyAction action = pageKeyAction(KeyCode, Shift, pageKey);
    switch (action.kind) {
    case PageKeyAction::Kind::SwitchPage:
        switchPage();
        break;
    case PageKeyAction::Kind::Panel:
        main.stbMAIN_PanelClick(action.panel);
        break;
    case PageKeyAction::Kind::Quit:
        main.mnuBEENDEN_Click();
        break;
    case PageKeyAction::Kind::None:
        break;
    }
}

int pageKeyCode(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_PageUp:
        return KeyPageUp;
    case Qt::Key_PageDown:
        return KeyPageDown;
    case Qt::Key_Escape:
        return KeyEscape;
    default:
        break;
    }
    // Qt numbers these keys like the capital letters, A being 65, so the mapping can compare the
    // code with 'A' or 'Q'.
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
        return key.key();
    return 0;
}

int shiftState(const QKeyEvent& key)
{
    // The bits combine: Ctrl+Shift gives 2 + 1 = 3, in which a test with & still finds Ctrl.
    int shift = 0;
    if (key.modifiers() & Qt::ShiftModifier)
        shift |= ShiftBit;
    if (key.modifiers() & Qt::ControlModifier)
        shift |= CtrlBit;
    if (key.modifiers() & Qt::AltModifier)
        shift |= AltBit;
    return shift;
}

} // namespace plova
