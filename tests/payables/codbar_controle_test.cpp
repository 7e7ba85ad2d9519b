// The barcode pages' controllers over a screen of their own: the boleto pages' exits, Enter, the
// layout's type field, its search and the grid; the bill pages' exits; and the serial reader end to
// end through a pseudo-terminal pair, with the station's row in the database.
#include "codbar_teste.h"
#include "peripherals/pty.h"

#include "payables/codigo_barras/codbar_controle.h"
#include "platform/serial/leitor.h"

#include <QSignalSpy>
#include <cmath>
#include <QTest>
#include <map>
#include <set>
#include <string>

namespace korvo::payables {
namespace {

using test::LinhaMemoria;
using test::codBarBoleto;
using test::codBarConta;

// The editor's screen as the controllers see it: texts, focus, groups, read-only flags, messages.
class TelaFalsa : public TelaCodBar {
public:
    QString texto(const char* c) const override
    {
        auto it = textos.find(c);
        return it == textos.end() ? QString() : it->second;
    }
    void setTexto(const char* c, const QString& t) override { textos[c] = t; }
    void foca(const char* c) override { focos << QString::fromLatin1(c); }
    TipoLayoutCodBar tipoLayout(const char* g) const override
    {
        auto it = grupos.find(g);
        return it == grupos.end() ? TipoLayoutCodBar::CodigoBarra : it->second;
    }
    void setTipoLayout(const char* g, TipoLayoutCodBar t) override { grupos[g] = t; }
    void setSomenteLeitura(const char* c, bool sim) override { leitura[c] = sim; }
    void mostraGrid(const char* g, const GridCamposBoleto& campos) override
    {
        gridMostrado = QString::fromLatin1(g);
        linhasGrid = campos.linhas();
        ++grids;
    }
    void mostra(const MensagemCodBar& m) override { mensagens << m.texto; }
    void saiBancoFornecedor(const char* c) override { saidasBanco << QString::fromLatin1(c); }
    bool visivel(const char* c) const override { return !ocultos.count(c); }

