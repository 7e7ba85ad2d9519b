/*
 * Turns what a user types into SQL text and wraps a browse's main query with it. Typed values
 * become literals, a field's type choosing the kind, and field names become quoted lower-case
 * identifiers. A criterion is meant to pass verificaCriterio first, since montaCriterio and
 * montaSQL paste text in as given. montaCriterio then parenthesizes it, montaOrdem builds the
 * ordering, and montaSQL places both around selecaoExterna's outer select. ultimaMarcaOrderBy
 * later finds the ordering again in such a text. The functions share no mutable state, so they
 * meet only through the strings passed between them.
 */
#include "forms/filtro_sql.h"

#include "platform/db/somente_leitura.h"
#include "platform/db/sqllex.h"

#include <QDate>
#include <QRegularExpression>

namespace korvo::filtro {

// Inner quotes are doubled before the outer pair is added, so only the value's own quotes are
// touched: d'água becomes 'd''água'.
QString literalTexto(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

std::optional<QString> literalNumero(const QString& valor)
{
    // One separator at most and digits on at least one side of it: "1.234,5" is refused, while
    // "1.234" is read as a decimal number, not as a thousand.
    static const QRegularExpression numero(QStringLiteral("^([+-]?)(\\d+(?:[.,]\\d*)?|[.,]\\d+)$"));
    const auto m = numero.match(valor.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString corpo = m.captured(2);
    corpo.replace(QLatin1Char(','), QLatin1Char('.'));
    // Completes a number with one side missing: "5," becomes 5 and ",5" becomes 0.5.
    if (corpo.endsWith(QLatin1Char('.')))
        corpo.chop(1);
    if (corpo.startsWith(QLatin1Char('.')))
        corpo.prepend(QLatin1Char('0'));
    // A plus sign is dropped and a minus kept, so "+3" gives 3 and "-,5" gives -0.5.
    return (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + corpo;
}

std::optional<QString> literalData(const QString& valor)
{
    static const QRegularExpression data(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = data.match(valor.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // Two digits: the year of the century window that ends 49 years ahead.
        const int inicio = QDate::currentDate().year() - 50;
        // Places the two digits in the century where the window begins, then moves them on by 100
        // if they fall before it. With a current year of 2030 the window starts at 1980: 80 stays
        // 1980, while 79 gives 1979 and becomes 2079.
        ano += inicio - inicio % 100;
        if (ano < inicio)
            ano += 100;
    }
    // The pattern limits only the number of digits; QDate rejects impossible days such as 31/02.
    // The typed order is day, month, year, hence the reversed captures.
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(d.toString(QStringLiteral("dd/MM/yyyy")));
}

QString identificador(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString nomeCampo(const QString& campo)
{
    // Lower case must come before quoting, because a quoted name is matched exactly: CODIGO
    // becomes "codigo", the name selecaoExterna gives that column.
    return identificador(campo.toLower());
}

ClasseCampo classeDe(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return ClasseCampo::Numero;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return ClasseCampo::Data;
    default:
        // Text, and what the server reads from a quoted literal of the column's own type.
        return ClasseCampo::Texto;
    }
}

namespace {

// The functions a criterion may not name. The criterion runs read-only, for a bounded time, and
// whatever it sets in its transaction is undone; these act beyond that: on the session or another
// one, or by running a text of their own, which would hide the rest from this check.
QString funcaoRecusada(const QString& nome)
{
    // With prefixo set, the entry stands for a whole family: "pg_sleep" also catches pg_sleep_for.
    // Otherwise the whole name must match. The reason is shown to the user after the function's
    // name.
    static const struct {
        const char* nome;
        bool prefixo;
        const char* porque;
    } recusadas[] = {
        {"set_config", false, "ela muda os ajustes da sessão"},
        {"setseed", false, "ela muda o estado da sessão"},
        {"pg_terminate_backend", false, "ela encerra a sessão de outro usuário"},
        {"pg_cancel_backend", false, "ela interrompe a consulta de outro usuário"},
        {"pg_advisory", true, "ela reserva um bloqueio que ficaria preso à sessão"},
        {"pg_try_advisory", true, "ela reserva um bloqueio que ficaria preso à sessão"},
        {"pg_sleep", true, "ela só faz a consulta esperar"},
        {"query_to_xml", true, "ela executa um texto como instrução SQL"},
        {"cursor_to_xml", true, "ela executa um texto como instrução SQL"},
        {"ts_stat", false, "ela executa um texto como instrução SQL"},
        {"ts_rewrite", false, "ela executa um texto como instrução SQL"},
        {"dblink", true, "ela executa um texto como instrução SQL"},
    };
    // Folding the case makes PG_SLEEP match the lower-case table. The test sees only a name, not
    // whether a call follows it, so a field with a listed name is refused as well.
    const QString n = nome.toLower();
    for (const auto& r : recusadas)
        if (r.prefixo ? n.startsWith(QLatin1String(r.nome)) : n == QLatin1String(r.nome))
            return QStringLiteral("O critério não pode usar a função %1: %2.").arg(n, QString::fromUtf8(r.porque));
    return {};
}

} // namespace

QString verificaCriterio(const QString& s)
{
    using db::sql::Tipo;
    const QString textoAberto = QStringLiteral("Há um texto entre aspas sem o fechamento.");
    const QString comentario =
        QStringLiteral("O critério não pode conter marcas de comentário (\"--\", \"/*\", \"*/\") fora de um texto entre aspas.");
    int nivel = 0;
    // Each step jumps to the end of the token, so a parenthesis or ";" inside a literal or quoted
    // name is never looked at on its own. The first problem found ends the check.
    for (int i = 0; i < s.size();) {
        const db::sql::Token t = db::sql::token(s, i);
        i = t.fim;
        switch (t.tipo) {
        case Tipo::Texto:
        case Tipo::Dolar:
            if (!t.fechado)
                return textoAberto;
            break;
        case Tipo::NomeAspas: {
            if (!t.fechado)
                return textoAberto;
            // A name spelt in Unicode escapes could be any name: this check would not see it.
            if (s[t.inicio] != QLatin1Char('"'))
                return QStringLiteral("O critério não pode conter nomes escritos com escapes Unicode (U&\"...\").");
            // Strips the outer quotes and undoes the doubled ones, so that a quoted function name
            // is checked just like a bare one.
            const QString r = funcaoRecusada(s.mid(t.inicio + 1, t.fim - t.inicio - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
            if (!r.isEmpty())
                return r;
            break;
        }
        case Tipo::Identificador: {
            const QString r = funcaoRecusada(s.mid(t.inicio, t.fim - t.inicio));
            if (!r.isEmpty())
                return r;
            break;
        }
        case Tipo::Comentario:
            return comentario;
        case Tipo::Outro: {
            const QChar c = s[t.inicio];
            if (c == QLatin1Char(';'))
                return QStringLiteral("O critério não pode conter \";\" fora de um texto entre aspas.");
            if (c == QLatin1Char('*') && t.fim < s.size() && s[t.fim] == QLatin1Char('/'))
                return comentario;
            // Depth may never go below zero, even if the totals balance: "a = 1) or (b = 2" would
            // close the parenthesis that montaCriterio opens and leave its clause.
            if (c == QLatin1Char('('))
                ++nivel;
            else if (c == QLatin1Char(')') && --nivel < 0)
                return QStringLiteral("Há um \")\" sem o \"(\" correspondente.");
            break;
        }
        default:
            break;
        }
    }
    if (nivel > 0)
        return QStringLiteral("Há um \"(\" sem o \")\" correspondente.");
    return {};
}

QString mensagemSomenteLeitura(const QString& criterio)
{
    return QStringLiteral("Erro no filtro!\nO CRITÉRIO DE SELEÇÃO só pode consultar os dados: não pode gravar nada nem ler "
                          "arquivos do servidor.\nCritério recusado: ")
           + criterio.trimmed();
}

QString mensagemCriterioRecusado(const QString& criterio, const QString& motivo)
{
    // Both texts go in through one arg call, so a "%1" or "%2" inside the criterion, common in
    // like patterns, is not taken for a placeholder.
    return QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n%1\nCritério recusado: %2")
        .arg(motivo, criterio.trimmed());
}

QString mensagemFalhaCriterio(const QString& criterio, const DbError& e)
{
    return db::recusaDeLeitura(e) ? mensagemSomenteLeitura(criterio) : mensagemCriterioRecusado(criterio, e.message());
}

QString montaCriterio(const QString& criterio, const QString& condicaoExtra)
{
    const bool temCriterio = !criterio.trimmed().isEmpty();
    const bool temExtra = !condicaoExtra.trimmed().isEmpty();
    // The parentheses keep an OR in either part from binding across the AND: a = 1 or b = 2 with c
    // = 3 gives (a = 1 or b = 2) AND (c = 3).
    if (temCriterio && temExtra)
        return QStringLiteral("(") + criterio + QStringLiteral(") AND (") + condicaoExtra + QStringLiteral(")");
    if (temCriterio)
        return QStringLiteral("(") + criterio + QStringLiteral(")");
    if (temExtra)
        return QStringLiteral("(") + condicaoExtra + QStringLiteral(")");
    return {};
}

ItemOrdem itemOrdem(const QString& item)
{
    static const QLatin1String desc(" desc");
    const QString t = item.trimmed();
    // The text is already trimmed, so an entry that is just "desc" has no leading blank to match
    // and counts as a field of that name.
    if (t.size() > desc.size() && t.endsWith(desc, Qt::CaseInsensitive))
        return {t.left(t.size() - desc.size()).trimmed(), true};
    return {t, false};
}

QString montaOrdem(const QStringList& itens)
{
    QStringList partes;
    for (const QString& item : itens) {
        const ItemOrdem o = itemOrdem(item);
        // An empty entry is skipped, as it would otherwise leave an empty quoted name in the order
        // by.
        if (o.campo.isEmpty())
            continue;
        partes << nomeCampo(o.campo) + (o.desc ? QStringLiteral(" desc") : QString());
    }
    return partes.join(QLatin1Char(','));
}

QString selecaoExterna(const QString& sqlPrincipal, const QStringList& colunas)
{
    // The line break ends a line comment that the main SQL may close with.
    QString r = QStringLiteral("SELECT * FROM ( ") + sqlPrincipal + QStringLiteral("\n) X");
    // The list renames columns by position, so colunas must follow the order of the main query's
    // select list.
    if (!colunas.isEmpty()) {
        QStringList nomes;
        for (const QString& c : colunas)
            nomes << nomeCampo(c);
        r += QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return r;
}

QString montaSQL(const QString& sqlPrincipal, const QStringList& colunas, const QString& criterio,
                 const QString& ordem, bool sonda)
{
    QString r = selecaoExterna(sqlPrincipal, colunas);
    const QString c = criterio.trimmed();
    // AND binds tighter than OR, so the probe's condition covers the whole criterion only if that
    // arrives parenthesized, as montaCriterio returns it. A bare a = 1 or b = 2 would still return
    // the rows with a = 1.
    if (!c.isEmpty())
        r += QStringLiteral(" where ") + c + (sonda ? QStringLiteral(" and 1 = 0") : QString());
    else if (sonda)
        r += QStringLiteral(" where 1 = 0");
    // The main SQL's own marker sits inside the outer select's parentheses, so this one, at depth
    // zero, is the one ultimaMarcaOrderBy finds.
    if (!ordem.trimmed().isEmpty())
        r += QStringLiteral("\n") + QLatin1String(kClausulaOrderBy) + QStringLiteral(" order by ") + ordem.trimmed();
    return r;
}

int ultimaMarcaOrderBy(const QString& s)
{
    using db::sql::Tipo;
    const QString marca = QLatin1String(kClausulaOrderBy);
    int nivel = 0, achada = -1;
    for (int i = 0; i < s.size();) {
        const db::sql::Token t = db::sql::token(s, i);
        i = t.fim;
        // An unclosed token runs on with no reliable end, so the search stops and keeps any marker
        // found before it.
        if (!t.fechado)
            break;
        if (t.tipo == Tipo::Comentario) {
            // The comment must begin with the marker exactly, in case and spacing. Later matches
            // overwrite earlier ones, which leaves the last.
            if (nivel == 0 && QStringView(s).mid(t.inicio).startsWith(marca))
                achada = t.inicio;
        } else if (t.tipo == Tipo::Outro) {
            if (s[t.inicio] == QLatin1Char('('))
                ++nivel;
            else if (s[t.inicio] == QLatin1Char(')'))
                --nivel;
        }
    }
    return achada;
}

QString commaText(const QStringList& itens)
{
    QStringList partes;
    for (const QString& item : itens) {
        // An empty item is written as "" so that fromCommaText gives it back. The list NOME desc,
        // ID becomes "NOME desc",ID.
        bool aspas = item.isEmpty();
        for (QChar c : item)
            if (c <= QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char(','))
                aspas = true;
        if (aspas) {
            QString q = item;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            partes << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            partes << item;
        }
    }
    return partes.join(QLatin1Char(','));
}

// Blanks separate items just as commas do, so an unquoted NOME desc yields two items. Two commas
// in a row give an empty item between them, while a comma at the very end adds none.
QStringList fromCommaText(const QString& texto)
{
    QStringList itens;
    const int n = int(texto.size());
    int i = 0;
    auto pulaBrancos = [&] {
        while (i < n && texto[i] <= QLatin1Char(' '))
            ++i;
    };
    pulaBrancos();
    while (i < n) {
        QString item;
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote and the item goes on; a single one
                    // closes it. If the text ends first, what was read so far is the item.
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
        } else {
            // May read nothing when a comma comes first; the item is then empty and the step over
            // the comma below moves the loop on.
            while (i < n && texto[i] > QLatin1Char(' ') && texto[i] != QLatin1Char(','))
                item += texto[i++];
        }
        itens << item;
        pulaBrancos();
        if (i < n && texto[i] == QLatin1Char(',')) {
            ++i;
            pulaBrancos();
        }
    }
    return itens;
}

} // namespace korvo::filtro
