/*
 * Runs a modal search over a caller's SQL and hands back the values of one result column as text,
 * from a single row or from several ticked ones. The caller fills parametrosPesquisa and calls
 * Open, which leaves the work to runOpen: it wraps the SQL, settles multi_ and ativo_, builds the
 * grid's columns and shows the dialog. FormShow then queues a first Search, which splices the
 * typed word and the lines of activeLines into the query and ends in afterSearch. Ticks live in
 * the SEL column of the open query, so runOpen reads them there after the dialog is accepted.
 */
#include "forms/pesquisa_multi.h"

#include "host/dialogs.h"
#include "host/guard.h"
#include "platform/db/errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo {

namespace {
const QString kSel = QStringLiteral("SEL");
// The number packs blue, green and red from the high byte down: 6956042 is 0x6A240A, so red is
// 0x0A, green 0x24 and blue 0x6A.
const QColor kSelectedBack(0x0A, 0x24, 0x6A);   // the platform's colour value 6956042
} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TF_PesquisaColumns(QSize(526, 380), operadoresPesquisa5(), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    Pesquisar1->setText(QStringLiteral("&Localizar"));
    B_Localiza = newSpeedButton(this, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), {}, QSize(75, 26));
    B_Localiza->setEnabled(false);
    ToolBar1->addControl(B_Localiza);
    B_Tabela = newSpeedButton(this, QStringLiteral("B_Tabela"), QStringLiteral("Tabela"), {}, QSize(65, 26));
    B_Tabela->hide();
    searchButton_ = B_Localiza;
    bind(B_Localiza, &QToolButton::clicked, [this] { Search(); });
    // An empty word disables the button, but the check boxes and the first search from FormShow
    // still call Search with whatever the field holds.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->exec(Word_Search->mapToGlobal(pos)); });

    // The cast is unchecked: the parent of DBGrid1 must carry a QVBoxLayout. Both panels below
    // join that layout, pnlAtivo at index 1 and pnlMultiplasSelecao at the end.
    auto* box = static_cast<QVBoxLayout*>(DBGrid1->parentWidget()->layout());
    pnlAtivo = new QFrame(DBGrid1->parentWidget());
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativoRow = new QHBoxLayout(pnlAtivo);
    ativoRow->setContentsMargins(4, 2, 4, 2);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativoRow->addWidget(chkAtivos);
    ativoRow->addWidget(chkInativos);
    ativoRow->addStretch(1);
    box->insertWidget(1, pnlAtivo);

    pnlMultiplasSelecao = new QFrame(DBGrid1->parentWidget());
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* multiRow = new QHBoxLayout(pnlMultiplasSelecao);
    multiRow->setContentsMargins(4, 2, 4, 2);
    b_SelecionarTodos = newSpeedButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("☑"),
                                       QStringLiteral("Selecionar Todos"), QSize(26, 24), false);
    b_DesmarcarTodos = newSpeedButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("☐"),
                                      QStringLiteral("Desmarcar Todos"), QSize(26, 24), false);
    b_InverterSelecao = newSpeedButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("⇄"),
                                       QStringLiteral("Inverter Seleção"), QSize(26, 24), false);
    multiRow->addWidget(b_SelecionarTodos);
    multiRow->addWidget(b_DesmarcarTodos);
    multiRow->addWidget(b_InverterSelecao);
    multiRow->addStretch(1);
    box->addWidget(pnlMultiplasSelecao);

    // Tick marks are edits of the cache, never applied.
    Query.CachedUpdates = true;
    DataSource1->AutoEdit = true;
    QPalette pal = DBGrid1->palette();
    pal.setColor(QPalette::Highlight, kSelectedBack);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    // The inactive group gets the same colours, so the selected row looks alike when the window is
    // not the active one.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, kSelectedBack);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(pal);
    GridModel1->onTitleClick = [](const db::GridColumn&) {};
    GridModel1->onCellStyle = [this](int row, const db::GridColumn&, db::CellStyle& s) {
        if (ativo_.isEmpty())
            return;
        // A row turns red unless the column's text is exactly 1, so an empty value is shown as
        // inactive too.
        const int col = Query.FieldIndex(ativo_);
        if (col >= 0 && Query.textAt(row, col) != QLatin1String("1"))
            s.foreground = Qt::red;
    };

    // clicked follows the user's click and not setChecked, so FormShow can reset both boxes
    // without starting a search.
    bind(chkAtivos, &QCheckBox::clicked, [this] { chkAtivosClick(); });
    bind(chkInativos, &QCheckBox::clicked, [this] { chkInativosClick(); });
    bind(b_SelecionarTodos, &QToolButton::clicked, [this] { b_SelecionarTodosClick(); });
    bind(b_DesmarcarTodos, &QToolButton::clicked, [this] { b_DesmarcarTodosClick(); });
    bind(b_InverterSelecao, &QToolButton::clicked, [this] { b_InverterSelecaoClick(); });
}

