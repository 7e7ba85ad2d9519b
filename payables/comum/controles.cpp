/*
 * Builds and wires the widgets that several windows share, and runs the small data steps around
 * them: reopening detail lists, writing update statements and running searches. Widgets are
 * created under the caller's parent, so Qt frees them with the window. A read-only grid and its
 * footer are made separately but listen to the same data source, which keeps them in step.
 * Refocusing a field goes through one flag that exit handlers must consult. The search dialogs are
 * single shared instances, set up afresh for each search.
 */
#include "payables/comum/controles.h"

#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "platform/text/numfmt.h"
#include "host/module_entry.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace korvo::payables {

namespace {
// True only while VoltaFoco is moving the focus. One flag serves all windows, which works because
// widgets live on a single thread.
bool retomando = false;
}

// With a buddy, an "&" in the text becomes a shortcut key that moves the focus to the field.
QLabel* Rotulo(const QString& texto, QWidget* parent, QWidget* campo)
{
    auto* l = new QLabel(texto, parent);
    if (campo)
        l->setBuddy(campo);
    return l;
}

QPushButton* BotaoLista(QWidget* parent, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setMinimumWidth(90);
    return b;
}

// Any colour other than Menu and FaceBotao ends up white. The system colours are read at the time
// of the call, so a later change of palette needs another call.
void PintaFundo(QWidget* w, Cor c)
{
    QColor cor = Qt::white;
    if (c == Cor::Menu)
        cor = QApplication::palette().color(QPalette::Window);
    else if (c == Cor::FaceBotao)
        cor = QApplication::palette().color(QPalette::Button);
    QPalette pal = w->palette();
    // Base is the role that text fields paint their background with; a widget that does not use
    // it, such as a label, looks unchanged.
    pal.setColor(QPalette::Base, cor);
    w->setPalette(pal);
}

QTableView* GradeLista(QWidget* parent, const QString& nome)
{
    auto* g = new QTableView(parent);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    // The last column takes whatever width is left over, so a width given for it is not kept.
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The menu takes its captions once, when built; a button renamed later keeps its old caption here.
// The buttons must live as long as the menu, which reads their state at each opening.
QMenu* MenuDosBotoes(QWidget* lista, const QString& nome, std::initializer_list<QPushButton*> botoes)
{
    auto* menu = new QMenu(lista);
    menu->setObjectName(nome);
    for (QPushButton* b : botoes) {
        QAction* a = menu->addAction(b->text());
        QObject::connect(a, &QAction::triggered, b, [b] {
            // The button may have been disabled after the menu opened, so its state is tested
            // again at the moment of choice.
            if (b->isEnabled())
                b->click();
        });
        QObject::connect(menu, &QMenu::aboutToShow, a, [a, b] { a->setEnabled(b->isEnabled()); });
    }
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(lista, &QWidget::customContextMenuRequested, menu, [menu, lista](const QPoint& p) {
        auto* v = qobject_cast<QAbstractItemView*>(lista);
        // An item view reports the click in the coordinates of its viewport. Mapping from the view
        // itself would shift the menu by the height of the header.
        menu->exec((v ? v->viewport() : lista)->mapToGlobal(p));
    });
    return menu;
}

// QPlainTextEdit has no length limit of its own, so the text is cut after each change. The cut is
// made at the end: with a limit of 5, typing X at the start of "ABCDE" leaves "XABCD".
void LimitaTexto(QPlainTextEdit* memo, int maximo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximo] {
        const QString t = memo->toPlainText();
        if (t.size() <= maximo)
            return;
        // This fires textChanged again; the nested run finds the text within the limit and
        // returns. It also sends the cursor to the start, hence the move to the end below.
        memo->setPlainText(t.left(maximo));
        QTextCursor c = memo->textCursor();
        c.movePosition(QTextCursor::End);
        memo->setTextCursor(c);
    });
}

db::GridColumn Coluna(const char* campo, const QString& titulo, int largura)
{
    db::GridColumn c;
    c.fieldName = QString::fromLatin1(campo);
    c.title = titulo;
    c.width = largura;
    c.readOnly = true;
    return c;
}

