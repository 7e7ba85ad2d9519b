/*
 * Builds the settlement dialog's widgets and keeps them in step with the model `baixa`, which
 * holds the state and takes the decisions. User actions go one way, through roda into a handler of
 * the model; state comes back the other way, when mostra copies baixa.tela, its panels and the
 * totals into the widgets. Exits of edit fields are registered with saida and run by correSaida,
 * either on leaving the field or from B_OKClick. The counter handlers_ and the flag mostrando_
 * keep focus changes caused by a running handler or a refresh from starting another exit. The
 * caller must run prepara before the dialog is shown modally.
 */
#include "settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h"

#include "settlement/dialogo_baixa/baixa_cheques_terceiros_janela.h"

#include "forms/mascara_edicao.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace korvo::settlement {

namespace {

QToolButton* botao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    return b;
}

// The buddy is what makes a mnemonic work: "Co&nta" with dbNumeroConta as dono lets Alt+N jump to
// the account field. Without a dono the label is plain text beside its value.
QLabel* rotulo(QWidget* pai, const QString& texto, QWidget* dono = nullptr)
{
    auto* l = new QLabel(texto, pai);
    if (dono)
        l->setBuddy(dono);
    return l;
}

} // namespace

// The data sources are pointed at the datasets of the payment window and of `baixa`, so `janela`
// has to outlive the dialog.
TF_Pagamento_Titulo_Novo_Baixa::TF_Pagamento_Titulo_Novo_Baixa(PagamentoTitulo& janela, QWidget* parent)
    : TFilter(parent), baixa(janela)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Baixa"));
    setWindowTitle(QStringLiteral("Pagamento Título"));
    resize(970, 575);
    DS_TransacaoPag.setDataSet(&janela.Q_TransacaoPag);
    DS_Pagamento_Titulo.setDataSet(&janela.Q_Pagamento_Titulo);
    DS_Pagamento_Titulo.AutoEdit = false;
    DS_DescIndice.setDataSet(&janela.Q_DescIndice);
    Ds_ComprovanteRetencao.setDataSet(&baixa.comprovante.Q_ComprovanteRetencao);
    criaControles();
    // These two hooks let the model act on the window without knowing its widgets: foco moves the
    // focus through focaliza, fecha ends the dialog with a modal result. They capture this, which
    // is sound because `baixa` is a member and dies with the dialog.
    baixa.foco = [this](CampoBaixa c) { focaliza(c); };
    baixa.fecha = [this](int r) { setModalResult(r); };
    baixa.adiantamentos.dono = baixa.compensacao.dono = this;
}

// Members are destroyed before the base class frees child widgets, so the panel has to go here,
// while `baixa` and the data sources still exist. The lookup relies on the object name given in
// criaControles and on the panel being a direct child; if either changes, findChild returns null,
// the delete does nothing and the order is lost.
TF_Pagamento_Titulo_Novo_Baixa::~TF_Pagamento_Titulo_Novo_Baixa()
{
    // The panels' data sources and grids watch datasets of `baixa`, which goes before QWidget frees its children.
    delete findChild<QWidget*>(QStringLiteral("Panel_Client"), Qt::FindDirectChildrenOnly);
}

