// The CNAB 240 round trip: each writer's file of its demo payment, answered by the bank, read back
// by the matching reader to one row per item, with the item's reference, its amounts and the
// bank's verdict.
#include "own_fixture.h"
#include "remittance/bancobrasil.h"
#include "remittance/bradesco240.h"
#include "remittance/cnab240.h"
#include "remittance/hsbc.h"
#include "remittance/itau.h"
#include "remittance/real.h"
#include "remittance/santander.h"
#include "returns/cnab240_returns.h"

#include <vector>

using namespace korvo;
using namespace korvo::test::ret;

namespace {

// The bank's answer to a remittance: the same records, kinds and segments, the header marked as a
// return, every detail given its occurrence codes at 231-240, and a credit (segment A) the day the
// bank paid and its real amount (155-162, 163-177): the amount the remittance asked for (120-134),
// paid the day after the one asked for (94-101); a scheduling accepted keeps the day asked for.
struct Resposta {
    QString aceito = QStringLiteral("00");   // the code of an accepted record
    QString recusa = QStringLiteral("AP");   // the code of the refused one
    int loteRecusado = 0;                    // the refused record by batch (4-7) and batch sequence (9-13)
    int sequenciaRecusada = 0;
    int loteAgendado = 0;                    // the record answered "BD", a scheduling accepted; 0: none
    int sequenciaAgendada = 0;
    QChar tipoArquivo;                       // the kind digit some banks answer at 181; null: none
    QString lotes;                           // only the batches of these segments ("N"), or all but them ("-N")
};

// Dates as the CNAB 240 records write them.
QString ddmmaaaa(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }

QStringList responde(const QStringList& remessa, const Resposta& r)
{
    auto detalhe = [](const QString& l) { return l.mid(7, 1) == QLatin1String("3"); };
    auto respondido = [&](QChar segmento) {
        if (r.lotes.isEmpty())
            return true;
        return r.lotes.startsWith(QLatin1Char('-')) ? !r.lotes.contains(segmento) : r.lotes.contains(segmento);
    };
    QStringList resposta;
    for (int i = 0; i < remessa.size(); ++i) {
        Linha l(remessa[i]);
        const QString tipo = l.de(8, 1);
        if (i == 0) {
            l.em(143, QStringLiteral("2"));
            if (!r.tipoArquivo.isNull())
                l.em(181, QString(r.tipoArquivo));
        } else if (tipo == QLatin1String("1")) {
            // A batch is answered or left out as a whole, by the segment of its first detail.
            int fim = i + 1;
            while (fim < remessa.size() && Linha(remessa[fim]).de(8, 1) != QLatin1String("5"))
                ++fim;
            if (fim > i + 1 && detalhe(remessa[i + 1]) && !respondido(remessa[i + 1].at(13))) {
                i = fim;
                continue;
            }
        } else if (detalhe(l) && QStringLiteral("AIJON").contains(l.de(14, 1))) {
            const int lote = l.de(4, 4).toInt(), sequencia = l.de(9, 5).toInt();
            const bool recusado = lote == r.loteRecusado && sequencia == r.sequenciaRecusada;
            const bool agendado = lote == r.loteAgendado && sequencia == r.sequenciaAgendada;
            l.alf(231, 10, recusado ? r.recusa : agendado ? QStringLiteral("BD") : r.aceito);
            if (l.de(14, 1) == QLatin1String("A")) {
                const QDate pedido = QDate::fromString(l.de(94, 8), QStringLiteral("ddMMyyyy"));
                l.em(155, agendado ? l.de(94, 8) : ddmmaaaa(pedido.addDays(1))).em(163, l.de(120, 15));
            }
        }
        resposta << l;
    }
    // The bank counts what it answers: a batch left out is not in its trailers' counts.
    return contados(resposta, true);
}

// One layout: its writer and demo payment, the answer, its reader, and what the reader must give.
struct Leiaute {
    const char* nome;
    Escritor escritor;
    double pagamento;
    const char* exportacao;
    Leitor leitor;
    Resposta resposta;
    int flag;                         // ConfirmacaoAgendamento at the end
    const char* legenda;              // Label8
    // The rows in the file's order, "title|VALOR_DOCUMENTO|VALOR_PAGAMENTO", a transfer "TRANSF|...";
    // "!" marks the refused item, "~" the scheduled one, "A:" a credit (paid the day after).
    std::vector<const char*> itens;
};

void PrintTo(const Leiaute& l, std::ostream* os) { *os << l.nome; }

Resposta resposta(const char* aceito, int lote, int sequencia, int loteAgendado = 0, int sequenciaAgendada = 0,
                  QChar tipo = {}, const char* lotes = "")
{
    Resposta r;
    r.aceito = QString::fromLatin1(aceito);
    r.loteRecusado = lote;
    r.sequenciaRecusada = sequencia;
    r.loteAgendado = loteAgendado;
    r.sequenciaAgendada = sequenciaAgendada;
    r.tipoArquivo = tipo;
    r.lotes = QString::fromLatin1(lotes);
    return r;
}

const char* const kPagamentos = "Confirmação de Pagamentos";
const char* const kConsistencia = "Consistência de Arquivo";

const std::vector<Leiaute>& leiautes()
{
    using namespace remittance;
    using namespace returns;
    static const std::vector<Leiaute> t = {
        // A transfer among the credits: its reference "T1" names transfer item 1, not payment item 1.
        {"cnab240", gera_pagamento_eletronico_cnab240, 11, "ex_gera_pagamento_eletronico_cnab240", processar_retorno_cnab240,
         resposta("00", 2, 1, 3, 1), 0, kPagamentos,
         {"A:1101-1/1|1520,4|1520,4", "!A:RPA-1102|850|850", "A:TRANSF|5000|5000", "~DP-1109|475,3|475,3",
          "DP-1103|2310,75|2310,75", "CONTA-1104|389,12|389,12", "FGTS-1111|642,18|642,18", "DARF-1105|1234,56|1234,56",
          "GPS-1106|987,65|987,65", "DAS-1110|1500|1500"}},
        // A PIX item is one answer, whatever records it took: its A, B, J of zero barcode and J-52.
        {"bradescocnab240", gera_pagamento_eletronico_bradescocnab240, 10, "ex_gera_pagamento_eletronico_bradescocnab240",
         processar_retorno_bradescocnab240, resposta("00", 3, 1, 4, 1), 0, kPagamentos,
         {"A:1001-1/1|1520,4|1520,4", "A:RPA-1002|850|850", "!DP-1003|2310,75|2310,75", "~A:PIX-1007|310|310",
          "A:PIX-1008|145,9|145,9", "CONTA-1004|389,12|389,12", "FGTS-1023|731,4|731,4", "DARJ-1021|432,1|432,1",
          "GARE-1022|1876,54|1876,54"}},
        {"brasil", gera_pagamento_eletronico_brasil, 3, "ex_gera_pagamento_eletronico_brasil", processar_retorno_brasil,
         resposta("00", 4, 1, 1, 3), 0, kPagamentos,
         {"A:NF-301|1520,4|1520,4", "~A:TRANSF|2500|2500", "A:RPA-302|850|850", "A:RPA-324|6200|6200", "CONTA-304|389,12|389,12",
          "FGTS-323|731,4|731,4", "!DARF-305|1234,56|1234,56", "GPS-306|987,65|987,65", "DARJ-321|432,1|432,1",
          "GARE-322|1876,54|1876,54", "DP-303|2310,75|2310,75"}},
        // A consistency file: the scheduled items accepted with "BD".
        {"hsbc", gera_pagamento_eletronico_hsbc, 5, "ex_gera_pagamento_eletronico_hsbc", processar_retorno_hsbc,
         resposta("BD", 5, 1, 0, 0, QLatin1Char('1')), 1, kConsistencia,
         {"A:NF-501|1520,4|1520,4", "A:RPA-502|850|850", "A:CHQ-1503|200|200", "DP-1502|300|300", "!DP-503|2310,75|2310,75",
          "A:TRIB-1501|456,78|456,78"}},
        {"real", gera_pagamento_eletronico_real, 7, "ex_gera_pagamento_eletronico_real", processar_retorno_real,
         resposta("00", 1, 1, 2, 1), 0, kPagamentos,
         {"!A:NF-701|1520,4|1520,4", "~A:RPA-702|850|850", "DP-703|2310,75|2310,75", "CONTA-704|389,12|389,12",
          "FGTS-1514|642,18|642,18", "DARF-705|1234,56|1234,56", "GPS-706|987,65|987,65", "DAS-1511|1500|1500",
          "GARE-1512|720|720", "DPVAT-1513|105,65|105,65"}},
        {"santander", gera_pagamento_eletronico_santander, 9, "ex_gera_pagamento_eletronico_santander",
         processar_retorno_santander, resposta("00", 5, 1, 1, 1), 0, kPagamentos,
         {"~A:NF-901|1520,4|1520,4", "A:RPA-902|850|850", "DP-1522|410|410", "DP-903|2310,75|2310,75", "!OCT-1521|2000|2000",
          "CONTA-904|389,12|389,12", "DARF-905|1234,56|1234,56", "GPS-906|987,65|987,65", "DAS-1525|1500|1500",
          "GARE-1524|720|720", "DPVAT-1523|105,65|105,65"}},
        // The payment's credits, boletos and bill; its tax batches follow.
        {"itau", gera_pagamento_eletronico_itau, 1601, "ex_gera_pagamento_eletronico_itau", processar_retorno_itau,
         resposta("00", 4, 4, 5, 1, {}, "-N"), 0, kPagamentos,
         // A boleto's face amount is its gross amount less its surcharges plus its reductions, and
         // what is paid is its gross amount; a PIX QR code is one answer in its A.
         {"A:NF 1601/01|1520,4|1520,4", "A:TRANSF|5000|5000", "CONTA 1601/08|389,12|389,12", "DP 1601/07|1050|1000",
          "DP 1601/05|2310,75|2364,67", "!DP 1601/06|980|980", "~A:NF 1601/02|850|850", "A:RPA 1601/03|310|310",
          "A:NF 1601/04|145,9|145,9"}},
        {"itau_tributos", gera_pagamento_eletronico_itau, 1601, "ex_gera_pagamento_eletronico_itau", processar_retorno_itau,
         resposta("00", 9, 1, 10, 1, {}, "N"), 0, kPagamentos,
         {"DARF 1601/09|1234,56|1264,25", "!GPS 1601/10|987,65|1009,05", "~DAS 1601/11|562,5|562,5", "GARE 1601/12|757,3|773,71",
          "IPVA 1601/13|1830,4|1738,88", "DPVAT 1601/14|105,65|105,65"}},
    };
    return t;
}

class RoundTrip240 : public LeitorProprio, public ::testing::WithParamInterface<Leiaute> {
protected:
    // Every demo payment in one database, payment and transfer items numbered from 1 alike.
    static void SetUpTestSuite()
    {
        info() = test::freshDatabase();
        PGconn* c = test::connect(info());
        test::loadDemo(c, {QStringLiteral("remessa.sql"), QStringLiteral("z15_hsbc_real_santander.sql"), QStringLiteral("z16_itau_citibank.sql")});
        PQfinish(c);
        test::bindSharedDatabase(info());
    }

