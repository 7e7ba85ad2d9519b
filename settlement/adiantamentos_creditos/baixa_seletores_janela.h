/*
 * Three windows let the user look through a list model and pick or open rows, and one service
 * object opens them. Each window keeps a reference to a model made elsewhere and its own data
 * sources and grid models, so the records and the choices belong to the model and the window is
 * only a view of it. The service has one overload per model type, so the argument's static type
 * decides which dialog appears.
 */
#pragma once
// The widgets of the settlement dialog's pickers (settlement/adiantamentos_creditos/baixa_seletores.h): the advance list,
// the credit list and the receivable-offset picker, each a small window over its model.
#include "forms/base_global_form.h"
#include "platform/db/datasource.h"
#include "settlement/adiantamentos_creditos/baixa_seletores.h"

class QLabel;
class QTableView;

namespace korvo::db {
class GridModel;
}

namespace korvo::settlement {

class TF_Pagamento_Titulo_Novo_Baixa_Adiantamento : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Baixa_Adiantamento(ListaAdiantamentos& lista, QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Baixa_Adiantamento() override;

    // Held by reference, so the model must outlive the window.
    ListaAdiantamentos& lista;
    db::DataSource DS_Titulo, DS_TitulosAdiantamento;
    QToolButton* b_detalhes = nullptr;
    QToolButton* btnAdicionar = nullptr;
    QTableView* DBGrid1 = nullptr;
    QTableView* grdAdiantamentos = nullptr;

protected:
    void FormShow() override;

private:
    // Two grid models, as this window has two grids and two data sources; the other two windows
    // manage with one.
    db::GridModel* modeloAviso_ = nullptr;
    db::GridModel* modeloEscolha_ = nullptr;
};

class TF_Pagamento_Titulo_Novo_Baixa_Credito : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Baixa_Credito(ListaCreditos& lista, QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Baixa_Credito() override;

    ListaCreditos& lista;
    db::DataSource DS_Credito;
    QToolButton* b_detalhes = nullptr;
    QTableView* DBGrid1 = nullptr;

private:
    db::GridModel* modelo_ = nullptr;
};

class TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao(SeletorCompensacao& seletor, QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao() override;

    SeletorCompensacao& seletor;
    db::DataSource DS_Titulo_Compensacao;
    QToolButton* btnAdiciona = nullptr;
    QToolButton* b_MarcarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QTableView* view_Titulo = nullptr;
    QLabel* lblTotal = nullptr;

    // Overrides the base form's handler, so leaving this picker runs its own code, unlike the
    // other two windows.
    void B_SairClick() override;

protected:
    void FormShow() override;

private:
    void mostraTotal();
    db::GridModel* modelo_ = nullptr;
};

// The module's instance of the pickers' service.
struct SeletoresJanela : SeletoresBaixa {
    int mostra(ListaAdiantamentos& lista, QWidget* dono) override;
    int mostra(ListaCreditos& lista, QWidget* dono) override;
    int mostra(SeletorCompensacao& seletor, QWidget* dono) override;
    // The one overload without a result: its caller gets no answer to branch on.
    void mostra(IdentificacaoCredito& credito, QWidget* dono) override;
};

} // namespace korvo::settlement
