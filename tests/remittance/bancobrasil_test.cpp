// Banco do Brasil CNAB 240: the demo payment written whole, with the fields in which the bank
// differs from the generic layout (agreement and product code, batch version, clearing chamber,
// item number as reference, segment W, the DARJ and GARE blocks, the boleto trailer), the clearing
// rule, and the items it refuses.
#include "cnab240_demo.h"

#include "remittance/bancobrasil.h"

using namespace korvo;
using namespace korvo::remittance;
using namespace korvo::test::cnab240demo;

namespace {

// Runs demo payment 3 through the Banco do Brasil writer. executa() without arguments hides the
// base one and supplies the writer and its export name, so a test only changes data and then calls
// it.
class BancoBrasilTest : public DemoCnab240Test {
protected:
    void SetUp() override
    {
        DemoCnab240Test::SetUp();
        pagamento_ = 3;
    }
    bool executa() { return DemoCnab240Test::executa(gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil"); }
};

TEST_F(BancoBrasilTest, DemoPaymentCarriesTheBanksFields)
{
    ASSERT_TRUE(executa());
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));

    const QStringList l = linhas();
    // One character a record: 0 and 9 frame the file, 1 and 5 frame a batch, letters are detail
    // segments. The string holds eight batches, which is the 8 passed on the next line: two of
    // ABAB, one OOW, four of a single N and the JJ of the boleto, hence batch 0008 for it further
    // down.
    EXPECT_EQ(forma(l).toStdString(), "01ABAB51ABAB51OOW51N51N51N51N51JJ59");
    confereMoldura(l, QStringLiteral("001"), 8);

    const QString venc = d8(QDate::currentDate().addDays(1));
    const QString pag = venc;
    const QString convenio = x(QStringLiteral("0004567890126"), 20);
    // Field bounds are 1-based and inclusive, while QString indexes start at 0: position 8 is
    // r.at(7). The lists in this test may leave gaps between fields.
    confere(l[0], {{1, 3, QStringLiteral("001")}, {33, 52, convenio}, {103, 132, x(QStringLiteral("BANCO DO BRASIL"), 30)},
                   {164, 171, QStringLiteral("03000000")}, {172, 225, b(54)}, {226, 228, QStringLiteral("000")}, {229, 240, b(12)}}, "file header");
    // Position 8 tells the record kind. In a batch trailer mid(3, 4) is the batch number at
    // positions 4 to 7, and mid(59, 6) covers positions 60 to 65, expected as zeros in batch 0008
    // and as blanks in the other seven.
    for (const QString& r : l) {
        if (r.at(7) == QLatin1Char('1'))
            confere(r, {{14, 16, QStringLiteral("020")}, {33, 52, convenio}, {223, 240, b(18)}}, "batch header");
        // Only the boleto batch keeps the zeros of the debit notice.
        if (r.at(7) == QLatin1Char('5'))
            EXPECT_EQ(r.mid(59, 6), r.mid(3, 4) == QLatin1String("0008") ? z(6) : b(6)) << r.left(8).toStdString();
    }

    // Segment A: the clearing chamber, no agency digit on a DOC, the bare item number of a title and
    // "T" before a transfer's (the two are numbered apart), no purpose.
    auto segmentoA = [&l](const QString& numero, const QString& banco) {
        // Item number and bank code must both match. Padding the number to the field's 20
        // characters compares the whole field, so 12 is not taken for 120.
        for (const QString& r : l)
            if (r.at(13) == QLatin1Char('A') && r.mid(73, 20) == x(numero, 20) && r.mid(20, 3) == banco)
                return r;
        // A miss is reported here, and the line of question marks has full length, so the checks
        // that follow fail on content instead of reading past an empty string.
        ADD_FAILURE() << "no segment A for " << numero.toStdString();
        return QString(240, QLatin1Char('?'));
    };
    struct CasoA {
        const char* numero;
        const char* banco;
        const char* camara;
        const char* digitoAgencia;
    };
    // The three titles show the three chambers: 000 for NF-301, which keeps its agency digit, 700
    // for the DOC and 018 for the TED, both with a blank at position 29.
    for (const CasoA& c : {CasoA{"NF-301", "341", "000", "0"}, CasoA{"RPA-302", "033", "700", " "}, CasoA{"RPA-324", "033", "018", " "}}) {
        const QString a = segmentoA(item(QString::fromLatin1(c.numero)), QString::fromLatin1(c.banco));
        confere(a, {{1, 3, QStringLiteral("001")}, {18, 20, QString::fromLatin1(c.camara)}, {29, 29, QString::fromLatin1(c.digitoAgencia)},
                    {218, 229, b(12)}, {230, 240, QStringLiteral("0") + b(10)}}, c.numero);
        // Segment B has to come directly after its A. If the A was not found, indexOf gives -1 and
        // the file header is compared; past the last line value() returns an empty string rather
        // than failing on the index.
        confere(l.value(l.indexOf(a) + 1), {{1, 3, QStringLiteral("001")}, {14, 14, QStringLiteral("B")}, {226, 240, b(15)}}, c.numero);
    }
    // A transfer to the group's account at the bank itself.
    const QString transferencia = valor(QStringLiteral("SELECT id_item_pagamento_transf FROM korvo_fin.item_pagamento_transferencia WHERE sequencial_pagamento = 3"));
    confere(segmentoA(QLatin1Char('T') + transferencia, QStringLiteral("001")), {{18, 20, QStringLiteral("000")}, {29, 29, QStringLiteral("9")}},
            "transfer A");

