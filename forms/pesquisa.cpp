#include "forms/pesquisa.h"

#include "host/dialogs.h"
#include "platform/db/errors.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo {

namespace {
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
const QString kParam = QStringLiteral("ValorPesquisa");

// The hourglass for the life of a search; back to the default on any way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

int lastLineWith(const QStringList& lines, const QString& marker)
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i;
    return -1;
}

bool likeOperator(const QString& op)
{
    return op == QLatin1String("Contendo") || op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado");
}

bool textType(db::FieldType t)
{
    return t == db::FieldType::String || t == db::FieldType::Unknown;
}

bool comparableType(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::Float || t == db::FieldType::Date
           || t == db::FieldType::DateTime;
}

// The column as the grid writes it, for LIKE and the case functions.
QString asText(const QString& q, db::FieldType t)
{
    switch (t) {
    case db::FieldType::Date:
        return QStringLiteral("to_char(%1, 'dd/mm/yyyy')").arg(q);
    case db::FieldType::DateTime:
        // A midnight time is not shown, so it is not searched either.
        return QStringLiteral("(to_char(%1, 'dd/mm/yyyy') || CASE WHEN CAST(%1 AS time) <> time '00:00' "
                              "THEN to_char(%1, ' hh24:mi:ss') ELSE '' END)")
            .arg(q);
    default:
        return textType(t) ? q : QStringLiteral("CAST(%1 AS text)").arg(q);
    }
}

// The typed word as a value of the column's own type, for the comparisons.
void bindTyped(db::Param& p, const QString& word, const ColumnSearch::Column& c)
{
    if (word.isEmpty()) {
        p.Clear();
        return;
    }
    bool ok = false;
    switch (c.type) {
    case db::FieldType::Integer: {
        const qlonglong v = word.toLongLong(&ok);
        if (ok)
            p.setAsInteger(v);
        break;
    }
    case db::FieldType::Float: {
        QString t = word;
        if (t.contains(QLatin1Char(',')))
            t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = t.toDouble(&ok);
        if (ok)
            p.setAsFloat(v);
        break;
    }
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        for (const char* f : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"}) {
            const QDateTime d = QDateTime::fromString(word, QString::fromLatin1(f));
            if (d.isValid()) {
                p.setAsDateTime(d);
                ok = true;
                break;
            }
        }
        break;
    }
    default:
        p.setAsString(word);
        ok = true;
        break;
    }
    if (!ok)
        throw Error(QStringLiteral("\"%1\" não é um valor válido para o campo %2.").arg(word, c.name));
}

QFrame* newPanel(QWidget* parent, const QString& name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

QRadioButton* newRadio(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {})
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setToolTip(hint);
    return r;
}
} // namespace

