/*
 * Checks the text helpers that shape fields for bank files and prints: padding, trimming, digit
 * extraction, folding to plain ASCII, capitals, replacement, month names and date parts. The tests
 * share no state, and each passes literal text to free functions and compares the whole result, so
 * blanks and lengths count too. The sweep over Windows-1252 goes furthest, running one character
 * through four functions and holding their answers against each other. Expectations written as
 * QString() accept a null or an empty string, since Qt compares the two as equal.
 */
#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"

#include "printers.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace korvo;

namespace {

// One text and width with the result of both pads. The width n is a minimum: a longer text comes
// back whole, and a result can be shorter than n when blanks are dropped. For " 12 " and 7 the pad
// is 7 - 4 = 3 characters, and with "12" that makes five.
struct PadCase {
    const char16_t* texto;
    int n;
    const char16_t* brancos;
    const char16_t* zeros;
};

class Pad : public ::testing::TestWithParam<PadCase> {};

TEST_P(Pad, CountsThePadFromTheTextAsPassedAndNeverCuts)
{
    const PadCase& c = GetParam();
    // Both functions get the same text and width, so they must agree on the length of the pad and
    // differ only in its character.
    EXPECT_EQ(AlinhaDireitaBrancos(QString::fromUtf16(c.texto), c.n), QString::fromUtf16(c.brancos));
    EXPECT_EQ(AlinhaDireitaZeros(QString::fromUtf16(c.texto), c.n), QString::fromUtf16(c.zeros));
}

INSTANTIATE_TEST_SUITE_P(Cases, Pad,
                         ::testing::Values(PadCase{u"123", 7, u"    123", u"0000123"},
                                           PadCase{u"12345678", 7, u"12345678", u"12345678"},
                                           PadCase{u"1234567", 7, u"1234567", u"1234567"},
                                           // two surrounding blanks count in the pad, then are dropped
                                           PadCase{u" 12 ", 7, u"   12", u"00012"},
                                           PadCase{u"   ", 2, u"", u""},
                                           PadCase{u"", 3, u"   ", u"000"},
                                           PadCase{u"ab", 0, u"ab", u"ab"}));

TEST(Blanks, OnlyTheSpaceCharacterIsABlank)
{
    EXPECT_EQ(ApagaBrancos(QStringLiteral("   ab  ")), QStringLiteral("ab"));
    EXPECT_EQ(ApagaBrancos(QStringLiteral("     ")), QString());
    EXPECT_EQ(ApagaBrancos(QStringLiteral(" a b ")), QStringLiteral("a b"));
    // Tabs and line ends must survive, which rules out QString::trimmed() here, as it strips every
    // kind of white space.
    EXPECT_EQ(ApagaBrancos(QStringLiteral("\tab\r\n")), QStringLiteral("\tab\r\n"));
    EXPECT_EQ(RemoveBrancosEsquerda(QStringLiteral("  ab  ")), QStringLiteral("ab  "));
    EXPECT_EQ(RemoveBrancosDireita(QStringLiteral("  ab  ")), QStringLiteral("  ab"));
    EXPECT_EQ(RemoveBrancosDireita(QStringLiteral("   ")), QString());
}

TEST(Repeat, CountsOfZeroOrLessGiveEmpty)
{
    // A count can come from subtracting a length from a width, so zero and negative values must
    // give an empty text and not an error.
    EXPECT_EQ(GeraBrancos(0), QString());
    EXPECT_EQ(GeraBrancos(-3), QString());
    EXPECT_EQ(GeraBrancos(5), QStringLiteral("     "));
    EXPECT_EQ(RepeteCaractere(QLatin1Char('0'), 4), QStringLiteral("0000"));
    EXPECT_EQ(RepeteCaractere(QLatin1Char('x'), -1), QString());
}

TEST(Digits, KeepOnlyZeroToNine)
{
    EXPECT_EQ(SomenteNumeros(QStringLiteral("12.345.678/0001-90")), QStringLiteral("12345678000190"));
    EXPECT_EQ(SomenteNumeros(QStringLiteral("abc")), QString());
    // Digits of other scripts are not "0" to "9".
    EXPECT_EQ(SomenteNumeros(QString::fromUtf16(u"1\u0663 2")), QStringLiteral("12"));

    // The digits are joined before they are read, so a sign or decimal comma has no effect:
    // "-007,50" becomes "00750" and then 750, neither negative nor 7.5. A text without digits
    // gives 0.
    EXPECT_EQ(ValorSomenteDigitos(QStringLiteral("12.345-6")), 123456.0);
    EXPECT_EQ(ValorSomenteDigitos(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(ValorSomenteDigitos(QString()), 0.0);
    EXPECT_EQ(ValorSomenteDigitos(QStringLiteral("-007,50")), 750.0);
}

TEST(FormataDigitos, ReadsTheDigitsAsOneNumber)
{
    // The digits are read as a number and then filled with zeros on the left: "01/02/2024" gives
    // 1022024, written as "01022024". Eight is the least width, so nine digits stay nine, while
    // surplus leading zeros go: "0000000001234" is 1234 and comes out as "00001234".
    EXPECT_EQ(FormataDigitos8(QStringLiteral("01/02/2024")), QStringLiteral("01022024"));
    EXPECT_EQ(FormataDigitos8(QString()), QStringLiteral("00000000"));
    EXPECT_EQ(FormataDigitos8(QStringLiteral("13.560-000")), QStringLiteral("13560000"));
    EXPECT_EQ(FormataDigitos8(QStringLiteral("123456789")), QStringLiteral("123456789"));
    EXPECT_EQ(FormataDigitos8(QStringLiteral("0000000001234")), QStringLiteral("00001234"));
    EXPECT_EQ(FormataDigitos15(QStringLiteral("11.222.333/0001-81")), QStringLiteral("011222333000181"));
    // No digits at all count as zero, so the field is still filled to its 15 places.
    EXPECT_EQ(FormataDigitos15(QStringLiteral("x")), QStringLiteral("000000000000000"));
    // Longer than any 64-bit number: still written whole.
    EXPECT_EQ(FormataDigitos15(QStringLiteral("123456789012345678901234")), QStringLiteral("123456789012345678901234"));
}

TEST(RemoveAcentos, ReplacesAccentsAndSignsKeepingTheCase)
{
    EXPECT_EQ(RemoveAcentos(QString::fromUtf16(u"Cartão Nº 1 – São Paulo")), QString::fromUtf16(u"Cartao No 1 – Sao Paulo"));
    // Each quote becomes one blank and is not removed, so the words around it stay apart and the
    // length is unchanged.
    EXPECT_EQ(RemoveAcentos(QStringLiteral("D'Avila \"Ltda\"")), QStringLiteral("D Avila  Ltda "));
    EXPECT_EQ(RemoveAcentos(QString::fromUtf16(u"²³¡¢¦§°")), QStringLiteral("23Icaoo"));
    // Fourteen signs go in and fourteen blanks come out, one for one.
    EXPECT_EQ(RemoveAcentos(QString::fromUtf16(u"£¤©¬±¶¼½¾¿÷”†‡")), QString(14, QLatin1Char(' ')));
    // Signs outside the table stay for the bank text to decide.
    EXPECT_EQ(RemoveAcentos(QString::fromUtf16(u"\u00D7\u00AB\u00BB\u201C")), QString::fromUtf16(u"\u00D7\u00AB\u00BB\u201C"));
    // Some letters are two in ASCII, so a text may grow.
    EXPECT_EQ(RemoveAcentos(QString::fromUtf16(u"Straße Œuvre Þór")), QStringLiteral("Strasse OEuvre THor"));
    EXPECT_EQ(RemoveAcentos(QString()), QString());
}

// What a bank reads of every letter of Windows-1252 (and so of Latin-1): its capital ASCII form.
TEST(MaiusculasSemAcentos, EveryLetterOfWindows1252BecomesItsCapitalAsciiForm)
{
    // Each row lists letters that share one capital form. The form may have two characters, as for
    // "Æ", "Œ", "ß" and "Þ".
    const struct {
        const char16_t* letras;
        const char* ascii;
    } dobras[] = {
        {u"ÀÁÂÃÄÅàáâãäåª", "A"}, {u"Ææ", "AE"}, {u"Çç", "C"}, {u"ÈÉÊËèéêë", "E"}, {u"ƒ", "F"},
        {u"ÌÍÎÏìíîï", "I"}, {u"Ðð", "D"}, {u"Ññ", "N"}, {u"ÒÓÔÕÖØòóôõöøº", "O"}, {u"Œœ", "OE"},
        {u"Šš", "S"}, {u"ß", "SS"}, {u"Þþ", "TH"}, {u"ÙÚÛÜùúûüµ", "U"}, {u"ÝŸýÿ", "Y"}, {u"Žž", "Z"},
    };
    // The rows are spread into one entry per letter, so each byte's character can be looked up
    // directly and the entries can be counted at the end.
    QHash<QChar, QString> esperado;
    for (const auto& d : dobras)
        for (const char16_t* l = d.letras; *l; ++l)
            esperado.insert(QChar(*l), QString::fromLatin1(d.ascii));

    // Counts the letters met in the sweep, to be compared with the size of the table.
    int letras = 0;
    for (int b = 0; b < 256; ++b) {
        const QChar ch(cp1252Char(uchar(b)));
        // Both folds run on every byte, control characters included. They differ in case: the
        // first must leave no small letter, while the second may keep one.
        const QString capital = MaiusculasSemAcentos(QString(ch)), ascii = TextoAscii(QString(ch));
        SCOPED_TRACE(QStringLiteral("byte %1 (%2): %3").arg(b, 2, 16).arg(QString(ch), capital).toStdString());
        for (QChar c : capital)
            EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() <= 0x7E && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')));
        for (QChar c : ascii)
            EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() <= 0x7E);
        // The quick test the fields take the fold by says exactly which characters it keeps.
        EXPECT_EQ(JaEmAscii(QString(ch)), ascii == QString(ch));
        // The accents that stand alone (ˆ) are signs, not letters.
        if (b < 0x80 || !ch.isLetter() || ch.category() == QChar::Letter_Modifier)
            continue;
        ++letras;
        // Stops the test at a letter the table lacks, because value() would return an empty string
        // for it and the comparisons below would mislead.
        ASSERT_TRUE(esperado.contains(ch));
        EXPECT_EQ(capital, esperado.value(ch));
        // Without the capitals each letter keeps its case.
        EXPECT_EQ(RemoveAcentos(QString(ch)), ch.isUpper() ? esperado.value(ch) : esperado.value(ch).toLower());
    }
    // The lookup above proves that each letter of the code page is in the table. Equal counts
    // prove the reverse, that the table holds no letter the code page lacks.
    EXPECT_EQ(letras, esperado.size());

    // An umlaut folds to its bare vowel, not to "UE", so a name typed with or without it, in
    // either case, gives the same text.
    const QString mesmo = MaiusculasSemAcentos(QStringLiteral("MULLER"));
    EXPECT_EQ(MaiusculasSemAcentos(QString::fromUtf16(u"MÜLLER")), mesmo);
    EXPECT_EQ(MaiusculasSemAcentos(QString::fromUtf16(u"Müller")), mesmo);
    EXPECT_EQ(MaiusculasSemAcentos(QString::fromUtf16(u"Šš Üü")), QStringLiteral("SS UU"));
    EXPECT_EQ(MaiusculasSemAcentos(QString::fromUtf16(u"São José, nº 5")), QStringLiteral("SAO JOSE, NO 5"));
}

// Beyond Windows-1252: the letters of Latin Extended-A by their decomposition, those without one
// by the table, anything else by its base letter or a blank.
TEST(MaiusculasSemAcentos, LettersBeyondWindows1252)
{
    // Fifteen letters give seventeen characters, because "Ĳ" and "ĳ" become "IJ" each.
    EXPECT_EQ(MaiusculasSemAcentos(QString::fromUtf16(u"ĐđŁłĦħıĲĳŉŊŋŦŧſ")), QStringLiteral("DDLLHHIIJIJNNNTTS"));
    EXPECT_EQ(MaiusculasSemAcentos(QString::fromUtf16(u"Āğőůźĉ")), QStringLiteral("AGOUZC"));
    // The omega and the control character each turn into a blank, which with the blank between the
    // words makes the three at the end.
    EXPECT_EQ(MaiusculasSemAcentos(QString::fromUtf16(u"ẞ ạ ω\u0007")), QStringLiteral("SS A   "));
}

// Bank files change a to z only; prints and windows every letter, one character for one.
TEST(Maiusculas, BankFilesKeepTheirRulePrintsCapitaliseAccentedLetters)
{
    // One input with the result of each rule: az changes only a to z, todas also the accented
    // letters. "º" and "ß" stay as they are under both.
    struct Caso { const char* entrada; const char* az; const char* todas; };
    const Caso casos[] = {
        {"três milhões", "TRêS MILHõES", "TRÊS MILHÕES"},
        {"Março", "MARçO", "MARÇO"},
        {"São João, nº 5 ß", "SãO JOãO, Nº 5 ß", "SÃO JOÃO, Nº 5 ß"},
    };
    for (const Caso& c : casos) {
        const QString entrada = QString::fromUtf8(c.entrada);
        EXPECT_EQ(MaiusculasAZ(entrada), QString::fromUtf8(c.az));
        EXPECT_EQ(Maiusculas(entrada), QString::fromUtf8(c.todas));
        // The length must hold even for "ß", which full Unicode capitalisation, as in
        // QString::toUpper(), would turn into "SS".
        EXPECT_EQ(Maiusculas(entrada).size(), entrada.size());
    }
}

TEST(TrocaCaractere, ReplacesEveryOccurrence)
{
    EXPECT_EQ(TrocaCaractere(QStringLiteral("1.234.567,89"), QLatin1Char('.'), QLatin1Char(' ')),
              QStringLiteral("1 234 567,89"));
    EXPECT_EQ(TrocaCaractere(QString(), QLatin1Char('.'), QLatin1Char(' ')), QString());
}

TEST(SubstituiTexto, ScansFromTheLeftWithoutRescanning)
{
    // The rows fix the scan order: "aaa" matches "aa" once at the left and leaves one "a", and the
    // "xx" put in for "x" is not searched again, or the replacement would never end. An empty
    // search text changes nothing, and case matters.
    struct {
        const char* texto;
        const char* de;
        const char* para;
        const char* esperado;
    } casos[] = {
        {"aaa", "aa", "b", "ba"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"xx", "x", "xx", "xxxx"},
        {"abc", "", "z", "abc"},
        {"Abc abc", "abc", "-", "Abc -"},
        {"", "a", "b", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.de), QString::fromUtf8(c.para)),
                  QString::fromUtf8(c.esperado))
            << c.texto << " / " << c.de;
}

TEST(NomeMes, NamesTheTwelveMonths)
{
    // Months count from 1, so 0 and 13 lie just outside the range and give an empty name.
    EXPECT_EQ(NomeMes(1), QStringLiteral("Janeiro"));
    EXPECT_EQ(NomeMes(3), QString::fromUtf16(u"Março"));
    EXPECT_EQ(NomeMes(12), QStringLiteral("Dezembro"));
    EXPECT_EQ(NomeMes(0), QString());
    EXPECT_EQ(NomeMes(13), QString());
}

TEST(DecompoeDataHora, FillsTheSevenPartsInOrder)
{
    PartesDataHora p;
    DecompoeDataHora(p, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)));
    EXPECT_EQ(p.Ano, 2024);
    EXPECT_EQ(p.Mes, 2);
    EXPECT_EQ(p.Dia, 29);
    EXPECT_EQ(p.Hora, 23);
    EXPECT_EQ(p.Minuto, 59);
    EXPECT_EQ(p.Segundo, 58);
    EXPECT_EQ(p.Milissegundo, 123);

    // The same struct is passed again, so the parts of the first date must be overwritten. An
    // invalid QDateTime reads as midnight of 30 December 1899.
    DecompoeDataHora(p, QDateTime());
    EXPECT_EQ(p.Ano, 1899);
    EXPECT_EQ(p.Mes, 12);
    EXPECT_EQ(p.Dia, 30);
    EXPECT_EQ(p.Hora, 0);
}

} // namespace
