#pragma once

namespace plova {

class Connection;

// One write pass as one transaction (a savepoint inside one the caller opened): begun when the guard is
// made, rolled back when it goes out of scope unless commit() ran. A failed commit leaves it to roll back.
class Transaction
{
public:
    // WriteLock takes the database's write lock at the start of an outermost transaction, so that what the
    // pass reads before it writes stays true until it commits.
    // ExclusiveLock also keeps readers out until it commits, so that nobody copies the file half-way
    // through the pass.
    enum Lock
    {
        Deferred,
        WriteLock,
        ExclusiveLock
    };
    explicit Transaction(Connection& db, Lock lock = Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_db;
    bool m_open = true;
};

} // namespace plova
