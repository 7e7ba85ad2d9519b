// The cheque printing window from its creation to the first list shown: 100,000 bank movements of
// which 5,000 are unnumbered cheques (unless other sizes are given) over 20 accounts; the work table
// is built and the list of one account (250 cheques) shown with its total. Needs the test cluster
// (scripts/pg-cluster, its env sourced). Prints each of three runs and the best, beside its floor:
// the work table of the unnumbered cheques and the list of one account built by plain statements
// alone on the window's connection, the best of three.
//   build/bench/bench_cheques [MOVIMENTOS [CHEQUES]]
#include "piso.h"
#include "residente.h"
#include "settlement/cheques/impressao_cheque.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTableView>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

using namespace korvo;

namespace {

// The window against its floor (some 25 ms); beside it, a second.
constexpr double kMetaRazao = 40;
constexpr double kMetaMs = 1000;

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("cheques");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int movimentos = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int cheques = argc > 2 ? std::atoi(argv[2]) : std::min(5000, movimentos / 20);
    if (movimentos <= 0 || cheques <= 0 || cheques > movimentos) {
        std::fprintf(stderr, "usage: bench_cheques [MOVIMENTOS [CHEQUES]]\n");
        return 2;
    }
    PGconn* c = test::connect(test::conninfo());
    test::exec(c, QStringLiteral(R"SQL(
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, cidade) VALUES (1, 'Korvo', 'São Paulo');
INSERT INTO korvo_fin.banco (codigo_banco, nome, sequencial_conta_corrente) VALUES (1, 'Banco do Brasil', 1);
INSERT INTO korvo_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (1, 1, '1584', 'Centro');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, numero_conta,
                                      sequencial_agencia, nome)
  SELECT g, 1, 1, '1584', (10000 + g)::text, 1, 'Conta ' || g FROM generate_series(1, 20) g;
INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa, data,
                                          codigo_especie_movimento, nominal, valor, documento)
  SELECT g, 1 + g % 20, 1, current_date - g % 90,
         CASE WHEN g <= %2 OR g % 3 = 0 THEN 'CHE' ELSE 'DEB' END, 'FORNECEDOR ' || g % 997, 10 + g % 5000,
         CASE WHEN g <= %2 THEN '-' ELSE (g + 100000)::text END
    FROM generate_series(1, %1) g;
)SQL")
                     .arg(movimentos)
                     .arg(cheques));
    // Statistics are taken by the tables' owner.
    test::execSuperuser(QStringLiteral("ANALYZE"));
    test::bindSharedDatabase();

    qint64 melhor = -1;
    int listados = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        settlement::TF_Impressao_Cheque_Verosta janela;
        janela.show();
        janela.SpinEdit1->setValue(1);
        janela.SpinEdit1Exit();
        janela.b_executaClick();
        QApplication::processEvents();
        const qint64 ms = t.elapsed();
        listados = janela.DBGrid1->model()->rowCount();
        std::printf("cheques: run %d: %d movements, %d unnumbered cheques, %d listed: %lld ms\n", i + 1, movimentos, cheques, listados,
                    static_cast<long long>(ms));
        if (melhor < 0 || ms < melhor)
            melhor = ms;
    }
    PQfinish(c);
    // The floor: the window's work table built by plain statements alone (its unnumbered cheques
    // with their key and index, analysed) and the rows of one account read from it.
    const double piso = bench::executa(db::Database::dataBase().handle(), QStringLiteral(
        "CREATE TEMPORARY TABLE piso_cheque AS"
        " SELECT m.sequencial_movimento_bancario, m.sequencial_conta_corrente, m.documento, m.nominal, m.valor, 1 AS imprime,"
        "        m.imprime_recibo AS recibo, m.data"
        "   FROM korvo_fin.movimento_bancario m"
        "  WHERE m.codigo_especie_movimento = 'CHE' AND m.documento = '-' AND m.sequencial_conta_corrente IS NOT NULL"
        "  ORDER BY m.documento, m.nominal, m.sequencial_movimento_bancario;"
        "ALTER TABLE piso_cheque ADD PRIMARY KEY (sequencial_movimento_bancario);"
        "CREATE INDEX ON piso_cheque (documento);"
        "ANALYZE piso_cheque;"
        "SELECT documento, nominal, data, valor FROM piso_cheque WHERE sequencial_conta_corrente = 1"
        " ORDER BY documento, nominal, sequencial_movimento_bancario;"
        "DROP TABLE piso_cheque"));
    bench::Metas metas("cheques");
    if (listados != cheques / 20) {
        std::printf("cheques: WRONG: %d listed, %d expected\n", listados, cheques / 20);
        metas.falha();
    }
    metas.ate(QStringLiteral("window created to its first list, best"), double(melhor), QStringLiteral("its work table and list built alone"),
              piso, kMetaRazao, kMetaMs);
    return metas.status();
}
