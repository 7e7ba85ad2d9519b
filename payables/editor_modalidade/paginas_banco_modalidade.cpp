/*
 * Builds the bank tabs of the modality window and keeps them in step with the row. The tab
 * functions create panels, fields and sub-pages bound to the window's data source and give them
 * object names; desenhaTela() finds the widgets by those names and applies a screen model to them.
 * ConfiguradorModalidade installs the tabs when it is constructed. At each configuration it
 * gathers a context, lets the rule functions compute a new model, draws it and then runs the
 * routines they asked for. Object names are thus the contract between building, rules and drawing.
 */
#include "payables/editor_modalidade/paginas_banco_modalidade.h"

#include "forms/detailgrid_exit.h"
#include "forms/widget_helpers.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/codigo_barras/codbar_paginas.h"
#include "payables/comum/controles.h"
#include "payables/editor_modalidade/modalidade_consultas.h"
#include "payables/editor_modalidade/modalidade_regras.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::payables {

// ---- drawing the model ------------------------------------------------------------------------

namespace {

// Finds the tab control that holds pagina itself as a tab. A field lying inside a page has a tab
// control among its parents too, but indexOf() gives -1 for it, so the walk goes on and ends in
// null. A null pagina also gives null.
QTabWidget* controleDePaginas(QWidget* pagina)
{
    for (QWidget* p = pagina ? pagina->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p))
            if (tabs->indexOf(pagina) >= 0)
                return tabs;
    return nullptr;
}

} // namespace

void desenhaTela(QWidget* raiz, QTabWidget* PageControl1, const TelaModalidade& t)
{
    // findChild returns the first match, so object names have to be unique in the window. A name
    // with no widget gives null and its step is skipped, which lets one model name controls that
    // the present tabs do not have.
    auto acha = [raiz](const QString& nome) { return raiz->findChild<QWidget*>(nome); };
    // The bank tabs: the page to show becomes current first, so hiding the others never passes
    // through them.
    if (QWidget* ativa = acha(t.abaAtiva); ativa && PageControl1->indexOf(ativa) >= 0 && t.abaMostrada(t.abaAtiva))
        PageControl1->setCurrentWidget(ativa);
    // The indexOf test keeps a widget of that name that is no page of PageControl1 from reaching
    // setTabVisible with index -1.
    for (const auto& [aba, mostra] : t.abas)
        if (QWidget* w = acha(aba); w && PageControl1->indexOf(w) >= 0)
            PageControl1->setTabVisible(PageControl1->indexOf(w), mostra);
    for (const auto& [nome, paginas] : t.paginas) {
        auto* pc = qobject_cast<QTabWidget*>(acha(nome));
        if (!pc)
            continue;
        for (const auto& [pagina, legenda] : paginas.legendas)
            if (QWidget* w = acha(pagina); w && pc->indexOf(w) >= 0)
                pc->setTabText(pc->indexOf(w), legenda);
        // The wanted page is made visible, then current, and the others are hidden only
        // afterwards. Hiding the current tab makes Qt choose a neighbour, which would fire the
        // page change for a page the model did not ask for.
        if (QWidget* w = acha(paginas.ativa); w && pc->indexOf(w) >= 0 && paginas.visivel(paginas.ativa)) {
            pc->setTabVisible(pc->indexOf(w), true);
            pc->setCurrentWidget(w);
        }
        for (const auto& [pagina, mostra] : paginas.visiveis)
            if (QWidget* w = acha(pagina); w && pc->indexOf(w) >= 0)
                pc->setTabVisible(pc->indexOf(w), mostra);
    }
    // Pages are left out because their tab control decides when they show; setVisible on a page
    // could lay it over the current one. Their tabs were dealt with above.
    for (const auto& [nome, mostra] : t.visiveis)
        if (QWidget* w = acha(nome); w && !controleDePaginas(w))
            w->setVisible(mostra);
    for (const auto& [nome, sim] : t.habilitados)
        if (QWidget* w = acha(nome))
            w->setEnabled(sim);
    for (const auto& [nome, sim] : t.editaveis) {
        QWidget* w = acha(nome);
        // A radio group keeps its look and only refuses the choice.
        if (auto* g = qobject_cast<db::DBRadioGroup*>(w))
            g->binding().ReadOnly = !sim;
        else if (w)
            HabilitaEdicaoControle(w, sim);
    }
    // A caption becomes the text of a label or the title of a group box; for other kinds of widget
    // it has no effect.
    for (const auto& [nome, texto] : t.legendas) {
        QWidget* w = acha(nome);
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(texto);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(texto);
    }
    // Qt cuts a text that is already longer than a new limit, so a limit in the model has to fit
    // the value the row holds.
    for (const auto& [nome, tamanho] : t.tamanhosMaximos)
        if (auto* e = qobject_cast<QLineEdit*>(acha(nome)))
            e->setMaxLength(tamanho);
    // Options are named by their index in the group; an index beyond its buttons is passed over.
    for (const auto& [nome, opcoes] : t.opcoes)
        if (auto* g = qobject_cast<db::DBRadioGroup*>(acha(nome)))
            for (const auto& [i, sim] : opcoes)
                if (i < g->count())
                    g->button(i)->setEnabled(sim);
}

// ---- building the tabs ------------------------------------------------------------------------

namespace {

using Opcoes = std::vector<std::pair<const char*, const char*>>;   // caption, value

// The captions hold accented letters, as in "Física", so the literals are read as UTF-8;
// fromLatin1 would turn each such letter into two wrong ones.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A column of panels on a page or a tab.
class Coluna {
public:
    // w must not have a layout yet, since a widget takes only one. Copies of a Coluna point to the
    // same widget and box, so one can be returned by value and go on adding to the same page.
    Coluna(QWidget* w, db::DataSource* src) : w_(w), src_(src)
    {
        box_ = new QVBoxLayout(w);
        box_->setContentsMargins(6, 6, 6, 6);
        box_->setSpacing(4);
    }
    QWidget* widget() const { return w_; }
    db::DataSource* src() const { return src_; }

    // Each panel gets its QFormLayout here, and form() depends on that when it casts.
    QGroupBox* painel(const char* nome, const char* titulo)
    {
        auto* g = new QGroupBox(u(titulo), w_);
        g->setObjectName(u(nome));
        auto* f = new QFormLayout(g);
        f->setContentsMargins(8, 4, 8, 6);
        f->setVerticalSpacing(3);
        box_->addWidget(g);
        return g;
    }
    // The stretch pushes the panels to the top of the page. It has to be the last call, as a panel
    // added later would stand below the gap.
    void fim() { box_->addStretch(1); }

private:
    QWidget* w_;
    db::DataSource* src_;
    QVBoxLayout* box_;
};

QFormLayout* form(QGroupBox* g)
{
    // The cast is not checked: g must come from painel() or have been given a QFormLayout by hand,
    // as favorecido() does for its inner box.
    return static_cast<QFormLayout*>(g->layout());
}

// The field is returned so that the caller can attach a search, an exit handler or the payee lists
// to it. The label gets an object name only when nomeRotulo is given; without one desenhaTela()
// cannot find it to change its caption.
db::DBEdit* campo(QGroupBox* g, db::DataSource* src, const char* coluna, const char* rotulo, const char* nome,
                  const char* nomeRotulo = nullptr, int largura = 160)
{
    auto* e = new db::DBEdit(src, u(coluna), g);
    // The name is copied into a QString at once, so callers may pass qPrintable() of a temporary,
    // which lives until the call returns.
    e->setObjectName(u(nome));
    e->setFixedWidth(largura);
    QLabel* l = Rotulo(u(rotulo), g, e);
    if (nomeRotulo)
        l->setObjectName(u(nomeRotulo));
    form(g)->addRow(l, e);
    return e;
}

db::DBRadioGroup* grupo(QGroupBox* g, db::DataSource* src, const char* coluna, const char* titulo, const char* nome,
                        const Opcoes& opcoes, int colunas = 2)
{
    auto* r = new db::DBRadioGroup(src, u(coluna), g);
    r->setObjectName(u(nome));
    r->setTitle(u(titulo));
    // Each pair is split into two lists of equal length: the caption the clerk sees and the value
    // stored in the column. The shared index ties them together, and the model's options and
    // ItemIndex() use that index as well, so reordering a list of options changes what the rules
    // refer to.
    QStringList legendas, valores;
    for (const auto& [legenda, valor] : opcoes) {
        legendas << u(legenda);
        valores << u(valor);
    }
    r->setItems(legendas, valores, colunas);
    form(g)->addRow(r);
    return r;
}

// No click is bound here. abaLista() binds its own box, and the constructor binds those of the
// Brasil and Real tabs by their names.
db::DBCheckBox* caixaFgts(QGroupBox* g, db::DataSource* src, const char* nome)
{
    auto* c = new db::DBCheckBox(src, QStringLiteral("PAGAMENTO_FGTS"), g);
    c->setObjectName(u(nome));
    c->setText(QStringLiteral("Pagamento de FGTS"));
    form(g)->addRow(c);
    return c;
}

QTabWidget* paginas(Coluna& c, const char* nome)
{
    auto* pc = new QTabWidget(c.widget());
    pc->setObjectName(u(nome));
    // Added at the end of the column's box, so the order of the calls is the order on the screen:
    // panels built before the page control stand above it and stay in view whichever of its pages
    // is current.
    c.widget()->layout()->addWidget(pc);
    return pc;
}

Coluna pagina(QTabWidget* pc, db::DataSource* src, const char* nome, const char* legenda)
{
    auto* area = new QScrollArea;
    // The name goes to the scroll area because that is the widget the tab control knows as its
    // page, the one desenhaTela() looks up and passes to indexOf(). The returned column fills the
    // inner widget instead, so panels scroll with the page. setWidget and addTab take over
    // ownership of the two parentless widgets.
    area->setObjectName(u(nome));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* dentro = new QWidget;
    area->setWidget(dentro);
    pc->addTab(area, u(legenda));
    return Coluna(dentro, src);
}

// The payee's name panel with the kind-of-person and CPF/CNPJ panel inside it.
void favorecido(Coluna& c, const char* nome, const char* dados)
{
    QGroupBox* g = c.painel(nome, "Favorecido");
    auto* e = new db::DBEdit(c.src(), QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), g);
    // The names of the three fields are made from the panel's name. abaHsbc() looks up the _Nome
    // and _CnpjCpf ones right after this call, without testing for null, so the suffixes have to
    // stay as they are.
    e->setObjectName(u(nome) + QStringLiteral("_Nome"));
    e->setMinimumWidth(360);
    form(g)->addRow(Rotulo(QStringLiteral("Nome"), g, e), e);
    QGroupBox* d = g;
    // A different name for dados puts the kind of person and the number in a box of their own,
    // which can be shown or hidden apart from the name. The same name, or null, leaves everything
    // in the one panel.
    if (dados && QLatin1String(dados) != QLatin1String(nome)) {
        d = new QGroupBox(g);
        d->setObjectName(u(dados));
        d->setFlat(true);
        // The layout must be set before form(d) is used in the next line, since this box does not
        // come from painel().
        d->setLayout(new QFormLayout);
        form(d)->setContentsMargins(0, 0, 0, 0);
        form(g)->addRow(d);
    }
    grupo(d, c.src(), "TIPO_PESSOA_FAVORECIDO", "Tipo Pessoa", qPrintable(u(nome) + QStringLiteral("_TipoPessoa")),
          {{"Física", "F"}, {"Jurídica", "J"}});
    auto* cnpj = new db::DBEdit(c.src(), QStringLiteral("CNPJ_CPF_FAVORECIDO"), d);
    cnpj->setObjectName(u(nome) + QStringLiteral("_CnpjCpf"));
    cnpj->setFixedWidth(150);
    form(d)->addRow(Rotulo(QStringLiteral("CNPJ/CPF"), d, cnpj), cnpj);
}

