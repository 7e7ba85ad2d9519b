#pragma once
// The dialogs of the positions of one element of the cheque form (line, column and, for some
// elements, a choice or a text), opened from the sample cheque of the bank editor. They edit the
// bank row that the editor is editing.
#include "forms/base_global_form.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <vector>

namespace korvo::db {
class DBEdit;
class DBRadioGroup;
}

namespace korvo::payables {

class TF_Detalhe_Banco_Cheque : public TF_Single_Form {
    Q_OBJECT
public:
    struct Campo {
        const char* campo;
        QString rotulo;
    };
    ~TF_Detalhe_Banco_Cheque() override;

    db::DataSource DS_Banco;
    std::vector<db::DBEdit*> Campos;
    // The digits of the year ("4 - AAAA", "2 - AA"), on the year's dialog only.
    db::DBRadioGroup* RadioGroup_Ano = nullptr;

    // Takes the focus off the field, so that what was typed is stored in the row, then closes.
    void B_SairClick() override;

protected:
    TF_Detalhe_Banco_Cheque(db::DataSet& banco, QWidget* parent, const QString& nome, const QString& titulo,
                            std::vector<Campo> campos, bool escolhaAno, bool focaLinha);
    void FormShow() override;

private:
    bool focaLinha_;
};

#define KORVO_DIALOGO_CHEQUE(Classe)                                \
    class Classe : public TF_Detalhe_Banco_Cheque {                 \
    public:                                                         \
        explicit Classe(db::DataSet& banco, QWidget* parent = nullptr); \
    }

KORVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Valores);
KORVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso);
KORVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso2);
KORVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Nominal);
KORVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Data);
KORVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Ano);
KORVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Vencimento);

#undef KORVO_DIALOGO_CHEQUE

} // namespace korvo::payables
