/*
 * Lets a dialog run without the real main window: the dialog asks for language, connection and tag
 * text through the MainServices calls, and a test sets or reads the same values through the public
 * members. What the dialog writes with setTag, setGEAENDERT or the progress bar is kept and can be
 * read back, while the refresh, panel click, quit and event calls do nothing.
 */
#pragma once

#include "platform/Environment.h"
#include "platform/MainServices.h"
#include "platform/ScriptedDialogService.h"

namespace plova::test {

// Just enough of the main window for the small dialogs: language, tag text, connection, dialogs.
class DialogsTestMain : public MainServices
{
public:
    // 3 stands for German, 1 for English.
    int language = 3;
    QString tagText;
    // Not owned: a test that sets it keeps the connection alive for as long as cnnX() may be
    // called. Unset, cnnX() returns null.
    Connection* connection = nullptr;
    ScriptedDialogService boxes;

    int SPRACHE() const override { return language; }
    QString DEZIMALPUNKT() const override { return QStringLiteral(","); }
    QString PROJEKT() const override { return QStringLiteral("TE0000.00"); }
    QString PROJEKTSPFAD() const override { return {}; }
    QString BEARBEITER() const override { return QStringLiteral("TESTER"); }
    QString BENUTZER() const override { return QStringLiteral("TESTER"); }
    QString DATENBANKPFAD() const override { return {}; }
    QString XMDBPFAD() override { return {}; }
    Connection* cnnX() override { return connection; }
    Connection* cnnX_V() override { return nullptr; }
    QString tag() const override { return tagText; }
    void setTag(const QString& tag) override { tagText = tag; }
    bool GEAENDERT() const override { return changed; }
    void setGEAENDERT(bool value) override { changed = value; }
    void DATENSATZANZEIGE() override {}
    void stbMAIN_PanelClick(int) override {}
    void mnuBEENDEN_Click() override {}
    ProgressIndicator& pgbBERECHNEN() override { return progress; }
    DialogService& dialogs() override { return boxes; }
    Environment& environment() override { return env; }
    void processEvents() override {}

private:
    // Stores what it is given without limiting it: with the maximum at 100, setValue(120) reads
    // back as 120.
    class Progress : public ProgressIndicator
    {
    public:
        int value() const override { return m_value; }
        void setValue(int value) override { m_value = value; }
        int maximum() const override { return m_maximum; }
        void setMaximum(int maximum) override { m_maximum = maximum; }
        bool isVisible() const override { return m_visible; }
        void setVisible(bool visible) override { m_visible = visible; }

    private:
        int m_value = 0;
        int m_maximum = 100;
        bool m_visible = false;
    };

    bool changed = false;
    Progress progress;
    Environment env = Environment::forTests();
};

} // namespace plova::test
