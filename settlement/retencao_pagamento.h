#pragma once
// The IVA retention receipts of a title's payments, as cancelling and modifying a paid line see
// them. Until the retention package is installed no title has a receipt, and there is none to
// cancel.
#include "settlement/servico.h"

#include <QtGlobal>

namespace korvo::settlement {

class RetencaoPagamento {
public:
    virtual ~RetencaoPagamento() = default;
    // Whether a payment transaction of the title has a retention receipt.
    virtual bool possuiComprovante(qint64 titulo) = 0;
    // Cancels the title's retention receipts, in the caller's transaction; a failure raises.
    virtual void cancelaComprovante(qint64 titulo) = 0;
};

template <>
RetencaoPagamento& Servico<RetencaoPagamento>::substituto();

inline RetencaoPagamento& retencaoPagamento() { return Servico<RetencaoPagamento>::atual(); }

} // namespace korvo::settlement