// ModalResult tells an accepted dialog from a cancelled one, since runOpen returns an empty list
// in both cases when nothing was chosen. An accepted dialog without a tick therefore gives an
// empty list, and a cancel gives nothing.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> result;
    try {
        QStringList out = runOpen();
        if (ModalResult() == mrOk)
            result = std::move(out);
    } catch (...) {
        Query.Close();
        // A failing query is the program's fault or the server's, not the user's cancel.
        reportException(std::current_exception());
    }
    // Reached after success, cancel and failure alike, so the caller has to fill the parameters
    // again before each Open.
    parametrosPesquisa.reset();
    return result;
}

QStringList TF_PesquisaGlobal5Report::runOpen()
{
    // A reference, not a copy: it stays valid because Open resets the parameters only after this
    // method has ended.
    const TParametrosPesquisa& p = parametrosPesquisa;
    multi_ = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi_);

    Query.Close();
    search_.wrap(Query, p.Sql, QStringLiteral("SELECT T.*  FROM ("));
    // SEL must be at position 0, because the result index below is moved by exactly one to step
    // over it.
    if (multi_ && (search_.columns().empty() || search_.columns().front().name != kSel))
        throw Error(QStringLiteral("A pesquisa com seleção múltipla precisa da coluna SEL em primeiro lugar."));
    // The active filter goes by the query's columns, never by words of its text.
    ativo_.clear();
    // A column named by the caller must exist, or the search stops with an error. The default
    // ATIVO is optional: without it ativo_ stays empty, the panel is hidden and no row is filtered
    // or coloured.
    const QString wanted = p.nomeCampoAtivo.trimmed().isEmpty() ? QStringLiteral("ATIVO") : p.nomeCampoAtivo.trimmed();
    if (const ColumnSearch::Column* c = search_.column(wanted))
        ativo_ = c->name;
    else if (!p.nomeCampoAtivo.trimmed().isEmpty())
        throw Error(QStringLiteral("A coluna de situação %1 não está na pesquisa.").arg(p.nomeCampoAtivo));
    pnlAtivo->setVisible(!ativo_.isEmpty());
    reopen();

    wordMode_ = true;
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);
    ComboBox1->clear();
    std::vector<db::GridColumn> columns;
    for (const ColumnSearch::Column& c : search_.columns()) {
        db::GridColumn g;
        g.fieldName = c.name;
        g.readOnly = true;
        g.alignment = {};
        // Only the tick column can be edited. It and the active column stay out of ComboBox1,
        // whose entries are the plain column names that Search later passes on as the column to
        // search.
        if (multi_ && c.name == kSel) {
            g.title = QStringLiteral(" ");
            g.checkBox = true;
            g.readOnly = false;
            g.width = 41;
        } else if (c.name == ativo_) {
            g.visible = false;
        } else {
            ComboBox1->addItem(c.name);
        }
        columns.push_back(g);
    }
    GridModel1->setColumns(std::move(columns));
    QHeaderView* header = DBGrid1->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    // Up to three searchable columns fill the grid's width; more are sized to their contents.
    // Search reads this choice back from stretchLastSection.
    if (ComboBox1->count() > 3) {
        header->setStretchLastSection(false);
        DBGrid1->resizeColumnsToContents();
    } else {
        header->setStretchLastSection(true);
    }
    // Both defaults count from 1 in their combo: DefaultField 2 selects index 1, the second listed
    // column. A value of 0 or one past the end leaves no selection, and Search then returns
    // without a query.
    const int defaultField = p.DefaultField.toInt() - 1;
    const int defaultOperator = p.DefaultOperator.toInt() - 1;
    ComboBox1->setCurrentIndex(defaultField < ComboBox1->count() ? defaultField : -1);
    ComboBox2->setCurrentIndex(defaultOperator < ComboBox2->count() ? defaultOperator : -1);
    Word_Search->clear();

    // ResultField 1 is field 0 in a plain search and field 1 with multiple selection, where SEL
    // takes field 0.
    const int resultField = p.ResultField.toInt() - 1 + (multi_ ? 1 : 0);
    QueryCloser closer{Query};
    if (ShowModal() != mrOk)
        return {};
    Query.CheckBrowseMode();
    // Tested before the empty case, so an accepted dialog with a bad ResultField throws even when
    // no row was found.
    if (resultField < 0 || resultField >= Query.FieldCount())
        throw Error(QStringLiteral("Campo de resultado inválido: %1").arg(p.ResultField.toInt()));
    QStringList out;
    if (Query.IsEmpty())
        return out;
    // With two or more rows only the ticked ones count, and the list may stay empty. A single row
    // is returned without a tick, which lets afterSearch accept it directly.
    if (multi_ && Query.RecordCount() > 1) {
        const int sel = Query.FieldIndex(kSel);
        for (int row = 0; row < Query.RecordCount(); ++row)
            if (Query.textAt(row, sel) == QLatin1String("1"))
                out << db::Value(Query.valueAt(row, resultField), Query.FieldAt(resultField).DataType()).AsString();
    } else {
        const int row = multi_ ? 0 : Query.currentRow();
        out << db::Value(Query.valueAt(row, resultField), Query.FieldAt(resultField).DataType()).AsString();
    }
    return out;
}

