#pragma once
// The read-only tabs of the payable-title editor that relate the title to other documents: the
// entry invoices it pays (for an advance, "Compensação": what was compensated, reimbursed and
// paid with it), the advances that paid it, and the titles of its currency conversion.
#include "forms/base_global_form.h"
#include "payables/editor_titulo/titulo_pagar_abas.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace korvo::db {
class DBText;
class GridModel;
}

namespace korvo::payables {

// The title's origin letter spelled out as the due-date list writes it.
QString OrigemPorExtenso(const QString& origem);

// "Vencimentos da Nota de Entrada": every title of one entry invoice.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* parent = nullptr);

    double pb_Sequencial_Nota_Entrada = 0;
    db::DataSet Q_VencimentosNotaEntrada;
    db::DataSource DS_VencimentosNotaEntrada;
    QTableView* DBGrid1 = nullptr;
    db::GridModel* GridModel1 = nullptr;

protected:
    void FormShow() override;
};

// "Nota Entrada", or "Compensação" for an advance.
class AbaNotasEntrada : public AbaTitulo {
public:
    explicit AbaNotasEntrada(TF_Titulo_Pagar_Detalhe& editor);

    db::DataSet Q_NotaEntrada;
    db::DataSource DS_NotaEntrada;
    db::DataSource DS_Total;          // over the editor's Q_Total
    db::DataSet Q_TipoBaixa;
    db::DataSource DS_TipoBaixa;

    QGroupBox* GroupBox_NotaEntrada = nullptr;
    QTableView* DBGrid_NotaEntrada = nullptr;
    db::GridModel* GridModel_NotaEntrada = nullptr;
    QPushButton* SpeedButton6 = nullptr;        // "&Vencimentos"
    QPushButton* B_AnexosNotaEntrada = nullptr; // " &Anexos"
    QMenu* PopupMenu_NotaEntrada = nullptr;
    QFrame* Panel_Total = nullptr;
    QGroupBox* GroupBox_TipoBaixa = nullptr;
    QTableView* DBGrid_TipoBaixa = nullptr;
    db::GridModel* GridModel_TipoBaixa = nullptr;

    void abre(const QVariant& chave) override;
    QString legenda() const override;
    bool temLinhas() const override;

    void SpeedButton6Click();
    void B_AnexosNotaEntradaClick();
    // The advance totals read again for the title (the browse does it after each showing).
    void abreTotal(const QVariant& chave);

private:
    void habilitaAnexos();
    bool adiantamento_ = false;
};

// "Títulos de Adiantamento": the advances used to pay the title.
class AbaTitulosAdiantamento : public AbaTitulo {
public:
    explicit AbaTitulosAdiantamento(TF_Titulo_Pagar_Detalhe& editor);

    db::DataSet Q_TitulosAdiantamento;
    db::DataSource DS_TitulosAdiantamento;
    QTableView* DBGrid_TitulosAdiantamento = nullptr;
    db::GridModel* GridModel_TitulosAdiantamento = nullptr;
    db::DBText* DBText_TotalPago = nullptr;

    void abre(const QVariant& chave) override;
    bool visivel() const override { return temLinhas(); }
    bool temLinhas() const override;
};

// "Conversão": the origin and destination titles of the title's conversion.
class AbaConversao : public AbaTitulo {
public:
    explicit AbaConversao(TF_Titulo_Pagar_Detalhe& editor);

    db::DataSet Q_ConversaoOrigem;
    db::DataSource DS_ConversaoOrigem;
    db::DataSet Q_ConversaoDestino;
    db::DataSource DS_ConversaoDestino;
    QTableView* dbg_Origem = nullptr;
    db::GridModel* GridModel_Origem = nullptr;
    QTableView* dbg_Destino = nullptr;
    db::GridModel* GridModel_Destino = nullptr;

    void abre(const QVariant& chave) override;
    // Shown exactly when the conversion has destination titles.
    bool visivel() const override { return temLinhas(); }
    bool temLinhas() const override;

private:
    QVariant chave_;
};

} // namespace korvo::payables
