/*
 * Builds the two parts of the settlement window that deal with received cheques: the panel listing
 * the chosen ones and the toolbar controls of the code line reader. Neither holds settlement data;
 * clicks, keys and lines read are passed through the window's roda handler to the dialog object,
 * which does the work. The panel also gives that object the function that opens the cheque picker.
 * mostra and ConfiguraLeitor bring the widgets in line with the state and have to be called when
 * it changes.
 */
#include "settlement/dialogo_baixa/baixa_cheques_terceiros_janela.h"

#include "host/dbroutines.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/gridmodel.h"
#include "platform/serial/dialogo.h"
#include "settlement/cheques/cheque_pagamento_terceiro_janela.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

// Keeps a reference to the dialog's baixa object, so the window must outlive the panel.
PainelChequesTerceiros::PainelChequesTerceiros(TF_Pagamento_Titulo_Novo_Baixa& dialogo, RodaHandler roda, QWidget* parent)
    : QGroupBox(QStringLiteral("Cheques Selecionados"), parent), baixa_(dialogo.baixa)
{
    setObjectName(QStringLiteral("Pn_ChequesSelecionados"));
    DS_ChequesSelecionados.setDataSet(&baixa_.Q_ChequesSelecionados);
    // Typing in the grid must not put the dataset into editing: rows come and go through the two
    // buttons alone.
    DS_ChequesSelecionados.AutoEdit = false;
    auto* box = new QVBoxLayout(this);
    // The last argument hands back the grid's model, which mostra needs later.
    View_Cheques = payables::GradeLeitura(
        this, QStringLiteral("View_Cheques"), &DS_ChequesSelecionados,
        {payables::Coluna("SEQUENCIAL_CHEQUE_PRE", QStringLiteral("Chave")), payables::Coluna("NUMERO_CHEQUE", QStringLiteral("Cheque")),
         payables::Coluna("CODIGO_BANCO", QStringLiteral("Banco")), payables::Coluna("CODIGO_AGENCIA", QStringLiteral("Agência")),
         payables::Coluna("NUMERO_CONTA", QStringLiteral("Conta")), payables::Coluna("VENCIMENTO", QStringLiteral("Vencimento")),
         payables::Coluna("RAZAO_SOCIAL", QStringLiteral("Cliente"), 220), payables::Coluna("VALOR", QStringLiteral("Valor")),
         payables::Coluna("VALOR_ABERTO", QStringLiteral("Valor Aberto")),
         payables::Coluna("VALOR_ATUALIZADO", QStringLiteral("Valor Atualizado"))},
        &GridModelCheques);
    box->addWidget(View_Cheques, 1);
    auto* linha = new QHBoxLayout;
    btn_AdicionaCheque = payables::BotaoLista(this, QStringLiteral("btn_AdicionaCheque"), QStringLiteral("Adicionar"));
    btn_ExcluiCheque = payables::BotaoLista(this, QStringLiteral("btn_ExcluiCheque"), QStringLiteral("Exclui"));
    lblTotalCheques = new QLabel(this);
    lblTotalCheques->setObjectName(QStringLiteral("lblTotalCheques"));
    lblTotalCheques->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalCheques->setMinimumWidth(280);
    linha->addWidget(btn_AdicionaCheque);
    linha->addWidget(btn_ExcluiCheque);
    linha->addStretch(1);
    linha->addWidget(lblTotalCheques);
    box->addLayout(linha);

    // The list's pop-up menu: "&Adcionar" on Enter, "&Exclui" on Ctrl+Del.
    View_Cheques->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* adiciona = new QAction(QStringLiteral("&Adcionar"), View_Cheques);
    // Qt tells the main Return key from the keypad's Enter, so both are listed.
    adiciona->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The shortcut answers only while the grid itself has the focus; a wider context would take
    // Enter from the other fields of the window.
    adiciona->setShortcutContext(Qt::WidgetShortcut);
    auto* exclui = new QAction(QStringLiteral("&Exclui"), View_Cheques);
    exclui->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    exclui->setShortcutContext(Qt::WidgetShortcut);
    View_Cheques->addAction(adiciona);
    View_Cheques->addAction(exclui);

    // roda is captured by value because the lambdas live on after the constructor's parameter is
    // gone. Button, menu entry and double click share one lambda, so they cannot drift apart.
    const auto adicionar = [this, roda] { roda([this] { baixa_.btn_AdicionaChequeClick(); }); };
    const auto excluir = [this, roda] { roda([this] { baixa_.btn_ExcluiChequeClick(); }); };
    connect(btn_AdicionaCheque, &QPushButton::clicked, this, adicionar);
    connect(adiciona, &QAction::triggered, this, adicionar);
    connect(View_Cheques, &QTableView::doubleClicked, this, adicionar);
    connect(btn_ExcluiCheque, &QPushButton::clicked, this, excluir);
    connect(exclui, &QAction::triggered, this, excluir);

    // The picker lives on the stack for one use. Company and local are set before ShowModal, which
    // holds the caller until the window closes; btn_AdicionaChequeClick then reads the list again.
    baixa_.seletorCheques = [&dialogo](double empresa, double local) {
        TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro seletor(&dialogo);
        seletor.seletor.codigo_empresa = empresa;
        seletor.seletor.codigo_empresa_local = local;
        seletor.ShowModal();
    };
}

