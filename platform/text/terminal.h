#pragma once
// Text bound for a terminal line: a control character in it would cut the line (NUL), shift its
// columns (TAB) or move the cursor, so each is written as an escape.
#include <QByteArray>
#include <QString>
#include <exception>

namespace korvo {

// "\t", "\r", "\n", "\0", "\\" and "\xHH" for the other controls; line feeds kept as they are
// when quebras is true (a message of several lines; CR LF then becomes LF).
QString escapaControles(const QString& texto, bool quebras = false);
// escapaControles(texto) in UTF-8, added to destino: for a listing of many cells, whose Latin-1
// texts need no text of their own.
void acrescentaEscapado(QByteArray& destino, QLatin1StringView texto);
void acrescentaEscapado(QByteArray& destino, QStringView texto);

// The whole text of an exception: what() is a C string, which ends at the first NUL of the text,
// so a korvo::Error gives its own message.
QString textoDaExcecao(const std::exception& e);
// That text escaped for a terminal, line breaks kept, in the locale's encoding.
QByteArray excecaoNoTerminal(const std::exception& e);

} // namespace korvo
