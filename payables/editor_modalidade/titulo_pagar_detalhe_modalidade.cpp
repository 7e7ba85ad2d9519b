/*
 * Builds and runs the window that edits the payment rows of a payable title: a header with bank
 * and amount above a set of tabs, one per bank layout. The bank code and leiaute_pagfor of the
 * current row choose the tab in MostraTabBanco, which hides the others and then lets the shown
 * page configure itself. The header and the pages bind to one data source, so they edit the same
 * row. The pages must exist before the installers run, since these may replace them. Showing the
 * window first undoes the payee locks of the previous showing, and saving passes the key and
 * Banrisul checks before the base class writes.
 */
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"

#include "forms/detailgrid_exit.h"
#include "forms/widget_helpers.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "payables/editor_modalidade/codbar_editor.h"
#include "payables/comum/controles.h"
#include "payables/editor_modalidade/forma_lancamento_janela.h"
#include "payables/editor_modalidade/modalidade_consultas_janela.h"
#include "payables/editor_modalidade/modalidade_listas.h"
#include "payables/editor_modalidade/modalidade_regras.h"
#include "payables/editor_modalidade/paginas_banco_modalidade.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace korvo::payables {

namespace {

// An entry must stand at the index equal to its TabBanco value, because PaginaBanco and
// instalaPagina read kTabs[size_t(t)]. Bank 237 appears twice and tabDoBanco picks between the two
// by layout. The second member becomes the object name of the page and the suffix of its controls'
// names.
const std::array<DefinicaoTabBanco, kTabsBanco> kTabs = {{
    {TabBanco::Brasil, "TabBrasil", "Banco do Brasil", 1},
    {TabBanco::Santander, "TabSantander", "Santander", 33},
    {TabBanco::Banrisul, "tabBanrisul", "Banrisul", 41},
    {TabBanco::Bradesco, "TabBradesco", "Bradesco", 237},
    {TabBanco::BradescoCNAB240, "TabBradescoCNAB240", "Bradesco", 237},
    {TabBanco::Itau, "TabItau", "Itaú", 341},
    {TabBanco::Real, "TabReal", "Banco Real", 356},
    {TabBanco::HSBC, "TabHSBC", "HSBC", 399},
    {TabBanco::Unibanco, "TabUnibanco", "Unibanco", 409},
    {TabBanco::Citibank, "TabCitibank", "CitiBank", 745},
    {TabBanco::Sofisa, "tabSofisa", "Sofisa", 637},
    {TabBanco::Sicoob, "TbSSicoob", "SICOOB", 756},
    {TabBanco::Safra, "tabSafra", "Safra", 422},
}};

const char* const kConfirmaAtualizacao =
    "Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do fornecedor?";
const char* const kFalhaAtualizacao = "Não foi possível atualizar os dados no cad. do forncedor!";

// What the title's own payee locks.
const char* const kColunasFavorecido[] = {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                          "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "RAZAO_SOCIAL_FAVORECIDO",
                                          "CNPJ_CPF_FAVORECIDO"};

// Text columns are typed in capitals.
class ValidadorMaiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and answers Acceptable whatever was typed, so it converts input
    // but never refuses it.
    State validate(QString& texto, int&) const override
    {
        texto = Maiusculas(texto);
        return Acceptable;
    }
};

// Changes the Base role alone, using the application's button colour. The caller must save the old
// palette beforehand, since nothing here remembers it.
void pintaFaceBotao(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

// Passing false does not by itself make the control editable: the widget opens only if its binding
// also reports that it can be modified.
void leitura(QWidget* w, bool sim)
{
    if (db::FieldBinding* b = db::bindingOf(w))
        b->ReadOnly = sim;
    // Asked after the flag is written, so that the answer belongs to the new state. A widget
    // without a binding counts as not editable and stays read-only.
    const bool podeEditar = db::bindingOf(w) && db::bindingOf(w)->canModify();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(sim || !podeEditar);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(sim || !podeEditar);
}

// A width of 0 leaves the size to the layout, as the payee name field does before it sets a
// minimum of its own.
db::DBEdit* campo(db::DataSource* src, const char* coluna, QWidget* parent, const QString& nome, int largura,
                  bool maiusculas = false)
{
    auto* e = new db::DBEdit(src, QString::fromLatin1(coluna), parent);
    e->setObjectName(nome);
    if (largura > 0)
        e->setFixedWidth(largura);
    // The edit is the validator's parent, so both are destroyed together.
    if (maiusculas)
        e->setValidator(new ValidadorMaiusculas(e));
    return e;
}

db::DBText* texto(db::DataSource* src, const char* coluna, QWidget* parent, const QString& nome)
{
    auto* t = new db::DBText(src, QString::fromLatin1(coluna), parent);
    t->setObjectName(nome);
    // Keeps the sunken frame recognisable as a box while the column is empty.
    t->setMinimumWidth(80);
    t->setFrameShape(QFrame::StyledPanel);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}

// Wraps several controls in one widget so that they fill a single grid cell. The controls are
// reparented to the wrapper, so the parent given when they were created is only temporary.
QWidget* emLinha(QWidget* parent, std::initializer_list<QWidget*> ws)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    for (QWidget* x : ws) {
        x->setParent(w);
        h->addWidget(x);
    }
    // The trailing stretch takes the spare width and keeps the controls packed to the left.
    h->addStretch(1);
    return w;
}

// A tab of a page control shown or hidden, wherever the page stands.
void mostraAba(QWidget* pagina, bool mostra)
{
    // A QTabWidget holds its pages in an inner stacked widget, so the page's direct parent is not
    // the tab widget and the search has to climb. A null page ends the loop at once and nothing
    // changes.
    for (QWidget* p = pagina ? pagina->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            // The index is -1 when this tab widget holds an ancestor of the page and not the page
            // itself; the climb then goes on to the next one.
            const int i = tabs->indexOf(pagina);
            if (i >= 0) {
                tabs->setTabVisible(i, mostra);
                return;
            }
        }
}

} // namespace

const std::array<DefinicaoTabBanco, kTabsBanco>& tabsBanco()
{
    return kTabs;
}

