/*
 * Edits one cost-allocation line of a payable title: its amount, commitment, cost object,
 * accounting history and note. The controls are bound to the distribution tab's dataset, so what
 * is typed or picked changes the tab's current line, and saving goes through the base grid
 * handler. Each search button writes the chosen code and then runs the field's exit handler, which
 * fetches the description; for commitment and cost object it first checks the code against the
 * same SQL list the search offered. With the unified chart of accounts, Q_ContaContabil must be
 * opened for the commitment before the cost object is judged, because its row decides whether that
 * field is filled, open or cleared.
 */
#include "payables/editor_titulo/titulo_pagar_detalhe_custo.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "forms/widget_helpers.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "payables/editor_titulo/titulo_pagar_distribuicao.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::payables {

namespace {

// The in-list keys through which the searches get the title's company, the line's commitment and
// the commitment's account.
constexpr int kEmpresa = 4046;
constexpr int kEmpenho = 4047;
constexpr int kConta = 4048;

// Where a value of the lists comes from: the in-list for the search dialogs, which take SQL text
// only, or a bound parameter for the check of a typed code.
struct Fonte {
    // Selects between the two forms. For key 4046 and parameter "empresa", a search gets "IN
    // (SELECT numero FROM korvo.clausula_in WHERE chave = 4046)" and a check gets "= :empresa".
    // Both follow a column name directly, so the same query text serves the dialog and the check.
    bool pesquisa = false;
    QString valor(const char* parametro, int chave) const
    {
        return pesquisa ? QStringLiteral("IN (SELECT numero FROM korvo.clausula_in WHERE chave = %1)").arg(chave)
                        : QStringLiteral("= :") + QLatin1String(parametro);
    }
};

// Joins for the lists that depend on the user; %1 takes the column that holds the cost object's
// code. The user is the database login, compared in upper case, so a login without a matching
// funcionario row gets an empty list.
const char* const kDoUsuario =
    "  JOIN korvo_ger.objeto_custo_funcionario ofu ON ofu.codigo_objeto_custo = %1\n"
    "  JOIN korvo_rh.funcionario f ON f.codigo_funcionario = ofu.codigo_funcionario AND f.username = upper(current_user)\n";

// The commitments a line may take. Unified: the active financial commitments of an expense group
// whose accounting account exists for the company (or its head company) and has no child accounts;
// otherwise those of the company that a cost object of the user may charge.
QString sqlEmpenhos(bool unificado, const Fonte& f)
{
    const QString empresa = f.valor("empresa", kEmpresa);
    // DISTINCT is needed because the non-unified joins below yield one row per cost object of the
    // user: a commitment chargeable to three of them would be listed three times. The alias of the
    // code column changes with the plan, and empenhoOferecido has to name the same alias.
    QString sql = QStringLiteral("SELECT DISTINCT /*PRG #4046*/ e.descricao AS \"Descrição\", e.codigo_empenho AS \"%1\"\n"
                                 "  FROM korvo_ger.empenho e\n"
                                 "  JOIN korvo_ger.grupo_empenho g ON g.codigo_grupo_empenho = e.codigo_grupo_empenho\n")
                      .arg(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Código Empenho"));
    // These joins must be appended before the WHERE text. The unified list leaves them out, so it
    // does not depend on the user's cost objects.
    if (!unificado)
        sql += QStringLiteral("  JOIN korvo_ger.empenho_conta ec ON ec.codigo_empenho = e.codigo_empenho\n")
               + QString::fromLatin1(kDoUsuario).arg(QStringLiteral("ec.codigo_objeto_custo"));
    sql += QStringLiteral(" WHERE e.ativo = 1 AND e.tipo_empenho_financeiro = 1 AND g.tipo IN ('D', 'I')\n");
    if (unificado)
        sql += QStringLiteral("   AND EXISTS (SELECT 1 FROM korvo_fis.conta_contabil cc\n"
                              "                WHERE cc.conta = e.codigo_empenho\n"
                              "                  AND (cc.codigo_empresa %1 OR cc.codigo_empresa IN (SELECT fi.codigo_empresa\n"
                              "                       FROM korvo_fis.filial fi WHERE fi.codigo_empresa_filial %1))\n"
                              "                  AND pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0)")
                   .arg(empresa);
    else
        sql += QStringLiteral("   AND ec.codigo_empresa %1").arg(empresa);
    return sql;
}

// The active cost objects of the user a line may take. By the account (unified, value 1): all of
// them, or only those linked to the commitment's account when it has several; otherwise those that
// the company's commitment may be charged to.
QString sqlObjetos(bool pelaConta, bool soDaConta, const Fonte& f)
{
    QString sql = QStringLiteral("SELECT /*PRG #4046*/ o.descricao AS \"Descrição\", o.codigo_objeto_custo AS \"Código\"\n"
                                 "  FROM korvo_ger.objeto_custo o\n")
                  + QString::fromLatin1(kDoUsuario).arg(QStringLiteral("o.codigo_objeto_custo"))
                  + QStringLiteral(" WHERE o.ativo = 1\n");
    // With three objects linked to the account, only those three can appear. With a single link no
    // filter is added here, since verifica_conta_contabil has already written that object into the
    // line when the account uses cost centres. Outside the unified plan the link is tested through
    // empenho_conta instead.
    if (pelaConta && soDaConta)
        sql += QStringLiteral("   AND EXISTS (SELECT 1 FROM korvo_fis.conta_contabil_objeto_custo co\n"
                              "                 JOIN korvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = co.codigo_conta_contabil\n"
                              "                WHERE co.codigo_objeto_custo = o.codigo_objeto_custo\n"
                              "                  AND cc.codigo_conta_contabil %1 AND cc.conta %2)")
                   .arg(f.valor("conta", kConta), f.valor("empenho", kEmpenho));
    else if (!pelaConta)
        sql += QStringLiteral("   AND EXISTS (SELECT 1 FROM korvo_ger.empenho_conta ec\n"
                              "                WHERE ec.codigo_objeto_custo = o.codigo_objeto_custo\n"
                              "                  AND ec.codigo_empenho %1 AND ec.codigo_empresa %2)")
                   .arg(f.valor("empenho", kEmpenho), f.valor("empresa", kEmpresa));
    return sql;
}

// Whether the list has a row whose column holds the code; the list's other values bound by name.
bool naLista(const QString& lista, const QString& coluna, const QVariant& codigo, const NamedValues& valores)
{
    db::Query q;
    // The list becomes a subquery, so its rules apply unchanged and a typed code passes exactly
    // when the list contains it. The column is addressed by its alias, which has accents and may
    // have a space, hence the quoting.
    q.setSQL(QStringLiteral("SELECT count(*) FROM (\n") + lista + QStringLiteral("\n) l WHERE l.") + ColumnSearch::quoted(coluna)
             + QStringLiteral(" = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).setValue(codigo);
    // Callers may pass more values than the list uses: :conta, for example, appears only when the
    // objects are limited to the account. FindParam lets the surplus ones be skipped.
    for (const auto& [nome, valor] : valores)
        if (db::Param* p = q.FindParam(nome))
            p->setValue(valor);
    q.Open();
    return q.FieldAt(0).AsInteger() > 0;
}

// Null, empty and blank text count as empty; a code of 0 does not.
bool vazio(const db::DataField& f)
{
    return f.IsNull() || f.AsString().trimmed().isEmpty();
}

db::DBEdit* campoDe(db::DataSource* src, const char* campo, QWidget* parent, const QString& nome, int largura)
{
    auto* e = new db::DBEdit(src, QString::fromLatin1(campo), parent);
    e->setObjectName(nome);
    e->setFixedWidth(largura);
    return e;
}

// Shows a description column of the line itself. Nothing is looked up here: the text follows what
// the exit handlers write into that column.
db::DBText* textoDe(db::DataSource* src, const char* campo, QWidget* parent, const QString& nome)
{
    auto* t = new db::DBText(src, QString::fromLatin1(campo), parent);
    t->setObjectName(nome);
    t->setMinimumWidth(260);
    t->setFrameShape(QFrame::StyledPanel);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}

// A code field, its search button and its description in one row.
QWidget* linhaCodigo(QWidget* parent, QWidget* campo, QToolButton* botao, QWidget* descricao)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The controls were created under another parent, so they are moved into the row widget first.
    // The description takes the spare width, while the code and the button keep theirs.
    for (QWidget* c : {campo, static_cast<QWidget*>(botao), descricao}) {
        c->setParent(w);
        h->addWidget(c, c == descricao ? 1 : 0);
    }
    return w;
}

} // namespace

// Builds the window once. What depends on the line or the configuration, such as locks, captions
// and the history panel, is set again by FormShow at each showing.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(AbaDistribuicao& a, QWidget* parent)
    : TF_DetailGrid2(parent), aba(a)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
    setWindowTitle(QStringLiteral("Distribuição Financeira"));
    resize(640, 400);
    // Finds the account whose number equals the commitment's code, for the title's company or its
    // head company; the ordering prefers the company's own account and LIMIT 1 keeps one row. The
    // lateral part counts the cost objects linked to that account. The object's code and
    // description come back only when the count is exactly 1; with 0 or several they are null.
    Q_ContaContabil.setSQL(QStringLiteral(
        "SELECT /*PRG #4046*/ e.codigo_empenho, coalesce(cc.possui_centro_custo, 0) AS possui_centro_custo,\n"
        "       u.quantos AS possui_objeto_custo, CASE WHEN u.quantos = 1 THEN u.objeto END AS codigo_objeto_custo,\n"
        "       cc.codigo_conta_contabil, cc.conta, o.descricao\n"
        "  FROM korvo_ger.empenho e\n"
        "  JOIN korvo_fis.conta_contabil cc ON cc.conta = e.codigo_empenho\n"
        "   AND (cc.codigo_empresa = :codigo_empresa\n"
        "        OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM korvo_fis.filial f WHERE f.codigo_empresa_filial = :codigo_empresa))\n"
        "  CROSS JOIN LATERAL (SELECT count(*) AS quantos, min(co.codigo_objeto_custo) AS objeto\n"
        "                        FROM korvo_fis.conta_contabil_objeto_custo co\n"
        "                       WHERE co.codigo_conta_contabil = cc.codigo_conta_contabil) u\n"
        "  LEFT JOIN korvo_ger.objeto_custo o ON o.codigo_objeto_custo = u.objeto AND u.quantos = 1\n"
        " WHERE e.codigo_empenho = :codigo_empenho\n"
        " ORDER BY (cc.codigo_empresa = :codigo_empresa) DESC, cc.codigo_conta_contabil\n"
        " LIMIT 1"));

    db::DataSource* src = &aba.DS_Custo_Titulo_Pagar;
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);

