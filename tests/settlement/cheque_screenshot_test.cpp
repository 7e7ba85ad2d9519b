// Pictures of the cheque printing window and its dialogs on the demo data, under build/screenshots;
// every caption and column must be readable.
#include "cheque_fixture.h"

#include "settlement/recibo_cheque.h"

#include <QRadioButton>
#include <QToolButton>

using namespace korvo::settlement;

namespace korvo::test {
namespace {

TEST_F(ChequeTest, ScreenshotsOfTheWindowAndItsDialogs)
{
    auto& w = abre();
    activate(w);
    // The demo's Banco do Brasil account: its unnumbered cheques and the next number.
    w.SpinEdit1->setValue(1);
    w.SpinEdit1Exit();
    w.b_executaClick();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Impressão dos Cheques"));
    EXPECT_EQ(w.Edit4->text(), QStringLiteral("Banco do Brasil"));
    EXPECT_EQ(w.Lista().size(), 4u);
    EXPECT_EQ(w.SpinEdit3->value(), 850125);
    screenshot(w, QStringLiteral("tf_impressao_cheque_verosta.png"));

    onModal<TF_Impressao_Cheque_Adiciona_Verosta>([](TF_Impressao_Cheque_Adiciona_Verosta& a) {
        a.Radio_Impressos->setChecked(true);
        a.DateEdit1->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
        a.DateEdit2->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        a.b_executaClick();
        EXPECT_EQ(a.Consulta()->RecordCount(), 2);
        screenshot(a, QStringLiteral("tf_impressao_cheque_adiciona_verosta.png"));
        a.b_cancelaClick();
    });
    w.b_adicionaClick();

    onModal<TF_Impressao_Cheque_Modifica_Verosta>([](TF_Impressao_Cheque_Modifica_Verosta& m) {
        screenshot(m, QStringLiteral("tf_impressao_cheque_modifica_verosta.png"));
        m.B_Cancela->click();
    });
    w.b_modificaClick();

    TF_Impressao_Cheque_Verosta_Numero numero(&w);
    numero.show();
    screenshot(numero, QStringLiteral("tf_impressao_cheque_verosta_numero.png"));

    w.B_selecionarClick();
    EXPECT_EQ(w.MovimentosSelecionados().size(), 4);
    onModal<TF_Relatorio_Recibo>([](TF_Relatorio_Recibo& r) {
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Impressão de Recibos"));
        screenshot(r, QStringLiteral("tf_relatorio_recibo.png"));
        r.B_Sair->click();
    });
    w.SpeedButton2Click();
}

} // namespace
} // namespace korvo::test
