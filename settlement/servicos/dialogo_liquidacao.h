#pragma once
// The settlement dialog, to which "&Baixar" hands a prepared payment transaction.
#include "settlement/servicos/servico.h"

#include <QString>

namespace korvo::settlement {

class PagamentoTitulo;

class DialogoLiquidacao {
public:
    virtual ~DialogoLiquidacao() = default;
    // Shows the settlement of the transaction janela.estado.seqTransacaoPag modally and posts or
    // cancels it. On entry the window's Q_Pagamento_Titulo is open on exactly the transaction's
    // work rows of the titles prepared, Q_TransacaoPag on its header in edit (NOMINAL the last
    // title's payee), Q_DescIndice on the settlement currency, and the state fields
    // (indice_conta_default, indice_titulo, empresa, codigo_fornecedor, the twelve switches) are
    // set. totalLiquido is the sum of the rows' nets; operacao "N" a new settlement. Returns the
    // dialog's modal result.
    virtual int liquida(PagamentoTitulo& janela, double totalLiquido, const QString& operacao) = 0;
};

template <>
DialogoLiquidacao& Servico<DialogoLiquidacao>::substituto();

inline DialogoLiquidacao& dialogoLiquidacao() { return Servico<DialogoLiquidacao>::atual(); }

} // namespace korvo::settlement
