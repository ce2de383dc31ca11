// Another user's program at work on a database: commits into it again and again, each commit a few
// pages of new rows and as many freed, for a given time, then ends by itself.
//
//     database_writer <database> <milliseconds> [<pause milliseconds> [<hold milliseconds>
//                     [spread | samples:<prefix>]]]
//
// Without a pause it commits back to back; with one it rests that long after each commit, as a
// program does that reads or computes between its writes. With a hold it takes the exclusive lock
// at the start of each transaction and keeps it that long before it commits, so that nobody can
// read meanwhile. With "spread" each commit rewrites every row of the table [SPREAD] (made by the
// caller), adding one to its [V]: a copy holds one commit whole when all its [V] are equal. With
// "samples:<prefix>" each commit also adds a sample to [E1], identified <prefix><n> for the n-th
// commit, so that a commit of it that a save drops is missed like a user's sample.
// Prints "writing" once its first commit is in and "commits <n>" at the end. It waits for the locks
// of others as SQLite's busy timeout lets it (10 s); a commit refused after that is counted apart
// ("refused <n>"). A terminate signal ends it after the commit under way. Exit status 0, or 2 when
// the database cannot be opened.

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void stopWriting(int)
{
    g_stop = 1;
}

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: database_writer <database> <milliseconds>\n", stderr);
        return 2;
    }
    std::signal(SIGTERM, stopWriting);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    sqlite3_busy_timeout(db, 10000);
    run(db, "CREATE TABLE IF NOT EXISTS [WRITER] ([DATA] BLOB)");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(argv[2]));
    const auto pause = std::chrono::milliseconds(argc > 3 ? std::atol(argv[3]) : 0);
    const auto hold = std::chrono::milliseconds(argc > 4 ? std::atol(argv[4]) : 0);
    const bool spread = argc > 5 && std::string_view(argv[5]) == "spread";
    const std::string_view samplesOption = "samples:";
    const std::string prefix = argc > 5 && std::string_view(argv[5]).starts_with(samplesOption)
                                   ? std::string(std::string_view(argv[5]).substr(samplesOption.size()))
                                   : std::string();
    // Spread over the whole file, the rewrite also spills pages into it long before the commit.
    if (spread)
        run(db, "PRAGMA synchronous=OFF; PRAGMA cache_size=10");
    long commits = 0;
    long refused = 0;
    while (!g_stop && std::chrono::steady_clock::now() < end) {
        bool done = run(db, hold.count() > 0 ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
        if (done && spread)
            done = run(db, "UPDATE [SPREAD] SET [V]=[V]+1");
        else if (done)
            done = run(db, "INSERT INTO [WRITER] VALUES (randomblob(6000)), (randomblob(300))") &&
                   run(db, "DELETE FROM [WRITER] WHERE rowid IN (SELECT rowid FROM [WRITER] ORDER BY rowid "
                           "LIMIT max(0, (SELECT COUNT(*) FROM [WRITER]) - 60))");
        if (done && !prefix.empty()) {
            char* sample = sqlite3_mprintf("INSERT INTO [E1] ([ID],[KEN],[AKT]) SELECT MAX([ID])+1, '%q%ld', 0 "
                                           "FROM [E1]",
                                           prefix.c_str(), commits + 1);
            done = run(db, sample);
            sqlite3_free(sample);
        }
        if (done && hold.count() > 0)
            std::this_thread::sleep_for(hold);
        done = done && run(db, "COMMIT");
        if (!done) {
            run(db, "ROLLBACK");
            ++refused;
            continue;
        }
        if (++commits == 1) {
            std::puts("writing");
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(pause);
    }
    sqlite3_close(db);
    std::printf("commits %ld\nrefused %ld\n", commits, refused);
    return 0;
}
