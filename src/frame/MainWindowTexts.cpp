/*
 * Supplies the main window's menu and status panel texts from two fixed tables and picks the
 * language when a text is asked for. The helpers in the unnamed namespace build the table rows,
 * and the tables are filled once and handed out by reference. Callers pass a row back to
 * menuCaption(), panelText() or panelTooltip() with the language number. An empty English text
 * means that the German one is used for both, so a row needs an English text only where it
 * differs.
 */
#include "MainWindowTexts.h"

namespace plova {

namespace {

// Names and parents are plain ASCII identifiers, so Latin-1 conversion is enough for them; the
// visible texts contain umlauts and come as QString. An empty parent puts the menu at the top
// level.
MenuItemText menu(const char* name, const char* parent, const QString& german, const QString& english, int helpContext,
                  bool enabled = true)
{
    MenuItemText item;
    item.name = QString::fromLatin1(name);
    item.parent = QString::fromLatin1(parent);
    item.german = german;
    item.english = english;
    item.helpContext = helpContext;
    item.enabled = enabled;
    item.isMenu = true;
    return item;
}

MenuItemText entry(const char* name, const char* parent, const QString& german, const QString& english, int helpContext,
                   bool enabled = true)
{
    MenuItemText item = menu(name, parent, german, english, helpContext, enabled);
    // The only difference from menu(): isMenu is off, so the row is an item and not a holder of
    // further items.
    item.isMenu = false;
    return item;
}

MenuItemText separator(const char* name, const char* parent)
{
    // The single hyphen stands in the German text and the English one is empty, so menuCaption()
    // returns "-" in every language.
    return entry(name, parent, QStringLiteral("-"), QString(), 0);
}

PanelText panel(const QString& german, const QString& english, const QString& tooltipGerman,
                const QString& tooltipEnglish, int width, int minWidth, bool visible)
{
    // The values are assigned by position, so their order must match the members of PanelText.
    // Four neighbouring strings and two neighbouring numbers have the same type, and the compiler
    // would not notice a swap.
    return PanelText{german, english, tooltipGerman, tooltipEnglish, width, minWidth, visible};
}

} // namespace

QString MainWindowTexts::caption()
{
    // Takes no language, unlike the other texts: the title is the same in all of them.
    return QStringLiteral("Brinnow");
}

const QList<MenuItemText>& MainWindowTexts::menuItems()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. The flat list describes a tree through the parent names,
    // and each parent stands before its children. The parent decides where an item belongs, not
    // its neighbours: mnuKOMPRIMIEREN follows the entries of mnuWERKZEUGE but belongs to
    // mnuEXTRAS. A renamed menu must therefore be renamed in its children too. The trailing false
    // marks items that start disabled; "&" precedes the access key.
    static const QList<MenuItemText> items = {
        menu("mnuDATEI", "", QStringLiteral("&Datei"), QStringLiteral("&File"), 0),
        entry("mnuNEU", "mnuDATEI", QStringLiteral("&Neu"), QStringLiteral("&New"), 11),
        entry("mnuOEFFNEN", "mnuDATEI", QStringLiteral("&Öffnen"), QStringLiteral("&Open"), 12),
        entry("mnuAUSWAHL", "mnuDATEI", QStringLiteral("&Auswahl"), QStringLiteral("&Select"), 13),
        separator("mnuTRENN0", "mnuDATEI"),
        entry("mnuEXPIMP", "mnuDATEI", QStringLiteral("&Export-Import"), QString(), 14),
        entry("mnuEXPINF", "mnuDATEI", QStringLiteral("Export-&Inf.system"), QString(), 0, false),
        entry("mnuLOESCHEN", "mnuDATEI", QStringLiteral("&Löschen"), QStringLiteral("&Delete"), 16),
        entry("mnuSCHLIESSEN", "mnuDATEI", QStringLiteral("&Schließen"), QStringLiteral("&Done"), 17),
        separator("mnuTRENN1", "mnuDATEI"),
        entry("mnuSPEICHERN", "mnuDATEI", QStringLiteral("&Speichern"), QStringLiteral("&Save"), 18),
        entry("mnuBEENDEN", "mnuDATEI", QStringLiteral("&Beenden"), QStringLiteral("&Quit"), 19),
        menu("mnuAUSWERTEN", "", QStringLiteral("&Auswerten"), QStringLiteral("&Evaluate"), 20),
        entry("mnuEINGABEGRAFIK", "mnuAUSWERTEN", QStringLiteral("&Eingabegrafik"),
              QStringLiteral("&Graphics of Input Data"), 21, false),
        entry("mnuBERECHNEN", "mnuAUSWERTEN", QStringLiteral("&Berechnen"), QStringLiteral("&Calculate"), 22),
        entry("mnuMBERECHNEN", "mnuAUSWERTEN", QStringLiteral("&MBerechnen"), QStringLiteral("Calculate &Multiple"), 23,
              false),
        entry("mnuFBERECHNEN", "mnuAUSWERTEN", QStringLiteral("&FBerechnen"), QStringLiteral("Calculate &Next"), 24,
              false),
        entry("mnuNEUBERECHNEN", "mnuAUSWERTEN", QStringLiteral("&Neuberechnen"), QStringLiteral("Calculate &First"),
              25),
        menu("mnuEXTRAS", "", QStringLiteral("E&xtras"), QStringLiteral("Tools"), 30),
        entry("mnuVVORGABEN", "mnuEXTRAS", QStringLiteral("&Vorgaben"), QStringLiteral("Preset Data"), 30, false),
        entry("mnuVEVORGABEN", "mnuEXTRAS", QStringLiteral("&Elektronikvorgaben"),
              QStringLiteral("Preset Electronic Data"), 32, false),
        separator("mnuTRENN2", "mnuEXTRAS"),
        menu("mnuWERKZEUGE", "mnuEXTRAS", QStringLiteral("&Werkzeuge"), QStringLiteral("Grafic Tools"), 33, false),
        entry("mnuTEXT", "mnuWERKZEUGE", QStringLiteral("&Text"), QStringLiteral("Text"), 30),
        entry("mnuPOLYGON", "mnuWERKZEUGE", QStringLiteral("&Polygon"), QStringLiteral("Polygon"), 30),
        entry("mnuKREIS", "mnuWERKZEUGE", QStringLiteral("&Kreisbogen"), QStringLiteral("Circle"), 30),
        entry("mnuKOMPRIMIEREN", "mnuEXTRAS", QStringLiteral("&Komprimieren"), QStringLiteral("Compact Database"), 34),
        menu("mnuFRAGEZEICHEN", "", QStringLiteral("&?"), QString(), 0),
        entry("mnuHILFE", "mnuFRAGEZEICHEN", QStringLiteral("&Hilfe"), QStringLiteral("Help"), 0),
        entry("mnuREADME", "mnuFRAGEZEICHEN", QStringLiteral("&ReadMe"), QString(), 42),
        entry("mnuHINWEISE", "mnuFRAGEZEICHEN", QStringLiteral("Hin&weise"), QString(), 43),
        separator("mnuTRENN4", "mnuFRAGEZEICHEN"),
        entry("mnuINFO", "mnuFRAGEZEICHEN", QStringLiteral("&Info"), QString(), 44),
    };
    return items;
}

