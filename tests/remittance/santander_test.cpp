// Santander CNAB 240: the demo payment written whole as ".TXT", its differing records field by
// field, and the items it refuses.
#include "bancos240.h"

#include "remittance/hsbc.h"
#include "remittance/real.h"
#include "remittance/santander.h"

#include <memory>

using namespace korvo;
using namespace korvo::remittance;
using namespace korvo::test::bancos240;

namespace {

class SantanderTest : public Banco240Test {
protected:
    bool executa() { return Banco240Test::executa(gera_pagamento_eletronico_santander, 9, "ex_gera_pagamento_eletronico_santander"); }
};

TEST_F(SantanderTest, DemoPaymentFramesAndFields)
{
    titulo(QStringLiteral("RPA-902"), QStringLiteral("desconto = 5, data_desconto = current_date + 5, multa = 2"));
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo(".TXT") + QStringLiteral(" gerado!")});
    const QStringList l = linhas(".TXT");
    for (const QString& r : l) {
        ASSERT_EQ(r.size(), 240) << r.toStdString();
        EXPECT_EQ(r.left(3), QStringLiteral("033"));
    }
    EXPECT_EQ(forma(l), "01AB51AB51JJ51JJ51I51O51NB51NB51NB51NB51NB59");

    const QString pag = d8(QDate::currentDate().addDays(1));
    const QString conta = QStringLiteral("000000000003344556670445500000130001234 ");
    EXPECT_EQ(l[0].mid(32, 40), conta);
    EXPECT_EQ(l[0].mid(102, 30), x(QStringLiteral("Banco Santander"), 30));
    EXPECT_EQ(l[0].mid(163, 28), QStringLiteral("06000000") + b(20));
    EXPECT_EQ(l[1].mid(32, 40), conta);
    EXPECT_EQ(l[1].mid(172, 5), QStringLiteral("00000"));
    EXPECT_EQ(l[1].mid(222, 2), b(2));
    for (const QString& r : l)
        if (r.at(7) == QLatin1Char('1')) {
            const QString m = r.mid(11, 2);
            const char* v = QStringList{QStringLiteral("01"), QStringLiteral("03")}.contains(m) ? "031"
                : QStringList{QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("35")}.contains(m) ? "030" : "010";
            EXPECT_EQ(r.mid(13, 3), QLatin1String(v)) << m.toStdString();
        }

    // A DOC with a discount and a fine: the gross amount in A, the face amount, the discount and
    // the fine in B.
    const QString ref = item(QStringLiteral("RPA-902"));
    const QString a = detalhe(l, QLatin1Char('A'), ref, 74);
    confere(a, {{1, 23, QStringLiteral("0330002300001A000018033")}, {24, 29, QStringLiteral("04455 ")}, {30, 41, QStringLiteral("000001002003")},
                {42, 73, a.mid(41, 32)}, {74, 93, x(ref, 20)}, {94, 101, pag}, {102, 134, a.mid(101, 33)}, {135, 162, z(28)},
                {163, 177, n(QStringLiteral("85000"), 15)}, {178, 229, b(52)}, {230, 240, QStringLiteral("0") + b(10)}}, "segment A");
    const QString sb = l[l.indexOf(a) + 1];
    confere(sb, {{1, 14, QStringLiteral("0330002300002B")}, {15, 135, sb.mid(14, 121)}, {136, 150, n(QStringLiteral("85500"), 15)},
                 {151, 165, z(15)}, {166, 180, n(QStringLiteral("500"), 15)}, {181, 195, z(15)}, {196, 210, n(QStringLiteral("200"), 15)},
                 {211, 214, sb.mid(210, 4)}, {215, 225, b(11)}, {226, 230, QStringLiteral("01830")}, {231, 240, b(10)}}, "segment B");
    // Batches total gross amounts.
    EXPECT_EQ(num(l[l.indexOf(a) + 2], 24, 41), 85000);

    // Segment I names the paying company.
    const QString i = detalhe(l, QLatin1Char('I'), QStringLiteral("KORVO"), 33);
    confere(i, {{1, 17, QStringLiteral("0330005300001I000")}, {18, 32, b(15)}, {33, 72, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 40)},
                {73, 112, x(QStringLiteral("OCT identificada"), 40)}, {113, 127, n(QStringLiteral("200000"), 15)}, {128, 135, pag},
                {136, 155, x(QStringLiteral("1521"), 20)}, {156, 175, n(QStringLiteral("123456789"), 20)}, {176, 184, QStringLiteral("334455667")},
                {185, 240, b(56)}}, "segment I");
    // The boleto of Santander: its stored barcode, the company's identification.
    const QString j = detalhe(l, QLatin1Char('J'), QStringLiteral("033"), 18);
    confere(j, {{1, 17, QStringLiteral("0330003300001J000")}, {18, 61, codigoBarras(QStringLiteral("DP-1522"))},
                {62, 91, x(QStringLiteral("Transportes Rapido Sul Ltda"), 30)}, {92, 99, pag}, {100, 114, n(QStringLiteral("41000"), 15)},
                {115, 144, z(30)}, {145, 152, pag}, {153, 167, n(QStringLiteral("41000"), 15)}, {168, 182, n(QStringLiteral("41000"), 15)},
                {183, 202, x(QStringLiteral("1522"), 20)}, {203, 222, n(QStringLiteral("123456789"), 20)}, {223, 240, b(18)}}, "segment J");
    // DPVAT: "5" and "1" after the plate, then the new RENAVAM.
    const QString dpvat = detalhe(l, QLatin1Char('N'), QStringLiteral("1523"), 18);
    confere(dpvat, {{1, 17, dpvat.left(17)}, {18, 37, x(QStringLiteral("1523"), 20)}, {38, 57, n(QStringLiteral("123456789"), 20)},
                    {58, 87, x(QStringLiteral("Korvo Alimentos Ltda"), 30)}, {88, 95, pag}, {96, 110, n(QStringLiteral("10565"), 15)},
                    {111, 134, QStringLiteral("0000  010455251300016626")}, {135, 161, QStringLiteral("2024123456789SP710720001234")},
                    {162, 175, QStringLiteral("51001234567890")}, {176, 240, b(65)}}, "segment N, DPVAT");
    confere(l.last(), {{1, 17, QStringLiteral("03399999") + b(9)}, {18, 23, QStringLiteral("000011")},
                       {24, 29, n(QString::number(l.size()), 6)}, {30, 240, b(211)}}, "file trailer");
    EXPECT_DOUBLE_EQ(senha_.ValorGravado, senha_.ValorTotalPagar);
}

