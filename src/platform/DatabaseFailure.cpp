/*
 * Turns failed steps on database files into thrown VbErrors, most with a text naming the file
 * concerned. System errnos and SQLite result codes are mapped to an error number first, and the
 * functions hand over to one another, so that a full disk reads the same whether the system or
 * SQLite reported it. The small predicates at the end sort SQLite codes for callers that decide
 * for themselves.
 */
#include "DatabaseFailure.h"

#include "DatabaseLocks.h"
#include "EndOfSession.h"
#include "FileSystem.h"
#include "LanguageText.h"
#include "VbError.h"

#include <QDir>

#include <cerrno>

#include <sqlite3.h>

namespace plova {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString sqliteFinding(const QString& text)
{
    return QStringLiteral("SQLite: ") + text;
}

void failOnFile(int number, const QString& path, const QString& reason)
{
    QString text = VbError::standardDescription(number) + QStringLiteral(": ") + shownPath(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    throw VbError(number, text);
}

void failOnSystemError(const QString& path, int error)
{
    const int number = FileSystem::numberForSystemError(error);
    // failOnFile throws, so the call with the bare errno is reached only for the one number that
    // is too general to explain itself.
    if (number != ErrorNumber::PathFileAccessError)
        failOnFile(number, path);
    failOnFile(
        number, path,
        germanUnlessEnglish(programLanguage(), QStringLiteral("system error %1"), QStringLiteral("Systemfehler %1"))
            .arg(error));
}

void failDamaged(const QString& path, const QString& finding)
{
    const QString text =
        germanUnlessEnglish(programLanguage(), QStringLiteral("The database %1 is damaged or no database."),
                            QStringLiteral("Die Datenbank %1 ist beschädigt oder keine Datenbank."))
            .arg(shownPath(path)) +
        QStringLiteral("\r\n") + finding;
    throw VbError(ErrorNumber::Database, text);
}

void failBackup(int code, sqlite3* writing, const QString& read, const QString& written)
{
    const QString reason = QString::fromUtf8(sqlite3_errstr(code));
    // The low byte of an extended result code is its primary code: SQLITE_IOERR_READ is 266, and
    // 266 & 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // The wait of the connection read from ended with the session: nobody is left to be told.
        if (EndOfSession::heard())
            throw VbError(ErrorNumber::None);
        failLockedOut(read, LockHolder::Writer, LockedOut::Copy);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        failDamaged(read, sqliteFinding(reason));
    case SQLITE_NOMEM:
        throw VbError(ErrorNumber::OutOfMemory);
    case SQLITE_FULL:
        failOnSystemError(written, ENOSPC);
    case SQLITE_IOERR:
        // Compares the whole code, as both read errors share their primary code with the write
        // errors. Only these two are blamed on the file read from.
        if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ)
            failOnFile(ErrorNumber::DeviceIoError, read);
        // `writing` may be null, and 0 means the system gave no errno; either way the general
        // device error below is reported.
        if (const int error = writing ? sqlite3_system_errno(writing) : 0; error != 0)
            failOnSystemError(written, error);
        failOnFile(ErrorNumber::DeviceIoError, written);
    default:
        failOnFile(ErrorNumber::PathFileAccessError, written, sqliteFinding(reason));
    }
}

void askToGoOn(const std::function<bool()>& keepGoing)
{
    if (keepGoing && !keepGoing())
        throw VbError(ErrorNumber::None);
}

// Extended codes count too: SQLITE_BUSY_SNAPSHOT is 517, whose low byte is 5, SQLITE_BUSY.
bool isBusy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

} // namespace plova
