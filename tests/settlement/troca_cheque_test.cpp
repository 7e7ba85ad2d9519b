// Cancelling and replacing an own cheque of a payment: the justification dialog, the change's
// checks in order, the change in one committed transaction before the print, its rollback.
#include "forms/support.h"
#include "pagamentos_postados.h"
#include "settlement/cancelamento_estorno/estorno_pagamento_janela.h"
#include "settlement/cheques/cheque_cancelado.h"
#include "settlement/cheques/impressao_cheque_estacao.h"
#include "settlement/servicos/impressao_cheque_liquidacao.h"
#include "settlement/comum/verificacao_baixa.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korvo::test::pagamento {
namespace {

using settlement::TF_Pagamento_Titulo_Novo_Cancelar_Cheque;
using settlement::TF_Pagamento_Titulo_Novo_Trocar_Cheque;

TEST(TrocaChequeRegras, TheChecksInOrder)
{
    const QString motivo = QStringLiteral("Cheque extraviado");
    struct Caso {
        QString justificativa, numero, documento;
        const char* recusa;
    };
    const Caso casos[] = {
        {QString(), QString(), QStringLiteral("000777"), "Atenção! Prencher a Justificativa para Trocar o Cheque."},
        {QStringLiteral("   \n  "), QStringLiteral("1"), QStringLiteral("000777"), "Atenção! Prencher a Justificativa para Trocar o Cheque."},
        // 12 visible characters and the break make 14; 13 make 15.
        {QStringLiteral("Rasurado doz"), QStringLiteral("1"), QStringLiteral("000777"),
         "Atenção! A Justificativa precisa ter mais de 15 Caracteres. Verifique!"},
        {QStringLiteral("Rasurado doze"), QString(), QStringLiteral("000777"),
         "Atenção! Prencher O Número Novo do Cheque para Trocar o Cheque."},
        {QStringLiteral("Rasura\nfeita"), QStringLiteral("1"), QStringLiteral("000777"), nullptr},
        {motivo, QStringLiteral("   "), QStringLiteral("000777"), "Atenção! Prencher O Número Novo do Cheque para Trocar o Cheque."},
        {motivo, QStringLiteral("12,5"), QStringLiteral("000777"), "Atenção! O Número Novo do Cheque não é um numero válido. Verifique!"},
        {motivo, QStringLiteral("-12"), QStringLiteral("000777"), "Atenção! O Número Novo do Cheque não é um numero válido. Verifique!"},
        {motivo, QStringLiteral("1e3"), QStringLiteral("000777"), "Atenção! O Número Novo do Cheque não é um numero válido. Verifique!"},
        {motivo, QStringLiteral("777"), QStringLiteral("000777"),
         "Atenção! O Número Novo do Cheque informado é o mesmo Número do Movimento Atual. Verifique!"},
        {motivo, QStringLiteral(" 000777 "), QStringLiteral("777"),
         "Atenção! O Número Novo do Cheque informado é o mesmo Número do Movimento Atual. Verifique!"},
        {motivo, QStringLiteral("1"), QStringLiteral("CH-1"), nullptr},
        {motivo, QStringLiteral("000778"), QStringLiteral("000777"), nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.justificativa.toStdString() + " / " + c.numero.toStdString());
        const std::optional<QString> r = settlement::recusaTrocaCheque(c.justificativa, c.numero, c.documento);
        EXPECT_EQ(r.value_or(QStringLiteral("<aceito>")).toStdString(),
                  c.recusa ? std::string(c.recusa) : std::string("<aceito>"));
    }
    // A number another live cheque of the account carries is refused naming it, after the other checks.
    const settlement::ChequeEmitido emitido{QStringLiteral("850124"), 4208};
    EXPECT_EQ(settlement::recusaTrocaCheque(motivo, QStringLiteral("850124"), QStringLiteral("850123"), emitido).value_or(QString()),
              QStringLiteral("Atenção! O cheque nº 850124 já foi emitido nesta conta, no movimento 4208. Verifique!"));
    EXPECT_EQ(settlement::recusaTrocaCheque(QString(), QStringLiteral("850124"), QStringLiteral("850123"), emitido).value_or(QString()),
              QStringLiteral("Atenção! Prencher a Justificativa para Trocar o Cheque."));
    for (const auto& [texto, n] : {std::pair{QString(), 0}, std::pair{QStringLiteral("abc"), 5},
                                   std::pair{QStringLiteral("abc\n"), 5}, std::pair{QStringLiteral("ab\ncd"), 8}})
        EXPECT_EQ(settlement::comprimentoJustificativa(texto), n) << texto.toStdString();
}

// A printer that records, for each cheque asked, whether a transaction was open and the number
// the movement then had.
struct ImpressoraGravadora : settlement::ImpressaoCheque {
    QStringList vistos;
    void Impressao_Cheque(settlement::PagamentoTitulo&, qint64 mov) override
    {
        vistos << QStringLiteral("%1|%2|%3")
                      .arg(mov)
                      .arg(db::Database::dataBase().InTransaction() ? QStringLiteral("em transação") : QStringLiteral("gravado"))
                      .arg(Janela::v(QStringLiteral("SELECT documento FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1")
                                         .arg(mov)));
    }
};

class Cheque : public Postados {
public:
    ImpressoraGravadora impressora;
    settlement::ServicoInstalado<settlement::ImpressaoCheque> instalada{&impressora};
    qint64 a = 0, b = 0, mov = 0;

