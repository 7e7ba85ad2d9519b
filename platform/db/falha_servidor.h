#pragma once
// A statement the server refused, as the layer reports it: a package's own message as it was raised
// (no "ERROR:" prefix, no DETAIL, HINT or CONTEXT lines), the server's own refusals as one sentence
// in Portuguese chosen by their SQLSTATE, the server's full text kept as the technical text. Its
// concurrency failures, a deadlock (40P01), a serialization failure (40001) or a lock not
// granted at once (55P03), mean another session was changing the same rows: the server undid the
// statement, the layer undoes the whole transaction (a half-done one must not be committed after
// it), writes the server's text, process numbers and all, to the log and gives the clerk one
// message of its own.
#include "platform/db/errors.h"

#include <QString>
#include <functional>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace korvo::db {

class Database;

extern const QString kMensagemConcorrencia;

// A concurrency failure: the clerk's message, the SQLSTATE and the statement (the server's text is
// in the log only); the transaction it happened in is gone.
class ConcorrenciaError : public DbError {
public:
    ConcorrenciaError(const QString& sqlstate, const QString& sql)
        : DbError(kMensagemConcorrencia, sqlstate, sql, kMensagemConcorrencia + QStringLiteral(" [SQLSTATE %1]").arg(sqlstate)) {}
};

struct FalhaServidor {
    QString primaria;   // the message alone
    QString completa;   // with severity, DETAIL, HINT, CONTEXT
    QString sqlstate;
    QString restricao;  // the constraint a row broke, if any
    QString tabela;     // and its table
    int limiteMs = 0;           // the time bound the statement ran under, when the caller set one
    qint64 decorridoMs = -1;    // how long it ran, when the caller measured it
    bool concorrencia() const;
    // The clerk's text: a message raised by a package (class P0) and a constraint's refusal (class
    // 23, which the error window words) as the server gave them; any other refusal of the server
    // as a sentence of ours, by its SQLSTATE; a code we do not know, the server's message.
    QString motivo() const;
};

// What the failed result r (or, without one, the connection) says.
FalhaServidor falhaDe(PGconn* c, const PGresult* r);

// Throws the failure as a DbError of the statement sql, or, for a concurrency failure, as a
// ConcorrenciaError once the connection's transaction is rolled back and the server's text logged.
// A caller inside a transaction rolls back its statement's savepoint first, but for a concurrency
// failure, whose whole transaction goes.
[[noreturn]] void lancaFalhaDoServidor(Database& db, const FalhaServidor& f, const QString& sql);

// runInTransaction, and once more when a concurrency failure undid the transaction it began: for
// work that shows the clerk nothing before its commit. Inside the caller's transaction there is
// nothing left to retry and the failure goes on, as does a second one.
void repeteUmaVez(Database& db, const std::function<void()>& work);

} // namespace korvo::db
