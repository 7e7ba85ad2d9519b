/*
 * Pins down how amounts become whole cents and how numbers and dates are written through masks in
 * the Brazilian style. The cents and the masks must agree on rounding, so one test uses
 * FormatFloat as the reference for centavos over a large set of amounts. The other tests are
 * mostly tables of mask, value and expected text, plus special values, a changed default locale
 * and null dates.
 */
#include "platform/text/numfmt.h"

#include "platform/db/errors.h"

#include <QLocale>
#include "printers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>

using namespace korvo;

namespace {

// Rounding follows the decimal text of the amount, not its binary value: 1.005 is stored slightly
// below 1.005, yet it must give 101 cents, not 100. Halves move away from zero on both sides, so
// -1.005 gives -101.
TEST(Centavos, RoundsTheDecimalAmountHalfAwayFromZero)
{
    struct {
        double valor;
        qint64 centavos;
    } casos[] = {
        {0.29, 29},          // 0.29 * 100 is 28.999999999999996 in binary
        {1.005, 101},        // 1.005 * 100 is 100.49999999999999 in binary
        {2.675, 268},
        {19.99, 1999},
        {0.1 + 0.2, 30},
        {0.125, 13},
        {0.115, 12},
        {-1.005, -101},
        {-0.001, 0},
        {0.0, 0},
        {1234567.895, 123456790},
        {1000000000.01, 100000000001},
        {12345678901234.56, 1234567890123456},
        {4.35, 435},         // 434.99999999999994 in binary
        {1.0049999, 100},
    };
    for (const auto& c : casos)
        EXPECT_EQ(centavos(c.valor), c.centavos) << c.valor;
}

// The short way taken for amounts near a whole cent gives what the decimal text's cut gives, here
// read from FormatFloat's own rounding: whole cents and their neighbours a few steps of the binary
// fraction away, amounts a thousandth of a cent off, half cents, and amounts spread up to 10^15.
TEST(Centavos, EveryAmountAsItsDecimalTextRoundsIt)
{
    // Reads the cents back from the formatted text by keeping only its digits: 12.345 becomes
    // "12,35" and then 1235. The minus sign is dropped with the comma, so the sign is taken from
    // the value itself; for -0.001 the digits give 0 and negating it changes nothing.
    const auto pelaMascara = [](double v) {
        qint64 c = 0;
        for (const QChar ch : FormatFloat(QStringLiteral("0.00"), v))
            if (ch.isDigit())
                c = c * 10 + ch.digitValue();
        return std::signbit(v) ? -c : c;
    };
    std::vector<double> valores;
    for (qint64 c = 0; c < 3000; ++c)
        for (const double base : {0.0, 1e4, 1e6, 99999999.0, 999999990.0})
            valores.push_back(base + double(c) / 100);
    // n is taken before the loop because the body appends to the same vector, and a live size
    // would never be reached. Elements are read by index since push_back may move the storage.
    // Each of the 15000 starting amounts gains 9 neighbours, making 150000.
    for (size_t i = 0, n = valores.size(); i < n; ++i) {
        double v = valores[i];
        for (int passo = 0; passo < 3; ++passo) {
            v = std::nextafter(v, 1e300);
            valores.push_back(v);
        }
        v = valores[i];
        for (int passo = 0; passo < 3; ++passo) {
            v = std::nextafter(v, -1e300);
            valores.push_back(v);
        }
        valores.push_back(valores[i] + 0.00001);
        valores.push_back(valores[i] - 0.00001);
        valores.push_back(valores[i] + 0.005);
    }
    // The fixed seed gives the same amounts on every run, so a failure can be repeated. The
    // unsigned product wraps modulo 2^64, which is well defined.
    std::uint64_t semente = 12345;
    for (int i = 0; i < 20000; ++i) {
        semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fill a double's precision exactly and give a fraction from 0 up to but
        // not including 1. The power of ten cycles from 10^0 to 10^15, so small and large amounts
        // are equally frequent.
        valores.push_back(double(semente >> 11) / double(1ULL << 53) * std::pow(10.0, i % 16));
    }
    for (const double v : valores) {
        // Seventeen significant digits identify a double exactly, so the printed amount can be
        // pasted back to reproduce a failure.
        ASSERT_EQ(centavos(v), pelaMascara(v)) << std::setprecision(17) << v;
        ASSERT_EQ(centavos(-v), pelaMascara(-v)) << std::setprecision(17) << -v;
    }
}

TEST(Centavos, RefusesWhatCannotBeCents)
{
    EXPECT_THROW(centavos(std::numeric_limits<double>::quiet_NaN()), Error);
    EXPECT_THROW(centavos(std::numeric_limits<double>::infinity()), Error);
    // 1e17 is finite, but it would be 1e19 cents, above the qint64 maximum of about 9.22e18.
    EXPECT_THROW(centavos(1e17), Error);
}

struct FmtCase {
    const char* mascara;
    double valor;
    const char* texto;
};

class Format : public ::testing::TestWithParam<FmtCase> {};

TEST_P(Format, BrazilianMasks)
{
    const FmtCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mascara), c.valor), QString::fromUtf8(c.texto))
        << c.mascara << " " << c.valor;
}

