#pragma once

#include "Connection.h"
#include "Environment.h"
#include "MainServices.h"
#include "ScriptedDialogService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace plova::test {

// The main window as the drawing components see it: a working copy made from the empty template
// database, scripted boxes and the program's settings.
class DrawingMainServices : public MainServices, public ProgressIndicator
{
public:
    DrawingMainServices()
    {
        const QString templ = qEnvironmentVariable("PLOVA_PROGRAM_DIR") + QStringLiteral("/PLOVA.mdb");
        m_path = m_dir.filePath(QStringLiteral("PLOVA.mdb"));
        if (!QFile::copy(templ, m_path))
            qFatal("no template database at %s", qPrintable(templ));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_connection = std::make_unique<Connection>(m_path, Connection::projectTables(), QStringLiteral("cnnX"));
    }

    Connection& connection() { return *m_connection; }
    ScriptedDialogService& scripted() { return m_dialogs; }

    int SPRACHE() const override { return 3; }
    QString DEZIMALPUNKT() const override { return QStringLiteral(","); }
    QString PROJEKT() const override { return QStringLiteral("TE0000.00"); }
    QString PROJEKTSPFAD() const override { return m_dir.path(); }
    QString BEARBEITER() const override { return QStringLiteral("TESTER"); }
    QString BENUTZER() const override { return QStringLiteral("TESTER"); }
    QString DATENBANKPFAD() const override { return m_dir.path(); }
    QString XMDBPFAD() override { return m_path; }
    Connection* cnnX() override { return m_connection.get(); }
    Connection* cnnX_V() override { return nullptr; }
    QString tag() const override { return m_tag; }
    void setTag(const QString& tag) override { m_tag = tag; }
    bool GEAENDERT() const override { return m_changed; }
    void setGEAENDERT(bool changed) override { m_changed = changed; }
    void DATENSATZANZEIGE() override {}
    void stbMAIN_PanelClick(int) override {}
    void mnuBEENDEN_Click() override {}
    ProgressIndicator& pgbBERECHNEN() override { return *this; }
    DialogService& dialogs() override { return m_dialogs; }
    Environment& environment() override { return m_environment; }
    void processEvents() override {}

    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }
    int maximum() const override { return 100; }
    void setMaximum(int) override {}
    bool isVisible() const override { return false; }
    void setVisible(bool) override {}

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Connection> m_connection;
    ScriptedDialogService m_dialogs;
    Environment m_environment;
    QString m_tag;
    bool m_changed = false;
    int m_value = 0;
};

} // namespace plova::test
