// SQLite's online backup of every page one connection reads into an empty database, in stretches
// that ask whether to go on: the start's copy of a project in WAL mode, the save's private copy, and a
// project database made anew.

#include "DatabaseBytes.h"
#include "DatabaseFailure.h"
#include "DatabaseSteps.h"
#include "VbError.h"

#include <sqlite3.h>

namespace plova {

void backupPages(sqlite3* into, sqlite3* from, const QString& read, const QString& written, bool sync,
                 const std::function<bool()>& keepGoing)
{
    if (!into || !from)
        failOnFile(ErrorNumber::PathFileAccessError, written);
    sqlite3_backup* const backup = sqlite3_backup_init(into, "main", from, "main");
    if (!backup)
        failBackup(sqlite3_extended_errcode(into), into, read, written);
    sqlite3_file* file = nullptr;
    if (sync)
        sqlite3_file_control(into, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    int stepped = SQLITE_OK;
    while (stepped == SQLITE_OK) {
        stepped = sqlite3_backup_step(backup, int(WriteBackStretch / 4096));
        if (stepped != SQLITE_OK)
            break;
        if (file && file->pMethods)
            file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
        try {
            askToGoOn(keepGoing);
        } catch (...) {
            sqlite3_backup_finish(backup);
            throw;
        }
    }
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        failBackup(stepped, into, read, written);
    if (finished != SQLITE_OK)
        failBackup(finished, into, read, written);
}

} // namespace plova
