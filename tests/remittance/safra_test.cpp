// Safra 400: the demo payment written record by record, its totals, and the amount and file-name rules.
#include "own_layout_fixture.h"
#include "remittance/safra.h"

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

class SafraTest : public OwnLayoutTest {
protected:
    double pagamentoDemo() const override { return 1701; }
    QString nomeExport() const override { return QStringLiteral("ex_gera_pagamento_eletronico_safra"); }
    void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) override
    {
        remittance::gera_pagamento_eletronico_safra(janela, senha);
    }
};

TEST_F(SafraTest, DemoPaymentRecordByRecord)
{
    // Amounts are integer cents whatever the default locale.
    const QLocale local;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool ok = executa();
    QLocale::setDefault(local);
    ASSERT_TRUE(ok) << dialogos_.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogos_.texts().contains(QStringLiteral("Arquivo ") + nomeProposto() + QStringLiteral(" gerado !")))
        << dialogos_.texts().join(QLatin1Char('\n')).toStdString();

    const QStringList l = linhas(nomeProposto());
    ASSERT_EQ(l.size(), 7);
    for (const QString& r : l)
        EXPECT_EQ(r.size(), 400);

    const QDate hoje = QDate::currentDate();
    const QString pagamento = ddmmaa(hoje.addDays(1));
    const QString empresa = QStringLiteral("1") + QStringLiteral("02") + QStringLiteral("33445566000186") + QStringLiteral("20304050") + b(3)
        + QStringLiteral("0000041") + b(2);

    confereRegistro(l[0], 400, {
        {1, 1, "0"}, {2, 2, "1"}, {3, 9, "REMESSA"}, {10, 11, "11"}, {12, 26, "PAGTOS FORNECED"}, {27, 34, "20304050"},
        {35, 35, "S"}, {36, 37, b(2)}, {38, 44, "0000041"}, {45, 46, b(2)}, {47, 76, "KORVO INDUSTRIA E COMERCIO LTD"},
        {77, 79, "422"}, {80, 94, x("BANCO SAFRA", 15)}, {95, 100, ddmmaa(hoje)}, {101, 387, b(287)}, {388, 388, "S"},
        {389, 394, "000017"}, {395, 400, "000001"},
    }, "header");

    // Account credit: the supplier's own bank data, its CNPJ as digits.
    confereRegistro(l[1], 400, {
        {1, 37, empresa}, {38, 62, "D000000000000000000170101"}, {63, 76, "11222333000181"}, {77, 79, "NF "},
        {80, 89, x("NF1701", 10)}, {90, 90, "1"}, {91, 106, b(16)}, {107, 107, "2"}, {108, 108, "C"}, {109, 110, "01"},
        {111, 120, "0000170101"}, {121, 126, pagamento}, {127, 139, "0000000070000"}, {140, 142, "CC "},
        {143, 145, "422"}, {146, 152, "0000041"}, {153, 155, "000"}, {156, 165, "0000556677"}, {166, 185, b(20)},
        {186, 192, "0000041"}, {193, 208, b(16)}, {209, 216, "58160789"}, {217, 247, b(31)}, {248, 263, z(16)},
        {264, 293, x("DISTRIBUIDORA SAO BENTO LTDA", 30)}, {294, 347, b(54)}, {348, 360, z(13)}, {361, 366, pagamento},
        {367, 379, "0000000070000"}, {380, 383, "R$  "}, {384, 391, b(8)}, {392, 392, "0"}, {393, 394, b(2)},
        {395, 400, "000002"},
    }, "CC");

    // DOC to a person: "1" in 107, the CPF as digits, accents out before upper case.
    confereRegistro(l[2], 400, {
        {1, 37, empresa}, {38, 62, "D000000000000000000170102"}, {63, 76, "00052998224725"}, {77, 79, "REC"},
        {80, 89, x("REC1702", 10)}, {90, 90, "1"}, {91, 106, b(16)}, {107, 107, "1"}, {108, 108, "C"}, {109, 110, "03"},
        {111, 120, "0000170102"}, {121, 126, pagamento}, {127, 139, "0000000035000"}, {140, 142, "DOC"},
        {143, 145, "237"}, {146, 152, "0003381"}, {153, 155, "000"}, {156, 165, "0000012345"}, {166, 185, b(20)},
        {186, 192, "0000041"}, {193, 208, b(16)}, {209, 216, "60746948"}, {217, 247, b(31)}, {248, 263, z(16)},
        {264, 293, x("JOSE DA SILVA", 30)}, {294, 347, b(54)}, {348, 360, z(13)}, {361, 366, pagamento},
        {367, 379, "0000000035000"}, {380, 383, "R$  "}, {384, 391, b(8)}, {392, 392, "2"}, {393, 394, b(2)},
        {395, 400, "000003"},
    }, "DOC");

    // TED shares the credit shape.
    EXPECT_EQ(l[3].mid(139, 3), QStringLiteral("TED"));
    EXPECT_EQ(l[3].mid(142, 23), QStringLiteral("001") + QStringLiteral("0003100") + QStringLiteral("000") + QStringLiteral("0000778899"));
    EXPECT_EQ(l[3].mid(126, 13), QStringLiteral("0000000275000"));

    // Administrative cheque to a named payee.
    confereRegistro(l[4], 400, {
        {1, 37, empresa}, {38, 62, "D000000000000000000170104"}, {63, 76, "44556677000186"}, {77, 79, "CHQ"},
        {80, 89, x("CH1704", 10)}, {90, 90, "1"}, {91, 106, b(16)}, {107, 107, " "}, {108, 108, "C"}, {109, 110, "02"},
        {111, 120, "0000170104"}, {121, 126, pagamento}, {127, 139, "0000000048000"}, {140, 142, "CHQ"},
        {143, 165, z(23)}, {166, 185, b(20)}, {186, 192, z(7)}, {193, 247, b(55)}, {248, 263, z(16)},
        {264, 293, x("OTICA VISAO LTDA", 30)}, {294, 347, b(54)}, {348, 360, z(13)}, {361, 366, pagamento},
        {367, 379, "0000000048000"}, {380, 383, "R$  "}, {384, 394, b(11)}, {395, 400, "000005"},
    }, "CHQ");

    // Boleto of 1,210.00 paid three days late: fine 24.20 + interest 3 x 1.50 = 28.70, rebate 10.00,
    // 1,228.70 paid; its barcode as built from its parts.
    confereRegistro(l[5], 400, {
        {1, 37, empresa}, {38, 62, "D000000000000000000170105"}, {63, 76, "60701190000104"}, {77, 79, "BLQ"},
        {80, 89, x("BLQ1705", 10)}, {90, 90, "1"}, {91, 106, b(16)}, {107, 107, " "}, {108, 108, "C"}, {109, 110, "31"},
        {111, 120, "0000170105"}, {121, 126, ddmmaa(hoje.addDays(-2))}, {127, 139, "0000000121000"}, {140, 142, "COB"},
        {143, 145, "409"}, {146, 165, z(20)}, {166, 185, b(20)}, {186, 192, "0000041"}, {193, 208, "0000000000006543"},
        {209, 247, b(39)}, {248, 250, "409"}, {251, 263, "0000000001000"}, {264, 293, x("GRAFICA HORIZONTE LTDA", 30)},
        {294, 303, b(10)}, {304, 347, modalidade("codigo_barra_boleto", 170105)}, {348, 360, "0000000002870"},
        {361, 366, pagamento}, {367, 379, "0000000122870"}, {380, 383, "R$  "}, {384, 394, b(11)}, {395, 400, "000006"},
    }, "COB");

    // Trailer: the gross amounts (700 + 350 + 2750 + 480 + 1228.70) and the boleto totals in cents.
    confereRegistro(l[6], 400, {
        {1, 1, "9"}, {2, 124, b(123)}, {125, 139, "000000000550870"}, {140, 248, b(109)}, {249, 263, "000000000002870"},
        {264, 345, b(82)}, {346, 360, "000000000001000"}, {361, 364, b(4)}, {365, 379, "000000000550870"},
        {380, 394, b(15)}, {395, 400, "000007"},
    }, "trailer");

    // Recorded: the account's file count and the payment's name and situation.
    PGresult* r = PQexec(conn_, "SELECT p.nome_arquivo, p.situacao, e.sequencial_paga_eletronico FROM korvo_fin.pagamento_eletronico p "
                                "JOIN korvo_fin.parametro_pagamento_eletronico e ON e.sequencial_conta_corrente = p.sequencial_conta_corrente "
                                "WHERE p.sequencial_pagamento = 1701");
    ASSERT_EQ(PQntuples(r), 1);
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(r, 0, 0)), QStringLiteral("PG") + hoje.toString(QStringLiteral("ddMM")) + QStringLiteral("00"));
    EXPECT_STREQ(PQgetvalue(r, 0, 1), "E");
    EXPECT_STREQ(PQgetvalue(r, 0, 2), "1");
    PQclear(r);
}

