// HSBC CNAB 240: the demo payment written whole and field by field where it differs from the
// generic layout, the shared batch sequences, the postcode suffix and the amount rules shared by
// the HSBC, Banco Real and Santander writers.
#include "bancos240.h"

#include "remittance/hsbc.h"
#include "remittance/proprios.h"

using namespace korvo;
using namespace korvo::remittance;
using namespace korvo::test::bancos240;

namespace {

class HsbcTest : public Banco240Test {
protected:
    bool executa() { return Banco240Test::executa(gera_pagamento_eletronico_hsbc, 5, "ex_gera_pagamento_eletronico_hsbc"); }
};

TEST_F(HsbcTest, DemoPaymentFramesSharedSequencesAndFields)
{
    // Charges on the DOC and a rebate on the boleto: A and J pay the gross amount, J also shows the
    // face amount and the rebate.
    titulo(QStringLiteral("RPA-502"), QStringLiteral("despesas = 5"));
    titulo(QStringLiteral("DP-1502"), QStringLiteral("abatimento = 10"));
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});

    const QStringList l = linhas();
    for (const QString& r : l) {
        ASSERT_EQ(r.size(), 240) << r.toStdString();
        EXPECT_EQ(r.left(3), QStringLiteral("399"));
    }
    // A and B (and D for federal taxes) share the item's number; boletos go as J alone.
    // The demo payment holds only HSBC's own modalities: no bill or tax goes out as a credit.
    EXPECT_EQ(forma(l), "01AB51AB51AB51J51J51ABD59");
    int detalhes = 0;
    for (const QString& r : l) {
        if (r.at(7) == QLatin1Char('1'))
            detalhes = 0;
        if (r.at(7) == QLatin1Char('3')) {
            if (r.at(13) == QLatin1Char('A') || r.at(13) == QLatin1Char('J'))
                EXPECT_EQ(num(r, 9, 13), 1);
            ++detalhes;
        }
        if (r.at(7) == QLatin1Char('5'))
            EXPECT_EQ(num(r, 18, 23), detalhes + 2);
    }

    const QString hoje = d8(QDate::currentDate());
    const QString pag = d8(QDate::currentDate().addDays(1));
    const QString conta = QStringLiteral("00987 000001234578");
    confere(l[0], {{1, 17, QStringLiteral("399") + z(5) + b(9)}, {18, 32, QStringLiteral("204552513000166")}, {33, 38, QStringLiteral("077777")},
                   {39, 52, b(14)}, {53, 70, conta}, {71, 72, QStringLiteral("9 ")}, {73, 102, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 30)},
                   {103, 132, x(QStringLiteral("HSBC BANK BRASIL"), 30)}, {133, 143, b(10) + QStringLiteral("1")}, {144, 151, hoje},
                   {152, 157, l[0].mid(151, 6)}, {158, 163, QStringLiteral("000001")}, {164, 171, QStringLiteral("02001600")},
                   {172, 177, QStringLiteral("CPGY2K")}, {178, 240, b(63)}}, "file header");
    const std::vector<CampoEsperado> loteFim{
        {17, 17, b(1)}, {18, 32, QStringLiteral("204552513000166")}, {33, 38, QStringLiteral("077777")}, {39, 52, b(14)}, {53, 70, conta},
        {71, 72, QStringLiteral("9 ")}, {73, 102, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 30)}, {103, 142, b(40)},
        {143, 172, x(QStringLiteral("AVENIDA PAULISTA, 1000"), 30)}, {173, 192, b(20)}, {193, 212, x(QStringLiteral("SAO PAULO"), 20)},
        {213, 222, QStringLiteral("01310100SP")}, {223, 223, QStringLiteral("N")}, {224, 240, b(17)}};
    auto lote = [&](const QString& linha, const QString& inicio, const char* nome) {
        std::vector<CampoEsperado> c{{1, 16, inicio}};
        c.insert(c.end(), loteFim.begin(), loteFim.end());
        confere(linha, c, nome);
    };
    lote(l[1], QStringLiteral("39900011C2001020"), "credit batch header");
    // Boleto batches take service type "01" whatever the items hold.
    const QString hJ = detalhe(l, QLatin1Char('J'), QStringLiteral("399"), 18);
    lote(l[l.indexOf(hJ) - 1], QStringLiteral("39900041C0130020"), "boleto batch header");

    // The DOC: agency and account of the payee, the item's own number, the gross amount paid.
    const QString a = detalhe(l, QLatin1Char('A'), item(QStringLiteral("RPA-502")), 74);
    confere(a, {{1, 17, QStringLiteral("3990002300001A000")}, {18, 20, QStringLiteral("018")}, {21, 28, QStringLiteral("03304455")},
                {29, 29, b(1)}, {30, 41, QStringLiteral("000001002003")}, {42, 43, QStringLiteral("0 ")},
                {44, 73, x(QStringLiteral("MARIA APARECIDA SOUZA"), 30)}, {74, 89, x(item(QStringLiteral("RPA-502")), 16)}, {90, 93, b(4)},
                {94, 101, pag}, {102, 104, QStringLiteral("R$ ")}, {105, 121, b(17)}, {122, 134, n(QStringLiteral("85000"), 13)},
                {135, 135, QStringLiteral("N")}, {136, 229, b(94)}, {230, 230, QStringLiteral("0")}, {231, 240, b(10)}}, "segment A");
    confere(l[l.indexOf(a) + 1], {{1, 17, QStringLiteral("3990002300001B   ")}, {18, 32, QStringLiteral("100012345678909")},
                {33, 62, x(QStringLiteral("RUA DAS ACACIAS, 12"), 30)}, {63, 82, b(20)}, {83, 97, x(QStringLiteral("JARDIM"), 15)},
                {98, 117, x(QStringLiteral("CAMPINAS"), 20)}, {118, 125, QStringLiteral("13010000")}, {126, 127, QStringLiteral("SP")},
                {128, 240, b(113)}}, "segment B");
    // Salary cheques and federal taxes carry fixed payee accounts.
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), item(QStringLiteral("CHQ-1503")), 74).mid(23, 19), QStringLiteral("00000 1111111111111"));
    const QString trib = detalhe(l, QLatin1Char('A'), item(QStringLiteral("TRIB-1501")), 74);
    EXPECT_EQ(trib.mid(23, 19), QStringLiteral("00000 0000000000000"));
    confere(l[l.indexOf(trib) + 2], {{1, 14, QStringLiteral("3990006300001D")}, {15, 39, b(25)}, {40, 53, QStringLiteral("00394460005887")},
                {54, 57, QStringLiteral("2100")}, {58, 63, pag.mid(2)}, {64, 78, n(QStringLiteral("45678"), 15)}, {79, 108, z(30)},
                {109, 240, b(132)}}, "segment D");

    // A boleto of HSBC: its barcode parts, the face amount and the reductions.
    const QString j = detalhe(l, QLatin1Char('J'), QStringLiteral("399"), 18);
    confere(j, {{1, 17, QStringLiteral("3990004300001J000")}, {18, 61, codigoBarras(QStringLiteral("DP-1502"))},
                {62, 91, x(QStringLiteral("TRANSPORTES RAPIDO SUL LTDA"), 30)}, {92, 99, pag}, {100, 101, b(2)},
                {102, 114, n(QStringLiteral("31000"), 13)}, {115, 116, b(2)}, {117, 129, n(QStringLiteral("1000"), 13)}, {130, 131, b(2)},
                {132, 144, z(13)}, {145, 152, pag}, {153, 154, b(2)}, {155, 167, n(QStringLiteral("30000"), 13)}, {168, 169, b(2)},
                {170, 182, z(13)}, {183, 202, x(item(QStringLiteral("DP-1502")), 20)}, {203, 224, b(22)}, {225, 225, QStringLiteral("N")},
                {226, 240, b(15)}}, "segment J");
    confere(l[l.indexOf(j) + 1], {{1, 17, QStringLiteral("39900045") + b(9)}, {18, 23, QStringLiteral("000003")}, {24, 26, b(3)},
                {27, 41, n(QStringLiteral("30000"), 15)}, {42, 57, b(1) + z(15)}, {58, 240, b(183)}}, "boleto batch trailer");
    confere(l[l.indexOf(a) + 2], {{1, 17, QStringLiteral("39900025") + b(9)}, {18, 23, QStringLiteral("000004")}, {24, 26, b(3)},
                {27, 41, n(QStringLiteral("85000"), 15)}, {42, 240, b(199)}}, "credit batch trailer");
    confere(l.last(), {{1, 17, QStringLiteral("39999999") + b(9)}, {18, 23, QStringLiteral("000006")},
                {24, 29, n(QString::number(l.size()), 6)}, {30, 240, b(211)}}, "file trailer");
    // The check compared the gross amounts written with the items' total.
    EXPECT_DOUBLE_EQ(senha_.ValorGravado, senha_.ValorTotalPagar);
}

