/*
 * Prices one title in a fixed sequence: amounts are converted to the settlement currency,
 * surcharges and then discounts are collected per side according to the switches, and the net is
 * taken last from the unrounded sums. No state is kept between calls. The DatasLiquidacao
 * factories decide which date each discount test sees, and the two date helpers turn those dates
 * into a yes or no and a number of days. Redonda serves callers that need fixed places;
 * valoresLiquidacao does not call it.
 */
#include "settlement/comum/valores_liquidacao.h"

#include <cmath>

namespace korvo::settlement {

namespace {

// a on or before the midnight that starts d, comparing the written date and time.
bool ateData(const QDateTime& a, const QDate& d)
{
    // A missing date on either side answers false, so a title without a discount date gets no
    // discount.
    if (!a.isValid() || !d.isValid())
        return false;
    // On the limit day itself only midnight passes: for a limit of 10 May, 9 May 18:00 and 10 May
    // 00:00 are accepted, 10 May 00:01 is not.
    return a.date() < d || (a.date() == d && a.time().msecsSinceStartOfDay() == 0);
}

// Days from a up to the midnight that starts d, with their fraction.
long double diasAte(const QDateTime& a, const QDate& d)
{
    // From 7 May 12:00 to 10 May this is 3 − 0.5 = 2.5 days.
    return static_cast<long double>(a.date().daysTo(d)) - a.time().msecsSinceStartOfDay() / 86400000.0L;
}

QDateTime meiaNoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

double Redonda(double VR, unsigned char casas)
{
    const long double escala = std::pow(10.0L, static_cast<int>(casas));
    // nearbyintl follows the current rounding mode, half to even by default: 0.125 at 2 places is
    // 12.5, which becomes 12 and gives 0.12.
    const long double inteiro = std::nearbyintl(static_cast<long double>(VR) * escala);
    return static_cast<double>(inteiro) / static_cast<double>(escala);
}

DatasLiquidacao DatasLiquidacao::base(const QDate& data)
{
    return {meiaNoite(data), meiaNoite(data), meiaNoite(data)};
}

DatasLiquidacao DatasLiquidacao::baixa(const QDate& dataBaixa, const QDate& dataBase)
{
    return {meiaNoite(dataBaixa), meiaNoite(dataBaixa), meiaNoite(dataBase)};
}

DatasLiquidacao DatasLiquidacao::relogio(const QDateTime& agora)
{
    return {agora, agora, agora};
}

double valorLiquido(double bruto, double acrescimo1, double acrescimo2, double desconto1, double desconto2)
{
    const long double v = static_cast<long double>(bruto) + acrescimo1 + acrescimo2 - desconto1 - desconto2;
    return static_cast<double>(v);
}

ValoresLiquidacao valoresLiquidacao(const TituloLiquidacao& t, const ChavesLiquidacao& k, const ConversaoLiquidacao& c,
                                    const DatasLiquidacao& datas)
{
    const long double r = c.taxaAberto;
    const long double bruto = t.VALOR_ABERTO != 0 ? t.VALOR_ABERTO * r : static_cast<long double>(t.VALOR) * c.taxaTitulo;
    const long double despesas = t.DESPESAS * r;
    const long double taxaBoleto = t.TAXA_BOLETO * r;
    const long double multa = t.MULTA * r;
    const long double mora = t.VALOR_MORA * r;
    const long double juros = t.VALOR_JUROS * r;
    const long double abatimento = t.ABATIMENTO * r;
    const long double diario = t.DESCONTO_DIARIO * r;

    long double a1 = 0, a2 = 0;
    if (despesas != 0 || taxaBoleto != 0) {
        if (k.outros1 == 1)
            a1 += despesas + taxaBoleto;
        if (k.outros2 == 1)
            a2 += despesas + taxaBoleto;
    }
    if (t.DIAS_ATRASO > 0) {
        // The sides are tested independently, so a component switched on for both enters both sums
        // and counts twice in the net.
        if (k.multa1 == 1)
            a1 += multa;
        if (k.mora1 == 1)
            a1 += mora;
        if (k.multa2 == 1)
            a2 += multa;
        if (k.mora2 == 1)
            a2 += mora;
    }
    if (juros != 0) {
        if (k.mora1 == 1)
            a1 += juros;
        if (k.mora2 == 1)
            a2 += juros;
    }

    long double d1 = 0, d2 = 0;
    if (abatimento > 0) {
        if (k.abatimento1 == 1)
            d1 += abatimento;
        if (k.abatimento2 == 1)
            d2 += abatimento;
    }
    if (ateData(datas.descontoAte, t.DATA_DESCONTO)) {
        // The percentage works on the gross already converted, so no rate is applied to it again:
        // 5 on 1000 gives 50.
        const long double ate = t.TIPO_DESCONTO == QLatin1String("P") ? bruto * t.DESCONTO / 100 : t.DESCONTO * r;
        if (k.desconto_ate1 == 1)
            d1 += ate;
        if (k.desconto_ate2 == 1)
            d2 += ate;
    }
    if (ateData(datas.descontoDiario, t.DATA_VENCIMENTO_ORIGINAL) && t.DESCONTO_DIARIO > 0) {
        // The count may start from another date than the one tested: after baixa() with settlement
        // on 8 May, base date 5 May and due date 10 May, the test uses 8 May but 5 days are
        // counted.
        const long double dias = diasAte(datas.contagemDiario, t.DATA_VENCIMENTO_ORIGINAL);
        if (k.desconto_diario1 == 1)
            d1 += dias * diario;
        if (k.desconto_diario2 == 1)
            d2 += dias * diario;
    }

    ValoresLiquidacao v;
    v.VALOR_BRUTO = static_cast<double>(bruto);
    v.VALOR_BRUTO2 = v.VALOR_BRUTO;
    v.VALOR_ABERTO = v.VALOR_BRUTO;
    v.ACRESCIMO1 = static_cast<double>(a1);
    v.ACRESCIMO2 = static_cast<double>(a2);
    v.DESCONTO1 = static_cast<double>(d1);
    v.DESCONTO2 = static_cast<double>(d2);
    // Taken from the long double sums and not from the doubles stored above, so their conversion
    // does not affect the net.
    v.VALOR_LIQUIDO = static_cast<double>(bruto + a1 + a2 - d1 - d2);
    v.MOEDA_PAGAMENTO = c.indiceDestino;
    v.VALOR_COTACAO = c.taxaTitulo;
    return v;
}

} // namespace korvo::settlement
