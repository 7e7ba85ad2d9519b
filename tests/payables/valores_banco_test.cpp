// The database functions of payable titles on small fixtures: valuing against the settlement
// ledger, index values, title-changing occurrences, cost proration and the permission functions.
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace korvo;

namespace {

// The first row of a query, its columns as text ("<null>" for null); throws on error.
QStringList linha(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        // The message belongs to the result, so it is copied before PQclear frees it.
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg + " in: " + sql.toStdString());
    }
    QStringList v;
    // A query without rows gives an empty list, so callers that index the answer need a query that
    // returns a row, such as a bare function call or an aggregate.
    for (int i = 0; PQntuples(r) > 0 && i < PQnfields(r); ++i)
        v << (PQgetisnull(r, 0, i) ? QStringLiteral("<null>") : QString::fromUtf8(PQgetvalue(r, 0, i)));
    PQclear(r);
    return v;
}

// Keys: titles 1 to 99, movements 1 to 9.
const char* kLedger = R"SQL(
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Korvo'), (2, 'Korvo Filial');
UPDATE korvo.config_korvo SET moeda_nacional = 1, moeda_estrangeira1 = 2;
INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$'), (3, 'Euro', '€');
INSERT INTO korvo_fin.indice_valor (codigo_indice, data, valor) VALUES
  (2, DATE '2026-12-01', 5.00), (2, DATE '2026-12-10', 5.20), (3, DATE '2026-12-10', 6.10);
INSERT INTO korvo_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta) VALUES (1, 1, 1, '1');
INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, valor)
  SELECT g, 1, DATE '2026-12-01', 0 FROM generate_series(1, 9) g;
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo, valor, codigo_indice,
                                    data_vencimento, data_vencimento_original, data_baixa) VALUES
  (1, 1, 'ABERTO', 1000, 1, DATE '2026-12-20', DATE '2026-12-20', NULL),
  (2, 1, 'PARCIAL', 1000, 1, DATE '2026-12-20', DATE '2026-12-20', NULL),
  (3, 1, 'ESTORNADO', 1000, 1, DATE '2026-12-20', DATE '2026-12-20', NULL),
  (4, 1, 'FATURA', 1000, 1, DATE '2026-12-20', DATE '2026-12-20', NULL),
  (5, 1, 'DOLAR', 100, 2, DATE '2026-12-20', DATE '2026-12-20', NULL),
  (6, 1, 'POSTERIOR', 1000, 1, DATE '2026-12-20', DATE '2026-12-20', NULL),
  (7, 1, 'LIQUIDADO', 1000, 1, DATE '2026-12-20', DATE '2026-12-20', DATE '2026-12-02'),
  (8, 1, 'EXCEDIDO', 100, 1, DATE '2026-12-20', DATE '2026-12-20', NULL);
INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, data, valor_bruto, valor_liquido, valor_cotacao) VALUES
  (1, 2, DATE '2026-12-02', 400, 400, 1),
  (2, 4, DATE '2026-12-02', 100, 100, NULL),
  (3, 5, DATE '2026-12-02', 250, 250, 5),          -- 250 reais at 5 reais a dollar
  (4, 6, DATE '2026-12-25', 300, 300, 1),          -- dated after the base date of the checks
  (5, 7, DATE '2026-12-02', 1000, 1000, 1),
  (6, 8, DATE '2026-12-02', 150, 150, 0);          -- a zero rate reads as 1
INSERT INTO korvo_fin.pagamento_fatura (sequencial_titulo_pagar, data, valor_bruto, valor_liquido) VALUES
  (4, DATE '2026-12-03', 250, 250);
-- The reversal took the payment of title 3 out of PAGAMENTO_TITULO.
INSERT INTO korvo_fin.estorno_pagamento (id_estorno_pagamento, id_movimento_estornado, id_movimento_gerado, data)
  VALUES (1, 7, 8, DATE '2026-12-04');
INSERT INTO korvo_fin.estorno_pagamento_titulo (id_estorno_pagamento, sequencial_movimento_bancario, sequencial_titulo_pagar,
                                                data, valor_bruto, valor_liquido, valor_cotacao)
  VALUES (1, 7, 3, DATE '2026-12-02', 600, 600, 1);
