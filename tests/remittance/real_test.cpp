// Banco Real CNAB 240: the demo payment written whole, its differing records field by field, and
// the items it refuses.
#include "bancos240.h"

#include "remittance/real.h"

using namespace korvo;
using namespace korvo::remittance;
using namespace korvo::test::bancos240;

namespace {

class RealTest : public Banco240Test {
protected:
    bool executa() { return Banco240Test::executa(gera_pagamento_eletronico_real, 7, "ex_gera_pagamento_eletronico_real"); }
};

TEST_F(RealTest, DemoPaymentFramesAndFields)
{
    titulo(QStringLiteral("RPA-702"), QStringLiteral("abatimento = 10, multa = 3"));
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    const QStringList l = linhas();
    for (const QString& r : l) {
        ASSERT_EQ(r.size(), 240) << r.toStdString();
        EXPECT_EQ(r.left(3), QStringLiteral("356"));
    }
    EXPECT_EQ(forma(l), "01AB51AB51J51OOW51N51N51N51N51N59");

    const QString pag = d8(QDate::currentDate().addDays(1));
    const QString convenio = x(QStringLiteral("12129876543PG"), 20);
    EXPECT_EQ(l[0].mid(32, 20), convenio);
    EXPECT_EQ(l[0].mid(102, 30), x(QStringLiteral("ABN AMRO REAL S.A."), 30));
    EXPECT_EQ(l[0].mid(163, 28), QStringLiteral("04000000") + b(20));
    // Batch versions: "030" for credits and boletos, "010" for bills and taxes; no PIX indicator.
    EXPECT_EQ(l[1].mid(13, 3), QStringLiteral("030"));
    EXPECT_EQ(l[1].mid(32, 20), convenio);
    EXPECT_EQ(l[1].mid(222, 2), b(2));
    EXPECT_EQ(detalhe(l, QLatin1Char('O'), QStringLiteral("8"), 18).left(3), QStringLiteral("356"));
    for (const QString& r : l)
        if (r.at(7) == QLatin1Char('1'))
            EXPECT_EQ(r.mid(13, 3), QLatin1String(QStringList{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("31")}.contains(r.mid(11, 2)) ? "030" : "010"));

    // A DOC with a rebate and a fine not yet due: A pays what the company settles, B shows the face
    // amount's rebate and the fine.
    const QString ref = item(QStringLiteral("RPA-702"));
    const QString a = detalhe(l, QLatin1Char('A'), ref, 74);
    confere(a, {{1, 17, QStringLiteral("3560002300001A000")}, {18, 20, QStringLiteral("018")}, {21, 43, a.mid(20, 23)},
                {44, 73, x(QStringLiteral("MARIA APARECIDA SOUZA"), 30)}, {74, 93, x(ref, 20)}, {94, 101, pag},
                {102, 119, QStringLiteral("BRL") + z(15)}, {120, 134, n(QStringLiteral("85000"), 15)}, {135, 217, a.mid(134, 83)},
                {218, 229, b(12)}, {230, 240, QStringLiteral("0") + b(10)}}, "segment A");
    confere(l[l.indexOf(a) + 1], {{1, 14, QStringLiteral("3560002300002B")}, {15, 127, l[l.indexOf(a) + 1].mid(14, 113)},
                {128, 150, z(23)}, {151, 165, n(QStringLiteral("1000"), 15)}, {166, 180, n(QStringLiteral("1000"), 15)},
                {181, 195, z(15)}, {196, 210, n(QStringLiteral("300"), 15)}, {211, 225, b(15)}, {226, 226, QStringLiteral("0")},
                {227, 240, b(14)}}, "segment B");
    // Batches total the amounts paid.
    EXPECT_EQ(num(l[l.indexOf(a) + 2], 24, 41), 85000);

    // The FGTS bill: O with the amount paid, then W with the FGTS identification.
    const QString o = detalhe(l, QLatin1Char('O'), QStringLiteral("85860"), 18);
    confere(l[l.indexOf(o) + 1], {{1, 16, QStringLiteral("3560004300003W11")}, {17, 176, b(160)}, {177, 178, QStringLiteral("01")},
                {179, 184, x(QStringLiteral("0115"), 6)}, {185, 186, QStringLiteral("1 ")}, {187, 200, QStringLiteral("04552513000166")},
                {201, 216, QStringLiteral("1234567890123456")}, {217, 225, QStringLiteral("001234567")}, {226, 227, QStringLiteral("05")},
                {228, 240, b(13)}}, "segment W");

    // Taxes: the block of each.
    const QString das = detalhe(l, QLatin1Char('N'), item(QStringLiteral("DAS-1511")), 18);
    confere(das, {{1, 17, QStringLiteral("3560007300001N000")}, {18, 37, x(QStringLiteral("1511"), 20)}, {38, 57, b(20)},
                  {58, 87, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 30)}, {88, 95, pag}, {96, 110, n(QStringLiteral("150000"), 15)},
                  {111, 134, QStringLiteral("6106  010455251300016618")}, {135, 142, QStringLiteral("30042024")},
                  {143, 157, n(QStringLiteral("10000000"), 15)}, {158, 164, QStringLiteral("0000150")},
                  {165, 179, n(QStringLiteral("150000"), 15)}, {180, 209, z(30)}, {210, 240, b(31)}}, "segment N, DARF Simples");
    const QString gare = detalhe(l, QLatin1Char('N'), item(QStringLiteral("GARE-1512")), 18);
    confere(gare, {{1, 134, gare.left(134)}, {135, 142, pag}, {143, 154, QStringLiteral("110042490114")}, {155, 167, z(13)},
                   {168, 173, QStringLiteral("052024")}, {174, 186, z(13)}, {187, 201, n(QStringLiteral("72000"), 15)}, {202, 229, z(28)},
                   {230, 240, b(11)}}, "segment N, GARE");
    const QString dpvat = detalhe(l, QLatin1Char('N'), item(QStringLiteral("DPVAT-1513")), 18);
    confere(dpvat, {{1, 134, dpvat.left(134)}, {135, 138, QStringLiteral("2024")}, {139, 147, QStringLiteral("123456789")},
                    {148, 149, QStringLiteral("SP")}, {150, 154, QStringLiteral("71072")}, {155, 161, QStringLiteral("0001234")},
                    {162, 163, QStringLiteral("11")}, {164, 240, b(77)}}, "segment N, DPVAT");
    confere(l.last(), {{1, 17, QStringLiteral("35699999") + b(9)}, {18, 23, QStringLiteral("000009")},
                       {24, 29, n(QString::number(l.size()), 6)}, {30, 35, z(6)}, {36, 240, b(205)}}, "file trailer");
}