// Picks the tab by bank number and, for 237, by layout as well: 237 with "CNAB 240" gives
// BradescoCNAB240, while 237 with any other text, empty included, gives Bradesco. A missing or
// unlisted bank gives no tab, and MostraTabBanco then hides them all.
std::optional<TabBanco> tabDoBanco(std::optional<double> banco, const QString& leiaute_pagfor)
{
    if (!banco)
        return std::nullopt;
    for (const DefinicaoTabBanco& d : kTabs) {
        // Exact comparison of doubles works here because the listed bank codes are small whole
        // numbers, which a double holds exactly.
        if (d.banco != *banco)
            continue;
        if (d.tab == TabBanco::Bradesco && leiaute_pagfor == QLatin1String("CNAB 240"))
            continue;
        if (d.tab == TabBanco::BradescoCNAB240 && leiaute_pagfor != QLatin1String("CNAB 240"))
            continue;
        return d.tab;
    }
    return std::nullopt;
}

// ---- the PIX key ------------------------------------------------------------------------------

MemoChavePix::MemoChavePix(db::DataSource* src, QWidget* parent) : db::DBMemo(src, QStringLiteral("CHAVE_PIX"), parent)
{
    // Without this a plain text edit takes Tab as a character of the text, and the clerk could not
    // leave the memo with it.
    setTabChangesFocus(true);
    // Whatever way the text grew (undo, input methods), it never passes the type's length.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // The flag stops recursion, since the edit made by insere emits textChanged again. Without
        // focus the change is taken to come from the program, such as a row being loaded, and is
        // left as it is.
        if (inserindo_ || !hasFocus() || toPlainText().size() <= maxLength())
            return;
        // An empty insertion sends the present text through insereNaChave once more; insere then
        // writes the result back if it differs.
        insere(QString());
    });
}

// Looked up on each call, so the limit follows the type chosen at that moment. Until the tipo
// callback is set, the type is taken as empty.
int MemoChavePix::maxLength() const
{
    return tamanhoMaximoChave(tipo ? tipo() : QString());
}

// The common path for typed characters, pasted text and text that grew too long. insereNaChave
// receives the type, the whole text and the selection, and returns the complete new text with its
// cursor, which then replaces the document.
void MemoChavePix::insere(const QString& texto)
{
    QTextCursor c = textCursor();
    const EdicaoChave e = insereNaChave(tipo ? tipo() : QString(), toPlainText(), c.selectionStart(), c.selectionEnd(), texto);
    // An empty insertion that alters nothing ends here, so it adds no undo step and does not move
    // the cursor.
    if (e.texto == toPlainText() && texto.isEmpty())
        return;
    inserindo_ = true;
    // The edit block makes the replacement a single undo step. Selecting the document and
    // inserting also keeps the undo history, which setPlainText would discard.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(e.texto);
    c.endEditBlock();
    // The cursor is held to the length of the new text, because QTextCursor rejects a position
    // beyond the end of the document.
    c.setPosition(std::min(e.cursor, int(e.texto.size())));
    setTextCursor(c);
    inserindo_ = false;
}

void MemoChavePix::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // Backspace carries a control character as its text and Ctrl+V carries a modifier, so both go
    // to the base class. What the base then inserts is still held to the limit by
    // insertFromMimeData or by the textChanged handler.
    const bool caractere = !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!caractere || isReadOnly()) {
        db::DBMemo::keyPressEvent(e);
        return;
    }
    insere(t);
    e->accept();
}

void MemoChavePix::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    // A key is a single line, so line breaks are dropped and the pieces joined: "ab", a line break
    // and "cd" become "abcd".
    insere(source->text().remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
}

// tipos says how many of the captions are offered: 4 stops at "Chave Aleatória" and 5 adds "Dados
// Bancários". limpaAoMudar decides whether picking another type empties the key.
ParChavePix::ParChavePix(TF_Titulo_Pagar_Detalhe_Modalidade& janela, const QString& nomeGrupo, const QString& nomeMemo,
                         int tipos, bool limpaAoMudar, QWidget* parent)
    : QGroupBox(QStringLiteral("Chave PIX"), parent), janela_(janela), limpaAoMudar_(limpaAoMudar)
{
    setObjectName(QStringLiteral("pnl_") + nomeGrupo);
    db::DataSource* src = &janela.DS_Titulo_Modalidade;
    TipoChave = new db::DBRadioGroup(src, QStringLiteral("TIPO_CHAVE"), this);
    TipoChave->setObjectName(nomeGrupo);
    TipoChave->setTitle(QStringLiteral("Tipo Chave"));
    const QStringList legendas = {QStringLiteral("Telefone"), QStringLiteral("E-mail"), QStringLiteral("CPF/CNPJ"),
                                  QStringLiteral("Chave Aleatória"), QStringLiteral("Dados Bancários")};
    QStringList valores;
    // The value at position i is stored when caption i is picked, so the caption list and
    // tipoChaveDoItem must keep the same order.
    for (int i = 0; i < tipos; ++i)
        valores << tipoChaveDoItem(i);
    TipoChave->setItems(legendas.mid(0, tipos), valores, tipos);
    Chave = new MemoChavePix(src, this);
    Chave->setObjectName(nomeMemo);
    Chave->setFixedHeight(44);
    // Reads the type from the row at each call instead of keeping a copy. The lambda holds a
    // reference to the window, which must therefore outlive this memo.
    Chave->tipo = [&janela] { return janela.linha().texto(QStringLiteral("TIPO_CHAVE")); };

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 4, 8, 6);
    box->addWidget(TipoChave);
    auto* l = Rotulo(QStringLiteral("Chave"), this, Chave);
    box->addWidget(l);
    box->addWidget(Chave);

    for (int i = 0; i < TipoChave->count(); ++i) {
        QRadioButton* b = TipoChave->button(i);
        // pressed comes before clicked, while the row still holds the old type. Remembering it
        // here is what lets the click handler tell a real change from a second click on the same
        // option.
        connect(b, &QRadioButton::pressed, this, [this, &janela] { tipoAntes_ = janela.linha().texto(QStringLiteral("TIPO_CHAVE")); });
        janela.bind(b, &QRadioButton::clicked, [this, &janela] {
            ModalidadeRow r = janela.linha();
            const QString tipo = r.texto(QStringLiteral("TIPO_CHAVE"));
            // The key is emptied if the pair was built to do so, the type really changed and the
            // row is being edited. Clicking the type already chosen keeps the key.
            if (limpaAoMudar_ && tipo != tipoAntes_ && r.editando()) {
                // What was typed may not be in the row yet.
                Chave->clear();
                r.limpa(QStringLiteral("CHAVE_PIX"));
            }
            tipoAntes_ = tipo;
            if (aoClicarTipo)
                aoClicarTipo();
        });
    }
    setOnExit(Chave, [this](QObject*) { ChaveExit(); });
}

