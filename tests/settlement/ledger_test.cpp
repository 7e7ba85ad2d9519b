// The payment side's server packages on the test cluster: each case writes a settlement as the
// windows do, posts or undoes it through the packages, commits, and leaves the ledger's
// invariants holding (checked after every case).
#include "livro_teste.h"
#include "settlement/comum/valores_validos.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QThread>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using namespace korvo;
using test::ledger::Livro;

namespace {

// Fixture for the ledger cases. Cases write titles, headers and lines through db(), which drives
// the main connection c_, post them with the server's packages, then read the state back as text
// through v or as a number through n. Helpers here return keys taken from the tables, so one
// call's result feeds the next: a line gives a posted link, the link gives a payment row, a
// transaction gives its movement. TearDown then checks the whole ledger, so a case must leave
// consistent, committed rows behind, not just pass its own expectations.
class Ledger : public test::ledger::LivroTeste {
protected:
    // Runs even when a case stops early. A case that threw or failed an ASSERT between BEGIN and
    // COMMIT leaves c_ inside an open or aborted transaction, and PostgreSQL rejects queries in an
    // aborted one, so the invariants could not be read before a rollback.
    void TearDown() override
    {
        // PQTRANS_IDLE is the state of a connection outside any transaction block. The ROLLBACK
        // goes straight through PQexec and its result is only cleared, so cleaning up raises no
        // error of its own.
        if (PQtransactionStatus(c_) != PQTRANS_IDLE)
            PQclear(PQexec(c_, "ROLLBACK"));
        // The query yields one text per violation, so comparing with an empty list prints the
        // offending movements, titles or cheques when it fails. It is an EXPECT, not an ASSERT, so
        // that the base class's TearDown below still runs.
        EXPECT_EQ(db().invariantes(), QStringList()) << "invariantes";
        LivroTeste::TearDown();
    }

    // Settlement date of a title, or "-" while the title is open. The to_char drops any time of
    // day, so the result compares directly with kDataBase.
    QString dataBaixa(qint64 titulo)
    {
        return v(QStringLiteral("SELECT COALESCE(to_char(data_baixa, 'YYYY-MM-DD'), '-') FROM korvo_fin.titulo_pagar"
                                " WHERE sequencial_titulo_pagar = %1").arg(titulo));
    }
    // Asks the package for the open value instead of subtracting VALOR_PAGO in the test. The
    // package counts payment rows already written in the current transaction, before the title's
    // own columns follow at commit; the write-off case depends on that difference.
    double aberto(qint64 titulo) { return n(QStringLiteral("SELECT pkg_titulo_pagar.valor_aberto(%1)").arg(titulo)); }
    // Posts with one of the LIQUIDACAO_* routines and commits.
    void liquida(const char* rotina, qint64 transacao)
    {
        // Outside a BEGIN the statement is its own transaction and commits by itself. Between an
        // explicit BEGIN and COMMIT, as in the three-cheque case, the posting stays pending until
        // the test commits.
        exec(QStringLiteral("SELECT pkg_transacao_pagamento.%1(%2)").arg(QLatin1String(rotina)).arg(transacao));
    }
    // Cancels a posted bank movement the way the payments tab does: its title payments, then the movement.
    void cancelaMovimento(qint64 mov)
    {
        // Both deletes share one transaction because a movement with neither live nor reversed
        // title payments breaks the invariants. Removing the payment rows is what reopens the
        // titles, writes the cancellation history and drops the posted links, as
        // CancelamentoReabreOTituloComHistorico checks.
        exec(QStringLiteral("BEGIN; DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1;"
                            " DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1; COMMIT").arg(mov));
    }
    // EFETUA_LINHA(line, null): the posted link's key, and the PAGAMENTO_FATURA row it names.
    qint64 efetua(qint64 linha)
    {
        // Runs as a single statement, so outside a BEGIN the line is posted and committed on
        // return. The result is a key of TRANSACAO_PAGAR_EFETUADA, not of the payment row;
        // faturaDe makes that second step.
        return db_->chave(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(linha));
    }
    qint64 faturaDe(qint64 efetuada)
    {
        return db_->chave(QStringLiteral("SELECT id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada"
                                         " WHERE id_transacao_pagar_efetuada = %1").arg(efetuada));
    }
    qint64 movimentoDa(qint64 transacao)
    {
        // A posting by several cheques makes several movements, and min picks the one with the
        // lowest key. Being an aggregate it returns a row even when nothing was posted: null,
        // which chave turns into 0.
        return db_->chave(QStringLiteral("SELECT min(sequencial_movimento_bancario) FROM korvo_fin.movimento_bancario"
                                         " WHERE id_transacao_pagamento = %1").arg(transacao));
    }
};

// A line with only its gross set. The other fields keep their defaults: no surcharge or discount,
// rate 1, currency 1 (the real) and settlement type BCO. Livro::linha derives the net as gross
// plus surcharge less discount, so here the net equals the gross.
Livro::Linha bruto(double b)
{
    Livro::Linha l;
    l.bruto = b;
    return l;
}

// Two titles paid by one bank movement, one in full and one in part. The case follows the amounts
// from the lines to the movement, the payment rows and the titles, and checks that the work rows
// are gone after posting.
TEST_F(Ledger, LiquidacaoIntegralEParcialNumMovimento)
{
    const qint64 a = db().titulo(1000), b = db().titulo(800);
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    Livro::Linha la = bruto(1000);
    la.acrescimo1 = 12.375;                  // exact halves of a cent, as a settlement may leave them
    la.desconto1 = 2.125;
    db().linha(tr, a, la);
    db().linha(tr, b, bruto(300));
    liquida("liquidacao_titulos", tr);

    const qint64 mov = movimentoDa(tr);
    // The movement is the sum of nets built from rounded parts. The first line gives 1000 + 12.38
    // - 2.12 = 1010.26, where the unrounded figures would give 1010.25; with the second line's 300
    // the movement is worth 1310.26, exactly what its payment rows add up to.
    EXPECT_EQ(v(QStringLiteral("SELECT valor || '|' || codigo_especie_movimento || '|' || codigo_historico || '|' || origem"
                               " FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1").arg(mov)),
              QStringLiteral("1310.26|DEB|1|LTP"));
    // Rounded half to even: 12.375 → 12.38, 2.125 → 2.12.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT sequencial_titulo_pagar, valor_bruto, acrescimo1, desconto1, valor_liquido,"
                                         " conta_acrescimo1, conta_desconto1 FROM korvo_fin.pagamento_titulo"
                                         " WHERE sequencial_movimento_bancario = %1 ORDER BY 1").arg(mov)),
              (QStringList{QStringLiteral("%1|1000.00|12.38|2.12|1010.26|11|12").arg(a),
                           QStringLiteral("%1|300.00|0.00|0.00|300.00|<null>|<null>").arg(b)}));
    EXPECT_EQ(dataBaixa(a), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(dataBaixa(b), QStringLiteral("-"));
    // 800 less the 300 paid. The title stays open, so its settlement date above is still "-".
    EXPECT_DOUBLE_EQ(aberto(b), 500);
    // VALOR_PAGO counts the gross that settles the title, 1000.00, not the 1010.26 that left the
    // bank: surcharge and discount change the movement but not the title's balance. The user
    // recorded is the login of the session, in capitals.
    EXPECT_EQ(v(QStringLiteral("SELECT codigo_tipo_baixa || '|' || usuario_baixa || '|' || valor_pago FROM korvo_fin.titulo_pagar"
                               " WHERE sequencial_titulo_pagar = %1").arg(a)),
              QStringLiteral("BCO|%1|1000.00").arg(v(QStringLiteral("SELECT upper(session_user)"))));
    // Posting consumes the work rows of the transaction, so the next settlement in this session
    // does not meet them again.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringLiteral("0"));
}

// The title's currency and the payment's differ. The payment row keeps the gross in reais with the
// rate used, while the title is settled in its own currency: 520 / 5.20 = 100 dollars.
TEST_F(Ledger, TituloEstrangeiroPagoDeContaNacional)
{
    const qint64 t = db().titulo(100, 2);          // dollars
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    Livro::Linha l = bruto(520);                   // reais at 5.20
    l.cotacao = 5.2;
    db().linha(tr, t, l);
    liquida("liquidacao_titulos", tr);
    // Gross, currency and rate are stored as paid, the rate with eight decimal places. The
    // invariants divide one by the other to rebuild the settled value, so the row must keep the
    // rate that was really applied.
    EXPECT_EQ(v(QStringLiteral("SELECT valor_bruto || '|' || moeda_pagamento || '|' || valor_cotacao FROM korvo_fin.pagamento_titulo"
                               " WHERE sequencial_titulo_pagar = %1").arg(t)),
              QStringLiteral("520.00|1|5.20000000"));
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    // VALOR_PAGO is in dollars, the title's currency, and not the 520 reais of the payment row.
    EXPECT_DOUBLE_EQ(n(QStringLiteral("SELECT valor_pago FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(t)), 100);
}

// The balance check in three situations: one line beyond the open value, several lines that exceed
// it only together, and a foreign title whose gross passes it merely through rounding to a cent.
TEST_F(Ledger, BrutoAcimaDoAbertoRecusadoPorTitulo)
{
    const qint64 t = db().titulo(100);
    // A gross one cent above the open value.
    qint64 tr = db().transacao(QStringLiteral("BCO"));
    db().linha(tr, t, bruto(100.01));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)),
              QStringLiteral("O Valor da Baixa do Título NF-%1 ultrapassa o Valor Aberto! O Saldo disponível é R$ 100,00").arg(t));
    // The refusal was rolled back inside erro, but the header and the line had been committed
    // before it and are still there. Cancelling the transaction removes them, so the next posting
    // of this title starts from an empty work table.
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));

    // What all live payments leave open: 40 paid, two lines of 35 and 30.
    tr = db().transacao(QStringLiteral("BCO"));
    db().linha(tr, t, bruto(40));
    liquida("liquidacao_titulos", tr);
    // Account 0 makes the helper write a null account in the header. The refusal expected below is
    // still the one about the balance.
    tr = db().transacao(QStringLiteral("BCO"), 0);
    db().linha(tr, t, bruto(35));
    db().linha(tr, t, bruto(30));
    // After the 40 the title has 60 open. Lines of 35 and 30 would each fit alone, but together
    // they ask for 65. The message quotes 60,00, the balance before this posting, not what the
    // first of the two lines would have left.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)),
              QStringLiteral("O Valor da Baixa do Título NF-%1 ultrapassa o Valor Aberto! O Saldo disponível é R$ 60,00").arg(t));
    // A foreign title: a gross rounded up within half a cent at its rate passes.
    const qint64 d = db().titulo(19.61, 2);
    const qint64 tr2 = db().transacao(QStringLiteral("BCO"));
    // At 5.13 the rounded gross exceeds the title by 0.0007 reais, well under the half cent that
    // the invariants tolerate at the latest rate. Without that tolerance many foreign titles could
    // not be settled exactly to the cent.
    Livro::Linha l = bruto(19.61 * 5.13);          // 100.5993 → 100.60 is 19.6101 dollars
    l.cotacao = 5.13;
    db().linha(tr2, d, l);
    liquida("liquidacao_titulos", tr2);
    EXPECT_EQ(dataBaixa(d), QString::fromLatin1(test::ledger::kDataBase));
    // Here tr is the transaction of the two refused lines, still stored because only its posting
    // was rolled back.
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
}

