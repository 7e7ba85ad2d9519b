#pragma once
// The detail of a payment made by financial offset: the payable titles paid and the receivable
// titles offset against them.
#include "settlement/servicos/servico.h"

#include <QtGlobal>

namespace korvo::settlement {

class PagamentoTitulo;

class DetalheLiquidacao {
public:
    virtual ~DetalheLiquidacao() = default;
    // Shows, modally and read-only, the offset of the payment transaction.
    virtual void mostra(PagamentoTitulo& janela, qint64 idTransacaoPagamento) = 0;
};

template <>
DetalheLiquidacao& Servico<DetalheLiquidacao>::substituto();

inline DetalheLiquidacao& detalheLiquidacao() { return Servico<DetalheLiquidacao>::atual(); }

} // namespace korvo::settlement
