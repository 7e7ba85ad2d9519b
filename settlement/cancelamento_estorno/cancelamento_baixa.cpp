/*
 * Cancels supplier payments from the payment window, either the whole selected row or one title of
 * a bank movement. Both roads copy the row, make their checks, lock what will change, delete the
 * payment rows and bring the movement's value in line or remove it, in one transaction. The
 * guarded part turns a failure into a rollback and an error ending in "Operação cancelada!".
 * Afterwards the window's queries are read again and leftover links of a reopened title are
 * cleared; that cleaning has to follow the commit, because titles are reopened there.
 */
#include "settlement/cancelamento_estorno/cancelamento_baixa.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "settlement/cheques/cheque_cancelado.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/comum/sql_pagamento.h"
#include "settlement/comum/verificacao_baixa.h"

#include <initializer_list>
#include <utility>

namespace korvo::settlement {

namespace {

using Parametros = std::initializer_list<std::pair<const char*, double>>;

// Binds by name and as floating point, keys included; a double holds whole numbers exactly up to
// 2^53. Text parameters need their own query, as in confereNumeroCheque.
void liga(db::Query& q, Parametros ps)
{
    for (const auto& [nome, valor] : ps)
        q.ParamByName(QLatin1String(nome)).setAsFloat(valor);
}

// Also runs the SELECT statements that call database functions: their result is dropped, and what
// counts is their effect or the error they raise.
void executa(const QString& sql, Parametros ps)
{
    db::Query q;
    q.setSQL(sql);
    liga(q, ps);
    q.ExecSQL();
}

// Rows the statement removed or changed.
int executaContando(const QString& sql, Parametros ps)
{
    db::Query q;
    q.setSQL(sql);
    liga(q, ps);
    q.ExecSQL();
    return q.RowsAffected();
}

// A delete by key that found nothing lost its race: the whole cancellation goes back.
void removeuAlgo(int linhas)
{
    // Throwing inside guardado is what undoes the deletes already made, so the call belongs there
    // and not after the commit.
    if (linhas <= 0)
        throw Error(kPagamentoNaoExisteMais);
}

bool existe(const QString& sql, Parametros ps)
{
    db::Query q;
    q.setSQL(sql);
    liga(q, ps);
    q.Open();
    return !q.IsEmpty();
}

const QString kEletronico =
    QStringLiteral("ATENÇÃO: Este pagamento está vinculado à um pagamento eletrônico e não poderá ser cancelado !");
const QString kConciliado = QStringLiteral("ATENÇÃO: Este pagamento está vinculado à um movimento bancário que esta conciliado! Para"
                                           " cancelar o pagamento é necessário desfazer a conciliação.");
const QString kVariosTitulos = QStringLiteral("ATENÇÃO: Para o cancelamento deste movimento é necessário cancelar todos os títulos que"
                                              " estão nos detalhes abaixo!");

// Error carries its message as a QString, which keeps the accents intact; other exceptions offer
// just bytes, read in the local encoding.
QString causa(const std::exception& e)
{
    const auto* erro = dynamic_cast<const Error*>(&e);
    return erro ? erro->message() : QString::fromLocal8Bit(e.what());
}

// The guarded part: a refusal, a cancelled justification or a database failure rolls back and
// becomes the cause with "Operação cancelada!".
template <class Fn>
void guardado(Fn fn)
{
    db::Database& db = db::Database::dataBase();
    try {
        fn();
    } catch (const std::exception& e) {
        // The commit is part of fn, so the transaction may already be closed when the exception
        // arrives.
        if (db.InTransaction()) {
            // A rollback that fails as well is swallowed, because the user needs the first cause
            // and not the consequence of a broken connection.
            try {
                db.Rollback();
            } catch (...) {
            }
        }
        throw Error(causa(e) + QStringLiteral("\r\rOperação cancelada!"));
    }
}

// The conversion check over the titles; its refusal shown in a box with the window's caption.
bool conversaoPermite(PagamentoTitulo& j, const QList<qint64>& titulos)
{
    // Stops at the first title refused. Errors of another type are not caught and reach the
    // caller. This runs before the transaction starts, so the message box holds no locks while the
    // user reads it.
    try {
        for (qint64 t : titulos)
            verificacaoPagamento().VerificaBaixaConversao(t);
        return true;
    } catch (const Error& e) {
        dialogs().message(MsgKind::Error, j.janela() ? j.janela()->windowTitle() : QStringLiteral("Pagamento Título"), e.message(),
                          {mrOk});
        return false;
    }
}

// The movement's titles from the database, not from the window's list, so titles the user may not
// see are checked too. DISTINCT keeps a title with several payment rows from being checked more
// than once.
QList<qint64> titulosDoMovimento(qint64 movimento)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT DISTINCT sequencial_titulo_pagar FROM korvo_fin.pagamento_titulo"
                            " WHERE sequencial_movimento_bancario = :movimento ORDER BY 1"));
    q.ParamByName(QStringLiteral("movimento")).setAsFloat(double(movimento));
    q.Open();
    QList<qint64> out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldAt(0).AsInteger();
    return out;
}

