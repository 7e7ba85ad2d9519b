// The settlement dialog's received cheques: the list of those chosen for the settlement, adding and
// removing them, the check and the posting of a settlement of type "T"; and the reading of a
// cheque's code line, which picks the company's account of its bank and agency.
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/cheques/leitor_cmc7.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

namespace korvo::settlement {

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Key 9 also holds the suppliers' tax numbers (CARACTER rows): only its NUMERO rows are cheques.
const char* const kSqlChequesSelecionados =
    "SELECT /*PRG# 3740*/ c.sequencial_cheque_pre, c.numero_cheque, c.codigo_banco, c.codigo_agencia, c.numero_conta,"
    "       c.vencimento, c.codigo_cliente, cl.razao_social, c.valor,"
    "       pkg_cheque_pre.valor_aberto(c.sequencial_cheque_pre, CAST(localtimestamp AS date)) AS valor_aberto,"
    "       pkg_cheque_pre.valor_atualizado(c.sequencial_cheque_pre, CAST(localtimestamp AS date)) AS valor_atualizado,"
    "       sum(pkg_cheque_pre.valor_atualizado(c.sequencial_cheque_pre, CAST(localtimestamp AS date))) OVER () AS total_valor"
    "  FROM korvo_fin.cheque_pre c"
    "  LEFT JOIN korvo_fin.cliente cl ON cl.codigo_cliente = c.codigo_cliente"
    " WHERE c.sequencial_cheque_pre IN (SELECT k.numero FROM korvo.clausula_in k WHERE k.chave = 9 AND k.numero IS NOT NULL)"
    "   AND c.data_baixa IS NULL"
    "   AND korvo.permissao_empresa(c.codigo_empresa) = 1"
    "   AND (CAST(:CODIGO_EMPRESA AS numeric) = 0 OR c.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric))"
    "   AND c.codigo_empresa_local = CAST(:CODIGO_EMPRESA_LOCAL AS numeric)"
    " ORDER BY c.sequencial_cheque_pre";

// Runs a server function through SELECT. It is opened like a query because a SELECT returns a row,
// but the result is not read; a failure reaches the caller as an exception.
void chama(const QString& sql, const std::vector<std::pair<QString, QVariant>>& valores)
{
    db::Query q;
    q.setSQL(sql);
    for (const auto& [nome, valor] : valores)
        q.ParamByName(nome).setValue(valor);
    q.Open();
}

} // namespace

// The statement and its settings are installed on the first call; later calls just reopen with the
// current company and local. Reopening recalculates the updated values, which depend on the
// server's date.
void PagamentoTituloBaixa::abreChequesSelecionados()
{
    db::DataSet& q = Q_ChequesSelecionados;
    if (q.SQL().isEmpty()) {
        q.query().setSQL(QString::fromLatin1(kSqlChequesSelecionados));
        q.CachedUpdates = true;
        q.AfterOpen = [](db::DataSet& ds) {
            for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
                ds.FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral("##,###,##0.00");
        };
    }
    q.Close();
    // A company of 0 switches the company filter off in the SQL, leaving the permission test and
    // the local to narrow the list.
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(j_.codigoEmpresaFiltro()));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).setAsFloat(double(j_.codigoLocal()));
    q.Open();
}

double PagamentoTituloBaixa::totalChequesSelecionados()
{
    db::DataSet& q = Q_ChequesSelecionados;
    // TOTAL_VALOR is a window sum repeated on each row, so whichever row is current gives the
    // total of the whole list. No row means no field to read, hence the 0.
    return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("TOTAL_VALOR")).AsFloat() : 0;
}

void PagamentoTituloBaixa::btn_AdicionaChequeClick()
{
    // The window supplies this callback, which keeps the picker's widgets out of this class. The
    // list is read again whether or not something was chosen.
    if (seletorCheques)
        seletorCheques(double(j_.codigoEmpresaFiltro()), double(j_.codigoLocal()));
    abreChequesSelecionados();
}

void PagamentoTituloBaixa::btn_ExcluiChequeClick()
{
    db::DataSet& q = Q_ChequesSelecionados;
    if (!q.Active() || q.IsEmpty())
        return;
    // The key is taken before the question is shown, so the row deleted is the one that was
    // current at the click.
    const double chave = q.FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE")).AsFloat();
    if (!dialogs().confirm(QStringLiteral("Deseja excluir registro?")))
        return;
    // Only this cheque's row goes: the other cheques and the suppliers' tax numbers stay.
    db::Query d;
    d.setSQL(QStringLiteral("DELETE FROM korvo.clausula_in WHERE chave = 9 AND numero = :numero"));
    d.ParamByName(QStringLiteral("numero")).setAsFloat(chave);
    d.ExecSQL();
    abreChequesSelecionados();
}

