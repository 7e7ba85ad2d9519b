#pragma once
// A payment transaction of many titles taken through the ledger by its own calls alone: the titles
// and their work rows prepared, then the posting on one bank movement (the lines copied from the
// work rows, LIQUIDACAO_TITULOS, the commit that settles the titles). The ledger bench times it;
// the settlement dialog's "&OK" sets itself against it.
#include "piso.h"
#include "settlement/ledger_fixture.h"

namespace korvo::bench {

// The transaction's lines copied from its work rows: one plain statement that writes a row a title.
inline void copiaLinhas(test::ledger::Livro& db, qint64 tr)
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

// A transaction with an account and `linhas` new titles, each with its work row (and, with
// copiadas, its line); returns the transaction.
inline qint64 preparaTransacao(test::ledger::Livro& db, int linhas, bool copiadas)
{
    const qint64 tr = db.transacao(QStringLiteral("BCO"));
    db.exec(QStringLiteral(
        "INSERT INTO korvo_fin.titulo_pagar (codigo_empresa, codigo_empresa_local, codigo_fornecedor, numero_titulo, valor, codigo_indice,"
        " data_vencimento, data_vencimento_original)"
        " SELECT 1, 1, 1, 'L-' || g, 100 + g % 900, 1, DATE '2026-12-15', DATE '2026-12-15' FROM generate_series(1, %1) g")
                .arg(linhas));
    db.exec(QStringLiteral(
        "INSERT INTO korvo_fin.temp_transacao_titulo_pagar (id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto,"
        " valor_bruto2, acrescimo1, desconto1, valor_liquido, data, moeda_pagamento, valor_cotacao, valor_aberto)"
        " SELECT %1, t.sequencial_titulo_pagar, 'BCO', t.valor, t.valor, 1.005, 0.5, t.valor + 0.505, TIMESTAMP '2026-12-15', 1, 1, t.valor"
        "   FROM korvo_fin.titulo_pagar t WHERE t.data_baixa IS NULL AND t.numero_titulo LIKE 'L-%%'"
        "    AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar)"
        "  ORDER BY t.sequencial_titulo_pagar DESC LIMIT %2").arg(tr).arg(linhas));
    if (copiadas)
        copiaLinhas(db, tr);
    return tr;
}

// The posting of a prepared transaction whose lines are not copied yet, in ms.
inline double postaTransacao(test::ledger::Livro& db, qint64 tr)
{
    return cronometra([&] {
        db.exec(QStringLiteral("BEGIN"));
        copiaLinhas(db, tr);
        db.exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr));
        db.exec(QStringLiteral("COMMIT"));
    });
}

} // namespace korvo::bench
