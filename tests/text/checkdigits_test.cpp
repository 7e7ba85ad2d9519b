#include "platform/text/checkdigits.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace korvo;

namespace {

// Boletos: the 44-digit barcode and its 47-digit typed line. The first is a bank's published example;
// the others were built and checked with an independent implementation of the FEBRABAN rules.
struct Boleto {
    const char* barra;
    const char* linha;
};
const Boleto kBoletos[] = {
    {"00193373700000001000500940144816060680935031", "00190500954014481606906809350314337370000000100"},
    {"34197100000000123451090086357127730714446400", "34191090088635712773607144464000710000000012345"},
    {"23796999900000001001234000000000000000000000", "23791234050000000000000000000000699990000000100"},
    {"10494100500009999991234567890123456789012345", "10491234566789012345767890123457410050000999999"},
    {"03399890000001500509000000000000000000000101", "03399000030000000000000000001016989000000150050"},
};

// Changes one digit of a text (position 1-based), keeping it a digit.
QString troca(const char* texto, int pos)
{
    QString s = QString::fromLatin1(texto);
    const int d = s.at(pos - 1).digitValue();
    s[pos - 1] = QChar(u'0' + (d + 1) % 10);
    return s;
}

TEST(Barcode, ValidBoletosPassAndAnyChangedDigitFails)
{
    for (const Boleto& b : kBoletos) {
        const QString barra = QString::fromLatin1(b.barra);
        EXPECT_TRUE(ValidaDigitoCodigoBarras(barra)) << b.barra;
        EXPECT_EQ(DigitoCodigoBarras(barra), barra.at(4).digitValue()) << b.barra;
        for (int pos : {1, 4, 5, 6, 19, 20, 44})
            EXPECT_FALSE(ValidaDigitoCodigoBarras(troca(b.barra, pos))) << b.barra << " pos " << pos;
    }
}

TEST(Barcode, StrictReadingOfTheValidator)
{
    // Missing positions of a short barcode weigh as zeros; it must still reach position 5.
    EXPECT_TRUE(ValidaDigitoCodigoBarras(QStringLiteral("0019637370000000100")));
    EXPECT_FALSE(ValidaDigitoCodigoBarras(QStringLiteral("0019337370000000100")));
    EXPECT_FALSE(ValidaDigitoCodigoBarras(QStringLiteral("0019")));
    EXPECT_FALSE(ValidaDigitoCodigoBarras(QString()));
    EXPECT_FALSE(ValidaDigitoCodigoBarras(QStringLiteral("001933737000000010005009401448160606809350310")));
    EXPECT_THROW(ValidaDigitoCodigoBarras(QStringLiteral("0019337370000000100050094014481606068093503A")), ConvertError);
    EXPECT_THROW(ValidaDigitoCodigoBarras(QStringLiteral("00193 73700000001000500940144816060680935031")), ConvertError);
}

TEST(Barcode, TolerantReadingOfTheDigitRoutine)
{
    // Surrounding blanks dropped, non-digits count 0, missing positions filled with zeros, excess cut.
    EXPECT_EQ(DigitoCodigoBarras(QStringLiteral("  00193373700000001000500940144816060680935031  ")), 3);
    EXPECT_EQ(DigitoCodigoBarras(QStringLiteral("0019X373700000001000500940144816060680935031")), 3);
    EXPECT_EQ(DigitoCodigoBarras(QStringLiteral("0019337370000000100")), 6);
    EXPECT_EQ(DigitoCodigoBarras(QStringLiteral("0019337370000000100050094014481606068093503199999")), 3);
    EXPECT_EQ(DigitoCodigoBarras(QStringLiteral("23790")), 9);
    // All zeros: remainder 0 gives 1, never 0.
    EXPECT_EQ(DigitoCodigoBarras(QString()), 1);
}

TEST(TypedLine, ValidLinesPassAndAChangedFieldFails)
{
    for (const Boleto& b : kBoletos) {
        EXPECT_TRUE(ValidaLinhaDigitavel(QString::fromLatin1(b.linha))) << b.linha;
        for (int pos : {1, 9, 10, 11, 20, 21, 22, 31, 32})
            EXPECT_FALSE(ValidaLinhaDigitavel(troca(b.linha, pos))) << b.linha << " pos " << pos;
        // The general digit, factor and amount are not this routine's business.
        for (int pos : {33, 34, 47})
            EXPECT_TRUE(ValidaLinhaDigitavel(troca(b.linha, pos))) << b.linha << " pos " << pos;
    }
}

TEST(TypedLine, OnlyWholeLinesOfDigits)
{
    const QString linha = QString::fromLatin1(kBoletos[0].linha);
    EXPECT_FALSE(ValidaLinhaDigitavel(linha.left(46)));
    EXPECT_FALSE(ValidaLinhaDigitavel(linha.left(32)));
    EXPECT_FALSE(ValidaLinhaDigitavel(QString()));
    EXPECT_FALSE(ValidaLinhaDigitavel(linha + QLatin1Char('0')));
    // A typed line with its dots and blanks is no line of 47 digits.
    EXPECT_FALSE(ValidaLinhaDigitavel(QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100")));
    QString comLetra = linha;
    comLetra[46] = QLatin1Char('x');
    EXPECT_THROW(ValidaLinhaDigitavel(comLetra), ConvertError);
}

// Utility bills (segment "8"): the general digit in position 4 and each 11-digit block's digit use
// modulo 10 when the third digit is 6 or 7, modulo 11 otherwise.
struct Conta {
    const char* barra;
    const char* linha; // 4 blocks of 11 digits + their digit
};
const Conta kContas[] = {
    {"83640000001331201380008128846271108013618155", "836400000011331201380002812884627116080136181551"},
    {"82650000001331201380008128846271108013618155", "826500000011331201380002812884627116080136181551"},
    {"83640000000500000970012345678901234567890123", "836400000003500000970011234567890129345678901231"},
    {"81780000012345000100000000000000000000000001", "817800000124345000100007000000000000000000000018"},
    {"84880000015000123420230115000000000000007788", "848800000159000123420237011500000005000000077887"},
    {"85921234567890123456789012345678901234567890", "859212345673890123456785901234567894012345678900"},
};

int moduloDaConta(const QString& barra)
{
    const QChar c = barra.at(2);
    return (c == QLatin1Char('6') || c == QLatin1Char('7')) ? 10 : 11;
}

TEST(UtilityBill, GeneralAndBlockDigitsByTheThirdDigit)
{
    for (const Conta& c : kContas) {
        const QString barra = QString::fromLatin1(c.barra);
        const QString linha = QString::fromLatin1(c.linha);
        const int modulo = moduloDaConta(barra);
        const QString semDigito = barra.left(3) + barra.mid(4);
        EXPECT_EQ(DigitoModulo(semDigito, modulo), barra.at(3).digitValue()) << c.barra;
        for (int bloco = 0; bloco < 4; ++bloco)
            EXPECT_EQ(DigitoModulo(barra.mid(bloco * 11, 11), modulo), linha.at(bloco * 12 + 11).digitValue())
                << c.barra << " block " << bloco + 1;
        const QString errada = troca(c.barra, 20);
        EXPECT_NE(DigitoModulo(errada.left(3) + errada.mid(4), modulo), barra.at(3).digitValue()) << c.barra;
    }
    // The modulus matters: read with modulo 11, the first bill's digit would be 2, not 4.
    const QString primeira = QString::fromLatin1(kContas[0].barra);
    EXPECT_EQ(DigitoModulo(primeira.left(3) + primeira.mid(4), 11), 2);
}

TEST(UtilityBill, TheValidatorTakesWholeBarcodesOfTheirModulus)
{
    for (const Conta& c : kContas) {
        EXPECT_TRUE(ValidaDigitoCodigoBarrasArrecadacao(QString::fromLatin1(c.barra))) << c.barra;
        for (int pos : {1, 3, 4, 15, 44})
            EXPECT_FALSE(ValidaDigitoCodigoBarrasArrecadacao(troca(c.barra, pos))) << c.barra << " pos " << pos;
    }
    const QString primeira = QString::fromLatin1(kContas[0].barra);
    EXPECT_FALSE(ValidaDigitoCodigoBarrasArrecadacao(primeira.left(43)));
    EXPECT_FALSE(ValidaDigitoCodigoBarrasArrecadacao(primeira + QLatin1Char('0')));
    EXPECT_FALSE(ValidaDigitoCodigoBarrasArrecadacao(primeira.left(43) + QLatin1Char('x')));
    EXPECT_FALSE(ValidaDigitoCodigoBarrasArrecadacao(QString()));
}

TEST(DigitoModulo, Table)
{
    struct {
        const char* texto;
        int modulo;
        int digito;
    } casos[] = {
        {"01230067896", 10, 3},
        {"0123.006.789-6", 10, 3}, // separators skipped without advancing the weight
        {"01.23/00-67 896", 10, 3},
        {"31", 11, 0},             // sum 11: remainder 0
        {"121", 11, 0},            // sum 12: remainder 1
        {"5", 11, 1},              // sum 10: 11 - 10
        {"19", 11, 1},             // sum 21: remainder 10
        {"0000", 11, 0},           // sum 0
        {"0000", 10, 0},
        {"", 10, 0},
        {"abc", 11, 0},
        {"5", 10, 9},              // 5 x 2 = 10 adds 1 + 0
        {"9", 10, 1},              // 9 x 2 = 18 adds 1 + 8
        {"10", 10, 9},             // weights 2, 1 from the right: 0 + 1
        {"01230067896", 7, 0},     // another modulus
        {"123456789", 11, 7},      // weights wrap to 2 after 9: sum 202, remainder 4
        {"261533", 11, 9},         // 3x2+3x3+5x4+1x5+6x6+2x7 = 90, remainder 2
    };
    for (const auto& c : casos)
        EXPECT_EQ(DigitoModulo(QString::fromLatin1(c.texto), c.modulo), c.digito) << c.texto << " mod " << c.modulo;
}

TEST(DigitoAgenciaConta, Table)
{
    struct {
        const char* numero;
        const char* digito;
    } casos[] = {
        {"1", "9"},           // 0000001: sum 2, r 2
        {"0000001", "9"},
        {"1234567", "4"},     // 2+14+18+20+20+18+14 = 106, r 7
        {"0", "0"},           // sum 0
        {"", "0"},
        {"6", "0"},           // sum 12, r 1
        {"3", "5"},           // sum 6, r 6
        {" 1", "9"},          // the blank counted by the pad reads as a leading zero
    };
    for (const auto& c : casos)
        EXPECT_EQ(DigitoAgenciaConta(QString::fromLatin1(c.numero)), QString::fromLatin1(c.digito)) << c.numero;

    EXPECT_THROW(DigitoAgenciaConta(QStringLiteral("12-3")), ConvertError);
    EXPECT_THROW(DigitoAgenciaConta(QStringLiteral("12345678")), ConvertError);
}

TEST(FatorVencimento, PublishedRollover)
{
    struct {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(1997, 10, 7), 0},
        {QDate(2000, 7, 3), 1000},
        {QDate(2024, 1, 1), 9582},
        {QDate(2025, 2, 21), 9999},
        {QDate(2025, 2, 22), 1000},
        {QDate(2025, 2, 23), 1001},
        {QDate(2030, 6, 15), 2939},
        {QDate(2049, 10, 13), 9999},
        {QDate(2049, 10, 14), 1000},
        {QDate(2050, 1, 1), 1079},
        {QDate(1997, 10, 6), 0},
        {QDate(), 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FatorVencimento(c.data), c.fator) << c.data.toString(Qt::ISODate).toStdString();
}

} // namespace
