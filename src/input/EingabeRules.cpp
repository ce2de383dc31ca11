/*
 * Decides what the input window does on a key press, a resize or an empty identification, without
 * touching a widget. Each function works from its arguments alone and keeps no state; the caller
 * has to carry out the answer. An empty optional, or an outcome with nothing set, means there is
 * nothing to do.
 */
#include "EingabeRules.h"

#include "data/SampleIdentification.h"

namespace plova {

EingabeRules::KeyOutcome EingabeRules::Form_KeyDown(int KeyCode, int Shift, int currentTab, int tabCount,
                                                    bool gridHasFocus)
{
    KeyOutcome outcome;
    const bool ctrl = (Shift & CtrlMask) != 0;
    const bool alt = (Shift & AltMask) != 0;

    // Tabs and the decimal key whatever modifiers are held.
    switch (KeyCode) {
    case KeyPageUp:
        outcome.tab = nextTab(currentTab, tabCount);
        break;
    case KeyPageDown:
        outcome.tab = previousTab(currentTab, tabCount);
        break;
    case KeyDecimal:
        outcome.typeDecimalSeparator = true;
        break;
    default:
        break;
    }
    // Modifiers are tested as single bits, so extra ones do not block a command: Shift 6, Ctrl
    // with Alt, still saves on KeyS.
    if (alt && KeyCode == KeyQ)
        outcome.quit = true;
    if (ctrl) {
        if (KeyCode == KeyC && gridHasFocus)
            outcome.copyGrid = true;
        if (KeyCode == KeyS)
            outcome.save = true;
        if (KeyCode == KeyV && gridHasFocus)
            outcome.pasteGrid = true;
    }
    return outcome;
}

int EingabeRules::nextTab(int current, int count)
{
    // With 4 tabs, 2 goes to 3 and 3 back to 0.
    return current < count - 1 ? current + 1 : 0;
}

int EingabeRules::previousTab(int current, int count)
{
    return current > 0 ? current - 1 : count - 1;
}

std::optional<EingabeRules::Placement> EingabeRules::Form_Resize(bool minimized, double innerWidth, double frameHeight,
                                                                 double tabWidth)
{
    if (minimized)
        return std::nullopt;
    Placement placement;
    // For a frame 615 high the tabs start at 922.5 and the frame at 215.25, which leaves 92.25
    // between them.
    placement.tabTop = 1.5 * frameHeight;
    placement.tabLeft = (innerWidth - tabWidth) / 2;
    placement.frameTop = placement.tabTop - 1.15 * frameHeight;
    placement.frameLeft = placement.tabLeft;
    return placement;
}

bool EingabeRules::identificationMissing(const QString& text)
{
    // Tests the form that would be stored, so the check and the stored value cannot disagree.
    return storedIdentification(text).isEmpty();
}

std::optional<EingabeRules::Message> EingabeRules::identificationMessage(int language)
{
    if (language == 1)
        return Message{QStringLiteral("File name is missing!"), QStringLiteral("Data error")};
    if (language == 3)
        return Message{QStringLiteral("Datensatzkennzeichnung fehlt!"), QStringLiteral("Datenfehler")};
    return std::nullopt;
}

} // namespace plova