// Brings the panel in line with the dialog's state without opening the dataset; a closed one
// counts as 0 cheques with a total of 0.
void PainelChequesTerceiros::mostra()
{
    setVisible(baixa_.tela.paineis.Pn_ChequesSelecionados);
    db::DataSet& q = baixa_.Q_ChequesSelecionados;
    const int n = q.Active() ? q.RecordCount() : 0;
    // Removing needs a current row, so an empty list disables the button.
    btn_ExcluiCheque->setEnabled(n > 0);
    lblTotalCheques->setText(QStringLiteral("%1 cheque(s)   Total %2")
                                 .arg(n)
                                 .arg(FormatFloat(QStringLiteral("#,###,###,##0.00"), baixa_.totalChequesSelecionados())));
    GridModelCheques->columnsChanged();
}

// Being a child of the dialog, this object is destroyed with it, and the connections made with it
// as context end then.
LeitorBaixa::LeitorBaixa(TF_Pagamento_Titulo_Novo_Baixa& dialogo, RodaHandler roda)
    : QObject(&dialogo), leitor(LeitorCMC7::mensagensDialogo())
{
    B_Porta = newSpeedButton(&dialogo, QStringLiteral("B_Porta"), QStringLiteral("&Leitor"), QString(), QSize(76, 25));
    b_CodBarManual =
        newSpeedButton(&dialogo, QStringLiteral("b_CodBarManual"), QStringLiteral("CodBar &Manual"), QString(), QSize(110, 25));
    ComLed1 = new serial::LampadaSerial(&dialogo);
    ComLed1->setObjectName(QStringLiteral("ComLed1"));
    // The lamp follows the reader's own port object, so it needs no update from here.
    ComLed1->ligaA(&leitor.porta());
    ComLed1->setToolTip(dicaLeitorCMC7(false));
    dialogo.ToolBar1->addControl(B_Porta);
    dialogo.ToolBar1->addControl(b_CodBarManual);
    dialogo.ToolBar1->addControl(ComLed1);
    // The controls start hidden and appear when ConfiguraLeitor is told the reader is in use.
    for (QWidget* w : {static_cast<QWidget*>(B_Porta), static_cast<QWidget*>(b_CodBarManual), static_cast<QWidget*>(ComLed1)})
        w->setVisible(false);
    connect(&leitor, &LeitorCMC7::estadoMudou, this, [this](bool aberta) { ComLed1->setToolTip(dicaLeitorCMC7(aberta)); });
    // Lets the reader ask at the moment of need whether this window is the active one, as the
    // answer changes while the dialog is open.
    leitor.ativa = [&dialogo] { return dialogo.isActiveWindow(); };
    // The line is copied into the inner lambda, so it stays valid even if roda were to run it
    // after the reader's callback has returned.
    leitor.aoLer = [&dialogo, roda](const QString& linha) { roda([&dialogo, linha] { dialogo.baixa.ComDataPacket1Packet(linha); }); };
    connect(B_Porta, &QToolButton::clicked, this, [this, &dialogo] { leitor.B_PortaClick(LeitorCMC7::dialogoPorta(&dialogo)); });
    connect(b_CodBarManual, &QToolButton::clicked, this, [&dialogo, roda] { roda([&dialogo] { dialogo.baixa.b_CodBarManualClick(); }); });
}

// Not in use, the controls are merely hidden and the reader's setup is left alone; in use, the
// reader is set up for the current company.
void LeitorBaixa::ConfiguraLeitor(bool emUso)
{
    for (QWidget* w : {static_cast<QWidget*>(B_Porta), static_cast<QWidget*>(b_CodBarManual), static_cast<QWidget*>(ComLed1)})
        w->setVisible(emUso);
    if (emUso)
        leitor.ConfiguraLeitor(EmpresaAtual().toLongLong());
}

} // namespace korvo::settlement