void PagamentoTituloBaixa::verificaChequesTerceiros()
{
    if (tipo() != QLatin1String("T"))
        return;
    // Reads the list again so that the check works on current values and on cheques still open,
    // not on what the grid showed a while ago.
    abreChequesSelecionados();
    if (Q_ChequesSelecionados.IsEmpty())
        para(MsgKind::Warning, QStringLiteral("ATENÇÃO! Nenhum Cheque foi informado. Por favor verifique."), CampoBaixa::Nenhum);
    // Both amounts are compared as the text the user sees, which ignores differences below a cent:
    // two doubles such as 0.1 + 0.2 and 0.3 differ in binary but format alike.
    const QString liquido = formataTotal(totais.total);
    const QString cheques = formataTotal(totalChequesSelecionados());
    if (liquido != cheques)
        para(MsgKind::Error,
             QStringLiteral("Operação não permitida! O valor líquido total do(s) título(s) R$%1 não confere com o valor total R$ %2"
                            " do(s) cheque(s).")
                 .arg(liquido, cheques),
             CampoBaixa::Nenhum);
}

// One transaction: the header, every line's TRANSACAO_TITULO_PAGAR row and its payment (each line
// once), then the cheque liquidation of the listed cheques. A failure leaves nothing of it.
void PagamentoTituloBaixa::postaChequesTerceiros()
{
    db::DataSet& h = j_.Q_TransacaoPag;
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    db::DataSet& ch = Q_ChequesSelecionados;
    const double transacao = double(j_.estado.seqTransacaoPag);
    // Zero stands for "no liquidation yet". The failure branch passes this member on for
    // cancelling, so a value from an earlier posting must not remain.
    v_id_transacao_liquidacao = 0;
    try {
        // The work below runs inside the save of the header, so an exception from one of these
        // calls undoes the header together with the lines.
        db::saveCachedUpdates(h, [&] {
            j_.copiaLinhasTransacao();
            // The lines have been copied by now, and efetua_linha receives the
            // ID_TRANSACAO_TITULO_PAGAR of one line at a time.
            for (w.First(); !w.Eof(); w.Next())
                chama(QStringLiteral("SELECT pkg_transacao_pagamento.efetua_linha(:linha, NULL)"),
                      {{QStringLiteral("linha"), w.FieldByName(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR")).AsFloat()}});
            // Leaves the dataset on a real row after the loop ran to its end; CODIGO_TIPO_BAIXA is
            // read from this last line further down.
            w.Last();
            // Keys 10 and 2 hand the transaction number and the cheque numbers to the server
            // functions through a table. Each key is emptied before it is filled, so entries of an
            // earlier attempt do not join this one.
            ExcluiClausulaIn(10);
            InsereClausulaIn(10, transacao);
            ExcluiClausulaIn(2);
            for (ch.First(); !ch.Eof(); ch.Next())
                InsereClausulaIn(2, ch.FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE")).AsFloat());
            // Drawn before the calls because the three functions below are tied together by this
            // number.
            v_id_transacao_liquidacao = ProximoSequencial(QStringLiteral("korvo_fin.sq_transacao_liquidacao_cheque"));
            const double id = v_id_transacao_liquidacao;
            try {
                chama(QStringLiteral("SELECT pkg_transacao_liquidacao_chq.gera_transacao_liquidacao_chq(:id_transacao_liquidacao_cheque,"
                                     " :codigo_empresa, :codigo_empresa_local, CAST(:data_base AS timestamp))"),
                      {{QStringLiteral("id_transacao_liquidacao_cheque"), id},
                       {QStringLiteral("codigo_empresa"), double(j_.codigoEmpresaFiltro())},
                       {QStringLiteral("codigo_empresa_local"), double(j_.codigoLocal())},
                       {QStringLiteral("data_base"), QDateTime(DataHoraServidor().date(), QTime(0, 0))}});
            } catch (...) {
                // When creating the liquidation itself fails there is none under this number, so
                // the outer handler goes on with 0. A failure in a later call keeps the number,
                // and the cancel then receives it.
                v_id_transacao_liquidacao = 0;
                throw;
            }
            // The loop above left the dataset at its end; the total is read from a current row in
            // the call that follows.
            ch.First();
            chama(QStringLiteral("SELECT pkg_transacao_liquidacao_chq.gera_transacao_tipo_baixa_chq(:id_transacao_tipo_baixa,"
                                 " :id_transacao_liquidacao, CAST(:codigo_tipo_baixa AS text), :valor, :valor_troco_cheque)"),
                  {{QStringLiteral("id_transacao_tipo_baixa"), ProximoSequencial(QStringLiteral("korvo_fin.sq_transacao_tipo_baixa_cheque"))},
                   {QStringLiteral("id_transacao_liquidacao"), id},
                   {QStringLiteral("codigo_tipo_baixa"), w.FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA")).AsString()},
                   {QStringLiteral("valor"), totalChequesSelecionados()},
                   {QStringLiteral("valor_troco_cheque"), 0.0}});
            // Comes last: the liquidation and its settlement type row have to exist under this id
            // before the cheques are liquidated.
            chama(QStringLiteral("SELECT pkg_transacao_liquidacao_chq.liquidacao_cheques(:id_transacao_liquidacao)"),
                  {{QStringLiteral("id_transacao_liquidacao"), id}});
        });
    } catch (const Abort&) {
        // Abort is the silent stop: whoever raised it has told the user, so it passes without the
        // clean-up and message below.
        throw;
    } catch (const std::exception& e) {
        // Pending changes are discarded before closing, so nothing of the failed posting waits in
        // the cache.
        db::DataSet& tr = j_.Q_Transacao;
        if (tr.Active())
            tr.CancelUpdates();
        tr.Close();
        // The rollback took the lines, payments and keys; the liquidation is cancelled by its key all
        // the same, as the server may keep what another session left under it.
        try {
            // A transaction of its own, since the one above has been rolled back. Cancelling and
            // emptying the two keys succeed or fail together.
            db::runInTransaction(h.database(), [&] {
                chama(QStringLiteral("SELECT pkg_transacao_liquidacao_chq.cancel_transacaoliquidacao_chq(:id_transacao_liquidacao)"),
                      {{QStringLiteral("id_transacao_liquidacao"), v_id_transacao_liquidacao}});
                ExcluiClausulaIn(2);
                ExcluiClausulaIn(10);
            });
        } catch (const std::exception&) {
        }
        // The header goes back to editing before the message, so the user can correct it and try
        // again once the box is closed. The message carries the first error; one raised while
        // cancelling is swallowed above so as not to hide it.
        editaCabecalho();
        dialogs().message(MsgKind::Error, kAdvertencia, QString::fromUtf8(e.what()), {mrOk});
        throw Abort();
    }
}

// ------------------------------------------------------------------ the reader

void PagamentoTituloBaixa::ComDataPacket1Packet(const QString& Str)
{
    // Reader and manual entry both arrive here. A std::exception raised while taking the line
    // apart, querying or filling the account ends in the one reading-failure message, and the text
    // thrown for a bad bank code is not shown.
    try {
        const CamposCMC7 c = camposCMC7(Str);
        bool numero = false;
        // The bank is compared as a number, so "001" finds bank 1; the agency is compared as text,
        // with its zeros.
        const int banco = c.banco.toInt(&numero);
        if (!numero)
            throw Error(QStringLiteral("Código de banco inválido: %1").arg(c.banco));
        db::Query q;
        // An agency may have several accounts; the ordering makes the pick repeatable, the one
        // with the lowest sequencial_conta_corrente.
        q.setSQL(QStringLiteral("SELECT /*PRG# 3740*/ c.numero_conta FROM korvo_fin.conta_corrente c"
                                "  JOIN korvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"
                                " WHERE a.codigo_banco = :codigo_banco AND a.codigo_agencia = :codigo_agencia"
                                " ORDER BY c.sequencial_conta_corrente"));
        q.ParamByName(QStringLiteral("codigo_banco")).setAsFloat(banco);
        q.ParamByName(QStringLiteral("codigo_agencia")).setAsString(c.agencia);
        q.Open();
        if (q.IsEmpty()) {
            dialogs().message(MsgKind::Warning, kAdvertencia, QStringLiteral("Conta Corrente não encontrada."), {mrOk});
            return;
        }
        const QVariant conta = q.FieldAt(0).variant();
        editaCabecalho();
        j_.Q_TransacaoPag.FieldByName(QStringLiteral("NUMERO_CONTA")).setValue(conta);
        // A value set by code does not pass through the field's exit event, so its handler is
        // called by hand to treat the account as if it had been entered.
        dbNumeroContaExit(false);
    } catch (const std::exception&) {
        dialogs().error(LeitorCMC7::mensagensDialogo().falhaLeitura);
    }
}

void PagamentoTituloBaixa::b_CodBarManualClick()
{
    const std::optional<QString> linha =
        dialogs().input(QStringLiteral("Código de Barras - Manual"), QStringLiteral("Código de Barras"), QString());
    // Cancelling gives no value and leaving the box blank gives an empty one; both end without a
    // message.
    if (!linha || linha->trimmed().isEmpty())
        return;
    const QString lida = LinhaCMC7Digitada(*linha);
    // The typed text is normalised and checked first, then takes the same path as a line from the
    // reader, so both pick the account by the same rules.
    if (ConfereLinhaCMC7(lida, LeitorCMC7::mensagensDialogo().falhaLeitura))
        ComDataPacket1Packet(lida);
}

} // namespace korvo::settlement
