/*
 * Keeps a main query on screen and lets the user filter, sort, print and refresh it. FormShow
 * first records the query's starting SQL, then reads the user's bans and opens the rows. Filtering
 * and sorting both work by writing a new SQL text and reopening through abreOuVolta, which brings
 * the earlier text back when the server refuses. Each filter is built again from the starting SQL
 * plus the remembered criterion, extra condition and order, so a title click also has to store its
 * field there or the next filter would drop it. Printing copies the grid's columns into a report
 * that reads rows straight from the dataset.
 */
#include "forms/entrygrid.h"

#include "forms/filtro.h"
#include "forms/filtro_sql.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace korvo {

namespace {

// Qt stacks override cursors, so each one set needs its own restore. The destructor gives it even
// when an exception leaves the scope, as when the server refuses a sort.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Decides only the default alignment of a listing column: numbers go right, all other types, dates
// included, go left.
bool numerico(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::Float;
}

// The grid's shown columns as the listing prints them.
std::vector<ListColumn> colunasDaGrade(QTableView* view, db::GridModel& model)
{
    // Walks the model's own column numbers, so the listing follows the model's order even when the
    // user has dragged headers. Hidden columns are kept in the result, marked by visible.
    std::vector<ListColumn> out;
    db::DataSet* ds = model.dataSet();
    for (int s = 0; s < model.columnCount(); ++s) {
        const db::GridColumn& c = model.column(s);
        // A column without a matching field still gets its place: it counts as text, aligns left
        // unless the column says otherwise, and has no field format to fall back on.
        const db::DataField* f = ds ? ds->FindField(c.fieldName) : nullptr;
        ListColumn l;
        l.fieldName = c.fieldName;
        l.title = model.headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        // A hidden column measures 0 in the view, so the model's default width stands in for it.
        l.width = view->columnWidth(s) > 0 ? view->columnWidth(s) : model.defaultWidth(s);
        l.type = f ? f->DataType() : db::FieldType::String;
        l.alignment = c.alignment ? c.alignment : (numerico(l.type) ? Qt::AlignRight : Qt::AlignLeft);
        l.titleAlignment = l.alignment;
        l.displayFormat = !c.displayFormat.isEmpty() ? c.displayFormat : (f ? f->DisplayFormat : QString());
        l.visible = !view->isColumnHidden(s);
        out.push_back(l);
    }
    return out;
}

// Opens the dataset on the SQL that `poe` writes for `novo`. When the server refuses it, the grid
// keeps the rows it had (the SQL of `anterior` again) and the error goes on.
void abreOuVolta(db::DataSet& ds, const std::function<void(bool novo)>& poe)
{
    // poe runs once with true and, after a refusal, once more with false, so it must write
    // everything that goes with either text, parameters included. The dataset is closed before
    // each change of text.
    ds.Close();
    poe(true);
    try {
        ds.Open();
    } catch (...) {
        ds.Close();
        poe(false);
        try {
            ds.Open();
        } catch (...) {
        }
        // Rethrows the first error, the one about the new SQL. A failure while reopening the old
        // text is swallowed above so that it can't hide the cause.
        throw;
    }
}

void ordena(db::DataSet& ds, const QString& campo, bool comDirecao)
{
    // Both texts are worked out before abreOuVolta closes the dataset; the lambda then only picks
    // one of them. A refused sort leaves here as an exception, so callers may treat a normal
    // return as success.
    WaitCursor wait;
    db::Query& q = ds.query();
    const QString anterior = q.text();
    const QString novo = SQLOrdenadoPorColuna(anterior, ds.FieldNames(), campo, comDirecao);
    abreOuVolta(ds, [&](bool n) { q.setSQL(n ? novo : anterior); });
}

// Climbs the parents, starting with the object itself, to the nearest browse window. The result is
// null for a grid model that doesn't live under one, and callers must allow for that.
TF_EntryGrid2* janelaDe(const QObject* o)
{
    for (; o; o = o->parent())
        if (auto* w = qobject_cast<TF_EntryGrid2*>(const_cast<QObject*>(o)))
            return w;
    return nullptr;
}

} // namespace

