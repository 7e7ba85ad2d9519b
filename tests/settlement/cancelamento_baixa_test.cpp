// Cancelling posted payments from "Títulos Pagos", whole or one title's, on payments the ledger
// posted: the refusals before any change, the electronic-payment tests, the movement, offset and
// received-cheque roads, the cheque justification, the audit row and the tidy of the work lines.
#include "forms/support.h"
#include "pagamentos_postados.h"
#include "settlement/cancelamento_estorno/cancelamento_baixa.h"
#include "settlement/cheques/cheque_cancelado.h"
#include "settlement/cancelamento_estorno/estorno_pagamento_janela.h"
#include "settlement/comum/verificacao_baixa.h"

#include <QPlainTextEdit>
#include <QToolButton>

namespace korvo::test::pagamento {
namespace {

using settlement::TF_Pagamento_Titulo_Novo_Cancelar_Cheque;

// The block is the same for a movement and for a single title, so one text serves all the cases.
// The second part, after the blank line, is the ending that failed cancellations carry in the
// tests below too.
const QString kEletronico =
    QStringLiteral("ATENÇÃO: Este pagamento está vinculado à um pagamento eletrônico e não poderá ser cancelado !\r\rOperação cancelada!");

class Cancelamento : public Postados {
public:
    // Auditing is switched off both in the configuration table and in the program's own flag, so a
    // test can see whether a cancellation turns it on. The base class goes first, as it prepares
    // what sql() works on.
    void SetUp() override
    {
        Postados::SetUp();
        sql(QStringLiteral("UPDATE korvo.config_korvo SET ativa_log_auditoria = 0"));
        korvo::LogAuditoriaAtivo = false;
    }
    void TearDown() override
    {
        // The setting goes back to null before the base class takes down what sql() needs.
        sql(QStringLiteral("UPDATE korvo.config_korvo SET ativa_log_auditoria = NULL"));
        Postados::TearDown();
    }
    // Runs a cancellation as the window does, returning the error it ended with ("" without one,
    // "<abort>" for a silent stop).
    static QString roda(const std::function<void()>& fn)
    {
        // Abort is caught before Error, so a stop that only ends the operation reads "<abort>" and
        // not as a message. Other kinds of exception are not caught and fail the test.
        try {
            fn();
        } catch (const Abort&) {
            return QStringLiteral("<abort>");
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    }
    static QString existeMovimento(qint64 m)
    {
        return v(QStringLiteral("SELECT COALESCE(valor::text, 'nulo') FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1")
                     .arg(m));
    }
    static QString linhasTransacao(qint64 t)
    {
        // Counts the title's work lines, which a full cancellation removes and a reversal keeps.
        return v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(t));
    }
    static QStringList auditoria()
    {
        // Sorted by form and text, so the comparison does not depend on the order in which the
        // rows were written.
        return linhas(QStringLiteral("SELECT form, action, observacao FROM korvo.log_korvo ORDER BY 1, 3"));
    }
    // A write-off (type "DES") without a movement; returns its payment row.
    qint64 baixaSemMovimento(qint64 t, double bruto)
    {
        // The transaction has no account and no document, and its line is posted directly with
        // efetua_linha, so no bank movement comes into being. The key of the payment row is then
        // read from the table that links posted lines to payments.
        ledger::Livro l = livro();
        const qint64 tr = l.transacao(QStringLiteral("DES"), 0, 0, QString());
        ledger::Livro::Linha linha;
        linha.bruto = bruto;
        linha.tipo = QStringLiteral("DES");
        const qint64 id = l.linha(tr, t, linha);
        l.exec(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(id));
        return l.chave(QStringLiteral("SELECT id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada WHERE id_transacao_titulo_pagar = %1")
                           .arg(id));
    }
};

// Each refusal leaves the payment as it was; only the last one got as far as the transaction.
TEST_F(Cancelamento, RefusalsBeforeAnyChange)
{
    // Two payments of 50.00: one movement with two titles, 30 and 20, for the last three cases,
    // and one with a single title for the first.
    const qint64 a = titulo({.valor = 30});
    const qint64 b = titulo({.valor = 20});
    const qint64 dois = pagaBanco({{a, 30}, {b, 20}});
    const qint64 c = titulo({.valor = 50});
    const qint64 um = pagaBanco({{c, 50}});
    // Links the single title to a conversion for its full 50. That alone makes its payment one
    // that has to be undone through the conversion.
    sql(QStringLiteral("INSERT INTO korvo_fin.conversao_titulo_pagar (sequencial_conversao, codigo_empresa, valor) VALUES (1, 1, 50);"
                       "INSERT INTO korvo_fin.item_conversao_pagar (sequencial_conversao, sequencial_titulo_origem, valor) VALUES (1, %1, 50)")
            .arg(c));
    // The cases depend on their order. The preparation runs before the list is read and stays in
    // force: the third case reconciles the movements and the fourth has to clear that again to
    // reach its own refusal.
    struct Caso {
        qint64 movimento;
        std::vector<int> respostas;
        const char* preparo;
        const char* mensagem;
        const char* erro;
    };
    // The conversion refusal comes without a question, so it has no answer queued. It and the
    // clerk's No end quietly with ""; the two refusals after a Yes end with an Abort. In the last
    // case the whole movement is refused because two titles are still paid by it.
    const Caso casos[] = {
        {um, {}, nullptr,
         "Atenção! Baixas realizadas atraves do processo de conversão não podem ser canceladas. A conversão deverá ser desfeita e a"
         " baixa será cancelada automaticamente.",
         ""},
        {dois, {mrNo}, nullptr, "Você deseja realmente cancelar a baixa ?", ""},
        {dois, {mrYes}, "UPDATE korvo_fin.movimento_bancario SET data_conciliacao = DATE '2026-12-16'",
         "ATENÇÃO: Este pagamento está vinculado à um movimento bancário que esta conciliado! Para cancelar o pagamento é necessário"
         " desfazer a conciliação.",
         "<abort>"},
        {dois, {mrYes}, "UPDATE korvo_fin.movimento_bancario SET data_conciliacao = NULL",
         "ATENÇÃO: Para o cancelamento deste movimento é necessário cancelar todos os títulos que estão nos detalhes abaixo!", "<abort>"},
    };
    focos.clear();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensagem);
        if (k.preparo)
            sql(QString::fromLatin1(k.preparo));
        // The list is read after the preparation, so the screen already knows of the
        // reconciliation.
        ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(k.movimento)));
        dlg.shown.clear();
        dlg.buttonAnswers = k.respostas;
        EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString::fromUtf8(k.erro));
        const QStringList m = mensagens();
        ASSERT_FALSE(m.isEmpty());
        // Only the last message counts, since the confirmation question comes before it in the
        // cases answered with Yes.
        EXPECT_EQ(m.last(), QString::fromUtf8(k.mensagem));
        // Checked in every case, because a transaction left open by a refusal would carry over
        // into the next operation on the same connection.
        EXPECT_FALSE(db::Database::dataBase().InTransaction());
    }
    // Exactly one focus change for the four cases: after a No the user is put back on the
    // movements' grid, and the refusals do not move the focus.
    EXPECT_EQ(focos, QStringList{QString::number(int(settlement::Campo::cxGridMovimento))}) << "the No of the second case";
    // All four refusals are followed by one look at the values and the dates, enough because none
    // of them may have changed anything.
    EXPECT_EQ(existeMovimento(dois), QStringLiteral("50.00"));
    EXPECT_EQ(existeMovimento(um), QStringLiteral("50.00"));
    EXPECT_EQ(dataBaixa(a), QStringLiteral("2026-12-15"));
    EXPECT_EQ(dataBaixa(c), QStringLiteral("2026-12-15"));
    EXPECT_EQ(auditoria(), QStringList());
}