    auto* topo = new QGridLayout;
    DBEdit1 = campoDe(src, "VALOR", client, QStringLiteral("DBEdit1"), 120);
    // The two totals are plain labels because they belong to the whole distribution and not to a
    // column of this line; mostraTotais sets their text.
    Label_Distribuido = new QLabel(client);
    Label_Distribuido->setObjectName(QStringLiteral("Label_Distribuido"));
    Label_ADistribuir = new QLabel(client);
    Label_ADistribuir->setObjectName(QStringLiteral("Label_ADistribuir"));
    for (QLabel* l : {Label_Distribuido, Label_ADistribuir}) {
        l->setMinimumWidth(110);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
    }
    topo->addWidget(Rotulo(QStringLiteral("Distribuído"), client), 0, 0);
    topo->addWidget(Label_Distribuido, 0, 1);
    topo->addWidget(Rotulo(QStringLiteral("A Distribuir"), client), 0, 2);
    topo->addWidget(Label_ADistribuir, 0, 3);
    topo->addWidget(Rotulo(QStringLiteral("Valor"), client, DBEdit1), 1, 0);
    topo->addWidget(DBEdit1, 1, 1);
    topo->setColumnStretch(4, 1);
    box->addLayout(topo);

    GroupBox_Destino = new QGroupBox(QStringLiteral("Destino"), client);
    GroupBox_Destino->setObjectName(QStringLiteral("GroupBox_Destino"));
    auto* g = new QGridLayout(GroupBox_Destino);
    DBEdit3 = campoDe(src, "CODIGO_EMPENHO", GroupBox_Destino, QStringLiteral("DBEdit3"), 90);
    b_empenho = BotaoPesquisa(GroupBox_Destino, QStringLiteral("b_empenho"), DBEdit3, true);
    DBText_Empenho = textoDe(src, "DESCRICAO_EMPENHO", GroupBox_Destino, QStringLiteral("DBText_Empenho"));
    DBEdit2 = campoDe(src, "CODIGO_OBJETO_CUSTO", GroupBox_Destino, QStringLiteral("DBEdit2"), 90);
    b_objeto = BotaoPesquisa(GroupBox_Destino, QStringLiteral("b_objeto"), DBEdit2);
    DBText_ObjetoCusto = textoDe(src, "DESCRICAO_OBJETO_CUSTO", GroupBox_Destino, QStringLiteral("DBText_ObjetoCusto"));
    L_Conta_Contabil = new QLabel(GroupBox_Destino);
    L_Conta_Contabil->setObjectName(QStringLiteral("L_Conta_Contabil"));
    DBMemo1 = new db::DBMemo(src, QStringLiteral("OBSERVACAO"), GroupBox_Destino);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setFixedHeight(70);
    Label_Empenho = Rotulo(QStringLiteral("Empenho"), GroupBox_Destino, DBEdit3);
    Label_Empenho->setObjectName(QStringLiteral("Label_Empenho"));
    g->addWidget(Label_Empenho, 0, 0);
    g->addWidget(linhaCodigo(GroupBox_Destino, DBEdit3, b_empenho, DBText_Empenho), 0, 1);
    g->addWidget(Rotulo(QStringLiteral("Objeto Custo"), GroupBox_Destino, DBEdit2), 1, 0);
    g->addWidget(linhaCodigo(GroupBox_Destino, DBEdit2, b_objeto, DBText_ObjetoCusto), 1, 1);
    g->addWidget(L_Conta_Contabil, 2, 1);
    g->addWidget(Rotulo(QStringLiteral("Observaçâo"), GroupBox_Destino, DBMemo1), 3, 0, Qt::AlignTop);
    g->addWidget(DBMemo1, 3, 1);

