#pragma once
// TF_IdentificacaoCreditoPagarDetalhe, "Detalhes Crédito Fornecedor": the widgets over
// IdentificacaoCredito (settlement/adiantamentos_creditos/identificacao_credito.h): the credit's header, the title search,
// "&Baixar" and "Baixar(&Detalhes)", the rows identified with their total, "Modifica", "Exclui",
// and the closing check; and its row editor TF_IdentificacaoCreditoPagarDetalheTitulo,
// "Detalhes Pagamento".
#include "forms/base_global_form.h"
#include "forms/detailgrid.h"
#include "platform/db/datasource.h"
#include "settlement/adiantamentos_creditos/identificacao_credito.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace korvo::db {
class DBEdit;
class DBText;
class GridModel;
}

namespace korvo::settlement {

// The editor of one identified row: gross, two surcharges and two discounts with their accounts.
// It works on the detail's Q_Titulo; a new row is saved with its link in one transaction.
class TF_IdentificacaoCreditoPagarDetalheTitulo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_IdentificacaoCreditoPagarDetalheTitulo(IdentificacaoCredito& credito, QWidget* parent = nullptr);
    ~TF_IdentificacaoCreditoPagarDetalheTitulo() override;

    IdentificacaoCredito& credito;
    db::DataSource DS_Titulo;
    db::DBEdit* DBEdit1 = nullptr;                  // "Bruto"
    // By side (surcharge 1, 2, discount 1, 2): the amount, the account, its search and description.
    std::array<db::DBEdit*, 4> valores{};           // DBEdit7 … DBEdit10
    std::array<db::DBEdit*, 4> contas{};            // DBEdit11 … DBEdit14
    std::array<QToolButton*, 4> botoesConta{};      // b_ca1, b_ca2, b_cd1, b_cd2
    std::array<db::DBText*, 4> descricoes{};
    db::DBText* DBText_Liquido = nullptr;

    void Grava() override;
    void B_SairClick() override;

protected:
    void FormShow() override;

private:
    void roda(const std::function<void()>& fn);
    void mostra();
    void b_contaClick(LadoCredito lado);
    QWidget* cliente_ = nullptr;
};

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
    QToolButton* b_baixardetalhe = nullptr;
    QToolButton* b_modifica = nullptr;
    QToolButton* b_exclui = nullptr;
    TF_IdentificacaoCreditoPagarDetalheTitulo* editor = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;

    void done(int r) override;

private:
    void mostra();
    void b_titulosClick();
    void b_baixardetalheClick();
    void b_modificaClick();
    db::GridModel* modelo_ = nullptr;
};

} // namespace korvo::settlement
