#include "fixture.h"
#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "returns/cnab240_returns.h"
#include "returns/return_frame.h"

#include <libpq-fe.h>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

using namespace korvo;
using namespace korvo::test::ret;
using korvo::host::TF_Processar_Retorno;

namespace {

using Leitor = void (*)(TF_Processar_Retorno*&);

// Items the files answer, of payment 9901, whose file was sent: 101, 123, 7 and 111 to 116 open,
// 102 rejected before (matched again), 103 already confirmed ("O"); transfers 201 and 204 open, 202
// confirmed. Payment 9902 was never written to a file: its item 104 and transfer 203 left nothing
// a bank could answer.
class ReturnReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::bindSharedDatabase();
        PGconn* c = test::connect();
        test::exec(c, QStringLiteral(
            "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, nome_arquivo, situacao) VALUES "
            "  (9901, 'PG010100', 'E'), (9902, NULL, NULL);"
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) "
            "  SELECT n, 'T' || n FROM generate_series(501, 516) n;"
            "INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar) "
            "  SELECT n + 400, n FROM generate_series(501, 516) n;"
            "INSERT INTO korvo_fin.item_pagamento_eletronico "
            "  (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
            "  (101, 9901, 501, 901, NULL), (102, 9901, 502, 902, 'R'), (103, 9901, 503, 903, 'O'), (123, 9901, 504, 904, NULL), "
            "  (7, 9901, 505, 905, NULL), (104, 9902, 506, 906, NULL);"
            "INSERT INTO korvo_fin.item_pagamento_eletronico "
            "  (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade) "
            "  SELECT n, 9901, n + 400, n + 800 FROM generate_series(111, 116) n;"
            "INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento, retorno) VALUES "
            "  (201, 9901, NULL), (202, 9901, 'O'), (203, 9902, NULL), (204, 9901, NULL);"));
        PQfinish(c);
    }

    // The window as the host leaves it before the call.
    TF_Processar_Retorno janela;
    ScriptedDialogs dlg;
    ScopedDialogs escopo{&dlg};

    // The records as the bank writes them, its trailers counting them.
    void le(Leitor leitor, const QString& nome, const QStringList& registros)
    {
        janela.Edit2.Text = gravaArquivo(nome, contados(registros));
        TF_Processar_Retorno* p = &janela;
        leitor(p);
    }
    QStringList linhas(const QStringList& colunas) const { return test::ret::linhas(janela.Q_Retorno, colunas); }
};

Detalhe det(const QString& ref, const QString& ocorrencias = QStringLiteral("00"))
{
    Detalhe d;
    d.ref = ref;
    d.ocorrencias = ocorrencias;
    return d;
}

// The O barcode of a bank whose branch (38-41) and account (42-48) it carries.
QString barrasComConta(const QString& banco)
{
    QString cb = banco + QStringLiteral("98765432109876543");   // positions 18-37
    return cb + QStringLiteral("1234") + QStringLiteral("1234567") + QStringLiteral("8901234567890");
}

} // namespace

TEST_F(ReturnReaders, GenericReaderFillsOneRowPerMatchedDetail)
{
    Detalhe a1 = det(QStringLiteral("PG0000000101"));
    a1.nome = QStringLiteral("JOSÉ DA SILVA PAGAMENTOS DE SE");
    a1.pedido = 20000;
    Detalhe jBD = det(QStringLiteral("102"), QStringLiteral("BD"));
    jBD.pagamento = QStringLiteral("12032024");
    Detalhe j52 = det(QStringLiteral("123"), QStringLiteral("00BD"));
    Detalhe o = det(QStringLiteral("7"));
    Detalhe nRej = det(QStringLiteral("0111"), QStringLiteral("AB"));
    Detalhe aSemData = det(QStringLiteral("112"), QStringLiteral("BD"));
    aSemData.pagamento = QStringLiteral("00000000");
    aSemData.vencimento = QStringLiteral("00000000");
    Detalhe aBranco = det(QStringLiteral("113"));
    aBranco.pagamento = QStringLiteral("        ");
    aBranco.vencimento = QStringLiteral("31022024");

    janela.b_processa.Enabled = false;
    janela.ConfirmacaoAgendamento = 1;
    le(returns::processar_retorno_cnab240, QStringLiteral("generico.ret"),
       {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), segA(a1), segB(),
        segA(det(QStringLiteral("999999"))),                      // unmatched: its ID is skipped
        segJ(jBD), segJ52(),                                      // the complement is not counted
        segJ(j52, QStringLiteral("52") + QString(42, QLatin1Char('1'))),       // "52" but a movement at 15
        trailerLote(), cabecalhoLote(QStringLiteral("11")),
        segO(o, barrasComConta(QStringLiteral("356"))), segN(nRej),
        segA(det(QStringLiteral("103"))),                         // already confirmed
        segA(aSemData), segA(det(QStringLiteral("ABC"))), segA(aBranco),
        segA(det(QStringLiteral("104"))),                         // its payment never left: no answer
        segA(det(QStringLiteral("114"), QStringLiteral("BE"))),   // an altered scheduling: still scheduled
        trailerLote(), trailerArquivo()});

    const QStringList colunas = {"ID", "SITUACAO", "FORNECEDOR", "BANCO", "AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE",
                                 "DIGITO_CONTA_CORRENTE", "CAMPO_TOTAL", "NUMERO_PAGAMENTO", "VALOR_DOCUMENTO",
                                 "VALOR_PAGAMENTO", "TIPO_DOCUMENTO", "FORMA_PAGAMENTO", "DATA_VENCIMENTO",
                                 "DATA_PAGAMENTO", "IR1", "IR2", "IR3", "NUMERO_TITULO", "TIPO", "CODIGO_BANCO",
                                 "ID_TITULO_PAGAR_MODALIDADE", "PROCESSAR", "AGENDAMENTO"};
    EXPECT_EQ(linhas(colunas), QStringList({
        "1|OK|JOSÉ DA SILVA PAGAMENTOS D|341|01234|5|12345|6|341/01234-5/12345-6|0000000101|123,45|123,45|0|3|10/03/2024|11/03/2024|00|||501|D|1|901||0",
        "3|OK|FAVORECIDO DE TESTE|341|||||341/FAVORECIDO DE TESTE|102|123,45|123,45|0|3|10/03/2024|12/03/2024|BD|||502|D|1|902||1",
        "4|OK|FAVORECIDO DE TESTE|521|||||521/FAVORECIDO DE TESTE|123|123,45|123,45|0|3|10/03/2024|11/03/2024|00|BD||504|D|1|904||0",
        "5|OK|FAVORECIDO DE TESTE|356|1234||1234567||356/1234-/1234567-|7|123,45|123,45|0|11|10/03/2024|11/03/2024|00|||505|D|1|905||0",
        "6|REJEITADO|FAVORECIDO DE TESTE|1|||||1/-/-|0111|123,45|123,45|0|11|11/03/2024||AB|||511|D|1|911||0",
        "8||FAVORECIDO DE TESTE|341|01234|5|12345|6|341/01234-5/12345-6|112|123,45|123,45|0|11|||BD|||512|D|1|912||",
        "10||FAVORECIDO DE TESTE|341|01234|5|12345|6|341/01234-5/12345-6|113|123,45|123,45|0|11|||00|||513|D|1|913||",
        "12|OK|FAVORECIDO DE TESTE|341|01234|5|12345|6|341/01234-5/12345-6|114|123,45|123,45|0|11|10/03/2024|11/03/2024|BE|||514|D|1|914||1",
    }));
    EXPECT_EQ(janela.Label8.Caption, QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_EQ(janela.ConfirmacaoAgendamento, 0);
    EXPECT_TRUE(janela.b_processa.Enabled);
    EXPECT_EQ(janela.Q_Retorno.RecNo(), 1);
    EXPECT_TRUE(dlg.shown.empty());

    // Banco do Brasil answers in the same layout: the same rows.
    const QStringList generico = linhas(colunas);
    TF_Processar_Retorno* p = &janela;
    returns::processar_retorno_brasil(p);
    EXPECT_EQ(linhas(colunas), generico);
}

