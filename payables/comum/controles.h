#pragma once
// Small pieces the bank register's windows share: labelled fields, digit-only fields, the F3 key
// of a code field, the refusal of a field's exit and the reading of a detail list for its key.
#include "payables/comum/cor.h"
#include "platform/db/dataset.h"
#include "platform/db/gridmodel.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace korvo::payables {

QLabel* Rotulo(const QString& texto, QWidget* parent, QWidget* campo = nullptr);
// A button of a detail list (Adiciona, Modifica, Exclui ...).
QPushButton* BotaoLista(QWidget* parent, const QString& nome, const QString& texto);
// The background of an edit in one of the colours the rules name.
void PintaFundo(QWidget* w, Cor c);
// A read-only list of whole rows, as the detail tabs show them.
QTableView* GradeLista(QWidget* parent, const QString& nome);
// The pop-up menu of a list whose items click the list's buttons, each only while it is enabled.
QMenu* MenuDosBotoes(QWidget* lista, const QString& nome, std::initializer_list<QPushButton*> botoes);
// A memo that takes at most that many characters, typed or pasted.
void LimitaTexto(QPlainTextEdit* memo, int maximo);
// A read-only grid column of a field, with its title and width in pixels.
db::GridColumn Coluna(const char* campo, const QString& titulo, int largura = 0);
// A read-only grid of a detail list over a data source, with its columns.
QTableView* GradeLeitura(QWidget* parent, const QString& nome, db::DataSource* src, std::vector<db::GridColumn> colunas,
                         db::GridModel** modelo);
// The footer of a grid: the count of its key column's rows and the sums of amount columns in the
// format given, read again whenever its rows change; empty while the list is closed. Its labels
// are named <nome>_<field>.
struct SomaRodape {
    const char* campo;
    QString titulo;
};
QHBoxLayout* RodapeGrade(QWidget* parent, const QString& nome, db::DataSource* src, const char* chave,
                         const std::vector<SomaRodape>& somas, const QString& formato);
// The field takes the digits 0-9 only, at most maxDigitos of them, typed or pasted.
void SomenteDigitos(QLineEdit* campo, int maxDigitos);
// The small button beside a code field that opens its search; F3 in the field presses it, or with
// f3MesmoDesabilitado runs the button's search even while the button is disabled.
QToolButton* BotaoPesquisa(QWidget* parent, const QString& nome, QWidget* campo, bool f3MesmoDesabilitado = false);

// Puts the focus back on a field whose exit refused its value. The exit of the control that the
// focus leaves on the way is none of the user's: RetomandoFoco is true meanwhile, and exit
// handlers return at once.
void VoltaFoco(QWidget* campo);
bool RetomandoFoco();

// The insert, modify and delete statements of a table row over its columns, each written from the
// field of its name: the insert writes every column and those of soNaInclusao, the modify every
// column (the key matched by its old value), the delete the row of the old key.
void GravacaoPorColunas(db::UpdateSQL& u, const QString& tabela, const QString& chave, const QStringList& colunas,
                        const QStringList& soNaInclusao = {});

// A value handed to a search's SQL through the session's in-list (KORVO.CLAUSULA_IN) under a key of
// the caller's, for as long as the object lives: a search dialog takes SQL text, never values.
class ClausulaIn {
public:
    ClausulaIn(int chave, const QVariant& valor);
    ~ClausulaIn();
    ClausulaIn(const ClausulaIn&) = delete;
    ClausulaIn& operator=(const ClausulaIn&) = delete;

private:
    int chave_;
};

// The detail list closed, its key parameter bound and opened again.
void ReabreDetalhe(db::DataSet& lista, const QString& parametro, const QVariant& chave);
// The list read again, back on the record whose field holds the value when it is still there.
void ReleDetalhe(db::DataSet& lista, const QString& campo, const QVariant& valor);

} // namespace korvo::payables

namespace korvo {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
}

namespace korvo::payables {
// The module's search dialogs (created at load; made here when a window runs without the module).
TF_PesquisaGlobal& PesquisaGlobal();
TF_PesquisaGlobal2& PesquisaGlobal2();
TF_PesquisaGlobal5& PesquisaGlobal5();
// TF_PesquisaGlobal on the caller's SQL (with a condition on ":wordsearch" when palavra is set)
// and its bound values: column resultado of the chosen row, or null.
QVariant PesquisaGlobalSql(const QStringList& sql, int resultado, bool palavra,
                           const std::vector<std::pair<QString, QVariant>>& valores = {});
} // namespace korvo::payables
