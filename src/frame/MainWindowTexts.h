#pragma once

#include <QList>
#include <QString>

namespace plova {

// Every text of the main window's menus and status-bar panels, in both languages, in one place.
struct MenuItemText
{
    QString name;    // object name, e.g. "mnuDATEI"
    QString parent;  // the menu it belongs to; empty for a menu-bar title
    QString german;  // "-" for a separator line
    QString english; // empty: the German caption stays in English
    int helpContext = 0;
    bool enabled = true; // at design
    bool isMenu = false; // a menu or submenu title
};

struct PanelText
{
    QString german;
    QString english; // empty: the same in both languages
    QString tooltipGerman;
    QString tooltipEnglish;
    int widthTwips = 0;
    int minWidthTwips = 0;
    bool visible = true; // at start
};

class MainWindowTexts
{
public:
    // The window's caption in both languages.
    static QString caption();
    // Menu items in display order; parents come before their children.
    static const QList<MenuItemText>& menuItems();
    // Panels 1 to 15 at index 0 to 14.
    static const QList<PanelText>& panels();

    // The caption of a menu item in a language (1 English, 3 German).
    static QString menuCaption(const MenuItemText& item, int language);
    static QString panelText(const PanelText& panel, int language);
    static QString panelTooltip(const PanelText& panel, int language);
};

} // namespace plova
