#pragma once
// TF_Pagamento_Titulo_Novo, "Pagamento Título": the widgets over PagamentoTitulo
// (settlement/janela_pagamento/pagamento_titulo.h). Each handler reads the controls into the model's screen state,
// runs the model's handler and shows the state again.
#include "forms/base_global_form.h"
#include "platform/db/datasource.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QPointer>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace korvo::db {
class DBText;
class GridModel;
}

namespace korvo::settlement {

class TF_Pagamento_Titulo_Novo : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo(QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo() override;

    PagamentoTitulo pagamento;

    db::DataSource DS_Titulo_Aberto, DS_Local, DS_Empresa, DSQ_Cheque, DS_Detalhe, DS_ChequeMovimento, DS_Estorno,
        DS_TitulosEstornos;

    // ---- tool bar
    QToolButton* b_detalhes = nullptr;

    // ---- criteria panel
    QFrame* Panel_Criterios = nullptr;
    QComboBox* DBLookupComboBox2 = nullptr;   // "Empresa"
    QFrame* Pnl_EmpresaLocal = nullptr;
    QLabel* Label_Local = nullptr;
    QComboBox* DBLookupComboBox1 = nullptr;   // "Local"
    QDateEdit* DateEdit3 = nullptr;           // "&Data Base"
    QLineEdit* EdtGrupoEmpenho = nullptr;
    QToolButton* SpdB_GrupoEmpenho = nullptr;
    QLabel* Lbl_DescricaoGrupoEmpenho = nullptr;
    QComboBox* ComboBox1 = nullptr;           // "&Critério"
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QToolButton* b_fornecedor = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* DateEdit1 = nullptr;
    QDateEdit* DateEdit2 = nullptr;
    QLineEdit* edtRemessaPagto = nullptr;
    QToolButton* B_RemessaPagto = nullptr;
    QToolButton* b_executa = nullptr;
    QToolButton* b_pesquisaEmpresa = nullptr;
    QLineEdit* edtIndice = nullptr;
    QToolButton* btnInidce = nullptr;
    QLabel* lblDescricaoIndice = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* InsereTtulos1 = nullptr;

    QTabWidget* PageControl1 = nullptr;
    // ---- "Títulos Vencidos"
    QWidget* TabSheet1 = nullptr;
    QLineEdit* Edit2 = nullptr;               // "Tipo Baixa"
    QToolButton* b_banco = nullptr;
    QLabel* Label5 = nullptr;
    QToolButton* SpeedButton3 = nullptr;      // "&Baixar"
    QTableView* cxGridTitulosAbertos = nullptr;
    db::GridModel* GridModelTitulos = nullptr;
    QToolButton* SpB_MarcarTodos = nullptr;
    QToolButton* SpB_DesmarcarTodos = nullptr;
    QToolButton* SpB_InverteSelecao = nullptr;
    QFrame* Panel7 = nullptr;
    QLabel* LbNacional = nullptr;
    db::DBText* DBText1 = nullptr;
    QLabel* LbEstrangeira1 = nullptr;
    db::DBText* DBText2 = nullptr;
    // ---- "Títulos Pagos"
    QWidget* TabSheet2 = nullptr;
    QDateEdit* dDataInicial = nullptr;
    QDateEdit* dDataFinal = nullptr;
    QToolButton* b_ExecutaTit = nullptr;
    QTableView* cxGridMovimento = nullptr;
    db::GridModel* GridModelMovimento = nullptr;
    QToolButton* SpeedButton2 = nullptr;      // "C&ancelar" of the payment
    QToolButton* b_trocar = nullptr;
    QToolButton* b_DetalheLiquidacao = nullptr;
    db::DBText* DBText3 = nullptr;            // "Valor Total"
    db::DBText* DBText4 = nullptr;            // "Quantidade"
    QTableView* cxGridDetalhe = nullptr;
    db::GridModel* GridModelDetalhe = nullptr;
    QToolButton* b_modifica = nullptr;
    QToolButton* SpeedButton4 = nullptr;      // "C&ancelar" of a title
    QToolButton* b_estornar = nullptr;
    QGroupBox* Pn_Cheques = nullptr;
    QTableView* cxGridCheques = nullptr;
    db::GridModel* GridModelCheques = nullptr;
    // ---- "Baixas Estornadas"
    QWidget* TabS_BaixasEstornadas = nullptr;
    QDateEdit* Edt_DataInicial = nullptr;
    QDateEdit* Edt_DataFinal = nullptr;
    QToolButton* SpB_BaixasEstornadas = nullptr;
    QTableView* Grid_Estorno = nullptr;
    db::GridModel* GridModelEstorno = nullptr;
    QToolButton* SpdB_DesfazerBaixa = nullptr;
    QTableView* Grid_TitulosEstornos = nullptr;
    db::GridModel* GridModelTitulosEstornos = nullptr;

    // Reads the controls into the model's screen state, and shows the state.
    void leTela();
    void mostraTela();

    void B_SairClick() override;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent* e) override;

private:
    void criaCriterios(QWidget* client);
    void criaTitulosVencidos();
    void criaTitulosPagos();
    void criaBaixasEstornadas();
    void ligaSinais();
    // A handler of the model, run through the window's guard with the screen read before and shown after.
    void acao(const std::function<void()>& fn);
    // An exit handler: none runs inside another (a message shown by one moves the focus).
    void saida(QWidget* controle, const std::function<void()>& fn);
    void mostraCombo(QComboBox* combo, db::DataSet& ds);
    QWidget* controle(Campo c) const;
    bool mostrando_ = false;
    bool emSaida_ = false;
    bool fechando_ = false;
};

// The window the export keeps: the last one created, and the one a modeless call shows again.
extern QPointer<TF_Pagamento_Titulo_Novo> F_Pagamento_Titulo_Novo;

// ex_pagamento_titulo: modal, a new window after the clock check, freed when it closes; modeless,
// the window left open (hidden by its close) is shown and raised again, a new one only when none is.
void ex_pagamento_titulo(bool Modal);

} // namespace korvo::settlement
