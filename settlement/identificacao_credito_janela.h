#pragma once
// TF_IdentificacaoCreditoPagarDetalhe, "Detalhes Crédito Fornecedor": the widgets over
// IdentificacaoCredito (settlement/identificacao_credito.h): the credit's header, the title search
// and "&Baixar", the rows identified with their total, "Exclui", and the closing check.
#include "forms/base_global_form.h"
#include "platform/db/datasource.h"
#include "settlement/identificacao_credito.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace korvo::db {
class GridModel;
}

namespace korvo::settlement {

class TF_IdentificacaoCreditoPagarDetalhe : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_IdentificacaoCreditoPagarDetalhe(IdentificacaoCredito& credito, QWidget* parent = nullptr);
    ~TF_IdentificacaoCreditoPagarDetalhe() override;

    IdentificacaoCredito& credito;
    db::DataSource DS_Titulo;
    QLabel* cabecalho = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* edPesquisa = nullptr;
    QToolButton* b_titulos = nullptr;
    QToolButton* b_baixar = nullptr;
    QToolButton* b_exclui = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;

    void done(int r) override;

private:
    void mostra();
    void b_titulosClick();
    db::GridModel* modelo_ = nullptr;
};

} // namespace korvo::settlement