// Runs once, from the constructor. Rows appear from top to bottom in the order they are added to
// box, and Qt derives the default tab order from the order of creation, so moving a block changes
// both. Signals are connected at the end, when the widgets they name exist.
void TF_Pagamento_Titulo_Novo_Baixa::criaControles()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);

    auto* cabecalho = new QGroupBox(client);
    cabecalho->setObjectName(QStringLiteral("GroupBox_Cabecalho"));
    auto* g = new QGridLayout(cabecalho);
    g->setContentsMargins(8, 6, 8, 6);
    dbNumeroConta = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("NUMERO_CONTA"), cabecalho);
    dbNumeroConta->setObjectName(QStringLiteral("dbNumeroConta"));
    b_conta = payables::BotaoPesquisa(cabecalho, QStringLiteral("b_conta"), dbNumeroConta);
    dbLbNomeConta = new db::DBText(&DS_TransacaoPag, QStringLiteral("NOME_CONTA_CORRENTE"), cabecalho);
    // These four stay empty here; mostra fills them from baixa.tela, the first two beside the bank
    // and branch captions and the other two in the stretching space after them.
    Label16 = new QLabel(cabecalho);
    Label17 = new QLabel(cabecalho);
    Label22 = new QLabel(cabecalho);
    Label11 = new QLabel(cabecalho);
    for (QLabel* l : {Label16, Label17})
        l->setMinimumWidth(70);
    dbEspMov = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), cabecalho);
    dbEspMov->setObjectName(QStringLiteral("dbEspMov"));
    b_especie = payables::BotaoPesquisa(cabecalho, QStringLiteral("b_especie"), dbEspMov);
    dbHistBanc = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("CODIGO_HISTORICO_BANCARIO"), cabecalho);
    dbHistBanc->setObjectName(QStringLiteral("dbHistBanc"));
    b_historico = payables::BotaoPesquisa(cabecalho, QStringLiteral("b_historico"), dbHistBanc);
    dbLbDescHistBanc = new db::DBText(&DS_TransacaoPag, QStringLiteral("DESCRICAO_HISTORICO"), cabecalho);
    dbDocumento = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("DOCUMENTO"), cabecalho);
    dbDocumento->setObjectName(QStringLiteral("dbDocumento"));
    dbdDataBaixa = new db::DBDateEdit(&DS_TransacaoPag, QStringLiteral("DATA_BAIXA"), cabecalho);
    dbdDataBaixa->setObjectName(QStringLiteral("dbdDataBaixa"));
    dbNominal = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("NOMINAL"), cabecalho);
    dbNominal->setObjectName(QStringLiteral("dbNominal"));
    dbNominal->setMaxLength(40);

    g->addWidget(rotulo(cabecalho, QStringLiteral("Co&nta"), dbNumeroConta), 0, 0);
    g->addWidget(dbNumeroConta, 0, 1);
    g->addWidget(b_conta, 0, 2);
    g->addWidget(dbLbNomeConta, 0, 3, 1, 3);
    auto* bancoAgencia = new QHBoxLayout;
    bancoAgencia->addWidget(rotulo(cabecalho, QStringLiteral("Banco")));
    bancoAgencia->addWidget(Label16);
    bancoAgencia->addWidget(Label22, 1);
    bancoAgencia->addWidget(rotulo(cabecalho, QStringLiteral("Agência")));
    bancoAgencia->addWidget(Label17);
    bancoAgencia->addWidget(Label11, 1);
    g->addLayout(bancoAgencia, 1, 0, 1, 6);
    g->addWidget(rotulo(cabecalho, QStringLiteral("Espécie"), dbEspMov), 2, 0);
    g->addWidget(dbEspMov, 2, 1);
    g->addWidget(b_especie, 2, 2);
    g->addWidget(rotulo(cabecalho, QStringLiteral("Histórico"), dbHistBanc), 2, 3);
    auto* historico = new QHBoxLayout;
    historico->addWidget(dbHistBanc);
    historico->addWidget(b_historico);
    historico->addWidget(dbLbDescHistBanc, 1);
    g->addLayout(historico, 2, 4, 1, 2);
    g->addWidget(rotulo(cabecalho, QStringLiteral("Documento"), dbDocumento), 3, 0);
    g->addWidget(dbDocumento, 3, 1, 1, 2);
    g->addWidget(rotulo(cabecalho, QStringLiteral("Data"), dbdDataBaixa), 3, 3);
    g->addWidget(dbdDataBaixa, 3, 4);
    g->addWidget(rotulo(cabecalho, QStringLiteral("Nominal"), dbNominal), 4, 0);
    g->addWidget(dbNominal, 4, 1, 1, 5);
    g->setColumnStretch(5, 1);
    box->addWidget(cabecalho);

    auto* opcoes = new QHBoxLayout;
    PanelChequePre = new QFrame(client);
    PanelChequePre->setObjectName(QStringLiteral("PanelChequePre"));
    auto* pre = new QHBoxLayout(PanelChequePre);
    pre->setContentsMargins(0, 0, 0, 0);
    CbDtVencimento = new QCheckBox(QStringLiteral("Cheque Pré-Datado Para"), PanelChequePre);
    // Shown only while CbDtVencimento is ticked; whether it can be edited is a separate flag,
    // vencimentoHabilitado, which mostra applies.
    dbdVencimento = new db::DBDateEdit(&DS_TransacaoPag, QStringLiteral("DATA_VENCIMENTO"), PanelChequePre);
    pre->addWidget(CbDtVencimento);
    pre->addWidget(dbdVencimento);
    opcoes->addWidget(PanelChequePre);
    PanelRecibo = new QFrame(client);
    PanelRecibo->setObjectName(QStringLiteral("PanelRecibo"));
    auto* rec = new QHBoxLayout(PanelRecibo);
    rec->setContentsMargins(0, 0, 0, 0);
    CheckNumRecibo = new QCheckBox(QStringLiteral("Número Recibo"), PanelRecibo);
    dbNumeroRecibo = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("NUMERO_RECIBO"), PanelRecibo);
    rec->addWidget(CheckNumRecibo);
    rec->addWidget(dbNumeroRecibo);
    opcoes->addWidget(PanelRecibo);
    gbLiqChequeFracionada = new QGroupBox(client);
    gbLiqChequeFracionada->setObjectName(QStringLiteral("gbLiqChequeFracionada"));
    auto* frac = new QHBoxLayout(gbLiqChequeFracionada);
    cbLiqChequeFracionada = new QCheckBox(QStringLiteral("Liquidação Fracionada"), gbLiqChequeFracionada);
    dbValorLimiteLiqCheque = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("VALOR_LIMITE_COBRANCA"), gbLiqChequeFracionada);
    frac->addWidget(cbLiqChequeFracionada);
    frac->addWidget(rotulo(gbLiqChequeFracionada, QStringLiteral("Valor limite"), dbValorLimiteLiqCheque));
    frac->addWidget(dbValorLimiteLiqCheque);
    opcoes->addWidget(gbLiqChequeFracionada);
    pnlQtdeValorCheque = new QFrame(client);
    pnlQtdeValorCheque->setObjectName(QStringLiteral("pnlQtdeValorCheque"));
    auto* qc = new QHBoxLayout(pnlQtdeValorCheque);
    qc->setContentsMargins(0, 0, 0, 0);
    EdtValor = new QLineEdit(pnlQtdeValorCheque);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    lblQtdCheques = new QLabel(pnlQtdeValorCheque);
    qc->addWidget(rotulo(pnlQtdeValorCheque, QStringLiteral("Valor Cheque"), EdtValor));
    qc->addWidget(EdtValor);
    qc->addWidget(rotulo(pnlQtdeValorCheque, QStringLiteral("Qtd Cheques")));
    qc->addWidget(lblQtdCheques);
    opcoes->addWidget(pnlQtdeValorCheque);
    pnlValorcambio = new QFrame(client);
    pnlValorcambio->setObjectName(QStringLiteral("pnlValorcambio"));
    auto* cambio = new QHBoxLayout(pnlValorcambio);
    cambio->setContentsMargins(0, 0, 0, 0);
    dbTcValor = new db::DBEdit(&DS_TransacaoPag, QStringLiteral("TC_VALOR"), pnlValorcambio);
    dbTcValor->setObjectName(QStringLiteral("dbTcValor"));
    // The caption is only a start value, since mostra replaces it with the model's Label18.
    Label18 = rotulo(pnlValorcambio, QStringLiteral("Valor Câmbio"), dbTcValor);
    cambio->addWidget(Label18);
    cambio->addWidget(dbTcValor);
    opcoes->addWidget(pnlValorcambio);
    pnlComprovanteRetencao = new QFrame(client);
    pnlComprovanteRetencao->setObjectName(QStringLiteral("pnlComprovanteRetencao"));
    auto* ret = new QHBoxLayout(pnlComprovanteRetencao);
    ret->setContentsMargins(0, 0, 0, 0);
    dbComprovanteRetencao = new db::DBEdit(&Ds_ComprovanteRetencao, QStringLiteral("NUMERO_COMPROVANTE_RETENCAO"), pnlComprovanteRetencao);
    dbComprovanteRetencao->setObjectName(QStringLiteral("dbComprovanteRetencao"));
    dbComprovanteRetencao->setMinimumWidth(140);
    lblRetencao = rotulo(pnlComprovanteRetencao, QStringLiteral("Retencion"));
    lblSigla = new QLabel(QStringLiteral("Gs"), pnlComprovanteRetencao);
    lblSigla->setObjectName(QStringLiteral("lblSigla"));
    lblTotalRetencao = new QLabel(QStringLiteral("0,00"), pnlComprovanteRetencao);
    lblTotalRetencao->setObjectName(QStringLiteral("lblTotalRetencao"));
    lblTotalRetencao->setMinimumWidth(90);
    lblTotalRetencao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ret->addWidget(rotulo(pnlComprovanteRetencao, QStringLiteral("Comp. Retencion"), dbComprovanteRetencao));
    ret->addWidget(dbComprovanteRetencao);
    ret->addWidget(lblRetencao);
    ret->addWidget(lblSigla);
    ret->addWidget(lblTotalRetencao);
    opcoes->addWidget(pnlComprovanteRetencao);
    opcoes->addStretch(1);
    box->addLayout(opcoes);
    criaCheques(client, box);
    // Drops the result of roda, as the compensation panels need only a way to run a handler. Going
    // through it gives them the same refresh and the same block on field exits as the controls
    // made here.
    const auto rodaCompensacao = [this](std::function<void()> fn) { roda(fn); };
    paineisCompensacao.criaAvisos(*this, baixa, client, opcoes, box, rodaCompensacao);
    paineisCompensacao.camposPagamento({dbDocumento, dbdDataBaixa, dbNominal});

    Grid_Titulos = new QGroupBox(QStringLiteral("&Títulos Selecionados"), client);
    Grid_Titulos->setObjectName(QStringLiteral("Grid_Titulos"));
    auto* gl = new QVBoxLayout(Grid_Titulos);
    // The call also hands back the grid model through its last argument. mostra uses
    // GridModelTitulos without a null test, so this must happen before the first refresh.
    View_Titulos = payables::GradeLeitura(
        Grid_Titulos, QStringLiteral("View_Titulos"), &DS_Pagamento_Titulo,
        {payables::Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie")), payables::Coluna("NUMERO_TITULO", QStringLiteral("Título")),
         payables::Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave")),
         payables::Coluna("NUMERO_TITULO_BANCO", QStringLiteral("Título Banco")),
         payables::Coluna("DESCRICAO_TITULO", QStringLiteral("Favorecido"), 260), payables::Coluna("VALOR_BRUTO", QStringLiteral("Bruto")),
         payables::Coluna("ACRESCIMOS", QStringLiteral("Acréscimos")), payables::Coluna("DESCONTOS", QStringLiteral("Descontos")),
         payables::Coluna("VALOR_LIQUIDO", QStringLiteral("Líquido"))},
        &GridModelTitulos);
    gl->addWidget(View_Titulos);
    auto* botoes = new QHBoxLayout;
    b_modifica = botao(Grid_Titulos, QStringLiteral("b_modifica"), QStringLiteral("Modifica"));
    b_exclui = botao(Grid_Titulos, QStringLiteral("b_exclui"), QStringLiteral("Exclui"));
    b_adiciona = botao(Grid_Titulos, QStringLiteral("b_adiciona"), QStringLiteral("Adiciona"));
    botoes->addWidget(b_modifica);
    botoes->addWidget(b_exclui);
    botoes->addWidget(b_adiciona);
    botoes->addStretch(1);
    gl->addLayout(botoes);
    // The same stretch of 1 as the received cheques panel below, so the two share the spare height
    // equally when both are visible.
    box->addWidget(Grid_Titulos, 1);
    const RodaHandler rodaHandler = [this](const std::function<void()>& fn) { roda(fn); };
    Pn_ChequesSelecionados = new PainelChequesTerceiros(*this, rodaHandler, client);
    box->addWidget(Pn_ChequesSelecionados, 1);
    leitorBaixa = new LeitorBaixa(*this, rodaHandler);
    paineisCompensacao.criaGrupos(*this, baixa, client, box, rodaCompensacao);

    pnlTotais = new QFrame(client);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    auto* tl = new QHBoxLayout(pnlTotais);
    tl->setContentsMargins(0, 0, 0, 0);
    DBText1 = new db::DBText(&DS_DescIndice, QStringLiteral("DESCRICAO"), pnlTotais);
    Label9 = new QLabel(QStringLiteral("0,00"), pnlTotais);
    lblTotalCompValor = new QLabel(QStringLiteral("0,00"), pnlTotais);
    lblLiquidoValor = new QLabel(QStringLiteral("0,00"), pnlTotais);
    tl->addWidget(DBText1);
    tl->addStretch(1);
    // Pairs each caption with its amount label so that all three get the same bold font. The
    // minimum width keeps the row from shifting as amounts grow, for example from "0,00" to a
    // longer figure.
    for (const auto& [texto, valor] : {std::pair{QStringLiteral("Total"), Label9},
                                       std::pair{QStringLiteral("Total a Compensar"), lblTotalCompValor},
                                       std::pair{QStringLiteral("Líquido"), lblLiquidoValor}}) {
        auto* l = rotulo(pnlTotais, texto);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        valor->setFont(f);
        valor->setMinimumWidth(110);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tl->addWidget(l);
        tl->addWidget(valor);
    }
    box->addWidget(pnlTotais);
    alignClient(client);

    // Registration order is the order in which B_OKClick runs pending exits: value per cheque and
    // due date from criaCheques, then account, kind, history, document and exchange value. A
    // refusal at the account therefore stops before the kind is looked at.
    saida(dbNumeroConta, [this] { baixa.dbNumeroContaExit(true); });
    saida(dbEspMov, [this] { baixa.dbEspMovExit(true); });
    saida(dbHistBanc, [this] { baixa.dbHistBancExit(true); });
    saida(dbDocumento, [this] { baixa.dbDocumentoExit(); });
    saida(dbTcValor, [this] { baixa.dbTcValorExit(); });
    bind(b_conta, &QToolButton::clicked, [this] { roda([this] { baixa.b_contaClick(); }); });
    bind(b_especie, &QToolButton::clicked, [this] { roda([this] { baixa.b_especieClick(); }); });
    bind(b_historico, &QToolButton::clicked, [this] { roda([this] { baixa.b_historicoClick(); }); });
    bind(b_modifica, &QToolButton::clicked, [this] { roda([this] { baixa.b_modificaClick(); }); });
    bind(b_exclui, &QToolButton::clicked, [this] { roda([this] { baixa.b_excluiClick(); }); });
    bind(b_adiciona, &QToolButton::clicked, [this] { roda([this] { baixa.b_adicionaClick(); }); });
    // Goes through the button instead of calling the model, so a double click does nothing while
    // b_modifica is disabled.
    connect(View_Titulos, &QTableView::doubleClicked, b_modifica, &QToolButton::click);
    // The check boxes use clicked, not toggled: clicked comes from the user's action and is not
    // sent by setChecked. With toggled, the setChecked calls in mostra would run the model's
    // handlers again on a refresh.
    bind(CbDtVencimento, &QCheckBox::clicked, [this] { roda([this] { baixa.CbDtVencimentoClick(CbDtVencimento->isChecked()); }); });
    bind(CheckNumRecibo, &QCheckBox::clicked, [this] { roda([this] { baixa.CheckNumReciboClick(CheckNumRecibo->isChecked()); }); });
    bind(cbLiqChequeFracionada, &QCheckBox::clicked,
         [this] { roda([this] { baixa.chequesProprios.cbLiqChequeFracionadaClick(cbLiqChequeFracionada->isChecked()); }); });
}

