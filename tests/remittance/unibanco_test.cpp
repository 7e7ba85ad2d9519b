// Unibanco 320: the demo payment's records by modality, the control number, counters and the mended cases.
#include "own_layout_fixture.h"
#include "remittance/unibanco.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korvo;

namespace {
using namespace korvo::test_own_layouts;

class UnibancoTest : public OwnLayoutTest {
protected:
    double pagamentoDemo() const override { return 1702; }
    QString nomeExport() const override { return QStringLiteral("ex_gera_pagamento_eletronico_unibanco"); }
    void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) override
    {
        remittance::gera_pagamento_eletronico_unibanco(janela, senha);
    }
};


// The control number's examples: a product of 18 digits is taken whole, one of 19 gives its first 18.
TEST(UnibancoControle, Examples)
{
    struct Caso {
        const char* favorecido;
        const char* valor;
        const char* tipo;
        std::optional<QString> esperado;
    };
    const Caso casos[] = {
        {"040912340001234567", "0000000010000", "7", QStringLiteral("286386380008711969")},
        {"123456789012345670", "0000001500000", "9", QStringLiteral("111111110112461103")},
        {"040912340001234567", "0000000010000", "0", QStringLiteral("000000000000000000")},
        {"999999999999999999", "9999999999999", "9", QStringLiteral("900008999999999998")},
        {"000000000000000000", "0000000000001", "1", QStringLiteral("000000000000000001")},
        {"04091234000123456X", "0000000010000", "7", std::nullopt},
        {"040912340001234567", "0000000010000", "", std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(remittance::numeroControleUnibanco(QString::fromLatin1(c.favorecido), QString::fromLatin1(c.valor), QString::fromLatin1(c.tipo)),
                  c.esperado) << c.favorecido << " " << c.tipo;
}

TEST_F(UnibancoTest, DemoPaymentRecordByRecord)
{
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogos_.texts().contains(QStringLiteral("Arquivo ") + nomeProposto() + QStringLiteral(" gerado !")))
        << dialogos_.texts().join(QLatin1Char('\n')).toStdString();
    const QStringList l = linhas(nomeProposto());
    ASSERT_EQ(l.size(), 11);
    for (const QString& r : l)
        EXPECT_EQ(r.size(), 320);

    const QDate hoje = QDate::currentDate();
    const QString h = ddmmaa(hoje);
    const QString p = ddmmaa(hoje.addDays(1));
    const QString conta = QStringLiteral("0311") + QStringLiteral("123450") + QStringLiteral("3");

    confereRegistro(l[0], 320, {
        {1, 1, "0"}, {2, 2, "1"}, {3, 9, "REMESSA"}, {10, 11, "08"}, {12, 25, "CONTAS A PAGAR"}, {26, 29, "0311"},
        {30, 35, "123450"}, {36, 36, "3"}, {37, 66, "KORVO INDUSTRIA E COMERCIO LTD"}, {67, 84, x("409UNIBANCO", 18)},
        {85, 90, h}, {91, 314, b(224)}, {315, 320, "000001"},
    }, "header");

    // 01: bank 0409, agency 1234, account 0001234567, 100.00, operation 7.
    confereRegistro(l[1], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 29, b(17)}, {30, 32, "005"}, {33, 36, "0409"}, {37, 40, "1234"},
        {41, 50, "0001234567"}, {51, 52, "40"}, {53, 53, "7"}, {54, 54, "1"}, {55, 67, "0000000010000"},
        {68, 82, "000000000170201"}, {83, 88, h}, {89, 94, p}, {95, 124, x("GRAFICA HORIZONTE LTDA", 30)},
        {125, 154, x("AVENIDA AFONSO PENA, 1500", 30)}, {155, 169, "BELO HORIZONTE "}, {170, 171, "MG"}, {172, 176, "30130"},
        {177, 196, b(20)}, {197, 216, x("AGENCIA UNIBANCO", 20)}, {217, 219, "000"}, {220, 234, x("NF-1702/01", 15)},
        {235, 236, "14"}, {237, 247, b(11)}, {248, 258, z(11)}, {259, 260, "01"}, {261, 261, "0"}, {262, 262, " "},
        {263, 280, "286386380008711969"}, {281, 282, "02"}, {283, 296, "60701190000104"}, {297, 306, b(10)},
        {307, 311, "30130"}, {312, 312, " "}, {313, 313, "0"}, {314, 314, "7"}, {315, 320, "000002"},
    }, "01");

    // 02: a named payee, DOC purpose 2.
    confereRegistro(l[2], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 29, b(17)}, {30, 32, b(3)}, {33, 36, "0409"}, {37, 40, "1234"},
        {41, 50, "0001234567"}, {51, 52, "40"}, {53, 53, "5"}, {54, 54, "2"}, {55, 67, "0000000061000"},
        {68, 82, "000000000170202"}, {83, 88, h}, {89, 94, p}, {95, 124, x("GRAFICA HORIZONTE FILIAL", 30)},
        {125, 176, b(52)}, {177, 219, b(43)}, {220, 234, x("NF-1702/02", 15)}, {235, 236, "14"}, {237, 247, b(11)},
        {248, 258, z(11)}, {259, 260, "01"}, {261, 262, "0 "}, {263, 280, "204561700006477835"}, {281, 282, "02"},
        {283, 296, "60701190000104"}, {297, 306, b(10)}, {307, 311, "00636"}, {312, 313, b(2)}, {314, 314, "7"},
        {315, 320, "000003"},
    }, "02");

    // 03: the order number as digits, "77445" for a Unibanco payee and the original due date.
    confereRegistro(l[3], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 29, b(17)}, {30, 32, b(3)}, {33, 36, "0409"}, {37, 40, "1234"},
        {41, 50, "0001234567"}, {51, 52, "40"}, {53, 53, "7"}, {54, 54, "0"}, {55, 67, "0000000289000"},
        {68, 82, "000000000170203"}, {83, 88, h}, {89, 94, p}, {95, 124, x("GRAFICA HORIZONTE LTDA", 30)},
        {125, 176, b(52)}, {177, 219, b(43)}, {220, 234, "000000000004455"}, {235, 236, "14"}, {237, 241, "77445"},
        {242, 247, p}, {248, 258, z(11)}, {259, 260, "01"}, {261, 262, b(2)}, {263, 280, "286386380010664969"},
        {281, 300, "00000000000000170203"}, {301, 313, b(13)}, {314, 314, "7"}, {315, 320, "000004"},
    }, "03");

    // 04: the address instead of the account.
    confereRegistro(l[4], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 29, b(17)}, {30, 32, "005"}, {33, 36, "0409"}, {37, 40, "1234"},
        {41, 50, z(10)}, {51, 52, "40"}, {53, 53, "7"}, {54, 54, "3"}, {55, 67, "0000000009550"},
        {68, 82, "000000000170204"}, {83, 88, h}, {89, 94, p}, {95, 124, x("GRAFICA HORIZONTE LTDA", 30)},
        {125, 154, x("AVENIDA AFONSO PENA, 1500", 30)}, {155, 169, "BELO HORIZONTE "}, {170, 171, "MG"}, {172, 176, "30130"},
        {177, 219, b(43)}, {220, 234, x("NF-1702/04", 15)}, {235, 236, "14"}, {237, 247, b(11)}, {248, 258, z(11)},
        {259, 260, "01"}, {261, 262, b(2)}, {263, 280, "286386380000066850"}, {281, 282, "02"},
        {283, 296, "60701190000104"}, {297, 314, b(18)}, {315, 320, "000005"},
    }, "04");

    // 05: 450.00 on a revenue of 10000.00 is the rate 00450; the control number is of its own 33-50.
    const QString taxa05 = QStringLiteral("000000100000000450");
    confereRegistro(l[5], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 32, b(20)}, {33, 50, taxa05}, {51, 52, "40"}, {53, 53, "3"}, {54, 54, "1"},
        {55, 67, "0000000045000"}, {68, 68, "2"}, {69, 82, "33445566000186"}, {83, 88, h}, {89, 94, p},
        {95, 124, "KORVO INDUSTRIA E COMERCIO LTD"}, {125, 128, "6106"}, {129, 136, "01062024"}, {137, 149, "0000000045000"},
        {150, 162, z(13)}, {163, 175, z(13)}, {176, 234, b(59)}, {235, 236, "14"}, {237, 237, "1"}, {238, 247, b(10)},
        {248, 258, "00000170205"}, {259, 260, "01"}, {261, 262, b(2)},
        {263, 280, *remittance::numeroControleUnibanco(taxa05, QStringLiteral("0000000045000"), QStringLiteral("3"))},
        {281, 314, b(34)}, {315, 320, "000006"},
    }, "05");

    // 06: reference 12345678901234567, 15000.00, operation 9: the product has 19 digits.
    confereRegistro(l[6], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 32, b(20)}, {33, 50, "12345678901234567 "}, {51, 52, "40"}, {53, 53, "9"},
        {54, 54, "1"}, {55, 67, "0000001500000"}, {68, 68, "2"}, {69, 82, "33445566000186"}, {83, 88, h}, {89, 94, p},
        {95, 124, "KORVO INDUSTRIA E COMERCIO LTD"}, {125, 128, "0561"}, {129, 136, "30062024"}, {137, 149, "0000001500000"},
        {150, 162, z(13)}, {163, 175, z(13)}, {176, 234, b(59)}, {235, 236, "14"}, {237, 237, "1"},
        {238, 247, b(2) + hoje.addDays(1).toString(QStringLiteral("yyyyMMdd"))}, {248, 258, "00000170206"},
        {259, 260, "01"}, {261, 262, b(2)}, {263, 280, "111111110112461103"}, {281, 314, b(34)}, {315, 320, "000007"},
    }, "06");

    confereRegistro(l[7], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 32, b(20)}, {33, 50, b(18)}, {51, 52, "40"}, {53, 53, "3"}, {54, 54, "1"},
        {55, 67, "0000000098765"}, {68, 68, "1"}, {69, 82, "33445566000186"}, {83, 88, h}, {89, 94, p},
        {95, 124, "KORVO INDUSTRIA E COMERCIO LTD"}, {125, 128, "2100"}, {129, 134, "062024"}, {135, 147, "0000000098765"},
        {148, 160, z(13)}, {161, 173, z(13)}, {174, 234, b(61)}, {235, 236, "14"}, {237, 237, "2"}, {238, 247, b(10)},
        {248, 258, "00000170207"}, {259, 260, "01"}, {261, 262, b(2)}, {263, 280, "000000000000296295"},
        {281, 314, b(34)}, {315, 320, "000008"},
    }, "07");

    // 30: a Unibanco boleto, record type 1 without a control number.
    confereRegistro(l[8], 320, {
        {1, 1, "1"}, {2, 12, conta}, {13, 23, conta}, {24, 34, conta}, {35, 36, "01"}, {37, 43, b(7)},
        {44, 68, "0000000000000000000170208"}, {69, 70, "14"}, {71, 72, "01"}, {73, 83, "12345678901"}, {84, 89, p},
        {90, 102, "0000000072000"}, {103, 115, z(13)}, {116, 128, z(13)}, {129, 141, z(13)}, {142, 154, "0000000072000"},
        {155, 167, z(13)}, {168, 314, b(147)}, {315, 320, "000009"},
    }, "30");

    // 31: the barcode of another bank's boleto in 125-168, with the digit and factor of its due date.
    confereRegistro(l[9], 320, {
        {1, 1, "2"}, {2, 12, conta}, {13, 32, b(20)}, {33, 36, "0001"}, {37, 50, b(14)}, {51, 52, "40"}, {53, 53, "3"},
        {54, 54, "1"}, {55, 67, "0000000133000"}, {68, 82, "000000000170209"}, {83, 88, h}, {89, 94, p},
        {95, 124, x("PAPELARIA TRES IRMAOS LTDA", 30)}, {125, 127, "001"}, {128, 128, "9"}, {129, 129, modalidade("digito_codigo_barra", 170209)},
        {130, 133, modalidade("fator_vencimento", 170209)}, {134, 143, "0000133000"}, {144, 168, "0000001234567800012345617"}, {169, 196, b(28)},
        {197, 216, x("12345678000123456", 20)}, {217, 219, b(3)}, {220, 234, x("DP-1709", 15)}, {235, 236, "14"},
        {237, 241, b(5)}, {242, 247, p}, {248, 258, z(11)}, {259, 260, "01"}, {261, 262, b(2)},
        {263, 280, "000300000000399000"}, {281, 285, "03100"}, {286, 300, "000000000778899"}, {301, 314, b(14)},
        {315, 320, "000010"},
    }, "31");

    // Trailer: 9 items, the sum of the amounts paid, 11 records.
    confereRegistro(l[10], 320, {
        {1, 1, "9"}, {2, 7, "000009"}, {8, 20, "0000002218315"}, {21, 26, "000011"}, {27, 314, b(288)}, {315, 320, "000011"},
    }, "trailer");
}

