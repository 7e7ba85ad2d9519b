/*
 * Puts widgets over ChequePagamentoTerceiro, which keeps the state and takes the decisions. A
 * click, a field left or a line from the CMC-7 reader goes through roda: le copies the fields into
 * seletor.tela, the seletor method runs, and mostra copies tela back to the widgets. The model
 * answers through callbacks set in the constructor; a focus request among them waits in pendente_
 * until mostra has enabled the fields. Since mostra itself changes enabling and focus, mostrando_
 * keeps the signals it raises from running a handler again.
 */
#include "settlement/cheques/cheque_pagamento_terceiro_janela.h"

#include "forms/data_digitada.h"
#include "host/dbroutines.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/gridmodel.h"
#include "platform/serial/dialogo.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

namespace {

QLineEdit* campo(QWidget* pai, const QString& nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMinimumWidth(largura);
    return e;
}

QDateEdit* campoData(QWidget* pai, const QString& nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    aceitaDataDigitada(d);
    return d;
}

} // namespace

// Binds DS_ChequesTerceiro to the model's dataset before criaControles hands it to the grid. The
// callbacks capture this, which holds because seletor and leitor are members and end with the
// dialog. B_OK starts disabled and afterwards follows tela.okHabilitado in mostra.
TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro(QWidget* parent)
    : TFilter(parent), leitor(LeitorCMC7::mensagensSeletor())
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro"));
    setWindowTitle(QStringLiteral("Adicionar Cheques"));
    resize(780, 470);
    DS_ChequesTerceiro.setDataSet(&seletor.Q_ChequesTerceiro);
    criaControles();
    B_OK->setEnabled(false);
    // Only notes the field: when a handler asks for it, the widget may still be disabled under the
    // previous criterion.
    seletor.foco = [this](CampoChequeTerceiro c) { focaliza(c); };
    seletor.fecha = [this](int r) { setModalResult(r); };
    seletor.configuraLeitor = [this] {
        // Every company (0) reads the settings of the company at work.
        const qlonglong empresa = seletor.codigo_empresa != 0 ? qlonglong(seletor.codigo_empresa) : EmpresaAtual().toLongLong();
        leitor.ConfiguraLeitor(empresa);
    };
    seletor.fechaLeitor = [this] { leitor.FormClose(); };
    leitor.ativa = [this] { return isActiveWindow(); };
    // A line read takes the same road as a click, so the fields typed so far are in the model
    // before ComDataPacket1Packet runs and its result is shown afterwards. The line is copied into
    // the inner lambda.
    leitor.aoLer = [this](const QString& linha) { roda([this, linha] { seletor.ComDataPacket1Packet(linha); }); };
    // The port can change state outside roda, so the lamp's hint is refreshed on this signal as
    // well as in mostra.
    connect(&leitor, &LeitorCMC7::estadoMudou, this, [this](bool aberta) { ComLed1->setToolTip(dicaLeitorCMC7(aberta)); });
}

TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::~TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro() = default;

