#include "platform/db/somente_leitura.h"

#include "platform/db/database.h"

namespace korvo::db {

SomenteLeitura::SomenteLeitura(Database& db) : db_(db), dentro_(db.InTransaction())
{
    if (dentro_) {
        // Read-only ends with the savepoint: the transaction goes on as it was.
        db_.execRaw(QStringLiteral("SAVEPOINT korvo_leitura"));
        db_.execRaw(QStringLiteral("SET TRANSACTION READ ONLY"));
    } else {
        db_.execRaw(QStringLiteral("BEGIN READ ONLY"));
    }
}

SomenteLeitura::~SomenteLeitura()
{
    try {
        if (dentro_) {
            db_.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT korvo_leitura"));
            db_.execRaw(QStringLiteral("RELEASE SAVEPOINT korvo_leitura"));
        } else {
            db_.Rollback();
        }
    } catch (...) {
        // A connection that cannot undo is broken: its next statement says so.
    }
}

bool recusaDeLeitura(const DbError& e)
{
    // read_only_sql_transaction, insufficient_privilege
    return e.sqlstate() == QLatin1String("25006") || e.sqlstate() == QLatin1String("42501");
}

} // namespace korvo::db