    std::map<std::string, QString> textos;
    std::map<std::string, TipoLayoutCodBar> grupos;
    std::map<std::string, bool> leitura;
    std::set<std::string> ocultos;
    QStringList focos, mensagens, saidasBanco;
    QString gridMostrado;
    std::vector<GridCamposBoleto::Linha> linhasGrid;
    int grids = 0;
};

// A register of one layout (key 7): type 0 slices the barcode, type 1 the typed line.
struct RegistroFalso {
    int leituras = 0;
    FonteCodBar fonte()
    {
        FonteCodBar f;
        f.layout = [this](const QVariant& id, TipoLayoutCodBar t) -> std::vector<CampoLayoutCodBar> {
            ++leituras;
            if (id.toInt() != 7)
                return {};
            if (t == TipoLayoutCodBar::LinhaDigitavel)
                return {{QStringLiteral("CAMPO_LIVRE"), QStringLiteral("Campo Livre"), 5, 5, 1},
                        {QStringLiteral("CAMPO_LIVRE"), QStringLiteral("Campo Livre"), 11, 10, 2},
                        {QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("Valor"), 38, 10, 3}};
            return {{QStringLiteral("CAMPO_LIVRE"), QStringLiteral("Campo Livre"), 20, 25, 1},
                    {QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("Valor"), 10, 10, 2}};
        };
        f.camposGrid = [](const QVariant& id, TipoLayoutCodBar) -> std::vector<std::pair<QString, QString>> {
            if (id.toInt() != 7)
                return {};
            return {{QStringLiteral("Campo Livre"), QStringLiteral("CAMPO_LIVRE")}, {QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO")}};
        };
        f.descricao = [](const QVariant& id, const QVariant& banco) -> QVariant {
            if (banco.toInt() == 666)
                throw Error(QStringLiteral("falha de leitura"));
            return id.toInt() == 7 && banco.toInt() == 341 ? QVariant(QStringLiteral("Cobrança Itaú")) : QVariant();
        };
        f.pesquisaTipo = [](const QVariant& banco) { return banco.toInt() == 341 ? QVariant(7.0) : QVariant(); };
        f.leiautePagfor = [this] { return leiaute; };
        f.dataEmissao = [] { return QDate(2026, 3, 1); };
        return f;
    }
    QString leiaute;
};

class CodBarControleTest : public ::testing::Test {
protected:
    TelaFalsa tela;
    LinhaMemoria linha;
    RegistroFalso registro;

    void linhaDoBanco(int banco, const char* modalidade)
    {
        linha.valores["CODIGO_BANCO_MODALIDADE"] = double(banco);
        linha.valores["MODALIDADE_PAGAMENTO"] = QString::fromLatin1(modalidade);
        linha.valores["CODIGO_BANCO_FORNECEDOR"] = 341.0;
        linha.valores["ID_TIPO_CODBAR"] = 7.0;
    }
};

// Two layouts of Itaú boletos, as a bank register may hold them: 31 reads the wallet, our number and
// the issuer's agency and account off the barcode's free field, 32 our number only. Neither reads a
// typed line: a line is sliced through the barcode it stands for.
struct RegistroItau {
    int leituras = 0;
    static std::vector<CampoLayoutCodBar> campos(int id)
    {
        if (id == 31)
            return {{QStringLiteral("CARTEIRA"), QStringLiteral("Carteira"), 20, 3, 1},
                    {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso número"), 23, 8, 2},
                    {QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("Agência cedente"), 32, 4, 3},
                    {QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("Conta do cedente"), 36, 5, 4}};
        if (id == 32)
            return {{QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso número"), 23, 8, 1}};
        return {};
    }
    FonteCodBar fonte()
    {
        FonteCodBar f;
        f.layout = [this](const QVariant& id, TipoLayoutCodBar t) {
            ++leituras;
            return t == TipoLayoutCodBar::CodigoBarra ? campos(id.toInt()) : std::vector<CampoLayoutCodBar>{};
        };
        f.camposGrid = [](const QVariant& id, TipoLayoutCodBar t) {
            std::vector<std::pair<QString, QString>> g;
            if (t == TipoLayoutCodBar::CodigoBarra)
                for (const CampoLayoutCodBar& c : campos(id.toInt()))
                    g.emplace_back(c.DESCRICAO, c.NOME_CAMPO);
            return g;
        };
        f.descricao = [](const QVariant& id, const QVariant&) { return id.isNull() ? QVariant() : QVariant(QStringLiteral("ITAÚ")); };
        return f;
    }
};

// A modality row paying an Itaú boleto, the supplier's own account on it.
void linhaDeBoletoItau(LinhaMemoria& linha, int banco, const QVariant& layout)
{
    linha.valores["CODIGO_BANCO_MODALIDADE"] = double(banco);
    linha.valores["MODALIDADE_PAGAMENTO"] = QStringLiteral("31");
    linha.valores["CODIGO_BANCO_FORNECEDOR"] = 341.0;
    linha.valores["ID_TIPO_CODBAR"] = layout;
    linha.valores["CODIGO_AGENCIA_FORNECEDOR"] = 3381.0;
    linha.valores["DIGITO_AGENCIA_FORNECEDOR"] = QStringLiteral("2");
    linha.valores["CONTA_CORRENTE_FORNECEDOR"] = 300100.0;
    linha.valores["DIGITO_CONTA_FORNECEDOR"] = QStringLiteral("7");
}

// That row on its modality bank's page, the screen and the boleto controller over them.
struct BoletoItauNaTela {
    BoletoItauNaTela(int banco, const QVariant& layout) : c(tela, linha, registro.fonte())
    {
        linhaDeBoletoItau(linha, banco, layout);
    }
    const PaginaBoletoCodBar& pagina() const { return *c.paginaDaLinha(); }
    LinhaMemoria linha;
    TelaFalsa tela;
    RegistroItau registro;
    ControleCodBarBoleto c;
};

// Whichever the clerk entered last, typed line or barcode, left by Tab or by Enter, in one showing or
// the next: the row holds that boleto whole (both forms, the fields every boleto has, its layout's
// on top) and the supplier's account as it was; on a page with a layout, one without, and Santander.
TEST(CodBarEntradas, EveryEntryOrderKeepsTheLastBoletoWhole)
{
    struct Caso {
        int banco;
        QVariant layout;
    } casos[] = {{1, 31.0}, {356, QVariant()}, {33, 31.0}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.banco);
        BoletoItauNaTela naTela(k.banco, k.layout);
        auto& [linha, tela, registro, c] = naTela;
        const PaginaBoletoCodBar& p = naTela.pagina();
        ASSERT_EQ(p.banco, k.banco);
        const bool comLayout = !k.layout.isNull();
        const auto confere = [&](const test::BoletoImpresso& b, const char* carteira, const char* nosso, const char* livre) {
            EXPECT_TRUE(tela.mensagens.isEmpty()) << tela.mensagens.join(QLatin1Char('|')).toStdString();
            const QString barras = QString::fromLatin1(b.barras);
            EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), barras);
            EXPECT_EQ(linha.valor("LINHA_DIGITAVEL_BOLETO").toString(), QString::fromLatin1(b.linha));
            EXPECT_EQ(linha.valor("CODIGO_BANCO").toDouble(), 341);
            EXPECT_EQ(linha.valor("DIGITO_CODIGO_BARRA").toDouble(), barras.mid(4, 1).toDouble());
            EXPECT_EQ(linha.valor("FATOR_VENCIMENTO").toDouble(), barras.mid(5, 4).toDouble());
            EXPECT_EQ(std::llround(linha.valor("VALOR_DOCUMENTO").toDouble() * 100), barras.mid(9, 10).toLongLong());
            EXPECT_EQ(linha.valor("CAMPO_LIVRE").toString(), QString::fromLatin1(livre));
            if (comLayout) {
                EXPECT_EQ(linha.valor("CARTEIRA").toDouble(), QString::fromLatin1(carteira).toDouble());
                EXPECT_EQ(linha.valor("NOSSO_NUMERO").toString(), QString::fromLatin1(nosso));
            } else {
                EXPECT_TRUE(linha.valor("NOSSO_NUMERO").isNull());
            }
            // The issuer's agency and account are the boleto's, never the supplier's.
            EXPECT_EQ(linha.valor("CODIGO_AGENCIA_FORNECEDOR").toDouble(), 3381);
            EXPECT_EQ(linha.valor("CONTA_CORRENTE_FORNECEDOR").toDouble(), 300100);
            QStringList grid;
            for (const auto& l : tela.linhasGrid)
                grid << l.NOME_CAMPO;
            EXPECT_EQ(grid, comLayout ? (QStringList{"CARTEIRA", "NOSSO_NUMERO"}) : QStringList());
        };

        // A typed line, left by Tab.
        tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::LinhaDigitavel;
        tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau1.linha));
        EXPECT_TRUE(c.saiCampoCodBar(p));
        confere(test::kItau1, "157", "00012345", "1570001234567123456789000");

        // Then another boleto's barcode, by Enter; the exit that follows repeats nothing.
        tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::CodigoBarra;
        tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau2.barras));
        c.enterCampoCodBar(p);
        const int leituras = registro.leituras;
        linha.escritas.clear();
        EXPECT_TRUE(c.saiCampoCodBar(p));
        EXPECT_EQ(registro.leituras, leituras);
        EXPECT_TRUE(linha.escritas.isEmpty());
        confere(test::kItau2, "109", "00765432", "1090076543218123409876000");

