#pragma once
// The register of banks: the browse window over every bank and its record editor, whose tabs keep
// the remittance settings, the cheque layout, the barcode layouts, the statement-history mapping
// and the financial products of the bank.
#include "forms/detailgrid.h"
#include "forms/entrygrid.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/gridmodel.h"

#include <QVariant>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace korvo::db {
class DBCheckBox;
class DBComboBox;
class DBEdit;
}

namespace korvo::payables {

class TF_Banco_Detalhe;
class TF_Banco_Detalhe_Extrato_Bancario;
class TF_TipoCodBar;

// Whether the bank has a homologated boleto account: a homologated current account of one of its
// branches, or one of its branches' accounts being the correspondent of a homologated account.
bool BancoHomologado(const QVariant& codigoBanco);

class TF_Banco : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco(QWidget* parent = nullptr);
    ~TF_Banco() override;

    // Every bank with its current account's number and name; written through Upd_Banco.
    db::DataSet Q_Banco;
    db::UpdateSQL Upd_Banco;
    db::DataSource DS_Banco;
    QTableView* DBGrid1 = nullptr;
    db::GridModel* GridModel1 = nullptr;
    TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

private:
    void Q_BancoAfterInsert();
    void Q_BancoBeforePost();
};

class TF_Banco_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // Edits the current row of the browse window's Q_Banco.
    TF_Banco_Detalhe(db::DataSet& Q_Banco, QWidget* parent = nullptr);
    ~TF_Banco_Detalhe() override;

    db::DataSet& Q_Banco;
    db::DataSource DS_Banco;

    // ---- header
    db::DBEdit* DBEdit_Codigo = nullptr;
    db::DBEdit* DBEdit_Nome = nullptr;
    db::DBEdit* DBEdit_HomePage = nullptr;
    db::DBCheckBox* DBCheckBox_Correspondente = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_PagamentoEletronico = nullptr;
    QWidget* TabSheet_Cheque = nullptr;
    QWidget* TabSheet_TipoCodBar = nullptr;
    QWidget* TabSheet_Extrato = nullptr;
    QWidget* TabSheet_Produtos = nullptr;

    // ---- remittance settings
    db::DBEdit* DBEdit_GeraRemessa = nullptr;
    db::DBEdit* DBEdit_ProcessaRetorno = nullptr;
    db::DBComboBox* DBComboBox_Leiaute = nullptr;
    db::DBEdit* DBEdit_VersaoLeiaute = nullptr;
    db::DBEdit* DBEdit_Densidade = nullptr;
    db::DBEdit* DBEdit_NumeroInicialRemessa = nullptr;
    db::DBEdit* DBEdit_ISPB = nullptr;
    db::DBEdit* DBEdit_TipoNumeracaoBoleto = nullptr;
    db::DBEdit* DBEdit_NumeroDocumentoBoleto = nullptr;

    // ---- cheque layout: sizes, the sample cheque's buttons, the columns of cheques 2 and 3
    db::DBEdit* DBEdit_QuantidadeLinhas = nullptr;
    db::DBEdit* DBEdit_Largura = nullptr;
    db::DBEdit* DBEdit_QuantidadeCheques = nullptr;
    db::DBEdit* DBEdit_DigitoImpressora = nullptr;
    db::DBCheckBox* DBCheckBox_Oitavos = nullptr;
    QPushButton* B_Valor = nullptr;
    QPushButton* B_Extenso1 = nullptr;
    QPushButton* B_Extenso2 = nullptr;
    QPushButton* B_Nominal = nullptr;
    QPushButton* B_Data = nullptr;
    QPushButton* B_Ano = nullptr;
    QPushButton* B_Vencimento = nullptr;

    // ---- barcode layouts
    db::DataSet Q_TipoCodBar;
    db::UpdateSQL Upd_TipoCodBar;
    db::DataSource DS_TipoCodBar;
    QTableView* Grid_TipoCodBar = nullptr;
    db::GridModel* GridModel_TipoCodBar = nullptr;
    QPushButton* B_AdicionaCodBar = nullptr;
    QPushButton* B_ModificaCodBar = nullptr;
    QPushButton* B_ExcluiCodBar = nullptr;
    QPushButton* B_CopiaCodBar = nullptr;
    QLabel* Label_Padrao = nullptr;
    QMenu* PopupMenu_CodBar = nullptr;
    QAction* Adiciona_CodBar = nullptr;
    QAction* Modifica_CodBar = nullptr;
    QAction* Exclui_CodBar = nullptr;
    QAction* Copia_CodBar = nullptr;

    // ---- statement histories
    db::DataSet Q_Extrato;
    db::UpdateSQL Upd_Extrato;
    db::DataSource DS_Extrato;
    QTableView* Grid_Extrato = nullptr;
    db::GridModel* GridModel_Extrato = nullptr;
    QPushButton* B_AdicionaExtrato = nullptr;
    QPushButton* B_ModificaExtrato = nullptr;
    QPushButton* B_ExcluiExtrato = nullptr;
    QMenu* PopupMenu_Extrato = nullptr;

    // ---- financial products
    db::DataSet Q_ProdutoFinanceiro;
    db::UpdateSQL Upd_ProdutoFinanceiro;
    db::DataSource DS_ProdutoFinanceiro;
    QTableView* Grid_Produto = nullptr;
    db::GridModel* GridModel_Produto = nullptr;
    QPushButton* B_AdicionaProduto = nullptr;
    QPushButton* B_ExcluiProduto = nullptr;

    TF_TipoCodBar* F_TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario* F_Extrato_Bancario = nullptr;

    // ---- handlers
    void DBEdit_CodigoExit();
    void B_AdicionaCodBarClick();
    void B_ModificaCodBarClick();
    void B_ExcluiCodBarClick();
    void B_CopiaCodBarClick();
    void B_AdicionaExtratoClick();
    void B_ModificaExtratoClick();
    void B_ExcluiExtratoClick();
    void B_AdicionaProdutoClick();
    void B_ExcluiProdutoClick();
    void B_ChequeClick(int elemento);

    // The bank's code as the row holds it now.
    QVariant CodigoBanco() const;

protected:
    void FormShow() override;

private:
    void criaCabecalho(QWidget* client);
    void criaPagamentoEletronico();
    void criaCheque();
    void criaTipoCodBar();
    void criaExtrato();
    void criaProdutos();
    void abreDetalhes();
    void aplicaTravaHomologacao();
    // A bank row being inserted or edited is saved before a sub-editor opens, then edited again.
    void gravaBancoAntes();
    // After a deletion in a list, a bank row left in browse goes back into edit.
    void voltaEdicao();
    bool excluiCamposDoTipo_ = false;
};

} // namespace korvo::payables
