// A payment transaction of 1,000 titles: posted on one bank movement (the lines copied from the work
// rows, LIQUIDACAO_TITULOS, the commit that settles the titles), then cancelled as the payments tab
// does (the title payments and the movement deleted, the commit that reopens the titles); and a
// prepared 1,000-line transaction undone by CANCELA_TRANSACAO_PAGAMENTO. Needs the test cluster
// (scripts/pg-cluster, KORVO_TEMPLATE_DB). Prints the best of three runs of each beside its floor,
// the lines' copy alone (one plain statement writing a row a title, timed as the undone
// transaction's lines are copied), the best of three.
#include "lancamento.h"
#include "residente.h"
#include "support/testdb.h"

#include <algorithm>
#include <cstdio>

using namespace korvo;

namespace {

const int kLinhas = 1000;
// Each against the lines' copy (some 25 ms); beside it, two seconds.
constexpr double kMetaRazao = 75;
constexpr double kMetaMs = 2000;

} // namespace

int main()
{
    bench::residenteAoSair("ledger");
    PGconn* c = test::connect(test::freshDatabase());
    test::ledger::Livro db(c);
    db.exec(QString::fromUtf8(test::ledger::kCadastros));

    double lancar = -1, cancelar = -1, desfazer = -1, copia = -1;
    const auto melhor = [](double& m, double ms) { m = m < 0 ? ms : std::min(m, ms); };
    for (int i = 0; i < 3; ++i) {
        const qint64 tr = bench::preparaTransacao(db, kLinhas, false);
        const double l = bench::postaTransacao(db, tr);
        const qint64 mov = db.chave(QStringLiteral("SELECT sequencial_movimento_bancario FROM korvo_fin.movimento_bancario"
                                                   " WHERE id_transacao_pagamento = %1").arg(tr));
        const QString liquidados = db.valor(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_titulo p JOIN korvo_fin.titulo_pagar t"
                                                           " USING (sequencial_titulo_pagar) WHERE p.sequencial_movimento_bancario = %1"
                                                           " AND t.data_baixa IS NOT NULL").arg(mov));
        const double k = bench::cronometra([&] {
            db.exec(QStringLiteral("BEGIN; DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1;"
                                   " DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1; COMMIT").arg(mov));
        });
        const qint64 tr2 = bench::preparaTransacao(db, kLinhas, false);
        melhor(copia, bench::cronometra([&] { bench::copiaLinhas(db, tr2); }));
        const double d = bench::cronometra([&] {
            db.exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr2));
        });
        if (liquidados != QString::number(kLinhas) || !db.invariantes().isEmpty()
            || db.valor(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagamento WHERE id_transacao_pagamento = %1").arg(tr2))
                   != QStringLiteral("0")) {
            std::fprintf(stderr, "ledger: run %d left the ledger wrong (%s titles settled)\n", i + 1, qPrintable(liquidados));
            PQfinish(c);
            return 1;
        }
        melhor(lancar, l);
        melhor(cancelar, k);
        melhor(desfazer, d);
    }
    PQfinish(c);
    bench::Metas metas("ledger");
    const QString piso = QStringLiteral("the %1 lines' copy").arg(kLinhas);
    metas.ate(QStringLiteral("%1-line transaction posted on one movement (lines, LIQUIDACAO_TITULOS, commit)").arg(kLinhas), lancar, piso,
              copia, kMetaRazao, kMetaMs);
    metas.ate(QStringLiteral("the same posting cancelled (title payments and movement deleted, commit)"), cancelar, piso, copia, kMetaRazao,
              kMetaMs);
    metas.ate(QStringLiteral("%1-line prepared transaction undone by CANCELA_TRANSACAO_PAGAMENTO").arg(kLinhas), desfazer, piso, copia,
              kMetaRazao, kMetaMs);
    return metas.status();
}