// Two titles of net 600 and 400 paid by cheques of 400, 350 and 250. The cheque amounts do not
// match the titles, so lines must be cut: the first cheque takes 400 of title a, the second its
// last 200 and 150 of title b, the third the remaining 250.
TEST_F(Ledger, TresChequesPropriosComLinhasDivididas)
{
    const qint64 a = db().titulo(620), b = db().titulo(400);
    const qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("1000"));
    Livro::Linha la = bruto(620);
    la.acrescimo1 = 10;
    la.desconto1 = 30;                              // net 600
    const qint64 linhaA = db().linha(tr, a, la);
    const qint64 linhaB = db().linha(tr, b, bruto(400));
    // The cheques wait in a work table beside the lines. Their numbers become the documents of the
    // movements, and their sum must equal the net of the lines: 400 + 350 + 250 = 1000.
    exec(QStringLiteral("INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor, documento, nominal) VALUES"
                        " (1, 400, '1000', 'FORNECEDOR UM'), (2, 350, '1001', 'FORNECEDOR UM'), (3, 250, '1002', 'FORNECEDOR UM')"));
    // Cheques that do not add up are refused.
    exec(QStringLiteral("UPDATE korvo_fin.temp_pag_cheques SET valor = 240 WHERE id_temp_pag_cheques = 3"));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1)").arg(tr)),
              QStringLiteral("A somatória dos Cheques 990,00 deve ser igual ao valor total do Pagamento 1.000,00!"));
    exec(QStringLiteral("UPDATE korvo_fin.temp_pag_cheques SET valor = 250 WHERE id_temp_pag_cheques = 3"));
    // Posting and cancelling share one transaction, so the cancel sees a posting that has not been
    // committed yet. It must treat the lines as paid and leave header, parts and movements in
    // place, which the checks below confirm.
    exec(QStringLiteral("BEGIN"));
    liquida("liquidacao_titulos_cheques", tr);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
    exec(QStringLiteral("COMMIT"));

    // One movement per cheque, carrying the cheque's own number and value instead of the header's
    // document for all three.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT documento, valor, codigo_especie_movimento FROM korvo_fin.movimento_bancario"
                                         " WHERE id_transacao_pagamento = %1 ORDER BY documento").arg(tr)),
              (QStringList{QStringLiteral("1000|400.00|CHE"), QStringLiteral("1001|350.00|CHE"), QStringLiteral("1002|250.00|CHE")}));
    // The first title spans two cheques: parts in proportion, the last taking what is left.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT m.documento, p.valor_bruto, p.acrescimo1, p.desconto1, p.valor_liquido"
                                         " FROM korvo_fin.pagamento_titulo p JOIN korvo_fin.movimento_bancario m USING (sequencial_movimento_bancario)"
                                         " WHERE p.sequencial_titulo_pagar = %1 ORDER BY m.documento").arg(a)),
              (QStringList{QStringLiteral("1000|413.33|6.67|20.00|400.00"), QStringLiteral("1001|206.67|3.33|10.00|200.00")}));
    // Each original line was replaced by parts that point back to it. Title a is spread over
    // cheques 1000 and 1001, title b over 1001 and 1002, so both originals have two parts.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT id_transacao_titulo_pagar_orig, count(*) FROM korvo_fin.transacao_titulo_pagar"
                                         " WHERE id_transacao_pagamento = %1 AND id_transacao_titulo_pagar_orig IS NOT NULL GROUP BY 1 ORDER BY 1").arg(tr)),
              (QStringList{QStringLiteral("%1|2").arg(linhaA), QStringLiteral("%1|2").arg(linhaB)}));
    // The cheque printing's list: the movements of the parts, each once.
    EXPECT_EQ(v(QStringLiteral("SELECT count(DISTINCT e.sequencial_movimento_bancario) FROM korvo_fin.transacao_pagar_efetuada e"
                               " JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_titulo_pagar = e.id_transacao_titulo_pagar"
                               " WHERE l.id_transacao_titulo_pagar_orig IN (SELECT id_transacao_titulo_pagar FROM korvo_fin.transacao_titulo_pagar"
                               " WHERE id_transacao_pagamento = %1)").arg(tr)),
              QStringLiteral("3"));
    // Although paid in pieces, both titles close: the parts of title a add up to 413.33 + 206.67 =
    // 620, its full gross. A cent lost in the proportion would leave the title open.
    EXPECT_EQ(dataBaixa(a), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(dataBaixa(b), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(v("SELECT count(*) FROM korvo_fin.temp_pag_cheques"), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagamento WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringLiteral("1"));
}

// A surcharge of a few cents over many cheques: each part's share rounds up to a cent, and the
// parts, taking at most what is left, never give the last one a negative surcharge.
TEST_F(Ledger, CentavosDeAcrescimoRepartidosSemParteNegativa)
{
    // One title, five cheques and a surcharge of three cents. The cheques add up to 4 x 20 + 20.03
    // = 100.03, the net of the line.
    const qint64 a = db().titulo(100);
    const qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("2000"));
    Livro::Linha l = bruto(100);
    l.acrescimo1 = 0.03;                            // net 100,03
    db().linha(tr, a, l);
    exec(QStringLiteral("INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor, documento, nominal) VALUES"
                        " (1, 20, '2000', 'F'), (2, 20, '2001', 'F'), (3, 20, '2002', 'F'), (4, 20, '2003', 'F'), (5, 20.03, '2004', 'F')"));
    liquida("liquidacao_titulos_cheques", tr);
    // A cheque of 20 carries 0.03 x 20 / 100.03, about 0.006, which rounds to 0.01. Four such
    // parts would use 0.04 and push the fifth to -0.01. Capped at what is left, the first three
    // take the three cents and the last two take nothing, while each net still equals its cheque.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT m.documento, p.acrescimo1, p.valor_liquido FROM korvo_fin.pagamento_titulo p"
                                         " JOIN korvo_fin.movimento_bancario m USING (sequencial_movimento_bancario)"
                                         " WHERE p.sequencial_titulo_pagar = %1 ORDER BY m.documento").arg(a)),
              (QStringList{QStringLiteral("2000|0.01|20.00"), QStringLiteral("2001|0.01|20.00"), QStringLiteral("2002|0.01|20.00"),
                           QStringLiteral("2003|0.00|20.00"), QStringLiteral("2004|0.00|20.03")}));
    EXPECT_EQ(dataBaixa(a), QString::fromLatin1(test::ledger::kDataBase));
}

// The same cancel routine is called in two states. Before posting it removes the whole
// transaction; afterwards it may only tidy up, keeping whatever has already moved money.
TEST_F(Ledger, CancelarAntesEDepoisDaLiquidacao)
{
    const qint64 t = db().titulo(500), u = db().titulo(200);
    // Before posting: the work rows, the lines and the header go.
    qint64 tr = db().transacao(QStringLiteral("BCO"));
    db().linha(tr, t, bruto(500));
    // Written without the copy, this row exists only in the session's work table, while the first
    // title has both a work row and a transaction line. The cancel has to clear both kinds.
    db().linha(tr, u, bruto(200), false);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
    // Adding the three counts makes one check of it: the sum is 0 only if the header, the lines
    // and the work rows are all gone.
    EXPECT_EQ(v(QStringLiteral("SELECT (SELECT count(*) FROM korvo_fin.transacao_pagamento WHERE id_transacao_pagamento = %1)"
                               " + (SELECT count(*) FROM korvo_fin.transacao_titulo_pagar WHERE id_transacao_pagamento = %1)"
                               " + (SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_pagamento = %1)").arg(tr)),
              QStringLiteral("0"));
    // A second cancel of the same number changes nothing.
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento_ch(%1)").arg(tr));

    // After posting: the posted line and the header stay; a line left with nothing to pay goes.
    tr = db().transacao(QStringLiteral("BCO"));
    db().linha(tr, t, bruto(500));
    // Gross 10 less a discount of 10 leaves a net of 0. Such a line is skipped by the posting
    // without stopping the other one, and so it is still unposted when the cancel comes.
    Livro::Linha zero = bruto(10);
    zero.desconto1 = 10;
    db().linha(tr, u, zero);
    liquida("liquidacao_titulos", tr);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
    // The line of title t survives because it has been posted; the zero line of title u does not.
    // The header stays as long as it has a posted line.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT sequencial_titulo_pagar FROM korvo_fin.transacao_titulo_pagar WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringList{QString::number(t)});
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagamento WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringLiteral("1"));
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    // Nothing left to post is refused.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)),
              QStringLiteral("Não há títulos com valor líquido a liquidar na transação de pagamento %1!").arg(tr));
}

// Deleting a posted payment is a cancellation: it reopens the title and leaves a trace in the
// history. The reversal case further down is the counterpart, where the title also reopens but no
// history row is written.
TEST_F(Ledger, CancelamentoReabreOTituloComHistorico)
{
    const qint64 t = db().titulo(300);
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    db().linha(tr, t, bruto(300));
    liquida("liquidacao_titulos", tr);
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    cancelaMovimento(movimentoDa(tr));
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(aberto(t), 300);
    // The history row holds the settlement's date, the amount and the user, with type P. It is the
    // record that stays once the payment row itself has been deleted.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT tipo, to_char(data, 'YYYY-MM-DD'), valor, usuario FROM korvo_fin.historico_cancelamento_liquida"
                                         " WHERE id_documento = %1").arg(t)),
              QStringList{QStringLiteral("P|%1|300.00|%2").arg(QLatin1String(test::ledger::kDataBase), v(QStringLiteral("SELECT upper(session_user)")))});
    // The posted link must go with the payment. A link that names a movement without a live or
    // reversed payment is one of the violations TearDown looks for.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagar_efetuada WHERE sequencial_titulo_pagar = %1").arg(t)),
              QStringLiteral("0"));
}

// A write-off moves no bank account: efetua_linha writes a PAGAMENTO_FATURA row instead of a
// movement. The case checks what is visible before the commit, what the commit adds, and that a
// rollback leaves no trace.
TEST_F(Ledger, BaixaPorCancelamentoNoCommitEDesfeitaNoRollback)
{
    const qint64 t = db().titulo(200, 2), u = db().titulo(50);
    // A dollar title written off in reais at the rate used.
    const qint64 tr = db().transacao(QStringLiteral("DES"), 0, 0, QString());
    // 1040 reais at 5.20 are the whole 200 dollars of the title.
    Livro::Linha l = bruto(1040);
    l.cotacao = 5.2;
    l.tipo = QStringLiteral("DES");
    const qint64 linha = db().linha(tr, t, l);
    // The explicit transaction keeps the payment uncommitted, so that the two checks below can
    // look at the title between the payment row and its settlement.
    exec(QStringLiteral("BEGIN"));
    const qint64 fatura = faturaDe(efetua(linha));
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));   // settled at commit
    EXPECT_DOUBLE_EQ(aberto(t), 0);                 // the valuing functions see it already
    exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(v(QStringLiteral("SELECT moeda_pagamento || '|' || valor_cotacao || '|' || codigo_tipo_baixa FROM korvo_fin.pagamento_fatura"
                               " WHERE id_pagamento_fatura = %1").arg(fatura)),
              QStringLiteral("1|5.20000000|DES"));
    // Each line is paid once, and a second write-off finds nothing open.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(linha)),
              QStringLiteral("O pagamento do título NF-%1 nesta linha (%2) já foi efetuado!").arg(t).arg(linha));
    // One more dollar for a title with nothing open. The line is created while the message's
    // arguments are built, before erro opens its transaction, so it is committed and outlives the
    // refusal; the cancel below removes it.
    l.bruto = 5.2;
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1)").arg(db().linha(tr, t, l))),
              QStringLiteral("O Valor da Baixa do Título NF-%1 ultrapassa o Valor Aberto! O Saldo disponível é R$ 0,00").arg(t));
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));

    // Rolled back: nothing stays.
    const qint64 tr2 = db().transacao(QStringLiteral("DES"), 0, 0, QString());
    Livro::Linha l2 = bruto(50);
    l2.tipo = QStringLiteral("DES");
    const qint64 linha2 = db().linha(tr2, u, l2);
    // All three statements go in one call, so the payment row is written and undone together. The
    // title must not be settled by a commit that never happens.
    exec(QStringLiteral("BEGIN; SELECT pkg_transacao_pagamento.efetua_linha(%1); ROLLBACK").arg(linha2));
    EXPECT_EQ(dataBaixa(u), QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(aberto(u), 50);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar = %1").arg(u)),
              QStringLiteral("0"));
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr2));
}

