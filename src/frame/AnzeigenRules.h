#pragma once

#include "PageWindow.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace plova {

class MainServices;

// What the page list (frmANZEIGEN) does, without the window: the numbered list of loaded pages,
// the proposed number, the correction of the number box and what OK shows and hides.
class AnzeigenRules
{
public:
    AnzeigenRules(MainServices& main, LoadedWindows& windows);

    // Builds the page list from the windows loaded now and proposes the number of the active page.
    void load();

    // Texts of the window in the main window's language.
    QString caption() const;
    QString availableLabel() const; // lblSEITEN (0)
    QString showLabel() const;      // lblSEITE
    QString cancelCaption() const;  // cmdABBRECHEN

    int count() const { return int(m_pages.size()); }
    // The page with number n (1-based) as loaded; nullptr when it was unloaded since.
    PageWindow* page(int number) const;
    // What the number box starts with: the active page's number, or empty.
    QString proposedNumber() const { return m_proposed; }
    // What the count label shows.
    QString countText() const { return QString::number(count()); }

    // The number box after it loses the focus: not a number gives 1, then the nearest whole number
    // limited to 1 .. count (1 when there is no page).
    static QString correctedNumber(const QString& text, int count);

    // Shows the page the box names, maximised, and hides every other page. The box's text goes
    // through the same correction as when it loses the focus. With no page, or when the chosen page
    // was unloaded meanwhile, nothing changes. Returns the number shown, 0 for none.
    int ok(const QString& text);

private:
    struct Entry
    {
        PageWindow* page = nullptr;
        QPointer<QWidget> alive;
    };

    static bool isAlive(const Entry& entry) { return entry.page && entry.alive; }

    MainServices& m_main;
    LoadedWindows& m_windows;
    QList<Entry> m_pages;
    QString m_proposed;
};

} // namespace plova
