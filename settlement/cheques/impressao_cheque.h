#pragma once
// "Impressão dos Cheques": the company's own cheques (bank movements of species "CHE") printed on
// a dot-matrix printer. The clerk picks a bank, agency and account, gathers the cheques in a list,
// gives the first and last number of the forms in the printer and starts a print run, which prints
// the faces, numbers the cheques and offers their backs, their file copies and the list of issued
// cheques; receipts are printed for the cheques selected in the list.
//
// The list lives in a work table of the window's own, a temporary table of its database session:
// filled with every unnumbered cheque of every account when the window is created, dropped with the
// window. Another window, of this process or another, has a table of its own.
#include "forms/base_filter.h"
#include "forms/base_global_form.h"
#include "forms/detail_grid_simple.h"
#include "platform/text/extenso.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"
#include "platform/print/envio_bruto.h"
#include "platform/print/textprinter.h"
#include "settlement/cheques/cheque_regras.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace korvo::db {
class DBEdit;
}
namespace korvo::report {
class Report;
}

namespace korvo::settlement {

class TF_Impressao_Cheque_Modifica_Verosta;

// The ledger refused to number the cheques of a run: nothing was written, nothing printed.
class ChequesNaoNumerados : public Error {
public:
    using Error::Error;
};

// A cheque of the list, as the print run and the prints take it.
struct ChequeLista {
    qlonglong Movimento = 0;   // SEQUENCIAL_MOVIMENTO_BANCARIO
    QString Documento;
    QString Nominal;
    double Valor = 0;
    QDateTime Data;
};

class TF_Impressao_Cheque_Verosta : public TF_Single_Form {
    Q_OBJECT
public:
    // The window works on the given database (the module's shared one unless told otherwise).
    explicit TF_Impressao_Cheque_Verosta(QWidget* parent = nullptr, db::Database& database = db::Database::dataBase());
    ~TF_Impressao_Cheque_Verosta() override;

    db::Database& Database;
    // The work table's name in the session's temporary schema.
    const QString& TabelaTrabalho() const { return tabela_; }

    // ---- state
    int seq_conta = 0;           // the chosen account, 0 when none
    int seq_agencia = 0;         // the agency found for the typed agency code, 0 when none
    qlonglong numero_cheque = 0; // the next cheque number of a run
    // The movements the last print run numbered, or the last issued list listed, in their order.
    QList<qlonglong> clausula_in_movimento;

    // ---- controls
    QSpinBox* SpinEdit1 = nullptr;      // bank code
    QToolButton* b_conta = nullptr;     // bank search
    QLineEdit* Edit2 = nullptr;         // bank name
    QLineEdit* Edit1 = nullptr;         // agency code
    QToolButton* SpeedButton3 = nullptr;
    QLineEdit* Edit3 = nullptr;         // agency name
    QSpinBox* SpinEdit2 = nullptr;      // account number
    QToolButton* SpeedButton4 = nullptr;
    QLineEdit* Edit4 = nullptr;         // account name
    QToolButton* b_executa = nullptr;
    QGroupBox* GroupBox_Numeracao = nullptr;
    QSpinBox* SpinEdit3 = nullptr;      // first cheque number of the run
    QSpinBox* SpinEdit4 = nullptr;      // last cheque number of the run
    QTableView* DBGrid1 = nullptr;
    db::GridModel* GridModel1 = nullptr;
    QPushButton* b_adiciona = nullptr;
    QPushButton* b_modifica = nullptr;
    QPushButton* b_exclui = nullptr;
    db::DBEdit* DBEdit1 = nullptr;      // Valor Total
    QToolButton* B_Print = nullptr;
    QToolButton* b_verso = nullptr;
    QToolButton* SpeedButton1 = nullptr;   // copies
    QToolButton* b_relacao = nullptr;
    QToolButton* SpeedButton2 = nullptr;   // receipts
    QToolButton* B_selecionar = nullptr;

    // ---- data
    db::DataSet TB_Work_Cheque;    // the list of the chosen account, in DOCUMENTO order
    db::UpdateSQL Upd_Work_Cheque;
    db::DataSource DS_Work_Cheque;
    db::DataSet Q_Total;
    db::DataSource DSQ_Total;
    TExtenso Extenso1;
    // Faces and backs: the page painter on the module's current printer unless the workstation sets
    // a raw printer (KORVO_IMPRESSORA_MATRICIAL).
    print::ImpressoraTexto RDprint1;
    // Where "Cheque.txt" goes (the same setting; the system's default queue without one).
    print::DestinoBruto ImpressoraCopia;
    // Shows a report on screen; the module's viewer unless a host or a test sets another.
    std::function<void(report::Report&)> Visualizacao;

    TF_Impressao_Cheque_Modifica_Verosta* F_Modifica = nullptr;

    // ---- handlers
    void SpinEdit1Exit();   // the bank and its proposed account
    void Edit1Exit();       // the agency
    void SpinEdit2Exit();   // the account, and the first number proposed
    void b_contaClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void b_executaClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void B_selecionarClick();
    void B_PrintClick();
    void b_versoClick();
    void SpeedButton1Click();
    void b_relacaoClick();
    void SpeedButton2Click();

