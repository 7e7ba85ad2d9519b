#include "forms/filtro_sql.h"

#include <QDate>
#include <QRegularExpression>

namespace korvo::filtro {

QString literalTexto(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

std::optional<QString> literalNumero(const QString& valor)
{
    static const QRegularExpression numero(QStringLiteral("^([+-]?)(\\d+(?:[.,]\\d*)?|[.,]\\d+)$"));
    const auto m = numero.match(valor.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString corpo = m.captured(2);
    corpo.replace(QLatin1Char(','), QLatin1Char('.'));
    if (corpo.endsWith(QLatin1Char('.')))
        corpo.chop(1);
    if (corpo.startsWith(QLatin1Char('.')))
        corpo.prepend(QLatin1Char('0'));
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
        ano += inicio - inicio % 100;
        if (ano < inicio)
            ano += 100;
    }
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

bool letraDeNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The end of a quoted run that opens at `inicio`, as the server reads it: the index of the
// closing quote, or -1 when it is not closed.
int fimDoTexto(const QString& s, int inicio, QChar aspa, bool barraEscapa)
{
    for (int j = inicio + 1; j < s.size(); ++j) {
        if (barraEscapa && s[j] == QLatin1Char('\\')) {
            ++j;
            continue;
        }
        if (s[j] == aspa) {
            if (j + 1 < s.size() && s[j + 1] == aspa) {
                ++j;
                continue;
            }
            return j;
        }
    }
    return -1;
}

} // namespace

QString verificaCriterio(const QString& s)
{
    const QString textoAberto = QStringLiteral("Há um texto entre aspas sem o fechamento.");
    int nivel = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const QChar prox = i + 1 < s.size() ? s[i + 1] : QChar();
        if (c == QLatin1Char('\'')) {
            // E'...' takes backslash escapes; a plain literal does not (standard strings).
            const bool escapa = i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e'))
                                && (i < 2 || !letraDeNome(s[i - 2]));
            const int fim = fimDoTexto(s, i, c, escapa);
            if (fim < 0)
                return textoAberto;
            i = fim;
        } else if (c == QLatin1Char('"')) {
            const int fim = fimDoTexto(s, i, c, false);
            if (fim < 0)
                return textoAberto;
            i = fim;
        } else if (c == QLatin1Char('$') && (i == 0 || !letraDeNome(s[i - 1]))) {
            // $tag$ ... $tag$ is a literal to the server.
            int k = i + 1;
            if (k < s.size() && !s[k].isDigit())
                while (k < s.size() && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('_')))
                    ++k;
            if (k < s.size() && s[k] == QLatin1Char('$')) {
                const QString marca = s.mid(i, k - i + 1);
                const int fim = s.indexOf(marca, k + 1);
                if (fim < 0)
                    return textoAberto;
                i = fim + int(marca.size()) - 1;
            }
        } else if (c == QLatin1Char(';')) {
            return QStringLiteral("O critério não pode conter \";\" fora de um texto entre aspas.");
        } else if ((c == QLatin1Char('-') && prox == QLatin1Char('-')) || (c == QLatin1Char('/') && prox == QLatin1Char('*'))
                   || (c == QLatin1Char('*') && prox == QLatin1Char('/'))) {
            return QStringLiteral("O critério não pode conter marcas de comentário (\"--\", \"/*\", \"*/\") fora de um texto entre aspas.");
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            if (--nivel < 0)
                return QStringLiteral("Há um \")\" sem o \"(\" correspondente.");
        }
    }
    if (nivel > 0)
        return QStringLiteral("Há um \"(\" sem o \")\" correspondente.");
    return {};
}

QString montaCriterio(const QString& criterio, const QString& condicaoExtra)
{
    const bool temCriterio = !criterio.trimmed().isEmpty();
    const bool temExtra = !condicaoExtra.trimmed().isEmpty();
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
    if (t.size() > desc.size() && t.endsWith(desc, Qt::CaseInsensitive))
        return {t.left(t.size() - desc.size()).trimmed(), true};
    return {t, false};
}

QString montaOrdem(const QStringList& itens)
{
    QStringList partes;
    for (const QString& item : itens) {
        const ItemOrdem o = itemOrdem(item);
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
    if (!c.isEmpty())
        r += QStringLiteral(" where ") + c + (sonda ? QStringLiteral(" and 1 = 0") : QString());
    else if (sonda)
        r += QStringLiteral(" where 1 = 0");
    if (!ordem.trimmed().isEmpty())
        r += QStringLiteral("\n") + QLatin1String(kClausulaOrderBy) + QStringLiteral(" order by ") + ordem.trimmed();
    return r;
}

int ultimaMarcaOrderBy(const QString& s)
{
    const QString marca = QLatin1String(kClausulaOrderBy);
    int nivel = 0, achada = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const QChar prox = i + 1 < s.size() ? s[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int fim = fimDoTexto(s, i, c, false);
            if (fim < 0)
                break;
            i = fim;
        } else if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
            const int fim = s.indexOf(QLatin1Char('\n'), i);
            if (fim < 0)
                break;
            i = fim;
        } else if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
            if (nivel == 0 && QStringView(s).mid(i).startsWith(marca))
                achada = i;
            const int fim = s.indexOf(QStringLiteral("*/"), i + 2);
            if (fim < 0)
                break;
            i = fim + 1;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        }
    }
    return achada;
}

QString commaText(const QStringList& itens)
{
    QStringList partes;
    for (const QString& item : itens) {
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
