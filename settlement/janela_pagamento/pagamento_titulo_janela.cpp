/*
 * Lays out a three-tab payment window and connects it to its member pagamento, which keeps the
 * screen state in tela and runs the actions. A click, a field exit or a shortcut goes through
 * acao: leTela copies the inputs into tela, the handler runs, and mostraTela copies tela back onto
 * the controls. The flags mostrando_, emSaida_ and fechando_ stop drawing, nested exits and
 * closing from setting off handlers. Controls must exist before callbacks and signals are
 * connected, and must be deleted before the data sources they show. The exported function at the
 * end opens a modal window or reuses the modeless one.
 */
#include "settlement/janela_pagamento/pagamento_titulo_janela.h"

#include "forms/data_digitada.h"
#include "forms/detailgrid_exit.h"
#include "host/module_entry.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"

#include <QAction>
#include <QHideEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

// Last window opened or brought forward by ex_pagamento_titulo. A QPointer turns null by itself
// when the window is destroyed, so test it before use.
QPointer<TF_Pagamento_Titulo_Novo> F_Pagamento_Titulo_Novo;

namespace {

using payables::Coluna;

// The earliest date of the date fields stands for an empty one.
const QDate kSemData(1899, 12, 30);

// An empty date is simulated: QDateEdit always holds a valid date and shows its special text only
// while the date equals the minimum. The minimum therefore has to stay equal to kSemData, and the
// text has to be non-empty (here one space), because an empty special text switches the feature
// off.
QDateEdit* campoData(QWidget* parent, const QString& nome)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(kSemData);
    d->setSpecialValueText(QStringLiteral(" "));
    aceitaDataDigitada(d);
    return d;
}

// Writes a date without letting the field announce it, so filling the screen sets off no handler.
// An invalid QDate becomes kSemData and shows as blank.
void poeData(QDateEdit* d, const QDate& v)
{
    const QSignalBlocker b(d);
    d->setDate(v.isValid() ? v : kSemData);
}

// Inverse of poeData: an invalid date goes in as 30/12/1899 and comes back invalid, while
// 15/03/2024 passes both ways unchanged. As a result 30/12/1899 can't be entered as a real date.
QDate leData(const QDateEdit* d)
{
    return d->date() == kSemData ? QDate() : d->date();
}

// With digitos set, typing is limited to at most 15 digits. An empty field is still acceptable,
// since the pattern starts at zero characters. Fifteen digits fit a 64-bit integer but not a
// 32-bit one, which matters to code that converts the text.
QLineEdit* campoTexto(QWidget* parent, const QString& nome, int largura, bool digitos = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMinimumWidth(largura);
    if (digitos)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), e));
    return e;
}

// The comparison matters as much as the blocker: setText moves the cursor to the end and drops
// selection and undo history, and mostraTela calls this for fields the user may still be typing
// in. Equal text leaves the field untouched.
void poeTexto(QLineEdit* e, const QString& v)
{
    if (e->text() != v) {
        const QSignalBlocker b(e);
        e->setText(v);
    }
}

QToolButton* botao(QWidget* parent, const QString& nome, const QString& texto, const QString& dica = {})
{
    return newSpeedButton(parent, nome, texto, dica, QSize(80, 24));
}

QLabel* rotulo(const QString& texto, QWidget* parent, QWidget* campo = nullptr)
{
    return payables::Rotulo(texto, parent, campo);
}

QGroupBox* grupo(const QString& titulo, QWidget* parent, const QString& nome)
{
    auto* g = new QGroupBox(titulo, parent);
    g->setObjectName(nome);
    return g;
}

// Amount columns in all the grids take their display pattern from here. The exchange rate,
// COTACAO_DIA, is built with plain Coluna instead and so is not given the two-decimal pattern. The
// grid footers carry a pattern of their own.
db::GridColumn colunaValor(const char* campo, const QString& titulo, int largura = 90)
{
    db::GridColumn c = Coluna(campo, titulo, largura);
    c.displayFormat = QStringLiteral(",0.00");
    return c;
}

} // namespace

TF_Pagamento_Titulo_Novo::TF_Pagamento_Titulo_Novo(QWidget* parent) : TF_Single_Form(parent), pagamento(this)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo"));
    setWindowTitle(QStringLiteral("Pagamento Título"));
    // Size for the restored window only, as the next statement maximises it. The toolbar height is
    // added so that the area below it keeps 577 pixels.
    resize(1008, 577 + Panel_ToolBar->height());
    setWindowState(windowState() | Qt::WindowMaximized);

    // Grids and data-aware texts are later given the addresses of these data sources, not the
    // queries themselves. That indirection lets mostraTela put another dataset behind DS_Detalhe
    // without rebuilding its grid, so the binding to Q_Titulo below is only the starting one.
    DS_Titulo_Aberto.setDataSet(&pagamento.Q_Titulo_Aberto);
    DS_Local.setDataSet(&pagamento.Q_Local);
    DS_Empresa.setDataSet(&pagamento.Q_Empresa);
    DSQ_Cheque.setDataSet(&pagamento.Q_Cheque);
    DS_Detalhe.setDataSet(&pagamento.Q_Titulo);
    DS_ChequeMovimento.setDataSet(&pagamento.Q_ChequeMovimento);
    DS_Estorno.setDataSet(&pagamento.Qr_Estorno);
    DS_TitulosEstornos.setDataSet(&pagamento.Qr_TitulosEstornos);

    b_detalhes = botao(ToolBar1, QStringLiteral("b_detalhes"), QStringLiteral("&Detalhes"),
                       QStringLiteral("Detalhes do título"));
    ToolBar1->addControl(b_detalhes);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(6, 4, 6, 6);
    // Panel_Criterios and PageControl1 are created inside client, and the three tab builders need
    // PageControl1 to exist. Their call order is also the tab order, which PageControl1Change and
    // mostraTela use as the page number: 0 overdue titles, 1 paid titles, 2 reversed settlements.
    criaCriterios(client);
    box->addWidget(Panel_Criterios);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    box->addWidget(PageControl1, 1);
    criaTitulosVencidos();
    criaTitulosPagos();
    criaBaixasEstornadas();
    alignClient(client);

    // Lets pagamento ask for focus by field name without knowing the widgets. isVisible is false
    // for a control on another tab or in a window not yet shown, so such a request is dropped, as
    // is one for a Campo that controle doesn't map.
    pagamento.foco = [this](Campo c) {
        if (QWidget* w = controle(c); w && w->isVisible() && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
    };
    // Installed only now because mostraTela dereferences nearly all the controls made above.
    // Signals come next: filling ComboBox1 and adding the first tab already changed their current
    // index, and connecting earlier would have run handlers on a half-built window.
    pagamento.aoMudar = [this] { mostraTela(); };
    ligaSinais();
    mostraTela();
}

