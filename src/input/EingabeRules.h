#pragma once

#include <QString>

#include <optional>

namespace plova {

// The input window's rules that need no widget: which key does what, where the tab control and the
// identification frame go on a resize, when the identification holds the focus, and the coupling of
// the two loss-on-ignition boxes. The window (mdiEINGABE) applies what these answer.
class EingabeRules
{
public:
    // Key codes and the modifier bits of a key event.
    static constexpr int KeyPageUp = 33;
    static constexpr int KeyPageDown = 34;
    static constexpr int KeyDecimal = 110; // the numeric keypad's decimal key
    static constexpr int KeyC = 67;
    static constexpr int KeyQ = 81;
    static constexpr int KeyS = 83;
    static constexpr int KeyV = 86;
    static constexpr int ShiftMask = 1;
    static constexpr int CtrlMask = 2;
    static constexpr int AltMask = 4;

    // What the window does with a key before the focused control gets it.
    struct KeyOutcome
    {
        std::optional<int> tab;            // select this tab
        bool typeDecimalSeparator = false; // the keypad key types the locale's separator instead
        bool quit = false;                 // the main window's quit command
        bool copyGrid = false;             // the focused grid's selection to the clipboard
        bool save = false;                 // the save panel's command
        bool pasteGrid = false;            // the clipboard into the focused grid

        bool any() const { return tab || typeDecimalSeparator || quit || copyGrid || save || pasteGrid; }
    };
    static KeyOutcome Form_KeyDown(int KeyCode, int Shift, int currentTab, int tabCount, bool gridHasFocus);

    // PageUp runs forward through the tabs, PageDown backward, both wrapping around.
    static int nextTab(int current, int count);
    static int previousTab(int current, int count);

    // Where the tab control and the identification frame stand after a resize, in twips.
    struct Placement
    {
        double tabLeft = 0;
        double tabTop = 0;
        double frameLeft = 0;
        double frameTop = 0;
    };
    // Nothing moves while the window is minimised.
    static std::optional<Placement> Form_Resize(bool minimized, double innerWidth, double frameHeight, double tabWidth);

    // The identification may not be left empty, blank or holding nothing visible; its text is never trimmed.
    static bool identificationMissing(const QString& text);
    struct Message
    {
        QString text;
        QString title;
    };
    // The message for a missing identification; none in a language other than English or German
    // (the focus is held all the same).
    static std::optional<Message> identificationMessage(int language);

    // A tick in the planned loss-on-ignition difference also plans the loss on ignition; unticking
    // it takes nothing back.
    static bool ticksLossOnIgnition(int chkGVD0Value) { return chkGVD0Value == 1; }
};

} // namespace plova
