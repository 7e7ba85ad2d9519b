#pragma once
// The payment receipt of titles just settled, for the settlement dialog and the payment window: the
// titles, their payment's work rows and transactions are handed to the receipt queries through
// KORVO.CLAUSULA_IN (keys 0, 99 and 12, each emptied first) and the installation's layout
// (KORVO.CONFIG_KORVO.IMPRIME_RECIBO_PAGAR) is previewed.
#include <QDate>
#include <QVariant>
#include <QVariantList>

class QWidget;

namespace korvo::payables {

struct PedidoRecibo {
    // What the receipt covers: everything paid on the titles ("N"), or only the payment whose work
    // rows and transactions are listed ("S"). PorLeiaute: "S" under layout F, else "N", as the
    // payment window and the settlement dialog ask.
    enum class Lista { Tudo, EstePagamento, PorLeiaute };

    QWidget* dono = nullptr;          // owner of the preview
    QVariant empresa;                 // the company whose block heads the receipt (the last line's)
    QVariantList titulos;             // SEQUENCIAL_TITULO_PAGAR of each title (key 0)
    QVariantList linhasTrabalho;      // ID_TRANSACAO_TITULO_PAGAR of each work row (key 99)
    QVariantList transacoes;          // ID_TRANSACAO_PAGAMENTO of each transaction (key 12)
    Lista lista = Lista::PorLeiaute;
    // Layouts C and D receipt the payments of this date; null: the last payment date of the last
    // title, and "Não existe Pagamento nesta data!" when it has none. The other layouts print it in
    // the place-and-date line (null: today).
    QDate data;
};

// The paying firm is the current company (EmpresaAtual). The preview is released afterwards, also
// on failure; a refused receipt (no payment, no date) shows its message and previews nothing.
// Returns whether a preview was shown.
bool imprimeRecibo(const PedidoRecibo& pedido);

} // namespace korvo::payables