// Left to itself, the QWidget base destructor would delete the child widgets, but it runs after
// this class's members, data sources and queries included, are gone. Deleting Panel_Client in the
// body turns that order round. A null result from findChild is harmless to delete.
TF_Pagamento_Titulo_Novo::~TF_Pagamento_Titulo_Novo()
{
    // No exit handler runs while the controls go.
    fechando_ = true;
    // pagamento is a member and outlives the controls by a moment. With both callbacks empty it
    // can't redraw or focus a widget that has been deleted; code that calls them has to test them
    // first.
    pagamento.aoMudar = nullptr;
    pagamento.foco = nullptr;
    // The grids and the data-aware texts go before the datasets they show.
    delete findChild<QWidget*>(QStringLiteral("Panel_Client"), Qt::FindDirectChildrenOnly);
}

// Creates the inputs of all search criteria at once; none is added or removed later. mostraTela
// shows those that belong to the chosen criterion and hides the others, so a new input needs a
// line there, one in leTela and usually an exit handler in ligaSinais.
void TF_Pagamento_Titulo_Novo::criaCriterios(QWidget* client)
{
    Panel_Criterios = new QFrame(client);
    Panel_Criterios->setObjectName(QStringLiteral("Panel_Criterios"));
    auto* g = new QGridLayout(Panel_Criterios);
    g->setContentsMargins(2, 2, 2, 2);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    DBLookupComboBox2 = new QComboBox(Panel_Criterios);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setMinimumWidth(240);
    b_pesquisaEmpresa = botao(Panel_Criterios, QStringLiteral("SpeedButton1"), QStringLiteral("..."), QStringLiteral("Pesquisar (F9)"));
    Pnl_EmpresaLocal = new QFrame(Panel_Criterios);
    Pnl_EmpresaLocal->setObjectName(QStringLiteral("Pnl_EmpresaLocal"));
    auto* pl = new QHBoxLayout(Pnl_EmpresaLocal);
    pl->setContentsMargins(0, 0, 0, 0);
    DBLookupComboBox1 = new QComboBox(Pnl_EmpresaLocal);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(240);
    Label_Local = rotulo(QStringLiteral("Local"), Pnl_EmpresaLocal, DBLookupComboBox1);
    pl->addWidget(Label_Local);
    pl->addWidget(DBLookupComboBox1, 1);
    DateEdit3 = campoData(Panel_Criterios, QStringLiteral("DateEdit3"));
    EdtGrupoEmpenho = campoTexto(Panel_Criterios, QStringLiteral("EdtGrupoEmpenho"), 60, true);
    SpdB_GrupoEmpenho = payables::BotaoPesquisa(Panel_Criterios, QStringLiteral("SpdB_GrupoEmpenho"), EdtGrupoEmpenho);
    SpdB_GrupoEmpenho->setToolTip(QStringLiteral("Pesquisar contas"));
    Lbl_DescricaoGrupoEmpenho = new QLabel(Panel_Criterios);
    Lbl_DescricaoGrupoEmpenho->setObjectName(QStringLiteral("Lbl_DescricaoGrupoEmpenho"));

    g->addWidget(rotulo(QStringLiteral("Empresa"), Panel_Criterios, DBLookupComboBox2), 0, 0);
    g->addWidget(DBLookupComboBox2, 0, 1, 1, 3);
    g->addWidget(b_pesquisaEmpresa, 0, 4);
    g->addWidget(Pnl_EmpresaLocal, 0, 5, 1, 3);
    g->addWidget(rotulo(QStringLiteral("&Data Base"), Panel_Criterios, DateEdit3), 0, 8);
    g->addWidget(DateEdit3, 0, 9);
    g->addWidget(rotulo(QStringLiteral("Grupo Empenho"), Panel_Criterios, EdtGrupoEmpenho), 0, 10);
    g->addWidget(EdtGrupoEmpenho, 0, 11);
    g->addWidget(SpdB_GrupoEmpenho, 0, 12);
    g->addWidget(Lbl_DescricaoGrupoEmpenho, 0, 13);

    ComboBox1 = new QComboBox(Panel_Criterios);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position of an item is its meaning: the selected index is stored as tela.criterio and
    // handed to controlesCriterio to choose the visible inputs. Inserting an item in the middle
    // shifts the ones after it.
    ComboBox1->addItems(itensCriterio());
    Edit1 = campoTexto(Panel_Criterios, QStringLiteral("Edit1"), 110, true);
    Edit4 = campoTexto(Panel_Criterios, QStringLiteral("Edit4"), 160);
    Edit3 = campoTexto(Panel_Criterios, QStringLiteral("Edit3"), 90, true);
    b_fornecedor = payables::BotaoPesquisa(Panel_Criterios, QStringLiteral("b_fornecedor"), Edit3);
    Label2 = new QLabel(Panel_Criterios);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateEdit1 = campoData(Panel_Criterios, QStringLiteral("DateEdit1"));
    DateEdit2 = campoData(Panel_Criterios, QStringLiteral("DateEdit2"));
    edtRemessaPagto = campoTexto(Panel_Criterios, QStringLiteral("edtRemessaPagto"), 90, true);
    B_RemessaPagto = payables::BotaoPesquisa(Panel_Criterios, QStringLiteral("B_RemessaPagto"), edtRemessaPagto);
    b_executa = botao(Panel_Criterios, QStringLiteral("b_executa"), QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar (F9)"));
    for (QLineEdit* e : {Edit1, Edit3, edtRemessaPagto})
        e->setToolTip(QStringLiteral("Tecle insert para inserir um título"));
    edtIndice = campoTexto(Panel_Criterios, QStringLiteral("edtIndice"), 50, true);
    btnInidce = payables::BotaoPesquisa(Panel_Criterios, QStringLiteral("btnInidce"), edtIndice);
    lblDescricaoIndice = new QLabel(Panel_Criterios);
    lblDescricaoIndice->setObjectName(QStringLiteral("lblDescricaoIndice"));

    // The alternative inputs share one row layout in a single grid cell. Hidden widgets take no
    // room in a box layout, so the visible ones close up to the left, and Label2, the only one
    // with a stretch, takes what remains.
    auto* valor = new QHBoxLayout;
    valor->setSpacing(4);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit4, Edit3, b_fornecedor, DateEdit1, DateEdit2, edtRemessaPagto,
                                                      B_RemessaPagto, b_executa})
        valor->addWidget(w);
    valor->addWidget(Label2, 1);
    g->addWidget(rotulo(QStringLiteral("&Critério"), Panel_Criterios, ComboBox1), 1, 0);
    g->addWidget(ComboBox1, 1, 1);
    g->addLayout(valor, 1, 2, 1, 6);
    g->addWidget(rotulo(QStringLiteral("Moeda"), Panel_Criterios, edtIndice), 1, 8);
    g->addWidget(edtIndice, 1, 9);
    g->addWidget(btnInidce, 1, 10);
    g->addWidget(lblDescricaoIndice, 1, 11, 1, 3);
    // Spare width goes to the last column, where the description labels stand, so the inputs keep
    // their places when the window grows.
    g->setColumnStretch(13, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    InsereTtulos1 = PopupMenu1->addAction(QStringLiteral("Insere Títulos"));
    InsereTtulos1->setObjectName(QStringLiteral("InsereTtulos1"));
    // The context menu and the Insert key lead to the same QAction, so both reach
    // InsereTtulos1Click by the one connection made in ligaSinais. A custom context menu replaces
    // Qt's standard cut and paste menu on these three fields.
    for (QLineEdit* e : {Edit1, Edit3, edtRemessaPagto}) {
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint& pos) { PopupMenu1->exec(e->mapToGlobal(pos)); });
        auto* ins = new QShortcut(QKeySequence(Qt::Key_Insert), e);
        // Restricts the key to the field that has the focus. With the default window context,
        // three shortcuts on the same key would be ambiguous and Qt would not activate any of them
        // normally.
        ins->setContext(Qt::WidgetShortcut);
        connect(ins, &QShortcut::activated, InsereTtulos1, &QAction::trigger);
    }
}