    // The history caption, code, button and description share one panel so that FormShow can hide
    // them together.
    Panel_Historico = new QWidget(GroupBox_Destino);
    Panel_Historico->setObjectName(QStringLiteral("Panel_Historico"));
    auto* hh = new QHBoxLayout(Panel_Historico);
    hh->setContentsMargins(0, 0, 0, 0);
    DBEdit4 = campoDe(src, "CODIGO_HISTORICO", Panel_Historico, QStringLiteral("DBEdit4"), 90);
    btn_historico = BotaoPesquisa(Panel_Historico, QStringLiteral("btn_historico"), DBEdit4);
    DBText_Historico = textoDe(src, "DESCRICAO_HISTORICO", Panel_Historico, QStringLiteral("DBText_Historico"));
    hh->addWidget(Rotulo(QStringLiteral("Histórico Contábil"), Panel_Historico, DBEdit4));
    hh->addWidget(linhaCodigo(Panel_Historico, DBEdit4, btn_historico, DBText_Historico), 1);
    g->addWidget(Panel_Historico, 4, 0, 1, 2);
    g->setColumnStretch(1, 1);
    box->addWidget(GroupBox_Destino, 1);
    alignClient(client);
    FirstTabField = DBEdit1;

    LimitaTexto(DBMemo1, 500);

