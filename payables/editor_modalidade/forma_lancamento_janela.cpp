/*
 * Turns a choice in a bank page's combo into writes on the editing row and then into actions on
 * the window. Each combo is filled from its bank's list, so the index it reports is the item's
 * position there. The choice goes with the row and a set of lookups to aplicaFormaLancamento,
 * which changes the row and returns the window's steps, run here in order. Banco do Brasil has a
 * second entry, which reapplies the stored description without a click.
 */
#include "payables/editor_modalidade/forma_lancamento_janela.h"

#include "forms/detailgrid_exit.h"
#include "forms/widget_helpers.h"
#include "payables/comum/controles.h"
#include "payables/editor_modalidade/paginas_banco_modalidade.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace korvo::payables {

namespace {

TabBanco tabDaLista(ListaForma l)
{
    switch (l) {
    case ListaForma::Brasil: return TabBanco::Brasil;
    case ListaForma::Real: return TabBanco::Real;
    case ListaForma::Santander: return TabBanco::Santander;
    case ListaForma::Itau: return TabBanco::Itau;
    case ListaForma::BradescoCNAB240: return TabBanco::BradescoCNAB240;
    case ListaForma::Bradesco: return TabBanco::Bradesco;
    case ListaForma::HSBC: return TabBanco::HSBC;
    case ListaForma::Unibanco: return TabBanco::Unibanco;
    case ListaForma::Citibank: return TabBanco::Citibank;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return TabBanco::Brasil;
}

// Climbs the parents because QTabWidget keeps its pages inside an internal stack, so the tab
// widget is not the page's direct parent. The indexOf test accepts only a tab widget that holds
// this very widget as a page, not one that merely contains it deeper down. Null for a null widget
// or one that is no page.
QTabWidget* paginaDe(QWidget* pagina)
{
    for (QWidget* p = pagina ? pagina->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p); tabs && tabs->indexOf(pagina) >= 0)
            return tabs;
    return nullptr;
}

} // namespace

FormasLancamento::FormasLancamento(TF_Titulo_Pagar_Detalhe_Modalidade& janela) : QObject(&janela), janela_(janela)
{
    setObjectName(QStringLiteral("FormasLancamento"));
    // The window reaches this object through the stored lambda, which holds a bare this; the
    // window is also its QObject parent and deletes it.
    janela_.rotinas.SetaModalidadeBB = [this] { SetaModalidadeBB(); };
}

db::DBComboBox* FormasLancamento::criaCombo(ListaForma l)
{
    const ListaFormaLancamento& lista = listaForma(l);
    QWidget* tab = janela_.pagina(tabDaLista(l)).TabSheet;
    auto* combo = new db::DBComboBox(tab);
    combo->setObjectName(QString::fromLatin1(lista.nome));
    auto* linha = new QWidget(tab);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(Rotulo(QString::fromUtf8(lista.rotulo), linha, combo));
    // The combo was born on the tab and moves into the row with its label, so both travel as one
    // line to the top of the page's layout.
    combo->setParent(linha);
    h->addWidget(combo, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(tab->layout()))
        box->insertWidget(0, linha);
    // Made after the page's fields but standing above them: first in the page's tab chain too.
    // setTabOrder moves nothing after a widget that takes no focus, and the page takes none.
    const Qt::FocusPolicy politica = tab->focusPolicy();
    tab->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(tab, combo);
    tab->setFocusPolicy(politica);
    liga(l, combo);
    return combo;
}

// Items go in list order and must stay so: the activated index is passed on as the position. That
// signal comes from the user's choice, not from the combo being set by code, so showing another
// row applies nothing.
void FormasLancamento::liga(ListaForma l, db::DBComboBox* combo)
{
    const ListaFormaLancamento& lista = listaForma(l);
    combo->clear();
    for (const ItemForma& i : lista.itens)
        combo->addItem(i.texto);
    combo->setEditable(false);
    combo->setMinimumContentsLength(40);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setDataSource(&janela_.DS_Titulo_Modalidade);
    combo->setDataField(QStringLiteral("DESCRICAO_MODALIDADE"));
    // After the combo's own write of the description.
    connect(combo, &QComboBox::activated, this, [this, l](int posicao) { janela_.runHandler([this, l, posicao] { escolhe(l, posicao); }); });
    combos_[size_t(l)] = combo;
}