// Counts payment rows and not distinct titles: a title paid by two rows of the movement counts as
// 2.
qint64 pagamentosDoMovimento(qint64 movimento)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = :movimento"));
    q.ParamByName(QStringLiteral("movimento")).setAsFloat(double(movimento));
    q.Open();
    return q.FieldAt(0).AsInteger();
}

// The current row's title key, or 0 when the dataset is closed or empty; arrumaLinhasTitulo takes
// that 0 as nothing to do.
qint64 tituloAtual(const db::DataSet& ds)
{
    return ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger() : 0;
}

bool comLinhas(const db::DataSet& ds)
{
    return ds.Active() && !ds.IsEmpty();
}

// CONTADOR and VALOR of the movement's live and reversed title payments.
std::pair<qint64, double> somaLiquido(qint64 movimento)
{
    db::Query q;
    q.setSQL(SqlPagamento("soma_liquido"));
    q.ParamByName(QStringLiteral("MOVIMENTO_BANCARIO")).setAsFloat(double(movimento));
    q.Open();
    return {q.FieldByName(QStringLiteral("CONTADOR")).AsInteger(), q.FieldByName(QStringLiteral("VALOR")).AsFloat()};
}

// Rewrites the movement's value with the sum of what is left, instead of subtracting the removed
// payment, so it does not depend on the previous value.
void valorDoMovimento(qint64 movimento, double valor)
{
    executa(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET valor = :valor WHERE sequencial_movimento_bancario = :movimento"),
            {{"valor", valor}, {"movimento", double(movimento)}});
}

void excluiMovimento(qint64 movimento)
{
    executa(QStringLiteral("DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = :movimento"),
            {{"movimento", double(movimento)}});
}

// The rows the cancellation will change, locked before any of them in the ledger's order (the
// movement, then the receivable titles, then the payable titles, each in key order), so that a
// reversal, an undo or another cancellation of the same payment waits instead of deadlocking.
void travaMovimento(qint64 movimento)
{
    executa(QStringLiteral("SELECT pkg_transacao_pagamento.trava_movimento(:movimento)"), {{"movimento", double(movimento)}});
}

// Under the movement's lock, its own cheque still has the number the list showed: the justification
// asked and the cheque recorded as cancelled are that number's, and a cheque another clerk numbered
// (and printed) meanwhile never goes without its record.
void confereNumeroCheque(const LinhaCancelamento& l)
{
    // The comparison is made by the database function, and a refusal comes back as an error from
    // ExecSQL. It must run after travaMovimento; before the lock, the number could still change
    // between this check and the delete.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT korvo_fin.recusa_cheque_renumerado(:movimento, :documento)"));
    q.ParamByName(QStringLiteral("movimento")).setAsFloat(double(l.movimento));
    q.ParamByName(QStringLiteral("documento")).setAsString(l.documento);
    q.ExecSQL();
}

void travaTitulo(qint64 titulo)
{
    executa(QStringLiteral("SELECT pkg_transacao_pagamento.trava_titulos(ARRAY[CAST(:titulo AS numeric)])"), {{"titulo", double(titulo)}});
}