QString escapeLike(const QString& word)
{
    QString out;
    out.reserve(word.size());
    for (QChar ch : word) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

Predicate Predicado(const QString& operador, const QString& valor)
{
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE"), QLatin1Char('%') + escapeLike(v) + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE"), escapeLike(v) + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE"), QLatin1Char('%') + escapeLike(v)};
    static const QStringList comparisons = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                            QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    if (!comparisons.contains(operador))
        throw Error(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
    return {operador, v};
}

QStringList operadoresPesquisa2()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

QStringList operadoresPesquisa5()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// ---- ColumnSearch

QString ColumnSearch::quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void ColumnSearch::wrap(db::DataSet& query, const QString& callerSql, const QString& head, const QString& order)
{
    // The server names unquoted columns in lower case and the grid shows them in upper case; the
    // outer select renames every column to the name shown, so that the name picked from the
    // dialog's list is the name the predicate and the sort can quote.
    columns_.clear();
    {
        db::Query probe(query.database());
        probe.setSomenteLeitura(true);
        probe.SQL() << QStringLiteral("SELECT * FROM (") << callerSql << QStringLiteral(") T") << QStringLiteral("LIMIT 0");
        probe.Open();
        for (int i = 0; i < probe.FieldCount(); ++i)
            columns_.push_back({probe.FieldName(i), probe.fieldType(i)});
        probe.Close();
    }
    QStringList aliases;
    for (const Column& c : columns_)
        aliases << quoted(c.name);
    query.Close();
    QStringList& sql = query.SQL();
    sql.clear();
    sql << head << callerSql << QStringLiteral(") T (") + aliases.join(QStringLiteral(", ")) + QStringLiteral(")")
        << kWhereMarker << kOrderMarker;
    if (!order.isEmpty())
        sql << order;
}

const ColumnSearch::Column* ColumnSearch::column(const QString& name) const
{
    for (const Column& c : columns_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList ColumnSearch::names() const
{
    QStringList out;
    for (const Column& c : columns_)
        out << c.name;
    return out;
}

void ColumnSearch::splice(db::DataSet& query, const QString& columnName, const QString& operador,
                          CaseOption caseOption, const QString& word, const QStringList& extraLines) const
{
    const Column* c = column(columnName);
    if (!c)
        throw Error(QStringLiteral("Campo de pesquisa inválido: %1").arg(columnName));
    const Predicate p = Predicado(operador, word);
    const bool like = likeOperator(operador);
    // Comparisons on numbers and dates compare the values themselves; everything else is text.
    const bool typed = !like && comparableType(c->type);
    QString expr = quoted(c->name);
    QString value = p.value;
    if (!typed) {
        expr = asText(expr, c->type);
        if (caseOption == CaseOption::Maiuscula) {
            expr = QStringLiteral("Upper(%1)").arg(expr);
            value = value.toUpper();
        } else if (caseOption == CaseOption::Minuscula) {
            expr = QStringLiteral("Lower(%1)").arg(expr);
            value = value.toLower();
        }
    }

    // A value the column cannot take is refused before the query is touched: the last result stays.
    db::Param bound(kParam);
    if (typed)
        bindTyped(bound, value, *c);
    else
        bound.setAsString(value);

    QStringList& sql = query.SQL();
    const int where = lastLineWith(sql, kWhereMarker);
    const int order = lastLineWith(sql, kOrderMarker);
    if (where < 0 || order < where)
        throw Error(QStringLiteral("SQL de pesquisa sem as marcas de cláusula"));
    query.Close();
    sql.erase(sql.begin() + where, sql.begin() + order);
    QStringList lines{kWhereMarker, QStringLiteral("WHERE %1 %2 :%3").arg(expr, p.sqlOperator, kParam)};
    lines << extraLines;
    for (int i = 0; i < lines.size(); ++i)
        sql.insert(where + i, lines[i]);
    query.ParamByName(kParam) = bound;
}

void ColumnSearch::sortBy(db::DataSet& query, const QString& columnName) const
{
    const Column* c = column(columnName);
    if (!c)
        throw Error(QStringLiteral("Campo de ordenação inválido: %1").arg(columnName));
    query.Close();
    QStringList& sql = query.SQL();
    const int order = lastLineWith(sql, kOrderMarker);
    if (order >= 0)
        sql.erase(sql.begin() + order, sql.end());
    sql << kOrderMarker << QStringLiteral("ORDER BY ") + quoted(c->name);
}

// ---- TF_PesquisaCore

TF_PesquisaCore::TF_PesquisaCore(QSize client, QWidget* parent) : FormBase(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(client);
    buildToolBarPanel();
    // A search only shows: whatever its SQL holds, it may only read.
    Query.query().setSomenteLeitura(true);

    B_OK = newSpeedButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, QSize(65, 26));
    B_Cancela = newSpeedButton(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {}, QSize(65, 26));
    ToolBar1->addControl(B_OK);
    ToolBar1->addControl(B_Cancela);

    auto* client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));
    auto* box = new QVBoxLayout(client_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    Panel1 = newPanel(client_, QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    DataSource1 = new db::DataSource(&Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->AutoEdit = false;
    DBGrid1 = new QTableView(client_);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setMinimumWidth(12);   // and as wide as the largest row number
    GridModel1 = new db::GridModel(DataSource1, this);
    GridModel1->attach(DBGrid1);
    GridModel1->onTitleClick = [this](const db::GridColumn& c) { runHandler([&] { titleClick(c); }); };
    box->addWidget(Panel1);
    box->addWidget(DBGrid1, 1);
    alignClient(client_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = addGridItem(QStringLiteral("OK1"), QStringLiteral("OK"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = addMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(pos)); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    bind(B_OK, &QToolButton::clicked, [this] { B_OKClick(); });
    bind(B_Cancela, &QToolButton::clicked, [this] { B_CancelaClick(); });
    bind(Pesquisar1, &QAction::triggered, [this] { if (Pesquisar1->isEnabled()) Search(); });
    bind(OK1, &QAction::triggered, [this] { B_OKClick(); });
    bind(Cancela1, &QAction::triggered, [this] { B_CancelaClick(); });
    bind(DBGrid1, &QAbstractItemView::doubleClicked, [this] { gridDoubleClick(); });
    bind(Word_Search, &QLineEdit::returnPressed, [this] { wordEnter(); });
}

TF_PesquisaCore::~TF_PesquisaCore()
{
    // The grid and the source go before the dataset they watch.
    delete GridModel1;
    delete DataSource1;
}

QAction* TF_PesquisaCore::addGridItem(const QString& name, const QString& caption, const QList<QKeySequence>& keys)
{
    QAction* a = PopupMenu1->addAction(caption);
    a->setObjectName(name);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WidgetShortcut);
    DBGrid1->addAction(a);
    return a;
}

void TF_PesquisaCore::B_OKClick()
{
    setModalResult(mrOk);
}

void TF_PesquisaCore::B_CancelaClick()
{
    setModalResult(mrCancel);
}

void TF_PesquisaCore::wordEnter()
{
    if (!Panel1->isVisible() || !Pesquisar1->isEnabled())
        return;
    Search();
    if (isModalRunning() && ModalResult() == mrNone)
        DBGrid1->setFocus();
}

QVariant TF_PesquisaCore::columnValue(int column) const
{
    if (!Query.Active() || Query.IsEmpty() || column < 1 || column > Query.FieldCount())
        return {};
    return Query.FieldAt(column - 1).Value();
}

void TF_PesquisaCore::reopen()
{
    Query.Close();
    Query.Open();
    afterOpen();
}

void TF_PesquisaCore::reopenOrRestore(const std::function<void()>& muda)
{
    const bool aberta = Query.Active();
    const QStringList sql = Query.SQL();
    const std::vector<db::Param> params = Query.query().Params();
    try {
        muda();
        reopen();
    } catch (...) {
        Query.Close();
        Query.SQL() = sql;
        for (const db::Param& p : params)
            if (db::Param* alvo = Query.query().FindParam(p.Name()))
                *alvo = p;
        if (aberta) {
            try {
                reopen();
            } catch (...) {
                // The rows that were shown cannot be had again: the first failure is the one to tell.
            }
        }
        throw;
    }
}

// ---- TF_PesquisaGlobal

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TF_PesquisaCore(QSize(426, 336), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 4, 4, 4);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = newRadio(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                            QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = newRadio(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                            QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = newRadio(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                            QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    B_Pesquisa = newSpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), {}, QSize(75, 24));
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(Word_Search);
    row->addLayout(left, 1);
    auto* radios = new QVBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    radios->addWidget(RadioButton3);
    row->addLayout(radios);
    row->addWidget(B_Pesquisa);

    Pesquisar2 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Pesquisar2->setObjectName(QStringLiteral("Pesquisar2"));
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->exec(Panel1->mapToGlobal(pos)); });
    bind(Pesquisar2, &QAction::triggered, [this] { wordEnter(); });
    bind(B_Pesquisa, &QToolButton::clicked, [this] { Search(); });
    move(screen()->availableGeometry().center() - rect().center());
}

QString TF_PesquisaGlobal::wordPattern() const
{
    const QString word = escapeLike(Word_Search->text().toUpper().trimmed());
    if (RadioButton2->isChecked())
        return word + QLatin1Char('%');
    if (RadioButton3->isChecked())
        return QLatin1Char('%') + word;
    return QLatin1Char('%') + word + QLatin1Char('%');
}

void TF_PesquisaGlobal::bindWord()
{
    Query.ParamByName(QStringLiteral("WordSearch")).setAsString(wordPattern());
}

QVariant TF_PesquisaGlobal::Open()
{
    // The caller's SQL is opened here, so that its failure reaches the caller.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch)
        bindWord();
    reopen();
    QueryCloser closer{Query};
    if (ShowModal() != mrOk)
        return {};
    const QVariant result = columnValue(ResultField);
    Results.clear();
    for (int i = 0; i < Query.FieldCount(); ++i)
        Results.push_back(Query.IsEmpty() ? QVariant() : Query.FieldAt(i).Value());
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > int(Results.size()))
        return {};
    return Results[size_t(index - 1)];
}

void TF_PesquisaGlobal::FormShow()
{
    if (WordSearch)
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal::Search()
{
    if (!WordSearch)
        return;
    WaitCursor wait;
    reopenOrRestore([this] { bindWord(); });
}

void TF_PesquisaGlobal::titleClick(const db::GridColumn& column)
{
    OrdenaGridPorColuna(column.fieldName);
}

void TF_PesquisaGlobal::OrdenaGridPorColuna(const QString& fieldName)
{
    WaitCursor wait;
    const QString current = Query.query().text();
    // The caller's SQL stands whole inside an outer select, so that its own where, order by,
    // subqueries and window clauses are never cut apart; a new caller's SQL starts afresh.
    if (current != sortedSql_)
        callerSql_ = current;
    QStringList aliases;
    QString name;
    for (int i = 0; i < Query.FieldCount(); ++i) {
        const QString n = Query.FieldAt(i).FieldName();
        aliases << ColumnSearch::quoted(n);
        if (n.compare(fieldName, Qt::CaseInsensitive) == 0)
            name = n;
    }
    if (name.isEmpty())
        return;
    const QString q = ColumnSearch::quoted(name);
    const bool descending =
        current.contains(QStringLiteral(" order by ") + q + QStringLiteral(" ASC /* ORDER ASC */"));
    const QString sorted = QStringLiteral("SELECT * FROM (\n") + callerSql_ + QStringLiteral("\n) T (")
                           + aliases.join(QStringLiteral(", ")) + QStringLiteral(")\n") + kOrderMarker
                           + QStringLiteral("\n order by ") + q
                           + (descending ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));
    try {
        Query.Close();
        Query.query().setSQL(sorted);
        Query.Open();
        sortedSql_ = sorted;
        afterOpen();
    } catch (...) {
        // The server's reason (the time bound, a name it cannot sort by) follows the window's own words.
        QString mensagem = QStringLiteral("Erro no filtro!");
        try {
            throw;
        } catch (const DbError& e) {
            mensagem += QLatin1Char('\n') + e.message();
        } catch (...) {
        }
        dialogs().error(mensagem);
        Query.Close();
        Query.query().setSQL(current);
        Query.Open();
        throw Abort();
    }
}

// ---- TF_PesquisaColumns

TF_PesquisaColumns::TF_PesquisaColumns(QSize client, const QStringList& operators, QWidget* parent)
    : TF_PesquisaCore(client, parent)
{
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 4, 4, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(120);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    radioPanel_ = new QFrame(Panel1);
    radioPanel_->setObjectName(QStringLiteral("Panel3"));
    auto* radios = new QVBoxLayout(radioPanel_);
    radios->setContentsMargins(0, 0, 0, 0);
    radios->setSpacing(0);
    RadioMaiuscula = newRadio(radioPanel_, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = newRadio(radioPanel_, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = newRadio(radioPanel_, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    row->addWidget(Word_Search, 1);
    row->addWidget(radioPanel_);

    Localizar1 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    bind(Localizar1, &QAction::triggered, [this] { wordEnter(); });
    setPopupMenu(PopupMenu1);
}

CaseOption TF_PesquisaColumns::caseOption() const
{
    if (RadioMinuscula->isChecked())
        return CaseOption::Minuscula;
    if (RadioIdentico->isChecked())
        return CaseOption::Identico;
    return CaseOption::Maiuscula;
}

QVariant TF_PesquisaColumns::openWith(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const QString& orderLine)
{
    Query.Close();
    search_.wrap(Query, SQL, QStringLiteral("SELECT * FROM ("), orderLine);
    reopen();
    wordMode_ = Style == pgWordSearch;
    if (searchButton_)
        searchButton_->setVisible(wordMode_);
    Panel1->setVisible(wordMode_);
    Pesquisar1->setEnabled(wordMode_);
    ComboBox1->clear();
    if (wordMode_) {
        for (const QString& n : search_.names())
            if (offered(n))
                ComboBox1->addItem(n);
        ComboBox1->setCurrentIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1 < ComboBox2->count() ? DefaultOperator - 1 : -1);
    }
    Word_Search->clear();
    QueryCloser closer{Query};
    if (ShowModal() != mrOk)
        return {};
    return columnValue(ResultField);
}

void TF_PesquisaColumns::Search()
{
    if (!wordMode_ || ComboBox1->currentIndex() < 0 || ComboBox2->currentIndex() < 0)
        return;
    WaitCursor wait;
    reopenOrRestore([this] {
        search_.splice(Query, ComboBox1->currentText(), ComboBox2->currentText(), caseOption(), Word_Search->text());
    });
    afterSearch();
}

void TF_PesquisaColumns::afterSearch()
{
    if (!Query.IsEmpty())
        Query.First();
}

void TF_PesquisaColumns::titleClick(const db::GridColumn& column)
{
    WaitCursor wait;
    reopenOrRestore([&] { search_.sortBy(Query, column.fieldName); });
}

// ---- TF_PesquisaGlobal2

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_PesquisaColumns(QSize(705, 440), operadoresPesquisa2(), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setKeyPreview(true);
    B_Pesquisa = newSpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), {}, QSize(75, 24));
    static_cast<QHBoxLayout*>(Panel1->layout())->addWidget(B_Pesquisa);
    searchButton_ = B_Pesquisa;
    bind(B_Pesquisa, &QToolButton::clicked, [this] { Search(); });
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->exec(Panel1->mapToGlobal(pos)); });
    move(screen()->availableGeometry().center() - rect().center());
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    return openWith(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::FormShow()
{
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

// ---- TF_PesquisaGlobal5

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaColumns(QSize(540, 438), operadoresPesquisa5(), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    ToolBar2 = ToolBar1;
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    Pesquisar1->setText(QStringLiteral("&Localizar"));
    Localizar1->setText(QStringLiteral("Localizar"));
    B_Localiza = newSpeedButton(this, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localiza um registro"), QSize(75, 26));
    B_Localiza->setEnabled(false);
    ToolBar1->addControl(B_Localiza);
    searchButton_ = B_Localiza;
    bind(B_Localiza, &QToolButton::clicked, [this] { Search(); });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->exec(Word_Search->mapToGlobal(pos)); });
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    QString order;
    if (!OrderField.trimmed().isEmpty())
        order = QStringLiteral("ORDER BY ") + ColumnSearch::quoted(OrderField.trimmed().toUpper());
    return openWith(SQL, ResultField, DefaultField, DefaultOperator, Style, order);
}

void TF_PesquisaGlobal5::FormShow()
{
    if (wordMode_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

bool TF_PesquisaGlobal5::offered(const QString& name) const
{
    return name.toUpper() != QLatin1String("ROWID");
}

void TF_PesquisaGlobal5::afterOpen()
{
    if (db::DataField* f = Query.FindField(QStringLiteral("ROWID"))) {
        f->Visible = false;
        GridModel1->columnsChanged();
    }
}

void TF_PesquisaGlobal5::afterSearch()
{
    if (Query.RecordCount() == 1)
        B_OKClick();
    else
        TF_PesquisaColumns::afterSearch();
}

} // namespace korvo
