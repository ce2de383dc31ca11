#pragma once

#include "frame/PageWindow.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace plova::test {

// A small page window for tests of the code that finds, shows, hides, recolours and prints pages by
// name (mdiESEITE1, mdiSEITE1, mdiMSEITE1, mdiMSEITE2). It records what was done to it.
class StandInPage : public QWidget, public PageWindow
{
public:
    struct KontextCall
    {
        bool HBOKF = false;
        bool HBOKFS = false;
        qint32 FARBEMDI = 0;
        qint32 FARBEPIC = 0;
    };

    explicit StandInPage(const QString& name, QWidget* parent = nullptr);

    QString windowName() const override { return m_name; }
    QWidget* pageWidget() override { return this; }
    void setMaximized() override;
    void showPage() override;
    void hidePage() override;
    bool HBOKF() const override { return m_HBOKF; }
    bool HBOKFS() const override { return m_HBOKFS; }
    qint32 FARBEMDI() const override { return m_FARBEMDI; }
    qint32 FARBEPIC() const override { return m_FARBEPIC; }
    void KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC) override;
    bool DRUCKEN() override;

    // Switches and colours as a page holds them (both switches on after loading).
    void setSwitches(bool HBOKF, bool HBOKFS);
    void setColors(qint32 FARBEMDI, qint32 FARBEPIC);
    // Runs instead of the redraw in KONTEXT, e.g. to throw a VbError.
    void setKontextHook(std::function<void()> hook) { m_kontextHook = std::move(hook); }
    void setPrintResult(bool result) { m_printResult = result; }

    // Everything done to the page, in order: "maximize", "show", "hide", "KONTEXT", "DRUCKEN".
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    const QList<KontextCall>& kontextCalls() const { return m_kontext; }
    bool shownMaximized() const { return m_maximized && m_visible; }
    bool pageVisible() const { return m_visible; }

private:
    QString m_name;
    bool m_HBOKF = true;
    bool m_HBOKFS = true;
    qint32 m_FARBEMDI = 0x00FFFFFF;
    qint32 m_FARBEPIC = 0x00FFFFFF;
    bool m_maximized = false;
    bool m_visible = true;
    bool m_printResult = true;
    std::function<void()> m_kontextHook;
    QStringList m_calls;
    QList<KontextCall> m_kontext;
};

// The main window's collection of loaded windows for tests: pages in load order and the name of
// the active child window.
class StandInWindows : public LoadedWindows
{
public:
    QList<PageWindow*> loadedPages() const override;
    QString activeWindowName() const override { return m_active; }

    // Loads a page (appends it to the collection); the collection owns it.
    StandInPage* load(const QString& name);
    // Unloads a page: removes it from the collection and destroys it.
    void unload(StandInPage* page);
    void setActiveWindowName(const QString& name) { m_active = name; }
    QList<StandInPage*> pages() const;

    ~StandInWindows() override;

private:
    QList<StandInPage*> m_pages;
    QString m_active;
};

} // namespace plova::test
