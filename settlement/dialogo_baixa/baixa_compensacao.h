#pragma once
// The settlement dialog's offset against receivable titles: the receivable titles chosen under key
// 7 of KORVO.CLAUSULA_IN (the panel "Título a Receber Selecionados"), the offer the dialog makes on
// opening when a supplier also owes the company, the amount that can be offset ("Total a
// Compensar"), and its hand-over to the ledger (KORVO_FIN.PKG_TITULO_PAGAR.TituloPagarEncontroContas)
// inside the posting. A supplier's receivables are those of the customer sharing its entity
// (settlement/comum/receber_fornecedor.h).
#include "platform/db/dataset.h"

class QWidget;

namespace korvo::settlement {

class PagamentoTituloBaixa;

class CompensacaoBaixa {
public:
    explicit CompensacaoBaixa(PagamentoTituloBaixa& baixa);

    db::DataSet Q_Titulo_Compensacao;  // the receivable titles under key 7
    double TotalCompensacao = 0;       // what the last hand-over offset
    bool larguraTotal = false;         // the panel fills the dialog ("CD") or its right half (an accepted offer)
    QWidget* dono = nullptr;

    // The opening: for "CD" the panel shown full width; for other types the receivable offer.
    // After a warning of the offer the panel stays hidden and the settlement untouched.
    void abre();
    // The receivable titles' open value that can be offset: their sum, at most "Total"; shown in
    // "Total a Compensar".
    double TotalCompensar();

    void btn_AdicionaCompensacaoClick();
    void btn_ExcluiCompensacaoClick();
    // The offset handed to the ledger, in the caller's transaction: keys 7 and 10 rewritten, one
    // call with the local company. Only while the panel shows and something is to offset.
    void RegistraCompensacao();

private:
    void oferta();
    // The lines of one supplier, company and currency, or the warning and false. Their open total.
    bool mesmoFornecedor(double& totalAberto);
    // The picker over the lines' supplier; true when it added titles.
    bool escolhe(double totalAberto, bool avisaVazio);
    void reabre();
    PagamentoTituloBaixa& b_;
};

} // namespace korvo::settlement
