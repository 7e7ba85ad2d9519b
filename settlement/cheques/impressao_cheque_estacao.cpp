/*
 * Prints one cheque on the workstation's cheque printer, starting from the key of its bank
 * movement. Impressao_Cheque reads the movement through LeMovimentoCheque, asks the database
 * whether the payment was reversed, checks the configured make, and only then computes the fields
 * and calls the driver. A reversed payment or a make without a driver is thrown as an Error with
 * its text, while a driver message is shown in a box at once and followed by Abort.
 */
#include "settlement/cheques/impressao_cheque_estacao.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

namespace korvo::settlement {

namespace {

// A query that is not open or has no row gives an empty text, so both company data sets can be
// passed without a check.
QString cidade(db::DataSet& empresas)
{
    return empresas.Active() && !empresas.IsEmpty() ? empresas.FieldByName(QStringLiteral("CIDADE")).AsString() : QString();
}

} // namespace

std::optional<chequeprinter::MovimentoCheque> LeMovimentoCheque(qint64 seqMovimentoBancario)
{
    db::Query q;
    // The inner joins require the movement's account, agency and bank to exist, so a movement
    // lacking any of them gives no row. FieldAt below goes by position, so the order of the
    // selected columns must stay in step with it.
    q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ b.codigo_banco, b.digito_impressora_cheque, m.nominal, m.data, m.data_vencimento,"
                            "       m.valor"
                            "  FROM korvo_fin.movimento_bancario m"
                            "  JOIN korvo_fin.conta_corrente c ON c.sequencial_conta_corrente = m.sequencial_conta_corrente"
                            "  JOIN korvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"
                            "  JOIN korvo_fin.banco b ON b.codigo_banco = a.codigo_banco"
                            " WHERE m.sequencial_movimento_bancario = :sequencial"));
    q.ParamByName(QStringLiteral("sequencial")).setAsFloat(double(seqMovimentoBancario));
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    chequeprinter::MovimentoCheque m;
    m.CODIGO_BANCO = q.FieldAt(0).AsInteger();
    m.DIGITO_IMPRESSORA_CHEQUE = q.FieldAt(1).AsString();
    m.NOMINAL = q.FieldAt(2).AsString();
    // A null date is kept as an invalid QDate, which tells a missing date from a real one.
    m.DATA = q.FieldAt(3).IsNull() ? QDate() : q.FieldAt(3).AsDateTime().date();
    m.DATA_VENCIMENTO = q.FieldAt(4).IsNull() ? QDate() : q.FieldAt(4).AsDateTime().date();
    m.VALOR = q.FieldAt(5).AsFloat();
    return m;
}

void ImpressaoChequeEstacao::Impressao_Cheque(PagamentoTitulo& janela, qint64 seqMovimentoBancario)
{
    const std::optional<chequeprinter::MovimentoCheque> m = LeMovimentoCheque(seqMovimentoBancario);
    if (!m)
        return;
    // A cheque whose payment was reversed is money for a debt no longer there.
    db::Query estornado;
    estornado.setSQL(QStringLiteral("SELECT korvo_fin.cheque_estornado(CAST(:sequencial AS numeric))"));
    estornado.ParamByName(QStringLiteral("sequencial")).setAsFloat(double(seqMovimentoBancario));
    estornado.Open();
    if (estornado.FieldAt(0).AsBoolean())
        throw Error(QStringLiteral("O pagamento do cheque do movimento %1 foi estornado: o cheque não foi impresso.").arg(seqMovimentoBancario));
    const TParametrizacaoImpressoraCheque& p = janela.estado.vParametrizacaoImpressoraCheque;
    // A make the module drives none of (no settings at all, as on the demo) would print nowhere.
    if (chequeprinter::MarcaDaImpressora(p.MarcaImpressora) == chequeprinter::MarcaCheque::Nenhuma)
        throw Error(SemImpressoraCheque(NomeEstacaoTrabalho(), p.MarcaImpressora));
    const chequeprinter::CamposCheque campos = chequeprinter::CamposDoCheque(*m);
    const QString local = cidade(janela.Q_Local);
    const chequeprinter::CidadesCheque cidades{
        .local = local, .tsp = chequeprinter::CidadeTSP(double(janela.codigoEmpresaFiltro()), cidade(janela.Q_Empresa), local)};
    // Every message of a driver is a cheque that did not go out: told, and the run stops there.
    bool falhou = false;
    // The callback writes to a local by reference, so the flag is meaningful only once
    // ImprimeCheque has returned. Libraries passed to the constructor take the place of the
    // installed ones.
    chequeprinter::ImprimeCheque(p.MarcaImpressora, p.PortaImpressao, campos, cidades,
                                 bibliotecas_ ? *bibliotecas_ : chequeprinter::bibliotecasInstaladas(),
                                 [&falhou](const QString& mensagem) {
                                     falhou = true;
                                     dialogs().error(mensagem);
                                 });
    // Returning normally here would let the caller take the cheque as printed.
    if (falhou)
        throw Abort();
}

QString SemImpressoraCheque(const QString& estacao, const QString& marca)
{
    return QStringLiteral("Nenhuma impressora de cheques configurada para a estação \"%1\" (marca \"%2\"). "
                          "O cheque não foi impresso.")
        .arg(estacao, marca);
}

} // namespace korvo::settlement