// Builds the widgets first and connects their signals last: le and mostra use nearly all the
// member pointers without a null check, so these must be set before a handler can run. The Qt
// parents own the widgets; the members only point to them.
void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::criaControles()
{
    SB_Leitor = newSpeedButton(this, QStringLiteral("SB_Leitor"), QStringLiteral("&Leitor"), QString(), QSize(76, 25));
    ToolBar1->addControl(SB_Leitor);
    ComLed1 = new serial::LampadaSerial(this);
    ComLed1->setObjectName(QStringLiteral("ComLed1"));
    ComLed1->ligaA(&leitor.porta());
    ComLed1->setToolTip(dicaLeitorCMC7(false));
    ToolBar1->addControl(ComLed1);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);

    auto* criterios = new QGroupBox(QStringLiteral("Critério"), client);
    criterios->setObjectName(QStringLiteral("GroupBox_Criterio"));
    auto* g = new QGridLayout(criterios);
    rbChave = new QRadioButton(QStringLiteral("Chave"), criterios);
    rbNumeroCheque = new QRadioButton(QStringLiteral("Número Cheque"), criterios);
    rbCliente = new QRadioButton(QStringLiteral("Cliente"), criterios);
    rbPeriodo = new QRadioButton(QStringLiteral("Período"), criterios);
    rbCodigoBarras = new QRadioButton(QStringLiteral("Código de Barras"), criterios);
    rbChave->setObjectName(QStringLiteral("rbChave"));
    rbNumeroCheque->setObjectName(QStringLiteral("rbNumeroCheque"));
    rbCliente->setObjectName(QStringLiteral("rbCliente"));
    rbPeriodo->setObjectName(QStringLiteral("rbPeriodo"));
    rbCodigoBarras->setObjectName(QStringLiteral("rbCodigoBarras"));

    Edit1 = campo(criterios, QStringLiteral("Edit1"), 90);
    // The pattern takes up to 15 digits and also the empty text. QLineEdit emits editingFinished
    // only while its validator accepts the text, so a minimum of one digit would keep Edit1Exit
    // from running on a cleared field.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), Edit1));
    Edt_Banco = campo(criterios, QStringLiteral("Edt_Banco"), 50);
    Edt_Agencia = campo(criterios, QStringLiteral("Edt_Agencia"), 60);
    Edt_Conta = campo(criterios, QStringLiteral("Edt_Conta"), 90);
    Edt_Cheque = campo(criterios, QStringLiteral("Edt_Cheque"), 90);
    Edt_Cliente = campo(criterios, QStringLiteral("Edt_Cliente"), 90);
    Edt_Cliente->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), Edt_Cliente));
    b_cliente = payables::BotaoPesquisa(criterios, QStringLiteral("b_cliente"), Edt_Cliente);
    Lbl_Cliente = new QLabel(criterios);
    Lbl_Cliente->setObjectName(QStringLiteral("Lbl_Cliente"));
    Lbl_Cliente->setMinimumWidth(260);
    Edt_DataInicio = campoData(criterios, QStringLiteral("Edt_DataInicio"));
    Edt_DataFinal = campoData(criterios, QStringLiteral("Edt_DataFinal"));
    Edit8 = campo(criterios, QStringLiteral("Edit8"), 320);

    // One grid row per criterion: the radio button in column 0 and its fields in column 1, which
    // takes the spare width.
    g->addWidget(rbChave, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(rbNumeroCheque, 1, 0);
    auto* numero = new QHBoxLayout;
    for (const auto& [texto, e] : {std::pair{QStringLiteral("Banco"), Edt_Banco}, std::pair{QStringLiteral("Agência"), Edt_Agencia},
                                   std::pair{QStringLiteral("Conta"), Edt_Conta}, std::pair{QStringLiteral("Cheque"), Edt_Cheque}}) {
        numero->addWidget(payables::Rotulo(texto, criterios, e));
        numero->addWidget(e);
    }
    numero->addStretch(1);
    g->addLayout(numero, 1, 1);
    g->addWidget(rbCliente, 2, 0);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(Edt_Cliente);
    cliente->addWidget(b_cliente);
    cliente->addWidget(Lbl_Cliente, 1);
    g->addLayout(cliente, 2, 1);
    g->addWidget(rbPeriodo, 3, 0);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(Edt_DataInicio);
    periodo->addWidget(payables::Rotulo(QStringLiteral("a"), criterios, Edt_DataFinal));
    periodo->addWidget(Edt_DataFinal);
    periodo->addStretch(1);
    g->addLayout(periodo, 3, 1);
    g->addWidget(rbCodigoBarras, 4, 0);
    g->addWidget(Edit8, 4, 1);
    g->setColumnStretch(1, 1);
    box->addWidget(criterios);

    // The tick column must stay first in colunas_, because mostra shows and hides it through
    // colunas_.front(). The click handler finds it by the name FLAG instead.
    db::GridColumn flag = payables::Coluna("FLAG", QStringLiteral(" "), 28);
    flag.checkBox = true;
    colunas_ = {flag, payables::Coluna("CHAVE", QStringLiteral("Chave")), payables::Coluna("NUMERO_CHEQUE", QStringLiteral("Cheque")),
                payables::Coluna("CODIGO_BANCO", QStringLiteral("Banco")), payables::Coluna("CODIGO_AGENCIA", QStringLiteral("Agência")),
                payables::Coluna("NUMERO_CONTA", QStringLiteral("Conta")),
                payables::Coluna("DATA_VENCIMENTO", QStringLiteral("Vencimento")), payables::Coluna("VALOR", QStringLiteral("Valor"), 110)};
    View_Cheques = payables::GradeLeitura(client, QStringLiteral("View_Cheques"), &DS_ChequesTerceiro, colunas_, &GridModelCheques);
    View_Cheques->setSelectionMode(QAbstractItemView::ExtendedSelection);
    box->addWidget(View_Cheques, 1);
    lblTotal = new QLabel(client);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->addWidget(lblTotal);
    alignClient(client);

    // clicked comes from the user and not from setChecked, so mostra can set the five buttons
    // without running rbChaveClick again.
    const auto radio = [this](QRadioButton* r, CriterioChequeTerceiro c) {
        bind(r, &QRadioButton::clicked, [this, c] { roda([this, c] { seletor.rbChaveClick(c); }); });
    };
    radio(rbChave, CriterioChequeTerceiro::Chave);
    radio(rbNumeroCheque, CriterioChequeTerceiro::NumeroCheque);
    radio(rbCliente, CriterioChequeTerceiro::Cliente);
    radio(rbPeriodo, CriterioChequeTerceiro::Periodo);
    radio(rbCodigoBarras, CriterioChequeTerceiro::CodigoBarras);
    // Of the four cheque-number fields only Edt_Cheque has a handler: bank, branch and account are
    // just read by le when the next handler runs.
    for (const auto& [e, fn] : std::initializer_list<std::pair<QLineEdit*, std::function<void()>>>{
             {Edit1, [this] { seletor.Edit1Exit(); }},
             {Edt_Cheque, [this] { seletor.Edt_ChequeExit(); }},
             {Edt_Cliente, [this] { seletor.Edt_ClienteExit(); }},
             {Edit8, [this] { seletor.Edit8Exit(); }}}) {
        // editingFinished comes on Enter and on loss of focus, also when mostra disables the field
        // that has the focus; the two tests drop such signals. fn is copied into the slot because
        // the list it comes from is gone after the loop.
        connect(e, &QLineEdit::editingFinished, this, [this, fn = fn] {
            if (!mostrando_ && !payables::RetomandoFoco())
                roda(fn);
        });
    }
    // Only the final date has a handler; leaving Edt_DataInicio runs nothing, so the user can go
    // on to the second date first.
    connect(Edt_DataFinal, &QDateEdit::editingFinished, this, [this] {
        if (!mostrando_ && !payables::RetomandoFoco())
            roda([this] { seletor.Edt_DataFinalExit(); });
    });
    bind(b_cliente, &QToolButton::clicked, [this] { roda([this] { seletor.b_clienteClick(); }); });
    // Goes straight to the reader without roda, as no seletor method takes part.
    bind(SB_Leitor, &QToolButton::clicked, [this] { leitor.B_PortaClick(LeitorCMC7::dialogoPorta(this)); });
    // Space turns the current row's tick over, as a click on it does.
    auto* marca = new QAction(View_Cheques);
    marca->setShortcut(QKeySequence(Qt::Key_Space));
    // Limits the shortcut to the moments when the grid itself has the focus, so a space typed in a
    // field of the dialog stays a space.
    marca->setShortcutContext(Qt::WidgetShortcut);
    View_Cheques->addAction(marca);
    connect(marca, &QAction::triggered, this, [this] {
        // Under the criteria that hide the tick column the listed cheques are all ticked, and
        // Space must not untick one the user cannot see change. A click needs no such test, since
        // a hidden column gives no cell to click.
        if (seletor.tela.colunaFlag)
            roda([this] { seletor.View_ChequesFLAGPropertiesEditValueChanged(); });
    });
    connect(View_Cheques, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (!i.isValid() || GridModelCheques->column(i.column()).fieldName != QLatin1String("FLAG"))
            return;
        roda([this, i] {
            // setRecNo counts from 1 and the grid's rows from 0, so row 0 is record 1. The move
            // must come first, because the handler turns over the tick of the current record.
            seletor.Q_ChequesTerceiro.setRecNo(i.row() + 1);
            seletor.View_ChequesFLAGPropertiesEditValueChanged();
        });
    });
}