// A payment transaction's titles: paid by received cheques, or offset against receivables.
void travaTransacao(qint64 transacao, bool encontroContas)
{
    // Receivable titles are locked before payable ones and in key order, the same order as for a
    // movement; two cancellations meeting on the same titles then wait for each other instead of
    // deadlocking. A transaction paid by received cheques has no receivable titles to lock here.
    if (encontroContas)
        executa(QStringLiteral("SELECT 1 FROM korvo_fin.titulo_receber t WHERE t.sequencial_titulo_receber IN"
                               " (SELECT f.sequencial_titulo_receber FROM korvo_fin.transacao_receber_pagar r"
                               "    JOIN korvo_fin.recebimento_fatura f ON f.sequencial_recebimento_fatura = r.sequencial_recebimento_fatura"
                               "   WHERE r.id_transacao_pagamento = :transacao)"
                               " ORDER BY t.sequencial_titulo_receber FOR NO KEY UPDATE"),
                {{"transacao", double(transacao)}});
    executa(QStringLiteral("SELECT pkg_transacao_pagamento.trava_titulos(ARRAY(SELECT e.sequencial_titulo_pagar"
                           " FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_pagamento = :transacao))"),
            {{"transacao", double(transacao)}});
}

// The justification of a cheque movement's cancellation; any answer but OK stops.
void justificaCheque(PagamentoTitulo& j, const LinhaCancelamento& l)
{
    // Asks for "CHE" rows that carry a document number; a document of "-" passes without a
    // question. The abort is thrown inside guardado, so it rolls back and is shown as a cancelled
    // operation.
    if (l.especie == QLatin1String("CHE") && l.documento != QLatin1String("-") && !justificaCancelamentoCheque(j))
        throw Abort();
}

// The offset's liquidations, pair by pair: the receivable side undone, the payment transaction's
// leftovers, the payable row and the receipt of each pair.
void cancelaEncontroContas(qint64 transacao)
{
    // The keys of each pair are read here up front because the loop deletes the link rows they
    // come from. DISTINCT matters: the join with transacao_pagar_efetuada can repeat a pair, and
    // its steps would then run twice.
    db::Query pares;
    pares.setSQL(QStringLiteral(
        "SELECT DISTINCT r.id_transacao_liquidacao, r.id_transacao_pagamento, r.id_pagamento_fatura, r.sequencial_recebimento_fatura"
        " FROM korvo_fin.transacao_receber_pagar r"
        " JOIN korvo_fin.transacao_pagar_efetuada e ON e.id_transacao_pagamento = r.id_transacao_pagamento"
        " WHERE r.id_transacao_pagamento = :id_transacao_pagamento"
        " ORDER BY 1, 3, 4"));
    pares.ParamByName(QStringLiteral("id_transacao_pagamento")).setAsFloat(double(transacao));
    pares.Open();
    // No pair left: another user cancelled the offset first.
    removeuAlgo(pares.IsEmpty() ? 0 : 1);
    for (pares.First(); !pares.Eof(); pares.Next()) {
        const double liquidacao = pares.FieldAt(0).AsFloat();
        // The link between the two sides goes first, then the two transactions are undone by their
        // database functions, and the payable and receipt rows go last.
        executa(QStringLiteral("DELETE FROM korvo_fin.transacao_receber_pagar WHERE id_transacao_liquidacao = :liquidacao"),
                {{"liquidacao", liquidacao}});
        executa(QStringLiteral("SELECT pkg_transacao_liquidacao.cancela_transacao_liquidacao(:liquidacao, 'LTP')"),
                {{"liquidacao", liquidacao}});
        executa(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(:transacao)"),
                {{"transacao", pares.FieldAt(1).AsFloat()}});
        executa(QStringLiteral("DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura = :fatura"),
                {{"fatura", pares.FieldAt(2).AsFloat()}});
        executa(QStringLiteral("DELETE FROM korvo_fin.recebimento_fatura WHERE sequencial_recebimento_fatura = :recebimento"),
                {{"recebimento", pares.FieldAt(3).AsFloat()}});
    }
}

