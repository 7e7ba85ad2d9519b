/*
 * Joins the barcode controllers to the widgets and the current row of the payment-modality editor.
 * The pages object goes through the page tables, builds a barcode panel on the pages it finds and
 * routes the widgets' events to the boleto or bill controller. The controllers act back through
 * two adapters, one that finds widgets by object name and one that reads and writes the row. A
 * second object does the same for the serial reader. Both are children of the window and set
 * functions into its routines, through which the window calls them, and its pages must already
 * exist when the panels are built.
 */
#include "payables/editor_modalidade/codbar_editor.h"

#include "forms/detailgrid_exit.h"
#include "payables/editor_modalidade/codbar_modalidade.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/leitor.h"

#include "payables/comum/controles.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <array>

namespace korvo::payables {

// ---- the screen

QWidget* TelaCodBarEditor::controle(const char* nome) const
{
    if (!nome)
        return nullptr;
    // The search is by name through the whole window and runs at each call, so controls added
    // after this object was made are found too. Object names must be unique in the window, or the
    // control returned may be another page's.
    return janela_.findChild<QWidget*>(QString::fromLatin1(nome));
}

QString TelaCodBarEditor::texto(const char* nome) const
{
    QWidget* w = controle(nome);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

void TelaCodBarEditor::setTexto(const char* nome, const QString& texto)
{
    QWidget* w = controle(nome);
    // Setting a line edit's text raises neither textEdited nor editingFinished, so what a
    // controller shows here does not come back to it as if typed.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(texto);
}

void TelaCodBarEditor::foca(const char* nome)
{
    if (QWidget* w = controle(nome))
        w->setFocus(Qt::OtherFocusReason);
}

TipoLayoutCodBar TelaCodBarEditor::tipoLayout(const char* nome) const
{
    QWidget* w = controle(nome);
    // Without a group, or with no button checked, the answer stays at the barcode.
    int indice = 0;
    if (auto* g = qobject_cast<db::DBRadioGroup*>(w)) {
        indice = g->ItemIndex();
    } else if (w) {
        const QList<QRadioButton*> botoes = w->findChildren<QRadioButton*>();
        for (int i = 0; i < botoes.size(); ++i)
            if (botoes[i]->isChecked())
                indice = i;
    }
    return indice == 1 ? TipoLayoutCodBar::LinhaDigitavel : TipoLayoutCodBar::CodigoBarra;
}

void TelaCodBarEditor::setTipoLayout(const char* nome, TipoLayoutCodBar tipo)
{
    const int indice = tipo == TipoLayoutCodBar::LinhaDigitavel ? 1 : 0;
    // A group without the wanted button is left as it is. setChecked does not raise clicked, so
    // the handlers set by aoClicarGrupo do not run for a choice made here.
    if (auto* g = qobject_cast<db::DBRadioGroup*>(controle(nome)); g && indice < g->count())
        for (int i = 0; i < g->count(); ++i)
            g->button(i)->setChecked(i == indice);
}

void TelaCodBarEditor::setSomenteLeitura(const char* nome, bool sim)
{
    if (auto* e = qobject_cast<QLineEdit*>(controle(nome)))
        e->setReadOnly(sim);
}

void TelaCodBarEditor::mostraGrid(const char* nome, const GridCamposBoleto& campos)
{
    auto* t = qobject_cast<QTableWidget*>(controle(nome));
    if (!t)
        return;
    // Refilling the rows and moving the current cell could raise currentCellChanged, which
    // ligaBoleto wires to the controller's moveLinhaGrid. With the signals blocked until the
    // method ends, the table only shows the controller's line and does not change it.
    const QSignalBlocker bloqueio(t);
    t->setRowCount(int(campos.linhas().size()));
    for (int i = 0; i < t->rowCount(); ++i) {
        const auto& l = campos.linhas()[size_t(i)];
        t->setItem(i, 0, new QTableWidgetItem(l.DESCRICAO_CAMPO));
        t->setItem(i, 1, new QTableWidgetItem(l.VALOR_CAMPO));
    }
    if (campos.aberto())
        t->setCurrentCell(campos.atual(), 1);
}

void TelaCodBarEditor::saiBancoFornecedor(const char* nome)
{
    QWidget* campo = controle(nome);
    // The handler is called directly, without moving the focus first. Only Abort is absorbed: any
    // other exception goes on to the caller. A field with no handler is left alone.
    if (ExitHandler h = onExit(campo)) {
        try {
            h(campo);
        } catch (const Abort&) {
            // The exit refused the bank and kept the focus: nothing more to do here.
        }
    }
}

bool TelaCodBarEditor::visivel(const char* nome) const
{
    QWidget* w = controle(nome);
    // isVisibleTo asks whether the control would show if the window did, so a control on the
    // current tab counts while the window itself is still hidden, and one on a tab behind does
    // not.
    return w && w->isVisibleTo(&janela_);
}

// ---- the row

bool LinhaCodBarEditor::editando() const
{
    return janela_.linha().editando();
}

TipoColunaCodBar LinhaCodBarEditor::tipo(const QString& coluna) const
{
    ModalidadeRow r = janela_.linha();
    return LinhaCodBarModalidade(r).tipo(coluna);
}

QVariant LinhaCodBarEditor::valor(const QString& coluna) const
{
    return janela_.Q_Titulo_Modalidade.Active() ? janela_.linha().valor(coluna) : QVariant();
}

bool LinhaCodBarEditor::escreve(const QString& coluna, const QVariant& valor)
{
    ModalidadeRow r = janela_.linha();
    return r.escreve(coluna, valor);
}

// ---- the pages

namespace {

// The barcode panel of one page, "Código de Barras": one form row per field, with its buttons and
// captions beside it. It comes first on the page, or right after the panel of the field named
// `depois` (the boleto's bank, which the barcode needs first).
class PainelCodBar {
public:
    // Builds the empty panel and puts it into the page's box layout. Without the page, or with
    // another kind of layout, painel_ stays null and the page is left as it was.
    PainelCodBar(TF_Titulo_Pagar_Detalhe_Modalidade& janela, const char* pagina, const char* depois = nullptr)
        : src_(janela.DS_Titulo_Modalidade)
    {
        QWidget* p = janela.findChild<QWidget*>(QString::fromLatin1(pagina));
        // A scroll area's fields are laid out in its inner widget, so the panel has to go there.
        if (auto* area = qobject_cast<QScrollArea*>(p))
            p = area->widget();
        auto* box = p ? qobject_cast<QBoxLayout*>(p->layout()) : nullptr;
        if (!box)
            return;
        int pos = 0;
        if (QWidget* antes = depois ? p->findChild<QWidget*>(QString::fromLatin1(depois)) : nullptr) {
            // The layout knows only its own direct items, so the climb goes from the named field
            // to the ancestor right under the page. If that ancestor is the third item, index 2,
            // the panel goes in at 3; if the layout does not hold it, the panel stays at 0, the
            // top.
            while (antes && antes->parentWidget() != p)
                antes = antes->parentWidget();
            if (const int i = box->indexOf(antes); i >= 0)
                pos = i + 1;
        }
        painel_ = new QGroupBox(QStringLiteral("Código de Barras"), p);
        painel_->setObjectName(QString::fromLatin1(pagina) + QStringLiteral("_CodBar"));
        form_ = new QFormLayout(painel_);
        form_->setContentsMargins(8, 4, 8, 6);
        form_->setVerticalSpacing(3);
        box->insertWidget(pos, painel_);
    }
    // The methods below add to the form, so ligaBoleto and ligaConta test this first and leave a
    // page without a panel.
    explicit operator bool() const { return painel_ != nullptr; }

    // A row: its caption, then the controls side by side from the left (the absent ones left out).
    void linha(QLabel* rotulo, std::initializer_list<QWidget*> controles)
    {
        auto* w = new QWidget(painel_);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        for (QWidget* c : controles)
            if (c)
                h->addWidget(c);
        h->addStretch(1);
        form_->addRow(rotulo, w);
    }
    // A control over the panel's whole width.
    void inteira(QWidget* controle) { form_->addRow(controle); }
    QLabel* legenda(const char* texto, QWidget* campo, const char* nome = nullptr)
    {
        QLabel* l = Rotulo(QString::fromUtf8(texto), painel_, campo);
        if (nome)
            l->setObjectName(QString::fromLatin1(nome));
        return l;
    }
    // An edit of the row's column, or, without one, of the screen only.
    QLineEdit* campo(const char* nome, int largura, const char* coluna = nullptr)
    {
        if (!nome)
            return nullptr;
        QLineEdit* e = coluna ? new db::DBEdit(&src_, QString::fromLatin1(coluna), painel_) : new QLineEdit(painel_);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFixedWidth(largura);
        return e;
    }
    QLabel* texto(const char* nome)
    {
        if (!nome)
            return nullptr;
        auto* l = new QLabel(painel_);
        l->setObjectName(QString::fromLatin1(nome));
        l->setMinimumWidth(200);
        return l;
    }
    QToolButton* botao(const char* nome, const char* texto, const char* dica)
    {
        if (!nome)
            return nullptr;
        auto* b = new QToolButton(painel_);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        return b;
    }
    QToolButton* pesquisa(const char* nome, QWidget* campo)
    {
        return nome ? BotaoPesquisa(painel_, QString::fromLatin1(nome), campo) : nullptr;
    }
    // The choice between the barcode and the typed line, of the screen only.
    db::DBRadioGroup* grupoLayout(const char* nome)
    {
        if (!nome)
            return nullptr;
        auto* r = new db::DBRadioGroup(nullptr, QString(), painel_);
        r->setObjectName(QString::fromLatin1(nome));
        r->setTitle(QStringLiteral("Tipo de Layout"));
        // The order is a rule: tipoLayout and setTipoLayout take index 0 as the barcode and 1 as
        // the typed line, so the two choices cannot be swapped here alone.
        r->setItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")}, {QStringLiteral("B"), QStringLiteral("L")}, 2);
        r->button(0)->setChecked(true);
        return r;
    }
    QTableWidget* grid(const char* nome)
    {
        if (!nome)
            return nullptr;
        auto* t = new QTableWidget(0, 2, painel_);
        t->setObjectName(QString::fromLatin1(nome));
        t->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
        t->horizontalHeader()->setStretchLastSection(true);
        t->setColumnWidth(0, 220);
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setMinimumHeight(110);
        return t;
    }

private:
    db::DataSource& src_;
    QGroupBox* painel_ = nullptr;
    QFormLayout* form_ = nullptr;
};

// Enter in a field, seen before the window's Enter-as-Tab moves the focus on: the shortcut check that
// precedes every key press reaches the focused field first.
class EnterNoCampo : public QObject {
public:
    EnterNoCampo(QLineEdit* campo, std::function<void()> fn) : QObject(campo), fn_(std::move(fn)) { campo->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter)
                fn_();
        }
        // The event is not consumed: the key goes on to the field and the window, which still
        // treat it as usual after fn_ has run.
        return false;
    }

private:
    std::function<void()> fn_;
};

// Connects to clicked, which a user's click raises but setChecked does not, so a layout set by a
// controller does not start the handler again. With contexto as receiver, the connections end when
// it is destroyed.
void aoClicarGrupo(QWidget* grupo, QObject* contexto, const std::function<void()>& fn)
{
    if (!grupo)
        return;
    for (QRadioButton* b : grupo->findChildren<QRadioButton*>())
        QObject::connect(b, &QRadioButton::clicked, contexto, fn);
}

} // namespace

