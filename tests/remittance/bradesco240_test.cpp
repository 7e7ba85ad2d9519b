// Bradesco CNAB 240: the demo payment written whole, with the fields in which the bank differs from
// the generic layout (constants, PIX transfer and QR code, clearing codes, segment W, the DARJ and
// GARE blocks), and the items it refuses.
#include "cnab240_demo.h"

#include "remittance/bradesco240.h"

using namespace korvo;
using namespace korvo::remittance;
using namespace korvo::test::cnab240demo;

namespace {

// Fixture that ties the shared demo payment to the Bradesco writer: it picks the payment, the
// generator to run and the prefix under which an item's reference appears in the records. Loading
// data, running, reading lines and comparing fields come from DemoCnab240Test.
class Bradesco240Test : public DemoCnab240Test {
protected:
    void SetUp() override
    {
        DemoCnab240Test::SetUp();
        // Set after the base SetUp, so this number stands whatever the base has assigned.
        pagamento_ = 10;
    }
    // Hides the base's executa so that the tests can't run another bank's generator by accident.
    // The string is the export name and must go with the function passed before it. True means
    // that the file was generated.
    bool executa() { return DemoCnab240Test::executa(gera_pagamento_eletronico_bradescocnab240, "ex_gera_pagamento_eletronico_bradescocnab240"); }
    // The records carry an item's number behind a D. The result serves both as the key to find a
    // record and as expected content, as in positions 183 to 202 of segment J.
    QString ref(const char* numero) { return QStringLiteral("D") + item(QString::fromLatin1(numero)); }
};

// Checks the order of the records first, because the fixed indexes used further down (1, 9, 13,
// 25, 30) hold just for that order. Other records are found by segment letter and reference, and
// their companions by the distance from that record.
TEST_F(Bradesco240Test, DemoPaymentCarriesTheBanksFields)
{
    ASSERT_TRUE(executa());
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));

    const QStringList l = linhas();
    // One character for each record: 0 and 9 are the file's header and trailer, 1 and 5 a batch's,
    // and letters are segments. The string has 37 characters and eight pairs of 1 and 5, hence the
    // 8 given to confereMoldura. A change in batch order here moves the indexes given to
    // headerLote.
    EXPECT_EQ(forma(l).toStdString(), "01AB51AB51JJ51ABJJ51ABJJ51OOW51N51N59");
    confereMoldura(l, QStringLiteral("237"), 8);

    // The expected due date is relative to the day of the run, one day ahead, so a fixed date here
    // would hold for a single day.
    const QString venc = d8(QDate::currentDate().addDays(1));
    // Each entry is first position, last position and text, counted from 1 with both ends
    // included. The text must fill the whole range, which is why 987654 is padded to 20 for
    // positions 33 to 52.
    confere(l[0], {{1, 3, QStringLiteral("237")}, {33, 52, x(QStringLiteral("987654"), 20)}, {103, 132, x(QStringLiteral("BANCO BRADESCO"), 30)},
                   {164, 171, QStringLiteral("08901600")}, {172, 191, x(QStringLiteral("PIX"), 20)}}, "file header");
    // The agreement's first nine characters without zeros, and "01" in every batch header.
    auto headerLote = [&](int i, const char* mod, const char* versao) {
        // The modality sits in 12 to 13 and the batch version in 14 to 16. The version changes
        // with the modality: 045 for 01 and 45, 040 for 31, 012 for 11 and 21. The modality is
        // also the label shown when a comparison fails.
        confere(l[i], {{1, 3, QStringLiteral("237")}, {8, 8, QStringLiteral("1")}, {12, 13, QString::fromLatin1(mod)},
                       {14, 16, QString::fromLatin1(versao)}, {33, 52, x(QStringLiteral("987654"), 20)}, {223, 224, QStringLiteral("01")}},
                mod);
    };
    headerLote(1, "01", "045");
    headerLote(9, "31", "040");
    headerLote(13, "45", "045");
    headerLote(25, "11", "012");
    headerLote(30, "21", "012");

    // Credits: the clearing code by the supplier's bank and the modality, the DOC's purpose and
    // account kind; segment B ends in blanks.
    const QString credito = detalhe(l, QLatin1Char('A'), ref("1001-1/1"), 74);
    // The plain credit is the counterpart of the DOC below: clearing 000, and blanks in the nine
    // positions where the DOC places its purpose and account kind.
    confere(credito, {{18, 20, QStringLiteral("000")}, {21, 23, QStringLiteral("341")}, {218, 226, b(9)}}, "credit A");
    const QString doc = detalhe(l, QLatin1Char('A'), ref("RPA-1002"), 74);
    // Position 218 onwards is split unevenly: two for the purpose, five blanks, two for the
    // account kind CC, then three blanks. The bank and account block in 21 to 43 must come to 23
    // characters, here 21 digits followed by a zero and a blank.
    confere(doc, {{18, 20, QStringLiteral("700")}, {21, 43, QStringLiteral("033044550000001002003") + QStringLiteral("0 ")},
                  {218, 219, QStringLiteral("20")}, {220, 224, b(5)}, {225, 226, QStringLiteral("CC")}, {227, 229, b(3)}}, "DOC A");
    // B has to follow its A directly, so it is read at the next index. Using value() instead of
    // l[] gives an empty string past the end, so a missing record fails the comparison instead of
    // indexing out of range.
    confere(l.value(l.indexOf(doc) + 1), {{14, 14, QStringLiteral("B")}, {15, 17, b(3)}, {33, 62, x(QStringLiteral("RUA DAS ACACIAS, 12"), 30)},
                                          {227, 240, b(14)}}, "DOC B");

    // PIX transfer: A, B, J without barcode and J-52 with the PIX form.
    const QString pix = detalhe(l, QLatin1Char('A'), ref("PIX-1007"), 74);
    const int ip = l.indexOf(pix);
    // The bank and account block is blank, since this transfer goes by key. The sequence in 9 to
    // 13 starts again at 00001 in the batch and runs on through the three records that follow, up
    // to 00004. The amount is in cents: 31000 stands for 310.00.
    confere(pix, {{9, 13, QStringLiteral("00001")}, {18, 20, QStringLiteral("009")}, {21, 43, b(23)},
                  {120, 134, n(QStringLiteral("31000"), 15)}, {178, 217, x(QStringLiteral("Pagamento PIX-1007"), 40)}, {218, 226, b(9)}},
            "PIX A");
    // Positions 15 to 17, blank in the DOC's B, hold 03 here and 04 for the QR code. The key fills
    // 128 to 226 in both PIX forms, while 33 to 62 holds the street here and the code there.
    confere(l.value(ip + 1), {{9, 14, QStringLiteral("00002B")}, {15, 17, QStringLiteral("03 ")}, {33, 62, x(QStringLiteral("TRAVESSA SAO JOSE, 7"), 30)},
                              {63, 127, x(QStringLiteral("Pagamento PIX-1007"), 65)}, {128, 226, x(QStringLiteral("98765432100"), 99)},
                              {227, 240, b(14)}}, "PIX B");
    // The barcode's 44 positions are zeros, not blanks. Due date, amount and reference are written
    // again, so they must agree with those of segment A.
    confere(l.value(ip + 2), {{9, 17, QStringLiteral("00003J000")}, {18, 61, z(44)}, {145, 152, venc}, {153, 167, n(QStringLiteral("31000"), 15)},
                              {183, 202, x(ref("PIX-1007"), 20)}}, "PIX J");
    // The tail from 132 on is blank for a transfer. The QR code uses the same stretch for its code
    // and key, so the two forms must not share one fixed filling.
    confere(l.value(ip + 3), {{9, 19, QStringLiteral("00004J 0152")}, {132, 240, b(109)}}, "PIX J-52");

    // PIX QR code: the code in B and J-52, the key in B and J-52.
    const QString qr = QStringLiteral("KORVO2024051500000000000001008");
    const QString chave = QStringLiteral("graficahorizonte@email.com");
    const int iq = l.indexOf(detalhe(l, QLatin1Char('A'), ref("PIX-1008"), 74));
    // The code has 30 characters and fills 33 to 62 exactly, so it needs no padding here. In J-52
    // the same text gets 79 positions and is padded.
    confere(l.value(iq + 1), {{15, 17, QStringLiteral("04 ")}, {33, 62, qr}, {63, 127, x(QStringLiteral("Pagamento PIX-1008"), 65)},
                              {128, 226, x(chave, 99)}}, "QR code B");
    confere(l.value(iq + 2), {{18, 61, z(44)}}, "QR code J");
    confere(l.value(iq + 3), {{16, 19, QStringLiteral("0152")}, {132, 210, x(qr, 79)}, {211, 240, x(chave, 30)}}, "QR code J-52");

    // A boleto keeps the generic J with the bank's code.
    confere(detalhe(l, QLatin1Char('J'), ref("DP-1003"), 183), {{18, 61, colunaModalidade(QStringLiteral("DP-1003"), QStringLiteral("codigo_barra_boleto"))}},
            "boleto J");

    // The FGTS bill: O, then the bank's own W.
    const QString fgts = detalhe(l, QLatin1Char('O'), ref("FGTS-1023"), 123);
    // W belongs to the O just before it. Its prefix places it in batch 0006 with sequence 00003,
    // because the batch already holds two O records: the count goes on across items and segments
    // and doesn't restart for each bill.
    confere(l.value(l.indexOf(fgts) + 1),
            {{1, 16, QStringLiteral("2370006300003W11")}, {17, 176, b(160)}, {177, 178, QStringLiteral("01")}, {179, 184, x(QStringLiteral("0115"), 6)},
             {185, 186, QStringLiteral("1 ")}, {187, 200, QStringLiteral("04552513000166")}, {201, 216, QStringLiteral("2024051500012345")},
             {217, 225, QStringLiteral("007654321")}, {226, 227, QStringLiteral("03")}, {228, 240, b(13)}}, "segment W");

    // DARJ and GARE-SP ICMS blocks of segment N.
    confere(detalhe(l, QLatin1Char('N'), ref("DARJ-1021"), 18),
            {{1, 17, QStringLiteral("2370007300001N000")}, {96, 110, n(QStringLiteral("43210"), 15)}, {111, 116, x(QStringLiteral("0310"), 6)},
             {117, 132, QStringLiteral("0104552513000166")}, {133, 140, QStringLiteral("12345678")}, {141, 156, n(QStringLiteral("1021"), 16)},
             {157, 171, n(QStringLiteral("43210"), 15)}, {172, 201, z(30)}, {202, 216, n(QStringLiteral("432"), 15)}, {217, 224, venc},
             {225, 230, QStringLiteral("052024")}, {231, 240, b(10)}}, "DARJ");
    // DARJ and GARE share the layout up to 132 and part from 133 on: the due date is at 217 in the
    // first and at 135 in the second. The GARE's amounts also differ in width, 15 positions for
    // the first and 14 for the other two, so one block can't be reused for the other.
    confere(detalhe(l, QLatin1Char('N'), ref("GARE-1022"), 18),
            {{111, 116, x(QStringLiteral("0462"), 6)}, {117, 132, QStringLiteral("0104552513000166")}, {133, 134, QStringLiteral("22")},
             {135, 142, venc}, {143, 154, QStringLiteral("123456789012")}, {155, 167, QStringLiteral("1234567890123")},
             {168, 173, QStringLiteral("052024")}, {174, 186, QStringLiteral("0000000000123")}, {187, 201, n(QStringLiteral("187654"), 15)},
             {202, 215, n(QStringLiteral("150"), 14)}, {216, 229, n(QStringLiteral("1877"), 14)}, {230, 240, b(11)}}, "GARE");
}