// The received-cheque liquidation of a payment transaction; 0 without one.
double liquidacaoCheques(qint64 transacao)
{
    // Follows the transaction's received cheques back to their liquidation. If there were several,
    // the lowest key is taken.
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT DISTINCT t.id_transacao_liquidacao_cheque FROM korvo_fin.transacao_tipo_baixa_cheque t"
        " JOIN korvo_fin.transacao_baixaefetuada_cheque b ON b.id_transacao_tipo_baixa_cheque = t.id_transacao_tipo_baixa_cheque"
        " JOIN korvo_fin.transacao_pagar_cheques c ON c.id_recebimento_cheque_fatura = b.id_recebimento_cheque_fatura"
        " WHERE c.id_transacao_pagamento = :transacao ORDER BY 1"));
    q.ParamByName(QStringLiteral("transacao")).setAsFloat(double(transacao));
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldAt(0).AsFloat();
}

} // namespace

// Copies the current row into plain values, so the cancellation keeps working on the row the user
// chose even after Q_Cheque has been read again. A movimento of 0 marks a row without a bank
// movement, and the callers choose their road by it.
LinhaCancelamento linhaCancelamento(const db::DataSet& Q_Cheque)
{
    const auto f = [&](const char* c) { return Q_Cheque.FieldByName(QLatin1String(c)).AsValue(); };
    LinhaCancelamento l;
    l.movimento = f("SEQUENCIAL_MOVIMENTO_BANCARIO").AsInteger();
    l.especie = f("CODIGO_ESPECIE").AsString();
    l.documento = f("DOCUMENTO").AsString();
    l.situacao = f("SITUACAO").AsString();
    l.tipo = f("TIPO").AsString();
    l.titulo = f("SEQUENCIAL_TITULO_PAGAR").AsInteger();
    l.idPagamentoFatura = f("ID_PAGAMENTO_FATURA").AsInteger();
    l.origem = f("ORIGEM_LANCAMENTO").AsString();
    return l;
}

// True when at least one title of the movement has an electronic payment item whose retorno is not
// 'R'; one such title blocks the whole movement.
bool movimentoEletronico(qint64 movimento)
{
    return existe(QStringLiteral("SELECT 1 FROM korvo_fin.item_pagamento_eletronico i"
                                 " JOIN korvo_fin.pagamento_titulo p ON p.sequencial_titulo_pagar = i.sequencial_titulo_pagar"
                                 " WHERE p.sequencial_movimento_bancario = :movimento AND i.retorno <> 'R'"),
                  {{"movimento", double(movimento)}});
}

// Stricter than the movement's check: the item blocks the title just while valor_carteira is 0 or
// less, so a title with a positive valor_carteira passes even with an item whose retorno is not
// 'R'.
bool tituloEletronico(qint64 titulo)
{
    return existe(QStringLiteral("SELECT 1 FROM korvo_fin.item_pagamento_eletronico p"
                                 " JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"
                                 " WHERE p.sequencial_titulo_pagar = :titulo AND p.retorno <> 'R' AND t.valor_carteira <= 0"),
                  {{"titulo", double(titulo)}});
}

// The same test as tituloEletronico over the titles of a payment transaction; a single match
// refuses the whole transaction.
bool transacaoEletronica(qint64 transacao)
{
    return existe(QStringLiteral("SELECT 1 FROM korvo_fin.item_pagamento_eletronico p"
                                 " JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"
                                 " WHERE p.sequencial_titulo_pagar IN (SELECT e.sequencial_titulo_pagar FROM korvo_fin.transacao_pagar_efetuada e"
                                 "                                      WHERE e.id_transacao_pagamento = :transacao)"
                                 " AND p.retorno <> 'R' AND t.valor_carteira <= 0"),
                  {{"transacao", double(transacao)}});
}

