#pragma once
// Statements that may only read. A query whose text holds what a user typed (a filter's criterion)
// runs in a read-only transaction of its own, or under a read-only savepoint of the transaction
// that is open; both are undone afterwards, and with them whatever the statement set in the
// session. Anything that would write fails with the server's refusal.
#include "platform/db/errors.h"

namespace korvo::db {

class Database;

// While it lives, the connection's statements may only read.
class SomenteLeitura {
public:
    explicit SomenteLeitura(Database& db);
    ~SomenteLeitura();
    SomenteLeitura(const SomenteLeitura&) = delete;
    SomenteLeitura& operator=(const SomenteLeitura&) = delete;

private:
    Database& db_;
    bool dentro_ = false;   // inside a transaction that was open before: a savepoint of it
};

// The server's refusal of what a read-only statement may not do: write, or use what the login
// may not use (a file of the server, another role).
bool recusaDeLeitura(const DbError& e);

} // namespace korvo::db
