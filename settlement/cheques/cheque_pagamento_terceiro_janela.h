#pragma once
// TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro, "Adicionar Cheques": the widgets over
// ChequePagamentoTerceiro (settlement/cheques/cheque_pagamento_terceiro.h) and its CMC-7 reader.
#include "forms/base_filter.h"
#include "platform/db/datasource.h"
#include "platform/db/gridmodel.h"
#include "settlement/cheques/cheque_pagamento_terceiro.h"
#include "settlement/cheques/leitor_cmc7.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace korvo::serial {
class LampadaSerial;
}

namespace korvo::settlement {

class TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro : public TFilter {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro(QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro() override;

    ChequePagamentoTerceiro seletor;
    LeitorCMC7 leitor;
    db::DataSource DS_ChequesTerceiro;

    QRadioButton *rbChave = nullptr, *rbNumeroCheque = nullptr, *rbCliente = nullptr, *rbPeriodo = nullptr,
                 *rbCodigoBarras = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit *Edt_Banco = nullptr, *Edt_Agencia = nullptr, *Edt_Conta = nullptr, *Edt_Cheque = nullptr;
    QLineEdit* Edt_Cliente = nullptr;
    QToolButton* b_cliente = nullptr;
    QLabel* Lbl_Cliente = nullptr;
    QDateEdit *Edt_DataInicio = nullptr, *Edt_DataFinal = nullptr;
    QLineEdit* Edit8 = nullptr;
    QTableView* View_Cheques = nullptr;
    db::GridModel* GridModelCheques = nullptr;
    QLabel* lblTotal = nullptr;
    QToolButton* SB_Leitor = nullptr;
    serial::LampadaSerial* ComLed1 = nullptr;

    void B_OKClick() override;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent* e) override;

private:
    void criaControles();
    // The fields' texts into the model, the handler, the model's state shown again.
    void roda(const std::function<void()>& fn);
    void le();
    void mostra();
    void focaliza(CampoChequeTerceiro c);
    bool mostrando_ = false;
    QWidget* pendente_ = nullptr;
    std::vector<db::GridColumn> colunas_;   // the list's columns, the tick first   // the field a handler asked the focus for
};

} // namespace korvo::settlement
