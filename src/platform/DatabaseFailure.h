#pragma once

#include <QString>

#include <functional>

struct sqlite3;

namespace plova {

// How the whole-file steps on the program's databases word what went wrong. They have no owner that
// knows the language (they run for the working copy and for the export alike): the texts take the
// language the program chose, programLanguage(). Every failure names its file in native separators;
// SQLite's own finding, where there is one, follows on a line of its own ("SQLite: ...").

// A path as the user's boxes show it.
QString shownPath(const QString& path);
// SQLite's finding, for the line of its own: its texts are English.
QString sqliteFinding(const QString& text);

// The runtime's description of the number, the file and, on a line of its own, the reason.
[[noreturn]] void failOnFile(int number, const QString& path, const QString& reason = {});
// A failure the system reports by errno: its number says what happened in the program's language
// (disk full, permission denied, path not found); only one without a number of its own keeps the
// system's number as its reason.
[[noreturn]] void failOnSystemError(const QString& path, int error);
// The database is no sound SQLite database; `finding` says what is wrong with it.
[[noreturn]] void failDamaged(const QString& path, const QString& finding);
// What a failed step of SQLite's online backup means, blamed on the file it concerns: `read` cannot be
// read or is no sound database, or `written` cannot be written (a full disk, a size limit). `code` is
// the step's own result: after a failed step the connection's error code says nothing.
[[noreturn]] void failBackup(int code, sqlite3* writing, const QString& read, const QString& written);

// Throws VbError 0 once keepGoing answers false: the one who asked for a step no longer wants it, and
// reports nothing. An empty keepGoing asks nothing.
void askToGoOn(const std::function<bool()>& keepGoing);

// SQLite's result codes, by their primary code.
bool isBusy(int code);
bool isDamage(int code);

} // namespace plova
