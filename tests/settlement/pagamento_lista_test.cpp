// The open-title list of the payment window: its start-up, which titles it offers, its fragments,
// computed columns and totals, the search criteria, the titles added by key or reference, the
// settlement type and the marks.
#include "pagamento_fixture.h"
#include "settlement/abertura_titulo.h"

#include <set>

namespace korvo::test::pagamento {
namespace {

using settlement::PagamentoTitulo;

TEST_F(Janela, StartUpOnTheCurrentCompany)
{
    struct Caso {
        int utilizaLocal;
        bool localVisivel;
        int altura;
        qint64 empresaFiltro;
    };
    for (const Caso c : {Caso{0, true, 38, 0}, Caso{1, false, 15, 1}}) {
        SCOPED_TRACE(c.utilizaLocal);
        sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_empresa_local_cc = %1 WHERE codigo_empresa = 1").arg(c.utilizaLocal));
        novaJanela();
        EXPECT_EQ(p->estado.V_UtilizaEmpresaLocalConformeContaCorrente, c.utilizaLocal);
        EXPECT_EQ(p->tela.localVisivel, c.localVisivel);
        EXPECT_EQ(p->tela.alturaPainelLocal, c.altura);
        EXPECT_EQ(p->codigoLocal(), 1);
        EXPECT_EQ(p->codigoEmpresaFiltro(), c.empresaFiltro);
        EXPECT_EQ(p->estado.empresa, 1);
        EXPECT_EQ(p->estado.permite_cancelar, 1);
        EXPECT_EQ(p->tela.criterio, settlement::Chave);
        EXPECT_EQ(p->tela.captionNacional, QStringLiteral("Valor Total (R$) "));
        EXPECT_EQ(p->tela.captionEstrangeira1, QStringLiteral("Valor Total (US$) "));
        EXPECT_TRUE(p->tela.totalEstrangeiraVisivel);
    }
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_empresa_local_cc = NULL"));
    EXPECT_EQ(p->Q_Empresa.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(), QStringLiteral("( 01) Korvo"));
}

TEST_F(Janela, StartUpWithoutUserRowNorForeignCurrency)
{
    sql(QStringLiteral("UPDATE korvo_rh.funcionario SET username = 'OUTRO'; UPDATE korvo.config_korvo SET moeda_estrangeira1 = NULL;"
                       "INSERT INTO korvo_fin.temp_moeda_liquidacao (chave, moeda) VALUES (77, 1)"));
    novaJanela();
    sql(QStringLiteral("UPDATE korvo_rh.funcionario SET username = upper(current_user); UPDATE korvo.config_korvo SET moeda_estrangeira1 = 2"));
    EXPECT_EQ(p->estado.permite_cancelar, 0);
    EXPECT_FALSE(p->tela.totalEstrangeiraVisivel);
    EXPECT_EQ(p->tela.alturaTotais, 25);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_moeda_liquidacao")), QStringLiteral("0")) << "emptied at show";
}

// Which titles the list offers, one table of titles under the same filters: company 0 (every one),
// local company 1, every currency, the base date.
TEST_F(Janela, ListConditionsAsOneTableOfTitles)
{
    sql(QStringLiteral("INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Alheia') ON CONFLICT DO NOTHING;"
                       "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, tipo) VALUES"
                       " (901, 1, 'E'), (902, 1, 'E'), (903, 1, 'C')"));
    struct Caso {
        const char* que;
        Titulo t;
        QString item;        // its electronic-payment items, "payment:answer" separated by ","
        bool listado;
    };
    const Caso casos[] = {
        {"aprovado e aberto", {}, {}, true},
        {"aprovação pendente", {.situacao = QStringLiteral("N")}, {}, false},
        {"visado, não aprovado", {.situacao = QStringLiteral("V")}, {}, false},
        {"liquidado", {.extra = QStringLiteral("data_baixa = DATE '2026-12-10'")}, {}, false},
        {"da filial, empresa permitida", {.empresa = 2}, {}, true},
        {"de empresa não permitida", {.empresa = 3}, {}, false},
        {"de outro local", {.local = 2}, {}, false},
        {"espécie não concedida", {.especie = 3}, {}, false},
        {"em dólar", {.indice = 2}, {}, true},
        {"item sem retorno, nada em carteira", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:"), false},
        {"item sem retorno, saldo em carteira", {}, QStringLiteral("901:"), true},
        {"item confirmado, nada em carteira", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:O"), false},
        {"rejeitado no último pagamento", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:O,902:R"), true},
        {"rejeitado num pagamento anterior", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:R,902:"), false},
        {"só numa liberação", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("903:"), true},
    };
    std::vector<qint64> chaves;
    for (const Caso& c : casos) {
        const qint64 id = titulo(c.t);
        for (const QString& item : c.item.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList partes = item.split(QLatin1Char(':'));
            sql(QStringLiteral("INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar, retorno)"
                               " VALUES (%1, %2, NULLIF('%3', ''))").arg(partes[0]).arg(id).arg(partes[1]));
        }
        chaves.push_back(id);
    }
    listaPeriodo();
    const QList<qint64> l = listados();
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(l.contains(chaves[i]), casos[i].listado) << casos[i].que;
    EXPECT_TRUE(p->tela.baixarHabilitado);
    EXPECT_TRUE(p->tela.detalhesHabilitado);
    EXPECT_EQ(mensagens(), QStringList());
}

} // namespace
} // namespace korvo::test::pagamento