namespace {

struct EstadoJanela {
    const char* label;
    int flag;
    bool botao;
};

struct CasoLeitor {
    const char* nome;
    Leitor leitor;
    std::function<QStringList()> registros;
    EstadoJanela antes;
    QStringList esperado;     // ID|SITUACAO|NUMERO_PAGAMENTO|NUMERO_TITULO|VALOR_DOCUMENTO|VALOR_PAGAMENTO|DATA_PAGAMENTO|AGENDAMENTO|IR1|IR2
    EstadoJanela depois;
    bool recusado = false;    // refused as a remittance
};

const QStringList kColunas = {"ID", "SITUACAO", "NUMERO_PAGAMENTO", "NUMERO_TITULO", "VALOR_DOCUMENTO",
                              "VALOR_PAGAMENTO", "DATA_PAGAMENTO", "AGENDAMENTO", "IR1", "IR2"};

Detalhe pedidoDiferente(const QString& ref, const QString& oc)
{
    Detalhe d = det(ref, oc);
    d.pedido = 20000;
    d.pago = 15000;
    return d;
}

std::vector<CasoLeitor> casos()
{
    const char* P = "Confirmação de Pagamentos";
    const char* A = "Confirmação de Agendamento";
    const char* C = "Consistência de Arquivo";
    const char* X = "legenda anterior";
    const QString s341 = QStringLiteral("341"), s033 = QStringLiteral("033"), s399 = QStringLiteral("399");
    auto lote = [](const QString& banco) { return cabecalhoLote(QStringLiteral("41"), QStringLiteral("20"), banco); };
    auto com = [](Detalhe d, const QString& banco) { d.banco1a3 = banco; return d; };
    return {
        {"bradesco: a J of \"52\" is a complement whatever position 15 holds; references as numbers",
         returns::processar_retorno_bradescocnab240,
         [=] {
             return QStringList{cabecalhoArquivo(QStringLiteral("237")), cabecalhoLote(QStringLiteral("31")),
                                segJ(det(QStringLiteral("101")), QStringLiteral("52") + QString(42, QLatin1Char('1'))),
                                segA(det(QStringLiteral("000123"))), segA(det(QStringLiteral("ABC"))),
                                segA(det(QStringLiteral("NF 0101"), QStringLiteral("BD"))), trailerLote(), trailerArquivo()};
         },
         {X, 1, false},
         {"1|OK|123|504|123,45|123,45|11/03/2024|0|00|", "3|OK|101|501|123,45|123,45|11/03/2024|1|BD|"},
         {P, 0, true}},
        {"real: the amount asked for and the day paid; a J-52 is read as a J; a scheduling shown as scheduled, the flag 0",
         returns::processar_retorno_real,
         [=] {
             return QStringList{cabecalhoArquivo(QStringLiteral("356")), cabecalhoLote(QStringLiteral("01")),
                                segA(pedidoDiferente(QStringLiteral("101"), QStringLiteral("BD"))),
                                segJ(det(QStringLiteral("123"))), segJ52(),
                                segA(det(QStringLiteral("12A"))), segA(det(QStringLiteral("0111"), QStringLiteral("XX"))),
                                trailerLote(), trailerArquivo()};
         },
         {A, 1, false},
         {"1|OK|101|501|200|200|11/03/2024|1|BD|", "2|OK|123|504|123,45|123,45|11/03/2024|0|00|",
          "5|REJEITADO|0111|511|123,45|123,45||0|XX|"},
         {P, 0, true}},
        // A scheduling is a payment the bank will make: "OK" on its day, marked scheduled; with no
        // refusal a scheduling file leaves nothing to process, and the caption is the host's.
        {"santander: scheduling alone, one held for the company's authorisation",
         returns::processar_retorno_santander,
         [=] {
             Detalhe i = com(det(QStringLiteral("NR 123"), QStringLiteral("B1")), s033);
             return QStringList{cabecalhoArquivo(s033), lote(s033),
                                segA(com(pedidoDiferente(QStringLiteral("101"), QStringLiteral("BD")), s033)),
                                segI_Santander(i), trailerLote(s033), trailerArquivo(s033)};
         },
         {X, 0, true},
         {"1|OK|101|501|200|150|11/03/2024|1|BD|", "2|OK|123|504|123,45|123,45|11/03/2024|1|B1|"},
         {X, 1, false}},
        {"santander: a payment alone",
         returns::processar_retorno_santander,
         [=] {
             return QStringList{cabecalhoArquivo(s033), lote(s033),
                                segA(com(pedidoDiferente(QStringLiteral("101"), QStringLiteral("00")), s033)),
                                trailerLote(s033), trailerArquivo(s033)};
         },
         {A, 1, false},
         {"1|OK|101|501|200|150|11/03/2024|0|00|"},
         {P, 0, true}},
        {"santander: scheduling, payment, scheduling: each row as the bank answered it",
         returns::processar_retorno_santander,
         [=] {
             return QStringList{cabecalhoArquivo(s033), lote(s033),
                                segA(com(det(QStringLiteral("101"), QStringLiteral("BD")), s033)),
                                segJ(com(det(QStringLiteral("123"), QStringLiteral("AB00")), s033)),
                                segA(com(det(QStringLiteral("7"), QStringLiteral("BD")), s033)),
                                trailerLote(s033), trailerArquivo(s033)};
         },
         {X, 1, false},
         {"1|OK|101|501|123,45|123,45|11/03/2024|1|BD|", "2|OK|123|504|123,45|123,45|11/03/2024|0|AB|00",
          "3|OK|7|505|123,45|123,45|11/03/2024|1|BD|"},
         {P, 0, true}},
        {"santander: a refusal in a scheduling file leaves something to process",
         returns::processar_retorno_santander,
         [=] {
             return QStringList{cabecalhoArquivo(s033), lote(s033),
                                segO(com(det(QStringLiteral("101"), QStringLiteral("BD")), s033), QString(44, QLatin1Char('8'))),
                                segN(com(det(QStringLiteral("123"), QStringLiteral("ZZ")), s033)),
                                trailerLote(s033), trailerArquivo(s033)};
         },
         {P, 0, false},
         {"1|OK|101|501|123,45|123,45|11/03/2024|1|BD|", "2|REJEITADO|123|504|123,45|123,45||0|ZZ|"},
         {P, 1, true}},
        {"santander: a remittance is refused, nothing to process, nothing changes but the flag",
         returns::processar_retorno_santander,
         [=] {
             return QStringList{cabecalhoArquivo(s033, '1'), lote(s033), segA(com(det(QStringLiteral("101")), s033)),
                                trailerLote(s033), trailerArquivo(s033)};
         },
         {X, 0, true}, {}, {X, 1, false}, true},
        {"itau: scheduling only, with the bank's own O and N",
         returns::processar_retorno_itau,
         [=] {
             Detalhe n = com(det(QStringLiteral("7"), QStringLiteral("BD")), s341);
             n.pedido = 30000;
             n.pago = 25000;
             n.pagamento = QStringLiteral("05042024");
             return QStringList{cabecalhoArquivo(s341), lote(s341),
                                segO_Itau(com(det(QStringLiteral("101"), QStringLiteral("ABBD")), s341),
                                          barrasComConta(s341)),
                                segN_Itau(n, QStringLiteral("01")), segJ(com(det(QStringLiteral("123"), QStringLiteral("BD")), s341)), segJ52(true, s341),
                                trailerLote(s341), trailerArquivo(s341)};
         },
         {P, 0, true},
         {"1|OK|101|501|123,45|123,45|11/03/2024|1|AB|BD", "2|OK|7|505|300|250|05/04/2024|1|BD|",
          "3|OK|123|504|123,45|123,45|11/03/2024|1|BD|"},
         {A, 1, false}},
        {"itau: a refusal in a scheduling file enables the button",
         returns::processar_retorno_itau,
         [=] {
             return QStringList{cabecalhoArquivo(s341), lote(s341),
                                segA(com(det(QStringLiteral("101"), QStringLiteral("BE")), s341)),
                                segA(com(det(QStringLiteral("123"), QStringLiteral("AB")), s341)),
                                trailerLote(s341), trailerArquivo(s341)};
         },
         {P, 0, false},
         {"1|OK|101|501|123,45|123,45|11/03/2024|1|BE|", "2|REJEITADO|123|504|123,45|123,45||0|AB|"},
         {A, 1, true}},
        {"itau: a payment before a last scheduling: the caption follows the last record, the flag the file",
         returns::processar_retorno_itau,
         [=] {
             return QStringList{cabecalhoArquivo(s341), lote(s341),
                                segA(com(det(QStringLiteral("101"), QStringLiteral("00")), s341)),
                                segA(com(det(QStringLiteral(" 123 "), QStringLiteral("BD")), s341)),
                                segA(com(det(QStringLiteral("12X"), QStringLiteral("00")), s341)),
                                segA(com(det(QStringLiteral("7"), QStringLiteral("BD")), s341)),
                                trailerLote(s341), trailerArquivo(s341)};
         },
         {A, 1, false},
         {"1|OK|101|501|123,45|123,45|11/03/2024|0|00|", "2|OK|123|504|123,45|123,45|11/03/2024|1|BD|",
          "4|OK|7|505|123,45|123,45|11/03/2024|1|BD|"},
         {A, 0, true}},
        {"itau: a segment O's amount is at 122-136, whatever 107-121 hold",
         returns::processar_retorno_itau,
         [=] {
             auto o = [&](const char* ref) {
                 Detalhe d = com(det(QString::fromLatin1(ref)), s341);
                 d.pago = 25000;
                 return d;
             };
             return QStringList{cabecalhoArquivo(s341), lote(s341),
                                segO_Itau(o("101"), QString(44, QLatin1Char('8')), QString(15, QLatin1Char('0'))),
                                segO_Itau(o("111"), QString(44, QLatin1Char('8')), QString(15, QLatin1Char(' '))),
                                segO_Itau(o("112"), QString(44, QLatin1Char('8'))),
                                segA(com(det(QStringLiteral("123")), s341)),
                                trailerLote(s341), trailerArquivo(s341)};
         },
         {P, 0, false},
         {"1|OK|101|501|250|250|11/03/2024|0|00|", "2|OK|111|511|250|250|11/03/2024|0|00|",
          "3|OK|112|512|250|250|11/03/2024|0|00|", "4|OK|123|504|123,45|123,45|11/03/2024|0|00|"},
         {P, 0, true}},
        {"hsbc: a consistency file of schedulings only; no day paid yet: the scheduled day",
         returns::processar_retorno_hsbc,
         [=] {
             Detalhe agendado = com(det(QStringLiteral("101"), QStringLiteral("BD00")), s399);
             agendado.pagamento = QStringLiteral("00000000");
             return QStringList{cabecalhoArquivo(s399, '2', '1'), lote(s399), segA(agendado),
                                segJ(com(det(QStringLiteral("123"), QStringLiteral("BD")), s399)),
                                trailerLote(s399), trailerArquivo(s399)};
         },
         {P, 0, true},
         {"1|OK|101|501|123,45|123,45|10/03/2024|1|BD|", "2|OK|123|504|123,45|123,45|11/03/2024|1|BD|"},
         {C, 1, false}},
        {"hsbc: a consistency file with a refusal",
         returns::processar_retorno_hsbc,
         [=] {
             return QStringList{cabecalhoArquivo(s399, '2', '1'), lote(s399),
                                segA(com(det(QStringLiteral("101"), QStringLiteral("00")), s399)),
                                trailerLote(s399), trailerArquivo(s399)};
         },
         {P, 0, false},
         {"1|REJEITADO|101|501|123,45|123,45||0|00|"},
         {C, 1, true}},
        {"hsbc: a payment file; the amount is units and cents; a scheduling among the payments",
         returns::processar_retorno_hsbc,
         [=] {
             Detalhe grande = com(det(QStringLiteral("101")), s399);
             grande.pago = grande.pedido = 991234567890101LL;   // its "99" lies outside the units field
             return QStringList{cabecalhoArquivo(s399, '2', '0'), lote(s399), segA(grande),
                                segJ(com(det(QStringLiteral("123"), QStringLiteral("BD")), s399)),
                                trailerLote(s399), trailerArquivo(s399)};
         },
         {C, 1, false},
         {"1|OK|101|501|12345678901,01|12345678901,01|11/03/2024|0|00|", "2|OK|123|504|123,45|123,45|11/03/2024|1|BD|"},
         {P, 0, true}},
    };
}

} // namespace