    void SetUp() override
    {
        Postados::SetUp();
        a = titulo({.valor = 40});
        b = titulo({.valor = 60, .fornecedor = 2});
        mov = pagaBanco({{a, 40}, {b, 60}}, QStringLiteral("CHE"), QStringLiteral("000777"));
        ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(mov)));
    }
    static QString documento(qint64 m)
    {
        return v(QStringLiteral("SELECT documento FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1").arg(m));
    }
    static QStringList cancelados()
    {
        return linhas(QStringLiteral("SELECT sequencial_conta_corrente, numero_cheque, valor, justificativa FROM korvo_fin.cheque_cancelado"
                                     " ORDER BY id_cheque_cancelado"));
    }
};

TEST_F(Cheque, TheChangeIsCommittedBeforeTheCheckIsOfferedToThePrinter)
{
    bool visto = false;
    onModal<TF_Pagamento_Titulo_Novo_Trocar_Cheque>(
        [&](TF_Pagamento_Titulo_Novo_Trocar_Cheque& d) {
            EXPECT_EQ(d.B_OK->text(), QStringLiteral("&Imprime"));
            d.mMotivo->setPlainText(QStringLiteral("Cheque extraviado\nno correio"));
            d.eNumeroCheque->setText(QStringLiteral("000812"));
            screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_trocar_cheque.png"));
            d.B_OK->click();
        },
        &visto);
    p->b_trocarClick();
    EXPECT_TRUE(visto);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Deseja imprimir o Cheque?")});
    EXPECT_EQ(cancelados(), QStringList{QStringLiteral("1|000777|100|Cheque extraviado\nno correio")});
    EXPECT_EQ(documento(mov), QStringLiteral("000812"));
    EXPECT_EQ(impressora.vistos, QStringList{QStringLiteral("%1|gravado|000812").arg(mov)});
    EXPECT_TRUE(p->Q_Cheque.Locate(QStringLiteral("DOCUMENTO"), QStringLiteral("000812"))) << "the payments read again";

    // Answered No: the new number stands, nothing printed.
    dlg.buttonAnswers = {mrNo};
    dlg.shown.clear();
    TF_Pagamento_Titulo_Novo_Trocar_Cheque d(*p);
    d.mMotivo->setPlainText(QStringLiteral("Preenchido errado"));
    d.eNumeroCheque->setText(QStringLiteral("813"));
    d.B_OKClick();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(documento(mov), QStringLiteral("813"));
    EXPECT_EQ(impressora.vistos.size(), 1);
    EXPECT_EQ(cancelados().size(), 2);
    EXPECT_EQ(cancelados().last(), QStringLiteral("1|000812|100|Preenchido errado"));
}