// The order matters: operacao is in place before FormShow runs, and the reader is set up from
// baixa.tela.paineis only after it. FormShow is called outside roda, so an exception it lets
// through leaves liquida before the dialog opens.
void TF_Pagamento_Titulo_Novo_Baixa::prepara(double totalLiquido, const QString& operacao)
{
    baixa.operacao = operacao;
    baixa.FormShow(totalLiquido);
    leitorBaixa->ConfiguraLeitor(baixa.tela.paineis.leitor);
    mostra();
}

// Repeats the refresh that prepara did while the window was still hidden. A repeat is harmless, as
// it copies the model's current state again.
void TF_Pagamento_Titulo_Novo_Baixa::showEvent(QShowEvent* e)
{
    TFilter::showEvent(e);
    mostra();
}

// Placed here rather than in the two button handlers, so that the reader's FormClose is reached
// whichever way the visible dialog is closed.
void TF_Pagamento_Titulo_Novo_Baixa::hideEvent(QHideEvent* e)
{
    leitorBaixa->FormClose();
    TFilter::hideEvent(e);
}

// A count is kept instead of a flag because handlers can nest: with one handler inside another it
// goes 1, 2, 1, 0, and exits stay blocked until the outermost ends. completo turns true only if fn
// returns normally, so an exception that runHandler absorbs gives false.
bool TF_Pagamento_Titulo_Novo_Baixa::roda(const std::function<void()>& fn)
{
    bool completo = false;
    ++handlers_;
    const auto fim = qScopeGuard([this] { --handlers_; });
    runHandler([&] {
        // The guard refreshes the widgets also when fn throws, so what a handler changed before
        // refusing is still shown. This happens before runHandler sees the exception. As it runs
        // in a destructor, mostra must not let an exception out.
        const auto depois = qScopeGuard([this] { mostra(); });
        fn();
        completo = true;
    });
    return completo;
}

