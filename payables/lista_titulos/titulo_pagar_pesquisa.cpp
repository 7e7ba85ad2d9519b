/*
 * Turns the state of the title search into a statement and its bound values, and holds the small
 * rules for the list's order, colour and editing. montaConsultaTitulos switches the named
 * fragments of the base text on or off, shapes and converts the typed text by the field's type,
 * and writes the operator into the fragment's line. The field table drives all of it: a position
 * there is at once the index of the caption, of the operators and of the numbered fragment, so the
 * table and the base text must change together.
 */
#include "payables/lista_titulos/titulo_pagar_pesquisa.h"

#include "host/dbroutines.h"
#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"

#include <QRegularExpression>

namespace korvo::payables {

namespace {

// The caption the list shows for each searched field (the grid's title of its column where the
// grid has one), the parameter it binds, and whether its value is a number or a date.
enum class Tipo { Texto, Numero, Data };
struct CampoPesquisa {
    const char* item;
    const char* parametro;
    Tipo tipo;
};
// The position is the fragment's number: "Valor", at 9, switches CRITERIO-09. Inserting or moving
// a row shifts the later numbers away from the statement's, and "Chave" must stay at 1, which
// montaConsultaTitulos uses directly for a search by key.
const CampoPesquisa kCampos[] = {
    {"Número", "NUMERO_TITULO", Tipo::Texto},
    {"Chave", "CHAVE", Tipo::Numero},
    {"Espécie", "CODIGO_ESPECIE", Tipo::Texto},
    {"Nº Título Banco", "NUMERO_TITULO_BANCO", Tipo::Texto},
    {"Favorecido", "FAVORECIDO", Tipo::Texto},
    {"Nome Fantasia", "NOME_FANTASIA", Tipo::Texto},
    {"Emissão", "DATA_EMISSAO", Tipo::Data},
    {"Vencimento", "DATA_VENCIMENTO", Tipo::Data},
    {"Liquidação", "DATA_BAIXA", Tipo::Data},
    {"Valor", "VALOR", Tipo::Numero},
    {"Código Fornecedor", "CODIGO_FORNECEDOR", Tipo::Texto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", Tipo::Texto},
    {"No. Referência Frigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", Tipo::Texto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", Tipo::Texto},
};
constexpr int kNumCampos = int(sizeof kCampos / sizeof kCampos[0]);

// False for an index outside the table too, so operadoresPesquisaTitulo can be asked about one and
// offers just the six comparisons.
bool comparaComoTexto(int campo)
{
    return campo >= 0 && campo < kNumCampos && campo != 1 && kCampos[campo].tipo == Tipo::Texto;
}

bool semelhante(const QString& operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado")
           || operador == QLatin1String("Finalizado");
}

// Two digits, zero-filled: 1 gives CRITERIO-01. The fixed width matters where lines are searched
// by name, since CRITERIO-1 would also be found inside CRITERIO-10.
QString nomeFragmento(int campo)
{
    return QStringLiteral("CRITERIO-%1").arg(campo, 2, 10, QLatin1Char('0'));
}

} // namespace

const QStringList& camposPesquisaTitulo()
{
    static const QStringList l = [] {
        QStringList r;
        for (const CampoPesquisa& c : kCampos)
            r << QString::fromUtf8(c.item);
        return r;
    }();
    return l;
}

// The order counts: the first entry is the default when no operator was given, "Contendo" for a
// text field and "=" for a number or a date.
QStringList operadoresPesquisaTitulo(int campo)
{
    QStringList l;
    if (comparaComoTexto(campo))
        l << QStringLiteral("Contendo") << QStringLiteral("Iniciado") << QStringLiteral("Finalizado");
    l << QStringLiteral("=") << QStringLiteral("<") << QStringLiteral("<=") << QStringLiteral(">")
      << QStringLiteral(">=") << QStringLiteral("<>");
    return l;
}

// montaConsultaTitulos switches off just the names listed here, so a fragment left out would stay
// on in each search. The order is also the one in which the active fragments are reported.
const QStringList& fragmentosTitulo()
{
    static const QStringList l = [] {
        QStringList r{QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B"), QStringLiteral("CRITERIO-C"),
                      QStringLiteral("CRITERIO-D"), QStringLiteral("CRITERIO-U"), QStringLiteral("CRITERIO-U2"),
                      QStringLiteral("CRITERIO-E"), QStringLiteral("CRITERIO-F")};
        for (int i = 0; i < kNumCampos; ++i)
            r << nomeFragmento(i);
        r << QStringLiteral("CRITERIO-R");
        return r;
    }();
    return l;
}

// Trimming comes before the "%" is added, so " abc " in upper case with "Contendo" gives "%ABC%".
// A comparison operator gets the text without "%".
QString formaValorPesquisa(const QString& texto, CaixaPesquisa caixa, const QString& operador)
{
    QString v = texto.trimmed();
    if (caixa == CaixaPesquisa::Maiusculas)
        v = Maiusculas(v);
    else if (caixa == CaixaPesquisa::Minusculas)
        v = v.toLower();
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + v + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return v + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + v;
    return v;
}

// "1.234,56" gives 1234.56, "1.234" gives 1234 and ",5" gives 0.5. "12.50" is refused, not read as
// 1250, because the points go only once the groups of three have matched.
std::optional<double> leNumeroBr(const QString& texto)
{
    // Digits with "." between groups of three, then "," and the decimals; a sign in front.
    static const QRegularExpression agrupado(QStringLiteral(R"(^[-+]?\d{1,3}(\.\d{3})+(,\d+)?$)"));
    static const QRegularExpression simples(QStringLiteral(R"(^[-+]?\d+(,\d+)?$|^[-+]?,\d+$)"));
    QString t = texto.trimmed();
    if (agrupado.match(t).hasMatch())
        t.remove(QLatin1Char('.'));
    else if (!simples.match(t).hasMatch())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text of the right form can still fail here, when it has too many digits for a double.
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> leDataBr(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    const QRegularExpressionMatch m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int ano = m.captured(3).toInt();
    // Two-digit years turn at 50: 49 is 2049 and 50 is 1950.
    if (m.captured(3).size() == 2)
        ano += ano < 50 ? 2000 : 1900;
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern checks only the digits; a day that does not exist, such as 31/02/2024, is
    // refused here.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

ConsultaTitulos montaConsultaTitulos(const QString& sqlBase, const PesquisaTitulos& p)
{
    ConsultaTitulos c;
    QStringList on{QStringLiteral("CRITERIO-U2")};
    if (!p.veTitulosDeTodos)
        on << QStringLiteral("CRITERIO-U");
    if (p.empresa != 0)
        on << QStringLiteral("CRITERIO-E");
    if (p.retornoPagFor)
        on << QStringLiteral("CRITERIO-R");
    // The key replaces the situation boxes only: the user, company and PagFor fragments above
    // still narrow the search, so a title outside them is not found.
    if (p.chave != 0) {
        on << nomeFragmento(1);
    } else {
        // One bit for each box: open 4, settled 2, overdue 1. Open and overdue make 5, for
        // instance. With no box (0) or all three (7) no situation fragment goes on, and titles of
        // every situation are listed.
        const int s = (p.aberto ? 4 : 0) | (p.liquidado ? 2 : 0) | (p.vencido ? 1 : 0);
        switch (s) {
        case 4: on << QStringLiteral("CRITERIO-A") << QStringLiteral("CRITERIO-B"); break;   // S N N
        case 6: on << QStringLiteral("CRITERIO-F"); break;                                   // S S N
        case 5: on << QStringLiteral("CRITERIO-A"); break;                                   // S N S
        case 2: on << QStringLiteral("CRITERIO-D"); break;                                   // N S N
        case 3: on << QStringLiteral("CRITERIO-C"); break;                                   // N S S
        case 1: on << QStringLiteral("CRITERIO-A") << QStringLiteral("CRITERIO-C"); break;   // N N S
        default: break;                                                                      // all or none
        }
    }

    std::vector<std::pair<QString, QVariant>> valores{{QStringLiteral("HOJE"), p.hoje},
                                                      {QStringLiteral("USUARIO"), p.usuario.trimmed()}};
    if (p.empresa != 0)
        valores.emplace_back(QStringLiteral("EMPRESA"), p.empresa);
    if (p.chave != 0)
        valores.emplace_back(QStringLiteral("CHAVE"), p.chave);

    QString operador = QStringLiteral("=");
    // Stays -1 without a typed search, and also in a search by key, so the operator step below
    // leaves the statement alone and the key's line keeps its "=".
    int campo = -1;
    if (p.chave == 0 && !p.texto.trimmed().isEmpty()) {
        campo = p.campo;
        if (campo < 0 || campo >= kNumCampos)
            throw Error(QStringLiteral("Campo de pesquisa inválido: %1").arg(p.campo));
        operador = p.operador.isEmpty() ? operadoresPesquisaTitulo(campo).constFirst() : p.operador;
        // The operator goes into the statement as text, not as a bound value, so only one that the
        // field offers may pass.
        if (!operadoresPesquisaTitulo(campo).contains(operador))
            throw Error(QStringLiteral("Operador inválido para %1: %2").arg(camposPesquisaTitulo().at(campo), operador));
        const CampoPesquisa& cp = kCampos[campo];
        const QString valor = formaValorPesquisa(p.texto, p.caixa, operador);
        QVariant v;
        if (cp.tipo == Tipo::Numero) {
            const std::optional<double> n = leNumeroBr(valor);
            if (!n)
                throw ConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(valor));
            // A whole value is bound as an integer, a typed "150,00" as 150, and "150,50" as the
            // double 150.5.
            if (*n == double(qint64(*n)) && std::abs(*n) < 1e15)
                v = qint64(*n);
            else
                v = *n;
        } else if (cp.tipo == Tipo::Data) {
            const std::optional<QDate> d = leDataBr(valor);
            if (!d)
                throw ConvertError(QStringLiteral("'%1' não é uma data válida").arg(valor));
            v = *d;
        } else {
            v = valor;
        }
        if (!on.contains(nomeFragmento(campo)))
            on << nomeFragmento(campo);
        valores.emplace_back(QString::fromLatin1(cp.parametro), v);
    }

    // The base text comes with the fragments on, and the second call only adds, so all must be off
    // before the chosen ones go on.
    QString sql = AlternaMacrosTexto(sqlBase, fragmentosTitulo(), false);
    sql = AlternaMacrosTexto(sql, on, true);
    // The base text compares with "="; the three text operators become LIKE and the rest are
    // written as they are. Only lines that hold the fragment's name change, so the comparison has
    // to stay on the same line as its name.
    if (campo >= 0 && operador != QLatin1String("=")) {
        const QString para = semelhante(operador) ? QStringLiteral("LIKE") : operador;
        const QString nome = nomeFragmento(campo);
        QStringList linhas = sql.split(QLatin1Char('\n'));
        for (QString& l : linhas)
            if (l.contains(nome))
                l = SubstituiTexto(l, QStringLiteral("="), para);
        sql = linhas.join(QLatin1Char('\n'));
    }
    c.sql = sql;
    for (const QString& f : fragmentosTitulo())
        if (on.contains(f))
            c.fragmentos << f;
    c.valores = std::move(valores);
    return c;
}

// A column sorted by the clerk is the only key, with nothing to order equal values. The pair below
// must follow any change to the statement's ORDER BY.
std::vector<OrdemColuna> ordemListaTitulos(const std::optional<OrdemColuna>& grade)
{
    if (grade)
        return {*grade};
    // The ORDER BY of the statement (titulo_pagar.sql).
    return {{QStringLiteral("DATA_VENCIMENTO"), true}, {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), true}};
}

// Clicks on VALOR give ascending, then descending, then ascending again. Without an earlier click
// the first one sorts ascending, even on the due date that already leads the list.
OrdemColuna ordemAposClique(const std::optional<OrdemColuna>& atual, const QString& campo)
{
    if (atual && atual->campo.compare(campo, Qt::CaseInsensitive) == 0)
        return {atual->campo, !atual->ascendente};
    return {campo, true};
}

// The selection is tested first, so it is white even on a settled title. An open title due today,
// or without a due date, is blue.
QColor corTitulo(const QDate& vencimento, bool liquidado, const QDate& hoje, bool selecionadaComFoco)
{
    if (selecionadaComFoco)
        return Qt::white;
    if (liquidado)
        return {};
    if (vencimento.isValid() && vencimento < hoje)
        return Qt::red;
    return Qt::blue;
}

// One row of either kind is enough to call for the company's setting. A setting that does not
// convert to a number counts as 0, and the title is only shown.
bool alteraTituloAprovado(qlonglong existeAprovacao, qlonglong existeVisto, const std::optional<QVariant>& alteraTituloPagar)
{
    if (existeAprovacao <= 0 && existeVisto <= 0)
        return true;
    return alteraTituloPagar && !alteraTituloPagar->isNull() && alteraTituloPagar->toDouble() != 0;
}

} // namespace korvo::payables