// In the masks a 0 forces a digit and a # shows one only when needed, so 0.5 under "#.##" is ",5".
// A comma turns on grouping by thousands wherever it stands, and integer digits beyond the mask
// are kept, not cut. Semicolons separate the positive, negative and zero sections. The zero
// section is chosen after rounding, so 0.001 under two decimals prints "zero"; an empty negative
// section falls back to the first one with a minus sign, as -3 shows.
INSTANTIATE_TEST_SUITE_P(
    Table, Format,
    ::testing::Values(
        FmtCase{"0.00", 1234.5, "1234,50"}, FmtCase{"0.00", 1.005, "1,01"}, FmtCase{"0.00", 2.675, "2,68"},
        FmtCase{"0.00", -0.001, "0,00"}, FmtCase{"0.00", 0, "0,00"}, FmtCase{"0.00", -7.5, "-7,50"},
        FmtCase{"###,###,##0.00", 1234567.891, "1.234.567,89"}, FmtCase{"###,###,##0.00", 0.5, "0,50"},
        FmtCase{"###,###,##0.00", 999.999, "1.000,00"}, FmtCase{"###,###,##0.00", 123456789012.3, "123.456.789.012,30"},
        FmtCase{"#,##0.00", -1234.5, "-1.234,50"}, FmtCase{",0.00", 1234567.5, "1.234.567,50"},
        FmtCase{"#,###,###,##0", 1234567, "1.234.567"}, FmtCase{"##,###,##0.00", 12, "12,00"},
        FmtCase{"000000", 12, "000012"}, FmtCase{"000000", 1234567, "1234567"},
        FmtCase{"000000000000000", 123456.0, "000000000123456"},
        FmtCase{"000000000000000", 100.49999999999999, "000000000000100"},
        FmtCase{"0", 2.5, "3"}, FmtCase{"0", -2.5, "-3"}, FmtCase{"0", 0.4, "0"}, FmtCase{"0", 12345678901234.0, "12345678901234"},
        FmtCase{"0.##", 1.5, "1,5"}, FmtCase{"0.##", 1, "1"}, FmtCase{"#.##", 0.5, ",5"}, FmtCase{"#", 0, ""},
        FmtCase{"0.0#", 3.14159, "3,14"}, FmtCase{"0.0#", 3.1, "3,1"},
        FmtCase{"R$ #,##0.00", 1500, "R$ 1.500,00"}, FmtCase{"0.00 %", 5, "5,00 %"},
        FmtCase{"'Total: '0", 7, "Total: 7"}, FmtCase{"00-00", 1234, "12-34"},
        FmtCase{"0.00;(0.00)", -5, "(5,00)"}, FmtCase{"0.00;(0.00)", 5, "5,00"},
        FmtCase{"0.00;(0.00);'zero'", 0, "zero"}, FmtCase{"0.00;;'zero'", 0.001, "zero"},
        FmtCase{"0.00;;'zero'", -3, "-3,00"}));

// An empty mask writes the number in short form, hiding the binary tail of 0.1 + 0.2. NaN and
// infinity ignore the mask.
TEST(Format, GeneralAndSpecialValues)
{
    EXPECT_EQ(FormatFloat(QString(), 1.5), QStringLiteral("1,5"));
    EXPECT_EQ(FormatFloat(QString(), 0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

TEST(Format, IgnoresTheMachineLocale)
{
    // The default locale is shared by the whole process, so it is saved here and put back at the
    // end. The checks are EXPECT, not ASSERT, so a mismatch does not return before the restore.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(2024, 3, 9)), QStringLiteral("09/03/2024"));
    QLocale::setDefault(antes);
}

TEST(FormatDateTime, Masks)
{
    // Day, month, hour, minute and second all have one digit, so padded and unpadded forms give
    // different texts.
    const QDateTime t(QDate(2024, 3, 9), QTime(7, 5, 4, 32));
    struct {
        const char* mascara;
        const char* texto;
    } casos[] = {
        {"dd/mm/yyyy", "09/03/2024"},
        {"DDMMYYYY", "09032024"},
        {"yyyymmdd", "20240309"},
        {"ddmmyy", "090324"},
        {"hhnnss", "070504"},
        {"HHNNSS", "070504"},
        {"HHNN", "0705"},
        {"hh:mm", "07:05"},         // minutes right after an hour
        {"hh:nn:ss.zzz", "07:05:04.032"},
        {"d/m/yy h:n:s z", "9/3/24 7:5:4 32"},
        {"mmm mmmm", "mar março"},
        {"ddd dddd", "sáb sábado"},
        {"'Dia' dd", "Dia 09"},
        {"dd \"de\" mmmm \"de\" yyyy", "09 de março de 2024"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.mascara), t), QString::fromUtf8(c.texto)) << c.mascara;
}

// The year is padded to four characters and never cut. A minus sign counts towards the four, so
// -44 gives "-044".
TEST(FormatDateTime, YearsOfFewerOrMoreThanFourDigits)
{
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddmmyyyy"), QDate(999, 1, 2)), QStringLiteral("02010999"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy"), QDate(7, 1, 1)), QStringLiteral("0007"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), QDate(12345, 6, 7)), QStringLiteral("07/06/12345"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("YYYY"), QDate(-44, 3, 15)), QStringLiteral("-044"));
}

// A null date is written as 30 December 1899 at midnight, not as empty text, so callers that want
// a blank must test for null first. A date without a time also prints midnight.
TEST(FormatDateTime, NullDateIsTheZeroDate)
{
    EXPECT_EQ(FormatDateTime(QStringLiteral("DDMMYYYY"), QDateTime()), QStringLiteral("30121899"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddmmyyyy hhnnss"), QDate()), QStringLiteral("30121899 000000"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyymmdd hhnn"), QDate(2025, 2, 22)), QStringLiteral("20250222 0000"));
}

} // namespace