// Builds the tab for open titles: settlement type on top, the grid in the middle, marking buttons
// and totals below. The grid and both totals read from DS_Titulo_Aberto, so they follow the same
// dataset.
void TF_Pagamento_Titulo_Novo::criaTitulosVencidos()
{
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Títulos Vencidos"));
    auto* v = new QVBoxLayout(TabSheet1);
    v->setContentsMargins(4, 4, 4, 4);

    auto* tipo = new QHBoxLayout;
    Edit2 = campoTexto(TabSheet1, QStringLiteral("Edit2"), 60);
    b_banco = payables::BotaoPesquisa(TabSheet1, QStringLiteral("b_banco"), Edit2);
    Label5 = new QLabel(QStringLiteral("-"), TabSheet1);
    Label5->setObjectName(QStringLiteral("Label5"));
    SpeedButton3 = botao(TabSheet1, QStringLiteral("SpeedButton3"), QStringLiteral("&Baixar"), QStringLiteral("Baixar os títulos"));
    tipo->addWidget(rotulo(QStringLiteral("Tipo Baixa"), TabSheet1, Edit2));
    tipo->addWidget(Edit2);
    tipo->addWidget(b_banco);
    tipo->addWidget(Label5, 1);
    tipo->addWidget(SpeedButton3);
    v->addLayout(tipo);

    // The check mark has to remain column 0: mostraTela hides or shows it by that index, and the
    // double-click handler in ligaSinais skips it by the same number. It is the only column here
    // made writable.
    db::GridColumn marca = Coluna("SELECIONADO", QStringLiteral(" "), 26);
    marca.checkBox = true;
    marca.readOnly = false;
    cxGridTitulosAbertos = payables::GradeLeitura(
        TabSheet1, QStringLiteral("cxGridTitulosAbertos"), &DS_Titulo_Aberto,
        {marca, Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave"), 70),
         Coluna("CODIGO_ESPECIE", QStringLiteral("Esp."), 45), Coluna("NUMERO_TITULO", QStringLiteral("Título"), 110),
         Coluna("DESCRICAO", QStringLiteral("Favorecido"), 220), Coluna("DATA_VENCIMENTO", QStringLiteral("Vencimento"), 85),
         Coluna("DIAS_ATRASO", QStringLiteral("Dias"), 45), Coluna("CIFRA", QStringLiteral("Moeda"), 50),
         colunaValor("VALOR", QStringLiteral("Valor")), colunaValor("VALOR_ABERTO", QStringLiteral("Em Aberto")),
         Coluna("COTACAO_DIA", QStringLiteral("Cotação"), 90), Coluna("DESCRICAO_ORIGEM", QStringLiteral("Origem"), 120),
         Coluna("DESCRICAO_BANCO", QStringLiteral("Banco"), 140)},
        &GridModelTitulos);
    // No click or key opens a cell editor, which leaves the double click free for opening the
    // title's details.
    cxGridTitulosAbertos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(cxGridTitulosAbertos, 1);

    auto* baixo = new QHBoxLayout;
    SpB_MarcarTodos = botao(TabSheet1, QStringLiteral("SpB_MarcarTodos"), QStringLiteral("Marcar"), QStringLiteral("Selecionar Todos"));
    SpB_DesmarcarTodos = botao(TabSheet1, QStringLiteral("SpB_DesmarcarTodos"), QStringLiteral("Desmarcar"),
                               QStringLiteral("Desmarcar Todos"));
    SpB_InverteSelecao = botao(TabSheet1, QStringLiteral("SpB_InverteSelecao"), QStringLiteral("Inverter"),
                               QStringLiteral("Inverter Seleção"));
    baixo->addWidget(SpB_MarcarTodos);
    baixo->addWidget(SpB_DesmarcarTodos);
    baixo->addWidget(SpB_InverteSelecao);
    baixo->addStretch(1);
    Panel7 = new QFrame(TabSheet1);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto* tot = new QGridLayout(Panel7);
    tot->setContentsMargins(0, 0, 0, 0);
    LbNacional = new QLabel(QStringLiteral("Valor Total"), Panel7);
    LbNacional->setObjectName(QStringLiteral("LbNacional"));
    // The totals are fields of the dataset, not sums made in the window. The second one and its
    // label are shown together, by totalEstrangeiraVisivel in mostraTela.
    DBText1 = new db::DBText(&DS_Titulo_Aberto, QStringLiteral("VALOR_TOTAL_ABERTO_NAC"), Panel7);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    LbEstrangeira1 = new QLabel(QStringLiteral("Valor Total"), Panel7);
    LbEstrangeira1->setObjectName(QStringLiteral("LbEstrangeira1"));
    DBText2 = new db::DBText(&DS_Titulo_Aberto, QStringLiteral("VALOR_TOTAL_ABERTO_EST1"), Panel7);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    for (db::DBText* t : {DBText1, DBText2}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setMinimumWidth(110);
    }
    tot->addWidget(LbNacional, 0, 0);
    tot->addWidget(DBText1, 0, 1);
    tot->addWidget(LbEstrangeira1, 1, 0);
    tot->addWidget(DBText2, 1, 1);
    baixo->addWidget(Panel7);
    v->addLayout(baixo);
}

