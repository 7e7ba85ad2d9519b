#pragma once
// The settlement amounts of a title: from its open-title row, the company's surcharge and discount
// switches, the rates into the settlement currency and the dates of the caller, the gross amount,
// the surcharges and discounts of the two sides and the net of its work row. One rule for every
// road that prices a title: the settlement preparation ("&Baixar"), the account and exchange-rate
// exits of the settlement dialog, the payment-line editor and the credit identification. Sums are
// taken in extended precision and stored as doubles, unrounded: the posting rounds.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvo::settlement {

// VR rounded to casas decimals, a value exactly halfway going to the even neighbour: VR × 10^casas
// in extended precision (x86-64's 80-bit long double) to the nearest integer, divided back. A
// double just below a half (2.675 is 2.67499…) stays below it: 0.015 gives 0.01, 2.675 gives 2.67.
double Redonda(double VR, unsigned char casas);

// The company's switches (KORVO_FIN.PARAMETROS, PAG_ACRESCIMO1_MULTA …): 1 puts the component on
// that side; any other value is off.
struct ChavesLiquidacao {
    int multa1 = 0, mora1 = 0, outros1 = 0, desconto_ate1 = 0, desconto_diario1 = 0, abatimento1 = 0;
    int multa2 = 0, mora2 = 0, outros2 = 0, desconto_ate2 = 0, desconto_diario2 = 0, abatimento2 = 0;
};

// The columns of the open-title row that the amounts read, in the title's currency (VALOR_ABERTO
// in that of INDICE_VLR_ABERTO). An invalid date is no date.
struct TituloLiquidacao {
    double VALOR_ABERTO = 0;       // the gross when not 0
    double VALOR = 0;              // the gross when VALOR_ABERTO is 0
    double DESPESAS = 0;
    double TAXA_BOLETO = 0;
    double MULTA = 0;
    double VALOR_MORA = 0;         // accumulated late interest
    double VALOR_JUROS = 0;        // interest stored on the title
    int DIAS_ATRASO = 0;           // late days (the list counts them, weekend rule included)
    double ABATIMENTO = 0;
    double DESCONTO = 0;           // the discount-until: a percentage when TIPO_DESCONTO is "P"
    QString TIPO_DESCONTO;
    QDate DATA_DESCONTO;
    double DESCONTO_DIARIO = 0;
    QDate DATA_VENCIMENTO_ORIGINAL;
};

// Into which currency, at which rates. An ordinary settlement: the account's currency,
// taxaAberto = ConversaoMoedas(INDICE_VLR_ABERTO, destino, base date) and taxaTitulo =
// ConversaoMoedas(CODIGO_INDICE, destino, base date). A write-off: the national currency and both
// rates ConversaoMoedas(CODIGO_INDICE, national, base date). The exchange-rate exit: both the typed
// rate.
struct ConversaoLiquidacao {
    int indiceDestino = 0;         // becomes MOEDA_PAGAMENTO
    double taxaAberto = 1;         // converts VALOR_ABERTO and every component
    double taxaTitulo = 1;         // converts VALOR, and is VALOR_COTACAO
};

// The caller's dates. The discount-until is given while descontoAte is on or before DATA_DESCONTO;
// the daily discount while descontoDiario is on or before DATA_VENCIMENTO_ORIGINAL, for the days
// (with their fraction, when the time is not midnight) from contagemDiario up to that date.
// Times count as written; no time zone is applied.
struct DatasLiquidacao {
    QDateTime descontoAte;
    QDateTime descontoDiario;
    QDateTime contagemDiario;
    // All three at a date without time: the base date of the preparation and of the line editor.
    static DatasLiquidacao base(const QDate& data);
    // The account exit of the settlement dialog: the tests at the settlement date, the days from the
    // base date.
    static DatasLiquidacao baixa(const QDate& dataBaixa, const QDate& dataBase);
    // The credit identification: the server's clock, date and time.
    static DatasLiquidacao relogio(const QDateTime& agora);
};

// The amounts of the work row. VALOR_BRUTO2 = VALOR_BRUTO; VALOR_ABERTO = VALOR_BRUTO;
// VALOR_LIQUIDO = gross + surcharges − discounts.
struct ValoresLiquidacao {
    double VALOR_BRUTO = 0;
    double VALOR_BRUTO2 = 0;
    double ACRESCIMO1 = 0;
    double ACRESCIMO2 = 0;
    double DESCONTO1 = 0;
    double DESCONTO2 = 0;
    double VALOR_LIQUIDO = 0;
    double VALOR_ABERTO = 0;
    int MOEDA_PAGAMENTO = 0;
    double VALOR_COTACAO = 1;
};

// The net of a line: gross + both surcharges − both discounts, in extended precision.
double valorLiquido(double bruto, double acrescimo1, double acrescimo2, double desconto1, double desconto2);

// The settlement amounts of one title.
// Gross: VALOR_ABERTO × taxaAberto, or VALOR × taxaTitulo when VALOR_ABERTO is 0. Components at
// taxaAberto. Surcharges: expenses + boleto fee under `outros` (when either is not 0); fine and
// accumulated interest under `multa` and `mora` while DIAS_ATRASO > 0; stored interest under `mora`
// (late or not). Discounts: a positive abatement under `abatimento`; the discount-until under
// `desconto_ate` (a percentage of the converted gross, else the converted amount), added to what
// the side holds; the daily discount under `desconto_diario` while the title's own DESCONTO_DIARIO
// is above 0. MOEDA_PAGAMENTO = indiceDestino, VALOR_COTACAO = taxaTitulo.
ValoresLiquidacao valoresLiquidacao(const TituloLiquidacao& titulo, const ChavesLiquidacao& chaves,
                                    const ConversaoLiquidacao& conversao, const DatasLiquidacao& datas);

} // namespace korvo::settlement