// The model belongs to the view, so the pointer handed back through modelo is good only while the
// grid lives. modelo is written without a test and must not be null.
QTableView* GradeLeitura(QWidget* parent, const QString& nome, db::DataSource* src, std::vector<db::GridColumn> colunas,
                         db::GridModel** modelo)
{
    QTableView* v = GradeLista(parent, nome);
    auto* m = new db::GridModel(src, v);
    m->setColumns(std::move(colunas));
    m->attach(v);
    *modelo = m;
    return v;
}

QHBoxLayout* RodapeGrade(QWidget* parent, const QString& nome, db::DataSource* src, const char* chave,
                         const std::vector<SomaRodape>& somas, const QString& formato)
{
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    // Captures by reference, as it runs only within this call. The refresh further down outlives
    // the call and so captures by value.
    const auto valor = [&](const QString& campo, const QString& titulo) {
        rodape->addWidget(new QLabel(titulo, parent));
        auto* l = new QLabel(parent);
        l->setObjectName(nome + QLatin1Char('_') + campo);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        rodape->addWidget(l);
        return l;
    };
    QLabel* quantidade = valor(QLatin1String(chave), QStringLiteral("Quantidade"));
    std::vector<std::pair<QString, QLabel*>> totais;
    for (const SomaRodape& s : somas)
        totais.emplace_back(QLatin1String(s.campo), valor(QLatin1String(s.campo), s.titulo));
    // The data set is fetched from the source on each run, never kept, so the footer follows a
    // source that is switched to another one.
    const auto atualiza = [src, chave = QString::fromLatin1(chave), quantidade, totais, formato] {
        const db::DataSet* ds = src->dataSet();
        const bool aberto = ds && ds->Active();
        int n = 0;
        if (aberto) {
            const int c = ds->FieldIndex(chave);
            // Adds 1 for each row whose key is not null: three rows with one null key count as 2.
            // A missing key column has a negative index and counts nothing.
            for (int r = 0; r < ds->RecordCount(); ++r)
                n += c >= 0 && !ds->valueAt(r, c).isNull();
        }
        quantidade->setText(aberto ? QString::number(n) : QString());
        for (const auto& [campo, rotulo] : totais)
            rotulo->setText(aberto ? FormatFloat(formato, db::SomaCampo(*ds, campo)) : QString());
    };
    // The parent is the context of all three connections, so they end with the window that owns
    // the labels. The direct call after them fills the footer for a list that is already open.
    QObject::connect(src, &db::DataSource::dataSetChanged, parent, atualiza);
    QObject::connect(src, &db::DataSource::stateChanged, parent, atualiza);
    QObject::connect(src, &db::DataSource::dataChanged, parent, atualiza);
    atualiza();
    return rodape;
}

// The validator refuses non-digits and the maximum length shortens a long paste: with 3 digits,
// "12345" becomes "123" instead of being refused whole. Text set by code is not held back by the
// validator, only by the length.
void SomenteDigitos(QLineEdit* campo, int maxDigitos)
{
    campo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigitos)), campo));
    campo->setMaxLength(maxDigitos);
}

QToolButton* BotaoPesquisa(QWidget* parent, const QString& nome, QWidget* campo, bool f3MesmoDesabilitado)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Pesquisa (F3)"));
    // Clicking the button leaves the focus in the field, so the field's exit does not run before
    // the search.
    b->setFocusPolicy(Qt::NoFocus);
    // With its children: a spin box's focus is on its own line edit.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), campo);
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    // click() does nothing on a disabled button, so the signal is emitted directly to reach the
    // search all the same.
    if (f3MesmoDesabilitado)
        QObject::connect(f3, &QShortcut::activated, b, [b] { emit b->clicked(false); });
    else
        QObject::connect(f3, &QShortcut::activated, b, &QToolButton::click);
    return b;
}

void VoltaFoco(QWidget* campo)
{
    if (!campo || retomando)
        return;
    // setFocus runs the exit of the control losing the focus before it returns, so the flag must
    // be up before the call and down only after it.
    retomando = true;
    campo->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->selectAll();
    retomando = false;
}