// A supplier credit and a write-off both write PAGAMENTO_FATURA rows, by different roads. They
// must draw their keys from one sequence, or the two would in time use the same key.
TEST_F(Ledger, CreditoDoFornecedorLiquidaSeuTituloSemColidirComBaixas)
{
    const qint64 t = db().titulo(150), w = db().titulo(70);
    // The credit is as large as title t, so identifying it settles the title completely, without
    // any payment transaction.
    const qint64 credito = db().chave(QStringLiteral(
        "INSERT INTO korvo_fin.credito_pagar (data, codigo_fornecedor, codigo_tipo_baixa, valor)"
        " VALUES (DATE '%1', 1, 'DEV', 150) RETURNING id_credito_pagar").arg(QLatin1String(test::ledger::kDataBase)));
    // The credit identification writes its row with the sequence's key, then the link.
    exec(QStringLiteral("BEGIN"));
    const qint64 fc = db().chave(QStringLiteral(
        "INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto,"
        " valor_liquido) VALUES (nextval('korvo_fin.sq_pagamento_fatura'), %1, 'DEV', DATE '%2', 150, 150) RETURNING id_pagamento_fatura")
        .arg(t).arg(QLatin1String(test::ledger::kDataBase)));
    // The link goes in before the commit that follows it in the same call. A payment row needs
    // either a posted link or a credit link, and this row never gets a posted one.
    exec(QStringLiteral("INSERT INTO korvo_fin.credito_pagar_identificado (id_credito_pagar, id_pagamento_fatura) VALUES (%1, %2); COMMIT")
             .arg(credito).arg(fc));
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    // A write-off takes its key from the same sequence: the next one.
    const qint64 tr = db().transacao(QStringLiteral("DES"), 0, 0, QString());
    Livro::Linha l = bruto(70);
    l.tipo = QStringLiteral("DES");
    // The calls nest in the order of the posting: the line is written, efetua posts it and returns
    // the link, and faturaDe reads the payment row's key from that link.
    const qint64 fw = faturaDe(efetua(db().linha(tr, w, l)));
    EXPECT_GT(fw, fc);
    // The sequence stands exactly at the write-off's key, which shows that the key came from it
    // and was not computed from the rows in the table.
    EXPECT_EQ(fw, db().chave(QStringLiteral("SELECT last_value FROM korvo_fin.sq_pagamento_fatura")));
}

// A reversal keeps the original movement and adds a credit movement; its undo puts the payment
// back. The undo is refused once the title has been paid again, or once the credit has been
// reconciled, because either would make the restored payment contradict later facts.
TEST_F(Ledger, EstornoDesfazerERecusaAposNovoPagamento)
{
    const qint64 t = db().titulo(900), u = db().titulo(100);
    qint64 tr = db().transacao(QStringLiteral("BCO"));
    db().linha(tr, t, bruto(900));
    db().linha(tr, u, bruto(100));
    liquida("liquidacao_titulos", tr);
    const qint64 mov = movimentoDa(tr);
    // Kept as text because it is pasted into the next SQL calls and later compared with the key of
    // the restored row.
    const QString pt = v(QStringLiteral("SELECT id_pagamento_titulo FROM korvo_fin.pagamento_titulo WHERE sequencial_titulo_pagar = %1").arg(t));

    // Reverses one title's payment on the shared movement. The id is either a payment row's key or
    // the word NULL, which leaves the payment to be found by movement and title. History 2 has
    // species EST, and the null last argument leaves the species to it.
    const auto estorna = [&](qint64 titulo, const QString& id) {
        return db().chave(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, DATE '2026-12-16', 2, 0, %3, NULL)")
                              .arg(mov).arg(titulo).arg(id));
    };
    qint64 estorno = estorna(t, pt);
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
    EXPECT_EQ(dataBaixa(u), QString::fromLatin1(test::ledger::kDataBase));   // not on a cheque: only its title
    // The reversal has a movement of its own, worth the 900 of the reversed title and not the 1000
    // of the original, with origin EST. The original movement keeps its value: the invariants add
    // its reversed lines to its live ones.
    EXPECT_EQ(v(QStringLiteral("SELECT m.valor || '|' || m.codigo_especie_movimento || '|' || m.origem FROM korvo_fin.estorno_pagamento e"
                               " JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = e.id_movimento_gerado"
                               " WHERE e.id_estorno_pagamento = %1").arg(estorno)),
              QStringLiteral("900.00|EST|EST"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.historico_cancelamento_liquida WHERE id_documento = %1").arg(t)),
              QStringLiteral("0"));      // a reversal is no cancellation
    exec(QStringLiteral("SELECT pkg_titulo_pagar.desfazer_estorno_pagamento(%1)").arg(estorno));
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    // The undo restores the payment under its old key, so references to that key hold again.
    EXPECT_EQ(v(QStringLiteral("SELECT id_pagamento_titulo FROM korvo_fin.pagamento_titulo WHERE sequencial_titulo_pagar = %1").arg(t)), pt);

    // Reversed again and paid anew: the undo is refused.
    estorno = estorna(t, pt);
    // The new payment leaves from account 2. It settles title t again, so undoing the second
    // reversal would now pay the title twice.
    tr = db().transacao(QStringLiteral("BCO"), 2);
    db().linha(tr, t, bruto(900));
    liquida("liquidacao_titulos", tr);
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_titulo_pagar.desfazer_estorno_pagamento(%1)").arg(estorno)),
              QStringLiteral("O título NF-%1 foi pago novamente após o estorno; o estorno não pode ser desfeito!").arg(t));
    // A reversal whose movement is reconciled cannot be undone either.
    const qint64 e2 = estorna(u, QStringLiteral("NULL"));
    // Situation C on the reversal's credit movement is what the refusal below reports as
    // reconciled.
    exec(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET situacao = 'C' WHERE sequencial_movimento_bancario ="
                        " (SELECT id_movimento_gerado FROM korvo_fin.estorno_pagamento WHERE id_estorno_pagamento = %1)").arg(e2));
    EXPECT_TRUE(db().erro(QStringLiteral("SELECT pkg_titulo_pagar.desfazer_estorno_pagamento(%1)").arg(e2)).contains(QStringLiteral("conciliado")));
    // The payment of title u is already reversed at this point, yet the message asks for the date:
    // a missing date is refused before the state of the payment matters.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, NULL, 2, 0, NULL, NULL)").arg(mov).arg(u)),
              QStringLiteral("Informe a data do estorno!"));
}

// A cheque is one document and cannot be half returned. Asking to reverse one of its titles
// reverses the others too, unlike the debit in the case before, where the other title stayed
// settled.
TEST_F(Ledger, EstornoDeChequeEstornaTodosOsSeusTitulos)
{
    const qint64 t = db().titulo(250), u = db().titulo(150);
    const qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("2001"));
    db().linha(tr, t, bruto(250));
    db().linha(tr, u, bruto(150));
    liquida("liquidacao_titulos", tr);
    const qint64 mov = movimentoDa(tr);
    // Only title t and its 250 are named, without a payment key; the reversal extends itself to
    // title u and its 150.
    const qint64 estorno = db().chave(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, DATE '2026-12-16', 2, 250, NULL, 'EST')")
                                          .arg(mov).arg(t));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.estorno_pagamento_titulo WHERE id_estorno_pagamento = %1").arg(estorno)),
              QStringLiteral("2"));
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
    EXPECT_EQ(dataBaixa(u), QStringLiteral("-"));
    // The cheque's movement keeps its full 400 although it has no live payment left: its two
    // reversed lines, 250 and 150, now account for the value.
    EXPECT_DOUBLE_EQ(n(QStringLiteral("SELECT valor FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1").arg(mov)), 400);
}

// Titles paid with an advance instead of money. The case covers how one advance is shared out,
// that its total must match the titles, that it cannot be spent beyond its balance, and that
// cancelling a payment frees the part it used.
TEST_F(Ledger, AdiantamentosLiquidadosECancelados)
{
    // Origin A marks this title as an advance. Its 500 are the balance the payments below draw on.
    const qint64 adto = db().titulo(500, 1, QStringLiteral("A"));
    const qint64 t = db().titulo(300), u = db().titulo(120);
    const qint64 tr = db().transacao(QStringLiteral("ADT"), 0, 4, QStringLiteral("DEM"));
    Livro::Linha l = bruto(300);
    l.tipo = QStringLiteral("ADT");
    db().linha(tr, t, l);
    l.bruto = 120;
    db().linha(tr, u, l);
    // Chosen for the second title, they pay it first and the rest goes to the other.
    exec(QStringLiteral("INSERT INTO korvo_fin.temp_pag_adiantamentos (id_temp_pag_adiantamentos, valor, sequencial_titulo_pagar,"
                        " sequencial_titulo_adiantamento, valor_aberto_adiantamento) VALUES (1, 420, %1, %2, 500)").arg(u).arg(adto));
    // Ten more than the two titles together, 300 + 120 = 420, so that the totals disagree. The
    // right amount is put back after the refusal.
    exec(QStringLiteral("UPDATE korvo_fin.temp_pag_adiantamentos SET valor = 430"));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulo_adiantamento(%1)").arg(tr)),
              QStringLiteral("O Valor Total dos Adiantamentos (R$ 430,00) é diferente do Valor Total dos Títulos (R$ 420,00)!"));
    exec(QStringLiteral("UPDATE korvo_fin.temp_pag_adiantamentos SET valor = 420"));
    liquida("liquidacao_titulo_adiantamento", tr);
    // The 420 were entered beside title u, which needs 120. The remaining 300 pay title t, so a
    // single work row becomes two uses of the advance.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT sequencial_titulo_pagar, valor_pago FROM korvo_fin.pagamento_tit_com_adiantamento"
                                         " WHERE sequencial_titulo_adiantamento = %1 ORDER BY 1").arg(adto)),
              (QStringList{QStringLiteral("%1|300.00").arg(t), QStringLiteral("%1|120.00").arg(u)}));
    EXPECT_DOUBLE_EQ(n(QStringLiteral("SELECT pkg_titulo_pagar.valorcompensacaoadiantamento(%1)").arg(adto)), 420);
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(v("SELECT count(*) FROM korvo_fin.temp_pag_adiantamentos"), QStringLiteral("0"));

    // Beyond the advance's balance.
    const qint64 w = db().titulo(100);
    const qint64 tr2 = db().transacao(QStringLiteral("ADT"), 0, 4, QStringLiteral("DEM"));
    Livro::Linha l2 = bruto(100);
    l2.tipo = QStringLiteral("ADT");
    db().linha(tr2, w, l2);
    // This row gives no open value for the advance, and the check still finds 80,00: the 500 of
    // the advance less the 420 already used. The limit comes from the ledger, not from what the
    // work row claims.
    exec(QStringLiteral("INSERT INTO korvo_fin.temp_pag_adiantamentos (id_temp_pag_adiantamentos, valor, sequencial_titulo_pagar,"
                        " sequencial_titulo_adiantamento) VALUES (1, 100, %1, %2)").arg(w).arg(adto));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulo_adiantamento(%1)").arg(tr2)),
              QStringLiteral("O valor utilizado do adiantamento NF-%1 (R$ 100,00) ultrapassa o seu saldo (R$ 80,00)!").arg(adto));
    // This cancel routine also empties the work table of advances; the row refused above would
    // otherwise be picked up by the next posting of the session.
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagto_adto(%1)").arg(tr2));
    EXPECT_EQ(v("SELECT count(*) FROM korvo_fin.temp_pag_adiantamentos"), QStringLiteral("0"));

    // Cancelling a payment gives its advance use back.
    exec(QStringLiteral("DELETE FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar = %1").arg(t));
    // Deleting the 300 payment leaves 420 - 300 = 120 in use, the part that paid title u.
    EXPECT_DOUBLE_EQ(n(QStringLiteral("SELECT pkg_titulo_pagar.valorcompensacaoadiantamento(%1)").arg(adto)), 120);
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
}