// Checks the key against its type and then stores it in capitals. It runs on leaving the memo, and
// also directly from B_GravaClick and B_AtualizaCadFornClick, which rely on the Abort to stop what
// they were doing.
void ParChavePix::ChaveExit()
{
    // While focus is being handed back after a refusal the check is skipped, so that one bad key
    // does not raise a chain of messages.
    if (RetomandoFoco())
        return;
    ModalidadeRow r = janela_.linha();
    // The memo shows the row's key, and what was typed since.
    const QString chave = Chave->toPlainText();
    if (const std::optional<QString> falha = falhaSaidaChave(r.texto(QStringLiteral("TIPO_CHAVE")), chave)) {
        dialogs().error(*falha);
        // Callers other than the exit event may arrive while the memo is hidden or disabled, so
        // focus is returned only where it can be taken.
        if (canFocus(Chave))
            VoltaFoco(Chave);
        throw Abort();
    }
    // A row that is merely being viewed is checked but not written.
    if (r.editando())
        r.escreve(QStringLiteral("CHAVE_PIX"), Maiusculas(chave));
}

// ---- pages ------------------------------------------------------------------------------------

PaginaBanco::PaginaBanco(TF_Titulo_Pagar_Detalhe_Modalidade& j, TabBanco t) : janela(j), tab(t)
{
    // Created without a parent; the tab control takes ownership when the page is added to it.
    TabSheet = new QWidget;
    TabSheet->setObjectName(QString::fromLatin1(kTabs[size_t(t)].nome));
}

PaginaBanco::~PaginaBanco() = default;

// These defaults do nothing, so a page overrides just the steps it needs and the window can call
// them on whichever page fills the slot.
void PaginaBanco::configura() {}
void PaginaBanco::limpaCaptura() {}
void PaginaBanco::arranjaSubPaginas() {}

// Adds the PIX pair at the end of the page. If the page has no box layout, the pair becomes its
// child but is not placed by any layout.
void PaginaBanco::recebeParPix(ParChavePix& par)
{
    par.setParent(TabSheet);
    if (auto* box = qobject_cast<QBoxLayout*>(TabSheet->layout()))
        box->addWidget(&par);
    // Changing a widget's parent hides it, so it has to be shown again.
    par.show();
}

// Builds the general payee form that each tab starts with, until instalaPagina puts another page
// in its place.
PaginaFavorecido::PaginaFavorecido(TF_Titulo_Pagar_Detalhe_Modalidade& j, TabBanco t) : PaginaBanco(j, t)
{
    db::DataSource* src = &j.DS_Titulo_Modalidade;
    // The same columns are edited on several tabs, so the tab's name is appended to keep object
    // names distinct, as in edtDigitoConta_TabItau.
    const QString sufixo = QLatin1Char('_') + TabSheet->objectName();
    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 8, 8, 8);
    pnlFavorecido = new QGroupBox(QStringLiteral("Favorecido"), TabSheet);
    pnlFavorecido->setObjectName(QStringLiteral("pnlFavorecido") + sufixo);
    auto* g = new QGridLayout(pnlFavorecido);
    g->setContentsMargins(8, 4, 8, 6);
    g->setVerticalSpacing(3);

    auto* nome = campo(src, "RAZAO_SOCIAL_FAVORECIDO", pnlFavorecido, QStringLiteral("edtRazaoFavorecido") + sufixo, 0, true);
    nome->setMinimumWidth(360);
    auto* pessoa = new db::DBRadioGroup(src, QStringLiteral("TIPO_PESSOA_FAVORECIDO"), pnlFavorecido);
    pessoa->setObjectName(QStringLiteral("rgTipoPessoa") + sufixo);
    pessoa->setTitle(QStringLiteral("Tipo Pessoa"));
    pessoa->setItems({QStringLiteral("Física"), QStringLiteral("Jurídica")}, {QStringLiteral("F"), QStringLiteral("J")}, 2);
    auto* cnpj = campo(src, "CNPJ_CPF_FAVORECIDO", pnlFavorecido, QStringLiteral("edtCnpjCpfFavorecido") + sufixo, 150);
    auto* banco = campo(src, "CODIGO_BANCO_FORNECEDOR", pnlFavorecido, QStringLiteral("edtBancoFavorecido") + sufixo, 56);
    auto* agencia = campo(src, "CODIGO_AGENCIA_FORNECEDOR", pnlFavorecido, QStringLiteral("edtAgenciaFavorecido") + sufixo, 70);
    auto* digAgencia = campo(src, "DIGITO_AGENCIA_FORNECEDOR", pnlFavorecido, QStringLiteral("edtDigitoAgencia") + sufixo, 30, true);
    auto* conta = campo(src, "CONTA_CORRENTE_FORNECEDOR", pnlFavorecido, QStringLiteral("edtContaFavorecido") + sufixo, 110);
    auto* digConta = campo(src, "DIGITO_CONTA_FORNECEDOR", pnlFavorecido, QStringLiteral("edtDigitoConta") + sufixo, 30, true);
    auto* tipoConta = campo(src, "TIPO_CONTA", pnlFavorecido, QStringLiteral("edtTipoConta") + sufixo, 40, true);

    int r = 0;
    // The row counter advances with the last widget of a line, so a label and its field share one
    // row.
    g->addWidget(Rotulo(QStringLiteral("Nome"), pnlFavorecido, nome), r, 0);
    g->addWidget(nome, r++, 1);
    g->addWidget(pessoa, r++, 1, Qt::AlignLeft);
    g->addWidget(Rotulo(QStringLiteral("CNPJ/CPF"), pnlFavorecido, cnpj), r, 0);
    g->addWidget(cnpj, r++, 1, Qt::AlignLeft);
    g->addWidget(Rotulo(QStringLiteral("Banco"), pnlFavorecido, banco), r, 0);
    g->addWidget(emLinha(pnlFavorecido, {banco, texto(src, "BANCO_CREDITO", pnlFavorecido, QStringLiteral("lblBancoCredito") + sufixo)}),
                 r++, 1);
    g->addWidget(Rotulo(QStringLiteral("Agência"), pnlFavorecido, agencia), r, 0);
    g->addWidget(emLinha(pnlFavorecido, {agencia, digAgencia}), r++, 1);
    g->addWidget(Rotulo(QStringLiteral("Conta"), pnlFavorecido, conta), r, 0);
    g->addWidget(emLinha(pnlFavorecido, {conta, digConta}), r++, 1);
    g->addWidget(Rotulo(QStringLiteral("Tipo Conta"), pnlFavorecido, tipoConta), r, 0);
    g->addWidget(tipoConta, r++, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    box->addWidget(pnlFavorecido);
    // This stretch must remain the last item, because recebeParPix inserts just before it.
    box->addStretch(1);
    // The account controls that ckb_Banrisul_tipo_chave_pixClick enables and disables together.
    // Name, person type, CNPJ/CPF and account type are left out and stay as they are.
    contaFavorecido = {banco, agencia, digAgencia, conta, digConta};
}