// A field's exit runs when it loses the focus or takes Enter after a change.
void TF_Pagamento_Titulo_Novo_Baixa::saida(QLineEdit* e, std::function<void()> fn, std::function<bool()> ativa)
{
    // The lambdas keep the index and not a reference, because a later push_back can move the
    // elements of saidas_. Entries are never removed, so an index stays valid.
    const size_t i = saidas_.size();
    saidas_.push_back({e, std::move(fn), std::move(ativa)});
    // textEdited reports typing only. Text set by the program, such as EdtValor in mostraCheques,
    // does not mark the field as pending.
    connect(e, &QLineEdit::textEdited, this, [this, i] { saidas_[i].pendente = true; });
    connect(e, &QLineEdit::editingFinished, this, [this, i] {
        // Disabling or hiding the focused field in mostra, or a message box opened by a handler,
        // also ends the editing; neither counts as the user leaving the field. A field skipped
        // this way keeps its pendente mark, so B_OKClick can still run the exit.
        if (!mostrando_ && handlers_ == 0)
            correSaida(i);
    });
}

// True means the caller may go on: the exit ran to its end or does not apply now. An exit that
// does not apply keeps its mark and is asked again next time.
bool TF_Pagamento_Titulo_Novo_Baixa::correSaida(size_t i)
{
    Saida& s = saidas_[i];
    if (s.ativa && !s.ativa())
        return true;
    // Cleared before the run, so it is also off after a refusal; typing again sets it.
    s.pendente = false;
    QLineEdit* e = s.campo;
    // Holding s by reference is valid because roda runs the lambda before returning and exits are
    // registered only during construction.
    return roda([&s, e] {
        // Left by "&OK" the data field has not taken the text yet.
        if (auto* d = qobject_cast<db::DBEdit*>(e))
            d->link().write();
        else if (auto* d = qobject_cast<db::DBDateEdit*>(e))
            d->link().write();
        // The dataset now has the text, so the handler can read the field from there. EdtValor
        // matches neither cast: it is a plain line edit whose text reached baixa.tela with each
        // keystroke.
        s.fn();
    });
}