    // The boleto: due date, item number and own number in J; J-52 as the reference.
    const QString j = detalhe(l, QLatin1Char('J'), x(item(QStringLiteral("DP-303")), 20), 183);
    // The first 14 positions read bank 001, batch 0008, kind 3, detail 00001 and segment J. 231075
    // is filled with zeros on the left to 000000000231075 for the 15 positions from 153.
    confere(j, {{1, 17, QStringLiteral("0010008300001J000")}, {18, 61, colunaModalidade(QStringLiteral("DP-303"), QStringLiteral("codigo_barra_boleto"))},
                {92, 99, venc}, {145, 152, pag}, {153, 167, n(QStringLiteral("231075"), 15)},
                {203, 222, x(colunaModalidade(QStringLiteral("DP-303"), QStringLiteral("nosso_numero")), 20)}}, "segment J");
    confere(l.value(l.indexOf(j) + 1), {{1, 19, QStringLiteral("0010008300002J 0052")}}, "segment J-52");

    // The bill: due and payment dates and the item number in O; the FGTS bill's W.
    confere(detalhe(l, QLatin1Char('O'), x(item(QStringLiteral("CONTA-304")), 20), 123), {{92, 99, venc}, {100, 107, pag}}, "segment O");
    const QString fgts = detalhe(l, QLatin1Char('O'), x(item(QStringLiteral("FGTS-323")), 20), 123);
    // W is detail 00003 of batch 0003, since the batch holds two O segments and the W belongs to
    // the second. The fields listed run from 1 to 240 without a gap, so a shifted field shows up
    // wherever it starts.
    confere(l.value(l.indexOf(fgts) + 1),
            {{1, 16, QStringLiteral("0010003300003W11")}, {17, 176, b(160)}, {177, 178, QStringLiteral("01")}, {179, 184, x(QStringLiteral("0115"), 6)},
             {185, 186, QStringLiteral("1 ")}, {187, 200, QStringLiteral("04552513000166")}, {201, 216, QStringLiteral("2024051500012345")},
             {217, 225, QStringLiteral("007654321")}, {226, 227, QStringLiteral("03")}, {228, 240, b(13)}}, "segment W");

