#pragma once
// "Modalidade Pagamento", the tab of the payable-title editor with the title's payment modalities:
// the rows (Q_Titulo_Modalidade and its totals), the grid with "Ad&iciona", "&Modifica" and
// "Excl&ui", the payment-modality editor they open, and the query events that keep the title's
// portfolio value in step with its modalities and hold the rules every saved row passes.
#include "payables/editor_modalidade/modalidade_row.h"
#include "payables/editor_titulo/titulo_modalidade.h"
#include "payables/editor_titulo/titulo_pagar_abas.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <memory>
#include <optional>

class QTableView;
class QToolButton;

namespace korvo::db {
class GridModel;
}

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe_Modalidade;

class AbaModalidade : public AbaTitulo {
public:
    explicit AbaModalidade(TF_Titulo_Pagar_Detalhe& editor);
    ~AbaModalidade() override;

    db::DataSet Q_Titulo_Modalidade;
    db::UpdateSQL Upd_Titulo_Modalidade;
    db::DataSource DS_Titulo_Modalidade;
    db::Query Q_Total_Modalidade;
    // The payment-modality editor, made once with the tab.
    TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

    QTableView* DBGrid3 = nullptr;
    db::GridModel* GridModel3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;   // "Ad&iciona"
    QToolButton* SpeedButton2 = nullptr;   // "&Modifica"
    QToolButton* SpeedButton3 = nullptr;   // "Excl&ui"

    // ---- the tab's object
    void abre(const QVariant& chave) override;
    void selecionada() override;
    void aplicaEstado(const MapaControles& estado) override;
    bool temLinhas() const override;

    // ---- handlers
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void DBGrid3DblClick();
    // Both queries read again for the title.
    void reabre();

    // ---- events of Q_Titulo_Modalidade
    void Q_Titulo_ModalidadeAfterOpen();
    void Q_Titulo_ModalidadeAfterInsert();
    void Q_Titulo_ModalidadeBeforePost();

    // The sum of the title's settlements tied to no modality, the history shown whole again after.
    double Calcula_Baixas_Sem_Modalidade();
    // What the last reading left as the title's uncovered value ("Ad&iciona" follows it).
    double disponivel() const { return disponivel_; }

private:
    db::DataSet& titulo();
    QVariant chaveTitulo();
    bool tituloEditando();
    // The title's cached row may take the portfolio value: it is being edited or inserted, by a
    // user who may update, and not in the payment window's read-only view.
    bool tituloGravavel();
    void habilitaAdiciona();

    QVariant chave_;
    double disponivel_ = 0;
    bool linhasLidas_ = false;
};

} // namespace korvo::payables
