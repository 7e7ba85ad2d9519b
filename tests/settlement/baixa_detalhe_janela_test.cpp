// The payment-line editor's window on the demo data: a write-off of a demo title typed in it and
// posted by the payment window, and a title added to a settlement in preparation through its
// criterion strip; each window's picture shows it whole.
#include "baixa_janela_fixture.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "settlement/editor_linha/baixa_detalhe.h"
#include "settlement/editor_linha/baixa_detalhe_janela.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/servicos/servico.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

using test::pagamento::baixar;
using test::pagamento::digita;
using test::pagamento::listaDemo;

// The static local builds the database on the first call, so the tests here share one demo
// database and what one posts stays for the next. They work on separate titles for that reason:
// 4001 in the first, 4006 and 4003 in the second.
QString bancoDemo()
{
    static const QString info = test::freshDemoDatabase();
    return info;
}

class DetalheDemo : public test::pagamento::DemoJanela {
public:
    test::pagamento::ReciboFalso recibo;
    // Holds a pointer to recibo, so it must be declared after it: members are destroyed in reverse
    // order and the installation ends before the object goes.
    ServicoInstalado<ReciboPagamento> r{&recibo};

    void SetUp() override
    {
        test::bindSharedDatabase(bancoDemo());
        // Runs on the database bound just above, so the two steps cannot change places.
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    }
};

TEST_F(DetalheDemo, AWriteOffTypedInTheEditorIsPosted)
{
    PagamentoTitulo p;
    listaDemo(p);
    // Makes 4001 the current title before baixar(p) runs; the key is passed as a double, as Locate
    // is called elsewhere in these tests.
    ASSERT_TRUE(p.Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 4001.0));
    p.tela.tipoBaixa = QStringLiteral("DES");
    bool visto = false;
    // The handler is registered before baixar(p), because that call opens the window and does not
    // return until it closes. The visto flag proves the handler ran; without it, a window that did
    // not open would skip the checks inside unnoticed.
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa_Detalhe>(
        [&](TF_Pagamento_Titulo_Novo_Baixa_Detalhe& e) {
            EXPECT_EQ(e.windowTitle(), QStringLiteral("Detalhes Pagamento Título"));
            EXPECT_FALSE(e.Pn_Criterio->isVisible()) << "no criterion strip outside the adding mode";
            EXPECT_EQ(e.DBText2->text(), QStringLiteral("DUP-4001"));
            EXPECT_TRUE(e.DBDateTimeEdit1->isEnabled()) << "the demo installation lets the write-off's date change";
            EXPECT_FALSE(e.B_Novo->isEnabled());
            EXPECT_EQ(e.DBEdit4->text(), QStringLiteral("1.800,00"));
            EXPECT_TRUE(e.valores[0]->isEnabled() && e.contas[0]->isEnabled() && e.botoesConta[0]->isEnabled());
            EXPECT_EQ(e.focusWidget(), e.DBEdit1) << "the receipt number first";
            QTest::keyClicks(e.DBEdit1, QStringLiteral("REC-4001"));
            // The net follows the amount: 1.800,00 gross plus 12,50 shows as 1.812,50, and the
            // posted row below holds the same figure as 1812.50.
            digita(e.valores[0], QStringLiteral("12,50"));
            EXPECT_EQ(e.contas[0]->text(), QStringLiteral("4101")) << "an amount takes the default account";
            EXPECT_EQ(e.descricoes[0]->text(), QStringLiteral("Juros e Multas Pagos"));
            EXPECT_EQ(e.DBEdit19->text(), QStringLiteral("1.812,50"));
            test::screenshot(e, QStringLiteral("tf_pagamento_titulo_novo_baixa_detalhe.png"));
            e.B_Grava->click();
        },
        &visto);
    baixar(p);
    EXPECT_TRUE(visto);
    EXPECT_EQ(v(QStringLiteral("SELECT numero_recibo || '|' || valor_liquido::text FROM korvo_fin.pagamento_fatura"
                               " WHERE sequencial_titulo_pagar = 4001")),
              QStringLiteral("REC-4001|1812.50"))
        << dlg.texts().join(QLatin1Char('|')).toStdString();
    // A NULL date comes back as an empty string, so any text here means the title now has its
    // write-off date.
    EXPECT_FALSE(v(QStringLiteral("SELECT data_baixa FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 4001")).isEmpty());
}

