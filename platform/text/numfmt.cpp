/*
 * Turns doubles and dates into Brazilian text, and amounts into whole cents, working on decimal
 * digits instead of binary products. corta cuts the shortest decimal text of a number; arredonda
 * carries the rounding through digit strings, and centavos does the same straight into an integer.
 * FormatFloat splits the mask into sections, picks one, rounds to its decimals and lets
 * formataSecao lay the digits over it. Dates take a path of their own: both FormatDateTime
 * overloads end in formataDataHora, which walks the mask once. Nothing is kept between calls.
 */
#include "platform/text/numfmt.h"

#include "platform/db/errors.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace korvo {

namespace {

// |v| as decimal digits, rounded half away from zero to `casas` decimals.
// `inteiro` has no leading zeros (empty for a zero integer part); `fracao` has exactly `casas` digits.
struct Decimal {
    bool negativo = false;
    std::string inteiro;
    std::string fracao;
    // An empty integer part counts as zero, since find_first_not_of gives npos on an empty string.
    // FormatFloat asks this after rounding, so -0.004 at two decimals is a zero.
    bool zero() const
    {
        return inteiro.find_first_not_of('0') == std::string::npos && fracao.find_first_not_of('0') == std::string::npos;
    }
};

// |v| in its shortest fixed text, read to `casas` decimals: the digits before the point, those
// after it up to `casas` (fewer when the text has fewer), and whether the first digit beyond
// rounds up. The views lie in buf.
struct Corte {
    std::string_view inteiro, fracao;
    bool sobe = false;
};

// 512 characters hold any finite double: the largest has 309 integer digits, and the tiniest, with
// their leading zeros, take fewer than 350 characters. NaN and infinity must be turned away
// before, as centavos and FormatFloat do, because their text holds no digits.
Corte corta(double v, int casas, char (&buf)[512])
{
    // Shortest text that reads back as the same double, in fixed notation.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    const std::string_view texto(buf, size_t(res.ptr - buf));
    Corte c;
    const size_t ponto = texto.find('.');
    // Without a point, substr(0, npos) takes the whole text: 250 leaves fracao empty and sobe
    // false.
    c.inteiro = texto.substr(0, ponto);
    if (ponto != std::string_view::npos) {
        const std::string_view fracao = texto.substr(ponto + 1);
        c.fracao = fracao.substr(0, size_t(casas));
        // One digit is enough to decide, since half goes up whatever follows it. At two decimals
        // 1.005 gives "1", "00" and sobe true; 1.0049 gives the same digits and sobe false.
        c.sobe = fracao.size() > size_t(casas) && fracao[size_t(casas)] >= '5';
    }
    return c;
}

// Rounds by a carry over the integer and fraction digits joined in one string. For 9.995 at two
// decimals, corta gives "9", "99" and sobe; the joined "999" turns to "000", a "1" goes in front,
// and the split gives "10" and "00".
Decimal arredonda(double v, int casas)
{
    Decimal d;
    d.negativo = std::signbit(v);
    char buf[512];
    const Corte c = corta(v, casas, buf);
    std::string fracao(c.fracao);
    // The text may have fewer decimals than asked: 2.5 at two decimals needs one more 0, or the
    // carry and the split would fall on the wrong digits.
    fracao.append(size_t(casas) - fracao.size(), '0');
    std::string digitos = std::string(c.inteiro) + fracao;
    if (c.sobe) {
        int i = int(digitos.size()) - 1;
        while (i >= 0 && digitos[i] == '9')
            digitos[i--] = '0';
        if (i >= 0)
            ++digitos[i];
        else
            digitos.insert(digitos.begin(), '1');
    }
    // Split from the right, because the carry may have made the string one digit longer.
    d.fracao = digitos.substr(digitos.size() - casas);
    d.inteiro = digitos.substr(0, digitos.size() - casas);
    // When the integer digits are all 0 the search gives npos, and the min turns that into erasing
    // the whole string; formataSecao then adds only the zeros its mask demands.
    d.inteiro.erase(0, std::min(d.inteiro.find_first_not_of('0'), d.inteiro.size()));
    return d;
}

// The layout of one section of a FormatFloat mask.
struct Secao {
    QString texto;
    int inteiros = 0;        // digit placeholders before the decimal point
    int primeiroZero = -1;   // index among them of the first "0"
    int fracionarios = 0;    // digit placeholders after the point
    int ultimoZero = -1;     // index among them of the last "0"
    bool milhar = false;
};

// Measures a section without writing anything. In "#,##0.0#" it finds inteiros 4, primeiroZero 3,
// fracionarios 2, ultimoZero 0 and milhar true: one integer digit and one decimal are compulsory.
// It must read quotes and the first point as formataSecao does, or the counts would not fit the
// placeholders met there.
Secao analisa(const QString& texto)
{
    Secao s;
    s.texto = texto;
    bool ponto = false;
    QChar aspa;
    for (QChar c : texto) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (ponto) {
                if (c == QLatin1Char('0'))
                    s.ultimoZero = s.fracionarios;
                ++s.fracionarios;
            } else {
                if (c == QLatin1Char('0') && s.primeiroZero < 0)
                    s.primeiroZero = s.inteiros;
                ++s.inteiros;
            }
        } else if (c == QLatin1Char('.')) {
            ponto = true;
        } else if (c == QLatin1Char(',') && !ponto) {
            s.milhar = true;
        }
    }
    return s;
}