-- Waiting for approval: settles nothing yet.
INSERT INTO korvo_ger.pagamento_fatura_wf (sequencial_titulo_pagar, data, valor_bruto, valor_liquido) VALUES (1, DATE '2026-12-03', 999, 999);
)SQL";

// The database is built once for the whole suite, while each test opens and closes its own
// connection. What one test writes stays there for the next, so the tests keep to keys of their
// own, such as titles 50, 60 and 61 beside the ledger's 1 to 8. A new test must avoid the keys
// already used, and title 99 has to stay unknown.
class ValoresBanco : public ::testing::Test {
protected:
    // Runs before the first SetUp, which needs info_ to connect. The ledger is loaded over a
    // connection of its own, closed before the tests begin.
    static void SetUpTestSuite()
    {
        info_ = test::freshDatabase();
        PGconn* c = test::connect(info_);
        test::exec(c, QString::fromUtf8(kLedger));
        PQfinish(c);
    }
    void SetUp() override { c_ = test::connect(info_); }
    void TearDown() override { PQfinish(c_); }

    QStringList q(const QString& sql) { return linha(c_, sql); }
    void exec(const QString& sql) { test::exec(c_, sql); }

    // Static because SetUpTestSuite runs without a fixture object, and every test object has to
    // reach the same database.
    static QString info_;
    PGconn* c_ = nullptr;
};
QString ValoresBanco::info_;

// Reads each ledger title through the different forms of the value functions and expects them to
// agree. Title 4 settles 100 + 250 = 350, its missing rate changing nothing, and leaves 650 open.
// Title 5 settles 250 / 5 = 50 dollars of its 100. Title 8 settles 150 of 100 and is open at 0,
// not at -50.
TEST_F(ValoresBanco, ValoresDeCadaTituloNaDataBase)
{
    // The updated value equals the open one for titles 1 to 8 because their due date, 2026-12-20,
    // lies after the base date and they carry no fine, interest or discount.
    const struct { int titulo; double liquidado, aberto, atualizado; } casos[] = {
        {1, 0, 1000, 1000},     // pending approval counts nothing
        {2, 400, 600, 600},     // partly settled
        {3, 0, 1000, 1000},     // reversed
        {4, 350, 650, 650},     // a bank payment and one without movement
        {5, 50, 50, 50},        // foreign: the gross over its rate, in dollars
        {6, 300, 700, 700},     // a payment dated after the base date still counts
        {7, 1000, 0, 0},        // settled
        {8, 150, 0, 0},         // overpaid: settled by its rows at commit, open never below 0
        {99, 0, 0, -1},         // unknown title (atualizado: no row)
    };
    for (const auto& c : casos) {
        // One arg fills every %1. The -1 stands in for a null updated value, so an unknown title
        // cannot be mistaken for one worth 0.
        const QStringList v = q(QStringLiteral(
            "SELECT pkg_titulo_pagar.valor_liquidado(%1, DATE '2026-12-10'), pkg_titulo_pagar.valor_liquidado(%1, DATE '2026-12-10', 2),"
            "       pkg_titulo_pagar.valor_aberto(%1, DATE '2026-12-10'), pkg_titulo_pagar.valor_aberto(%1, DATE '2026-12-10', 1),"
            "       pkg_titulo_pagar.valor_aberto(%1),"
            "       COALESCE(pkg_titulo_pagar.valor_atualizado(%1, DATE '2026-12-10'), -1), pkg_titulo_pagar.valor_pago(%1)").arg(c.titulo));
        EXPECT_DOUBLE_EQ(v[0].toDouble(), c.liquidado) << c.titulo;
        // These pairs are compared as text, so the two forms must agree in their decimal places
        // too, not just in the number.
        EXPECT_EQ(v[0], v[1]) << c.titulo;
        EXPECT_DOUBLE_EQ(v[2].toDouble(), c.aberto) << c.titulo;
        EXPECT_EQ(v[2], v[3]) << c.titulo;
        // The form without a date must give what the form with the base date gives. Title 6 is the
        // telling one: its payment of the 25th counts in both.
        EXPECT_EQ(v[2], v[4]) << c.titulo;
        EXPECT_DOUBLE_EQ(v[5].toDouble(), c.atualizado) << c.titulo;
        // valor_pago takes no date and still has to match the settled value at the base date.
        EXPECT_EQ(v[6], v[0]) << c.titulo;
    }
}