// A payable title offset against a customer's receivables. It runs once with receivables worth
// less than the title and once with more, and in between the first offset is cancelled.
TEST_F(Ledger, EncontroDeContasLiquidadoECancelado)
{
    const qint64 t = db().titulo(500);
    // Together the receivables are worth 400, against a title of 500.
    exec("INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor)"
         " VALUES (9001, 1, 1, 'R-1', 300), (9002, 1, 1, 'R-2', 100)");
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    // Only the work row is written; the offset works from it and makes the transaction's lines it
    // needs.
    const qint64 trabalho = db().linha(tr, t, bruto(500), false);
    // The selection table passes the keys to the routine: under key 10 the payable title, under
    // key 7 the receivables. It is emptied first, because leftover rows would join the offset.
    exec(QStringLiteral("SELECT korvo.set_nls_parameters(); DELETE FROM korvo.clausula_in;"
                        " INSERT INTO korvo.clausula_in (chave, numero) VALUES (10, %1), (7, 9001), (7, 9002)").arg(t));
    const qint64 liq = db().chave("SELECT pkg_titulo_pagar.titulopagarencontrocontas('I', 1)");
    // Offset for 400: the rest of the title stays in its work row for the bank.
    EXPECT_DOUBLE_EQ(aberto(t), 100);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_titulo_pagar = %1").arg(trabalho)),
              QStringLiteral("1"));
    // One payment row of 400 covers both receivables. The pairing of that payment with the
    // individual receipts is kept in TRANSACAO_RECEBER_PAGAR, checked next.
    EXPECT_EQ(v(QStringLiteral("SELECT origem_lancamento || '|' || valor_bruto FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar = %1").arg(t)),
              QStringLiteral("LTP|400.00"));
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT r.sequencial_titulo_receber, p.valor FROM korvo_fin.transacao_receber_pagar p"
                                         " JOIN korvo_fin.recebimento_fatura r USING (sequencial_recebimento_fatura)"
                                         " WHERE p.id_transacao_liquidacao = %1 ORDER BY 1").arg(liq)),
              (QStringList{QStringLiteral("9001|300.00"), QStringLiteral("9002|100.00")}));
    EXPECT_EQ(v("SELECT pkg_titulo_receber.valor_aberto(9001) + pkg_titulo_receber.valor_aberto(9002)"), QStringLiteral("0"));

    // Cancelled as the payments tab does, pair by pair.
    exec(QStringLiteral(
        "DO $$ DECLARE r record; BEGIN"
        " FOR r IN SELECT DISTINCT p.id_transacao_liquidacao, p.id_transacao_pagamento, p.id_pagamento_fatura, p.sequencial_recebimento_fatura"
        "            FROM korvo_fin.transacao_receber_pagar p JOIN korvo_fin.transacao_pagar_efetuada e USING (id_transacao_pagamento)"
        "           WHERE p.id_transacao_pagamento = %1 LOOP"
        "   DELETE FROM korvo_fin.transacao_receber_pagar WHERE id_transacao_liquidacao = r.id_transacao_liquidacao;"
        "   PERFORM pkg_transacao_liquidacao.cancela_transacao_liquidacao(r.id_transacao_liquidacao, 'LTP');"
        "   PERFORM pkg_transacao_pagamento.cancela_transacao_pagamento(r.id_transacao_pagamento);"
        "   DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura = r.id_pagamento_fatura;"
        "   DELETE FROM korvo_fin.recebimento_fatura WHERE sequencial_recebimento_fatura = r.sequencial_recebimento_fatura;"
        " END LOOP; END $$").arg(tr));
    // Both pairs name the same payment row, so the loop's first pass deletes it and the second
    // finds nothing to delete. The loop's query was read when it opened, so deleting the pairing
    // rows inside it does not cut it short.
    EXPECT_DOUBLE_EQ(aberto(t), 500);
    EXPECT_EQ(v("SELECT pkg_titulo_receber.valor_aberto(9001) + pkg_titulo_receber.valor_aberto(9002)"), QStringLiteral("400.00"));
    // The receivables must reopen too, not just regain their open value.
    EXPECT_EQ(v("SELECT count(*) FROM korvo_fin.titulo_receber WHERE data_baixa IS NOT NULL"), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_liquidacao WHERE id_transacao_liquidacao = %1").arg(liq)),
              QStringLiteral("0"));

    // Receivables worth more than the title: it is offset whole and leaves the work rows.
    exec("UPDATE korvo_fin.titulo_receber SET valor = 700 WHERE sequencial_titulo_receber = 9001");
    const qint64 tr2 = db().transacao(QStringLiteral("BCO"));
    // A new work row for the same title. The selection rows written for the first offset are still
    // in place and serve this second call as well.
    const qint64 trabalho2 = db().linha(tr2, t, bruto(500), false);
    const qint64 liq2 = db().chave("SELECT pkg_titulo_pagar.titulopagarencontrocontas('I', 1)");
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_titulo_pagar = %1").arg(trabalho2)),
              QStringLiteral("0"));
    // Receivable 9001 alone covers the title: 700 - 500 = 200 stay open in it.
    EXPECT_DOUBLE_EQ(n("SELECT pkg_titulo_receber.valor_aberto(9001)"), 200);
    EXPECT_GT(liq2, liq);
    EXPECT_EQ(db().erro("SELECT pkg_titulo_pagar.titulopagarencontrocontas('X', 1)"),
              QStringLiteral("Operação X do encontro de contas inválida!"));
    exec("DELETE FROM korvo.clausula_in");
}

// A title paid by passing on cheques received from a customer. The payment side posts its line and
// the cheque side liquidates the cheques; the two are joined by TRANSACAO_PAGAR_CHEQUES, and must
// not each record a payment.
TEST_F(Ledger, ChequesRecebidosLiquidadosECancelados)
{
    const qint64 t = db().titulo(700);
    // The two cheques add up to the title, 500 + 200 = 700.
    exec("INSERT INTO korvo_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_empresa_local, codigo_cliente, codigo_banco,"
         " numero_cheque, vencimento, valor) VALUES (8001, 1, 1, 1, 1, '000101', DATE '2026-12-20', 500),"
         " (8002, 1, 1, 1, 1, '000102', DATE '2026-12-22', 200)");
    const qint64 tr = db().transacao(QStringLiteral("CHT"), 0, 0, QString());
    Livro::Linha l = bruto(700);
    l.tipo = QStringLiteral("CHT");
    const qint64 linha = db().linha(tr, t, l);
    // The received-cheque road: the line posted, then the cheques under keys 10 and 2.
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(linha));
    // The selection table serves here with other contents: key 10 holds the payment transaction,
    // not a title as in the offset, and key 2 holds the received cheques.
    exec(QStringLiteral("DELETE FROM korvo.clausula_in; INSERT INTO korvo.clausula_in (chave, numero) VALUES (10, %1), (2, 8001), (2, 8002)").arg(tr));
    const qint64 liq = db().chave("SELECT nextval('korvo_fin.sq_transacao_liquidacao_cheque')");
    // The three calls build on one another and run in one transaction: the liquidation's header,
    // its settlement type with 700 and no change, and then the liquidation of the selected
    // cheques.
    exec(QStringLiteral("BEGIN; SELECT pkg_transacao_liquidacao_chq.gera_transacao_liquidacao_chq(%1, 1, 1, DATE '%2');"
                        " SELECT pkg_transacao_liquidacao_chq.gera_transacao_tipo_baixa_chq(nextval('korvo_fin.sq_transacao_tipo_baixa_cheque'), %1, 'CHT', 700, 0);"
                        " SELECT pkg_transacao_liquidacao_chq.liquidacao_cheques(%1); COMMIT").arg(liq).arg(QLatin1String(test::ledger::kDataBase)));
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(v("SELECT pkg_cheque_pre.valor_aberto(8001) + pkg_cheque_pre.valor_aberto(8002, DATE '2026-12-15')"), QStringLiteral("0"));
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT sequencial_cheque_pre, valor FROM korvo_fin.transacao_pagar_cheques"
                                         " WHERE id_transacao_pagamento = %1 ORDER BY 1").arg(tr)),
              (QStringList{QStringLiteral("8001|500.00"), QStringLiteral("8002|200.00")}));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar = %1").arg(t)),
              QStringLiteral("1"));       // the cheques wrote no payment of their own
    // The line was posted before the cheques were liquidated, and it still counts as paid, so it
    // cannot be posted twice.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(linha)),
              QStringLiteral("O pagamento do título NF-%1 nesta linha (%2) já foi efetuado!").arg(t).arg(linha));
    // A settled cheque cannot be used again.
    const qint64 liq2 = db().chave("SELECT nextval('korvo_fin.sq_transacao_liquidacao_cheque')");
    // The selection still lists both cheques, so a second liquidation meets 8001 first and stops
    // there. The header and the settlement type it had just created disappear with erro's
    // rollback.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_liquidacao_chq.gera_transacao_liquidacao_chq(%1, 1, 1, DATE '2026-12-15');"
                                       " SELECT pkg_transacao_liquidacao_chq.gera_transacao_tipo_baixa_chq(NULL, %1, 'CHT', 700);"
                                       " SELECT pkg_transacao_liquidacao_chq.liquidacao_cheques(%1)").arg(liq2)),
              QStringLiteral("O cheque 000101 (chave 8001) já foi liquidado!"));

    // Cancelled as the payments tab does: the payment rows, then the cheque liquidation.
    exec(QStringLiteral(
        "BEGIN; DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura IN"
        " (SELECT id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada WHERE id_transacao_pagamento = %1);"
        " SELECT pkg_transacao_liquidacao_chq.cancel_transacaoliquidacao_chq("
        "   (SELECT DISTINCT t.id_transacao_liquidacao_cheque FROM korvo_fin.transacao_tipo_baixa_cheque t"
        "      JOIN korvo_fin.transacao_baixaefetuada_cheque b USING (id_transacao_tipo_baixa_cheque)"
        "      JOIN korvo_fin.transacao_pagar_cheques c USING (id_recebimento_cheque_fatura) WHERE c.id_transacao_pagamento = %1));"
        " COMMIT").arg(tr));
    // The cheque liquidation is found through TRANSACAO_PAGAR_CHEQUES, so those rows must still
    // exist after the payment rows are deleted. The cancel of the liquidation then removes them,
    // as the last count shows.
    EXPECT_EQ(dataBaixa(t), QStringLiteral("-"));
    EXPECT_EQ(v("SELECT pkg_cheque_pre.valor_aberto(8001) + pkg_cheque_pre.valor_atualizado(8002)"), QStringLiteral("700.00"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagar_cheques WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringLiteral("0"));
    exec("DELETE FROM korvo.clausula_in");
}

// The work tables look like ordinary tables but show each session its own rows, so two clerks can
// prepare settlements side by side.
TEST_F(Ledger, LinhasDeTrabalhoSaoDaSessao)
{
    const qint64 t = db().titulo(10);
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    db().linha(tr, t, bruto(10), false);
    PGconn* outra = test::connect(info_);
    Livro o(outra);
    EXPECT_EQ(o.valor("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar"), QStringLiteral("0"));
    // The other session cancels by the same transaction number. The number alone must not reach
    // the work row of the session that wrote it.
    o.exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));   // not its rows
    PQfinish(outra);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringLiteral("1"));
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
}

// The call log follows a session setting. The call made before it is switched on must leave no
// row, and the two made while it is on must appear in order, under the routine's full name in
// capitals and with their arguments.
TEST_F(Ledger, RegistroDeChamadasDaSessao)
{
    const qint64 tr = db().transacao(QStringLiteral("BCO"));       // logging off: nothing
    exec("SET korvo.log_chamadas = on");
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento_ch(%1);"
                        " SELECT pkg_transacao_pagamento.cancela_transacao_pag_comp(%1)").arg(tr));
    exec("SET korvo.log_chamadas = off");
    // The exact list also proves the negative: the creation of the transaction a few lines above,
    // with the setting off, is not in it.
    EXPECT_EQ(db().linhas("SELECT rotina, argumentos FROM korvo_fin.log_chamada_pacote ORDER BY id"),
              (QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAGAMENTO_CH|%1").arg(tr),
                           QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAG_COMP|%1").arg(tr)}));
}

// A line can have a positive net and still settle nothing. The gross is what reduces a title's
// balance, so it must be above zero on its own, whatever the surcharge makes of the net.
TEST_F(Ledger, LinhaQueNaoLiquidaNadaRecusada)
{
    // Gross 0 and a surcharge of 100,00: a debit that pays no title.
    const qint64 t = db().titulo(100);
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    Livro::Linha l = bruto(0);
    l.acrescimo1 = 100;
    const qint64 linha = db().linha(tr, t, l);
    const QString msg = QStringLiteral("O Valor da Baixa do Título NF-%1 deve ser maior que zero!").arg(t);
    // The three posting entries give the same text, so the rule holds whichever one a window uses.
    // The cheque entry refuses the line although no cheque was entered: the line is checked before
    // the sum of the cheques.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)), msg);
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1)").arg(tr)), msg);
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(linha)), msg);
    // A gross of less than half a cent rounds to nothing.
    exec(QStringLiteral("UPDATE korvo_fin.transacao_titulo_pagar SET valor_bruto = 0.004 WHERE id_transacao_titulo_pagar = %1").arg(linha));
    // 0.004 is above zero as written but becomes 0.00 at two places, so the check has to look at
    // the rounded gross.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)), msg);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(aberto(t), 100);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
}

