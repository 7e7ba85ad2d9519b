/*
 * Builds the cheque printing window and its dialogs on top of a temporary work table that holds
 * the cheques waiting for paper. Choosing bank, agency and account sets seq_conta, and from then
 * on the grid, the total and the print run read the rows of that account whose imprime is 1.
 * Before each display the rows are reconciled with the ledger, because other sessions change it
 * meanwhile. A print run takes its cheques once, prints faces if asked, numbers the rows, offers
 * backs, copies and the issued list, and then clears their imprime flag. The add dialog sets that
 * flag again or inserts new rows.
 */
#include "settlement/cheques/impressao_cheque.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "forms/preview.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "forms/preview.h"
#include "platform/print/escpoutput.h"
#include "settlement/cheques/numero_cheque.h"
#include "settlement/cheques/recibo_cheque.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

namespace korvo::settlement {

using payables::RetomandoFoco;
using payables::VoltaFoco;

namespace {

// A row of the list that is still the cheque the ledger holds (m the movement, w the row): an own
// cheque of the row's account, its payment not reversed, with the number it was listed with.
const QString kChequeDaLista = QStringLiteral(
    "m.sequencial_movimento_bancario = w.sequencial_movimento_bancario AND m.codigo_especie_movimento = 'CHE'"
    " AND m.sequencial_conta_corrente = w.sequencial_conta_corrente AND btrim(m.documento) = btrim(w.documento)"
    " AND NOT korvo_fin.cheque_estornado(m.sequencial_movimento_bancario)");

QString mensagemChequeIndisponivel(qlonglong movimento)
{
    return QStringLiteral("O cheque do movimento %1 não pode mais ser impresso: o seu pagamento foi cancelado ou estornado.").arg(movimento);
}

// The work tables alive in this process, by connection: a second window on the same connection
// takes a name of its own.
std::set<std::pair<const db::Database*, QString>>& tabelasEmUso()
{
    // The key is the connection's address plus the name, so two connections may both hold
    // "work_cheque": temporary tables are private to a session. Within one connection the name
    // must be unique, or a second window would drop and rebuild the table the first one is
    // showing.
    static std::set<std::pair<const db::Database*, QString>> t;
    return t;
}

// Finds the first name not in use on this connection and reserves it before returning. The first
// window gets work_cheque, a second work_cheque_2, a third work_cheque_3; once the first closes,
// its name is taken again by the next window. Whoever calls this must erase the entry later, which
// the destructor does, and the constructor when creating the table fails.
QString nomeLivre(const db::Database& db)
{
    auto& emUso = tabelasEmUso();
    QString nome = QStringLiteral("work_cheque");
    for (int n = 2; emUso.count({&db, nome}); ++n)
        nome = QStringLiteral("work_cheque_%1").arg(n);
    emUso.insert({&db, nome});
    return nome;
}

// Drops a work table of the session's temporary schema, quietly when there is none.
QString dropTabela(const QString& tabela)
{
    // The test and the drop travel as one DO block, so a missing table raises no error; inside a
    // transaction an error would abort everything done so far. The pg_temp prefix keeps the drop
    // away from a permanent table that happens to have the same name.
    return QStringLiteral("DO $$ BEGIN IF to_regclass('pg_temp.%1') IS NOT NULL THEN DROP TABLE pg_temp.%1; END IF; END $$").arg(tabela);
}

// The minimum of 0 is significant: the exit handlers read 0 in the bank and account fields as
// "nothing chosen", and 0 in the initial number as "propose one".
QSpinBox* numero(QWidget* parent, const QString& nome, int maximo)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(nome);
    s->setRange(0, maximo);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    s->setMinimumWidth(90);
    return s;
}

QLineEdit* somenteLeitura(QWidget* parent, const QString& nome)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(260);
    return e;
}

QToolButton* pesquisa(QWidget* parent, const QString& nome, QWidget* campo)
{
    QToolButton* b = payables::BotaoPesquisa(parent, nome, campo);
    b->setToolTip(QStringLiteral("Pesquisa Número das Contas"));
    return b;
}

// The global search on the field: the first column of the row chosen, or null.
QVariant pesquisaGlobal(QWidget* campo, const QString& sql, const NamedValues& parametros)
{
    campo->setFocus();
    TF_PesquisaGlobal& p = payables::PesquisaGlobal();
    // The search window is one shared object, so the previous caller's query is closed and its
    // text cleared before the new one goes in. The order matters: the parameters exist only once
    // the SQL is set. The :wordsearch parameter of the callers' queries is not bound here.
    p.Query.Close();
    p.Query.SQL().clear();
    p.Query.Add(sql);
    for (const auto& [nome, valor] : parametros)
        p.Query.ParamByName(nome).setValue(valor);
    p.ResultField = 1;
    p.WordSearch = true;
    return p.Open();
}

// Returns the view and hands the model back through modelo, because the add dialog replaces the
// columns afterwards. The row order must stay that of the dataset: the selection methods match
// grid row i to dataset row i, and a print run takes the first rows in that same order, so a sort
// by title would show the clerk a different order from the printed one.
QTableView* grade(QWidget* parent, const QString& nome, db::DataSource* src, db::GridModel** modelo)
{
    auto* v = new QTableView(parent);
    v->setObjectName(nome);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    auto* m = new db::GridModel(src, v);
    m->setColumns({payables::Coluna("DOCUMENTO", QStringLiteral("Documento"), 90), payables::Coluna("NOMINAL", QString(), 300),
                   payables::Coluna("VALOR", QString(), 110)});
    m->attach(v);
    // A click on a column title keeps the list's order.
    m->onTitleClick = [](const db::GridColumn&) {};
    *modelo = m;
    return v;
}

// The list's fields as the grid and the dialogs show them.
void rotulaCampos(db::DataSet& ds)
{
    // A field that the dataset lacks is passed over, so one function serves the list and both
    // queries of the add dialog. A width of 0 leaves the field's own width alone, as for VALOR. It
    // is hooked to AfterOpen and so runs again at each opening.
    auto rotula = [&ds](const char* campo, const QString& rotulo, int largura) {
        if (db::DataField* f = ds.FindField(QString::fromLatin1(campo))) {
            f->DisplayLabel = rotulo;
            if (largura)
                f->DisplayWidth = largura;
        }
    };
    rotula("DOCUMENTO", QStringLiteral("Nº"), 10);
    rotula("NOMINAL", QStringLiteral("Nominal"), 40);
    rotula("VALOR", QStringLiteral("Valor"), 0);
    if (db::DataField* v = ds.FindField(QStringLiteral("VALOR")))
        v->DisplayFormat = QStringLiteral("###,###,##0.00");
}

// Reads row linha by index through a const dataset, so Lista can walk all rows while the grid's
// current record stays where the clerk left it.
ChequeLista chequeDe(const db::DataSet& ds, int linha)
{
    auto valor = [&](const char* campo) { return ds.valueAt(linha, ds.FieldIndex(QString::fromLatin1(campo))); };
    ChequeLista c;
    c.Movimento = valor("SEQUENCIAL_MOVIMENTO_BANCARIO").toLongLong();
    c.Documento = valor("DOCUMENTO").toString();
    c.Nominal = valor("NOMINAL").toString();
    c.Valor = valor("VALOR").toDouble();
    c.Data = valor("DATA").toDateTime();
    return c;
}

// Keeps the order of the cheques, which is the order they are printed in.
QList<qlonglong> movimentosDe(const std::vector<ChequeLista>& cheques)
{
    QList<qlonglong> r;
    for (const ChequeLista& c : cheques)
        r << c.Movimento;
    return r;
}

int inteiro(const db::Query& q, const char* campo)
{
    return int(q.FieldByName(QString::fromLatin1(campo)).AsInteger());
}

} // namespace

// The first character decides the kind of destination: "/dev/usb/lp0" is opened as a device, while
// a value such as "matricial" is the name of a print queue. A variable that is unset or holds only
// blanks returns false and leaves Destino as it was, and the constructor then keeps the output
// RDprint1 already has.
bool ImpressoraBrutaConfigurada(print::DestinoBruto& Destino)
{
    const QString valor = qEnvironmentVariable("KORVO_IMPRESSORA_MATRICIAL").trimmed();
    if (valor.isEmpty())
        return false;
    Destino.Fila = !valor.startsWith(QLatin1Char('/'));
    Destino.Destino = valor;
    return true;
}