// Breaks six items in one payment and expects all their problems from a single run: checking goes
// on after the first refusal, and one refused item is enough to stop the whole file.
TEST_F(Bradesco240Test, ItemsTheBankRefusesAreLoggedAndNothingIsWritten)
{
    // A boleto without supplier bank; a Bradesco boleto without wallet, barcode data and account;
    // a DOC without bank and account digit; modalities the file has no records for; an item
    // without service type.
    modalidade(QStringLiteral("DP-1003"), QStringLiteral("codigo_banco_fornecedor = NULL"));
    // Modality 31 with the bank's own code, 237, brings in the checks on wallet, due factor,
    // barcode and account. This one item therefore yields five of the eleven messages.
    modalidade(QStringLiteral("CONTA-1004"), QStringLiteral("modalidade_pagamento = '31', codigo_banco_fornecedor = 237"));
    modalidade(QStringLiteral("RPA-1002"), QStringLiteral("codigo_banco_fornecedor = NULL"));
    // 05 and 10 are among the modalities for which the writer's route is empty, as the last test
    // of this file asserts.
    modalidade(QStringLiteral("PIX-1007"), QStringLiteral("modalidade_pagamento = '05'"));
    modalidade(QStringLiteral("FGTS-1023"), QStringLiteral("modalidade_pagamento = '10'"));
    modalidade(QStringLiteral("GARE-1022"), QStringLiteral("finalidade_doc = NULL"));
    // The bank code stands on the supplier's row as well as on the modality's, so both are
    // emptied. Supplier 104 also loses the account digit.
    sql(QStringLiteral("UPDATE korvo_mat.fornecedor SET codigo_banco = NULL WHERE codigo_fornecedor = 102;"
                       "UPDATE korvo_mat.fornecedor SET codigo_banco = NULL, digito_conta_corrente = NULL WHERE codigo_fornecedor = 104;"));
    EXPECT_FALSE(executa());

    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    // Sorting makes the comparison independent of the order in which items are checked. The
    // expected list must follow the same order, by character code: "Fator" comes before "carteira"
    // because capitals sort before small letters.
    problemas_.sort();
    const QStringList esperado{
        QStringLiteral("CONTA-1004|A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"),
        QStringLiteral("CONTA-1004|O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"),
        QStringLiteral("CONTA-1004|O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"),
        QStringLiteral("CONTA-1004|O segmento J sairia sem o código de barras completo do boleto (posições 18 a 61): "
                       "informe o código de barras ou a linha digitável na modalidade de pagamento!"),
        QStringLiteral("CONTA-1004|Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"),
        QStringLiteral("DP-1003|Código banco fornecedor incorreto!"),
        QStringLiteral("FGTS-1023|A modalidade de pagamento 10 não pode ser enviada neste arquivo!"),
        QStringLiteral("GARE-1022|Finalidade do documento (tipo de serviço) não preenchida!"),
        QStringLiteral("PIX-1007|A modalidade de pagamento 05 não pode ser enviada neste arquivo!"),
        QStringLiteral("RPA-1002|Código banco fornecedor incorreto!"),
        QStringLiteral("RPA-1002|Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"),
    };
    // The lists must be equal, so an unexpected extra message fails the test as much as a missing
    // one.
    EXPECT_EQ(problemas_, esperado);
    // A refused payment leaves no partial file behind, and its status stays at - instead of the E
    // of a generated one.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("-"));
}

