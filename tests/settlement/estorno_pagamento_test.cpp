// Reversing a title's bank payment and undoing a reversal from the payment window, on payments
// posted by the ledger, with the package calls logged.
#include "forms/numedit.h"
#include "forms/support.h"
#include "pagamentos_postados.h"
#include "platform/db/dbwidgets.h"
#include "settlement/cancelamento_estorno/estorno_pagamento_janela.h"

#include <QLineEdit>
#include <QToolButton>

namespace korvo::test::pagamento {
namespace {

using settlement::HistoricoEstorno;
using settlement::TF_Pagamento_Titulo_Novo_Estornar;

// Tests the rule by itself, on histories built in memory and without the database.
TEST(HistoricoEstornoTeste, TheFirstFailingCheckRefuses)
{
    // The flags are passed in the order in which the rule checks them, which makes the staircase
    // of ones in the table below readable.
    const auto h = [](const char* tipo, int gerar, int transf, int automatica, int contra, int indefinido) {
        HistoricoEstorno x;
        x.tipoEspecie = QString::fromLatin1(tipo);
        x.gerarMovimento = gerar;
        x.transferencia = transf;
        x.transferenciaAutomatica = automatica;
        x.contrapartida = contra;
        x.creditoIndefinido = indefinido;
        return std::optional<HistoricoEstorno>(x);
    };
    struct Caso {
        std::optional<HistoricoEstorno> historico;
        // Null means that the history is accepted.
        const char* recusa;
    };
    // Most refused rows also break the checks that come after the expected one, so the message
    // depends on the order. For example, M with 0, 1, 1, 1, 1 passes the type and movement checks
    // and must be refused for the manual transfer, although three later flags are set too.
    const Caso casos[] = {
        {std::nullopt, "Histórico não cadastrado! Por favor Verifique."},
        {h("D", 1, 1, 1, 1, 1), "O Histórico só pode ser do tipo Crédito ou Demostrativo! Por favor Verifique."},
        {h("", 0, 0, 0, 0, 0), "O Histórico só pode ser do tipo Crédito ou Demostrativo! Por favor Verifique."},
        {h("C", 1, 1, 1, 1, 1), "O Histórico não pode estar marcado que \"Gerar Movimento Bancário Correspondente\"! Por favor Verifique."},
        {h("M", 0, 1, 1, 1, 1), "O Histórico não pode ter parametrização de \"Transferência Manual\"! Por favor Verifique."},
        {h("C", 0, 0, 1, 1, 1), "O Histórico não pode ter parametrização de \"Transferência Automática\"! Por favor Verifique."},
        {h("C", 0, 0, 0, 1, 1), "O Histórico não pode estar marcado que \"Gera Contra-Partida\"! Por favor Verifique."},
        {h("C", 0, 0, 0, 0, 1), "O Histórico não pode estar marcado que \"Gera Crédito Indefinido\"! Por favor Verifique."},
        {h("M", 0, 0, 0, 0, 0), nullptr},
        {h("C", 0, 0, 0, 0, 0), nullptr},
    };
    for (const Caso& c : casos) {
        const std::optional<QString> r = settlement::recusaHistoricoEstorno(c.historico);
        // An accepted history has no text, so both sides use the same marker and a single
        // comparison covers both outcomes.
        EXPECT_EQ(r.value_or(QStringLiteral("<aceito>")), c.recusa ? QString::fromUtf8(c.recusa) : QStringLiteral("<aceito>"));
    }
}

// Starts each test with one bank payment of 200 that settles two titles, 120 and 80. The tests
// reverse the one of 80 and use the other to show that nothing else moved.
class Estorno : public Postados {
public:
    qint64 a = 0, b = 0, mov = 0;

    void SetUp() override
    {
        Postados::SetUp();
        a = titulo({.valor = 120});
        b = titulo({.valor = 80, .fornecedor = 2});
        mov = pagaBanco({{a, 120}, {b, 80}});
        ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(mov)));
        // The reversal dialog takes its title from the current row of this list, so the cursor has
        // to be on b before a dialog is built.
        ASSERT_TRUE(p->Q_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(b)));
        // Switched on after the payment, which keeps its posting calls out of the log.
        registraChamadas();
    }
    // Sets the fields without running their exit handlers, so "&OK" has to look up the history by
    // itself.
    static void preenche(TF_Pagamento_Titulo_Novo_Estornar& d, const QString& data, double historico, const QString& especie = {})
    {
        d.cxDateEdit1->setText(data);
        d.NumEdit1->setValue(historico);
        d.EdtEspecie->setText(especie);
    }
    QStringList estornos() const
    {
        // The text also keeps undo calls out, since DESFAZER_ESTORNO_PAGAMENTO does not contain
        // ESTORNAR_PAGAMENTO.
        return chamadas().filter(QStringLiteral("ESTORNAR_PAGAMENTO"));
    }
};