        // "&Modifica": the editor shown afresh, a third boleto typed as a line and entered.
        c.esqueceFatiamento();
        c.limpaCaptura();
        EXPECT_TRUE(tela.texto(p.campoCodBar).isEmpty());
        EXPECT_EQ(tela.texto(p.rotuloTipoCodBar), comLayout ? QStringLiteral("ITAÚ") : QString());
        tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::LinhaDigitavel;
        tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau3.linha));
        c.enterCampoCodBar(p);
        EXPECT_TRUE(c.saiCampoCodBar(p));
        confere(test::kItau3, "112", "44556677", "1124455667788990011223000");

        // A mistyped line afterwards is refused and changes nothing of the row.
        QString errada = QString::fromLatin1(test::kItau1.linha);
        errada[36] = QLatin1Char('0');   // the factor
        tela.setTexto(p.campoCodBar, errada);
        linha.escritas.clear();
        EXPECT_FALSE(c.saiCampoCodBar(p));
        EXPECT_EQ(tela.mensagens.size(), 1);
        EXPECT_EQ(tela.focos.last(), QString::fromLatin1(p.campoCodBar));
        EXPECT_TRUE(linha.escritas.isEmpty());
        EXPECT_EQ(tela.texto(p.campoCodBar), errada) << "kept for correction";
    }
}

// A later entry takes away what an earlier one sliced, also when the row's layout changed between.
TEST(CodBarEntradas, ALaterEntryEmptiesWhatAnEarlierLayoutSliced)
{
    BoletoItauNaTela naTela(1, 31.0);
    auto& [linha, tela, registro, c] = naTela;
    const PaginaBoletoCodBar& p = naTela.pagina();
    tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau1.barras));
    EXPECT_TRUE(c.saiCampoCodBar(p));
    EXPECT_EQ(linha.valor("CARTEIRA").toDouble(), 157);
    linha.valores["ID_TIPO_CODBAR"] = 32.0;
    tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau2.barras));
    EXPECT_TRUE(c.saiCampoCodBar(p));
    EXPECT_TRUE(linha.valor("CARTEIRA").isNull());
    EXPECT_EQ(linha.valor("NOSSO_NUMERO").toString(), QStringLiteral("00765432"));
}

