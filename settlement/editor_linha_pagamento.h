#pragma once
// The payment-line editor, through which a write-off is entered and a posted line modified.
#include "settlement/servico.h"

namespace korvo::settlement {

class PagamentoTitulo;

class EditorLinhaPagamento {
public:
    virtual ~EditorLinhaPagamento() = default;
    struct Preparo {
        // The settlement date may be changed (a write-off, when the installation allows it).
        bool dataEditavel = false;
        // Gross, surcharges and discounts are shown only (a posted line): its accounts, receipt
        // number and remark stay editable.
        bool valoresSomenteLeitura = false;
    };
    // Edits the current row of the window's Q_Pagamento_Titulo in a modal record editor (its
    // criterion strip hidden), saving through the dataset's cached updates and update object;
    // true when the user saved it.
    virtual bool altera(PagamentoTitulo& janela, const Preparo& preparo) = 0;
    // Deletes the current row of the window's Q_Pagamento_Titulo after the editor's confirmation;
    // true when it was deleted.
    virtual bool exclui(PagamentoTitulo& janela) = 0;
};

template <>
EditorLinhaPagamento& Servico<EditorLinhaPagamento>::substituto();

inline EditorLinhaPagamento& editorLinhaPagamento() { return Servico<EditorLinhaPagamento>::atual(); }

} // namespace korvo::settlement