// A cheque number may be used once per account. The case tries the number on a posting, on a
// cheque list, on another account and by changing a movement, and then looks at how reversals,
// cancelled cheques and the next free number fit the rule.
TEST_F(Ledger, NumeroDeChequeUmaVezPorConta)
{
    const qint64 a = db().titulo(100), b = db().titulo(100), c = db().titulo(100);
    qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("7001"));
    db().linha(tr, a, bruto(100));
    liquida("liquidacao_titulos", tr);
    const qint64 mov = movimentoDa(tr);
    // The refusal text: the number as the caller wrote it, and the movement that already holds it.
    const auto emitido = [&](const QString& numero, qint64 m) {
        return QStringLiteral("Atenção! O cheque nº %1 já foi emitido nesta conta, no movimento %2. Verifique!").arg(numero).arg(m);
    };

    // The number again, written with zeros, on the same account: refused, by either posting.
    tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("007001"));
    db().linha(tr, b, bruto(100));
    // Numbers are compared by value, so 007001 meets 7001. The message keeps the zeros as typed.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)), emitido("007001", mov));
    exec(QStringLiteral("INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor, documento, nominal) VALUES"
                        " (1, 60, '7002', 'FORNECEDOR UM'), (2, 40, '7001', 'FORNECEDOR UM')"));
    // The first cheque of the list, 7002, is free, and the second is taken. The whole posting is
    // refused, and the next check shows that 7002 was not used up by it.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1)").arg(tr)), emitido("7001", mov));
    // One more than the highest number issued on account 1, which is 7001.
    EXPECT_EQ(v(QStringLiteral("SELECT korvo_fin.proximo_numero_cheque(1)")), QStringLiteral("7002"));
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento_ch(%1)").arg(tr));
    // On the other account the number is free.
    tr = db().transacao(QStringLiteral("BCO"), 2, 3, QStringLiteral("CHE"), QStringLiteral("7001"));
    db().linha(tr, b, bruto(100));
    liquida("liquidacao_titulos", tr);

    // A change to a number taken is refused, to a free one taken.
    tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("7003"));
    db().linha(tr, c, bruto(100));
    liquida("liquidacao_titulos", tr);
    const qint64 outro = movimentoDa(tr);
    // The rule is enforced on the movement itself and not only in the posting routines, so a plain
    // UPDATE meets the same refusal.
    EXPECT_EQ(db().erro(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET documento = '7001' WHERE sequencial_movimento_bancario = %1")
                            .arg(outro)),
              emitido("7001", mov));
    exec(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET documento = '7004' WHERE sequencial_movimento_bancario = %1").arg(outro));
    // A reversal's credit repeats the cheque's number, even in the cheque species, and is no cheque.
    const qint64 estorno = db().chave(
        QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, DATE '2026-12-16', 2, 0, NULL, 'CHE')").arg(mov).arg(a));
    // The credit carries number 7001 and species CHE on the same account as the cheque. Its origin
    // EST is what keeps it out of the rule, and the cheque check in kSaldos leaves it out in the
    // same way.
    EXPECT_EQ(v(QStringLiteral("SELECT m.documento || '|' || m.codigo_especie_movimento FROM korvo_fin.estorno_pagamento e"
                               " JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = e.id_movimento_gerado"
                               " WHERE e.id_estorno_pagamento = %1").arg(estorno)),
              QStringLiteral("7001|CHE"));
    // The reversed cheque keeps its number: the leaf was issued.
    EXPECT_EQ(db().erro(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET documento = '7001' WHERE sequencial_movimento_bancario = %1")
                            .arg(outro)),
              emitido("7001", mov));
    // The next number follows the cancelled and replaced cheques too.
    exec(QStringLiteral("INSERT INTO korvo_fin.cheque_cancelado (sequencial_conta_corrente, numero_cheque, valor, justificativa)"
                        " VALUES (1, '7010', 100, 'Cheque rasurado'), (1, 'X-99999', 1, 'Sem número')"));
    // On account 1 the highest live number is 7004 and the cancelled 7010 lies above it, so 7011
    // comes next. X-99999 is not made of digits and is ignored.
    EXPECT_EQ(v(QStringLiteral("SELECT korvo_fin.proximo_numero_cheque(1)")), QStringLiteral("7011"));
    // Each account counts for itself: account 2 has issued only 7001.
    EXPECT_EQ(v(QStringLiteral("SELECT korvo_fin.proximo_numero_cheque(2)")), QStringLiteral("7002"));
    // Returns the first taken number in the order of the array, with its movement. abc is no
    // cheque number and is passed over, and 7001, though taken as well, is not reported because
    // 7004 comes first.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT * FROM korvo_fin.cheque_emitido(1, ARRAY['abc', '7004', '7001'], NULL)")),
              QStringList{QStringLiteral("7004|%1").arg(outro)});
    // The third argument names a movement to leave out, so a cheque does not clash with itself
    // when its own number is checked again.
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT * FROM korvo_fin.cheque_emitido(1, ARRAY['7004'], %1)").arg(outro)), QStringList());
}

// Two sessions give the same free number to two movements. Neither can see the other's uncommitted
// change, so a plain look-up would let both through; the second has to wait until the first
// commits and then find the number taken.
TEST_F(Ledger, DoisCaixasNoMesmoNumeroOSegundoEsperaEEhRecusado)
{
    const qint64 a = db().titulo(30), b = db().titulo(40);
    // The document "-" is no number, so both movements can be posted as cheques without clashing.
    // The numbers are given afterwards, in competition.
    qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("-"));
    db().linha(tr, a, bruto(30));
    liquida("liquidacao_titulos", tr);
    const qint64 m1 = movimentoDa(tr);
    tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("-"));
    db().linha(tr, b, bruto(40));
    liquida("liquidacao_titulos", tr);
    const qint64 m2 = movimentoDa(tr);

    PGconn* outro = test::connect(info_);
    // Left uncommitted on purpose: the number 7200 is taken but not yet visible to the second
    // session.
    exec(QStringLiteral("BEGIN; UPDATE korvo_fin.movimento_bancario SET documento = '7200' WHERE sequencial_movimento_bancario = %1").arg(m1));
    // Sent without waiting for the answer. PQexec would block this thread on the lock, and the
    // COMMIT that releases it, which comes from the same thread, would never run.
    ASSERT_EQ(PQsendQuery(outro, QStringLiteral("UPDATE korvo_fin.movimento_bancario SET documento = '7200'"
                                                " WHERE sequencial_movimento_bancario = %1").arg(m2).toUtf8().constData()),
              1);
    QThread::msleep(300);
    // PQisBusy judges only by input already read, so PQconsumeInput has to fetch anything that
    // arrived during the pause. Otherwise a statement that had already finished would still look
    // busy.
    ASSERT_EQ(PQconsumeInput(outro), 1);
    EXPECT_EQ(PQisBusy(outro), 1) << "the second clerk waits for the first";
    exec(QStringLiteral("COMMIT"));
    QString erro;
    // PQgetResult blocks until the statement ends and returns null once there are no more results.
    // It must be read to that point before the connection can take another command.
    while (PGresult* r = PQgetResult(outro)) {
        if (PQresultStatus(r) == PGRES_FATAL_ERROR)
            erro = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        PQclear(r);
    }
    PQfinish(outro);
    EXPECT_EQ(erro, QStringLiteral("Atenção! O cheque nº 7200 já foi emitido nesta conta, no movimento %1. Verifique!").arg(m1));
    // The refused statement was a transaction by itself, so the second movement keeps the document
    // it had.
    EXPECT_EQ(v(QStringLiteral("SELECT documento FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1").arg(m2)),
              QStringLiteral("-"));
}