// The Bradesco own-layout file sends a Bradesco boleto's issuer agency and account as the payee's:
// only there, and only for a boleto of Bradesco, does the layout fill them.
TEST(CodBarEntradas, OnlyTheBradescoFileTakesTheIssuersAccountFromTheBarcode)
{
    const QString bar = codBarBoleto(QStringLiteral("237976540000010000" "3381" "09" "00000012345" "0123456" "0"));
    FonteCodBar fonte = RegistroItau().fonte();
    fonte.layout = [](const QVariant&, TipoLayoutCodBar t) {
        return t == TipoLayoutCodBar::LinhaDigitavel ? std::vector<CampoLayoutCodBar>{}
                                                     : std::vector<CampoLayoutCodBar>{
                                                           {QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("Agência cedente"), 20, 4, 1},
                                                           {QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("Conta do cedente"), 37, 7, 2}};
    };
    fonte.camposGrid = [](const QVariant&, TipoLayoutCodBar t) {
        return t == TipoLayoutCodBar::LinhaDigitavel
            ? std::vector<std::pair<QString, QString>>{}
            : std::vector<std::pair<QString, QString>>{{QStringLiteral("Agência cedente"), QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")},
                                                       {QStringLiteral("Conta do cedente"), QStringLiteral("CONTA_CORRENTE_FORNECEDOR")}};
    };
    fonte.leiautePagfor = [] { return QStringLiteral("CNAB 500"); };
    for (const int banco : {237, 1}) {
        SCOPED_TRACE(banco);
        LinhaMemoria linha;
        linhaDeBoletoItau(linha, banco, 3101.0);
        linha.valores["CODIGO_BANCO_FORNECEDOR"] = 237.0;
        linha.valores["CODIGO_AGENCIA_FORNECEDOR"] = 1000.0;
        TelaFalsa tela;
        ControleCodBarBoleto c(tela, linha, fonte);
        const PaginaBoletoCodBar& p = *c.paginaDaLinha();
        tela.setTexto(p.campoCodBar, bar);
        EXPECT_TRUE(c.saiCampoCodBar(p)) << tela.mensagens.join(QLatin1Char('|')).toStdString();
        const bool pagfor = banco == 237;
        EXPECT_EQ(linha.valor("CODIGO_AGENCIA_FORNECEDOR").toDouble(), pagfor ? 3381 : 1000);
        EXPECT_EQ(linha.valor("CONTA_CORRENTE_FORNECEDOR").toDouble(), pagfor ? 123456 : 300100);
        EXPECT_EQ(tela.linhasGrid.size(), pagfor ? 2u : 0u);
    }
}

// The save keeps what the barcode field shows when no exit took it: checked as leaving the field
// would, refused with the same message, nothing repeated by the exit that follows; a text refused
// for the boleto's bank goes in once the bank is corrected; a page the clerk does not see holds nothing.
TEST(CodBarGravacao, TheSaveKeepsWhatTheBoletoFieldShows)
{
    BoletoItauNaTela naTela(1, 31.0);
    auto& [linha, tela, registro, c] = naTela;
    const PaginaBoletoCodBar& p = naTela.pagina();
    EXPECT_FALSE(c.capturaPendente());
    EXPECT_TRUE(c.confirmaCaptura()) << "an empty field";

    tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau1.barras));
    EXPECT_TRUE(c.capturaPendente());
    EXPECT_TRUE(c.confirmaCaptura());
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), QString::fromLatin1(test::kItau1.barras));
    EXPECT_EQ(linha.valor("NOSSO_NUMERO").toString(), QStringLiteral("00012345"));
    EXPECT_FALSE(c.capturaPendente());
    linha.escritas.clear();
    EXPECT_TRUE(c.saiCampoCodBar(p));
    EXPECT_TRUE(c.confirmaCaptura());
    EXPECT_TRUE(linha.escritas.isEmpty()) << "the exit after the save, and a second save, repeat nothing";

    // A mistyped line: refused at the save, the row as it was, the focus on the field.
    QString errada = QString::fromLatin1(test::kItau2.linha);
    errada[36] = QLatin1Char('0');
    tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::LinhaDigitavel;
    tela.setTexto(p.campoCodBar, errada);
    EXPECT_FALSE(c.confirmaCaptura());
    EXPECT_EQ(tela.mensagens.size(), 1);
    EXPECT_EQ(tela.focos.last(), QString::fromLatin1(p.campoCodBar));
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), QString::fromLatin1(test::kItau1.barras));
    EXPECT_TRUE(c.capturaPendente());

    // Another bank's barcode under the wrong "Banco do Boleto", left: refused; the bank corrected,
    // the save takes the barcode the field still shows.
    tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::CodigoBarra;
    linha.valores["CODIGO_BANCO_FORNECEDOR"] = 1.0;
    tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau2.barras));
    tela.mensagens.clear();
    EXPECT_FALSE(c.saiCampoCodBar(p));
    ASSERT_EQ(tela.mensagens.size(), 1);
    EXPECT_TRUE(tela.mensagens[0].contains(QStringLiteral("Banco do Boleto"))) << tela.mensagens[0].toStdString();
    linha.valores["CODIGO_BANCO_FORNECEDOR"] = 341.0;
    EXPECT_TRUE(c.confirmaCaptura()) << tela.mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), QString::fromLatin1(test::kItau2.barras));

    // The text of a page the clerk does not see is none of the row's.
    tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kItau3.barras));
    tela.ocultos.insert(p.campoCodBar);
    EXPECT_FALSE(c.capturaPendente());
    EXPECT_TRUE(c.confirmaCaptura());
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), QString::fromLatin1(test::kItau2.barras));
}