// Splits at the semicolons outside quotes. The quotes stay in the pieces, since analisa and
// formataSecao read them again. The last append runs even on an empty remainder, so the list has
// at least one section and FormatFloat can take at(0).
QStringList secoes(const QString& mascara)
{
    QStringList r;
    QString atual;
    QChar aspa;
    for (QChar c : mascara) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
        } else if (c == QLatin1Char(';')) {
            r.append(atual);
            atual.clear();
            continue;
        }
        atual.append(c);
    }
    r.append(atual);
    return r;
}

QString formataSecao(const Secao& s, const Decimal& d, bool comSinal)
{
    std::string inteiro = d.inteiro;
    // From the first "0" up to the point, each placeholder is compulsory: "#000" asks for 3
    // digits, so 7 becomes "007".
    const int minimoInteiros = s.primeiroZero < 0 ? 0 : s.inteiros - s.primeiroZero;
    if (int(inteiro.size()) < minimoInteiros)
        inteiro.insert(0, minimoInteiros - inteiro.size(), '0');
    std::string fracao = d.fracao;
    // Drops the trailing zeros that fall on "#" placeholders after the last "0": under "0.0#",
    // 1.50 keeps "5" and 1.00 keeps "0".
    while (int(fracao.size()) > s.ultimoZero + 1 && fracao.back() == '0')
        fracao.pop_back();

    const int total = int(inteiro.size());
    // Negative when the value is shorter than the mask: 5 under "#,##0" gives -3, so the three "#"
    // write nothing and the "0" writes the 5.
    const int excesso = total - s.inteiros;
    QString out;
    if (comSinal)
        out += QLatin1Char('-');
    int emitidos = 0;
    auto emiteAte = [&](int k) { // the integer digits up to index k, with their group separators
        for (; emitidos <= k && emitidos < total; ++emitidos) {
            out += QLatin1Char(inteiro[emitidos]);
            const int restantes = total - 1 - emitidos;
            // Groups are counted from the right end of the digits, padding included: 5 under
            // "0,000" gives "0.005".
            if (s.milhar && restantes > 0 && restantes % 3 == 0)
                out += QLatin1Char('.');
        }
    };

    bool ponto = false;
    int iInteiro = 0;
    int iFracao = 0;
    QChar aspa;
    for (QChar c : s.texto) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (ponto) {
                if (iFracao < int(fracao.size()))
                    out += QLatin1Char(fracao[iFracao]);
                ++iFracao;
            } else {
                emiteAte(iInteiro + excesso);
                ++iInteiro;
            }
        } else if (c == QLatin1Char('.')) {
            if (!ponto) {
                ponto = true;
                // Writes the integer digits still pending before the separator, as under ".00",
                // which has no integer placeholder.
                emiteAte(total - 1);
                // With no decimals left there is no comma either: 3 under "0.##" is "3".
                if (!fracao.empty())
                    out += QLatin1Char(',');
            }
        } else if (c == QLatin1Char(',')) {
            // group mark: already applied
        } else {
            out += c;
        }
    }
    if (!ponto)
        emiteAte(total - 1);
    return out;
}

