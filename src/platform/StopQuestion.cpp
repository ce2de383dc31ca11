/*
 * Hooks a yes-or-no question into SQLite's progress handler for the lifetime of the object. The
 * constructor registers ask() with this object as its context, and the destructor unregisters it.
 */
#include "StopQuestion.h"

#include "PrivateDatabase.h"

#include <sqlite3.h>

namespace plova {

StopQuestion::StopQuestion(const QSqlDatabase& db, const std::function<bool()>& keepGoing,
                           std::function<void()> everyStep)
    : StopQuestion(PrivateDatabase::handleOf(db), keepGoing, std::move(everyStep))
{}

// keepGoing is held by reference, so the caller's function must outlive this object.
StopQuestion::StopQuestion(sqlite3* db, const std::function<bool()>& keepGoing, std::function<void()> everyStep)
    : m_keepGoing(keepGoing), m_everyStep(std::move(everyStep))
{
    // m_db stays null here, which tells the destructor to leave the connection's handler alone.
    if (!m_keepGoing || !db)
        return;
    m_db = db;
    m_sinceAsked.start();
    sqlite3_progress_handler(m_db, 4000, &StopQuestion::ask, this);
}

StopQuestion::~StopQuestion()
{
    if (m_db)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int StopQuestion::ask(void* self) noexcept
{
    auto& question = *static_cast<StopQuestion*>(self);
    // A no is final: keepGoing is not asked again.
    if (question.m_stopped)
        return 1;
    try {
        if (question.m_everyStep)
            question.m_everyStep();
    } catch (...) {
        question.m_stopped = true;
        return 1;
    }
    if (question.m_sinceAsked.elapsed() < 25)
        return 0;
    question.m_sinceAsked.restart();
    try {
        question.m_stopped = !question.m_keepGoing();
    } catch (...) {
        // Nothing may leave through SQLite; a question that fails stops the statement.
        question.m_stopped = true;
    }
    return question.m_stopped ? 1 : 0;
}

} // namespace plova