TEST_F(CodBarControleTest, BanrisulAsksForTheSupplierBankFirst)
{
    linhaDoBanco(41, "31");
    linha.valores["CODIGO_BANCO_FORNECEDOR"] = 1.0;
    ControleCodBarBoleto c(tela, linha, registro.fonte());
    const PaginaBoletoCodBar& ban = *c.paginaDaLinha();
    tela.setTexto(ban.campoCodBar, codBarBoleto());
    EXPECT_FALSE(c.saiCampoCodBar(ban));
    EXPECT_EQ(tela.mensagens.last(), QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    EXPECT_EQ(tela.focos.last(), QStringLiteral("edtBanrisulBancoFornecedorTT"));
    tela.setTexto(ban.bancoFornecedorExigido, QStringLiteral("1"));
    EXPECT_TRUE(c.saiCampoCodBar(ban));
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), codBarBoleto());
}

// A bill on the Banco do Brasil page goes where segment O reads it, as the bills pages keep it.
TEST_F(CodBarControleTest, ABillOnTheBancoDoBrasilPageReachesItsColumn)
{
    linhaDoBanco(1, "11");
    ControleCodBarBoleto c(tela, linha, registro.fonte());
    const PaginaBoletoCodBar& p = *c.paginaDaLinha();
    tela.setTexto(p.campoCodBar, QString::fromLatin1(test::kConta10.barras));
    EXPECT_TRUE(c.saiCampoCodBar(p)) << tela.mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), QString::fromLatin1(test::kConta10.barras));
    EXPECT_EQ(linha.valor("LINHA_DIGITAVEL_BOLETO").toString(), QString::fromLatin1(test::kConta10.linha));
    EXPECT_EQ(registro.leituras, 0) << "a bill is no boleto of a layout";
}