// Electronic items: none, one rejected ("R") or one without a return do not block; any other
// return blocks the movement, and a title's own item only while nothing of it is in the portfolio.
TEST_F(Cancelamento, ElectronicPaymentTests)
{
    struct Caso {
        bool movimento;
        const char* retorno;
        double carteira;
        bool bloqueia;
    };
    // The last two rows differ only in the portfolio value: the same returned item lets the
    // write-off be cancelled with 100 in the portfolio and bars it with 0. On the movement road
    // the 100 makes no difference.
    const Caso casos[] = {
        {true, nullptr, 0, false}, {true, "'R'", 0, false}, {true, "'O'", 100, true},
        {false, "NULL", 0, false}, {false, "'R'", 0, false}, {false, "'O'", 100, false}, {false, "'O'", 0, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.movimento ? "movimento " : "título ") + (k.retorno ? k.retorno : "sem item"));
        const qint64 t = titulo({.valor = 40, .extra = QStringLiteral("valor_carteira = %1").arg(k.carteira)});
        // The return is written as SQL text, with its own quotes. A null pointer means no item at
        // all, while "NULL" inserts an item that has no return yet; neither may block.
        if (k.retorno)
            sql(QStringLiteral("INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_titulo_pagar, valor, retorno) VALUES (%1, 40, %2)")
                    .arg(t)
                    .arg(QLatin1String(k.retorno)));
        // The two tests belong to different roads, so the title is paid through a bank movement in
        // one and by a write-off without a movement in the other. The same button cancels both.
        if (k.movimento) {
            const qint64 m = pagaBanco({{t, 40}});
            ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
        } else {
            ASSERT_TRUE(listaPagos("ID_PAGAMENTO_FATURA", double(baixaSemMovimento(t, 40))));
        }
        EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), k.bloqueia ? kEletronico : QString());
        // The message and the date must agree: a blocked payment keeps its date, a cancelled one
        // leaves the title open, read as "-".
        EXPECT_EQ(dataBaixa(t), k.bloqueia ? QStringLiteral("2026-12-15") : QStringLiteral("-"));
        EXPECT_FALSE(db::Database::dataBase().InTransaction());
    }
    // The ledger's own rules are checked once, after payments that were cancelled and payments
    // that were kept.
    EXPECT_EQ(invariantes(), QStringList());
}