// Builds the tab for paid titles as three stacked groups: movements, the titles of a movement, and
// cheques. Each grid has its own data source; this code only displays them, and which rows belong
// together is decided by the datasets in pagamento.
void TF_Pagamento_Titulo_Novo::criaTitulosPagos()
{
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Títulos Pagos"));
    auto* v = new QVBoxLayout(TabSheet2);
    v->setContentsMargins(4, 4, 4, 4);
    auto* periodo = new QHBoxLayout;
    dDataInicial = campoData(TabSheet2, QStringLiteral("dDataInicial"));
    dDataFinal = campoData(TabSheet2, QStringLiteral("dDataFinal"));
    b_ExecutaTit = botao(TabSheet2, QStringLiteral("b_ExecutaTit"), QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar os pagamentos"));
    periodo->addWidget(rotulo(QStringLiteral("Período"), TabSheet2, dDataInicial));
    periodo->addWidget(dDataInicial);
    periodo->addWidget(dDataFinal);
    periodo->addWidget(b_ExecutaTit);
    periodo->addStretch(1);
    v->addLayout(periodo);

    // QSplitter takes in a widget as soon as it is created with the splitter as parent. The groups
    // therefore need no addWidget, and the order in which they are created is their order from top
    // to bottom.
    auto* divisao = new QSplitter(Qt::Vertical, TabSheet2);
    divisao->setObjectName(QStringLiteral("Splitter_Pagos"));
    QGroupBox* movimento = grupo(QStringLiteral("Movimento"), divisao, QStringLiteral("Grp_Movimento"));
    auto* mv = new QVBoxLayout(movimento);
    cxGridMovimento = payables::GradeLeitura(
        movimento, QStringLiteral("cxGridMovimento"), &DSQ_Cheque,
        {Coluna("SEQUENCIAL_MOVIMENTO_BANCARIO", QStringLiteral("Chave"), 70), Coluna("DATA", QStringLiteral("Data"), 85),
         Coluna("CODIGO_ESPECIE", QStringLiteral("Esp."), 45), Coluna("DOCUMENTO", QStringLiteral("Documento"), 100),
         Coluna("DESCRICAO_BAIXA", QStringLiteral("Tipo Baixa"), 180),
         Coluna("HISTORICO_BANCARIO", QStringLiteral("Histórico Bancário"), 180),
         Coluna("CONTA_CORRENTE", QStringLiteral("Conta Corrente"), 100), Coluna("CIFRA", QStringLiteral("Moeda"), 50),
         colunaValor("VALOR", QStringLiteral("Valor"))},
        &GridModelMovimento);
    mv->addWidget(cxGridMovimento, 1);
    auto* mb = new QHBoxLayout;
    SpeedButton2 = botao(movimento, QStringLiteral("SpeedButton2"), QStringLiteral("C&ancelar"), QStringLiteral("Cancelar o pagamento"));
    b_trocar = botao(movimento, QStringLiteral("b_trocar"), QStringLiteral("&Trocar"), QStringLiteral("Trocar o cheque"));
    b_DetalheLiquidacao = botao(movimento, QStringLiteral("b_DetalheLiquidacao"), QStringLiteral("&Detalhe"),
                                QStringLiteral("Detalhe da liquidação por compensação financeira"));
    DBText4 = new db::DBText(&DSQ_Cheque, QStringLiteral("QUANTIDADE_TOTAL"), movimento);
    DBText4->setObjectName(QStringLiteral("DBText4"));
    DBText4->setMinimumWidth(60);
    DBText4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBText3 = new db::DBText(&DSQ_Cheque, QStringLiteral("VALOR_TOTAL"), movimento);
    DBText3->setObjectName(QStringLiteral("DBText3"));
    DBText3->setMinimumWidth(110);
    DBText3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton2, b_trocar, b_DetalheLiquidacao})
        mb->addWidget(w);
    mb->addStretch(1);
    mb->addWidget(new QLabel(QStringLiteral("Quantidade"), movimento));
    mb->addWidget(DBText4);
    mb->addWidget(new QLabel(QStringLiteral("Valor Total"), movimento));
    mb->addWidget(DBText3);
    mv->addLayout(mb);

    QGroupBox* detalhes = grupo(QStringLiteral("Detalhes"), divisao, QStringLiteral("Grp_Detalhes"));
    auto* dv = new QVBoxLayout(detalhes);
    // mostraTela can put a different dataset behind DS_Detalhe, so these field names have to suit
    // whichever one detalhePagamento() returns, not just Q_Titulo.
    cxGridDetalhe = payables::GradeLeitura(
        detalhes, QStringLiteral("cxGridDetalhe"), &DS_Detalhe,
        {Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave"), 70), Coluna("CODIGO_ESPECIE", QStringLiteral("Esp."), 45),
         Coluna("NUMERO_TITULO", QStringLiteral("Título"), 110), Coluna("DESCRICAO", QStringLiteral("Descrição"), 240),
         colunaValor("VALOR_BRUTO", QStringLiteral("Bruto")), colunaValor("ACRESCIMO", QStringLiteral("Acréscimo")),
         colunaValor("DESCONTO", QStringLiteral("Desconto")), colunaValor("VALOR_LIQUIDO", QStringLiteral("Líquido"))},
        &GridModelDetalhe);
    dv->addWidget(cxGridDetalhe, 1);
    auto* db2 = new QHBoxLayout;
    b_modifica = botao(detalhes, QStringLiteral("b_modifica"), QStringLiteral("&Modifica"), QStringLiteral("Modificar a linha"));
    SpeedButton4 = botao(detalhes, QStringLiteral("SpeedButton4"), QStringLiteral("C&ancelar"),
                         QStringLiteral("Cancelar o pagamento do título"));
    b_estornar = botao(detalhes, QStringLiteral("b_estornar"), QStringLiteral("Estorna&r"), QStringLiteral("Estornar o pagamento"));
    for (QWidget* w : std::initializer_list<QWidget*>{b_modifica, SpeedButton4, b_estornar})
        db2->addWidget(w);
    db2->addStretch(1);
    dv->addLayout(db2);

    // Kept as a member, unlike the other two groups, because mostraTela hides the whole group,
    // grid and footer together, when chequesVisivel is false. The splitter then gives its space to
    // the rest.
    Pn_Cheques = grupo(QStringLiteral("Cheques"), divisao, QStringLiteral("Pn_Cheques"));
    auto* cv = new QVBoxLayout(Pn_Cheques);
    cxGridCheques = payables::GradeLeitura(
        Pn_Cheques, QStringLiteral("cxGridCheques"), &DS_ChequeMovimento,
        {Coluna("SEQUENCIAL_CHEQUE_PRE", QStringLiteral("Chave"), 70), Coluna("CODIGO_BANCO", QStringLiteral("Banco"), 50),
         Coluna("CODIGO_AGENCIA", QStringLiteral("Agência"), 60), Coluna("NUMERO_CONTA", QStringLiteral("Conta"), 80),
         Coluna("NUMERO_CHEQUE", QStringLiteral("Cheque"), 80), Coluna("CODIGO_CLIENTE", QStringLiteral("Cliente"), 60),
         Coluna("RAZAO_SOCIAL_CLIENTE", QStringLiteral("Sacado"), 200), Coluna("DATA_BAIXA", QStringLiteral("Data Baixa"), 85),
         Coluna("DESCRICAO_BAIXA", QStringLiteral("Tipo Baixa"), 150), colunaValor("VALOR", QStringLiteral("Valor")),
         colunaValor("VALOR_LIQUIDO", QStringLiteral("Valor Liquído"))},
        &GridModelCheques);
    cv->addWidget(cxGridCheques);
    cv->addLayout(payables::RodapeGrade(Pn_Cheques, QStringLiteral("cxGridCheques"), &DS_ChequeMovimento, "SEQUENCIAL_CHEQUE_PRE",
                                        {{"VALOR", QStringLiteral("Valor")}, {"VALOR_LIQUIDO", QStringLiteral("Valor Liquído")}},
                                        QStringLiteral("#,###,###,##0.00")));
    v->addWidget(divisao, 1);
}

