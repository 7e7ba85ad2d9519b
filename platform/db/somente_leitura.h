#pragma once
// Statements that may only read. A query whose text holds what a user typed (a filter's criterion)
// runs in a read-only transaction of its own, or under a read-only savepoint of the transaction
// that is open; both are undone afterwards, and with them whatever the statement set in the
// session (a setting, a transaction-level advisory lock). Anything that would write fails with the
// server's refusal. Each statement runs under the installation's time bound for what only shows
// (korvo.limita_consulta), which the server enforces and undoes with the rest.
#include "platform/db/errors.h"

#include <QElapsedTimer>

namespace korvo::db {

class Database;
struct FalhaServidor;

// While it lives, the connection's statements may only read, each for a bounded time.
class SomenteLeitura {
public:
    explicit SomenteLeitura(Database& db);
    ~SomenteLeitura();
    SomenteLeitura(const SomenteLeitura&) = delete;
    SomenteLeitura& operator=(const SomenteLeitura&) = delete;

    // The bound in milliseconds.
    int limiteMs() const { return limiteMs_; }
    // Tells a failure the bound and how long since it was set: a cancel and the bound share a code.
    void qualifica(FalhaServidor& f) const;

private:
    void desfaz() noexcept;
    Database& db_;
    bool dentro_ = false;   // inside a transaction that was open before: a savepoint of it
    int limiteMs_ = 0;
    QElapsedTimer relogio_;
};

// The server's refusal of what a read-only statement may not do: write, or use what the login
// may not use (a file of the server, another role).
bool recusaDeLeitura(const DbError& e);

} // namespace korvo::db