// The last title of a movement takes the movement with it, written in the audit and the title's
// work lines tidied; with reversed payments left the movement stays, worth them, and their lines
// stay for the reversal's undo.
TEST_F(Cancelamento, MovementRoadWithAndWithoutReversedPaymentsLeft)
{
    const qint64 so = titulo({.valor = 70});
    const qint64 m1 = pagaBanco({{so, 70}});
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m1)));
    // The work line is there before the cancellation, so the count of 0 afterwards shows that it
    // was removed and not that it never existed.
    EXPECT_EQ(linhasTransacao(so), QStringLiteral("1"));
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString());
    EXPECT_EQ(existeMovimento(m1), QStringLiteral("<none>"));
    EXPECT_EQ(dataBaixa(so), QStringLiteral("-"));
    EXPECT_EQ(linhasTransacao(so), QStringLiteral("0"));
    // SetUp had this flag off, so the cancellation turned it on itself; without that, the audit
    // row below would not be certain.
    EXPECT_TRUE(korvo::LogAuditoriaAtivo);
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("F_Pagamento_Titulo_Novo|update|Usuário efetuou cancelamento da baixa do título de chave: %1")
                                           .arg(so)});
    EXPECT_FALSE(p->Q_Cheque.Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), double(m1))) << "the payments read again";

    // A movement of 75, made of 30 and 45. Reversing the 30 leaves one paid title, so the whole
    // movement may now be cancelled, where two paid titles would be refused.
    const qint64 a = titulo({.valor = 30});
    const qint64 b = titulo({.valor = 45});
    const qint64 m2 = pagaBanco({{a, 30}, {b, 45}});
    settlement::PedidoEstorno e;
    e.movimento = m2;
    e.titulo = a;
    e.data = QDate(2026, 12, 16);
    e.historico = 2;
    e.especie = QStringLiteral("EST");
    settlement::estornaPagamento(e);
    // The list is read after the reversal, so it shows only the payment of 45. Cancelling that
    // brings the movement from 75 to 30 and does not delete it, because the reversal still refers
    // to it.
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m2)));
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString());
    EXPECT_EQ(existeMovimento(m2), QStringLiteral("30.00")) << "the reversed payment's net";
    EXPECT_EQ(dataBaixa(b), QStringLiteral("-"));
    // The links from posted lines to this movement are gone for both titles; the reversed title
    // keeps only its work line, which the undo below needs.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagar_efetuada WHERE sequencial_movimento_bancario = %1").arg(m2)),
              QStringLiteral("0"));
    EXPECT_EQ(invariantes(), QStringList());

    // The reversed title has no payment either; its line stays for the undo, which links it again.
    settlement::arrumaLinhasTitulo(a);
    // A title with no payment looks like one to be tidied. The reversal is what keeps the line,
    // and if it were deleted the undo would have nothing to link the payment to.
    EXPECT_EQ(linhasTransacao(a), QStringLiteral("1"));
    // The reversal is found through the movement it reversed. After the undo the title has its
    // first payment date again, 15/12 and not the 16/12 of the reversal.
    settlement::desfazEstornoPagamento(
        v(QStringLiteral("SELECT id_estorno_pagamento FROM korvo_fin.estorno_pagamento WHERE id_movimento_estornado = %1").arg(m2)).toLongLong());
    EXPECT_EQ(dataBaixa(a), QStringLiteral("2026-12-15"));
    EXPECT_EQ(invariantes(), QStringList());
}