void PaginaFavorecido::recebeParPix(ParChavePix& par)
{
    par.setParent(TabSheet);
    auto* box = static_cast<QVBoxLayout*>(TabSheet->layout());
    // The constructor leaves two items, the payee box and the stretch, so the pair goes in at
    // index 1, directly under the box. Adding it at the end would push it to the bottom of the
    // page.
    box->insertWidget(box->count() - 1, &par);
    par.show();
}

// ---- the window -------------------------------------------------------------------------------

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(db::DataSet& modalidades, db::DataSource& fonte,
                                                                       TituloPagarBrowse& b, QWidget* parent)
    : TF_DetailGrid2(parent), Q_Titulo_Modalidade(modalidades), DS_Titulo_Modalidade(fonte), browse(b)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    setWindowTitle(QStringLiteral("Modalidade de Pagamento"));
    resize(900, 620);
    MainTable = &Q_Titulo_Modalidade;

    B_AtualizaCadForn = newSpeedButton(ToolBar1, QStringLiteral("B_AtualizaCadForn"), QStringLiteral("&Atualizar Fornecedor"),
                                       QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"),
                                       QSize(150, 26), false);
    ToolBar1->addControl(B_AtualizaCadForn);
    B_Leitor = newSpeedButton(ToolBar1, QStringLiteral("B_Leitor"), QStringLiteral("&Leitor"),
                              QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"), QSize(80, 26), false);
    ToolBar1->addControl(B_Leitor);
    bind(B_AtualizaCadForn, &QToolButton::clicked, [this] { B_AtualizaCadFornClick(); });
    bind(B_Leitor, &QToolButton::clicked, [this] { B_LeitorClick(); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(4);
    criaCabecalho(client);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    box->addWidget(PageControl1, 1);
    // Fills each page slot before the installers below run, since instalaPagina reads the page
    // already in the slot.
    criaPaginas();
    instalaConfigurador(*this);
    formasLancamento = new FormasLancamento(*this);
    for (int l = 0; l < kListasForma; ++l)
        formasLancamento->criaCombo(ListaForma(l));
    consultas = new ConsultasModalidadeJanela(*this);
    alignClient(client);
    // Tabs removed and inserted before the window is on screen can change the current one. Those
    // changes are ignored, because FormShow configures the page once the row is known.
    bind(PageControl1, &QTabWidget::currentChanged, [this] {
        if (isVisible())
            ConfiguraTelaModalidade();
    });
    // Has to follow criaCabecalho, as it takes DBEdit2 for the first field.
    FormCreate();
    instalaPaginasCodBar(*this);
    instalaLeitorCodBar(*this);
    // The barcode pages add boleto fields of their own: wired once every page is whole.
    consultas->ligaTabelas();
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade()
{
    // The pages' controls go before the data source they are bound to.
    for (auto& p : paginas_)
        p.reset();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate()
{
    SQL_TipoDocUnb = sqlTipoDocUnb();
    SQL_FilialCitiBank = sqlFilialCitiBank();
    SQL_Boleto = sqlBoletoCampos();
    // Sets the statement without opening the query.
    Q_Grid.query().setSQL(SQL_Boleto);
    // Edits to the boleto fields are held in the data set until they are applied, instead of going
    // to the database one by one.
    Q_Grid.CachedUpdates = true;
    // The grid lists the fields of a layout; it never grows.
    Q_Grid.BeforeInsert = [](db::DataSet&) { throw Abort(); };
    // The same routine runs before a field's record is left and after the next is reached, so both
    // records pass through it. Until a routine is installed in rotinas the call does nothing.
    Q_Grid.BeforeScroll = [this](db::DataSet&) { SetaValorCampoBoleto(false); };
    Q_Grid.AfterScroll = [this](db::DataSet&) { SetaValorCampoBoleto(false); };
    DS_Grid.setDataSet(&Q_Grid);
    FirstTabField = DBEdit2;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::criaCabecalho(QWidget* client)
{
    db::DataSource* src = &DS_Titulo_Modalidade;
    auto* cab = new QGroupBox(client);
    cab->setObjectName(QStringLiteral("pnlModalidade"));
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(8, 4, 8, 4);
    g->setVerticalSpacing(3);
    DBEdit2 = campo(src, "CODIGO_BANCO_MODALIDADE", cab, QStringLiteral("DBEdit2"), 56);
    SpeedButton6 = BotaoPesquisa(cab, QStringLiteral("SpeedButton6"), DBEdit2, false);
    DBEdit1 = campo(src, "VALOR", cab, QStringLiteral("DBEdit1"), 120);
    g->addWidget(Rotulo(QStringLiteral("Banco"), cab, DBEdit2), 0, 0);
    g->addWidget(emLinha(cab, {DBEdit2, SpeedButton6, texto(src, "BANCO_MODALIDADE", cab, QStringLiteral("lblBancoModalidade"))}),
                 0, 1);
    g->addWidget(Rotulo(QStringLiteral("Valor"), cab, DBEdit1), 0, 2);
    g->addWidget(DBEdit1, 0, 3);
    auto* codigo = texto(src, "MODALIDADE_PAGAMENTO", cab, QStringLiteral("lblModalidadePagamento"));
    codigo->setMinimumWidth(40);
    g->addWidget(Rotulo(QStringLiteral("Forma de Lançamento"), cab), 1, 0);
    g->addWidget(emLinha(cab, {codigo, texto(src, "DESCRICAO_MODALIDADE", cab, QStringLiteral("lblDescricaoModalidade"))}), 1, 1,
                 1, 3);
    g->setColumnStretch(1, 1);
    // The cast is unchecked: client must already have its QVBoxLayout, which the constructor
    // creates before calling this.
    static_cast<QVBoxLayout*>(client->layout())->addWidget(cab);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::criaPaginas()
{
    for (const DefinicaoTabBanco& d : kTabs) {
        // The slot index is the TabBanco value, which pagina() and instalaPagina depend on.
        paginas_[size_t(d.tab)] = std::make_unique<PaginaFavorecido>(*this, d.tab);
        PageControl1->addTab(paginas_[size_t(d.tab)]->TabSheet, QString::fromUtf8(d.legenda));
    }
    // The pairs are made once and outlive any exchange of pages. The one for Itaú clears the key
    // when the type changes; the one for Banrisul offers the fifth option and reacts to the choice
    // by locking the account.
    parItau = new ParChavePix(*this, QStringLiteral("cxTipoChave"), QStringLiteral("memoChave"), 4, true);
    parBradesco = new ParChavePix(*this, QStringLiteral("cxDBRG_tipo_chave_pix"), QStringLiteral("DBM_chave_pix"), 4, false);
    parSofisa = new ParChavePix(*this, QStringLiteral("ckb_Sofisa_tipo_chave_pix"), QStringLiteral("edt_Sofisa_chave_pix"), 4, false);
    parBanrisul =
        new ParChavePix(*this, QStringLiteral("ckb_Banrisul_tipo_chave_pix"), QStringLiteral("edt_Banrisul_chave_pix"), 5, false);
    parBanrisul->aoClicarTipo = [this] { ckb_Banrisul_tipo_chave_pixClick(); };
    // The pairs have no parent yet; this places each on its page, and so must follow the loop that
    // creates the pages.
    for (TabBanco t : {TabBanco::Itau, TabBanco::BradescoCNAB240, TabBanco::Sofisa, TabBanco::Banrisul})
        pagina(t).recebeParPix(*parPix(t));
}

// Returns null for a bank without a PIX pair, so a caller that passes an arbitrary tab must test
// the result.
ParChavePix* TF_Titulo_Pagar_Detalhe_Modalidade::parPix(TabBanco t) const
{
    switch (t) {
    case TabBanco::Itau: return parItau;
    case TabBanco::BradescoCNAB240: return parBradesco;
    case TabBanco::Sofisa: return parSofisa;
    case TabBanco::Banrisul: return parBanrisul;
    default: return nullptr;
    }
}

// Replaces the page of a bank at the same tab position, keeping its visibility and moving its PIX
// pair across. Pointers to controls of the old page are invalid afterwards.
void TF_Titulo_Pagar_Detalhe_Modalidade::instalaPagina(TabBanco t, std::unique_ptr<PaginaBanco> nova)
{
    std::unique_ptr<PaginaBanco>& slot = paginas_[size_t(t)];
    const int i = PageControl1->indexOf(slot->TabSheet);
    // A newly inserted tab is visible, so the old state is read now and put back after the
    // insertion.
    const bool visivel = PageControl1->isTabVisible(i);
    ParChavePix* par = parPix(t);
    // The pair is taken off the old page first. As a child it would be deleted with that page, and
    // the window's pointer to it would be left dangling.
    if (par)
        par->setParent(nullptr);
    // removeTab does not delete the widget, and the old page object is gone once the slot is
    // reassigned, so the pointer is kept here for the delete below.
    QWidget* velha = slot->TabSheet;
    PageControl1->removeTab(i);
    PageControl1->insertTab(i, nova->TabSheet, QString::fromUtf8(kTabs[size_t(t)].legenda));
    PageControl1->setTabVisible(i, visivel);
    slot = std::move(nova);
    delete velha;
    if (par)
        slot->recebeParPix(*par);
}

// Answers from tab visibility and not from the current index, and returns the first visible page
// in slot order. MostraTabBanco leaves at most one visible; the result is null when the row's bank
// has no tab.
PaginaBanco* TF_Titulo_Pagar_Detalhe_Modalidade::paginaMostrada() const
{
    for (const auto& p : paginas_)
        if (PageControl1->isTabVisible(PageControl1->indexOf(p->TabSheet)))
            return p.get();
    return nullptr;
}

namespace {

// Whether the clerk can reach the control within the bank tab: nothing up to the tab hidden, an
// inner page counted when its tab shows (the page need not be the current one).
bool alcancavel(QWidget* c, const QWidget* aba)
{
    // The bank tab itself is not examined, just what lies between it and the control. isHidden
    // tells whether a widget was hidden itself, so a child that was not hidden passes even before
    // the window is on screen.
    for (QWidget* w = c; w && w != aba; w = w->parentWidget()) {
        QWidget* pai = w->parentWidget();
        // A tab widget hides the inner pages that are not current, so isHidden would wrongly rule
        // them out. A page is recognised by its stacked widget inside a QTabWidget and judged by
        // its tab's visibility instead.
        auto* abas = pai && qobject_cast<QStackedWidget*>(pai) ? qobject_cast<QTabWidget*>(pai->parentWidget()) : nullptr;
        if (abas ? !abas->isTabVisible(abas->indexOf(w)) : w->isHidden())
            return false;
    }
    return true;
}

} // namespace

// Tells whether some reachable control of the shown page edits the column, ignoring case. A column
// bound only on a hidden inner tab gives false.
bool TF_Titulo_Pagar_Detalhe_Modalidade::mostraColuna(const QString& coluna) const
{
    const PaginaBanco* p = paginaMostrada();
    // With no bank page shown there is nothing to judge by, so the column counts as shown.
    if (!p)
        return true;
    for (QWidget* c : p->TabSheet->findChildren<QWidget*>()) {
        const db::FieldBinding* b = db::bindingOf(c);
        if (b && b->dataField().compare(coluna, Qt::CaseInsensitive) == 0 && alcancavel(c, p->TabSheet))
            return true;
    }
    return false;
}

QVariant TF_Titulo_Pagar_Detalhe_Modalidade::tituloCampo(const char* coluna)
{
    db::DataSet& t = browse.Q_TituloPagar();
    // A title being inserted can belong to a data set that is still empty, so emptiness counts
    // only when no edit is open.
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return {};
    const db::DataField* f = t.FindField(QString::fromLatin1(coluna));
    // An unknown column gives the same null value as an unreadable title, so callers handle both
    // in one way.
    return f ? f->Value() : QVariant();
}

// ---- routines ---------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    // An installed routine replaces the behaviour below entirely; it does not add to it.
    if (rotinas.MostraTabBanco) {
        rotinas.MostraTabBanco();
        return;
    }
    ModalidadeRow r = linha();
    // With the data set closed no bank is read, which leads to the same result as an unknown bank:
    // no tab.
    const std::optional<TabBanco> t =
        Q_Titulo_Modalidade.Active() ? tabDoBanco(r.numero(QStringLiteral("CODIGO_BANCO_MODALIDADE")), leiaute_pagfor)
                                     : std::nullopt;
    // The page to show becomes current first, so that hiding the others never moves through them.
    if (t)
        PageControl1->setCurrentWidget(pagina(*t).TabSheet);
    // An empty optional equals no tab, so all of them are hidden when the row has no listed bank.
    for (const DefinicaoTabBanco& d : kTabs)
        PageControl1->setTabVisible(PageControl1->indexOf(pagina(d.tab).TabSheet), t == d.tab);
    // Emptied before the page is configured, so that configuration for the chosen bank starts
    // without a value held over from earlier.
    V_ModalidadePagamento.clear();
    // On a visible window the change of current page may already have run this through
    // currentChanged. This call is the one that finds the tabs settled and V_ModalidadePagamento
    // empty.
    ConfiguraTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaModalidade()
{
    if (rotinas.ConfiguraTelaModalidade) {
        rotinas.ConfiguraTelaModalidade();
        return;
    }
    // Does nothing when no bank page is shown.
    if (PaginaBanco* p = paginaMostrada())
        p->configura();
}

// There is no built-in fallback: without an installed routine the call has no effect. The same
// holds for ConfiguraLeitorCodBar, SetaValorCampoBoleto and B_LeitorClick below.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaModalidadeBB()
{
    if (rotinas.SetaModalidadeBB)
        rotinas.SetaModalidadeBB();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraLeitorCodBar()
{
    if (rotinas.ConfiguraLeitorCodBar)
        rotinas.ConfiguraLeitorCodBar();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos)
{
    if (rotinas.SetaValorCampoBoleto)
        rotinas.SetaValorCampoBoleto(todosCampos);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick()
{
    if (rotinas.B_LeitorClick)
        rotinas.B_LeitorClick();
}

// ---- show -------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow()
{
    // What the last showing locked for its title's payee.
    destravaFavorecido();
    // 1.
    FirstTabField = DBEdit2;
    MainTable = &Q_Titulo_Modalidade;
    B_Novo->setEnabled(true);
    ModalidadeRow r = linha();
    // 2.
    if (r.estado() == EstadoLinha::Edicao)
        leiaute_pagfor = r.texto(QStringLiteral("LEIAUTE_PAGFOR"));
    // 3.
    if (auto* pagador = findChild<QWidget*>(QStringLiteral("pnlPagadorItau")))
        pagador->hide();
    // Needs leiaute_pagfor from step 2, which decides between the two tabs of bank 237. In states
    // other than Edicao the value already held is used.
    MostraTabBanco();
    TF_DetailGrid2::FormShow();
    // Closes the boleto field list left open by an earlier showing.
    Q_Grid.Close();
    // 4. The own-layout Bradesco payee bank looked up.
    const QString modalidade = r.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (modalidade != QLatin1String("45") && modalidade != QLatin1String("47")) {
        auto* banco = findChild<QLineEdit*>(QStringLiteral("DBEdit19"));
        if (banco && !banco->text().trimmed().isEmpty())
            if (ExitHandler h = onExit(banco)) {
                // The exit handler is run by hand to repeat its lookup, although the clerk has not
                // left the field. An Abort from it must not keep the window from opening, so it is
                // swallowed; other exceptions go on.
                try {
                    h(banco);
                } catch (const Abort&) {
                }
            }
    }
    // 5.
    for (auto& p : paginas_)
        p->limpaCaptura();
    if (rotinas.LimpaCapturaCodBar)
        rotinas.LimpaCapturaCodBar();
    // 6.
    if (PaginaBanco* p = paginaMostrada(); p && (p->tab == TabBanco::Bradesco || p->tab == TabBanco::HSBC))
        p->arranjaSubPaginas();
    // 7.
    mostraAba(findChild<QWidget*>(QStringLiteral("TabPix")), false);
    SetaModalidadeBB();
    // Configures a second time, because the run inside MostraTabBanco came before the inner pages
    // were arranged, the captures cleared and SetaModalidadeBB called.
    ConfiguraTelaModalidade();
    // 8. A new row takes the supplier's account where it has none.
    if (r.inserindo()) {
        const QVariant fornecedor = tituloCampo("CODIGO_FORNECEDOR");
        // Each pair gives the column of this row and the supplier column that proposes its value.
        const std::pair<const char*, const char*> conta[] = {
            {"CODIGO_BANCO_FORNECEDOR", "codigo_banco"},
            {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
            {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"},
            {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
            {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"},
        };
        for (const auto& [coluna, doFornecedor] : conta) {
            // The columns are judged one by one: a row that already has a bank but no account
            // keeps its bank and receives the account.
            if (!r.vazio(QString::fromLatin1(coluna)))
                continue;
            // The try stands inside the loop, so one failed lookup leaves its own column empty and
            // the others are still proposed.
            try {
                r.escreve(QString::fromLatin1(coluna),
                          BuscaValor(QStringLiteral("KORVO_MAT.FORNECEDOR"), QString::fromLatin1(doFornecedor),
                                     QStringLiteral("CODIGO_FORNECEDOR"), fornecedor));
            } catch (const std::exception&) {
                // The account is a proposal; the row opens without it.
            }
        }
    }
    // 9.
    limpaContaPix(r);
    // 10.
    const QVariant favorecido = tituloCampo("CODIGO_FAVORECIDO");
    // Null and zero both mean that the title names no payee of its own. The supplier button is
    // enabled in that case only, while a positive code leads to the lock in step 11.
    const bool semFavorecido = favorecido.isNull() || favorecido.toDouble() == 0;
    B_AtualizaCadForn->setEnabled(semFavorecido && podeAtualizarFornecedor());
    ConfiguraLeitorCodBar();
    // 11.
    if (favorecido.toDouble() > 0)
        travaFavorecido();
    // 12.
    NovoCodBanco = r.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // The boleto banks' names as the row now is, its own bank proposed above included.
    if (consultas)
        consultas->mostraNomesBancoBoleto();
}

// Makes the payee's name, document and account read-only when the title names its own payee,
// recording each control's state for destravaFavorecido.
void TF_Titulo_Pagar_Detalhe_Modalidade::travaFavorecido()
{
    // Covers the hidden tabs as well, since another bank may be chosen while the window stays
    // open.
    for (QWidget* w : PageControl1->findChildren<QWidget*>()) {
        if (auto* g = qobject_cast<db::DBRadioGroup*>(w)) {
            if (g->binding().dataField().compare(QLatin1String("TIPO_PESSOA_FAVORECIDO"), Qt::CaseInsensitive) == 0) {
                // The state is recorded before it is changed; the other way round, the restore
                // would bring back the locked state.
                travados_.push_back({w, g->binding().ReadOnly, w->isEnabled(), w->palette()});
                g->binding().ReadOnly = true;
            }
            continue;
        }
        db::FieldBinding* b = db::bindingOf(w);
        // Of the bound controls just line and memo editors are locked here; plain text displays
        // have nothing to lock.
        if (!b || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)))
            continue;
        bool doFavorecido = false;
        for (const char* c : kColunasFavorecido)
            doFavorecido = doFavorecido || b->dataField().compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
        if (!doFavorecido)
            continue;
        travados_.push_back({w, b->ReadOnly, w->isEnabled(), w->palette()});
        leitura(w, true);
        pintaFaceBotao(w);
    }
    // The bank search buttons are not bound to a column, so they are taken from the pages' own
    // lists. A button destroyed in the meantime shows as null and is passed over.
    for (const auto& p : paginas_)
        for (const QPointer<QAbstractButton>& botao : p->botoesBancoFavorecido)
            if (botao) {
                travados_.push_back({botao.data(), false, botao->isEnabled(), botao->palette()});
                botao->setEnabled(false);
            }
}

// Puts back what travaFavorecido recorded. It is called both on showing and on closing, and a
// second call finds the list empty and does nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::destravaFavorecido()
{
    // Goes backwards so that, if a control was recorded twice, its earliest state is applied last
    // and wins.
    for (auto it = travados_.rbegin(); it != travados_.rend(); ++it) {
        if (!it->w)
            continue;
        if (qobject_cast<QAbstractButton*>(it->w.data())) {
            it->w->setEnabled(it->habilitado);
            continue;
        }
        if (auto* g = qobject_cast<db::DBRadioGroup*>(it->w.data())) {
            g->binding().ReadOnly = it->leitura;
            continue;
        }
        // Restores the binding's flag and lets leitura ask again whether the field can be
        // modified, so the control follows the row's present state and not the one at locking
        // time.
        leitura(it->w, it->leitura);
        it->w->setPalette(it->paleta);
    }
    travados_.clear();
}

// ---- saving -----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    // The Banrisul rules read what the controls show.
    if (Q_Titulo_Modalidade.editing())
        Q_Titulo_Modalidade.UpdateRecord();
    // A message from the rules cancels the save: it is shown to the clerk and Abort keeps the base
    // Grava from running.
    if (const std::optional<QString> falha = falhaGravaBanrisul(linha())) {
        dialogs().message(MsgKind::Information, QString::fromUtf8(kOpcaoNaoDisponivel), *falha, {mrOk});
        throw Abort();
    }
    TF_DetailGrid2::Grava();
}

// Lets the barcode capture object before the save: a routine that answers false stops it with
// Abort. With no routine installed the save goes on.
void TF_Titulo_Pagar_Detalhe_Modalidade::antesDeGravar()
{
    if (rotinas.ConfirmaCapturaCodBar && !rotinas.ConfirmaCapturaCodBar())
        throw Abort();
}

// A captured barcode may still be waiting outside the row, where the data set cannot report it as
// a change. Without an installed routine the answer is false.
bool TF_Titulo_Pagar_Detalhe_Modalidade::alteracaoForaDoRegistro() const
{
    return rotinas.CapturaCodBarPendente && rotinas.CapturaCodBarPendente();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick()
{
    // Moves what is still in the controls into the row, so that the modality tested next, and the
    // key type that ChaveExit reads, are the ones on screen.
    if (Q_Titulo_Modalidade.editing())
        Q_Titulo_Modalidade.UpdateRecord();
    // Pressing a button need not take focus from the memo, so the exit check is called directly
    // for modality 45. A refused key throws Abort and the base click handler is not reached.
    if (linha().texto(QStringLiteral("MODALIDADE_PAGAMENTO")) == QLatin1String("45"))
        parBradesco->ChaveExit();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormClose(CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Action);
    // The base may refuse to close by setting None. The window then stays open on the same title,
    // and its payee must remain locked.
    if (Action != CloseAction::None)
        destravaFavorecido();
}

// Locks the account fields and their search buttons while the payment goes by a PIX key. It reads
// the radio group and not the row.
void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick()
{
    const int item = parBanrisul->TipoChave->ItemIndex();
    // Items 0 to 3 are the real keys and lock the account. Item 4, "Dados Bancários", needs the
    // account and unlocks it, as do no selection (-1) and a disabled group.
    const bool trava = parBanrisul->TipoChave->isEnabled() && item >= 0 && item <= 3;
    PaginaBanco& p = pagina(TabBanco::Banrisul);
    for (const QPointer<QWidget>& w : p.contaFavorecido)
        if (w)
            HabilitaEdicaoControle(w, !trava);
    for (const QPointer<QAbstractButton>& b : p.botoesBancoFavorecido)
        if (b)
            b->setEnabled(!trava);
}

// ---- the supplier register --------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe_Modalidade::podeAtualizarFornecedor()
{
    // Used both to enable the button and to test again at the click, as the row's state may have
    // changed in between. Without the tituloSomenteLeitura callback the title is not taken as
    // read-only.
    return !NO_Update && linha().editando() && !(tituloSomenteLeitura && tituloSomenteLeitura());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick()
{
    // Refused to a user who may not change records, and in a view.
    if (!podeAtualizarFornecedor())
        return;
    if (dialogs().message(MsgKind::Information, QStringLiteral(".:: Informação ::."), QString::fromUtf8(kConfirmaAtualizacao),
                          {mrYes, mrNo})
        != mrYes)
        return;
    try {
        // The updates read the row, so text still in the controls is moved there first.
        Q_Titulo_Modalidade.UpdateRecord();
        // One click updates either the bank account or the PIX key in the supplier register, never
        // both; the row decides which.
        if (!atualizaChavePixDoFornecedor(linha())) {
            AtualizaContaFornecedor();
        } else {
            // Checks the key and writes it to the row in capitals, which is where
            // AtualizaChavePixFornecedor reads it. A refused key leaves by Abort before the
            // register is touched.
            parBradesco->ChaveExit();
            AtualizaChavePixFornecedor();
        }
    } catch (...) {
        dialogs().warning(QString::fromUtf8(kFalhaAtualizacao));
        throw Abort();
    }
}

// Overwrites the supplier's account with that of the row. A failure leaves as an exception, which
// B_AtualizaCadFornClick turns into its warning.
void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor()
{
    ModalidadeRow r = linha();
    db::Query u;
    u.Add(QStringLiteral("UPDATE /*PRG #6018 */ korvo_mat.fornecedor"));
    u.Add(QStringLiteral("   SET codigo_banco = :codigo_banco, codigo_agencia = :codigo_agencia,"));
    u.Add(QStringLiteral("       conta_corrente_fornecedor = :conta_corrente_fornecedor,"));
    u.Add(QStringLiteral("       digito_agencia = :digito_agencia, digito_conta_corrente = :digito_conta_corrente"));
    u.Add(QStringLiteral(" WHERE codigo_fornecedor = :codigo_fornecedor"));
    const std::pair<const char*, const char*> numeros[] = {{"codigo_banco", "CODIGO_BANCO_FORNECEDOR"},
                                                           {"codigo_agencia", "CODIGO_AGENCIA_FORNECEDOR"},
                                                           {"conta_corrente_fornecedor", "CONTA_CORRENTE_FORNECEDOR"}};
    for (const auto& [param, coluna] : numeros) {
        db::Param& p = u.ParamByName(QString::fromLatin1(param));
        // An empty column is sent as null, so an account cleared in the row is cleared in the
        // register too.
        if (r.vazio(QString::fromLatin1(coluna))) {
            p.Clear();
            continue;
        }
        const std::optional<double> n = r.numero(QString::fromLatin1(coluna));
        // Filled text that does not yield a number stops the update here, before ExecSQL, so the
        // register keeps its former account whole.
        if (!n)
            throw Error(QStringLiteral("'%1' não é um número").arg(r.texto(QString::fromLatin1(coluna))));
        p.setAsFloat(*n);
    }
    // Check digits are sent as text because they may be letters; their fields are typed in
    // capitals for the same reason.
    u.ParamByName(QStringLiteral("digito_agencia")).setAsString(r.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")));
    u.ParamByName(QStringLiteral("digito_conta_corrente")).setAsString(r.texto(QStringLiteral("DIGITO_CONTA_FORNECEDOR")));
    // The supplier comes from the title, since the payment row supplies just the new values.
    u.ParamByName(QStringLiteral("codigo_fornecedor")).setValue(tituloCampo("CODIGO_FORNECEDOR"));
    u.ExecSQL();
    dialogs().warning(QStringLiteral("Dados atualizados!"));
}

// Takes type and key from the row and not from the memo, so ChaveExit must have run first;
// otherwise an unchecked key could reach the register.
void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaChavePixFornecedor()
{
    ModalidadeRow r = linha();
    db::Query u;
    u.Add(QStringLiteral("UPDATE /*PRG #6018 */ korvo_mat.fornecedor SET tipo_chave = :tipo_chave, chave_pix = :chave_pix"));
    u.Add(QStringLiteral(" WHERE codigo_fornecedor = :codigo_fornecedor"));
    u.ParamByName(QStringLiteral("tipo_chave")).setAsString(r.texto(QStringLiteral("TIPO_CHAVE")));
    u.ParamByName(QStringLiteral("chave_pix")).setAsString(r.texto(QStringLiteral("CHAVE_PIX")));
    u.ParamByName(QStringLiteral("codigo_fornecedor")).setValue(tituloCampo("CODIGO_FORNECEDOR"));
    u.ExecSQL();
}

} // namespace korvo::payables
