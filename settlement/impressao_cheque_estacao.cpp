/*
 * Prints the cheque of one bank movement on the printer configured for the station. The movement
 * is read from the database, turned into the cheque's fields, joined with the cities taken from
 * the payment window's data sets, and handed to chequeprinter.
 */
#include "settlement/impressao_cheque_estacao.h"

#include "host/dialogs.h"
#include "platform/db/query.h"
#include "settlement/pagamento_titulo.h"

namespace korvo::settlement {

namespace {

// A closed or empty data set gives a null string, so no field is read without a current row.
QString cidade(db::DataSet& empresas)
{
    return empresas.Active() && !empresas.IsEmpty() ? empresas.FieldByName(QStringLiteral("CIDADE")).AsString() : QString();
}

} // namespace

// The inner joins need the account, its agency and its bank: if one is missing, the result is
// nullopt, as for an unknown movement.
std::optional<chequeprinter::MovimentoCheque> LeMovimentoCheque(qint64 seqMovimentoBancario)
{
    db::Query q;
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
    // Fields are read by position, so this order must follow the SELECT list.
    m.CODIGO_BANCO = q.FieldAt(0).AsInteger();
    m.DIGITO_IMPRESSORA_CHEQUE = q.FieldAt(1).AsString();
    m.NOMINAL = q.FieldAt(2).AsString();
    // A null date becomes an invalid QDate here rather than whatever date the conversion would
    // give.
    m.DATA = q.FieldAt(3).IsNull() ? QDate() : q.FieldAt(3).AsDateTime().date();
    m.DATA_VENCIMENTO = q.FieldAt(4).IsNull() ? QDate() : q.FieldAt(4).AsDateTime().date();
    m.VALOR = q.FieldAt(5).AsFloat();
    return m;
}

// Returns without a message when the movement is not found.
void ImpressaoChequeEstacao::Impressao_Cheque(PagamentoTitulo& janela, qint64 seqMovimentoBancario)
{
    const std::optional<chequeprinter::MovimentoCheque> m = LeMovimentoCheque(seqMovimentoBancario);
    if (!m)
        return;
    const TParametrizacaoImpressoraCheque& p = janela.estado.vParametrizacaoImpressoraCheque;
    // Nothing is computed for a make that prints nothing.
    if (chequeprinter::MarcaDaImpressora(p.MarcaImpressora) == chequeprinter::MarcaCheque::Nenhuma)
        return;
    const chequeprinter::CamposCheque campos = chequeprinter::CamposDoCheque(*m);
    const QString local = cidade(janela.Q_Local);
    const chequeprinter::CidadesCheque cidades{
        .local = local, .tsp = chequeprinter::CidadeTSP(double(janela.codigoEmpresaFiltro()), cidade(janela.Q_Empresa), local)};
    // A set bibliotecas_ takes precedence; otherwise the installed libraries are asked for at each
    // print. Printing errors reach the user through the callback, since nothing is returned to the
    // caller.
    chequeprinter::ImprimeCheque(p.MarcaImpressora, p.PortaImpressao, campos, cidades,
                                 bibliotecas_ ? *bibliotecas_ : chequeprinter::bibliotecasInstaladas(),
                                 [](const QString& mensagem) { dialogs().error(mensagem); });
}

} // namespace korvo::settlement