    // The payment item of title numero in the payment, as "item|title"; "TRANSF": the payment's
    // transfer item, as "item|item".
    static QString chaves(PGconn* c, double pagamento, const QString& numero)
    {
        const QByteArray p = QByteArray::number(pagamento, 'f', 0), n = numero.toUtf8();
        const char* valores[] = {p.constData(), n.constData()};
        PGresult* r = numero == QLatin1String("TRANSF")
            ? PQexecParams(c,
                           "SELECT id_item_pagamento_transf || '|' || id_item_pagamento_transf"
                           "  FROM korvo_fin.item_pagamento_transferencia WHERE sequencial_pagamento = $1",
                           1, nullptr, valores, nullptr, nullptr, 0)
            : PQexecParams(c,
                           "SELECT i.sequencial_item_pagamento || '|' || i.sequencial_titulo_pagar"
                           "  FROM korvo_fin.item_pagamento_eletronico i JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
                           " WHERE i.sequencial_pagamento = $1 AND t.numero_titulo = $2",
                           2, nullptr, valores, nullptr, nullptr, 0);
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        EXPECT_FALSE(v.isEmpty()) << "no single item of " << numero.toStdString();
        return v;
    }
};

} // namespace

TEST_P(RoundTrip240, DemoFileAnsweredReadsBackItemByItem)
{
    const Leiaute& t = GetParam();

    const QStringList remessa = escreve(t.escritor, t.pagamento, QString::fromLatin1(t.exportacao));
    ASSERT_FALSE(remessa.isEmpty());
    ASSERT_EQ(Linha(remessa.first()).de(143, 1), QStringLiteral("1"));

    janela.Label8.Caption = QStringLiteral("legenda anterior");
    janela.b_processa.Enabled = false;
    le(t.leitor, QStringLiteral("rt_%1.ret").arg(QLatin1String(t.nome)), responde(remessa, t.resposta));

    const QDate pedido = QDate::currentDate().addDays(1);
    PGconn* c = test::connect(info());
    QStringList esperadas;
    for (const char* item : t.itens) {
        QString s = QString::fromUtf8(item);
        const bool agendado = s.startsWith(QLatin1Char('~'));
        if (agendado)
            s.remove(0, 1);
        const bool recusado = s.startsWith(QLatin1Char('!'));
        if (recusado)
            s.remove(0, 1);
        const bool credito = s.startsWith(QLatin1String("A:"));
        if (credito)
            s.remove(0, 2);
        const QStringList v = s.split(QLatin1Char('|'));
        const QString agendamento =
            agendado || (!recusado && t.resposta.aceito == QLatin1String("BD")) ? QStringLiteral("1") : QStringLiteral("0");
        const QString pago = recusado ? QString() : dia(credito && !agendado ? pedido.addDays(1) : pedido);
        esperadas << QStringList{recusado ? QStringLiteral("REJEITADO") : QStringLiteral("OK"),
                                 v[0] == QLatin1String("TRANSF") ? QStringLiteral("T") : QStringLiteral("D"),
                                 chaves(c, t.pagamento, v[0]), v[1], v[2], pago, agendamento}
                         .join(QLatin1Char('|'));
    }
    PQfinish(c);
    EXPECT_EQ(linhas({"SITUACAO", "TIPO", "NUMERO_PAGAMENTO", "NUMERO_TITULO", "VALOR_DOCUMENTO", "VALOR_PAGAMENTO",
                      "DATA_PAGAMENTO", "AGENDAMENTO"}),
              esperadas);
    EXPECT_EQ(janela.ConfirmacaoAgendamento, t.flag);
    EXPECT_EQ(janela.Label8.Caption, QString::fromUtf8(t.legenda));
    EXPECT_TRUE(janela.b_processa.Enabled);
    EXPECT_TRUE(dlg.shown.empty());
}

// The remittance itself, offered by mistake: refused, naming the file, with nothing to process.
TEST_P(RoundTrip240, RemittanceOfferedAsReturnIsRefused)
{
    const Leiaute& t = GetParam();
    const QStringList remessa = escreve(t.escritor, t.pagamento, QString::fromLatin1(t.exportacao));
    ASSERT_FALSE(remessa.isEmpty());

    janela.b_processa.Enabled = true;
    EXPECT_THROW(le(t.leitor, QStringLiteral("rt_%1.rem").arg(QLatin1String(t.nome)), remessa), Abort);
    EXPECT_EQ(dlg.texts(), avisoRemessa(janela));
    EXPECT_TRUE(janela.Q_Retorno.IsEmpty());
    EXPECT_FALSE(janela.b_processa.Enabled);
}

INSTANTIATE_TEST_SUITE_P(Leiautes, RoundTrip240, ::testing::ValuesIn(leiautes()),
                         [](const ::testing::TestParamInfo<Leiaute>& i) { return std::string(i.param.nome); });