// A cheque movement asks the justification: cancelled, everything is rolled back; given, the
// cheque is recorded with the cancellation. A cheque not yet numbered ("-") asks nothing.
TEST_F(Cancelamento, ChequeJustificationCancelledRollsAllBack)
{
    // One cheque is taken through both answers, first given up and then justified, so the second
    // try also shows that the first left it fit for cancelling.
    const qint64 t = titulo({.valor = 90});
    const qint64 m = pagaBanco({{t, 90}}, QStringLiteral("CHE"), QStringLiteral("000901"));
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
    onModal<TF_Pagamento_Titulo_Novo_Cancelar_Cheque>([](TF_Pagamento_Titulo_Novo_Cancelar_Cheque& d) { d.SpeedButton1->click(); });
    // Here the stop comes out as an error with the ending added, not as "<abort>": it happens
    // inside the guarded part, after changes have begun, and that part rolls back and reports.
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QStringLiteral("Operation aborted\r\rOperação cancelada!"));
    EXPECT_EQ(existeMovimento(m), QStringLiteral("90.00"));
    EXPECT_EQ(dataBaixa(t), QStringLiteral("2026-12-15"));
    // The cheque record and the audit row belong to the same transaction as the cancellation, so
    // neither may outlive the rollback.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.cheque_cancelado")), QStringLiteral("0"));
    EXPECT_EQ(auditoria(), QStringList());

    // Listed again before the second try, as a user would have to after the failed one.
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
    onModal<TF_Pagamento_Titulo_Novo_Cancelar_Cheque>([](TF_Pagamento_Titulo_Novo_Cancelar_Cheque& d) {
        d.Memo1->setPlainText(QStringLiteral("Emitido em duplicidade"));
        d.SpeedButton2->click();
    });
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString());
    EXPECT_EQ(existeMovimento(m), QStringLiteral("<none>"));
    // The record keeps the number, the value and the reason in a table of its own, since the
    // movement that carried them has been deleted.
    EXPECT_EQ(linhas(QStringLiteral("SELECT numero_cheque, valor, justificativa FROM korvo_fin.cheque_cancelado")),
              QStringList{QStringLiteral("000901|90|Emitido em duplicidade")});

    // No handler is registered for this one because no window should open. The count of cancelled
    // cheques stays at 1, the one from before.
    const qint64 u = titulo({.valor = 15});
    const qint64 semNumero = pagaBanco({{u, 15}}, QStringLiteral("CHE"), QStringLiteral("-"));
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(semNumero)));
    dlg.shown.clear();
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString());
    EXPECT_EQ(existeMovimento(semNumero), QStringLiteral("<none>"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.cheque_cancelado")), QStringLiteral("1"));
    EXPECT_EQ(invariantes(), QStringList());
}

// The list read, another clerk numbered the cheque (and printed it) or changed its number: the
// cancellation, whole or of one title, asks no justification for a number the cheque no longer has
// and changes nothing. Listed again, it asks for the cheque's own number and records that one.
TEST_F(Cancelamento, AChequeNumberedOrChangedMeanwhileIsCancelledOnlyUnderItsNumber)
{
    // The first case is a cheque without a number that gets one, the second a number that changes,
    // the third the first again on the road of a single title, with a second title of 10 on the
    // movement.
    const struct {
        const char* listado;
        const char* outroClerk;
        bool umTitulo;   // "Cancelar" of one title of two, else of the whole movement
    } casos[] = {{"-", "000950", false}, {"000901", "000951", false}, {"-", "000952", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.listado) + " -> " + c.outroClerk);
        // The fixture is prepared again for each case, because the checks expect no cancelled
        // cheque at first and exactly one at the end.
        SetUp();
        const qint64 t = titulo({.valor = 90});
        const qint64 u = c.umTitulo ? titulo({.valor = 10}) : 0;
        const qint64 m = c.umTitulo ? pagaBanco({{t, 90}, {u, 10}}, QStringLiteral("CHE"), QString::fromUtf8(c.listado))
                                    : pagaBanco({{t, 90}}, QStringLiteral("CHE"), QString::fromUtf8(c.listado));
        // Reads the list and, for the road of one title, moves to the title to be cancelled; that
        // road works on the current title, which could otherwise be the one of 10.
        const auto lista = [&] {
            ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
            if (c.umTitulo)
                ASSERT_TRUE(p->Q_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t)));
        };
        // The answer is queued at every call, so both tries get past the confirmation on the road
        // that asks for it.
        const auto cancela = [&] {
            dlg.buttonAnswers = {mrYes};
            return roda([&] { c.umTitulo ? p->SpeedButton4Click() : p->SpeedButton2Click(); });
        };
        lista();
        // Written straight to the table after the list was read, which leaves the screen with the
        // old number, just as another user's change would.
        sql(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET documento = '%1' WHERE sequencial_movimento_bancario = %2")
                .arg(QString::fromUtf8(c.outroClerk))
                .arg(m));
        // Counts how often the justification window opened. The handler would fill it in and
        // accept it, so if the stale cancellation did ask, it would go through and both this count
        // and the checks on the movement would show it.
        int justificativas = 0;
        const auto justifica = [&] {
            onModal<TF_Pagamento_Titulo_Novo_Cancelar_Cheque>([&](TF_Pagamento_Titulo_Novo_Cancelar_Cheque& d) {
                ++justificativas;
                d.Memo1->setPlainText(QStringLiteral("Emitido em duplicidade"));
                d.SpeedButton2->click();
            });
        };
        justifica();
        // The message names the number found in the database and not the one on the screen. It
        // carries the usual ending, so this comes from inside the guarded part too.
        EXPECT_EQ(cancela(), QStringLiteral("O cheque do movimento %1 (FORNECEDOR UM) já recebeu o número %2 de outro usuário!\r\rOperação cancelada!")
                                 .arg(m)
                                 .arg(QString::fromUtf8(c.outroClerk)));
        EXPECT_EQ(justificativas, 0);
        // Nothing was taken from the movement: 90 + 10 = 100 with two titles, 90 with one.
        EXPECT_EQ(existeMovimento(m), c.umTitulo ? QStringLiteral("100.00") : QStringLiteral("90.00"));
        EXPECT_EQ(dataBaixa(t), QStringLiteral("2026-12-15"));
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.cheque_cancelado")), QStringLiteral("0"));
        EXPECT_FALSE(db::Database::dataBase().InTransaction());

        lista();
        // The handler registered for the first try was not used and is still waiting, so it serves
        // the second. A new one is needed only if the first was used up.
        if (justificativas > 0)
            justifica();
        EXPECT_EQ(cancela(), QString());
        EXPECT_EQ(justificativas, 1);
        EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
        // The recorded number is the one the other clerk gave, read by the second listing; the
        // number first shown appears nowhere.
        EXPECT_EQ(linhas(QStringLiteral("SELECT numero_cheque, justificativa FROM korvo_fin.cheque_cancelado")),
                  QStringList{QString::fromUtf8(c.outroClerk) + QStringLiteral("|Emitido em duplicidade")});
        EXPECT_EQ(invariantes(), QStringList());
    }
}

