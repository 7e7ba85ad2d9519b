// The payment history of a payable title: one row per settlement, invoice settlement, pending
// approval, reversed settlement and reversal, and the sum of the settlements tied to no modality.
#include "modalidade_fixture.h"

#include "payables/editor_titulo/titulo_pagar_baixa.h"

namespace korvo::payables {
namespace {

using test::Editor;
using test::ModalidadeTest;

TEST_F(ModalidadeTest, HistoricoDeBaixasPorRamoESomaSemModalidade)
{
    copia(3001, 3950);
    modalidade(3950, 3950, 200);
    baixa(3950, 100, QStringLiteral("T39-1"), QStringLiteral("NULL"), "C", 6);
    baixa(3950, 200, QStringLiteral("T39-2"), QStringLiteral("3950"), "N", 5);
    // An invoice settlement from a return note, one awaiting approval and one already decided.
    sql(QStringLiteral(
        "INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto,"
        " valor_liquido, usuario) VALUES (39501, 3950, 'DV', current_date - 3, 50, 50, 'FINANCEIRO');"
        "INSERT INTO korvo_mat.nota_devolucao (sequencial_nota_devolucao, codigo_fornecedor, numero_nota) VALUES (39501, 3001, 39501);"
        "INSERT INTO korvo_mat.nota_devolucao_abatimento (sequencial_nota_devolucao, sequencial_titulo_pagar, id_pagamento_fatura,"
        " valor) VALUES (39501, 3950, 39501, 50);"
        "INSERT INTO korvo_fin.pagamento_fatura (sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto, valor_liquido)"
        " VALUES (3950, 'FT', current_date - 2, 25, 25);"
        "INSERT INTO korvo_ger.pagamento_fatura_wf (sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto, valor_liquido,"
        " situacao, usuario_criacao) VALUES (3950, 'FT', current_date - 1, 30, 30, 'P', 'APROVADOR'),"
        " (3950, 'FT', current_date, 999, 999, 'A', 'APROVADOR');"));
    // A settlement of 40 reversed: the reversed settlement and the reversal.
    const int estornado = movimento(QStringLiteral("T39-3"));
    const int gerado = movimento(QStringLiteral("T39-4"));
    sql(QStringLiteral("INSERT INTO korvo_fin.estorno_pagamento (id_estorno_pagamento, id_movimento_estornado, id_movimento_gerado,"
                       " data, usuario, data_criacao) VALUES (39501, %1, %2, current_date, 'ESTORNADOR', localtimestamp(0));"
                       "INSERT INTO korvo_fin.estorno_pagamento_titulo (id_estorno_pagamento, sequencial_movimento_bancario,"
                       " sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto, valor_liquido)"
                       " VALUES (39501, %1, 3950, 'BX', current_date - 4, 40, 40)")
            .arg(estornado)
            .arg(gerado));

    HistoricoBaixa h;
    const QDate hoje = QDate::currentDate();
    h.abre(3950, hoje);
    QStringList linhas;
    for (h.Q_Baixa.First(); !h.Q_Baixa.Eof(); h.Q_Baixa.Next()) {
        auto c = [&](const char* n) { return h.Q_Baixa.FieldByName(QString::fromLatin1(n)).AsString(); };
        linhas << c("ESTORNO") + QLatin1Char('|') + c("SITUACAO") + QLatin1Char('|') + c("VALOR_BRUTO") + QLatin1Char('|')
                      + c("DOCUMENTO") + QLatin1Char('|') + c("CONCILIADO");
    }
    EXPECT_EQ(linhas, (QStringList{"0|Aprovado|100|(CHQ) T39-1|*", "0|Aprovado|200|(CHQ) T39-2|", "0|Estornado|40|(CHQ) T39-3|",
                                   "0|Aprovado|50|(DEV-NF: 39501)|", "0|Aprovado|25|(DUP) DUP-3001/1|",
                                   "0|Aguardando Aprovação|30|(DUP) DUP-3001/1|", "1|Estorno|40|(CHQ) T39-4|"}))
        << linhas.join(QStringLiteral("\n")).toStdString();
    // The approved rows' net on every row (a reversed settlement is no longer one), the title's
    // open value at the day.
    EXPECT_EQ(h.Q_Baixa.FieldByName(QStringLiteral("VALOR_LIQUIDADO")).AsFloat(), 100 + 200 + 50 + 25);
    EXPECT_FALSE(h.Q_Baixa.FieldByName(QStringLiteral("VALOR_ABERTO")).IsNull());
    EXPECT_EQ(somaBaixas(h.Q_Baixa), 40 + 100 + 200 - 40 + 50 + 25 + 30);

    // The modality tab's sum leaves out the settlement tied to a row, keeps the current row.
    h.Q_Baixa.First();
    h.Q_Baixa.Next();
    const int atual = h.Q_Baixa.RecNo();
    EXPECT_EQ(somaBaixas(h.Q_Baixa), 405);
    EXPECT_EQ(h.Q_Baixa.RecNo(), atual);
    EXPECT_EQ(h.Calcula_Baixas_Sem_Modalidade(3950, hoje), 40 + 100 - 40 + 50 + 25 + 30);
    EXPECT_TRUE(h.Q_Baixa.query().SQL().join(QLatin1Char(' ')).contains(QString::fromLatin1(kFiltroBaixaSemModalidade)));
    EXPECT_FALSE(!h.sql_baixa.contains(QString::fromLatin1(kMarcadorFiltroBaixa))) << "the designed text keeps its marker";
    h.abre(3950, hoje);
    EXPECT_EQ(h.Q_Baixa.RecordCount(), 7);

    h.abre(3001, hoje);
    EXPECT_TRUE(h.Q_Baixa.IsEmpty());
    EXPECT_EQ(h.Calcula_Baixas_Sem_Modalidade(3001, hoje), 0);
}

TEST_F(ModalidadeTest, BaixasSomadasNaMoedaDoTitulo)
{
    // A title of 1200 in dollars, 250 of them settled in reais at 5.10.
    copia(3010, 3967);
    const int mb = movimento(QStringLiteral("T39-6"));
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, data,"
                       " valor_bruto, valor_liquido, moeda_pagamento, valor_cotacao) VALUES (%1, 3967, current_date, 1275, 1275, 1, 5.1)")
                .arg(mb));
    HistoricoBaixa h;
    EXPECT_DOUBLE_EQ(h.Calcula_Baixas_Sem_Modalidade(3967, QDate::currentDate()), 250);
    EXPECT_EQ(le(QStringLiteral("SELECT total_liquidado::numeric(15,2) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3967")),
              QStringLiteral("250.00"))
        << "as the title's settled total counts it";

    Editor e;
    e.altera(3967, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_DOUBLE_EQ(e.campo("VALOR_CARTEIRA").AsFloat(), 950);
        d.Q_TituloPagar().Cancel();
        d.Q_TituloPagar().CancelUpdates();
        d.B_Sair->click();
    });
}

} // namespace
} // namespace korvo::payables