// ---- the window ------------------------------------------------------------------------------

TF_Impressao_Cheque_Verosta::TF_Impressao_Cheque_Verosta(QWidget* parent, db::Database& database)
    : TF_Single_Form(parent), Database(database), TB_Work_Cheque(database), Upd_Work_Cheque(database), Q_Total(database)
{
    setObjectName(QStringLiteral("F_Impressao_Cheque_Verosta"));
    setWindowTitle(QStringLiteral("Impressão dos Cheques"));
    resize(760, 560);
    Extenso1.SetCurrency({QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"), QStringLiteral("centavos")});
    if (ImpressoraBrutaConfigurada(ImpressoraCopia))
        RDprint1.TrocaSaida(ImpressoraCopia.Fila ? print::SaidaEscP::Fila(ImpressoraCopia.Destino)
                                                 : print::SaidaEscP::Dispositivo(ImpressoraCopia.Destino));
    RDprint1.Acentuacao = print::Acentuacao::SemAcento;
    RDprint1.FonteTamanhoPadrao = print::TamanhoFonte::S10cpp;
    RDprint1.Titulo = QStringLiteral("Cheques");

    // The name is reserved before any SQL text is built, since the list, the total, the update and
    // the delete statements below all embed it. They must name the same table that
    // criaTabelaTrabalho creates later in this constructor.
    tabela_ = nomeLivre(Database);
    const QString t = QStringLiteral("pg_temp.") + tabela_;
    TB_Work_Cheque.query().setSQL(
        QStringLiteral("SELECT documento, nominal, valor, sequencial_movimento_bancario, sequencial_conta_corrente, imprime, recibo, data\n"
                       "  FROM %1\n"
                       " WHERE imprime = 1 AND sequencial_conta_corrente = :conta\n"
                       " ORDER BY documento COLLATE \"C\", nominal COLLATE \"C\", sequencial_movimento_bancario")
            .arg(t));
    TB_Work_Cheque.AfterOpen = [](db::DataSet& ds) { rotulaCampos(ds); };
    // The payee is the one column an edit writes back, and it goes to the work table, not to the
    // ledger. A change to another field of the row would not be stored by this statement. The key
    // is taken as the row was read (OLD_).
    Upd_Work_Cheque.ModifySQL = QStringList{
        QStringLiteral("UPDATE %1 SET nominal = :NOMINAL WHERE sequencial_movimento_bancario = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO").arg(t)};
    // Deleting a row takes the cheque off this window's list and leaves the bank movement
    // untouched. With the row gone, the add dialog offers the cheque again and inserts it afresh,
    // with the ledger's payee instead of an edited one.
    Upd_Work_Cheque.DeleteSQL =
        QStringList{QStringLiteral("DELETE FROM %1 WHERE sequencial_movimento_bancario = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO").arg(t)};
    TB_Work_Cheque.UpdateObject = &Upd_Work_Cheque;
    DS_Work_Cheque.setDataSet(&TB_Work_Cheque);
    DS_Work_Cheque.AutoEdit = false;
    // The filter repeats the list's, so the total covers the rows on screen. SUM over no rows
    // yields null, not 0, so an empty list has no total rather than a zero one.
    Q_Total.query().setSQL(
        QStringLiteral("SELECT SUM(valor) AS valor FROM %1 WHERE imprime = 1 AND sequencial_conta_corrente = :conta").arg(t));
    Q_Total.AfterOpen = [](db::DataSet& ds) { ds.FieldByName(QStringLiteral("VALOR")).DisplayFormat = QStringLiteral("###,###,##0.00"); };
    Q_Total.ReadOnly = true;
    DSQ_Total.setDataSet(&Q_Total);

    criaControles();
    // The buttons start disabled because no list is open yet; MostraLista at the end of the
    // constructor enables them through AplicaRegraBotoes if there are rows.
    for (QWidget* b : botoesLista())
        b->setEnabled(false);
    // A constructor that throws never reaches its destructor, so the reserved name has to be given
    // back here. Otherwise it would stay taken on this connection for as long as the process runs.
    try {
        criaTabelaTrabalho();
    } catch (...) {
        tabelasEmUso().erase({&Database, tabela_});
        throw;
    }
    // Created after DS_Work_Cheque is wired to the list, since the dialog's fields bind to that
    // source. It is kept for the life of the window and reused by each click on "&Modifica".
    F_Modifica = new TF_Impressao_Cheque_Modifica_Verosta(*this);
    MostraLista();
}

TF_Impressao_Cheque_Verosta::~TF_Impressao_Cheque_Verosta()
{
    // Deleted by hand and first: its fields are bound to DS_Work_Cheque, a member of this window.
    // Left to the parent's clean-up of its children, the dialog would go only after the members
    // had been destroyed.
    delete F_Modifica;
    F_Modifica = nullptr;
    // Both datasets read the work table, so they are closed before it is dropped.
    TB_Work_Cheque.Close();
    Q_Total.Close();
    // The session drops the table when it ends; a window going while its connection is gone has
    // nothing left to drop.
    try {
        if (Database.connected())
            Database.execRaw(dropTabela(tabela_));
    } catch (...) {
    }
    // The name is released last and also after a failed drop. A later window that gets the same
    // name starts with a drop of its own in criaTabelaTrabalho, so a leftover table does not
    // disturb it.
    tabelasEmUso().erase({&Database, tabela_});
}

void TF_Impressao_Cheque_Verosta::criaTabelaTrabalho()
{
    const QString t = QStringLiteral("pg_temp.") + tabela_;
    // Clears a table left under this name earlier in the session; without it the CREATE below
    // would fail on the existing one.
    Database.execRaw(dropTabela(tabela_));
    // The payee and the number take what the movement holds.
    Database.execRaw(QStringLiteral("CREATE TEMPORARY TABLE %1 (\n"
                                    "  documento                      varchar(30) NOT NULL,\n"
                                    "  nominal                        varchar(100),\n"
                                    "  valor                          numeric(15,2),\n"
                                    "  imprime                        numeric(1),\n"
                                    "  recibo                         numeric(1),\n"
                                    "  sequencial_movimento_bancario  numeric NOT NULL PRIMARY KEY,\n"
                                    "  sequencial_conta_corrente      numeric NOT NULL,\n"
                                    "  data                           timestamp(0))")
                         .arg(tabela_));
    Database.execRaw(QStringLiteral("CREATE INDEX ak_%1_documento ON %2 (documento)").arg(tabela_, t));
    db::Query q(Database);
    // A document of "-" marks a cheque that has no number yet. The unnumbered cheques of all
    // accounts are loaded at once, and the queries then filter by account, so changing the account
    // does not refill the table. Cheques entered in the ledger after this point do not appear by
    // themselves, because sincronizaLista only removes and updates rows; they come in through the
    // add dialog.
    q.setSQL(QStringLiteral(
                 "INSERT INTO %1 (sequencial_movimento_bancario, sequencial_conta_corrente, documento, nominal, valor, imprime, recibo, data)\n"
                 "SELECT m.sequencial_movimento_bancario, m.sequencial_conta_corrente, m.documento, m.nominal, m.valor, 1,\n"
                 "       m.imprime_recibo, m.data\n"
                 "  FROM korvo_fin.movimento_bancario m\n"
                 " WHERE m.codigo_especie_movimento = 'CHE' AND m.documento = '-' AND m.sequencial_conta_corrente IS NOT NULL\n"
                 "   AND NOT korvo_fin.cheque_estornado(m.sequencial_movimento_bancario)\n"
                 " ORDER BY m.documento, m.nominal, m.sequencial_movimento_bancario")
                 .arg(t));
    q.ExecSQL();
    // PostgreSQL's autovacuum does not gather statistics for temporary tables, so without this the
    // planner would guess the size of the table it has just filled.
    Database.execRaw(QStringLiteral("ANALYZE ") + t);
}

void TF_Impressao_Cheque_Verosta::criaControles()
{
    B_Print = newSpeedButton(this, QStringLiteral("B_Print"), QStringLiteral("&Cheque"), QStringLiteral("Imprime cheques"), QSize(80, 26));
    b_verso = newSpeedButton(this, QStringLiteral("b_verso"), QStringLiteral("&Verso"), QStringLiteral("Imprime o verso dos cheques"),
                             QSize(80, 26));
    SpeedButton1 = newSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Cóp&ia "),
                                  QStringLiteral("Imprime cópia de cheque"), QSize(80, 26));
    b_relacao = newSpeedButton(this, QStringLiteral("b_relacao"), QStringLiteral("&Relação"),
                               QStringLiteral("Imprime a relação de cheques emitidos"), QSize(80, 26));
    SpeedButton2 = newSpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Reci&bo"), QStringLiteral("Imprime recibo"),
                                  QSize(80, 26));
    B_selecionar = newSpeedButton(this, QStringLiteral("B_selecionar"), QStringLiteral("Selecio&nar Todos"),
                                  QStringLiteral("Seleciona todos os cheques da lista"), QSize(130, 26));
    // The print buttons before the base's "&Sair".
    for (QToolButton* b : {B_Print, b_verso, SpeedButton1, b_relacao, SpeedButton2, B_selecionar})
        ToolBar1->addControl(b);
    ToolBar1->addControl(B_Sair);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);

    auto* conta = new QGroupBox(client);
    conta->setObjectName(QStringLiteral("GroupBox_Conta"));
    auto* g = new QGridLayout(conta);
    g->setContentsMargins(8, 6, 8, 6);
    SpinEdit1 = numero(conta, QStringLiteral("SpinEdit1"), 99999);
    b_conta = pesquisa(conta, QStringLiteral("b_conta"), SpinEdit1);
    Edit2 = somenteLeitura(conta, QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(conta);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(10);
    Edit1->setMinimumWidth(90);
    SpeedButton3 = pesquisa(conta, QStringLiteral("SpeedButton3"), Edit1);
    Edit3 = somenteLeitura(conta, QStringLiteral("Edit3"));
    SpinEdit2 = numero(conta, QStringLiteral("SpinEdit2"), 999999999);
    SpeedButton4 = pesquisa(conta, QStringLiteral("SpeedButton4"), SpinEdit2);
    Edit4 = somenteLeitura(conta, QStringLiteral("Edit4"));
    b_executa = new QToolButton(conta);
    b_executa->setObjectName(QStringLiteral("b_executa"));
    b_executa->setText(QStringLiteral("Executa"));
    b_executa->setToolTip(QStringLiteral("Executa a consulta"));
    const std::pair<QString, std::tuple<QWidget*, QToolButton*, QLineEdit*>> linhas[] = {
        {QStringLiteral("Banco"), {SpinEdit1, b_conta, Edit2}},
        {QStringLiteral("Agência"), {Edit1, SpeedButton3, Edit3}},
        {QStringLiteral("Conta"), {SpinEdit2, SpeedButton4, Edit4}},
    };
    // Each tuple becomes one grid row: label, field, search button and the read-only name. The
    // button "Executa" is then placed in row 2, beside the account, so a change in the order of
    // the tuples moves it away from that field.
    int r = 0;
    for (const auto& [rotulo, w] : linhas) {
        auto* l = new QLabel(rotulo, conta);
        l->setBuddy(std::get<0>(w));
        g->addWidget(l, r, 0);
        g->addWidget(std::get<0>(w), r, 1);
        g->addWidget(std::get<1>(w), r, 2);
        g->addWidget(std::get<2>(w), r, 3);
        ++r;
    }
    g->addWidget(b_executa, 2, 4);
    g->setColumnStretch(3, 1);

    GroupBox_Numeracao = new QGroupBox(QStringLiteral("Numeração de Cheques"), client);
    GroupBox_Numeracao->setObjectName(QStringLiteral("GroupBox_Numeracao"));
    auto* n = new QGridLayout(GroupBox_Numeracao);
    SpinEdit3 = numero(GroupBox_Numeracao, QStringLiteral("SpinEdit3"), 999999999);
    SpinEdit4 = numero(GroupBox_Numeracao, QStringLiteral("SpinEdit4"), 999999999);
    // The wide default makes the range cover the list unless the clerk narrows it: from 101 to
    // 999999 there is room for 999899 cheques. SpinEdit1Exit puts the same value back when the
    // bank field is left.
    SpinEdit4->setValue(999999);
    n->addWidget(new QLabel(QStringLiteral("Inicial"), GroupBox_Numeracao), 0, 0);
    n->addWidget(SpinEdit3, 1, 0);
    n->addWidget(new QLabel(QStringLiteral("Final"), GroupBox_Numeracao), 0, 1);
    n->addWidget(SpinEdit4, 1, 1);

    auto* topo = new QHBoxLayout;
    topo->addWidget(conta, 1);
    topo->addWidget(GroupBox_Numeracao);
    box->addLayout(topo);

    DBGrid1 = grade(client, QStringLiteral("DBGrid1"), &DS_Work_Cheque, &GridModel1);
    // Several rows may be selected, which the receipts rely on. For printing the selection is only
    // a display: B_PrintClick overwrites it with the cheques of its range.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    box->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    b_adiciona = payables::BotaoLista(client, QStringLiteral("b_adiciona"), QStringLiteral("&Adiciona"));
    b_modifica = payables::BotaoLista(client, QStringLiteral("b_modifica"), QStringLiteral("&Modifica"));
    b_exclui = payables::BotaoLista(client, QStringLiteral("b_exclui"), QStringLiteral("&Exclui"));
    rodape->addWidget(b_adiciona);
    rodape->addWidget(b_modifica);
    rodape->addWidget(b_exclui);
    rodape->addStretch(1);
    auto* total = new QLabel(QStringLiteral("Valor Total"), client);
    DBEdit1 = new db::DBEdit(&DSQ_Total, QStringLiteral("VALOR"), client);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    DBEdit1->setAlignment(Qt::AlignRight);
    DBEdit1->setMinimumWidth(130);
    total->setBuddy(DBEdit1);
    rodape->addWidget(total);
    rodape->addWidget(DBEdit1);
    box->addLayout(rodape);
    alignClient(client);
    // The account box and the numbering box side by side need more than the designed width in
    // this font; squeezed, "Executa" would stand over the account's name.
    resize(std::max(width(), client->minimumSizeHint().width()), height());

    // The three handlers depend on each other from left to right: the agency is looked up within
    // the bank in SpinEdit1, and the account within the seq_agencia that Edit1Exit found. The
    // search buttons below end in the same handlers, so typing and searching follow one path.
    setOnExit(SpinEdit1, [this](QObject*) { SpinEdit1Exit(); });
    setOnExit(Edit1, [this](QObject*) { Edit1Exit(); });
    setOnExit(SpinEdit2, [this](QObject*) { SpinEdit2Exit(); });
    bind(b_conta, &QToolButton::clicked, [this] { b_contaClick(); });
    bind(SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    bind(SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    bind(b_executa, &QToolButton::clicked, [this] { b_executaClick(); });
    bind(b_adiciona, &QPushButton::clicked, [this] { b_adicionaClick(); });
    bind(b_modifica, &QPushButton::clicked, [this] { b_modificaClick(); });
    bind(b_exclui, &QPushButton::clicked, [this] { b_excluiClick(); });
    bind(B_selecionar, &QToolButton::clicked, [this] { B_selecionarClick(); });
    bind(B_Print, &QToolButton::clicked, [this] { B_PrintClick(); });
    bind(b_verso, &QToolButton::clicked, [this] { b_versoClick(); });
    bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    bind(b_relacao, &QToolButton::clicked, [this] { b_relacaoClick(); });
    bind(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    // Through the button, so that a double click does only what "&Modifica" may.
    connect(DBGrid1, &QTableView::doubleClicked, b_modifica, &QPushButton::click);
}

void TF_Impressao_Cheque_Verosta::FormShow()
{
    SpinEdit1->setFocus();
}

// These are the buttons that need at least one row. "&Adiciona" is left out on purpose of use: it
// must stay enabled on an empty list, being the way to put a cheque there.
QList<QWidget*> TF_Impressao_Cheque_Verosta::botoesLista() const
{
    return {B_Print, SpeedButton1, b_modifica, b_exclui, SpeedButton2, b_verso, b_relacao, B_selecionar};
}

void TF_Impressao_Cheque_Verosta::AplicaRegraBotoes()
{
    const bool temLinhas = TB_Work_Cheque.Active() && !TB_Work_Cheque.IsEmpty();
    for (QWidget* b : botoesLista())
        b->setEnabled(temLinhas);
}

// Reconciles with the ledger first and reopens afterwards, so the grid and the total see the
// corrected rows. The buttons follow from the reopened list. With no account chosen seq_conta is
// 0, the reconciliation is skipped and both queries filter on 0.
void TF_Impressao_Cheque_Verosta::MostraLista()
{
    sincronizaLista();
    TB_Work_Cheque.Close();
    TB_Work_Cheque.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
    TB_Work_Cheque.Open();
    AplicaRegraBotoes();
    Q_Total.Close();
    Q_Total.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
    Q_Total.Open();
}

void TF_Impressao_Cheque_Verosta::sincronizaLista()
{
    // Only the rows of the chosen account are reconciled, so with none chosen there is nothing to
    // compare; the rows of another account are checked when that account is shown.
    if (seq_conta == 0)
        return;
    // What another clerk did meanwhile: a cheque cancelled, reversed or numbered leaves the list;
    // one whose payments changed shows its amount now.
    db::Query q(Database);
    // A row stays only if the ledger still matches kChequeDaLista, the number included: a row
    // listed as "-" whose movement now carries "1050" was numbered elsewhere and goes. Rows with
    // imprime 0 are not touched, because a run without faces leaves them a number that the ledger
    // does not hold.
    q.setSQL(QStringLiteral("DELETE FROM pg_temp.%1 w\n"
                            " WHERE w.imprime = 1 AND w.sequencial_conta_corrente = :conta\n"
                            "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.movimento_bancario m\n"
                            "                    WHERE %2)")
                 .arg(tabela_, kChequeDaLista));
    q.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
    q.ExecSQL();
    db::Query v(Database);
    // Runs after the delete, so joining on the movement alone is enough. The payee is deliberately
    // absent from the SET list, since it may hold the clerk's edit. IS DISTINCT FROM compares
    // nulls as values and skips the rows that have not changed.
    v.setSQL(QStringLiteral("UPDATE pg_temp.%1 w SET valor = m.valor, data = m.data\n"
                            "  FROM korvo_fin.movimento_bancario m\n"
                            " WHERE m.sequencial_movimento_bancario = w.sequencial_movimento_bancario\n"
                            "   AND w.imprime = 1 AND w.sequencial_conta_corrente = :conta\n"
                            "   AND (w.valor, w.data) IS DISTINCT FROM (m.valor, m.data)")
                 .arg(tabela_));
    v.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
    v.ExecSQL();
}

// ---- the account

void TF_Impressao_Cheque_Verosta::SpinEdit1Exit()
{
    if (RetomandoFoco())
        return;
    // Resetting the initial number to 0 is what makes SpinEdit2Exit propose one for the new
    // account; with a number left over from the previous account, that step would be skipped.
    SpinEdit3->setValue(0);
    SpinEdit4->setValue(999999);
    if (SpinEdit1->value() == 0)
        return;
    db::Query q(Database);
    q.setSQL(QStringLiteral("SELECT nome, codigo_banco, sequencial_conta_corrente FROM korvo_fin.banco WHERE codigo_banco = :banco"));
    q.ParamByName(QStringLiteral("banco")).setAsInteger(SpinEdit1->value());
    q.Open();
    if (q.IsEmpty()) {
        dialogs().error(QStringLiteral("Banco Inexistente !"));
        VoltaFoco(SpinEdit1);
        return;
    }
    Edit2->setText(q.FieldByName(QStringLiteral("nome")).AsString());
    // Another bank: what was chosen of the last one goes.
    Edit1->clear();
    Edit3->clear();
    SpinEdit2->setValue(0);
    Edit4->clear();
    seq_agencia = 0;
    // Remembered before seq_conta is cleared. Without a proposed account SpinEdit2Exit does not
    // run here, so this flag is the only sign that the old account's rows are still on screen and
    // the list must be reloaded.
    const bool trocouConta = seq_conta != 0;
    seq_conta = 0;

    db::Query proposta(Database);
    proposta.setSQL(QStringLiteral("SELECT c.numero_conta, a.codigo_agencia\n"
                                   "  FROM korvo_fin.conta_corrente c\n"
                                   "  JOIN korvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia\n"
                                   " WHERE c.sequencial_conta_corrente = :conta"));
    // A bank can name one of its accounts as the usual one. When it names none the parameter is
    // null, a comparison with null matches no row, and the agency and account stay blank.
    proposta.ParamByName(QStringLiteral("conta")).setValue(q.FieldByName(QStringLiteral("sequencial_conta_corrente")).variant());
    proposta.Open();
    if (!proposta.IsEmpty()) {
        // The agency is resolved before the account, because the account lookup filters on the
        // seq_agencia that Edit1Exit sets. The handlers are called directly, since filling a field
        // from code is not the same as leaving it. The account's digits are capped as a double
        // first: converting a double beyond the int range to int is undefined.
        Edit1->setText(proposta.FieldByName(QStringLiteral("codigo_agencia")).AsString());
        Edit1Exit();
        SpinEdit2->setValue(int(qMin(ValorSomenteDigitos(proposta.FieldByName(QStringLiteral("numero_conta")).AsString()),
                                     double(SpinEdit2->maximum()))));
        SpinEdit2Exit();
    } else if (trocouConta) {
        MostraLista();
    }
}

void TF_Impressao_Cheque_Verosta::Edit1Exit()
{
    if (RetomandoFoco())
        return;
    // Cleared before the lookup, so an empty or unknown agency leaves 0 behind and not the
    // previous agency, whose accounts would otherwise still be found.
    seq_agencia = 0;
    if (Edit1->text().isEmpty())
        return;
    // If a bank has two agencies with the same code, the one with the lowest sequencial_agencia is
    // taken, so the same input gives the same agency each time.
    db::Query q(Database);
    q.setSQL(QStringLiteral("SELECT nome, sequencial_agencia FROM korvo_fin.agencia\n"
                            " WHERE codigo_banco = :banco AND codigo_agencia = :agencia\n"
                            " ORDER BY sequencial_agencia"));
    q.ParamByName(QStringLiteral("banco")).setAsInteger(SpinEdit1->value());
    q.ParamByName(QStringLiteral("agencia")).setAsString(Edit1->text());
    q.Open();
    if (q.IsEmpty()) {
        Edit3->clear();
        dialogs().error(QStringLiteral("Agência Inexistente !"));
        VoltaFoco(Edit1);
        return;
    }
    seq_agencia = inteiro(q, "sequencial_agencia");
    Edit3->setText(q.FieldByName(QStringLiteral("nome")).AsString());
}

void TF_Impressao_Cheque_Verosta::SpinEdit2Exit()
{
    if (RetomandoFoco())
        return;
    // The earlier account is kept for comparison when the handler ends, whichever return is taken.
    // Clearing seq_conta first means that a zero or unknown account counts as a change from the
    // old one and empties the list, while typing the same account again does not reload it.
    const int antes = seq_conta;
    seq_conta = 0;
    struct MostraSeMudou {
        TF_Impressao_Cheque_Verosta& w;
        int antes;
        ~MostraSeMudou()
        {
            // The list on screen is always the chosen account's.
            if (w.seq_conta != antes && !std::uncaught_exceptions())
                w.MostraLista();
        }
    } mostra{*this, antes};
    if (SpinEdit2->value() == 0)
        return;
    // A stored number of "00123-4" is reduced to 00123-4 without its dash, becomes the numeric
    // 1234 and so matches 1234 in the field. NULLIF turns a stored number without any digit into
    // null, because casting an empty text to numeric would fail the whole query.
    db::Query q(Database);
    // The number as the account's digits, as the field holds it.
    q.setSQL(QStringLiteral("SELECT nome, sequencial_conta_corrente FROM korvo_fin.conta_corrente\n"
                            " WHERE sequencial_agencia = :agencia\n"
                            "   AND CAST(NULLIF(regexp_replace(numero_conta, '[^0-9]', '', 'g'), '') AS numeric) = :numero\n"
                            " ORDER BY sequencial_conta_corrente"));
    q.ParamByName(QStringLiteral("agencia")).setAsInteger(seq_agencia);
    q.ParamByName(QStringLiteral("numero")).setAsInteger(SpinEdit2->value());
    q.Open();
    if (q.IsEmpty()) {
        Edit4->clear();
        dialogs().error(QStringLiteral("Conta Inexistente !"));
        VoltaFoco(SpinEdit2);
        return;
    }
    Edit4->setText(q.FieldByName(QStringLiteral("nome")).AsString());
    seq_conta = inteiro(q, "sequencial_conta_corrente");
    // A number already in the field is kept, whether typed by the clerk or proposed earlier; a
    // proposal is made only while it is 0.
    if (SpinEdit3->value() != 0)
        return;
    propoeNumeroInicial();
}

void TF_Impressao_Cheque_Verosta::propoeNumeroInicial()
{
    // One more than the greatest cheque number issued on the account, a cancelled or replaced
    // cheque's too: its leaf is gone. Documents that are not a number take no part.
    db::Query maior(Database);
    maior.setSQL(QStringLiteral("SELECT korvo_fin.proximo_numero_cheque(CAST(:conta AS numeric)) AS proximo"));
    maior.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
    maior.Open();
    const double proximo = maior.FieldByName(QStringLiteral("proximo")).AsFloat();
    // Limited to the field's maximum while still a double, because converting a larger value to
    // int is undefined.
    SpinEdit3->setValue(int(qMin(proximo, double(SpinEdit3->maximum()))));
}

void TF_Impressao_Cheque_Verosta::b_contaClick()
{
    const QVariant v = pesquisaGlobal(SpinEdit1,
                                      QStringLiteral("SELECT codigo_banco AS \"Código\", nome AS \"Nome do Banco\" FROM korvo_fin.banco\n"
                                                     " WHERE upper(nome) LIKE :wordsearch ORDER BY codigo_banco"),
                                      {});
    if (v.isNull())
        return;
    // Setting the value from code does not leave the field, so the exit handler is called
    // explicitly to load the bank's name and its proposed account.
    SpinEdit1->setValue(v.toInt());
    SpinEdit1Exit();
}

void TF_Impressao_Cheque_Verosta::SpeedButton3Click()
{
    const QVariant v = pesquisaGlobal(Edit1,
                                      QStringLiteral("SELECT codigo_agencia AS \"Código\", nome AS \"Nome\" FROM korvo_fin.agencia\n"
                                                     " WHERE codigo_banco = :banco AND upper(nome) LIKE :wordsearch ORDER BY codigo_agencia"),
                                      {{QStringLiteral("banco"), SpinEdit1->value()}});
    if (v.isNull())
        return;
    Edit1->setText(v.toString());
    Edit1Exit();
}

void TF_Impressao_Cheque_Verosta::SpeedButton4Click()
{
    // The search is limited to the agency already resolved and to the current company. With no
    // agency seq_agencia is 0, so the agency has to be chosen first for its accounts to be
    // offered.
    const QVariant v = pesquisaGlobal(
        SpinEdit2,
        QStringLiteral("SELECT numero_conta AS \"Nro. da Conta\", nome AS \"Nome\" FROM korvo_fin.conta_corrente\n"
                       " WHERE sequencial_agencia = :agencia AND codigo_empresa = :empresa AND upper(nome) LIKE :wordsearch\n"
                       " ORDER BY numero_conta"),
        {{QStringLiteral("agencia"), seq_agencia}, {QStringLiteral("empresa"), EmpresaAtual()}});
    if (v.isNull())
        return;
    SpinEdit2->setValue(int(qMin(ValorSomenteDigitos(v.toString()), double(SpinEdit2->maximum()))));
    SpinEdit2Exit();
}

void TF_Impressao_Cheque_Verosta::b_executaClick()
{
    // SpinEdit2Exit reloads the list only if the account changed, so the explicit MostraLista is
    // what lets "Executa" refresh the same account with what other users have done since.
    SpinEdit2Exit();
    MostraLista();
}

// ---- the list

std::vector<ChequeLista> TF_Impressao_Cheque_Verosta::Lista() const
{
    std::vector<ChequeLista> r;
    if (!TB_Work_Cheque.Active())
        return r;
    for (int i = 0; i < TB_Work_Cheque.RecordCount(); ++i)
        r.push_back(chequeDe(TB_Work_Cheque, i));
    return r;
}

// Takes as many cheques as the range has numbers: 101 to 110 gives at most 10, and a final number
// below the initial one gives 0. The ORDER BY must stay the same as the list's, since the cheques
// taken are then the first rows of the grid. In the "C" collation "-" sorts before the digits, so
// unnumbered cheques come ahead of those added back with a number.
std::vector<ChequeLista> TF_Impressao_Cheque_Verosta::IntervaloImpressao() const
{
    const qlonglong quantidade = qMax<qlonglong>(0, qlonglong(SpinEdit4->value()) - SpinEdit3->value() + 1);
    db::Query q(Database);
    q.setSQL(QStringLiteral("SELECT documento, nominal, data, valor, sequencial_movimento_bancario FROM pg_temp.%1\n"
                            " WHERE imprime = 1 AND sequencial_conta_corrente = :conta\n"
                            " ORDER BY documento COLLATE \"C\", nominal COLLATE \"C\", sequencial_movimento_bancario\n"
                            " LIMIT :qtde")
                 .arg(tabela_));
    q.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
    q.ParamByName(QStringLiteral("qtde")).setAsInteger(quantidade);
    q.Open();
    std::vector<ChequeLista> r;
    for (q.First(); !q.Eof(); q.Next()) {
        ChequeLista c;
        c.Movimento = q.FieldByName(QStringLiteral("sequencial_movimento_bancario")).AsInteger();
        c.Documento = q.FieldByName(QStringLiteral("documento")).AsString();
        c.Nominal = q.FieldByName(QStringLiteral("nominal")).AsString();
        c.Valor = q.FieldByName(QStringLiteral("valor")).AsFloat();
        c.Data = q.FieldByName(QStringLiteral("data")).AsDateTime();
        r.push_back(c);
    }
    return r;
}

void TF_Impressao_Cheque_Verosta::selecionaMovimentos(const QList<qlonglong>& Movimentos)
{
    QItemSelectionModel* sel = DBGrid1->selectionModel();
    if (!TB_Work_Cheque.Active() || !sel)
        return;
    const int col = TB_Work_Cheque.FieldIndex(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"));
    // The rows are gathered first and applied in one step that replaces the earlier selection;
    // selecting them one by one with ClearAndSelect would leave just the last. An empty list of
    // movements therefore clears the selection.
    QItemSelection linhas;
    for (int i = 0; i < TB_Work_Cheque.RecordCount(); ++i)
        if (Movimentos.contains(TB_Work_Cheque.valueAt(i, col).toLongLong())) {
            const QModelIndex m = DBGrid1->model()->index(i, 0);
            linhas.select(m, m);
        }
    sel->select(linhas, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Returns the movements in row order, whatever order the clerk clicked them in. A closed list
// yields an empty result, which the receipt button treats as nothing selected.
QList<qlonglong> TF_Impressao_Cheque_Verosta::MovimentosSelecionados() const
{
    QList<qlonglong> r;
    if (!TB_Work_Cheque.Active() || !DBGrid1->selectionModel())
        return r;
    const int col = TB_Work_Cheque.FieldIndex(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"));
    for (int i = 0; i < TB_Work_Cheque.RecordCount(); ++i)
        if (DBGrid1->selectionModel()->isRowSelected(i, QModelIndex()))
            r << TB_Work_Cheque.valueAt(i, col).toLongLong();
    return r;
}

// A movement is in one of three states here: listed with imprime 1 (Existe, nothing changes),
// present with imprime 0 after an earlier run (Reativada), or absent (Inserida). The difference
// between the last two matters because the movement is the table's primary key: inserting over a
// row with imprime 0 would fail.
TF_Impressao_Cheque_Verosta::Adicao TF_Impressao_Cheque_Verosta::AdicionaMovimento(qlonglong Movimento)
{
    const QString t = QStringLiteral("pg_temp.") + tabela_;
    db::Query q(Database);
    q.setSQL(QStringLiteral("SELECT imprime FROM %1 WHERE sequencial_movimento_bancario = :mov").arg(t));
    q.ParamByName(QStringLiteral("mov")).setAsInteger(Movimento);
    q.Open();
    if (!q.IsEmpty() && q.FieldByName(QStringLiteral("imprime")).AsInteger() == 1)
        return Adicao::Existe;
    // Between the dialog's search and its "&OK" another clerk may have cancelled or reversed it.
    db::Query vivo(Database);
    // Only a live cheque of the chosen account may enter. A number is no obstacle: the document is
    // not tested, so a cheque printed before can be put back for another print.
    vivo.setSQL(QStringLiteral("SELECT 1 FROM korvo_fin.movimento_bancario m\n"
                               " WHERE m.sequencial_movimento_bancario = :mov AND m.codigo_especie_movimento = 'CHE'\n"
                               "   AND m.sequencial_conta_corrente = :conta AND NOT korvo_fin.cheque_estornado(m.sequencial_movimento_bancario)"));
    vivo.ParamByName(QStringLiteral("mov")).setAsInteger(Movimento);
    vivo.ParamByName(QStringLiteral("conta")).setAsInteger(seq_conta);
    vivo.Open();
    if (vivo.IsEmpty())
        return Adicao::Indisponivel;
    db::Query w(Database);
    if (!q.IsEmpty()) {
        // The number a run without faces gave it lived in this table only: the cheque comes back as
        // the ledger holds it, its payee as the clerk left it.
        w.setSQL(QStringLiteral("UPDATE %1 w SET imprime = 1, documento = m.documento, valor = m.valor, data = m.data\n"
                                "  FROM korvo_fin.movimento_bancario m\n"
                                " WHERE m.sequencial_movimento_bancario = w.sequencial_movimento_bancario AND w.sequencial_movimento_bancario = :mov")
                     .arg(t));
        w.ParamByName(QStringLiteral("mov")).setAsInteger(Movimento);
        w.ExecSQL();
        return Adicao::Reativada;
    }
    w.setSQL(QStringLiteral(
                 "INSERT INTO %1 (sequencial_movimento_bancario, sequencial_conta_corrente, documento, nominal, valor, imprime, recibo, data)\n"
                 "SELECT sequencial_movimento_bancario, sequencial_conta_corrente, documento, nominal, valor, 1, imprime_recibo, data\n"
                 "  FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = :mov")
                 .arg(t));
    w.ParamByName(QStringLiteral("mov")).setAsInteger(Movimento);
    w.ExecSQL();
    return Adicao::Inserida;
}

void TF_Impressao_Cheque_Verosta::b_adicionaClick()
{
    DBGrid1->setFocus();
    if (!TB_Work_Cheque.Active())
        MostraLista();
    {
        // The inner block ends the dialog's life before the list is rebuilt, so its two queries on
        // the work table are gone by then. MostraLista afterwards also brings the total and the
        // buttons up to date with what was added.
        TF_Impressao_Cheque_Adiciona_Verosta dialogo(*this);
        dialogo.ShowModal();
    }
    MostraLista();
}

void TF_Impressao_Cheque_Verosta::b_modificaClick()
{
    DBGrid1->setFocus();
    if (TB_Work_Cheque.Active() && !TB_Work_Cheque.IsEmpty())
        F_Modifica->AlteraRegistro(&TB_Work_Cheque);
    Q_Total.Close();
    Q_Total.Open();
}

void TF_Impressao_Cheque_Verosta::b_excluiClick()
{
    DBGrid1->setFocus();
    if (dialogs().confirm(QStringLiteral("Deseja excluir o registro ?")) && TB_Work_Cheque.Active() && !TB_Work_Cheque.IsEmpty())
        TB_Work_Cheque.Delete();
    // The row just deleted may have been the last one, in which case the print buttons must go
    // grey. The total is requeried because it is a sum computed by the database, not by the grid.
    AplicaRegraBotoes();
    Q_Total.Close();
    Q_Total.Open();
}

void TF_Impressao_Cheque_Verosta::B_selecionarClick()
{
    DBGrid1->selectAll();
}

// ---- the print run

void TF_Impressao_Cheque_Verosta::B_PrintClick()
{
    // The checks go from cheap to costly and all come before the first question: the range itself,
    // then the cheques it takes, then a search for numbers already issued. Until the clerk
    // confirms, nothing has been written, so each early return leaves the list as it was.
    numero_cheque = SpinEdit3->value();
    const QString problema = ConfereNumeracao(SpinEdit3->value(), SpinEdit4->value());
    if (!problema.isEmpty()) {
        dialogs().error(problema);
        VoltaFoco(SpinEdit3);
        return;
    }
    // The run's cheques, taken once: everything below prints and numbers these and no others. The
    // grid shows them selected while the clerk is asked: the range decides, not a selection.
    std::vector<ChequeLista> intervalo = IntervaloImpressao();
    selecionaMovimentos(movimentosDe(intervalo));
    // Each takes the next number; none may be a number a live cheque of the account carries.
    QStringList numeros;
    // One number per cheque actually taken, not per number of the range: with 501 as the start and
    // three cheques, only 501, 502 and 503 are tested, even when the range ends at 999999.
    for (qsizetype i = 0; i < qsizetype(intervalo.size()); ++i)
        numeros << QString::number(SpinEdit3->value() + i);
    if (const std::optional<ChequeEmitido> e = chequeEmitido(Database, seq_conta, numeros)) {
        dialogs().error(mensagemChequeEmitido(*e));
        VoltaFoco(SpinEdit3);
        return;
    }
    // A "no" skips only the faces. The run goes on to number the rows in the work table, offers
    // backs, copies and the issued list, and takes the cheques off the list.
    if (dialogs().confirm(QStringLiteral("Deseja imprimir o(s) cheque(s) ?"))) {
        try {
            // A false result ends the run here: no backs, copies or issued list are offered, and
            // the steps below that number the rows and take them off the list do not run.
            if (!Imprime_Cheque(intervalo))
                return;
        } catch (const ChequesNaoNumerados& e) {
            // Nothing was numbered nor printed; the list shows what the ledger holds now.
            MostraLista();
            dialogs().error(e.message() + QStringLiteral("\r\rNenhum cheque foi numerado nem impresso."));
            return;
        } catch (const Error&) {
            // The numbers stand in the ledger, the forms did not print: the cheques leave the list
            // (they can be added back under "Impressos") and the next run starts after them.
            MostraLista();
            propoeNumeroInicial();
            throw;
        }
    }
    // Both are reset because numeraIntervalo counts numero_cheque up and appends to
    // clausula_in_movimento; without this it would go on from whatever they held.
    numero_cheque = SpinEdit3->value();
    clausula_in_movimento.clear();
    // Comes before the backs and the copies, because it also writes the new numbers into the
    // cheques of intervalo that are passed to them.
    numeraIntervalo(intervalo);
    if (dialogs().confirm(QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?")) && !intervalo.empty())
        Impressao_Verso(intervalo);
    if (dialogs().confirm(QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?")) && !intervalo.empty())
        ImprimeCopias(intervalo);
    if (dialogs().confirm(QStringLiteral("Deseja imprimir a relação de cheques emitidos ?")))
        RelacaoChequesEmitidos(movimentosDe(intervalo));
    // Must precede MostraLista. After a run without faces a row carries, say, 501 while the ledger
    // still holds "-"; with imprime still 1, sincronizaLista would see the mismatch and delete the
    // row, losing the payee the clerk edited. With imprime 0 the row survives and can be added
    // back.
    retiraDaLista(movimentosDe(intervalo));
    MostraLista();
    // The leaves just printed are used: the next run starts at the account's next free number (the
    // same one again when no face was printed).
    propoeNumeroInicial();
}

// Numbers the same cheques twice: in memory by counting numero_cheque up, and in the work table by
// their position in the array. Both start from SpinEdit3, so the caller must set numero_cheque to
// that value and empty clausula_in_movimento beforehand, or the two would disagree.
void TF_Impressao_Cheque_Verosta::numeraIntervalo(std::vector<ChequeLista>& intervalo)
{
    for (ChequeLista& c : intervalo) {
        c.Documento = QString::number(numero_cheque++);
        clausula_in_movimento << c.Movimento;
    }
    if (intervalo.empty())
        return;
    db::Query q(Database);
    // WITH ORDINALITY numbers the array's elements from 1, hence the "- 1". Starting at 501, the
    // movements 90, 72 and 88 get 501, 502 and 503 in that order, whatever order the table stores
    // them in. One statement covers the whole run.
    q.setSQL(QStringLiteral("UPDATE pg_temp.%1 w SET documento = CAST(:inicial + n.ordem - 1 AS text)\n"
                            "  FROM unnest(:chaves::numeric[]) WITH ORDINALITY AS n(movimento, ordem)\n"
                            " WHERE w.sequencial_movimento_bancario = n.movimento")
                 .arg(tabela_));
    q.ParamByName(QStringLiteral("inicial")).setAsInteger(SpinEdit3->value());
    q.ParamByName(QStringLiteral("chaves")).setAsArray(clausula_in_movimento);
    q.ExecSQL();
    TB_Work_Cheque.Refresh();
}

// Clears the flag and keeps the row, so that its edited payee is still there if AdicionaMovimento
// reactivates the cheque. With no movements there is nothing to update and no statement is sent.
void TF_Impressao_Cheque_Verosta::retiraDaLista(const QList<qlonglong>& movimentos)
{
    if (movimentos.isEmpty())
        return;
    db::Query q(Database);
    q.setSQL(QStringLiteral("UPDATE pg_temp.%1 SET imprime = 0 WHERE sequencial_movimento_bancario = ANY(:chaves::numeric[])")
                 .arg(tabela_));
    q.ParamByName(QStringLiteral("chaves")).setAsArray(movimentos);
    q.ExecSQL();
}

// Prints the backs for the whole list, regardless of the numbering range and of the selection.
void TF_Impressao_Cheque_Verosta::b_versoClick()
{
    const std::vector<ChequeLista> lista = Lista();
    if (!lista.empty())
        Impressao_Verso(lista);
}

void TF_Impressao_Cheque_Verosta::SpeedButton1Click()
{
    ImprimeCopias(Lista());
}

void TF_Impressao_Cheque_Verosta::b_relacaoClick()
{
    // Follows the range fields like a print run does, so the cheques listed are the first ones of
    // the grid, as many as the range has numbers. The range is not checked here: a final number
    // below the initial one simply gives an empty list.
    RelacaoChequesEmitidos(movimentosDe(IntervaloImpressao()));
}

void TF_Impressao_Cheque_Verosta::SpeedButton2Click()
{
    // Receipts are the one output driven by the grid's selection, so an empty selection is refused
    // before the dialog opens.
    if (MovimentosSelecionados().isEmpty()) {
        dialogs().information(QStringLiteral("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !"));
        return;
    }
    TF_Relatorio_Recibo dialogo(*this);
    dialogo.ShowModal();
}

void TF_Impressao_Cheque_Verosta::visualiza(report::Report& r)
{
    // When Visualizacao is set it receives the report in place of the viewer, and no modal window
    // opens.
    if (Visualizacao) {
        Visualizacao(r);
        return;
    }
    TF_Preview viewer(this);
    viewer.Execute(r, TF_Preview::WholePage);
}

// Reads the form of the bank now in SpinEdit1, afresh at each call, so a corrected layout counts
// from the next print. For an unknown bank the result has only its code; the dimensions stay 0 and
// the name empty.
LeiauteCheque TF_Impressao_Cheque_Verosta::Leiaute() const
{
    db::Query q(Database);
    q.setSQL(QStringLiteral("SELECT * FROM korvo_fin.banco WHERE codigo_banco = :banco"));
    q.ParamByName(QStringLiteral("banco")).setAsInteger(SpinEdit1->value());
    q.Open();
    LeiauteCheque l;
    l.CodigoBanco = SpinEdit1->value();
    if (q.IsEmpty())
        return l;
    l.NomeBanco = q.FieldByName(QStringLiteral("nome")).AsString();
    l.QuantidadeLinhas = inteiro(q, "quantidade_linhas");
    l.Largura = inteiro(q, "largura");
    l.QuantidadeCheques = inteiro(q, "quantidade_cheques");
    l.Oitavos = inteiro(q, "impressao_oitavos") == 1;
    l.LinhaValor = inteiro(q, "linha_valor");
    l.ColunaValor = inteiro(q, "coluna_valor");
    l.LinhaExtenso1 = inteiro(q, "linha_extenso1");
    l.ColunaExtenso1 = inteiro(q, "coluna_extenso1");
    l.LinhaExtenso2 = inteiro(q, "linha_extenso2");
    l.ColunaExtenso2 = inteiro(q, "coluna_extenso2");
    l.LinhaNominal = inteiro(q, "linha_nominal");
    l.ColunaNominal = inteiro(q, "coluna_nominal");
    l.LinhaData = inteiro(q, "linha_data");
    l.ColunaData = inteiro(q, "coluna_data");
    l.LinhaAno = inteiro(q, "linha_ano");
    l.ColunaAno = inteiro(q, "coluna_ano");
    return l;
}

// ---- the add dialog ---------------------------------------------------------------------------

namespace {

// Two queries from one skeleton: unnumbered cheques, or numbered ones within a period. Both leave
// out what is already listed with imprime 1, so a cheque taken off the list by a print run is
// offered again. The name of the work table stays open as %1 for the caller to fill, and only the
// second form has the parameters :inicial and :final.
QString sqlAdicao(bool impressos)
{
    return QStringLiteral("SELECT m.documento, m.nominal, m.valor, m.sequencial_movimento_bancario\n"
                          "  FROM korvo_fin.movimento_bancario m\n"
                          " WHERE m.codigo_especie_movimento = 'CHE'\n"
                          "   AND m.sequencial_conta_corrente = :conta\n"
                          "   AND NOT korvo_fin.cheque_estornado(m.sequencial_movimento_bancario)\n")
        + (impressos ? QStringLiteral("   AND m.documento <> '-'\n"
                                      // The final day is a whole day: a cheque of its afternoon is in.
                                      "   AND m.data >= :inicial AND m.data < CAST(:final AS timestamp) + interval '1 day'\n")
                     : QStringLiteral("   AND m.documento = '-'\n"))
        + QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM pg_temp.%1 w\n"
                         "                    WHERE w.sequencial_movimento_bancario = m.sequencial_movimento_bancario AND w.imprime = 1)\n"
                         " ORDER BY m.documento COLLATE \"C\", m.sequencial_movimento_bancario");
}

// Anything that is not a complete, existing date gives an invalid QDate: an empty mask, a
// half-typed day, and 31/02 as well. The caller reports them all with one message.
QDate dataDigitada(const QLineEdit* e)
{
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TF_Impressao_Cheque_Adiciona_Verosta::TF_Impressao_Cheque_Adiciona_Verosta(TF_Impressao_Cheque_Verosta& janela)
    : TF_Single_Form(&janela), Janela(janela), Q_Nao_Impresso(janela.Database), Q_Impresso(janela.Database)
{
    setObjectName(QStringLiteral("F_Impressao_Cheque_Adiciona_Verosta"));
    setWindowTitle(QStringLiteral("Adicionar Cheques"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(620, 420);
    // The base form's exit button serves as "&OK" here: its handler B_SairClick adds the current
    // cheque. Leaving the dialog is the job of the separate "&Cancela" button.
    B_Sair->setText(QStringLiteral("&OK"));
    B_Sair->setToolTip(QStringLiteral("Adiciona o cheque à lista"));
    b_cancela = newSpeedButton(this, QStringLiteral("b_cancela"), QStringLiteral("&Cancela"), QStringLiteral("Fecha a tela"), QSize(80, 26));
    ToolBar1->addControl(b_cancela);

    // The table name is fixed when the dialog is built, which is enough because a window keeps one
    // name for life. The account and the period are bound at each "Executa".
    Q_Nao_Impresso.query().setSQL(sqlAdicao(false).arg(janela.TabelaTrabalho()));
    Q_Impresso.query().setSQL(sqlAdicao(true).arg(janela.TabelaTrabalho()));
    for (db::DataSet* q : {&Q_Nao_Impresso, &Q_Impresso}) {
        q->ReadOnly = true;
        q->AfterOpen = [](db::DataSet& ds) { rotulaCampos(ds); };
    }

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);
    auto* topo = new QHBoxLayout;
    RadioGroup1 = new QGroupBox(client);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rg = new QVBoxLayout(RadioGroup1);
    Radio_NaoImpressos = new QRadioButton(QStringLiteral("Não Impressos"), RadioGroup1);
    Radio_NaoImpressos->setObjectName(QStringLiteral("Radio_NaoImpressos"));
    Radio_Impressos = new QRadioButton(QStringLiteral("Impressos"), RadioGroup1);
    Radio_Impressos->setObjectName(QStringLiteral("Radio_Impressos"));
    rg->addWidget(Radio_NaoImpressos);
    rg->addWidget(Radio_Impressos);
    topo->addWidget(RadioGroup1);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), client);
    periodo->setObjectName(QStringLiteral("GroupBox_Periodo"));
    auto* pg = new QHBoxLayout(periodo);
    for (QLineEdit** e : {&DateEdit1, &DateEdit2}) {
        *e = new QLineEdit(periodo);
        (*e)->setInputMask(QStringLiteral("99/99/9999;_"));
        (*e)->setMinimumWidth(100);
        pg->addWidget(*e);
    }
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    topo->addWidget(periodo);
    b_executa = new QToolButton(client);
    b_executa->setObjectName(QStringLiteral("b_executa"));
    b_executa->setText(QStringLiteral("Executa"));
    b_executa->setToolTip(QStringLiteral("Executa a consulta"));
    topo->addWidget(b_executa);
    topo->addStretch(1);
    box->addLayout(topo);
    DBGrid1 = grade(client, QStringLiteral("DBGrid1"), &DS_Cheques, &GridModel1);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    GridModel1->setColumns({payables::Coluna("DOCUMENTO", QString(), 90), payables::Coluna("NOMINAL", QString(), 300),
                            payables::Coluna("VALOR", QString(), 110)});
    box->addWidget(DBGrid1, 1);
    alignClient(client);

    // One signal is enough for both options: they exclude each other, so choosing either one
    // toggles this button.
    bind(Radio_NaoImpressos, &QRadioButton::toggled, [this] { RadioGroup1Click(); });
    bind(b_executa, &QToolButton::clicked, [this] { b_executaClick(); });
    bind(b_cancela, &QToolButton::clicked, [this] { b_cancelaClick(); });
    // A double click goes through the button, so it does nothing while "&OK" is disabled.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (B_Sair->isEnabled())
            B_Sair->click();
    });
    Radio_NaoImpressos->setChecked(true);
    RadioGroup1Click();
}

// Only printed cheques are searched by period. Going back to the unprinted ones empties the dates,
// so a period typed earlier does not return unnoticed with the next change.
void TF_Impressao_Cheque_Adiciona_Verosta::RadioGroup1Click()
{
    const bool periodo = Radio_Impressos->isChecked();
    if (!periodo) {
        DateEdit1->clear();
        DateEdit2->clear();
    }
    DateEdit1->setEnabled(periodo);
    DateEdit2->setEnabled(periodo);
}

void TF_Impressao_Cheque_Adiciona_Verosta::b_executaClick()
{
    DBGrid1->setFocus();
    db::DataSet* q = &Q_Nao_Impresso;
    if (Radio_Impressos->isChecked()) {
        // Both dates must be valid before they are compared, since an ordering with an invalid
        // date says nothing. Equal dates are accepted and mean that one whole day.
        const QDate inicial = dataDigitada(DateEdit1), final = dataDigitada(DateEdit2);
        if (!inicial.isValid() || !final.isValid()) {
            dialogs().error(QStringLiteral("Período inicial e/ou final não pode ficar em branco !"));
            VoltaFoco(DateEdit1);
            return;
        }
        if (final < inicial) {
            dialogs().error(QStringLiteral("Período inicial não pode ser maior que o final !"));
            VoltaFoco(DateEdit1);
            return;
        }
        q = &Q_Impresso;
        q->Close();
        q->ParamByName(QStringLiteral("inicial")).setAsDate(inicial);
        q->ParamByName(QStringLiteral("final")).setAsDate(final);
    }
    q->Close();
    // The account comes from the main window at each execution and the query is closed first, so
    // the new parameters take effect when it opens.
    q->ParamByName(QStringLiteral("conta")).setAsInteger(Janela.seq_conta);
    // Remembers which of the two queries the grid shows, so that B_SairClick adds the row the
    // clerk sees. It stays null until the first "Executa".
    atual_ = q;
    DS_Cheques.setDataSet(q);
    q->Open();
}

// Reopens the queries already run, with the parameters they have, so a cheque just added or no
// longer available drops out of the results. The one not yet run stays closed.
void TF_Impressao_Cheque_Adiciona_Verosta::reabre()
{
    for (db::DataSet* q : {&Q_Nao_Impresso, &Q_Impresso})
        if (q->Active()) {
            q->Close();
            q->Open();
        }
}

void TF_Impressao_Cheque_Adiciona_Verosta::B_SairClick()
{
    // Covers "&OK" before any search and after a search without results; in both cases there is no
    // current row to read.
    if (!atual_ || !atual_->Active() || atual_->IsEmpty())
        return;
    const qlonglong movimento = atual_->FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger();
    const TF_Impressao_Cheque_Verosta::Adicao a = Janela.AdicionaMovimento(movimento);
    if (a == TF_Impressao_Cheque_Verosta::Adicao::Existe) {
        dialogs().error(QStringLiteral("Este registro já existe !"));
        DBGrid1->setFocus();
        return;
    }
    if (a == TF_Impressao_Cheque_Verosta::Adicao::Indisponivel) {
        dialogs().error(mensagemChequeIndisponivel(movimento));
        reabre();
        DBGrid1->setFocus();
        return;
    }
    // Refreshes the list behind the dialog, then the dialog's own results. The dialog stays open,
    // so several cheques can be added one after another.
    Janela.TB_Work_Cheque.Refresh();
    reabre();
}

void TF_Impressao_Cheque_Adiciona_Verosta::b_cancelaClick()
{
    Close();
}

// ---- the modify dialog ------------------------------------------------------------------------

TF_Impressao_Cheque_Modifica_Verosta::TF_Impressao_Cheque_Modifica_Verosta(TF_Impressao_Cheque_Verosta& janela)
    : TF_Detail_Grid(&janela)
{
    setObjectName(QStringLiteral("F_Impressao_Cheque_Modifica_Verosta"));
    setWindowTitle(QStringLiteral("Modificar Cheque"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* g = new QGridLayout(client);
    g->setContentsMargins(12, 10, 12, 10);
    // Binds each field to the main window's own list source, so the dialog edits the current row
    // of the grid and not a copy of it.
    auto campo = [&](const char* nome, const char* field, const QString& rotulo, int linha) {
        auto* e = new db::DBEdit(&janela.DS_Work_Cheque, QString::fromLatin1(field), client);
        e->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo, client);
        l->setBuddy(e);
        g->addWidget(l, linha, 0);
        g->addWidget(e, linha, 1);
        return e;
    };
    DBEdit_Documento = campo("DBEdit_Documento", "DOCUMENTO", QStringLiteral("Nº"), 0);
    DBEdit_Valor = campo("DBEdit_Valor", "VALOR", QStringLiteral("Valor"), 1);
    DBEdit_Nominal = campo("DBEdit_Nominal", "NOMINAL", QStringLiteral("Nominal"), 2);
    // Number and amount are shown for reference only. This matches the list's update statement,
    // which stores nothing but the payee.
    DBEdit_Documento->setEnabled(false);
    DBEdit_Valor->setEnabled(false);
    DBEdit_Valor->setAlignment(Qt::AlignRight);
    // The limit equals the varchar(100) of the work table's nominal column; a longer text would be
    // rejected by the database on saving.
    DBEdit_Nominal->setMaxLength(100);
    g->setRowStretch(3, 1);
    alignClient(client);
    FirstTabField = DBEdit_Nominal;
}

// ---- the copy-number dialog -------------------------------------------------------------------

TF_Impressao_Cheque_Verosta_Numero::TF_Impressao_Cheque_Verosta_Numero(QWidget* parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Impressao_Cheque_Verosta_Numero"));
    setWindowTitle(QStringLiteral("Informe o número da cópia cheque..."));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* g = new QHBoxLayout(client);
    g->setContentsMargins(12, 10, 12, 10);
    SpinEdit1 = numero(client, QStringLiteral("SpinEdit1"), 999999999);
    auto* l = new QLabel(QStringLiteral("Cópia"), client);
    l->setBuddy(SpinEdit1);
    g->addWidget(l);
    g->addWidget(SpinEdit1);
    g->addStretch(1);
    alignClient(client);
}

void TF_Impressao_Cheque_Verosta_Numero::B_OKClick()
{
    // The dialog only reports how it was closed; the number stays in SpinEdit1 for the caller to
    // read.
    setModalResult(mrOk);
}

void TF_Impressao_Cheque_Verosta_Numero::B_CancelaClick()
{
    setModalResult(mrCancel);
}

} // namespace korvo::settlement