TEST_F(CodBarControleTest, TheLayoutTypeFieldItsSearchAndTheGroup)
{
    linhaDoBanco(341, "30");
    linha.valores.erase("CODIGO_BANCO_FORNECEDOR");
    ControleCodBarBoleto c(tela, linha, registro.fonte());
    const PaginaBoletoCodBar& p = *c.paginaDaLinha();

    // Without a supplier bank: the message and its field, for the exit and for the search.
    EXPECT_FALSE(c.saiTipoCodBar(p));
    c.pesquisaTipoCodBar(p);
    EXPECT_EQ(tela.mensagens, (QStringList{QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"),
                                           QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!")}));
    EXPECT_EQ(tela.focos, (QStringList{QStringLiteral("dbtCodBancoFornItau"), QStringLiteral("dbtTipoCodBarItau"),
                                       QStringLiteral("dbtCodBancoFornItau")}));
    EXPECT_EQ(tela.grids, 0);

    // The search writes the chosen layout and runs the exit: its description and the grid.
    linha.valores["CODIGO_BANCO_FORNECEDOR"] = 341.0;
    linha.valores.erase("ID_TIPO_CODBAR");
    c.pesquisaTipoCodBar(p);
    EXPECT_EQ(linha.valor("ID_TIPO_CODBAR").toDouble(), 7.0);
    EXPECT_EQ(tela.texto(p.rotuloTipoCodBar), QStringLiteral("Cobrança Itaú"));
    EXPECT_EQ(tela.grids, 1);
    EXPECT_EQ(tela.linhasGrid.size(), 2u);

    // Variant A ignores a failing look-up; variant B lets it reach the error window.
    linha.valores["CODIGO_BANCO_FORNECEDOR"] = 666.0;
    EXPECT_TRUE(c.saiTipoCodBar(p));
    EXPECT_EQ(tela.texto(p.rotuloTipoCodBar), QStringLiteral("Cobrança Itaú"));
    linhaDoBanco(637, "30");
    linha.valores["CODIGO_BANCO_FORNECEDOR"] = 666.0;
    EXPECT_THROW(c.saiTipoCodBar(*c.paginaDaLinha()), Error);

    // The group's click: the caption, then the grid; the Bradesco own page runs its bank's exit.
    linhaDoBanco(341, "30");
    tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::LinhaDigitavel;
    const int grids = tela.grids;
    c.clicaGrupoTipoLayout(p);
    EXPECT_EQ(tela.texto(p.rotuloCodBar), QStringLiteral("Linha Digitável"));
    EXPECT_EQ(tela.grids, grids + 1);
    linhaDoBanco(237, "31");
    const PaginaBoletoCodBar& brd = *c.paginaDaLinha();
    c.clicaGrupoTipoLayout(brd);
    EXPECT_EQ(tela.saidasBanco, QStringList{QStringLiteral("edBanco")});
    EXPECT_EQ(tela.texto(brd.rotuloCodBar), QStringLiteral("Código de Barra"));
    linha.valores.erase("CODIGO_BANCO_FORNECEDOR");
    c.clicaGrupoTipoLayout(brd);
    EXPECT_EQ(tela.saidasBanco.size(), 1);
    EXPECT_EQ(tela.grids, grids + 2);
}

TEST_F(CodBarControleTest, AFailedSliceStillRebuildsTheGridAndGridEditsReachTheRow)
{
    // A modality the page does not check: the text goes to the slicing as it stands.
    linhaDoBanco(341, "99");
    linha.valores["CAMPO_LIVRE"] = QStringLiteral("antes");
    ControleCodBarBoleto c(tela, linha, registro.fonte());
    const PaginaBoletoCodBar& p = *c.paginaDaLinha();
    tela.setTexto(p.campoCodBar, QStringLiteral("34191"));
    c.enterCampoCodBar(p);
    ASSERT_EQ(tela.mensagens.size(), 1);
    EXPECT_TRUE(tela.mensagens[0].contains(QStringLiteral("até a posição 44")));
    EXPECT_EQ(tela.grids, 1);
    EXPECT_EQ(linha.valor("CAMPO_LIVRE").toString(), QStringLiteral("antes"));

    // Moving between the grid's lines writes the line left and the one reached.
    c.editaValorGrid(QStringLiteral("novo"));
    c.moveLinhaGrid(1);
    EXPECT_EQ(linha.valor("CAMPO_LIVRE").toString(), QStringLiteral("novo"));
    c.editaValorGrid(QStringLiteral("10,5"));
    c.saiValorGrid();
    EXPECT_EQ(linha.valor("VALOR_DOCUMENTO").toDouble(), 10.5);
    c.editaValorGrid(QStringLiteral("dez"));
    EXPECT_TRUE(c.SetaValorCampoBoleto(true).has_value());
    EXPECT_EQ(linha.valor("VALOR_DOCUMENTO").toDouble(), 10.5);

    // Another row without a layout: the grid empties and writes nothing back.
    linha.valores.erase("ID_TIPO_CODBAR");
    c.MontaGridCamposBoleto();
    EXPECT_TRUE(tela.linhasGrid.empty());
    linha.escritas.clear();
    EXPECT_FALSE(c.SetaValorCampoBoleto(true).has_value());
    EXPECT_TRUE(linha.escritas.isEmpty());
}

const QString kRestoConta = QStringLiteral("00000012345") + QStringLiteral("0012") + QStringLiteral("20260315") + QStringLiteral("12345678901234567");

// The same on a bills page, in either layout type: the barcode, or the four blocks; a typed line
// begun but not whole is refused at the save, the focus on its first empty block.
TEST_F(CodBarControleTest, TheSaveKeepsWhatABillPageShows)
{
    linhaDoBanco(756, "11");
    registro.leiaute = QStringLiteral("CNAB 240");
    ControleCodBarConta c(tela, linha, registro.fonte());
    ASSERT_NE(c.paginaDaLinha(), nullptr);
    const PaginaContaCodBar& p = *c.paginaDaLinha();
    const QString bar = codBarConta(QLatin1Char('1'), QLatin1Char('6'), kRestoConta);

    tela.setTexto(p.campoCodBar, bar);
    EXPECT_TRUE(c.capturaPendente());
    EXPECT_TRUE(c.confirmaCaptura());
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), bar);
    EXPECT_EQ(linha.valor("VALOR").toDouble(), 123.45);
    EXPECT_FALSE(c.capturaPendente());

    // The typed line: three blocks of another bill, then the fourth.
    const QString outra = codBarConta(QLatin1Char('1'), QLatin1Char('6'), QStringLiteral("0000000987600010000000000000000000000000"));
    tela.setTexto(p.campoCodBar, outra);
    ASSERT_TRUE(c.saiCampoCodBar(p));
    std::array<QString, 4> outros;
    for (int i = 0; i < 4; ++i)
        outros[size_t(i)] = tela.texto(p.blocos[size_t(i)]);
    tela.setTexto(p.campoCodBar, bar);
    ASSERT_TRUE(c.saiCampoCodBar(p));
    tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::LinhaDigitavel;
    for (int i = 0; i < 3; ++i)
        tela.setTexto(p.blocos[size_t(i)], outros[size_t(i)]);
    tela.setTexto(p.blocos[3], QString());
    EXPECT_TRUE(c.capturaPendente());
    EXPECT_FALSE(c.confirmaCaptura());
    ASSERT_FALSE(tela.mensagens.isEmpty());
    EXPECT_EQ(tela.mensagens.last(), MensagemLinhaIncompleta().texto);
    EXPECT_EQ(tela.focos.last(), QString::fromLatin1(p.blocos[3]));
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), bar);
    tela.setTexto(p.blocos[3], outros[3]);
    EXPECT_TRUE(c.confirmaCaptura()) << tela.mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), outra);
    EXPECT_EQ(linha.valor("VALOR").toDouble(), 98.76);
    EXPECT_FALSE(c.capturaPendente());

    // A wrong block digit is refused with the exit's own message.
    QString errado = outros[1];
    errado[11] = QChar(u'0' + (errado[11].digitValue() + 1) % 10);
    tela.setTexto(p.blocos[1], errado);
    tela.mensagens.clear();
    EXPECT_FALSE(c.confirmaCaptura());
    ASSERT_EQ(tela.mensagens.size(), 1);
    EXPECT_EQ(tela.focos.last(), QString::fromLatin1(p.blocos[1]));
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), outra);

    tela.ocultos.insert(p.campoCodBar);
    EXPECT_FALSE(c.capturaPendente());
    EXPECT_TRUE(c.confirmaCaptura());
}

