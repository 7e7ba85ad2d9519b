#include "platform/db/somente_leitura.h"

#include "platform/db/database.h"
#include "platform/db/falha_servidor.h"

namespace korvo::db {

SomenteLeitura::SomenteLeitura(Database& db) : db_(db), dentro_(db.InTransaction())
{
    // Read-only and the bound end with the savepoint: the transaction goes on as it was.
    const QString inicio = dentro_ ? QStringLiteral("SAVEPOINT korvo_leitura; SET TRANSACTION READ ONLY; ")
                                   : QStringLiteral("BEGIN READ ONLY; ");
    try {
        limiteMs_ = db_.execScalar(inicio + QStringLiteral("SELECT korvo.limita_consulta()")).toInt();
    } catch (...) {
        desfaz();
        throw;
    }
    relogio_.start();
}

SomenteLeitura::~SomenteLeitura()
{
    desfaz();
}

void SomenteLeitura::desfaz() noexcept
{
    try {
        if (dentro_) {
            db_.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT korvo_leitura; RELEASE SAVEPOINT korvo_leitura"));
        } else {
            db_.Rollback();
        }
    } catch (...) {
        // A connection that cannot undo is broken: its next statement says so.
    }
}

void SomenteLeitura::qualifica(FalhaServidor& f) const
{
    f.limiteMs = limiteMs_;
    f.decorridoMs = relogio_.elapsed();
}

bool recusaDeLeitura(const DbError& e)
{
    // read_only_sql_transaction, insufficient_privilege
    return e.sqlstate() == QLatin1String("25006") || e.sqlstate() == QLatin1String("42501");
}

} // namespace korvo::db