// Deletes a title's transacao_titulo_pagar rows when the title is open and has no payment row of
// either kind left. It has to run after the commit: until then data_baixa may still be filled and
// the first condition would keep the rows. Calling it again finds nothing more to delete.
void arrumaLinhasTitulo(qint64 titulo)
{
    if (titulo <= 0)
        return;
    executa(QStringLiteral(
                "DELETE FROM korvo_fin.transacao_titulo_pagar l"
                " WHERE l.sequencial_titulo_pagar = :titulo"
                " AND EXISTS (SELECT 1 FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = :titulo AND t.data_baixa IS NULL)"
                " AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = :titulo)"
                " AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_fatura f WHERE f.sequencial_titulo_pagar = :titulo)"
                // What a reversal's undo links again stays, with the line its part belongs to.
                " AND NOT EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento_titulo e WHERE e.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar)"
                " AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_titulo_pagar c"
                "                   JOIN korvo_fin.estorno_pagamento_titulo e ON e.id_transacao_titulo_pagar = c.id_transacao_titulo_pagar"
                "                  WHERE c.id_transacao_titulo_pagar_orig = l.id_transacao_titulo_pagar)"),
            {{"titulo", double(titulo)}});
}

// Cancels the selected row by one of three roads: a bank movement with its title payments, a
// payment transaction (tipo "T") with its payable rows, or a row without movement, where origem
// "LTP" means an offset against receivables. The conversion check, the question and the
// reconciliation check come before the transaction, so declining there writes nothing.
void CancelamentoBaixa::cancelaPagamento(PagamentoTitulo& j)
{
    // The buttons are the right's; so is the road, whoever calls it.
    if (j.estado.permite_cancelar != 1 || !comLinhas(j.Q_Cheque))
        return;
    const LinhaCancelamento l = linhaCancelamento(j.Q_Cheque);
    // A movement's own key is no title: its titles are the ones checked.
    if (!conversaoPermite(j, l.movimento != 0 ? titulosDoMovimento(l.movimento) : QList<qint64>{l.titulo}))
        return;
    if (!dialogs().confirm(QStringLiteral("Você deseja realmente cancelar a baixa ?"))) {
        if (j.foco)
            j.foco(Campo::cxGridMovimento);
        return;
    }
    // Shown directly and followed by a silent abort, so the user sees this message alone, without
    // the cancellation suffix that guardado adds.
    if (MovimentoConciliado(double(l.movimento))) {
        dialogs().error(kConciliado);
        throw Abort();
    }
    // titulos is false for a movement whose titles the list does not show. In that case its
    // payment rows and the movement itself are left untouched further down.
    const bool movimento = l.movimento != 0;
    const bool titulos = movimento && comLinhas(j.Q_Titulo);
    // The title's key for the audit entry and the final cleaning. It is taken now because the
    // deletes and the refresh change what the datasets show.
    const qint64 chave = titulos ? tituloAtual(j.Q_Titulo) : tituloAtual(j.Q_Pagamento_Fatura);
    db::Database& db = db::Database::dataBase();
    const auto atualiza = [&j] {
        j.b_ExecutaTitClick();
        j.Reativa_Sql();
    };
    try {
        // Joins a transaction that is already open instead of starting a second one.
        if (!db.InTransaction())
            db.StartTransaction();
        // Chooses the lock by what the row stands for. For "LTP" and "T" rows idPagamentoFatura
        // holds a payment transaction's number, so the titles are found through it; an ordinary
        // row locks its single title. The count that follows relies on the movement's lock being
        // held.
        if (movimento)
            travaMovimento(l.movimento);
        else if (l.origem == QLatin1String("LTP") || l.tipo == QLatin1String("T"))
            travaTransacao(l.idPagamentoFatura, l.origem == QLatin1String("LTP"));
        else if (l.titulo > 0)
            travaTitulo(l.titulo);
        // The movement is cancelled whole only with its last title; the count is the database's,
        // titles the user may not see included.
        if (movimento && ((comLinhas(j.Q_Titulo) && j.Q_Titulo.RecordCount() > 1) || pagamentosDoMovimento(l.movimento) > 1)) {
            // Still outside guardado: at this point the transaction has taken locks and changed
            // nothing, and the outer catch ends it.
            dialogs().error(kVariosTitulos);
            throw Abort();
        }
        guardado([&] {
            if (titulos)
                cancelaComprovanteRetencao(chave);
            if (movimento) {
                // Refused before the user is asked for a justification and before the first
                // payment row is deleted.
                if (movimentoEletronico(l.movimento))
                    throw Error(kEletronico);
                confereNumeroCheque(l);
                justificaCheque(j, l);
                // A movement whose titles the user may not see is left whole.
                if (titulos) {
                    // Zero rows deleted means another user cancelled the payment after the list
                    // was read; the error then undoes the whole transaction.
                    removeuAlgo(executaContando(
                        QStringLiteral("DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = :movimento"),
                        {{"movimento", double(l.movimento)}}));
                    // Summed after the delete, so it tells what still hangs on the movement, such
                    // as reversed payments. With a count of 1 and a value of 50, the movement
                    // stays with value 50 and loses its transaction rows; with a count of 0 it is
                    // deleted.
                    const auto [contador, valor] = somaLiquido(l.movimento);
                    if (contador != 0) {
                        valorDoMovimento(l.movimento, valor);
                        executa(QStringLiteral("DELETE FROM korvo_fin.transacao_pagar_efetuada WHERE sequencial_movimento_bancario = :movimento"),
                                {{"movimento", double(l.movimento)}});
                    } else {
                        // The reconciliation row refers to the movement, so it is removed before
                        // the movement is.
                        if (l.situacao == QLatin1String("C"))
                            executa(QStringLiteral("DELETE FROM korvo_fin.conciliacao WHERE sequencial_movimento_bancario = :movimento"),
                                    {{"movimento", double(l.movimento)}});
                        excluiMovimento(l.movimento);
                    }
                }
            } else if (l.tipo != QLatin1String("T")) {
                if (tituloEletronico(l.titulo))
                    throw Error(kEletronico);
                if (l.origem == QLatin1String("LTP"))
                    cancelaEncontroContas(l.idPagamentoFatura);
                // "CD" and "LTP" rows carry a transaction number there, never a payment row's key.
                if (l.titulo > 0)
                    removeuAlgo(executaContando(QStringLiteral("DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura = :id"),
                                                {{"id", double(l.idPagamentoFatura)}}));
            }
            // Stays 0 unless the row is a "T" without movement, the case in which the cheque
            // liquidation is looked up.
            double liquidacao = 0;
            if (!movimento && l.tipo == QLatin1String("T")) {
                if (transacaoEletronica(l.idPagamentoFatura))
                    throw Error(kEletronico);
                // The payable rows are reached through the payment transaction, because the list
                // shows such a transaction as one row. Finding none means it was already
                // cancelled.
                removeuAlgo(executaContando(QStringLiteral("DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura IN"
                                                           " (SELECT e.id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada e"
                                                           "   WHERE e.id_transacao_pagamento = :transacao)"),
                                            {{"transacao", double(l.idPagamentoFatura)}}));
                liquidacao = liquidacaoCheques(l.idPagamentoFatura);
            }
            if (l.tipo == QLatin1String("T")) {
                executa(QStringLiteral("SELECT pkg_transacao_liquidacao_chq.cancel_transacaoliquidacao_chq(:id_transacao_liquidacao)"),
                        {{"id_transacao_liquidacao", liquidacao}});
                // Closes the transaction for "T" rows here; the InTransaction test further down
                // keeps the final commit from running without one.
                db.Commit();
            }
            LogAuditoriaAtivo = true;
            GravaLogAuditoria(QStringLiteral("Usuário efetuou cancelamento da baixa do título de chave: %1").arg(chave),
                              QStringLiteral("update"), QStringLiteral("F_Pagamento_Titulo_Novo"));
            // The ledger settles and reopens titles at commit: its refusal is the cancellation's.
            if (db.InTransaction())
                db.Commit();
        });
    } catch (...) {
        // After a failure in guardado the rollback has been done and no transaction is open. One
        // still open comes from a refusal before guardado, when nothing but locks had been taken,
        // so the commit just releases them. The refresh shows the user the present state, and an
        // error in it is swallowed so that the original one is rethrown.
        try {
            if (db.InTransaction())
                db.Commit();
            atualiza();
        } catch (...) {
        }
        throw;
    }
    // Refresh first, then the cleaning, which uses the key kept from before the cancellation since
    // the title may no longer be current in the lists.
    atualiza();
    arrumaLinhasTitulo(chave);
}