TEST_F(CodBarControleTest, BillPagesFillTheBlocksOrTheBarcodeAndFocusPerBank)
{
    linhaDoBanco(41, "11");
    ControleCodBarConta c(tela, linha, registro.fonte());
    const PaginaContaCodBar& p = *c.paginaDaLinha();
    ASSERT_EQ(p.banco, 41);
    const QString bar = codBarConta(QLatin1Char('1'), QLatin1Char('6'), kRestoConta);

    tela.setTexto(p.campoCodBar, bar);
    EXPECT_TRUE(c.saiCampoCodBar(p));
    EXPECT_EQ(linha.valor("VALOR").toDouble(), 123.45);
    EXPECT_EQ(linha.valor("DATA_VENCIMENTO_BOLETO").toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(linha.valor("LINHA_DIGITAVEL_BOLETO").toString().size(), 48);
    EXPECT_EQ(tela.texto(p.blocos[2]).size(), 12);
    EXPECT_TRUE(tela.leitura[p.vencimento]);

    // The blocks typed: block 2 left before block 1 is complete focuses the barcode on Banrisul.
    tela.grupos[p.grupoTipoLayout] = TipoLayoutCodBar::LinhaDigitavel;
    c.clicaGrupoTipoLayout(p);
    EXPECT_TRUE(tela.leitura[p.campoCodBar]);
    EXPECT_FALSE(tela.leitura[p.blocos[0]]);
    const QString bloco1 = tela.texto(p.blocos[0]);
    tela.setTexto(p.blocos[0], bloco1.left(5));
    EXPECT_FALSE(c.saiBloco(p, 1));
    EXPECT_EQ(tela.focos.last(), QString::fromLatin1(p.campoCodBar));
    tela.setTexto(p.blocos[0], bloco1);
    linha.escritas.clear();
    EXPECT_TRUE(c.saiBloco(p, 3));
    EXPECT_EQ(linha.escritas.first(), QStringLiteral("CODIGO_BARRA_BOLETO"));
    EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), bar);

    // The clear buttons.
    c.limpaLinhaDigitavel(p);
    EXPECT_TRUE(tela.texto(p.blocos[3]).isEmpty());
    EXPECT_TRUE(linha.valor("LINHA_DIGITAVEL_BOLETO").isNull());
    c.limpaCodBar(p);
    EXPECT_TRUE(linha.valor("CODIGO_BARRA_BOLETO").isNull());
    EXPECT_EQ(tela.focos.last(), QString::fromLatin1(p.campoCodBar));
    EXPECT_EQ(c.paginaDaLinha()->banco, 41);
    linhaDoBanco(1, "11");
    EXPECT_EQ(c.paginaDaLinha(), nullptr);
}

// ---- the serial reader, end to end

bool espera(const std::function<bool()>& pronto)
{
    for (int i = 0; i < 50 && !pronto(); ++i)
        QTest::qWait(20);
    return pronto();
}

class LeitorCodBarTest : public test::BancoTest {
protected:
    void SetUp() override
    {
        BancoTest::SetUp();
        qputenv("ClientName", "ESTACAO-CODBAR");
        sql(QStringLiteral("SELECT set_config('korvo.empresa', '1', false);"
                           "DELETE FROM korvo_pcp.parametro_balanca WHERE estacao = 'ESTACAO-CODBAR'"));
    }
    void TearDown() override
    {
        qunsetenv("ClientName");
        sql(QStringLiteral("SELECT set_config('korvo.empresa', '', false)"));
        BancoTest::TearDown();
    }
    static void parametro(const QString& porta)
    {
        db::Query q;
        q.setSQL(QStringLiteral("INSERT INTO korvo_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, bits_segundos_leitor,"
                                " bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)"
                                " VALUES (1, 'ESTACAO-CODBAR', :porta, 19200, 8, 1, 'Nenhum', 'Nenhum')"));
        q.ParamByName(QStringLiteral("porta")).setAsString(porta);
        q.ExecSQL();
    }

    TelaFalsa tela;
    LinhaMemoria linha;
};