TEST_F(ReturnReaders, EachReaderByItsLayoutAndEndRule)
{
    int n = 0;
    for (const CasoLeitor& c : casos()) {
        SCOPED_TRACE(c.nome);
        janela.Label8.Caption = QString::fromUtf8(c.antes.label);
        janela.ConfirmacaoAgendamento = c.antes.flag;
        janela.b_processa.Enabled = c.antes.botao;
        dlg.shown.clear();
        const QString arquivo = QStringLiteral("leitor%1.ret").arg(++n);
        if (c.recusado) {
            EXPECT_THROW(le(c.leitor, arquivo, c.registros()), Abort);
            EXPECT_EQ(dlg.texts(), avisoRemessa(janela));
        } else {
            le(c.leitor, arquivo, c.registros());
            EXPECT_TRUE(dlg.shown.empty());
        }
        EXPECT_EQ(linhas(kColunas), c.esperado);
        EXPECT_EQ(janela.Label8.Caption, QString::fromUtf8(c.depois.label));
        EXPECT_EQ(janela.ConfirmacaoAgendamento, c.depois.flag);
        EXPECT_EQ(janela.b_processa.Enabled, c.depois.botao);
    }
}

TEST_F(ReturnReaders, ItauReadsSegmentNByItsTaxKind)
{
    struct Tributo {
        const char* tipo;
        const char* nome;
        const char* linha;   // VALOR_DOCUMENTO|VALOR_PAGAMENTO|DATA_VENCIMENTO|DATA_PAGAMENTO
    };
    // GPS has no due date: the payment date stands for it.
    const Tributo tributos[] = {
        {"01", "GPS", "300|250|05/04/2024|05/04/2024"},
        {"02", "DARF", "300|250|20/03/2024|05/04/2024"},
        {"03", "DARF Simples", "300|250|20/03/2024|05/04/2024"},
        {"05", "GARE-SP ICMS", "300|250|20/03/2024|05/04/2024"},
        {"07", "IPVA", "300|250|20/03/2024|05/04/2024"},
        {"08", "DPVAT", "300|250|20/03/2024|05/04/2024"},
    };
    const QString s341 = QStringLiteral("341");
    Detalhe d = det(QStringLiteral("101"));
    d.banco1a3 = s341;
    d.pedido = 30000;
    d.pago = 25000;
    d.vencimento = QStringLiteral("20032024");
    d.pagamento = QStringLiteral("05042024");
    int n = 0;
    for (const Tributo& t : tributos) {
        SCOPED_TRACE(t.nome);
        le(returns::processar_retorno_itau, QStringLiteral("itau_n%1.ret").arg(++n),
           {cabecalhoArquivo(s341), cabecalhoLote(QStringLiteral("41"), QStringLiteral("22"), s341),
            segN_Itau(d, QString::fromLatin1(t.tipo)), segB(s341), trailerLote(s341), trailerArquivo(s341)});
        EXPECT_EQ(linhas({"SITUACAO", "NUMERO_TITULO", "VALOR_DOCUMENTO", "VALOR_PAGAMENTO", "DATA_VENCIMENTO", "DATA_PAGAMENTO"}),
                  QStringList{QStringLiteral("OK|501|") + QLatin1String(t.linha)});
        EXPECT_TRUE(dlg.shown.empty());
    }
    // A tax kind that is no number lays out nothing: read at any positions its amounts would be false.
    const QString caminho = gravaArquivo(QStringLiteral("itau_n_letra.ret"),
                                         contados({cabecalhoArquivo(s341), cabecalhoLote(QStringLiteral("41"), QStringLiteral("22"), s341),
                                                   segN_Itau(d, QStringLiteral("0A")), trailerLote(s341), trailerArquivo(s341)}));
    EXPECT_TRUE(recusa(returns::processar_retorno_itau, janela, caminho)
                    .contains(QStringLiteral("na linha 3, posições 18 a 19, '0A' não é um valor numérico válido")));
}

