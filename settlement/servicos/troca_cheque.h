#pragma once
// Replacing an issued own cheque of a payment.
#include "settlement/servicos/servico.h"

namespace korvo::settlement {

class PagamentoTitulo;

class TrocaCheque {
public:
    virtual ~TrocaCheque() = default;
    // Replaces the cheque of the current row of Q_Cheque (species "CHE") through its modal dialog.
    virtual void troca(PagamentoTitulo& janela) = 0;
};

template <>
TrocaCheque& Servico<TrocaCheque>::substituto();

inline TrocaCheque& trocaCheque() { return Servico<TrocaCheque>::atual(); }

} // namespace korvo::settlement