PaginasCodBarEditor::PaginasCodBarEditor(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
    : QObject(&janela), janela_(janela), tela_(janela), linha_(janela)
{
    setObjectName(QStringLiteral("PaginasCodBar"));
    FonteCodBar fonte;
    TF_Titulo_Pagar_Detalhe_Modalidade* j = &janela;
    // Read at each call and not copied now, so a layout changed after this object is made is still
    // seen. The window pointer stays good in these functions because the window is this object's
    // parent.
    fonte.leiautePagfor = [j] { return j->leiaute_pagfor; };
    fonte.dataEmissao = [j] { return j->tituloCampo("DATA_EMISSAO").toDate(); };
    boleto_ = std::make_unique<ControleCodBarBoleto>(tela_, linha_, fonte);
    conta_ = std::make_unique<ControleCodBarConta>(tela_, linha_, fonte);
    for (const PaginaBoletoCodBar& p : PaginasBoletoCodBar())
        ligaBoleto(p);
    for (const PaginaContaCodBar& p : PaginasContaCodBar())
        ligaConta(p);

    janela.rotinas.MontaGridCamposBoleto = [this] { boleto_->MontaGridCamposBoleto(); };
    janela.rotinas.SetaValorCampoBoleto = [this](bool todos) { boleto_->SetaValorCampoBoleto(todos); };
    // The configurator prepares the bills page of the row: it shows the row's barcode.
    janela.rotinas.AlternaCodBarraLinhaDigitavel = [this](const QString& modo) {
        conta_->mostraLinha();
        conta_->AlternaCodBarraLinhaDigitavel(modo);
    };
    // What the barcode pages show is kept, or refused, on every save of the row.
    janela.rotinas.ConfirmaCapturaCodBar = [this] { return boleto_->confirmaCaptura() && conta_->confirmaCaptura(); };
    // Either controller is enough to make a capture pending. The confirmation above needs both,
    // and does not ask the bill's controller once the boleto's has refused.
    janela.rotinas.CapturaCodBarPendente = [this] { return boleto_->capturaPendente() || conta_->capturaPendente(); };
    janela.rotinas.LimpaCapturaCodBar = [this] {
        boleto_->limpaCaptura();
        conta_->limpaCaptura();
    };
    // Another row shown: its text is new to the slicing, its barcode on its bills page.
    auto depois = janela.Q_Titulo_Modalidade.AfterScroll;
    // The handler set before is kept in depois and called last, so it still runs, after both
    // controllers have turned to the new row. Code that sets AfterScroll later has to chain in the
    // same way, or this refresh is lost.
    janela.Q_Titulo_Modalidade.AfterScroll = [this, depois](db::DataSet& d) {
        boleto_->esqueceFatiamento();
        conta_->mostraLinha();
        if (depois)
            depois(d);
    };
}

PaginasCodBarEditor::~PaginasCodBarEditor() = default;

void PaginasCodBarEditor::ligaBoleto(const PaginaBoletoCodBar& pg)
{
    const PaginaBoletoCodBar* p = &pg;   // the tables live as long as the program
    // The boleto's bank, its search and name are the page's own (the look-ups wire them).
    PainelCodBar m(janela_, p->pagina, p->bancoFornecedorFoco);
    if (!m)
        return;
    db::DBRadioGroup* grupo = m.grupoLayout(p->grupoTipoLayout);
    m.inteira(grupo);
    aoClicarGrupo(grupo, this, [this, p] { boleto_->clicaGrupoTipoLayout(*p); });

    QLineEdit* e = m.campo(p->campoCodBar, 380);
    // A boleto's typed line has 47 digits, a bill's sharing the page 48.
    e->setMaxLength(48);
    // Enter reaches enterCampoCodBar first, through the filter; the exit below runs afterwards,
    // when the key finishes the edit or the focus moves on.
    new EnterNoCampo(e, [this, p] { boleto_->enterCampoCodBar(*p); });
    connect(e, &QLineEdit::editingFinished, this, [this, p] { boleto_->saiCampoCodBar(*p); });
    QToolButton* limpa = m.botao(p->botaoLimpa, "Limpa", "Apaga o código de barras");
    connect(limpa, &QAbstractButton::clicked, this, [this, p] { boleto_->limpaCodBar(*p); });
    // The caption follows the layout type chosen.
    m.linha(m.legenda("Código de Barra", e, p->rotuloCodBar), {e, limpa});

    QLineEdit* tipo = m.campo(p->campoTipoCodBar, 60, "ID_TIPO_CODBAR");
    // The supplier bank's exit hands over to this one.
    setOnExit(tipo, [this, p](QObject*) { boleto_->saiTipoCodBar(*p); });
    QToolButton* pesquisa = m.pesquisa(p->botaoPesquisaTipo, tipo);
    pesquisa->setToolTip(QStringLiteral("Pesquisa o tipo de código de barras (F3)"));
    connect(pesquisa, &QAbstractButton::clicked, this, [this, p] { boleto_->pesquisaTipoCodBar(*p); });
    m.linha(m.legenda("Tipo Código de Barras", tipo), {tipo, pesquisa, m.texto(p->rotuloTipoCodBar)});

    QTableWidget* t = m.grid(p->grid);
    m.inteira(t);
    QLineEdit* v = m.campo(p->valorGrid, 240);
    m.linha(m.legenda("Valor do Campo", v), {v});
    // textEdited comes from typing only, so the setText that follows a change of line below is not
    // taken as an edit of the new line's value.
    connect(v, &QLineEdit::textEdited, this, [this](const QString& s) { boleto_->editaValorGrid(s); });
    // On leaving, the table is drawn again from the controller's grid, so it shows the value as
    // kept there and not merely as typed. mostraGrid finds this same table through its object
    // name.
    connect(v, &QLineEdit::editingFinished, this, [this, t] {
        boleto_->saiValorGrid();
        tela_.mostraGrid(qPrintable(t->objectName()), boleto_->grid());
    });
    connect(t, &QTableWidget::currentCellChanged, this, [this, v](int linha) {
        // Row -1 comes when no cell is current, and an equal row when only the column changed;
        // neither is a move.
        if (linha < 0 || linha == boleto_->grid().atual())
            return;
        boleto_->moveLinhaGrid(linha);
        // Read back from the controller after the move, so the edit shows the line it settled on,
        // even if that is not the row asked for.
        if (boleto_->grid().aberto())
            v->setText(boleto_->grid().linhas()[size_t(boleto_->grid().atual())].VALOR_CAMPO);
    });
}

void PaginasCodBarEditor::ligaConta(const PaginaContaCodBar& pg)
{
    const PaginaContaCodBar* p = &pg;
    PainelCodBar m(janela_, p->pagina);
    if (!m)
        return;
    db::DBRadioGroup* grupo = m.grupoLayout(p->grupoTipoLayout);
    m.inteira(grupo);
    aoClicarGrupo(grupo, this, [this, p] { conta_->clicaGrupoTipoLayout(*p); });

    // The barcode and the blocks are the screen's: the row takes them only once they check.
    QLineEdit* e = m.campo(p->campoCodBar, 380);
    // The barcode has 44 digits. The typed line carries the same digits as four blocks of 11, each
    // with a check digit added, which gives the 12 allowed per block below and 48 in all.
    e->setMaxLength(44);
    connect(e, &QLineEdit::editingFinished, this, [this, p] { conta_->saiCampoCodBar(*p); });
    QToolButton* limpaCodBar = nullptr;
    for (const QString& nome : p->botoesLimpaCodBar) {
        limpaCodBar = m.botao(qPrintable(nome), "Limpa", "Apaga o código de barras");
        connect(limpaCodBar, &QAbstractButton::clicked, this, [this, p] { conta_->limpaCodBar(*p); });
    }
    m.linha(m.legenda("Código de Barras", e), {e, limpaCodBar});

    // The four blocks side by side, as the bill prints them.
    std::array<QLineEdit*, 4> blocos{};
    for (int b = 0; b < 4; ++b) {
        blocos[size_t(b)] = m.campo(p->blocos[size_t(b)], 110);
        blocos[size_t(b)]->setMaxLength(12);
        blocos[size_t(b)]->setToolTip(QStringLiteral("Bloco %1").arg(b + 1));
        connect(blocos[size_t(b)], &QLineEdit::editingFinished, this, [this, p, b] { conta_->saiBloco(*p, b); });
    }
    QToolButton* limpaLinha = nullptr;
    for (const QString& nome : p->botoesLimpaLinha) {
        limpaLinha = m.botao(qPrintable(nome), "Limpa", "Apaga a linha digitável");
        connect(limpaLinha, &QAbstractButton::clicked, this, [this, p] { conta_->limpaLinhaDigitavel(*p); });
    }
    m.linha(m.legenda("Linha Digitável", blocos[0]), {blocos[0], blocos[1], blocos[2], blocos[3], limpaLinha});

    // Due date and value are bound to the row's columns, unlike the barcode and the blocks, so no
    // event of theirs is routed to the controller here.
    QLineEdit* vencimento = m.campo(p->vencimento, 90, "DATA_VENCIMENTO_BOLETO");
    m.linha(m.legenda("Vencimento", vencimento), {vencimento});
    QLineEdit* valor = m.campo(p->valor, 120, "VALOR");
    m.linha(m.legenda("Valor", valor), {valor});
}

void instalaPaginasCodBar(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
{
    // A second call finds the first object and adds nothing; without the test the panels would be
    // doubled and AfterScroll chained twice. The window, as parent, deletes the object.
    if (!janela.findChild<PaginasCodBarEditor*>(QString(), Qt::FindDirectChildrenOnly))
        new PaginasCodBarEditor(janela);
}

// ---- the reader

LeitorCodBarEditor::LeitorCodBarEditor(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
    : QObject(&janela), tela_(janela), linha_(janela), leitor_(new serial::LeitorSerial(serial::PadraoLeitorCodBar(), this))
{
    setObjectName(QStringLiteral("LeitorCodBar"));
    leitor_->setObjectName(QStringLiteral("ComPortLeitor"));
    FonteCodBar fonte;
    fonte.leiautePagfor = [&janela] { return janela.leiaute_pagfor; };
    TF_Titulo_Pagar_Detalhe_Modalidade* j = &janela;
    // The function tells the controller whether there is a row to fill: the dataset open and not
    // empty.
    controle_ = std::make_unique<ControleLeitorCodBar>(
        tela_, linha_, *leitor_, [j] { return j->Q_Titulo_Modalidade.Active() && !j->Q_Titulo_Modalidade.IsEmpty(); },
        std::move(fonte));
    janela.rotinas.ConfiguraLeitorCodBar = [this] { controle_->ConfiguraLeitorCodBar(); };
    janela.rotinas.B_LeitorClick = [this, j] {
        // The dialog runs modally and only accepted settings are returned; a cancelled one gives
        // no value. The settings are taken out before the dialog, a local, is destroyed.
        controle_->B_LeitorClick([j](const serial::ConfiguracaoSerial& atual) -> std::optional<serial::ConfiguracaoSerial> {
            serial::DialogoPortaSerial d(atual, j);
            if (d.exec() != QDialog::Accepted)
                return std::nullopt;
            return d.configuracao();
        });
    };
}

LeitorCodBarEditor::~LeitorCodBarEditor() = default;

void instalaLeitorCodBar(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
{
    if (!janela.findChild<LeitorCodBarEditor*>(QString(), Qt::FindDirectChildrenOnly))
        new LeitorCodBarEditor(janela);
}

} // namespace korvo::payables