TEST_F(Estorno, TheSevenArgumentsInOrderThenTheTitleIsOpenAndListedAsReversed)
{
    // Read while the payment still stands, to be compared with the sixth argument of the call.
    const QString idPagamento = v(QStringLiteral("SELECT id_pagamento_titulo FROM korvo_fin.pagamento_titulo WHERE sequencial_titulo_pagar = %1").arg(b));
    TF_Pagamento_Titulo_Novo_Estornar d(*p);
    EXPECT_EQ(d.DBText2->text(), QString::number(b));
    EXPECT_EQ(d.lbhistorico->text(), QStringLiteral("-"));
    // No species is typed, so the EST found later can come from the history alone.
    preenche(d, QStringLiteral("16/12/2026"), 2);
    d.B_OKClick();
    EXPECT_EQ(d.lbhistorico->text(), QStringLiteral("Estorno de pagamento"));
    EXPECT_EQ(d.EdtEspecie->text(), QStringLiteral("EST")) << "the history's species";
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Deseja estornar o pagamento do título ?")});
    // In order: bank movement, title, date, history, value, payment key and species. The value is
    // the 80 paid for this title, not the 200 of the whole movement.
    EXPECT_EQ(estornos(), QStringList{QStringLiteral("PKG_TITULO_PAGAR.ESTORNAR_PAGAMENTO(%1, %2, 2026-12-16 00:00:00, 2, 80, %3, EST)")
                                          .arg(mov)
                                          .arg(b)
                                          .arg(idPagamento)});
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
    EXPECT_EQ(dataBaixa(b), QStringLiteral("-"));
    // The other title of the same movement keeps its write-off date, so the reversal was not
    // applied to the whole payment.
    EXPECT_EQ(dataBaixa(a), QStringLiteral("2026-12-15"));
    // The reversed list is filtered by period, and the one chosen contains the reversal date of 16
    // December.
    p->tela.estornoInicial = QDate(2026, 12, 1);
    p->tela.estornoFinal = QDate(2026, 12, 31);
    p->SpB_BaixasEstornadasClick();
    ASSERT_EQ(p->Qr_TitulosEstornos.RecordCount(), 1);
    EXPECT_EQ(p->Qr_TitulosEstornos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), b);
    EXPECT_EQ(invariantes(), QStringList());
}

// A reversal the package refuses (another clerk reversed the payment meanwhile) reaches the
// error window, leaves nothing and keeps the dialog open.
TEST_F(Estorno, APackageRefusalLeavesNothingAndKeepsTheDialogOpen)
{
    // Made directly, behind the window's back. Its lists are not read again, so the dialog below
    // still opens on b as if the payment were in place.
    settlement::PedidoEstorno antes;
    antes.movimento = mov;
    antes.titulo = b;
    antes.data = QDate(2026, 12, 16);
    antes.historico = 2;
    antes.especie = QStringLiteral("EST");
    settlement::estornaPagamento(antes);
    // Counted after the first reversal, so the later comparison proves that the refused attempt
    // added no second one.
    const QString estornos = v(QStringLiteral("SELECT count(*) FROM korvo_fin.estorno_pagamento"));
    TF_Pagamento_Titulo_Novo_Estornar d(*p);
    preenche(d, QStringLiteral("16/12/2026"), 2);
    QString erro;
    // The refusal leaves B_OKClick as an exception. If none came, erro would stay empty and the
    // check of its text would fail.
    try {
        d.B_OKClick();
    } catch (const Error& e) {
        erro = e.message();
    }
    EXPECT_TRUE(erro.contains(QStringLiteral("não está no movimento bancário %1").arg(mov))) << erro.toStdString();
    EXPECT_EQ(d.ModalResult(), mrNone);
    // An open transaction here would mean that the failed call was not rolled back.
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.estorno_pagamento")), estornos);
    EXPECT_EQ(invariantes(), QStringList());
}

