// A generic CNAB 240 return of 100,000 payment details, each answering an item of the database,
// read into the return window: lines per second, look-ups included.
//   . /tmp/pg-X/env && ninja -C build bench_returns && build/bench/bench_returns
#include "platform/host/objects/return_window.h"
#include "returns/cnab240_returns.h"
#include "support/testdb.h"
#include "tests/returns/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <libpq-fe.h>

using namespace korvo;
using namespace korvo::test::ret;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kDetalhes = 100000;
    try {
        test::bindSharedDatabase();
        PGconn* c = test::connect();
        test::exec(c, QStringLiteral(
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar) SELECT n FROM generate_series(1, %1) n;"
            "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_titulo_pagar) "
            "  SELECT n, n FROM generate_series(1, %1) n;"
            "ANALYZE korvo_fin.item_pagamento_eletronico;").arg(kDetalhes));
        PQfinish(c);

        QStringList registros{cabecalhoArquivo()};
        for (int i = 0; i < kDetalhes; ++i) {
            if (i % 1000 == 0) {
                if (i)
                    registros << trailerLote();
                registros << cabecalhoLote(QStringLiteral("03"));
            }
            Detalhe d;
            d.ref = QString::number(i + 1);
            d.pago = 100 + i;
            registros << segA(d);
        }
        registros << trailerLote() << trailerArquivo();

        host::TF_Processar_Retorno janela;
        janela.Edit2.Text = gravaArquivo(QStringLiteral("bench_100k.ret"), registros);
        host::TF_Processar_Retorno* p = &janela;
        QElapsedTimer t;
        t.start();
        returns::processar_retorno_cnab240(p);
        const double s = t.nsecsElapsed() / 1e9;
        std::printf("lines %lld, details %d, rows %d: %.3f s, %.0f lines/s\n", qlonglong(registros.size()), kDetalhes,
                    janela.Q_Retorno.RecordCount(), s, registros.size() / s);
        return janela.Q_Retorno.RecordCount() == kDetalhes ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_returns: %s\n", e.what());
        return 2;
    }
}
