/*
 * Builds the editing window of one payment line and ties its controls to the model in detalhe.
 * User events pass through roda, which runs a model handler and then mostra, so the controls take
 * their state from detalhe.tela, while the data-aware ones read and write the row behind
 * DS_Pagamento_Titulo. Focus requests travel the other way, through the foco callback and campo.
 * Saving and leaving wrap the base class's steps in the model's checks and follow-up. The
 * EditorLinhaJanela functions open one window a call, preparing the model first where it needs it,
 * and answer from Tag or from the row count.
 */
#include "settlement/editor_linha/baixa_detalhe_janela.h"

#include "forms/detailgrid_exit.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

namespace {

// Works on a copy of the font, so family and size stay those of the label it came from.
QFont negrito(QFont f)
{
    f.setBold(true);
    return f;
}

// Keeps the enabled state and the background together: a control switched here takes the window
// colour when enabled and the button-face colour when not.
void pinta(QWidget* w, bool habilitado)
{
    w->setEnabled(habilitado);
    payables::PintaFundo(w, habilitado ? payables::Cor::Janela : payables::Cor::FaceBotao);
}

} // namespace

// The order matters: the data source gets its dataset before the controls are built on it, and
// foco is set once the controls that campo returns exist.
TF_Pagamento_Titulo_Novo_Baixa_Detalhe::TF_Pagamento_Titulo_Novo_Baixa_Detalhe(PagamentoTitulo& janela, QWidget* parent)
    : TF_DetailGrid2(parent), detalhe(janela), j_(janela)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Baixa_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Pagamento Título"));
    DS_Pagamento_Titulo.setDataSet(&janela.Q_Pagamento_Titulo);
    criaControles();
    resize(640, 429 + Panel_ToolBar->sizeHint().height());
    // The model asks for focus by field name and knows no widget. A request for a hidden or
    // disabled control is dropped, and so is one made before the window is on screen, because
    // isVisible is false until then. The opening focus therefore goes through FirstTabField in
    // FormShow.
    detalhe.foco = [this](CampoDetalhe c) {
        QWidget* w = campo(c);
        if (w && w->isVisible() && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
    };
}

TF_Pagamento_Titulo_Novo_Baixa_Detalhe::~TF_Pagamento_Titulo_Novo_Baixa_Detalhe() = default;

