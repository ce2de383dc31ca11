#include "VbError.h"

#include <QLocale>

namespace plova {

namespace {

struct StandardText
{
    int number;
    const char* german;
    const char* english;
};

// The runtime's own wording, so that a box reads as the lab staff know it.
constexpr StandardText standardTexts[] = {
    {3, "Return ohne GoSub", "Return without GoSub"},
    {5, "Unzulässiger Prozeduraufruf oder ungültiges Argument", "Invalid procedure call or argument"},
    {6, "Überlauf", "Overflow"},
    {7, "Nicht genügend Speicher", "Out of memory"},
    {9, "Index außerhalb des gültigen Bereichs", "Subscript out of range"},
    {11, "Division durch Null", "Division by zero"},
    {13, "Typen unverträglich", "Type mismatch"},
    {51, "Interner Fehler", "Internal error"},
    {52, "Dateiname oder -nummer falsch", "Bad file name or number"},
    {53, "Datei nicht gefunden", "File not found"},
    {55, "Datei bereits geöffnet", "File already open"},
    {57, "Fehler beim Lesen/Schreiben auf dem Gerät", "Device I/O error"},
    {58, "Datei existiert bereits", "File already exists"},
    {61, "Datenträger voll", "Disk full"},
    {70, "Zugriff verweigert", "Permission denied"},
    {75, "Fehler beim Zugriff auf Pfad/Datei", "Path/File access error"},
    {76, "Pfad nicht gefunden", "Path not found"},
    {91, "Objektvariable oder With-Blockvariable nicht festgelegt", "Object variable or With block variable not set"},
    {94, "Unzulässige Verwendung von Null", "Invalid use of Null"},
    {424, "Objekt erforderlich", "Object required"},
    {3000, "Reservierter Fehler", "Reserved error"},
    {32755, "Abbrechen wurde gewählt.", "Cancel was selected."},
};

bool english()
{
    return QLocale().language() == QLocale::English;
}

} // namespace

VbError::VbError(int number, QString description) : m_number(number), m_description(std::move(description)) {}

VbError::VbError(int number) : m_number(number), m_description(standardDescription(number)) {}

const char* VbError::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = (QString::number(m_number) + QStringLiteral(": ") + m_description).toUtf8();
    return m_what.constData();
}

QString VbError::standardDescription(int number)
{
    const bool en = english();
    for (const auto& text : standardTexts) {
        if (text.number == number)
            return QString::fromUtf8(en ? text.english : text.german);
    }
    return en ? QStringLiteral("Application-defined or object-defined error")
              : QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
}

} // namespace plova