TEST_F(Cheque, AFailureRollsTheChangeBackAndKeepsTheDialogOpen)
{
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION korvo_fin.teste_recusa_documento() RETURNS trigger LANGUAGE plpgsql AS"
                       " $$ BEGIN RAISE EXCEPTION 'movimento travado'; END $$;"
                       "CREATE TRIGGER recusa_documento BEFORE UPDATE ON korvo_fin.movimento_bancario FOR EACH ROW EXECUTE FUNCTION korvo_fin.teste_recusa_documento()"));
    TF_Pagamento_Titulo_Novo_Trocar_Cheque d(*p);
    d.mMotivo->setPlainText(QStringLiteral("Cheque extraviado no correio"));
    d.eNumeroCheque->setText(QStringLiteral("000812"));
    QString erro;
    try {
        d.B_OKClick();
    } catch (const Error& e) {
        erro = e.message();
    }
    superuser(QStringLiteral("DROP TRIGGER recusa_documento ON korvo_fin.movimento_bancario; DROP FUNCTION korvo_fin.teste_recusa_documento()"));
    EXPECT_TRUE(erro.contains(QLatin1String("movimento travado"))) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith(QStringLiteral("\r\rOperação cancelada!"))) << erro.toStdString();
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
    EXPECT_EQ(cancelados(), QStringList());
    EXPECT_EQ(documento(mov), QStringLiteral("000777"));
    EXPECT_EQ(impressora.vistos, QStringList());
    EXPECT_EQ(mensagens(), QStringList()) << "no print question";
}

TEST_F(Cheque, RefusalsKeepWhatWasTyped)
{
    TF_Pagamento_Titulo_Novo_Trocar_Cheque d(*p);
    d.show();
    d.mMotivo->setPlainText(QStringLiteral("Cheque extraviado no correio"));
    d.eNumeroCheque->setText(QStringLiteral("777"));
    d.B_OKClick();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Atenção! O Número Novo do Cheque informado é o mesmo Número do Movimento Atual. Verifique!")});
    EXPECT_EQ(d.mMotivo->toPlainText(), QStringLiteral("Cheque extraviado no correio"));
    EXPECT_EQ(d.eNumeroCheque->text(), QStringLiteral("777"));
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(cancelados(), QStringList());
    d.hide();
}

TEST_F(Cheque, ANumberAnotherLiveChequeOfTheAccountCarriesIsRefused)
{
    const qint64 c = titulo({.valor = 25});
    const qint64 outro = pagaBanco({{c, 25}}, QStringLiteral("CHE"), QStringLiteral("000812"));
    TF_Pagamento_Titulo_Novo_Trocar_Cheque d(*p);
    d.show();
    d.mMotivo->setPlainText(QStringLiteral("Cheque extraviado no correio"));
    d.mMotivo->setFocus();
    d.eNumeroCheque->setText(QStringLiteral("812"));
    d.B_OKClick();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Atenção! O cheque nº 812 já foi emitido nesta conta, no movimento %1. Verifique!")
                                           .arg(outro)});
    EXPECT_EQ(d.focusWidget(), d.eNumeroCheque) << "back on the number";
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(documento(mov), QStringLiteral("000777"));
    EXPECT_EQ(cancelados(), QStringList());
    d.hide();
}