// A financial offset: each pair's receivable side, then the payment transaction, in that order;
// both sides open again. A write-off whose key happens to be the offset's transaction number is
// no part of it and stays.
TEST_F(Cancelamento, OffsetCancelledPairByPairLeavingAnUnrelatedRowWithItsNumber)
{
    // A debt of 500 is offset against receivables of 300 and 100, which makes two pairs under one
    // transaction. 400 of the debt is settled.
    const qint64 t = titulo({.valor = 500});
    const qint64 alheio = titulo({.valor = 12});
    sql(QStringLiteral("INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor)"
                       " VALUES (9001, 1, 1, 'R-1', 300), (9002, 1, 1, 'R-2', 100);"
                       "SELECT setval('korvo_fin.sq_transacao_pagamento', 970000)"));
    ledger::Livro l = livro();
    const qint64 tr = l.transacao(QStringLiteral("CMP"));
    ledger::Livro::Linha linha;
    linha.bruto = 500;
    linha.tipo = QStringLiteral("CMP");
    l.linha(tr, t, linha, false);
    // The offset reads its titles from the work table: the payable under key 10 and the
    // receivables under key 7. It is emptied first so that no leftover title joins the offset.
    sql(QStringLiteral("SELECT korvo.set_nls_parameters(); DELETE FROM korvo.clausula_in;"
                       " INSERT INTO korvo.clausula_in (chave, numero) VALUES (10, %1), (7, 9001), (7, 9002)")
            .arg(t));
    // The key returned belongs to the receivable side, and is the one expected in that side's
    // cancellation calls.
    const qint64 liq = l.chave(QStringLiteral("SELECT pkg_titulo_pagar.titulopagarencontrocontas('I', 1)"));
    // The write-off of the other title is given the offset's transaction number as its own key.
    // The two come from different tables, so such a match can occur.
    sql(QStringLiteral("DELETE FROM korvo.clausula_in; DELETE FROM korvo_fin.temp_transacao_titulo_pagar;"
                       "INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data,"
                       " valor_bruto, valor_liquido) VALUES (%1, %2, 'DES', DATE '2026-12-15', 12, 12)")
            .arg(tr)
            .arg(alheio));
    ASSERT_TRUE(listaPagos("TIPO", QStringLiteral("CD")));
    // For an offset the list's ID_PAGAMENTO_FATURA holds the transaction number. Used as a payment
    // key it would find the unrelated write-off, which is what the last checks rule out.
    EXPECT_EQ(p->Q_Cheque.FieldByName(QStringLiteral("ID_PAGAMENTO_FATURA")).AsInteger(), tr);
    // The recording starts after the offset has been posted, so only the calls of the cancellation
    // are in it.
    registraChamadas();
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString());
    const QString c1 = QStringLiteral("PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(%1, LTP)").arg(liq);
    const QString c2 = QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAGAMENTO(%1)").arg(tr);
    // Two receivables give two rounds with the same two keys. In each round the receivable side
    // goes first.
    EXPECT_EQ(chamadas(), (QStringList{c1, c2, c1, c2})) << "one round per pair";
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar = %1").arg(t)), QStringLiteral("0"));
    // Both receivables are open in full again: 300 + 100 = 400.
    EXPECT_EQ(v(QStringLiteral("SELECT pkg_titulo_receber.valor_aberto(9001) + pkg_titulo_receber.valor_aberto(9002)")), QStringLiteral("400"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_receber_pagar")), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("SELECT sequencial_titulo_pagar FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura = %1").arg(tr)),
              QString::number(alheio));
    EXPECT_EQ(dataBaixa(alheio), QStringLiteral("2026-12-15"));
}