// Copies in one direction, from the model to the widgets, and can be called at any time after
// criaControles. A new piece of visible state belongs in the model and is applied here; a value
// set straight on a widget is overwritten by the next refresh.
void TF_Pagamento_Titulo_Novo_Baixa::mostra()
{
    // Raised before the first widget changes, since enabling, hiding and setting text can move the
    // focus and so end the editing of a field. The guard lowers it however the function ends.
    mostrando_ = true;
    const auto fim = qScopeGuard([this] { mostrando_ = false; });
    const TelaBaixa& t = baixa.tela;
    const PaineisBaixa& p = t.paineis;
    Label16->setText(t.Label16);
    Label17->setText(t.Label17);
    Label22->setText(t.Label22);
    Label11->setText(t.Label11);
    dbNumeroConta->setEnabled(p.contaHabilitada);
    // Read-only is separate from disabled: a read-only account can still take the focus and be
    // copied, a disabled one cannot.
    dbNumeroConta->setReadOnly(!p.contaEditavel);
    b_conta->setEnabled(p.b_conta);
    dbEspMov->setEnabled(p.especieHabilitada);
    dbEspMov->setReadOnly(!t.especieEditavel);
    b_especie->setEnabled(p.b_especie);
    dbHistBanc->setReadOnly(!p.historicoEditavel);
    b_historico->setEnabled(p.b_historico);
    dbdDataBaixa->setEnabled(p.dataBaixaHabilitada);
    b_exclui->setEnabled(p.b_exclui);
    PanelChequePre->setVisible(t.PanelChequePre);
    CbDtVencimento->setChecked(t.CbDtVencimento);
    dbdVencimento->setVisible(t.CbDtVencimento);
    dbdVencimento->setEnabled(p.vencimentoHabilitado);
    PanelRecibo->setVisible(p.PanelRecibo);
    CheckNumRecibo->setChecked(t.CheckNumRecibo);
    dbNumeroRecibo->setVisible(t.CheckNumRecibo);
    gbLiqChequeFracionada->setVisible(t.gbLiqChequeFracionada);
    cbLiqChequeFracionada->setChecked(t.cbLiqChequeFracionada);
    dbValorLimiteLiqCheque->setEnabled(t.cbLiqChequeFracionada);
    // This visibility also decides whether the exit of EdtValor applies, through the condition
    // given to saida.
    pnlQtdeValorCheque->setVisible(p.pnlQtdeValorCheque);
    mostraCheques();
    pnlValorcambio->setVisible(t.taxaVisivel);
    dbTcValor->setEnabled(t.taxaHabilitada);
    Label18->setText(t.Label18);
    B_OK->setEnabled(t.okHabilitado);
    pnlComprovanteRetencao->setVisible(p.pnlComprovanteRetencao);
    lblSigla->setText(baixa.comprovante.lblSigla);
    lblTotalRetencao->setText(baixa.comprovante.lblTotalRetencao);
    // The mask is applied only when it differs from the last one, not on each refresh, so the
    // receipt field is left alone while the user works in it. mascaraAplicada_ remembers what was
    // applied.
    if (baixa.comprovante.mascara.inputMask != mascaraAplicada_) {
        mascaraAplicada_ = baixa.comprovante.mascara.inputMask;
        aplicaMascara(dbComprovanteRetencao, dbComprovanteRetencao->link(), baixa.comprovante.mascaraGravada);
    }
    Label9->setText(formataTotal(baixa.totais.total));
    lblTotalCompValor->setText(formataTotal(baixa.totais.compensar));
    lblLiquidoValor->setText(formataTotal(baixa.totais.liquido()));
    GridModelTitulos->columnsChanged();
    // The sub-panels refresh themselves while mostrando_ is still set, so focus changes they cause
    // do not start an exit either.
    Pn_ChequesSelecionados->mostra();
    paineisCompensacao.mostra(baixa);
}

