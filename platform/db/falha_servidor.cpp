#include "platform/db/falha_servidor.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <libpq-fe.h>

#include <cstdio>

namespace korvo::db {

const QString kMensagemConcorrencia =
    QStringLiteral("Outro usuário estava alterando os mesmos títulos neste mesmo momento. Nada foi gravado; tente novamente.");

bool FalhaServidor::concorrencia() const
{
    return sqlstate == QLatin1String("40P01") || sqlstate == QLatin1String("40001") || sqlstate == QLatin1String("55P03");
}

FalhaServidor falhaDe(PGconn* c, const PGresult* r)
{
    FalhaServidor f;
    f.completa = QString::fromUtf8(r ? PQresultErrorMessage(r) : "").trimmed();
    if (f.completa.isEmpty() && c)
        f.completa = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    const char* primaria = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    f.primaria = primaria ? QString::fromUtf8(primaria).trimmed() : f.completa;
    const char* code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    f.sqlstate = code ? QString::fromLatin1(code) : QString();
    return f;
}

void lancaFalhaDoServidor(Database& db, const FalhaServidor& f, const QString& sql)
{
    if (!f.concorrencia())
        throw DbError(f.primaria, f.sqlstate, sql, f.completa);
    std::fprintf(stderr, "korvo: %s [SQLSTATE %s]\n  em: %s\n", f.completa.toLocal8Bit().constData(),
                 f.sqlstate.toLatin1().constData(), sql.simplified().toLocal8Bit().constData());
    try {
        db.Rollback();
    } catch (...) {
        // A lost connection has no transaction left; the message stands.
    }
    throw ConcorrenciaError(f.sqlstate, sql);
}

void repeteUmaVez(Database& db, const std::function<void()>& work)
{
    const bool propria = !db.InTransaction();
    try {
        runInTransaction(db, work);
    } catch (const ConcorrenciaError&) {
        if (!propria)
            throw;
        runInTransaction(db, work);
    }
}

} // namespace korvo::db
