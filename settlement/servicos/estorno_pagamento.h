#pragma once
// Reversing a bank payment of a title, and undoing a reversal.
#include "settlement/servicos/servico.h"

namespace korvo::settlement {

class PagamentoTitulo;

class EstornoPagamento {
public:
    virtual ~EstornoPagamento() = default;
    // Reverses the payment of the current row of Q_Cheque (a bank movement) through its modal
    // dialog; when done, the payments and the open titles are read again.
    virtual void estorna(PagamentoTitulo& janela) = 0;
    // Undoes the reversal of the current row of Qr_Estorno, then reads the reversals again.
    virtual void desfazEstorno(PagamentoTitulo& janela) = 0;
};

template <>
EstornoPagamento& Servico<EstornoPagamento>::substituto();

inline EstornoPagamento& estornoPagamento() { return Servico<EstornoPagamento>::atual(); }

} // namespace korvo::settlement
