/*
 * Runs the tab of the title editor that splits a payable title's value into lines, each with a
 * commitment and an optional cost object. The lines sit in a query owned by the editor; the tab
 * hangs its SQL and event handlers on it when built and takes them off when destroyed. A button
 * checks the user's rights, saves the title if needed and hands the line to a dialog, whose post
 * comes back through BeforePost for the checks and AfterPost for the regeneration from the entry
 * invoice. A second query holds the totals and must be reopened whenever lines or title change,
 * because the proposed value of a new line and the missing-amount warnings are read from it. The
 * editor reaches the tab through the two forwarding methods at the end, one to regenerate lines
 * and one to check that they add up.
 */
#include "payables/editor_titulo/titulo_pagar_distribuicao.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/gerar_parcelas.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "payables/editor_titulo/titulo_pagar_detalhe_custo.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"
#include "platform/db/transaction.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::payables {

namespace {

// The outer joins keep lines that have no cost object or history, while a line whose commitment is
// not found drops out of the list. The CASE gives an empty description when there is no cost
// object. The aliases are field names used by the grid columns and by BeforePost, so renaming one
// here means changing it there too.
const char* const kSqlCusto = R"(SELECT /*PRG #4044*/ c.id_custo_titulo_pagar, c.sequencial_titulo_pagar, c.codigo_objeto_custo, c.valor,
       c.codigo_empenho, c.origem, c.observacao, c.id_historico,
       CASE WHEN c.codigo_objeto_custo IS NULL THEN ''
            ELSE '(' || trim(o.codigo_objeto_custo::text) || ') ' || trim(o.descricao) END AS descricao_objeto_custo,
       '(' || trim(e.codigo_empenho::text) || ') ' || trim(e.descricao) AS descricao_empenho,
       h.codigo_historico, h.descricao AS descricao_historico
  FROM korvo_fin.custo_titulo_pagar c
  JOIN korvo_ger.empenho e ON e.codigo_empenho = c.codigo_empenho
  LEFT JOIN korvo_ger.objeto_custo o ON o.codigo_objeto_custo = c.codigo_objeto_custo
  LEFT JOIN korvo_fis.historico h ON h.id_historico = c.id_historico
 WHERE c.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY c.codigo_objeto_custo, c.id_custo_titulo_pagar)";

// Grouped by the title's value, so that a title without lines has no row at all.
const char* const kSqlTotal = R"(SELECT /*PRG #4044*/ sum(c.valor) AS valor_distribuido, t.valor - sum(c.valor) AS a_distribuir
  FROM korvo_fin.custo_titulo_pagar c
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = c.sequencial_titulo_pagar
 WHERE c.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR
 GROUP BY t.valor)";

// ORIGEM is the line's own: these statements never write it.
const char* const kColunasGravadas =
    "sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR, codigo_objeto_custo = :CODIGO_OBJETO_CUSTO,"
    " codigo_empenho = :CODIGO_EMPENHO, valor = coalesce(CAST(:VALOR AS numeric), 0),"
    " observacao = :OBSERVACAO, id_historico = :ID_HISTORICO";

// The user's active cost objects, joined to the employee of the database user.
const char* const kObjetosDoUsuario =
    "  JOIN korvo_ger.objeto_custo_funcionario ofu ON ofu.codigo_objeto_custo = o.codigo_objeto_custo\n"
    "  JOIN korvo_rh.funcionario f ON f.codigo_funcionario = ofu.codigo_funcionario AND f.username = upper(trim(:usuario))\n";

// Returns the first column of the first row, or 0 when no row comes back. A caller that must tell
// "no row" from a stored 0 has to do so in its SQL, as prazoCurto does with an aggregate that
// yields -1. Each pair in valores must name a parameter that the SQL contains.
qlonglong conta(const QString& sql, const NamedValues& valores)
{
    db::Query q;
    q.setSQL(sql);
    for (const auto& [nome, valor] : valores)
        q.ParamByName(nome).setValue(valor);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldAt(0).AsInteger();
}

// In SQL a comparison with NULL matches no row, so a line without a cost object is looked up in
// step 2 of BeforePost as cost object 0.
QVariant zeroSeNulo(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

// A record being inserted counts as changed even if the field is untouched, so callers treat a new
// title or line like an edited one. Otherwise the old value is given the field's own type and both
// are compared as text, which makes null and an empty text equal if they print the same.
bool mudou(const db::DataField& f)
{
    if (f.dataSet().State() == db::DataSetState::Insert)
        return true;
    return db::Value(f.OldValue(), f.DataType()).AsString() != f.AsString();
}

// Shows the message first and then throws, so a caller needs no return after it. Called from a
// Before event, the exception leaves the handler before the post or delete takes place.
[[noreturn]] void recusa(MsgKind tipo, const QString& texto)
{
    switch (tipo) {
    case MsgKind::Warning: dialogs().warning(texto); break;
    case MsgKind::Error: dialogs().error(texto); break;
    default: dialogs().information(texto); break;
    }
    throw Abort();
}

// Runs at the end of the scope whatever happens; its own failure is dropped.
struct AoSair {
    std::function<void()> fn;
    ~AoSair()
    {
        // A destructor that lets an exception out ends the program, and this one may run while
        // another exception is already unwinding the stack. That is why everything thrown by fn is
        // caught here.
        try {
            fn();
        } catch (...) {
        }
    }
};

} // namespace

