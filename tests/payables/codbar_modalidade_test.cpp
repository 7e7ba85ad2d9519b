// The barcode rules on the editor's own modality row: its column types, its conversions and its
// read-only columns.
#include "codbar_teste.h"

#include "payables/codigo_barras/codbar_arrecadacao.h"
#include "payables/editor_modalidade/codbar_modalidade.h"

#include <gtest/gtest.h>

namespace korvo::payables {
namespace {

// Takes one in-memory row through a bill's slices and then a utility barcode, checking that text,
// number and date columns each receive their own type. The adapter writes through to r, so r must
// outlive it and the results are read from r directly.
TEST(CodBarModalidade, SlicesAndBillsLandInTheRowsTypedColumns)
{
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{QStringLiteral("NOSSO_NUMERO"), QStringLiteral("velho")}});
    LinhaCodBarModalidade linha(r);
    // Column names match whatever their case, and a name the row doesn't have answers Desconhecida
    // instead of failing.
    EXPECT_EQ(linha.tipo(QStringLiteral("nosso_numero")), TipoColunaCodBar::Texto);
    EXPECT_EQ(linha.tipo(QStringLiteral("CARTEIRA")), TipoColunaCodBar::Numero);
    EXPECT_EQ(linha.tipo(QStringLiteral("DATA_VENCIMENTO_BOLETO")), TipoColunaCodBar::Data);
    EXPECT_EQ(linha.tipo(QStringLiteral("LINHA_DIGITAVEL_BLOCO1")), TipoColunaCodBar::Texto);
    EXPECT_EQ(linha.tipo(QStringLiteral("NAO_HA")), TipoColunaCodBar::Desconhecida);

    const QString bar = test::codBarBoleto(QStringLiteral("3419100100000123456109000000000000001234567"));
    // Each entry gives column, description, position from 1, size and order. Position 20 is
    // therefore bar.mid(19, 3) in the checks below, as mid counts from 0.
    const std::vector<CampoLayoutCodBar> layout = {
        {QStringLiteral("CARTEIRA"), QStringLiteral("Carteira"), 20, 3, 1},
        {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número"), 23, 8, 2},
        {QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("Valor"), 10, 10, 3},
    };
    const FatiamentoCodBar f = FatiaCodBarBoleto(bar, layout, linha);
    ASSERT_FALSE(f.mensagem.has_value());
    ASSERT_TRUE(AplicaEscritas(linha, f.escritas));
    EXPECT_EQ(r.numero(QStringLiteral("CARTEIRA")), bar.mid(19, 3).toDouble());
    EXPECT_EQ(r.texto(QStringLiteral("NOSSO_NUMERO")), bar.mid(22, 8));
    // The ten digits 0000012345 carry two implied decimals, hence 123.45 and not 12345.
    EXPECT_EQ(r.numero(QStringLiteral("VALOR_DOCUMENTO")), 123.45);

    GridCamposBoleto g;
    g.monta(7.0, {{QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO")}, {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO_BOLETO")}},
            linha);
    // The grid shows the stored number as text with a decimal comma.
    EXPECT_EQ(g.linhas()[0].VALOR_CAMPO, QStringLiteral("123,45"));

    // The free part is value 00000012345, then 0012, then the due date 20260315, then 17 filler
    // digits: 40 in all.
    const QString conta = test::codBarConta(QLatin1Char('1'), QLatin1Char('6'),
                                            QStringLiteral("00000012345") + QStringLiteral("0012") + QStringLiteral("20260315")
                                                + QStringLiteral("12345678901234567"));
    ASSERT_TRUE(AplicaEscritas(linha, SaidaCodBarArrecadacao(conta, QDate(2026, 3, 1), true).escritas));
    // The due date comes from the barcode's own digits, not from the 1 March date passed in.
    EXPECT_EQ(r.data(QStringLiteral("DATA_VENCIMENTO_BOLETO")), QDate(2026, 3, 15));
    // The 44 digits are typed as four blocks of 11, each followed by a check digit: 4 x 12 = 48.
    EXPECT_EQ(r.texto(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).size(), 48);
    EXPECT_EQ(r.numero(QStringLiteral("VALOR")), 123.45);
    // Building the grid again replaces its lines: index 0 is now the due date, where the value
    // stood before.
    g.monta(7.0, {{QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO_BOLETO")}}, linha);
    EXPECT_EQ(g.linhas()[0].VALOR_CAMPO, QStringLiteral("15/03/2026"));
    EXPECT_TRUE(r.recusas().empty());
}

// Writes are all or nothing. CARTEIRA would be accepted and comes first in the list, yet it must
// still hold 5 once NOSSO_NUMERO is refused.
TEST(CodBarModalidade, AColumnTheRowRefusesUndoesTheWholeSlice)
{
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{QStringLiteral("CARTEIRA"), 5}, {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("velho")}});
    r.setSomenteLeitura(QStringLiteral("NOSSO_NUMERO"), true);
    LinhaCodBarModalidade linha(r);
    const EscritasCodBar escritas = {{QStringLiteral("CARTEIRA"), 109.0}, {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("12345678")}};
    QString recusada;
    EXPECT_FALSE(AplicaEscritas(linha, escritas, &recusada));
    // The optional out parameter names the column that refused, which the message then shows to
    // the user.
    EXPECT_EQ(recusada, QStringLiteral("NOSSO_NUMERO"));
    EXPECT_EQ(r.numero(QStringLiteral("CARTEIRA")), 5.0);
    EXPECT_EQ(r.texto(QStringLiteral("NOSSO_NUMERO")), QStringLiteral("velho"));
    EXPECT_TRUE(MensagemEscritaRecusada(recusada).texto.contains(QStringLiteral("NOSSO_NUMERO")));

    // A row only shown is never written.
    ModalidadeRow consulta = ModalidadeRow::emMemoria(EstadoLinha::Consulta);
    LinhaCodBarModalidade so(consulta);
    // Here the row's Consulta state refuses the writes, with no column marked read-only, and
    // CARTEIRA stays empty.
    EXPECT_FALSE(AplicaEscritas(so, escritas));
    EXPECT_TRUE(consulta.vazio(QStringLiteral("CARTEIRA")));
}

} // namespace
} // namespace korvo::payables