// Filled by brace lists, so the order of the members counts: one inserted in the middle would
// shift the names of each bank. The four label names may be left off; those labels then stay
// without an object name.
struct NomesConta {
    const char* banco;
    const char* pesquisa;   // the bank search button
    const char* agencia;
    const char* digAgencia;
    const char* conta;
    const char* digConta;
    const char* lblAgencia = nullptr;
    const char* lblDigAgencia = nullptr;
    const char* lblConta = nullptr;
    const char* lblDigConta = nullptr;
};

// A bank code in a row with its search, the bank register's button when named, and the name.
struct LinhaBanco {
    QWidget* linha;
    db::DBEdit* banco;
    QToolButton* pesquisa;
};
// The edit is bound to CODIGO_BANCO_FORNECEDOR in each use, for the payee's account and for the
// boleto's bank alike; only the object names differ. A bank typed on one page is therefore the
// bank of the others too. The caller creates nome, and the row becomes its parent here.
LinhaBanco linhaBanco(QWidget* pai, db::DataSource* src, const char* campo, const char* pesquisa, const char* cadastro, QWidget* nome)
{
    auto* linha = new QWidget(pai);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    auto* banco = new db::DBEdit(src, QStringLiteral("CODIGO_BANCO_FORNECEDOR"), linha);
    banco->setObjectName(u(campo));
    banco->setFixedWidth(60);
    auto* botao = BotaoPesquisa(linha, u(pesquisa), banco);
    h->addWidget(banco);
    h->addWidget(botao);
    if (cadastro) {
        auto* b = new QToolButton(linha);
        b->setObjectName(u(cadastro));
        b->setText(QStringLiteral("Bancos"));
        // Without a focus policy a click on the button leaves the focus in the bank field, so the
        // click by itself does not set off that field's exit.
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
    }
    nome->setParent(linha);
    nome->setMinimumWidth(200);
    h->addWidget(nome, 1);
    return {linha, banco, botao};
}

// The payee's account on a credit page; its edits and search join the page's payee locks.
void conta(Coluna& c, PaginaBanco& p, const char* painel, const NomesConta& n, const char* cadastro = nullptr)
{
    QGroupBox* g = c.painel(painel, "Conta do Favorecido");
    const LinhaBanco b = linhaBanco(g, c.src(), n.banco, n.pesquisa, cadastro, new db::DBText(c.src(), QStringLiteral("BANCO_CREDITO")));
    form(g)->addRow(Rotulo(QStringLiteral("Banco"), g, b.banco), b.linha);
    auto* ag = campo(g, c.src(), "CODIGO_AGENCIA_FORNECEDOR", "Agência", n.agencia, n.lblAgencia, 70);
    auto* dag = campo(g, c.src(), "DIGITO_AGENCIA_FORNECEDOR", "Dígito Agência", n.digAgencia, n.lblDigAgencia, 30);
    auto* cc = campo(g, c.src(), "CONTA_CORRENTE_FORNECEDOR", "Conta Corrente", n.conta, n.lblConta, 110);
    auto* dcc = campo(g, c.src(), "DIGITO_CONTA_FORNECEDOR", "Dígito Conta", n.digConta, n.lblDigConta, 30);
    // Added to the lists, not assigned: the tab built by abaBradescoProprio() calls this twice and
    // then adds the bank of its DDA page as well.
    p.contaFavorecido.insert(p.contaFavorecido.end(), {b.banco, ag, dag, cc, dcc});
    p.botoesBancoFavorecido.emplace_back(b.pesquisa);
}

// A boleto's bank: its search and the name label its exit fills.
struct NomesBoleto {
    // Filled by position, in the order field, search button, label.
    const char* campo;
    const char* pesquisa;
    const char* rotulo;
};
void bancoBoleto(QGroupBox* g, db::DataSource* src, const NomesBoleto& n)
{
    // A plain label, unlike the BANCO_CREDITO text bound in conta(): it does not follow the record
    // by itself and keeps its text until code sets another.
    auto* nome = new QLabel;
    nome->setObjectName(u(n.rotulo));
    const LinhaBanco b = linhaBanco(g, src, n.campo, n.pesquisa, nullptr, nome);
    form(g)->addRow(Rotulo(QStringLiteral("Banco do Boleto"), g, b.banco), b.linha);
}

// A social-security payment code with its search and description.
void codigoInss(QGroupBox* g, db::DataSource* src, const char* campo, const char* pesquisa, const char* descricao,
                const char* rotulo, const char* legenda)
{
    auto* linha = new QWidget(g);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    // The code and the description shown here are derived columns, marked as not saved in
    // kColunas. The column of the table is ID_PARAMETRO_PAGAMENTO_INSS.
    auto* cod = new db::DBEdit(src, QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), linha);
    cod->setObjectName(u(campo));
    cod->setFixedWidth(70);
    auto* desc = new db::DBText(src, QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"), linha);
    desc->setObjectName(u(descricao));
    desc->setMinimumWidth(200);
    h->addWidget(cod);
    h->addWidget(BotaoPesquisa(linha, u(pesquisa), cod));
    h->addWidget(desc, 1);
    QLabel* l = Rotulo(u(legenda), g, cod);
    if (rotulo)
        l->setObjectName(u(rotulo));
    form(g)->addRow(l, linha);
}

// The tax page's panels of the CNAB 240 banks.
struct NomesTributo {
    // The members up to servico are used by tributo() without a test, so each bank has to give
    // them. Of those that default to null, edtReferencia, honorario and codigoPagamento switch
    // their panels on; the rest only supply names for what those panels contain.
    const char* fgts;
    const char* exercicio;
    const char* lblExercicio;
    const char* parcela;
    const char* receita;
    const char* outras;
    const char* ie;
    const char* divida;
    const char* servico;
    const char* referencia = nullptr;   // panel of the reference number
    const char* lblReferencia = nullptr;
    const char* edtReferencia = nullptr;
    const char* honorario = nullptr;
    const char* codigoPagamento = nullptr;   // panel of the social-security code, its field, search and description
    const char* edtCodigoPagamento = nullptr;
    const char* psqCodigoPagamento = nullptr;
    const char* dbtCodigoPagamento = nullptr;
};

void tributo(Coluna& c, const NomesTributo& n, const char* caixaFgtsNome = nullptr)
{
    QGroupBox* f = c.painel(n.fgts, "FGTS");
    // The fields without a name of their own are called after their panel: panel "pnlFGTSBB" gives
    // "pnlFGTSBB_Id". Renaming a panel renames its field with it.
    campo(f, c.src(), "ID_FGTS", "Identificador FGTS", qPrintable(u(n.fgts) + QStringLiteral("_Id")));
    campo(f, c.src(), "NUMERO_LACRE_CONECT_SOCIAL", "Lacre Conectividade Social", qPrintable(u(n.fgts) + QStringLiteral("_Lacre")));
    campo(f, c.src(), "DIGITO_LACRE_CONECT_SOCIAL", "Dígito Lacre", qPrintable(u(n.fgts) + QStringLiteral("_Digito")), nullptr, 30);
    (void)caixaFgtsNome;
    campo(c.painel(n.exercicio, ""), c.src(), "EXERCICIO", "Exercício (MMAAAA)", qPrintable(u(n.exercicio) + QStringLiteral("_Edt")),
          n.lblExercicio, 90);
    campo(c.painel(n.parcela, ""), c.src(), "NUMERO_PARCELA_NOTIFICACAO", "Nº Parcela / Notificação",
          qPrintable(u(n.parcela) + QStringLiteral("_Edt")));
    campo(c.painel(n.receita, ""), c.src(), "VALOR_RECEITA_BRUTA_ACUMULADA", "Receita Bruta Acumulada",
          qPrintable(u(n.receita) + QStringLiteral("_Edt")));
    campo(c.painel(n.outras, ""), c.src(), "VALOR_OUTRAS_ENTIDADES", "Valor Outras Entidades",
          qPrintable(u(n.outras) + QStringLiteral("_Edt")));
    campo(c.painel(n.ie, ""), c.src(), "INSCRICAO_ESTADUAL", "Inscrição Estadual", qPrintable(u(n.ie) + QStringLiteral("_Edt")));
    campo(c.painel(n.divida, ""), c.src(), "CODIGO_DIVIDA_ATIVA", "Código Dívida Ativa", qPrintable(u(n.divida) + QStringLiteral("_Edt")));
    if (n.honorario)
        campo(c.painel(n.honorario, ""), c.src(), "VALOR_HONORARIO", "Valor Honorário", qPrintable(u(n.honorario) + QStringLiteral("_Edt")));
    // Once the panel is named, its field, search and description names are needed too, since
    // codigoInss() uses them untested. The label name is null, so its caption stays fixed.
    if (n.codigoPagamento)
        codigoInss(c.painel(n.codigoPagamento, ""), c.src(), n.edtCodigoPagamento, n.psqCodigoPagamento, n.dbtCodigoPagamento, nullptr,
                   "Código Pagamento INSS");
    campo(c.painel(n.servico, ""), c.src(), "FINALIDADE_DOC", "Tipo de Serviço", qPrintable(u(n.servico) + QStringLiteral("_Edt")), nullptr,
          60);
    // The field's name decides whether the reference number exists; the panel's name is optional.
    // Santander gives no panel, so its panel is called "dbeReferenciaTributoSantander_Pnl". Brasil
    // gives neither and gets no reference number.
    if (n.edtReferencia) {
        QGroupBox* g = n.referencia ? c.painel(n.referencia, "") : c.painel(qPrintable(u(n.edtReferencia) + QStringLiteral("_Pnl")), "");
        campo(g, c.src(), "NUMERO_REFERENCIA_TRIBUTO", "Nº Referência (Tributo)", n.edtReferencia, n.lblReferencia);
    }
}

// The taxpayer a tax slip is paid for, and the tax's revenue code where the page has none of its
// own: the bank's slip carries both.
void contribuinte(Coluna& c, const char* painel, bool receita)
{
    // receita is false where the page shows the revenue code elsewhere: the Unibanco tax page has
    // it beside the document kind, and tributoLista() adds it in its own panel. Passing true there
    // would put two fields for CODIGO_RECEITA_TRIBUTO on one page.
    QGroupBox* g = c.painel(painel, "Contribuinte");
    const QString nome = u(painel);
    if (receita)
        campo(g, c.src(), "CODIGO_RECEITA_TRIBUTO", "Código Receita", qPrintable(nome + QStringLiteral("_Receita")), nullptr, 70);
    // Stores 1 for a CPF and 2 for a CNPJ; the number itself goes to ID_CONTRIBUINTE below.
    grupo(g, c.src(), "TIPO_CONTRIBUINTE", "Tipo Inscrição", qPrintable(nome + QStringLiteral("_Tipo")), {{"CPF", "1"}, {"CNPJ", "2"}});
    campo(g, c.src(), "ID_CONTRIBUINTE", "Nº Inscrição", qPrintable(nome + QStringLiteral("_Inscricao")), nullptr, 150);
    campo(g, c.src(), "NOME_CONTRIBUINTE", "Nome", qPrintable(nome + QStringLiteral("_Nome")), nullptr, 360);
}