    // ---- the prints, on the cheques given (each in the order given)
    // The faces. After the print dialog, each cheque's number and payee are written into its
    // movement and committed (numera_cheques), and only then does the job go out, so that no face
    // printed lacks its number in the ledger. False when the print dialog was cancelled: nothing
    // printed, nothing written. ChequesNaoNumerados when the ledger refused the numbers (a cheque
    // cancelled, reversed or numbered meanwhile, a number taken): nothing printed, nothing written.
    // A printer that fails after the commit leaves the cheques numbered, and says so.
    bool Imprime_Cheque(std::vector<ChequeLista>& Cheques);
    void Impressao_Verso(const std::vector<ChequeLista>& Cheques);
    // The copy-number dialog, "Cheque.txt" and its sending; false when the dialog was cancelled.
    bool ImprimeCopias(const std::vector<ChequeLista>& Cheques);
    // The issued-cheque list of the movements given.
    void RelacaoChequesEmitidos(const QList<qlonglong>& Movimentos);

    // ---- what the handlers read
    // The list of the chosen account, in its order.
    std::vector<ChequeLista> Lista() const;
    // The print range: the first (final − initial + 1) cheques of the list in the order DOCUMENTO,
    // NOMINAL, movement.
    std::vector<ChequeLista> IntervaloImpressao() const;
    // The movements of the rows selected in the grid, in the list's order.
    QList<qlonglong> MovimentosSelecionados() const;
    // The bank's cheque form, of the bank code typed.
    LeiauteCheque Leiaute() const;
    // The list shown again on the chosen account, its total read again and the button rule applied;
    // first the list follows the ledger (sincronizaLista).
    void MostraLista();
    // Rows of the chosen account whose cheque another clerk cancelled, reversed or numbered leave
    // the list; the others take the amount and date their movement holds now.
    void sincronizaLista();
    // The eight list buttons enabled exactly when the list has a row.
    void AplicaRegraBotoes();

    // The rows of those movements selected in the grid, the others not.
    void selecionaMovimentos(const QList<qlonglong>& Movimentos);

    // The work table's statements for the add dialog. Indisponivel: the cheque is no longer one to
    // print (another clerk cancelled or reversed its payment since the dialog listed it).
    enum class Adicao { Existe, Reativada, Inserida, Indisponivel };
    Adicao AdicionaMovimento(qlonglong Movimento);

protected:
    void FormShow() override;

private:
    void criaControles();
    void criaTabelaTrabalho();
    void numeraIntervalo(std::vector<ChequeLista>& intervalo);
    // "Inicial" := the account's next cheque number not yet issued.
    void propoeNumeroInicial();
    void retiraDaLista(const QList<qlonglong>& movimentos);
    void visualiza(report::Report& r);
    QList<QWidget*> botoesLista() const;
    QString tabela_;
};

// "Adicionar Cheques": unnumbered cheques of the account, or numbered ones of a period, added to the
// list one at a time; the dialog stays open.
class TF_Impressao_Cheque_Adiciona_Verosta : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Impressao_Cheque_Adiciona_Verosta(TF_Impressao_Cheque_Verosta& janela);

    TF_Impressao_Cheque_Verosta& Janela;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* Radio_NaoImpressos = nullptr;
    QRadioButton* Radio_Impressos = nullptr;
    QLineEdit* DateEdit1 = nullptr;   // dd/mm/yyyy; blank until typed
    QLineEdit* DateEdit2 = nullptr;
    QToolButton* b_executa = nullptr;
    QToolButton* b_cancela = nullptr;
    QTableView* DBGrid1 = nullptr;
    db::GridModel* GridModel1 = nullptr;
    db::DataSet Q_Nao_Impresso;
    db::DataSet Q_Impresso;
    db::DataSource DS_Cheques;

    void RadioGroup1Click();
    void b_executaClick();
    // "&OK": the grid's current cheque joins the list.
    void B_SairClick() override;
    void b_cancelaClick();
    // The query the grid shows now (null before the first search).
    db::DataSet* Consulta() const { return atual_; }

private:
    void reabre();
    db::DataSet* atual_ = nullptr;
};

// "Modificar Cheque": the payee of the current cheque of the list.
class TF_Impressao_Cheque_Modifica_Verosta : public TF_Detail_Grid {
    Q_OBJECT
public:
    explicit TF_Impressao_Cheque_Modifica_Verosta(TF_Impressao_Cheque_Verosta& janela);
    db::DBEdit* DBEdit_Documento = nullptr;
    db::DBEdit* DBEdit_Valor = nullptr;
    db::DBEdit* DBEdit_Nominal = nullptr;
};

// "Informe o número da cópia cheque...": the number of the first copy.
class TF_Impressao_Cheque_Verosta_Numero : public TFilter {
    Q_OBJECT
public:
    explicit TF_Impressao_Cheque_Verosta_Numero(QWidget* parent = nullptr);
    QSpinBox* SpinEdit1 = nullptr;
    void B_OKClick() override;
    void B_CancelaClick() override;
};

// The workstation's raw printer for cheques (KORVO_IMPRESSORA_MATRICIAL): a device file when the value
// starts with "/", otherwise a print queue; nothing when the setting is empty.
bool ImpressoraBrutaConfigurada(print::DestinoBruto& Destino);

} // namespace korvo::settlement
