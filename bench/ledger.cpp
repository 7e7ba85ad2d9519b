// A payment transaction of 1,000 titles: posted on one bank movement (the lines copied from the work
// rows, LIQUIDACAO_TITULOS, the commit that settles the titles), then cancelled as the payments tab
// does (the title payments and the movement deleted, the commit that reopens the titles); and a
// prepared 1,000-line transaction undone by CANCELA_TRANSACAO_PAGAMENTO. Needs the test cluster
// (scripts/pg-cluster, KORVO_TEMPLATE_DB). Prints the best of three runs of each.
#include "residente.h"
#include "settlement/ledger_fixture.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace korvo;

namespace {

const int kLinhas = 1000;

void copiaLinhas(test::ledger::Livro& db, qint64 tr)
{
    db.exec(QStringLiteral(
        "INSERT INTO korvo_fin.transacao_titulo_pagar (id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar,"
        " codigo_tipo_baixa, valor_bruto, valor_bruto2, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, conta_acrescimo1,"
        " conta_acrescimo2, conta_desconto1, conta_desconto2, data, moeda_pagamento, valor_cotacao, valor_aberto, numero_recibo, observacao)"
        " SELECT id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto, valor_bruto2,"
        " acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, conta_acrescimo1, conta_acrescimo2, conta_desconto1, conta_desconto2,"
        " data, moeda_pagamento, valor_cotacao, valor_aberto, numero_recibo, observacao"
        " FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_pagamento = %1").arg(tr));
}

// A transaction with an account and kLinhas titles, each with its work row (and, with linhas, its
// line); returns the transaction.
qint64 prepara(test::ledger::Livro& db, bool linhas)
{
    const qint64 tr = db.transacao(QStringLiteral("BCO"));
    db.exec(QStringLiteral(
        "INSERT INTO korvo_fin.titulo_pagar (codigo_empresa, codigo_empresa_local, codigo_fornecedor, numero_titulo, valor, codigo_indice,"
        " data_vencimento, data_vencimento_original)"
        " SELECT 1, 1, 1, 'B-' || g, 100 + g % 900, 1, DATE '2026-12-15', DATE '2026-12-15' FROM generate_series(1, %1) g")
                .arg(kLinhas));
    db.exec(QStringLiteral(
        "INSERT INTO korvo_fin.temp_transacao_titulo_pagar (id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto,"
        " valor_bruto2, acrescimo1, desconto1, valor_liquido, data, moeda_pagamento, valor_cotacao, valor_aberto)"
        " SELECT %1, t.sequencial_titulo_pagar, 'BCO', t.valor, t.valor, 1.005, 0.5, t.valor + 0.505, TIMESTAMP '2026-12-15', 1, 1, t.valor"
        "   FROM korvo_fin.titulo_pagar t WHERE t.data_baixa IS NULL AND t.numero_titulo LIKE 'B-%%'"
        "    AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar)"
        "  ORDER BY t.sequencial_titulo_pagar DESC LIMIT %2").arg(tr).arg(kLinhas));
    if (linhas)
        copiaLinhas(db, tr);
    return tr;
}

qint64 mede(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

} // namespace

int main()
{
    bench::residenteAoSair("ledger");
    PGconn* c = test::connect(test::freshDatabase());
    test::ledger::Livro db(c);
    db.exec(QString::fromUtf8(test::ledger::kCadastros));

    qint64 lancar = -1, cancelar = -1, desfazer = -1;
    for (int i = 0; i < 3; ++i) {
        const qint64 tr = prepara(db, false);
        const qint64 l = mede([&] {
            db.exec(QStringLiteral("BEGIN"));
            copiaLinhas(db, tr);
            db.exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr));
            db.exec(QStringLiteral("COMMIT"));
        });
        const qint64 mov = db.chave(QStringLiteral("SELECT sequencial_movimento_bancario FROM korvo_fin.movimento_bancario"
                                                   " WHERE id_transacao_pagamento = %1").arg(tr));
        const QString liquidados = db.valor(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_titulo p JOIN korvo_fin.titulo_pagar t"
                                                           " USING (sequencial_titulo_pagar) WHERE p.sequencial_movimento_bancario = %1"
                                                           " AND t.data_baixa IS NOT NULL").arg(mov));
        const qint64 k = mede([&] {
            db.exec(QStringLiteral("BEGIN; DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1;"
                                   " DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1; COMMIT").arg(mov));
        });
        const qint64 tr2 = prepara(db, true);
        const qint64 d = mede([&] {
            db.exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr2));
        });
        if (liquidados != QString::number(kLinhas) || !db.invariantes().isEmpty()
            || db.valor(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagamento WHERE id_transacao_pagamento = %1").arg(tr2))
                   != QStringLiteral("0")) {
            std::fprintf(stderr, "ledger: run %d left the ledger wrong (%s titles settled)\n", i + 1, qPrintable(liquidados));
            PQfinish(c);
            return 1;
        }
        lancar = lancar < 0 ? l : std::min(lancar, l);
        cancelar = cancelar < 0 ? k : std::min(cancelar, k);
        desfazer = desfazer < 0 ? d : std::min(desfazer, d);
    }
    PQfinish(c);
    auto meta = [](qint64 ms) { return ms < 2000 ? "(target < 2000 ms)" : "(target < 2000 ms)  MISSED"; };
    std::printf("ledger: %d-line transaction posted on one movement (lines, LIQUIDACAO_TITULOS, commit): %lld ms %s\n", kLinhas,
                static_cast<long long>(lancar), meta(lancar));
    std::printf("ledger: the same posting cancelled (title payments and movement deleted, commit): %lld ms %s\n",
                static_cast<long long>(cancelar), meta(cancelar));
    std::printf("ledger: %d-line prepared transaction undone by CANCELA_TRANSACAO_PAGAMENTO: %lld ms %s\n", kLinhas,
                static_cast<long long>(desfazer), meta(desfazer));
    return lancar < 2000 && cancelar < 2000 && desfazer < 2000 ? 0 : 1;
}