    // Taxes: the item number, receipt codes with zeros, the DARF reference, the DARJ and GARE blocks.
    confere(detalhe(l, QLatin1Char('N'), x(item(QStringLiteral("DARF-305")), 20), 18),
            {{111, 116, QStringLiteral("000561")}, {133, 134, QStringLiteral("16")}, {143, 159, QStringLiteral("12345678901234567")}}, "DARF");
    confere(detalhe(l, QLatin1Char('N'), x(item(QStringLiteral("GPS-306")), 20), 18), {{111, 116, QStringLiteral("002100")}}, "GPS");
    confere(detalhe(l, QLatin1Char('N'), x(item(QStringLiteral("DARJ-321")), 20), 18),
            {{1, 17, QStringLiteral("0010006300001N000")}, {96, 110, n(QStringLiteral("43210"), 15)}, {111, 116, QStringLiteral("000310")},
             {117, 132, QStringLiteral("0104552513000166")}, {133, 140, QStringLiteral("12345678")}, {141, 156, n(QStringLiteral("321"), 16)},
             {157, 171, n(QStringLiteral("43210"), 15)}, {172, 201, z(30)}, {202, 216, n(QStringLiteral("432"), 15)}, {217, 224, venc},
             {225, 230, QStringLiteral("052024")}, {231, 240, b(10)}}, "DARJ");
    // The GARE block is listed unbroken from 111 to 240. Widths differ from field to field: 187654
    // is filled to 15 digits, but 150 and 1877 to 14, and a wrong width would move all that
    // follows.
    confere(detalhe(l, QLatin1Char('N'), x(item(QStringLiteral("GARE-322")), 20), 18),
            {{111, 116, QStringLiteral("000462")}, {117, 132, QStringLiteral("0104552513000166")}, {133, 134, QStringLiteral("22")},
             {135, 142, venc}, {143, 154, QStringLiteral("123456789012")}, {155, 167, QStringLiteral("1234567890123")},
             {168, 173, QStringLiteral("052024")}, {174, 186, QStringLiteral("0000000000123")}, {187, 201, n(QStringLiteral("187654"), 15)},
             {202, 215, n(QStringLiteral("150"), 14)}, {216, 229, n(QStringLiteral("1877"), 14)}, {230, 240, b(11)}}, "GARE");
}

TEST_F(BancoBrasilTest, ItemsTheBankRefusesAreLoggedAndNothingIsRecorded)
{
    // The bank's pairings of modality and service type, a modality without records, an item
    // without service type and one without modality.
    modalidade(QStringLiteral("NF-301"), QStringLiteral("modalidade_pagamento = '04'"));
    modalidade(QStringLiteral("RPA-302"), QStringLiteral("modalidade_pagamento = '05'"));
    modalidade(QStringLiteral("DP-303"), QStringLiteral("finalidade_doc = 20"));
    // One item with two gaps: the missing free field and the incomplete barcode are reported
    // apart, so seven edited items give eight expected lines.
    modalidade(QStringLiteral("RPA-324"), QStringLiteral("modalidade_pagamento = '30', finalidade_doc = 98, campo_livre = NULL"));
    modalidade(QStringLiteral("CONTA-304"), QStringLiteral("modalidade_pagamento = '41'"));
    modalidade(QStringLiteral("GARE-322"), QStringLiteral("finalidade_doc = NULL"));
    modalidade(QStringLiteral("DARF-305"), QStringLiteral("modalidade_pagamento = NULL"));
    EXPECT_FALSE(executa());

    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    // The order in which problems are logged is not under test, so the list is sorted and the
    // expected one is written in sorted order.
    problemas_.sort();
    const QStringList esperado{
        QStringLiteral("CONTA-304|A modalidade de pagamento 41 não pode ser enviada neste arquivo!"),
        QStringLiteral("DARF-305|Modalidade de pagamento inválida ou não preenchida!"),
        QStringLiteral("DP-303|Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"),
        QStringLiteral("GARE-322|Finalidade do documento (tipo de serviço) não preenchida!"),
        QStringLiteral("NF-301|Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"),
        QStringLiteral("RPA-302|Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!"),
        QStringLiteral("RPA-324|Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!"),
        QStringLiteral("RPA-324|O segmento J sairia sem o código de barras completo do boleto (posições 18 a 61): "
                       "informe o código de barras ou a linha digitável na modalidade de pagamento!"),
    };
    EXPECT_EQ(problemas_, esperado);
    // A refused run must leave no result behind: the directory holds no file, and the status reads
    // - where a successful run gives E.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("-"));
}

TEST_F(BancoBrasilTest, TaxWithoutRevenueCodeOrTaxpayerIsThatItemsProblemBeforeAnyFile)
{
    modalidade(QStringLiteral("DARF-305"), QStringLiteral("codigo_receita_tributo = NULL"));
    modalidade(QStringLiteral("GPS-306"), QStringLiteral("tipo_contribuinte = NULL"));
    // A blank number counts as missing, and for GPS-306 above the missing type alone is enough:
    // type and number are needed together.
    modalidade(QStringLiteral("DARJ-321"), QStringLiteral("id_contribuinte = ' '"));
    // A revenue code of zeros counts as missing. Type and number both absent still give a single
    // taxpayer message, so this item adds two lines and the four items give five.
    modalidade(QStringLiteral("GARE-322"), QStringLiteral("codigo_receita_tributo = '000', tipo_contribuinte = NULL, id_contribuinte = NULL"));
    EXPECT_FALSE(executa());

    const QString semReceita = QStringLiteral("O segmento N sairia sem o código da receita do tributo (posições 111 a 116): "
                                              "informe o código da receita na modalidade de pagamento!");
    const QString semContribuinte = QStringLiteral("O segmento N sairia sem o contribuinte do tributo (tipo e número de inscrição, posições 117 a 132): "
                                                   "informe o contribuinte na modalidade de pagamento!");
    problemas_.sort();
    // For GARE-322 the taxpayer message sorts first: the texts part at the second letter of
    // contribuinte and código, and plain o has a lower code than ó.
    EXPECT_EQ(problemas_, (QStringList{QStringLiteral("DARF-305|") + semReceita, QStringLiteral("DARJ-321|") + semContribuinte,
                                       QStringLiteral("GARE-322|") + semContribuinte, QStringLiteral("GARE-322|") + semReceita,
                                       QStringLiteral("GPS-306|") + semContribuinte}));
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("-"));
}

