/*
 * Lets the user put together a WHERE criterion and an ordering, and turns them into a new SQL text
 * for a browse window's query. The caller sets the base SQL, extra condition, criterion and order,
 * then calls Filtro, which loads the field lists and either shows the dialog or confirms at once.
 * The buttons only append text to the criterion memo, so what is typed by hand and what is clicked
 * end up in the same place. B_OKClick checks that text, tries it on the server with a probe query
 * and only then accepts it. The main query itself is never changed here: Filtro returns a text and
 * the caller applies it.
 */
#include "forms/filtro.h"

#include "forms/filtro_sql.h"
#include "host/dialogs.h"
#include "platform/db/errors.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace korvo {

// Copies a remembered value into a parameter through the setter of its type. Both the probe here
// and the browse window's own queries use it, so they bind values alike.
void atribuiParametro(db::Param& p, const ParametroFiltro& v)
{
    // A parameter that never had a value is left untouched, which isn't the same as one set to
    // null.
    if (!v.bound)
        return;
    switch (v.type) {
    case db::FieldType::String: p.setAsString(v.value.toString()); break;
    case db::FieldType::Integer: p.setAsInteger(v.value.toLongLong()); break;
    case db::FieldType::Float: p.setAsFloat(v.value.toDouble()); break;
    case db::FieldType::Date:
    case db::FieldType::DateTime: p.setAsDateTime(v.value.toDateTime()); break;
    case db::FieldType::Boolean: p.setAsBoolean(v.value.toBool()); break;
    case db::FieldType::Blob: p.setAsBlob(v.value.toByteArray()); break;
    // Types without a setter of their own pass the value through as it is and skip the null step
    // below.
    default: p.setValue(v.value); return;
    }
    // The typed setters turn a null into an ordinary value, such as 0 for Integer or an empty text
    // for String. Clear puts the null back afterwards, so it must come last.
    if (v.value.isNull())
        p.Clear();
}

namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    // These widgets sit outside any layout, so the label has to be fitted to its text by hand.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QListWidget* listBox(QWidget* parent, const QString& name, bool sorted, const QRect& r)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // The lists of available fields are sorted, so a field put back finds its place again. The
    // list of chosen ones must not be: its order is the priority of the sort.
    l->setSortingEnabled(sorted);
    l->setGeometry(r);
    return l;
}

QToolButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& hint, const QRect& r)
{
    // The size in r is only a wish, as a long caption makes the button wider. Callers that place
    // something beside it must read the real width back.
    QToolButton* b = newSpeedButton(parent, name, caption, hint, r.size(), false);
    b->move(r.topLeft());
    return b;
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The size is fixed because the contents of both pages are placed at fixed coordinates.
    setFixedSize(477, 348);
    buildToolBarPanel();
    // The probe holds the user's criterion.
    Query1.setSomenteLeitura(true);

    B_OK = newSpeedButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), QSize(67, 26));
    B_Cancela = newSpeedButton(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), QSize(67, 26));
    ToolBar1->addControl(B_OK);
    ToolBar1->addControl(B_Cancela);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab hands both pages to the tab widget, which then owns them.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Critério de Seleção"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Classificação"));
    PageControl1->setCurrentIndex(0);
    alignClient(PageControl1);

    // Page 1: fields, operators, criterion.
    Label1 = label(TabSheet1, QStringLiteral("Label1"), QStringLiteral("Campos disponíveis"), 8, 6);
    ListFieldWhere = listBox(TabSheet1, QStringLiteral("ListFieldWhere"), true, QRect(8, 22, 150, 250));
    GroupBox1 = new QGroupBox(QStringLiteral("Operadores"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(166, 4, 298, 118);
    // Each row of buttons left to right; a caption wider than the usual button widens its own.
    const int w = 70, h = 22;
    // The next free x of each of the four rows. A button of the usual 70 at x 6 puts its neighbour
    // at 6 + 70 + 2 = 78, and a wider one pushes it further. The rows themselves start at y 18,
    // 42, 66 and 90.
    int proximo[4] = {6, 6, 6, 6};
    // The order of the calls decides the place within a row; the column number passed in has no
    // effect.
    auto op = [&](QToolButton*& b, const char* name, const QString& caption, const QString& hint, int, int row) {
        b = button(GroupBox1, QLatin1String(name), caption, hint, QRect(proximo[row], 18 + row * (h + 2), w, h));
        proximo[row] += b->width() + 2;
    };
    op(SpeedButton3, "SpeedButton3", QStringLiteral("="), QStringLiteral("Igual"), 0, 0);
    op(SpeedButton6, "SpeedButton6", QStringLiteral("<>"), QStringLiteral("Diferente"), 1, 0);
    op(SpeedButton4, "SpeedButton4", QStringLiteral("("), QStringLiteral("Abre Parênteses"), 2, 0);
    op(SpeedButton5, "SpeedButton5", QStringLiteral(")"), QStringLiteral("Fecha Parênteses"), 3, 0);
    op(SpeedButton14, "SpeedButton14", QStringLiteral("<"), QStringLiteral("Menor"), 0, 1);
    op(SpeedButton16, "SpeedButton16", QStringLiteral(">"), QStringLiteral("Maior"), 1, 1);
    op(SpeedButton9, "SpeedButton9", QStringLiteral("E"), QString(), 2, 1);
    op(SpeedButton8, "SpeedButton8", QStringLiteral("OU"), QString(), 3, 1);
    op(SpeedButton13, "SpeedButton13", QStringLiteral("<="), QStringLiteral("Menor ou Igual"), 0, 2);
    op(SpeedButton15, "SpeedButton15", QStringLiteral(">="), QStringLiteral("Maior ou Igual"), 1, 2);
    op(SpeedButton12, "SpeedButton12", QStringLiteral("Período"), QString(), 2, 2);
    op(SpeedButton7, "SpeedButton7", QStringLiteral("Iniciado por"), QString(), 0, 3);
    op(SpeedButton11, "SpeedButton11", QStringLiteral("Contendo"), QString(), 1, 3);
    op(SpeedButton10, "SpeedButton10", QStringLiteral("Finalizado por"), QString(), 2, 3);

    Label2 = label(TabSheet1, QStringLiteral("Label2"), QStringLiteral("Critério"), 166, 126);
    MemoWhere = new QPlainTextEdit(TabSheet1);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    MemoWhere->setGeometry(166, 142, 298, 102);
    SpeedButton1 = button(TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"), QString(), QRect(166, 250, 80, 22));
    SpeedButton2 = button(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"), QString(), QRect(250, 250, 80, 22));

    // Page 2: ordering.
    Label3 = label(TabSheet2, QStringLiteral("Label3"), QStringLiteral("Campos disponíveis"), 8, 6);
    ListFieldOrder = listBox(TabSheet2, QStringLiteral("ListFieldOrder"), true, QRect(8, 22, 180, 250));
    B_adiciona = button(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"), QString(), QRect(194, 90, 86, 24));
    B_Remove = button(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"), QString(), QRect(194, 120, 86, 24));
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), TabSheet2);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    ckDesc->setGeometry(194, 150, 100, 20);
    // The middle column as wide as its widest caption; the chosen list takes what is left.
    const int meio = std::max({B_adiciona->width(), B_Remove->width(), ckDesc->sizeHint().width()});
    B_adiciona->resize(meio, B_adiciona->height());
    B_Remove->resize(meio, B_Remove->height());
    ckDesc->resize(meio, ckDesc->height());
    // With a middle column of 86 the chosen list starts at 194 + 86 + 6 = 286 and is 180 wide.
    // With one of 100 it starts at 300 and shrinks to 166, so its right edge stays at 466.
    const int direita = std::max(286, 194 + meio + 6);
    Label4 = label(TabSheet2, QStringLiteral("Label4"), QStringLiteral("Classificar por"), direita, 6);
    ListFieldOrderSelect = listBox(TabSheet2, QStringLiteral("ListFieldOrderSelect"), false, QRect(direita, 22, 466 - direita, 250));

    bind(B_OK, &QToolButton::clicked, [this] { B_OKClick(); });
    bind(B_Cancela, &QToolButton::clicked, [this] { B_CancelaClick(); });
    bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    bind(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    bind(B_adiciona, &QToolButton::clicked, [this] { B_adicionaClick(); });
    bind(B_Remove, &QToolButton::clicked, [this] { B_RemoveClick(); });
    bind(ListFieldOrder, &QListWidget::itemDoubleClicked, [this] { ListFieldOrderDblClick(); });
    bind(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, [this] { ListFieldOrderSelectDblClick(); });
    bind(ListFieldWhere, &QListWidget::itemDoubleClicked, [this] { ListFieldWhereDblClick(); });

    // The first text is the title of the input box, the second the operator that goes into the
    // SQL.
    operadorComparacao(SpeedButton3, QStringLiteral("Valor igual a"), QStringLiteral("="));
    operadorComparacao(SpeedButton6, QStringLiteral("Diferente de"), QStringLiteral("<>"));
    operadorComparacao(SpeedButton14, QStringLiteral("Menor que"), QStringLiteral("<"));
    operadorComparacao(SpeedButton16, QStringLiteral("Maior que"), QStringLiteral(">"));
    operadorComparacao(SpeedButton13, QStringLiteral("Menor ou igual a"), QStringLiteral("<="));
    operadorComparacao(SpeedButton15, QStringLiteral("Maior ou igual a"), QStringLiteral(">="));
    // The number says where the wildcard goes: 1 after the value, 2 on both sides, 3 before it.
    operadorLike(SpeedButton7, 1);
    operadorLike(SpeedButton11, 2);
    operadorLike(SpeedButton10, 3);
    bind(SpeedButton12, &QToolButton::clicked, [this] { periodo(); });
    // The pieces are joined with nothing between them, so each brings its own blanks.
    bind(SpeedButton9, &QToolButton::clicked, [this] { acrescenta(QStringLiteral(" AND ")); });
    bind(SpeedButton8, &QToolButton::clicked, [this] { acrescenta(QStringLiteral(" OR ")); });
    bind(SpeedButton4, &QToolButton::clicked, [this] { acrescenta(QStringLiteral(" ( ")); });
    bind(SpeedButton5, &QToolButton::clicked, [this] { acrescenta(QStringLiteral(" ) ")); });
}

void TF_FiltroGlobal::operadorComparacao(QToolButton* b, const QString& titulo, const QString& operador)
{
    // The lambda keeps copies of both texts, because the ones passed in are gone by the time of a
    // click. Expressao may abort, and then acrescenta isn't reached and the criterion stays as it
    // was.
    bind(b, &QToolButton::clicked, [this, titulo, operador] { acrescenta(Expressao(titulo, operador)); });
}

void TF_FiltroGlobal::operadorLike(QToolButton* b, int opcao)
{
    bind(b, &QToolButton::clicked, [this, opcao] { acrescenta(ExpressaoLike(opcao)); });
}

QString TF_FiltroGlobal::criterio() const
{
    return MemoWhere->toPlainText();
}

void TF_FiltroGlobal::setCriterio(const QString& texto)
{
    MemoWhere->setPlainText(texto);
}

void TF_FiltroGlobal::acrescenta(const QString& texto)
{
    // An empty text means the user gave up in an input box. Anything else goes to the end of the
    // memo, wherever the cursor stands.
    if (!texto.isEmpty())
        MemoWhere->setPlainText(MemoWhere->toPlainText() + texto);
}

QString TF_FiltroGlobal::ordemEscolhida() const
{
    // The entries are taken from top to bottom, so the first is the main sort key. An entry may
    // carry " desc" after its field name.
    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        itens << ListFieldOrderSelect->item(i)->text();
    return filtro::commaText(itens);
}

void TF_FiltroGlobal::setOrdemEscolhida(const QString& commaList)
{
    // Call this before Filtro, which reads the list to keep chosen fields out of the available
    // ones.
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(filtro::fromCommaText(commaList));
}

QString TF_FiltroGlobal::campoSelecionado() const
{
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    // In Qt an item can be current without being selected, so both are checked. An empty result
    // means that no field is chosen.
    return item && item->isSelected() ? item->text() : QString();
}

// Turns typed text into an SQL literal that suits the field's type. The types come from Filtro,
// and a field not found there counts as text.
QString TF_FiltroGlobal::formataValor(const QString& campo, const QString& valor) const
{
    switch (filtro::classeDe(tipos_.value(campo, db::FieldType::String))) {
    case filtro::ClasseCampo::Data:
        if (auto d = filtro::literalData(valor))
            return *d;
        dialogs().error(QStringLiteral("Data Inválida!\nEstilo válido : DD/MM/AAAA"));
        // Abort ends the whole click after the message, so no half-built condition reaches the
        // memo.
        throw Abort();
    case filtro::ClasseCampo::Numero:
        if (auto n = filtro::literalNumero(valor))
            return *n;
        dialogs().error(QStringLiteral("Número Inválido!\nEstilo válido : 1234,56"));
        throw Abort();
    case filtro::ClasseCampo::Texto:
        break;
    }
    return filtro::literalTexto(valor);
}

// Builds one comparison, with a leading blank so that it can follow earlier text. It returns
// nothing when no field is chosen or the input is cancelled or left empty, and acrescenta then
// adds nothing.
QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    const QString campo = campoSelecionado();
    if (campo.isEmpty()) {
        dialogs().error(QStringLiteral("Selecione um campo disponível!"));
        return {};
    }
    const auto valor = dialogs().input(titulo, titulo, QString());
    if (!valor || valor->isEmpty())
        return {};
    return QStringLiteral(" ") + filtro::nomeCampo(campo) + QStringLiteral(" ") + operador.trimmed()
           + QStringLiteral(" ") + formataValor(campo, *valor);
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString campo = campoSelecionado();
    // Unlike Expressao, a missing field is raised as an error here instead of being shown
    // directly.
    if (campo.isEmpty())
        throw Error(QStringLiteral("Nenhum campo foi selecionado !"));
    static const char* const titulos[] = {"Iniciado por", "Contendo", "Finalizado por"};
    // The clamp keeps the index within the three titles: options 1 to 3 become 0 to 2, and one
    // outside that range takes the nearest title.
    const QString titulo = QString::fromUtf8(titulos[std::clamp(opcao, 1, 3) - 1]);
    const auto lido = dialogs().input(titulo, titulo, QString());
    if (!lido || lido->isEmpty())
        return {};
    // Blanks around the value would become part of the pattern and spoil the match, so they go
    // first.
    const QString valor = lido->trimmed();
    QString padrao;
    // For the value ana the patterns are ana%, %ana% and %ana.
    switch (opcao) {
    case 1: padrao = valor + QLatin1Char('%'); break;
    case 2: padrao = QLatin1Char('%') + valor + QLatin1Char('%'); break;
    default: padrao = QLatin1Char('%') + valor; break;
    }
    // A number reads as its text here, as the comparison of the other servers did implicitly.
    QString nome = filtro::nomeCampo(campo);
    if (filtro::classeDe(tipos_.value(campo, db::FieldType::String)) == filtro::ClasseCampo::Numero)
        nome = QStringLiteral("CAST(%1 AS VARCHAR)").arg(nome);
    return QStringLiteral(" ") + nome + QStringLiteral(" like ") + filtro::literalTexto(padrao);
}

// Asks for both ends before adding anything, so cancelling either one leaves the criterion as it
// was.
void TF_FiltroGlobal::periodo()
{
    const QString campo = campoSelecionado();
    if (campo.isEmpty()) {
        dialogs().error(QStringLiteral("Selecione um campo disponível!"));
        return;
    }
    const auto inicial = dialogs().input(QStringLiteral("Valor Inicial"), QStringLiteral("Valor Inicial"), QString());
    if (!inicial || inicial->isEmpty())
        return;
    // Converted before the second question, so a wrong first value is reported at once and the
    // user isn't asked for the other.
    const QString de = formataValor(campo, *inicial);
    const auto final_ = dialogs().input(QStringLiteral("Valor Final"), QStringLiteral("Valor Final"), QString());
    if (!final_ || final_->isEmpty())
        return;
    const QString ate = formataValor(campo, *final_);
    // BETWEEN takes in both ends: a period from 1 to 10 also finds 1 and 10.
    acrescenta(QStringLiteral(" ") + filtro::nomeCampo(campo) + QStringLiteral(" BETWEEN ") + de
               + QStringLiteral(" AND ") + ate);
}

void TF_FiltroGlobal::SpeedButton1Click()
{
    // Empties only the memo. StrWhere is kept, so Restaurar can still bring back the criterion the
    // dialog opened with.
    MemoWhere->clear();
}

void TF_FiltroGlobal::SpeedButton2Click()
{
    MemoWhere->setPlainText(StrWhere);
}

void TF_FiltroGlobal::B_adicionaClick()
{
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item || !item->isSelected())
        return;
    // The name is copied first because the next line destroys the item.
    const QString campo = item->text();
    // takeItem removes the item from the list and hands its ownership over, hence the delete.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    // Qt would otherwise move on to a neighbour, and a second click would add a field nobody
    // picked.
    ListFieldOrder->setCurrentItem(nullptr);
    // The direction is kept as part of the text: NOME with the box ticked becomes "NOME desc".
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? campo + QStringLiteral(" desc") : campo);
}

void TF_FiltroGlobal::B_RemoveClick()
{
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected())
        return;
    // Takes the field name without its direction, so "NOME desc" returns to the available list as
    // NOME and can be added again either way.
    const QString campo = filtro::itemOrdem(item->text()).campo;
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrderSelect->setCurrentItem(nullptr);
    ListFieldOrder->addItem(campo);
}

