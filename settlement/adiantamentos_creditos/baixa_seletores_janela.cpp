/*
 * Puts grids and buttons on the selector models and runs each as a modal window. A form holds a
 * reference to the caller's model: its data sources read the model's datasets, its buttons call
 * the model's methods, and ticks and flags remain there once the window is gone.
 * SeletoresJanela::mostra builds the form on the stack and waits for ShowModal, returning the
 * modal result for the lists and the picker. The forms open no query themselves, so the caller
 * must have opened the model beforehand.
 */
#include "settlement/adiantamentos_creditos/baixa_seletores_janela.h"

#include "forms/widget_helpers.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/gridmodel.h"
#include "settlement/adiantamentos_creditos/identificacao_credito_janela.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace korvo::settlement {

namespace {

QToolButton* botaoBarra(TF_Single_Form* f, const QString& nome, const QString& texto, const QString& dica = {})
{
    return newSpeedButton(f->ToolBar1, nome, texto, dica, QSize(90, 26));
}

db::GridColumn oculta(const char* campo)
{
    // The column keeps its field in the grid's definition but is not displayed, so it needs no
    // title.
    db::GridColumn c = payables::Coluna(campo, QString());
    c.visible = false;
    return c;
}

} // namespace

// ------------------------------------------------------------------ advance list

