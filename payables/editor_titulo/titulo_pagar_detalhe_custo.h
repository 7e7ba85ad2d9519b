#pragma once
// The cost line dialog "Distribuição Financeira": one line of a payable title's distribution, typed
// over the editor's own query of lines. Each code is checked when its field is left; with the
// unified chart of accounts the commitment is an accounting account and the account decides the
// cost object. The save and its last checks are the distribution tab's.
#include "forms/detailgrid.h"
#include "platform/db/query.h"

#include <QVariant>

class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;

namespace korvo::db {
class DBEdit;
class DBMemo;
class DBText;
}

namespace korvo::payables {

class AbaDistribuicao;

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(AbaDistribuicao& aba, QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;

    AbaDistribuicao& aba;
    // The configuration's switch as read at the last showing.
    int plano_contas_unificado = 0;
    // The commitment's accounting account for the title's company (or its head company).
    db::Query Q_ContaContabil;
    // Its columns; without a row there is no cost centre and no linked cost object.
    qlonglong possuiCentroCusto() const;
    qlonglong possuiObjetoCusto() const;
    QVariant codigoContaContabil() const;

    db::DBEdit* DBEdit1 = nullptr;   // VALOR
    QLabel* Label_Distribuido = nullptr;
    QLabel* Label_ADistribuir = nullptr;
    QGroupBox* GroupBox_Destino = nullptr;
    QLabel* Label_Empenho = nullptr;   // "Empenho" or "Conta Contábil"
    db::DBEdit* DBEdit3 = nullptr;     // CODIGO_EMPENHO
    QToolButton* b_empenho = nullptr;
    db::DBText* DBText_Empenho = nullptr;
    db::DBEdit* DBEdit2 = nullptr;     // CODIGO_OBJETO_CUSTO
    QToolButton* b_objeto = nullptr;
    db::DBText* DBText_ObjetoCusto = nullptr;
    QLabel* L_Conta_Contabil = nullptr;
    db::DBMemo* DBMemo1 = nullptr;     // OBSERVACAO
    QWidget* Panel_Historico = nullptr;
    db::DBEdit* DBEdit4 = nullptr;     // CODIGO_HISTORICO
    QToolButton* btn_historico = nullptr;
    db::DBText* DBText_Historico = nullptr;

    // The distribution tab's totals, as its totals query shows them.
    void mostraTotais(const QString& distribuido, const QString& aDistribuir);

    // The account lookup for the commitment; it may set, clear or lock the line's cost object.
    void verifica_conta_contabil(const QVariant& codigo_empenho);
    void b_empenhoClick();
    void DBEdit3Exit();
    void b_objetoClick();
    void DBEdit2Exit();
    void btn_historicoClick();
    void DBEdit4Exit();
    void B_GravaClick() override;
    void FormClose(CloseAction& Action) override;

protected:
    void FormShow() override;

private:
    db::DataSet& linha();
    db::DataField& campo(const char* nome);
    QVariant empresa();
    bool origemA();
    // Whether the typed commitment or cost object is one the searches offer.
    bool empenhoOferecido(const QVariant& codigo);
    bool objetoOferecido(const QVariant& codigo);
    void rotuloConta(bool soComVinculo);
    void escreve(const char* coluna, const QVariant& valor);
};

} // namespace korvo::payables
