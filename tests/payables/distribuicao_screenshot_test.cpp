// Pictures of the "Distribuição Financeira" tab, the cost line dialog and the installment window on
// demo titles, under build/screenshots.
#include "distribuicao_fixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace korvo::payables {
namespace {

using test::descarta;
using test::distribuicao;
using test::DistribuicaoTest;
using test::Editor;
using test::onModal;
using test::screenshot;

// One test takes the pictures in two passes over title 3001, first with the chart of accounts as
// the demo has it and then with the unified one. Besides saving images it checks the captions that
// differ between the two.
TEST_F(DistribuicaoTest, ScreenshotsOfTheDistribution)
{
    Editor e;
    e.altera(3001, [&](TF_Titulo_Pagar_Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        EXPECT_EQ(a.Q_Custo_Titulo_Pagar.RecordCount(), 2);
        EXPECT_EQ(a.GridModel_Custo->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Empenho"));
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_distribuicao.png"));

        // The handler is registered before the click that opens the dialog, and it ends with
        // B_Sair so that the click can return.
        onModal<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& c) {
            EXPECT_FALSE(c.Panel_Historico->isHidden());
            screenshot(c, QStringLiteral("tf_titulo_pagar_detalhe_custo.png"));
            c.B_Sair->click();
        });
        a.b_modifica->click();

        onModal<TF_GerarParcelasContasPagar>([&](TF_GerarParcelasContasPagar& p) {
            screenshot(p, QStringLiteral("tf_gerarparcelascontaspagar.png"));
            // The same window is pictured twice, so forecast and fixed-date mode are switched on
            // only after the first image is saved.
            p.setPrevisao(true);
            p.setModoPrazo(ModoPrazo::DataFixa);
            screenshot(p, QStringLiteral("tf_gerarparcelascontaspagar_previsao.png"));
            p.B_Sair->click();
        });
        d.b_parcela->click();
        descarta(d);
    });

    // The setting changes between the two editors. The second one opens the title afterwards, and
    // column 2 is then headed "Conta Contábil" instead of "Empenho".
    sql(QStringLiteral("UPDATE korvo.config_korvo SET plano_contas_unificado = 1"));
    Editor unificado;
    unificado.altera(3001, [&](TF_Titulo_Pagar_Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        EXPECT_FALSE(a.Panel_TabelaContabil->isHidden());
        EXPECT_EQ(a.GridModel_Custo->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Conta Contábil"));
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_distribuicao_unificado.png"));
        onModal<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& c) {
            EXPECT_EQ(c.Label_Empenho->text(), QStringLiteral("Conta Contábil"));
            screenshot(c, QStringLiteral("tf_titulo_pagar_detalhe_custo_unificado.png"));
            c.B_Sair->click();
        });
        a.b_modifica->click();
        descarta(d);
    });
    // Checked once for both passes; on failure the collected texts are printed.
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

} // namespace
} // namespace korvo::payables
