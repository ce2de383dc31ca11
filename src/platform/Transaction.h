#pragma once

namespace plova {

class Connection;

// One write pass as one transaction (a savepoint inside one the caller opened): begun when the guard is
// made, rolled back when it goes out of scope unless commit() ran. A failed commit leaves it to roll back.
class Transaction
{
public:
    explicit Transaction(Connection& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_db;
    bool m_open = true;
};

} // namespace plova