// Builds the tab for reversed settlements: a period, the reversals, and the titles of a reversal.
// It resembles the paid-titles tab but has separate data sources and separate dates in tela
// (estornoInicial and estornoFinal, not pagosInicial and pagosFinal), so a period entered on one
// tab doesn't alter the other.
void TF_Pagamento_Titulo_Novo::criaBaixasEstornadas()
{
    TabS_BaixasEstornadas = new QWidget(PageControl1);
    TabS_BaixasEstornadas->setObjectName(QStringLiteral("TabS_BaixasEstornadas"));
    PageControl1->addTab(TabS_BaixasEstornadas, QStringLiteral("Baixas Estornadas"));
    QWidget* t = TabS_BaixasEstornadas;
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(4, 4, 4, 4);
    auto* periodo = new QHBoxLayout;
    Edt_DataInicial = campoData(t, QStringLiteral("Edt_DataInicial"));
    Edt_DataFinal = campoData(t, QStringLiteral("Edt_DataFinal"));
    SpB_BaixasEstornadas = botao(t, QStringLiteral("SpB_BaixasEstornadas"), QStringLiteral("Pesquisar"),
                                 QStringLiteral("Pesquisar os estornos"));
    periodo->addWidget(rotulo(QStringLiteral("Período"), t, Edt_DataInicial));
    periodo->addWidget(Edt_DataInicial);
    periodo->addWidget(Edt_DataFinal);
    periodo->addWidget(SpB_BaixasEstornadas);
    periodo->addStretch(1);
    v->addLayout(periodo);
    auto* divisao = new QSplitter(Qt::Vertical, t);
    divisao->setObjectName(QStringLiteral("Splitter_Estornos"));
    QGroupBox* estorno = grupo(QStringLiteral("Estorno"), divisao, QStringLiteral("Grp_Estorno"));
    auto* ev = new QVBoxLayout(estorno);
    Grid_Estorno = payables::GradeLeitura(
        estorno, QStringLiteral("Grid_Estorno"), &DS_Estorno,
        {Coluna("SEQUENCIAL_MOVIMENTO_BANCARIO", QStringLiteral("Chave"), 70), Coluna("DATA", QStringLiteral("Data"), 85),
         Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie"), 55), Coluna("DOCUMENTO", QStringLiteral("Documento"), 100),
         Coluna("DESCRICAO_BAIXA", QStringLiteral("Tipo Baixa"), 180),
         Coluna("HISTORICO_BANCARIO", QStringLiteral("Histórico Bancário"), 180),
         Coluna("CONTA_CORRENTE", QStringLiteral("Conta Corrente"), 100), Coluna("CIFRA", QStringLiteral("Moeda"), 50),
         colunaValor("VALOR", QStringLiteral("Valor"))},
        &GridModelEstorno);
    ev->addWidget(Grid_Estorno, 1);
    auto* eb = new QHBoxLayout;
    SpdB_DesfazerBaixa = botao(estorno, QStringLiteral("SpdB_DesfazerBaixa"), QStringLiteral("&Desfazer"),
                               QStringLiteral("Desfazer o estorno"));
    eb->addWidget(SpdB_DesfazerBaixa);
    eb->addStretch(1);
    ev->addLayout(eb);
    QGroupBox* titulos = grupo(QStringLiteral("Detalhes"), divisao, QStringLiteral("Grp_TitulosEstornos"));
    auto* tv = new QVBoxLayout(titulos);
    Grid_TitulosEstornos = payables::GradeLeitura(
        titulos, QStringLiteral("Grid_TitulosEstornos"), &DS_TitulosEstornos,
        {Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave"), 70), Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie"), 55),
         Coluna("NUMERO_TITULO", QStringLiteral("Título"), 110),
         Coluna("RAZAO_SOCIAL", QStringLiteral("Razão Social Fornecedor"), 240), colunaValor("VALOR_BRUTO", QStringLiteral("Bruto")),
         colunaValor("ACRESCIMO", QStringLiteral("Acréscimo")), colunaValor("DESCONTO", QStringLiteral("Desconto")),
         colunaValor("VALOR_LIQUIDO", QStringLiteral("Líquido"))},
        &GridModelTitulosEstornos);
    tv->addWidget(Grid_TitulosEstornos, 1);
    // The field names repeat those of the grid's columns above; a renamed column has to be changed
    // in both places.
    tv->addLayout(payables::RodapeGrade(titulos, QStringLiteral("Grid_TitulosEstornos"), &DS_TitulosEstornos, "SEQUENCIAL_TITULO_PAGAR",
                                        {{"VALOR_BRUTO", QStringLiteral("Bruto")}, {"ACRESCIMO", QStringLiteral("Acréscimo")},
                                         {"DESCONTO", QStringLiteral("Desconto")}, {"VALOR_LIQUIDO", QStringLiteral("Líquido")}},
                                        QStringLiteral("#,###,###,##0.00")));
    v->addWidget(divisao, 1);
}