    bind(b_empenho, &QToolButton::clicked, [this] { b_empenhoClick(); });
    bind(b_objeto, &QToolButton::clicked, [this] { b_objetoClick(); });
    bind(btn_historico, &QToolButton::clicked, [this] { btn_historicoClick(); });
    // These exits are where typed codes are checked and descriptions refreshed. The search buttons
    // call the same methods, so a picked code takes the same path as a typed one.
    setOnExit(DBEdit3, [this](QObject*) { DBEdit3Exit(); });
    setOnExit(DBEdit2, [this](QObject*) { DBEdit2Exit(); });
    setOnExit(DBEdit4, [this](QObject*) { DBEdit4Exit(); });
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() = default;

// ---- helpers -------------------------------------------------------------------------------------

db::DataSet& TF_Titulo_Pagar_Detalhe_Custo::linha()
{
    return aba.Q_Custo_Titulo_Pagar;
}

db::DataField& TF_Titulo_Pagar_Detalhe_Custo::campo(const char* nome)
{
    return linha().FieldByName(QString::fromLatin1(nome));
}

// The company comes from the title, not from the line, so every list and account lookup here
// follows the title's current company.
QVariant TF_Titulo_Pagar_Detalhe_Custo::empresa()
{
    return aba.campoTitulo("CODIGO_EMPRESA").Value();
}

// Lines with this origin keep their commitment and cost object locked; FormShow and
// verifica_conta_contabil both rely on this test.
bool TF_Titulo_Pagar_Detalhe_Custo::origemA()
{
    return campo("ORIGEM").AsString() == QLatin1String("A");
}

// Puts the line into edit when needed, since a search can be used while the line is merely being
// shown. The dataset must be active.
void TF_Titulo_Pagar_Detalhe_Custo::escreve(const char* coluna, const QVariant& valor)
{
    db::DataSet& l = linha();
    if (!l.editing())
        l.Edit();
    campo(coluna).setValue(valor);
}

// Returns 0 also when the query is closed or found no account. verifica_conta_contabil therefore
// treats a commitment without an account like an account without cost centres, and clears the cost
// object.
qlonglong TF_Titulo_Pagar_Detalhe_Custo::possuiCentroCusto() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? Q_ContaContabil.FieldByName(QStringLiteral("possui_centro_custo")).AsInteger()
               : 0;
}

