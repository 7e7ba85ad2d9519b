#pragma once
// The filter dialog of the browse windows: the user builds a criterion from the fields of the
// browse's query with the operator buttons, edits it as text, and chooses an ordering; OK wraps
// the browse's initial SQL with them, tries the result on the server without fetching rows and
// hands back the new SQL text. One dialog per filter; it can also run hidden on a saved criterion.
#include "forms/base_form.h"
#include "platform/db/dataset.h"

#include <QHash>
#include <QVariant>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace korvo {

// A parameter of the filtered query as the dialog found it, to be bound again on the new SQL.
struct ParametroFiltro {
    QVariant value;
    QString name;
    db::FieldType type = db::FieldType::Unknown;
    bool bound = false;
};
// Binds a captured value with its type; an unbound capture leaves the parameter alone.
void atribuiParametro(db::Param& p, const ParametroFiltro& valor);

class TF_FiltroGlobal : public FormBase {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    // Set by the caller before Filtro.
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    // Built by OK.
    QString ResultCommand;
    // Captured by Filtro.
    int ParametersCount = 0;
    std::vector<ParametroFiltro> ParametersValues;

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListFieldWhere = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* MemoWhere = nullptr;
    QToolButton* SpeedButton1 = nullptr;    // Limpar
    QToolButton* SpeedButton2 = nullptr;    // Restaurar
    QToolButton* SpeedButton3 = nullptr;    // =
    QToolButton* SpeedButton4 = nullptr;    // (
    QToolButton* SpeedButton5 = nullptr;    // )
    QToolButton* SpeedButton6 = nullptr;    // <>
    QToolButton* SpeedButton7 = nullptr;    // Iniciado por
    QToolButton* SpeedButton8 = nullptr;    // OU
    QToolButton* SpeedButton9 = nullptr;    // E
    QToolButton* SpeedButton10 = nullptr;   // Finalizado por
    QToolButton* SpeedButton11 = nullptr;   // Contendo
    QToolButton* SpeedButton12 = nullptr;   // Período
    QToolButton* SpeedButton13 = nullptr;   // <=
    QToolButton* SpeedButton14 = nullptr;   // <
    QToolButton* SpeedButton15 = nullptr;   // >=
    QToolButton* SpeedButton16 = nullptr;   // >
    QLabel* Label3 = nullptr;
    QListWidget* ListFieldOrder = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* ListFieldOrderSelect = nullptr;
    QToolButton* B_adiciona = nullptr;
    QToolButton* B_Remove = nullptr;
    QCheckBox* ckDesc = nullptr;
    db::Query Query1;

    // Prepares the dialog from the query and returns the new SQL text: hidden, the OK step runs
    // at once (a refused criterion aborts silently after its message); shown, OK gives
    // ResultCommand and Cancel the query's SQL as it stands.
    QString Filtro(db::DataSet& MainTable, bool Oculto);
    // One comparison for the selected field, asked with the input box `titulo`; empty when
    // nothing is to be appended.
    QString Expressao(const QString& titulo, const QString& operador);
    // One pattern match for the selected field: 1 starting with, 2 containing, 3 ending with.
    QString ExpressaoLike(int opcao);

    // The chosen ordering as a comma list, and back.
    QString ordemEscolhida() const;
    void setOrdemEscolhida(const QString& commaList);
    QString criterio() const;
    void setCriterio(const QString& texto);

    // ---- handlers
    void B_OKClick();
    void B_CancelaClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void B_adicionaClick();
    void B_RemoveClick();
    void ListFieldOrderDblClick() { B_adicionaClick(); }
    void ListFieldOrderSelectDblClick() { B_RemoveClick(); }
    void ListFieldWhereDblClick() {}

private:
    // The value as a literal of the field's kind; a value that cannot be one is refused with a
    // message and the silent abort.
    QString formataValor(const QString& campo, const QString& valor) const;
    QString campoSelecionado() const;
    void acrescenta(const QString& texto);
    void periodo();
    void operadorComparacao(QToolButton* b, const QString& titulo, const QString& operador);
    void operadorLike(QToolButton* b, int opcao);

    db::DataSet* MTable = nullptr;
    QString StrWhere;
    QHash<QString, db::FieldType> tipos_;
    QStringList colunas_;   // the columns of the query, in order
};

} // namespace korvo