// The query member is a reference to the editor's own query, so what is set on it here is seen by
// the editor as well. The handlers are set before the screen and the dialogs exist; the query must
// not be opened or edited until the constructor has finished.
AbaDistribuicao::AbaDistribuicao(TF_Titulo_Pagar_Detalhe& e)
    : AbaTitulo(e, QStringLiteral("TabSheet_Distribuicao"), QStringLiteral("Distribuição Financeira")),
      Q_Custo_Titulo_Pagar(e.Q_Custo_Titulo_Pagar)
{
    db::DataSet& c = Q_Custo_Titulo_Pagar;
    c.query().setSQL(QString::fromUtf8(kSqlCusto));
    const QString colunas = QString::fromLatin1(kColunasGravadas);
    // The list is a join, so its rows cannot be written back directly; the statements here touch
    // only the line table. A null value is stored as 0, which keeps the sums in the totals query
    // free of nulls from lines saved this way.
    Upd_Custo_Titulo_Pagar.InsertSQL = QStringList{
        QStringLiteral("INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_objeto_custo, codigo_empenho, valor,"
                       " id_custo_titulo_pagar, observacao, id_historico)"
                       " VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, coalesce(CAST(:VALOR AS numeric), 0),"
                       " :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)")};
    // The WHERE uses the key as it was read, not the current one, so the row is still found if the
    // key field itself has been given another value.
    Upd_Custo_Titulo_Pagar.ModifySQL = QStringList{QStringLiteral("UPDATE korvo_fin.custo_titulo_pagar SET ") + colunas
                                                   + QStringLiteral(", id_custo_titulo_pagar = :ID_CUSTO_TITULO_PAGAR"
                                                                    " WHERE id_custo_titulo_pagar = :OLD_ID_CUSTO_TITULO_PAGAR")};
    Upd_Custo_Titulo_Pagar.DeleteSQL = QStringList{
        QStringLiteral("DELETE FROM korvo_fin.custo_titulo_pagar WHERE id_custo_titulo_pagar = :OLD_ID_CUSTO_TITULO_PAGAR")};
    c.CachedUpdates = true;
    // The update object is a member of the tab while the query belongs to the editor. The
    // destructor has to detach it, or the query would keep a pointer to a destroyed object.
    c.UpdateObject = &Upd_Custo_Titulo_Pagar;
    c.AfterOpen = [](db::DataSet& q) { q.FieldByName(QStringLiteral("VALOR")).DisplayFormat = QStringLiteral("##,###,##0.00"); };
    c.AfterInsert = [this](db::DataSet&) { AfterInsert(); };
    c.BeforePost = [this](db::DataSet&) { BeforePost(); };
    // The call goes through the editor, which finds this tab again and runs its
    // GeraCustoTituloPagar. For most ordinary posts that is a short trip: a title without an entry
    // invoice, or one with lines and an unchanged value, returns without writing.
    c.AfterPost = [this](db::DataSet&) { editor.GeraCustoTituloPagar(); };
    c.BeforeDelete = [this](db::DataSet&) { BeforeDelete(); };
    // Each move to another line reopens the totals query, so code that walks through the lines
    // pays one database query per step.
    c.AfterScroll = [this](db::DataSet&) { reabreTotais(); };
    DS_Custo_Titulo_Pagar.setDataSet(&c);

    Q_Total_Custo.query().setSQL(QString::fromUtf8(kSqlTotal));
    Q_Total_Custo.ReadOnly = true;
    // The labels are filled from this event and not by the callers of reabreTotais, so any
    // reopening of the totals refreshes the screen as well.
    Q_Total_Custo.AfterOpen = [this](db::DataSet&) { AfterTotalOpen(); };

    criaTela();
    // The screen comes first because the labels must exist before totals are shown. Until this
    // dialog is created its pointer is null, which AfterTotalOpen tests; BeforePost and the button
    // handlers do not test it and rely on the constructor having finished.
    F_Titulo_Pagar_Detalhe_Custo = std::make_unique<TF_Titulo_Pagar_Detalhe_Custo>(*this);
    F_GerarParcelasContasPagar = std::make_unique<TF_GerarParcelasContasPagar>(editor);
}

AbaDistribuicao::~AbaDistribuicao()
{
    // The query is the editor's and outlives the tab: nothing of the tab may run from it any more.
    db::DataSet& c = Q_Custo_Titulo_Pagar;
    // The query is closed before its handlers are cleared, then the handlers, the update object
    // and the data source link go. Each handler captures this, so one left behind would run on a
    // destroyed tab at the next open or post.
    c.Close();
    c.AfterOpen = c.AfterInsert = c.BeforePost = c.AfterPost = c.BeforeDelete = c.AfterScroll = {};
    c.UpdateObject = nullptr;
    DS_Custo_Titulo_Pagar.setDataSet(nullptr);
}

