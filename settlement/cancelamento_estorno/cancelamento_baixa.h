#pragma once
// "C&ancelar" of "Títulos Pagos": a posted payment undone so that its titles are open again,
// either whole (a bank movement with its titles, a payment row without a movement, a compensation
// with received cheques, a financial offset) or one title's payment. One transaction of the
// shared connection; inside its guarded part any refusal or failure rolls everything back and is
// reported with "Operação cancelada!".
#include "settlement/servicos/cancelamento_pagamento.h"

#include <QString>

namespace korvo::db {
class DataSet;
}

namespace korvo::settlement {

// The current row of the payments list, as the cancellation reads it.
struct LinhaCancelamento {
    qint64 movimento = 0;         // SEQUENCIAL_MOVIMENTO_BANCARIO; 0 without a bank movement
    QString especie;              // CODIGO_ESPECIE
    QString documento;
    QString situacao;
    QString tipo;                 // the settlement type's kind
    qint64 titulo = 0;            // SEQUENCIAL_TITULO_PAGAR; 0 for a movement, "T" and "CD"
    qint64 idPagamentoFatura = 0; // the payment row, or the transaction of "T" and "CD"
    QString origem;               // ORIGEM_LANCAMENTO
};
LinhaCancelamento linhaCancelamento(const db::DataSet& Q_Cheque);

// Whether an electronic payment not rejected by the bank holds the payment: of any title of the
// movement; of the title (while nothing of it is in the bank's portfolio); of any title of the
// payment transaction (likewise).
bool movimentoEletronico(qint64 movimento);
bool tituloEletronico(qint64 titulo);
bool transacaoEletronica(qint64 transacao);

// The title's transaction lines, once it is open with no payment left; lines a reversal will put
// back stay. Outside any transaction.
void arrumaLinhasTitulo(qint64 titulo);

class CancelamentoBaixa : public CancelamentoPagamento {
public:
    void cancelaPagamento(PagamentoTitulo& janela) override;
    void cancelaTitulo(PagamentoTitulo& janela) override;
};

} // namespace korvo::settlement
