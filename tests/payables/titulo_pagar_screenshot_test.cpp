// Pictures of the payable-title editor on demo titles, under build/screenshots.
#include "titulo_fixture.h"

#include "payables/lista_titulos/titulo_pagar.h"
#include "payables/lista_titulos/titulo_pagar_datapagamento.h"

#include <QCheckBox>

#include <QTabBar>

namespace korvo::payables {
namespace {

using test::Editor;
using test::TituloTest;
using test::screenshot;

// Every tab's caption shows whole: the tab bar needs no scrolling.
void abasInteiras(TF_Titulo_Pagar_Detalhe& d)
{
    // The size hint is the width the bar asks for with its captions side by side, so at most the
    // page control's width means none is cut or scrolled.
    EXPECT_LE(d.PageControl1->tabBar()->sizeHint().width(), d.PageControl1->width());
}

TEST_F(TituloTest, ScreenshotsOfTheEditor)
{
    Editor e;
    QStringList abas;
    // The callback gets the open editor and ends on B_Sair, which leaves it before the next title
    // is opened.
    e.altera(3010, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Título Pagar Detalhe"));
        abasInteiras(d);
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_documento.png"));
        d.PageControl1->setCurrentWidget(d.TabSheet_Favorecido);
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_favorecido.png"));
        d.PageControl1->setCurrentWidget(d.TabSheet_HistoricoAprovacao);
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_historico_aprovacao.png"));
        // Hidden tabs are skipped and the rest are taken in bar order, so the comparison below
        // fixes both which captions show and their order. The list lives outside the callback to
        // outlast the editor.
        for (int i = 0; i < d.PageControl1->count(); ++i)
            if (d.PageControl1->isTabVisible(i))
                abas << d.PageControl1->tabText(i);
        d.B_Sair->click();
    });
    EXPECT_EQ(abas, (QStringList{"Documento", "Distribuição Financeira", "Favorecido", "Modalidade Pagamento",
                                 "Histórico Pagamento", "Ocorrências", "Anexos", "Hist. Cancelamento Baixa",
                                 "Histórico Aprovação"}));
    e.altera(3022, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_Favorecido);
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_favorecido_3022.png"));
        d.B_Sair->click();
    });
    e.novo([&](TF_Titulo_Pagar_Detalhe& d) {
        abasInteiras(d);
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_novo.png"));
        // Cancel drops the unsaved title first, so B_Sair leaves with no edit pending.
        d.Q_TituloPagar().Cancel();
        d.B_Sair->click();
    });
    e.visualiza(3012, [&](TF_Titulo_Pagar_Detalhe& d) {
        abasInteiras(d);
        screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_visualiza.png"));
        d.B_Sair->click();
    });
    // One check at the end covers all four openings.
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(TituloTest, ScreenshotOfTheBrowse)
{
    TF_Titulo_Pagar b;
    b.show();
    // Settled and overdue titles join the open ones the browse lists by itself.
    b.CheckBox2->setChecked(true);
    b.CheckBox3->setChecked(true);
    b.B_Pesquisa->click();
    // An ASSERT, so that no picture is taken of a nearly empty grid.
    ASSERT_GT(b.Q_Lista.RecordCount(), 10);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Título a Pagar"));
    EXPECT_FALSE(b.B_Recibo->isHidden());   // the demo sets Recibo_Titulo_Pagar
    screenshot(b, QStringLiteral("tf_titulo_pagar.png"));
    b.hide();
    TF_Titulo_Pagar_DataPagamento d;
    // A fixed date keeps the picture the same from one run to the next.
    d.setDataPagamento(QDate(2026, 12, 9));
    d.show();
    screenshot(d, QStringLiteral("tf_titulo_pagar_datapagamento.png"));
    d.hide();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

} // namespace
} // namespace korvo::payables
