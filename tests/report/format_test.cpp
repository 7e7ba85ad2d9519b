/*
 * Checks how report masks turn numbers, dates and other variants into text. One table runs
 * formatFloat over masks of one to three sections, quoted text and rounding, and a list of
 * expectations runs formatValue with a mask that suits the value, one that does not, and an empty
 * one. Expected numbers have dots for thousands and a comma for decimals, although the masks are
 * written the other way round.
 */
#include "platform/report/format.h"

#include <QDateTime>
#include <gtest/gtest.h>

using korvo::report::formatFloat;
using korvo::report::formatValue;

TEST(FormatFloat, MasksAsTheWorkstationPrintsThem)
{
    struct Case { const char* mask; double value; const char* expected; };
    const Case cases[] = {
        {"###,###,##0.00", 1234567.891, "1.234.567,89"},
        {"###,###,##0.00", 0, "0,00"},
        {"#,0.00;-#,0.00", -1234.5, "-1.234,50"},
        {"#,0.00", -1234.5, "-1.234,50"},
        {"Total:,0", 12345, "Total:12.345"},
        {"0.00", 2.675, "2,68"},            // halves away from zero, not the binary neighbour
        {"0.00", -2.675, "-2,68"},
        {"0.00", -0.004, "0,00"},           // rounds to zero: no minus sign
        {"000000", 42, "000042"},
        {"0", 999.5, "1000"},
        {"#.##", 0.5, ",5"},
        {"#,##0.00;(#,##0.00);'zero'", 0, "zero"},
        {"#,##0.00;(#,##0.00)", -7, "(7,00)"},
        {"'R$ '#,##0.00", 1500, "R$ 1.500,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value).toStdString(), c.expected) << c.mask << " " << c.value;
}

TEST(FormatValue, DatesTextsAndDefaults)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(formatValue(QDate(2024, 3, 5), "dd/mm/yyyy"), "05/03/2024");
    EXPECT_EQ(formatValue(at, "dd/mm/yyyy hh:nn"), "05/03/2024 14:07");
    EXPECT_EQ(formatValue(QString("abc"), "0.00"), "abc");
    EXPECT_EQ(formatValue(QVariant(), "0.00"), "");
    EXPECT_EQ(formatValue(1234.5, ""), "1234,5");
    // With an empty mask a time of midnight is left out.
    EXPECT_EQ(formatValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), ""), "05/03/2024");
    EXPECT_EQ(formatValue(at, ""), "05/03/2024 14:07:09");
}