// The settled total kept on the title's row follows every change of the payment rows, and nothing
// else can write it.
TEST(TotalLiquidado, SegueAsLinhasDePagamento)
{
    // Emptying the payments whole is the tables' owner's.
    PGconn* c = test::connectSuperuser(test::freshDatabase());
    // The two titles are inserted with totals of 55 and NULL on purpose: the first step expects
    // both to read 0.
    test::exec(c, QStringLiteral(R"SQL(
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Korvo');
INSERT INTO korvo_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta) VALUES (1, 1, 1, '1');
INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, valor) VALUES (1, 1, 0), (2, 1, 0);
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo, valor, total_liquidado)
  VALUES (1, 1, 'A', 100, 55), (2, 1, 'B', 100, NULL);
)SQL"));
    // The first column lists the kept totals in key order, with trim_scale cutting trailing zeros
    // so that 30.00 reads 30. The second counts the titles whose kept total differs from the sum
    // in the view. IS DISTINCT FROM also counts a null total, which a plain comparison would let
    // through, and COALESCE gives 0 to a title without payment rows.
    const QString totais = QStringLiteral(
        "SELECT string_agg(trim_scale(t.total_liquidado)::text, ' ' ORDER BY t.sequencial_titulo_pagar),"
        "       count(*) FILTER (WHERE t.total_liquidado IS DISTINCT FROM COALESCE(l.valor, 0))"
        "  FROM korvo_fin.titulo_pagar t LEFT JOIN korvo_fin.v_liquidado_titulo_pagar l USING (sequencial_titulo_pagar)");
    // The steps build on one another and cannot be reordered. The invoice payment adds 51 / 5.1 =
    // 10 to the 30, giving 40; raising the bank payment to 35 gives 45; moving it to title 2
    // leaves 10 and 35. The direct write of 999 is ignored although valor changes in the same
    // statement. TRUNCATE comes last because it fires no row triggers in PostgreSQL, so it checks
    // a path that the deletes do not.
    const struct { const char* sql; const char* esperado; } passos[] = {
        {"SELECT 1", "0 0"},   // a new title starts at 0, whatever the insert says
        {"INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, valor_bruto) VALUES (1, 1, 30)", "30 0"},
        {"INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, valor_bruto, valor_cotacao) VALUES (1, 1, 51, 5.1)", "40 0"},
        {"UPDATE korvo_fin.pagamento_titulo SET valor_bruto = 35 WHERE sequencial_movimento_bancario = 1", "45 0"},
        {"UPDATE korvo_fin.pagamento_titulo SET sequencial_titulo_pagar = 2 WHERE sequencial_movimento_bancario = 1", "10 35"},
        {"UPDATE korvo_fin.titulo_pagar SET total_liquidado = 999, valor = 120", "10 35"},
        {"DELETE FROM korvo_fin.pagamento_fatura", "0 35"},
        {"INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, valor_bruto) VALUES (2, 1, 7)", "7 35"},
        {"TRUNCATE korvo_fin.pagamento_titulo", "7 0"},
    };
    for (const auto& p : passos) {
        test::exec(c, QString::fromLatin1(p.sql));
        // Read after every step, so a failure names the statement that put the total wrong.
        const QStringList v = linha(c, totais);
        EXPECT_EQ(v[0], QLatin1String(p.esperado)) << p.sql;
        EXPECT_EQ(v[1], QStringLiteral("0")) << p.sql;
    }
    PQfinish(c);
}