// Lays the controls out row by row, with r as the current grid row, and connects their exits last,
// when the widgets they use exist. Enabled states set here are starting values; mostra sets most
// of them again from the model.
void TF_Pagamento_Titulo_Novo_Baixa_Detalhe::criaControles()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    cliente_ = client;
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 4, 8, 8);

    Pn_Criterio = new QFrame(client);
    Pn_Criterio->setObjectName(QStringLiteral("Pn_Criterio"));
    auto* pc = new QHBoxLayout(Pn_Criterio);
    pc->setContentsMargins(0, 2, 0, 2);
    CBox_Criterio = new QComboBox(Pn_Criterio);
    CBox_Criterio->setObjectName(QStringLiteral("CBox_Criterio"));
    CBox_Criterio->addItems({QStringLiteral("Chave"), QStringLiteral("Número Título")});
    // Starts with no choice, the same -1 as CriterioDetalhe::Nenhum.
    CBox_Criterio->setCurrentIndex(-1);
    Edt_Criterio = new QLineEdit(Pn_Criterio);
    Edt_Criterio->setObjectName(QStringLiteral("Edt_Criterio"));
    Edt_Criterio->installEventFilter(this);
    pc->addWidget(payables::Rotulo(QStringLiteral("Critério"), Pn_Criterio, CBox_Criterio));
    pc->addWidget(CBox_Criterio);
    pc->addWidget(Edt_Criterio, 1);
    box->addWidget(Pn_Criterio);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    int r = 0;
    auto* tituloRotulo = new QLabel(QStringLiteral("Título"), client);
    DBText1 = new db::DBText(&DS_Pagamento_Titulo, QStringLiteral("CODIGO_ESPECIE"), client);
    DBText2 = new db::DBText(&DS_Pagamento_Titulo, QStringLiteral("NUMERO_TITULO"), client);
    auto* hifen = new QLabel(QStringLiteral("-"), client);
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from a mix of QLabel and DBText pointers.
    for (QLabel* l : {tituloRotulo, static_cast<QLabel*>(DBText1), hifen, static_cast<QLabel*>(DBText2)}) {
        l->setFont(negrito(l->font()));
        l->setStyleSheet(QStringLiteral("color: navy"));
    }
    auto* titulo = new QHBoxLayout;
    titulo->addWidget(DBText1);
    titulo->addWidget(hifen);
    titulo->addWidget(DBText2);
    titulo->addStretch(1);
    g->addWidget(tituloRotulo, r, 0);
    g->addLayout(titulo, r, 1, 1, 4);
    ++r;
    DBText3 = new db::DBText(&DS_Pagamento_Titulo, QStringLiteral("DATA_VENCIMENTO"), client);
    g->addWidget(new QLabel(QStringLiteral("Vencimento"), client), r, 0);
    g->addWidget(DBText3, r, 1, 1, 4);
    ++r;
    DBText4 = new db::DBText(&DS_Pagamento_Titulo, QStringLiteral("DESCRICAO_TITULO"), client);
    g->addWidget(new QLabel(QStringLiteral("Favorecido"), client), r, 0);
    g->addWidget(DBText4, r, 1, 1, 4);
    ++r;
    // A plain edit, not bound to a column: mostra writes its text, either the one the search set
    // or the window's formatted value.
    DBEdit4 = new QLineEdit(client);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->setEnabled(false);
    DBEdit4->setAlignment(Qt::AlignRight);
    DBEdit5 = new db::DBEdit(&DS_Pagamento_Titulo, QStringLiteral("VALOR_ABERTO"), client);
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    DBEdit5->setEnabled(false);
    g->addWidget(payables::Rotulo(QStringLiteral("Valor"), client, DBEdit4), r, 0);
    g->addWidget(DBEdit4, r, 1);
    g->addWidget(payables::Rotulo(QStringLiteral("Valor em Aberto"), client, DBEdit5), r, 2);
    g->addWidget(DBEdit5, r, 3);
    ++r;
    DBEdit1 = new db::DBEdit(&DS_Pagamento_Titulo, QStringLiteral("NUMERO_RECIBO"), client);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBDateTimeEdit1 = new db::DBDateEdit(&DS_Pagamento_Titulo, QStringLiteral("DATA"), client);
    DBDateTimeEdit1->setObjectName(QStringLiteral("DBDateTimeEdit1"));
    DBDateTimeEdit1->setEnabled(false);
    g->addWidget(payables::Rotulo(QStringLiteral("Documento"), client, DBEdit1), r, 0);
    g->addWidget(DBEdit1, r, 1);
    g->addWidget(payables::Rotulo(QStringLiteral("Data"), client, DBDateTimeEdit1), r, 2);
    g->addWidget(DBDateTimeEdit1, r, 3);
    ++r;
    DBEdit6 = new db::DBEdit(&DS_Pagamento_Titulo, QStringLiteral("VALOR_BRUTO"), client);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    g->addWidget(payables::Rotulo(QStringLiteral("Bruto"), client, DBEdit6), r, 0);
    g->addWidget(DBEdit6, r, 1);
    ++r;

    // These four arrays run in the order of Lado, and so do valores, contas, botoesConta and
    // descricoes. The index is cast to Lado below, so a change of order in one of them would tie a
    // side to another side's column or handler.
    const char* campos[4] = {"ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"};
    const char* contasCampo[4] = {"CONTA_CA1", "CONTA_CA2", "CONTA_CD1", "CONTA_CD2"};
    const char* descricaoCampo[4] = {"DESCRICAO_CONTA_CA1", "DESCRICAO_CONTA_CA2", "DESCRICAO_CONTA_CD1", "DESCRICAO_CONTA_CD2"};
    const char* botoes[4] = {"b_ca1", "b_ca2", "b_cd1", "b_cd2"};
    for (int i = 0; i < 4; ++i) {
        valores[size_t(i)] = new db::DBEdit(&DS_Pagamento_Titulo, QLatin1String(campos[i]), client);
        // Object names are counted from the side: for i = 2, the first discount, the amount is
        // DBEdit9, the account DBEdit13 and the description DBText8.
        valores[size_t(i)]->setObjectName(QStringLiteral("DBEdit%1").arg(7 + i));
        contas[size_t(i)] = new db::DBEdit(&DS_Pagamento_Titulo, QLatin1String(contasCampo[i]), client);
        contas[size_t(i)]->setObjectName(QStringLiteral("DBEdit%1").arg(11 + i));
        botoesConta[size_t(i)] = payables::BotaoPesquisa(client, QLatin1String(botoes[i]), contas[size_t(i)]);
        descricoes[size_t(i)] = new db::DBText(&DS_Pagamento_Titulo, QLatin1String(descricaoCampo[i]), client);
        descricoes[size_t(i)]->setObjectName(QStringLiteral("DBText%1").arg(6 + i));
        descricoes[size_t(i)]->setMinimumWidth(220);
        g->addWidget(payables::Rotulo(i < 2 ? QStringLiteral("Acréscimo") : QStringLiteral("Desconto"), client, valores[size_t(i)]), r, 0);
        g->addWidget(valores[size_t(i)], r, 1);
        g->addWidget(payables::Rotulo(QStringLiteral("Conta"), client, contas[size_t(i)]), r, 2);
        auto* conta = new QHBoxLayout;
        conta->addWidget(contas[size_t(i)]);
        conta->addWidget(botoesConta[size_t(i)]);
        g->addLayout(conta, r, 3);
        g->addWidget(descricoes[size_t(i)], r, 4);
        ++r;
    }
    DBEdit19 = new db::DBEdit(&DS_Pagamento_Titulo, QStringLiteral("VALOR_LIQUIDO"), client);
    DBEdit19->setObjectName(QStringLiteral("DBEdit19"));
    DBEdit19->setEnabled(false);
    g->addWidget(payables::Rotulo(QStringLiteral("Líquido"), client, DBEdit19), r, 0);
    g->addWidget(DBEdit19, r, 1);
    Label45 = new QLabel(QStringLiteral("Cotação Dia"), client);
    Label45->setObjectName(QStringLiteral("Label45"));
    Label1 = new QLabel(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(negrito(Label1->font()));
    g->addWidget(Label45, r, 2);
    g->addWidget(Label1, r, 3, 1, 2);
    ++r;
    DBMemo1 = new db::DBMemo(&DS_Pagamento_Titulo, QStringLiteral("OBSERVACAO"), client);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    payables::LimitaTexto(DBMemo1, 128);
    g->addWidget(payables::Rotulo(QStringLiteral("Observações"), client, DBMemo1), r, 0, Qt::AlignTop);
    g->addWidget(DBMemo1, r, 1, 1, 4);
    g->setColumnStretch(4, 1);
    box->addLayout(g, 1);
    alignClient(client);

    // The fields' exits.
    const auto saida = [this](QWidget* w, std::function<void()> fn) {
        // fn is captured by value because the exit handler is kept after this method has returned.
        // Going through roda means that leaving a field also refreshes the window.
        setOnExit(w, [this, fn](QObject*) { roda(fn); });
    };
    saida(DBEdit1, [this] { detalhe.DBEdit6Exit(); });
    saida(DBEdit6, [this] { detalhe.DBEdit6Exit(); });
    for (int i = 0; i < 4; ++i) {
        // A copy for each pass of the loop, so that the handlers keep their own side after i has
        // moved on.
        const Lado lado = Lado(i);
        saida(valores[size_t(i)], [this] { detalhe.Atualiza_Valor(); });
        saida(contas[size_t(i)], [this, lado] { detalhe.contaExit(lado); });
        bind(botoesConta[size_t(i)], &QToolButton::clicked, [this, lado] { roda([this, lado] { detalhe.b_contaClick(lado); }); });
    }
    // The typed text is copied into the model before its handler runs, since the model reads tela
    // and not the control.
    setOnExit(Edt_Criterio, [this](QObject*) {
        roda([this] {
            detalhe.tela.Edt_Criterio = Edt_Criterio->text();
            detalhe.Edt_CriterioExit();
        });
    });
    // activated is emitted for a choice by the user, not for setCurrentIndex, so mostra can set
    // the index without running this handler again. The index converts directly: 0 is Chave and 1
    // is NumeroTitulo.
    connect(CBox_Criterio, &QComboBox::activated, this,
            [this](int i) { roda([this, i] { detalhe.CBox_CriterioChange(CriterioDetalhe(i)); }); });
}

