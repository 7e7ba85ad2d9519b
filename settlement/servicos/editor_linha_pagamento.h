#pragma once
// The payment-line editor, through which a write-off is entered, a posted line modified and a
// prepared line changed, deleted or added.
#include "settlement/servicos/servico.h"

#include <QList>
#include <QString>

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
    // What the settlement dialog hands over to add a title: the lines already in the payment and
    // the current line's supplier and currency, which the added title is compared with.
    struct Adicao {
        QList<qint64> titulos;                 // SEQUENCIAL_TITULO_PAGAR of every line
        QString cgcFornecedor;                 // CGC_FORNECEDOR of the current line
        int indiceTitulo = 0;                  // CODIGO_INDICE of the current line, given to the new one
        qint64 codigoFornecedorAnterior = 0;   // CODIGO of the current line
    };
    // Edits the current row of the window's Q_Pagamento_Titulo in a modal record editor (its
    // criterion strip hidden), saving through the dataset's cached updates and update object;
    // true when the user saved it.
    virtual bool altera(PagamentoTitulo& janela, const Preparo& preparo) = 0;
    // Deletes the current row of the window's Q_Pagamento_Titulo after the editor's confirmation;
    // true when it was deleted.
    virtual bool exclui(PagamentoTitulo& janela) = 0;
    // A new line: the user names a title by key or number in the criterion strip; once saved, the
    // window's Q_Pagamento_Titulo lists the earlier titles and the new one. True when one was added.
    virtual bool adiciona(PagamentoTitulo& janela, const Adicao& adicao) = 0;
};

template <>
EditorLinhaPagamento& Servico<EditorLinhaPagamento>::substituto();

inline EditorLinhaPagamento& editorLinhaPagamento() { return Servico<EditorLinhaPagamento>::atual(); }

} // namespace korvo::settlement
