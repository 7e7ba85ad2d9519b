#pragma once
// The settlement dialog's advances: the advance lines of a settlement of type "A" over the
// session's KORVO_FIN.TEMP_PAG_ADIANTAMENTOS (added from the advance list, removed, their value
// edited), the check "&OK" makes of their total, and the hints the dialog shows when it opens: the
// settled advances of the suppliers ("Existem Adiantamentos..."), their pending credits ("Existem
// Créditos...") and the open advance balance of each supplier.
#include "platform/db/dataset.h"
#include "settlement/adiantamentos_creditos/baixa_seletores.h"

#include <QString>

class QWidget;

namespace korvo::settlement {

class PagamentoTituloBaixa;

class AdiantamentosBaixa {
public:
    explicit AdiantamentosBaixa(PagamentoTituloBaixa& baixa);

    ListaAdiantamentos lista;          // F_Pagamento_Titulo_Novo_Baixa_Adiantamento
    ListaCreditos creditos;            // F_Pagamento_Titulo_Novo_Baixa_Credito
    db::DataSet Q_Adiantamentos;       // the advance lines, VALOR editable
    db::UpdateSQL UDP_Adiantamentos;
    int idPagamentoAdiantamento = 0;
    // The document, settlement date and payee fields (hidden for advances).
    bool camposPagamento = true;
    // The window the lists are shown over.
    QWidget* dono = nullptr;

    // ---- the opening. Each answers whether its hint shows.
    bool abreAviso();                  // the settled advances of the suppliers
    bool abreCreditos();               // their pending credits
    // The open advance balance of the suppliers listed under key 9, one line per supplier.
    bool abreSaldos(QString& texto);
    // The dialog arranged for an advance settlement; the lines' list opened.
    void ConfiguraTelaAdiantamento();

    // ---- the advance group
    void b_add_receberClick();
    void b_exclui_receberClick();
    double TOTAL_ADIANTAMENTO() const;
    // "&OK": the pending value edit saved, then the advances must cover the lines to the cent.
    void verificaTotal();

    // ---- the hint labels
    void lbExistemAdiantamentoClick();
    void lbExistemCreditoClick();

private:
    void reabre();
    void Q_AdiantamentosBeforePost(db::DataSet& ds);
    PagamentoTituloBaixa& b_;
};

} // namespace korvo::settlement