// ---------------------------------------------------------------- wiring

void TF_Pagamento_Titulo_Novo::acao(const std::function<void()>& fn)
{
    // Common path for user actions. Calling a handler of pagamento directly, without this wrapper,
    // would let it work on an outdated tela and leave its results off the screen.
    runHandler([&] {
        // Redraws from a destructor so that the screen follows tela on every way out of the block,
        // whether fn returns early or throws. Since an exception leaving a destructor ends the
        // program, mostraTela has to stay free of throwing work.
        struct Mostra {
            TF_Pagamento_Titulo_Novo& w;
            ~Mostra() { w.mostraTela(); }
        } mostra{*this};
        // Reading comes first because handlers see only tela, never the widgets. If someone types
        // 123 in Edit1 and clicks search, tela.chave becomes "123" here, before b_executaClick
        // looks at it.
        leTela();
        fn();
    });
}

// fn is copied into the stored closure, because the handler runs long after this call has
// returned.
void TF_Pagamento_Titulo_Novo::saida(QWidget* c, const std::function<void()>& fn)
{
    setOnExit(c, [this, fn](QObject*) {
        // Leaving a field doesn't always mean the user finished it. Drawing can hide the focused
        // control and push the focus away, closing takes the focus too, and an exit handler may
        // itself move the focus. Exits in these situations are dropped, not queued for later.
        if (emSaida_ || mostrando_ || fechando_ || payables::RetomandoFoco())
            return;
        emSaida_ = true;
        // Clears the flag even when the handler throws; otherwise a single failure would silence
        // the exit handlers of all fields from then on. It stays set through the redraw at the end
        // of acao, so focus changes made there are covered too.
        struct Fim {
            bool& b;
            ~Fim() { b = false; }
        } fim{emSaida_};
        acao(fn);
    });
}

// Runs once, at the end of construction. The closures capture p by reference, and p names the
// member pagamento itself, so they remain valid after this function returns and for as long as the
// window lives.
void TF_Pagamento_Titulo_Novo::ligaSinais()
{
    PagamentoTitulo& p = pagamento;
    // Using the window as the context object makes Qt drop the connection when the window is
    // destroyed. The handler is copied into both closures, so temporaries can be passed.
    const auto clique = [this](QToolButton* b, std::function<void()> fn) {
        connect(b, &QToolButton::clicked, this, [this, fn] { acao(fn); });
    };
    clique(b_detalhes, [&p] { p.b_detalhesClick(); });
    clique(b_pesquisaEmpresa, [&p] { p.b_executaClick(); });
    clique(b_executa, [&p] { p.b_executaClick(); });
    clique(b_fornecedor, [&p] { p.b_fornecedorClick(); });
    clique(SpdB_GrupoEmpenho, [&p] { p.SpdB_GrupoEmpenhoClick(); });
    clique(btnInidce, [&p] { p.btnInidceClick(); });
    clique(B_RemessaPagto, [&p] { p.B_RemessaPagtoClick(); });
    clique(b_banco, [&p] { p.b_bancoClick(); });
    clique(SpeedButton3, [&p] { p.SpeedButton3Click(); });
    clique(SpB_MarcarTodos, [&p] { p.MarcaTitulos(PagamentoTitulo::MarcaTodos); });
    clique(SpB_DesmarcarTodos, [&p] { p.MarcaTitulos(PagamentoTitulo::DesmarcaTodos); });
    clique(SpB_InverteSelecao, [&p] { p.MarcaTitulos(PagamentoTitulo::InverteSelecao); });
    clique(b_ExecutaTit, [&p] { p.b_ExecutaTitClick(); });
    clique(SpeedButton2, [&p] { p.SpeedButton2Click(); });
    clique(b_trocar, [&p] { p.b_trocarClick(); });
    clique(b_DetalheLiquidacao, [&p] { p.b_DetalheLiquidacaoClick(); });
    clique(b_modifica, [&p] { p.b_modificaClick(); });
    clique(SpeedButton4, [&p] { p.SpeedButton4Click(); });
    clique(b_estornar, [&p] { p.b_estornarClick(); });
    clique(SpB_BaixasEstornadas, [&p] { p.SpB_BaixasEstornadasClick(); });
    clique(SpdB_DesfazerBaixa, [&p] { p.SpdB_DesfazerBaixaClick(); });
    connect(InsereTtulos1, &QAction::triggered, this, [this] { acao([this] { pagamento.InsereTtulos1Click(); }); });

    // F9 anywhere in the window runs the search, its button shown or not.
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setContext(Qt::WindowShortcut);
    // A shortcut doesn't move the focus, so the exit handler of the field being edited does not
    // run first. The text still reaches the search, because acao reads the screen before calling
    // it.
    connect(f9, &QShortcut::activated, this, [this] { acao([this] { pagamento.b_executaClick(); }); });

    saida(Edit1, [&p] { p.Edit1Exit(); });
    saida(Edit4, [&p] { p.Edit4Exit(); });
    saida(Edit3, [&p] { p.Edit3Exit(); });
    saida(EdtGrupoEmpenho, [&p] { p.EdtGrupoEmpenhoExit(); });
    saida(edtIndice, [&p] { p.edtIndiceExit(); });
    saida(edtRemessaPagto, [&p] { p.edtRemessaPagtoExit(); });
    saida(Edit2, [&p] { p.Edit2Exit(); });
    // Both lookups run their CloseUp handler on leaving the field as well as on choosing an item,
    // so it may run twice for one choice and has to tolerate that.
    saida(DBLookupComboBox1, [&p] { p.DBLookupComboBox1CloseUp(); });
    saida(DBLookupComboBox2, [&p] { p.DBLookupComboBox2CloseUp(); });

    // currentIndexChanged also fires for changes made by code, hence the test of mostrando_. By
    // the time ComboBox1Change runs, leTela has already stored the new index in tela.criterio.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!mostrando_)
            acao([this] { pagamento.ComboBox1Change(); });
    });
    // activated fires only for a choice made by the user, even of the item already current, so no
    // drawing guard is needed here.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this](int i) {
        acao([this, i] {
            // Combo positions count from 0 and record numbers from 1: choosing the third item
            // gives i = 2 and record 3. This works only because mostraCombo lists the records in
            // dataset order without skipping any.
            pagamento.Q_Local.setRecNo(i + 1);
            pagamento.DBLookupComboBox1CloseUp();
        });
    });
    connect(DBLookupComboBox2, &QComboBox::activated, this, [this](int i) {
        acao([this, i] {
            pagamento.Q_Empresa.setRecNo(i + 1);
            pagamento.DBLookupComboBox2CloseUp();
        });
    });
    // leTela doesn't read the current tab, so the new page is passed as an argument. Afterwards
    // mostraTela sets the tab to tela.pagina, which means a handler that leaves tela.pagina as it
    // was sends the user back to the previous tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (!mostrando_)
            acao([this, i] { pagamento.PageControl1Change(TelaPagamento::Pagina(i)); });
    });
    // The detail of the current title; the payment line's modification.
    connect(cxGridTitulosAbertos, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Goes through the button instead of calling pagamento, so the double click obeys the same
        // enabled state and the same acao path. Column 0 is left out because clicks there belong
        // to the check mark.
        if (i.column() != 0 && b_detalhes->isEnabled())
            b_detalhes->click();
    });
    connect(cxGridDetalhe, &QTableView::doubleClicked, this, [this] {
        if (b_modifica->isEnabled())
            b_modifica->click();
    });
}

