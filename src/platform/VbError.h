#pragma once

#include <QString>

#include <exception>

namespace plova {

// A run-time error as the program reports it: a number and a description. Operations throw it;
// the error box of the operation that owns the failure (see ErrorBox.h) catches and shows it.
// Every run-time error number the program raises, numbered as the classic runtime and database layer
// numbered them, so that a box reads as the lab staff know it. Each has one standard description in
// both languages (VbError::standardDescription); a thrower may name the file or column instead.
// Descriptions are worded when the error is raised, in the program's language: a thrower that knows
// the language passes it; a number alone takes the language the program chose (programLanguage()).
namespace ErrorNumber {
inline constexpr int None = 0; // a failure already shown by the operation that met it
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int InternalError = 51;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectVariableNotSet = 91;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int ObjectNotAnArray = 343;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int TextReadOnly = 383;
inline constexpr int ObjectRequired = 424;
inline constexpr int CannotCreateObject = 429; // no program takes the document
inline constexpr int CannotCreateAutoRedrawImage = 480;
inline constexpr int PrinterError = 482;
inline constexpr int Database = 3000;        // a statement refused by the database
inline constexpr int NoCurrentRecord = 3021; // BOF or EOF, or the current row was deleted
inline constexpr int NotUpdatable = 3251;    // the record set cannot be changed
inline constexpr int ItemNotFound = 3265;    // no field of that name or position
inline constexpr int ObjectClosed = 3704;    // the record set or connection is closed
// A common dialog's Cancel, where the caller asked for an error.
inline constexpr int CancelSelected = 32755;
} // namespace ErrorNumber

class VbError : public std::exception
{
public:
    VbError(int number, QString description);
    // The standard description of a well-known number, in the language the program chose
    // (programLanguage(): for the deep paths that raise a number alone).
    explicit VbError(int number);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    // The failure lies with the disk or the file (full, write-protected, not readable or writable),
    // not with the value that was being stored.
    bool isStorageFailure() const
    {
        return m_number == ErrorNumber::DiskFull || m_number == ErrorNumber::PermissionDenied ||
               m_number == ErrorNumber::DeviceIoError;
    }
    const char* what() const noexcept override;

    // The standard description of a number in a language (1 English, 3 German).
    static QString standardDescription(int number, int language);
    // The same in the language the program chose (programLanguage()).
    static QString standardDescription(int number);

private:
    int m_number;
    QString m_description;
    mutable QByteArray m_what;
};

} // namespace plova
