/*
 * Holds the common base of the title editor's tabs and the tabs for payment history and entry
 * invoices. The base answers its hooks with neutral defaults, so a tab overrides only what it
 * needs. A counting tab runs one query when it is opened with a title's key and keeps the number,
 * from which its visibility follows; abre therefore has to run before visivel is asked. The
 * history tab also builds a summary of currency panels whose captions are set from outside, and
 * the invoice tab picks its caption from the title's origin.
 */
#include "payables/editor_titulo/titulo_pagar_abas.h"

#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "platform/db/dataset.h"
#include "platform/db/dbwidgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace korvo::payables {

AbaTitulo::AbaTitulo(TF_Titulo_Pagar_Detalhe& e, const QString& nome, const QString& legenda)
    : editor(e), legenda_(legenda)
{
    // Made without a parent and not deleted by the destructor, so the widget the page is put into
    // becomes its owner. Derived constructors may build their layouts on it at once, because the
    // base is constructed first.
    TabSheet = new QWidget;
    TabSheet->setObjectName(nome);
}

AbaTitulo::~AbaTitulo() = default;

// A tab that loads nothing by key needs no override; the same holds for the other empty hooks
// below.
void AbaTitulo::abre(const QVariant&) {}

bool AbaTitulo::visivel() const
{
    return true;
}

QString AbaTitulo::legenda() const
{
    return legenda_;
}

void AbaTitulo::selecionada() {}

void AbaTitulo::aplicaEstado(const MapaControles&) {}

void AbaTitulo::fecha() {}

bool AbaTitulo::temLinhas() const
{
    return false;
}

// ---------------------------------------------------------------------------------------------

AbaContada::AbaContada(TF_Titulo_Pagar_Detalhe& e, const QString& nome, const QString& legenda, QString sql,
                       bool soComLinhas)
    : AbaTitulo(e, nome, legenda), sql_(std::move(sql)), soComLinhas_(soComLinhas)
{
}

void AbaContada::abre(const QVariant& chave)
{
    // Cleared before the null test, so a tab opened without a key does not keep the count of the
    // previous title.
    linhas_ = 0;
    if (chave.isNull())
        return;
    db::Query q;
    q.setSQL(sql_);
    // The statement names the parameter :chave in several places, and this one assignment is meant
    // for all of them. A query passed to the constructor must use exactly this name and give the
    // count in its first column.
    q.ParamByName(QStringLiteral("chave")).setValue(chave);
    q.Open();
    if (!q.IsEmpty())
        linhas_ = q.FieldAt(0).AsInteger();
}

