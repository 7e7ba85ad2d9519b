// Every writer whose file carries a boleto in segment J or a bill in segment O refuses, in its
// validation, an item whose barcode would go out missing or cut short: the item's problem and no
// file, never a blank field at 18-61 recorded as sent.
#include "cnab240_demo.h"

#include "remittance/bancobrasil.h"
#include "remittance/bradesco240.h"
#include "remittance/codigo_barras.h"
#include "remittance/hsbc.h"
#include "remittance/itau.h"
#include "remittance/real.h"
#include "remittance/santander.h"

#include <QDir>

namespace korvo::test_codigo_barras {
namespace {

using namespace korvo::remittance;
using test::cnab240demo::Escritor;

struct Caso {
    const char* nome;
    Escritor gerador;
    const char* exportacao;
    int pagamento;
    const char* demos;    // comma-separated
    const char* boleto;   // numero_titulo of a boleto item (segment J)
    const char* conta;    // of a bill item (segment O); none where the layout has no bills
};

const char* const k240 = "remessa.sql";
const char* const k240Bancos = "remessa.sql,z15_hsbc_real_santander.sql";

const Caso kCasos[] = {
    {"Cnab240", gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, k240, "DP-1103", "CONTA-1104"},
    {"BancoBrasil", gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil", 3, k240, "DP-303", "CONTA-304"},
    {"Bradesco240", gera_pagamento_eletronico_bradescocnab240, "ex_gera_pagamento_eletronico_bradescocnab240", 10, k240, "DP-1003", "CONTA-1004"},
    {"Real", gera_pagamento_eletronico_real, "ex_gera_pagamento_eletronico_real", 7, k240Bancos, "DP-703", "CONTA-704"},
    {"Santander", gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander", 9, k240Bancos, "DP-903", "CONTA-904"},
    {"Hsbc", gera_pagamento_eletronico_hsbc, "ex_gera_pagamento_eletronico_hsbc", 5, k240Bancos, "DP-503", nullptr},
    {"Itau", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, "z16_itau_citibank.sql", "DP 1601/05", "CONTA 1601/08"},
};

class CodigoBarrasTest : public test::cnab240demo::DemoCnab240Test, public ::testing::WithParamInterface<Caso> {
protected:
    QStringList demos() const override { return QString::fromLatin1(GetParam().demos).split(QLatin1Char(',')); }
    void SetUp() override
    {
        pagamento_ = GetParam().pagamento;
        DemoCnab240Test::SetUp();
    }
};

TEST_P(CodigoBarrasTest, AnItemWhoseBarcodeWouldGoOutMissingIsRefused)
{
    const Caso& c = GetParam();
    // The boleto read no further than its bank: no free field, no barcode; the bill cut short.
    modalidade(QString::fromUtf8(c.boleto), QStringLiteral("campo_livre = NULL, digito_codigo_barra = NULL, codigo_barra_boleto = NULL,"
                                                           " linha_digitavel_boleto = NULL"));
    if (c.conta)
        modalidade(QString::fromUtf8(c.conta), QStringLiteral("codigo_barra_boleto = left(codigo_barra_boleto, 43),"
                                                              " linha_digitavel_boleto = left(linha_digitavel_boleto, 47)"));

    EXPECT_FALSE(executa(c.gerador, c.exportacao));

    EXPECT_TRUE(problemas_.contains(QString::fromUtf8(c.boleto) + QLatin1Char('|') + problemaCodigoBarrasBoleto()))
        << problemas_.join(QLatin1Char('\n')).toStdString();
    if (c.conta) {
        const QString esperado = c.gerador == gera_pagamento_eletronico_itau ? problemaLinhaDigitavelConta() : problemaCodigoBarrasConta();
        EXPECT_TRUE(problemas_.contains(QString::fromUtf8(c.conta) + QLatin1Char('|') + esperado))
            << problemas_.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("-"));
}

INSTANTIATE_TEST_SUITE_P(Leiautes, CodigoBarrasTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

TEST(CodigoBarrasSegmento, AWholeBarcodeIsDigitsOfItsKind)
{
    EXPECT_TRUE(codigoBarrasBoletoCompleto(QStringLiteral("34199167400000987651570001234567123456789000")));
    EXPECT_FALSE(codigoBarrasBoletoCompleto(QStringLiteral("34199167400000987651570001234567123456789")));
    EXPECT_FALSE(codigoBarrasBoletoCompleto(QStringLiteral("34199167400000987651570") + QString(21, QLatin1Char(' '))));
    EXPECT_FALSE(codigoBarrasBoletoCompleto(QString(44, QLatin1Char('0'))));   // a column filled with zeros
    EXPECT_FALSE(codigoBarrasBoletoCompleto(QStringLiteral("34190167400000987651570001234567123456789000")));   // no general digit
    EXPECT_TRUE(codigoBarrasContaCompleto(QStringLiteral("82680000004567801382026121800012345678901234")));
    EXPECT_FALSE(codigoBarrasContaCompleto(QString(44, QLatin1Char('0'))));
    EXPECT_FALSE(codigoBarrasContaCompleto(QString(44, QLatin1Char(' '))));
    EXPECT_TRUE(linhaDigitavelContaCompleta(QStringLiteral("826800000042567801382027612180001234456789012345")));
    EXPECT_FALSE(linhaDigitavelContaCompleta(QStringLiteral("82680000004256780138202761218000123445678901234 ")));
}

} // namespace
} // namespace korvo::test_codigo_barras
