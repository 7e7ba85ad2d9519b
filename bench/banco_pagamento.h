// Start of the settlement benchmarks: a fresh database with the payment window's registers and the
// benchmark's own rows, bound as the session's database with company 1 at work.
#pragma once

#include "settlement/pagamento_cadastros.h"
#include "support/testdb.h"

#include "platform/db/database.h"

namespace korvo::bench {

inline void abreBancoPagamento(const QString& dados)
{
    const QString info = test::freshDatabase();
    PGconn* c = test::connect(info);
    test::exec(c, QString::fromUtf8(test::ledger::kCadastros));
    test::exec(c, QString::fromUtf8(test::pagamento::kCadastrosJanela));
    test::exec(c, dados);
    PQfinish(c);
    // As a register that has been in use: its rows' visibility settled, its statistics taken (by
    // the tables' owner).
    test::execSuperuser(QStringLiteral("VACUUM ANALYZE"), info);
    test::bindSharedDatabase(info);
    db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
}

} // namespace korvo::bench
