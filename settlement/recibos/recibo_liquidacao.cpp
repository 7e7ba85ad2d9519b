/*
 * Collects the keys of the payment window's open datasets into one receipt request and hands it to
 * the title browse's printing routine. The window's work rows give titles, line keys and company;
 * the transactions come from their own dataset or, when that is closed, from the window's state.
 */
#include "settlement/recibos/recibo_liquidacao.h"

#include "settlement/janela_pagamento/pagamento_titulo.h"

namespace korvo::settlement {

payables::PedidoRecibo pedidoRecibo(PagamentoTitulo& j)
{
    payables::PedidoRecibo p;
    p.dono = j.janela();
    db::DataSet& w = j.Q_Pagamento_Titulo;
    if (w.Active()) {
        // The window shares this cursor, so its row is put back after the scan.
        const int atual = w.RecNo();
        for (w.First(); !w.Eof(); w.Next()) {
            p.titulos << w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
            p.linhasTrabalho << w.FieldByName(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR")).Value();
            // Overwritten on each pass, which leaves the last row's company.
            p.empresa = w.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
        }
        if (atual > 0)
            w.setRecNo(atual);
    }
    // An open but empty dataset adds no transaction; the state's key is used only when it is
    // closed, and zero means none.
    db::DataSet& h = j.Q_TransacaoPag;
    if (h.Active()) {
        for (h.First(); !h.Eof(); h.Next())
            p.transacoes << h.FieldByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).Value();
    } else if (j.estado.seqTransacaoPag != 0) {
        p.transacoes << QVariant(double(j.estado.seqTransacaoPag));
    }
    return p;
}

void ReciboLiquidacao::Impressao_Recibo(PagamentoTitulo& j)
{
    payables::imprimeRecibo(pedidoRecibo(j));
}

} // namespace korvo::settlement
