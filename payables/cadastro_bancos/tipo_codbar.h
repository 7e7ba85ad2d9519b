#pragma once
// The barcode layouts of a bank: the editor of a layout with its field rows, the editor of one
// field row, and the copy of a layout to another bank.
#include "forms/base_filter.h"
#include "forms/detailgrid.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace korvo::db {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class DBText;
class GroupedGridModel;
}

namespace korvo::payables {

class TF_Config_Boleto;

// Whether the name is a column of KORVO_FIN.TITULO_PAGAR_MODALIDADE that a field row may fill;
// the name travels as a bound value and is compared without case.
bool CampoDaModalidade(const QString& nome);

class TF_TipoCodBar : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // Edits the current row of the bank editor's layout list.
    TF_TipoCodBar(db::DataSet& Q_TipoCodBar, QWidget* parent = nullptr);
    ~TF_TipoCodBar() override;

    db::DataSet& Q_TipoCodBar;
    db::DataSource DS_TipoCodBar;
    // The layout's field rows, by type and order; written through Upd_ConfigBoleto.
    db::DataSet Q_ConfigBoleto;
    db::UpdateSQL Upd_ConfigBoleto;
    db::DataSource DS_ConfigBoleto;

    db::DBText* DBText_Codigo = nullptr;
    db::DBEdit* DBEdit_Descricao = nullptr;
    db::DBCheckBox* DBCheckBox_Padrao = nullptr;
    QTreeView* cxGridConfig = nullptr;
    db::GroupedGridModel* GridModel_Config = nullptr;
    QPushButton* B_Adiciona = nullptr;
    QPushButton* B_Modifica = nullptr;
    QPushButton* B_Exclui = nullptr;
    TF_Config_Boleto* F_Config_Boleto = nullptr;

    // A second default of the bank, found by the database's own rule, gets the window's message.
    void Grava() override;

    void B_AdicionaClick();
    void B_ModificaClick();
    void B_ExcluiClick();

protected:
    void FormShow() override;

private:
    void Q_TipoCodBarBeforePost();
    void Q_ConfigBoletoAfterInsert();
    void editaCampo(bool novo);
};

class TF_Config_Boleto : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // Edits the current row of the layout editor's field rows.
    TF_Config_Boleto(db::DataSet& Q_ConfigBoleto, QWidget* parent = nullptr);

    db::DataSet& Q_ConfigBoleto;
    db::DataSource DS_ConfigBoleto;
    db::DBEdit* DBEdit_Ordem = nullptr;
    db::DBEdit* DBEdit_Campo = nullptr;
    QToolButton* B_Campo = nullptr;
    db::DBEdit* DBEdit_Descricao = nullptr;
    db::DBEdit* DBEdit_Posicao = nullptr;
    db::DBEdit* DBEdit_Tamanho = nullptr;
    db::DBRadioGroup* RadioGroup_Tipo = nullptr;

    void DBEdit_CampoExit();
    void B_CampoClick();

private:
    void Q_ConfigBoletoBeforePost();
};

class TF_Copia_Config_Boleto : public TFilter {
    Q_OBJECT
public:
    explicit TF_Copia_Config_Boleto(QWidget* parent = nullptr);

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;

    QLabel* Label_BancoOrigem = nullptr;
    QLabel* Label_TipoCodBar = nullptr;
    QLineEdit* Edit_BancoDestino = nullptr;
    QToolButton* B_BancoDestino = nullptr;
    QLabel* Label_NomeBancoDestino = nullptr;

    void Edit_BancoDestinoExit();
    void B_BancoDestinoClick();
    // The destination checked, then the copy in one transaction: committed, or rolled back
    // with the reason shown.
    void B_OKClick() override;

protected:
    void FormShow() override;
};

} // namespace korvo::payables
