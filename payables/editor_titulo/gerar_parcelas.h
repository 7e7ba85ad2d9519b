#pragma once
// "Gerar Parcelas Contas Pagar": the installments of a payable title, each a new title copying the
// source with its own number, due date and value and a copy of its cost distribution, created one
// by one, each committed before the next; a stop keeps what was created.
#include "forms/base_global_form.h"
#include "payables/editor_titulo/distribuicao_regras.h"

#include <QString>
#include <QVariant>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe;

class TF_GerarParcelasContasPagar : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe& editor, QWidget* parent = nullptr);
    ~TF_GerarParcelasContasPagar() override;

    TF_Titulo_Pagar_Detalhe& editor;
    // The key of the last installment whose key was drawn; 0 when none, after a failure and at
    // every showing.
    double v_new_sequencial = 0;
    QString v_numero_titulo;

    QLineEdit* Edit1 = nullptr;            // "Parcelas"
    QGroupBox* RadioGroupPrazo = nullptr;  // "Prazo"
    QButtonGroup* ItensPrazo = nullptr;    // "Data Fixa", "Dia Fixo", "Projeção Dias"
    QLabel* Label_Data = nullptr;
    QLineEdit* cxDateEdit1 = nullptr;      // the base date
    QLabel* Label_DiaFixo = nullptr;
    QLineEdit* edtDiaFixo = nullptr;
    QLabel* Label_Dias = nullptr;
    QLineEdit* Edit2 = nullptr;            // days between due dates
    QLabel* Label4 = nullptr;              // "Valor Parcela"
    QLabel* Label7 = nullptr;              // the installment value
    QGroupBox* cxRadioGroup1 = nullptr;    // "Origem"
    QButtonGroup* ItensOrigem = nullptr;   // "Manter  Origem", "Previsão"
    QFrame* Panel2 = nullptr;
    QLineEdit* EditEmpresaLocal = nullptr;
    QToolButton* B_Local = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* cxDateEdit2 = nullptr;      // the emission date of forecasts
    QToolButton* B_OK = nullptr;

    ModoPrazo modoPrazo() const;
    void setModoPrazo(ModoPrazo m);
    bool previsao() const;
    void setPrevisao(bool sim);

    void Edit1Exit();
    void RadioGroupPrazoClick();
    void cxRadioGroup1Click();
    void B_LocalClick();
    void EditEmpresaLocalExit();
    void B_OKClick();
    // The source's distribution copied to the new title in the caller's transaction; nothing when
    // the new title has lines already.
    void CopiaCustoParcela(double total, double novo, double origem);

protected:
    void FormShow() override;

private:
    // The count typed as a whole number; a text that is none is refused with the conversion error
    // and the field shows the last valid count again.
    int quantidadeDigitada();
    QString quantidadeValida_ = QStringLiteral("1");
    // One installment and the copy of its distribution, committed together.
    void criaParcela(const QVariant& origem, int i, const QDate& vencimento, double valor, const QString& origemParcela);
};

} // namespace korvo::payables