ContextoForma FormasLancamento::contexto()
{
    // The three lookups run only when the rules call them, and the payee-bank one takes the row
    // afresh at that moment. The observation is read right away.
    ContextoForma c;
    c.bancoFavorecido = [this] {
        ModalidadeRow r = janela_.linha();
        return consultaBancoFavorecido(r.valor(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")),
                                       r.valor(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")));
    };
    c.nomeBanco = [](const QVariant& banco) {
        return BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), banco);
    };
    c.fornecedor = [this](const char* coluna) {
        return BuscaValor(QStringLiteral("KORVO_MAT.Fornecedor"), QString::fromLatin1(coluna), QStringLiteral("Codigo_Fornecedor"),
                          janela_.tituloCampo("CODIGO_FORNECEDOR"));
    };
    c.observacaoPagfor = janela_.tituloCampo("OBSERVACAO_PAGFOR").toString();
    return c;
}

void FormasLancamento::escolhe(ListaForma l, int posicao)
{
    ModalidadeRow r = janela_.linha();
    // The row is fully written before the first window step runs, so a message or field exit
    // already meets the new values.
    executa(aplicaFormaLancamento(l, posicao, r, contexto()));
}

void FormasLancamento::SetaModalidadeBB()
{
    ModalidadeRow r = janela_.linha();
    if (!janela_.Q_Titulo_Modalidade.Active() || r.numeroOu(QStringLiteral("CODIGO_BANCO_MODALIDADE")) != 1)
        return;
    const ListaFormaLancamento& bb = listaForma(ListaForma::Brasil);
    // A description that differs from the list by even one character gives position -1: no item is
    // written, but the list's own first and closing steps still apply.
    std::vector<PassoJanela> passos =
        aplicaFormaLancamento(ListaForma::Brasil, posicaoDaDescricao(bb, r.texto(QStringLiteral("DESCRICAO_MODALIDADE"))), r, contexto());
    // The show runs the configurator itself.
    std::erase_if(passos, [](const PassoJanela& p) { return p.acao == AcaoForma::Rotina; });
    executa(passos);
}

// Widgets are found by object name, so the names in the steps must match those in the window. A
// page or field that is not found is skipped and the list goes on.
void FormasLancamento::executa(const std::vector<PassoJanela>& passos)
{
    for (const PassoJanela& p : passos) {
        QWidget* w = p.nome.isEmpty() ? nullptr : janela_.findChild<QWidget*>(p.nome);
        switch (p.acao) {
        case AcaoForma::Mensagem: dialogs().message(MsgKind::Information, p.legenda, p.texto, {mrOk}); break;
        case AcaoForma::Aviso: dialogs().warning(p.texto); break;
        case AcaoForma::MostraPagina:
            if (QTabWidget* tabs = paginaDe(w)) {
                const int i = tabs->indexOf(w);
                // The tab is made visible before it becomes current, and an empty caption leaves
                // the existing one.
                tabs->setTabVisible(i, true);
                if (!p.legenda.isEmpty())
                    tabs->setTabText(i, p.legenda);
                tabs->setCurrentIndex(i);
            }
            break;
        case AcaoForma::EscondeAba:
            if (QTabWidget* tabs = paginaDe(w))
                tabs->setTabVisible(tabs->indexOf(w), false);
            break;
        case AcaoForma::SaidaCampo:
            if (w)
                if (ExitHandler h = onExit(w)) {
                    try {
                        h(w);
                    } catch (const Abort&) {
                        // Leaves the whole list, not just this step: with a field exit followed by
                        // ConfiguraTelaModalidade, an Abort in the exit means the configurator is
                        // not run. What was already written to the row stays.
                        return;
                    }
                }
            break;
        case AcaoForma::Rotina:
            // Here the name is a routine, not a widget. The two page arrangements need the
            // configurador and are passed over while it is null.
            if (p.nome == QLatin1String("ConfiguraTelaModalidade"))
                janela_.ConfiguraTelaModalidade();
            else if (janela_.configurador && p.nome == QLatin1String("arranjaPaginasBradesco"))
                janela_.configurador->arranjaSubPaginas(TabBanco::Bradesco, ChamadorSubPaginas::Lista);
            else if (janela_.configurador && p.nome == QLatin1String("arranjaPaginasHsbc"))
                janela_.configurador->arranjaSubPaginas(TabBanco::HSBC, ChamadorSubPaginas::Lista);
            break;
        }
    }
}

} // namespace korvo::payables
