/*
 * Warns, before titles are settled, that their suppliers still have open advances, and asks
 * whether to go on. prossegue opens the balance query and answers true at once when it returns no
 * rows; otherwise it runs the window modally and lets the settlement continue only on mrOk. The
 * window borrows that dataset by reference and FormShow turns its rows into fixed-width text, so
 * the query has to be open before the window is shown.
 */
#include "settlement/adiantamentos_creditos/aviso_adiantamento_janela.h"

#include "forms/widget_helpers.h"
#include "platform/text/numfmt.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/comum/sql_pagamento.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

QString saldoAdiantamentoTexto(double valor)
{
    // rightJustified pads but does not cut: 1234.5 becomes "1.234,50" with four blanks before it,
    // 9999999.99 fills the 12 places exactly, and a longer balance is kept whole and makes the
    // line longer.
    return FormatFloat(QStringLiteral("#,###,###,##0.00"), valor).rightJustified(12, QLatin1Char(' '));
}

QString linhaAdiantamento(const QString& razaoSocial, double valor)
{
    // The name is cut to 40 before it is padded, because leftJustified alone lets a longer text
    // through and would shift the balance to the right.
    return QStringLiteral("  ") + razaoSocial.left(40).trimmed().leftJustified(40, QLatin1Char(' '))
           + QStringLiteral("Saldo: R$ ") + saldoAdiantamentoTexto(valor);
}

void abreSaldoFornecedorAdiantamento(db::DataSet& saldos)
{
    // The statement gets no parameter here, so the rows it filters by must be stored before this
    // call.
    saldos.Close();
    saldos.query().setSQL(SqlPagamento("saldo_fornecedor_adiantamento"));
    saldos.Open();
}

TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento::TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento(db::DataSet& saldos,
                                                                                                 QWidget* parent)
    : TF_Single_Form5(parent), saldos_(saldos)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Mensagem_Adiantamento"));
    setWindowTitle(QStringLiteral(".: Atenção :."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    btnProsseguir = newSpeedButton(this, QStringLiteral("btnProsseguir"), QStringLiteral("&Prosseguir"),
                                   QStringLiteral("Prosseguir"), QSize(80, 26));
    captionUnderIcon(btnProsseguir, style()->standardIcon(QStyle::SP_DialogApplyButton));
    ToolBar1->addControl(btnProsseguir);
    setTag(Panel_Separator_1, 0);
    setTag(btnProsseguir, 1);
    setTag(B_Sair, 2);
    OrganizaBarraFerramentas(ToolBar1);
    bind(btnProsseguir, &QToolButton::clicked, [this] { btnProsseguirClick(); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 8, 8, 8);
    auto* pnlMensagem = new QFrame(client);
    pnlMensagem->setObjectName(QStringLiteral("pnlMensagem"));
    auto* pm = new QHBoxLayout(pnlMensagem);
    auto* icone = new QLabel(pnlMensagem);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblMensagem = new QLabel(QStringLiteral("ATENÇÃO! Existe(m) Título(s) de Adiantamento para o(s) Fornecedor(es) selecionado(s).\r\n"
                                            "Deseja prosseguir?"),
                             pnlMensagem);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    QFont negrito = lblMensagem->font();
    negrito.setBold(true);
    lblMensagem->setFont(negrito);
    pm->addWidget(icone, 0, Qt::AlignTop);
    pm->addWidget(lblMensagem, 1);
    box->addWidget(pnlMensagem);
    auto* gb = new QGroupBox(QStringLiteral("Fornecedor(es) "), client);
    gb->setObjectName(QStringLiteral("gbSaldoAdiantamentoFornecedores"));
    auto* gl = new QVBoxLayout(gb);
    richAdiantamentos = new QPlainTextEdit(gb);
    richAdiantamentos->setObjectName(QStringLiteral("richAdiantamentos"));
    richAdiantamentos->setReadOnly(true);
    // With wrapping, a narrow window would break a supplier's balance away from the name.
    richAdiantamentos->setLineWrapMode(QPlainTextEdit::NoWrap);
    richAdiantamentos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fixed widths line the balances up only in a fixed-pitch font.
    richAdiantamentos->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    gl->addWidget(richAdiantamentos);
    box->addWidget(gb, 1);
    alignClient(client);

    // A line takes 2 + 40 + 10 + 12 = 64 characters, so 66 leave two to spare. The fixed font must
    // already be set, as it is the one measured. With an M of 8 pixels the width is 528 + 60 =
    // 588; with 7 pixels it would be 522, so the minimum of 532 applies.
    const int largura = QFontMetrics(richAdiantamentos->font()).horizontalAdvance(QString(66, QLatin1Char('M')));
    resize(std::max(532, largura + 60), 300);
}

void TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento::FormShow()
{
    TF_Single_Form5::FormShow();
    richAdiantamentos->clear();
    if (!saldos_.Active() || saldos_.IsEmpty())
        return;
    QStringList linhas;
    // This walks the caller's own dataset and leaves its cursor past the last row.
    for (saldos_.First(); !saldos_.Eof(); saldos_.Next())
        linhas << linhaAdiantamento(saldos_.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(),
                                    saldos_.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat());
    richAdiantamentos->setPlainText(linhas.join(QLatin1Char('\n')));
}

void TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento::btnProsseguirClick()
{
    setModalResult(mrOk);
}

bool AvisoAdiantamentoJanela::prossegue(PagamentoTitulo& janela)
{
    db::DataSet saldos;
    abreSaldoFornecedorAdiantamento(saldos);
    if (saldos.IsEmpty())
        return true;
    // Declared after saldos, the window is destroyed first, so its reference never outlives the
    // dataset.
    TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento aviso(saldos, janela.janela());
    return aviso.ShowModal() == mrOk;
}

} // namespace korvo::settlement