// The base class prepares the form first; then seletor.FormShow runs through roda, so the state it
// sets up is on the widgets when it ends.
void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::FormShow()
{
    TFilter::FormShow();
    roda([this] { seletor.FormShow(); });
}

// Hiding is where the different ways of closing the dialog meet, so the model's FormClose is
// called here. It skips roda, as there is no need to refresh widgets that are going away.
void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::hideEvent(QHideEvent* e)
{
    seletor.FormClose();
    TFilter::hideEvent(e);
}

// Closing is left to the model, which calls fecha from its own code; a handler that throws before
// that leaves the modal result untouched.
void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::B_OKClick()
{
    roda([this] { seletor.B_OKClick(); });
}

void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::roda(const std::function<void()>& fn)
{
    runHandler([&] {
        le();
        // Set after le and before fn, so the state is shown even when the handler throws
        // korvo::Abort, and before runHandler sees the exception. mostra then runs during
        // unwinding and must not throw itself, or the program terminates.
        const auto depois = qScopeGuard([this] { mostra(); });
        fn();
    });
}

// Reads only what the user can type. The criterion, the customer's name, the tick column, the OK
// state and the reader's visibility go one way, from the model to the widgets, so a new input
// field needs a line here as well as in mostra.
void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::le()
{
    TelaChequeTerceiro& t = seletor.tela;
    t.Edit1 = Edit1->text();
    t.Edt_Banco = Edt_Banco->text();
    t.Edt_Agencia = Edt_Agencia->text();
    t.Edt_Conta = Edt_Conta->text();
    t.Edt_Cheque = Edt_Cheque->text();
    t.Edt_Cliente = Edt_Cliente->text();
    t.Edt_DataInicio = Edt_DataInicio->date();
    t.Edt_DataFinal = Edt_DataFinal->date();
    t.Edit8 = Edit8->text();
}

