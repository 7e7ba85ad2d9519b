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

// Items the files answer: 101, 123 and 7 open, 102 rejected before (matched again), 103 already
// confirmed ("O"); transfers 201 open and 202 confirmed.
class ReturnReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::bindSharedDatabase();
        PGconn* c = test::connect();
        test::exec(c, QStringLiteral(
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) "
            "  SELECT n, 'T' || n FROM generate_series(501, 505) n;"
            "INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar) "
            "  SELECT n + 400, n FROM generate_series(501, 505) n;"
            "INSERT INTO korvo_fin.item_pagamento_eletronico "
            "  (sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
            "  (101, 501, 901, NULL), (102, 502, 902, 'R'), (103, 503, 903, 'O'), (123, 504, 904, NULL), "
            "  (7, 505, 905, NULL);"
            "INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, retorno) VALUES "
            "  (201, NULL), (202, 'O');"));
        PQfinish(c);
    }

    // The window as the host leaves it before the call.
    TF_Processar_Retorno janela;
    ScriptedDialogs dlg;
    ScopedDialogs escopo{&dlg};

    void le(Leitor leitor, const QString& nome, const QStringList& registros)
    {
        janela.Edit2.Text = gravaArquivo(nome, registros);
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
    Detalhe o = det(QStringLiteral("101"));
    Detalhe nRej = det(QStringLiteral("0123"), QStringLiteral("AB"));
    Detalhe aSemData = det(QStringLiteral("101"), QStringLiteral("BD"));
    aSemData.pagamento = QStringLiteral("00000000");
    aSemData.vencimento = QStringLiteral("00000000");
    Detalhe aBranco = det(QStringLiteral("101"));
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
        "5|OK|FAVORECIDO DE TESTE|356|1234||1234567||356/1234-/1234567-|101|123,45|123,45|0|11|10/03/2024|11/03/2024|00|||501|D|1|901||0",
        "6|REJEITADO|FAVORECIDO DE TESTE|1|||||1/-/-|0123|123,45|123,45|0|11|11/03/2024||AB|||504|D|1|904||0",
        "8||FAVORECIDO DE TESTE|341|01234|5|12345|6|341/01234-5/12345-6|101|123,45|123,45|0|11|||BD|||501|D|1|901||",
        "10||FAVORECIDO DE TESTE|341|01234|5|12345|6|341/01234-5/12345-6|101|123,45|123,45|0|11|||00|||501|D|1|901||",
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
             return QStringList{cabecalhoArquivo(), cabecalhoLote(QStringLiteral("31")),
                                segJ(det(QStringLiteral("101")), QStringLiteral("52") + QString(42, QLatin1Char('1'))),
                                segA(det(QStringLiteral("000123"))), segA(det(QStringLiteral("ABC"))),
                                segA(det(QStringLiteral("NF 0101"), QStringLiteral("BD"))), trailerLote(), trailerArquivo()};
         },
         {X, 1, false},
         {"1|OK|123|504|123,45|123,45|11/03/2024|0|00|", "3|OK|101|501|123,45|123,45|11/03/2024|1|BD|"},
         {P, 0, true}},
        {"real: the amount asked for and the day paid; a J-52 is read as a J; scheduling without the flag",
         returns::processar_retorno_real,
         [=] {
             return QStringList{cabecalhoArquivo(), cabecalhoLote(QStringLiteral("01")),
                                segA(pedidoDiferente(QStringLiteral("101"), QStringLiteral("BD"))),
                                segJ(det(QStringLiteral("123"))), segJ52(),
                                segA(det(QStringLiteral("12A"))), segA(det(QStringLiteral("0101"), QStringLiteral("XX"))),
                                trailerLote(), trailerArquivo()};
         },
         {A, 1, false},
         {"1|OK|101|501|200|200|11/03/2024||BD|", "2|OK|123|504|123,45|123,45|11/03/2024||00|",
          "5|REJEITADO|0101|501|123,45|123,45|||XX|"},
         {P, 0, true}},
        // A scheduling is no payment: refused, its day empty, the caption the host's.
        {"santander: scheduling alone",
         returns::processar_retorno_santander,
         [=] {
             Detalhe i = com(det(QStringLiteral("NR 123"), QStringLiteral("BD")), s033);
             return QStringList{cabecalhoArquivo(s033), lote(s033),
                                segA(com(pedidoDiferente(QStringLiteral("101"), QStringLiteral("BD")), s033)),
                                segI_Santander(i), trailerLote(s033), trailerArquivo(s033)};
         },
         {X, 0, true},
         {"1|REJEITADO|101|501|200|150|||BD|", "2|REJEITADO|123|504|123,45|123,45|||BD|"},
         {X, 1, false}},
        {"santander: a payment alone",
         returns::processar_retorno_santander,
         [=] {
             return QStringList{cabecalhoArquivo(s033), lote(s033),
                                segA(com(pedidoDiferente(QStringLiteral("101"), QStringLiteral("00")), s033)),
                                trailerLote(s033), trailerArquivo(s033)};
         },
         {A, 1, false},
         {"1|OK|101|501|200|150|11/03/2024||00|"},
         {P, 0, true}},
        {"santander: scheduling, payment, scheduling: only the payment is paid",
         returns::processar_retorno_santander,
         [=] {
             return QStringList{cabecalhoArquivo(s033), lote(s033),
                                segA(com(det(QStringLiteral("101"), QStringLiteral("BD")), s033)),
                                segJ(com(det(QStringLiteral("123"), QStringLiteral("AB00")), s033)),
                                segA(com(det(QStringLiteral("7"), QStringLiteral("BD")), s033)),
                                trailerLote(s033), trailerArquivo(s033)};
         },
         {X, 1, false},
         {"1|REJEITADO|101|501|123,45|123,45|||BD|", "2|OK|123|504|123,45|123,45|11/03/2024||AB|00",
          "3|REJEITADO|7|505|123,45|123,45|||BD|"},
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
         {"1|REJEITADO|101|501|123,45|123,45|||BD|", "2|REJEITADO|123|504|123,45|123,45|||ZZ|"},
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
         {"1|OK|101|501|123,45|123,45|11/03/2024||AB|BD", "2|OK|7|505|300|250|05/04/2024||BD|",
          "3|OK|123|504|123,45|123,45|11/03/2024||BD|"},
         {A, 1, false}},
        {"itau: a refusal in a scheduling file enables the button",
         returns::processar_retorno_itau,
         [=] {
             return QStringList{cabecalhoArquivo(s341), lote(s341),
                                segA(com(det(QStringLiteral("101"), QStringLiteral("BD")), s341)),
                                segA(com(det(QStringLiteral("123"), QStringLiteral("AB")), s341)),
                                trailerLote(s341), trailerArquivo(s341)};
         },
         {P, 0, false},
         {"1|OK|101|501|123,45|123,45|11/03/2024||BD|", "2|REJEITADO|123|504|123,45|123,45|||AB|"},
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
         {"1|OK|101|501|123,45|123,45|11/03/2024||00|", "2|OK|123|504|123,45|123,45|11/03/2024||BD|",
          "4|OK|7|505|123,45|123,45|11/03/2024||BD|"},
         {A, 0, true}},
        {"itau: a segment O's amount is at 122-136, whatever 107-121 hold",
         returns::processar_retorno_itau,
         [=] {
             Detalhe o = com(det(QStringLiteral("101")), s341);
             o.pago = 25000;
             return QStringList{cabecalhoArquivo(s341), lote(s341),
                                segO_Itau(o, QString(44, QLatin1Char('8')), QString(15, QLatin1Char('0'))),
                                segO_Itau(o, QString(44, QLatin1Char('8')), QString(15, QLatin1Char(' '))),
                                segO_Itau(o, QString(44, QLatin1Char('8'))),
                                segA(com(det(QStringLiteral("123")), s341)),
                                trailerLote(s341), trailerArquivo(s341)};
         },
         {P, 0, false},
         {"1|OK|101|501|250|250|11/03/2024||00|", "2|OK|101|501|250|250|11/03/2024||00|",
          "3|OK|101|501|250|250|11/03/2024||00|", "4|OK|123|504|123,45|123,45|11/03/2024||00|"},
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
         {"1|OK|101|501|123,45|123,45|10/03/2024||BD|", "2|OK|123|504|123,45|123,45|11/03/2024||BD|"},
         {C, 1, false}},
        {"hsbc: a consistency file with a refusal",
         returns::processar_retorno_hsbc,
         [=] {
             return QStringList{cabecalhoArquivo(s399, '2', '1'), lote(s399),
                                segA(com(det(QStringLiteral("101"), QStringLiteral("00")), s399)),
                                trailerLote(s399), trailerArquivo(s399)};
         },
         {P, 0, false},
         {"1|REJEITADO|101|501|123,45|123,45|||00|"},
         {C, 1, true}},
        {"hsbc: a payment file; the amount is units and cents",
         returns::processar_retorno_hsbc,
         [=] {
             Detalhe grande = com(det(QStringLiteral("101")), s399);
             grande.pago = grande.pedido = 991234567890101LL;   // its "99" lies outside the units field
             return QStringList{cabecalhoArquivo(s399, '2', '0'), lote(s399), segA(grande),
                                segJ(com(det(QStringLiteral("123"), QStringLiteral("BD")), s399)),
                                trailerLote(s399), trailerArquivo(s399)};
         },
         {C, 1, false},
         {"1|OK|101|501|12345678901,01|12345678901,01|11/03/2024||00|", "2|REJEITADO|123|504|123,45|123,45|||BD|"},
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
    jTransf.replace(73, 16, QStringLiteral("0000000000000201"));   // a transfer J names its item at 74-89
    Detalhe p = det(QStringLiteral("101"));
    p.banco1a3 = b;
    le(returns::processar_retorno_hsbc, QStringLiteral("hsbc_transf.ret"),
       {cabecalhoArquivo(b), cabecalhoLote(QStringLiteral("03"), QStringLiteral("50"), b), segA(t), segA(confirmado),
        jTransf, trailerLote(b), cabecalhoLote(QStringLiteral("01"), QStringLiteral("20"), b), segA(p),
        trailerLote(b), trailerArquivo(b)});
    EXPECT_EQ(linhas({"ID", "TIPO", "TIPO_DOCUMENTO", "FORMA_PAGAMENTO", "NUMERO_TITULO", "ID_TITULO_PAGAR_MODALIDADE",
                      "NUMERO_PAGAMENTO", "CAMPO_TOTAL", "IR1", "IR2", "CODIGO_BANCO"}),
              QStringList({"1|T|50|3|201||201|341/01234-/12345-6|00||399",
                           "3|T|50|3|201||0000000000000201|341/FAVORECIDO D00000000000002|00||399",
                           "4|D|20|1|501|901|101|341/01234-/12345-6|00||399"}));
}