// Settlements whole and partial, by bank and by own cheques, reversals, their undos, cancellations
// and cheque changes in a seeded order, some meant to be refused (a number taken); after each step
// the invariants hold.
TEST_F(Ledger, SequenciaSorteadaMantemOsInvariantes)
{
    // The fixed seed and the plain remainder draw the same numbers on every platform: the standard
    // fixes the generator's output, whereas a distribution class may differ between libraries.
    // sorteia(n) gives 0 to n - 1 and needs n above 0.
    std::mt19937 sorte(55);
    const auto sorteia = [&](int n) { return int(sorte() % unsigned(n)); };
    std::vector<qint64> titulos;
    // New cheque numbers only count upwards from here, so a number taken from proximo has not been
    // used before, even when the step that drew it was refused. A refusal can then come only from
    // a number chosen because it is taken.
    qint64 proximo = 810000;
    std::map<QString, int> feitos;
    // Commits when the statement succeeds and rolls back when it fails, so a refused step leaves
    // the ledger as it was and the sequence can go on.
    const auto tenta = [&](const QString& sql) { return db().erro(sql, true); };
    // The keys of the titles made by this case, as an array literal. The queries below filter on
    // it, so the steps touch only payments of its own titles.
    const auto meus = [&] {
        QStringList k;
        for (qint64 t : titulos)
            k << QString::number(t);
        return QStringLiteral("'{%1}'::numeric[]").arg(k.join(QLatin1Char(',')));
    };
    // Draws one entry, or gives an empty text when there is none; the test for emptiness also
    // keeps sorteia from dividing by zero.
    const auto escolhe = [&](const QStringList& l) { return l.isEmpty() ? QString() : l.at(sorteia(int(l.size()))); };
    // Numbered cheques of account 1 that still pay one of these titles, as "movement|number".
    // Cheques whose payments were all reversed are not listed, although their numbers stay taken.
    const auto chequesVivos = [&] {
        return db().linhas(QStringLiteral("SELECT DISTINCT m.sequencial_movimento_bancario || '|' || m.documento FROM korvo_fin.movimento_bancario m"
                                          " JOIN korvo_fin.pagamento_titulo p USING (sequencial_movimento_bancario)"
                                          " WHERE p.sequencial_titulo_pagar = ANY (%1) AND m.sequencial_conta_corrente = 1"
                                          "   AND m.codigo_especie_movimento = 'CHE' AND m.documento ~ '^[0-9]+$'").arg(meus()));
    };
    const auto numeroTomado = [&] {
        const QString c = escolhe(chequesVivos());
        return c.isEmpty() ? QString() : c.section(QLatin1Char('|'), 1);
    };
    // Writes lines for up to quantos open titles drawn at random and returns the sum of their
    // nets, which the cheques must match. It returns 0 when no title is open, and the callers then
    // post nothing.
    const auto linhasDe = [&](qint64 tr, int quantos) {
        const QStringList abertos = db().linhas(QStringLiteral("SELECT sequencial_titulo_pagar, pkg_titulo_pagar.valor_aberto(sequencial_titulo_pagar)"
                                                               "  FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = ANY (%1)"
                                                               "   AND data_baixa IS NULL ORDER BY random() LIMIT %2").arg(meus()).arg(quantos));
        double total = 0;
        for (const QString& a : abertos) {
            const double aberto = a.section(QLatin1Char('|'), 1).toDouble();
            // Half of the lines pay all that is open. The others pay 10 to 89 per cent, rounded to
            // the cent: 123.45 at 37 per cent gives round(4567.65) / 100 = 45.68. At least one
            // cent is paid, since a gross of zero would be refused.
            const double b = sorteia(2) == 0 ? aberto : std::max(0.01, std::round(aberto * (10 + sorteia(80))) / 100.0);
            Livro::Linha l = bruto(b);
            if (sorteia(4) == 0)
                l.acrescimo1 = 1.5;
            db().linha(tr, a.section(QLatin1Char('|'), 0, 0).toLongLong(), l);
            total += b + l.acrescimo1;
        }
        return total;
    };
    // The titles are drawn by the server's random(), which the generator above does not control.
    // Seeding it for this session fixes those draws too.
    exec(QStringLiteral("SELECT setseed(0.55)"));
    for (int passo = 0; passo < 150; ++passo) {
        SCOPED_TRACE(passo);
        // The first four steps only create titles, so the other operations have something to work
        // on. After that each of the seven operations is equally likely.
        const int op = titulos.size() < 4 ? 0 : sorteia(7);
        if (op == 0) {
            titulos.push_back(db().titulo(50 + sorteia(950)));
            feitos["título"] += 1;
        } else if (op == 1) {
            const qint64 tr = db().transacao(QStringLiteral("BCO"));
            if (linhasDe(tr, 1 + sorteia(3)) > 0) {
                EXPECT_EQ(tenta(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)), QString());
                feitos["baixa"] += 1;
            }
            // After a posting this clears only leftovers. When no title was open it removes the
            // header that was created for nothing.
            exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
        } else if (op == 2) {
            // One time in four a number already in use is wanted. If no live cheque exists yet,
            // the text stays empty and the step becomes an ordinary settlement.
            const QString tomado = sorteia(4) == 0 ? numeroTomado() : QString();
            const qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("-"));
            const double total = linhasDe(tr, 1 + sorteia(2));
            const int cheques = 1 + sorteia(3);
            // The total is split in whole cents, so that the cheques add up exactly to the net and
            // no fraction is lost on the way.
            qint64 resto = qint64(std::llround(total * 100));
            for (int i = 1; i <= cheques && resto > 0; ++i) {
                // Each cheque takes an even share of what is left and the last takes the rest:
                // 100.00 over three gives 33.33, 33.33 and 33.34. A share is at least one cent,
                // and the loop stops early when a very small total runs out before the cheques do.
                const qint64 valor = i == cheques ? resto : std::max<qint64>(1, resto / (cheques - i + 1));
                resto -= valor;
                const QString numero = !tomado.isEmpty() && i == 1 ? tomado : QString::number(proximo++);
                exec(QStringLiteral("INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor, documento, nominal)"
                                    " VALUES (%1, %2, '%3', 'FORNECEDOR UM')").arg(i).arg(valor / 100.0, 0, 'f', 2).arg(numero));
            }
            if (total > 0) {
                // Posting and tidying up form one transaction, as in the settlement window's run.
                // If the number is refused, neither of them takes effect.
                const QString erro = tenta(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1);"
                                                          " SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
                if (tomado.isEmpty()) {
                    EXPECT_EQ(erro, QString());
                    feitos["cheques"] += 1;
                } else {
                    EXPECT_TRUE(erro.startsWith(QStringLiteral("Atenção! O cheque nº %1 já foi emitido nesta conta").arg(tomado)))
                        << erro.toStdString();
                    feitos["cheque recusado"] += 1;
                }
            }
            // Needed after a refusal, where the lines and cheque rows written beforehand are still
            // there. The next cheque step numbers its rows from 1 again and must not find these.
            exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento_ch(%1)").arg(tr));
        } else if (op == 3) {
            const QString p = escolhe(db().linhas(QStringLiteral("SELECT p.sequencial_movimento_bancario || '|' || p.sequencial_titulo_pagar"
                                                                 "  FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = ANY (%1)")
                                                      .arg(meus())));
            if (!p.isEmpty()) {
                // Half of the reversals ask for species CHE, so that credits repeating a cheque's
                // number come up often and the number rule is tested against them. On a cheque the
                // reversal takes its other titles along.
                EXPECT_EQ(tenta(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, DATE '2026-12-16', 2, 0, NULL, %3)")
                                    .arg(p.section(QLatin1Char('|'), 0, 0), p.section(QLatin1Char('|'), 1),
                                         sorteia(2) ? QStringLiteral("NULL") : QStringLiteral("'CHE'"))),
                          QString());
                feitos["estorno"] += 1;
            }
        } else if (op == 4) {
            const QString e = escolhe(db().linhas(QStringLiteral("SELECT DISTINCT id_estorno_pagamento FROM korvo_fin.estorno_pagamento_titulo"
                                                                 " WHERE sequencial_titulo_pagar = ANY (%1)").arg(meus())));
            // The undo may rightly be refused, when the title has been paid again since. Either
            // outcome is accepted here and only successes are counted; the invariants below judge
            // what it left.
            if (!e.isEmpty() && tenta(QStringLiteral("SELECT pkg_titulo_pagar.desfazer_estorno_pagamento(%1)").arg(e)).isEmpty())
                feitos["desfeito"] += 1;
        } else if (op == 5) {
            // Cancelled whole, as the payments tab does, where no reversal names the movement.
            const QString m = escolhe(db().linhas(QStringLiteral(
                "SELECT DISTINCT p.sequencial_movimento_bancario FROM korvo_fin.pagamento_titulo p"
                " WHERE p.sequencial_titulo_pagar = ANY (%1) AND NOT EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento e"
                " WHERE e.id_movimento_estornado = p.sequencial_movimento_bancario)").arg(meus())));
            if (!m.isEmpty()) {
                // The two deletes run in tenta's single transaction. Movements named by a reversal
                // were left out of the draw, because their reversed lines still depend on them.
                EXPECT_EQ(tenta(QStringLiteral("DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1;"
                                               " DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1").arg(m)),
                          QString());
                feitos["cancelamento"] += 1;
            }
        } else {
            // "&Trocar": the old cheque recorded as cancelled, the movement given the new number.
            const QString c = escolhe(chequesVivos());
            if (c.isEmpty())
                continue;
            const QString tomado = sorteia(3) == 0 ? numeroTomado() : QString();
            const QString numero = !tomado.isEmpty() ? tomado : QString::number(proximo++);
            // The record of the old cheque and the new number stand or fall together: if the
            // number is refused, the old cheque must not remain recorded as cancelled.
            const QString erro = tenta(QStringLiteral(
                "INSERT INTO korvo_fin.cheque_cancelado (sequencial_conta_corrente, numero_cheque, valor, justificativa)"
                " SELECT sequencial_conta_corrente, documento, valor, 'Troca sorteada' FROM korvo_fin.movimento_bancario"
                " WHERE sequencial_movimento_bancario = %1;"
                " UPDATE korvo_fin.movimento_bancario SET documento = '%2' WHERE sequencial_movimento_bancario = %1")
                                           .arg(c.section(QLatin1Char('|'), 0, 0), numero));
            // The number drawn as taken may be the cheque's own. Then the update changes nothing
            // and is accepted, so it counts as a successful change.
            if (tomado.isEmpty() || tomado == c.section(QLatin1Char('|'), 1)) {
                EXPECT_EQ(erro, QString());
                feitos["troca"] += 1;
            } else {
                EXPECT_TRUE(erro.startsWith(QStringLiteral("Atenção! O cheque nº %1 já foi emitido").arg(numero))) << erro.toStdString();
                feitos["troca recusada"] += 1;
            }
        }
        const QStringList inv = db().invariantes();
        // An ASSERT, unlike most checks here: once an invariant is broken the following steps
        // would build on a wrong ledger and hide which operation broke it. The trace adds the step
        // number.
        ASSERT_EQ(inv, QStringList()) << "op " << op;
    }
    // Guards the test itself. If a change to the draws kept some operation from ever happening,
    // the sequence would pass without testing it.
    for (const char* o : {"baixa", "cheques", "cheque recusado", "estorno", "desfeito", "cancelamento", "troca", "troca recusada"})
        EXPECT_GT(feitos[o], 0) << o;
}

// Two clerks settling the same titles, each with its lines inserted before asking for the titles
// (the lines' foreign key holds a key-share on them meanwhile): the second waits for the first and
// reads what it left, whichever order it posts its lines in. Each clerk's statement is bounded, so
// a lock taken against the key-share shows as a timeout instead of a hang.
TEST_F(Ledger, DuasBaixasDosMesmosTitulosEsperamUmaPelaOutra)
{
    PGconn* outra = test::connect(info_);
    Livro segundo(outra);
    // Opens a transaction and copies the work rows into the transaction's lines, leaving it open,
    // so that the foreign key's locks are held when the posting starts. SET LOCAL ends with the
    // transaction, so the time limit does not reach later statements of the session.
    const auto copiaLinhas = [](Livro& l, qint64 tr) {
        l.exec(QStringLiteral(
            "BEGIN; SET LOCAL statement_timeout = '5s';"
            " INSERT INTO korvo_fin.transacao_titulo_pagar (id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar,"
            " codigo_tipo_baixa, valor_bruto, valor_bruto2, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, conta_acrescimo1,"
            " conta_acrescimo2, conta_desconto1, conta_desconto2, data, moeda_pagamento, valor_cotacao, valor_aberto)"
            " SELECT id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto,"
            " valor_bruto2, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, conta_acrescimo1, conta_acrescimo2,"
            " conta_desconto1, conta_desconto2, data, moeda_pagamento, valor_cotacao, valor_aberto"
            " FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_pagamento = %1").arg(tr));
    };
    // A clerk's statement sent, seen waiting, and its primary error once it ends (its transaction
    // then rolled back).
    const auto espera = [](PGconn* c, const QString& sql) {
        // Sent without waiting, so that this thread stays free to commit on the other connection.
        // A failed expectation here does not stop the case, and desfecho still collects the
        // result.
        EXPECT_EQ(PQsendQuery(c, sql.toUtf8().constData()), 1);
        QThread::msleep(300);
        EXPECT_EQ(PQconsumeInput(c), 1);
        EXPECT_EQ(PQisBusy(c), 1) << "the clerk waits for the other";
    };
    const auto desfecho = [](PGconn* c) {
        QString erro;
        // Reads to the end, keeping the text of the error. A statement stopped by the time limit
        // also ends in an error, with another text, so it fails the comparison with the expected
        // refusal. No error leaves the text empty.
        while (PGresult* r = PQgetResult(c)) {
            if (PQresultStatus(r) == PGRES_FATAL_ERROR)
                erro = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
            PQclear(r);
        }
        // The transaction opened by copiaLinhas is aborted by the error and would reject further
        // statements until it is rolled back.
        PQclear(PQexec(c, "ROLLBACK"));
        return erro;
    };
    const auto ultrapassa = [](qint64 t) {
        return QStringLiteral("O Valor da Baixa do Título NF-%1 ultrapassa o Valor Aberto! O Saldo disponível é R$ 0,00").arg(t);
    };

    // Both by LIQUIDACAO_TITULOS: the first posts at once, the second is refused on the balance.
    const qint64 t = db().titulo(100);
    const qint64 tr1 = db().transacao(QStringLiteral("BCO"));
    const qint64 tr2 = segundo.transacao(QStringLiteral("BCO"));
    // Both clerks write only work rows here; the transaction's lines follow in copiaLinhas, inside
    // the transactions that compete.
    db().linha(tr1, t, bruto(100), false);
    segundo.linha(tr2, t, bruto(100), false);
    copiaLinhas(db(), tr1);
    copiaLinhas(segundo, tr2);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr1));
    // Clerk one has posted 100 but not committed. Clerk two must neither pass on the old balance
    // nor fail at once; it waits, and after the COMMIT below it reads an open value of 0,00.
    espera(outra, QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr2));
    exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(desfecho(outra), ultrapassa(t));
    EXPECT_EQ(dataBaixa(t), QString::fromLatin1(test::ledger::kDataBase));

    // Line by line with EFETUA_LINHA, the later title first, against a LIQUIDACAO_TITULOS of both:
    // the first call locks both titles in key order, so the other clerk waits on the first title.
    const qint64 a = db().titulo(50), b = db().titulo(60);
    const qint64 tr3 = segundo.transacao(QStringLiteral("CHT"), 0, 0, QString());
    const qint64 la = segundo.linha(tr3, a, bruto(50), false);
    const qint64 lb = segundo.linha(tr3, b, bruto(60), false);
    const qint64 tr4 = db().transacao(QStringLiteral("BCO"));
    db().linha(tr4, a, bruto(50), false);
    db().linha(tr4, b, bruto(60), false);
    copiaLinhas(segundo, tr3);
    copiaLinhas(db(), tr4);
    // Posts the line of title b, yet must also lock title a, the lower key. If it locked only b,
    // the other clerk could lock a first and wait for b, while this one came back for a: a
    // deadlock.
    segundo.exec(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(lb));
    espera(c_, QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr4));
    // The line of title a goes in while the other clerk is already waiting for that title. It
    // succeeds because this transaction has held the lock since its first call.
    segundo.exec(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL); COMMIT").arg(la));
    // The refusal names title a, the first in key order, although title b is fully paid as well.
    EXPECT_EQ(desfecho(c_), ultrapassa(a));
    EXPECT_EQ(dataBaixa(a), QString::fromLatin1(test::ledger::kDataBase));
    EXPECT_EQ(dataBaixa(b), QString::fromLatin1(test::ledger::kDataBase));
    PQfinish(outra);
}