// The number of cost objects linked to the account, not a yes/no flag: 1 means the object is
// determined, above 1 means the list is narrowed to the linked ones. It is 0 while no account is
// loaded.
qlonglong TF_Titulo_Pagar_Detalhe_Custo::possuiObjetoCusto() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? Q_ContaContabil.FieldByName(QStringLiteral("possui_objeto_custo")).AsInteger()
               : 0;
}

// Null while no account is loaded; b_objetoClick replaces that with 0 before handing it to the
// search.
QVariant TF_Titulo_Pagar_Detalhe_Custo::codigoContaContabil() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? Q_ContaContabil.FieldByName(QStringLiteral("codigo_conta_contabil")).variant()
               : QVariant();
}

// The texts arrive ready from the caller; nothing is calculated or formatted here.
void TF_Titulo_Pagar_Detalhe_Custo::mostraTotais(const QString& distribuido, const QString& aDistribuir)
{
    Label_Distribuido->setText(distribuido);
    Label_ADistribuir->setText(aDistribuir);
}

// ---- showing and closing -------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::FormShow()
{
    // 1.
    TF_DetailGrid2::FormShow();
    // Set after the base's FormShow so that these states are the ones that remain for this window,
    // whatever the base chose.
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    B_Novo->setEnabled(true);
    // 2.
    plano_contas_unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    db::DataSet& l = linha();
    if (!l.Active())
        return;
    // 3.
    const bool livre = !origemA();
    // A line of origin A gets both code fields and their buttons disabled. This has to come before
    // the cost object is checked below, because DBEdit2Exit takes a different path for a disabled
    // field: it then only fills the account label.
    for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(DBEdit2)}) {
        w->setEnabled(livre);
        if (livre)
            HabilitaEdicaoControle(w, true);
    }
    b_empenho->setEnabled(livre);
    b_objeto->setEnabled(livre);
    // 4. A stored cost object that no longer passes is said at once; the showing goes on.
    if (l.State() == db::DataSetState::Insert) {
        // A new line has no account to show yet, and the label could still hold the one from the
        // previous showing.
        L_Conta_Contabil->clear();
    } else {
        // DBEdit2Exit ends a refusal with Abort, which would otherwise cut off the remaining
        // steps. With an empty cost object it returns before loading the account, so the next step
        // loads it for a line in edit under the unified plan and sets the field's lock
        // accordingly.
        try {
            DBEdit2Exit();
        } catch (const Abort&) {
        }
    }
    // 5.
    if (l.State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(campo("CODIGO_EMPENHO").Value());
    // 6.
    const bool unificado = plano_contas_unificado == 1;
    Label_Empenho->setText(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // In the unified plan the commitment's code is itself the account number, so a separate
    // account label would add nothing.
    L_Conta_Contabil->setVisible(!unificado);
    // 7.
    db::Query h;
    // The panel appears only when the parameter row exists and holds 1; a missing row or another
    // value hides it.
    h.Add(QStringLiteral("SELECT /*PRG #6101*/ p.valor_n FROM korvo_fis.parametro_contabil p WHERE p.nome = :nome"));
    h.ParamByName(QStringLiteral("nome")).setAsString(QStringLiteral("p$_visualiza_historico_titulo_pagar"));
    h.Open();
    Panel_Historico->setVisible(!h.IsEmpty() && h.FieldAt(0).AsInteger() == 1);
}

// UpdateRecord runs first so that the test below reads the row after it. An empty commitment puts
// the focus back on its field and aborts before the base handler is reached, so such a line is not
// saved from here.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick()
{
    db::DataSet& l = linha();
    if (l.editing())
        l.UpdateRecord();
    if (l.Active() && vazio(campo("CODIGO_EMPENHO"))) {
        dialogs().information(QStringLiteral("Cadastre um empenho válido!"));
        VoltaFoco(DBEdit3);
        throw Abort();
    }
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe_Custo::FormClose(CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Action);
    // The base may refuse the close by setting None. The tab's totals are reopened only when the
    // window really goes, as the line's amount may have changed.
    if (Action != CloseAction::None)
        aba.reabreTotais();
}

// ---- the account ---------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const QVariant& codigo_empenho)
{
    // Closed before the parameters change so that Open runs the query again for the new commitment
    // and company.
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName(QStringLiteral("codigo_empenho")).setValue(codigo_empenho);
    Q_ContaContabil.ParamByName(QStringLiteral("codigo_empresa")).setValue(empresa());
    Q_ContaContabil.Open();
    db::DataSet& l = linha();
    if (!l.editing())
        l.Edit();
    const qlonglong centro = possuiCentroCusto();
    if (centro == 1 && possuiObjetoCusto() == 1) {
        // Code and description are written together, so the line does not show one object's code
        // beside another's description.
        campo("CODIGO_OBJETO_CUSTO").setValue(Q_ContaContabil.FieldByName(QStringLiteral("codigo_objeto_custo")).variant());
        campo("DESCRICAO_OBJETO_CUSTO").setValue(Q_ContaContabil.FieldByName(QStringLiteral("descricao")).variant());
        b_objeto->setEnabled(false);
        HabilitaEdicaoControle(DBEdit2, false);
        return;
    }
    if (centro != 0) {
        // A line of origin A stays locked even when its account would leave the choice open.
        if (!origemA()) {
            b_objeto->setEnabled(true);
            HabilitaEdicaoControle(DBEdit2, true);
        }
        return;
    }
    campo("CODIGO_OBJETO_CUSTO").Clear();
    campo("DESCRICAO_OBJETO_CUSTO").Clear();
    b_objeto->setEnabled(false);
    HabilitaEdicaoControle(DBEdit2, false);
}

// ---- the commitment ------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick()
{
    VoltaFoco(DBEdit3);
    // The search's SQL reads the company from the in-list under this key, so the entry is made
    // before the dialog opens and held as a local until the handler ends.
    ClausulaIn comEmpresa(kEmpresa, empresa());
    const QVariant escolhido =
        PesquisaGlobal2().Open(sqlEmpenhos(plano_contas_unificado != 0, Fonte{true}), 2, 1, 1, pgWordSearch);
    // A null result means nothing was picked; the line is left as it was, without being put into
    // edit.
    if (escolhido.isNull())
        return;
    escreve("CODIGO_EMPENHO", escolhido);
    DBEdit3Exit();
}

// Tells whether the commitment search would offer this code. The column name must be the alias
// sqlEmpenhos gives in the same mode. Any nonzero setting selects the account form of the list,
// while the account lookup itself runs only for the value 1.
bool TF_Titulo_Pagar_Detalhe_Custo::empenhoOferecido(const QVariant& codigo)
{
    const bool unificado = plano_contas_unificado != 0;
    return naLista(sqlEmpenhos(unificado, Fonte{false}),
                   unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Código Empenho"), codigo,
                   {{QStringLiteral("empresa"), empresa()}});
}

// Skipped while the focus is being put back, for a disabled field and for an empty code;
// B_GravaClick catches the empty one. Under the unified plan the account is loaded first, then the
// code is checked, and an accepted code gets its description. The text includes the code:
// commitment 12 named Aluguel is stored as "(12) Aluguel".
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit()
{
    if (RetomandoFoco() || !DBEdit3->isEnabled() || !linha().Active() || vazio(campo("CODIGO_EMPENHO")))
        return;
    const QVariant empenho = campo("CODIGO_EMPENHO").Value();
    // 1.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho);
    // 2., 3.
    if (!empenhoOferecido(empenho)) {
        dialogs().warning(plano_contas_unificado != 0
                              ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar "
                                               "marcada como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!")
                              : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode "
                                               "não estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"));
        // The focus goes back to the field before Abort, which stops whatever action made the user
        // leave it.
        VoltaFoco(DBEdit3);
        throw Abort();
    }
    // 4.
    escreve("DESCRICAO_EMPENHO", BuscaValor(QStringLiteral("KORVO_GER.Empenho"),
                                            QStringLiteral("'(' || trim(codigo_empenho::text) || ') ' || trim(descricao)"),
                                            QStringLiteral("Codigo_Empenho"), empenho));
}