TEST_F(ReturnReaders, LoopBoundAndRereading)
{
    // Header and trailer only: nothing is read.
    le(returns::processar_retorno_cnab240, QStringLiteral("dois.ret"), {cabecalhoArquivo(), trailerArquivo()});
    EXPECT_TRUE(janela.Q_Retorno.IsEmpty());

    // The same reference twice gives two rows; reading again replaces them.
    const QStringList duas = {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), segA(det(QStringLiteral("101"))),
                              segA(det(QStringLiteral("101"))), trailerLote(), trailerArquivo()};
    le(returns::processar_retorno_cnab240, QStringLiteral("duas.ret"), duas);
    le(returns::processar_retorno_cnab240, QStringLiteral("duas.ret"), duas);
    EXPECT_EQ(linhas({"ID", "NUMERO_TITULO"}), QStringList({"1|501", "2|501"}));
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

    // Details without header or batch records: the bound of line count less 2 stops the third one.
    le(returns::processar_retorno_cnab240, QStringLiteral("sem_lote.ret"),
       {segA(det(QStringLiteral("101"))), segA(det(QStringLiteral("123"))), segA(det(QStringLiteral("7"))),
        trailerArquivo()});
    EXPECT_EQ(linhas({"ID", "NUMERO_TITULO", "FORMA_PAGAMENTO"}), QStringList({"1|501|", "2|504|"}));

    // An empty file: no rows, a payment file ready to process.
    janela.b_processa.Enabled = false;
    le(returns::processar_retorno_cnab240, QStringLiteral("vazio.ret"), {});
    EXPECT_TRUE(janela.Q_Retorno.IsEmpty());
    EXPECT_TRUE(janela.b_processa.Enabled);
    EXPECT_EQ(janela.Label8.Caption, QStringLiteral("Confirmação de Pagamentos"));
}