TEST_F(ReturnReaders, HsbcTransferBatchesMatchTransferItems)
{
    const QString b = QStringLiteral("399");
    Detalhe t = det(QStringLiteral("201"));
    t.banco1a3 = b;
    Detalhe confirmado = det(QStringLiteral("202"));
    confirmado.banco1a3 = b;
    Detalhe j = det(QStringLiteral("1"));
    j.banco1a3 = b;
    QString jTransf = segJ(j);
    jTransf.replace(73, 16, QStringLiteral("0000000000000204"));   // a transfer J names its item at 74-89
    Detalhe naoEnviada = det(QStringLiteral("203"));                // of a payment never sent
    naoEnviada.banco1a3 = b;
    Detalhe p = det(QStringLiteral("101"));
    p.banco1a3 = b;
    le(returns::processar_retorno_hsbc, QStringLiteral("hsbc_transf.ret"),
       {cabecalhoArquivo(b), cabecalhoLote(QStringLiteral("03"), QStringLiteral("50"), b), segA(t), segA(confirmado),
        jTransf, segA(naoEnviada), trailerLote(b), cabecalhoLote(QStringLiteral("01"), QStringLiteral("20"), b), segA(p),
        trailerLote(b), trailerArquivo(b)});
    EXPECT_EQ(linhas({"ID", "TIPO", "TIPO_DOCUMENTO", "FORMA_PAGAMENTO", "NUMERO_TITULO", "ID_TITULO_PAGAR_MODALIDADE",
                      "NUMERO_PAGAMENTO", "CAMPO_TOTAL", "IR1", "IR2", "CODIGO_BANCO"}),
              QStringList({"1|T|50|3|201||201|341/01234-/12345-6|00||399",
                           "3|T|50|3|204||0000000000000204|341/FAVORECIDO D00000000000002|00||399",
                           "5|D|20|1|501|901|101|341/01234-/12345-6|00||399"}));
}

