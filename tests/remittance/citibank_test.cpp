// The Citibank file of the demo payment, field by field, its totals and its stops.
#include "itau_citibank_fixture.h"
#include "remittance/citibank.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korvo;
using namespace korvo::test;

namespace {

// Pads without cutting: a text longer than n stays longer, and the comparison with a fixed range
// then fails.
QString x(const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' ')); }
QString brancos(int n) { return QString(n, QLatin1Char(' ')); }
QString zeros(int n) { return QString(n, QLatin1Char('0')); }

// Supplies the shared fixture with this bank's payment, export name and writer. The tests call
// envia, which reaches the writer through escreve.
class CitibankTest : public test_itau_citibank::DemoPaymentTest {
protected:
    int pagamento() const override { return 1602; }
    QString nomeExport() const override { return QStringLiteral("ex_gera_pagamento_eletronico_citibank"); }
    void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) override
    {
        // With a limit set, the same payment goes through the variant that takes the most records
        // as a parameter. A refusal for size can then be tested with six records instead of a
        // hundred million.
        if (limite_ > 0)
            remittance::citibank::geraComLimite(janela, senha, limite_);
        else
            remittance::gera_pagamento_eletronico_citibank(janela, senha);
    }
    qint64 limite_ = 0;   // the most records instead of the layout's
};

// One expected stretch of a line. Both ends are included, so the text must have ate - de + 1
// characters.
struct Esperado {
    int linha;   // 1-based
    int de;
    int ate;
    QString texto;
};