// The boleto's bank and due date; its barcode is typed in the page's barcode panel.
void cobranca(Coluna& c, const char* painel, const NomesBoleto* banco = nullptr)
{
    QGroupBox* g = c.painel(painel, "Boleto");
    // Without bank names the panel holds the due date alone.
    if (banco)
        bancoBoleto(g, c.src(), *banco);
    campo(g, c.src(), "DATA_VENCIMENTO_BOLETO", "Vencimento", qPrintable(u(painel) + QStringLiteral("_Venc")), nullptr, 90);
}

// A configured bank tab: a column of panels with the tab's page control.
class PaginaConfigurada : public PaginaBanco {
public:
    // raiz puts its layout on TabSheet, so the base class must have made that widget by the time
    // its constructor ends, and it must still be without a layout.
    PaginaConfigurada(TF_Titulo_Pagar_Detalhe_Modalidade& j, TabBanco t) : PaginaBanco(j, t), raiz(TabSheet, &j.DS_Titulo_Modalidade)
    {
    }
    void recebeParPix(ParChavePix& par) override
    {
        // The pair is moved here, not copied, and the target becomes its parent. A page that sets
        // no destinoPix receives it at the foot of the whole tab. Whatever destinoPix points to
        // needs a layout, as it is used below without a test.
        QWidget* alvo = destinoPix ? destinoPix : TabSheet;
        par.setParent(alvo);
        alvo->layout()->addWidget(&par);
        // Changing a widget's parent hides it in Qt, so without this call the pair would stay
        // invisible after the move.
        par.show();
    }
    Coluna raiz;
    QWidget* destinoPix = nullptr;
};

const Opcoes kServicoBradesco = {
    {" Crédito em Conta", "01"},
    {"Pagamento de Aluguel/Condomínio", "02"},
    {"Pagamento de Duplicata/Títulos", "03"},
    {"Pagamento de Dividendos", "04"},
    {"Pagamento de Mensalidade Escolar", "05"},
    {"Pagamento de Salários", "06"},
    {"Pagamento a Fornecedores", "07"},
    {"Operações de Câmbios/Fundos/Bolsa de Valores", "08"},
    {"Repasse de Arrecadação/Pagamento de Tributos", "09"},
    {"10", "10"}, {"11", "11"}, {"12", "12"}, {"13", "13"}, {"14", "14"}, {"15", "15"}, {"18", "18"}, {"19", "19"},
};
const Opcoes kServicoItau = {
    {"Dividendos", "10"},         {"Debêntures ", "15"},          {"Fornecedores", "20"},
    {"Tributos", "22"},           {"Salários", "30"},             {"Fundos De Investimentos", "40"},
    {"Sinistros De Seguros", "50"}, {"Despesas Viajante Em Trânsito", "60"}, {"Representantes Autorizados", "80"},
    {"Benefícios", "90"},         {"Diversos", "98"},
};
// Shared by the boleto pages of Brasil, Real, Bradesco CNAB 240 and Itaú, so a change of text,
// value or order here reaches all four.
const Opcoes kServicoDup = {{"Pagamento Fornecedores", "20"}, {"Pagamentos Diversos", "98"}, {"Tributos", "22"}};

// The column behind these fields is the same for each bank, yet the names must differ, because
// look-ups by name run over the whole window and would otherwise stop at the first bank's field.
const NomesBoleto kBoletoBB = {"dbtCodBancoFornBB", "psqBancoBB", "lblBancoForn"};
const NomesBoleto kBoletoReal = {"dbtCodBancoFornReal", "psqBancoReal", "lblBancoFornReal"};
const NomesBoleto kBoletoSantander = {"dbtCodBancoFornSantander", "psqBancoSantander", "lblBancoFornSantander"};
const NomesBoleto kBoletoUnb = {"dbtCodBancoFornUnb", "psqBancoUnb", "lblBancoFornUnb"};
const NomesBoleto kBoletoCtb = {"dbtCodBancoFornCtb", "psqBancoCtb", "lblBancoFornCtb"};
const NomesBoleto kBoletoBradesco = {"dbtCodBancoFornBradesco", "psqBancoBradesco1", "lblBancoFornBradesco"};
const NomesBoleto kBoletoItau = {"dbtCodBancoFornItau", "psqBancoItau", "lblBancoFornItau"};

