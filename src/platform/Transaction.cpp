#include "Transaction.h"

#include "Connection.h"
#include "VbError.h"

namespace plova {

Transaction::Transaction(Connection& db, Lock lock) : m_db(db)
{
    if (lock != Deferred)
        m_db.beginWriteTransaction(lock == ExclusiveLock);
    else
        m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_db.rollbackTransaction();
    } catch (const VbError&) {
        // The connection is gone or the failure closed the transaction already; nothing is left to undo,
        // and the error that brought us here is the one to report.
    }
}

void Transaction::commit()
{
    m_db.commitTransaction();
    m_open = false;
}

} // namespace plova
