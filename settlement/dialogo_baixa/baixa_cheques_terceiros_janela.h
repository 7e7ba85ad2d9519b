#pragma once
// The settlement dialog's received-cheque panel "Cheques Selecionados" and its CMC-7 reader
// controls ("&Leitor", "CodBar &Manual" and the lamp), over the dialog's PagamentoTituloBaixa.
#include "platform/db/datasource.h"
#include "settlement/cheques/leitor_cmc7.h"

#include <QGroupBox>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace korvo::db {
class GridModel;
}
namespace korvo::serial {
class LampadaSerial;
}

namespace korvo::settlement {

class PagamentoTituloBaixa;
class TF_Pagamento_Titulo_Novo_Baixa;

// Runs a handler of the dialog as its widgets do (the state shown again after it).
using RodaHandler = std::function<void(const std::function<void()>&)>;

class PainelChequesTerceiros : public QGroupBox {
    Q_OBJECT
public:
    PainelChequesTerceiros(TF_Pagamento_Titulo_Novo_Baixa& dialogo, RodaHandler roda, QWidget* parent);

    db::DataSource DS_ChequesSelecionados;
    QTableView* View_Cheques = nullptr;
    db::GridModel* GridModelCheques = nullptr;
    QPushButton *btn_AdicionaCheque = nullptr, *btn_ExcluiCheque = nullptr;
    QLabel* lblTotalCheques = nullptr;

    void mostra();

private:
    PagamentoTituloBaixa& baixa_;
};

class LeitorBaixa : public QObject {
    Q_OBJECT
public:
    LeitorBaixa(TF_Pagamento_Titulo_Novo_Baixa& dialogo, RodaHandler roda);

    LeitorCMC7 leitor;
    QToolButton* B_Porta = nullptr;
    QToolButton* b_CodBarManual = nullptr;
    serial::LampadaSerial* ComLed1 = nullptr;

    // The dialog shows: the reader's controls when it is in use, its port set up and opened.
    void ConfiguraLeitor(bool emUso);
    void FormClose() { leitor.FormClose(); }
};

} // namespace korvo::settlement
