#include "platform/text/taxid.h"

#include <QList>

namespace korvo {

namespace {

// The digits of a tax number, or nothing when it holds a character that no formatting explains.
bool digitosDoNumero(const QString& numero, int quantos, QList<int>& digitos)
{
    digitos.clear();
    for (QChar c : numero) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c.unicode() - u'0');
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char(' '))
            return false;
    }
    if (digitos.size() != quantos)
        return false;
    for (int d : digitos)
        if (d != digitos.first())
            return true;
    return false;
}

// Modulo-11 digit over the first `n` digits with the given weights: 0 when the remainder is below 2.
int digitoModulo11(const QList<int>& digitos, const int* pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += digitos.at(i) * pesos[i];
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

bool CPFValido(const QString& Numero)
{
    QList<int> d;
    if (!digitosDoNumero(Numero, 11, d))
        return false;
    static const int pesos1[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoModulo11(d, pesos1, 9) == d.at(9) && digitoModulo11(d, pesos2, 10) == d.at(10);
}

bool CNPJValido(const QString& Numero)
{
    QList<int> d;
    if (!digitosDoNumero(Numero, 14, d))
        return false;
    static const int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoModulo11(d, pesos1, 12) == d.at(12) && digitoModulo11(d, pesos2, 13) == d.at(13);
}

} // namespace korvo
