#pragma once
// Cancelling posted payments from the payments tab.
#include "settlement/servicos/servico.h"

namespace korvo::settlement {

class PagamentoTitulo;

class CancelamentoPagamento {
public:
    virtual ~CancelamentoPagamento() = default;
    // The whole payment of the current row of Q_Cheque ("C&ancelar" of the movements). Asks,
    // checks and cancels in one transaction; then refreshes the payments and the open titles.
    // Throws Abort when the user or a check stopped it.
    virtual void cancelaPagamento(PagamentoTitulo& janela) = 0;
    // The payment of the current title of the detail list (Q_Titulo or Q_Pagamento_Fatura).
    virtual void cancelaTitulo(PagamentoTitulo& janela) = 0;
};

template <>
CancelamentoPagamento& Servico<CancelamentoPagamento>::substituto();

inline CancelamentoPagamento& cancelamentoPagamento() { return Servico<CancelamentoPagamento>::atual(); }

} // namespace korvo::settlement
