#pragma once
// The settlement dialog's controls for advances, credits and offsets: the two hint labels
// ("Existem Adiantamentos...", "Existem Créditos..."), the suppliers' advance balances, the advance
// group of a settlement of type "A" and the panel of receivable titles to offset. The dialog's
// window creates them in its layout and shows their state after every handler.
#include "platform/db/datasource.h"

#include <functional>

class QBoxLayout;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class QWidget;

namespace korvo {
class FormBase;
}
namespace korvo::db {
class GridModel;
}

namespace korvo::settlement {

class PagamentoTituloBaixa;

class PaineisCompensacaoJanela {
public:
    db::DataSource DS_Adiantamentos, DS_Titulo_Compensacao;
    QToolButton* lbExistemAdiantamento = nullptr;   // in PanelAdiantamento
    QToolButton* lbExistemCredito = nullptr;        // in PanelCredito
    QGroupBox* pnlAdiantamentosFornecedor = nullptr;
    QPlainTextEdit* richAdiantamentos = nullptr;
    QGroupBox* gbAdiantamentos = nullptr;
    QTableView* cxGridDBTableView1 = nullptr;
    QToolButton *b_add_receber = nullptr, *b_exclui_receber = nullptr;
    QLabel* rodapeAdiantamentos = nullptr;
    QGroupBox* Pn_CompensacaoFinanceira = nullptr;
    QTableView* view_TitulosCompensados = nullptr;
    QToolButton *btn_AdicionaCompensacao = nullptr, *btn_ExcluiCompensacao = nullptr;
    QLabel* rodapeCompensacao = nullptr;

    // The hints beside the options row and the balances below it; `roda` runs a handler of the dialog.
    void criaAvisos(FormBase& janela, PagamentoTituloBaixa& baixa, QWidget* pai, QBoxLayout* opcoes, QBoxLayout* box,
                    std::function<void(std::function<void()>)> roda);
    // The advance group and the offset panel.
    void criaGrupos(FormBase& janela, PagamentoTituloBaixa& baixa, QWidget* pai, QBoxLayout* box,
                    std::function<void(std::function<void()>)> roda);
    // The fields an advance settlement hides (document, date, payee) with their captions.
    void camposPagamento(std::initializer_list<QWidget*> campos);
    void mostra(const PagamentoTituloBaixa& baixa);

private:
    std::vector<QWidget*> campos_;
    db::GridModel* modeloAdiantamentos_ = nullptr;
    db::GridModel* modeloCompensacao_ = nullptr;
};

} // namespace korvo::settlement
