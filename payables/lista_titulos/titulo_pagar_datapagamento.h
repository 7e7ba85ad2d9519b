#pragma once
// The receipt dialog "Informe a data": asks the payment date of the receipts that list one date's
// payments, and prints the receipts of the titles handed over, keeping the date and the list flag
// between the prints of one owner.
#include "forms/base_filter.h"
#include "payables/lista_titulos/recibo_titulo_pagar.h"

class QLineEdit;

namespace korvo::payables {

class TF_Titulo_Pagar_DataPagamento : public TFilter {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget* parent = nullptr);

    QLineEdit* data_pagamento = nullptr;   // "Data Pagamento", dd/mm/yyyy
    double v_valor_titulo = 0;
    QString v_lista_valor_liquidado = QStringLiteral("N");

    // The date typed; invalid when empty or unreadable.
    QDate dataPagamento() const;
    void setDataPagamento(const QDate& d);

    // "&OK": a date the receipts do not accept (an empty one included) gives "Informe uma data
    // válida !" and keeps the dialog open on the field; else the dialog ends with mrOk.
    void B_OKClick() override;

    // Prints the receipts of the titles of key 0 in the installation's layout, headed by the company
    // given and declared by the paying firm (the current company): the payment check of B, E and F,
    // then the preview. Returns whether it previewed.
    bool imprime(LeiauteRecibo leiaute, const QVariant& empresa, QWidget* dono);
};

// The installation's receipt layout.
LeiauteRecibo leiauteInstalado();

} // namespace korvo::payables
