#pragma once

#include <QString>

#include <exception>

namespace plova {

// A run-time error as the program reports it: a number and a description. Operations throw it;
// the error box of the operation that owns the failure (see ErrorBox.h) catches and shows it.
// Numbers follow the classic runtime where a kind is well known.
namespace ErrorNumber {
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int FileNotFound = 53;
inline constexpr int PathNotFound = 76;
inline constexpr int PermissionDenied = 70;
inline constexpr int ObjectRequired = 424;
inline constexpr int Database = 3000; // a statement refused by the database
// A common dialog's Cancel, where the caller asked for an error.
inline constexpr int CancelSelected = 32755;
} // namespace ErrorNumber

class VbError : public std::exception
{
public:
    VbError(int number, QString description);
    // The standard description of a well-known number, in the program's language.
    explicit VbError(int number);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override;

    static QString standardDescription(int number);

private:
    int m_number;
    QString m_description;
    mutable QByteArray m_what;
};

} // namespace plova