TEST_F(ReturnReaders, LoopBoundAndRereading)
{
    // Header and trailer only: nothing is read.
    le(returns::processar_retorno_cnab240, QStringLiteral("dois.ret"), {cabecalhoArquivo(), trailerArquivo()});
    EXPECT_TRUE(janela.Q_Retorno.IsEmpty());
    EXPECT_TRUE(janela.b_processa.Enabled);

    // Reading again replaces the rows.
    const QStringList duas = {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), segA(det(QStringLiteral("101"))),
                              segA(det(QStringLiteral("123"))), trailerLote(), trailerArquivo()};
    le(returns::processar_retorno_cnab240, QStringLiteral("duas.ret"), duas);
    le(returns::processar_retorno_cnab240, QStringLiteral("duas.ret"), duas);
    EXPECT_EQ(linhas({"ID", "NUMERO_TITULO"}), QStringList({"1|501", "2|504"}));
    // The window keeps its room from one file to the next: nothing of the first shows in the second.
    // A name beyond Latin-1 shows as it stands, in the bank data of a J as well.
    Detalhe curto = det(QStringLiteral("123"));
    curto.nome = QStringLiteral("JO€");
    Detalhe j = det(QStringLiteral("101"));
    j.nome = curto.nome;
    le(returns::processar_retorno_cnab240, QStringLiteral("outra.ret"),
       {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), segA(curto), segJ(j),
        trailerLote(), trailerArquivo()});
    EXPECT_EQ(linhas({"ID", "FORNECEDOR", "NUMERO_TITULO", "CAMPO_TOTAL"}),
              QStringList({QStringLiteral("1|JO€|504|341/01234-5/12345-6"), QStringLiteral("2|JO€|501|341/JO€")}));

    // Details outside any batch: no forma de lançamento, and the file trailer counts them.
    le(returns::processar_retorno_cnab240, QStringLiteral("sem_lote.ret"),
       {cabecalhoArquivo(), segA(det(QStringLiteral("101"))), segA(det(QStringLiteral("123"))), segA(det(QStringLiteral("7"))),
        trailerArquivo()});
    EXPECT_EQ(linhas({"ID", "NUMERO_TITULO", "FORMA_PAGAMENTO"}), QStringList({"1|501|", "2|504|", "3|505|"}));
}