TEST_F(ReturnReaders, AnErrorLeavesNothingToProcess)
{
    struct Case {
        const char* nome;
        Leitor leitor;
        QStringList registros;     // empty with semArquivo
        bool semArquivo;
        QStringList esperado;      // rows left: ID|NUMERO_TITULO
    };
    Detalhe quebrado = det(QStringLiteral("123"));
    QString valorQuebrado = segA(quebrado);
    valorQuebrado.replace(170, 1, QStringLiteral("X"));               // inside the amount 163-177
    Detalhe semData = det(QStringLiteral("123"));
    semData.vencimento = QStringLiteral("        ");   // the dates this reader classifies by: the
    semData.pagamento = QStringLiteral("        ");    // scheduled one when the effective one is blank
    Detalhe contaLetra = det(QStringLiteral("123"));
    contaLetra.conta = QStringLiteral("00000001234X");
    const QString ok = segA(det(QStringLiteral("101")));
    const Case cases[] = {
        {"missing file", returns::processar_retorno_cnab240, {}, true, {}},
        {"an amount that is no number", returns::processar_retorno_cnab240,
         {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), ok, valorQuebrado, ok, trailerLote(), trailerArquivo()},
         false, {"1|501"}},
        {"an account that is no number", returns::processar_retorno_bradescocnab240,
         {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), ok, segA(contaLetra), trailerLote(), trailerArquivo()},
         false, {"1|501"}},
        {"a blank payment date on an OK row", returns::processar_retorno_real,
         {cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), ok, segA(semData), trailerLote(), trailerArquivo()},
         false, {"1|501"}},
        {"an empty file where the header's digit is needed", returns::processar_retorno_hsbc, {}, false, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        janela.b_processa.Enabled = true;
        TF_Processar_Retorno* p = &janela;
        if (c.semArquivo) {
            janela.Edit2.Text = gravaArquivo(QStringLiteral("some.ret"), {}) + QStringLiteral(".nao-existe");
            EXPECT_THROW(c.leitor(p), Error);
        } else {
            EXPECT_THROW(le(c.leitor, QStringLiteral("erro%1.ret").arg(++n), c.registros), ConvertError);
        }
        EXPECT_FALSE(janela.b_processa.Enabled);
        EXPECT_FALSE(janela.Q_Retorno.Inserindo());
        EXPECT_EQ(linhas({"ID", "NUMERO_TITULO"}), c.esperado);
    }
}

