// The payment side's small database functions: currency conversion, settlement-type rights, the
// payee of a title, advance refunds, received-cheque values, the server's rounding and the header
// a new transaction starts with.
#include "livro_teste.h"

#include <gtest/gtest.h>

using namespace korvo;
using test::ledger::Livro;

namespace {

using FuncoesBanco = test::ledger::LivroTeste;

// Calls the payment side's SQL functions on a seeded ledger and compares what they return, as
// text, with fixed answers. Each test that needs more than the fixture's rows inserts its own
// first, then reads results through v (one value), linhas (rows with columns joined by a bar),
// chave (a generated id) or erro (the message of a refused call). Because the comparison is
// textual, a change of numeric scale, such as 0 becoming 0.00, fails a test even when the amount
// is equal.
TEST_F(FuncoesBanco, ConversaoMoedas)
{
    // The arguments are the index converted from, the index converted to and the day. With 'P' the
    // pair 1, 2 gives 1 / 5.2 = 0.1923..., the inverse of the first case.
    const struct { const char* args; const char* esperado; } casos[] = {
        {"2, 1, DATE '2026-12-10'", "5.2"},
        {"2, 1, TIMESTAMP '2026-12-09 18:00'", "5.1"},     // the latest value on or before the day
        {"3, 2, DATE '2026-12-10'", "1.2"},
        {"2, 2, DATE '2026-12-10'", "1"},
        {"0, 1, DATE '2026-12-10'", "1"},                  // 0 or null: the national currency
        {"NULL, 1, NULL", "1"},
        {"1, 2, DATE '2026-12-10', 'P'", "0.19230769230769230769"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(v(QStringLiteral("SELECT korvo_fin.conversao_moedas(%1)").arg(QLatin1String(c.args))), QLatin1String(c.esperado))
            << c.args;
    // Index 3 has a value by 10 December but none on or before the 5th, so the call raises instead
    // of using a later value or 1.
    EXPECT_EQ(db_->erro("SELECT korvo_fin.conversao_moedas(3, 1, DATE '2026-12-05')"),
              QStringLiteral("O índice 3 não possui valor em 05/12/2026!"));
    // The message names index 2, the side whose value is missing. The same null day passes in the
    // NULL, 1 case above, where both sides are the national currency.
    EXPECT_EQ(db_->erro("SELECT korvo_fin.conversao_moedas(1, 2, NULL)"),
              QStringLiteral("O índice 2 não possui valor em (data não informada)!"));
}

// An empty list of users or accounts means no restriction, yet the unknown type XYZ has no rows
// either and must answer 0. A missing type has to be told apart from an unrestricted one.
TEST_F(FuncoesBanco, PermissoesDoTipoDeBaixa)
{
    db_->exec("INSERT INTO korvo_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo) VALUES ('7', 'Numérico', 'B'), ('RES', 'Reservado', 'B');"
              " INSERT INTO korvo_fin.tipo_baixa_usuario VALUES ('RES', 'OUTRO');"
              " INSERT INTO korvo_fin.tipo_baixa_conta_corrente VALUES ('RES', 1)");
    const struct { const char* chamada; const char* esperado; } casos[] = {
        {"permissao_usuario('BCO')", "1"},                 // no user rows: everyone
        {"permissao_usuario(' BCO ')", "1"},
        {"permissao_usuario(7)", "1"},                     // a type typed as a number
        {"permissao_usuario('RES')", "0"},                 // listed users only
        {"permissao_usuario('XYZ')", "0"},
        {"permissao_conta_corrente('BCO', 2)", "1"},       // no account rows: any account
        {"permissao_conta_corrente('RES', 1)", "1"},
        {"permissao_conta_corrente('RES', 2)", "0"},
        {"permissao_conta_corrente('XYZ', 1)", "0"},
        {"permissao_conta_corrente(7, 1)", "1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(v(QStringLiteral("SELECT pkg_tipo_baixa.%1").arg(QLatin1String(c.chamada))), QLatin1String(c.esperado)) << c.chamada;
    // Listing the connected user turns the earlier 0 for RES into 1. The name goes in upper case,
    // the form the function is expected to match.
    db_->exec("INSERT INTO korvo_fin.tipo_baixa_usuario VALUES ('RES', upper(current_user))");
    EXPECT_EQ(v("SELECT pkg_tipo_baixa.permissao_usuario('RES')"), QStringLiteral("1"));
}

TEST_F(FuncoesBanco, DescricaoDoTitulo)
{
    db_->exec("INSERT INTO korvo_ger.empenho (codigo_empenho, descricao) VALUES (1, 'Folha de pagamento');"
              " INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, codigo_cliente, codigo_empenho, valor) VALUES"
              " (7001, 1, 1, 1, 1, 10), (7002, 1, NULL, 1, 1, 10), (7003, 1, NULL, NULL, 1, 10), (7004, 1, NULL, NULL, NULL, 10)");
    // Title 7001 has all three sources, and each following title drops one, which fixes the order
    // supplier, client, empenho. A title with none (7004) gives an empty text, while an unknown
    // title (7999) gives null; COALESCE keeps the two apart.
    EXPECT_EQ(db_->linhas("SELECT COALESCE(korvo_fin.descricao_titulo(k), '<nula>') FROM unnest(ARRAY[7001, 7002, 7003, 7004, 7999]) k"),
              (QStringList{QStringLiteral("Fornecedor Um"), QStringLiteral("Cliente Um"), QStringLiteral("Folha de pagamento"),
                           QString(), QStringLiteral("<nula>")}));
}

TEST_F(FuncoesBanco, RessarcimentoEValoresDoChequeRecebido)
{
    // Title 6001 is still open with 150 of its 200 received. Title 6002 has a settlement day but
    // no receipt row, and still counts for its full 80 in the refund total.
    db_->exec("INSERT INTO korvo_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, codigo_empresa, codigo_fornecedor, valor_adiantamento)"
              "   VALUES (1, 1, 1, 1000);"
              " INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, valor, data_baixa) VALUES"
              "   (6001, 1, 1, 200, NULL), (6002, 1, 1, 80, DATE '2026-12-10');"
              " INSERT INTO korvo_fin.recebimento_fatura (sequencial_titulo_receber, data, valor_bruto, valor_liquido) VALUES (6001, DATE '2026-12-11', 150, 150);"
              " INSERT INTO korvo_fin.adiantamento_resarcimento (id_adiantamento_fornecedor, sequencial_titulo_receber) VALUES (1, 6001), (1, 6002);"
              " INSERT INTO korvo_fin.cheque_pre (sequencial_cheque_pre, valor, valor_baixado, data_baixa) VALUES"
              "   (5001, 500, 200, NULL), (5002, 300, 300, DATE '2026-12-10')");
    EXPECT_EQ(v("SELECT pkg_titulo_receber.valor_aberto(6001)"), QStringLiteral("50.00"));
    EXPECT_EQ(v("SELECT pkg_adiantamento_fornecedor.valor_ressarcimento(1)"), QStringLiteral("230.00"));   // 150 + 80
    // A null or unknown advance must give 0, not null: a null on either side would make the whole
    // sum null.
    EXPECT_EQ(v("SELECT pkg_adiantamento_fornecedor.valor_ressarcimento(NULL) + pkg_adiantamento_fornecedor.valor_ressarcimento(99)"),
              QStringLiteral("0"));
    // Cheque 5001 leaves 500 - 200 = 300. The settled cheque and the unknown one both give a plain
    // 0.
    EXPECT_EQ(db_->linhas("SELECT pkg_cheque_pre.valor_aberto(k, DATE '2026-12-15'), pkg_cheque_pre.valor_atualizado(k, DATE '2026-12-15')"
                          " FROM unnest(ARRAY[5001, 5002, 5999]) k"),
              (QStringList{QStringLiteral("300.00|300.00"), QStringLiteral("0|0"), QStringLiteral("0|0")}));
}

TEST_F(FuncoesBanco, ArredondamentoDoServidorMeioAoPar)
{
    // An exact half goes to the even neighbour: 0.125 to 0.12 but 0.375 to 0.38. PostgreSQL's own
    // round on numeric would give 0.13 for the first. 1234.5651 lies above the half, so it simply
    // rounds up.
    EXPECT_EQ(db_->linhas("SELECT korvo_fin.redonda(v, c) FROM (VALUES (0.125, 2), (0.375, 2), (-0.125, 2), (2.5, 0), (3.5, 0),"
                          " (2.675, 2), (1234.5651, 2), (NULL, 2)) x(v, c)"),
              (QStringList{QStringLiteral("0.12"), QStringLiteral("0.38"), QStringLiteral("-0.12"), QStringLiteral("2"),
                           QStringLiteral("4"), QStringLiteral("2.68"), QStringLiteral("1234.57"), QStringLiteral("<null>")}));
}

TEST_F(FuncoesBanco, CabecalhoComContaPadraoDoTipo)
{
    db_->exec("INSERT INTO korvo_fin.tipo_baixa_conta_default (codigo_tipo_baixa, codigo_empresa, sequencial_conta_corrente, codigo_historico_bancario)"
              " VALUES ('BCO', NULL, 2, 1), ('BCO', 1, 1, 3)");
    const auto cabecalho = [&](int local) {
        const qint64 id = db_->chave(QStringLiteral("SELECT pkg_transacao_pagamento.gera_transacao_pagamento(NULL, 1, %1, DATE '2026-12-15', ' BCO ')")
                                         .arg(local));
        // concat_ws skips nulls, so a header column left empty shortens the text and fails the
        // comparison.
        return v(QStringLiteral("SELECT concat_ws('|', codigo_tipo_baixa, sequencial_conta_corrente, codigo_historico_bancario,"
                                " codigo_especie_movimento, to_char(data_baixa, 'YYYY-MM-DD'), usuario)"
                                " FROM korvo_fin.transacao_pagamento WHERE id_transacao_pagamento = %1").arg(id));
    };
    // The header names the database user who made it.
    const QString usuario = v(QStringLiteral("SELECT upper(session_user)"));
    // Local 1 takes the default row of company 1 (account 1, history 3); local 2 falls back to the
    // row with a null company (account 2, history 1). The spaces around BCO in the call are not
    // stored.
    EXPECT_EQ(cabecalho(1), QStringLiteral("BCO|1|3|CHE|2026-12-15|") + usuario);
    EXPECT_EQ(cabecalho(2), QStringLiteral("BCO|2|1|DEB|2026-12-15|") + usuario);
    EXPECT_EQ(db_->erro("SELECT pkg_transacao_pagamento.gera_transacao_pagamento(NULL, 1, 1, DATE '2026-12-15', 'XYZ')"),
              QStringLiteral("Tipo de baixa XYZ inexistente!"));
    // A null first argument makes the function create the id; passing that id again is refused, so
    // a call cannot overwrite an existing header.
    const qint64 id = db_->chave("SELECT pkg_transacao_pagamento.gera_transacao_pagamento(NULL, 1, 1, DATE '2026-12-15', 'DES')");
    EXPECT_EQ(db_->erro(QStringLiteral("SELECT pkg_transacao_pagamento.gera_transacao_pagamento(%1, 1, 1, DATE '2026-12-15', 'DES')").arg(id)),
              QStringLiteral("A transação de pagamento %1 já existe!").arg(id));
}

} // namespace