// Works on the writer alone, with neither fixture nor payment, so it also reaches modalities the
// demo payment doesn't contain.
TEST(Bradesco240Registros, EveryRoutedRecordCoversEachPositionOnce)
{
    bradesco240::EscritorBradesco240 w;
    // Starts with the records that frame the file and W; the loop adds those of each route. A
    // record shared by several routes is simply checked again.
    std::vector<Registro> registros{w.headerArquivo(), w.headerLote(), w.trailerLote(), w.trailerArquivo(), w.segmentoW()};
    // Each pair is a modality and the first letters of its records in writing order. ABJJ means A,
    // B and two J records.
    const std::pair<const char*, const char*> rotas[] = {
        {"01", "AB"}, {"02", "AB"}, {"03", "AB"}, {"41", "AB"}, {"43", "AB"}, {"44", "AB"}, {"45", "ABJJ"}, {"47", "ABJJ"},
        {"30", "JJ"}, {"31", "JJ"}, {"11", "OW"}, {"16", "N"}, {"17", "N"}, {"18", "N"}, {"21", "N"}, {"22", "N"}, {"23", "N"}, {"24", "N"},
    };
    for (const auto& [mod, segmentos] : rotas) {
        QString letras;
        for (const cnab240::Segmento& s : w.roteamento(QString::fromLatin1(mod))) {
            // The letter is taken from the fourth word of the record's name, so the names are part
            // of what this test relies on. A shorter name gives an empty letter and the comparison
            // fails.
            letras += s.registro.nome().split(QLatin1Char(' ')).value(3).left(1);
            registros.push_back(s.registro);
        }
        EXPECT_EQ(letras.toStdString(), segmentos) << mod;
        EXPECT_FALSE(w.versaoLote(QString::fromLatin1(mod)).isEmpty()) << mod;
    }
    // An empty route is how the writer marks a modality it has no records for.
    for (const char* mod : {"04", "05", "10", "19", "20", "26", "40", "99"})
        EXPECT_TRUE(w.roteamento(QString::fromLatin1(mod)).empty()) << mod;
    for (const Registro& r : registros)
        EXPECT_NO_THROW(r.verifica()) << r.nome().toStdString();

    // Punctuation and spaces go, letters keep their case.
    EXPECT_EQ(cnab240::so_alfanumericos(QStringLiteral("04.552.513/0001-66 aB")), QStringLiteral("04552513000166aB"));
}

} // namespace
