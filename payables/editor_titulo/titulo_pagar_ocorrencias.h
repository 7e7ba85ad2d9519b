#pragma once
// The "Ocorrências" tab of the payable-title editor: the title's occurrence log, the dialog that
// records one occurrence, the viewer of a long observation, and the reload of the title that an
// occurrence may have changed in the database.
#include "forms/base_global_form.h"
#include "forms/detailgrid.h"
#include "payables/editor_titulo/titulo_ocorrencia_regras.h"
#include "payables/editor_titulo/titulo_pagar_abas.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <optional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace korvo::db {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
class GridModel;
}

namespace korvo::payables {

class AbaOcorrencias;

// The kind with that key, with the current user's permission; none when there is no such kind.
std::optional<TipoOcorrencia> LeTipoOcorrencia(const QVariant& id);

// "Detalhes Ocorrências": records one occurrence in the tab's list.
class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(AbaOcorrencias& aba);

    AbaOcorrencias& aba;
    db::DBDateEdit* DBDateEdit1 = nullptr;   // DATA
    db::DBEdit* DBEdit1 = nullptr;           // ID_OCORRENCIA_PAGAR
    QToolButton* b_ocorrencia = nullptr;
    db::DBText* DBText_Ocorrencia = nullptr; // DESCRICAO_OCORRENCIA
    QLineEdit* Edit_Complemento = nullptr;   // every change goes into COMPLEMENTO
    db::DBMemo* DBMemo_Observacao = nullptr; // OBSERVACAO

    void B_NovoClick() override;
    void b_ocorrenciaClick();
    void DBEdit1Exit();
    // The complement edit's mask ("" none) and whether it takes only a number.
    void mascaraComplemento(const QString& mascara, bool numerico = false);
    QString mascaraAtual() const { return mascara_; }

protected:
    void FormShow() override;

private:
    void complementoAlterado();
    QString mascara_;
    bool preenchendo_ = false;
};

// "Observação": a long observation, read-only.
class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget* parent = nullptr);
    QPlainTextEdit* mObservacao = nullptr;
};

class AbaOcorrencias : public AbaTitulo {
public:
    explicit AbaOcorrencias(TF_Titulo_Pagar_Detalhe& editor);
    ~AbaOcorrencias() override;

    // Every occurrence of the title, oldest first, written through Upd_HistoricoOcorrencia.
    db::DataSet Q_HistoricoOcorrencia;
    db::UpdateSQL Upd_HistoricoOcorrencia;
    db::DataSource DS_HistoricoOcorrencia;
    QTableView* DBGrid4 = nullptr;
    db::GridModel* GridModel4 = nullptr;
    QPushButton* b_add_ocorrencia = nullptr;
    QPushButton* b_del_ocorrencia = nullptr;
    QMenu* PopupMenu_Ocorrencia = nullptr;
    TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

    void abre(const QVariant& chave) override;
    bool temLinhas() const override;

    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    // A click on a cell of the list; the "Descrição" column opens the row's observation.
    void DBGrid4CellClick(int linha, int coluna);
    // The title read again from the database into the editor's row, with nothing written back;
    // the distribution read again and the document fields locked.
    void RecarregaTitulo();

private:
    void Q_HistoricoOcorrenciaAfterInsert();
    void Q_HistoricoOcorrenciaBeforePost();
    void Q_HistoricoOcorrenciaBeforeDelete();
    void mostra(const RecusaOcorrencia& r);
    // The title is stored first when it is being inserted, or edited and not settled.
    void gravaTituloAntes(bool tambemInserindo);
    void tituloEmEdicao();
    QVariant chave_;
};

} // namespace korvo::payables
