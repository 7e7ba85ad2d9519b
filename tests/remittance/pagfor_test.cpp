// Bradesco PAGFOR 500: the demo payment's records by modality, totals, names and the mended cases.
#include "own_layout_fixture.h"
#include "platform/text/checkdigits.h"
#include "remittance/pagfor.h"

#include <QDate>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korvo;

namespace {
using namespace korvo::test_own_layouts;

// Supplies the three hooks that the fixture's executa() needs: the key of the payment to open, the
// entry-point name handed to the window, and the writer to call. Each test starts from a fresh
// database, so the rows one test changes do not reach the next.
class PagforTest : public OwnLayoutTest {
protected:
    double pagamentoDemo() const override { return 1703; }
    QString nomeExport() const override { return QStringLiteral("ex_gera_pagamento_eletronico_bradesco"); }
    // The writer gets the fixture's local pointer by reference, and the window behind it lives on
    // the stack of executa(). An Abort thrown here is what executa() turns into false.
    void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) override
    {
        remittance::gera_pagamento_eletronico_bradesco(janela, senha);
    }
};


// Works through the whole file in three passes: the header, the first item and the trailer are
// compared position by position, the other items only where their modality changes the content,
// and the sequence numbers in a loop.
TEST_F(PagforTest, DemoPaymentRecordByRecord)
{
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogos_.texts().contains(QStringLiteral("Arquivo ") + nomeProposto() + QStringLiteral(" gerado !")))
        << dialogos_.texts().join(QLatin1Char('\n')).toStdString();
    const QStringList l = linhas(nomeProposto());
    // Header, nine items and trailer. This must stop the test on a mismatch, because the code
    // below indexes up to l[10].
    ASSERT_EQ(l.size(), 11);
    for (const QString& r : l)
        EXPECT_EQ(r.size(), 500);

    // The expected dates are counted from today: payment tomorrow, issue twenty days ago. The demo
    // rows have to move with the current date in the same way for these comparisons to hold.
    const QDate hoje = QDate::currentDate();
    const QString h = hoje.toString(QStringLiteral("yyyyMMdd"));
    const QString p = hoje.addDays(1).toString(QStringLiteral("yyyyMMdd"));
    const QString emissao = hoje.addDays(-20).toString(QStringLiteral("yyyyMMdd"));
    // Pads the due-date factor to the four digits it takes up in 191-194.
    auto fator = [](const QDate& d) { return QString::number(FatorVencimento(d)).rightJustified(4, QLatin1Char('0')); };

    ASSERT_EQ(l[0].size(), 500);
    // Positions 87-92 hold the time of writing, which cannot be known beforehand. They are
    // compared with themselves just to keep the table free of gaps, and the real check is the time
    // parse after it.
    confereRegistro(l[0], 500, {
        {1, 1, "0"}, {2, 9, "00012345"}, {10, 10, "2"}, {11, 25, "033445566000186"}, {26, 65, x("KORVO INDUSTRIA E COMERCIO LTDA", 40)},
        {66, 67, "20"}, {68, 68, "1"}, {69, 73, "00017"}, {74, 78, "00000"}, {79, 86, h}, {87, 92, l[0].mid(86, 6)},
        {93, 105, b(13)}, {106, 106, "0"}, {107, 494, b(388)}, {495, 500, "000001"},
    }, "header");
    EXPECT_EQ(QTime::fromString(l[0].mid(86, 6), QStringLiteral("HHmmss")).isValid(), true);

    // 01 to a person without a named payee: the 15-character CPF, address and CEP; accents out
    // before upper case; a rebate of 10.00 gives the face 650.00 and the due date as discount limit.
    auto detalhe = [&](const QString& inscricao, const QString& nome, const QString& endereco, const QString& cep,
                       const QString& banco, const QString& referencia) {
        // Builds positions 1 to 135, common to the items. The first character of inscricao is the
        // type in position 2 and the other fifteen fill 3-17: "1529982247000025" gives type 1,
        // then nine CPF digits, four zeros and the two check digits. banco must be exactly 24
        // characters: bank 3, agency 5, its digit 1, account 13, its digit 2.
        return std::vector<CampoEsperado>{{1, 1, "1"}, {2, 2, inscricao.left(1)}, {3, 17, inscricao.mid(1)}, {18, 47, x(nome, 30)},
                                          {48, 87, x(endereco, 40)}, {88, 95, cep}, {96, 119, banco}, {120, 135, x(referencia, 16)}};
    };
    std::vector<CampoEsperado> r1 = detalhe(QStringLiteral("1529982247000025"), QStringLiteral("JOSE DA SILVA"), QStringLiteral("RUA DAS FLORES, 12"),
                                            QStringLiteral("13025320"), QStringLiteral("237033812") + QStringLiteral("0000000012345") + QStringLiteral("6 "),
                                            QStringLiteral("D170301"));
    // Continues at 136, right where detalhe stops, since confereRegistro rejects a gap or overlap.
    // Amounts are in cents: 0000065000 is the face of 650.00, and 64000 is what remains to pay
    // after the rebate of 1000.
    for (const CampoEsperado& c : std::vector<CampoEsperado>{
             {136, 138, "000"}, {139, 150, z(12)}, {151, 165, b(15)}, {166, 173, p}, {174, 181, emissao}, {182, 189, p},
             {190, 190, "0"}, {191, 194, "0000"}, {195, 204, "0000065000"}, {205, 219, "000000000064000"},
             {220, 234, "000000000001000"}, {235, 249, z(15)}, {250, 251, "01"}, {252, 261, "0001234567"}, {262, 263, b(2)},
             {264, 265, "01"}, {266, 273, p}, {274, 276, b(3)}, {277, 278, "01"}, {279, 288, b(10)}, {289, 289, "0"},
             {290, 291, "00"}, {292, 295, b(4)}, {296, 373, b(78)}, {374, 413, b(40)}, {414, 415, "00"},
             {416, 450, x("12-3/4567", 35)}, {451, 472, b(22)}, {473, 477, "00000"}, {478, 478, " "}, {479, 479, "1"},
             {480, 486, "1234567"}, {487, 494, b(8)}, {495, 500, "000002"}})
        r1.push_back(c);
    confereRegistro(l[1], 500, r1, "01");

    // The modality-dependent positions of the other records.
    struct Trecho {
        // Index into l, counted from zero with the header at 0, so 8 is the item with reference
        // D170308. In contrast, de counts from 1, as the layout's positions do.
        int linha;
        int de;
        QString valor;
    };
    // Each entry covers as many positions as its text is long, so one entry may span several
    // neighbouring fields. The barcode check digit is read from the database because it depends on
    // the due-date factor, which changes with the day of the run. In the late item, the due date
    // two days ago is three days before tomorrow's payment: 46.22 + 2.31 = 48.53, and 2310.75 +
    // 48.53 = 2359.28.
    const Trecho trechos[] = {
        // 02: named payee (no address, CEP zeros), agency only, the instruction in upper case without accents.
        {2, 1, QStringLiteral("12044556677000186") + x(QStringLiteral("OTICA VISAO LTDA"), 30) + b(40) + z(8) + QStringLiteral("237033812") + z(13) + b(2)},
        {2, 250, QStringLiteral("04") + z(10)},
        {2, 374, x(QStringLiteral("PAGAR NO CAIXA ATE AS 16H"), 40)},
        // 03: the payee's bank; free-field letter, purpose and account type in the complement.
        {3, 96, QStringLiteral("341004450") + QStringLiteral("0000000055123") + QStringLiteral("4 ")},
        {3, 374, QStringLiteral("C") + QStringLiteral("000000") + QStringLiteral("01") + QStringLiteral("01") + b(29)},
        {4, 96, QStringLiteral("237033812") + QStringLiteral("0000000012345") + QStringLiteral("6 ")},
        {4, 479, QStringLiteral("2")},
        {5, 96, QStringLiteral("001031005") + QStringLiteral("0000000778899") + QStringLiteral("1 ")},
        {6, 374, QStringLiteral("D000000") + QStringLiteral("05") + QStringLiteral("01") + b(29)},
        {6, 195, QStringLiteral("0000530000") + QStringLiteral("000000000530000")},
        // 30: tracking code, no account, "5" in 289, a Bradesco boleto's complement is blank.
        {7, 96, QStringLiteral("237") + z(5) + QStringLiteral(" ") + z(13) + b(2) + x(QStringLiteral("RAST00012345"), 16)},
        {7, 289, QStringLiteral("5")},
        {7, 374, b(40)},
        // 31 of Bradesco: beneficiary account, portfolio and our number, the barcode's free field.
        {8, 96, QStringLiteral("237033812") + QStringLiteral("0000000445566") + QStringLiteral("7 ") + x(QStringLiteral("D170308"), 16)
                    + QStringLiteral("009") + QStringLiteral("012345678901")},
        {8, 191, fator(hoje.addDays(1)) + QStringLiteral("0000099030") + QStringLiteral("000000000099030")},
        {8, 374, QStringLiteral("3381090001234567800445560") + modalidade("digito_codigo_barra", 170308) + QStringLiteral("9") + b(13)},
        // 31 of another bank, three days late: the barcode's factor of that due date; fine 46.22 +
        // 3 x 0.77 in 235-249 and in the amount paid, no discount limit.
        {9, 96, QStringLiteral("001") + z(5) + QStringLiteral(" ") + z(13) + b(2) + x(QStringLiteral("D170309"), 16) + QStringLiteral("000") + z(12)},
        {9, 182, z(8) + QStringLiteral("0") + fator(hoje.addDays(-2)) + QStringLiteral("0000231075") + QStringLiteral("000000000235928") + z(15)
                     + QStringLiteral("000000000004853") + QStringLiteral("04")},
        {9, 374, QStringLiteral("0000001234567800012345617") + modalidade("digito_codigo_barra", 170309) + QStringLiteral("9") + b(13)},
    };
    for (const Trecho& t : trechos)
        EXPECT_EQ(l[t.linha].mid(t.de - 1, t.valor.size()), t.valor) << "record " << t.linha + 1 << " from " << t.de;
    // The header takes 000001, so the item at index i carries i + 1; the last one, at index 9,
    // ends in 000010.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(l[i].mid(494, 6), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));

    // Trailer: 11 records, the sum of 205-219 of every item.
    confereRegistro(l[10], 500, {
        {1, 1, "9"}, {2, 7, "000011"}, {8, 24, "00000000001507983"}, {25, 494, b(470)}, {495, 500, "000011"},
    }, "trailer");
}

