// The barcode pages' reading of the bank register's layouts: the bank's default, a layout's rows by
// type and order, the grid's fields and the layout's description, every value bound.
#include "banco_fixture.h"
#include "codbar_teste.h"

#include "forms/pesquisa.h"
#include "payables/codigo_barras/codbar_layout.h"

#include <QPushButton>

namespace korvo::payables {
namespace {

// Fixture for tests that run the layout readers against real tables. Each test registers its own
// banks and layout types first, because a layout belongs to a bank, then adds field rows with
// campo where it needs them, and compares what the readers return with those rows.
class CodBarLayoutTest : public test::BancoTest {
protected:
    // Inserts one field row of a layout. tipo 0 is read back as CodigoBarra and 1 as
    // LinhaDigitavel; posicao counts from 1, so 20 with tamanho 3 covers characters 20 to 22.
    static void campo(double tipoCodBar, int tipo, int ordem, const QString& nome, const QString& descricao, int posicao, int tamanho)
    {
        db::Query q;
        q.setSQL(QStringLiteral("INSERT INTO korvo_fin.config_boleto (id_tipo_codbar, tipo, ordem, nome_campo, descricao, posicao, tamanho)"
                                " VALUES (:id, :tipo, :ordem, :nome, :descricao, :posicao, :tamanho)"));
        q.ParamByName(QStringLiteral("id")).setAsFloat(tipoCodBar);
        q.ParamByName(QStringLiteral("tipo")).setAsInteger(tipo);
        q.ParamByName(QStringLiteral("ordem")).setAsInteger(ordem);
        q.ParamByName(QStringLiteral("nome")).setAsString(nome);
        q.ParamByName(QStringLiteral("descricao")).setAsString(descricao);
        q.ParamByName(QStringLiteral("posicao")).setAsInteger(posicao);
        q.ParamByName(QStringLiteral("tamanho")).setAsInteger(tamanho);
        q.ExecSQL();
    }
};

TEST_F(CodBarLayoutTest, TheBanksDefaultLayoutOrNone)
{
    novoBanco(901, QStringLiteral("BANCO COM PADRAO"));
    novoBanco(902, QStringLiteral("BANCO SEM PADRAO"));
    novoTipo(901, QStringLiteral("Outro"), 0);
    // The last argument marks the bank's default. Registering the unmarked type first means that a
    // reader taking the bank's first layout would fail.
    const double padrao = novoTipo(901, QStringLiteral("Padrão"), 1);
    novoTipo(902, QStringLiteral("Sem padrão"), 0);
    EXPECT_EQ(TipoCodBarPadrao(901), padrao);
    // Zero stands for no default, both for a bank whose only layout is unmarked and for 903, which
    // this test never registers.
    EXPECT_EQ(TipoCodBarPadrao(902), 0);
    EXPECT_EQ(TipoCodBarPadrao(903), 0);
}

TEST_F(CodBarLayoutTest, ALayoutsRowsByTypeInOrderAndItsGridFields)
{
    novoBanco(901, QStringLiteral("BANCO DO LAYOUT"));
    const double id = novoTipo(901, QStringLiteral("Cobrança"), 0);
    // Inserted in the order 3, 1, 2, so the reads below pass only if they sort by ordem.
    // NOSSO_NUMERO is split over two rows on purpose.
    campo(id, 0, 3, QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número"), 30, 5);
    campo(id, 0, 1, QStringLiteral("CARTEIRA"), QStringLiteral("Carteira"), 20, 3);
    campo(id, 0, 2, QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número"), 23, 6);
    campo(id, 1, 1, QStringLiteral("CAMPO_LIVRE"), QStringLiteral("Campo O'Livre"), 5, 5);

    const auto barra = LeLayoutCodBar(id, TipoLayoutCodBar::CodigoBarra);
    ASSERT_EQ(barra.size(), 3u);
    EXPECT_EQ(barra[0].NOME_CAMPO, QStringLiteral("CARTEIRA"));
    EXPECT_EQ(barra[1].POSICAO, 23);
    EXPECT_EQ(barra[2].TAMANHO, 5);
    // The furthest character any row reaches, posicao + tamanho - 1: the rows end at 22, 28 and
    // 34.
    EXPECT_EQ(PosicaoMaxima(barra), 34);
    const auto linha = LeLayoutCodBar(id, TipoLayoutCodBar::LinhaDigitavel);
    ASSERT_EQ(linha.size(), 1u);
    EXPECT_EQ(linha[0].DESCRICAO, QStringLiteral("Campo O'Livre"));
    // A null layout id gives an empty list, not an error.
    EXPECT_TRUE(LeLayoutCodBar(QVariant(), TipoLayoutCodBar::CodigoBarra).empty());

    // A column named twice is one grid line, in the order the layout first names it.
    const auto campos = CamposGridCodBar(id, TipoLayoutCodBar::CodigoBarra);
    ASSERT_EQ(campos.size(), 2u);
    EXPECT_EQ(campos[0], std::make_pair(QStringLiteral("Carteira"), QStringLiteral("CARTEIRA")));
    EXPECT_EQ(campos[1], std::make_pair(QStringLiteral("Nosso Número"), QStringLiteral("NOSSO_NUMERO")));
    EXPECT_EQ(CamposGridCodBar(id, TipoLayoutCodBar::LinhaDigitavel).size(), 1u);
    EXPECT_TRUE(CamposGridCodBar(QVariant(), TipoLayoutCodBar::LinhaDigitavel).empty());

    // Sliced straight from what was read.
    test::LinhaMemoria row;
    // Characters 20 to 22 are 009, 23 to 28 are ABCDEF and 30 to 34 are GHIJK. The X at 29 lies
    // between the two NOSSO_NUMERO rows and must not turn up in the result.
    const QString texto = QStringLiteral("0019000000000000000") + QStringLiteral("009ABCDEFXGHIJK") + QStringLiteral("0000000000");
    const FatiamentoCodBar f = FatiaCodBarBoleto(texto, barra, row);
    ASSERT_FALSE(f.mensagem.has_value());
    ASSERT_TRUE(AplicaEscritas(row, f.escritas));
    // 009 goes into a numeric column, so its leading zeros are lost and 9 remains.
    EXPECT_EQ(row.valor("CARTEIRA").toDouble(), 9.0);
    // Pieces of one column are joined in ordem, ABCDEF then GHIJK; the second doesn't overwrite
    // the first.
    EXPECT_EQ(row.valor("NOSSO_NUMERO").toString(), QStringLiteral("ABCDEFGHIJK"));
}

// The layout id alone isn't enough: the bank must own it. Another bank, a null bank or a null id
// each give a null description, and the quotes in the name come back unchanged.
TEST_F(CodBarLayoutTest, TheDescriptionIsTheSupplierBanksLayoutOnly)
{
    novoBanco(901, QStringLiteral("BANCO UM"));
    novoBanco(902, QStringLiteral("BANCO DOIS"));
    const double id = novoTipo(901, QStringLiteral("Layout 'um'"), 0);
    EXPECT_EQ(DescricaoTipoCodBar(id, 901.0).toString(), QStringLiteral("Layout 'um'"));
    EXPECT_TRUE(DescricaoTipoCodBar(id, 902.0).isNull());
    EXPECT_TRUE(DescricaoTipoCodBar(id, QVariant()).isNull());
    EXPECT_TRUE(DescricaoTipoCodBar(QVariant(), 901.0).isNull());
}

TEST_F(CodBarLayoutTest, TheSearchOffersTheSupplierBanksLayoutsOnly)
{
    novoBanco(901, QStringLiteral("BANCO UM"));
    novoBanco(902, QStringLiteral("BANCO DOIS"));
    novoTipo(901, QStringLiteral("Cobrança simples"), 0);
    const int escolhido = novoTipo(901, QStringLiteral("Cobrança registrada"), 1);
    novoTipo(902, QStringLiteral("De outro banco"), 0);
    QStringList oferecidos;
    // The handler has to be set before PesquisaTipoCodBar is called, since the search runs as a
    // modal dialog and the handler is what answers it. It fills oferecidos by reference while that
    // call is running.
    test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        for (int r = 0; r < p.Query.RecordCount(); ++r)
            oferecidos << p.Query.textAt(r, 0);
        // Choosing the row by its text keeps the test independent of the order the search lists
        // them in. The OK click then makes this row's id the function's result.
        ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(0).FieldName(), QStringLiteral("Cobrança registrada")));
        p.B_OK->click();
    });
    EXPECT_EQ(PesquisaTipoCodBar(901.0).toInt(), escolhido);
    // Sorted because only the set of offered layouts matters here; bank 902's layout must be
    // missing from it.
    oferecidos.sort();
    EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("Cobrança registrada"), QStringLiteral("Cobrança simples")}));
}

} // namespace
} // namespace korvo::payables
