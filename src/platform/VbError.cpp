/*
 * Builds run-time errors and finds their wording. An error gets its text when it is constructed,
 * either from the thrower or from a table searched by number, in the language passed or the one
 * the program chose. That text is then fixed, so a later change of language does not alter an
 * error already raised. what() joins number and text only when first asked and keeps the bytes in
 * the error object.
 */
#include "VbError.h"

#include "LanguageText.h"

namespace plova {

namespace {

// One number with its text in both languages. Plain pointers to literals let the table be
// constexpr; a QString is made only for the entry that matches.
struct StandardText
{
    int number;
    // Read back with QString::fromUtf8, so the literals must be UTF-8 bytes for the umlauts to
    // come out right.
    const char* german;
    const char* english;
};

// The runtime's own wording, so that a box reads as the lab staff know it.
constexpr StandardText standardTexts[] = {
    {ErrorNumber::None, "", ""},
    {ErrorNumber::InvalidProcedureCall, "Unzulässiger Prozeduraufruf oder ungültiges Argument",
     "Invalid procedure call or argument"},
    {ErrorNumber::Overflow, "Überlauf", "Overflow"},
    {ErrorNumber::OutOfMemory, "Nicht genügend Speicher", "Out of memory"},
    {ErrorNumber::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs", "Subscript out of range"},
    {ErrorNumber::DivisionByZero, "Division durch Null", "Division by zero"},
    {ErrorNumber::TypeMismatch, "Typen unverträglich", "Type mismatch"},
    {ErrorNumber::InternalError, "Interner Fehler", "Internal error"},
    {ErrorNumber::FileNotFound, "Datei nicht gefunden", "File not found"},
    {ErrorNumber::DeviceIoError, "Fehler beim Lesen/Schreiben auf dem Gerät", "Device I/O error"},
    {ErrorNumber::FileAlreadyExists, "Datei existiert bereits", "File already exists"},
    {ErrorNumber::DiskFull, "Datenträger voll", "Disk full"},
    {ErrorNumber::PermissionDenied, "Zugriff verweigert", "Permission denied"},
    {ErrorNumber::PathFileAccessError, "Fehler beim Zugriff auf Pfad/Datei", "Path/File access error"},
    {ErrorNumber::PathNotFound, "Pfad nicht gefunden", "Path not found"},
    {ErrorNumber::ObjectVariableNotSet, "Objektvariable oder With-Blockvariable nicht festgelegt",
     "Object variable or With block variable not set"},
    {ErrorNumber::InvalidUseOfNull, "Unzulässige Verwendung von Null", "Invalid use of Null"},
    {ErrorNumber::ObjectNotAnArray, "Objekt ist kein Datenfeld", "Object not an array"},
    {ErrorNumber::InvalidPropertyValue, "Ungültiger Eigenschaftswert", "Invalid property value"},
    {ErrorNumber::TextReadOnly, "Die Eigenschaft 'Text' ist schreibgeschützt", "'Text' property is read-only"},
    {ErrorNumber::ObjectRequired, "Objekt erforderlich", "Object required"},
    {ErrorNumber::CannotCreateObject, "Objekterstellung durch ActiveX-Komponente nicht möglich",
     "ActiveX component can't create object"},
    {ErrorNumber::CannotCreateAutoRedrawImage, "AutoRedraw-Bild kann nicht erstellt werden",
     "Can't create AutoRedraw image"},
    {ErrorNumber::PrinterError, "Druckerfehler", "Printer error"},
    {ErrorNumber::Database, "Reservierter Fehler", "Reserved error"},
    {ErrorNumber::NoCurrentRecord, "Kein aktueller Datensatz.", "No current record."},
    {ErrorNumber::NotUpdatable, "Der Vorgang wird für diesen Objekttyp nicht unterstützt.",
     "Operation is not supported for this type of object."},
    {ErrorNumber::ItemNotFound, "Element in dieser Auflistung nicht gefunden.", "Item not found in this collection."},
    {ErrorNumber::ObjectClosed, "Der Vorgang ist für ein geschlossenes Objekt nicht zulässig.",
     "Operation is not allowed when the object is closed."},
    {ErrorNumber::CancelSelected, "Abbrechen wurde gewählt.", "Cancel was selected."},
};

} // namespace

// Takes the description as given, without consulting the table, even where the number has a
// standard text.
VbError::VbError(int number, QString description) : m_number(number), m_description(std::move(description)) {}

VbError::VbError(int number) : m_number(number), m_description(standardDescription(number)) {}

// Error 13 with its English standard text gives "13: Type mismatch" in UTF-8. The pointer leads
// into m_what, so it must not be used after this error object is gone.
const char* VbError::what() const noexcept
{
    // The joined text holds at least the number and ": ", so empty can only mean that it was not
    // built yet.
    if (m_what.isEmpty())
        m_what = (QString::number(m_number) + QStringLiteral(": ") + m_description).toUtf8();
    return m_what.constData();
}

QString VbError::standardDescription(int number)
{
    return standardDescription(number, programLanguage());
}

// The first entry with the number wins. A number without an entry, such as 1000, ends at the
// general text below the loop instead of failing, while 0 has an entry of its own and gives an
// empty text.
QString VbError::standardDescription(int number, int language)
{
    for (const auto& text : standardTexts) {
        if (text.number == number)
            return germanUnlessEnglish(language, QString::fromUtf8(text.english), QString::fromUtf8(text.german));
    }
    return germanUnlessEnglish(language, QStringLiteral("Application-defined or object-defined error"),
                               QStringLiteral("Anwendungs- oder objektdefinierter Fehler"));
}

} // namespace plova
