// The payments tab on the demo data, through the window's state object and the real dialogs: the
// demo cheque replaced and then cancelled with its justification, the demo bank payment in
// dollars reversed, the demo reversal undone.
#include "forms/numedit.h"
#include "forms/support.h"
#include "host/dbroutines.h"
#include "platform/db/database.h"
#include "settlement/cheques/cheque_cancelado.h"
#include "settlement/cancelamento_estorno/estorno_pagamento_janela.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korvo::settlement {
namespace {

QString bancoDemo()
{
    static const QString info = test::freshDemoDatabase();
    return info;
}

QString v(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.Open();
    return q.IsEmpty() || q.FieldAt(0).IsNull() ? QStringLiteral("-") : q.FieldAt(0).AsString();
}

TEST(PagamentosDemo, ChequeChangedAndCancelledPaymentReversedReversalUndone)
{
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    test::CapturedErrors erros;
    test::bindSharedDatabase(bancoDemo());
    db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    PagamentoTitulo p;
    p.FormShow();
    ASSERT_EQ(p.estado.permite_cancelar, 1);
    const QDate hoje = QDate::currentDate();
    p.tela.pagosInicial = hoje.addDays(-30);
    p.tela.pagosFinal = hoje;
    p.b_ExecutaTitClick();

    // The cheque of movement 3002 replaced, the print declined. 850124 is the cheque of movement
    // 4208 on the same account: refused, the dialog stays open for another number.
    ASSERT_TRUE(p.Q_Cheque.Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), 3002.0));
    ASSERT_TRUE(p.tela.botoes.trocar);
    dlg.buttonAnswers = {mrOk, mrNo};   // the refusal, then the print question
    QStringList recusas;
    const qsizetype antes = dlg.texts().size();
    test::onModal<TF_Pagamento_Titulo_Novo_Trocar_Cheque>([&](TF_Pagamento_Titulo_Novo_Trocar_Cheque& d) {
        d.mMotivo->setPlainText(QStringLiteral("Cheque extraviado pelo portador"));
        d.eNumeroCheque->setText(QStringLiteral("850124"));
        d.B_OK->click();
        recusas = dlg.texts().mid(antes);
        d.eNumeroCheque->setText(QStringLiteral("850125"));
        d.B_OK->click();
    });
    p.b_trocarClick();
    EXPECT_EQ(recusas, QStringList{QStringLiteral("Atenção! O cheque nº 850124 já foi emitido nesta conta, no movimento 4208. Verifique!")});
    EXPECT_EQ(v(QStringLiteral("SELECT documento FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = 3002")),
              QStringLiteral("850125"));

    // The dollar title's bank payment reversed.
    ASSERT_TRUE(p.Q_Cheque.Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), 3005.0));
    ASSERT_TRUE(p.tela.botoes.estornar);
    dlg.buttonAnswers.clear();
    test::onModal<TF_Pagamento_Titulo_Novo_Estornar>([&](TF_Pagamento_Titulo_Novo_Estornar& d) {
        d.cxDateEdit1->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
        d.NumEdit1->setValue(3121);
        d.B_OK->click();
    });
    p.b_estornarClick();
    EXPECT_EQ(v(QStringLiteral("SELECT data_baixa FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3010")), QStringLiteral("-"));

    // The demo reversal of movement 3003 undone: its title is paid again.
    p.tela.estornoInicial = hoje.addDays(-30);
    p.tela.estornoFinal = hoje;
    p.SpB_BaixasEstornadasClick();
    ASSERT_TRUE(p.Qr_Estorno.Locate(QStringLiteral("ID_ESTORNO_PAGAMENTO"), 3001.0));
    p.SpdB_DesfazerBaixaClick();
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = 3003")),
              QStringLiteral("1"));
    EXPECT_FALSE(p.Qr_Estorno.Locate(QStringLiteral("ID_ESTORNO_PAGAMENTO"), 3001.0));

    // The replaced cheque cancelled with its payment.
    ASSERT_TRUE(p.Q_Cheque.Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), 3002.0));
    test::onModal<TF_Pagamento_Titulo_Novo_Cancelar_Cheque>([](TF_Pagamento_Titulo_Novo_Cancelar_Cheque& d) {
        d.Memo1->setPlainText(QStringLiteral("Pagamento lançado em duplicidade"));
        d.SpeedButton2->click();
    });
    p.SpeedButton2Click();
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = 3002")),
              QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("SELECT data_baixa FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3004")), QStringLiteral("-"));
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(numero_cheque, ',' ORDER BY id_cheque_cancelado) FROM korvo_fin.cheque_cancelado")),
              QStringLiteral("850123,850125"));
    EXPECT_EQ(erros.messages, QStringList());
    EXPECT_EQ(dlg.texts().filter(QStringLiteral("Operação cancelada")), QStringList());
}

} // namespace
} // namespace korvo::settlement
