/*
 * Adds the barcode controls that a modality page lacks and ties their signals, and some routines
 * of the window, to controllers that receive a screen adapter and a row adapter. While the page
 * object is built, each table entry becomes a set of widgets that are found or created by object
 * name. Later a signal calls a controller with that entry; the screen adapter looks widgets up by
 * name at each call, and the row adapter reads and writes the window's current row. The two
 * installers hang one page object and one reader object on the window, which owns them.
 */
#include "payables/codbar_editor.h"

#include "payables/codbar_modalidade.h"
#include "payables/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/dbwidgets.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/leitor.h"

#include "payables/controles.h"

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

namespace korvo::payables {

// ---- the screen

QWidget* TelaCodBarEditor::controle(const char* nome) const
{
    // A null name stands for a control the page does not have, and the accessors built on this one
    // then do nothing or answer an empty value. Without the test the name would become a null
    // string, which findChild takes as a match for any widget.
    if (!nome)
        return nullptr;
    return janela_.findChild<QWidget*>(QString::fromLatin1(nome));
}

// A line edit or a label answers its text; a missing control and any other kind of widget answer
// an empty string, so a caller cannot tell them from an empty field.
QString TelaCodBarEditor::texto(const char* nome) const
{
    QWidget* w = controle(nome);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

// setText emits neither textEdited nor editingFinished, so a text written here does not run the
// exit handlers that ligaBoleto and ligaConta connect.
void TelaCodBarEditor::setTexto(const char* nome, const QString& texto)
{
    QWidget* w = controle(nome);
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

// Only index 1 means the typed line. A missing control, a group with nothing chosen and any other
// index all give the barcode layout.
TipoLayoutCodBar TelaCodBarEditor::tipoLayout(const char* nome) const
{
    QWidget* w = controle(nome);
    int indice = 0;
    if (auto* g = qobject_cast<db::DBRadioGroup*>(w)) {
        indice = g->ItemIndex();
    } else if (w) {
        // A plain container has no item index, so the position of the checked button among its
        // radio buttons serves as one; the second button checked gives 1, the typed line.
        const QList<QRadioButton*> botoes = w->findChildren<QRadioButton*>();
        for (int i = 0; i < botoes.size(); ++i)
            if (botoes[i]->isChecked())
                indice = i;
    }
    return indice == 1 ? TipoLayoutCodBar::LinhaDigitavel : TipoLayoutCodBar::CodigoBarra;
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
    // Changing the row count or the current cell would emit currentCellChanged, and the handler in
    // ligaBoleto would take this redraw for a move made by the user.
    const QSignalBlocker bloqueio(t);
    t->setRowCount(int(campos.linhas().size()));
    for (int i = 0; i < t->rowCount(); ++i) {
        const auto& l = campos.linhas()[size_t(i)];
        // The table owns its items and deletes the one that setItem replaces, so redrawing the
        // same rows does not pile items up.
        t->setItem(i, 0, new QTableWidgetItem(l.DESCRICAO_CAMPO));
        t->setItem(i, 1, new QTableWidgetItem(l.VALOR_CAMPO));
    }
    if (campos.aberto())
        t->setCurrentCell(campos.atual(), 1);
}

void TelaCodBarEditor::saiBancoFornecedor(const char* nome)
{
    // The signal is raised by hand so that whatever listens for the end of editing runs as if the
    // user had left the field, without any move of the focus.
    if (auto* e = qobject_cast<QLineEdit*>(controle(nome)))
        emit e->editingFinished();
}

// ---- the row

bool LinhaCodBarEditor::editando() const
{
    return janela_.linha().editando();
}

TipoColunaCodBar LinhaCodBarEditor::tipo(const QString& coluna) const
{
    // The adapter needs a row to be built, but the answer comes from the column's layout entry and
    // does not depend on the row's values.
    ModalidadeRow r = janela_.linha();
    return LinhaCodBarModalidade(r).tipo(coluna);
}

QVariant LinhaCodBarEditor::valor(const QString& coluna) const
{
    // With the dataset closed there is no row to read, and the answer is a null value, the same as
    // for an empty column.
    return janela_.Q_Titulo_Modalidade.Active() ? janela_.linha().valor(coluna) : QVariant();
}

// The result must be passed on: AplicaEscritas takes false as a refusal and puts back the columns
// it has already written.
bool LinhaCodBarEditor::escreve(const QString& coluna, const QVariant& valor)
{
    ModalidadeRow r = janela_.linha();
    return r.escreve(coluna, valor);
}

// ---- the pages

namespace {

// The controls of one page the bank page lacks, added to a "Código de Barras" panel of the page.
class MontaPagina {
public:
    MontaPagina(QWidget& janela, const char* pagina) : janela_(janela), pagina_(pagina) {}

    // A control that already has this name is returned as it stands, and the other arguments then
    // count for nothing. A null name ends at the same test with a null result, so the caller's own
    // test skips the wiring. The other factories of this class follow the same pattern.
    QLineEdit* edit(const char* nome, const char* rotulo, int largura, const char* coluna = nullptr, db::DataSource* src = nullptr)
    {
        if (auto* e = achado<QLineEdit>(nome); e || !nome)
            return e;
        QGroupBox* g = painel();
        if (!g)
            return nullptr;
        // With a column the field is bound to the row through the data source; without one its
        // text belongs to the screen, and a controller decides when the row receives it.
        QLineEdit* e = coluna ? new db::DBEdit(src, QString::fromLatin1(coluna), g) : new QLineEdit(g);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFixedWidth(largura);
        linha(g, Rotulo(QString::fromUtf8(rotulo), g, e), e);
        return e;
    }
    QLabel* rotulo(const char* nome, const char* texto = "")
    {
        if (auto* l = achado<QLabel>(nome); l || !nome)
            return l;
        QGroupBox* g = painel();
        if (!g)
            return nullptr;
        auto* l = new QLabel(QString::fromUtf8(texto), g);
        l->setObjectName(QString::fromLatin1(nome));
        linha(g, nullptr, l);
        return l;
    }
    QAbstractButton* botao(const char* nome, const char* texto, const char* dica)
    {
        if (auto* b = achado<QAbstractButton>(nome); b || !nome)
            return b;
        QGroupBox* g = painel();
        if (!g)
            return nullptr;
        auto* b = new QToolButton(g);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        linha(g, nullptr, b);
        return b;
    }
    QWidget* grupoLayout(const char* nome)
    {
        if (auto* w = achado<QWidget>(nome); w || !nome)
            return w;
        QGroupBox* g = painel();
        if (!g)
            return nullptr;
        // The group has no data source and no column, so the choice of layout stays on the screen.
        // The first button is checked below to give a new page a defined state, which tipoLayout
        // reads as the barcode.
        auto* r = new db::DBRadioGroup(nullptr, QString(), g);
        r->setObjectName(QString::fromLatin1(nome));
        r->setTitle(QStringLiteral("Tipo de Layout"));
        r->setItems({QStringLiteral("Código de Barras"), QStringLiteral("Linha Digitável")}, {QStringLiteral("B"), QStringLiteral("L")}, 2);
        r->button(0)->setChecked(true);
        linha(g, nullptr, r);
        return r;
    }
    QTableWidget* grid(const char* nome)
    {
        if (auto* t = achado<QTableWidget>(nome); t || !nome)
            return t;
        QGroupBox* g = painel();
        if (!g)
            return nullptr;
        auto* t = new QTableWidget(0, 2, g);
        t->setObjectName(QString::fromLatin1(nome));
        t->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
        t->horizontalHeader()->setStretchLastSection(true);
        t->setColumnWidth(0, 220);
        t->verticalHeader()->hide();
        // The cells cannot be edited in place; typing goes through the separate value field, whose
        // text is passed to the grid's current row.
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setMinimumHeight(110);
        linha(g, nullptr, t);
        return t;
    }

private:
    template <class W>
    W* achado(const char* nome) const
    {
        // The search covers the whole window and not just this page, so a name used on two pages
        // would give both of them the same control.
        return nome ? janela_.findChild<W*>(QString::fromLatin1(nome)) : nullptr;
    }
    static void linha(QGroupBox* g, QWidget* rotulo, QWidget* w)
    {
        // The cast holds because the boxes passed here come from painel(), which gives its box a
        // form layout.
        auto* f = static_cast<QFormLayout*>(g->layout());
        if (rotulo)
            f->addRow(rotulo, w);
        else
            f->addRow(w);
    }
    // The box is made at the first control that has to be created, so a page that already has its
    // controls gets no empty box. The result is null when the page is not found or has no box
    // layout, and the factories then create nothing.
    QGroupBox* painel()
    {
        if (painel_)
            return painel_;
        QWidget* pagina = achado<QWidget>(pagina_);
        // A scroll area shows its contents in an inner widget, and the layout to extend is the one
        // of that widget.
        if (auto* area = qobject_cast<QScrollArea*>(pagina))
            pagina = area->widget();
        auto* box = pagina ? qobject_cast<QBoxLayout*>(pagina->layout()) : nullptr;
        if (!box)
            return nullptr;
        painel_ = new QGroupBox(QStringLiteral("Código de Barras"), pagina);
        painel_->setObjectName(QString::fromLatin1(pagina_) + QStringLiteral("_CodBar"));
        new QFormLayout(painel_);
        // A spacer at the end keeps the contents pushed together, so the box goes in front of it.
        // With four items and the spacer at index 3, the box is inserted at 3 and the spacer moves
        // to 4.
        int pos = box->count();
        if (pos > 0 && box->itemAt(pos - 1)->spacerItem())
            --pos;
        box->insertWidget(pos, painel_);
        return painel_;
    }

    QWidget& janela_;
    // The pointer is kept and the text is not copied, so the page name must outlive this object.
    const char* pagina_;
    QGroupBox* painel_ = nullptr;
};

// Enter in a field, seen before the window's Enter-as-Tab moves the focus on: the shortcut check that
// precedes every key press reaches the focused field first.
class EnterNoCampo : public QObject {
public:
    // The field is the parent, so the filter is deleted together with the field it watches.
    EnterNoCampo(QLineEdit* campo, std::function<void()> fn) : QObject(campo), fn_(std::move(fn)) { campo->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Return is the key of the main keyboard and Enter the one of the numeric keypad; both
            // count.
            if (k == Qt::Key_Return || k == Qt::Key_Enter)
                fn_();
        }
        // The event is not consumed, so the key press goes on and can still move the focus.
        return false;
    }

private:
    std::function<void()> fn_;
};

// clicked answers the user and not setChecked, so checking a button from code does not start the
// rule. Just the buttons that exist at this call are connected, and the context object ends the
// connections when it is destroyed.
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
    // The sources read the window through this pointer at each call, so the controllers get the
    // values of that moment and not those of the construction.
    TF_Titulo_Pagar_Detalhe_Modalidade* j = &janela;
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
    janela.rotinas.AlternaCodBarraLinhaDigitavel = [this](const QString& modo) { conta_->AlternaCodBarraLinhaDigitavel(modo); };
    // Another row shown: its text is new to the slicing.
    auto depois = janela.Q_Titulo_Modalidade.AfterScroll;
    janela.Q_Titulo_Modalidade.AfterScroll = [this, depois](db::DataSet& d) {
        boleto_->esqueceFatiamento();
        if (depois)
            depois(d);
    };
}

PaginasCodBarEditor::~PaginasCodBarEditor() = default;

void PaginasCodBarEditor::ligaBoleto(const PaginaBoletoCodBar& pg)
{
    const PaginaBoletoCodBar* p = &pg;   // the tables live as long as the program
    MontaPagina m(janela_, p->pagina);
    m.edit(p->bancoFornecedorFoco, "Banco do Fornecedor", 60, "CODIGO_BANCO_FORNECEDOR", &janela_.DS_Titulo_Modalidade);
    if (QLineEdit* e = m.edit(p->campoCodBar, "Código de Barras", 380)) {
        e->setMaxLength(47);
        // Enter runs this rule first. The end of editing that follows, by the key itself or by the
        // loss of focus, then runs the exit rule below, so both can run for one key press.
        new EnterNoCampo(e, [this, p] { boleto_->enterCampoCodBar(*p); });
        connect(e, &QLineEdit::editingFinished, this, [this, p] { boleto_->saiCampoCodBar(*p); });
    }
    if (QAbstractButton* b = m.botao(p->botaoLimpa, "Limpa", "Apaga o código de barras"))
        connect(b, &QAbstractButton::clicked, this, [this, p] { boleto_->limpaCodBar(*p); });
    m.rotulo(p->rotuloCodBar, "Código de Barras");
    aoClicarGrupo(m.grupoLayout(p->grupoTipoLayout), this, [this, p] { boleto_->clicaGrupoTipoLayout(*p); });
    if (QLineEdit* e = m.edit(p->campoTipoCodBar, "Tipo Código de Barras", 60, "ID_TIPO_CODBAR", &janela_.DS_Titulo_Modalidade))
        connect(e, &QLineEdit::editingFinished, this, [this, p] { boleto_->saiTipoCodBar(*p); });
    if (QAbstractButton* b = m.botao(p->botaoPesquisaTipo, "...", "Pesquisa o tipo de código de barras"))
        connect(b, &QAbstractButton::clicked, this, [this, p] { boleto_->pesquisaTipoCodBar(*p); });
    m.rotulo(p->rotuloTipoCodBar);
    QTableWidget* t = m.grid(p->grid);
    QLineEdit* v = m.edit(p->valorGrid, "Valor do Campo", 240);
    if (v) {
        // textEdited comes from typing alone, so the setText made on a change of row does not
        // write the text back into the grid.
        connect(v, &QLineEdit::textEdited, this, [this](const QString& s) { boleto_->editaValorGrid(s); });
        // The exit rule works on the controller's grid, and the table is then redrawn from it. The
        // temporary name made by qPrintable lives until the call ends, which is long enough for
        // the lookup.
        connect(v, &QLineEdit::editingFinished, this, [this, t] {
            boleto_->saiValorGrid();
            tela_.mostraGrid(t ? qPrintable(t->objectName()) : nullptr, boleto_->grid());
        });
    }
    if (t)
        connect(t, &QTableWidget::currentCellChanged, this, [this, v](int linha) {
            // The row is negative when the table loses its current cell, and it equals the current
            // one when the move was just between columns or the controller is already there.
            if (linha < 0 || linha == boleto_->grid().atual())
                return;
            boleto_->moveLinhaGrid(linha);
            // The index is read again from the grid after the move because the grid ignores an
            // index outside its rows.
            if (v && boleto_->grid().aberto())
                v->setText(boleto_->grid().linhas()[size_t(boleto_->grid().atual())].VALOR_CAMPO);
        });
}

void PaginasCodBarEditor::ligaConta(const PaginaContaCodBar& pg)
{
    const PaginaContaCodBar* p = &pg;
    MontaPagina m(janela_, p->pagina);
    aoClicarGrupo(m.grupoLayout(p->grupoTipoLayout), this, [this, p] { conta_->clicaGrupoTipoLayout(*p); });
    // The barcode and the blocks are the screen's: the row takes them only once they check.
    if (QLineEdit* e = m.edit(p->campoCodBar, "Código de Barras", 380)) {
        e->setMaxLength(44);
        connect(e, &QLineEdit::editingFinished, this, [this, p] { conta_->saiCampoCodBar(*p); });
    }
    // A page may have several buttons that clear the same barcode, and each one found or created
    // runs the same rule.
    for (const QString& nome : p->botoesLimpaCodBar)
        if (QAbstractButton* b = m.botao(qPrintable(nome), "Limpa", "Apaga o código de barras"))
            connect(b, &QAbstractButton::clicked, this, [this, p] { conta_->limpaCodBar(*p); });
    static const char* const rotulos[] = {"Bloco 1", "Bloco 2", "Bloco 3", "Bloco 4"};
    // The index is captured by value, so each field passes its own block number, 0 to 3, to the
    // exit rule.
    for (int b = 0; b < 4; ++b)
        if (QLineEdit* e = m.edit(p->blocos[size_t(b)], rotulos[b], 140)) {
            e->setMaxLength(12);
            connect(e, &QLineEdit::editingFinished, this, [this, p, b] { conta_->saiBloco(*p, b); });
        }
    for (const QString& nome : p->botoesLimpaLinha)
        if (QAbstractButton* b = m.botao(qPrintable(nome), "Limpa", "Apaga a linha digitável"))
            connect(b, &QAbstractButton::clicked, this, [this, p] { conta_->limpaLinhaDigitavel(*p); });
    m.edit(p->vencimento, "Vencimento", 90, "DATA_VENCIMENTO_BOLETO", &janela_.DS_Titulo_Modalidade);
    m.edit(p->valor, "Valor", 120, "VALOR", &janela_.DS_Titulo_Modalidade);
}

void instalaPaginasCodBar(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
{
    // The search goes by type, with any name, among the window's own children. A second call finds
    // the first object and does nothing; otherwise the signals would be connected twice and each
    // rule would run twice.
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
    // The predicate is asked at call time and is true when the dataset is open and has a row.
    controle_ = std::make_unique<ControleLeitorCodBar>(
        tela_, linha_, *leitor_, [j] { return j->Q_Titulo_Modalidade.Active() && !j->Q_Titulo_Modalidade.IsEmpty(); },
        std::move(fonte));
    janela.rotinas.ConfiguraLeitorCodBar = [this] { controle_->ConfiguraLeitorCodBar(); };
    janela.rotinas.B_LeitorClick = [this, j] {
        // The dialog starts from the current settings. An empty result tells the controller that
        // the user cancelled; otherwise the settings chosen in the dialog are returned.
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
    // As with the pages, a second call leaves the reader already installed alone.
    if (!janela.findChild<LeitorCodBarEditor*>(QString(), Qt::FindDirectChildrenOnly))
        new LeitorCodBarEditor(janela);
}

} // namespace korvo::payables