// Each refusal shows its message, keeps the dialog open and calls nothing.
TEST_F(Estorno, RefusalsKeepTheDialogOpenWithoutACall)
{
    // ON CONFLICT lets the insertion meet an existing history 76. History 2 must allow another
    // species, because otherwise the typed XYZ and DEB would be replaced by EST and their refusals
    // never reached.
    sql(QStringLiteral("INSERT INTO korvo_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,"
                       " gera_credito_indefinido) VALUES (76, 'Crédito indefinido', 'EST', 1) ON CONFLICT DO NOTHING;"
                       "UPDATE korvo_fin.historico_bancario SET permite_alterar_especie = 1 WHERE codigo_historico_bancario = 2"));
    struct Caso {
        const char* data;
        double historico;
        const char* especie;
        const char* mensagem;
    };
    // Each row has one fault and is otherwise acceptable up to that check. A history of 0 and an
    // unknown 99 give different messages, as do a species that does not exist and one of the wrong
    // type. The impossible 31/02/2026 is treated like an empty date.
    const Caso casos[] = {
        {"16/12/2026", 0, "", "Histórico não cadastrado! Por favor Verifique."},
        {"16/12/2026", 99, "", "Histórico não cadastrado !"},
        {"16/12/2026", 1, "EST", "O Histórico só pode ser do tipo Crédito ou Demostrativo! Por favor Verifique."},
        {"16/12/2026", 76, "", "O Histórico não pode estar marcado que \"Gera Crédito Indefinido\"! Por favor Verifique."},
        {"16/12/2026", 2, "XYZ", "Espécie XYZ não cadastrada!"},
        {"16/12/2026", 2, "DEB", "Espécie DEB não é do tipo \"Crédito\" ou \"Demonstrativo\"!"},
        {"", 2, "", "É necessário informar a data do estorno !"},
        {"31/02/2026", 2, "", "É necessário informar a data do estorno !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        dlg.shown.clear();
        // A new dialog for each case, so no field or history looked up before can influence the
        // next refusal.
        TF_Pagamento_Titulo_Novo_Estornar d(*p);
        preenche(d, QString::fromLatin1(c.data), c.historico, QString::fromLatin1(c.especie));
        d.B_OKClick();
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(d.ModalResult(), mrNone);
    }
    // Checked once after the loop, so it covers all the cases: no reversal call was made and b is
    // still paid.
    EXPECT_EQ(estornos(), QStringList());
    EXPECT_EQ(dataBaixa(b), QStringLiteral("2026-12-15"));
}

// The history is a code: shown as typed, with no thousands separator.
TEST_F(Estorno, TheHistoryCodeShowsAsACode)
{
    TF_Pagamento_Titulo_Novo_Estornar d(*p);
    // Four digits are needed to show the difference, since a separator would turn this into 3.121.
    d.NumEdit1->setValue(3121);
    EXPECT_EQ(d.NumEdit1->displayText(), QStringLiteral("3121"));
}

// A history that allows another species posts the one typed; one that does not fixes its own.
TEST_F(Estorno, TheSpeciesIsTheHistorysUnlessItMayBeChanged)
{
    struct Caso {
        int permite;
        const char* postada;
    };
    // One No for each case: the species is settled before the question, and the payment stays in
    // place for the second round.
    dlg.buttonAnswers = {mrNo, mrNo};
    for (const Caso& c : {Caso{0, "EST"}, Caso{1, "DEM"}}) {
        SCOPED_TRACE(c.permite);
        sql(QStringLiteral("UPDATE korvo_fin.historico_bancario SET permite_alterar_especie = %1 WHERE codigo_historico_bancario = 2")
                .arg(c.permite));
        TF_Pagamento_Titulo_Novo_Estornar d(*p);
        d.NumEdit1->setValue(2);
        // Leaving the history field is what opens or locks the species field and its search
        // button.
        d.NumEdit1Exit();
        EXPECT_EQ(d.EdtEspecie->isEnabled(), c.permite == 1);
        EXPECT_EQ(d.B_Especie->isEnabled(), c.permite == 1);
        // setText also works on a disabled field, so DEM is there in both rounds. Where the
        // history forbids a change, "&OK" has to put EST back.
        d.EdtEspecie->setText(QStringLiteral("DEM"));
        d.cxDateEdit1->setText(QStringLiteral("16/12/2026"));
        d.B_OKClick();
        EXPECT_EQ(d.EdtEspecie->text(), QString::fromLatin1(c.postada));
        EXPECT_EQ(d.ModalResult(), mrOk) << "No closes with OK";
    }
    EXPECT_EQ(estornos(), QStringList()) << "answered No";
}

// On a cheque the question warns that all its titles go; the window's dialog shown whole, then
// the lists read again.
TEST_F(Estorno, ACheckReversesEveryTitleOfTheCheque)
{
    // Two more titles paid by one cheque, apart from the bank payment of the fixture, which must
    // stay untouched.
    const qint64 c1 = titulo({.valor = 40});
    const qint64 c2 = titulo({.valor = 60});
    const qint64 cheque = pagaBanco({{c1, 40}, {c2, 60}}, QStringLiteral("CHE"), QStringLiteral("000777"));
    // Lists the cheque's payment in the window, because the reversal button works on what is
    // listed there.
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(cheque)));
    bool visto = false;
    onModal<TF_Pagamento_Titulo_Novo_Estornar>(
        [&](TF_Pagamento_Titulo_Novo_Estornar& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Estornar Pagamento"));
            preenche(d, QStringLiteral("17/12/2026"), 2);
            // Run by hand so that the history's description and species are filled in before the
            // picture is taken.
            d.NumEdit1Exit();
            screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_estornar.png"));
            d.B_OK->click();
        },
        &visto);
    p->b_estornarClick();
    EXPECT_TRUE(visto);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Este pagamento esta vinculado a um cheque e assim todos Títulos ligados ao mesmo"
                                                      " serão estornados. Deseja estornar os pagamentos?")});
    // The dialog stood on one title, yet both titles of the cheque are open again, while a, paid
    // by another movement, keeps its date.
    EXPECT_EQ(dataBaixa(c1), QStringLiteral("-"));
    EXPECT_EQ(dataBaixa(c2), QStringLiteral("-"));
    EXPECT_EQ(dataBaixa(a), QStringLiteral("2026-12-15"));
    EXPECT_EQ(p->Q_Cheque.RecordCount(), 1) << "the payments read again: the cheque has no live payment left";
    EXPECT_EQ(invariantes(), QStringList());
}

