// The settlement amounts of a title and Redonda, without a window.
#include "settlement/comum/valores_liquidacao.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace korvo::settlement;

namespace {

// Redonda is judged by the value the double really holds, not by the decimal text it was typed
// from. A half that binary holds exactly goes to the even digit: 2.5 to 2 and 3.5 to 4, 0.125 to
// 12 cents and 0.375 to 38, and a negative mirrors its positive.
TEST(Redonda, MeioVaiAoParEDuploLogoAbaixoDoMeioFicaAbaixo)
{
    const struct { double vr; unsigned char casas; double esperado; } casos[] = {
        {0.015, 2, 0.01},     // the double is 0.01499…: 0.02 in plain double arithmetic
        {2.675, 2, 2.67},     // 2.67499…: 2.68 in plain double arithmetic
        {0.125, 2, 0.12},     // exactly halfway: to the even cent
        {0.375, 2, 0.38},
        {-0.125, 2, -0.12},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {1234.5678, 2, 1234.57},
        {0.0, 2, 0.0},
    };
    // The comparison is exact: the result must be the very double nearest the written amount.
    // casas becomes an int because a stream prints an unsigned char as a character.
    for (const auto& c : casos)
        EXPECT_EQ(Redonda(c.vr, c.casas), c.esperado) << c.vr << " a " << int(c.casas) << " casas";
}

// Tuesday 15 December 2026 is the base date unless a case says otherwise.
const QDate kBase(2026, 12, 15);

// The due date lies ten days ahead, so a case that turns on a daily discount gets ten days of it
// unless it moves the date.
TituloLiquidacao tituloBase()
{
    TituloLiquidacao t;
    t.VALOR_ABERTO = 1000;
    t.VALOR = 1000;
    t.DATA_VENCIMENTO_ORIGINAL = kBase.addDays(10);
    return t;
}

// One row of the rule. prepara changes the four inputs in place before the calculation; the
// numbers are the expected gross, the additions of sides 1 and 2 and the discounts of sides 1 and
// 2. The net has no column, since the test derives it from these.
struct Caso {
    const char* nome;
    std::function<void(TituloLiquidacao&, ChavesLiquidacao&, ConversaoLiquidacao&, DatasLiquidacao&)> prepara;
    double bruto, a1, a2, d1, d2;
};

std::vector<Caso> casos()
{
    // Each row sets only what differs from the common start. Where two sources could give the
    // amount, the numbers tell them apart: with VALOR_ABERTO 0, 200 at the title's rate 5.2 gives
    // 1040, while the open rate 5.0 would give 1000.
    return {
        {"todas as chaves desligadas: liquido = bruto",
         [](auto& t, auto&, auto&, auto&) {
             // Every addition and discount has an amount here, so a rule that ignored its key
             // would show up in one of the four zeros.
             t.MULTA = 20; t.VALOR_MORA = 3; t.DIAS_ATRASO = 2; t.DESPESAS = 5; t.ABATIMENTO = 9; t.DESCONTO = 4;
             t.DATA_DESCONTO = kBase; t.DESCONTO_DIARIO = 1; },
         1000, 0, 0, 0, 0},
        {"valor aberto 0: bruto do VALOR a taxa do titulo",
         [](auto& t, auto&, auto& c, auto&) { t.VALOR_ABERTO = 0; t.VALOR = 200; c.taxaAberto = 5.0; c.taxaTitulo = 5.2; },
         1040, 0, 0, 0, 0},
        {"sabado visto na segunda: sem atraso, so os juros guardados sob mora",
         [](auto& t, auto& k, auto&, auto&) {
             // With zero days late the fine of 20 and the 3 of VALOR_MORA are left out though
             // their keys are on; the 7 of VALOR_JUROS does not depend on lateness.
             t.DIAS_ATRASO = 0; t.MULTA = 20; t.VALOR_MORA = 3; t.VALOR_JUROS = 7; k.multa1 = 1; k.mora1 = 1; },
         1000, 7, 0, 0, 0},
        {"em atraso: multa e mora por lado, juros sob mora",
         [](auto& t, auto& k, auto&, auto&) {
             // Side 1 takes the fine, 20; side 2 takes 4.5 + 7 = 11.5. VALOR_MORA is already the
             // whole amount: it is not multiplied by the three days.
             t.DIAS_ATRASO = 3; t.MULTA = 20; t.VALOR_MORA = 4.5; t.VALOR_JUROS = 7; k.multa1 = 1; k.mora2 = 1; },
         1000, 20, 11.5, 0, 0},
        {"despesas e taxa do boleto sob outros, nos dois lados",
         [](auto& t, auto& k, auto&, auto&) { t.DESPESAS = 5; t.TAXA_BOLETO = 2.5; t.VALOR_JUROS = 1; k.outros1 = 1; k.outros2 = 1; },
         1000, 7.5, 7.5, 0, 0},
        {"so a taxa do boleto, convertida",
         [](auto& t, auto& k, auto& c, auto&) { t.TAXA_BOLETO = 2; k.outros1 = 1; c.taxaAberto = 5; c.taxaTitulo = 5; },
         5000, 10, 0, 0, 0},
        {"abatimento e desconto ate em valor: somados",
         [](auto& t, auto& k, auto&, auto&) {
             // The limit is tomorrow, so the discount still holds: 30 + 10 = 40.
             t.ABATIMENTO = 30; t.DESCONTO = 10; t.TIPO_DESCONTO = QStringLiteral("V"); t.DATA_DESCONTO = kBase.addDays(1);
             k.abatimento1 = 1; k.desconto_ate1 = 1; },
         1000, 0, 0, 40, 0},
        {"desconto ate em valor de um titulo estrangeiro: convertido",
         [](auto& t, auto& k, auto& c, auto&) {
             // TIPO_DESCONTO stays unset and the discount counts as an amount: (3 + 2) x 5 = 25,
             // against a gross of 100 x 5 = 500.
             t.VALOR_ABERTO = 100; t.ABATIMENTO = 3; t.DESCONTO = 2; t.DATA_DESCONTO = kBase; k.abatimento2 = 1;
             k.desconto_ate2 = 1; c.taxaAberto = 5; c.taxaTitulo = 5; },
         500, 0, 0, 0, 25},
        {"desconto ate percentual: do bruto convertido, somado ao abatimento",
         [](auto& t, auto& k, auto& c, auto&) {
             // The percentage is taken once, from the converted gross: 5% of 500 is 25, plus the
             // rebate 3 x 5 = 15, gives 40. Converting the 25 again would give 125.
             t.VALOR_ABERTO = 100; t.ABATIMENTO = 3; t.DESCONTO = 5; t.TIPO_DESCONTO = QStringLiteral("P");
             t.DATA_DESCONTO = kBase; k.abatimento1 = 1; k.desconto_ate1 = 1; c.taxaAberto = 5; c.taxaTitulo = 5; },
         500, 0, 0, 40, 0},
        {"desconto ate vencido ontem: nenhum",
         [](auto& t, auto& k, auto&, auto&) { t.DESCONTO = 10; t.DATA_DESCONTO = kBase.addDays(-1); k.desconto_ate1 = 1; },
         1000, 0, 0, 0, 0},
        {"sem data de desconto: nenhum",
         [](auto& t, auto& k, auto&, auto&) { t.DESCONTO = 10; k.desconto_ate1 = 1; k.desconto_ate2 = 1; },
         1000, 0, 0, 0, 0},
        {"desconto diario: dias ate o primeiro vencimento, nos dois lados",
         [](auto& t, auto& k, auto&, auto&) {
             // Five days at 2 a day give 10, and having both keys on grants it twice, once for
             // each side.
             t.DESCONTO_DIARIO = 2; t.DATA_VENCIMENTO_ORIGINAL = kBase.addDays(5); k.desconto_diario1 = 1; k.desconto_diario2 = 1; },
         1000, 0, 0, 10, 10},
        {"desconto diario no proprio vencimento: 0",
         [](auto& t, auto& k, auto&, auto&) { t.DESCONTO_DIARIO = 2; t.DATA_VENCIMENTO_ORIGINAL = kBase; k.desconto_diario1 = 1; },
         1000, 0, 0, 0, 0},
        {"desconto diario depois do vencimento: nenhum",
         [](auto& t, auto& k, auto&, auto&) { t.DESCONTO_DIARIO = 2; t.DATA_VENCIMENTO_ORIGINAL = kBase.addDays(-3); k.desconto_diario1 = 1; },
         1000, 0, 0, 0, 0},
        {"chave gravada como 2 conta como desligada",
         [](auto& t, auto& k, auto&, auto&) {
             // Only 1 turns a key on. A test for nonzero would give an addition of 20 and a
             // discount of 5 here.
             t.DIAS_ATRASO = 1; t.MULTA = 20; t.ABATIMENTO = 5; k.multa1 = 2; k.abatimento2 = 2; },
         1000, 0, 0, 0, 0},
        {"conta da baixa: testes na data da baixa, dias desde a data base",
         [](auto& t, auto& k, auto&, auto& d) {
             // The write-off falls on day 3. The discount limit of day 1 has passed by then, so
             // the 10 is lost; the due date of day 5 has not, and its days run from the base date:
             // 5 x 1 = 5, not 2.
             t.DESCONTO = 10; t.DATA_DESCONTO = kBase.addDays(1); t.DESCONTO_DIARIO = 1;
             t.DATA_VENCIMENTO_ORIGINAL = kBase.addDays(5); k.desconto_ate1 = 1; k.desconto_diario2 = 1;
             d = DatasLiquidacao::baixa(kBase.addDays(3), kBase); },
         1000, 0, 0, 0, 5},
        {"relogio na meia-noite do dia do desconto: ainda vale",
         [](auto& t, auto& k, auto&, auto& d) {
             // A date limit compares as its midnight, so a clock at 00:00 is not yet past it.
             t.DESCONTO = 10; t.DATA_DESCONTO = kBase; k.desconto_ate1 = 1;
             d = DatasLiquidacao::relogio(QDateTime(kBase, QTime(0, 0))); },
         1000, 0, 0, 10, 0},
        {"relogio depois da meia-noite do dia do desconto: nao vale",
         [](auto& t, auto& k, auto&, auto& d) {
             // The same limit as above with the clock nine hours on: the discount is already gone
             // on its own last day.
             t.DESCONTO = 10; t.DATA_DESCONTO = kBase; k.desconto_ate1 = 1;
             d = DatasLiquidacao::relogio(QDateTime(kBase, QTime(9, 0))); },
         1000, 0, 0, 0, 0},
        {"relogio: desconto diario em dias com fracao",
         [](auto& t, auto& k, auto&, auto& d) {
             // From noon to the midnight that opens the fifth day are 4.5 days, so 4.5 x 2 = 9;
             // whole days would give 10 or 8.
             t.DESCONTO_DIARIO = 2; t.DATA_VENCIMENTO_ORIGINAL = kBase.addDays(5); k.desconto_diario1 = 1;
             d = DatasLiquidacao::relogio(QDateTime(kBase, QTime(12, 0))); },
         1000, 0, 0, 9, 0},
    };
}

TEST(ValoresLiquidacao, CasosDaRegra)
{
    // All four inputs are built anew for each case, so nothing a case sets reaches the next one.
    // The case's name goes with every check, as they all fail at the same lines.
    for (const Caso& c : casos()) {
        TituloLiquidacao t = tituloBase();
        ChavesLiquidacao k;
        // Rates of 1 leave amounts unconverted unless the case sets others.
        ConversaoLiquidacao conv{1, 1, 1};
        DatasLiquidacao datas = DatasLiquidacao::base(kBase);
        c.prepara(t, k, conv, datas);
        const ValoresLiquidacao v = valoresLiquidacao(t, k, conv, datas);
        EXPECT_DOUBLE_EQ(v.VALOR_BRUTO, c.bruto) << c.nome;
        EXPECT_DOUBLE_EQ(v.ACRESCIMO1, c.a1) << c.nome;
        EXPECT_DOUBLE_EQ(v.ACRESCIMO2, c.a2) << c.nome;
        EXPECT_DOUBLE_EQ(v.DESCONTO1, c.d1) << c.nome;
        EXPECT_DOUBLE_EQ(v.DESCONTO2, c.d2) << c.nome;
        EXPECT_DOUBLE_EQ(v.VALOR_LIQUIDO, c.bruto + c.a1 + c.a2 - c.d1 - c.d2) << c.nome;
        // These two must equal the gross bit for bit, while the amounts above may differ by a few
        // units in the last place.
        EXPECT_EQ(v.VALOR_BRUTO2, v.VALOR_BRUTO) << c.nome;
        EXPECT_EQ(v.VALOR_ABERTO, v.VALOR_BRUTO) << c.nome;
    }
}

// A write-off is paid in the national currency: its row names that currency and the rate used, so
// that the title is settled for the gross over the rate, not for the gross in its own currency.
TEST(ValoresLiquidacao, BaixaPorCancelamentoGuardaMoedaNacionalETaxa)
{
    TituloLiquidacao t = tituloBase();
    t.VALOR_ABERTO = 100;           // dollars
    const ConversaoLiquidacao nacional{1, 5.1, 5.1};
    const ValoresLiquidacao v = valoresLiquidacao(t, ChavesLiquidacao{}, nacional, DatasLiquidacao::base(kBase));
    EXPECT_DOUBLE_EQ(v.VALOR_BRUTO, 510);
    EXPECT_EQ(v.MOEDA_PAGAMENTO, 1);
    EXPECT_DOUBLE_EQ(v.VALOR_COTACAO, 5.1);
}

// Sums are taken in extended precision and stored unrounded: three thirds of a cent stay thirds.
TEST(ValoresLiquidacao, SomasSemArredondar)
{
    // Opening 0.1 and expenses 0.2 at a rate of one third give a gross of 0.0333… and an addition
    // of 0.0666…. Rounding each to cents would still total 0.10, so it is the check on the gross
    // that catches it.
    TituloLiquidacao t = tituloBase();
    t.VALOR_ABERTO = 0.1;
    t.DESPESAS = 0.2;
    ChavesLiquidacao k;
    k.outros1 = 1;
    const ConversaoLiquidacao terco{1, 1.0 / 3, 1.0 / 3};
    const ValoresLiquidacao v = valoresLiquidacao(t, k, terco, DatasLiquidacao::base(kBase));
    EXPECT_DOUBLE_EQ(v.VALOR_BRUTO, 0.1 / 3);
    EXPECT_DOUBLE_EQ(v.VALOR_LIQUIDO, 0.1);
    // 100 + 2.5 + 0.5 - 1 - 0.25: the additions come before the discounts in the argument list.
    EXPECT_DOUBLE_EQ(valorLiquido(100, 2.5, 0.5, 1, 0.25), 101.75);
}

} // namespace