// A connection that dies under the reading is no file of unmatched records: the reading ends with
// the server's or the library's own words, nothing is left to process. A record that fails on its
// own data still stays unmatched.
TEST_F(ReturnReaders, ALostConnectionEndsTheReadingAndLeavesNothingToProcess)
{
    const QStringList arquivo{cabecalhoArquivo(), cabecalhoLote(QStringLiteral("03")), segA(det(QStringLiteral("101"))),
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
TEST_F(ReturnReaders, KeysAskedAheadAreAnsweredByTheirRuns)
{
    PGconn* c = test::connect();
    test::exec(c, QStringLiteral(
        "INSERT INTO korvo_fin.item_pagamento_eletronico "
        "  (sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
        "  (9001, 501, 901, NULL), (9002, 502, 902, NULL), (9003, 503, 903, 'O'), (9005, 505, 905, 'R'),"
        "  (9005.4, 504, 904, NULL);"));
    returns::Localizador loc(QStringLiteral("/*teste*/"));
    loc.antecipaPagamentos(std::vector<qint64>{9005, 9001, 9003, 9005, 9100, 9006});
    // Answered ahead, whatever the items become; 9002 was read through but never asked.
    test::exec(c, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET retorno = 'O' "
                                 " WHERE sequencial_item_pagamento IN (9001, 9002)"));
    const returns::ItemRetorno* i = loc.pagamento(qint64(9001));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->numeroTitulo(), QStringLiteral("501"));
    EXPECT_EQ(i->modalidade.toLongLong(), 901);
    i = loc.pagamento(qint64(9005));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->numeroTitulo(), QStringLiteral("505"));
    EXPECT_EQ(i->modalidade.toLongLong(), 905);
    for (const qint64 k : {9002, 9003, 9004, 9006, 9100})
        EXPECT_EQ(loc.pagamento(k), nullptr) << k;
    // A second block joins the first: keys asked before keep their answers, new ones are asked.
    test::exec(c, QStringLiteral("INSERT INTO korvo_fin.item_pagamento_eletronico "
                                 "  (sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
                                 "  (9000, 502, 902, NULL), (9004, 504, 904, NULL)"));
    loc.antecipaPagamentos(std::vector<qint64>{9004, 9001, 9000, 9002});
    for (const auto& [k, titulo] : std::vector<std::pair<qint64, const char*>>{{9000, "502"}, {9001, "501"}, {9004, "504"}, {9005, "505"}}) {
        i = loc.pagamento(k);
        ASSERT_NE(i, nullptr) << k;
        EXPECT_EQ(i->numeroTitulo(), QLatin1String(titulo)) << k;
    }
    for (const qint64 k : {9002, 9003, 9006})
        EXPECT_EQ(loc.pagamento(k), nullptr) << k;
    test::exec(c, QStringLiteral("DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento BETWEEN 9000 AND 9005"));
    PQfinish(c);
}

