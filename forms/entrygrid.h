#pragma once
// The base of the browse windows: the rows of a main query in a grid, with new, change, delete,
// filter, print and close. The base opens the main query when the window is shown, applies the
// user's insert and delete bans to the buttons, runs the filter builder, prints the listing of
// the grid, re-sorts by column title and refreshes one row from the database. The new, change
// and delete actions belong to the descendants, which open their record editors from them.
#include "forms/base_form.h"
#include "forms/report_listagem.h"
#include "platform/db/dataset.h"
#include "platform/db/gridmodel.h"

#include <memory>

class QAction;
class QMenu;
class QTableView;
class QToolButton;

namespace korvo {

// A listing ready to preview or export, with the rows it reads.
struct ListagemGrid {
    std::unique_ptr<report::RowSource> rows;
    std::unique_ptr<TF_Listagem> listagem;     // from Grid
    std::unique_ptr<TF_Listagem5> listagem5;   // from cxGridTV or cxGridBandTV
    report::Report& report();
    QString titulo() const;
    void Preview();
};

class TF_EntryGrid2 : public FormBase {
    Q_OBJECT
public:
    // FormCreate: switches the process-wide audit log on.
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;

    // The window's main query, assigned by the descendant (usually its own dataset). It must
    // outlive the base part of the window; one lent from outside is closed by FormDestroy.
    db::DataSet* MainTable = nullptr;
    // The query that the filter rewrites; MainTable when not set by showing time.
    db::DataSet* MainTableFiltro = nullptr;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;   // comma list: field names, each optionally followed by " desc"
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // What B_PrintClick prints, the first of them that is set; each a grid over a GridModel.
    QTableView* Grid = nullptr;
    QTableView* cxGridTV = nullptr;
    QTableView* cxGridBandTV = nullptr;

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
    QWidget* ToolButton5 = nullptr;
    QToolButton* B_Filtro = nullptr;
    QToolButton* B_Print = nullptr;
    QWidget* ToolButton6 = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Sair1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Permisses1 = nullptr;

    void SetMaintableFiltro(db::DataSet* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // The last criterion and ordering again, with Condicao as the extra condition, without the
    // dialog; a criterion the builder refuses aborts silently after its message.
    void AplicaFiltro(const QString& Condicao);
    // Re-reads the current row of MainTable (the row whose column pChaveUnica, a name of the
    // program's, holds the row's value) and stores the fresh values in it, writing nothing.
    // A row that is gone leaves the record as it is.
    void AtualizaValueFields(const QString& pChaveUnica);
    // Title-click sort with direction toggle: ascending, then descending on the same column.
    void OnCliqueTitulo(db::GridModel& Grid, const db::GridColumn& Column);
    // Binds the grid's title clicks to OnCliqueTitulo.
    void bindTitleClick(db::GridModel& Grid);
    // The listing of the first print field set; null with none.
    std::unique_ptr<ListagemGrid> CriaListagem();
    // Closes MainTable.
    void FormDestroy();
    // Reads NO_Insert, NO_Update and NO_Delete for the current database user.
    void LeRestricoes();

    // ---- handlers (descendants redeclare them and call these)
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();

protected:
    void FormShow() override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;

private:
    void filtra(bool oculto, const QString& condicao);
};

// The rows of a dataset in its current order, as a listing reads them (the dataset does not move).
std::unique_ptr<report::RowSource> linhasDoDataSet(db::DataSet& ds);

// Sorts the query behind the grid by the clicked column, always ascending.
void OrdenaConsultaPorColuna(db::GridModel& Grid, const db::GridColumn& Column);

// The SQL text sorted by one field: what follows the last "/* Clausula ORDER BY */" of the outer
// select is replaced (a text without one is first wrapped in an outer select that names `colunas` as the
// filter builder names them); with direction, a field sorted ascending turns descending.
QString SQLOrdenadoPorColuna(const QString& sql, const QStringList& colunas, const QString& campo, bool comDirecao);

} // namespace korvo