TEST_F(ReturnReaders, AnErrorLeavesNothingShownAndNothingToProcess)
{
    struct Case {
        const char* nome;
        Leitor leitor;
        QStringList registros;
        const char* mensagem;
    };
    Detalhe quebrado = det(QStringLiteral("123"));
    QString valorQuebrado = segA(quebrado);
    valorQuebrado.replace(170, 1, QStringLiteral("X"));               // inside the amount 163-177
    Detalhe semData = det(QStringLiteral("123"));
    semData.vencimento = QStringLiteral("        ");   // the dates this reader classifies by: the
    semData.pagamento = QStringLiteral("        ");    // scheduled one when the effective one is blank
    Detalhe diaInexistente = det(QStringLiteral("123"));
    diaInexistente.pagamento = QStringLiteral("30022024");
    Detalhe contaLetra = det(QStringLiteral("123"));
    contaLetra.conta = QStringLiteral("00000001234X");
    const QString ok = segA(det(QStringLiteral("101")));
    const QString b399 = QStringLiteral("399");
    const Case cases[] = {
        {"an amount that is no number", returns::processar_retorno_cnab240,
         {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), ok, valorQuebrado, trailerLote(), trailerArquivo()},
         "na linha 4, posições 163 a 177, '00000000X012345' não é um valor numérico válido"},
        {"an account that is no number", returns::processar_retorno_bradescocnab240,
         {cabecalhoArquivo(QStringLiteral("237")), cabecalhoLote(QStringLiteral("03")), ok, segA(contaLetra), trailerLote(), trailerArquivo()},
         "na linha 4, posições 30 a 41, '00000001234X' não é um valor numérico válido"},
        {"a blank payment date on an OK row", returns::processar_retorno_real,
         {cabecalhoArquivo(QStringLiteral("356")), cabecalhoLote(QStringLiteral("03")), ok, segA(semData), trailerLote(), trailerArquivo()},
         "na linha 4, posições 94 a 101, '        ' não é uma data válida"},
        {"a payment date that does not exist on an OK row", returns::processar_retorno_cnab240,
         {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), ok, segA(diaInexistente), trailerLote(), trailerArquivo()},
         "na linha 4, posições 155 a 162, '30022024' não é uma data válida"},
        {"a header whose kind digit is no number", returns::processar_retorno_hsbc,
         {cabecalhoArquivo(b399, '2', 'X'), trailerArquivo(b399)}, "na linha 1, posição 181, 'X' não é um valor inteiro válido"},
    };
    // A file that is not there: the library's own words, naming it; nothing to process.
    janela.b_processa.Enabled = true;
    janela.Edit2.Text = gravaArquivo(QStringLiteral("some.ret"), {}) + QStringLiteral(".nao-existe");
    TF_Processar_Retorno* p = &janela;
    EXPECT_THROW(returns::processar_retorno_cnab240(p), Error);
    EXPECT_FALSE(janela.b_processa.Enabled);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const QString m = recusa(c.leitor, janela, gravaArquivo(QStringLiteral("erro%1.ret").arg(++n), contados(c.registros)));
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.mensagem))) << m.toStdString();
        EXPECT_FALSE(janela.Q_Retorno.Inserindo());
    }
}

// A connection that dies under the reading is no file of unmatched records: the reading ends with
// the server's or the library's own words, nothing is left to process. A record that fails on its
// own data still stays unmatched.
TEST_F(ReturnReaders, ALostConnectionEndsTheReadingAndLeavesNothingToProcess)
{
    const QStringList arquivo{cabecalhoArquivo(QStringLiteral("341")), cabecalhoLote(QStringLiteral("03")), segA(det(QStringLiteral("101"))),
                              segA(det(QStringLiteral("123"))), trailerLote(), trailerArquivo()};
    for (Leitor leitor : {returns::processar_retorno_cnab240, returns::processar_retorno_itau}) {
        const int pid = PQbackendPID(db::Database::dataBase().handle());
        PGconn* outra = test::connect();
        test::exec(outra, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        PQfinish(outra);
        janela.b_processa.Enabled = true;
        QString mensagem;
        try {
            le(leitor, QStringLiteral("perdida.ret"), arquivo);
            ADD_FAILURE() << "the reading ended as if the file were read";
        } catch (const DbError& e) {
            mensagem = e.message();
        }
        EXPECT_TRUE(mensagem.contains(QRegularExpression(QStringLiteral("terminat|closed|connection"), QRegularExpression::CaseInsensitiveOption)))
            << mensagem.toStdString();
        EXPECT_FALSE(janela.b_processa.Enabled);
        EXPECT_TRUE(linhas({"ID", "NUMERO_TITULO"}).isEmpty());
        test::bindSharedDatabase();
    }
    // With the connection back, the same file gives its rows; a reference the server cannot take
    // as a number is no match, not a failure.
    QStringList comRuim = arquivo;
    comRuim.insert(3, segA(det(QStringLiteral("1e5"))));
    le(returns::processar_retorno_cnab240, QStringLiteral("perdida.ret"), comRuim);
    EXPECT_TRUE(janela.b_processa.Enabled);
    EXPECT_EQ(linhas({"ID", "NUMERO_TITULO"}), (QStringList{"1|501", "3|504"}));
}

// The keys asked ahead are read as runs of the index: a run answers the keys asked of it and no
// other, a confirmed item is no answer, and a key that is no whole number is no key of the run.
// A title that is no whole number, and a modality left null, come as the database holds them.
TEST_F(ReturnReaders, KeysAskedAheadAreAnsweredByTheirRuns)
{
    PGconn* c = test::connect();
    test::exec(c, QStringLiteral(
        "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar) VALUES (507.5);"
        "INSERT INTO korvo_fin.item_pagamento_eletronico "
        "  (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
        "  (9001, 9901, 501, 901, NULL), (9002, 9901, 502, 902, NULL), (9003, 9901, 503, 903, 'O'), (9005, 9901, 505, 905, 'R'),"
        "  (9005.4, 9901, 504, 904, NULL), (9006, 9902, 506, 906, NULL), (9007, 9901, 507.5, NULL, NULL);"));
    returns::Localizador loc(QStringLiteral("/*teste*/"));
    // The item as the readers of texts receive it, from the whole numbers kept of it.
    auto item = [](returns::Localizador& l, qint64 k) { return l.pagamento(QString::number(k)); };
    loc.antecipaPagamentos(std::vector<qint64>{9005, 9001, 9003, 9005, 9100, 9006, 9007});
    // Answered ahead, whatever the items become; 9002 was read through but never asked.
    test::exec(c, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET retorno = 'O' "
                                 " WHERE sequencial_item_pagamento IN (9001, 9002)"));
    std::optional<returns::ItemRetorno> i = item(loc, 9001);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->numeroTitulo(), QStringLiteral("501"));
    EXPECT_EQ(i->modalidade.toLongLong(), 901);
    i = item(loc, 9005);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->numeroTitulo(), QStringLiteral("505"));
    EXPECT_EQ(i->modalidade.toLongLong(), 905);
    i = item(loc, 9007);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->numeroTitulo(), QStringLiteral("507.5"));
    EXPECT_TRUE(i->modalidade.isNull());
    for (const qint64 k : {9002, 9003, 9004, 9006, 9100})
        EXPECT_FALSE(item(loc, k)) << k;
    // A second block joins the first: keys asked before keep their answers, new ones are asked.
    test::exec(c, QStringLiteral("INSERT INTO korvo_fin.item_pagamento_eletronico "
                                 "  (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
                                 "  (9000, 9901, 502, 902, NULL), (9004, 9901, 504, 904, NULL)"));
    loc.antecipaPagamentos(std::vector<qint64>{9004, 9001, 9000, 9002});
    for (const auto& [k, titulo] : std::vector<std::pair<qint64, const char*>>{{9000, "502"}, {9001, "501"}, {9004, "504"}, {9005, "505"}}) {
        i = item(loc, k);
        ASSERT_TRUE(i) << k;
        EXPECT_EQ(i->numeroTitulo(), QLatin1String(titulo)) << k;
    }
    for (const qint64 k : {9002, 9003, 9006})
        EXPECT_FALSE(item(loc, k)) << k;
    // Asked one by one, a key of the payment never sent is no answer either.
    returns::Localizador um(QStringLiteral("/*teste*/"));
    EXPECT_FALSE(item(um, 9006));
    EXPECT_TRUE(item(um, 9000));
    test::exec(c, QStringLiteral("DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento BETWEEN 9000 AND 9007;"
                                 "DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 507.5"));
    PQfinish(c);
}