TEST_F(LeitorCodBarTest, TheStationsRowOpensTheReaderAndALineLandsInTheRowsPage)
{
    test::ParPty pty;
    parametro(pty.dispositivo());
    serial::LeitorSerial leitor(serial::PadraoLeitorCodBar());
    bool temLinha = false;
    ControleLeitorCodBar c(tela, linha, leitor, [&] { return temLinha; });
    EXPECT_EQ(tela.texto("lblCodBarraSafra"), QStringLiteral("Leitor CodBar desativado"));

    c.ConfiguraLeitorCodBar();
    ASSERT_TRUE(leitor.aberta()) << tela.mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tela.mensagens.isEmpty());
    EXPECT_EQ(leitor.configuracao().velocidade, 19200);
    for (const QString& r : ControleLeitorCodBar::rotulosLeitor())
        EXPECT_EQ(tela.texto(r.toLatin1().constData()), QStringLiteral("Leitor CodBar ativado")) << r.toStdString();

    // Before the editor has a row the reading goes nowhere.
    pty.envia("111\r\n");
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tela.mensagens.isEmpty());

    temLinha = true;
    linha.valores["CODIGO_BANCO_MODALIDADE"] = 33.0;
    linha.valores["MODALIDADE_PAGAMENTO"] = QStringLiteral("30");
    const QString bar = codBarBoleto();
    pty.envia((QStringLiteral("  ") + bar.left(20)).toLatin1());
    pty.envia((bar.mid(20) + QStringLiteral("\r\n")).toLatin1());
    ASSERT_TRUE(espera([&] { return !tela.texto("edtCodBarSantander").isEmpty(); }));
    EXPECT_EQ(tela.texto("edtCodBarSantander"), bar);
    // The reading only fills the field; Enter slices it.
    {
        RegistroFalso registro;
        linha.valores["ID_TIPO_CODBAR"] = 7.0;
        linha.valores["CODIGO_BANCO_FORNECEDOR"] = 1.0;
        ControleCodBarBoleto boletos(tela, linha, registro.fonte());
        EXPECT_TRUE(linha.escritas.isEmpty());
        boletos.enterCampoCodBar(*boletos.paginaDaLinha());
        EXPECT_EQ(linha.valor("CAMPO_LIVRE").toString(), bar.mid(19));
    }

    // A bill reading on the Santander row lands on its bill page; an empty bank gets its message.
    linha.valores["MODALIDADE_PAGAMENTO"] = QStringLiteral("11");
    pty.envia("846\r\n");
    ASSERT_TRUE(espera([&] { return !tela.texto("edtCodBarraSantanderCtaTriComCodigoBarra").isEmpty(); }));
    linha.valores.erase("CODIGO_BANCO_MODALIDADE");
    pty.envia("999\r\n");
    ASSERT_TRUE(espera([&] { return !tela.mensagens.isEmpty(); }));
    EXPECT_EQ(tela.mensagens, QStringList{MensagemLeitorSemBanco().texto});

    // Every showing closes and reopens; without a row the port stays closed, without a word.
    sql(QStringLiteral("DELETE FROM korvo_pcp.parametro_balanca WHERE estacao = 'ESTACAO-CODBAR'"));
    c.ConfiguraLeitorCodBar();
    EXPECT_FALSE(leitor.aberta());
    EXPECT_EQ(tela.mensagens.size(), 1);
    EXPECT_EQ(tela.texto("lblCodBarBrd"), QStringLiteral("Leitor CodBar desativado"));
}

TEST_F(LeitorCodBarTest, APortThatDoesNotOpenIsSaidOnceAndLeitorReportsItToo)
{
    parametro(QStringLiteral("/dev/nao-ha-leitor"));
    serial::LeitorSerial leitor(serial::PadraoLeitorCodBar());
    ControleLeitorCodBar c(tela, linha, leitor, [] { return true; });
    c.ConfiguraLeitorCodBar();
    EXPECT_FALSE(leitor.aberta());
    // The box says which device and why.
    ASSERT_EQ(tela.mensagens.size(), 1);
    EXPECT_TRUE(tela.mensagens[0].startsWith(MensagemLeitorNaoAbre().texto + QStringLiteral("\n\nPorta serial /dev/nao-ha-leitor: ")))
        << tela.mensagens[0].toStdString();
    EXPECT_TRUE(tela.mensagens[0].contains(QStringLiteral("não existe"))) << tela.mensagens[0].toStdString();

    // "&Leitor": the user's device opens; one that does not gets the same message.
    test::ParPty pty;
    c.B_LeitorClick([&](const serial::ConfiguracaoSerial& atual) -> std::optional<serial::ConfiguracaoSerial> {
        serial::ConfiguracaoSerial n = atual;
        n.porta = pty.dispositivo();
        return n;
    });
    EXPECT_TRUE(leitor.aberta());
    EXPECT_EQ(tela.mensagens.size(), 1);
    c.B_LeitorClick([&](const serial::ConfiguracaoSerial& atual) -> std::optional<serial::ConfiguracaoSerial> {
        serial::ConfiguracaoSerial n = atual;
        n.bitsParada = serial::BitsParada::UmEMeio;
        return n;
    });
    EXPECT_FALSE(leitor.aberta());
    EXPECT_EQ(tela.mensagens.size(), 2);
    EXPECT_TRUE(tela.mensagens.last().startsWith(MensagemLeitorNaoAbre().texto)) << tela.mensagens.last().toStdString();
    EXPECT_TRUE(tela.mensagens.last().contains(QStringLiteral("1,5 bit de parada"))) << tela.mensagens.last().toStdString();
}

} // namespace
} // namespace korvo::payables
