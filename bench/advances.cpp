// The supplier's advances over a large register: 100,000 payable titles of 2,000 suppliers in
// head-office groups of four, two companies (the second a branch of the first), of which 5,000 are
// advances (a tenth partly compensated, a fortieth wholly). Times the settlement dialog's choice of
// an open advance for one supplier (Q_TitulosAdiantamento, the group's advances) and the warning's
// open balances of the suppliers of 200 listed tax numbers (Q_SaldoFornecedorAdiantamento). Needs
// the test cluster (scripts/pg-cluster, KORVO_TEMPLATE_DB). Prints each of three runs and the best
// of each beside its floor, its statement alone (as it ran, its values written in) received by
// libpq on the same connection, the best of three; the number of titles as argument:
// bench_advances [TITLES].
#include "piso.h"
#include "residente.h"
#include "banco_pagamento.h"

#include "platform/db/database.h"
#include "settlement/adiantamentos_creditos/aviso_adiantamento_janela.h"
#include "settlement/adiantamentos_creditos/baixa_seletores.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace korvo;

namespace {

// Each against its statement alone (some 18 and 60 ms); beside them, half a second.
constexpr double kMetaRazaoEscolha = 25;
constexpr double kMetaRazaoSaldo = 8;
constexpr double kMetaMs = 500;

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("advances");
    QCoreApplication app(argc, argv);
    const int titulos = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Supplier s belongs to the group headed by s - s % 4; every twentieth title is an advance.
    bench::abreBancoPagamento(QStringLiteral(
        "INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, cgc_matriz)"
        " SELECT s, 'Fornecedor ' || s, 'C' || s, CASE WHEN s %% 4 <> 0 THEN 'C' || (s - s %% 4) END"
        "   FROM generate_series(1000, 2999) s;"
        "INSERT INTO korvo_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, codigo_empresa, codigo_fornecedor,"
        " valor_adiantamento, data)"
        " SELECT g, 1 + (g %% 3 = 0)::int, 1000 + (g / 20) %% 2000, 100 + g %% 900, DATE '2026-11-01'"
        "   FROM generate_series(20, %1, 20) g;"
        "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,"
        " sequencial_especie_titulo, numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento,"
        " data_vencimento_original, situacao_aprovacao, valor_carteira, id_adiantamento_fornecedor)"
        " SELECT g, 1 + (g %% 3 = 0)::int, 1, 1000 + (g / 20) %% 2000, 1, 'B-' || g, CASE WHEN g %% 20 = 0 THEN 'A' ELSE 'D' END,"
        "        100 + g %% 900, 1, DATE '2026-11-01', DATE '2026-12-15' + (g %% 40 - 20), DATE '2026-12-15' + (g %% 40 - 20),"
        "        'A', 100 + g %% 900, CASE WHEN g %% 20 = 0 THEN g END"
        "   FROM generate_series(1, %1) g;"
        "SELECT setval('korvo_fin.sq_titulo_pagar', %1);"
        "INSERT INTO korvo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar, sequencial_titulo_adiantamento, valor_pago, data)"
        " SELECT g - 1, g, CASE WHEN g %% 400 = 0 THEN 100 + g %% 900 ELSE 50 END, DATE '2026-12-01'"
        "   FROM generate_series(100, %1, 100) g")
                           .arg(titulos)
                           .replace(QStringLiteral("%%"), QStringLiteral("%")));
    db::Database& base = db::Database::dataBase();
    // The tax numbers of the suppliers about to be settled, under key 9 of this session.
    base.execRaw(QStringLiteral("INSERT INTO korvo.clausula_in (chave, caracter)"
                                " SELECT 9, 'C' || s FROM generate_series(1001, 2999, 10) s"));

    qint64 melhorEscolha = -1, melhorSaldo = -1;
    QString sqlEscolha, sqlSaldo;
    for (int rodada = 0; rodada < 3; ++rodada) {
        settlement::ListaAdiantamentos lista;
        QElapsedTimer t;
        t.start();
        lista.abreEscolha(1, QStringLiteral("C1001"));
        const qint64 escolha = t.elapsed();
        const int abertos = lista.Q_TitulosAdiantamento.RecordCount();

        db::DataSet saldos;
        t.restart();
        settlement::abreSaldoFornecedorAdiantamento(saldos);
        const qint64 saldo = t.elapsed();
        const int fornecedores = saldos.RecordCount();
        if (abertos == 0 || fornecedores == 0) {
            std::fprintf(stderr, "advances: nothing listed (%d advances, %d balances)\n", abertos, fornecedores);
            return 1;
        }
        sqlEscolha = bench::comoRodou(lista.Q_TitulosAdiantamento.query());
        sqlSaldo = bench::comoRodou(saldos.query());
        melhorEscolha = melhorEscolha < 0 ? escolha : std::min(melhorEscolha, escolha);
        melhorSaldo = melhorSaldo < 0 ? saldo : std::min(melhorSaldo, saldo);
        std::printf("run %d: advance choice %d open advances %lld ms; advance balance %d suppliers %lld ms\n", rodada + 1,
                    abertos, static_cast<long long>(escolha), fornecedores, static_cast<long long>(saldo));
    }
    bench::Metas metas("advances");
    PGconn* c = base.handle();
    metas.ate(QStringLiteral("advance choice, best"), double(melhorEscolha), QStringLiteral("its statement alone"), bench::recebe(c, sqlEscolha),
              kMetaRazaoEscolha, kMetaMs);
    metas.ate(QStringLiteral("advance balance, best"), double(melhorSaldo), QStringLiteral("its statement alone"), bench::recebe(c, sqlSaldo),
              kMetaRazaoSaldo, kMetaMs);
    return metas.status();
}