// ---- the cost object -----------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick()
{
    VoltaFoco(DBEdit2);
    const bool pelaConta = plano_contas_unificado == 1;
    const QVariant empenho = campo("CODIGO_EMPENHO").Value();
    // Reloads the account for the commitment now in the line, because the link count and account
    // code used below come from that query.
    if (pelaConta)
        verifica_conta_contabil(empenho);
    ClausulaIn comEmpresa(kEmpresa, empresa());
    // Without a commitment or an account the in-list is given 0 instead of null. The typed-code
    // check differs: it binds the null itself, and a comparison with null matches no row.
    ClausulaIn comEmpenho(kEmpenho, empenho.isNull() ? QVariant(0) : empenho);
    ClausulaIn comConta(kConta, codigoContaContabil().isNull() ? QVariant(0) : codigoContaContabil());
    const QVariant escolhido =
        PesquisaGlobal2().Open(sqlObjetos(pelaConta, possuiObjetoCusto() > 1, Fonte{true}), 2, 1, 1, pgWordSearch);
    if (escolhido.isNull())
        return;
    escreve("CODIGO_OBJETO_CUSTO", escolhido);
    DBEdit2Exit();
}

// Tells whether the cost-object search would offer this code. Under the unified plan it reads the
// link count and account from Q_ContaContabil, so verifica_conta_contabil must have run for the
// current commitment; with an older row the code would be judged against another account.
bool TF_Titulo_Pagar_Detalhe_Custo::objetoOferecido(const QVariant& codigo)
{
    return naLista(sqlObjetos(plano_contas_unificado == 1, possuiObjetoCusto() > 1, Fonte{false}), QStringLiteral("Código"),
                   codigo,
                   {{QStringLiteral("empresa"), empresa()},
                    {QStringLiteral("empenho"), campo("CODIGO_EMPENHO").Value()},
                    {QStringLiteral("conta"), codigoContaContabil()}});
}

