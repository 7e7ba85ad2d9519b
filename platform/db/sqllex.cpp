#include "platform/db/sqllex.h"

namespace korvo::db::sql {

bool inicioDeNome(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

bool parteDeNome(QChar c)
{
    const char16_t u = c.unicode();
    return inicioDeNome(c) || (u >= '0' && u <= '9') || u == '$';
}

namespace {

bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool espaco(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}

// A quoted run opening at `inicio`: its end past the closing quote, or the text's end when open.
Token citado(const QString& s, int corpo, int inicio, QChar aspa, Tipo tipo, bool barraEscapa)
{
    const int n = int(s.size());
    for (int j = corpo; j < n; ++j) {
        if (barraEscapa && s[j] == QLatin1Char('\\')) {
            ++j;
            continue;
        }
        if (s[j] == aspa) {
            if (j + 1 < n && s[j + 1] == aspa) {
                ++j;
                continue;
            }
            return {tipo, inicio, j + 1, true};
        }
    }
    return {tipo, inicio, n, false};
}

} // namespace

Token token(const QString& s, int i)
{
    const int n = int(s.size());
    const QChar c = s[i];
    const QChar prox = i + 1 < n ? s[i + 1] : QChar();

    if (espaco(c)) {
        int j = i + 1;
        while (j < n && espaco(s[j]))
            ++j;
        return {Tipo::Espaco, i, j};
    }
    if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
        int j = i + 2;
        while (j < n && s[j] != QLatin1Char('\n') && s[j] != QLatin1Char('\r'))
            ++j;
        return {Tipo::Comentario, i, j};
    }
    if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
        int nivel = 1, j = i + 2;
        while (j < n && nivel > 0) {
            if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
                ++nivel;
                j += 2;
            } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                --nivel;
                j += 2;
            } else {
                ++j;
            }
        }
        return {Tipo::Comentario, i, j, nivel == 0};
    }
    if (c == QLatin1Char('\''))
        return citado(s, i + 1, i, c, Tipo::Texto, false);
    if (c == QLatin1Char('"'))
        return citado(s, i + 1, i, c, Tipo::NomeAspas, false);
    if (c == QLatin1Char('$')) {
        int j = i + 1;
        if (j < n && digito(s[j])) {
            while (j < n && digito(s[j]))
                ++j;
            return {Tipo::Posicional, i, j};
        }
        if (j < n && inicioDeNome(s[j]))
            while (j < n && parteDeNome(s[j]) && s[j] != QLatin1Char('$'))
                ++j;
        if (j < n && s[j] == QLatin1Char('$')) {
            const QString marca = s.mid(i, j - i + 1);
            const int fim = int(s.indexOf(marca, j + 1));
            if (fim < 0)
                return {Tipo::Dolar, i, n, false};
            return {Tipo::Dolar, i, fim + int(marca.size())};
        }
        return {Tipo::Outro, i, i + 1};
    }
    if (inicioDeNome(c)) {
        int j = i + 1;
        while (j < n && parteDeNome(s[j]))
            ++j;
        if (j == i + 1 && j < n) {
            const char16_t u = c.toLower().unicode();
            // E'...' takes backslash escapes; B'', X'' and N'' are plain literals.
            if (s[j] == QLatin1Char('\'') && (u == 'e' || u == 'b' || u == 'x' || u == 'n'))
                return citado(s, j + 1, i, s[j], Tipo::Texto, u == 'e');
            // U&'...' and U&"..." keep the plain quoting rules; their escapes are resolved later.
            if (u == 'u' && s[j] == QLatin1Char('&') && j + 1 < n
                && (s[j + 1] == QLatin1Char('\'') || s[j + 1] == QLatin1Char('"')))
                return citado(s, j + 2, i, s[j + 1], s[j + 1] == QLatin1Char('\'') ? Tipo::Texto : Tipo::NomeAspas, false);
        }
        return {Tipo::Identificador, i, j};
    }
    if (digito(c) || (c == QLatin1Char('.') && digito(prox))) {
        int j = i;
        while (j < n && digito(s[j]))
            ++j;
        if (j < n && s[j] == QLatin1Char('.') && !(j + 1 < n && s[j + 1] == QLatin1Char('.'))) {
            ++j;
            while (j < n && digito(s[j]))
                ++j;
        }
        if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
            int k = j + 1;
            if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                ++k;
            if (k < n && digito(s[k])) {
                while (k < n && digito(s[k]))
                    ++k;
                j = k;
            }
        }
        // Letters right after a number are one token with it (the server refuses it whole).
        while (j < n && inicioDeNome(s[j]))
            ++j;
        return {Tipo::Numero, i, j};
    }
    return {Tipo::Outro, i, i + 1};
}

} // namespace korvo::db::sql