// Items the layout cannot carry are logged, never left out of a batch or written as a
// batch trailer without header.
TEST_F(SantanderTest, RefusedItems)
{
    modalidade(QStringLiteral("GARE-1524"), QStringLiteral("modalidade_pagamento = '19'"));
    modalidade(QStringLiteral("DPVAT-1523"), QStringLiteral("modalidade_pagamento = '99'"));
    titulo(QStringLiteral("DAS-1525"), QStringLiteral("multa = -1"));
    sql(QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = -5 WHERE sequencial_item_pagamento = 1521"));
    EXPECT_FALSE(executa());
    problemas_.sort();
    EXPECT_EQ(problemas_, (QStringList{
        QStringLiteral("DAS-1525|Valor negativo no segmento B (posições 196 a 210): não pode ser enviado ao banco!"),
        QStringLiteral("DAS-1525|Valor negativo no segmento N (posições 180 a 194): não pode ser enviado ao banco!"),
        QStringLiteral("DPVAT-1523|A modalidade de pagamento 99 não pode ser enviada neste arquivo!"),
        QStringLiteral("GARE-1524|\"Pagamento\" obriga que seja informado a linha digitável do boleto!"),
        QStringLiteral("GARE-1524|A modalidade de pagamento 19 não pode ser enviada neste arquivo!"),
        QStringLiteral("OCT-1521|Valor a pagar negativo (-5,00) não pode ser enviado ao banco!"),
    }));
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

// The tax, bill and credit records of the three arrangements are the generic ones with the banks'
// differences in place: each routed record still covers every position once.
TEST(Bancos240Registros, EveryRoutedRecordCoversEachPositionOnce)
{
    struct Caso {
        const char* banco;
        std::function<std::unique_ptr<cnab240::EscritorCnab240>()> escritor;
        std::vector<const char*> modalidades;
    };
    const Caso casos[] = {
        {"real", [] { return std::make_unique<real::EscritorReal>(); },
         {"01", "02", "03", "10", "20", "41", "43", "30", "31", "11", "16", "17", "18", "22", "23", "24", "25", "26", "27"}},
        {"santander", [] { return std::make_unique<santander::EscritorSantander>(); },
         {"01", "03", "05", "10", "20", "35", "30", "31", "11", "16", "17", "18", "22", "23", "24", "25", "26", "27"}},
        {"hsbc", [] { return std::make_unique<hsbc::EscritorHsbc>(); }, {"01", "02", "03", "05", "07", "34", "30", "31"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        const auto w = c.escritor();
        std::vector<Registro> registros{w->headerArquivo(), w->headerLote(), w->trailerLote(), w->trailerArquivo()};
        for (const char* mod : c.modalidades) {
            const auto segmentos = w->roteamento(QString::fromLatin1(mod));
            EXPECT_FALSE(segmentos.empty()) << mod;
            for (const cnab240::Segmento& s : segmentos)
                registros.push_back(s.registro);
        }
        for (const Registro& r : registros)
            EXPECT_NO_THROW(r.verifica()) << r.nome().toStdString();
    }
}

} // namespace
