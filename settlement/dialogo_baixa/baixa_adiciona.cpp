// "Adiciona" of the settlement dialog's title list: the line editor in its adding mode over the
// current line; the totals follow the lines it leaves.
#include "settlement/editor_linha/baixa_detalhe.h"
#include "settlement/servicos/editor_linha_pagamento.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

namespace korvo::settlement {

void PagamentoTituloBaixa::b_adicionaClick()
{
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    if (!w.Active())
        return;
    editorLinhaPagamento().adiciona(j_, adicaoDasLinhas(w));
    atualizaTotais(TotalLiquidoTitulos());
}

} // namespace korvo::settlement
