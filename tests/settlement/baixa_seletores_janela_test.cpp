// The pickers of the settlement dialog and the credit's detail on the demo data, each shown whole:
// the open advances of Distribuidora Ponte Alta, the receivables of its entity ticked and added,
// its pending credit identified against one of its titles.
#include "forms/support.h"
#include "host/dbroutines.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/baixa_seletores_janela.h"
#include "settlement/identificacao_credito_janela.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

QString bancoDemo()
{
    static const QString info = test::freshDemoDatabase();
    return info;
}

class SeletoresDemo : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    test::CapturedErrors erros;

    void SetUp() override
    {
        test::bindSharedDatabase(bancoDemo());
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    }
};

TEST_F(SeletoresDemo, TheAdvanceChoiceShownWhole)
{
    ListaAdiantamentos lista;
    lista.abreEscolha(1, QStringLiteral("44.010.001/0001-44"));
    lista.CompensacaoDeAdiantamentos = true;
    ASSERT_EQ(lista.Q_TitulosAdiantamento.RecordCount(), 1);
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa_Adiantamento>([&](TF_Pagamento_Titulo_Novo_Baixa_Adiantamento& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Titulos de Adiantamento"));
        EXPECT_TRUE(w.grdAdiantamentos->isVisible() && !w.DBGrid1->isVisible());
        EXPECT_TRUE(w.btnAdicionar->isVisible() && !w.b_detalhes->isVisible());
        test::screenshot(w, QStringLiteral("tf_pagamento_titulo_novo_baixa_adiantamento.png"));
        w.btnAdicionar->click();
    });
    EXPECT_EQ(SeletoresJanela().mostra(lista, nullptr), mrOk);
    EXPECT_EQ(lista.Q_TitulosAdiantamento.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("ADT-4403"));
}

TEST_F(SeletoresDemo, TheReceivablesTickedAndAdded)
{
    ExcluiClausulaIn(7);
    SeletorCompensacao seletor;
    seletor.abre(4401, 1, 1);
    ASSERT_EQ(seletor.Q_Titulo_Compensacao.RecordCount(), 2);
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao>([&](TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Adicionar Títulos a Receber"));
        w.b_MarcarTodos->click();
        test::screenshot(w, QStringLiteral("tf_pagamento_titulo_novo_baixa_titulos_compensacao.png"));
        w.btnAdiciona->click();
    });
    EXPECT_EQ(SeletoresJanela().mostra(seletor, nullptr), mrOk);
    EXPECT_TRUE(seletor.InseriuCompensacao);
    db::Query q;
    q.setSQL(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 7"));
    q.Open();
    EXPECT_EQ(q.FieldAt(0).AsInteger(), 2);
    ExcluiClausulaIn(7);
    EXPECT_TRUE(erros.messages.isEmpty()) << erros.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(SeletoresDemo, TheCreditIdentifiedAgainstATitle)
{
    IdentificacaoCredito credito(4401);
    credito.abre();
    test::onModal<TF_IdentificacaoCreditoPagarDetalhe>([&](TF_IdentificacaoCreditoPagarDetalhe& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Detalhes Crédito Fornecedor"));
        w.edPesquisa->setText(QStringLiteral("4402"));
        EXPECT_TRUE(w.b_baixar->isEnabled());
        w.b_baixar->click();
        EXPECT_EQ(w.credito.Q_Titulo.RecordCount(), 0) << "250,00 would pass the credit of 180,00";
        w.edPesquisa->setText(QStringLiteral("4404"));
        w.b_baixar->click();
        EXPECT_EQ(w.credito.Q_Titulo.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(w.credito.VALOR_PENDENTE(), 0);
        test::screenshot(w, QStringLiteral("tf_identificacaocreditopagardetalhe.png"));
        w.B_Sair->click();
    });
    SeletoresJanela().mostra(credito, nullptr);
    EXPECT_TRUE(erros.messages.isEmpty()) << erros.messages.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace korvo::settlement
