#pragma once
// The payment receipt of a settlement the payment window has just posted itself.
#include "settlement/servicos/servico.h"

namespace korvo::settlement {

class PagamentoTitulo;

class ReciboPagamento {
public:
    virtual ~ReciboPagamento() = default;
    // Previews the receipt of the titles of the window's Q_Pagamento_Titulo (its rows: the titles,
    // the line keys, the company of the last one) and of the transactions of Q_TransacaoPag, by
    // the installation's layout.
    virtual void Impressao_Recibo(PagamentoTitulo& janela) = 0;
};

template <>
ReciboPagamento& Servico<ReciboPagamento>::substituto();

inline ReciboPagamento& reciboPagamento() { return Servico<ReciboPagamento>::atual(); }

} // namespace korvo::settlement