QString SQLOrdenadoPorColuna(const QString& sql, const QStringList& colunas, const QString& campo, bool comDirecao)
{
    // The marker is written back on every sort, so the next one can find where the ordering
    // begins.
    const QString marca = QLatin1String(filtro::kClausulaOrderBy);
    const QString nome = filtro::nomeCampo(campo);
    const int at = filtro::ultimaMarcaOrderBy(sql);
    const QString asc = QStringLiteral("ORDER BY ") + nome + QStringLiteral(" ASC /* ORDER ASC */");
    const bool desc = comDirecao && at >= 0 && sql.mid(at).contains(asc);
    // Cutting at the marker drops the old ordering, so repeated sorts replace each other instead
    // of piling up.
    QString r = at >= 0 ? sql.left(at) : filtro::selecaoExterna(sql, colunas);
    if (!r.endsWith(QLatin1Char('\n')))
        r += QLatin1Char('\n');
    r += marca + QLatin1Char('\n') + QStringLiteral("ORDER BY ") + nome;
    // Without direction no ASC comment is written. A later title click therefore finds nothing to
    // reverse and begins with ascending.
    if (comDirecao)
        r += desc ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */");
    return r;
}

void OrdenaConsultaPorColuna(db::GridModel& Grid, const db::GridColumn& Column)
{
    db::DataSet* ds = Grid.dataSet();
    if (!ds)
        return;
    // Throws when the server refuses the sort, so the remembered order below changes only after
    // the rows really were reopened. It changes only if the sorted dataset is the one the window
    // filters.
    ordena(*ds, Column.fieldName, false);
    if (TF_EntryGrid2* w = janelaDe(&Grid); w && w->MainTableFiltro == ds)
        w->ULTIMO_ORDER_BY_Filtro = filtro::identificador(Column.fieldName);
}

namespace {
// The rows of a dataset in its current order, as a listing reads them.
class DataSetRows : public report::RowSource {
public:
    // Holds a reference, not a copy: the dataset must outlive this object.
    explicit DataSetRows(db::DataSet& ds) : ds_(ds) {}
    // The position is a row number of this object's own, so reading a listing doesn't disturb the
    // current record on screen.
    void first() override { row_ = 0; }
    void next() override { if (row_ < ds_.RecordCount()) ++row_; }
    bool eof() const override { return row_ >= ds_.RecordCount(); }
    QStringList fieldNames() const override { return ds_.FieldNames(); }
    QVariant value(const QString& field) const override
    {
        // An unknown field, or a read past the last row, gives a null value instead of an error.
        const int col = ds_.FieldIndex(field);
        return col < 0 || eof() ? QVariant() : ds_.valueAt(row_, col);
    }
    QString text(const QString& field) const override
    {
        const int col = ds_.FieldIndex(field);
        return col < 0 || eof() ? QString() : ds_.textAt(row_, col);
    }

private:
    db::DataSet& ds_;
    int row_ = 0;
};

} // namespace

// The caller owns the returned source but not the dataset behind it, which has to stay alive as
// long as the source is read.
std::unique_ptr<report::RowSource> linhasDoDataSet(db::DataSet& ds)
{
    return std::make_unique<DataSetRows>(ds);
}

// ---- ListagemGrid

report::Report& ListagemGrid::report()
{
    // One of the two reports must be set, as CriaListagem does; an empty ListagemGrid can't be
    // asked for its report, title or preview.
    if (listagem)
        return *listagem;
    return *listagem5;
}

QString ListagemGrid::titulo() const
{
    return listagem ? listagem->QRLabel1->caption : listagem5->QRLabel1->caption;
}

void ListagemGrid::Preview()
{
    if (listagem)
        listagem->Preview();
    else
        listagem5->Preview();
}