TEST(BancoBrasilCompensacao, FirstRuleThatApplies)
{
    struct Caso {
        const char* nome;
        std::optional<double> banco;
        const char* modalidade;
        const char* compensacao;
        double documento, bruto;
        const char* esperado;
    };
    // Bank 1 gives 000 even with 018 registered and 9000 to pay, and modalities 02, 04 and 05 do
    // so for another bank. Otherwise a registered 018 holds if the document or the gross value
    // reaches 5000, and 4999.99 in both turns it into 700. Without a chamber, empty or a single
    // blank, modality 03 is decided by value, 5000 to 018 and 340.52 to 700, while modality 01
    // gives 000. A short chamber is filled to three digits: 7 becomes 007.
    const Caso casos[] = {
        {"payee of the bank itself", 1, "03", "018", 9000, 9000, "000"},
        {"administrative credit", 341, "02", "018", 9000, 9000, "000"},
        {"salary card", 341, "04", "700", 0, 10, "000"},
        {"savings", 341, "05", "018", 0, 10, "000"},
        {"chamber as registered", 341, "03", "700", 0, 10, "700"},
        {"short chamber zero-filled", 341, "01", "7", 0, 10, "007"},
        {"no chamber", 341, "01", "", 0, 10, "000"},
        {"TED from 5000 in the document", 341, "03", "018", 5000, 10, "018"},
        {"TED from 5000 paid", 341, "03", "018", 0, 5000, "018"},
        {"below 5000 goes as DOC", 341, "03", "018", 4999.99, 4999.99, "700"},
        {"blank supplier bank is not the bank", std::nullopt, "03", "018", 0, 6000, "018"},
        {"DOC/TED without chamber from 5000 goes as TED", 341, "03", "", 5000, 5000, "018"},
        {"DOC/TED without chamber below 5000 goes as DOC", 341, "03", " ", 340.52, 340.52, "700"},
    };
    for (const Caso& c : casos) {
        bancobrasil::DadosCompensacao d;
        d.BancoFornecedor = c.banco;
        d.Modalidade = QString::fromLatin1(c.modalidade);
        d.Compensacao = QString::fromLatin1(c.compensacao);
        d.ValorDocumento = c.documento;
        d.ValorBruto = c.bruto;
        EXPECT_EQ(bancobrasil::camaraCompensacao(d), QString::fromLatin1(c.esperado)) << c.nome;
    }
}

TEST(BancoBrasilRegistros, EveryRoutedRecordCoversEachPositionOnce)
{
    bancobrasil::EscritorBancoBrasil w;
    std::vector<Registro> registros{w.headerArquivo(), w.headerLote(), w.trailerLote(), w.trailerArquivo(), w.segmentoJ52()};
    for (const char* mod : {"01", "02", "03", "04", "05", "10", "30", "31", "11", "16", "17", "18", "21", "22", "23", "24"}) {
        const auto segmentos = w.roteamento(QString::fromLatin1(mod));
        // An empty route would add nothing to check and pass unnoticed, so it is an error for
        // these modalities.
        EXPECT_FALSE(segmentos.empty()) << mod;
        for (const cnab240::Segmento& s : segmentos)
            registros.push_back(s.registro);
    }
    // For these codes the writer must offer no route at all; 41 is the one the refusal test above
    // sets on CONTA-304.
    for (const char* mod : {"41", "43", "45", "47", "99"})
        EXPECT_TRUE(w.roteamento(QString::fromLatin1(mod)).empty()) << mod;
    for (const Registro& r : registros)
        EXPECT_NO_THROW(r.verifica()) << r.nome().toStdString();
}

} // namespace