// The national currency is worth 1 without any stored value, since the ledger gives index 1 none.
// Other indexes take their latest value on or before the day and are null before the first one:
// the dollar is still 5.00 on the 9th, as 5.20 starts on the 10th. The time of 15:30 is passed so
// that a value stored for the same day has to be found in spite of it.
TEST_F(ValoresBanco, ValorDoIndiceNaData)
{
    const struct { int indice; const char* data; const char* valor; } casos[] = {
        {1, "2020-01-01", "1"},             // the national currency
        {2, "2026-11-30", "<null>"},        // before its first value
        {2, "2026-12-01", "5.00000000"},
        {2, "2026-12-09", "5.00000000"},    // the latest on or before
        {2, "2026-12-31", "5.20000000"},
        {3, "2026-12-10", "6.10000000"},
        {4, "2026-12-10", "<null>"},        // unknown index
    };
    for (const auto& c : casos)
        EXPECT_EQ(q(QStringLiteral("SELECT korvo_fin.valor_indice(%1, TIMESTAMP '%2 15:30:00')").arg(c.indice).arg(QLatin1String(c.data)))[0],
                  QLatin1String(c.valor)) << c.indice << " " << c.data;
}

// An occurrence whose kind updates the title writes its complement into one field of the title and
// notes the former value in valor_substituido. Deleting it puts the noted value back, so going
// from the newest to the oldest walks the title back to its start.
TEST_F(ValoresBanco, OcorrenciasQueAlteramOTituloDesfeitasDaMaisNova)
{
    // Kinds 501 and 504 both name field U, but 504 has atualiza_titulo 0: its row must neither
    // change the title nor note a former value. The dates travel as eight digits, day first, so
    // 05012027 is 5 January 2027.
    exec(QStringLiteral(R"SQL(
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo, numero_titulo_banco, valor, data_vencimento)
  VALUES (50, 1, 'NF-50', '000123', 10, DATE '2026-12-20');
INSERT INTO korvo_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, tipo_complemento, complemento, campo_modificacao, atualiza_titulo) VALUES
  (501, 'Alteração do número', 'C', 1, 'U', 1),
  (502, 'Prorrogação', 'D', 1, 'G', 1),
  (503, 'Alteração do número no banco', 'C', 1, 'R', 1),
  (504, 'Observação', 'C', 1, 'U', 0);
INSERT INTO korvo_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, complemento, data_criacao) VALUES
  (1, 501, 50, 'NF-50A', TIMESTAMP '2026-12-10 10:00:00'),
  (2, 502, 50, '05012027', TIMESTAMP '2026-12-10 11:00:00'),
  (3, 501, 50, 'NF-50B', TIMESTAMP '2026-12-10 12:00:00'),
  (4, 504, 50, 'NAO MUDA', TIMESTAMP '2026-12-10 13:00:00'),
  (5, 503, 50, '999', TIMESTAMP '2026-12-10 14:00:00');
)SQL"));
    const QString titulo = QStringLiteral(
        "SELECT numero_titulo, numero_titulo_banco, to_char(data_vencimento, 'DD/MM/YYYY') FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 50");
    // Number NF-50B comes from occurrence 3; the later occurrence 4 left it alone.
    EXPECT_EQ(q(titulo), QStringList({"NF-50B", "999", "05/01/2027"}));
    // The former values in order of key: occurrence 3 noted NF-50A, which occurrence 1 had
    // written, not the first number NF-50. The dash is the null of occurrence 4.
    EXPECT_EQ(q(QStringLiteral("SELECT string_agg(COALESCE(valor_substituido, '-'), ',' ORDER BY id_historico_ocorrencia)"
                               "  FROM korvo_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 50"))[0],
              QStringLiteral("NF-50,20122026,NF-50A,-,000123"));

    // Each row is the title after one more deletion. Deleting 3 brings back NF-50A, and only the
    // deletion of 1 brings back NF-50.
    const struct { int id; QStringList depois; } desfeitas[] = {
        {5, {"NF-50B", "000123", "05/01/2027"}},
        {4, {"NF-50B", "000123", "05/01/2027"}},   // a kind that changes nothing undoes nothing
        {3, {"NF-50A", "000123", "05/01/2027"}},
        {2, {"NF-50A", "000123", "20/12/2026"}},
        {1, {"NF-50", "000123", "20/12/2026"}},
    };
    for (const auto& d : desfeitas) {
        exec(QStringLiteral("DELETE FROM korvo_fin.historico_ocorrencia WHERE id_historico_ocorrencia = %1").arg(d.id));
        EXPECT_EQ(q(titulo), d.depois) << d.id;
    }

    // A date the complement cannot hold refuses the occurrence and leaves the title as it was.
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO korvo_fin.historico_ocorrencia (id_ocorrencia_pagar, sequencial_titulo_pagar, complemento)"
                                     " VALUES (502, 50, '3l/02/2027')")), std::runtime_error);
    EXPECT_EQ(q(titulo), QStringList({"NF-50", "000123", "20/12/2026"}));
}