TEST_F(PagforTest, ValidationMessages)
{
    // Spoils five of the nine items, some in more than one way, to show that the run reports every
    // problem it finds instead of stopping at the first.
    sql(QStringLiteral(
        "UPDATE korvo_fin.titulo_pagar SET numero_titulo = 'NF 1234', tipo_documento = '03' WHERE sequencial_titulo_pagar = 170301;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET tipo_documento = '03' WHERE id_titulo_pagar_modalidade = 170301;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET digito_agencia_fornecedor = ' ' WHERE id_titulo_pagar_modalidade = 170302;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET carteira = NULL, nosso_numero = NULL WHERE id_titulo_pagar_modalidade = 170308;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET fator_vencimento = NULL, campo_livre = '0000' WHERE id_titulo_pagar_modalidade = 170309;"
        "UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '04' WHERE id_titulo_pagar_modalidade = 170305;"));
    EXPECT_FALSE(executa());
    // One bad item is enough to hold back the whole file, even though other items remain valid.
    EXPECT_FALSE(QFile::exists(nomeProposto()));
    QStringList m;
    // Keeps the first column, the item's key, and the last, the message; the columns between them
    // are not compared.
    for (const QString& p : problemas_)
        m << p.section(QLatin1Char('|'), 0, 0) + QLatin1Char(':') + p.section(QLatin1Char('|'), -1);
    // Makes the comparison independent of the order of reporting. The expected list must follow
    // the same code-point order, in which "Nosso" comes before "carteira" because capitals sort
    // first.
    m.sort();
    EXPECT_EQ(m, QStringList({
        QStringLiteral("170301:Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"),
        QStringLiteral("170302:Verifique a Agencia e dígito da Agência!"),
        QStringLiteral("170305:A modalidade de pagamento 04 não pode ser enviada neste arquivo!"),
        QStringLiteral("170308:A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"),
        QStringLiteral("170308:O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"),
        QStringLiteral("170308:O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"),
        QStringLiteral("170309:A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"),
        QStringLiteral("170309:O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"),
    })) << m.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PagforTest, AmountTooLargeIsLoggedNotCut)
{
    // 100000000.00 is 10000000000 in cents, eleven digits, one more than the field holds;
    // 99999999.99 would be the largest amount to fit.
    sql(QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = 100000000.00 WHERE sequencial_item_pagamento = 170304"));
    EXPECT_FALSE(executa());
    // Asserted rather than expected, because the next lines read problemas_[0].
    ASSERT_EQ(problemas_.size(), 1);
    EXPECT_TRUE(problemas_[0].startsWith(QStringLiteral("170304|")));
    EXPECT_TRUE(problemas_[0].contains(QStringLiteral("não cabe nos 10 dígitos"))) << problemas_[0].toStdString();
}

// A name already taken is asked for again until a free one is chosen; Cancel stops without a file.
TEST_F(PagforTest, ExistingFileAsksUntilFreeAndCancelStops)
{
    {
        // The inner scope closes the file, so its content is on disk before the run looks for the
        // name.
        QFile f(nomeProposto());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    // The first answer repeats the taken name, the second is Cancel.
    dialogos_.textAnswers = {nomeProposto(), std::nullopt};
    EXPECT_FALSE(executa());
    QFile f(nomeProposto());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content must survive: the file is neither truncated nor overwritten.
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
    int avisos = 0;
    for (const QString& t : dialogos_.texts())
        if (t.contains(QStringLiteral("já existe no diretório")))
            ++avisos;
    // One warning for the proposed name and one for the same name typed again; Cancel adds none.
    EXPECT_EQ(avisos, 2);
}

} // namespace
