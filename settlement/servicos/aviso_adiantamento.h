#pragma once
// The warning of the suppliers' open advances that "&Baixar" may show before the settlement.
#include "settlement/servicos/servico.h"

namespace korvo::settlement {

class PagamentoTitulo;

class AvisoAdiantamento {
public:
    virtual ~AvisoAdiantamento() = default;
    // Lists the advance balances of the suppliers whose tax numbers stand under key 9 of
    // KORVO.CLAUSULA_IN; with a balance, asks modally whether to go on. True to go on (also when
    // there is nothing to show).
    virtual bool prossegue(PagamentoTitulo& janela) = 0;
};

template <>
AvisoAdiantamento& Servico<AvisoAdiantamento>::substituto();

inline AvisoAdiantamento& avisoAdiantamento() { return Servico<AvisoAdiantamento>::atual(); }

} // namespace korvo::settlement
