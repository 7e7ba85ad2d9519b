// A generic CNAB 240 return of N payment details (100,000 unless given), each answering an item of
// the database, read into the return window: the reader with its look-ups, the look-ups' own time,
// and the reader alone (the first less the second), each with its cost per detail; the time to
// read the file's bytes is the floor.
//   . /tmp/pg-X/env && ninja -C build bench_returns && build/bench/bench_returns [N] [--out FILE]
// With --out the file is written there and kept (scripts/bench times cat and a Python slice of it).
#include "residente.h"
#include "platform/host/objects/return_window.h"
#include "returns/cnab240_returns.h"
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

int main(int argc, char** argv)
{
    bench::residenteAoSair("returns");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int detalhes = 100000;
    QString saida;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            saida = QString::fromLocal8Bit(argv[++i]);
        else
            detalhes = std::atoi(argv[i]);
    }
    if (detalhes <= 0) {
        std::fprintf(stderr, "usage: bench_returns [DETAILS] [--out FILE]\n");
        return 2;
    }
    try {
        test::bindSharedDatabase();
        PGconn* c = test::connect();
        test::exec(c, QStringLiteral(
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar) SELECT n FROM generate_series(1, %1) n;"
            "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_titulo_pagar) "
            "  SELECT n, n FROM generate_series(1, %1) n;").arg(detalhes));
        PQfinish(c);
        // Statistics are taken by the table's owner.
        test::execSuperuser(QStringLiteral("ANALYZE korvo_fin.item_pagamento_eletronico"));

        // One detail record as the fixture writes it, its reference and amount set per detail.
        const QByteArray modelo = toCp1252(segA(Detalhe()));
        QByteArray arquivo = toCp1252(cabecalhoArquivo()) + "\r\n";
        arquivo.reserve(qsizetype(detalhes) * (modelo.size() + 2) + 4096);
        const QByteArray lote = toCp1252(cabecalhoLote(QStringLiteral("03"))) + "\r\n";
        const QByteArray fimLote = toCp1252(trailerLote()) + "\r\n";
        int linhas = 1;
        for (int i = 0; i < detalhes; ++i) {
            if (i % 1000 == 0) {
                if (i) {
                    arquivo += fimLote;
                    ++linhas;
                }
                arquivo += lote;
                ++linhas;
            }
            QByteArray r = modelo;
            r.replace(73, 20, QByteArray::number(i + 1).leftJustified(20, ' '));
            r.replace(162, 15, QByteArray::number(100 + i).rightJustified(15, '0'));
            arquivo += r;
            arquivo += "\r\n";
            ++linhas;
        }
        arquivo += fimLote + toCp1252(trailerArquivo()) + "\r\n";
        linhas += 2;

        QTemporaryDir dir;
        const QString caminho = saida.isEmpty() ? dir.filePath(QStringLiteral("bench.ret")) : saida;
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(arquivo) != arquivo.size())
            throw std::runtime_error("cannot write the return file");
        f.close();
        arquivo.clear();

        QElapsedTimer t;
        t.start();
        QFile leitura(caminho);
        if (!leitura.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the return file");
        const qsizetype bytes = leitura.readAll().size();
        const double piso = t.nsecsElapsed() / 1e9;

        host::TF_Processar_Retorno janela;
        janela.Edit2.Text = caminho;
        host::TF_Processar_Retorno* p = &janela;
        t.restart();
        returns::processar_retorno_cnab240(p);
        const double total = t.nsecsElapsed() / 1e9;
        const double banco = returns::ultimaLeitura().nsBanco / 1e9;
        const double porDetalhe = 1e6 / detalhes;

        std::printf("returns: %d details, %d lines, %.1f MB, %d rows\n", detalhes, linhas, bytes / 1e6,
                    janela.Q_Retorno.RecordCount());
        std::printf("  file read (floor)      %.3f s\n", piso);
        std::printf("  reader with look-ups   %.3f s  %.2f us/detail\n", total, total * porDetalhe);
        std::printf("  look-up queries        %.3f s  %.2f us/detail\n", banco, banco * porDetalhe);
        std::printf("  reader alone           %.3f s  %.2f us/detail\n", total - banco, (total - banco) * porDetalhe);
        return janela.Q_Retorno.RecordCount() == detalhes ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_returns: %s\n", e.what());
        return 2;
    }
}
