#pragma once
// The checks a posted payment must pass before one of its lines is cancelled or modified.
#include "settlement/servicos/servico.h"

#include <QtGlobal>

namespace korvo::settlement {

class VerificacaoPagamento {
public:
    virtual ~VerificacaoPagamento() = default;
    // Throws Error with the refusal's text when the title was settled by a currency conversion.
    virtual void VerificaBaixaConversao(qint64 titulo) = 0;
    // Shows the refusal and throws Abort when the title was paid in a transaction with an IVA
    // retention receipt.
    virtual void validaCancelamentoPagamentoRetencao(qint64 titulo) = 0;
};

template <>
VerificacaoPagamento& Servico<VerificacaoPagamento>::substituto();

inline VerificacaoPagamento& verificacaoPagamento() { return Servico<VerificacaoPagamento>::atual(); }

} // namespace korvo::settlement