TEST_F(Estorno, UndoAsksWithTheGeneratedMovementAndPutsThePaymentBack)
{
    // Reversed without the dialog, since this test is about the way back.
    settlement::PedidoEstorno pedido;
    pedido.movimento = mov;
    pedido.titulo = b;
    pedido.data = QDate(2026, 12, 16);
    pedido.historico = 2;
    pedido.especie = QStringLiteral("EST");
    settlement::estornaPagamento(pedido);
    p->tela.estornoInicial = QDate(2026, 12, 1);
    p->tela.estornoFinal = QDate(2026, 12, 31);
    p->SpB_BaixasEstornadasClick();
    ASSERT_EQ(p->Qr_Estorno.RecordCount(), 1);
    // The reversal creates a bank movement of its own. The question and the reconciliation check
    // name that movement, while the undo call takes the key of the reversal read next.
    const qint64 gerado = p->Qr_Estorno.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger();
    const qint64 id = p->Qr_Estorno.FieldByName(QStringLiteral("ID_ESTORNO_PAGAMENTO")).AsInteger();

    // Without the right, nothing is asked nor done.
    p->estado.permite_cancelar = 0;
    p->SpdB_DesfazerBaixaClick();
    EXPECT_EQ(mensagens(), QStringList());

    // Reconciled, the undo fails: the cause wrapped, the lists left as they were.
    p->estado.permite_cancelar = 1;
    // Situation C marks the generated movement as reconciled, which is what makes the package
    // refuse the undo.
    sql(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET situacao = 'C' WHERE sequencial_movimento_bancario = %1").arg(gerado));
    // The period is moved to a day without reversals. If the failed undo read the lists again they
    // would come back empty, so the one row still found below proves that they were left alone.
    p->tela.estornoInicial = QDate(2027, 1, 1);
    try {
        p->SpdB_DesfazerBaixaClick();
        // Reached only if no exception came, which would otherwise let the checks in the handler
        // pass unseen.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The server's whole report stands between the wrapping and the full stop.
        const QString m = e.message();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Ocorreu o erro no processo de desfazer o estorno\r"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("O movimento %1 do estorno está conciliado!").arg(gerado))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QLatin1Char('.'))) << m.toStdString();
    }
    EXPECT_EQ(p->Qr_Estorno.RecordCount(), 1) << "not read again";
    EXPECT_FALSE(db::Database::dataBase().InTransaction());

    // Lifts the reconciliation so that the same undo can now succeed.
    sql(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET situacao = NULL WHERE sequencial_movimento_bancario = %1").arg(gerado));
    // The period covers the reversal again, so an empty list afterwards is due to the undo and not
    // to the filter.
    p->tela.estornoInicial = QDate(2026, 12, 1);
    // Drops the messages of the failed attempt, so the question below is the one asked now.
    dlg.shown.clear();
    p->SpdB_DesfazerBaixaClick();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Deseja desfazer o estorno da baixa para a chave %1 ?").arg(gerado)});
    EXPECT_EQ(chamadas().filter(QStringLiteral("DESFAZER")),
              QStringList{QStringLiteral("PKG_TITULO_PAGAR.DESFAZER_ESTORNO_PAGAMENTO(%1)").arg(id)});
    // The title is paid again with its original date of 15 December, not the date of the reversal
    // or of the undo.
    EXPECT_EQ(dataBaixa(b), QStringLiteral("2026-12-15"));
    EXPECT_TRUE(p->Qr_Estorno.IsEmpty()) << "read again";
    EXPECT_EQ(invariantes(), QStringList());
}

} // namespace
} // namespace korvo::test::pagamento
