#pragma once
// The "Distribuição Financeira" tab of the payable-title editor: the title's cost distribution
// (KORVO_FIN.CUSTO_TITULO_PAGAR) over commitments and cost objects, its totals, the rights to change
// it, the checks every saved line passes, the regeneration from the title's entry invoice and the
// distribution tables. Lines are typed in the cost line dialog; the installment generator copies
// the distribution. The tab owns both dialogs.
#include "payables/editor_titulo/distribuicao_regras.h"
#include "payables/editor_titulo/titulo_pagar_abas.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace korvo::db {
class GridModel;
}

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe_Custo;
class TF_GerarParcelasContasPagar;

class AbaDistribuicao : public AbaTitulo {
public:
    explicit AbaDistribuicao(TF_Titulo_Pagar_Detalhe& editor);
    ~AbaDistribuicao() override;

    // The editor's query of the title's lines (cached updates), its statements and its source.
    db::DataSet& Q_Custo_Titulo_Pagar;
    db::UpdateSQL Upd_Custo_Titulo_Pagar;
    db::DataSource DS_Custo_Titulo_Pagar;
    // VALOR_DISTRIBUIDO and A_DISTRIBUIR of the stored lines: no row for a title without lines.
    db::DataSet Q_Total_Custo;

    QTableView* DBGrid_Custo = nullptr;
    db::GridModel* GridModel_Custo = nullptr;
    QPushButton* b_adiciona = nullptr;
    QPushButton* b_modifica = nullptr;
    QPushButton* b_exclui = nullptr;
    QMenu* PopupMenu_Distribuicao = nullptr;
    QAction* Adiciona_Distribuicao = nullptr;
    QAction* Modifica_Distribuicao = nullptr;
    QAction* Exclui_Distribuicao = nullptr;
    QLabel* Label_ValorTitulo = nullptr;   // "Valor Título"
    QLabel* Label_Distribuido = nullptr;   // "Distribuído"
    QLabel* Label_ADistribuir = nullptr;   // "A Distribuir"
    // The distribution-table line, shown with the unified chart of accounts.
    QFrame* Panel_TabelaContabil = nullptr;
    QLineEdit* Edit2 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QLabel* Label44 = nullptr;

    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Custo> F_Titulo_Pagar_Detalhe_Custo;
    std::unique_ptr<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;

    // ---- AbaTitulo
    void abre(const QVariant& chave) override;
    void aplicaEstado(const MapaControles& estado) override;
    bool temLinhas() const override;

    // ---- operations
    // Whether the user may act on the distribution; false after the refusal's message.
    bool VerificaPermissaoDistribuicao(AcaoDistribuicao acao);
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void SpeedButton4Click();
    void Edit2Exit();
    void SpeedButton5Click();
    // The editor's routines of the same names.
    void GeraCustoTituloPagar();
    bool Verifica_Rateio();

    // The lines of a title read again (null: none).
    void reabre(const QVariant& chave);
    // Q_Total_Custo read again for the title: the totals and both "A Distribuir" labels.
    void reabreTotais();
    // What "A Distribuir" shows: A_DISTRIBUIR, or the title's VALOR without a totals row.
    double aDistribuir();
    // The title's amounts written in its own display format (Mascara).
    QString formataValorTitulo(double valor) const;
    // Whether the entry-invoice lock holds for the title now.
    bool travaNotaEntradaTitulo();

    // The title row and its columns.
    db::DataSet& titulo();
    db::DataField& campoTitulo(const char* nome);
    QVariant chaveTitulo();

private:
    void criaTela();
    void AfterInsert();
    void BeforePost();
    void BeforeDelete();
    void AfterTotalOpen();
    // The save chain's step 5: the message when the due term is shorter than the minimum.
    std::optional<QString> prazoCurto(const QVariant& empenho);
};

} // namespace korvo::payables
