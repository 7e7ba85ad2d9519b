/*
 * Puts the record tabs into the editor's slots, each built on the editor and handed over through a
 * unique_ptr, then ties two grids of the invoice tab to the attachment tab.
 */
#include "payables/editor_titulo/titulo_pagar_abas_registro.h"

#include "payables/editor_titulo/titulo_pagar_anexos.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "payables/editor_titulo/titulo_pagar_historico.h"
#include "payables/editor_titulo/titulo_pagar_notas.h"
#include "payables/editor_titulo/titulo_pagar_ocorrencias.h"

#include <QTableView>

namespace korvo::payables {

void instalaAbasRegistro(TF_Titulo_Pagar_Detalhe& e)
{
    e.instalaAba(Aba::HistoricoPagamento, std::make_unique<AbaHistoricoBaixas>(e));
    e.instalaAba(Aba::CancelamentoBaixa, std::make_unique<AbaCancelamentoBaixa>(e));
    e.instalaAba(Aba::CancelamentoPagFor, std::make_unique<AbaCancelamentoPagFor>(e));
    e.instalaAba(Aba::Ocorrencias, std::make_unique<AbaOcorrencias>(e));
    e.instalaAba(Aba::Anexos, std::make_unique<AbaAnexos>(e));
    e.instalaAba(Aba::NotaEntrada, std::make_unique<AbaNotasEntrada>(e));
    e.instalaAba(Aba::TitulosAdiantamento, std::make_unique<AbaTitulosAdiantamento>(e));
    e.instalaAba(Aba::Conversao, std::make_unique<AbaConversao>(e));
    // A double click on the invoice list or on the titles an advance paid changes the current
    // attachment, as one on the attachment list does.
    auto& anexos = static_cast<AbaAnexos&>(e.aba(Aba::Anexos));
    // Both casts rely on the installs above: the slots hold these classes only once they have run,
    // and the references name the objects installed here.
    auto& notas = static_cast<AbaNotasEntrada&>(e.aba(Aba::NotaEntrada));
    // Each grid is the context of its own connection, so the connection ends with the grid. The
    // click goes through the editor's runHandler, like the attachment grid's own double click.
    for (QTableView* g : {notas.DBGrid_NotaEntrada, notas.DBGrid_TipoBaixa})
        QObject::connect(g, &QTableView::doubleClicked, g, [&e, &anexos] {
            e.runHandler([&anexos] { anexos.B_ModificaAnexosClick(); });
        });
}

} // namespace korvo::payables
