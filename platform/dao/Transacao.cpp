#include "Database.h"

namespace dao {

Transacao::Transacao(Database &db) : db_(db)
{
    db_.beginTrans();
    level_ = db_.transactionLevel();
}

Transacao::~Transacao()
{
    if (done_ || !db_.isOpen() || db_.transactionLevel() < level_)
        return;   // committed, or already undone by a rollback further in
    try {
        db_.rollback();
    } catch (...) {
    }
}

void Transacao::commit()
{
    // A rollback at an inner level undid this transaction too: committing now would report a success
    // that did not happen.
    if (db_.transactionLevel() < level_)
        throw DaoError::make(errNoTransaction);
    db_.commitTrans();
    done_ = true;
}

} // namespace dao