void AbaDistribuicao::criaTela()
{
    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 8, 8, 8);
    box->setSpacing(6);

    auto* meio = new QHBoxLayout;
    // The order of the columns matters: aplicaEstado retitles the third one, index 2, by position.
    // A column put in before DESCRICAO_EMPENHO would receive the wrong title.
    DBGrid_Custo = GradeLeitura(TabSheet, QStringLiteral("DBGrid_Custo"), &DS_Custo_Titulo_Pagar,
                                {Coluna("VALOR", QStringLiteral("Valor"), 110),
                                 Coluna("DESCRICAO_OBJETO_CUSTO", QStringLiteral("Objeto Custo"), 320),
                                 Coluna("DESCRICAO_EMPENHO", QStringLiteral("Empenho"), 320)},
                                &GridModel_Custo);
    meio->addWidget(DBGrid_Custo, 1);
    auto* botoes = new QVBoxLayout;
    b_adiciona = BotaoLista(TabSheet, ctl::D_Adiciona, QStringLiteral("A&diciona"));
    b_modifica = BotaoLista(TabSheet, ctl::D_Modifica, QStringLiteral("M&odifica"));
    b_exclui = BotaoLista(TabSheet, ctl::D_Exclui, QStringLiteral("E&xclui"));
    for (QPushButton* b : {b_adiciona, b_modifica, b_exclui})
        botoes->addWidget(b);
    botoes->addStretch(1);
    meio->addLayout(botoes);
    box->addLayout(meio, 1);

    PopupMenu_Distribuicao = new QMenu(TabSheet);
    PopupMenu_Distribuicao->setObjectName(QStringLiteral("PopupMenu_Distribuicao"));
    auto item = [this](const QString& nome, const QString& legenda) {
        QAction* a = PopupMenu_Distribuicao->addAction(legenda);
        a->setObjectName(nome);
        return a;
    };
    Adiciona_Distribuicao = item(ctl::D_AdicionaItem, QStringLiteral("A&diciona"));
    Modifica_Distribuicao = item(ctl::D_ModificaItem, QStringLiteral("M&odifica"));
    Exclui_Distribuicao = item(ctl::D_ExcluiItem, QStringLiteral("E&xclui"));
    DBGrid_Custo->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget such as a table view, Qt gives this point in the coordinates of the
    // viewport. Mapping it from the grid itself would shift the menu by the size of the headers.
    QObject::connect(DBGrid_Custo, &QWidget::customContextMenuRequested, TabSheet, [this](const QPoint& p) {
        PopupMenu_Distribuicao->exec(DBGrid_Custo->viewport()->mapToGlobal(p));
    });

    auto* totais = new QFrame(TabSheet);
    totais->setObjectName(QStringLiteral("Panel_Totais"));
    totais->setFrameShape(QFrame::StyledPanel);
    auto* th = new QHBoxLayout(totais);
    th->setContentsMargins(8, 4, 8, 4);
    // Takes a label that already exists, gives it the common look and appends it to the row behind
    // its caption. The order of the calls below is therefore the order on screen.
    auto valor = [&](const QString& nome, QLabel* l, const QString& legenda) {
        l->setObjectName(nome);
        l->setMinimumWidth(110);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        th->addWidget(Rotulo(legenda, totais));
        th->addWidget(l);
        th->addSpacing(16);
    };
    // This label is bound to the browse form's data source and follows the title by itself. The
    // two labels after it are plain ones that change only when AfterTotalOpen writes to them.
    Label_ValorTitulo = new db::DBText(&editor.browse.DS_TituloPagar(), QStringLiteral("VALOR"), totais);
    valor(QStringLiteral("Label_ValorTitulo"), Label_ValorTitulo, QStringLiteral("Valor Título"));
    Label_Distribuido = new QLabel(totais);
    valor(QStringLiteral("Label_Distribuido"), Label_Distribuido, QStringLiteral("Distribuído"));
    Label_ADistribuir = new QLabel(totais);
    valor(QStringLiteral("Label_ADistribuir"), Label_ADistribuir, QStringLiteral("A Distribuir"));
    th->addStretch(1);
    box->addWidget(totais);

    Panel_TabelaContabil = new QFrame(TabSheet);
    Panel_TabelaContabil->setObjectName(ctl::PainelTabelaContabil);
    Panel_TabelaContabil->setFrameShape(QFrame::StyledPanel);
    auto* tl = new QHBoxLayout(Panel_TabelaContabil);
    tl->setContentsMargins(8, 4, 8, 4);
    Edit2 = new QLineEdit(Panel_TabelaContabil);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(80);
    SomenteDigitos(Edit2, 12);
    SpeedButton4 = BotaoPesquisa(Panel_TabelaContabil, QStringLiteral("SpeedButton4"), Edit2);
    SpeedButton5 = new QToolButton(Panel_TabelaContabil);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setText(QStringLiteral("Aplica"));
    SpeedButton5->setToolTip(QStringLiteral("Inclui a Distribuição Financeira da tabela"));
    Label44 = new QLabel(Panel_TabelaContabil);
    Label44->setObjectName(QStringLiteral("Label44"));
    tl->addWidget(Rotulo(QStringLiteral("Tabela"), Panel_TabelaContabil, Edit2));
    tl->addWidget(Edit2);
    tl->addWidget(SpeedButton4);
    tl->addWidget(SpeedButton5);
    tl->addWidget(Label44, 1);
    box->addWidget(Panel_TabelaContabil);
    Panel_TabelaContabil->hide();

    // The buttons, the menu items and the double click on the grid end in the same three handlers,
    // so rights and locks are checked there and not per control. A new way to reach an action
    // should call the handler too.
    editor.bind(b_adiciona, &QPushButton::clicked, [this] { b_adicionaClick(); });
    editor.bind(b_modifica, &QPushButton::clicked, [this] { b_modificaClick(); });
    editor.bind(b_exclui, &QPushButton::clicked, [this] { b_excluiClick(); });
    editor.bind(Adiciona_Distribuicao, &QAction::triggered, [this] { b_adicionaClick(); });
    editor.bind(Modifica_Distribuicao, &QAction::triggered, [this] { b_modificaClick(); });
    editor.bind(Exclui_Distribuicao, &QAction::triggered, [this] { b_excluiClick(); });
    editor.bind(DBGrid_Custo, &QTableView::doubleClicked, [this] { b_modificaClick(); });
    editor.bind(SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    editor.bind(SpeedButton5, &QToolButton::clicked, [this] { SpeedButton5Click(); });
    setOnExit(Edit2, [this](QObject*) { Edit2Exit(); });
}

// ---- the title -----------------------------------------------------------------------------------

db::DataSet& AbaDistribuicao::titulo()
{
    return editor.Q_TituloPagar();
}

db::DataField& AbaDistribuicao::campoTitulo(const char* nome)
{
    return titulo().FieldByName(QString::fromLatin1(nome));
}

QVariant AbaDistribuicao::chaveTitulo()
{
    db::DataSet& t = titulo();
    // A title being inserted may have no stored row yet but already carries a key, so an empty
    // dataset is accepted while it is in edit. In the other cases the result is a null key, and
    // the totals are then reopened with that null.
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return {};
    return campoTitulo("SEQUENCIAL_TITULO_PAGAR").Value();
}

QString AbaDistribuicao::formataValorTitulo(double valor) const
{
    // The mask is read from the browse form's title query, not from the editor's own one returned
    // by titulo(). The column is looked up by index first because that query need not contain it.
    const db::DataSet& t = editor.browse.Q_TituloPagar();
    QString mascara;
    if (t.Active() && t.FieldIndex(QStringLiteral("MASCARA")) >= 0)
        mascara = t.FieldByName(QStringLiteral("MASCARA")).AsString();
    // A missing query, a missing column and an empty mask all end here, with two decimals and
    // grouped thousands: 1234.5 is shown with 50 after the decimal separator.
    if (mascara.isEmpty())
        mascara = QStringLiteral("#,##0.00");
    return db::formatDisplay(valor, db::FieldType::Float, mascara);
}

// ---- AbaTitulo -----------------------------------------------------------------------------------

void AbaDistribuicao::abre(const QVariant& chave)
{
    reabre(chave);
}

void AbaDistribuicao::reabre(const QVariant& chave)
{
    // The lines are opened for the key passed in, while reabreTotais asks the title for its key.
    // Both agree only if the caller passes the key of the current title, as the callers in this
    // class do with chaveTitulo.
    ReabreDetalhe(Q_Custo_Titulo_Pagar, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave);
    reabreTotais();
}

void AbaDistribuicao::aplicaEstado(const MapaControles& estado)
{
    // An empty text means the state has no title of its own for this column, and the one given
    // when the grid was built stays. The model is told afterwards, since the title is changed
    // directly in its column record.
    if (!estado.tituloColunaDistribuicao.isEmpty()) {
        GridModel_Custo->column(2).title = estado.tituloColunaDistribuicao;
        GridModel_Custo->columnsChanged();
    }
}

bool AbaDistribuicao::temLinhas() const
{
    return !Q_Custo_Titulo_Pagar.IsEmpty();
}

// ---- totals --------------------------------------------------------------------------------------

void AbaDistribuicao::reabreTotais()
{
    ReabreDetalhe(Q_Total_Custo, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chaveTitulo());
}