void TF_FiltroGlobal::B_CancelaClick()
{
    // Filtro answers any result but mrOk with the query's current text, which the caller sees as
    // no change.
    setModalResult(mrCancel);
}

QString TF_FiltroGlobal::Filtro(db::DataSet& MainTable, bool Oculto)
{
    MTable = &MainTable;
    db::Query& q = MainTable.query();
    // The values are copied now because the caller is about to replace the text they belong to.
    // They serve the probe first and, after Filtro returns, the caller's new query.
    ParametersValues.clear();
    for (const db::Param& p : q.Params())
        ParametersValues.push_back({p.value(), p.Name(), p.type(), p.bound()});
    ParametersCount = int(ParametersValues.size());

    // The lists, types and column names are rebuilt on every call, so they fit the fields of this
    // dataset and none are left from an earlier one.
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    tipos_.clear();
    colunas_.clear();
    // Fields already chosen for the ordering aren't offered a second time. Names are compared
    // without regard to case, and the direction is left out of the comparison.
    QStringList escolhidos;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        escolhidos << filtro::itemOrdem(ListFieldOrderSelect->item(i)->text()).campo;
    for (int i = 0; i < MainTable.FieldCount(); ++i) {
        const db::DataField& f = MainTable.FieldAt(i);
        tipos_.insert(f.FieldName(), f.DataType());
        colunas_ << f.FieldName();
        ListFieldWhere->addItem(f.FieldName());
        if (!escolhidos.contains(f.FieldName(), Qt::CaseInsensitive))
            ListFieldOrder->addItem(f.FieldName());
    }
    // What Restaurar goes back to: the criterion as it was when the dialog opened, before any
    // edit.
    StrWhere = MemoWhere->toPlainText();

    if (Oculto) {
        // Runs the same checks as the OK button without showing the window. A refusal leaves by
        // Abort, so the return below is reached only with a text the server has accepted.
        B_OKClick();
        return ResultCommand;
    }
    if (ShowModal() == mrOk)
        return ResultCommand;
    // Returns the current text and not ResultCommand, which may still hold a criterion that was
    // refused before the user cancelled.
    return q.text();
}