namespace {

// The CNAB 240 readers, each with its bank and the amount field of its segment A.
struct LeitorCnab {
    const char* nome;
    Leitor leitor;
    const char* banco;
    int valorInicio, valorTamanho;
};
const LeitorCnab kLeitoresCnab[] = {
    {"cnab240", returns::processar_retorno_cnab240, "001", 163, 15},
    {"brasil", returns::processar_retorno_brasil, "001", 163, 15},
    {"bradescocnab240", returns::processar_retorno_bradescocnab240, "237", 163, 15},
    {"real", returns::processar_retorno_real, "356", 120, 15},
    {"santander", returns::processar_retorno_santander, "033", 163, 15},
    {"itau", returns::processar_retorno_itau, "341", 163, 15},
    {"hsbc", returns::processar_retorno_hsbc, "399", 122, 11},
};

// A good answer of the reader's bank, its trailers counting it: items 101, 123 and 7 paid.
QStringList bomCnab(const LeitorCnab& l)
{
    const QString banco = QString::fromLatin1(l.banco);
    auto a = [&](const char* ref) {
        Detalhe d = det(QString::fromLatin1(ref));
        d.banco1a3 = banco;
        return segA(d);
    };
    return contados({cabecalhoArquivo(banco), cabecalhoLote(QStringLiteral("01"), QStringLiteral("20"), banco), a("101"),
                     segB(banco), a("123"), a("7"), trailerLote(banco), trailerArquivo(banco)});
}

QString em(QString registro, int pos, const QString& texto) { return registro.replace(pos - 1, texto.size(), texto); }

} // namespace

// A damaged answer of any CNAB 240 bank is refused whole, before a record is read.
TEST_F(ReturnReaders, ADamagedFileIsRefusedWhole)
{
    for (const LeitorCnab& l : kLeitoresCnab) {
        SCOPED_TRACE(l.nome);
        confereRecusas(l.leitor, janela, QStringLiteral("danificado_%1.ret").arg(QLatin1String(l.nome)), bomCnab(l), 2, 50);
    }
}