std::unique_ptr<PaginaBanco> abaBrasil(TF_Titulo_Pagar_Detalhe_Modalidade& j)
{
    // The other fixed bank tabs follow the same course: payee panel, page control, then one
    // pagina() call per way of paying, whose order is the order of the tabs. The object is
    // returned without being installed; the constructor of ConfiguradorModalidade does that.
    auto p = std::make_unique<PaginaConfigurada>(j, TabBanco::Brasil);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoBB", "pnlDadosFavorecidoBB");
    QTabWidget* pc = paginas(p->raiz, "pgFormaLancBB");
    Coluna cr = pagina(pc, s, "TabCreditoCCBB", "Crédito em Conta Corrente");
    // Six names and no labels, so the captions of this account's agency and account fields cannot
    // be changed by the model. The Bradesco CNAB 240 and Itaú tabs name their labels as well.
    conta(cr, *p, "pnlContaFavorecidoBB", {"dbeCodBancoForn", "psqBancoBB1", "dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"},
          "cadBanco");
    grupo(cr.painel("pnlTipoServPagBB", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoBB",
          {{"Pagamento Fornecedor", "20"}, {"Pagamento Salários", "30"}, {"Pagamentos Diversos", "98"}});
    cr.fim();
    Coluna du = pagina(pc, s, "TabDupBancariaBB", "Liquidação de Títulos em Carteira de Cobrança");
    cobranca(du, "pnlBoletoBB", &kBoletoBB);
    grupo(du.painel("pnlTipoServicoDupBB", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoDupBB", kServicoDup);
    // The name is the one the constructor looks for to attach the FGTS rule; under another name
    // the box would still write PAGAMENTO_FGTS but the screen would not follow it.
    caixaFgts(du.painel("pnlFGTSCaixaBB", ""), s, "ckPagFGTSBB");
    du.fim();
    Coluna tr = pagina(pc, s, "TabTributoBB", "Tributo");
    tributo(tr, {"pnlFGTSBB", "pnlDataExercicioBB", "lblExercicioBB", "pnlParcelaTributoBB", "pnlReceitaTributoBB",
                 "pnlValorOutrasEntidadesBB", "pnlIeTributoBB", "pnlDividaAtivaTributoBB", "pnlTipoServicoTributoBB"});
    contribuinte(tr, "pnlContribuinteBB", true);
    tr.fim();
    return p;
}

std::unique_ptr<PaginaBanco> abaReal(TF_Titulo_Pagar_Detalhe_Modalidade& j)
{
    auto p = std::make_unique<PaginaConfigurada>(j, TabBanco::Real);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoReal", "pnlDadosFavorecidoReal");
    QTabWidget* pc = paginas(p->raiz, "pgFormaLancReal");
    Coluna cr = pagina(pc, s, "TabCreditoCCReal", "Crédito em Conta Corrente");
    conta(cr, *p, "pnlContaFavorecidoReal",
          {"dbeCodBancoFornReal", "psqBancoReal1", "dbAgFornReal", "dbDigAgFornReal", "dbCcFornReal", "dbDigCcFornReal"}, "SpeedButton15");
    // CODIGO_COMPENSACAO is a text column, so "018" keeps its leading zero and is a different
    // value from "18".
    grupo(cr.painel("pnlCamaraReal", "Câmara"), s, "CODIGO_COMPENSACAO", "", "rgCamaraCompensacaoReal", {{"DOC", "700"}, {"TED", "018"}});
    grupo(cr.painel("pnlServicoReal", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoReal",
          {{"Pagamento Fornecedor", "20"}, {"Pagamentos Diversos", "98"}});
    cr.fim();
    Coluna du = pagina(pc, s, "TabDupBancariaReal", "Liquidação de Títulos em Carteira de Cobrança");
    cobranca(du, "pnlBoletoReal", &kBoletoReal);
    grupo(du.painel("pnlTipoServicoDupReal", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoDupReal", kServicoDup);
    caixaFgts(du.painel("pnlFGTSCaixaReal", ""), s, "ckPagFGTSReal");
    du.fim();
    Coluna tr = pagina(pc, s, "TabTributoReal", "Tributo ");
    // Some of these names carry no bank suffix, such as "lblExercicio" and "dbeReferenciaTributo".
    // They are look-up keys, so giving them a suffix here alone would cut them off from whatever
    // refers to them.
    tributo(tr, {"pnlFGTSReal", "pnlDataExercicio", "lblExercicio", "pnlParcelaTributoReal", "pnlReceitaTributoReal",
                 "pnlValorOutrasEntidadesReal", "pnlIeTributoReal", "pnlDividaAtivaTributoReal", "pnlTipoServicoTributoReal",
                 "pnlNumReferenciaReal", "lblReferenciaTributo", "dbeReferenciaTributo"});
    contribuinte(tr, "pnlContribuinteReal", true);
    tr.fim();
    Coluna ip = pagina(pc, s, "TabIpvaReal", "Ipva");
    campo(ip.painel("pnlRenavamReal", "Veículo"), s, "RENAVAM", "Renavam", "dbeRenavamReal");
    // The same column as the instalment field of the tax page. Both fields show one value, so a
    // row moved from one page to the other keeps the number typed before.
    campo(ip.painel("pnlParcelaIpvaReal", ""), s, "NUMERO_PARCELA_NOTIFICACAO", "Parcela", "dbeParcelaIpvaReal", nullptr, 60);
    ip.fim();
    return p;
}

std::unique_ptr<PaginaBanco> abaSantander(TF_Titulo_Pagar_Detalhe_Modalidade& j)
{
    auto p = std::make_unique<PaginaConfigurada>(j, TabBanco::Santander);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander");
    QGroupBox* obs = p->raiz.painel("pnlObservacao", "Observação");
    // Bound to the title's data source, not to the modality row's as the other fields of this tab
    // are: the remark belongs to the title and is the same for each of its modalities.
    auto* texto = new db::DBText(&j.browse.DS_TituloPagar(), QStringLiteral("OBSERVACAO_PAGFOR"), obs);
    texto->setObjectName(QStringLiteral("dbtObservacaoPagfor"));
    form(obs)->addRow(texto);
    QTabWidget* pc = paginas(p->raiz, "pgFormaLancSantander");
    Coluna cr = pagina(pc, s, "TabCreditoCCSantander", "Crédito em Conta Corrente");
    conta(cr, *p, "pnlContaFavorecidoSantander",
          {"dbeCodBancoFornSantander", "psqBancoSantander1", "dbAgFornSantander", "dbDigAgFornSantander", "dbCcFornSantander",
           "dbDigCcFornSantander"}, "SpeedButton25");
    grupo(cr.painel("pnlTipoContaSantander", "Tipo de Conta"), s, "TIPO_CONTA", "", "rgTipoContaSantander",
          {{"Conta Corrente", "01"}, {"Poupança", "02"}});
    grupo(cr.painel("pnlCamaraCompensacaoSantander", "Câmara"), s, "CODIGO_COMPENSACAO", "", "rgCamaraSantander",
          {{"DOC", "700"}, {"TED", "018"}});
    // Typed as a code here, where Brasil and Real offer a list for the same column, so the field
    // itself does not limit the entry to a set of options.
    campo(cr.painel("pnlTipoServicoSantander", "Tipo de Serviço"), s, "FINALIDADE_DOC", "Tipo de Serviço", "dbeServicoSantander", nullptr, 60);
    cr.fim();
    Coluna du = pagina(pc, s, "TabDupBancariaSantander", "Liquidação de Títulos em Carteira de Cobrança");
    cobranca(du, "pnlBoletoSantander", &kBoletoSantander);
    du.fim();
    Coluna tr = pagina(pc, s, "TabTributoSantander", "Tributo");
    tributo(tr, {"pnlFGTSSantander", "pnlDataExercicioSantander", "lblExercicioSantander", "pnlParcelaTributoSantander",
                 "pnlReceitaTributoSantander", "pnlValorOutrasEntidadesSantander", "pnlIeTributoSantander",
                 "pnlDividaAtivaTributoSantander", "pnlTipoServicoTributoSantander", nullptr, "lblReferenciaTributoSantander",
                 "dbeReferenciaTributoSantander"});
    contribuinte(tr, "pnlContribuinteSantander", true);
    tr.fim();
    Coluna ip = pagina(pc, s, "TabIpvaSantander", "Ipva");
    campo(ip.painel("pnlRenavamSantander", "Veículo"), s, "RENAVAM", "Renavam", "dbeRenavamSantander");
    ip.fim();
    // No panel is added to this page here; its object name is what lets the model show it, hide it
    // or make it current.
    Coluna cb = pagina(pc, s, "TabContasTributosComCodigoBarrasSantander", "Contas e Tributos com Código de Barras");
    cb.fim();
    return p;
}

std::unique_ptr<PaginaBanco> abaUnibanco(TF_Titulo_Pagar_Detalhe_Modalidade& j)
{
    auto p = std::make_unique<PaginaConfigurada>(j, TabBanco::Unibanco);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb");
    QTabWidget* pc = paginas(p->raiz, "pgFormaLancUnb");
    Coluna cr = pagina(pc, s, "TabCreditoCCUnb", "Crédito em Conta Corrente");
    conta(cr, *p, "pnlContaFavorecidoUnb", {"dbeCodBancoFornUnb", "psqBancoUnb1", "dbAgFornUnb", "dbDigAgFornUnb", "dbCcFornUnb", "dbDigCcFornUnb"},
          "SpeedButton17");
    grupo(cr.painel("pnlCamaraUnb", "Câmara"), s, "CODIGO_COMPENSACAO", "", "rgCamaraCompensacaoUnb",
          {{"DOC", "700"}, {"TED", "018"}, {"TED Especial", "8"}}, 3);
    grupo(cr.painel("pnlServicoUnb", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoUnb",
          {{"Pagamento Salários", "1"}, {"Pagamento de Fornecedores", "2"}, {"Pagamento de Terceiros", "3"}, {"Seviços", "4"},
           {"Ordem de Pagamento", "7"}, {"Cheque Administrativo", "8"}});
    cr.fim();
    Coluna du = pagina(pc, s, "TabDupBancariaUnb", "Liquidação de Títulos em Carteira de Cobrança");
    cobranca(du, "pnlBoletoUnb", &kBoletoUnb);
    du.fim();
    Coluna tr = pagina(pc, s, "TabTributoUnb", "Tributo ");
    tributo(tr, {"pnlFGTSUnb", "pnlDataExercicioUnb", "lblExercicioUnb", "pnlParcelaTributoUnb", "pnlReceitaTributoUnb",
                 "pnlValorOutrasEntidadesUnb", "pnlIeTributoUnb", "pnlDividaAtivaTributoUnb", "pnlTipoServicoTributoUnb", nullptr,
                 "lblReferenciaTributoUnb", "dbeReferenciaTributoUnb"});
    QGroupBox* doc = tr.painel("pnlTipoDocumentoTribUnb", "");
    auto* receita = campo(doc, s, "CODIGO_RECEITA_TRIBUTO", "Código Receita", "dbeCodReceitaUnb", nullptr, 60);
    // campo() has already filled the row with label and field, so the search button gets a row of
    // its own under an empty label. The same goes for the document kind below.
    form(doc)->addRow(QString(), BotaoPesquisa(doc, QStringLiteral("psqCodPagGPSUnb"), receita));
    auto* tipoDoc = campo(doc, s, "TIPO_DOCUMENTO", "Tipo Documento", "dbeTipoDocUnb", nullptr, 60);
    form(doc)->addRow(QString(), BotaoPesquisa(doc, QStringLiteral("psqTipoDocUnb"), tipoDoc));
    contribuinte(tr, "pnlContribuinteUnb", false);
    tr.fim();
    return p;
}

std::unique_ptr<PaginaBanco> abaCitibank(TF_Titulo_Pagar_Detalhe_Modalidade& j)
{
    auto p = std::make_unique<PaginaConfigurada>(j, TabBanco::Citibank);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb");
    QTabWidget* pc = paginas(p->raiz, "pgFormaLancCtb");
    Coluna cr = pagina(pc, s, "TabCreditoCCCtb", "Crédito em Conta Corrente");
    conta(cr, *p, "pnlContaFavorecidoCtb", {"dbeCodBancoFornCtb", "psqBancoCtb1", "dbAgFornCtb", "dbDigAgFornCtb", "dbCcFornCtb", "dbDigCcFornCtb"},
          "SpeedButton19");
    QGroupBox* filial = cr.painel("pnlFilialCCCtb", "Filial");
    // CODIGO_FILIAL is the bound column. The name shown next to the search is a plain label, so it
    // does not change with the record by itself.
    auto* codFilial = campo(filial, s, "CODIGO_FILIAL", "Filial", "dbeFilialCitiBank", nullptr, 60);
    auto* nomeFilial = new QLabel(filial);
    nomeFilial->setObjectName(QStringLiteral("lblFilialCitiBank"));
    // The button takes the place of the row's label and the branch name that of its field.
    form(filial)->addRow(BotaoPesquisa(filial, QStringLiteral("psqFilialCitiBank"), codFilial, true), nomeFilial);
    cr.fim();
    Coluna du = pagina(pc, s, "TabDupBancariaCtb", "Liquidação de Títulos em Carteira de Cobrança");
    cobranca(du, "pnlBoletoCtb", &kBoletoCtb);
    du.fim();
    return p;
}

std::unique_ptr<PaginaBanco> abaBradescoCnab240(TF_Titulo_Pagar_Detalhe_Modalidade& j)
{
    auto p = std::make_unique<PaginaConfigurada>(j, TabBanco::BradescoCNAB240);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco");
    QTabWidget* pc = paginas(p->raiz, "pgFormaLancBradesco");
    Coluna cr = pagina(pc, s, "TabCreditoCCBradesco", "Crédito em Conta Corrente");
    // All ten names are given, labels included, so the captions of agency, account and digits can
    // be changed from the model.
    conta(cr, *p, "pnlContaFavorecidoBradesco",
          {"dbeCodBancoFornBradesco", "psqBancoBradesco", "dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco",
           "dbDigCcFornBradesco", "lblAgFornBradesco", "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco"},
          "SpeedButton14");
    // FINALIDADE_DOC is bound four times on this tab: here, on the boleto page, on the tax page
    // and on the PIX page. It is one column, so a choice on one page is also the value behind the
    // others, even where their lists do not offer it.
    grupo(cr.painel("pnlServicoBradesco", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoBradesco", kServicoBradesco, 3);
    cr.fim();
    Coluna du = pagina(pc, s, "TabDupBancariaBradesco", "Liquidação de Títulos em Carteira de Cobrança");
    cobranca(du, "pnlBoletoBradesco", &kBoletoBradesco);
    grupo(du.painel("pnlServicoDupBradesco", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoDupBradesco", kServicoDup, 3);
    du.fim();
    Coluna tr = pagina(pc, s, "TabTributoBradesco", "Tributo ");
    tributo(tr, {"pnlFGTSBradesco", "pnlDataExercicioBradesco", "lblExercicioBradesco", "pnlParcelaTributoBradesco",
                 "pnlReceitaTributoBradesco", "pnlValorOutrasEntidadesBradesco", "pnlIeTributoBradesco",
                 "pnlDividaAtivaTributoBradesco", "pnlTipoServicoTributoBradesco", "pnlNumReferenciaBradesco", nullptr,
                 "dbeReferenciaBradesco", "pnlHonorarioBradesco", "pnlCodigoPagamentoBradesco", "dbtCodigoPagamentoBradesco",
                 "psqCodigoPagamentoBradesco", "dbtDescricaoPagamentoBradesco"});
    contribuinte(tr, "pnlContribuinteBradesco", true);
    tr.fim();
    Coluna ip = pagina(pc, s, "TabIpvaBradeco", "Ipva");
    campo(ip.painel("pnlRenavamBradesco", "Veículo"), s, "RENAVAM", "Renavam", "dbeRenavamBradesco");
    ip.fim();
    Coluna cb = pagina(pc, s, "TabContasTributosComCodigoBarras", "Contas e Tributos com Código de Barras");
    cb.fim();
    Coluna px = pagina(pc, s, "TabPix", "Pix");
    grupo(px.painel("pnlTipoPagamentoPixBradesco", "Tipo do Pagamento"), s, "FINALIDADE_DOC", "", "cxDBRG_tipo_do_pagamento",
          {{" Crédito em Conta", "01"}, {"Pagamento de Aluguel/Condomínio", "02"}});
    // The kind of the payee's account, which a PIX of this bank demands.
    grupo(px.painel("pnlTipoContaPixBradesco", "Tipo de Conta"), s, "TIPO_CONTA", "", "cxDBRG_tipo_conta_pix",
          {{"Conta Corrente", "01"}, {"Conta Pagamento", "02"}, {"Poupança", "03"}}, 3);
    QGroupBox* qr = px.painel("pnlQrCodeBradesco", "Pix QR-Code");
    auto* memo = new db::DBMemo(s, QStringLiteral("PIX_QRCODE"), qr);
    memo->setObjectName(QStringLiteral("DBM_pix_qrcode"));
    memo->setFixedHeight(44);
    form(qr)->addRow(memo);
    // Sends the key pair to the PIX page. Left unset, recebeParPix() would put the pair below the
    // page control, in view for each way of paying.
    p->destinoPix = px.widget();
    return p;
}

std::unique_ptr<PaginaBanco> abaItau(TF_Titulo_Pagar_Detalhe_Modalidade& j)
{
    auto p = std::make_unique<PaginaConfigurada>(j, TabBanco::Itau);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoItau", "pnlDadosFavorecidoItau");
    // Added to the tab itself and before the page control, so payer and drawer stay in view on
    // each page, beside the payee.
    QGroupBox* pag = p->raiz.painel("pnlPagadorItau", "Pagador / Sacador");
    campo(pag, s, "RAZAO_SOCIAL_PAGADOR", "Pagador", "dbePagadorItau", nullptr, 320);
    campo(pag, s, "CNPJ_CPF_PAGADOR", "CNPJ/CPF Pagador", "dbeCnpjPagadorItau");
    campo(pag, s, "RAZAO_SOCIAL_SACADOR", "Sacador", "dbeSacadorItau", nullptr, 320);
    campo(pag, s, "CNPJ_CPF_SACADOR", "CNPJ/CPF Sacador", "dbeCnpjSacadorItau");
    QTabWidget* pc = paginas(p->raiz, "pgFormaLancItau");
    Coluna cr = pagina(pc, s, "TabCreditoCCItau", "Crédito em Conta Corrente");
    conta(cr, *p, "pnlContaFavorecidoItau",
          {"dbeCodBancoFornItau", "psqBancoItau1", "dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau",
           "lblAgFornItau", "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"},
          "SpeedButton21");
    grupo(cr.painel("pnlServicoItau", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoItau", kServicoItau, 3);
    cr.fim();
    Coluna du = pagina(pc, s, "TabDupBancariaItau", "Liquidação de Títulos em Carteira de Cobrança");
    cobranca(du, "pnlBoletoItau", &kBoletoItau);
    grupo(du.painel("pnlServicoDupItau", "Tipo de Serviço"), s, "FINALIDADE_DOC", "", "rgTipoServicoDupItau", kServicoDup, 3);
    du.fim();
    Coluna tr = pagina(pc, s, "TabTributoItau", "Tributo ");
    tributo(tr, {"pnlFGTSItau", "pnlDataExercicioItau", "lblExercicioItau", "pnlParcelaTributoItau", "pnlReceitaTributoItau",
                 "pnlValorOutrasEntidadesItau", "pnlIeTributoItau", "pnlDividaAtivaTributoItau", "pnlTipoServicoTributoItau",
                 "pnlNumReferenciaItau", nullptr, "dbeReferenciaItau", "pnlHonorarioItau", "pnlCodigoPagamento", "dbtCodigoPagamentoItau",
                 "psqCodigoPagamentoItau", "dbtDescricaoPagamentoItau"});
    contribuinte(tr, "pnlContribuinteItau", true);
    tr.fim();
    Coluna ip = pagina(pc, s, "TabIpvaItau", "Ipva");
    campo(ip.painel("pnlRenavamItau", "Veículo"), s, "RENAVAM", "Renavam", "dbeRenavamItau");
    ip.fim();
    Coluna px = pagina(pc, s, "tbPIX", "Pix");
    // These are the first three entries of kServicoItau, offered for the same column; the other
    // services can be chosen only on the account page.
    grupo(px.painel("pnlTipoPagamentoPixItau", "Tipo do Pagamento"), s, "FINALIDADE_DOC", "", "cxDBRG_itau_pix",
          {{"Dividendos", "10"}, {"Debêntures ", "15"}, {"Fornecedores", "20"}}, 3);
    QGroupBox* qr = px.painel("pnlQrCodeItau", "Pix QR-Code");
    auto* memo = new db::DBMemo(s, QStringLiteral("PIX_QRCODE"), qr);
    memo->setObjectName(QStringLiteral("memoQRCode"));
    memo->setFixedHeight(44);
    form(qr)->addRow(memo);
    p->destinoPix = px.widget();
    return p;
}


// The look-up combo of a list bank's modality, on Q_ModalidadePagFor.
db::DBLookupComboBox* comboModalidade(Coluna& c, ConfiguradorModalidade& cfg, const char* nome)
{
    // The list shows descricao_modalidade and stores modalidade_pagamento. Its rows come from the
    // configurator's query, which AbreConsultasBanco() opens for the bank of the row. The combo
    // keeps a pointer to a member of cfg, so the configurator has to live as long as the tab.
    QGroupBox* g = c.painel(qPrintable(u(nome) + QStringLiteral("_Pnl")), "Forma de Lançamento");
    auto* combo = new db::DBLookupComboBox(g);
    combo->setObjectName(u(nome));
    combo->setDataSource(c.src());
    combo->setDataField(QStringLiteral("MODALIDADE_PAGAMENTO"));
    combo->setListSource(&cfg.DS_ModalidadePagFor, QStringLiteral("modalidade_pagamento"), QStringLiteral("descricao_modalidade"));
    combo->setMinimumWidth(360);
    form(g)->addRow(combo);
    return combo;
}

// The payee of a list bank: one panel with the name, the kind of person and the CPF/CNPJ.
void favorecidoLista(Coluna& c, const char* nome, const char* dados = nullptr)
{
    // With no second name, favorecido() gets the same name twice and keeps everything in one
    // panel.
    favorecido(c, nome, dados ? dados : nome);
}

// The tax page of a list bank.
void tributoLista(Coluna& c, const char* lblRef, const char* edtRef, const char* lblCod, const char* edtCod, const char* btnCod,
                  const char* ettCod, const char* lblEx, const char* edtEx)
{
    // The eight names come by position, from the arrays set up in the configurator's constructor:
    // label and field of the reference number, then label, field, button and description of the
    // payment code, then label and field of the period.
    QGroupBox* g = c.painel(qPrintable(u(edtEx) + QStringLiteral("_Pnl")), "Tributo");
    campo(g, c.src(), "EXERCICIO", "Exercício (MMAAAA)", edtEx, lblEx, 90);
    campo(g, c.src(), "NUMERO_REFERENCIA_TRIBUTO", "Nº Referência (Tributo)", edtRef, lblRef);
    codigoInss(g, c.src(), edtCod, btnCod, ettCod, lblCod, "Código Pagamento");
    campo(g, c.src(), "CODIGO_RECEITA_TRIBUTO", "Código Receita", qPrintable(u(edtEx) + QStringLiteral("_Receita")), nullptr, 70);
    contribuinte(c, qPrintable(u(edtEx) + QStringLiteral("_Contribuinte")), false);
}

// A null fgts, codBarras, tributo or pix leaves that part of the tab out; the other parts are
// built for each list bank. The brace lists in the constructor stop before the tax names and the
// two buttons after them, which its helper fills in.
struct NomesLista {
    TabBanco tab;
    const char* combo;
    const char* fgts;
    const char* favorecido;
    const char* dadosFavorecido;
    const char* pageControl;
    const char* conta;
    const char* cobranca;
    const char* codBarras;
    const char* tributo;
    const char* pix;
    const char* camara;
    Opcoes camaras;
    NomesConta contaNomes;
    const char* bancoTT;
    const char* lblBanco;
    const char* tributoNomes[8];
    const char* pesquisaTT = nullptr;   // the boleto bank's search
    const char* cadastro = nullptr;     // the bank register's button beside the account's bank
};

std::unique_ptr<PaginaConfigurada> abaLista(TF_Titulo_Pagar_Detalhe_Modalidade& j, ConfiguradorModalidade& cfg, const NomesLista& n)
{
    auto p = std::make_unique<PaginaConfigurada>(j, n.tab);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    auto* combo = comboModalidade(p->raiz, cfg, n.combo);
    // activated fires for the clerk's choice and not when the program moves the index, so loading
    // a record or refilling the list does not start the handler, which would write the description
    // and configure the screen again.
    j.bind(combo, &QComboBox::activated, [&cfg, combo] { cfg.modalidadeListaChange(combo); });
    if (n.fgts) {
        // The parent of the combo is the panel comboModalidade() has just made, so the box joins
        // the same panel, below the list.
        auto* fgts = caixaFgts(static_cast<QGroupBox*>(combo->parentWidget()), s, n.fgts);
        j.bind(fgts, &QCheckBox::clicked, [&cfg] { cfg.PagamentoFgtsChange(); });
    }
    favorecidoLista(p->raiz, n.favorecido, n.dadosFavorecido);
    QTabWidget* pc = paginas(p->raiz, n.pageControl);
    Coluna cc = pagina(pc, s, n.conta, "Crédito em Conta / Transferência");
    conta(cc, *p, qPrintable(u(n.conta) + QStringLiteral("_Conta")), n.contaNomes, n.cadastro);
    QGroupBox* camara = cc.painel(qPrintable(u(n.camara) + QStringLiteral("_Pnl")), "Câmara de Compensação");
    grupo(camara, s, "CODIGO_COMPENSACAO", "", n.camara, n.camaras, 3);
    // The key pair goes to the account page unless a PIX page is built further down and takes its
    // place. The account page gets no fim(), because the pair and the extra panels of Banrisul and
    // Safra are added to it later and would land below the stretch.
    p->destinoPix = cc.widget();
    Coluna tt = pagina(pc, s, n.cobranca, "Liquidação de Títulos");
    QGroupBox* bol = tt.painel(qPrintable(u(n.cobranca) + QStringLiteral("_Boleto")), "Boleto");
    bancoBoleto(bol, s, {n.bancoTT, n.pesquisaTT, n.lblBanco});
    campo(bol, s, "DATA_VENCIMENTO_BOLETO", "Vencimento", qPrintable(u(n.cobranca) + QStringLiteral("_Venc")), nullptr, 90);
    if (n.codBarras) {
        Coluna cb = pagina(pc, s, n.codBarras, "Contas e Tributos com Código de Barras");
        cb.fim();
    }
    if (n.tributo) {
        Coluna tr = pagina(pc, s, n.tributo, "Tributos sem Código de Barras");
        // The names are read only inside this test, so a bank without a tax page may hand over any
        // eight.
        const auto& t = n.tributoNomes;
        tributoLista(tr, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
        tr.fim();
    }
    if (n.pix) {
        Coluna px = pagina(pc, s, n.pix, "Pix");
        p->destinoPix = px.widget();
    }
    return p;
}

// A tab whose sub-pages are arranged by rules of its own. The page only passes its tab on, and the
// configurator picks the Bradesco or the HSBC rule from it. cfg_ is a reference, so the
// configurator must outlive the page.
class PaginaSubPaginas : public PaginaConfigurada {
public:
    PaginaSubPaginas(TF_Titulo_Pagar_Detalhe_Modalidade& j, TabBanco t, ConfiguradorModalidade& cfg) : PaginaConfigurada(j, t), cfg_(cfg) {}
    void arranjaSubPaginas() override { cfg_.arranjaSubPaginas(tab); }

private:
    ConfiguradorModalidade& cfg_;
};

std::unique_ptr<PaginaBanco> abaBradescoProprio(TF_Titulo_Pagar_Detalhe_Modalidade& j, ConfiguradorModalidade& cfg)
{
    auto p = std::make_unique<PaginaSubPaginas>(j, TabBanco::Bradesco, cfg);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    // The same name twice keeps name, kind of person and CPF/CNPJ in one panel.
    favorecido(p->raiz, "pnlFavorecidoBradescoProprio", "pnlFavorecidoBradescoProprio");
    QTabWidget* pc = paginas(p->raiz, "PageControl2");
    Coluna cc = pagina(pc, s, "TabSheet_cc", "Crédito em Conta Corrente");
    conta(cc, *p, "pnlContaBradescoProprio", {"DBEdit19", "SpeedButton2", "DBEdit20", "DBEdit21", "DBEdit22", "DBEdit23"}, "SpeedButton5");
    QGroupBox* doc = cc.painel("pnlTipoDocumentoBradesco", "");
    grupo(doc, s, "TIPO_DOCUMENTO", "Tipo de Documento", "rgTipoDocumentoBradesco",
          {{"01", "01"}, {"02", "02"}, {"03", "03"}, {"04", "04"}, {"05", "05"}}, 5);
    campo(doc, s, "HORA_CONSULTA_SALDO", "Hora Consulta Saldo", "edtHoraConsultaSaldoCC", "Label3", 60);
    cc.fim();
    Coluna dc = pagina(pc, s, "TabSheet_doc", "DOC - Documento de Ordem de Crédito");
    conta(dc, *p, "pnlContaDocBradesco",
          {"DBEdit26", "SpeedButton3", "edtAgenciaDocBradesco", "edtDigitoAgenciaDocBradesco", "edtContaDocBradesco",
           "edtDigitoContaDocBradesco"},
          "SpeedButton7");
    QGroupBox* ted = dc.painel("pnlDocTedBradesco", "");
    // Leaving the balance time goes on to the kind of DOC/TED below it.
    auto* horaDoc = campo(ted, s, "HORA_CONSULTA_SALDO", "Hora Consulta Saldo", "edtHoraConsultaSaldoDoc", "Label2", 60);
    setOnExit(horaDoc, [&cfg](QObject*) { cfg.edtHoraConsultaSaldoDocExit(); });
    // On this page CAMPO_LIVRE holds the kind of DOC/TED, "C" or "D"; the DDA page below edits the
    // same column as free text. What is left in it from one page therefore shows up on the other.
    auto* tipoTed = grupo(ted, s, "CAMPO_LIVRE", "Tipo DOC/TED", "rgTipoDocTedBradesco",
                          {{"C (Outra Titularidade)", "C"}, {"D (Mesma Titularidade)", "D"}});
    auto* finalidade = grupo(ted, s, "FINALIDADE_DOC", "Finalidade", "rgFinalidadeDocBradesco",
                             {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"},
                              {"9", "9"}, {"10", "10"}, {"11", "11"}, {"12", "12"}, {"13", "13"}, {"14", "14"}, {"99", "99"}}, 8);
    // A second group for FINALIDADE_DOC, with two of the codes of the group above under full
    // captions. Both write the same column, and the kind of DOC/TED chosen decides how the model
    // treats them.
    grupo(ted, s, "FINALIDADE_DOC", "Finalidade", "rgFinalidadeDocMesmaTitularidade",
          {{"Crédito em Conta Corrente", "1"}, {"DOC para Depósito Judicial", "12"}});
    grupo(ted, s, "TIPO_CONTA", "Tipo Conta", "rgTipoContaDocBradesco",
          {{"01", "01"}, {"02", "02"}, {"03", "03"}, {"11", "11"}, {"12", "12"}, {"13", "13"}}, 6);
    // toggled fires for the button that goes off and for the one that goes on, and also when the
    // program sets the option. The handler therefore takes no argument and reads the group's
    // present option at each run.
    for (int i = 0; i < tipoTed->count(); ++i)
        j.bind(tipoTed->button(i), &QRadioButton::toggled, [&cfg] { cfg.rgTipoDocTedBradescoClick(); });
    setOnExit(tipoTed, [&cfg](QObject*) { cfg.rgTipoDocTedBradescoExit(); });
    setOnExit(finalidade, [&cfg](QObject*) { cfg.rgFinalidadeDocBradescoExit(); });
    dc.fim();
    Coluna tc = pagina(pc, s, "TabSheet_terceiro", "Título de Terceiro");
    QGroupBox* bol = tc.painel("pnlBoletoBradescoProprio", "Boleto");
    bancoBoleto(bol, s, {"edBanco", "B_Banco_Pagfor", "lbbanco"});
    tc.fim();
    Coluna ch = pagina(pc, s, "TabSheet_ChequeOp", "Cheque OP");
    campo(ch.painel("pnlChequeOp", "Cheque / Ordem de Pagamento"), s, "INSTRUCAO", "Instrução", "Edit1", nullptr, 360);
    ch.fim();
    Coluna dda = pagina(pc, s, "TabDDA", "Rastreamento de Títulos (DDA)");
    // The payee's bank decides whether the DDA title's own fields apply.
    QGroupBox* bancoDda = dda.painel("pnlBancoDDA", "");
    const LinhaBanco b = linhaBanco(bancoDda, s, "DBEdit115", "SpeedButton4", nullptr, new db::DBText(s, QStringLiteral("BANCO_CREDITO")));
    form(bancoDda)->addRow(Rotulo(QStringLiteral("Banco"), bancoDda, b.banco), b.linha);
    // The bank alone joins the payee lists here, as this page has no agency or account fields.
    p->contaFavorecido.emplace_back(b.banco);
    p->botoesBancoFavorecido.emplace_back(b.pesquisa);
    QGroupBox* p14 = dda.painel("Panel14", "Título DDA");
    campo(p14, s, "MOEDA", "Moeda", "edtMoedaDDA", nullptr, 40);
    campo(p14, s, "CAMPO_LIVRE", "Campo Livre", "edtCampoLivreDDA", nullptr, 240);
    campo(p14, s, "DIGITO_CODIGO_BARRA", "Dígito Código de Barras", "edtDigitoCodBarDDA", nullptr, 30);
    campo(p14, s, "RECONHECIMENTO_DIVIDA", "Reconhecimento da Dívida", "edtReconhecimentoDividaDDA", nullptr, 30);
    campo(p14, s, "CODIGO_MOTIVO_ALEGACAO", "Código Motivo Alegação", "edtMotivoAlegacaoDDA", nullptr, 50);
    QGroupBox* contaDda = dda.painel("pnlTipoContaDDA", "");
    // This page stores one digit, "1" or "2", where the DOC page stores "01" or "02" in the same
    // TIPO_CONTA, so code that compares the column has to allow for both forms.
    auto* tipoContaDda = grupo(contaDda, s, "TIPO_CONTA", "Tipo Conta", "cxDBRadioGroup10",
                               {{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}});
    grupo(contaDda, s, "TIPO_DOCUMENTO", "Tipo de Documento", "cxDBRadioGroup18",
          {{"01", "01"}, {"02", "02"}, {"03", "03"}, {"04", "04"}, {"05", "05"}}, 5);
    setOnExit(tipoContaDda, [&cfg](QObject*) { cfg.cxDBRadioGroup10Exit(); });
    dda.fim();
    return p;
}

std::unique_ptr<PaginaBanco> abaHsbc(TF_Titulo_Pagar_Detalhe_Modalidade& j, ConfiguradorModalidade& cfg)
{
    auto p = std::make_unique<PaginaSubPaginas>(j, TabBanco::HSBC, cfg);
    db::DataSource* s = &j.DS_Titulo_Modalidade;
    favorecido(p->raiz, "pnlFavorecidoHSBC", "pnlFavorecidoHSBC");
    // The payee's name and CPF/CNPJ under the names their exits know.
    p->TabSheet->findChild<QWidget*>(QStringLiteral("pnlFavorecidoHSBC_Nome"))->setObjectName(QStringLiteral("DBEdit4"));
    p->TabSheet->findChild<QWidget*>(QStringLiteral("pnlFavorecidoHSBC_CnpjCpf"))->setObjectName(QStringLiteral("DBEdit5"));
    QTabWidget* pc = paginas(p->raiz, "PageControl3");
    Coluna c1 = pagina(pc, s, "TabSheet1", "Crédito em Conta Corrente");
    conta(c1, *p, "pnlContaHSBC", {"DBEdit6", "SpeedButton8", "DBEdit7", "DBEdit9", "DBEdit8", "DBEdit10"}, "SpeedButton11");
    QGroupBox* g = c1.painel("pnlServicoHSBC", "");
    grupo(g, s, "FINALIDADE_DOC", "Tipo do Serviço / Tipo do Pagamento", "rgTipoServicoHSBC",
          {{"Pagamento Fornecedores", "20"}, {"Pagamento Salários", "30"}, {"Tributos", "95"}}, 3);
    // From here on conta is this radio group and hides the function conta() in the rest of the
    // block, so an account panel must be built above this line.
    auto* conta = grupo(g, s, "TIPO_CONTA", "Tipo da Conta", "rgTipoContaHSBC", {{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}});
    setOnExit(conta, [&j](QObject*) {
        ModalidadeRow r = j.linha();
        // Leaving the account kind fills in service 20, "Pagamento Fornecedores", when none is
        // chosen; a service already set stays. The test for editing avoids a write that escreve()
        // would refuse and record while the row is only being shown.
        if (r.editando() && r.vazio(QStringLiteral("FINALIDADE_DOC")))
            r.escreve(QStringLiteral("FINALIDADE_DOC"), 20);
    });
    codigoInss(c1.painel("pnlInssHSBC", ""), s, "DBEdit11", "SpeedButton9", "DBText4", "lblCodigoPagamentoINSS", "Código Pagamento INSS");
    c1.fim();
    Coluna c2 = pagina(pc, s, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC");
    QGroupBox* bol = c2.painel("pnlBoletoHSBC", "Boleto");
    bancoBoleto(bol, s, {"DBEdit13", "SpeedButton10", "Label21"});
    c2.fim();
    return p;
}

} // namespace

// ---- the configurator -------------------------------------------------------------------------

ConfiguradorModalidade::ConfiguradorModalidade(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
    : DS_ModalidadePagFor(&Q_ModalidadePagFor), DS_FinalidadeDocPagto(&Q_FinalidadeDocPagto),
      DS_CompTipoServicoPagto(&Q_CompTipoServicoPagto), DS_FinalidadeTedPagto(&Q_FinalidadeTedPagto), janela_(janela)
{
    // These seven tabs need nothing but the window. The ones after them also receive *this and
    // keep references or pointers to it; the queries and data sources they bind are members and
    // already exist when this body runs.
    janela.instalaPagina(TabBanco::Brasil, abaBrasil(janela));
    janela.instalaPagina(TabBanco::Real, abaReal(janela));
    janela.instalaPagina(TabBanco::Santander, abaSantander(janela));
    janela.instalaPagina(TabBanco::Unibanco, abaUnibanco(janela));
    janela.instalaPagina(TabBanco::Citibank, abaCitibank(janela));
    janela.instalaPagina(TabBanco::BradescoCNAB240, abaBradescoCnab240(janela));
    janela.instalaPagina(TabBanco::Itau, abaItau(janela));
    janela.instalaPagina(TabBanco::Bradesco, abaBradescoProprio(janela, *this));
    janela.instalaPagina(TabBanco::HSBC, abaHsbc(janela, *this));
    const Opcoes docTed = {{"DOC", "700"}, {"TED", "018"}};
    // The order is that of the parameters of tributoLista(), so the labels stand before their
    // fields. Two names swapped here would still compile and would put the wrong names on the
    // controls.
    const char* const tribBanrisul[8] = {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia",
                                         "lblBanrisulTributoCodPagamento",     "edtBanrisulTributoCodPagamento",
                                         "btnBanrisulTributoCodPagamento",     "ettBanrisulTributoCodPagamento",
                                         "LblExercicioBanrisul",               "edtExercicioBanrisul"};
    const char* const tribSofisa[8] = {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento",
                                       "edtSofisaTributoCodPagamento",     "btnSofisaTributoCodPagamento",     "ettSofisaTributoCodPagamento",
                                       "LblExercicioSofisa",               "edtExercicioSofisa"};
    const char* const tribSicoob[8] = {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob",
                                       "DBText25", "LblExercicioSicoob", "DBEditExercicioSicoob"};
    // Fills what the brace lists below leave out. The eight names are copied one by one because an
    // array member cannot be assigned as a whole. n is a copy, so the filled struct has to be
    // taken from the return value.
    auto lista = [&](NomesLista n, const char* const (&trib)[8], const char* pesquisaTT, const char* cadastro) {
        for (int i = 0; i < 8; ++i)
            n.tributoNomes[i] = trib[i];
        n.pesquisaTT = pesquisaTT;
        n.cadastro = cadastro;
        return n;
    };
    {
        auto p = abaLista(janela, *this,
                          lista({TabBanco::Banrisul, "cmbBanrisulModalidade", "cxDBCheckBox2", "PnlBanrisulFavorecido", nullptr,
                                 "pgcBanrisulTipoDocumentos", "tabBanrisulContaCorrente", "tabBanrisulTT",
                                 "tabBanrisulContasTributosComCodigoBarras", "tabBanrisulTributo", nullptr,
                                 "rgpBanrisulCamaraCompensacao", {{"DOC", "700"}, {"TED", "018"}, {"PIX", "009"}},
                                 {"edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor",
                                  "edtBanrisulDigitoAgenciaFornecedor", "edtBanrisulContaCorrenteFornecedor",
                                  "edtBanrisulDigitoContaCorrenteFornecedor"},
                                 "edtBanrisulBancoFornecedorTT", "LblBancoFornBanrisul", {}},
                                tribBanrisul, "btnBanrisulBancoTT", "SpeedButton36"));
        // The PIX panel of the account page holds the key pair.
        QWidget* conta = p->TabSheet->findChild<QWidget*>(QStringLiteral("tabBanrisulContaCorrente"));
        QGroupBox* pix = new QGroupBox(QStringLiteral("PIX"), conta);
        pix->setObjectName(QStringLiteral("pnlBanrisulPix"));
        // The panel needs this layout twice: for the account kind added below, and for
        // recebeParPix(), which adds the key pair to the layout of whatever destinoPix points to.
        pix->setLayout(new QVBoxLayout);
        auto* tipoConta = new db::DBRadioGroup(&janela.DS_Titulo_Modalidade, QStringLiteral("TIPO_CONTA"), pix);
        tipoConta->setObjectName(QStringLiteral("ckb_Banrisul_tipo_conta_pix"));
        tipoConta->setTitle(QStringLiteral("Tipo de Conta"));
        tipoConta->setItems({QStringLiteral("Conta Corrente"), QStringLiteral("Poupança"), QStringLiteral("Pagamento")},
                            {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}, 3);
        pix->layout()->addWidget(tipoConta);
        // destinoPix still points to the inside of the account page, where abaLista() set it, so
        // the panel joins that page's column. Only then is it turned to the panel, so that the key
        // pair lands inside it under the account kind. In the reverse order the panel would be
        // added to its own layout.
        p->destinoPix->layout()->addWidget(pix);
        p->destinoPix = pix;
        // clicked, not toggled: the handler may show a message and abort, which should follow a
        // choice of the clerk and not the loading of a row that already has this chamber.
        if (auto* g = p->TabSheet->findChild<db::DBRadioGroup*>(QStringLiteral("rgpBanrisulCamaraCompensacao")))
            for (int i = 0; i < g->count(); ++i)
                janela.bind(g->button(i), &QRadioButton::clicked, [this] { rgpBanrisulCamaraCompensacaoClick(); });
        janela.instalaPagina(TabBanco::Banrisul, std::move(p));
    }
    // Safra names no tax page, so the tax names handed over here are not read; the helper merely
    // needs an array of eight. The empty FGTS name leaves out the check box as well.
    janela.instalaPagina(TabBanco::Safra,
                         abaLista(janela, *this,
                                  lista({TabBanco::Safra, "cmbSafraModalidade", nullptr, "PnlSafraFavorecido", nullptr,
                                         "pgcSafraTipoDocumentos", "tabSafraContaCorrente", "tabSafraTitulo", nullptr, nullptr, nullptr,
                                         "rgpSafraCamaraCompensacao", {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}},
                                         {"edtSafraBancoFornecedor", "btnSafraBancoFornecedor", "edtSafraAgenciaFornecedor",
                                          "edtSafraDigitoAgenciaFornecedor", "edtSafraContaCorrenteFornecedor",
                                          "edtSafraDigitoContaCorrenteFornecedor"},
                                         "edtSafraBancoFornecedorTT", "LblBancoFornSafra", {}},
                                        tribSicoob, "btnSafraBancoTT", "btnCadastraBancoSafra")));
    {
        // The Safra chamber sits in a panel of its own; the document kind and occurrence code on both pages.
        QWidget* aba = janela.pagina(TabBanco::Safra).TabSheet;
        // abaLista() formed this name from the group's name and "_Pnl". The panel is found by it
        // once and then given its own name, so a later search for the old one finds nothing.
        if (auto* pnl = aba->findChild<QGroupBox*>(QStringLiteral("rgpSafraCamaraCompensacao_Pnl"))) {
            pnl->setObjectName(QStringLiteral("pnlSafraCamaraCompensacao"));
            const Opcoes tipos = {{"Duplicata", "DUP"}, {"Nota Fiscal", "NF"}, {"Outros", "OUT"}};
            const Opcoes ocorrencias = {{"Inclusão", "01"}, {"Alteração", "02"}};
            QGroupBox* g = new QGroupBox(aba->findChild<QWidget*>(QStringLiteral("tabSafraContaCorrente")));
            // grupo() adds its rows through form(), so the box needs a QFormLayout before the
            // first call.
            g->setLayout(new QFormLayout);
            // The parent of the chamber panel is the inside of the scrolled account page, so the
            // new box goes into that page's column, below the chamber. Adding it there also makes
            // that widget its parent, in place of the scroll area given above.
            pnl->parentWidget()->layout()->addWidget(g);
            grupo(g, &janela.DS_Titulo_Modalidade, "TIPO_DOCUMENTO", "Tipo de Documento", "rgSafraTipoDocumento", tipos, 3);
            grupo(g, &janela.DS_Titulo_Modalidade, "INDICATIVO_FORMA_PAGAMENTO", "Código de Ocorrência", "rgSafraCodigoOcorrencia",
                  ocorrencias, 2);
            // This name too comes from abaLista(), which joins the page's name and "_Boleto". The
            // two groups repeat the columns of the account page under names ending in TT, so
            // either page shows and sets the same values.
            if (auto* bol = aba->findChild<QGroupBox*>(QStringLiteral("tabSafraTitulo_Boleto"))) {
                grupo(bol, &janela.DS_Titulo_Modalidade, "TIPO_DOCUMENTO", "Tipo de Documento", "rgSafraTipoDocumentoTT", tipos, 3);
                grupo(bol, &janela.DS_Titulo_Modalidade, "INDICATIVO_FORMA_PAGAMENTO", "Código de Ocorrência",
                      "rgSafraCodigoOcorrenciaTT", ocorrencias, 2);
            }
        }
    }
    // The only list bank that names a PIX page, so its key pair goes there and not to the account
    // page.
    janela.instalaPagina(TabBanco::Sofisa,
                         abaLista(janela, *this,
                                  lista({TabBanco::Sofisa, "cmbSofisaModalidade", "cxDBCheckBox1", "pnlSofisaFavorecido", nullptr,
                                         "pgcSofisaTipoDocumentos", "tabSofisaContaCorrente", "tabSofisaTT",
                                         "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo", "tabSofisaPIX",
                                         "rgpSofisaCamaraCompensacao", docTed,
                                         {"edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", "edtSofisaAgenciaFornecedor",
                                          "edtSofisaDigitoAgenciaFornecedor", "edtSofisaContaCorrenteFornecedor",
                                          "edtSofisaDigitoContaCorrenteFornecedor"},
                                         "edtSofisaBancoFornecedorTT", "LblBancoFornSofisa", {}},
                                        tribSofisa, "btnSofisaBancoTT", "SpeedButton35")));
    // The only list bank that names a second payee panel, so the kind of person and CPF/CNPJ can
    // be hidden without the name.
    janela.instalaPagina(TabBanco::Sicoob,
                         abaLista(janela, *this,
                                  lista({TabBanco::Sicoob, "DBLkC_ModalidadeSicoob", "CkBPgtoFGTSSicoob", "PnlFavorecidoSicoob",
                                         "PnlFavorecidoCPF_CNPJSicoob", "PgCSicoob", "TbSCreditoCCSicoob", "TbSDupBancariaSicoob",
                                         "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob", nullptr, "cxDBRadioGroup28", docTed,
                                         {"DBEdit156", "SpeedButton29", "DBEdtAgenciaSicoob", "DBEdtDigitoAgenciaSicoob",
                                          "DBEdtContaSicoob", "DBEdtDigitoContaSicoob"},
                                         "DBEdtCodBancoFornSicoob", "LblBancoFornSicoob", {}},
                                        tribSicoob, "SpBBancoFornSicoob", "SpeedButton31")));
    // The builders of these two tabs receive no configurator, so their boxes are bound here, after
    // installation, by searching the window. Boxes of the list banks are passed over: abaLista()
    // has bound them, and a second binding would run the rule twice for one click.
    for (auto* fgts : janela.findChildren<db::DBCheckBox*>())
        if (fgts->objectName() == QLatin1String("ckPagFGTSBB") || fgts->objectName() == QLatin1String("ckPagFGTSReal"))
            janela.bind(fgts, &QCheckBox::clicked, [this] { PagamentoFgtsChange(); });
}

ContextoTela ConfiguradorModalidade::contexto()
{
    ContextoTela c;
    db::DataSet& t = janela_.browse.Q_TituloPagar();
    // The same test as in ModalidadeRow::valor(): an empty title query still has a current record
    // while a title is being inserted. With no record c.titulo stays empty, and columns the query
    // lacks are left out of it.
    if (t.Active() && !(t.IsEmpty() && !t.editing()))
        for (const char* coluna :
             {"CODIGO_FAVORECIDO", "RAZAO_SOCIAL_FORNECEDOR", "TIPO_PESSOA_FORNECEDOR", "CGC_FORNECEDOR", "TIPO_PESSOA_FAVORECIDO_CCE",
              "CGC_FAVORECIDO", "RAZAO_FAVORECIDO", "CODIGO_BANCO_FAVORECIDO_CCE", "AGENCIA_FAVORECIDO_CCE", "DIGITO_AGENCIA_CCE",
              "CONTA_FAVORECIDO_CCE", "DIGITO_CONTA_FAVORECIDO_CCE", "CODIGO_EMPRESA_LOCAL", "CODIGO_FORNECEDOR"})
            if (const db::DataField* f = t.FindField(QString::fromLatin1(coluna)))
                c.titulo[QString::fromLatin1(coluna)] = f->Value();
    c.leiaute_pagfor = janela_.leiaute_pagfor;
    c.V_ModalidadePagamento = janela_.V_ModalidadePagamento;
    // On a window without this combo the text in the context keeps its default.
    if (auto* combo = janela_.findChild<QComboBox*>(QStringLiteral("dbFormaLancamentoSantander")))
        c.textoFormaLancamentoSantander = combo->currentText();
    // The bills page follows its own choice between barcode and typed line.
    if (janela_.Q_Titulo_Modalidade.Active())
        if (const PaginaContaCodBar* p =
                PaginaContaDoBanco(int(janela_.linha().numeroOu(QStringLiteral("CODIGO_BANCO_MODALIDADE"))), janela_.leiaute_pagfor))
            if (auto* g = janela_.findChild<db::DBRadioGroup*>(QString::fromLatin1(p->grupoTipoLayout)))
                c.opcaoTipoLayout = g->ItemIndex();
    // Q_EmpresaLocal.
    const QVariant empresa = c.tituloCampo(QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    // A title without a local company runs no query, and a code not found in the register leaves
    // empresaLocal as it was created, so the rules have to cope with a missing company.
    if (!empresa.isNull()) {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #6018 */ cgc, razao_social, tipo_pessoa FROM korvo_fis.empresa WHERE codigo_empresa = :codigo_empresa"));
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa.toDouble());
        q.Open();
        if (!q.Eof())
            c.empresaLocal = EmpresaLocal{q.FieldByName(QStringLiteral("cgc")).AsString(), q.FieldByName(QStringLiteral("razao_social")).AsString(),
                                          q.FieldByName(QStringLiteral("tipo_pessoa")).AsString()};
    }
    const QVariant fornecedor = c.tituloCampo(QStringLiteral("CODIGO_FORNECEDOR"));
    // The supplier code is captured by value because the function travels in the returned context
    // and is called after this method has ended. The look-up runs only when a rule asks for a
    // column, so a configuration that needs none costs no search.
    c.campoFornecedor = [fornecedor](const QString& coluna) {
        return BuscaValor(QStringLiteral("KORVO_MAT.FORNECEDOR"), coluna, QStringLiteral("CODIGO_FORNECEDOR"), fornecedor);
    };
    return c;
}

void ConfiguradorModalidade::aplica(const ResultadoTela& r)
{
    // The new model is stored first, then the purpose groups are worked into it, and only then is
    // it drawn; drawn earlier, the screen would lack their state. V_ModalidadePagamento is set
    // before the routines, which may read it from the window.
    tela_ = r.tela;
    segueTipoDocTedBradesco();
    janela_.V_ModalidadePagamento = r.V_ModalidadePagamento;
    desenhando_ = true;
    desenhaTela(&janela_, janela_.PageControl1, tela_);
    desenhando_ = false;
    // The routines run after the drawing and with the flag down, so one that leads back to
    // ConfiguraTelaModalidade() is not turned away. Such a nested call replaces tela_, but this
    // loop goes through r, which belongs to the caller and does not change.
    for (const RotinaTela& rotina : r.rotinas)
        executa(rotina);
}

void ConfiguradorModalidade::executa(const RotinaTela& rotina)
{
    switch (rotina.tipo) {
    case RotinaTela::MontaGridCamposBoleto:
        // The window's hooks may be unset, and calling an empty std::function throws, hence the
        // tests here and in the next case.
        if (janela_.rotinas.MontaGridCamposBoleto)
            janela_.rotinas.MontaGridCamposBoleto();
        break;
    case RotinaTela::AlternaCodBarraLinhaDigitavel:
        if (janela_.rotinas.AlternaCodBarraLinhaDigitavel)
            janela_.rotinas.AlternaCodBarraLinhaDigitavel(rotina.argumento);
        break;
    case RotinaTela::SaidaCampo:
        if (auto* w = janela_.findChild<QWidget*>(rotina.argumento))
            if (ExitHandler h = onExit(w)) {
                // The exit runs as if the clerk had left the field. If it aborts, only that exit
                // ends; the remaining routines of the list still run.
                try {
                    h(w);
                } catch (const Abort&) {
                }
            }
        break;
    case RotinaTela::ClickChavePixBanrisul: janela_.ckb_Banrisul_tipo_chave_pixClick(); break;
    case RotinaTela::LimpaCampo:
        if (auto* e = janela_.findChild<QLineEdit*>(rotina.argumento))
            e->clear();
        break;
    case RotinaTela::FechaGrid: janela_.Q_Grid.Close(); break;
    }
}

void ConfiguradorModalidade::MostraTabBanco()
{
    ModalidadeRow r = janela_.linha();
    const bool aberta = janela_.Q_Titulo_Modalidade.Active();
    // A closed query counts as bank 0. aberta is passed on as well, since 0 alone cannot tell a
    // closed query from an open row without a bank.
    const double banco = aberta ? r.numeroOu(QStringLiteral("CODIGO_BANCO_MODALIDADE")) : 0;
    janela_.V_ModalidadePagamento.clear();
    // For these banks the look-up queries are refilled before the model is computed and drawn, so
    // that their lists already belong to the bank of the row. For other banks the queries stay as
    // they were.
    if (aberta && (banco == 41 || banco == 422 || banco == 637 || banco == 756))
        AbreConsultasBanco();
    aplica(mostraTabBanco(tela_, r, contexto(), aberta));
}

void ConfiguradorModalidade::ConfiguraTelaModalidade()
{
    // Drawing moves the current tab, whose change runs the configurator again.
    if (desenhando_ || !janela_.Q_Titulo_Modalidade.Active())
        return;
    ModalidadeRow r = janela_.linha();
    // The present model goes in with the row and a fresh context, and aplica() stores the one that
    // comes out, so a rule can build on what the previous configuration left.
    aplica(configuraTela(tela_, r, contexto()));
}

void ConfiguradorModalidade::AbreConsultasBanco()
{
    const double banco = janela_.linha().numeroOu(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    // One entry per query, all with the single parameter CODIGO_BANCO, so the loop below can treat
    // them alike. Adjacent literals are joined as they stand, so a continued line of a statement
    // has to begin with a space.
    struct Consulta {
        db::DataSet* q;
        const char* sql;
    } consultas[] = {
        {&Q_ModalidadePagFor,
         "SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao"
         "  FROM korvo_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :CODIGO_BANCO ORDER BY descricao_modalidade"},
        {&Q_FinalidadeDocPagto,
         "SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM korvo_fin.v_finalidade_doc_pagto"
         " WHERE codigo_banco = :CODIGO_BANCO"},
        {&Q_CompTipoServicoPagto,
         "SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM korvo_fin.v_comp_tipo_servico_pagto"
         " WHERE codigo_banco = :CODIGO_BANCO"},
        {&Q_FinalidadeTedPagto,
         "SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM korvo_fin.v_finalidade_ted_pagto"
         " WHERE codigo_banco = :CODIGO_BANCO"},
    };
    for (const Consulta& c : consultas) {
        // Each query is closed and its text emptied before the statement is added again. This
        // method runs anew at each change to one of these banks, and without the clearing the text
        // of the earlier call would still be there.
        c.q->Close();
        c.q->SQL().clear();
        c.q->Add(QString::fromLatin1(c.sql));
        c.q->ParamByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(banco);
        c.q->Open();
    }
    // The list combos share Q_ModalidadePagFor, so they are all refilled and not just the one on
    // the current tab. This has to follow the loop, when the query is open for the new bank.
    for (auto* combo : janela_.PageControl1->findChildren<db::DBLookupComboBox*>())
        combo->reloadList();
}

void ConfiguradorModalidade::modalidadeListaChange(QComboBox* combo)
{
    // The combo is bound to the code alone, while DESCRICAO_MODALIDADE is a saved column of its
    // own, so the text has to be copied here to match. It is written before the screen is
    // configured, because the rules read the row. A row that is only shown gets the new screen
    // without a write.
    ModalidadeRow r = janela_.linha();
    if (r.editando())
        r.escreve(QStringLiteral("DESCRICAO_MODALIDADE"), combo->currentText());
    ConfiguraTelaModalidade();
}

void ConfiguradorModalidade::arranjaSubPaginas(TabBanco tab, ChamadorSubPaginas chamador)
{
    ModalidadeRow r = janela_.linha();
    std::vector<RotinaTela> rotinas;
    // Anything but Bradesco is treated as HSBC, so only the pages of those two may call this.
    // chamador tells the rule where the call comes from.
    const bool feito = tab == TabBanco::Bradesco ? arranjaPaginasBradesco(tela_, r, chamador, &rotinas)
                                                 : arranjaPaginasHsbc(tela_, r, chamador, &rotinas);
    // When the rule reports that it arranged nothing, the screen is not redrawn and the routines
    // are dropped.
    if (!feito)
        return;
    segueTipoDocTedBradesco();
    desenhando_ = true;
    desenhaTela(&janela_, janela_.PageControl1, tela_);
    desenhando_ = false;
    // Run after the drawing, as in aplica(), so the routines find the pages already arranged.
    // V_ModalidadePagamento is left alone on this path.
    for (const RotinaTela& rotina : rotinas)
        executa(rotina);
}

void ConfiguradorModalidade::rgpBanrisulCamaraCompensacaoClick()
{
    ModalidadeRow r = janela_.linha();
    const std::optional<QString> msg = clickCamaraCompensacaoBanrisul(tela_, r);
    // Drawn before the message opens, so the clerk reads it over the screen as the rule left it.
    // With no message the redraw ends the click; with one, the Abort breaks off whatever would
    // have followed.
    desenhaTela(&janela_, janela_.PageControl1, tela_);
    if (msg) {
        dialogs().message(MsgKind::Information, QString::fromUtf8(kOpcaoNaoDisponivel), *msg, {mrOk});
        throw Abort();
    }
}

// The purpose groups follow the row's kind of DOC/TED whenever the screen is drawn, as they do
// its click.
void ConfiguradorModalidade::segueTipoDocTedBradesco()
{
    // Takes the option from the control and passes it on even when none is chosen. Only tela_
    // changes here; the caller has to draw it.
    if (auto* g = janela_.findChild<db::DBRadioGroup*>(QStringLiteral("rgTipoDocTedBradesco")))
        clickTipoDocTedBradesco(tela_, g->ItemIndex());
}

void ConfiguradorModalidade::rgTipoDocTedBradescoClick()
{
    segueTipoDocTedBradesco();
    // The whole model is drawn again, not just the purpose groups, so the flag is needed here too:
    // the drawing can move the current tab.
    desenhando_ = true;
    desenhaTela(&janela_, janela_.PageControl1, tela_);
    desenhando_ = false;
}

void ConfiguradorModalidade::focaSaida(const QString& controle)
{
    // An empty name means the focus stays where it goes by itself. It must not reach findChild(),
    // where a null name matches any widget and the first one found would get the focus.
    QWidget* w = controle.isEmpty() ? nullptr : janela_.findChild<QWidget*>(controle);
    if (!w)
        return;
    // A radio group takes the focus on its chosen option, else its first.
    if (auto* g = qobject_cast<db::DBRadioGroup*>(w); g && g->count() > 0)
        w = g->button(g->ItemIndex() >= 0 ? g->ItemIndex() : 0);
    w->setFocus();
}

void ConfiguradorModalidade::rgTipoDocTedBradescoExit()
{
    // The test stands before the row is read, so when it holds neither the rule nor the move of
    // focus runs. The other three exits below begin the same way.
    if (RetomandoFoco())
        return;
    ModalidadeRow r = janela_.linha();
    // The rule returns the name of the control to go to, and focaSaida() does the moving, so the
    // rule itself needs no window.
    focaSaida(saidaTipoDocTedBradesco(tela_, r));
}

void ConfiguradorModalidade::rgFinalidadeDocBradescoExit()
{
    if (RetomandoFoco())
        return;
    ModalidadeRow r = janela_.linha();
    focaSaida(saidaFinalidadeDocBradesco(r));
}

void ConfiguradorModalidade::cxDBRadioGroup10Exit()
{
    if (RetomandoFoco())
        return;
    ModalidadeRow r = janela_.linha();
    focaSaida(saidaTipoContaDdaBradesco(tela_, r));
}

void ConfiguradorModalidade::edtHoraConsultaSaldoDocExit()
{
    if (RetomandoFoco())
        return;
    ModalidadeRow r = janela_.linha();
    // The rule for the time runs first, and the focus then goes to the kind of DOC/TED whatever
    // the rule did; the target is fixed here, unlike in the exits above.
    saiHoraConsultaDoc(r);
    focaSaida(QStringLiteral("rgTipoDocTedBradesco"));
}

void ConfiguradorModalidade::PagamentoFgtsChange()
{
    ModalidadeRow r = janela_.linha();
    // The rule's answer says whether the screen has to be configured again; on false the click
    // changes nothing on it.
    if (regraFgts(r))
        ConfiguraTelaModalidade();
}

ConfiguradorModalidade& instalaConfigurador(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
{
    // Both closures hold the shared pointer, so the configurator lives as long as the window keeps
    // either of them. janela.configurador and the returned reference own nothing. Replacing both
    // routines would destroy the configurator while handlers on the pages still refer to it.
    auto c = std::make_shared<ConfiguradorModalidade>(janela);
    janela.configurador = c.get();
    janela.rotinas.MostraTabBanco = [c] { c->MostraTabBanco(); };
    janela.rotinas.ConfiguraTelaModalidade = [c] { c->ConfiguraTelaModalidade(); };
    return *c;
}

} // namespace korvo::payables
