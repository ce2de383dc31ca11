#pragma once

#include "Variant.h"

#include <QString>

#include <memory>

class QSettings;

namespace plova {

// The per-user settings store (application "KALDOR"). Normally the user's native store; when the
// environment variable PLOVA_SETTINGS_FILE names a file, or setFile() was called, that INI file
// instead, so tests and the demo never touch the real user settings.
class Settings
{
public:
    Settings();
    ~Settings();

    // Switches to an INI file (empty: back to the default store).
    void setFile(const QString& path);
    QString fileName() const;

    // A value, empty (Variant::empty()) when the key is missing.
    Variant value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);

    // Section "Extras", key "Datenbankpfad": the folder of ARCHIV.mdb and VORGABE.mdb; empty when not set.
    QString databasePath() const;
    void setDatabasePath(const QString& path);

    static QString environmentVariable() { return QStringLiteral("PLOVA_SETTINGS_FILE"); }

private:
    void open(const QString& path);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace plova