// Splits 100.00 in three equal parts, once by the cost lines of an invoice and once by a
// percentage table. Each part rounds to 33.33, which makes 99.99, so the last line takes the
// missing cent and becomes 33.34. Without that the lines would no longer add up to the title.
TEST_F(ValoresBanco, RateioDeixaOsCentavosNaUltimaLinha)
{
    // Title 60 starts with a line of 100.00 of its own, which the proration has to replace: the
    // lines read back afterwards do not hold it. The third line has no cost object, to see that
    // the null is carried over.
    exec(QStringLiteral(R"SQL(
INSERT INTO korvo_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Despesas', 'D');
INSERT INTO korvo_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (3101, 'Fretes', 1), (3102, 'Energia', 1), (3103, 'Aluguel', 1);
INSERT INTO korvo_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (10, 'Fábrica'), (20, 'Escritório');
INSERT INTO korvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, valor_total) VALUES (70, 1, 7070, 3.00);
INSERT INTO korvo_mat.nota_entrada_custo (sequencial_nota_entrada, codigo_empenho, codigo_objeto_custo, valor) VALUES
  (70, 3101, 10, 1.00), (70, 3102, 20, 1.00), (70, 3103, NULL, 1.00);
INSERT INTO korvo_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (1, 'Terços');
INSERT INTO korvo_ger.tabela_rateio_item (id_tabela_rateio, codigo_empenho, codigo_objeto_custo, percentual) VALUES
  (1, 3101, 10, 33.3333), (1, 3102, 20, 33.3333), (1, 3103, NULL, 33.3334);
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo, valor, sequencial_nota_entrada)
  VALUES (60, 1, 'NF-7070', 100.00, 70), (61, 1, 'RATEIO', 100.00, NULL);
INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, valor) VALUES (60, 3101, 100.00);
)SQL"));
    // Puts the lines in the order they were created, which shows which one took the cent. The %1
    // is left open here and filled for each title.
    const QString linhas = QStringLiteral(
        "SELECT string_agg(codigo_empenho || ':' || COALESCE(codigo_objeto_custo::text, '-') || ':' || valor, ' ' ORDER BY id_custo_titulo_pagar)"
        "  FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = %1");
    exec(QStringLiteral("SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(70, 60, DATE '2026-12-20')"));
    EXPECT_EQ(q(linhas.arg(60))[0], QStringLiteral("3101:10:33.33 3102:20:33.33 3103:-:33.34"));
    // Called with named arguments, so renaming the parameters of the function breaks this line;
    // the call further down passes them by position.
    exec(QStringLiteral("SELECT pkg_tabela_rateio_item.incluir_custo_titulo_pagar(p_id_tabela_rateio => 1, p_sequencial_titulo_pagar => 61)"));
    EXPECT_EQ(q(linhas.arg(61))[0], QStringLiteral("3101:10:33.33 3102:20:33.33 3103:-:33.34"));
    // Applied again, the table replaces the lines instead of doubling them.
    exec(QStringLiteral("SELECT pkg_tabela_rateio_item.incluir_custo_titulo_pagar(1, 61)"));
    // A second set of lines added to the first would make 200.00.
    EXPECT_EQ(q(QStringLiteral("SELECT sum(valor) FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 61"))[0],
              QStringLiteral("100.00"));
}

