#pragma once
// The record editor of one statement-history mapping of a bank: the text as the bank's statement
// prints it and the system's credit and debit bank histories it stands for.
#include "forms/detailgrid.h"
#include "payables/cadastro_bancos/banco_regras.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <optional>

class QToolButton;

namespace korvo::db {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class DBText;
}

namespace korvo::payables {

// The bank history with that code, with the TIPO of its movement species; none when there is
// no such history.
std::optional<HistoricoBancario> LeHistoricoBancario(const QVariant& codigo);

class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // Edits the current row of the bank editor's statement-history list.
    TF_Banco_Detalhe_Extrato_Bancario(db::DataSet& Q_Extrato, QWidget* parent = nullptr);

    db::DataSet& Q_Extrato;
    db::DataSource DS_Extrato;
    db::DBEdit* DBEdit_Descricao = nullptr;
    db::DBEdit* DBEdit_Credito = nullptr;
    db::DBText* DBText_Credito = nullptr;
    QToolButton* B_Credito = nullptr;
    db::DBEdit* DBEdit_Debito = nullptr;
    db::DBText* DBText_Debito = nullptr;
    QToolButton* B_Debito = nullptr;
    db::DBCheckBox* DBCheckBox_Atualiza = nullptr;
    db::DBRadioGroup* RadioGroup_FormaBusca = nullptr;

    // The exit of a history field: its check, then its description shown (or cleared).
    void DBEdit_CreditoExit();
    void DBEdit_DebitoExit();
    // The searches, restricted to the histories of the field's type.
    void B_CreditoClick();
    void B_DebitoClick();

private:
    void saidaHistorico(db::DBEdit* campo, const char* codigo, const char* descricao, QChar tipo);
    void pesquisaHistorico(db::DBEdit* campo, const char* codigo, QChar tipo);
    void Q_ExtratoBeforePost();
};

} // namespace korvo::payables