double AbaDistribuicao::aDistribuir()
{
    // A title without lines has no totals row, so the whole title value is still to be
    // distributed. With a title of 1000 and lines of 300 and 450 the result is 250; without lines
    // it is 1000; with lines adding up to 1100 it is -100, so callers must expect a negative
    // number. The row uses the stored title value, the fallback the value now in the title's
    // field.
    if (Q_Total_Custo.Active() && !Q_Total_Custo.IsEmpty())
        return Q_Total_Custo.FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat();
    return titulo().Active() ? campoTitulo("VALOR").AsFloat() : 0;
}

void AbaDistribuicao::AfterTotalOpen()
{
    db::DataSet& q = Q_Total_Custo;
    const db::DataSet& t = editor.browse.Q_TituloPagar();
    const QString mascara = t.Active() && t.FieldIndex(QStringLiteral("MASCARA")) >= 0
                                ? t.FieldByName(QStringLiteral("MASCARA")).AsString()
                                : QString();
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
        q.FieldByName(QString::fromLatin1(c)).DisplayFormat = mascara;
    // Without a totals row the distributed amount stays blank and not zero, while the missing
    // amount still shows the full title value through aDistribuir.
    const QString distribuido = q.IsEmpty() ? QString() : formataValorTitulo(q.FieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).AsFloat());
    const QString falta = formataValorTitulo(aDistribuir());
    Label_Distribuido->setText(distribuido);
    Label_ADistribuir->setText(falta);
    // The dialog repeats the two amounts, already formatted, so both places show the same text. It
    // is null while the tab is being built.
    if (F_Titulo_Pagar_Detalhe_Custo)
        F_Titulo_Pagar_Detalhe_Custo->mostraTotais(distribuido, falta);
}

// ---- rights --------------------------------------------------------------------------------------

bool AbaDistribuicao::VerificaPermissaoDistribuicao(AcaoDistribuicao acao)
{
    // This method only gathers the facts, namely the employee's two rights, the approval setting
    // and the title's state; the decision is taken by recusaDistribuicao. An empty answer means
    // allowed. On a refusal the reason has already been shown, so callers just return.
    EntradaPermissaoDistribuicao e;
    db::Query f;
    f.Add(QStringLiteral("SELECT /*PRG #4050*/ f.permite_excluir_distrib_fin, f.alterar_distribuicao"));
    f.Add(QStringLiteral("  FROM korvo_rh.funcionario f WHERE f.username = upper(trim(:usuario))"));
    f.ParamByName(QStringLiteral("usuario")).setAsString(UsuarioAtual());
    f.Open();
    // A database user without an employee record is passed on as such and not refused here; the
    // two rights then keep the initial values of the structure.
    e.temFuncionario = !f.IsEmpty();
    if (e.temFuncionario) {
        e.PERMITE_EXCLUIR_DISTRIB_FIN = f.FieldAt(0).variant();
        e.ALTERAR_DISTRIBUICAO = f.FieldAt(1).variant();
    }
    e.aprovacaoPagamento = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    // With no title open, these two fields also stay at their initial values, and the rule decides
    // without them.
    if (titulo().Active()) {
        e.SITUACAO_APROVACAO = campoTitulo("SITUACAO_APROVACAO").AsString();
        e.ORIGEM = campoTitulo("ORIGEM").AsString();
    }
    if (const std::optional<QString> recusa = recusaDistribuicao(acao, e)) {
        dialogs().information(*recusa);
        return false;
    }
    return true;
}

// ---- the three buttons ---------------------------------------------------------------------------

void AbaDistribuicao::b_adicionaClick()
{
    if (editor.somenteVisualizacao() || !VerificaPermissaoDistribuicao(AcaoDistribuicao::Adicionar))
        return;
    db::DataSet& t = titulo();
    // Declared after the rights check, so a refused user leaves the title as it was. From here on
    // it runs on every exit, also when the save or the dialog throws: the save can take the title
    // out of edit, and this puts it back so the user can go on typing.
    const AoSair fim{[this, &t] {
        if (t.Active() && !t.editing() && !t.IsEmpty() && !t.ReadOnly)
            t.Edit();
        editor.desabilita_origem_avulso();
    }};
    if (t.editing() || mudou(campoTitulo("VALOR"))) {
        // The title is saved before the dialog opens a new line, because the line carries the
        // title's key and the totals query joins to the stored title.
        editor.Gravar(t);
        F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(Q_Custo_Titulo_Pagar);
    }
}

void AbaDistribuicao::b_modificaClick()
{
    if (editor.somenteVisualizacao() || !VerificaPermissaoDistribuicao(AcaoDistribuicao::Alterar))
        return;
    // The menu item and the double click get here without passing through the button, so its
    // disabled state has to be tested by hand to hold for them as well.
    if (!b_modifica->isEnabled())
        return;
    db::DataSet& t = titulo();
    // A title still being inserted counts as changed, so it too is stored before one of its lines
    // is altered. An unchanged title goes straight to the dialog.
    if (mudou(campoTitulo("VALOR"))) {
        editor.Gravar(t);
        Q_Custo_Titulo_Pagar.Edit();
    }
    F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
}

void AbaDistribuicao::b_excluiClick()
{
    if (editor.somenteVisualizacao() || !VerificaPermissaoDistribuicao(AcaoDistribuicao::Excluir))
        return;
    if (!Q_Custo_Titulo_Pagar.IsEmpty())
        F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    // The totals are read again after the deletion, and also when there was no line to delete, so
    // the warning below rests on current sums.
    reabreTotais();
    // No totals row means no line is left, and the warning names the whole title value. Otherwise
    // only a positive remainder is reported: with 1000 and lines of 700 it says 300, while lines
    // of 1000 or more bring no message.
    if (Q_Total_Custo.IsEmpty()) {
        dialogs().warning(avisoFaltaDistribuir(campoTitulo("VALOR").AsFloat()));
        return;
    }
    const double falta = Q_Total_Custo.FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat();
    if (falta > 0)
        dialogs().warning(avisoFaltaDistribuir(falta));
}

// ---- the query's events --------------------------------------------------------------------------

void AbaDistribuicao::AfterInsert()
{
    db::DataSet& c = Q_Custo_Titulo_Pagar;
    // The key is drawn from the sequence at once because the INSERT statement writes this field. A
    // line that is cancelled later leaves a gap in the numbers.
    c.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).setValue(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_CUSTO_TITULO_PAGAR")));
    c.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(chaveTitulo());
    // The totals must be fresh before the value is proposed. The new line is not stored yet and so
    // not part of the sum: for a title of 1000 with 600 already distributed, it starts with 400.
    reabreTotais();
    c.FieldByName(QStringLiteral("VALOR")).setValue(aDistribuir());
}