TEST_F(SafraTest, CobWithoutDocumentValueCarriesItsGrossAndNoBoletoTotals)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET valor_documento = 0 WHERE id_titulo_pagar_modalidade = 170105"));
    ASSERT_TRUE(executa());
    const QStringList l = linhas(nomeProposto());
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[5].mid(126, 13), QStringLiteral("0000000122870"));
    EXPECT_EQ(l[5].mid(250, 13), z(13));
    EXPECT_EQ(l[5].mid(347, 13), z(13));
    EXPECT_EQ(l[6].mid(248, 15), z(15));
    EXPECT_EQ(l[6].mid(345, 15), z(15));
}

// An amount too long for its field is a logged problem and no file is written, never a cut value.
TEST_F(SafraTest, AmountTooLargeForItsFieldIsLoggedNotCut)
{
    sql(QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = 100000000000.00 WHERE sequencial_item_pagamento = 170101"));
    EXPECT_FALSE(executa());
    EXPECT_FALSE(QFile::exists(nomeProposto()));
    ASSERT_EQ(problemas_.size(), 1);
    EXPECT_TRUE(problemas_[0].contains(QStringLiteral("não cabe nos 13 dígitos"))) << problemas_[0].toStdString();
    EXPECT_TRUE(problemas_[0].startsWith(QStringLiteral("170101|"))) << problemas_[0].toStdString();
    EXPECT_TRUE(dialogos_.texts().contains(QStringLiteral("Envio do arquivo cancelado !")));
}

TEST_F(SafraTest, ValidationMessages)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = ' ' WHERE id_titulo_pagar_modalidade = 170102;"
                       "UPDATE korvo_fin.titulo_pagar SET data_baixa = current_date WHERE sequencial_titulo_pagar = 170103;"
                       "UPDATE korvo_mat.fornecedor SET cgc = '11.222.333/0001-80' WHERE codigo_fornecedor = 1703;"));
    EXPECT_FALSE(executa());
    QStringList mensagens;
    for (const QString& p : problemas_)
        mensagens << p.section(QLatin1Char('|'), 0, 0) + QLatin1Char(':') + p.section(QLatin1Char('|'), -1);
    mensagens.sort();
    EXPECT_EQ(mensagens, QStringList({QStringLiteral("170102:Modalidade de pagamento inválida ou não preenchida!"),
                                      QStringLiteral("170103:Título já está liquidado!"),
                                      QStringLiteral("170105:CNPJ 11.222.333/0001-80 está inválido!")}))
        << mensagens.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SafraTest, SwitchOffOrNullSkipsTheTaxNumberCheck)
{
    sql(QStringLiteral("UPDATE korvo_mat.fornecedor SET cgc = '11.222.333/0001-80' WHERE codigo_fornecedor = 1703;"
                       "UPDATE korvo.config_korvo SET validar_cnpj_cpf = NULL;"));
    EXPECT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
}

// The file dialog is offered until a free name is chosen; a chosen existing file is never overwritten.
TEST_F(SafraTest, ExistingFileAsksUntilFree)
{
    const QString ocupado = dir_.path() + QStringLiteral("/OUTRO.REM");
    const QString livre = dir_.path() + QStringLiteral("/LIVRE.REM");
    for (const QString& p : {nomeProposto(), ocupado}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    dialogos_.textAnswers = {ocupado, livre};
    ASSERT_TRUE(executa());
    int avisos = 0;
    for (const QString& t : dialogos_.texts())
        if (t.contains(QStringLiteral("já existe no diretório")))
            ++avisos;
    EXPECT_EQ(avisos, 2);
    QFile antigo(ocupado);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("antigo"));
    EXPECT_EQ(linhas(livre).size(), 7);
}

TEST_F(SafraTest, PaymentWithoutItemsWritesNothing)
{
    sql(QStringLiteral("DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 1701"));
    EXPECT_TRUE(executa());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogos_.texts().isEmpty()) << dialogos_.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