// Between the payments list and "&Imprime" another clerk reversed the cheque's payment, or gave the
// cheque another number: the change records nothing, numbers nothing and offers nothing to print.
TEST_F(Cheque, AChequeReversedOrRenumberedMeanwhileIsNotChanged)
{
    const struct {
        const char* outroClerk;   // empty: the reversal
        QString motivo;
    } casos[] = {
        {"", QStringLiteral("O pagamento do cheque do movimento %1 (R$ 100,00, FORNECEDOR UM) foi estornado: o cheque não pode ser numerado"
                            " nem impresso!")},
        {"UPDATE korvo_fin.movimento_bancario SET documento = '000900' WHERE sequencial_movimento_bancario = %1",
         QStringLiteral("O cheque do movimento %1 (FORNECEDOR UM) já recebeu o número 000900 de outro usuário!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.outroClerk);
        SetUp();
        if (*c.outroClerk)
            sql(QString::fromUtf8(c.outroClerk).arg(mov));
        else
            settlement::estornaPagamento({.movimento = mov, .titulo = a, .data = QDate(2026, 12, 16), .historico = 2, .valor = 40,
                                          .idPagamentoTitulo = {}, .especie = QStringLiteral("EST")});
        TF_Pagamento_Titulo_Novo_Trocar_Cheque d(*p);
        d.mMotivo->setPlainText(QStringLiteral("Cheque extraviado no correio"));
        d.eNumeroCheque->setText(QStringLiteral("000812"));
        QString erro;
        try {
            d.B_OKClick();
        } catch (const Error& e) {
            erro = e.message();
        }
        EXPECT_EQ(erro, c.motivo.arg(mov) + QStringLiteral("\r\rOperação cancelada!"));
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(cancelados(), QStringList());
        EXPECT_EQ(impressora.vistos, QStringList());
        EXPECT_EQ(mensagens(), QStringList()) << "no print question";
        EXPECT_NE(documento(mov), QStringLiteral("000812"));
    }
    // Nor does the workstation's cheque printer print it: a live cheque goes on to the printer (none
    // here), a reversed one is refused before.
    const auto imprime = [&] {
        try {
            settlement::ImpressaoChequeEstacao().Impressao_Cheque(*p, mov);
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(imprime().startsWith(QStringLiteral("Nenhuma impressora de cheques configurada"))) << imprime().toStdString();
    settlement::estornaPagamento({.movimento = mov, .titulo = a, .data = QDate(2026, 12, 16), .historico = 2, .valor = 40,
                                  .idPagamentoTitulo = {}, .especie = QStringLiteral("EST")});
    EXPECT_EQ(imprime(), QStringLiteral("O pagamento do cheque do movimento %1 foi estornado: o cheque não foi impresso.").arg(mov));
}

TEST_F(Cheque, AReconciledMovementCannotHaveItsChequeChanged)
{
    for (const char* marca : {"situacao = 'C'", "situacao = NULL, data_conciliacao = DATE '2026-12-16'"}) {
        SCOPED_TRACE(marca);
        dlg.shown.clear();
        sql(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET %1 WHERE sequencial_movimento_bancario = %2")
                .arg(QLatin1String(marca))
                .arg(mov));
        EXPECT_TRUE(settlement::MovimentoConciliado(double(mov)));
        EXPECT_THROW(p->b_trocarClick(), Abort);
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Atenção! Não é possível fazer a troca do Cheque pois o movimento já está conciliado!"
                                                          " Verifique!")});
    }
    EXPECT_EQ(documento(mov), QStringLiteral("000777"));
}

TEST_F(Cheque, TheJustificationIsRequiredTrimmedAndKeptWithinTwoHundred)
{
    TF_Pagamento_Titulo_Novo_Cancelar_Cheque d(*p);
    d.Memo1->setPlainText(QStringLiteral("   \n   "));
    d.SpeedButton2Click();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO: É necessário informar a justificativa !")});
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(cancelados(), QStringList());

    // Each line break counts two: 100 lines of one letter are 300, cut to 200.
    QString longo;
    for (int i = 0; i < 100; ++i)
        longo += QStringLiteral("x\n");
    d.Memo1->setPlainText(longo);
    const QString guardado = d.Memo1->toPlainText();
    EXPECT_LE(guardado.size() + guardado.count(QLatin1Char('\n')), 200);
    EXPECT_GE(guardado.size() + guardado.count(QLatin1Char('\n')), 199);

    d.Memo1->setPlainText(QStringLiteral("  Cheque rasurado  "));
    d.SpeedButton2Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(cancelados(), QStringList{QStringLiteral("1|000777|100|Cheque rasurado")});
    d.show();
    screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_cancelar_cheque.png"));
}

} // namespace
} // namespace korvo::test::pagamento