// A late title with a rebate: its record, its control number and the trailer carry the amount the
// company settles (the item's 100.00), not the face amount 100.00 - (5.00 + 3 x 1.00) + 2.00.
TEST_F(UnibancoTest, LateTitlePaysWhatTheCompanySettles)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_vencimento = current_date - 2, multa = 5, mora_diaria = 1, abatimento = 2"
                       " WHERE sequencial_titulo_pagar = 170201"));
    ASSERT_TRUE(executa()) << dialogos_.texts().join(QLatin1Char('\n')).toStdString();
    const QStringList l = linhas(nomeProposto());
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l[1].mid(54, 13), QStringLiteral("0000000010000"));
    EXPECT_EQ(l[1].mid(262, 18), QStringLiteral("286386380008711969"));
    EXPECT_EQ(l[10].mid(7, 13), QStringLiteral("0000002218315"));
}

TEST_F(UnibancoTest, ValidationMessages)
{
    sql(QStringLiteral(
        "UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_fornecedor = 341, codigo_compensacao = '3' WHERE id_titulo_pagar_modalidade = 170202;"
        "UPDATE korvo_fin.titulo_pagar SET numero_titulo_banco = '.' WHERE sequencial_titulo_pagar = 170203;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET campo_livre = '5311000012345670000654321' WHERE id_titulo_pagar_modalidade = 170208;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET fator_vencimento = NULL, valor_documento = NULL WHERE id_titulo_pagar_modalidade = 170209;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET valor_receita_bruta_acumulada = 0 WHERE id_titulo_pagar_modalidade = 170205;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '09' WHERE id_titulo_pagar_modalidade = 170207;"));
    EXPECT_FALSE(executa());
    EXPECT_FALSE(QFile::exists(nomeProposto()));
    QStringList m;
    for (const QString& p : problemas_)
        m << p.section(QLatin1Char('|'), 0, 0) + QLatin1Char(':') + p.section(QLatin1Char('|'), -1);
    m.sort();
    EXPECT_EQ(m, QStringList({
        QStringLiteral("170202:Para esta modalidade DOC/TED deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"),
        QStringLiteral("170202:Para esta modalidade DOC/TED o banco do favorecido deve ser 409-Unibanco!"),
        QStringLiteral("170203:É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"),
        QStringLiteral("170205:Para a modalidade 05 é necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!"),
        QStringLiteral("170207:A modalidade de pagamento 09 não pode ser enviada neste arquivo!"),
        QStringLiteral("170208:Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança sem registro!"),
        QStringLiteral("170209:É necessário informar o \"Fator de Vencimento\" na modalidade de pagamento!"),
        QStringLiteral("170209:É necessário informar o \"Valor Documento\" na modalidade de pagamento!"),
    })) << m.join(QLatin1Char('\n')).toStdString();
}

