// The three valuing functions of payable titles in one select over 100,000 titles with 200,000
// settlement rows (bank payments and payments without movement), as a title list reads them.
// Needs the test cluster (scripts/pg-cluster, KORVO_TEMPLATE_DB). Prints the best of three runs
// beside its floor, a plain select of the rows the functions read (each title with the sums of its
// bank payments and of its payments without movement), the best of three.
#include "piso.h"
#include "residente.h"
#include "support/testdb.h"

#include <cstdio>
#include <libpq-fe.h>

using namespace korvo;

// Seeds one connection with generated titles and payments, times the three-function select on it,
// then times the floor query on the same connection and the same rows. The seed, both queries and
// the final row check depend on each other's sizes, so a change to one generate_series range has
// to be carried through the rest.
int main()
{
    bench::residenteAoSair("valuing");
    PGconn* c = test::connect(test::conninfo());
    // The multipliers spread payments evenly: 7 and 13 share no factor with 100000, so 1 + (g * 7)
    // % 100000 reaches each title once in the first 100000 values of g, and half of the titles
    // again in the last 50000. The 50000 payments without movement land on 50000 different titles.
    // Bank payment g uses movement g, so both series must stay equally long.
    test::exec(c, QStringLiteral(R"SQL(
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Korvo');
INSERT INTO korvo_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta) VALUES (1, 1, 1, '1');
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo, valor, data_emissao, data_vencimento,
                                    data_vencimento_original, multa, mora_diaria, desconto, tipo_desconto, data_desconto,
                                    desconto_diario, abatimento, taxa_boleto, data_baixa)
  SELECT g, 1, 'NF-' || g, 100 + g % 900, current_date - 60, current_date - 30 + g % 60, current_date - 30 + g % 60,
         CASE WHEN g % 3 = 0 THEN 2 ELSE 0 END, CASE WHEN g % 4 = 0 THEN 0.15 ELSE 0 END,
         CASE WHEN g % 5 = 0 THEN 3 ELSE 0 END, CASE WHEN g % 10 = 0 THEN 'P' ELSE 'V' END, current_date + g % 7,
         CASE WHEN g % 6 = 0 THEN 0.05 ELSE 0 END, CASE WHEN g % 11 = 0 THEN 5 ELSE 0 END, CASE WHEN g % 2 = 0 THEN 1.5 ELSE 0 END,
         CASE WHEN g % 13 = 0 THEN current_date - 1 END
    FROM generate_series(1, 100000) g;
INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, valor)
  SELECT g, 1, current_date - g % 30, 0 FROM generate_series(1, 150000) g;
INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, data, valor_bruto, valor_liquido, valor_cotacao)
  SELECT g, 1 + (g * 7) % 100000, current_date - g % 30, 10 + g % 40, 10 + g % 40, CASE WHEN g % 9 = 0 THEN 5.1 ELSE 1 END
    FROM generate_series(1, 150000) g;
INSERT INTO korvo_fin.pagamento_fatura (sequencial_titulo_pagar, data, valor_bruto, valor_liquido)
  SELECT 1 + (g * 13) % 100000, current_date - g % 30, 5 + g % 20, 5 + g % 20 FROM generate_series(1, 50000) g;
)SQL"));
    // Statistics are taken by the tables' owner.
    test::execSuperuser(QStringLiteral("ANALYZE"));

    // No WHERE clause: settled titles are valued too, and the result has one row per title, which
    // the check at the end relies on.
    const char* sql =
        "SELECT t.sequencial_titulo_pagar,"
        "       pkg_titulo_pagar.valor_liquidado(t.sequencial_titulo_pagar, current_date, t.codigo_indice),"
        "       pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, current_date),"
        "       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date)"
        "  FROM korvo_fin.titulo_pagar t";
    int linhas = 0;
    // Negative means no run has been timed yet, so the first run always replaces it.
    double melhor = -1;
    for (int i = 0; i < 3; ++i) {
        PGresult* r = nullptr;
        // PQexec returns once the whole result is held by the client, so the time covers execution
        // and transfer. The result is captured by reference to be checked and freed outside the
        // timing.
        const double ms = bench::cronometra([&] { r = PQexec(c, sql); });
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            // The message belongs to the result, so it is printed before PQclear.
            std::fprintf(stderr, "valuing: %s\n", PQresultErrorMessage(r));
            PQclear(r);
            PQfinish(c);
            return 1;
        }
        linhas = PQntuples(r);
        PQclear(r);
        if (melhor < 0 || ms < melhor)
            melhor = ms;
    }
    // Scalar subqueries keep titles without payments, with a null sum. Joining both payment tables
    // instead would repeat rows: two bank payments and one without movement would count the latter
    // twice.
    const double piso = bench::recebe(c, QStringLiteral(
        "SELECT t.sequencial_titulo_pagar,"
        "       (SELECT sum(p.valor_liquido * p.valor_cotacao) FROM korvo_fin.pagamento_titulo p"
        "         WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar),"
        "       (SELECT sum(f.valor_liquido) FROM korvo_fin.pagamento_fatura f WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar)"
        "  FROM korvo_fin.titulo_pagar t"));
    PQfinish(c);
    bench::Metas metas("valuing");
    // The 200000 in the label is fixed text, the seed's 150000 plus 50000, while the title count
    // comes from the last run.
    metas.ate(QStringLiteral("%1 titles, 200000 settlement rows, three functions in one select").arg(linhas), melhor,
              QStringLiteral("a plain select of the rows they read"), piso, 0);
    // A short or long result would make the time meaningless, so it is marked as failed before the
    // status is read.
    if (linhas != 100000)
        metas.falha();
    return metas.status();
}
