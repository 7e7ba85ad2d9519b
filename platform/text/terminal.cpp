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

QString textoDaExcecao(const std::exception& e)
{
    if (const auto* erro = dynamic_cast<const Error*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

QByteArray excecaoNoTerminal(const std::exception& e)
{
    return escapaControles(textoDaExcecao(e), true).toLocal8Bit();
}

} // namespace korvo
