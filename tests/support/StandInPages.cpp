#include "StandInPages.h"

namespace plova::test {

StandInPage::StandInPage(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setObjectName(name);
}

void StandInPage::setMaximized()
{
    m_maximized = true;
    m_calls.append(QStringLiteral("maximize"));
}

void StandInPage::showPage()
{
    m_visible = true;
    m_calls.append(QStringLiteral("show"));
}

void StandInPage::hidePage()
{
    m_visible = false;
    m_calls.append(QStringLiteral("hide"));
}

void StandInPage::KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC)
{
    m_calls.append(QStringLiteral("KONTEXT"));
    m_kontext.append({HBOKF, HBOKFS, FARBEMDI, FARBEPIC});
    m_FARBEMDI = FARBEMDI;
    m_FARBEPIC = FARBEPIC;
    m_HBOKF = HBOKF;
    m_HBOKFS = HBOKFS;
    // The hook runs last, so if it throws, the call is already logged and the new colours and
    // switches are in place.
    if (m_kontextHook)
        m_kontextHook();
}

bool StandInPage::DRUCKEN()
{
    m_calls.append(QStringLiteral("DRUCKEN"));
    return m_printResult;
}

void StandInPage::setSwitches(bool HBOKF, bool HBOKFS)
{
    // Set without a log entry, so preparing a page does not show up in calls().
    m_HBOKF = HBOKF;
    m_HBOKFS = HBOKFS;
}

void StandInPage::setColors(qint32 FARBEMDI, qint32 FARBEPIC)
{
    m_FARBEMDI = FARBEMDI;
    m_FARBEPIC = FARBEPIC;
}

QList<PageWindow*> StandInWindows::loadedPages() const
{
    QList<PageWindow*> pages;
    for (StandInPage* page : m_pages)
        pages.append(page);
    return pages;
}

StandInPage* StandInWindows::load(const QString& name)
{
    auto* page = new StandInPage(name);
    m_pages.append(page);
    return page;
}

void StandInWindows::unload(StandInPage* page)
{
    // A page not in the list is left alone, since only listed pages are owned here.
    if (m_pages.removeOne(page))
        delete page;
}

QList<StandInPage*> StandInWindows::pages() const
{
    return m_pages;
}

StandInWindows::~StandInWindows()
{
    qDeleteAll(m_pages);
}

} // namespace plova::test