// ---- TF_EntryGrid2

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    setWindowTitle(QStringLiteral("F_EntryGrid2"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setKeyPreview(true);
    resize(630, 341);
    buildToolBarPanel();

    const QSize size(67, 26);
    B_Novo = newSpeedButton(this, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"), size);
    B_Altera = newSpeedButton(this, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                              QStringLiteral("Altera o registro corrente"), size);
    B_Exclui = newSpeedButton(this, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                              QStringLiteral("Exclui o registro corrente"), size);
    B_Filtro = newSpeedButton(this, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"), size);
    B_Print = newSpeedButton(this, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                             QStringLiteral("Imprime relatório de conferência"), size);
    // While this button is disabled the Imprime1 menu item does nothing either, because its
    // handler clicks the button and Qt ignores click() on a disabled one.
    B_Print->setEnabled(false);
    B_Sair = newSpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), size);
    ToolBar1->addControl(B_Novo);
    ToolBar1->addControl(B_Altera);
    ToolBar1->addControl(B_Exclui);
    ToolButton5 = ToolBar1->addDivider(QStringLiteral("ToolButton5"), 8);
    ToolBar1->addControl(B_Filtro);
    ToolBar1->addControl(B_Print);
    ToolButton6 = ToolBar1->addDivider(QStringLiteral("ToolButton6"), 8);
    ToolBar1->addControl(B_Sair);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = addMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Altera1 = addMenuItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                          QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = addMenuItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Filtro1 = addMenuItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = addMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = addMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Permisses1 = addMenuItem(PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    setPopupMenu(PopupMenu1);

    // The button handlers are virtual and are called through this at click time, so a descendant's
    // version runs even though the binding is made in the base constructor.
    bind(B_Novo, &QToolButton::clicked, [this] { B_NovoClick(); });
    bind(B_Altera, &QToolButton::clicked, [this] { B_AlteraClick(); });
    bind(B_Exclui, &QToolButton::clicked, [this] { B_ExcluiClick(); });
    bind(B_Filtro, &QToolButton::clicked, [this] { B_FiltroClick(); });
    bind(B_Print, &QToolButton::clicked, [this] { B_PrintClick(); });
    bind(B_Sair, &QToolButton::clicked, [this] { B_SairClick(); });
    bind(Novo1, &QAction::triggered, [this] { Novo1Click(); });
    bind(Altera1, &QAction::triggered, [this] { Altera1Click(); });
    bind(Exclui1, &QAction::triggered, [this] { Exclui1Click(); });
    bind(Filtro1, &QAction::triggered, [this] { Filtro1Click(); });
    bind(Imprime1, &QAction::triggered, [this] { Imprime1Click(); });
    bind(Sair1, &QAction::triggered, [this] { Sair1Click(); });

    // FormCreate: audit rows are written from the first browse window on.
    LogAuditoriaAtivo = true;
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

void TF_EntryGrid2::FormDestroy()
{
    if (MainTable)
        MainTable->Close();
}

void TF_EntryGrid2::LeRestricoes()
{
    // A null answer becomes 0 through coalesce, so no setting means no ban; only the exact value 1
    // turns one on.
    db::Query q;
    q.Add(QStringLiteral("SELECT coalesce(pkg_korvo.get_no_insert(), 0) AS no_insert,"));
    q.Add(QStringLiteral("       coalesce(pkg_korvo.get_no_update(), 0) AS no_update,"));
    q.Add(QStringLiteral("       coalesce(pkg_korvo.get_no_delete(), 0) AS no_delete"));
    q.Open();
    NO_Insert = q.FieldByName(QStringLiteral("no_insert")).AsInteger() == 1;
    NO_Update = q.FieldByName(QStringLiteral("no_update")).AsInteger() == 1;
    NO_Delete = q.FieldByName(QStringLiteral("no_delete")).AsInteger() == 1;
}

void TF_EntryGrid2::FormShow()
{
    // Must come before the SQL is recorded, or a window that sets only MainTable would have no
    // starting text to filter from.
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Taken before any filter or sort of this showing touches the text. filtra builds on it, and
    // AtualizaValueFields wraps it to find a single row.
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->query().text();
    processPendingMessages();
    LeRestricoes();
    B_Novo->setEnabled(!NO_Insert);
    // A ban on changes doesn't disable the button, it renames it: the record can still be opened
    // for viewing.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    // The menu copies the state of the buttons instead of the bans, so the two can't disagree at
    // this point.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    // Only MainTable is opened here; a separate MainTableFiltro is left as it is.
    if (MainTable)
        MainTable->Open();
}

void TF_EntryGrid2::FormKeyPress(QObject*, QChar& Key)
{
    // Enter moves on to the next control; the key is blanked first.
    if (Key == QChar(13)) {
        Key = QChar(0);
        nextControl();
    }
}

// With oculto, the last criterion and order run again without the dialog and condicao becomes the
// extra condition. Without it the dialog opens, condicao is ignored and the extra condition
// already in force stays.
void TF_EntryGrid2::filtra(bool oculto, const QString& condicao)
{
    if (!MainTableFiltro)
        return;
    db::DataSet& q = *MainTableFiltro;
    // Kept both to notice that nothing changed and to go back to if the new text fails.
    const QString atual = q.query().text();
    QString novo, criterio, ordem;
    std::vector<ParametroFiltro> parametros;
    {
        // The builder lives only in this block, so its results are copied out before it goes. It
        // receives the starting SQL, never the current text, so a new criterion replaces the old
        // one instead of nesting inside it.
        TF_FiltroGlobal f(this);
        f.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        f.setCriterio(ULTIMO_CRITERIO_Filtro);
        f.CONDICAO_EXTRA = oculto ? condicao : ULTIMA_CONDICAO_EXTRA;
        f.setOrdemEscolhida(ULTIMO_ORDER_BY_Filtro);
        // A cancelled dialog returns the current text, which the comparison below then treats as
        // no change: no reopening and no change to the remembered state.
        novo = f.Filtro(q, oculto);
        parametros = f.ParametersValues;
        criterio = f.criterio();
        ordem = f.ordemEscolhida();
    }
    // Compared with case: a criterion that differs only in the case of a value is another one.
    if (novo == atual)
        return;
    WaitCursor wait;
    db::Query& sql = q.query();
    const bool leitura = sql.somenteLeitura();
    try {
        // Parameters are assigned after setSQL because FindParam looks in the text just set; names
        // that text lacks are skipped. The way back assigns them again for the old text.
        abreOuVolta(q, [&](bool n) {
            sql.setSQL(n ? novo : atual);
            for (const ParametroFiltro& p : parametros)
                if (db::Param* alvo = sql.FindParam(p.name))
                    atribuiParametro(*alvo, p);
            // The probe's false condition spared the criterion's calls; the list's own query meets
            // them, at this and at every later opening, and may only read.
            sql.setSomenteLeitura(leitura || (n && !criterio.trimmed().isEmpty()));
        });
    } catch (const DbError& e) {
        // The list is back as it was (abreOuVolta); whatever the server said of the criterion,
        // the clerk reads it with the criterion named.
        dialogs().error(filtro::mensagemFalhaCriterio(criterio, e));
        // Leaves before the lines below, so the remembered criterion, order and condition still
        // describe the rows on screen.
        throw Abort();
    }
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (oculto)
        ULTIMA_CONDICAO_EXTRA = condicao;
}

void TF_EntryGrid2::B_FiltroClick()
{
    filtra(false, QString());
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    filtra(true, Condicao);
}

std::unique_ptr<ListagemGrid> TF_EntryGrid2::CriaListagem()
{
    // The order of this choice also picks the report: Grid prints through TF_Listagem, the other
    // two through TF_Listagem5.
    QTableView* view = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV;
    auto* model = view ? qobject_cast<db::GridModel*>(view->model()) : nullptr;
    if (!model || !model->dataSet())
        return nullptr;
    auto l = std::make_unique<ListagemGrid>();
    // Created before the report, which takes a plain pointer to it. As rows is declared first in
    // ListagemGrid it is destroyed last, so the report never outlives its rows.
    l->rows = std::make_unique<report::DataSetRowSource>(*model->dataSet());
    const std::vector<ListColumn> colunas = colunasDaGrade(view, *model);
    const QString titulo = QStringLiteral("Listagem ") + windowTitle();
    if (view == Grid) {
        l->listagem = std::make_unique<TF_Listagem>();
        l->listagem->CriaRelatorio(colunas, l->rows.get());
        l->listagem->QRLabel1->caption = titulo;
    } else {
        l->listagem5 = std::make_unique<TF_Listagem5>();
        l->listagem5->CriaRelatorio(colunas, l->rows.get(),
                                    view == cxGridTV ? TF_Listagem5::Source::TableView : TF_Listagem5::Source::BandedView);
        l->listagem5->QRLabel1->caption = titulo;
    }
    return l;
}

void TF_EntryGrid2::B_PrintClick()
{
    if (std::unique_ptr<ListagemGrid> l = CriaListagem())
        l->Preview();
}

void TF_EntryGrid2::B_SairClick()
{
    Close();
}

// The menu items press the buttons instead of calling the handlers, so both routes share one
// handler and a disabled button blocks its menu item too.
void TF_EntryGrid2::Novo1Click() { B_Novo->click(); }
void TF_EntryGrid2::Altera1Click() { B_Altera->click(); }
void TF_EntryGrid2::Exclui1Click() { B_Exclui->click(); }
void TF_EntryGrid2::Filtro1Click() { B_Filtro->click(); }
void TF_EntryGrid2::Imprime1Click() { B_Print->click(); }
void TF_EntryGrid2::Sair1Click() { B_Sair->click(); }

void TF_EntryGrid2::OnCliqueTitulo(db::GridModel& Grid, const db::GridColumn& Column)
{
    db::DataSet* ds = Grid.dataSet();
    if (!ds)
        return;
    // The direction comes from the current SQL text, not from a flag. A refusal throws here,
    // before the remembered order is touched.
    ordena(*ds, Column.fieldName, true);
    // The next filter keeps the sort.
    if (ds == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = filtro::identificador(Column.fieldName);
}

void TF_EntryGrid2::bindTitleClick(db::GridModel& Grid)
{
    // The stored function refers to both this window and Grid, so neither may be destroyed while
    // title clicks can still arrive.
    Grid.onTitleClick = [this, &Grid](const db::GridColumn& c) { runHandler([&] { OnCliqueTitulo(Grid, c); }); };
}

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty())
        return;
    db::Query q(MainTable->database());
    // For a key column ID the text becomes SELECT * FROM ( starting SQL ) X WHERE ID =
    // :pChaveUnica. The user's filter is left out on purpose of the lookup, so a row that no
    // longer meets it after an edit is still found and refreshed.
    q.Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro);
    q.Add(QStringLiteral(" ) X"));
    q.Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    db::Query& principal = MainTable->query();
    // Loops over a copy of the parameters because the body changes the originals. The key takes
    // its value and type from the current record; the others take theirs from the main query's
    // parameter of the same name, and those it lacks stay unset.
    for (const db::Param& p : std::vector<db::Param>(q.Params())) {
        db::Param& alvo = q.ParamByName(p.Name());
        if (p.Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const db::DataField& f = MainTable->FieldByName(pChaveUnica);
            atribuiParametro(alvo, {f.Value(), p.Name(), f.DataType(), true});
        } else if (const db::Param* origem = principal.FindParam(p.Name())) {
            atribuiParametro(alvo, {origem->value(), origem->Name(), origem->type(), origem->bound()});
        }
    }
    q.Open();
    if (q.IsEmpty())
        return;
    // Only the first row found is used, so the column should identify a single row. The values
    // travel without names, which makes their position the only link to the fields of the record.
    QVariantList valores;
    for (int i = 0; i < q.FieldCount(); ++i)
        valores << q.cell(0, i);
    MainTable->ReplaceRecord(valores);
}

} // namespace korvo
