// The whole remittance run (validate, write, check, record) over a payment of N credits (10,000
// unless given) through the generic CNAB 240 writer: segments A and B, in one batch up to 49,999
// items and in consecutive batches of at most 99,999 records beyond (60,000 items make two); the
// total, the cost per item and the batches written. Beside it, its floors on the same rows: psql's
// COPY of the run's own item statement, whose time the run may exceed by half at most, and
// bench/remessa_peer.py, a plain CPython writer of the same segments from that COPY, which must
// take three times the run at least (skipped without python3). Needs the test cluster
// (scripts/pg-cluster, KORVO_TEMPLATE_DB).
//   build/bench/bench_remittance [N]
#include "creditos.h"
#include "residente.h"
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/cnab240.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>

using namespace korvo;
using namespace korvo::remittance;

namespace {

// A program run to its end, its output thrown away: its time in ms, -1 when it failed.
qint64 cronometra(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(programa, argumentos);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.elapsed();
}

} // namespace


int main(int argc, char** argv)
{
    bench::residenteAoSair("remittance");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int itens = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (itens <= 0) {
        std::fprintf(stderr, "usage: bench_remittance [ITEMS]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString info = bench::semeiaCreditos(dir.path(), itens);

    ScriptedDialogs d;
    ScopedDialogs s(&d);
    auto* janela = new host::TF_Enviar_Pagamento_Banco();
    host::TF_Enviar_Pagamento_Banco_Senha senha;
    QElapsedTimer t;
    t.start();
    janela->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_cnab240"));
    gera_pagamento_eletronico_cnab240(janela, &senha);
    const qint64 ms = t.elapsed();
    delete janela;
    // The batches of the file written: how many, and the most detail records one holds.
    int lotes = 0;
    qint64 maior = 0, noLote = 0;
    for (const QString& nome : QDir(dir.path()).entryList({QStringLiteral("*.REM")}, QDir::Files)) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QByteArray r = f.readLine();
            if (r.size() < 8)
                continue;
            if (r.at(7) == '1') {
                ++lotes;
                noLote = 0;
            } else if (r.at(7) == '3') {
                maior = std::max(maior, ++noLote);
            }
        }
    }
    std::printf("remittance: %d items, %lld ms, %.1f us/item, %d batch(es), at most %lld records in one (%s)\n", itens,
                static_cast<long long>(ms), ms * 1000.0 / itens, lotes, static_cast<long long>(maior),
                d.texts().isEmpty() ? "" : qPrintable(d.texts().last()));
    const bool gerado = d.texts().size() == 1 && d.texts().first().endsWith(QStringLiteral(" gerado !"));
    bool bom = gerado && maior <= cnab240::EscritorCnab240::kMaximoRegistrosLote;

    // The floors: the run's own item statement, its values written in, as psql's COPY reads it.
    QString sql = host::TF_Enviar_Pagamento_Banco::sqlArquivo(host::FormaItens::Padrao);
    sql.replace(QStringLiteral(":SEQUENCIAL_PAGAMENTO"), QStringLiteral("1"))
        .replace(QStringLiteral(":DATA_PAGAMENTO"), QStringLiteral("'%1'").arg(QDate::currentDate().addDays(1).toString(Qt::ISODate)));
    const QString instrucao = dir.filePath(QStringLiteral("itens.sql"));
    {
        QFile f(instrucao);
        if (!f.open(QIODevice::WriteOnly) || f.write(sql.toUtf8()) < 0)
            return 1;
    }
    const qint64 copia = cronometra(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                                              QStringLiteral("-d"), info, QStringLiteral("-c"),
                                                              QStringLiteral("COPY (%1) TO STDOUT WITH (FORMAT csv, HEADER)").arg(sql)});
    if (copia < 0) {
        std::printf("remittance: the COPY of the item statement failed\n");
        return 1;
    }
    const qint64 propria = ms - copia;
    std::printf("remittance: COPY of its item statement %lld ms; the run's own work %lld ms (goal <= %lld ms, half the statement's)%s\n",
                static_cast<long long>(copia), static_cast<long long>(propria), static_cast<long long>(copia / 2),
                propria <= copia / 2 ? "" : " MISSED");
    bom = bom && propria <= copia / 2;
    if (const QString python = QStandardPaths::findExecutable(QStringLiteral("python3")); !python.isEmpty()) {
        const qint64 par = cronometra(python, {test::sourcePath(QStringLiteral("bench/remessa_peer.py")), info, instrucao,
                                               dir.filePath(QStringLiteral("peer.REM"))});
        if (par < 0) {
            std::printf("remittance: the CPython peer failed\n");
            return 1;
        }
        const double vezes = ms > 0 ? double(par) / double(ms) : 0;
        // The peer reads the same COPY: no run that reads those rows can be more times faster than
        // the peer is the COPY's own time.
        std::printf("remittance: CPython peer of the same rows %lld ms, %.1f times the run (goal >= 3; %.1f times the COPY)%s\n",
                    static_cast<long long>(par), vezes, copia > 0 ? double(par) / double(copia) : 0.0, vezes >= 3 ? "" : " MISSED");
        bom = bom && vezes >= 3;
    }
    return bom ? 0 : 1;
}
