#pragma once
// The cheque printer of the workstation.
#include "settlement/servicos/servico.h"

#include <QtGlobal>

namespace korvo::settlement {

class PagamentoTitulo;

class ImpressaoCheque {
public:
    virtual ~ImpressaoCheque() = default;
    // Prints the cheque of a bank movement on the printer of janela.estado.vParametrizacaoImpressoraCheque;
    // nothing when no movement has that key. Reports the printer's answers itself and then stops
    // silently (Abort); what keeps the cheque from going out at all (no printer the module drives, a
    // port that does not open, a movement that cannot print) is raised. Returning, the cheque went out.
    virtual void Impressao_Cheque(PagamentoTitulo& janela, qint64 seqMovimentoBancario) = 0;
};

template <>
ImpressaoCheque& Servico<ImpressaoCheque>::substituto();

inline ImpressaoCheque& impressaoCheque() { return Servico<ImpressaoCheque>::atual(); }

} // namespace korvo::settlement
