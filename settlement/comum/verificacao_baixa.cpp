/*
 * Asks the database whether a paid title or its bank movement is still free to change, by testing
 * whether a query returns a row. MovimentoConciliado and possuiComprovanteRetencao only answer,
 * while the VerificacaoBaixa methods turn a finding into an exception that stops the caller.
 * cancelaComprovanteRetencao is the one function here that requests a change, through a package
 * call.
 */
#include "settlement/comum/verificacao_baixa.h"

#include "host/dialogs.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace korvo::settlement {

bool MovimentoConciliado(double movimento)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ 1 FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = :movimento"
                            " AND (situacao = 'C' OR data_conciliacao IS NOT NULL)"));
    q.ParamByName(QStringLiteral("movimento")).setAsFloat(movimento);
    q.Open();
    return !q.IsEmpty();
}

bool possuiComprovanteRetencao(qint64 titulo)
{
    db::Query q;
    // The receipt is tied to the payment transaction and not to the title, so a receipt counts for
    // each title listed in its transaction.
    q.setSQL(QStringLiteral("SELECT 1 FROM korvo_fin.transacao_titulo_pagar l"
                            " WHERE l.sequencial_titulo_pagar = :titulo"
                            " AND EXISTS (SELECT 1 FROM korvo_fis.comprovante_retencao_iva c WHERE c.id_transacao_pagamento = l.id_transacao_pagamento)"));
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(double(titulo));
    q.Open();
    return !q.IsEmpty();
}

void cancelaComprovanteRetencao(qint64 titulo)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT pkg_comprovante_retencao_iva.cancela_comprovante_retencao(:p_sequencial_titulo_pagar)"));
    q.ParamByName(QStringLiteral("p_sequencial_titulo_pagar")).setAsFloat(double(titulo));
    // The package function is called through a SELECT, so the statement is opened like a query;
    // its result is not read.
    q.Open();
}

void VerificacaoBaixa::VerificaBaixaConversao(qint64 titulo)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT 1 FROM korvo_fin.item_conversao_pagar WHERE sequencial_titulo_origem = :titulo"));
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(double(titulo));
    q.Open();
    // The exception carries its own text, unlike the retention check below, which warns first and
    // then aborts.
    if (!q.IsEmpty())
        throw Error(QStringLiteral("Atenção! Baixas realizadas atraves do processo de conversão não podem ser canceladas. A conversão"
                                   " deverá ser desfeita e a baixa será cancelada automaticamente."));
}

void VerificacaoBaixa::validaCancelamentoPagamentoRetencao(qint64 titulo)
{
    if (!possuiComprovanteRetencao(titulo))
        return;
    dialogs().warning(QStringLiteral("ATENÇÃO! Não é permitido fazer cancelamento ou modificação de titulos parcial quando houver retenção."));
    // Returning normally after the warning would let the caller go on with the cancellation.
    throw Abort();
}

} // namespace korvo::settlement
