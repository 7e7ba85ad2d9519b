#pragma once
// SQL text split the way the PostgreSQL server splits it, for the few places that must know where
// a literal, a quoted name or a comment begins and ends: the ":name" parameters of a statement, the
// filter builder's one-expression check and the browse windows' ordering marker. Reading a literal
// differently from the server would let text the program takes for data act as SQL, or the reverse.
#include <QString>

namespace korvo::db::sql {

enum class Tipo {
    Espaco,          // blanks and line breaks
    Comentario,      // -- to the end of the line, or /* ... */ (nested, as the server reads them)
    Texto,           // '...', E'...' with backslash escapes, B'', X'', N'', U&''
    NomeAspas,       // "..." and U&"..."
    Dolar,           // $tag$ ... $tag$
    Identificador,   // a bare name or key word
    Numero,          // a number, with what the server would reject as trailing junk
    Posicional,      // $1
    Outro,           // one character of anything else (operators, punctuation)
};

struct Token {
    Tipo tipo = Tipo::Outro;
    int inicio = 0;        // first character
    int fim = 0;           // one past the last
    bool fechado = true;   // a literal, quoted name or comment that reaches its closing mark
};

// The server's identifier characters: ASCII letters, "_" and every character from U+0080 on
// (digits and "$" only after the first).
bool inicioDeNome(QChar c);
bool parteDeNome(QChar c);

// The token that starts at position i (i < s.size()).
Token token(const QString& s, int i);

} // namespace korvo::db::sql