// Compares selected stretches of each record, then checks that the file, the password window's
// totals and the stored status tell the same story.
TEST_F(CitibankTest, DemoPaymentFileFieldByField)
{
    ScriptedDialogs d;
    // The result is true when sending was cancelled, so a generated file gives false.
    ASSERT_FALSE(envia(d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    const QStringList ls = linhas();

    // Five PAY records of 600 characters and the 100-character trailer; no header.
    ASSERT_EQ(ls.size(), 6);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(ls[k].size(), 600) << "linha " << k + 1;
        EXPECT_TRUE(ls[k].startsWith(QLatin1String("PAY")));
    }
    EXPECT_EQ(ls[5].size(), 100);

    // The payment date in the records has six digits and lies one day after the run.
    const QString pag = QDate::currentDate().addDays(1).toString(QStringLiteral("yyMMdd"));
    // Read from the database, so the expected text follows the demo data. Its 47 digits behind
    // three zeros fill the 50 positions 449 to 498.
    const QString linhaDigitavel = valor(QStringLiteral("SELECT linha_digitavel_boleto FROM korvo_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 16104"));
    ASSERT_EQ(linhaDigitavel.size(), 47);
    // The number in 41 to 48 is 2 in the first PAY record and 6 in the fifth: it runs one ahead of
    // the line although there is no header. Amounts are in cents over 15 positions, so 83000 is
    // 830.00.
    const std::vector<Esperado> esperado = {
        // DOC to a company of another bank
        {1, 1, 75, QStringLiteral("PAY0760300123456") + pag + QStringLiteral("700") + QStringLiteral("000000000016101") + QStringLiteral("00000002")
                       + QStringLiteral("16202020000185") + QStringLiteral("BRL") + brancos(10)},
        {1, 76, 166, QStringLiteral("000000000083000") + QStringLiteral("000000") + brancos(60) + QStringLiteral("000000") + QStringLiteral("01") + QStringLiteral("01")},
        {1, 167, 301, x(QStringLiteral("INDUSTRIA GRAFICA OMEGA S.A."), 80) + x(QStringLiteral("RUA DA IMPRENSA, 77"), 30) + x(QStringLiteral("OSASCO"), 15)
                          + QStringLiteral("SP") + QStringLiteral("06010000")},
        {1, 302, 345, zeros(11) + QStringLiteral("237") + QStringLiteral("3381") + brancos(4) + QStringLiteral("000000000445566") + QStringLiteral(" 01") + brancos(4)},
        {1, 389, 600, zeros(45) + zeros(10) + QStringLiteral("00") + QStringLiteral("000") + zeros(50) + brancos(102)},
        // between Citibank accounts: the account moves to 434-443
        {2, 41, 48, QStringLiteral("00000003")},
        {2, 167, 196, x(QStringLiteral("ATACADAO PAULISTA LTDA"), 30)},
        {2, 313, 341, QStringLiteral("0000000") + brancos(4) + zeros(15) + QStringLiteral(" 01")},
        {2, 434, 448, QStringLiteral("0300999111") + QStringLiteral("01") + QStringLiteral("000")},
        // administrative cheque to branch 12
        {3, 41, 48, QStringLiteral("00000004")},
        {3, 446, 448, QStringLiteral("012")},
        // boleto paid late: the amount paid, fine and interest included; the typed line
        {4, 76, 90, QStringLiteral("000000000057520")},
        {4, 449, 498, QStringLiteral("000") + linhaDigitavel},
        // TED to a person with a rebate: the amount paid, not the face of 300.00
        {5, 23, 62, QStringLiteral("018") + QStringLiteral("000000000016105") + QStringLiteral("00000006") + QStringLiteral("00016262626247")},
        {5, 76, 90, QStringLiteral("000000000027500")},
        {5, 163, 246, QStringLiteral("03") + QStringLiteral("01") + x(QStringLiteral("MARCIA CONCEICAO DIAS"), 80)},
        {5, 313, 338, QStringLiteral("033") + QStringLiteral("4455") + brancos(4) + QStringLiteral("000000001002003")},
        // trailer: the PAY count twice and their total
        {6, 1, 100, QStringLiteral("TRL") + QStringLiteral("000000000000005") + QStringLiteral("000000000403520") + zeros(15)
                        + QStringLiteral("000000000000005") + brancos(37)},
    };
    // Positions counted from 1 become an offset and a length: 41 to 48 is mid(40, 8). A missing
    // line yields an empty text and a failed comparison.
    for (const Esperado& e : esperado)
        EXPECT_EQ(ls.value(e.linha - 1).mid(e.de - 1, e.ate - e.de + 1).toStdString(), e.texto.toStdString())
            << "linha " << e.linha << " " << e.de << "-" << e.ate;

    // The trailer's total is the sum of the PAY amounts, and both are the payment's total.
    qint64 soma = 0;
    // Offset 75 is position 76, where the amount starts; in the trailer the total starts at 19.
    // Adding whole cents avoids rounding.
    for (int k = 0; k < 5; ++k)
        soma += ls[k].mid(75, 15).toLongLong();
    EXPECT_EQ(soma, ls[5].mid(18, 15).toLongLong());
    EXPECT_DOUBLE_EQ(senha_.ValorGravado, 4035.20);
    EXPECT_DOUBLE_EQ(senha_.ValorTotalPagar, 4035.20);
    // Six is the five PAY records plus the trailer, which is counted apart as the one
    // complementary record.
    EXPECT_EQ(remittance::QtdeTitulosRemessa, 6);
    EXPECT_EQ(senha_.QtdeRegistrosDetalhe, 5);
    EXPECT_EQ(senha_.QtdeRegistrosComplementares, 1);
    EXPECT_EQ(registro(), QFileInfo(arquivo()).completeBaseName() + QStringLiteral("|E"));
}

// Two faulty items must both be reported in one run, and no file may appear for the valid ones.
TEST_F(CitibankTest, ChequeWithoutBranchAndItemWithoutModalityAreLogged)
{
    // The modality is set to a blank, not to null, so the check has to treat a blank as not filled
    // in.
    exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_filial = NULL WHERE id_titulo_pagar_modalidade = 16103;"
                               "UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = ' ' WHERE id_titulo_pagar_modalidade = 16105;"));
    ScriptedDialogs d;
    EXPECT_TRUE(envia(d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    // An assertion, because the rows are indexed right after it. Column 0 identifies the item and
    // column 4 holds the message.
    ASSERT_EQ(relatorio_.size(), 2u);
    EXPECT_EQ(relatorio_[0][0], QStringLiteral("16103"));
    EXPECT_EQ(relatorio_[0][4], QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"));
    EXPECT_EQ(relatorio_[1][0], QStringLiteral("16105"));
    EXPECT_EQ(relatorio_[1][4], QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-"));
}

// With nothing to send, the run ends quietly: no dialog, no file and no status.
TEST_F(CitibankTest, PaymentWithoutItemsWritesNothing)
{
    exec(conn_, QStringLiteral("DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 1602"));
    ScriptedDialogs d;
    // False means here just that nothing was cancelled, so the empty folder and the untouched
    // status are what show that no file was written.
    EXPECT_FALSE(envia(d));
    EXPECT_TRUE(d.shown.empty());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-"));
}

// Tests both sides of the limit with one payment of six records, five PAY and the trailer. The
// real limit, 99999999, is the largest number that fits the eight positions.
TEST_F(CitibankTest, APaymentBeyondTheRecordNumberIsRefusedBeforeWriting)
{
    // The PAY record's number (41-48) is the file's record count, the trailer included.
    EXPECT_EQ(remittance::citibank::kMaximoRegistros, 99999999);
    // One less than the payment needs. The refusal concerns the payment as a whole, so the report
    // has a single row.
    limite_ = 5;
    ScriptedDialogs d;
    EXPECT_TRUE(envia(d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    ASSERT_EQ(relatorio_.size(), 1u);
    EXPECT_EQ(relatorio_[0][4], QStringLiteral("O pagamento tem 6 registros; o leiaute do banco aceita no máximo 5."));
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-"));

    // Exactly the number needed, so the limit itself must still be accepted. The refused run left
    // the status untouched, which lets the same payment be sent again.
    limite_ = 6;
    relatorio_.clear();
    ScriptedDialogs ok;
    ASSERT_FALSE(envia(ok));
    EXPECT_EQ(ok.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    const QStringList ls = linhas();
    ASSERT_EQ(ls.size(), 6);
    // The last PAY record carries 6, the same as the limit: this is the number that would outgrow
    // its field first.
    EXPECT_EQ(ls[4].mid(40, 8), QStringLiteral("00000006"));
}

} // namespace
