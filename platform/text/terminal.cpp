/*
 * Makes text harmless to a terminal's layout by writing control characters as visible escapes.
 * escapaControles builds a new string; the Latin-1 acrescentaEscapado writes the same escapes
 * straight into UTF-8 bytes, so a change to one set of escapes must be made in both. Exceptions go
 * through textoDaExcecao first and are escaped with their line breaks kept.
 */
#include "platform/text/terminal.h"

#include "platform/db/errors.h"

namespace korvo {

QString escapaControles(const QString& texto, bool quebras)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const char16_t u = c.unicode();
        if (quebras && u == '\r' && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
            continue;   // a line break as Windows writes it
        // Doubled so that a backslash of the text cannot be taken for the start of an escape.
        if (u == '\\') {
            r += QLatin1String("\\\\");
        } else if (u == '\n' && quebras) {
            r += c;
        } else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) {
            switch (u) {
            case '\t': r += QLatin1String("\\t"); break;
            case '\r': r += QLatin1String("\\r"); break;
            case '\n': r += QLatin1String("\\n"); break;
            case 0: r += QLatin1String("\\0"); break;
            default: r += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
            }
        } else {
            r += c;
        }
    }
    return r;
}

void acrescentaEscapado(QByteArray& destino, QLatin1StringView texto)
{
    const char* p = texto.data();
    const char* const fim = p + texto.size();
    while (p < fim) {
        // The printable ASCII characters other than the backslash go as they stand, a run at a time.
        const char* q = p;
        while (q < fim && uchar(*q) >= 0x20 && uchar(*q) < 0x7f && *q != '\\')
            ++q;
        destino.append(p, q - p);
        if (q == fim)
            break;
        // char may be signed; without the cast, bytes from 0x80 up could compare as negative.
        const uchar u = uchar(*q);
        if (u == '\\') {
            destino += "\\\\";
        } else if (u >= 0xa0) {
            // Latin-1 from 0xa0 up is always two bytes in UTF-8: 0xe7 gives 0xc3 0xa7.
            destino += char(0xc0 | (u >> 6));
            destino += char(0x80 | (u & 0x3f));
        } else {
            switch (u) {
            case '\t': destino += "\\t"; break;
            case '\r': destino += "\\r"; break;
            case '\n': destino += "\\n"; break;
            case 0: destino += "\\0"; break;
            default: {
                constexpr char kHex[] = "0123456789abcdef";
                const char e[4] = {'\\', 'x', kHex[u >> 4], kHex[u & 0xf]};
                destino.append(e, 4);
            }
            }
        }
        p = q + 1;
    }
}

void acrescentaEscapado(QByteArray& destino, QStringView texto)
{
    destino += escapaControles(texto.toString()).toUtf8();
}

QString textoDaExcecao(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null for other exceptions, which then fall back to
    // what().
    if (const auto* erro = dynamic_cast<const Error*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

QByteArray excecaoNoTerminal(const std::exception& e)
{
    return escapaControles(textoDaExcecao(e), true).toLocal8Bit();
}

} // namespace korvo
