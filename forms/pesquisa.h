#pragma once
// The global search dialogs: a caller's query in a read-only grid, narrowed by a typed word and
// re-sorted by a column title; Open returns one column of the chosen row, or null.
//
// The typed word never enters the SQL text: it is bound to a parameter. The search column is one
// of the dialog's own column names, and the operators come from the dialog's own list.
#include "forms/base_form.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/gridmodel.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;

namespace korvo {

enum pgStyle { pgSingle, pgWordSearch };

// How the column search compares case.
enum class CaseOption { Maiuscula, Minuscula, Identico };

// A LIKE pattern's own wildcards (and the escape character) made literal, so that a typed "%" or
// "_" is searched for as itself. The server's default LIKE escape is the backslash.
QString escapeLike(const QString& word);

// The operator and the bound value of a column search.
struct Predicate {
    QString sqlOperator;   // "LIKE", "=", "<" ...
    QString value;         // the pattern or the word, never written into the SQL
};
// "Contendo", "Iniciado" and "Finalizado" give LIKE with the escaped word inside a pattern; any
// other operator of the lists stands for itself with the word as typed. The word is trimmed.
Predicate Predicado(const QString& operador, const QString& valor);

// The column search shared by the dialogs that take the SQL text: the caller's SQL wrapped in an
// outer select whose columns carry the names the grid shows, between the WHERE and ORDER BY
// markers, and the predicate spliced in.
class ColumnSearch {
public:
    struct Column {
        QString name;          // as the grid shows it (upper case)
        db::FieldType type = db::FieldType::String;
    };

    // Learns the columns of the caller's SQL (without fetching rows) and writes the wrapped SQL
    // into the query. `head` is the outer select's opening, `order` an optional last line.
    void wrap(db::DataSet& query, const QString& callerSql, const QString& head = QStringLiteral("SELECT * FROM ("),
              const QString& order = {});
    const std::vector<Column>& columns() const { return columns_; }
    const Column* column(const QString& name) const;   // case ignored; null when absent
    QStringList names() const;

    // Replaces whatever stands between the last WHERE and ORDER BY markers by the predicate on
    // `columnName` and binds its value to ValorPesquisa; `extraLines` follow the predicate.
    // A column that is not one of the query's is refused.
    void splice(db::DataSet& query, const QString& columnName, const QString& operador, CaseOption caseOption,
                const QString& word, const QStringList& extraLines = {}) const;
    // Everything from the last ORDER BY marker on replaced by an ascending sort on the column.
    void sortBy(db::DataSet& query, const QString& columnName) const;

    // A column name as an SQL identifier: in double quotes, inner double quotes doubled.
    static QString quoted(const QString& name);

private:
    std::vector<Column> columns_;
};

// What the three dialogs share: the window, the grid on the query, the word panel, the buttons
// and the menus; Open of each front end drives it.
class TF_PesquisaCore : public FormBase {
    Q_OBJECT
public:
    ~TF_PesquisaCore() override;

    db::DataSet Query;
    db::DataSource* DataSource1 = nullptr;
    db::GridModel* GridModel1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* N1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    // The word search of the dialog (its search button, F3, Enter in the word field).
    virtual void Search() = 0;
    // A double click on a row confirms it.
    virtual void gridDoubleClick() { B_OKClick(); }

    // The 1-based column of the current row; null when there is no row or no such column.
    QVariant columnValue(int column) const;

protected:
    TF_PesquisaCore(QSize client, QWidget* parent);
    // Enter in the word field: the search, then the grid.
    void wordEnter();
    // A menu item of the grid's pop-up menu whose shortcut works while the grid has the focus.
    QAction* addGridItem(const QString& name, const QString& caption, const QList<QKeySequence>& keys);
    // The query closed and opened again, the grid following it.
    void reopen();
    // The query changed by `muda` and reopened. When that fails (a search past the time bound, a
    // value the server refuses), the previous SQL, its parameters and its rows come back and the
    // failure goes on to the error window.
    void reopenOrRestore(const std::function<void()>& muda);
    virtual void afterOpen() {}
    // Closes the query on the way out of Open, whatever the result.
    struct QueryCloser {
        db::DataSet& q;
        ~QueryCloser() { q.Close(); }
    };
    // A title click; the front ends sort the query.
    virtual void titleClick(const db::GridColumn& column) = 0;
};

// The caller fills Query's SQL (with a condition on ":WordSearch" when WordSearch is set), sets
// ResultField and WordSearch, and calls Open.
class TF_PesquisaGlobal : public TF_PesquisaCore {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    int ResultField = 1;
    bool WordSearch = false;
    // Every column of the row of the last confirmed Open.
    std::vector<QVariant> Results;

    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;   // Conteúdo
    QRadioButton* RadioButton2 = nullptr;   // Iniciado por
    QRadioButton* RadioButton3 = nullptr;   // Finalizado por
    QToolButton* B_Pesquisa = nullptr;
    QAction* Pesquisar2 = nullptr;

    // The value of column ResultField of the chosen row, or null on cancel. A failing open of
    // the caller's SQL propagates.
    QVariant Open();
    // A column (1-based) of the row of the last confirmed Open; null outside the row.
    QVariant GetResults(int index) const;

    void Search() override;
    // The pattern the parameter WordSearch receives for the typed word and the chosen mode.
    QString wordPattern() const;
    // Sorts by the column: ascending, or descending when it is already sorted ascending.
    void OrdenaGridPorColuna(const QString& fieldName);

protected:
    void FormShow() override;
    void titleClick(const db::GridColumn& column) override;

private:
    void bindWord();
    QString callerSql_;   // the caller's SQL under the sort this dialog added
    QString sortedSql_;   // the SQL as the last sort left it
};

// The front end of the dialogs that take the SQL text and search on a chosen column.
class TF_PesquisaColumns : public TF_PesquisaCore {
    Q_OBJECT
public:
    QComboBox* ComboBox1 = nullptr;   // the query's column names
    QComboBox* ComboBox2 = nullptr;   // the operators
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QAction* Localizar1 = nullptr;

    const ColumnSearch& columnSearch() const { return search_; }
    CaseOption caseOption() const;
    void Search() override;

protected:
    TF_PesquisaColumns(QSize client, const QStringList& operators, QWidget* parent);
    QVariant openWith(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                      const QString& orderLine);
    void titleClick(const db::GridColumn& column) override;
    // After a search: the grid on its first row.
    virtual void afterSearch();
    // Columns offered in ComboBox1 (all by default).
    virtual bool offered(const QString& name) const { (void)name; return true; }
    QToolButton* searchButton_ = nullptr;
    QFrame* radioPanel_ = nullptr;
    ColumnSearch search_;
    bool wordMode_ = false;
};

class TF_PesquisaGlobal2 : public TF_PesquisaColumns {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    QToolButton* B_Pesquisa = nullptr;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

protected:
    void FormShow() override;
};

class TF_PesquisaGlobal5 : public TF_PesquisaColumns {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    QToolButton* B_Localiza = nullptr;
    TToolBar* ToolBar2 = nullptr;

    // OrderField, when given, is one of the query's columns to sort by at first.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = {});

protected:
    void FormShow() override;
    void afterOpen() override;
    void afterSearch() override;
    bool offered(const QString& name) const override;
};

// The operator lists, in the order each dialog offers them.
QStringList operadoresPesquisa2();
QStringList operadoresPesquisa5();

} // namespace korvo
