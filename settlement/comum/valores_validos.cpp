/*
 * Checks amounts against the digits a column can hold and words the refusal with grouped digits.
 * recusaValor tests one value for being finite, then for its sign, then for its width.
 * recusaValoresLinha feeds it the parts of a line in table order and stops at the first refusal,
 * so the net is judged only when the other parts have passed.
 */
#include "settlement/comum/valores_validos.h"

#include "settlement/comum/valores_liquidacao.h"

#include <cmath>

namespace korvo::settlement {

namespace {

// Digits as the server's messages show them: thousands by ".", the places after ",".
QString agrupa(QString inteira, const QString& fracao)
{
    // Works from right to left so that an insertion does not shift the positions still to come:
    // 1234567 becomes 1234.567, then 1.234.567.
    for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
        inteira.insert(i, QLatin1Char('.'));
    return fracao.isEmpty() ? inteira : inteira + QLatin1Char(',') + fracao;
}

QString formata(double v, int casas)
{
    // The sign is taken off first so that the grouping counts digits only: -1234.5 at 2 places
    // gives -1.234,50.
    const QString digitos = QString::number(std::fabs(v), 'f', casas);
    return (v < 0 ? QStringLiteral("-") : QString()) + agrupa(digitos.section(QLatin1Char('.'), 0, 0), digitos.section(QLatin1Char('.'), 1));
}

// The greatest value, written out: 9.999.999.999.999,99.
QString maior(const LimiteValor& l)
{
    return agrupa(QString(l.inteiros, QLatin1Char('9')), QString(l.casas, QLatin1Char('9')));
}

} // namespace

QString recusaValor(double v, const QString& campo, const QString& de, LimiteValor l)
{
    const QString quem = campo + QLatin1Char(' ') + de + QStringLiteral(": o valor ");
    const QString moeda = l.casas == 2 ? QStringLiteral("R$ ") : QString();
    // Must come first: comparisons with NaN are false, so the tests below would let it pass.
    if (!std::isfinite(v))
        return quem + QStringLiteral("informado não é um número!");
    if (v < 0 && !l.negativo)
        return quem + QStringLiteral("não pode ser negativo (%1)!").arg(moeda + formata(v, l.casas));
    const double escala = std::pow(10.0, l.casas);
    // The width is tested after rounding to the column's places: with 13 and 2 digits,
    // 9999999999999.996 rounds up to 10^13 and is refused.
    if (std::fabs(std::round(v * escala)) >= std::pow(10.0, l.inteiros) * escala)
        return quem + QStringLiteral("passa do maior aceito (%1)!").arg(moeda + maior(l));
    return {};
}

std::optional<RecusaValorLinha> recusaValoresLinha(const QString& numeroTitulo, const ValoresLinhaBaixa& v)
{
    const QString de = QStringLiteral("do título ") + numeroTitulo;
    // The net is summed from parts already rounded to cents, so it can differ from a net rounded
    // once: 0.004 + 0.004 gives 0.00 here, not 0.01.
    const struct {
        double valor;
        const char* campo;
        const char* coluna;
        LimiteValor limite;
    } partes[] = {
        {v.bruto, "Valor Bruto", "VALOR_BRUTO", kValorComSinal},
        {v.acrescimo1, "Acréscimo 1", "ACRESCIMO1", {}},
        {v.acrescimo2, "Acréscimo 2", "ACRESCIMO2", {}},
        {v.desconto1, "Desconto 1", "DESCONTO1", {}},
        {v.desconto2, "Desconto 2", "DESCONTO2", {}},
        {v.cotacao, "Cotação", "VALOR_COTACAO", kTaxa},
        {Redonda(v.bruto, 2) + Redonda(v.acrescimo1, 2) + Redonda(v.acrescimo2, 2) - Redonda(v.desconto1, 2) - Redonda(v.desconto2, 2),
         "Valor Líquido", "VALOR_LIQUIDO", kValorComSinal},
    };
    for (const auto& p : partes) {
        const QString m = recusaValor(p.valor, QString::fromUtf8(p.campo), de, p.limite);
        if (!m.isEmpty())
            return RecusaValorLinha{m, p.coluna};
    }
    return std::nullopt;
}

} // namespace korvo::settlement
