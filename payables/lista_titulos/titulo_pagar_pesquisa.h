#pragma once
// The search of the payable-title browse as plain functions: the fields a user may search, the
// operators each offers, the statement and bound values an opening of the title query runs for
// what the window's controls and the caller hold, the colour of a listed title and whether the
// browse's "&Altera" edits a title or only shows it.
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace korvo::payables {

// "Campo": the captions of the searchable fields, in the list's order (the index is the fragment's
// number).
const QStringList& camposPesquisaTitulo();
// "Operador" of a field: "=", "<", "<=", ">", ">=", "<>" for the key, the three dates and the value;
// "Contendo", "Iniciado", "Finalizado" before those for the others.
QStringList operadoresPesquisaTitulo(int campo);

enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };

// What an opening of the title query reads: the caller's parameters and the search controls.
struct PesquisaTitulos {
    QDate hoje;                    // the server's date
    QString usuario;               // the database user, trimmed
    qint64 empresa = 0;            // 0: every company
    qint64 chave = 0;              // not 0: that one title, whatever the situation boxes say
    bool aberto = true;            // "Abertos"
    bool liquidado = false;        // "Liquidados"
    bool vencido = false;          // "Vencidos"
    bool retornoPagFor = false;    // "PagFor": open titles with an electronic payment awaiting return
    bool veTitulosDeTodos = false; // the user's VISUALIZAR_TITULO_PAGAR is not 0
    int campo = 0;                 // index in camposPesquisaTitulo()
    QString operador;              // one of operadoresPesquisaTitulo(campo)
    CaixaPesquisa caixa = CaixaPesquisa::Maiusculas;
    QString texto;                 // "Conteúdo"; blank: no search by field
};

// Every optional fragment of the title query, in the order of its WHERE clause.
const QStringList& fragmentosTitulo();

struct ConsultaTitulos {
    QString sql;
    QStringList fragmentos;                             // switched on
    std::vector<std::pair<QString, QVariant>> valores;  // parameter, value (those the statement names)
};

// The statement of an opening, always from the base text of the query (sqlBase, every fragment on):
// every fragment switched off, then those the state asks for on, the chosen operator written into
// the searched field's line, the typed value shaped and bound. A number is read with "." grouping
// thousands and "," before the decimals, a date as day/month/year; one that does not read throws
// ConvertError. With a key the typed search is not applied: the key alone picks the title.
ConsultaTitulos montaConsultaTitulos(const QString& sqlBase, const PesquisaTitulos& p);

// The typed value as the search binds it: cased (and trimmed) by the box, then with "%" by the
// operator ("Contendo" both sides, "Iniciado" after, "Finalizado" before).
QString formaValorPesquisa(const QString& texto, CaixaPesquisa caixa, const QString& operador);

// Numbers and dates as the workstation writes them (the search's and the receipts').
std::optional<double> leNumeroBr(const QString& texto);
std::optional<QDate> leDataBr(const QString& texto);

// One key of the list's order: a field, ascending or not.
struct OrdemColuna {
    QString campo;
    bool ascendente = true;
    bool operator==(const OrdemColuna&) const = default;
};
// The order the browse's list stands in, most significant key first: the column the clerk sorted it
// by since it was read (grade), else the statement's own, the due date and then the key.
std::vector<OrdemColuna> ordemListaTitulos(const std::optional<OrdemColuna>& grade);
// A click on a column's title: the column sorted last reverses its order, another sorts ascending.
OrdemColuna ordemAposClique(const std::optional<OrdemColuna>& atual, const QString& campo);

// The font of a listed title: white on the focused grid's selection; else red when it is open and
// its due date is before today, blue when it is open otherwise; invalid (the grid's own) when settled.
QColor corTitulo(const QDate& vencimento, bool liquidado, const QDate& hoje, bool selecionadaComFoco);

// "&Altera": whether the title is opened for a change (true) or only shown. A title without an
// approval row and without a "visto" row is changed; one with either is changed only where the
// company's ALTERA_TITULO_PAGAR is set and not 0 (no parameters row, or null, counts 0).
bool alteraTituloAprovado(qlonglong existeAprovacao, qlonglong existeVisto, const std::optional<QVariant>& alteraTituloPagar);

} // namespace korvo::payables