void TF_FiltroGlobal::B_OKClick()
{
    const QString texto = MemoWhere->toPlainText();
    // Shows the reason and always throws, so nothing after a call to it runs and no return is
    // needed there.
    const auto recusa = [&texto](const QString& motivo) {
        dialogs().error(filtro::mensagemCriterioRecusado(texto, motivo));
        throw Abort();
    };
    // The criterion must stay inside its parentheses before the server ever sees it.
    const QString motivo = filtro::verificaCriterio(texto);
    if (!motivo.isEmpty())
        recusa(motivo);

    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        itens << ListFieldOrderSelect->item(i)->text();
    // The extra condition joins only after the check, so the user's text is judged by itself.
    const QString criterio = filtro::montaCriterio(texto, CONDICAO_EXTRA);
    const QString ordem = filtro::montaOrdem(itens);
    // Probe and result come from the same parts and differ only in the last flag, so a fault in
    // the criterion or in the ordering shows up in the probe. The probe carries a false condition,
    // which lets the server examine the statement without delivering the list.
    const QString sonda = filtro::montaSQL(SQL_MAINTABLE, colunas_, criterio, ordem, true);
    ResultCommand = filtro::montaSQL(SQL_MAINTABLE, colunas_, criterio, ordem, false);

    Query1.Close();
    Query1.setSQL(sonda);
    try {
        // The base SQL may have parameters of its own, and the probe needs the same values as the
        // main query to be a fair trial.
        for (const ParametroFiltro& p : ParametersValues)
            if (db::Param* alvo = Query1.FindParam(p.name))
                atribuiParametro(*alvo, p);
        Query1.Open();
        // Opening was the whole test; the result isn't read.
        Query1.Close();
    } catch (const Abort&) {
        // An Abort goes on as it is, without a second message.
        throw;
    } catch (const DbError& e) {
        // Closes the probe so that the next attempt starts afresh. The dialog gets no result here
        // and can stay open for the user to correct the text.
        Query1.Close();
        dialogs().error(filtro::mensagemFalhaCriterio(texto, e));
        throw Abort();
    } catch (const Error& e) {
        Query1.Close();
        // Errors that don't come from the database take the same path as a criterion refused by
        // the check.
        recusa(e.message());
    }
    // Reached only after the probe opened. This is what makes ShowModal return mrOk and Filtro
    // hand out ResultCommand; the hidden run doesn't look at it.
    setModalResult(mrOk);
}

} // namespace korvo