// Received cheques ("T"): the transaction's payment rows, then the cheque liquidation, which
// commits; the cheques are open again.
TEST_F(Cancelamento, ReceivedChequesRoad)
{
    // The payment of 700 is covered by two received cheques, 500 + 200. It is posted as a
    // transaction without a bank movement, since the cheques themselves pay the title.
    const qint64 t = titulo({.valor = 700});
    sql(QStringLiteral("INSERT INTO korvo_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_empresa_local, codigo_cliente,"
                       " codigo_banco, numero_cheque, vencimento, valor) VALUES (8001, 1, 1, 1, 1, '000101', DATE '2026-12-20', 500),"
                       " (8002, 1, 1, 1, 1, '000102', DATE '2026-12-22', 200)"));
    ledger::Livro l = livro();
    const qint64 tr = l.transacao(QStringLiteral("CHT"), 0, 0, QString());
    ledger::Livro::Linha linha;
    linha.bruto = 700;
    linha.tipo = QStringLiteral("CHT");
    const qint64 id = l.linha(tr, t, linha);
    l.exec(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(id));
    // Key 10 carries the payment transaction here and key 2 the cheques. This is how the
    // liquidation knows which payment the cheques belong to.
    l.exec(QStringLiteral("DELETE FROM korvo.clausula_in; INSERT INTO korvo.clausula_in (chave, numero) VALUES (10, %1), (2, 8001), (2, 8002)").arg(tr));
    const qint64 liq = l.chave(QStringLiteral("SELECT nextval('korvo_fin.sq_transacao_liquidacao_cheque')"));
    // The steps run in one transaction and in this order: the liquidation, its settlement type
    // with the 700, then the posting. The work rows are deleted before the commit, so they do not
    // reach the cancellation.
    l.exec(QStringLiteral("BEGIN; SELECT pkg_transacao_liquidacao_chq.gera_transacao_liquidacao_chq(%1, 1, 1, DATE '2026-12-15');"
                          " SELECT pkg_transacao_liquidacao_chq.gera_transacao_tipo_baixa_chq(nextval('korvo_fin.sq_transacao_tipo_baixa_cheque'), %1, 'CHT', 700, 0);"
                          " SELECT pkg_transacao_liquidacao_chq.liquidacao_cheques(%1); DELETE FROM korvo.clausula_in; COMMIT")
               .arg(liq));
    ASSERT_TRUE(listaPagos("TIPO", QStringLiteral("T")));
    registraChamadas();
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString());
    // Only the cheque liquidation shows up among the recorded calls. That the payment rows were
    // removed as well is seen from the title's date and its work lines below.
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_TRANSACAO_LIQUIDACAO_CHQ.CANCEL_TRANSACAOLIQUIDACAO_CHQ(%1)").arg(liq)});
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
    // 500 of the first cheque and 200 of the second are available again, each read through a
    // different function of the ledger.
    EXPECT_EQ(v(QStringLiteral("SELECT pkg_cheque_pre.valor_aberto(8001) + pkg_cheque_pre.valor_atualizado(8002)")), QStringLiteral("700"));
    EXPECT_EQ(linhasTransacao(t), QStringLiteral("0"));
    EXPECT_EQ(auditoria().size(), 1);
    EXPECT_EQ(invariantes(), QStringList());
}

