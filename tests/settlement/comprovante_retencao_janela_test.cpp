// The settlement dialog of country 5860 on the demo data: the retention panel with the company's
// number mask and the total, the picture shows it whole, "&OK" posts and prints the receipt.
#include "baixa_janela_fixture.h"
#include "payables/lista_titulos/recibo_titulo_pagar.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "settlement/dialogo_baixa/comprovante_retencao.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h"
#include "settlement/servicos/servico.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

using test::pagamento::PreviaGravada;

// Replaces the printer in these tests: the report is built, and just the job's name is kept for
// comparison.
struct SaidaGravada : SaidaComprovante {
    QStringList trabalhos;
    void imprime(report::Report& r, const QString& nome) override
    {
        // The result is dropped, but building it here runs the report's own code on the posted
        // row, so a receipt that can't be built fails the test.
        r.prepare();
        trabalhos << nome;
    }
};

class RetencaoDemo : public test::pagamento::DemoJanela {
public:
    SaidaGravada saida;
    // Declared after saida, so it is destroyed first and never outlives the object it points to.
    ServicoInstalado<SaidaComprovante> s{&saida};
    PreviaGravada previa;
    payables::SaidaRecibo* previaAnterior = nullptr;

    void SetUp() override
    {
        // Static, so the demo database is built once per process and later tests bind to the same
        // one.
        static const QString info = test::freshDemoDatabase();
        test::bindSharedDatabase(info);
        // The country is stored in that shared database, which is why TearDown has to put NULL
        // back.
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1);"
                                                        "UPDATE korvo.config_korvo SET codigo_pais_empresa = 5860"));
        // The earlier output is kept for TearDown to restore; otherwise the global pointer would
        // still lead to previa after the fixture is gone.
        previaAnterior = payables::defineSaidaRecibo(&previa);
    }
    void TearDown() override
    {
        payables::defineSaidaRecibo(previaAnterior);
        db::Database::dataBase().execRaw(QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL"));
    }
};

TEST_F(RetencaoDemo, ThePanelOfTwoDemoTitlesShownWholeThenPostedAndPrinted)
{
    PagamentoTitulo p;
    ASSERT_NO_FATAL_FAILURE(test::pagamento::marcaDoisDemo(p));
    p.tela.tipoBaixa = QStringLiteral("BCO");
    bool visto = false;
    // Registered before baixar, which opens the dialog modally and does not return until the
    // script has closed it.
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            ASSERT_TRUE(d.pnlComprovanteRetencao->isVisible());
            EXPECT_EQ(d.dbComprovanteRetencao->inputMask(), QStringLiteral("999-999-9999999;_"));
            EXPECT_EQ(d.lblSigla->text(), QStringLiteral("R$"));
            EXPECT_EQ(d.lblTotalRetencao->text(), d.baixa.comprovante.lblTotalRetencao);
            EXPECT_GT(d.baixa.comprovante.total, 0);
            d.dbComprovanteRetencao->setFocus();
            d.dbComprovanteRetencao->home(false);
            // Digits alone are typed and the mask supplies the hyphens: 0010010000123 becomes
            // 001-001-0000123, the value read back from the table below.
            QTest::keyClicks(d.dbComprovanteRetencao, QStringLiteral("0010010000123"));
            QTest::keyClick(d.dbComprovanteRetencao, Qt::Key_Tab);
            test::screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_baixa_retencao.png"));
            d.dbDocumento->setFocus();
            d.dbDocumento->selectAll();
            QTest::keyClicks(d.dbDocumento, QStringLiteral("4545"));
            d.B_OK->click();
        },
        &visto);
    test::pagamento::baixar(p);
    // Without this check, a dialog that never opened would skip the expectations in the script
    // unnoticed.
    EXPECT_TRUE(visto);
    EXPECT_EQ(v(QStringLiteral("SELECT numero_comprovante_retencao || '|' || situacao FROM korvo_fis.comprovante_retencao_iva")),
              QStringLiteral("001-001-0000123|I"))
        << dlg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saida.trabalhos, QStringList{QStringLiteral("Comprobante de retención")});
    EXPECT_EQ(previa.previas, 1) << "the payment receipt too: the demo asks for it";
}

} // namespace
} // namespace korvo::settlement