QString formatoGeral(double v)
{
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

} // namespace

// Works on the magnitude and puts the sign back at the end, so -1.005 gives -101 as 1.005 gives
// 101. That amount takes the long way: its product lies almost half a cent from a whole one, and
// corta gives "1", "00" and sobe.
qint64 centavos(double Valor)
{
    // 9.2e16 is 9.2e18 cents, just under the largest qint64 (about 9.22e18), so neither the digit
    // loops nor the last ++c can overflow.
    if (!std::isfinite(Valor) || std::fabs(Valor) >= 9.2e16)
        throw Error(QStringLiteral("Valor fora do intervalo: %1").arg(formatoGeral(Valor)));
    // Most amounts are whole cents that the binary fraction barely misses (0.29 is 28.999999999999996
    // cents). Within a thousandth of a cent of a whole one, the shortest decimal text of the amount
    // cut to two places and rounded, as below, is that whole cent: its third decimal is a 0 (a 9
    // with the cent under it, which rounds up). Below 10^9 the product's error is far under the
    // margin; the other amounts take the long way.
    const double x = std::fabs(Valor) * 100;
    if (x < 1e11) {
        const double inteiro = std::nearbyint(x);
        if (std::fabs(x - inteiro) < 1e-3)
            return std::signbit(Valor) ? -qint64(inteiro) : qint64(inteiro);
    }
    // arredonda(Valor, 2) read straight into a number: every amount of a bank file comes this way.
    char buf[512];
    const Corte corte = corta(Valor, 2, buf);
    qint64 c = 0;
    for (char ch : corte.inteiro)
        c = c * 10 + (ch - '0');
    for (char ch : corte.fracao)
        c = c * 10 + (ch - '0');
    // Supplies the decimals the text lacks: 2000000000.5 has been read as 20000000005, and one
    // more factor of 10 makes it 200000000050 cents. sobe is false then, as it needs a third
    // decimal.
    for (size_t k = corte.fracao.size(); k < 2; ++k)
        c *= 10;
    if (corte.sobe)
        ++c;
    return std::signbit(Valor) ? -c : c;
}

QString FormatFloat(const QString& Mascara, double Valor)
{
    if (std::isnan(Valor))
        return QStringLiteral("NAN");
    if (std::isinf(Valor))
        return Valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Mascara.isEmpty())
        return formatoGeral(Valor);

    const QStringList partes = secoes(Mascara);
    Secao s = analisa(partes.at(0));
    // The first section settles sign and zero by its own decimals: -0.004 under "0.00" rounds to
    // zero, so it may take the third section but not the second.
    Decimal d = arredonda(Valor, s.fracionarios);
    bool comSinal = d.negativo && !d.zero();
    int escolhida = 0;
    // An empty section counts as absent, and the first one serves in its place.
    if (d.zero() && partes.size() >= 3 && !partes.at(2).isEmpty())
        escolhida = 2;
    else if (comSinal && partes.size() >= 2 && !partes.at(1).isEmpty())
        escolhida = 1;
    if (escolhida != 0) {
        // The chosen section may have other decimals, so the rounding starts again from Valor, not
        // from digits already rounded: -1.25 under "0.00;(0.0)" gives "(1,3)".
        s = analisa(partes.at(escolhida));
        d = arredonda(Valor, s.fracionarios);
        comSinal = false;
    }
    return formataSecao(s, d, comSinal);
}

namespace {

// Needs a valid date: the weekday and the month, less 1, index the name tables, and an invalid
// QDate gives 0 for both.
QString formataDataHora(const QString& Mascara, const QDate& data, const QTime& hora)
{
    static const char* const mesesCurtos[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                               "jul", "ago", "set", "out", "nov", "dez"};
    static const char16_t* const meses[12] = {u"janeiro", u"fevereiro", u"março",    u"abril",
                                              u"maio",    u"junho",     u"julho",    u"agosto",
                                              u"setembro", u"outubro",  u"novembro", u"dezembro"};
    static const char16_t* const diasCurtos[7] = {u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb", u"dom"};
    static const char16_t* const dias[7] = {u"segunda-feira", u"terça-feira", u"quarta-feira", u"quinta-feira",
                                            u"sexta-feira",   u"sábado",      u"domingo"};
    QString out;
    out.reserve(Mascara.size() + 8);
    // Two and four digits appended where they go: every date of a bank record comes this way.
    auto dois = [&out](int n) {
        if (n >= 0 && n < 100) {
            out += QLatin1Char(char('0' + n / 10));
            out += QLatin1Char(char('0' + n % 10));
        } else {
            out += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        }
    };
    auto quatro = [&out](int n) {
        if (n >= 0 && n < 10000) {
            const QChar d[4] = {QLatin1Char(char('0' + n / 1000)), QLatin1Char(char('0' + n / 100 % 10)),
                                QLatin1Char(char('0' + n / 10 % 10)), QLatin1Char(char('0' + n % 10))};
            out.append(d, 4);
        } else {
            out += QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        }
    };
    // The mask's letters are ASCII; any other character is copied as it stands.
    auto minuscula = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 ? QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u) : c.toLower();
    };

