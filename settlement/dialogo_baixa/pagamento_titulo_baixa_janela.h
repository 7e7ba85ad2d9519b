#pragma once
// TF_Pagamento_Titulo_Novo_Baixa, "Pagamento Título": the widgets over PagamentoTituloBaixa
// (settlement/dialogo_baixa/pagamento_titulo_baixa.h), on the payment window it was given. Each handler runs the
// model's handler and shows its state again.
#include "forms/base_filter.h"
#include "platform/db/datasource.h"
#include "settlement/dialogo_baixa/baixa_paineis_janela.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

#include <vector>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace korvo::db {
class DBDateEdit;
class DBEdit;
class DBText;
class GridModel;
}

namespace korvo::settlement {

class LeitorBaixa;
class PainelChequesTerceiros;

class TF_Pagamento_Titulo_Novo_Baixa : public TFilter {
    Q_OBJECT
public:
    TF_Pagamento_Titulo_Novo_Baixa(PagamentoTitulo& janela, QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Baixa() override;

    PagamentoTituloBaixa baixa;
    db::DataSource DS_TransacaoPag, DS_Pagamento_Titulo, DS_DescIndice;
    db::DataSource DS_Cheques;
    db::DataSource Ds_ComprovanteRetencao;

    // The hand-over: "Total", then the opening.
    void prepara(double totalLiquido, const QString& operacao);

    // ---- header
    db::DBEdit* dbNumeroConta = nullptr;
    QToolButton* b_conta = nullptr;
    db::DBText* dbLbNomeConta = nullptr;
    QLabel *Label16 = nullptr, *Label17 = nullptr, *Label22 = nullptr, *Label11 = nullptr;
    db::DBEdit* dbEspMov = nullptr;
    QToolButton* b_especie = nullptr;
    db::DBEdit* dbHistBanc = nullptr;
    QToolButton* b_historico = nullptr;
    db::DBText* dbLbDescHistBanc = nullptr;
    db::DBEdit* dbDocumento = nullptr;
    db::DBDateEdit* dbdDataBaixa = nullptr;
    db::DBEdit* dbNominal = nullptr;
    QFrame* PanelChequePre = nullptr;
    QCheckBox* CbDtVencimento = nullptr;
    db::DBDateEdit* dbdVencimento = nullptr;
    QFrame* PanelRecibo = nullptr;
    QCheckBox* CheckNumRecibo = nullptr;
    db::DBEdit* dbNumeroRecibo = nullptr;
    QGroupBox* gbLiqChequeFracionada = nullptr;
    QCheckBox* cbLiqChequeFracionada = nullptr;
    db::DBEdit* dbValorLimiteLiqCheque = nullptr;
    QFrame* pnlQtdeValorCheque = nullptr;
    QLineEdit* EdtValor = nullptr;
    QLabel* lblQtdCheques = nullptr;
    QGroupBox* grpCheques = nullptr;              // the own cheques of a split
    QTableView* cxChequesDBTableView1 = nullptr;
    db::GridModel* GridModelCheques = nullptr;
    QFrame* pnlValorcambio = nullptr;
    QLabel* Label18 = nullptr;
    db::DBEdit* dbTcValor = nullptr;
    QFrame* pnlComprovanteRetencao = nullptr;
    db::DBEdit* dbComprovanteRetencao = nullptr;
    QLabel* lblRetencao = nullptr;
    QLabel* lblSigla = nullptr;
    QLabel* lblTotalRetencao = nullptr;

    // ---- lines and totals
    QGroupBox* Grid_Titulos = nullptr;
    QTableView* View_Titulos = nullptr;
    db::GridModel* GridModelTitulos = nullptr;
    QToolButton *b_modifica = nullptr, *b_exclui = nullptr;
    QToolButton* b_adiciona = nullptr;
    QFrame* pnlTotais = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* lblTotalCompValor = nullptr;
    QLabel* lblLiquidoValor = nullptr;
    db::DBText* DBText1 = nullptr;

    // ---- received cheques and the CMC-7 reader (settlement/dialogo_baixa/baixa_cheques_terceiros_janela.h)
    PainelChequesTerceiros* Pn_ChequesSelecionados = nullptr;
    LeitorBaixa* leitorBaixa = nullptr;
    // ---- advances, credits, offsets
    PaineisCompensacaoJanela paineisCompensacao;

    void B_OKClick() override;
    void B_CancelaClick() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void criaControles();
    void criaCheques(QWidget* client, QBoxLayout* box);
    void mostraCheques();
    // Runs a handler of the model and shows its state; false when it stopped on a refusal.
    bool roda(const std::function<void()>& fn);
    // A field's exit runs when the field is left, never inside another handler: a message box that
    // handler shows takes the focus from the field, and the exit would repeat the message. A change
    // not left yet is left by "&OK" first. ativa: whether the exit applies now.
    void saida(QLineEdit* e, std::function<void()> fn, std::function<bool()> ativa = {});
    bool correSaida(size_t i);
    void mostra();
    void focaliza(CampoBaixa c);
    struct Saida {
        QLineEdit* campo;
        std::function<void()> fn;
        std::function<bool()> ativa;
        bool pendente = false;         // typed in since the exit last ran
    };
    std::vector<Saida> saidas_;
    int handlers_ = 0;
    bool mostrando_ = false;
    QString mascaraAplicada_;
};

// The settlement dialog the payment window opens through its interface.
struct DialogoLiquidacaoJanela : DialogoLiquidacao {
    int liquida(PagamentoTitulo& janela, double totalLiquido, const QString& operacao) override;
};

} // namespace korvo::settlement