// Damage that keeps every record at its length is refused as well: what the trailers count, the
// frame of batches they close, the kinds of record, digits where the layout has them, an item
// answered twice, the header. Each case, given to every reader, names the line and the file.
TEST_F(ReturnReaders, DamageThatKeepsTheLengthIsRefusedWhole)
{
    struct Caso {
        const char* nome;
        std::function<QStringList(const QStringList&, const LeitorCnab&)> dano;
        std::function<QString(const LeitorCnab&)> mensagem;
    };
    auto fixo = [](const char* m) { return [m](const LeitorCnab&) { return QString::fromUtf8(m); }; };
    auto sem = [](QStringList r, int i) { r.removeAt(i); return r; };
    const Caso casos[] = {
        {"a detail dropped, the trailers as written", [&](const QStringList& r, const LeitorCnab&) { return sem(r, 4); },
         fixo("o registro final (trailer) do lote na linha 6 conta 6 registros (posições 18 a 23), e o lote tem 5")},
        {"a detail doubled, the trailers as written",
         [](QStringList r, const LeitorCnab&) { r.insert(3, r[2]); return r; },
         fixo("o registro final (trailer) do lote na linha 8 conta 6 registros (posições 18 a 23), e o lote tem 7")},
        {"an item answered twice, the trailers counting both",
         [](QStringList r, const LeitorCnab&) { r.insert(5, r[2]); return contados(r, true); },
         fixo("as linhas 3 e 6 respondem pelo mesmo item (o item de pagamento 101)")},
        {"two answers joined", [](const QStringList& r, const LeitorCnab&) { return r + r; },
         fixo("a linha 8 é um registro final (trailer) do arquivo, e há registros depois dela")},
        {"the file trailer's batches", [](QStringList r, const LeitorCnab&) { r[7] = em(r[7], 18, QStringLiteral("000002")); return r; },
         fixo("o registro final (trailer) do arquivo na linha 8 conta 2 lotes (posições 18 a 23), e o arquivo tem 1")},
        {"the file trailer's records", [](QStringList r, const LeitorCnab&) { r[7] = em(r[7], 24, QStringLiteral("000009")); return r; },
         fixo("o registro final (trailer) do arquivo na linha 8 conta 9 registros (posições 24 a 29), e o arquivo tem 8")},
        {"a count that is no number", [](QStringList r, const LeitorCnab&) { r[6] = em(r[6], 22, QStringLiteral("X")); return r; },
         fixo("na linha 7, posições 18 a 23, '0000X6' não é um valor inteiro válido")},
        {"a batch without its trailer", [&](const QStringList& r, const LeitorCnab&) { return contados(sem(r, 6), true); },
         fixo("o lote aberto na linha 2 não tem o seu registro final (trailer)")},
        {"a trailer without its batch", [&](const QStringList& r, const LeitorCnab&) { return contados(sem(r, 1), true); },
         fixo("a linha 6 fecha um lote que não foi aberto")},
        {"a record of no kind of the layout", [](QStringList r, const LeitorCnab&) { r[3] = em(r[3], 8, QStringLiteral("7")); return r; },
         fixo("a linha 4 tem '7' na posição 8, que não é um tipo de registro do leiaute")},
        {"a detail without its segment letter", [](QStringList r, const LeitorCnab&) { r[4] = em(r[4], 14, QStringLiteral(" ")); return r; },
         fixo("a linha 5 é um detalhe sem a letra do seu segmento na posição 14")},
        {"a letter in an amount",
         [](QStringList r, const LeitorCnab& l) { r[2] = em(r[2], l.valorInicio + 5, QStringLiteral("O")); return r; },
         [](const LeitorCnab& l) {
             return QStringLiteral("na linha 3, posições %1 a %2").arg(l.valorInicio).arg(l.valorInicio + l.valorTamanho - 1);
         }},
        {"a minus in a date", [](QStringList r, const LeitorCnab&) { r[2] = em(r[2], 96, QStringLiteral("-")); return r; },
         fixo("na linha 3, posições 94 a 101, '10-32024' não é uma data válida")},
        {"a NUL over a digit of a reference", [](QStringList r, const LeitorCnab&) { r[5] = em(r[5], 74, QString(QChar(0))); return r; },
         fixo("a linha 6 tem um caractere de controle (código 0) na posição 74, na chave do item (posições 74 a ")},
        {"a TAB in an amount", [](QStringList r, const LeitorCnab& l) { r[2] = em(r[2], l.valorInicio + 1, QStringLiteral("\t")); return r; },
         [](const LeitorCnab& l) {
             return QStringLiteral("na linha 3, posições %1 a %2, '0\t").arg(l.valorInicio).arg(l.valorInicio + l.valorTamanho - 1);
         }},
        {"no header", [&](const QStringList& r, const LeitorCnab&) { return contados(sem(r, 0), true); },
         fixo("o arquivo não começa pelo registro de cabeçalho (header): a linha 1 tem '1' na posição 8")},
        {"nothing", [](const QStringList&, const LeitorCnab&) { return QStringList(); }, fixo("O arquivo de retorno está vazio")},
    };
    int n = 0;
    for (const LeitorCnab& l : kLeitoresCnab) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(l.nome) + ": " + c.nome);
            const QString caminho = gravaArquivo(QStringLiteral("dano%1.ret").arg(++n), c.dano(bomCnab(l), l));
            const QString m = recusa(l.leitor, janela, caminho);
            EXPECT_TRUE(m.contains(c.mensagem(l))) << m.toStdString();
        }
    }
}

// Each bank's reader takes only its bank's answers; the generic reader any bank's.
TEST_F(ReturnReaders, AReaderTakesTheAnswersOfItsBank)
{
    const LeitorCnab& generico = kLeitoresCnab[0];
    for (const LeitorCnab& l : kLeitoresCnab) {
        SCOPED_TRACE(l.nome);
        for (const LeitorCnab& outro : kLeitoresCnab) {
            if (QLatin1String(outro.banco) == QLatin1String(l.banco))
                continue;
            const QString caminho = gravaArquivo(QStringLiteral("banco.ret"), bomCnab(outro));
            if (l.leitor == generico.leitor) {
                le(l.leitor, QStringLiteral("banco.ret"), bomCnab(outro));
                EXPECT_EQ(janela.Q_Retorno.RecordCount(), 3) << outro.nome;
                continue;
            }
            const QString m = recusa(l.leitor, janela, caminho);
            EXPECT_TRUE(m.contains(QStringLiteral("o seu cabeçalho traz o banco '%1' (posições 1 a 3 da linha 1), e este leitor lê os arquivos "
                                                  "do banco %2").arg(QLatin1String(outro.banco)).arg(QLatin1String(l.banco))))
                << m.toStdString();
        }
    }
    // Santander's answers come under either of its codes.
    LeitorCnab banespa = kLeitoresCnab[4];
    banespa.banco = "353";
    le(returns::processar_retorno_santander, QStringLiteral("banespa.ret"), bomCnab(banespa));
    EXPECT_EQ(janela.Q_Retorno.RecordCount(), 3);
    // A header without a bank's code is no bank's answer.
    QStringList semBanco = bomCnab(generico);
    semBanco[0] = em(semBanco[0], 1, QStringLiteral("   "));
    EXPECT_TRUE(recusa(generico.leitor, janela, gravaArquivo(QStringLiteral("sem_banco.ret"), semBanco))
                    .contains(QStringLiteral("o cabeçalho não traz um código de banco (posições 1 a 3 da linha 1: '   ')")));
}

// What a bank's software really sends, cut of its trailing blanks, with blanks past a record's
// end, CR CR LF, blank lines and a DOS end-of-file byte after the trailer: read whole, as the tidy
// file.
TEST_F(ReturnReaders, AnUntidyAnswerIsReadWhole)
{
    const QStringList colunas = {"ID", "SITUACAO", "CAMPO_TOTAL", "NUMERO_PAGAMENTO", "NUMERO_TITULO", "VALOR_PAGAMENTO",
                                 "DATA_PAGAMENTO", "IR1", "CODIGO_BANCO"};
    for (const LeitorCnab& l : kLeitoresCnab) {
        SCOPED_TRACE(l.nome);
        le(l.leitor, QStringLiteral("arrumado.ret"), bomCnab(l));
        const QStringList arrumado = linhas(colunas);
        ASSERT_EQ(arrumado.size(), 3);
        janela.Edit2.Text = gravaBytes(QStringLiteral("desarrumado.ret"), desarrumado(bomCnab(l)));
        TF_Processar_Retorno* p = &janela;
        l.leitor(p);
        EXPECT_EQ(linhas(colunas), arrumado);
        EXPECT_TRUE(janela.b_processa.Enabled);
    }
}
