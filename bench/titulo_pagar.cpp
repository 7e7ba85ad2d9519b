// The payable-title browse from its creation to the first rows shown: the default search ("Abertos",
// every company) over 100,000 titles (unless another number is given) of 500 suppliers in two
// companies, a third of them settled or overdue, with payments, approvals and modalities on some,
// every computed column included. Needs the test cluster (scripts/pg-cluster, its env sourced).
// Prints each of three runs, the best and its cost per listed title beside its floor, the COPY of
// the same listing (the statement as the window ran it, its values written in) received by libpq
// in the same run, the best of three.
//   build/bench/bench_titulo_pagar [TITULOS]
#include "piso.h"
#include "residente.h"
#include "payables/lista_titulos/titulo_pagar.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

using namespace korvo;

namespace {

// The browse within 1.2 times its listing's COPY; beside it 1.5 s for 100,000 titles, in proportion
// at other sizes.
constexpr double kMetaRazao = 1.2;
constexpr double kMetaMsPor100000 = 1500;

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("titulo_pagar");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int titulos = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (titulos <= 0) {
        std::fprintf(stderr, "usage: bench_titulo_pagar [TITULOS]\n");
        return 2;
    }
    PGconn* c = test::connect(test::conninfo());
    test::exec(c, QStringLiteral(R"SQL(
INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'REAL', 'R$'), (2, 'DOLAR', 'US$');
UPDATE korvo.config_korvo SET moeda_nacional = 1;
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, cidade, codigo_indice) VALUES (1, 'Korvo', 'São Paulo', 1),
  (2, 'Korvo Logística', 'Santos', 1);
INSERT INTO korvo.usuario_empresa (usuario, codigo_empresa) VALUES (upper(current_user), 1), (upper(current_user), 2);
INSERT INTO korvo_rh.funcionario (codigo_funcionario, username, visualizar_titulo_pagar) VALUES (1, upper(current_user), 1);
INSERT INTO korvo_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DUP', 'Duplicata'),
  (2, 'BOL', 'Boleto');
INSERT INTO korvo_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (1, upper(current_user)), (2, upper(current_user));
INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, tipo_pessoa, cgc)
  SELECT g, 'Fornecedor ' || g, 'F' || g, 'J', lpad(g::text, 14, '0') FROM generate_series(1, 500) g;
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
                                    sequencial_especie_titulo, numero_titulo, origem, data_emissao, data_vencimento,
                                    data_vencimento_original, valor, codigo_indice, multa, mora_diaria, desconto, abatimento,
                                    despesas, situacao_aprovacao, usuario_criacao, data_baixa, valor_pago)
  SELECT g, 1 + g % 2, 1 + g % 2, 1 + g % 500, 1 + g % 2, 'T-' || g, 'D', current_date - 30 - g % 60,
         current_date - 20 + g % 180, current_date - 20 + g % 180, 100 + g % 9000, CASE WHEN g % 50 = 0 THEN 2 ELSE 1 END,
         2, 0.1, 0, 0, 0, CASE WHEN g % 7 = 0 THEN 'A' ELSE 'N' END, 'FINANCEIRO',
         CASE WHEN g % 3 = 0 THEN current_date - g % 20 END, CASE WHEN g % 3 = 0 THEN 100 + g % 9000 ELSE 0 END
    FROM generate_series(1, %1) g;
INSERT INTO korvo_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, usuario, data)
  SELECT g, 'A', 'APROVADOR', now() FROM generate_series(7, %1, 7) g;
INSERT INTO korvo_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, valor, modalidade_pagamento, descricao_modalidade)
  SELECT g, 100, '01', 'CREDITO EM CONTA' FROM generate_series(5, %1, 5) g;
)SQL")
                     .arg(titulos));
    // Statistics are taken by the tables' owner.
    test::execSuperuser(QStringLiteral("ANALYZE"));
    test::bindSharedDatabase();

    qint64 melhor = -1;
    int listados = 0;
    QString listagem;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        payables::TF_Titulo_Pagar janela;
        janela.show();
        QApplication::processEvents();
        const qint64 ms = t.elapsed();
        listados = janela.DBGrid1->model()->rowCount();
        listagem = bench::comoRodou(janela.Q_Lista.query());
        std::printf("titulo_pagar: run %d: %d titles, %d listed: %lld ms\n", i + 1, titulos, listados, static_cast<long long>(ms));
        if (melhor < 0 || ms < melhor)
            melhor = ms;
    }
    test::exec(c, QStringLiteral("SET jit = off"));
    const double copia = bench::copia(c, listagem);
    PQfinish(c);
    bench::Metas metas("titulo_pagar");
    if (listados > 0)
        std::printf("titulo_pagar: cost per listed title %.1f us\n", double(melhor) * 1000.0 / listados);
    else
        metas.falha();
    metas.ate(QStringLiteral("browse created to its first rows, best"), double(melhor), QStringLiteral("COPY of the same listing"), copia,
              kMetaRazao, kMetaMsPor100000 * titulos / 100000);
    return metas.status();
}
