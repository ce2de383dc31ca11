/*
 * Keeps one QSettings object, on the native user store or on an INI file, and addresses its
 * entries as section/key. Reading synchronises first and writing synchronises afterwards, so
 * changes are exchanged with the store at each call. open() replaces the object, and later calls
 * then use the new store.
 */
#include "Settings.h"

#include <QSettings>

namespace plova {

Settings::Settings()
{
    open(qEnvironmentVariable("PLOVA_SETTINGS_FILE"));
}

// Defined here because the header only declares QSettings, and unique_ptr needs the full type to
// delete it.
Settings::~Settings() = default;

void Settings::setFile(const QString& path)
{
    open(path);
}

void Settings::open(const QString& path)
{
    if (path.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QStringLiteral("KALDOR"), QStringLiteral("KALDOR"));
    else
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString Settings::fileName() const
{
    return m_settings->fileName();
}

Variant Settings::value(const QString& section, const QString& key) const
{
    // Picks up what another process has written since the last access.
    m_settings->sync();
    const QString path = section + QLatin1Char('/') + key;
    // A missing key must stay distinct from a stored empty text, which comes back as a string
    // Variant.
    if (!m_settings->contains(path))
        return Variant();
    return Variant(m_settings->value(path).toString());
}

void Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(section + QLatin1Char('/') + key, value);
    m_settings->sync();
}

void Settings::remove(const QString& section, const QString& key)
{
    m_settings->remove(section + QLatin1Char('/') + key);
    m_settings->sync();
}

QString Settings::databasePath() const
{
    return value(QStringLiteral("Extras"), QStringLiteral("Datenbankpfad")).toMessageText();
}

void Settings::setDatabasePath(const QString& path)
{
    setValue(QStringLiteral("Extras"), QStringLiteral("Datenbankpfad"), path);
}

} // namespace plova
