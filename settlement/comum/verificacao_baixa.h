#pragma once
// The checks that cancelling, changing a cheque and modifying a paid line share: a reconciled
// movement, a title settled by a currency conversion, a title paid with a retention receipt.
#include "settlement/servicos/verificacao_pagamento.h"

namespace korvo::settlement {

// Whether the bank movement is reconciled (SITUACAO "C" or a reconciliation date).
bool MovimentoConciliado(double movimento);

// Whether a payment transaction of the title has an IVA retention receipt.
bool possuiComprovanteRetencao(qint64 titulo);
// The title's retention receipts cancelled by the retention package, in the caller's transaction.
void cancelaComprovanteRetencao(qint64 titulo);

class VerificacaoBaixa : public VerificacaoPagamento {
public:
    void VerificaBaixaConversao(qint64 titulo) override;
    void validaCancelamentoPagamentoRetencao(qint64 titulo) override;
};

} // namespace korvo::settlement
