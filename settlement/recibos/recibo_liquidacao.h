#pragma once
// The payment receipt of a settlement just posted, by the settlement dialog or by the payment
// window's own write-off: the title browse's receipt (payables/lista_titulos/imprime_recibo.h) over the
// transaction's work rows and transactions.
#include "payables/lista_titulos/imprime_recibo.h"
#include "settlement/servicos/recibo_pagamento.h"

namespace korvo::settlement {

// What the receipt is asked for: every work row's title and line key, the company of the last
// line, every transaction of Q_TransacaoPag (the window's transaction when that is closed), the
// window as the preview's owner.
payables::PedidoRecibo pedidoRecibo(PagamentoTitulo& janela);

struct ReciboLiquidacao : ReciboPagamento {
    void Impressao_Recibo(PagamentoTitulo& janela) override;
};

} // namespace korvo::settlement