// Faults the writers no longer let through: each case is a change to the demo payment and the
// problem it must log (nothing is written), or, with no problem, the field it must write.
TEST_F(RealTest, MendedCases)
{
    struct Caso {
        const char* nome;
        QString sql;
        QString problema;   // empty: the run writes the file
    };
    const Caso casos[] = {
        {"a modality without tax block", QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '19' WHERE id_titulo_pagar_modalidade = 1512"),
         QStringLiteral("GARE-1512|A modalidade de pagamento 19 não pode ser enviada neste arquivo!")},
        {"a negative fine", QStringLiteral("UPDATE korvo_fin.titulo_pagar SET multa = -3 WHERE sequencial_titulo_pagar = 1511"),
         QStringLiteral("DAS-1511|Valor negativo no segmento N (posições 180 a 194): não pode ser enviado ao banco!")},
        {"a DARF Simples without revenue", QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET valor_receita_bruta_acumulada = 0 WHERE id_titulo_pagar_modalidade = 1511"),
         QStringLiteral("DAS-1511|DARF Simples sem o valor da receita bruta acumulada!")},
        {"an item without service type", QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET finalidade_doc = NULL WHERE id_titulo_pagar_modalidade = 1513"),
         QStringLiteral("DPVAT-1513|Finalidade do documento (tipo de serviço) não preenchida!")},
        // Today past the original due date: the daily discount gives nothing, not a negative amount.
        {"a daily discount counted after the due date",
         QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_vencimento_original = current_date - 1, desconto_diario = 1 WHERE sequencial_titulo_pagar = 1511;"
                        "UPDATE korvo_fin.pagamento_eletronico SET data_pagamento = current_date - 2 WHERE sequencial_pagamento = 7"),
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("BEGIN"));
        sql(c.sql);
        sql(QStringLiteral("COMMIT"));
        problemas_.clear();
        dialogos_ = ScriptedDialogs();
        const bool escrito = executa();
        if (c.problema.isEmpty()) {
            EXPECT_TRUE(escrito) << problemas_.join(QLatin1Char('\n')).toStdString();
            const QStringList l = linhas();
            EXPECT_EQ(detalhe(l, QLatin1Char('N'), QStringLiteral("1511"), 18).mid(95, 15), n(QStringLiteral("150000"), 15));
        } else {
            EXPECT_FALSE(escrito);
            EXPECT_EQ(problemas_, QStringList{c.problema});
            EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
        }
        // Each case starts again from the demo payment.
        TearDown();
        SetUp();
    }
}

} // namespace
