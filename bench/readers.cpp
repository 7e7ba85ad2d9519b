// Every return reader on an answer of N details (10,000 unless given) over a history of 500,000
// payment items, each detail answering an item spread over the history: the CNAB 240 readers on a
// file of segments A and B, the Bradesco 500-byte reader with half its details boletos paid by
// their tracking code (form "30"), the Unibanco and Safra readers on their own layouts. Each reader
// reads its file three times, each time into a new window; the best reading is set against its
// floor, libpq's receive of the items the file answers, asked by their keys in one statement on the
// readers' connection (the best of three), with the goal of one second beside it. Needs the test
// cluster (scripts/pg-cluster, its env sourced).
//   build/bench/bench_readers [DETAILS]
#include "piso.h"
#include "residente.h"
#include "platform/host/objects/return_window.h"
#include "platform/text/cp1252.h"
#include "returns/bradesco500_returns.h"
#include "returns/cnab240_returns.h"
#include "returns/safra_returns.h"
#include "returns/unibanco_returns.h"
#include "support/testdb.h"
#include "tests/returns/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>

using namespace korvo;
using namespace korvo::test::ret;

namespace {

constexpr int kHistorico = 500000;
constexpr int kLeituras = 3;
constexpr double kMetaRazao = 10;   // a reading against the floor (some 80 ms)
constexpr double kMetaMs = 1000;

// The item a detail answers: spread evenly over the history.
qlonglong item(int i, int detalhes) { return 1 + qlonglong(i) * (kHistorico / detalhes); }
// The tracking code of an item's modality, as the history holds it (every modality has one).
QByteArray codigo(qlonglong n) { return "RAST" + QByteArray::number(n).rightJustified(10, '0'); }

// A blank record of n bytes, written at 1-based positions.
class Bytes {
public:
    explicit Bytes(int n) : b_(n, ' ') {}
    Bytes& em(int pos, const QByteArray& t)
    {
        b_.replace(pos - 1, t.size(), t);
        return *this;
    }
    Bytes& num(int pos, int tam, qlonglong v) { return em(pos, QByteArray::number(v).rightJustified(tam, '0')); }
    Bytes& alf(int pos, int tam, const QByteArray& t) { return em(pos, t.leftJustified(tam, ' ', true)); }
    operator QByteArray() const { return b_; }

private:
    QByteArray b_;
};

QByteArray registros(const QList<QByteArray>& linhas)
{
    QByteArray a;
    for (const QByteArray& l : linhas)
        a += l + "\r\n";
    return a;
}

// Segments A and B in batches of 1,000 credits under the reader's bank; every reader of the family
// reads the A.
QByteArray cnab240(int detalhes, const char* codigoBanco)
{
    const QString banco = QString::fromLatin1(codigoBanco);
    QStringList l{cabecalhoArquivo(banco)};
    const QString b = segB(banco);
    for (int i = 0; i < detalhes; ++i) {
        if (i % 1000 == 0) {
            if (i)
                l << trailerLote(banco);
            l << cabecalhoLote(QStringLiteral("03"), QStringLiteral("20"), banco);
        }
        Detalhe d;
        d.ref = QString::number(item(i, detalhes));
        d.pago = d.pedido = 100 + i;
        d.banco1a3 = banco;
        l << segA(d) << b;
    }
    l << trailerLote(banco) << trailerArquivo(banco);
    QList<QByteArray> r;
    for (const QString& x : contados(l))
        r << toCp1252(x);
    return registros(r);
}

// Bradesco's 500 bytes: the reference after "D" at 120, or the tracking code of a form "30".
QByteArray bradesco500(int detalhes, const char*)
{
    QList<QByteArray> l{Bytes(500).em(1, "0").em(68, "0").em(106, "2")};
    for (int i = 0; i < detalhes; ++i) {
        const qlonglong n = item(i, detalhes);
        const bool rastreado = i % 2 == 1;
        l << Bytes(500)
                 .em(1, "1").em(3, "011222333000181").alf(18, 30, "DISTRIBUIDORA SAO BENTO LTDA").em(96, "237")
                 .em(99, "03381").em(104, "2").em(105, "0000000012345").em(118, "6 ")
                 .alf(120, 16, rastreado ? codigo(n) : "D" + QByteArray::number(n)).em(166, "20240310")
                 .num(195, 10, 100 + i).num(205, 15, 100 + i).em(250, "01").em(264, rastreado ? "30" : "01")
                 .em(266, "20240311").alf(279, 10, "BW").alf(416, 35, "NF-" + QByteArray::number(n));
    }
    // The trailer's count of the records and total of the amounts paid.
    const qlonglong total = qlonglong(detalhes) * 100 + qlonglong(detalhes) * (detalhes - 1) / 2;
    l << Bytes(500).em(1, "9").num(2, 6, detalhes + 2).num(8, 17, total);
    return registros(l);
}

// Unibanco's own layout: kind 1, the reference at 273, paid ("17" at 376).
QByteArray unibanco(int detalhes, const char*)
{
    QList<QByteArray> l{Bytes(500).em(1, "02RETORNO").em(67, "409UNIBANCO")};
    for (int i = 0; i < detalhes; ++i)
        l << Bytes(500)
                 .em(1, "1").alf(165, 30, "GRAFICA HORIZONTE LTDA").em(195, "0311").em(199, "012345").em(205, "3")
                 .em(215, "409").alf(273, 10, QByteArray::number(item(i, detalhes))).em(376, "17").em(378, "110324")
                 .em(399, "100324").num(405, 13, 100 + i).num(488, 13, 100 + i);
    l << Bytes(500).em(1, "9");
    return registros(l);
}

// Safra's 400 bytes: kind "L" at 108, the reference at 39-62.
QByteArray safra(int detalhes, const char*)
{
    QList<QByteArray> l{Bytes(400).em(1, "0").em(2, "2").em(3, "RETORNO")};
    for (int i = 0; i < detalhes; ++i)
        l << Bytes(400)
                 .em(1, "1").em(38, "D").num(39, 24, item(i, detalhes)).em(63, "11222333000181").alf(80, 10, "NF1701")
                 .em(108, "L").em(109, "00").em(147, "100324").num(153, 13, 100 + i).num(218, 13, 100 + i).em(247, "237")
                 .em(250, "0003381").num(260, 10, 12345).alf(296, 30, "DISTRIBUIDORA SAO BENTO LTDA").em(385, "110324");
    l << Bytes(400).em(1, "9");
    return registros(l);
}

using Leitor = void (*)(host::TF_Processar_Retorno*&);
struct Caso {
    const char* nome;
    Leitor leitor;
    QByteArray (*arquivo)(int, const char*);
    const char* banco;   // the bank its file's header names
    bool cnab240;        // tells the time its look-ups waited
};

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("readers");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int detalhes = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (detalhes <= 0 || detalhes > kHistorico) {
        std::fprintf(stderr, "usage: bench_readers [DETAILS] (at most %d)\n", kHistorico);
        return 2;
    }
    try {
        PGconn* c = test::connect();
        QElapsedTimer carga;
        carga.start();
        test::exec(c, QStringLiteral(R"SQL(
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar) SELECT n FROM generate_series(1, %1) n;
INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, codigo_rastreamento)
  SELECT n, n, 'RAST' || lpad(n::text, 10, '0') FROM generate_series(1, %1) n;
INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, nome_arquivo, situacao) VALUES (1, 'PG000001', 'E');
INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar,
                                                 id_titulo_pagar_modalidade, valor)
  SELECT n, 1, n, n, 100 FROM generate_series(1, %1) n;
)SQL").arg(kHistorico));
        PQfinish(c);
        // As a database in use: vacuumed and analysed by the tables' owner (each on its own, outside a
        // transaction).
        for (const char* t : {"titulo_pagar", "titulo_pagar_modalidade", "item_pagamento_eletronico", "pagamento_eletronico"})
            test::execSuperuser(QStringLiteral("VACUUM ANALYZE korvo_fin.%1").arg(QLatin1String(t)));
        test::bindSharedDatabase();
        std::printf("readers: %d details over a history of %d payment items (loaded in %.1f s)\n", detalhes, kHistorico,
                    carga.nsecsElapsed() / 1e9);

        const Caso casos[] = {
            {"cnab240", returns::processar_retorno_cnab240, cnab240, "756", true},
            {"brasil", returns::processar_retorno_brasil, cnab240, "001", true},
            {"bradescocnab240", returns::processar_retorno_bradescocnab240, cnab240, "237", true},
            {"real", returns::processar_retorno_real, cnab240, "356", true},
            {"santander", returns::processar_retorno_santander, cnab240, "033", true},
            {"itau", returns::processar_retorno_itau, cnab240, "341", true},
            {"hsbc", returns::processar_retorno_hsbc, cnab240, "399", true},
            {"bradesco", returns::processar_retorno_bradesco, bradesco500, "", false},
            {"unibanco", returns::processar_retorno_unibanco, unibanco, "", false},
            {"safra", returns::processar_retorno_safra, safra, "", false},
        };
        QStringList chaves;
        for (int i = 0; i < detalhes; ++i)
            chaves << QString::number(item(i, detalhes));
        const double piso = bench::recebe(db::Database::dataBase().handle(), QStringLiteral(
            "SELECT sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade"
            "  FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento = ANY('{%1}'::numeric[])").arg(chaves.join(QLatin1Char(','))));
        bench::Metas metas("readers");
        QTemporaryDir dir;
        for (const Caso& k : casos) {
            const QString caminho = dir.filePath(QString::fromLatin1(k.nome) + QStringLiteral(".ret"));
            QFile f(caminho);
            const QByteArray bytes = k.arquivo(detalhes, k.banco);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                throw std::runtime_error("cannot write the return file");
            f.close();
            double melhor = -1, banco = 0;
            int linhas = 0;
            for (int i = 0; i < kLeituras; ++i) {
                host::TF_Processar_Retorno janela;
                janela.Edit2.Text = caminho;
                host::TF_Processar_Retorno* p = &janela;
                QElapsedTimer t;
                t.start();
                k.leitor(p);
                const double s = t.nsecsElapsed() / 1e9;
                linhas = janela.Q_Retorno.RecordCount();
                if (melhor < 0 || s < melhor) {
                    melhor = s;
                    banco = k.cnab240 ? returns::ultimaLeitura().nsBanco / 1e9 : -1;
                }
            }
            if (linhas != detalhes) {
                std::printf("readers: %s WRONG ROW COUNT: %d rows\n", k.nome, linhas);
                metas.falha();
            }
            QString figura = QStringLiteral("%1 %2 rows, best (%3 us/detail").arg(QLatin1String(k.nome), -16).arg(linhas).arg(melhor * 1e6 / detalhes, 0, 'f', 1);
            if (banco >= 0)
                figura += QStringLiteral(", look-ups %1 ms").arg(banco * 1000, 0, 'f', 1);
            metas.ate(figura + QLatin1Char(')'), melhor * 1000, QStringLiteral("libpq's receive of its items"), piso, kMetaRazao, kMetaMs);
        }
        return metas.status();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_readers: %s\n", e.what());
        return 2;
    }
}