// Covers who may use a company or an occurrence, the state of a supplier, which accounts have
// children, and how the account of an expense code is looked up.
TEST_F(ValoresBanco, PermissoesEContasDoEmpenho)
{
    // The users are stored in upper case through current_user, so the test holds for whatever role
    // runs it. Company 2 is entered as a branch of company 1, which the account lookups below
    // depend on. The parents of the accounts are set afterwards and form the chain 1, 2, 3.
    exec(QStringLiteral(R"SQL(
INSERT INTO korvo.usuario_empresa (usuario, codigo_empresa) VALUES (upper(current_user), 2), ('OUTRO', 1);
INSERT INTO korvo_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao) VALUES (601, 'Livre'), (602, 'Só do usuário'), (603, 'De outro');
INSERT INTO korvo_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario) VALUES (602, upper(current_user)), (602, 'OUTRO'), (603, 'OUTRO');
INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (1, 'Ativo'), (2, 'Bloqueado'), (3, 'Inativo');
UPDATE korvo_mat.fornecedor SET bloqueado = 1 WHERE codigo_fornecedor = 2;
UPDATE korvo_mat.fornecedor SET situacao = 'I' WHERE codigo_fornecedor = 3;
INSERT INTO korvo_fis.filial (codigo_empresa_filial, codigo_empresa) VALUES (2, 1);
INSERT INTO korvo_ger.empenho (codigo_empenho, descricao) VALUES (4100, 'Manutenção');
INSERT INTO korvo_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo, conta) VALUES
  (4100, 1, 0, 410001), (4100, 1, 10, 410010), (4100, 2, 0, 410002);
INSERT INTO korvo_fis.conta_contabil (codigo_conta_contabil, conta, codigo_empresa) VALUES (1, 4, 1), (2, 41, 1), (3, 410001, 1);
UPDATE korvo_fis.conta_contabil SET codigo_conta_contabil_pai = 1 WHERE codigo_conta_contabil = 2;
UPDATE korvo_fis.conta_contabil SET codigo_conta_contabil_pai = 2 WHERE codigo_conta_contabil = 3;
)SQL"));
    // Only a row of the user's own grants a company: company 1 is granted to another user and
    // company 3 to nobody, and both are refused.
    EXPECT_EQ(q(QStringLiteral("SELECT korvo.permissao_empresa(1), korvo.permissao_empresa(2), korvo.permissao_empresa(3)")),
              QStringList({"0", "1", "0"}));
    // Here an empty list means the opposite: occurrence 601 names no user and is open, while 603
    // names only another user and is closed.
    EXPECT_EQ(q(QStringLiteral("SELECT pkg_ocorrencia_pagar.permissao_usuario(601), pkg_ocorrencia_pagar.permissao_usuario(602),"
                               "       pkg_ocorrencia_pagar.permissao_usuario(603)")),
              QStringList({"1", "1", "0"}));
    // The blocked supplier answers B although its own situacao was never changed; an unknown
    // supplier gives null rather than a letter.
    EXPECT_EQ(q(QStringLiteral("SELECT korvo_mat.situacao_fornecedor(1), korvo_mat.situacao_fornecedor(2),"
                               "       korvo_mat.situacao_fornecedor(3), korvo_mat.situacao_fornecedor(4)")),
              QStringList({"A", "B", "I", "<null>"}));
    // Account 3 is the end of the chain, so it alone has no children.
    EXPECT_EQ(q(QStringLiteral("SELECT pkg_conta_contabil.possui_filhos(1), pkg_conta_contabil.possui_filhos(2),"
                               "       pkg_conta_contabil.possui_filhos(3)")),
              QStringList({"1", "1", "0"}));
    // The object is pasted into the SQL as it stands, so the text NULL becomes a real null there.
    // Company 3 has neither rows of its own nor a head company, so it finds nothing.
    const struct { int empresa; const char* objeto; const char* conta; } contas[] = {
        {1, "10", "410010"},     // the cost object's own row
        {1, "20", "410001"},     // falls back to cost object 0
        {1, "NULL", "410001"},
        {2, "10", "410010"},     // the branch takes its head company's row for the object before its own object 0
        {2, "NULL", "410002"},   // its own row before the head company's
        {3, "NULL", "<null>"},
    };
    for (const auto& c : contas)
        EXPECT_EQ(q(QStringLiteral("SELECT korvo_fin.procura_conta_empenho(4100, %1, %2)").arg(c.empresa).arg(QLatin1String(c.objeto)))[0],
                  QLatin1String(c.conta)) << c.empresa << " " << c.objeto;
}

} // namespace
