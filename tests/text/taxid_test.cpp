/*
 * Checks the validation of Brazilian CPF and CNPJ numbers against tables of good and bad ones.
 * Each test keeps one checker and feeds it number after number through setNumero, so valido must
 * depend on the latest number only. Punctuation is optional, while a wrong length, a letter or an
 * empty text makes the number invalid.
 */
#include "platform/text/taxid.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace korvo;

namespace {

struct Caso {
    const char* numero;
    bool valido;
};

// For 529.982.247-25 the nine digits weighted 10 down to 2 add up to 295, remainder 9 by 11, so
// the first digit is 11 - 9 = 2. With it included and weights from 11, the sum is 347, remainder
// 6, giving 5.
TEST(TCheckCPF, PublishedCheckDigitRule)
{
    const Caso casos[] = {
        {"529.982.247-25", true},
        {"52998224725", true},
        {"111.444.777-35", true},
        {"123.456.789-09", true},
        {"987.654.321-00", true},  // both digits 0 (remainder below 2)
        {"529.982.247-26", false}, // second digit wrong
        {"529.982.247-15", false}, // first digit wrong
        {"123.456.789-10", false},
        {"111.111.111-11", false}, // passes the rule, but never issued
        {"000.000.000-00", false},
        {"5299822472", false},     // 10 digits
        {"529982247250", false},   // 12 digits
        {"529.982.247-2X", false},
        {"", false},
    };
    TCheckCPF cpf;
    for (const Caso& c : casos) {
        cpf.setNumero(QString::fromLatin1(c.numero));
        EXPECT_EQ(cpf.valido(), c.valido) << c.numero;
    }
}

// For 11.222.333/0001-81 the weighted sums are 102 and 120, with remainders 3 and 10, giving the
// digits 8 and 1.
TEST(TCheckCGC, PublishedCheckDigitRule)
{
    const Caso casos[] = {
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"11.444.777/0001-61", true},
        {"33.000.167/0001-01", true},
        {"60.746.948/0001-12", true},
        {"00.000.000/0001-91", true},
        {"11.222.333/0001-82", false}, // second digit wrong
        {"11.222.333/0001-91", false}, // first digit wrong
        {"11.111.111/1111-11", false},
        {"1122233300018", false},      // 13 digits
        {"529.982.247-25", false},     // a CPF
        {"11.222.333/0001-8a", false},
        {"", false},
    };
    TCheckCGC cnpj;
    for (const Caso& c : casos) {
        cnpj.setNumero(QString::fromLatin1(c.numero));
        EXPECT_EQ(cnpj.valido(), c.valido) << c.numero;
    }
}

} // namespace
