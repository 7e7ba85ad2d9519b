#pragma once
// TF_Pagamento_Titulo_Novo_Delathe_Liquidacao, "Detalhes da Liquidação por Compensação Financeira
// (Encontro de Contas)": the payable titles a payment by financial offset paid and the receivable
// titles offset against them, read-only, each list with its totals.
#include "forms/base_form.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "settlement/servicos/detalhe_liquidacao.h"

class QLabel;
class QTableView;
class QToolButton;

namespace korvo::db {
class GridModel;
}

namespace korvo::settlement {

class TF_Pagamento_Titulo_Novo_Delathe_Liquidacao : public FormBase {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Delathe_Liquidacao(QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Delathe_Liquidacao() override;

    db::DataSet Q_Detalhe, Q_Titulo_Compensacao;
    db::DataSource DS_Detalhe, DS_Titulo_Compensacao;

    QToolButton* B_Sair = nullptr;
    QTableView* grd_Detalhe = nullptr;
    QTableView* grd_TitulosCompensados = nullptr;
    db::GridModel* view_Detalhe = nullptr;
    db::GridModel* view_TitulosCompensados = nullptr;
    // The footers: the sums of VALOR and VALOR_LIQUIDO of each list.
    QLabel *lblDetalheValor = nullptr, *lblDetalheLiquido = nullptr;
    QLabel *lblCompensadosValor = nullptr, *lblCompensadosLiquido = nullptr;

    // Both lists of the payment transaction, opened.
    void abre(qint64 idTransacaoPagamento);

private:
    void aposAbrir(db::DataSet& ds, QLabel* valor, QLabel* liquido);
};

struct DetalheLiquidacaoJanela : DetalheLiquidacao {
    void mostra(PagamentoTitulo& janela, qint64 idTransacaoPagamento) override;
};

} // namespace korvo::settlement