// Each showing starts with the active rows only, whatever the boxes held the last time.
void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // After the showing, so that a search that accepts its single row ends a running dialog.
    QTimer::singleShot(0, this, [this] { if (isModalRunning()) runHandler([this] { Search(); }); });
}

// Adds a condition only when exactly one box is ticked; with both ticked the rows need no filter.
// The literal follows the column's type: an integer column with only Ativos ticked is compared
// with 1, a text column with '1', and a boolean is cast to integer first.
QStringList TF_PesquisaGlobal5Report::activeLines() const
{
    if (ativo_.isEmpty() || chkAtivos->isChecked() == chkInativos->isChecked())
        return {};
    const ColumnSearch::Column* c = search_.column(ativo_);
    const QString q = ColumnSearch::quoted(ativo_);
    const bool active = chkAtivos->isChecked();
    switch (c ? c->type : db::FieldType::String) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        // The two-argument arg fills both places in one pass, so a percent sign inside the column
        // name is not taken for a place marker.
        return {QStringLiteral(" AND %1 = %2 ").arg(q, active ? QStringLiteral("1") : QStringLiteral("0"))};
    case db::FieldType::Boolean:
        return {QStringLiteral(" AND CAST(%1 AS integer) = %2 ").arg(q, active ? QStringLiteral("1") : QStringLiteral("0"))};
    default:
        return {QStringLiteral(" AND %1 = '%2' ").arg(q, active ? QStringLiteral("1") : QStringLiteral("0"))};
    }
}

void TF_PesquisaGlobal5Report::Search()
{
    // Neither box ticked would look the same as both to activeLines and bring every row, so it is
    // refused here.
    if (!ativo_.isEmpty() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        dialogs().information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    if (ComboBox1->currentIndex() < 0 || ComboBox2->currentIndex() < 0)
        return;
    reopenOrRestore([this] {
        search_.splice(Query, ComboBox1->currentText(), ComboBox2->currentText(), caseOption(), Word_Search->text(),
                       activeLines());
    });
    if (!DBGrid1->horizontalHeader()->stretchLastSection())
        DBGrid1->resizeColumnsToContents();
    afterSearch();
}

void TF_PesquisaGlobal5Report::afterSearch()
{
    // A search that finds one row accepts the dialog at once; otherwise the first row becomes the
    // current one.
    if (Query.RecordCount() == 1)
        B_OKClick();
    else if (!Query.IsEmpty())
        Query.First();
}

// Writes the mark of the current row and posts it. Toggle sets 1 only where the text is 0, so any
// other value, an empty one included, becomes 0.
void TF_PesquisaGlobal5Report::tick(Tick how)
{
    db::DataField& sel = Query.FieldByName(kSel);
    const bool on = how == Tick::On || (how == Tick::Toggle && sel.AsString() == QLatin1String("0"));
    // The row may already be in edit, as AutoEdit is on; Edit is called only from the browse
    // state.
    if (Query.State() == db::DataSetState::Browse)
        Query.Edit();
    sel.setAsString(on ? QStringLiteral("1") : QStringLiteral("0"));
    Query.Post();
}

void TF_PesquisaGlobal5Report::tickAll(Tick how)
{
    if (!multi_ || !Query.Active() || Query.IsEmpty())
        return;
    Query.CheckBrowseMode();
    // The loop moves the query's cursor through all rows, so the user's row is remembered and
    // restored afterwards.
    const int current = Query.RecNo();
    for (Query.First(); !Query.Eof(); Query.Next())
        tick(how);
    Query.setRecNo(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { tickAll(Tick::On); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { tickAll(Tick::Off); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { tickAll(Tick::Toggle); }

void TF_PesquisaGlobal5Report::gridDoubleClick()
{
    if (!Query.Active() || Query.IsEmpty())
        return;
    // The row under the double click is ticked first, so it is returned together with the rows
    // ticked before.
    if (multi_)
        tick(Tick::On);
    B_OKClick();
}

} // namespace korvo