// Without the switch (null) the tax numbers are not checked and the run goes on.
TEST_F(UnibancoTest, NullSwitchMeansNoTaxNumberCheck)
{
    sql(QStringLiteral("UPDATE korvo_mat.fornecedor SET cgc = '60.701.190/0001-00' WHERE codigo_fornecedor = 1703;"
                       "UPDATE korvo.config_korvo SET validar_cnpj_cpf = NULL;"));
    EXPECT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    sql(QStringLiteral("UPDATE korvo.config_korvo SET validar_cnpj_cpf = 1;"));
    problemas_.clear();
    QFile::remove(nomeProposto());
    sql(QStringLiteral("UPDATE korvo_fin.pagamento_eletronico SET nome_arquivo = NULL, situacao = NULL"));
    EXPECT_FALSE(executa());
    EXPECT_EQ(problemas_.size(), 5);   // the five titles of that supplier
}

// A 05 item after a 01 item keeps its own control number: nothing is carried over from the 01.
TEST_F(UnibancoTest, Modality05ControlNumberIsItsOwn)
{
    ASSERT_TRUE(executa());
    const QString primeiro = linhas(nomeProposto())[5];
    QFile::remove(nomeProposto());
    sql(QStringLiteral("DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento <> 170205 AND sequencial_pagamento = 1702;"
                       "UPDATE korvo_fin.pagamento_eletronico SET nome_arquivo = NULL, situacao = NULL"));
    ASSERT_TRUE(executa());
    const QStringList so05 = linhas(nomeProposto());
    ASSERT_EQ(so05.size(), 3);
    EXPECT_EQ(so05[1].mid(262, 18), primeiro.mid(262, 18));
    EXPECT_EQ(so05[1].mid(262, 18), *remittance::numeroControleUnibanco(QStringLiteral("000000100000000450"), QStringLiteral("0000000045000"), QStringLiteral("3")));
}

TEST_F(UnibancoTest, AmountTooLargeIsLogged)
{
    sql(QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = 100000000000.00 WHERE sequencial_item_pagamento = 170206"));
    EXPECT_FALSE(executa());
    ASSERT_FALSE(problemas_.isEmpty());
    EXPECT_TRUE(problemas_[0].startsWith(QStringLiteral("170206|")));
    EXPECT_TRUE(problemas_[0].contains(QStringLiteral("não cabe nos 13 dígitos"))) << problemas_[0].toStdString();
}

} // namespace