// L_Conta_Contabil: the account the commitment posts to for the company and the cost object.
void TF_Titulo_Pagar_Detalhe_Custo::rotuloConta(bool soComVinculo)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4046*/ cc.conta || ' - ' || cc.descricao"));
    q.Add(QStringLiteral("  FROM korvo_fis.conta_contabil cc"));
    q.Add(QStringLiteral(" WHERE cc.conta = korvo_fin.procura_conta_empenho(:empenho, :empresa, :objeto)"));
    // Used for a disabled cost object, which has not gone through objetoOferecido: the label is
    // then filled only if the commitment, company and object are actually linked. After an
    // accepted code this test is left out.
    if (soComVinculo)
        q.Add(QStringLiteral("   AND EXISTS (SELECT 1 FROM korvo_ger.empenho_conta ec WHERE ec.codigo_empenho = :empenho"
                             " AND ec.codigo_empresa = :empresa AND ec.codigo_objeto_custo = :objeto)"));
    q.Add(QStringLiteral(" ORDER BY (cc.codigo_empresa = :empresa) DESC, cc.codigo_conta_contabil LIMIT 1"));
    q.ParamByName(QStringLiteral("empenho")).setValue(campo("CODIGO_EMPENHO").Value());
    q.ParamByName(QStringLiteral("empresa")).setValue(empresa());
    q.ParamByName(QStringLiteral("objeto")).setValue(campo("CODIGO_OBJETO_CUSTO").Value());
    q.Open();
    // With no matching account the label is emptied, so it cannot keep the account of an earlier
    // choice.
    L_Conta_Contabil->setText(q.IsEmpty() ? QString() : q.FieldAt(0).AsString());
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit()
{
    if (RetomandoFoco() || !linha().Active())
        return;
    // 3.
    if (!DBEdit2->isEnabled()) {
        // A locked object is not checked or refused, since the user could not correct it; only the
        // account label is brought up to date.
        rotuloConta(true);
        return;
    }
    // 2.
    if (vazio(campo("CODIGO_OBJETO_CUSTO")))
        return;
    // 1a.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(campo("CODIGO_EMPENHO").Value());
    // Read after the account lookup, which may have changed it. If the user types 7 and the
    // account's only object is 35, the line now holds 35 and that is what gets checked. If the
    // account uses no cost centres, the value is now null and there is nothing left to check.
    const QVariant objeto = campo("CODIGO_OBJETO_CUSTO").Value();
    if (objeto.isNull())
        return;
    // 1b, 1c.
    if (!objetoOferecido(objeto)) {
        dialogs().warning(plano_contas_unificado != 0
                              ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, "
                                               "pode não estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de "
                                               "Conta Contábil!")
                              : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, "
                                               "pode não estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!"));
        // As with the commitment, focus returns first and Abort then stops the caller. FormShow is
        // the one caller here that catches it.
        VoltaFoco(DBEdit2);
        throw Abort();
    }
    // 1d.
    escreve("DESCRICAO_OBJETO_CUSTO", BuscaValor(QStringLiteral("KORVO_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("CODIGO_OBJETO_CUSTO"), objeto));
    // 1e.
    rotuloConta(false);
}

// ---- the history ---------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick()
{
    VoltaFoco(DBEdit4);
    // This list has the code in its first column, so the positions passed are 1, 2, where the
    // other searches, with the description first, pass 2, 1. The list is not limited by company or
    // user.
    const QVariant escolhido = PesquisaGlobal2().Open(
        QStringLiteral("SELECT /*PRG #6101*/ h.codigo_historico AS \"Código\", h.descricao AS \"Descrição\"\n"
                       "  FROM korvo_fis.historico h ORDER BY h.descricao"),
        1, 2, 1, pgWordSearch);
    if (escolhido.isNull())
        return;
    escreve("CODIGO_HISTORICO", escolhido);
    // The line keeps both the history's code and its internal ID, so a pick writes the two
    // together before the description is refreshed.
    escreve("ID_HISTORICO", BuscaValor(QStringLiteral("KORVO_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                                       QStringLiteral("CODIGO_HISTORICO"), escolhido));
    DBEdit4Exit();
}

// Refreshes the description only: an empty code clears it and no code is refused. Unlike the other
// exits it does not put the line into edit, so leaving the field of a line that is merely shown
// changes nothing.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit()
{
    if (RetomandoFoco() || !linha().Active() || !linha().editing())
        return;
    const db::DataField& codigo = campo("CODIGO_HISTORICO");
    campo("DESCRICAO_HISTORICO")
        .setValue(vazio(codigo) ? QVariant()
                                : BuscaValor(QStringLiteral("KORVO_FIS.HISTORICO"), QStringLiteral("DESCRICAO"),
                                             QStringLiteral("CODIGO_HISTORICO"), codigo.Value()));
}

} // namespace korvo::payables