// The retention receipt of the movement's title is cancelled inside the guarded part: its failure
// rolls everything back. The same receipt bars modifying a line of the title.
TEST_F(Cancelamento, RetentionReceiptCancelledOrEverythingRolledBack)
{
    const qint64 t = titulo({.valor = 60});
    const qint64 m = pagaBanco({{t, 60}});
    // The receipt is tied to the payment through the movement's transaction number, not through
    // the title.
    sql(QStringLiteral("INSERT INTO korvo_fis.comprovante_retencao_iva (id_relacionamento_retencao_iva, numero_comprovante_retencao,"
                       " id_transacao_pagamento) SELECT 1, '001-001-0000001', id_transacao_pagamento FROM korvo_fin.movimento_bancario"
                       " WHERE sequencial_movimento_bancario = %1").arg(m));
    // The trigger makes any change to the receipt fail, and cancelling a receipt is such a change.
    // It has to be created as superuser.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION korvo_fis.teste_recusa_comprovante() RETURNS trigger LANGUAGE plpgsql AS"
                             " $$ BEGIN RAISE EXCEPTION 'comprovante travado'; END $$;"
                             "CREATE TRIGGER recusa_comprovante BEFORE UPDATE ON korvo_fis.comprovante_retencao_iva"
                             " FOR EACH ROW EXECUTE FUNCTION korvo_fis.teste_recusa_comprovante()"));
    // The check shows its message itself and then stops with an Abort, so the caller has nothing
    // more to report.
    settlement::VerificacaoBaixa verificacao;
    EXPECT_THROW(verificacao.validaCancelamentoPagamentoRetencao(t), Abort);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO! Não é permitido fazer cancelamento ou modificação de titulos parcial quando"
                                                      " houver retenção.")});

    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
    const QString erro = roda([&] { p->SpeedButton2Click(); });
    // The trigger is removed straight after the failed try, because the second try below has to
    // get through to the same receipt.
    superuser(QStringLiteral("DROP TRIGGER recusa_comprovante ON korvo_fis.comprovante_retencao_iva;"
                       " DROP FUNCTION korvo_fis.teste_recusa_comprovante()"));
    // The database's own text has to reach the user, followed by the usual ending, so that the
    // cause is not lost.
    EXPECT_TRUE(erro.contains(QLatin1String("comprovante travado"))) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith(QStringLiteral("\r\rOperação cancelada!"))) << erro.toStdString();
    EXPECT_EQ(existeMovimento(m), QStringLiteral("60.00"));
    EXPECT_EQ(dataBaixa(t), QStringLiteral("2026-12-15"));

    // The same payment is cancelled once the receipt can be changed. The receipt is marked "C" and
    // kept, while the movement is deleted.
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
    registraChamadas();
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), QString());
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_COMPROVANTE_RETENCAO_IVA.CANCELA_COMPROVANTE_RETENCAO(%1)").arg(t)});
    EXPECT_EQ(v(QStringLiteral("SELECT situacao FROM korvo_fis.comprovante_retencao_iva")), QStringLiteral("C"));
    EXPECT_EQ(existeMovimento(m), QStringLiteral("<none>"));
}

// Without the right to cancel, neither road nor the reversal does anything, whoever calls them.
TEST_F(Cancelamento, NothingWithoutTheRightToCancel)
{
    const qint64 a = titulo({.valor = 30});
    const qint64 m = pagaBanco({{a, 30}});
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
    // The right is taken away after the list was read, so the handlers themselves must test it; a
    // disabled button would not stop another caller.
    p->estado.permite_cancelar = 0;
    // The three handlers are wrapped in std::function because lambdas of different types cannot
    // share one list. All must return quietly: no error, no question, no message.
    for (const auto& acao : {std::function<void()>([&] { p->SpeedButton2Click(); }), std::function<void()>([&] { p->SpeedButton4Click(); }),
                             std::function<void()>([&] { p->b_estornarClick(); })})
        EXPECT_EQ(roda(acao), QString());
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(existeMovimento(m), QStringLiteral("30.00"));
    EXPECT_EQ(dataBaixa(a), QStringLiteral("2026-12-15"));
}

// One title at a time: the movement keeps the others' value and stays current; the last one takes
// it. A payment row without a movement goes by its key. No audit row.
TEST_F(Cancelamento, TitleRoad)
{
    // The payment of 5 on a movement of its own gives the list another row, so staying on the
    // right movement after the first cancellation is a true test of position.
    const qint64 a = titulo({.valor = 30});
    const qint64 b = titulo({.valor = 45});
    const qint64 outro = titulo({.valor = 5});
    pagaBanco({{outro, 5}});
    const qint64 m = pagaBanco({{a, 30}, {b, 45}});
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
    ASSERT_TRUE(p->Q_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(b)));
    EXPECT_EQ(roda([&] { p->SpeedButton4Click(); }), QString());
    EXPECT_EQ(mensagens(), QStringList()) << "no question";
    // 75 - 45 = 30: the movement is reduced by the cancelled title and not deleted, and the other
    // title keeps its date.
    EXPECT_EQ(existeMovimento(m), QStringLiteral("30.00"));
    EXPECT_EQ(dataBaixa(b), QStringLiteral("-"));
    EXPECT_EQ(dataBaixa(a), QStringLiteral("2026-12-15"));
    EXPECT_EQ(linhasTransacao(b), QStringLiteral("0"));
    EXPECT_EQ(p->Q_Cheque.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger(), m) << "still on the movement";
    EXPECT_EQ(p->Q_Titulo.RecordCount(), 1);

    // Pressed again without a new listing: the screen was already reread and stands on the title
    // that remains, so this click cancels that one and the movement goes with it.
    EXPECT_EQ(roda([&] { p->SpeedButton4Click(); }), QString());
    EXPECT_EQ(existeMovimento(m), QStringLiteral("<none>"));
    EXPECT_EQ(dataBaixa(a), QStringLiteral("-"));
    EXPECT_EQ(p->Q_Cheque.RecNo(), 1) << "the movement gone, the first row";

    const qint64 w = titulo({.valor = 25});
    // A write-off has no movement to find it by, so both the listing and the cancellation use the
    // key of the payment row.
    ASSERT_TRUE(listaPagos("ID_PAGAMENTO_FATURA", double(baixaSemMovimento(w, 25))));
    EXPECT_EQ(roda([&] { p->SpeedButton4Click(); }), QString());
    EXPECT_EQ(dataBaixa(w), QStringLiteral("-"));
    EXPECT_EQ(linhasTransacao(w), QStringLiteral("0"));
    EXPECT_EQ(auditoria(), QStringList());
    EXPECT_EQ(invariantes(), QStringList());
}