    // True while the last field written was an hour. Separators and quoted text leave it alone, so
    // in "hh:mm dd/mm" the first "mm" is the minutes and the second, after the day, the month.
    bool depoisDeHora = false;
    const qsizetype n = Mascara.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = Mascara.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype fim = Mascara.indexOf(c, i + 1);
            // A quote without its pair takes the rest of the mask as text.
            if (fim < 0)
                fim = n;
            out += QStringView(Mascara).mid(i + 1, fim - i - 1);
            i = fim + 1;
            continue;
        }
        const QChar l = minuscula(c);
        qsizetype j = i;
        while (j < n && minuscula(Mascara.at(j)) == l)
            ++j;
        const int run = int(j - i);
        if (l == QLatin1Char('d')) {
            if (run == 1)
                out += QString::number(data.day());
            else if (run == 2)
                dois(data.day());
            else if (run == 3)
                out += QString::fromUtf16(diasCurtos[data.dayOfWeek() - 1]);
            else if (run == 4)
                out += QString::fromUtf16(dias[data.dayOfWeek() - 1]);
            else {
                dois(data.day());
                out += QLatin1Char('/');
                dois(data.month());
                out += QLatin1Char('/');
                quatro(data.year());
            }
            depoisDeHora = false;
        } else if (l == QLatin1Char('m')) {
            if (depoisDeHora && run == 1)
                out += QString::number(hora.minute());
            else if (depoisDeHora && run == 2)
                dois(hora.minute());
            else if (run == 1)
                out += QString::number(data.month());
            else if (run == 2)
                dois(data.month());
            else if (run == 3)
                out += QLatin1String(mesesCurtos[data.month() - 1]);
            else
                out += QString::fromUtf16(meses[data.month() - 1]);
            depoisDeHora = false;
        } else if (l == QLatin1Char('y')) {
            if (run <= 2)
                dois(data.year() % 100);
            else
                quatro(data.year());
            depoisDeHora = false;
        } else if (l == QLatin1Char('h')) {
            if (run == 1)
                out += QString::number(hora.hour());
            else
                dois(hora.hour());
            depoisDeHora = true;
        } else if (l == QLatin1Char('n')) {
            if (run == 1)
                out += QString::number(hora.minute());
            else
                dois(hora.minute());
            depoisDeHora = false;
        } else if (l == QLatin1Char('s')) {
            if (run == 1)
                out += QString::number(hora.second());
            else
                dois(hora.second());
            depoisDeHora = false;
        } else if (l == QLatin1Char('z')) {
            out += run < 3 ? QString::number(hora.msec()) : QStringLiteral("%1").arg(hora.msec(), 3, 10, QLatin1Char('0'));
            depoisDeHora = false;
        } else {
            out += QStringView(Mascara).mid(i, run);
        }
        i = j;
    }
    return out;
}

} // namespace

QString FormatDateTime(const QString& Mascara, const QDateTime& DataHora)
{
    // The substitute date also keeps the indexes of the name tables in range.
    if (!DataHora.isValid())
        return formataDataHora(Mascara, QDate(1899, 12, 30), QTime(0, 0));
    return formataDataHora(Mascara, DataHora.date(), DataHora.time());
}

QString FormatDateTime(const QString& Mascara, const QDate& Data)
{
    return formataDataHora(Mascara, Data.isValid() ? Data : QDate(1899, 12, 30), QTime(0, 0));
}

} // namespace korvo
