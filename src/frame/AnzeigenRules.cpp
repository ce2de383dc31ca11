/*
 * Numbers the loaded pages from 1 and turns the text of a number box into one page shown and the
 * others hidden. load() has to run first, because page() and ok() index the list it stored; a page
 * opened later has no number until the next load(). Each entry pairs the page pointer with a
 * guarded widget pointer that turns null when the widget is destroyed, so a closed page keeps its
 * number but is no longer touched.
 */
#include "AnzeigenRules.h"

#include "platform/LanguageText.h"
#include "platform/MainServices.h"
#include "platform/Variant.h"

#include <cmath>

namespace plova {

AnzeigenRules::AnzeigenRules(MainServices& main, LoadedWindows& windows) : m_main(main), m_windows(windows) {}

void AnzeigenRules::load()
{
    m_pages.clear();
    m_proposed.clear();

    const QList<PageWindow*> pages = pagesInOrder(m_windows.loadedPages());
    for (PageWindow* page : pages) {
        Entry entry;
        entry.page = page;
        entry.alive = page->pageWidget();
        m_pages.append(entry);
    }

    const QString active = m_windows.activeWindowName();
    // The number is the list index plus one; with no match the proposal stays empty.
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).page->windowName() == active)
            m_proposed = QString::number(i + 1);
    }
}

QString AnzeigenRules::caption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("Show"), QStringLiteral("Anzeigen"));
}

QString AnzeigenRules::availableLabel() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("Available Pages:"),
                               QStringLiteral("Vorhandene Seiten:"));
}

QString AnzeigenRules::showLabel() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("Show Page Nr.: "), QStringLiteral("Anzeigen: "));
}

QString AnzeigenRules::cancelCaption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("Cancel"), QStringLiteral("Abbrechen"));
}

PageWindow* AnzeigenRules::page(int number) const
{
    if (number < 1 || number > m_pages.size())
        return nullptr;
    const Entry& entry = m_pages.at(number - 1);
    return isAlive(entry) ? entry.page : nullptr;
}

QString AnzeigenRules::correctedNumber(const QString& text, int count)
{
    double value = 1.0;
    try {
        value = Variant(text).toDouble();
    } catch (const VbError&) {
        value = 1.0;
    }
    // NaN would pass both limits below unchanged and reach the integer cast.
    if (!std::isfinite(value))
        value = 1.0;

    double n = roundHalfEven(value);
    if (n >= count)
        n = count;
    // The lower limit comes last so that a count of 0 still gives 1; with a count of 4, "7" gives
    // 4 and "-2" gives 1.
    if (n < 1)
        n = 1;
    return QString::number(qint64(n));
}

int AnzeigenRules::ok(const QString& text)
{
    if (m_pages.isEmpty())
        return 0;

    const int number = correctedNumber(text, count()).toInt();
    PageWindow* chosen = page(number);
    // A page closed while the list was open: hiding the others would leave the user with none.
    if (!chosen)
        return 0;

    for (int i = 0; i < m_pages.size(); ++i) {
        const Entry& entry = m_pages.at(i);
        if (!isAlive(entry))
            continue;
        if (i == number - 1) {
            entry.page->setMaximized();
            entry.page->showPage();
        } else {
            entry.page->hidePage();
        }
    }
    return number;
}

} // namespace plova