// Swallows a printable character that the criterion refuses, such as a letter under "Chave". Keys
// without text, like the arrows, and control characters, like Backspace, skip the test and go on
// to the base class.
bool TF_Pagamento_Titulo_Novo_Baixa_Detalhe::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Edt_Criterio && e->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent*>(e)->text();
        if (!texto.isEmpty() && texto.at(0).isPrint() && !teclaAceitaCriterio(detalhe.tela.criterio, texto.at(0)))
            return true;
    }
    return TF_DetailGrid2::eventFilter(watched, e);
}

// Maps the model's field names to widgets. A value outside the enumeration gives nullptr, which
// the focus callback tests for.
QWidget* TF_Pagamento_Titulo_Novo_Baixa_Detalhe::campo(CampoDetalhe c) const
{
    switch (c) {
    case CampoDetalhe::Edt_Criterio: return Edt_Criterio;
    case CampoDetalhe::Documento: return DBEdit1;
    case CampoDetalhe::Data: return DBDateTimeEdit1;
    case CampoDetalhe::Bruto: return DBEdit6;
    case CampoDetalhe::Conta1: return contas[0];
    case CampoDetalhe::Conta2: return contas[1];
    case CampoDetalhe::Conta3: return contas[2];
    case CampoDetalhe::Conta4: return contas[3];
    case CampoDetalhe::Valor1: return valores[0];
    case CampoDetalhe::Valor2: return valores[1];
    case CampoDetalhe::Valor3: return valores[2];
    case CampoDetalhe::Valor4: return valores[3];
    }
    return nullptr;
}