// The list read, another user reversed or cancelled the payment before the clerk's cancellation:
// the clerk hears that the payment is no longer there, no audit row is written and nothing else
// changes (a movement keeps its value, its other titles stay paid).
TEST_F(Cancelamento, APaymentGoneMeanwhileIsSaidSoAndNothingChanges)
{
    const QString perdido = settlement::kPagamentoNaoExisteMais + QStringLiteral("\r\rOperação cancelada!");
    // Stands for the other user. It works on the ledger directly and does not touch the clerk's
    // screen, which keeps showing the payment.
    const auto estorna = [](qint64 movimento, qint64 titulo) {
        settlement::PedidoEstorno e;
        e.movimento = movimento;
        e.titulo = titulo;
        e.data = QDate(2026, 12, 16);
        e.historico = 2;
        e.especie = QStringLiteral("EST");
        settlement::estornaPagamento(e);
    };
    // A snapshot of all movements and their values, so that a change to any of them is noticed,
    // not only to the one being cancelled.
    const auto movimentos = [] {
        return linhas(QStringLiteral("SELECT sequencial_movimento_bancario, valor FROM korvo_fin.movimento_bancario ORDER BY 1"));
    };

    // One title of a movement, reversed meanwhile.
    const qint64 a = titulo({.valor = 30});
    const qint64 b = titulo({.valor = 45});
    const qint64 m = pagaBanco({{a, 30}, {b, 45}});
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m)));
    ASSERT_TRUE(p->Q_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(b)));
    estorna(m, b);
    // Taken after the reversal, since that changes the movements by itself; only what the clerk's
    // cancellation does is compared.
    QStringList antes = movimentos();
    EXPECT_EQ(roda([&] { p->SpeedButton4Click(); }), perdido);
    EXPECT_EQ(movimentos(), antes);
    EXPECT_EQ(dataBaixa(a), QStringLiteral("2026-12-15"));
    EXPECT_FALSE(db::Database::dataBase().InTransaction());

    // A whole movement, its only title reversed meanwhile.
    const qint64 so = titulo({.valor = 70});
    const qint64 m1 = pagaBanco({{so, 70}});
    ASSERT_TRUE(listaPagos("SEQUENCIAL_MOVIMENTO_BANCARIO", double(m1)));
    // After this reversal no paid title is left on the movement. It must not be taken for an empty
    // one and deleted, because the undo of the reversal still needs it.
    estorna(m1, so);
    antes = movimentos();
    dlg.buttonAnswers = {mrYes};
    EXPECT_EQ(roda([&] { p->SpeedButton2Click(); }), perdido);
    EXPECT_EQ(movimentos(), antes);
    // The posted line is still linked to the movement. In the earlier test a completed
    // cancellation removed such links, so the 1 shows that none of it was kept.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagar_efetuada WHERE sequencial_movimento_bancario = %1").arg(m1)),
              QStringLiteral("1"));

    // A payment row without a movement, cancelled by another user meanwhile: by title and whole.
    for (const auto& acao : {std::function<void()>([&] { p->SpeedButton4Click(); }), std::function<void()>([&] { p->SpeedButton2Click(); })}) {
        // A new write-off for each round, as the one before has been deleted by the other user.
        // Both roads must notice that the row is gone instead of reporting success on nothing.
        const qint64 id = baixaSemMovimento(titulo({.valor = 25}), 25);
        ASSERT_TRUE(listaPagos("ID_PAGAMENTO_FATURA", double(id)));
        sql(QStringLiteral("DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura = %1").arg(id));
        dlg.buttonAnswers = {mrYes};
        EXPECT_EQ(roda(acao), perdido);
        EXPECT_FALSE(db::Database::dataBase().InTransaction());
    }
    // Four cancellations found their payment gone, on both roads, and none of them may claim in
    // the audit that something was cancelled.
    EXPECT_EQ(auditoria(), QStringList());
}

} // namespace
} // namespace korvo::test::pagamento