// Dates no clerk can mean are refused where they enter the ledger: the settlement date of a
// posting, a line's date, the date of a reversal and a payment its undo would put back; the bounds
// themselves pass.
TEST_F(Ledger, DatasForaDe1900A2099Recusadas)
{
    const QString fora = QStringLiteral(" inválida: informe uma data entre 01/01/1900 e 31/12/2099!");
    struct Caso {
        const char* data;
        bool aceita;
    };
    // Both sides of each bound, to the second: the last second of 1899 fails and the last second
    // of 2099 passes. PostgreSQL timestamps also accept infinity in either direction, which must
    // fall outside as well.
    const Caso casos[] = {{"0001-01-01", false}, {"1899-12-31 23:59:59", false}, {"1900-01-01", true}, {"2099-12-31 23:59:59", true},
                          {"2100-01-01", false}, {"9999-12-31", false},          {"infinity", false},   {"-infinity", false}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.data);
        const QString data = QString::fromLatin1(k.data);
        // The settlement date of the header, which dates the movement.
        const qint64 t = db().titulo(10);
        qint64 tr = db().transacao(QStringLiteral("BCO"));
        db().linha(tr, t, bruto(10));
        // Written straight into the header, since the helper creates transactions on the base date
        // only.
        exec(QStringLiteral("UPDATE korvo_fin.transacao_pagamento SET data_baixa = TIMESTAMP '%1' WHERE id_transacao_pagamento = %2")
                 .arg(data).arg(tr));
        // erro is called without confirma, so even an accepted posting is rolled back: the case
        // asks only whether the date passes and leaves nothing dated 1900 or 2099 in the ledger.
        EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr)),
                  k.aceita ? QString() : QStringLiteral("Data da baixa") + fora);
        // A line's own date, posted line by line.
        const qint64 u = db().titulo(10);
        tr = db().transacao(QStringLiteral("DES"), 0, 0, QString());
        const qint64 linha = db().linha(tr, u, bruto(10));
        exec(QStringLiteral("UPDATE korvo_fin.transacao_titulo_pagar SET data = TIMESTAMP '%1' WHERE id_transacao_titulo_pagar = %2")
                 .arg(data).arg(linha));
        // Here the message names the title, because the date belongs to one line; the header's
        // date above is refused without a title.
        EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(linha)),
                  k.aceita ? QString() : QStringLiteral("Data da baixa do título NF-%1").arg(u) + fora);
        // A reversal dated so, and the undo of a reversal whose payment carries the date.
        const qint64 x = db().titulo(10);
        tr = db().transacao(QStringLiteral("BCO"));
        db().linha(tr, x, bruto(10));
        liquida("liquidacao_titulos", tr);
        const qint64 mov = movimentoDa(tr);
        EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, TIMESTAMP '%3', 2, 0, NULL, NULL)")
                                .arg(mov).arg(x).arg(data)),
                  k.aceita ? QString() : QStringLiteral("Data do estorno") + fora);
        // The attempt above was rolled back in either case, so the payment is still live. This
        // second reversal, with an ordinary date, is committed to give the undo something to work
        // on.
        const qint64 estorno = db().chave(
            QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, DATE '2026-12-16', 2, 0, NULL, NULL)").arg(mov).arg(x));
        // The reversed line keeps the date of the payment it replaced, and the undo copies it
        // back. Changing it here makes the undo try to restore a payment with the date under test.
        exec(QStringLiteral("UPDATE korvo_fin.estorno_pagamento_titulo SET data = TIMESTAMP '%1' WHERE id_estorno_pagamento = %2")
                 .arg(data).arg(estorno));
        EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_titulo_pagar.desfazer_estorno_pagamento(%1)").arg(estorno)),
                  k.aceita ? QString() : QStringLiteral("Data da baixa do título NF-%1").arg(x) + fora);
        // Put back as it was, so that the ledger's invariants read a real date.
        exec(QStringLiteral("UPDATE korvo_fin.estorno_pagamento_titulo SET data = TIMESTAMP '2026-12-15' WHERE id_estorno_pagamento = %1")
                 .arg(estorno));
    }
}

// Amounts no ledger can hold, through every posting entry as the settlement dialog calls it (its
// work rows written, then the entry, committed when it succeeds): each refused with the text that
// names the field and what it belongs to; nothing is posted and every account's sum stays a number.
TEST_F(Ledger, ValoresQueNenhumLivroGuardaRecusadosEmCadaEntrada)
{
    // A posted payment to reverse.
    const qint64 pago = db().titulo(80);
    const qint64 trPago = db().transacao(QStringLiteral("BCO"));
    db().linha(trPago, pago, bruto(80));
    liquida("liquidacao_titulos", trPago);
    const qint64 movPago = movimentoDa(trPago);
    const qint64 adto = db().titulo(500, 1, QStringLiteral("A"));
    exec("INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor)"
         " VALUES (9101, 1, 1, 'R-9101', 300)");

    // A fingerprint of the ledger: counts and sums over the tables that a posting writes.
    // Comparing it before and after a call shows that a refusal left nothing behind, whichever
    // table it might have reached.
    const auto livro = [&] {
        return v("SELECT concat_ws(' | ',"
                 " (SELECT count(*) || ' movimentos ' || COALESCE(sum(valor), 0) FROM korvo_fin.movimento_bancario),"
                 " (SELECT count(*) FROM korvo_fin.pagamento_titulo), (SELECT count(*) FROM korvo_fin.pagamento_fatura),"
                 " (SELECT count(*) FROM korvo_fin.transacao_pagar_efetuada), (SELECT count(*) FROM korvo_fin.estorno_pagamento),"
                 " (SELECT count(*) FROM korvo_fin.pagamento_tit_com_adiantamento), (SELECT count(*) FROM korvo_fin.transacao_tipo_baixa_cheque),"
                 " (SELECT count(*) FROM korvo_fin.recebimento_fatura),"
                 " (SELECT count(*) || ' pagos ' || COALESCE(sum(valor_pago), 0) FROM korvo_fin.titulo_pagar WHERE data_baixa IS NOT NULL))");
    };
    // PostgreSQL treats NaN as equal to itself, so IN finds it. One NaN or infinite movement would
    // turn its account's sum into the same, which makes the sums a good place to look.
    const auto contasNaoFinitas = [&] {
        return v("SELECT count(*) FROM (SELECT sequencial_conta_corrente, sum(valor) AS s FROM korvo_fin.movimento_bancario GROUP BY 1) x"
                 " WHERE s IN ('NaN', 'Infinity', '-Infinity')");
    };
    // A work row and the transaction's line of title t, as the dialog writes them, one column given.
    const auto linhaCom = [&](qint64 tr, qint64 t, const QString& tipo, const QString& coluna, const QString& valor, bool copia) {
        // QMap keeps its keys sorted, and keys() and values() come in the same order, so the
        // column list and the value list built below match. The defaults describe a valid line of
        // 100; the one column under test then replaces its entry.
        QMap<QString, QString> c{{"valor_bruto", "100"}, {"valor_bruto2", "100"}, {"acrescimo1", "0"}, {"acrescimo2", "0"},
                                 {"desconto1", "0"},     {"desconto2", "0"},      {"valor_liquido", "100"}, {"valor_cotacao", "1"},
                                 {"valor_aberto", "100"}};
        // The cast lets the text stand for NaN, an infinity or 1e20, which could not all be
        // written as plain numbers in SQL.
        c[coluna] = QStringLiteral("'%1'::numeric").arg(valor);
        const qint64 id = db().chave("SELECT nextval('korvo_fin.sq_transacao_titulo_pagar')");
        const QString colunas = QStringLiteral("id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa,"
                                               " data, moeda_pagamento, ") + c.keys().join(QStringLiteral(", "));
        const QString valores = QStringLiteral("%1, %2, %3, '%4', TIMESTAMP '%5', 1, ").arg(id).arg(tr).arg(t).arg(tipo, QLatin1String(test::ledger::kDataBase))
                                + c.values().join(QStringLiteral(", "));
        QString sql = QStringLiteral("INSERT INTO korvo_fin.temp_transacao_titulo_pagar (%1) VALUES (%2);").arg(colunas, valores);
        // The offset of accounts works from the work row alone, so it asks for no copy. The SQL is
        // returned and not run: the rows and the posting must go through one erro call, because
        // the refusal may come from either.
        if (copia)
            sql += QStringLiteral(" INSERT INTO korvo_fin.transacao_titulo_pagar (%1) VALUES (%2);").arg(colunas, valores);
        return sql;
    };
    struct Entrada {
        QString nome;
        QString campo;                         // as the message names it
        bool negativo;                         // a negative is the posting's own matter
        int casas;
        std::function<QString(const QString&)> chama;   // the refusal, from writing the rows on
    };
    const auto titulo = [](qint64 t) { return QStringLiteral("do título NF-%1").arg(t); };
    std::vector<std::pair<Entrada, QString>> entradas;   // with what the field belongs to
    // The amounts of a line, each tried through liquidacao_titulos. Only the gross admits a sign
    // at this check, and only the rate has eight decimal places.
    for (const auto& [coluna, campo, negativo, casas] :
         std::vector<std::tuple<QString, QString, bool, int>>{{"valor_bruto", "Valor Bruto", true, 2},
                                                              {"acrescimo1", "Acréscimo 1", false, 2},
                                                              {"acrescimo2", "Acréscimo 2", false, 2},
                                                              {"desconto1", "Desconto 1", false, 2},
                                                              {"desconto2", "Desconto 2", false, 2},
                                                              {"valor_cotacao", "Cotação", false, 8}}) {
        // A title for each entry. The calls are all refused, so it stays open and serves for every
        // amount tried.
        const qint64 t = db().titulo(100);
        // The function is kept and called after this loop has ended, so it captures by copy:
        // column, title and helper must not refer to variables that are gone by then.
        entradas.push_back({{"liquidacao_titulos " + coluna, campo, negativo, casas,
                             [=, this](const QString& valor) {
                                 const qint64 tr = db().transacao(QStringLiteral("BCO"));
                                 return db().erro(linhaCom(tr, t, QStringLiteral("BCO"), coluna, valor, true)
                                                      + QStringLiteral(" SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr),
                                                  true);
                             }},
                            titulo(t)});
    }
    {
        const qint64 t = db().titulo(100);
        entradas.push_back({{"efetua_linha desconto2", "Desconto 2", false, 2,
                             [=, this](const QString& valor) {
                                 const qint64 tr = db().transacao(QStringLiteral("DES"), 0, 0, QString());
                                 // linhaCom draws the line's key inside itself and does not return
                                 // it. It used nextval in this same session, so currval gives that
                                 // key here.
                                 return db().erro(linhaCom(tr, t, QStringLiteral("DES"), QStringLiteral("desconto2"), valor, true)
                                                      + QStringLiteral(" SELECT pkg_transacao_pagamento.efetua_linha(currval('korvo_fin.sq_transacao_titulo_pagar'), NULL)"),
                                                  true);
                             }},
                            titulo(t)});
        const qint64 u = db().titulo(100);
        entradas.push_back({{"titulopagarencontrocontas acrescimo1", "Acréscimo 1", false, 2,
                             [=, this](const QString& valor) {
                                 const qint64 tr = db().transacao(QStringLiteral("BCO"));
                                 // The selection rows are written inside the transaction under
                                 // test, so the refusal takes them back as well.
                                 return db().erro(QStringLiteral("DELETE FROM korvo.clausula_in; INSERT INTO korvo.clausula_in (chave, numero)"
                                                                 " VALUES (10, %1), (7, 9101);").arg(u)
                                                      + linhaCom(tr, u, QStringLiteral("BCO"), QStringLiteral("acrescimo1"), valor, false)
                                                      + QStringLiteral(" SELECT pkg_titulo_pagar.titulopagarencontrocontas('I', 1)"),
                                                  true);
                             }},
                            titulo(u)});
        const qint64 w = db().titulo(100);
        entradas.push_back({{"liquidacao_titulos_cheques valor", "Valor", false, 2,
                             [=, this](const QString& valor) {
                                 const qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("7000"));
                                 // The line itself is valid; the amount under test is the
                                 // cheque's. This way the refusal has to name the cheque and not
                                 // the title.
                                 return db().erro(linhaCom(tr, w, QStringLiteral("BCO"), QStringLiteral("acrescimo1"), QStringLiteral("0"), true)
                                                      + QStringLiteral(" INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor, documento,"
                                                                       " nominal) VALUES (1, '%1'::numeric, '7000', 'FORNECEDOR UM');"
                                                                       " SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%2)").arg(valor).arg(tr),
                                                  true);
                             }},
                            QStringLiteral("do cheque 7000")});
        const qint64 x = db().titulo(100);
        entradas.push_back({{"liquidacao_titulo_adiantamento valor", "Valor", false, 2,
                             [=, this](const QString& valor) {
                                 const qint64 tr = db().transacao(QStringLiteral("ADT"), 0, 4, QStringLiteral("DEM"));
                                 return db().erro(linhaCom(tr, x, QStringLiteral("ADT"), QStringLiteral("acrescimo1"), QStringLiteral("0"), true)
                                                      + QStringLiteral(" INSERT INTO korvo_fin.temp_pag_adiantamentos (id_temp_pag_adiantamentos, valor,"
                                                                       " sequencial_titulo_pagar, sequencial_titulo_adiantamento, valor_aberto_adiantamento)"
                                                                       " VALUES (1, '%1'::numeric, %2, %3, 500);"
                                                                       " SELECT pkg_transacao_pagamento.liquidacao_titulo_adiantamento(%4)")
                                                            .arg(valor).arg(x).arg(adto).arg(tr),
                                                  true);
                             }},
                            QStringLiteral("do adiantamento NF-%1").arg(adto)});
    }
    for (const bool troco : {false, true})
        entradas.push_back({{QStringLiteral("gera_transacao_tipo_baixa_chq ") + (troco ? "troco" : "valor"), troco ? "Troco" : "Valor", false, 2,
                             [=, this](const QString& valor) {
                                 // One argument carries the amount under test while the other
                                 // stays valid, so the message shows which of the two was refused.
                                 // No liquidation 4242 is created; the number is there to be named
                                 // in the message.
                                 return db().erro(QStringLiteral("SELECT pkg_transacao_liquidacao_chq.gera_transacao_tipo_baixa_chq(NULL, 4242, 'CHT', %1, %2)")
                                                      .arg(troco ? QStringLiteral("100") : QStringLiteral("'%1'::numeric").arg(valor),
                                                           troco ? QStringLiteral("'%1'::numeric").arg(valor) : QStringLiteral("0")),
                                                  true);
                             }},
                            QStringLiteral("da liquidação de cheques 4242")});
    entradas.push_back({{"estornar_pagamento p_valor", "Valor", false, 2,
                         [=, this](const QString& valor) {
                             // The payment reversed is real and live, so the amount is the only
                             // thing that can be refused.
                             return db().erro(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, DATE '2026-12-16', 2, '%3'::numeric, NULL, NULL)")
                                                  .arg(movPago).arg(pago).arg(valor),
                                              true);
                         }},
                        QStringLiteral("do estorno do movimento %1").arg(movPago)});

    // Taken once, after the setup, and compared after each call: a single posting that slipped
    // through would make all later comparisons fail too.
    const QString antes = livro();
    for (const auto& [e, de] : entradas) {
        SCOPED_TRACE(e.nome.toStdString());
        const QString campo = e.campo + QLatin1Char(' ') + de + QStringLiteral(": o valor ");
        // Amounts have thirteen digits before the comma and two after, rates ten and eight. The
        // number of places picks both the limit and the way the message writes it.
        const QString maior = e.casas == 2 ? QStringLiteral("R$ 9.999.999.999.999,99") : QStringLiteral("9.999.999.999,99999999");
        std::vector<std::pair<QString, QString>> valores{{"NaN", campo + "informado não é um número!"},
                                                         {"Infinity", campo + "informado não é um número!"},
                                                         {"-Infinity", campo + "informado não é um número!"},
                                                         {"1e20", campo + "passa do maior aceito (" + maior + ")!"}};
        // A gross of -5 passes this check and is refused by the posting with its own text, so only
        // a negative beyond the limit is tried for it. The other fields refuse any negative here.
        if (e.negativo)
            valores.push_back({"-1e20", campo + "passa do maior aceito (" + maior + ")!"});
        else
            valores.push_back({"-5", campo + "não pode ser negativo (" + (e.casas == 2 ? "R$ -5,00" : "-5,00000000") + ")!"});
        for (const auto& [valor, mensagem] : valores) {
            SCOPED_TRACE(valor.toStdString());
            EXPECT_EQ(e.chama(valor), mensagem);
            EXPECT_EQ(livro(), antes);
            EXPECT_EQ(contasNaoFinitas(), QStringLiteral("0"));
        }
    }
    exec("DELETE FROM korvo.clausula_in");
}

