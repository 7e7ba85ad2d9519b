#pragma once
// The text side of the filter builder: the literals that the operator buttons write into the
// criterion, the check that a criterion is one expression, and the filtered SQL around the
// browse's main SQL. The criterion stays text the user reads and edits, so every value written
// for the user must stay inside its literal, and every criterion must stay inside its clause.
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::filtro {

// The marker after which the ordering of a browse's query stands.
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";

// 'text', a single quote inside doubled.
QString literalTexto(const QString& valor);
// A number typed with a decimal comma or point, written with "." ("1,5" -> 1.5); nothing when
// the text is no number.
std::optional<QString> literalNumero(const QString& valor);
// A day/month/year date written TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY'); nothing when it is no date.
std::optional<QString> literalData(const QString& valor);
// "name", a double quote inside doubled.
QString identificador(const QString& nome);
// A field of the browse's query as the criteria and orderings name it. The dataset shows names
// in upper case; the server folds a bare name to lower case, so the outer select names every
// column in lower case and a quoted name, a bare one and one typed in capitals all reach it.
QString nomeCampo(const QString& campo);

// How a value for a field of this type is written.
enum class ClasseCampo { Texto, Numero, Data };
ClasseCampo classeDe(db::FieldType tipo);

// Empty when the criterion reads as one expression: parentheses balanced outside literals and
// quoted names, no ";" and no comment marker outside them, every literal closed, and no function
// named that acts beyond its own read-only transaction (on the session, on another one, or by
// running a text as SQL). Otherwise the reason, for the user.
QString verificaCriterio(const QString& criterio);

// A criterion that the server refused because it does more than read (writes, or reads a file of
// the server): the message that names it.
QString mensagemSomenteLeitura(const QString& criterio);
// The criterion refused for the reason given, which the message names with it.
QString mensagemCriterioRecusado(const QString& criterio, const QString& motivo);
// Any refusal of a criterion by the server (the time bound, a function that does not exist...):
// one message that names the criterion and why.
QString mensagemFalhaCriterio(const QString& criterio, const DbError& e);

// The criterion of the where clause: the user's and the window's extra condition, each in
// parentheses, joined by AND; empty when both are.
QString montaCriterio(const QString& criterio, const QString& condicaoExtra);
// The ordering from the chosen entries ("FIELD" or "FIELD desc"): "field" desc,"other".
QString montaOrdem(const QStringList& itens);
// The browse's SQL in an outer select "X" whose columns are renamed as nomeCampo names them
// (none renamed without `colunas`).
QString selecaoExterna(const QString& sqlPrincipal, const QStringList& colunas);
// That outer select with the criterion and the ordering behind the marker; the probe adds a
// condition that no row meets.
QString montaSQL(const QString& sqlPrincipal, const QStringList& colunas, const QString& criterio,
                 const QString& ordem, bool sonda);

// Where the last "/* Clausula ORDER BY */" outside every parenthesis (and outside literals) of the
// text starts; -1 when there is none. A marker inside a subquery orders that subquery only.
int ultimaMarcaOrderBy(const QString& sql);

// The comma list of a list of texts, an item with blanks, commas or quotes in double quotes
// (inner ones doubled); and back.
QString commaText(const QStringList& itens);
QStringList fromCommaText(const QString& texto);

// An ordering entry split into its field and its direction.
struct ItemOrdem {
    QString campo;
    bool desc = false;
};
ItemOrdem itemOrdem(const QString& item);

} // namespace korvo::filtro