bool AbaDistribuicao::travaNotaEntradaTitulo()
{
    db::DataSet& t = titulo();
    // The lock concerns only titles linked to an entry invoice. No open title, no link, or an
    // invoice that is not found all mean that there is no lock.
    if (!t.Active() || campoTitulo("SEQUENCIAL_NOTA_ENTRADA").IsNull())
        return false;
    CondicoesTravaNota c;
    c.tituloTemNota = true;
    c.origemTitulo = campoTitulo("ORIGEM").AsString();
    db::Query n;
    n.Add(QStringLiteral("SELECT /*PRG #1754*/ n.origem, n.data_entrada FROM korvo_mat.nota_entrada n"));
    n.Add(QStringLiteral(" WHERE n.sequencial_nota_entrada = :nota"));
    n.ParamByName(QStringLiteral("nota")).setValue(campoTitulo("SEQUENCIAL_NOTA_ENTRADA").Value());
    n.Open();
    if (n.IsEmpty())
        return false;
    // The lock itself is decided by travaNotaEntrada from the two origins and the two dates. The
    // times are cut off, so an invoice entered at any hour of a day is compared as that day.
    c.origemNota = n.FieldAt(0).AsString();
    c.dataEntradaNota = n.FieldAt(1).AsDateTime().date();
    c.dataSistemaCustoNE = LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")).toDateTime().date();
    return travaNotaEntrada(c);
}

// Returns the text of the refusal, or nothing when the due date is acceptable or has been
// released. It shows no message itself; step 5 of BeforePost does that.
std::optional<QString> AbaDistribuicao::prazoCurto(const QVariant& empenho)
{
    db::Query p;
    // Subtracting two dates gives a number of days in PostgreSQL, so an issue on the 1st and a due
    // date on the 11th of a month give 10. If either date is null, the result is 0. With several
    // parameter rows for the company, the one with the lowest id is used.
    p.Add(QStringLiteral("SELECT /*PRG #4044*/ coalesce(p.dias_minimo_vencimento, 0) AS minimo,"));
    p.Add(QStringLiteral("       coalesce(CAST(:vencimento AS date) - CAST(:emissao AS date), 0) AS dias"));
    p.Add(QStringLiteral("  FROM korvo_fin.parametros p WHERE p.codigo_empresa = :local"));
    p.Add(QStringLiteral(" ORDER BY p.id_parametro LIMIT 1"));
    p.ParamByName(QStringLiteral("vencimento")).setValue(campoTitulo("DATA_VENCIMENTO").Value());
    p.ParamByName(QStringLiteral("emissao")).setValue(campoTitulo("DATA_EMISSAO").Value());
    p.ParamByName(QStringLiteral("local")).setValue(campoTitulo("CODIGO_EMPRESA_LOCAL").Value());
    p.Open();
    qlonglong minimo = p.IsEmpty() ? 0 : p.FieldAt(0).AsInteger();
    const qlonglong dias = p.IsEmpty() ? 0 : p.FieldAt(1).AsInteger();
    if (!campoTitulo("DATA_BAIXA").IsNull())
        minimo = 0;
    // The -1 stands for "nothing set for this commitment", since min over no rows is null. It must
    // differ from 0, which is a real setting that lifts the minimum.
    const qlonglong doEmpenho = conta(
        QStringLiteral("SELECT /*PRG #4044*/ coalesce(min(pe.dias_minimo_vencimento), -1)\n"
                       "  FROM korvo_fin.parametros_empenho pe\n"
                       "  JOIN korvo_fin.parametros p ON p.id_parametro = pe.id_parametro\n"
                       " WHERE p.codigo_empresa = :empresa AND pe.codigo_empenho = :empenho"),
        {{QStringLiteral("empresa"), campoTitulo("CODIGO_EMPRESA").Value()}, {QStringLiteral("empenho"), empenho}});
    // The commitment's own minimum replaces the general one whether it is higher or lower: 10 in
    // general and 3 here give 3. As this comes last, it also replaces the 0 set just above for a
    // title with DATA_BAIXA filled.
    if (doEmpenho >= 0)
        minimo = doEmpenho;
    const std::optional<QString> aviso = avisoPrazoVencimento(minimo, dias);
    if (!aviso)
        return std::nullopt;
    // The release is looked up only when there is something to release, for the exact company,
    // supplier, title number, user and due date. Any answer other than 0 lifts the warning; a
    // later change of the due date asks again with the new date.
    const int liberado = VerificaLiberacaoVencimento(campoTitulo("CODIGO_EMPRESA").AsFloat(), campoTitulo("CODIGO_FORNECEDOR").AsFloat(),
                                                     campoTitulo("NUMERO_TITULO").AsString(), UsuarioAtual().trimmed().toUpper(),
                                                     campoTitulo("DATA_VENCIMENTO").AsDateTime().date());
    if (liberado != 0)
        return std::nullopt;
    return aviso;
}