void TF_Pagamento_Titulo_Novo_Baixa_Detalhe::roda(const std::function<void()>& fn)
{
    runHandler([&] {
        // The guard runs mostra when fn returns and also when it throws, so a refusal by Abort
        // still leaves the window showing what the handler had changed. It sits inside the lambda,
        // so the refresh comes before runHandler receives the exception. It runs in a destructor:
        // an exception leaving mostra there would end the program.
        const auto depois = qScopeGuard([this] { mostra(); });
        fn();
    });
}

// Copies the model's state to the controls and changes nothing in the model, so it can run after
// any handler.
void TF_Pagamento_Titulo_Novo_Baixa_Detalhe::mostra()
{
    const TelaDetalhe& t = detalhe.tela;
    Pn_Criterio->setVisible(t.criterioVisivel);
    Pn_Criterio->setFixedHeight(t.alturaCriterio);
    {
        // Keeps the index change made here from being signalled as if it were a new choice.
        const QSignalBlocker b(CBox_Criterio);
        CBox_Criterio->setCurrentIndex(int(t.criterio));
    }
    // Text is not replaced while the user is in the field, which would disturb the typing.
    if (Edt_Criterio->text() != t.Edt_Criterio && !Edt_Criterio->hasFocus())
        Edt_Criterio->setText(t.Edt_Criterio);
    // An empty model text clears the field even when it has the focus, so a criterion the model
    // has emptied does not stay on screen.
    if (t.Edt_Criterio.isEmpty())
        Edt_Criterio->clear();
    B_Novo->setEnabled(t.B_Novo);
    pinta(DBDateTimeEdit1, t.dataHabilitada);
    DBEdit6->setEnabled(t.brutoHabilitado);
    for (int i = 0; i < 4; ++i) {
        pinta(valores[size_t(i)], t.valor[size_t(i)]);
        pinta(contas[size_t(i)], t.conta[size_t(i)]);
        // The search button follows its account field, so an account that cannot be typed cannot
        // be picked either.
        botoesConta[size_t(i)]->setEnabled(t.conta[size_t(i)]);
    }
    // Read-only is kept apart from enabled and covers the gross and the four amounts. The accounts
    // are left out, so they stay editable on a line whose amounts are locked.
    DBEdit6->setReadOnly(t.valoresSomenteLeitura);
    for (db::DBEdit* e : valores)
        e->setReadOnly(t.valoresSomenteLeitura);
    Label45->setVisible(t.cotacaoVisivel);
    Label1->setVisible(t.cotacaoVisivel);
    Label45->setText(t.Label45);
    Label1->setText(t.Label1);
    // While adding, an empty text is shown as it is, because no title has been found yet. When
    // changing a line, an empty text falls back to the value formatted by the window.
    DBEdit4->setText(!t.DBEdit4.isEmpty() || detalhe.adicionando() ? t.DBEdit4 : j_.FormataValorMascara());
    // The title's texts came with the search: the labels take their new widths now.
    cliente_->layout()->activate();
}