// The settlement dialog's "Adiciona": the criterion strip names a second title by key; once saved
// the lines are the first title and the added one.
struct AdicionaNaBaixa : DialogoLiquidacao {
    bool adicionou = false;
    QList<qint64> linhas;
    // Stands in for the settlement dialog: it runs the real line editor on the lines the payment
    // window prepared, notes the keys left in them, and returns mrCancel so that nothing is
    // posted.
    int liquida(PagamentoTitulo& j, double, const QString&) override
    {
        adicionou = editorLinhaPagamento().adiciona(j, adicaoDasLinhas(j.Q_Pagamento_Titulo));
        db::DataSet& w = j.Q_Pagamento_Titulo;
        for (w.First(); !w.Eof(); w.Next())
            linhas << w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        // The transaction record may still be in edit when the dialog ends, and the cancel drops
        // those pending changes before control goes back to the payment window.
        if (j.Q_TransacaoPag.editing())
            j.Q_TransacaoPag.Cancel();
        return mrCancel;
    }
};

TEST_F(DetalheDemo, ATitleAddedThroughTheCriterionStrip)
{
    AdicionaNaBaixa dialogo;
    ServicoInstalado<DialogoLiquidacao> d{&dialogo};
    PagamentoTitulo p;
    listaDemo(p);
    // An ASSERT inside the helper returns from the helper alone; this wrapper stops the test as
    // well if the marking fails.
    ASSERT_NO_FATAL_FAILURE(test::pagamento::marcaDemo(p, {4006}));
    p.tela.tipoBaixa = QStringLiteral("BCO");
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa_Detalhe>([&](TF_Pagamento_Titulo_Novo_Baixa_Detalhe& e) {
        EXPECT_TRUE(e.Pn_Criterio->isVisible());
        EXPECT_EQ(e.CBox_Criterio->currentIndex(), -1);
        e.CBox_Criterio->setFocus();
        e.CBox_Criterio->setCurrentIndex(0);
        // Qt emits activated for a user's choice, not for setCurrentIndex, so the test emits it
        // itself to reach the window's handler.
        emit e.CBox_Criterio->activated(0);
        e.Edt_Criterio->setFocus();
        // Six keys are typed and the filter drops x and a, which leaves 4003.
        QTest::keyClicks(e.Edt_Criterio, QStringLiteral("4x0a03"));
        EXPECT_EQ(e.Edt_Criterio->text(), QStringLiteral("4003")) << "only digits under \"Chave\"";
        // Tab moves the focus out of the field, and leaving the field is what starts the search.
        QTest::keyClick(e.Edt_Criterio, Qt::Key_Tab);
        EXPECT_EQ(e.detalhe.Tag, ResultadoDetalhe::Adicionou) << dlg.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(e.DBText2->text(), QStringLiteral("DUP-4003"));
        EXPECT_EQ(e.DBEdit4->text(), QStringLiteral("2.400,00"));
        test::screenshot(e, QStringLiteral("tf_pagamento_titulo_novo_baixa_detalhe_adiciona.png"));
        e.B_Grava->click();
    });
    baixar(p);
    EXPECT_TRUE(dialogo.adicionou) << dlg.texts().join(QLatin1Char('|')).toStdString();
    // The order counts: 4006 was marked in the list and comes first, 4003 was added after it.
    EXPECT_EQ(dialogo.linhas, (QList<qint64>{4006, 4003}));
}

} // namespace
} // namespace korvo::settlement