// Takes one title out of a movement and leaves the others paid, or cancels the single title of a
// row without movement. Unlike cancelaPagamento, it asks no confirmation and does not count the
// movement's titles, as removing one of several is its purpose.
void CancelamentoBaixa::cancelaTitulo(PagamentoTitulo& j)
{
    if (j.estado.permite_cancelar != 1 || !comLinhas(j.Q_Cheque))
        return;
    const LinhaCancelamento l = linhaCancelamento(j.Q_Cheque);
    const bool movimento = l.movimento != 0;
    // A movement whose titles are not listed offers no title to choose, so nothing happens.
    if (movimento && !comLinhas(j.Q_Titulo))
        return;
    // For a movement the title comes from the row selected in Q_Titulo; otherwise the payment row
    // names it itself.
    const qint64 titulo = movimento ? tituloAtual(j.Q_Titulo) : l.titulo;
    if (!conversaoPermite(j, {titulo}))
        return;
    if (MovimentoConciliado(double(l.movimento))) {
        dialogs().error(kConciliado);
        throw Abort();
    }
    const qint64 chave = movimento ? titulo : tituloAtual(j.Q_Pagamento_Fatura);
    db::Database& db = db::Database::dataBase();
    try {
        if (!db.InTransaction())
            db.StartTransaction();
        // Here the locks are taken inside the guarded part, so a failure to get them is also
        // rolled back and reported as a cancelled operation.
        guardado([&] {
            if (movimento)
                travaMovimento(l.movimento);
            else if (l.titulo > 0)
                travaTitulo(l.titulo);
            if (tituloEletronico(titulo))
                throw Error(kEletronico);
            if (movimento) {
                confereNumeroCheque(l);
                justificaCheque(j, l);
                // Filters by movement and title, so payments of the same title through other
                // movements stay. No row deleted means another user was faster.
                removeuAlgo(executaContando(QStringLiteral("DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = :movimento"
                                                           " AND sequencial_titulo_pagar = :titulo"),
                                            {{"movimento", double(l.movimento)}, {"titulo", double(titulo)}}));
                // The movement follows its remaining payments: if one title of 100 leaves a
                // movement of 300 with three titles, the count is 2 and the value becomes 200.
                // When the last one goes, the count is 0 and the movement is deleted.
                const auto [contador, valor] = somaLiquido(l.movimento);
                if (contador <= 0)
                    excluiMovimento(l.movimento);
                else
                    valorDoMovimento(l.movimento, valor);
            } else if (l.titulo > 0) {
                removeuAlgo(executaContando(QStringLiteral("DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura = :id"),
                                            {{"id", double(l.idPagamentoFatura)}}));
            }
            // The commit belongs to the guarded part, because the database can still refuse at
            // that moment and the refusal must be reported like the others.
            if (db.InTransaction())
                db.Commit();
        });
    } catch (...) {
        try {
            if (db.InTransaction())
                db.Commit();
        } catch (...) {
        }
        throw;
    }
    j.b_ExecutaTitClick();
    // Returns to the same movement after the refresh, so that further titles of it can be
    // cancelled in turn. If it was deleted with its last title, the list goes to its first row.
    // This comes before Reativa_Sql so that the call finds the intended row current.
    if (!j.Q_Cheque.Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), double(l.movimento)) && comLinhas(j.Q_Cheque))
        j.Q_Cheque.First();
    j.Reativa_Sql();
    // After the commit, when the title has been reopened, and with the key saved before the lists
    // were refreshed.
    arrumaLinhasTitulo(chave);
}

} // namespace korvo::settlement