bool RetomandoFoco()
{
    return retomando;
}

// With table T, key ID, columns ID and NOME, and INCLUSAO for inserts only, the insert is "INSERT
// INTO T (id, nome, inclusao) VALUES (:ID, :NOME, :INCLUSAO)" and the update "UPDATE T SET id =
// :ID, nome = :NOME WHERE id = :OLD_ID". The key is inserted only if colunas names it, and colunas
// must not be empty. Names go into the text as they are, so pass fixed identifiers, never user
// input.
void GravacaoPorColunas(db::UpdateSQL& u, const QString& tabela, const QString& chave, const QStringList& colunas,
                        const QStringList& soNaInclusao)
{
    QStringList nomes, valores, atribuicoes;
    for (const QString& c : colunas + soNaInclusao) {
        nomes << c.toLower();
        valores << QLatin1Char(':') + c;
    }
    for (const QString& c : colunas)
        atribuicoes << c.toLower() + QStringLiteral(" = :") + c;
    const QString porChave = QStringLiteral(" WHERE ") + chave.toLower() + QStringLiteral(" = :OLD_") + chave;
    u.InsertSQL = QStringList{QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + nomes.join(QStringLiteral(", "))
                              + QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
    u.ModifySQL = QStringList{QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ")
                              + atribuicoes.join(QStringLiteral(", ")) + porChave};
    u.DeleteSQL = QStringList{QStringLiteral("DELETE FROM ") + tabela + porChave};
}

ClausulaIn::ClausulaIn(int chave, const QVariant& valor) : chave_(chave)
{
    InsereClausulaIn(chave, valor);
}

// An exception leaving a destructor would end the program, so a failed removal passes silently.
// Removal goes by key alone, so two live objects should not share one.
ClausulaIn::~ClausulaIn()
{
    try {
        ExcluiClausulaIn(chave_);
    } catch (...) {
    }
}

// A null key still opens the list, with a null parameter; an ordinary equality test on it matches
// no row, which leaves the detail empty.
void ReabreDetalhe(db::DataSet& lista, const QString& parametro, const QVariant& chave)
{
    lista.Close();
    db::Param& p = lista.ParamByName(parametro);
    if (chave.isNull())
        p.Clear();
    else
        p.setValue(chave);
    lista.Open();
}

// Parameters are left as last bound, so the list must have been given its key before, for instance
// by ReabreDetalhe.
void ReleDetalhe(db::DataSet& lista, const QString& campo, const QVariant& valor)
{
    lista.Close();
    lista.Open();
    if (!valor.isNull())
        lista.Locate(campo, valor);
}

// The cast is unchecked: whoever fills the global pointer must store this very type.
TF_PesquisaGlobal& PesquisaGlobal()
{
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = new TF_PesquisaGlobal(Application());
    return *static_cast<TF_PesquisaGlobal*>(F_PesquisaGlobal);
}

// The dialog is shared, so the result column and word search are set on every call, or the
// previous search's settings would apply. The SQL goes in before the values, since each name must
// be a parameter of the new text.
QVariant PesquisaGlobalSql(const QStringList& sql, int resultado, bool palavra,
                           const std::vector<std::pair<QString, QVariant>>& valores)
{
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.Close();
    p.Query.SQL() = sql;
    for (const auto& [nome, valor] : valores)
        p.Query.ParamByName(nome).setValue(valor);
    p.ResultField = resultado;
    p.WordSearch = palavra;
    return p.Open();
}

TF_PesquisaGlobal2& PesquisaGlobal2()
{
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2(Application());
    return *static_cast<TF_PesquisaGlobal2*>(F_PesquisaGlobal2);
}

TF_PesquisaGlobal5& PesquisaGlobal5()
{
    if (!F_PesquisaGlobal5)
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5(Application());
    return *static_cast<TF_PesquisaGlobal5*>(F_PesquisaGlobal5);
}

} // namespace korvo::payables
