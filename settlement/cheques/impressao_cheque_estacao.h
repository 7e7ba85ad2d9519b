#pragma once
// The payment window's cheque print on the workstation's cheque printer: the cheque read from its
// bank movement, its fields computed, and the driver of the printer's exact make
// (platform/chequeprinter) given the cities of the window's companies.
#include "platform/chequeprinter/impressora.h"
#include "settlement/servicos/impressao_cheque_liquidacao.h"

#include <optional>

namespace korvo::settlement {

// The movement's columns a cheque prints (KORVO_FIN.MOVIMENTO_BANCARIO with its account, agency and
// bank); nothing when no movement has the key.
std::optional<chequeprinter::MovimentoCheque> LeMovimentoCheque(qint64 seqMovimentoBancario);

// The refusal of a cheque print on a workstation whose settings name no printer the module drives.
QString SemImpressoraCheque(const QString& estacao, const QString& marca);

class ImpressaoChequeEstacao : public ImpressaoCheque {
public:
    // Without libraries given, the workstation's installed ones.
    explicit ImpressaoChequeEstacao(chequeprinter::BibliotecasCheque* bibliotecas = nullptr) : bibliotecas_(bibliotecas) {}
    // The make and port of janela.estado.vParametrizacaoImpressoraCheque; BEMATECH and SCHALTER with
    // the "Local" company's city, TSP with the company filter's (the local one's on all companies).
    // The drivers' messages are error boxes, after which the silent abort tells the caller the cheque
    // did not go out; a make the module drives none of, a movement that cannot print and a TSP port
    // that does not open or write raise korvo::Error to the caller.
    void Impressao_Cheque(PagamentoTitulo& janela, qint64 seqMovimentoBancario) override;

private:
    chequeprinter::BibliotecasCheque* bibliotecas_;
};

} // namespace korvo::settlement
