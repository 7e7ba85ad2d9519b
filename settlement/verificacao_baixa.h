#pragma once
// The checks that cancelling, changing a cheque and modifying a paid line share: a reconciled
// movement, a title settled by a currency conversion, a title paid with a retention receipt.
#include "settlement/verificacao_pagamento.h"

namespace korvo::settlement {

// Whether the bank movement is reconciled (SITUACAO "C" or a reconciliation date).
bool MovimentoConciliado(double movimento);

class VerificacaoBaixa : public VerificacaoPagamento {
public:
    void VerificaBaixaConversao(qint64 titulo) override;
    void validaCancelamentoPagamentoRetencao(qint64 titulo) override;
};

} // namespace korvo::settlement