// Translates the field names used by pagamento into widgets, for the foco callback. A value not
// listed gives null, which the callback ignores. There is no default label, so a compiler's switch
// warning can point out a Campo that was forgotten.
QWidget* TF_Pagamento_Titulo_Novo::controle(Campo c) const
{
    switch (c) {
    case Campo::ComboBox1: return ComboBox1;
    case Campo::Edit1: return Edit1;
    case Campo::Edit2: return Edit2;
    case Campo::Edit3: return Edit3;
    case Campo::Edit4: return Edit4;
    case Campo::DateEdit1: return DateEdit1;
    case Campo::edtRemessaPagto: return edtRemessaPagto;
    case Campo::EdtGrupoEmpenho: return EdtGrupoEmpenho;
    case Campo::edtIndice: return edtIndice;
    case Campo::GradeTitulos: return cxGridTitulosAbertos;
    case Campo::cxGridMovimento: return cxGridMovimento;
    case Campo::Edt_DataInicial: return Edt_DataInicial;
    }
    return nullptr;
}

// Copies only what the user types or selects. The company, the location and the page are missing
// on purpose of this list's role: their own handlers pass them on, as a record position or an
// argument.
void TF_Pagamento_Titulo_Novo::leTela()
{
    // While mostraTela is at work some controls still show old values. Reading them back then
    // would overwrite the new ones in tela that haven't been drawn yet.
    if (mostrando_)
        return;
    TelaPagamento& t = pagamento.tela;
    t.criterio = ComboBox1->currentIndex();
    t.dataBase = leData(DateEdit3);
    t.chave = Edit1->text();
    t.referencia = Edit4->text();
    t.fornecedor = Edit3->text();
    t.remessa = edtRemessaPagto->text();
    t.dataInicial = leData(DateEdit1);
    t.dataFinal = leData(DateEdit2);
    t.indice = edtIndice->text();
    t.grupoEmpenho = EdtGrupoEmpenho->text();
    t.tipoBaixa = Edit2->text();
    t.pagosInicial = leData(dDataInicial);
    t.pagosFinal = leData(dDataFinal);
    t.estornoInicial = leData(Edt_DataInicial);
    t.estornoFinal = leData(Edt_DataFinal);
}

// Makes a combo mirror a dataset: one item per record, showing RAZAO_SOCIAL, with the dataset's
// current record selected. A closed dataset gives an empty list and index -1, no selection.
// Signals are blocked, so this doesn't count as a change.
void TF_Pagamento_Titulo_Novo::mostraCombo(QComboBox* combo, db::DataSet& ds)
{
    const QSignalBlocker b(combo);
    QStringList itens;
    if (ds.Active()) {
        const int c = ds.FieldIndex(QStringLiteral("RAZAO_SOCIAL"));
        for (int r = 0; r < ds.RecordCount(); ++r)
            itens << ds.textAt(r, c);
    }
    QStringList atuais;
    for (int i = 0; i < combo->count(); ++i)
        atuais << combo->itemText(i);
    // This runs on every redraw, so the list is rebuilt only when its texts differ. With an
    // unchanged list only the selection is set again.
    if (atuais != itens) {
        combo->clear();
        combo->addItems(itens);
    }
    // Both sides count from 0 here, unlike setRecNo in ligaSinais: row 1 selects the second item.
    combo->setCurrentIndex(ds.Active() ? ds.currentRow() : -1);
}