// A damaged answer of any CNAB 240 bank is refused whole, before a record is read.
TEST_F(ReturnReaders, ADamagedFileIsRefusedWhole)
{
    const struct {
        const char* nome;
        Leitor leitor;
        const char* banco;
    } leitores[] = {
        {"cnab240", returns::processar_retorno_cnab240, "001"},
        {"brasil", returns::processar_retorno_brasil, "001"},
        {"bradescocnab240", returns::processar_retorno_bradescocnab240, "237"},
        {"real", returns::processar_retorno_real, "356"},
        {"santander", returns::processar_retorno_santander, "033"},
        {"itau", returns::processar_retorno_itau, "341"},
        {"hsbc", returns::processar_retorno_hsbc, "399"},
    };
    for (const auto& l : leitores) {
        SCOPED_TRACE(l.nome);
        const QString banco = QString::fromLatin1(l.banco);
        Detalhe d = det(QStringLiteral("101"));
        d.banco1a3 = banco;
        Detalhe outro = det(QStringLiteral("123"));
        outro.banco1a3 = banco;
        const QStringList bom{cabecalhoArquivo(banco), cabecalhoLote(QStringLiteral("01"), QStringLiteral("20"), banco),
                              segA(d), segA(outro), trailerLote(banco), trailerArquivo(banco)};
        confereRecusas(l.leitor, janela, QStringLiteral("danificado_%1.ret").arg(QLatin1String(l.nome)), bom, 3, 50);
    }
}
