/*
 * Checks how TExtenso writes an amount of money in Portuguese words. SetValue and SetCurrency both
 * refresh the stored Text, while GetExtenso and GetExtensoFmt only return words and leave it
 * alone. The table runs whole amounts through SetValue, and the later tests cover the stored
 * state, the refusal of negative amounts and ExtensoGrupo, which words a single three-digit group.
 */
#include "platform/text/banktext.h"
#include "platform/text/extenso.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace korvo;

namespace {

struct Caso {
    double valor;
    const char16_t* texto;
};

class Extenso : public ::testing::TestWithParam<Caso> {};

TEST_P(Extenso, ReadsInPortuguese)
{
    // A new component for each case, so neither an earlier amount nor changed currency words can
    // affect the result.
    TExtenso e;
    e.SetValue(GetParam().valor);
    EXPECT_EQ(e.Text(), QString::fromUtf16(GetParam().texto)) << GetParam().valor;
}

// In these rows the last group of the whole part follows "e" when its own words contain no "e",
// and a comma otherwise: 1500 gives "um mil e quinhentos", 1520 "um mil, quinhentos e vinte". "de"
// precedes the currency when nothing below the millions is left, even if cents follow. Amounts
// that round to zero give no text, and neither does 1e12 or 999999999999.995, while
// 999999999999.99 is still written out.
INSTANTIATE_TEST_SUITE_P(
    Table, Extenso,
    ::testing::Values(
        Caso{1, u"um real"}, Caso{2, u"dois reais"}, Caso{0.01, u"um centavo"}, Caso{0.5, u"cinquenta centavos"},
        Caso{1.99, u"um real e noventa e nove centavos"}, Caso{21, u"vinte e um reais"}, Caso{100, u"cem reais"},
        Caso{101, u"cento e um reais"}, Caso{110, u"cento e dez reais"}, Caso{115, u"cento e quinze reais"},
        Caso{1000, u"um mil reais"}, Caso{1500, u"um mil e quinhentos reais"},
        Caso{1520, u"um mil, quinhentos e vinte reais"}, Caso{1020, u"um mil e vinte reais"},
        Caso{2000000, u"dois milhões de reais"}, Caso{1000001, u"um milhão e um reais"},
        Caso{1001000, u"um milhão e um mil reais"},
        Caso{1234567.89,
             u"um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos"},
        Caso{1000000000, u"um bilhão de reais"}, Caso{0, u""},
        // The unit word follows the amount as rounded to cents.
        Caso{1.999, u"dois reais"}, Caso{0.999, u"um real"},
        // Further joints and words.
        Caso{1500.50, u"um mil e quinhentos reais e cinquenta centavos"}, Caso{0.11, u"onze centavos"},
        Caso{13, u"treze reais"}, Caso{3, u"três reais"}, Caso{14, u"quatorze reais"}, Caso{90, u"noventa reais"},
        Caso{999, u"novecentos e noventa e nove reais"}, Caso{200, u"duzentos reais"},
        Caso{1100, u"um mil e cem reais"}, Caso{1001, u"um mil e um reais"},
        Caso{101000, u"cento e um mil reais"}, Caso{2000000.01, u"dois milhões de reais e um centavo"},
        Caso{5000300, u"cinco milhões e trezentos reais"}, Caso{5250000, u"cinco milhões, duzentos e cinquenta mil reais"},
        Caso{5000250, u"cinco milhões, duzentos e cinquenta reais"},
        Caso{1002003, u"um milhão, dois mil e três reais"},
        Caso{1005000000, u"um bilhão e cinco milhões de reais"},
        Caso{2001001001, u"dois bilhões, um milhão, um mil e um reais"},
        Caso{2001000001, u"dois bilhões, um milhão e um reais"},
        Caso{999999999999.99, u"novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos e "
                              u"noventa e nove mil, novecentos e noventa e nove reais e noventa e nove centavos"},
        Caso{1e12, u""}, Caso{999999999999.995, u""}, Caso{0.004, u""}, Caso{0.005, u"um centavo"}));

TEST(TExtensoComponent, StartsEmptyWithTheRealWords)
{
    TExtenso e;
    EXPECT_EQ(e.Value(), 0.0);
    EXPECT_EQ(e.Text(), QString());
    // The order is fixed: singular and plural of the unit, then singular and plural of the cent.
    EXPECT_EQ(e.Currency(), (QStringList{"real", "reais", "centavo", "centavos"}));
}

TEST(TExtensoComponent, CurrencyRewritesTheTextAtOnce)
{
    TExtenso e;
    // The amount comes first, so that the new currency words have a text to rewrite without
    // another SetValue.
    e.SetValue(2.01);
    e.SetCurrency({QStringLiteral("dólar"), QStringLiteral("dólares"), QStringLiteral("cent"), QStringLiteral("cents")});
    EXPECT_EQ(e.Text(), QString::fromUtf16(u"dois dólares e um cent"));
    // Fewer than four words replace only the first ones.
    e.SetCurrency({QStringLiteral("euro"), QStringLiteral("euros")});
    // "cent" is left from the previous call, since a list of two words reaches only the unit's
    // singular and plural.
    EXPECT_EQ(e.Text(), QStringLiteral("dois euros e um cent"));
    // GetExtenso takes the amount as an argument but uses the currency words set on the component.
    EXPECT_EQ(e.GetExtenso(1.02), QStringLiteral("um euro e dois cents"));
}

TEST(TExtensoComponent, SettingTheSameAmountLeavesTheTextAlone)
{
    TExtenso e;
    e.SetValue(5);
    ASSERT_EQ(e.Text(), QStringLiteral("cinco reais"));
    // Currency words only reach Text through the setters; a plain GetExtenso does not touch it.
    EXPECT_EQ(e.GetExtensoFmt(5, "peso", "pesos", "centavo", "centavos"), QStringLiteral("cinco pesos"));
    // Value is already 5. The text must still say "reais" after this call, so the peso words
    // passed above must not have stayed in the component.
    e.SetValue(5);
    EXPECT_EQ(e.Text(), QStringLiteral("cinco reais"));
}

TEST(TExtensoComponent, NegativeAmountsAreRefusedAndChangeNothing)
{
    TExtenso e;
    // Gives the component an amount and a text to keep, so that a partial change by the refused
    // call would show.
    e.SetValue(3);
    EXPECT_THROW(e.SetValue(-3), ConvertError);
    EXPECT_EQ(e.Value(), 3.0);
    EXPECT_EQ(e.Text(), QString::fromUtf16(u"três reais"));
}

TEST(TExtensoComponent, ExtensoGrupo)
{
    TExtenso e;
    // A group of zeros gives nothing, not even its suffix, so empty thousands or millions vanish
    // from the full text.
    EXPECT_EQ(e.ExtensoGrupo("000", " mil", " mil"), QString());
    // The group's value picks the suffix: 1 takes the singular, more than 1 the plural. The suffix
    // brings its own leading blank.
    EXPECT_EQ(e.ExtensoGrupo("001", " milhão", " milhões"), QString::fromUtf16(u"um milhão"));
    EXPECT_EQ(e.ExtensoGrupo("002", " milhão", " milhões"), QString::fromUtf16(u"dois milhões"));
    // Exactly 100 is "cem", and with anything after it the word becomes "cento". The numbers 11 to
    // 19 are one word, so "119" has a single "e".
    EXPECT_EQ(e.ExtensoGrupo("100", "", ""), QStringLiteral("cem"));
    EXPECT_EQ(e.ExtensoGrupo("110", "", ""), QStringLiteral("cento e dez"));
    EXPECT_EQ(e.ExtensoGrupo("119", "", ""), QStringLiteral("cento e dezenove"));
    EXPECT_EQ(e.ExtensoGrupo("010", "", ""), QStringLiteral("dez"));
    EXPECT_EQ(e.ExtensoGrupo("017", "", ""), QStringLiteral("dezessete"));
    EXPECT_EQ(e.ExtensoGrupo("305", " centavo", " centavos"), QStringLiteral("trezentos e cinco centavos"));
    // Cents also go in as three digits, 60 as "060", and so follow the same rules as the other
    // groups.
    EXPECT_EQ(e.ExtensoGrupo("060", " centavo", " centavos"), QStringLiteral("sessenta centavos"));
}

} // namespace