// Copies the whole state on each call and not just what changed, so a handler only has to set
// tela. The order counts: the fields are enabled before the pending focus is served.
void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::mostra()
{
    mostrando_ = true;
    // Clears the flag on every way out; left set, it would silence the field handlers for good.
    const auto fim = qScopeGuard([this] { mostrando_ = false; });
    const TelaChequeTerceiro& t = seletor.tela;
    using C = CriterioChequeTerceiro;
    rbChave->setChecked(t.criterio == C::Chave);
    rbNumeroCheque->setChecked(t.criterio == C::NumeroCheque);
    rbCliente->setChecked(t.criterio == C::Cliente);
    rbPeriodo->setChecked(t.criterio == C::Periodo);
    rbCodigoBarras->setChecked(t.criterio == C::CodigoBarras);
    // Enables or disables a field and paints its background to match, so the fields of the other
    // criteria look inactive.
    const auto habilita = [](QWidget* w, bool sim) {
        w->setEnabled(sim);
        payables::PintaFundo(w, sim ? payables::Cor::Janela : payables::Cor::FaceBotao);
    };
    habilita(Edit1, t.criterio == C::Chave);
    for (QWidget* w : {static_cast<QWidget*>(Edt_Banco), static_cast<QWidget*>(Edt_Agencia), static_cast<QWidget*>(Edt_Conta),
                       static_cast<QWidget*>(Edt_Cheque)})
        habilita(w, t.criterio == C::NumeroCheque);
    habilita(Edt_Cliente, t.criterio == C::Cliente);
    b_cliente->setEnabled(t.criterio == C::Cliente);
    habilita(Edt_DataInicio, t.criterio == C::Periodo);
    habilita(Edt_DataFinal, t.criterio == C::Periodo);
    habilita(Edit8, t.criterio == C::CodigoBarras);
    Edit1->setText(t.Edit1);
    Edt_Banco->setText(t.Edt_Banco);
    Edt_Agencia->setText(t.Edt_Agencia);
    Edt_Conta->setText(t.Edt_Conta);
    Edt_Cheque->setText(t.Edt_Cheque);
    Edt_Cliente->setText(t.Edt_Cliente);
    Lbl_Cliente->setText(t.Lbl_Cliente);
    // A QDateEdit has no empty state, so an invalid date leaves the widget as it was. The next le
    // then copies the widget's date into tela in place of the invalid one.
    if (t.Edt_DataInicio.isValid())
        Edt_DataInicio->setDate(t.Edt_DataInicio);
    if (t.Edt_DataFinal.isValid())
        Edt_DataFinal->setDate(t.Edt_DataFinal);
    Edit8->setText(t.Edit8);
    // colunas_ remembers what the grid was last given, so the columns are set again only when the
    // tick column really appears or disappears.
    if (colunas_.front().visible != t.colunaFlag) {
        colunas_.front().visible = t.colunaFlag;
        GridModelCheques->setColumns(colunas_);
    }
    GridModelCheques->columnsChanged();
    B_OK->setEnabled(t.okHabilitado);
    SB_Leitor->setVisible(t.leitor);
    ComLed1->setVisible(t.leitor);
    ComLed1->setToolTip(leitor.dica());
    const double soma = db::SomaCampo(seletor.Q_ChequesTerceiro, QStringLiteral("VALOR"));
    // Taking the pointer out with exchange serves each request once. It must follow the enabling
    // above, since a disabled widget cannot take the focus; a request for one is dropped.
    // mostrando_ is still set here, so the field losing the focus does not run its handler.
    if (QWidget* w = std::exchange(pendente_, nullptr); w && w->isEnabled())
        payables::VoltaFoco(w);
    lblTotal->setText(QStringLiteral("Total %1").arg(FormatFloat(QStringLiteral("#,###,###,##0.00"), soma)));
}

// Turns the model's field name into the widget and keeps it for the mostra that ends the same
// roda. The last request wins, and Nenhum cancels an earlier one.
void TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro::focaliza(CampoChequeTerceiro c)
{
    QWidget* w = nullptr;
    switch (c) {
    case CampoChequeTerceiro::Edit1: w = Edit1; break;
    case CampoChequeTerceiro::Edt_Banco: w = Edt_Banco; break;
    case CampoChequeTerceiro::Edt_Cheque: w = Edt_Cheque; break;
    case CampoChequeTerceiro::Edt_Cliente: w = Edt_Cliente; break;
    case CampoChequeTerceiro::Edt_DataInicio: w = Edt_DataInicio; break;
    case CampoChequeTerceiro::Edit8: w = Edit8; break;
    case CampoChequeTerceiro::Nenhum: break;
    }
    pendente_ = w;
}

} // namespace korvo::settlement