void TF_Pagamento_Titulo_Novo_Baixa_Detalhe::FormShow()
{
    roda([this] {
        detalhe.FormShow();
        // Set before the base class's show below, and after the model's FormShow has had its
        // chance to choose primeiroCampo.
        FirstTabField = campo(detalhe.tela.primeiroCampo);
    });
    TF_DetailGrid2::FormShow();
}

// Runs the pending field exit first, so that a value still being edited has passed its handler
// before the checks. A refusal in verificaGravacao throws, which skips the base class's save and
// the steps after it. aposGravar must follow the save because it reopens the lines.
void TF_Pagamento_Titulo_Novo_Baixa_Detalhe::Grava()
{
    ExecutaOnExit();
    detalhe.verificaGravacao();
    TF_DetailGrid2::Grava();
    detalhe.aposGravar();
    mostra();
}

// aposSair sets Tag to Saiu after the base class has left; if that step throws, Tag keeps its
// earlier value.
void TF_Pagamento_Titulo_Novo_Baixa_Detalhe::B_SairClick()
{
    detalhe.antesDeSair();
    TF_DetailGrid2::B_SairClick();
    detalhe.aposSair();
}

// ---------------------------------------------------------------------------------------------

bool EditorLinhaJanela::altera(PagamentoTitulo& janela, const Preparo& preparo)
{
    // Tag starts as Saiu, so a window closed without saving answers false.
    TF_Pagamento_Titulo_Novo_Baixa_Detalhe editor(janela, janela.janela());
    editor.detalhe.preparaAlteracao(preparo);
    editor.AlteraRegistro(janela.Q_Pagamento_Titulo);
    return editor.detalhe.Tag == ResultadoDetalhe::Gravou;
}

bool EditorLinhaJanela::exclui(PagamentoTitulo& janela)
{
    TF_Pagamento_Titulo_Novo_Baixa_Detalhe editor(janela, janela.janela());
    // Tag is not used for a deletion: the row count is compared instead, and a deletion the user
    // declines leaves it unchanged.
    const int antes = janela.Q_Pagamento_Titulo.RecordCount();
    editor.ExcluiRegistro(janela.Q_Pagamento_Titulo);
    return janela.Q_Pagamento_Titulo.RecordCount() < antes;
}

bool EditorLinhaJanela::adiciona(PagamentoTitulo& janela, const Adicao& adicao)
{
    TF_Pagamento_Titulo_Novo_Baixa_Detalhe editor(janela, janela.janela());
    // Must come before NovoRegistro, so that the model is in adding mode when the window shows.
    editor.detalhe.preparaAdicao(adicao);
    editor.NovoRegistro(janela.Q_Pagamento_Titulo);
    return editor.detalhe.Tag == ResultadoDetalhe::Gravou;
}

} // namespace korvo::settlement
