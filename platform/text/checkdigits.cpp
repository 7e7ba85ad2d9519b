/*
 * Computes and verifies check digits by weighting digits from the right and reducing the sum
 * modulo 10 or 11. Bad characters get one of two readings: the strict one throws through
 * digitoEstrito, the tolerant one skips them or counts them as 0. Both boleto barcode functions
 * share digitoGeral, while collection barcodes go through DigitoModulo. No state is kept between
 * calls.
 */
#include "platform/text/checkdigits.h"

#include <algorithm>

namespace korvo {

namespace {

bool ehDigito(QChar c)
{
    // Compared by range so that digits of other scripts, which QChar::isDigit accepts, are
    // refused.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The strict reading of the check routines: a character that is no digit is a conversion error.
int digitoEstrito(QChar c)
{
    if (!ehDigito(c))
        throw ConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(c));
    return c.unicode() - u'0';
}

// FEBRABAN general digit of a barcode held as 44 digits, position 5 left out.
int digitoGeral(const int (&d)[44])
{
    int soma = 0;
    int peso = 2;
    for (int pos = 43; pos >= 0; --pos) {
        // Skipped before the weight moves, so index 3 takes the weight that index 4 would have
        // had.
        if (pos == 4)
            continue;
        soma += d[pos] * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // The result runs from 1 to 9, so a barcode holding 0 in position 5 cannot pass. A remainder
    // of 8 gives 3.
    return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

int somaModulo10(const QString& texto, int de, int ate)
{
    int soma = 0;
    int peso = 2;
    for (int pos = ate; pos >= de; --pos) {
        const int p = digitoEstrito(texto.at(pos)) * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return soma;
}

const QDate kBaseFator(1997, 10, 7);
const QDate kReinicioFator(2025, 2, 22);

} // namespace

int DigitoModulo(const QString& Texto, int Modulo)
{
    if (Modulo != 10 && Modulo != 11)
        return 0;
    // For "1234", modulo 10 sums 8 + 3 + 4 + 1 = 16 and gives 4; modulo 11 sums 8 + 9 + 8 + 5 = 30
    // and gives 3.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Texto.size() - 1; i >= 0; --i) {
        const QChar c = Texto.at(i);
        if (!ehDigito(c))
            continue;
        const int p = (c.unicode() - u'0') * peso;
        if (Modulo == 10) {
            soma += p / 10 + p % 10;
            peso = peso == 2 ? 1 : 2;
        } else {
            soma += p;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    if (soma <= 0)
        return 0;
    const int r = soma % Modulo;
    if (Modulo == 10)
        return r == 0 ? 0 : 10 - r;
    return (r == 0 || r == 1) ? 0 : 11 - r;
}

QString DigitoAgenciaConta(const QString& Numero)
{
    QString numero = AlinhaDireitaZeros(Numero, 7);
    // The loop below reads exactly seven characters, and a longer text would also make the fill
    // count negative.
    if (numero.size() > 7)
        throw ConvertError(QStringLiteral("'%1' não é um número de agência ou conta válido").arg(Numero));
    numero = RepeteCaractere(QLatin1Char('0'), 7 - int(numero.size())) + numero;
    static const int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 7; ++i)
        soma += digitoEstrito(numero.at(i)) * pesos[i];
    const int r = soma % 11;
    return QString::number((r == 0 || r == 1) ? 0 : 11 - r);
}

bool ValidaDigitoCodigoBarras(const QString& CodigoBarras)
{
    // The lower bound makes sure d[4] was really read; the upper one keeps the copy inside the
    // array.
    if (CodigoBarras.size() < 5 || CodigoBarras.size() > 44)
        return false;
    int d[44] = {};
    for (qsizetype i = 0; i < CodigoBarras.size(); ++i)
        d[i] = digitoEstrito(CodigoBarras.at(i));
    return digitoGeral(d) == d[4];
}

bool ValidaLinhaDigitavel(const QString& Linha)
{
    if (Linha.size() != 47)
        return false;
    // Every character is read first, so that a bad character fails whatever the digits say.
    for (QChar c : Linha)
        digitoEstrito(c);
    auto confere = [&Linha](int de, int ate, int posDigito) {
        const int r = somaModulo10(Linha, de, ate) % 10;
        return (r == 0 ? 0 : 10 - r) == digitoEstrito(Linha.at(posDigito));
    };
    // Fields 1-9, 11-20 and 22-31 with their digits in 10, 21 and 32 (1-based).
    return confere(0, 8, 9) && confere(10, 19, 20) && confere(21, 30, 31);
}

bool ValidaDigitoCodigoBarrasArrecadacao(const QString& CodigoBarras)
{
    if (CodigoBarras.size() != 44 || !std::all_of(CodigoBarras.begin(), CodigoBarras.end(), ehDigito))
        return false;
    const QChar valor = CodigoBarras.at(2);
    const int modulo = valor == QLatin1Char('6') || valor == QLatin1Char('7') ? 10 : 11;
    return DigitoModulo(CodigoBarras.left(3) + CodigoBarras.mid(4), modulo) == CodigoBarras.at(3).digitValue();
}

int DigitoCodigoBarras(const QString& CodigoBarras)
{
    const QString codigo = ApagaBrancos(CodigoBarras).left(44);
    int d[44] = {};
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        // The character still takes its place and its weight, unlike in DigitoModulo, where it is
        // skipped.
        d[i] = ehDigito(c) ? c.unicode() - u'0' : 0;
    }
    return digitoGeral(d);
}

int FatorVencimento(const QDate& Vencimento)
{
    if (!Vencimento.isValid() || Vencimento < kBaseFator)
        return 0;
    const qint64 dias = kBaseFator.daysTo(Vencimento);
    if (Vencimento < kReinicioFator)
        return int(dias);
    // 22/02/2025 is day 10000: 9000 % 9000 + 1000 = 1000. Day 19000 gives 1000 again, so a factor
    // alone does not identify one date.
    return int((dias - 1000) % 9000 + 1000);
}

} // namespace korvo