// Every line saved passes these checks in order; a refusal leaves it in edit in the dialog.
void AbaDistribuicao::BeforePost()
{
    db::DataSet& c = Q_Custo_Titulo_Pagar;
    TF_Titulo_Pagar_Detalhe_Custo& dlg = *F_Titulo_Pagar_Detalhe_Custo;
    const int plano = editor.plano_contas_unificado;
    // Every nonzero plano is treated as the unified chart of accounts, where the line's commitment
    // code is matched with the account number. One message in step 1 asks for exactly 1, and step
    // 6 reads the dialog's own copy of the setting.
    const bool unificado = plano != 0;
    db::DataField& objetoCampo = c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    const QVariant empenho = c.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    const QVariant empresa = campoTitulo("CODIGO_EMPRESA").Value();
    const QString usuario = UsuarioAtual();
    const QString tag = QStringLiteral("SELECT /*PRG #4044*/ count(*)\n");
    const QString doUsuario = QString::fromLatin1(kObjetosDoUsuario);
    // Steps 1 and 3: the cost objects of the user for the commitment (or its account), one of them
    // when given.
    auto objetosDoUsuario = [&](const QVariant& objeto) {
        QString sql;
        NamedValues v{{QStringLiteral("usuario"), usuario}, {QStringLiteral("empenho"), empenho}};
        // In the unified case the link runs from account to cost object and asks for active
        // objects. In the other case it runs through the table of commitments per company, which
        // is why only that branch needs the company.
        if (unificado) {
            sql = tag + QStringLiteral("  FROM korvo_ger.objeto_custo o\n") + doUsuario
                  + QStringLiteral("  JOIN korvo_fis.conta_contabil_objeto_custo co ON co.codigo_objeto_custo = o.codigo_objeto_custo\n"
                                   "  JOIN korvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = co.codigo_conta_contabil\n"
                                   " WHERE o.ativo = 1 AND cc.conta = :empenho");
        } else {
            sql = tag + QStringLiteral("  FROM korvo_ger.empenho_conta ec\n"
                                       "  JOIN korvo_ger.empenho e ON e.codigo_empenho = ec.codigo_empenho\n"
                                       "  JOIN korvo_ger.objeto_custo o ON o.codigo_objeto_custo = ec.codigo_objeto_custo\n")
                  + doUsuario + QStringLiteral(" WHERE ec.codigo_empenho = :empenho AND ec.codigo_empresa = :empresa");
            // The parameter is added together with the SQL that names it, because conta sets each
            // pair it receives on the query. The same holds for the cost object below.
            v.push_back({QStringLiteral("empresa"), empresa});
        }
        // Without a cost object the filter is left out, and the count tells whether the user has
        // at least one object for the commitment. With one, it tells whether that object is among
        // them.
        if (!objeto.isNull()) {
            sql += QStringLiteral(" AND o.codigo_objeto_custo = :objeto");
            v.push_back({QStringLiteral("objeto"), objeto});
        }
        return conta(sql, v);
    };
    // Read once for steps 1 to 3, before step 6 has the dialog look up the account again. With the
    // unified chart, those steps refuse a line only if this is true; with a single object or none
    // they let it pass.
    const bool variosObjetos = dlg.possuiObjetoCusto() > 1;

    // 1.
    if (LeConfiguracao(QStringLiteral("calculo_faturamento")).toString() != QLatin1String("METODO_C")) {
        // The commitment is checked before the object, so the user first learns that the
        // commitment itself is out of reach. Step 3 asks the object question again because this
        // whole block is skipped under one billing setting.
        if (objetosDoUsuario(QVariant()) == 0) {
            if (!unificado)
                recusa(MsgKind::Warning, QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"));
            if (variosObjetos)
                recusa(MsgKind::Warning, QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"));
        }
        // A line without a cost object passes here. For one with an object, a nonzero plano other
        // than 1 also passes at this point, and step 3 can still refuse it.
        if (!objetoCampo.IsNull() && objetosDoUsuario(objetoCampo.Value()) == 0) {
            if (plano == 1 && variosObjetos)
                recusa(MsgKind::Warning,
                       QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, "
                                      "verifique no Plano de Contas Unificado, aba Objeto Custo!"));
            if (!unificado)
                recusa(MsgKind::Warning, QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"));
        }
    }
    // 2.
    {
        const QVariant objeto = zeroSeNulo(objetoCampo.Value());
        // Checks that the commitment and the cost object belong together, regardless of the user.
        // The classic branch also wants the commitment active and marked as financial; the unified
        // chart gets those two conditions in step 6.
        const qlonglong n =
            unificado ? conta(tag + QStringLiteral("  FROM korvo_fis.conta_contabil_objeto_custo co\n"
                                                   "  JOIN korvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = co.codigo_conta_contabil\n"
                                                   " WHERE co.codigo_objeto_custo = :objeto AND cc.conta = :empenho"),
                              {{QStringLiteral("empenho"), empenho}, {QStringLiteral("objeto"), objeto}})
                      : conta(tag + QStringLiteral("  FROM korvo_ger.empenho_conta ec\n"
                                                   "  JOIN korvo_ger.empenho e ON e.codigo_empenho = ec.codigo_empenho\n"
                                                   " WHERE ec.codigo_empenho = :empenho AND ec.codigo_empresa = :empresa\n"
                                                   "   AND ec.codigo_objeto_custo = :objeto AND e.ativo = 1 AND e.tipo_empenho_financeiro = 1"),
                              {{QStringLiteral("empenho"), empenho}, {QStringLiteral("objeto"), objeto},
                               {QStringLiteral("empresa"), empresa}});
        if (n == 0) {
            if (!unificado)
                recusa(MsgKind::Warning, QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"));
            if (variosObjetos)
                recusa(MsgKind::Warning, QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"));
        }
    }
    // 3.
    if (!objetoCampo.IsNull() && objetosDoUsuario(objetoCampo.Value()) == 0 && (!unificado || variosObjetos))
        recusa(MsgKind::Warning, QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"));
    // 4.
    {
        db::Query g;
        g.Add(QStringLiteral("SELECT /*PRG #4044*/ g.tipo FROM korvo_ger.empenho e"));
        g.Add(QStringLiteral("  JOIN korvo_ger.grupo_empenho g ON g.codigo_grupo_empenho = e.codigo_grupo_empenho"));
        g.Add(QStringLiteral(" WHERE e.codigo_empenho = :empenho"));
        g.ParamByName(QStringLiteral("empenho")).setValue(empenho);
        g.Open();
        // A commitment without a group gives an empty type and is refused like one of the wrong
        // type.
        const QString tipo = g.IsEmpty() ? QString() : g.FieldAt(0).AsString();
        if (tipo != QLatin1String("D") && tipo != QLatin1String("I"))
            recusa(MsgKind::Error,
                   QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"));
    }
    // 5.
    if (const std::optional<QString> prazo = prazoCurto(empenho))
        recusa(MsgKind::Information, *prazo);
    // 6.
    if (dlg.plano_contas_unificado == 1) {
        // The dialog is made to look up the account for this line's commitment before its answers
        // are used below. Moving the call down would leave them resting on an earlier lookup.
        dlg.verifica_conta_contabil(empenho);
        if (dlg.possuiObjetoCusto() >= 1) {
            // When the account has cost objects, one of them is required: a null object matches no
            // row, the count is 0 and the line is refused.
            const qlonglong n = conta(tag + QStringLiteral("  FROM korvo_ger.objeto_custo o\n"
                                                           "  JOIN korvo_fis.conta_contabil_objeto_custo co ON co.codigo_objeto_custo = o.codigo_objeto_custo\n"
                                                           " WHERE o.ativo = 1 AND o.codigo_objeto_custo = :objeto AND co.codigo_conta_contabil = :conta"),
                                      {{QStringLiteral("objeto"), objetoCampo.Value()}, {QStringLiteral("conta"), dlg.codigoContaContabil()}});
            if (n == 0)
                recusa(MsgKind::Error, QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        }
        // An account without cost centres must not keep an object, so it is removed silently,
        // together with the joined description shown in the grid. This happens before step 7,
        // which sees the removal as a change of object and applies the invoice lock to it.
        if (dlg.possuiCentroCusto() == 0 && !objetoCampo.IsNull()) {
            objetoCampo.Clear();
            c.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).Clear();
        }
        if (!empenho.isNull()) {
            // The account must belong to the title's company or to one that has it as a branch,
            // have no child accounts, and match an active financial commitment whose group is of
            // type D or I. Missing any one of these gives a count of 0.
            const qlonglong n = conta(
                tag + QStringLiteral("  FROM korvo_fis.conta_contabil cc\n"
                                     "  JOIN korvo_ger.empenho e ON e.codigo_empenho = cc.conta\n"
                                     "  JOIN korvo_ger.grupo_empenho g ON g.codigo_grupo_empenho = e.codigo_grupo_empenho\n"
                                     " WHERE cc.conta = :empenho\n"
                                     "   AND (cc.codigo_empresa = :empresa\n"
                                     "        OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM korvo_fis.filial f WHERE f.codigo_empresa_filial = :empresa))\n"
                                     "   AND pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0\n"
                                     "   AND e.ativo = 1 AND e.tipo_empenho_financeiro = 1 AND g.tipo IN ('D', 'I')"),
                {{QStringLiteral("empenho"), empenho}, {QStringLiteral("empresa"), empresa}});
            if (n == 0)
                recusa(MsgKind::Error, QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! "
                                                      "É necessário configurá-la no cadastro de Plano de Contas! "));
        }
    }
    // 7. Of a title whose distribution follows its entry invoice only the value, note and history change.
    if ((c.State() == db::DataSetState::Insert || mudou(c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))) || mudou(objetoCampo))
        && travaNotaEntradaTitulo())
        recusa(MsgKind::Error, QString::fromUtf8(kTravaNotaEntrada));
    // 8.
    db::DataField& historico = c.FieldByName(QStringLiteral("CODIGO_HISTORICO"));
    // The user works with the history code, but only the id is written to the table, so it is
    // derived again at each post. A blank code clears the id; otherwise an old id would stay
    // behind a code that was erased.
    c.FieldByName(QStringLiteral("ID_HISTORICO"))
        .setValue(historico.AsString().trimmed().isEmpty()
                      ? QVariant()
                      : BuscaValor(QStringLiteral("KORVO_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                                   QStringLiteral("Codigo_Historico"), historico.Value()));
}

void AbaDistribuicao::BeforeDelete()
{
    // The throw inside recusa is what prevents the deletion. The same lock in BeforePost stops new
    // lines and changes of commitment or cost object.
    if (travaNotaEntradaTitulo())
        recusa(MsgKind::Error, QString::fromUtf8(kTravaNotaEntrada));
}

// ---- the editor's routines -----------------------------------------------------------------------

void AbaDistribuicao::GeraCustoTituloPagar()
{
    // Rebuilds the lines from the title's entry invoice. It is called after each posted line and
    // from the editor, so most of the code is a chain of early returns that leave the lines alone
    // unless the invoice should drive them.
    db::DataSet& t = titulo();
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return;
    // A title only shown is never written: the regeneration runs while the title is edited or
    // inside the save that has just posted it.
    if (!t.editing() && !db::Database::dataBase().InTransaction())
        return;
    // The value field's own exit runs first.
    if (editor.DBEdit7->hasFocus() && editor.dbMultaPerc->isEnabled())
        editor.dbMultaPerc->setFocus(Qt::OtherFocusReason);
    const QVariant nota = campoTitulo("SEQUENCIAL_NOTA_ENTRADA").Value();
    if (nota.isNull())
        return;
    // Existing lines stay as long as the title's value has not changed. A title without lines goes
    // on in any case, which is how the first set is made.
    if (!Q_Custo_Titulo_Pagar.IsEmpty() && !mudou(campoTitulo("VALOR")))
        return;
    const QDate sistema = LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")).toDateTime().date();
    const QDate emissao = campoTitulo("DATA_EMISSAO").AsDateTime().date();
    // Titles issued before the configured date are left alone: with the 10th as that date, one
    // issued on the 9th returns and one issued on the 10th goes on. If either date is missing,
    // nothing is generated either.
    if (!sistema.isValid() || !emissao.isValid() || sistema > emissao)
        return;
    // The key is taken before the save, and the invoice was read above, so the function call below
    // uses values that a change in the title dataset cannot alter.
    const QVariant chave = chaveTitulo();
    if (t.editing()) {
        // The package function receives the invoice, the title and the due date but not the
        // amount, so the new value is put in the table first. The save then posts the rest of the
        // title. Outside edit the title has just been posted and this part is not needed.
        db::Query u;
        u.Add(QStringLiteral("UPDATE /*PRG #4044*/ korvo_fin.titulo_pagar SET valor = :valor WHERE sequencial_titulo_pagar = :chave"));
        u.ParamByName(QStringLiteral("valor")).setValue(campoTitulo("VALOR").Value());
        u.ParamByName(QStringLiteral("chave")).setValue(chave);
        u.ExecSQL();
        editor.Gravar(t);
    }
    const auto gera = [&] {
        db::Query g;
        g.Add(QStringLiteral("SELECT /*PRG #4044*/ pkg_nota_entrada_custo.gera_custo_titulo_pagar(:nota, :titulo, :vencimento)"));
        g.ParamByName(QStringLiteral("nota")).setValue(nota);
        g.ParamByName(QStringLiteral("titulo")).setValue(chave);
        g.ParamByName(QStringLiteral("vencimento")).setValue(campoTitulo("DATA_VENCIMENTO").Value());
        // Opening the query is what runs the function; its result is not read.
        g.Open();
    };
    // Called after a post, inside the save of the title or of a distribution line, the
    // regeneration is part of that save and stands or falls with it; on its own it commits.
    db::Database& base = db::Database::dataBase();
    if (base.InTransaction())
        gera();
    else
        db::runInTransaction(base, gera);
    // The function writes the lines in the database behind the dataset's back, so they are read
    // again, and the totals with them.
    reabre(chave);
}

// True lets the caller go on, false means that the user has been told about a difference. A closed
// title, a zero value and a kind of title that does not require distribution all count as in
// order.
bool AbaDistribuicao::Verifica_Rateio()
{
    db::DataSet& t = titulo();
    if (!editor.AtivaOuDesativa || !t.Active() || (t.IsEmpty() && !t.editing()))
        return true;
    const double valor = campoTitulo("VALOR").AsFloat();
    if (valor == 0)
        return true;
    if (BuscaValor(QStringLiteral("KORVO_FIN.ESPECIE_TITULO"), QStringLiteral("obrigatorio_rateio_custo_pagar"),
                   QStringLiteral("Codigo_especie"), campoTitulo("CODIGO_ESPECIE").Value())
            .toInt()
        != 1)
        return true;
    // The sum is taken from the stored lines and compared with the value now in the title's field.
    // The coalesce makes a title without lines give 0, so 1000 is then compared with 0 and not
    // with null. Whether a difference matters is decided by divergenciaRateio.
    db::Query s;
    s.Add(QStringLiteral("SELECT /*PRG #4044*/ coalesce(sum(c.valor), 0) FROM korvo_fin.custo_titulo_pagar c"));
    s.Add(QStringLiteral(" WHERE c.sequencial_titulo_pagar = :chave"));
    s.ParamByName(QStringLiteral("chave")).setValue(chaveTitulo());
    s.Open();
    const std::optional<QString> divergencia = divergenciaRateio(valor, s.FieldAt(0).AsFloat());
    if (!divergencia)
        return true;
    if (F_GerarParcelasContasPagar)
        F_GerarParcelasContasPagar->v_new_sequencial = 0;
    // The title goes back into edit before the message appears, so the user can correct it as soon
    // as the message is closed.
    if (!t.editing() && !t.IsEmpty() && !t.ReadOnly)
        t.Edit();
    dialogs().error(*divergencia);
    return false;
}

// ---- the distribution tables ---------------------------------------------------------------------

void AbaDistribuicao::SpeedButton4Click()
{
    VoltaFoco(Edit2);
    const QVariant escolhida =
        PesquisaGlobal5().Open(QStringLiteral("SELECT /*PRG #4044*/ t.id_tabela_rateio AS \"Tabela\", t.descricao AS \"Descrição\"\n"
                                              "  FROM korvo_ger.tabela_rateio t"),
                               1, 2, 3, pgWordSearch);
    // A null answer means that no table was picked, and the number typed before stays in place.
    if (escolhida.isNull())
        return;
    // Setting the text from code moves no focus, so the exit handler does not run by itself. It is
    // called by hand to bring the description up to date.
    Edit2->setText(db::Value(escolhida, db::FieldType::Float).AsString());
    Edit2Exit();
}

void AbaDistribuicao::Edit2Exit()
{
    // The description is more than a hint: SpeedButton5Click puts this label's text in its
    // question. An empty number clears it, so the name of an earlier table does not remain.
    const QString tabela = Edit2->text().trimmed();
    Label44->setText(tabela.isEmpty() ? QString()
                                      : BuscaValor(QStringLiteral("KORVO_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                                                   QStringLiteral("ID_TABELA_RATEIO"), tabela)
                                            .toString());
}

void AbaDistribuicao::SpeedButton5Click()
{
    const QString texto = Edit2->text().trimmed();
    // The 0 for an empty number is not used in the database call, since the method returns before
    // that point.
    const int tabela = texto.isEmpty() ? 0 : inteiroDigitado(texto);
    // The same rights and lock as the lines typed one by one, before anything is written.
    if (!texto.isEmpty()) {
        // These checks are needed here because the package function writes the lines directly, and
        // BeforePost does not see them. They come before the title is saved, so a refused user
        // changes nothing.
        if (!VerificaPermissaoDistribuicao(AcaoDistribuicao::Adicionar))
            return;
        if (travaNotaEntradaTitulo())
            recusa(MsgKind::Error, QString::fromUtf8(kTravaNotaEntrada));
    }
    db::DataSet& t = titulo();
    // This also runs with no table number, in which case the button just saves the title. For a
    // title merely in edit the save depends on DATA_BAIXA being empty; a changed value is saved
    // either way.
    if (mudou(campoTitulo("VALOR")) || (t.State() == db::DataSetState::Edit && campoTitulo("DATA_BAIXA").IsNull()))
        editor.Gravar(t);
    if (texto.isEmpty())
        return;
    // Read after the save, so the count, the question and the function call all refer to the title
    // as stored.
    const QVariant chave = chaveTitulo();
    // The table replaces the title's lines: lines typed or taken from the entry invoice go only on
    // a question that says so.
    const bool temLinhas = conta(QStringLiteral("SELECT /*PRG #4044*/ count(*) FROM korvo_fin.custo_titulo_pagar"
                                                " WHERE sequencial_titulo_pagar = :chave"),
                                 {{QStringLiteral("chave"), chave}})
                           > 0;
    const QString pergunta = temLinhas ? QStringLiteral("O título já possui Distribuição Financeira. Deseja substituí-la pela "
                                                        "Distribuição da Tabela ")
                                       : QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ");
    // Answering no leaves the lines as they are, but the title saved above stays saved.
    if (!dialogs().confirm(pergunta + Label44->text() + QLatin1Char('?')))
        return;
    // The function call has its own transaction, so a failure in the middle rolls back what it
    // wrote and the earlier lines remain.
    db::runInTransaction(db::Database::dataBase(), [&] {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio,"
                             " :p_sequencial_titulo_pagar)"));
        q.ParamByName(QStringLiteral("p_id_tabela_rateio")).setAsInteger(tabela);
        q.ParamByName(QStringLiteral("p_sequencial_titulo_pagar")).setValue(chave);
        q.Open();
    });
    // As after the regeneration, the dataset knows nothing of lines written by the function and
    // must be reopened to show them.
    reabre(chave);
}

// ---- the editor's side ---------------------------------------------------------------------------

AbaDistribuicao* TF_Titulo_Pagar_Detalhe::Aba_Distribuicao() const
{
    // The pointer form of the cast gives null when the page in that position is of another type,
    // and both callers below handle that.
    return dynamic_cast<AbaDistribuicao*>(&aba(Aba::Distribuicao));
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    // Without this tab there are no lines to regenerate, and the call does nothing.
    if (AbaDistribuicao* a = Aba_Distribuicao())
        a->GeraCustoTituloPagar();
}

bool TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    AbaDistribuicao* a = Aba_Distribuicao();
    // Without this tab the check counts as passed, so its absence does not hold up the caller.
    return !a || a->Verifica_Rateio();
}

} // namespace korvo::payables
