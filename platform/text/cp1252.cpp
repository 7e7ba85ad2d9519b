/*
 * Converts between UTF-16 text and Windows-1252 bytes, one unit to one byte. The decoding rule
 * lives in caractere; the 256-entry table for reading and the reverse hash for writing are both
 * built from it on first use, which keeps the two directions in agreement. The encoding functions
 * all pass through codifica, which fills a buffer already sized by its caller.
 */
#include "platform/text/cp1252.h"

#include <QHash>

namespace korvo {

namespace {

// Bytes 0x80 to 0x9F; 0 marks the undefined ones, which map to the control character of the same number.
const char16_t kAlto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char16_t caractere(uchar b)
{
    // A 0 in the table falls through to the byte's own number, so 0x81 gives U+0081.
    if (b >= 0x80 && b <= 0x9F && kAlto[b - 0x80] != 0)
        return kAlto[b - 0x80];
    return b;
}

const QHash<char16_t, char>& tabelaAlta()
{
    static const QHash<char16_t, char> t = [] {
        QHash<char16_t, char> h;
        for (int b = 0x80; b <= 0x9F; ++b)
            h.insert(caractere(uchar(b)), char(b));
        return h;
    }();
    return t;
}

void codifica(char* d, QStringView Texto)
{
    // Writes exactly Texto.size() bytes to d and checks no bounds.
    const char16_t* s = Texto.utf16();
    const qsizetype n = Texto.size();
    qsizetype i = 0;
    // Plain ASCII, the whole of a bank record, eight units at a time.
    for (; i + 8 <= n; i += 8) {
        char16_t todos = 0;
        for (int k = 0; k < 8; ++k)
            todos |= s[i + k];
        // The OR reaches 0x80 as soon as one of the eight units does. The block is then left
        // unwritten, and the loop below takes over from its first unit to the end.
        if (todos >= 0x80)
            break;
        for (int k = 0; k < 8; ++k)
            d[i + k] = char(s[i + k]);
    }
    for (; i < n; ++i) {
        const char16_t u = s[i];
        // Units U+0080 to U+009F must go through the table: U+0081 is found there, but U+0080 is
        // not and becomes "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            d[i] = char(u);
        } else {
            const auto& alta = tabelaAlta();
            auto it = alta.constFind(u);
            d[i] = it != alta.constEnd() ? it.value() : '?';
        }
    }
}

} // namespace

QByteArray toCp1252(const QString& Texto)
{
    QByteArray r(Texto.size(), Qt::Uninitialized);
    codifica(r.data(), Texto);
    return r;
}

void appendCp1252(QByteArray& Destino, QStringView Texto)
{
    const qsizetype antes = Destino.size();
    Destino.resize(antes + Texto.size());
    codifica(Destino.data() + antes, Texto);
}

namespace {
struct Tabela {
    char16_t u[256];
    Tabela()
    {
        for (int b = 0; b < 256; ++b)
            u[b] = caractere(uchar(b));
    }
};
const Tabela& tabela()
{
    static const Tabela t;
    return t;
}
} // namespace

char16_t cp1252Char(unsigned char byte) { return tabela().u[byte]; }

QString fromCp1252(QByteArrayView Bytes)
{
    QString r(Bytes.size(), Qt::Uninitialized);
    const char16_t* t = tabela().u;
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    // Read as unsigned, since a signed char of 0x80 or more would index before the table.
    const uchar* s = reinterpret_cast<const uchar*>(Bytes.data());
    for (qsizetype i = 0, n = Bytes.size(); i < n; ++i)
        d[i] = t[s[i]];
    return r;
}

QByteArray cp1252Records(const QStringList& Registros)
{
    QByteArray r;
    for (const QString& registro : Registros) {
        r += toCp1252(registro);
        r += "\r\n";
    }
    return r;
}

} // namespace korvo