TF_Pagamento_Titulo_Novo_Baixa_Adiantamento::TF_Pagamento_Titulo_Novo_Baixa_Adiantamento(ListaAdiantamentos& l, QWidget* parent)
    : TF_Single_Form(parent), lista(l)
{
    using payables::Coluna;
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Baixa_Adiantamento"));
    setWindowTitle(QStringLiteral("Titulos de Adiantamento"));
    resize(900, 420);
    // The data sources point into the caller's object, which therefore has to live longer than
    // this window.
    DS_Titulo.setDataSet(&lista.Q_Titulo);
    DS_TitulosAdiantamento.setDataSet(&lista.Q_TitulosAdiantamento);
    b_detalhes = botaoBarra(this, QStringLiteral("b_detalhes"), QStringLiteral("&Detalhes"), QStringLiteral("Detalhes do título"));
    btnAdicionar = botaoBarra(this, QStringLiteral("btnAdicionar"), QStringLiteral("&Adicionar"));
    ToolBar1->addControl(b_detalhes);
    ToolBar1->addControl(btnAdicionar);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(6, 6, 6, 6);
    // Both grids are built whatever the mode, each with its own data source and model; FormShow
    // decides which one is seen.
    DBGrid1 = payables::GradeLeitura(client, QStringLiteral("DBGrid1"), &DS_Titulo,
                                     {Coluna("CODIGO_EMPRESA", QStringLiteral("Empresa")), Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave")),
                                      Coluna("NUMERO_TITULO", QStringLiteral("Número"), 120), Coluna("DATA_EMISSAO", QStringLiteral("Emissão")),
                                      Coluna("DATA_VENCIMENTO", QStringLiteral("Vencimento")), Coluna("VALOR", QStringLiteral("Valor")),
                                      Coluna("DATA_BAIXA", QStringLiteral("Liquidação"))},
                                     &modeloAviso_);
    grdAdiantamentos = payables::GradeLeitura(
        client, QStringLiteral("grdAdiantamentos"), &DS_TitulosAdiantamento,
        {oculta("SEQUENCIAL_TITULO_PAGAR"), Coluna("CODIGO_EMPRESA", QStringLiteral("Empresa")),
         Coluna("DATA_EMISSAO", QStringLiteral("Data Emissão")), Coluna("NUMERO_TITULO", QStringLiteral("Número Título"), 110),
         Coluna("DATA_VENCIMENTO", QStringLiteral("Vencimento")), Coluna("VALOR", QStringLiteral("Valor Título")),
         Coluna("VALOR_ABERTO", QStringLiteral("Valor Aberto")), Coluna("RESSARCIMENTO_ABERTO", QStringLiteral("Ressarcimento em Aberto")),
         Coluna("DATA_BAIXA", QStringLiteral("Data Liquidação")), Coluna("DESCRICAO_ORIGEM", QStringLiteral("Origem")),
         Coluna("CODIGO_FORNECEDOR", QStringLiteral("Fornecedor")), Coluna("RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("Razão Social"), 220)},
        &modeloEscolha_);
    box->addWidget(DBGrid1, 1);
    box->addWidget(grdAdiantamentos, 1);
    alignClient(client);

    // Only the modal result is set here. The chosen advance is the row on which
    // lista.Q_TitulosAdiantamento stands, and that dataset remains with the caller after the
    // window closes.
    bind(btnAdicionar, &QToolButton::clicked, [this] { setModalResult(mrOk); });
    bind(b_detalhes, &QToolButton::clicked, [this] { lista.b_detalhesClick(this); });
    // A double click goes through the button's own click, so both routes run the same handler and
    // a disabled button blocks both.
    connect(DBGrid1, &QTableView::doubleClicked, b_detalhes, &QToolButton::click);
    connect(grdAdiantamentos, &QTableView::doubleClicked, btnAdicionar, &QToolButton::click);
}

TF_Pagamento_Titulo_Novo_Baixa_Adiantamento::~TF_Pagamento_Titulo_Novo_Baixa_Adiantamento()
{
    // Qt would delete the child widgets only in the base destructor, after DS_Titulo and
    // DS_TitulosAdiantamento are already destroyed. Deleting the panel here takes the grids down
    // while the data sources they were built on still exist. If the panel is not found, deleting a
    // null pointer does nothing.
    delete findChild<QWidget*>(QStringLiteral("Panel_Client"), Qt::FindDirectChildrenOnly);
}

void TF_Pagamento_Titulo_Novo_Baixa_Adiantamento::FormShow()
{
    // The model fills tela in its own FormShow, so it must run before the flags are read below. It
    // also closes the query of the grid that will be hidden.
    lista.FormShow();
    DBGrid1->setVisible(lista.tela.DBGrid1);
    grdAdiantamentos->setVisible(lista.tela.grdAdiantamentos);
    b_detalhes->setVisible(lista.tela.b_detalhes);
    btnAdicionar->setVisible(lista.tela.btnAdicionar);
    // The toolbar is arranged last, once it is settled which of the two buttons is visible.
    OrganizaBarraFerramentas(ToolBar1);
}

// ------------------------------------------------------------------ credit list

TF_Pagamento_Titulo_Novo_Baixa_Credito::TF_Pagamento_Titulo_Novo_Baixa_Credito(ListaCreditos& l, QWidget* parent)
    : TF_Single_Form(parent), lista(l)
{
    using payables::Coluna;
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Baixa_Credito"));
    setWindowTitle(QStringLiteral("Créditos"));
    resize(820, 380);
    // There is a single list here and no mode to choose, so nothing has to be switched when the
    // window is shown.
    DS_Credito.setDataSet(&lista.Q_Credito);
    b_detalhes = botaoBarra(this, QStringLiteral("b_detalhes"), QStringLiteral("&Detalhes"), QStringLiteral("Detalhes do crédito"));
    ToolBar1->addControl(b_detalhes);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(6, 6, 6, 6);
    DBGrid1 = payables::GradeLeitura(client, QStringLiteral("DBGrid1"), &DS_Credito,
                                     {Coluna("DATA", QStringLiteral("Data")), Coluna("CODIGO_FORNECEDOR", QStringLiteral("Fornecedor")),
                                      Coluna("RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("Razão Social"), 240),
                                      Coluna("DOCUMENTO", QStringLiteral("Documento")), Coluna("CIFRA_INDICE", QStringLiteral("Moeda")),
                                      Coluna("VALOR", QStringLiteral("Valor")), Coluna("VALOR_PENDENTE", QStringLiteral("Pendente"))},
                                     &modelo_);
    box->addWidget(DBGrid1, 1);
    alignClient(client);
    // The button and the double click below both act on the current credit. Neither sets a modal
    // result here, so looking at the details is not treated as a choice.
    bind(b_detalhes, &QToolButton::clicked, [this] { lista.b_detalhesClick(this); });
    connect(DBGrid1, &QTableView::doubleClicked, b_detalhes, &QToolButton::click);
}

TF_Pagamento_Titulo_Novo_Baixa_Credito::~TF_Pagamento_Titulo_Novo_Baixa_Credito()
{
    // As in the advance window, the grid has to go before DS_Credito, which is a member and would
    // be destroyed ahead of the base class's children.
    delete findChild<QWidget*>(QStringLiteral("Panel_Client"), Qt::FindDirectChildrenOnly);
}

// ------------------------------------------------------------------ receivable picker

TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao::TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao(SeletorCompensacao& s,
                                                                                                       QWidget* parent)
    : TF_Single_Form(parent), seletor(s)
{
    using payables::Coluna;
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao"));
    setWindowTitle(QStringLiteral("Adicionar Títulos a Receber"));
    resize(960, 420);
    DS_Titulo_Compensacao.setDataSet(&seletor.Q_Titulo_Compensacao);
    btnAdiciona = botaoBarra(this, QStringLiteral("btnAdiciona"), QStringLiteral("&OK"), QStringLiteral("Adiciona à Compensação"));
    ToolBar1->addControl(btnAdiciona);
    // The inherited exit button serves as the cancel button; its click arrives in B_SairClick,
    // which also resets the model's flag.
    B_Sair->setText(QStringLiteral("&Cancela"));
    setTag(btnAdiciona, 0);
    setTag(B_Sair, 1);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(6, 6, 6, 6);
    auto* marcas = new QHBoxLayout;
    // These buttons are children of the client panel, not of the toolbar, so they sit above the
    // grid and are deleted together with the panel.
    b_MarcarTodos = newSpeedButton(client, QStringLiteral("b_MarcarTodos"), QStringLiteral("Selecionar Todos"), {}, QSize(130, 24), false);
    b_DesmarcarTodos = newSpeedButton(client, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), {}, QSize(130, 24), false);
    b_InverterSelecao = newSpeedButton(client, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"), {}, QSize(130, 24), false);
    for (QToolButton* b : {b_MarcarTodos, b_DesmarcarTodos, b_InverterSelecao})
        marcas->addWidget(b);
    marcas->addStretch(1);
    box->addLayout(marcas);
    // The tick column is built by hand because it needs checkBox and a fixed narrow width. Its
    // title is a single blank, and it is bound to SELECIONADO, the field that the model reads when
    // OK is pressed.
    db::GridColumn marca;
    marca.fieldName = QStringLiteral("SELECIONADO");
    marca.title = QStringLiteral(" ");
    marca.width = 28;
    marca.checkBox = true;
    view_Titulo = payables::GradeLeitura(
        client, QStringLiteral("view_Titulo"), &DS_Titulo_Compensacao,
        {marca, Coluna("DATA_VENCIMENTO", QStringLiteral("Vencimento")), Coluna("NUMERO_TITULO", QStringLiteral("Título"), 100),
         Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie")), Coluna("SEQUENCIAL_TITULO_RECEBER", QStringLiteral("Chave")),
         Coluna("DATA_EMISSAO", QStringLiteral("Emissão")), Coluna("FAVORECIDO", QStringLiteral("Cliente"), 220),
         Coluna("CODIGO_EMPRESA", QStringLiteral("Empresa")), Coluna("CODIGO_EMPRESA_LOCAL", QStringLiteral("Empresa Local")),
         Coluna("CIFRA", QStringLiteral("Moeda")), Coluna("VALOR_ABERTO", QStringLiteral("Valor Aberto"))},
        &modelo_);
    box->addWidget(view_Titulo, 1);
    lblTotal = new QLabel(client);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->addWidget(lblTotal);
    alignClient(client);

    // A tick is posted to the memory at once, once the grid's edit has returned.
    connect(
        modelo_, &QAbstractItemModel::dataChanged, this,
        [this] {
            // The connection is queued, so several signals may be waiting when the first one runs.
            // By the time a later one arrives the record may already be posted, and the test on
            // editing makes that call do nothing.
            runHandler([this] {
                if (seletor.Q_Titulo_Compensacao.editing())
                    seletor.Q_Titulo_Compensacao.Post();
            });
        },
        Qt::QueuedConnection);
    // Builds one click handler per marking method, so the three buttons share the same steps. The
    // inner lambda copies fn and this because it is stored by the button and runs long after
    // marcaCom has returned; a reference to fn would dangle.
    const auto marcaCom = [this](void (SeletorCompensacao::*fn)()) {
        return [this, fn] {
            // Not (seletor.*fn)(): GCC 12 with -fsanitize=vptr checks this only on the virtual-call
            // path of that call and reads an unset register on the other one.
            std::invoke(fn, seletor);
            // The marking method changes the dataset directly and not through the grid's model, so
            // the model is told once the whole pass is over.
            modelo_->columnsChanged();
        };
    };
    bind(b_MarcarTodos, &QToolButton::clicked, marcaCom(&SeletorCompensacao::b_MarcarTodosClick));
    bind(b_DesmarcarTodos, &QToolButton::clicked, marcaCom(&SeletorCompensacao::b_DesmarcarTodosClick));
    bind(b_InverterSelecao, &QToolButton::clicked, marcaCom(&SeletorCompensacao::b_InverterSelecaoClick));
    bind(btnAdiciona, &QToolButton::clicked, [this] {
        // When nothing is ticked the model has already shown its warning and returns false. No
        // modal result is set then, so the user can tick a title and press OK again.
        if (seletor.btnAdicionaClick())
            setModalResult(mrOk);
    });
    mostraTotal();
}

TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao::~TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao()
{
    // DS_Titulo_Compensacao is a member, so the grid built on it is removed before the members are
    // destroyed.
    delete findChild<QWidget*>(QStringLiteral("Panel_Client"), Qt::FindDirectChildrenOnly);
}

void TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao::FormShow()
{
    OrganizaBarraFerramentas(ToolBar1);
    // The label was first filled in the constructor; it is worked out again here so that it
    // matches the dataset at the moment the window appears.
    mostraTotal();
}

void TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao::mostraTotal()
{
    const double soma = db::SomaCampo(seletor.Q_Titulo_Compensacao, QStringLiteral("VALOR_ABERTO"));
    // The format gives two decimals and thousands groups, so 1234.5 is shown as "1.234,50" after
    // the word Total.
    lblTotal->setText(QStringLiteral("Total  ") + FormatFloat(QStringLiteral(",0.00"), soma));
}

void TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao::B_SairClick()
{
    // The flag is cleared before the base class handles the exit, so a cancelled picker never
    // reports an insertion left over from an earlier use of the same object.
    seletor.B_SairClick();
    TF_Single_Form::B_SairClick();
}

// ------------------------------------------------------------------ the service

int SeletoresJanela::mostra(ListaAdiantamentos& lista, QWidget* dono)
{
    // The window lives only for this call, while the list and its open datasets stay with the
    // caller. As a local object it is destroyed before control returns, so dono, its parent, never
    // has to delete it.
    TF_Pagamento_Titulo_Novo_Baixa_Adiantamento janela(lista, dono);
    return janela.ShowModal();
}

int SeletoresJanela::mostra(ListaCreditos& lista, QWidget* dono)
{
    TF_Pagamento_Titulo_Novo_Baixa_Credito janela(lista, dono);
    return janela.ShowModal();
}

int SeletoresJanela::mostra(SeletorCompensacao& seletor, QWidget* dono)
{
    TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao janela(seletor, dono);
    const int r = janela.ShowModal();
    // Covers every way out other than OK, such as closing from the title bar, which may not pass
    // through B_SairClick. After this, a true InseriuCompensacao always comes with mrOk.
    if (r != mrOk)
        seletor.InseriuCompensacao = false;
    return r;
}

void SeletoresJanela::mostra(IdentificacaoCredito& credito, QWidget* dono)
{
    // This window returns no result: whatever it changes is left in credito, which belongs to the
    // caller.
    TF_IdentificacaoCreditoPagarDetalhe janela(credito, dono);
    janela.ShowModal();
}

template <>
SeletoresBaixa& Servico<SeletoresBaixa>::substituto()
{
    // The function-local static is built on the first call and lasts until the program ends, so
    // the returned reference stays valid for callers that keep it while the program runs.
    static SeletoresJanela s;
    return s;
}

} // namespace korvo::settlement
