#pragma once
// Text bound for a terminal line: a control character in it would cut the line (NUL), shift its
// columns (TAB) or move the cursor, so each is written as an escape.
#include <QString>

namespace korvo {

// "\t", "\r", "\n", "\0", "\\" and "\xHH" for the other controls; line feeds kept as they are
// when quebras is true (a message of several lines; CR LF then becomes LF).
QString escapaControles(const QString& texto, bool quebras = false);

} // namespace korvo