bool AbaContada::visivel() const
{
    // With soComLinhas_ false the tab shows whatever the count is; with true, a count of 0 hides
    // it. Both counting tabs built below pass false.
    return !soComLinhas_ || linhas_ > 0;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Every event the payment history lists: settlements with and without a bank movement, those
// awaiting approval, and reversed settlements.
const char* const kContaPagamentos =
    "SELECT /*PRG #4044*/ (SELECT count(*) FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = :chave)\n"
    "     + (SELECT count(*) FROM korvo_fin.pagamento_fatura f WHERE f.sequencial_titulo_pagar = :chave)\n"
    "     + (SELECT count(*) FROM korvo_ger.pagamento_fatura_wf w WHERE w.sequencial_titulo_pagar = :chave AND w.situacao = 'P')\n"
    "     + (SELECT count(*) FROM korvo_fin.estorno_pagamento_titulo e WHERE e.sequencial_titulo_pagar = :chave) AS linhas";

// The invoice the title names and the invoices of its due-date rows.
const char* const kContaNotas =
    "SELECT /*PRG #4044*/ (SELECT count(*) FROM korvo_fin.titulo_pagar t\n"
    "                       WHERE t.sequencial_titulo_pagar = :chave AND t.sequencial_nota_entrada IS NOT NULL\n"
    "                         AND NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota v\n"
    "                                          WHERE v.sequencial_nota_entrada = t.sequencial_nota_entrada))\n"
    "     + (SELECT count(*) FROM korvo_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = :chave) AS linhas";

QLabel* rotulo(const QString& nome, const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    // The name is kept on the widget because findChild looks children up by it; painel does the
    // same for the frames.
    l->setObjectName(nome);
    return l;
}

QFrame* painel(const QString& nome, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// Builds all panels once and in full; later calls only change texts and visibility. The count
// query and the visibility flag go to the base, which has made TabSheet by the time this body
// runs.
AbaHistoricoPagamento::AbaHistoricoPagamento(TF_Titulo_Pagar_Detalhe& e)
    : AbaContada(e, QStringLiteral("TabSheet_HistoricoPagamento"), QStringLiteral("Histórico Pagamento"),
                 QString::fromUtf8(kContaPagamentos), false)
{
    corpo_ = new QVBoxLayout(TabSheet);
    corpo_->setContentsMargins(8, 8, 8, 8);
    Panel_Resumo = painel(QStringLiteral("Panel_Resumo"), TabSheet);
    auto* linha = new QHBoxLayout(Panel_Resumo);
    linha->setContentsMargins(8, 4, 8, 4);

    auto* legenda = painel(QStringLiteral("Panel_Legenda"), Panel_Resumo);
    auto* lg = new QVBoxLayout(legenda);
    lg->addWidget(rotulo(QStringLiteral("Label_Legenda"), QString(), legenda));
    lg->addWidget(rotulo(QStringLiteral("Label_LegendaLiquidado"), QStringLiteral("Valores"), legenda));
    lg->addStretch(1);
    linha->addWidget(legenda);

    // Each currency's panel: its caption on top, then a caption and its amount per line.
    auto grade = [](QFrame* p, QLabel* cabecalho) {
        // The layout is set on the panel itself and the heading spans both columns, so the callers
        // fill the lines from row 1 on.
        auto* g = new QGridLayout(p);
        g->setHorizontalSpacing(10);
        g->setVerticalSpacing(2);
        g->addWidget(cabecalho, 0, 0, 1, 2);
        // Row 9 stays empty and takes the spare height, which keeps the one or two lines in use
        // close under the heading.
        g->setRowStretch(9, 1);
        return g;
    };
    auto valor = [](const QString& nome, QWidget* parent) {
        QLabel* l = rotulo(nome, QString(), parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The amounts start empty, so without a minimum width their column would collapse and the
        // panel would jump once a value arrives.
        l->setMinimumWidth(96);
        return l;
    };
    auto* nacional = painel(QStringLiteral("Panel_MoedaNacional"), Panel_Resumo);
    Label_MoedaNacional = rotulo(QStringLiteral("Label_MoedaNacional"), QStringLiteral("Moeda Nacional"), nacional);
    Label_LiquidadoNacional = rotulo(QStringLiteral("Label_LiquidadoNacional"), QStringLiteral("Liquidado"), nacional);
    Valor_LiquidadoNacional = valor(QStringLiteral("Valor_LiquidadoNacional"), nacional);
    Label_EmAberto = rotulo(QStringLiteral("Label_EmAberto"), QStringLiteral("Em Aberto"), nacional);
    Valor_EmAberto = valor(QStringLiteral("Valor_EmAberto"), nacional);
    QGridLayout* ng = grade(nacional, Label_MoedaNacional);
    ng->addWidget(Label_LiquidadoNacional, 1, 0);
    ng->addWidget(Valor_LiquidadoNacional, 1, 1);
    ng->addWidget(Label_EmAberto, 2, 0);
    ng->addWidget(Valor_EmAberto, 2, 1);
    linha->addWidget(nacional);

    Panel_Cambio = painel(QStringLiteral("Panel_Cambio"), Panel_Resumo);
    // Bound to the title's data source, so the rate comes from the current title; the other
    // amounts are plain labels that need their text set by code.
    auto* cotacao = new db::DBText(&e.browse.DS_TituloPagar(), QStringLiteral("COTACAO_HOJE"), Panel_Cambio);
    cotacao->setObjectName(QStringLiteral("Valor_Cambio"));
    cotacao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cotacao->setMinimumWidth(80);
    Valor_Cambio = cotacao;
    QGridLayout* cg = grade(Panel_Cambio, rotulo(QStringLiteral("Label_Cambio"), QStringLiteral("Câmbio"), Panel_Cambio));
    cg->addWidget(rotulo(QStringLiteral("Label_CotacaoHoje"), QStringLiteral("Cotação"), Panel_Cambio), 1, 0);
    cg->addWidget(cotacao, 1, 1);
    linha->addWidget(Panel_Cambio);

    Panel_MoedaEstrangeira = painel(QStringLiteral("Panel_MoedaEstrangeira"), Panel_Resumo);
    Label_MoedaEstrangeira = rotulo(QStringLiteral("Label_MoedaEstrangeira"), QStringLiteral("Moeda Estrangeira"),
                                    Panel_MoedaEstrangeira);
    Label_Liquidado1 = rotulo(QStringLiteral("Label_Liquidado1"), QStringLiteral("Liquidado"), Panel_MoedaEstrangeira);
    Valor_Liquidado1 = valor(QStringLiteral("Valor_Liquidado1"), Panel_MoedaEstrangeira);
    Label_Liquidado2 = rotulo(QStringLiteral("Label_Liquidado2"), QStringLiteral("Liquidado"), Panel_MoedaEstrangeira);
    Valor_Liquidado2 = valor(QStringLiteral("Valor_Liquidado2"), Panel_MoedaEstrangeira);
    QGridLayout* eg = grade(Panel_MoedaEstrangeira, Label_MoedaEstrangeira);
    eg->addWidget(Label_Liquidado1, 1, 0);
    eg->addWidget(Valor_Liquidado1, 1, 1);
    eg->addWidget(Label_Liquidado2, 2, 0);
    eg->addWidget(Valor_Liquidado2, 2, 1);
    linha->addWidget(Panel_MoedaEstrangeira);
    linha->addStretch(1);
    // The stretch goes in before the summary and so pushes it to the bottom of the page.
    corpo_->addStretch(1);
    corpo_->addWidget(Panel_Resumo);
    // Until mostraLegendas says otherwise, a title counts as having no foreign currency.
    ExibePaineisMoeda(false);
    // Hidden one by one as well, because showing the foreign panel again would also bring back
    // lines that have no caption.
    for (QLabel* l : {Label_Liquidado1, Valor_Liquidado1, Label_Liquidado2, Valor_Liquidado2})
        l->hide();
}

void AbaHistoricoPagamento::mostraLegendas(const LegendasMoeda& l)
{
    Label_MoedaNacional->setText(l.moedaNacional);
    ExibePaineisMoeda(l.paineisEstrangeiros, l.moedaEstrangeira);
    // Pairs each caption with its amount, so that both are always shown or hidden together.
    QLabel* linhas[][2] = {{Label_Liquidado1, Valor_Liquidado1}, {Label_Liquidado2, Valor_Liquidado2}};
    for (int i = 0; i < 2; ++i) {
        const bool mostra = i < l.liquidadosEstrangeiros.size();
        linhas[i][0]->setVisible(mostra);
        linhas[i][1]->setVisible(mostra);
        // A hidden line keeps its old text; the test also keeps at() within the list.
        if (mostra)
            linhas[i][0]->setText(l.liquidadosEstrangeiros.at(i));
    }
    // Comes after all texts and visibilities are settled, since the size is worked out from what
    // is shown by then.
    Panel_Resumo->adjustSize();
}

void AbaHistoricoPagamento::ExibePaineisMoeda(bool exibe, const QString& cifra)
{
    // These two panels have no member and are found by the object names given in the constructor.
    // Renaming one there without changing it here makes findChild return null, and the call to
    // show would then fail.
    Panel_Resumo->findChild<QFrame*>(QStringLiteral("Panel_Legenda"))->show();
    Panel_Resumo->findChild<QFrame*>(QStringLiteral("Panel_MoedaNacional"))->show();
    Panel_Cambio->setVisible(exibe);
    Panel_MoedaEstrangeira->setVisible(exibe);
    // An empty text leaves the heading as it is, so the constructor's plain
    // ExibePaineisMoeda(false) keeps "Moeda Estrangeira".
    if (exibe && !cifra.isEmpty())
        Label_MoedaEstrangeira->setText(cifra);
}

void AbaHistoricoPagamento::fecha()
{
    // Puts back the captions the constructor started with, so the next title does not open under
    // the currency names of the last one. The amounts and the panels' visibility are not touched.
    Label_MoedaNacional->setText(QStringLiteral("Moeda Nacional"));
    for (QLabel* l : {Label_LiquidadoNacional, Label_Liquidado1, Label_Liquidado2})
        l->setText(QStringLiteral("Liquidado"));
}

// ---------------------------------------------------------------------------------------------

AbaNotaEntrada::AbaNotaEntrada(TF_Titulo_Pagar_Detalhe& e)
    : AbaContada(e, QStringLiteral("TabSheet_NotaEntrada"), QStringLiteral("Nota Entrada"),
                 QString::fromUtf8(kContaNotas), false)
{
}

// Besides counting, notes whether the title's origin is "A", which legenda turns into another
// caption. The flag is set before the base is called and does not depend on the key, so it is
// renewed even when a null key ends the count early.
void AbaNotaEntrada::abre(const QVariant& chave)
{
    const db::DataSet& t = editor.Q_TituloPagar();
    // Active is tested first, so no field is asked of a closed title query; a closed one gives the
    // ordinary caption.
    adiantamento_ = t.Active() && t.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A");
    AbaContada::abre(chave);
}

QString AbaNotaEntrada::legenda() const
{
    // Follows the last abre, so the caption has to be asked for again after another title is
    // opened.
    return adiantamento_ ? QStringLiteral("Compensação") : legenda_;
}

} // namespace korvo::payables