const QList<PanelText>& MainWindowTexts::panels()
{
    // Panels carry no name, so position is what tells them apart; the two "/" rows are identical.
    // Inserting or moving a row shifts the index of those behind it. The first seven rows start
    // visible and the eight from "OK" on start hidden. The latter have equal width and minimum
    // width, 1300, while the visible ones have a minimum below their width. {} stands for an empty
    // text.
    static const QList<PanelText> list = {
        panel(QStringLiteral("Projektspfad\\"), {}, {}, {}, 1395, 800, true),
        panel(QStringLiteral("Projekt"), {}, {}, {}, 795, 400, true),
        panel(QStringLiteral("/"), {}, {}, {}, 180, 20, true),
        panel(QStringLiteral("Programm"), {}, {}, {}, 1170, 400, true),
        panel(QStringLiteral("/"), {}, {}, {}, 180, 20, true),
        panel(QStringLiteral("Datensatz"), {}, {}, {}, 1125, 400, true),
        panel({}, {}, {}, {}, 6880, 400, true),
        panel(QStringLiteral("OK"), {}, QStringLiteral("Eingabedaten speichern"), QStringLiteral("Save input-data"),
              1300, 1300, false),
        panel(QStringLiteral("Abbrechen"), QStringLiteral("Cancel"), QStringLiteral("Eingabedaten verwerfen"),
              QStringLiteral("Discard input-data"), 1300, 1300, false),
        panel(QStringLiteral("Anzeigen"), QStringLiteral("Show"), QStringLiteral("Ausgabeseite anzeigen"),
              QStringLiteral("Show another page"), 1300, 1300, false),
        panel(QStringLiteral("Drucken"), QStringLiteral("Print"), QStringLiteral("Ausgabeseite drucken"),
              QStringLiteral("Print loaded pages"), 1300, 1300, false),
        panel(QStringLiteral("Kopie"), QStringLiteral("Copy"), QStringLiteral("Bildschirmkopie speichern"),
              QStringLiteral("Save Screenshot"), 1300, 1300, false),
        panel(QStringLiteral("Word"), {}, QStringLiteral("Ausgabeseite in ein Word-Dokument übertragen"),
              QStringLiteral("Send current page to word"), 1300, 1300, false),
        panel(QStringLiteral("AutoCAD"), {}, QStringLiteral("Ausgabeseite in eine AutoCAD-Zeichnung übertragen"),
              QStringLiteral("Send current page to AutoCAD"), 1300, 1300, false),
        panel(QStringLiteral("Schließen"), QStringLiteral("Close"), QStringLiteral("Zurück zum Startbildschirm"),
              QStringLiteral("Back to the front window"), 1300, 1300, false),
    };
    return list;
}

QString MainWindowTexts::menuCaption(const MenuItemText& item, int language)
{
    // The condition covers both tests before "?" applies. With language 1 mnuNEU gives "&New",
    // while mnuEXPIMP has no English text and gives "&Export-Import". Language 3, like any number
    // other than 1, gives the German text.
    return language == 1 && !item.english.isEmpty() ? item.english : item.german;
}

QString MainWindowTexts::panelText(const PanelText& panel, int language)
{
    // The "OK" panel has no English text and reads the same in both languages.
    return language == 1 && !panel.english.isEmpty() ? panel.english : panel.german;
}

QString MainWindowTexts::panelTooltip(const PanelText& panel, int language)
{
    // Falls back independently of the panel's text: "OK" has no English caption but still shows
    // "Save input-data" in English. A panel without either tooltip, such as "Projekt", yields an
    // empty string.
    return language == 1 && !panel.tooltipEnglish.isEmpty() ? panel.tooltipEnglish : panel.tooltipGerman;
}

} // namespace plova