// Turns the model's field names into widgets. Nenhum leaves the pointer null and the focus where
// it is; a new CampoBaixa value needs a case here, or its request has no effect.
void TF_Pagamento_Titulo_Novo_Baixa::focaliza(CampoBaixa c)
{
    QWidget* w = nullptr;
    switch (c) {
    case CampoBaixa::Conta: w = dbNumeroConta; break;
    case CampoBaixa::Especie: w = dbEspMov; break;
    case CampoBaixa::Historico: w = dbHistBanc; break;
    case CampoBaixa::Documento: w = dbDocumento; break;
    case CampoBaixa::DataBaixa: w = dbdDataBaixa; break;
    case CampoBaixa::Vencimento: w = dbdVencimento; break;
    case CampoBaixa::NumeroRecibo: w = dbNumeroRecibo; break;
    case CampoBaixa::Titulos: w = View_Titulos; break;
    case CampoBaixa::ValorCheque: w = EdtValor; break;
    case CampoBaixa::ComprovanteRetencao: w = dbComprovanteRetencao; break;
    case CampoBaixa::ValorCambio: w = dbTcValor; break;
    case CampoBaixa::Nenhum: break;
    }
    // A request for a hidden or disabled control is dropped. isVisible is also false until the
    // dialog itself is shown, so a request made during prepara moves nothing.
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

// Example: a new account is typed and "&OK" is triggered with the focus still in the field. Its
// entry is pending, so correSaida writes the text and runs dbNumeroContaExit; if that refuses,
// roda gives false and baixa.B_OKClick is not called.
void TF_Pagamento_Titulo_Novo_Baixa::B_OKClick()
{
    // A field typed in and not left is left first, as a click elsewhere would: a refusal there ends the press.
    for (size_t i = 0; i < saidas_.size(); ++i)
        if (saidas_[i].pendente && !correSaida(i))
            return;
    // No modal result is set here; the model asks for the close through baixa.fecha, so a refusal
    // leaves the dialog open.
    roda([this] { baixa.B_OKClick(); });
}

// Pending exits are not run, unlike in B_OKClick, so a half-typed field cannot hold up the cancel
// with its refusal.
void TF_Pagamento_Titulo_Novo_Baixa::B_CancelaClick()
{
    roda([this] { baixa.B_CancelaClick(); });
}

// Each call builds a new dialog, so no typed text or pending exit carries over from an earlier
// settlement. It lives on the stack and is destroyed before the caller gets the modal result,
// while janela and its datasets still exist.
int DialogoLiquidacaoJanela::liquida(PagamentoTitulo& janela, double totalLiquido, const QString& operacao)
{
    TF_Pagamento_Titulo_Novo_Baixa dialogo(janela, janela.janela());
    dialogo.prepara(totalLiquido, operacao);
    return dialogo.ShowModal();
}

} // namespace korvo::settlement