// Draws the whole of tela each time instead of tracking what changed, so handlers need only alter
// tela. It may be called at any moment through aoMudar; a call that arrives during drawing is
// ignored, so nothing called from here should change tela and count on a second pass.
void TF_Pagamento_Titulo_Novo::mostraTela()
{
    if (mostrando_)
        return;
    mostrando_ = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{mostrando_};
    const TelaPagamento& t = pagamento.tela;

    mostraCombo(DBLookupComboBox1, pagamento.Q_Local);
    mostraCombo(DBLookupComboBox2, pagamento.Q_Empresa);
    Label_Local->setVisible(t.localVisivel);
    DBLookupComboBox1->setVisible(t.localVisivel);
    {
        const QSignalBlocker b(ComboBox1);
        ComboBox1->setCurrentIndex(t.criterio);
    }
    // Visibility is worked out anew from the criterion on each redraw. A search button follows its
    // field: b_fornecedor goes with Edit3, B_RemessaPagto with edtRemessaPagto.
    const ControlesCriterio c = controlesCriterio(t.criterio);
    Edit1->setVisible(c.Edit1);
    Edit4->setVisible(c.Edit4);
    Edit3->setVisible(c.Edit3);
    b_fornecedor->setVisible(c.Edit3);
    Label2->setVisible(c.Label2);
    DateEdit1->setVisible(c.datas);
    DateEdit2->setVisible(c.datas);
    edtRemessaPagto->setVisible(c.remessa);
    B_RemessaPagto->setVisible(c.remessa);
    b_executa->setVisible(c.b_executa);
    poeData(DateEdit3, t.dataBase);
    poeTexto(Edit1, t.chave);
    poeTexto(Edit4, t.referencia);
    poeTexto(Edit3, t.fornecedor);
    poeTexto(edtRemessaPagto, t.remessa);
    poeData(DateEdit1, t.dataInicial);
    poeData(DateEdit2, t.dataFinal);
    poeTexto(edtIndice, t.indice);
    poeTexto(EdtGrupoEmpenho, t.grupoEmpenho);
    Label2->setText(t.label2);
    lblDescricaoIndice->setText(t.descricaoIndice);
    Lbl_DescricaoGrupoEmpenho->setText(t.descricaoGrupoEmpenho);
    // The criteria never stand over each other ("Empresa"'s "..." over "Local"): the window is at
    // least as wide as they need, maximised or not.
    Panel_Criterios->layout()->invalidate();
    // The 12 pixels are the left and right margins of the client layout, 6 each: a hint of 1100
    // asks for a window at least 1112 wide. The minimum only grows; going back to a criterion with
    // fewer fields doesn't lower it, so the window limits don't shift with each selection.
    if (const int largura = Panel_Criterios->minimumSizeHint().width() + 12; minimumWidth() < largura)
        setMinimumWidth(largura);

    poeTexto(Edit2, t.tipoBaixa);
    Label5->setText(t.descricaoTipo);
    SpeedButton3->setEnabled(t.baixarHabilitado);
    b_detalhes->setEnabled(t.detalhesHabilitado);
    cxGridTitulosAbertos->setColumnHidden(0, !t.colunaMarcacao);
    for (QToolButton* b : {SpB_MarcarTodos, SpB_DesmarcarTodos, SpB_InverteSelecao})
        b->setVisible(t.colunaMarcacao);
    LbNacional->setText(t.captionNacional);
    LbEstrangeira1->setText(t.captionEstrangeira1);
    LbEstrangeira1->setVisible(t.totalEstrangeiraVisivel);
    DBText2->setVisible(t.totalEstrangeiraVisivel);

    poeData(dDataInicial, t.pagosInicial);
    poeData(dDataFinal, t.pagosFinal);
    poeData(Edt_DataInicial, t.estornoInicial);
    poeData(Edt_DataFinal, t.estornoFinal);
    SpeedButton2->setEnabled(t.botoes.cancelar);
    b_modifica->setEnabled(t.botoes.modifica);
    SpeedButton4->setEnabled(t.botoes.cancelarTitulo);
    b_estornar->setEnabled(t.botoes.estornar);
    b_trocar->setEnabled(t.botoes.trocar);
    b_DetalheLiquidacao->setVisible(t.botoes.detalheVisivel);
    Pn_Cheques->setVisible(t.botoes.chequesVisivel);
    // The dataset behind the detail grid depends on the payment being shown. Comparing first
    // avoids rebinding the data source on redraws where it hasn't changed.
    db::DataSet& detalhe = pagamento.detalhePagamento();
    if (DS_Detalhe.dataSet() != &detalhe)
        DS_Detalhe.setDataSet(&detalhe);
    SpdB_DesfazerBaixa->setEnabled(t.desfazerHabilitado);
    // Comes last, so the page to be shown is already filled in. The blocker keeps
    // PageControl1Change from running for a switch that pagamento itself decided.
    if (PageControl1->currentIndex() != int(t.pagina)) {
        const QSignalBlocker b(PageControl1);
        PageControl1->setCurrentIndex(int(t.pagina));
    }
}

// The base class goes first, then pagamento prepares its state, and the final redraw shows it. No
// leTela is made here, since the controls may still hold values from before.
void TF_Pagamento_Titulo_Novo::FormShow()
{
    TF_Single_Form::FormShow();
    pagamento.FormShow();
    mostraTela();
}

void TF_Pagamento_Titulo_Novo::B_SairClick()
{
    TF_Single_Form::B_SairClick();
}

// Every way of closing hides the window (a modal run ends, a modeless one stays for the next call).
void TF_Pagamento_Titulo_Novo::hideEvent(QHideEvent* e)
{
    TF_Single_Form::hideEvent(e);
    // A spontaneous event comes from the window system, for instance on minimising. The window is
    // still in use then, so FormClose must not run.
    if (e->spontaneous() || isMinimized())
        return;
    // Silences the exit handlers while FormClose works. The former value is put back, not simply
    // false: a modeless window can be shown again and needs its handlers, whereas one already
    // being destroyed has to stay silent.
    const bool fechando = std::exchange(fechando_, true);
    runGuarded([this] { pagamento.FormClose(); });
    fechando_ = fechando;
}

// ---------------------------------------------------------------- the export

void ex_pagamento_titulo(bool Modal)
{
    // Remembers the modeless window between calls, even while it is hidden after closing, and
    // turns null if that window is destroyed, in which case the next call builds a new one. Modal
    // windows are never stored here.
    static QPointer<TF_Pagamento_Titulo_Novo> aberta;
    if (!Modal && aberta) {
        F_Pagamento_Titulo_Novo = aberta;
        aberta->show();
        aberta->raise();
        aberta->activateWindow();
        return;
    }
    // A modal call always builds a new window, even when a modeless one exists, so the two don't
    // share pagamento or its tela. Application() becomes the parent and thus the owner in Qt's
    // object tree.
    auto* janela = new TF_Pagamento_Titulo_Novo(Application());
    F_Pagamento_Titulo_Novo = janela;
    if (!Modal)
        aberta = janela;
    MostraFormulario(janela, Modal);
}

} // namespace korvo::settlement
