#pragma once

#include <QElapsedTimer>

#include <functional>

class QSqlDatabase;
struct sqlite3;

namespace plova {

// Asks the caller of a long statement now and then whether to go on, through SQLite's progress
// handler on the connection; SQLite ends the statement as interrupted once it says no. SQLite calls
// it every few thousand steps of its machine, far more often than the question is worth asking: it is
// asked every few hundredths of a second. An empty keepGoing asks nothing. everyStep, when given, runs
// at each of SQLite's calls (a hook of the tests, which places a fault by the statement's progress).
class StopQuestion
{
public:
    StopQuestion(const QSqlDatabase& db, const std::function<bool()>& keepGoing, std::function<void()> everyStep = {});
    StopQuestion(sqlite3* db, const std::function<bool()>& keepGoing, std::function<void()> everyStep = {});
    ~StopQuestion();
    StopQuestion(const StopQuestion&) = delete;
    StopQuestion& operator=(const StopQuestion&) = delete;

    bool stopped() const { return m_stopped; }

private:
    static int ask(void* self) noexcept;

    const std::function<bool()>& m_keepGoing;
    const std::function<void()> m_everyStep;
    sqlite3* m_db = nullptr;
    QElapsedTimer m_sinceAsked;
    bool m_stopped = false;
};

} // namespace plova
