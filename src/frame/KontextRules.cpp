/*
 * Keeps the state of the page context dialog between the page that fills it and the OK that hands
 * it back. fillFrom() stores tags, colours and the page; activate() then turns the tags into the
 * boxes' state, the user changes it through the setters and chooseColor(), and ok() passes the
 * result to the page. Captions read the language on each call, so they follow a change of it.
 */
#include "KontextRules.h"

#include "platform/DialogService.h"
#include "platform/LanguageText.h"
#include "platform/MainServices.h"

namespace plova {

KontextRules::KontextRules(MainServices& main) : m_main(main) {}

QString KontextRules::caption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("context menue of page"),
                               QStringLiteral("Kontextmenü Seite"));
}

QString KontextRules::frameCaption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("page layout"), QStringLiteral("Seitenlayout"));
}

QString KontextRules::pageColorCaption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("color of page"), QStringLiteral("Seitenfarbe"));
}

QString KontextRules::pictureColorCaption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("color of pictureboxes"),
                               QStringLiteral("Pictureboxfarben"));
}

QString KontextRules::headerFooterCaption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("draw head and foot line "),
                               QStringLiteral("Kopf / Fußzeile darstellen"));
}

QString KontextRules::pageNumberCaption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("draw page numbering "),
                               QStringLiteral("Seitennummerierung darstellen"));
}

QString KontextRules::cancelCaption() const
{
    return germanUnlessEnglish(m_main.SPRACHE(), QStringLiteral("Cancel"), QStringLiteral("Abbrechen"));
}

void KontextRules::fillFrom(PageWindow& page)
{
    // Only the tags are set here; the boxes keep their state until activate() reads them.
    m_bokfTag = page.HBOKF() ? QStringLiteral("1") : QStringLiteral("0");
    m_bokfsTag = page.HBOKFS() ? QStringLiteral("1") : QStringLiteral("0");
    m_colors[0] = page.FARBEMDI();
    m_colors[1] = page.FARBEPIC();
    setOpener(&page);
}

void KontextRules::setColor(int index, qint32 color)
{
    if (index == 0 || index == 1)
        m_colors[index] = color;
}

qint32 KontextRules::color(int index) const
{
    // Any other index yields 0, just as setColor() ignores it.
    return (index == 0 || index == 1) ? m_colors[index] : 0;
}

void KontextRules::setOpener(PageWindow* page)
{
    m_opener = page;
    // The QPointer becomes null when the page's widget is destroyed. m_opener itself is not reset
    // then, so it must be read through opener() and not directly.
    m_openerAlive = page ? page->pageWidget() : nullptr;
}

PageWindow* KontextRules::opener() const
{
    return m_openerAlive ? m_opener : nullptr;
}

bool KontextRules::tagValue(const QString& tag)
{
    bool isNumber = false;
    // " 1 " counts as on; "0", "-1", an empty text or letters count as off.
    const int value = tag.trimmed().toInt(&isNumber);
    return isNumber && value == 1;
}

void KontextRules::activate()
{
    const bool bokf = tagValue(m_bokfTag);
    // The rule runs only when the box actually changes, as a click event would.
    if (bokf != m_bokf)
        setBOKF(bokf);
    // Must come after setBOKF(), which overwrites the page-number box. With both boxes off and the
    // tags "1" and "0", the rule ticks both and this line clears the second again.
    m_bokfs = tagValue(m_bokfsTag);
}

void KontextRules::setBOKF(bool ticked)
{
    m_bokf = ticked;
    m_bokfsEnabled = ticked;
    m_bokfs = ticked;
}

void KontextRules::chooseColor(int index)
{
    // Protects the two-element colour array from other indexes.
    if (index != 0 && index != 1)
        return;
    const QString title = index == 0 ? pageColorCaption() : pictureColorCaption();
    if (const auto chosen = m_main.dialogs().chooseColor(m_colors[index], title))
        m_colors[index] = *chosen;
}

bool KontextRules::ok()
{
    // Asked for at the moment of OK, because the page may have gone while the dialog was open.
    PageWindow* page = opener();
    if (!page)
        return false;
    page->KONTEXT(m_bokf, m_bokfs, m_colors[0], m_colors[1]);
    return true;
}

} // namespace plova
