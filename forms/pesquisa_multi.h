#pragma once
// The search dialog of the report filters: the column search of the search dialogs, tick marks
// for choosing several rows and a filter on the rows' active flag; Open returns the chosen keys.
#include "forms/pesquisa.h"

#include <QStringList>
#include <QVariant>
#include <optional>

class QCheckBox;

namespace korvo {

struct TParametrosPesquisa {
    // With multiple selection the first column is SEL, holding 0.
    QString Sql;
    // 1-based among the caller's columns, SEL not counted.
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;   // "Contendo"
    // The column holding 1 for an active row; empty: ATIVO when the query has that column.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;

    void reset() { *this = TParametrosPesquisa(); }
};

class TF_PesquisaGlobal5Report : public TF_PesquisaColumns {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    // The chosen values as text, or nothing on cancel or failure. A failure is reported through
    // the error window. The parameters are reset on the way out.
    std::optional<QStringList> Open();

    void Search() override;
    void chkAtivosClick() { Search(); }
    void chkInativosClick() { Search(); }
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void gridDoubleClick() override;

    // The active-flag column in use (empty without the filter).
    const QString& activeColumn() const { return ativo_; }

protected:
    void FormShow() override;
    void afterSearch() override;

private:
    QStringList runOpen();
    enum class Tick { On, Off, Toggle };
    void tickAll(Tick how);
    void tick(Tick how);
    QStringList activeLines() const;
    QString ativo_;
    bool multi_ = false;
};

} // namespace korvo