TEST_F(HsbcTest, PaymentWithoutBatchesHoldsTheFileHeaderAndTrailer)
{
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento)"
                       " VALUES (1590, 1, 5, current_date + 3, 7)"));
    Banco240Test::executa(gera_pagamento_eletronico_hsbc, 1590, "ex_gera_pagamento_eletronico_hsbc");
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].left(8), QStringLiteral("39900000"));
    EXPECT_EQ(l[1].left(29), QStringLiteral("39999999         000000000002"));
}

TEST(HsbcCep, SuffixWithOrWithoutHyphen)
{
    EXPECT_EQ(hsbc::EscritorHsbc::sufixoCep(QStringLiteral("13010-250")), QStringLiteral("250"));
    EXPECT_EQ(hsbc::EscritorHsbc::sufixoCep(QStringLiteral("13010250")), QStringLiteral("250"));
    EXPECT_EQ(hsbc::EscritorHsbc::sufixoCep(QStringLiteral("13010")), QString());
}

// The amounts of a payable title in the HSBC, Banco Real and Santander layouts.
TEST(EncargosBancos240, SurchargesAndReductionsOfATitle)
{
    const QDate pagamento(2030, 5, 13), hoje(2030, 5, 10);
    proprios::OpcoesEncargos o;
    o.DescontoDiarioNegativoZero = true;
    auto base = [] {
        proprios::DadosEncargos d;
        d.ValorBruto = 200;
        d.Multa = 4;
        d.ValorMora = 3;
        d.MoraDiaria = 1;
        d.Desconto = 10;
        d.DescontoDiario = 0.5;
        return d;
    };
    struct Caso {
        const char* nome;
        std::function<void(proprios::DadosEncargos&)> ajusta;
        double acrescimos, reducoes;
    };
    const Caso casos[] = {
        {"not late: no surcharge", [](auto&) {}, 0, 0},
        {"only expenses when not late", [](auto& d) { d.Despesas = 2; }, 2, 0},
        {"late without expenses: fine and interest", [](auto& d) { d.DiasAtraso = 3; }, 7, 0},
        {"late with expenses and a fine", [](auto& d) { d.DiasAtraso = 3; d.Despesas = 2; }, 6, 0},
        {"late with expenses, no fine: interest", [](auto& d) { d.DiasAtraso = 3; d.Despesas = 2; d.Multa = 0; }, 5, 0},
        {"discount on the payment date", [&](auto& d) { d.DataDesconto1 = pagamento; }, 0, 10},
        {"discount in percent", [&](auto& d) { d.DataDesconto1 = pagamento; d.TipoDesconto = QStringLiteral("P"); }, 0, 20},
        {"discount and daily discount without rebate", [&](auto& d) { d.DataDesconto1 = pagamento; d.DataVencimentoOriginal = QDate(2030, 5, 20); }, 0, 15},
        {"rebate and discount exclude the daily one",
         [&](auto& d) { d.Abatimento = 1; d.DataDesconto1 = pagamento; d.DataVencimentoOriginal = QDate(2030, 5, 20); }, 0, 11},
        {"rebate and daily discount", [&](auto& d) { d.Abatimento = 1; d.DataVencimentoOriginal = QDate(2030, 5, 20); }, 0, 6},
        {"due before the payment date: no daily discount", [&](auto& d) { d.DataVencimentoOriginal = QDate(2030, 5, 12); }, 0, 0},
    };
    for (const Caso& c : casos) {
        proprios::DadosEncargos d = base();
        c.ajusta(d);
        const proprios::ValoresItem v = proprios::calculaEncargos(d, pagamento, hoje, o);
        EXPECT_DOUBLE_EQ(v.Acrescimos, c.acrescimos) << c.nome;
        EXPECT_DOUBLE_EQ(v.Reducoes, c.reducoes) << c.nome;
    }

    // Sent after the due date (today past it, the payment date before it): the daily discount
    // would be negative and gives nothing; without the option the older writers keep their rule.
    proprios::DadosEncargos d = base();
    d.DataVencimentoOriginal = QDate(2030, 5, 15);
    const QDate tarde(2030, 5, 20);
    EXPECT_DOUBLE_EQ(proprios::calculaEncargos(d, pagamento, tarde, o).Reducoes, 0);
    EXPECT_DOUBLE_EQ(proprios::calculaEncargos(d, pagamento, tarde).Reducoes, -2.5);
}

} // namespace