// Rows written before the checks, or with the work tables' triggers off, meet the same refusal
// when posted; and no caller, the owner's session included, stores a NaN in an amount column.
TEST_F(Ledger, ValoresAntigosRecusadosAoPostarENaNNuncaGravado)
{
    const qint64 t = db().titulo(100);
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    const qint64 linha = db().linha(tr, t, bruto(100));
    // The work tables keep the rows of all sessions with the key of their owner. The second
    // connection needs this key to plant a cheque that the clerk's session will see as its own.
    const QString sessao = v("SELECT korvo.session_key()");
    PGconn* su = test::connectSuperuser(info_);
    // The owner's session writes around the triggers, as a load of old rows would.
    test::exec(su, QStringLiteral("SET session_replication_role = replica;"
                                  " UPDATE korvo_fin.temp_transacao_titulo_pagar_dados SET acrescimo1 = -5 WHERE id_transacao_titulo_pagar = %1;"
                                  " UPDATE korvo_fin.transacao_titulo_pagar SET acrescimo1 = -5 WHERE id_transacao_titulo_pagar = %1;"
                                  " RESET session_replication_role").arg(linha));
    const QString antes = v("SELECT count(*) FROM korvo_fin.movimento_bancario");
    // The true argument would commit a posting that succeeded, so a missing refusal would also
    // show in the count of movements below.
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr), true),
              QStringLiteral("Acréscimo 1 do título NF-%1: o valor não pode ser negativo (R$ -5,00)!").arg(t));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(%1, NULL)").arg(linha), true),
              QStringLiteral("Acréscimo 1 do título NF-%1: o valor não pode ser negativo (R$ -5,00)!").arg(t));
    test::exec(su, QStringLiteral("SET session_replication_role = replica;"
                                  " INSERT INTO korvo_fin.temp_pag_cheques_dados (sessao, id_temp_pag_cheques, valor, documento)"
                                  " VALUES ('%1', 1, 1e20, '7001'); RESET session_replication_role").arg(sessao));
    // Repairs the surcharge through the normal view of the tables. Otherwise the line would be
    // refused first, and the cheque's amount would never be reached.
    exec(QStringLiteral("UPDATE korvo_fin.temp_transacao_titulo_pagar SET acrescimo1 = 0 WHERE id_transacao_titulo_pagar = %1;"
                        " UPDATE korvo_fin.transacao_titulo_pagar SET acrescimo1 = 0 WHERE id_transacao_titulo_pagar = %1").arg(linha));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1)").arg(tr), true),
              QStringLiteral("Valor do cheque 7001: o valor passa do maior aceito (R$ 9.999.999.999.999,99)!"));
    EXPECT_EQ(v("SELECT count(*) FROM korvo_fin.movimento_bancario"), antes);
    exec("DELETE FROM korvo_fin.temp_pag_cheques");

    // No NaN or infinity in any amount column, whoever writes it: the clerk's login straight into the
    // tables, or the owner's session with the triggers off. (A column of fixed places refuses an
    // infinity by itself; NaN it would take.)
    struct Escrita {
        const char* sql;
        const char* restricao;
    };
    // Each statement names the constraint it must meet, "finito_" followed by the column. The same
    // statement is tried twice: as the clerk and as the owner without triggers.
    const Escrita escritas[] = {
        {"UPDATE korvo_fin.movimento_bancario SET valor = 'NaN'", "finito_valor"},
        {"UPDATE korvo_fin.titulo_pagar SET valor = 'NaN'", "finito_valor"},
        {"UPDATE korvo_fin.pagamento_titulo SET valor_liquido = 'NaN'", "finito_valor_liquido"},
        {"UPDATE korvo_fin.transacao_titulo_pagar SET valor_aberto = '-Infinity'", "finito_valor_aberto"},
        {"UPDATE korvo_fin.indice_valor SET valor = 'NaN'", "finito_valor"},
    };
    for (const Escrita& e : escritas) {
        SCOPED_TRACE(e.sql);
        // A work table's trigger names the field first.
        const QString recusa = db().erro(QString::fromUtf8(e.sql), true);
        EXPECT_TRUE(recusa.contains(QLatin1String(e.restricao)) || recusa.endsWith(QStringLiteral("não é um número!"))) << recusa.toStdString();
        // Both statements go in one call and so in one implicit transaction; PQexec returns the
        // result of the last one run, which is the failed UPDATE. 23514 is the SQLSTATE of a check
        // violation, and the error also gives the constraint's name.
        PGresult* r = PQexec(su, (QStringLiteral("SET session_replication_role = replica; ") + QString::fromUtf8(e.sql)).toUtf8().constData());
        EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_SQLSTATE), "23514");
        EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME), e.restricao);
        PQclear(r);
        test::exec(su, QStringLiteral("RESET session_replication_role"));
    }
    // Every numeric column of the installation has its check.
    EXPECT_EQ(test::scalar(su, QStringLiteral(
                                   "SELECT count(*) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
                                   " WHERE c.relkind IN ('r', 'p') AND (n.nspname LIKE 'korvo%' OR n.nspname LIKE 'pkg\\_%') AND a.attnum > 0"
                                   " AND NOT a.attisdropped AND a.atttypid IN ('numeric'::regtype, 'float4'::regtype, 'float8'::regtype)"
                                   " AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'c'"
                                   "                  AND k.conname = left('finito_' || a.attname, 63) AND k.convalidated)")),
              QStringLiteral("0"));
    PQfinish(su);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
}

// The settlement windows refuse an amount with the very text the ledger would: the window's rule and
// the server's check, asked about the same amounts, agree on each.
TEST_F(Ledger, AJanelaEOLivroRecusamOsMesmosValoresComOMesmoTexto)
{
    // Chosen at the edges: not numbers, a plain negative, a negative that vanishes at two places,
    // zero, the highest amount accepted, the first one above it, and amounts far beyond in both
    // directions.
    const double valores[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, -5, -0.004, 0, 12.34, 9999999999999.99, 10000000000000.0, 1e20, -1e20};
    // Three kinds of limit: the default for amounts, the one that admits a sign, and the one for
    // rates.
    const struct {
        const char* campo;
        settlement::LimiteValor limite;
    } campos[] = {{"Acréscimo 1", {}}, {"Valor Bruto", settlement::kValorComSinal}, {"Cotação", settlement::kTaxa}};
    for (const auto& c : campos)
        for (const double v : valores) {
            SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(v));
            // NaN and the infinities must be quoted for the cast to numeric. Other amounts are
            // written with four places: two would turn -0.004 into -0.00 and the server would be
            // asked about another value than the window.
            const QString texto = std::isnan(v) ? QStringLiteral("'NaN'") : std::isinf(v) ? (v > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'"))
                                                                                             : QString::number(v, 'f', 4);
            // The server gets its bounds from the window's own LimiteValor, so the comparison is
            // about how the two apply a limit and word the refusal. erro gives an empty text when
            // the amount is accepted, so agreement on accepted amounts is checked as well.
            const QString servidor = db().erro(QStringLiteral("SELECT korvo_fin.verifica_valor(%1::numeric, '%2', 'do título NF-1', %3, %4, %5)")
                                                   .arg(texto, QString::fromUtf8(c.campo), c.limite.negativo ? QStringLiteral("true") : QStringLiteral("false"))
                                                   .arg(c.limite.inteiros)
                                                   .arg(c.limite.casas));
            EXPECT_EQ(settlement::recusaValor(v, QString::fromUtf8(c.campo), QStringLiteral("do título NF-1"), c.limite), servidor);
        }
}

// Holds the demonstration data to the ledger's own arithmetic. It stands outside the Ledger
// fixture, because it uses a database of its own and because TearDown would check the links too,
// which rows written by hand lack; saldos leaves those out.
TEST(LivroDemo, ADemoFechaComoOLivroAEscreveria)
{
    PGconn* c = test::connect(test::freshDemoDatabase());
    Livro l(c);
    EXPECT_EQ(l.saldos(), QStringList());
    PQfinish(c);
}

} // namespace
