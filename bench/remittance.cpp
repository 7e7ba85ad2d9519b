// The whole remittance run (validate, write, check, record) over a payment of N credits (10,000
// unless given) through the generic CNAB 240 writer: segments A and B, in one batch up to 49,999
// items and in consecutive batches of at most 99,999 records beyond (60,000 items make two); the
// total, the cost per item and the batches written. Beside it, on the same rows: its floor, the COPY
// of the run's own item statement (as the run ran it, its values written in) received by libpq,
// whose time the run may exceed by a fifth at most, and bench/remessa_peer.py, a plain CPython writer
// of the same segments from that statement's COPY, which must take three times the run at least
// (skipped without python3). Needs the test cluster (scripts/pg-cluster, KORVO_TEMPLATE_DB).
//   build/bench/bench_remittance [N]
#include "creditos.h"
#include "piso.h"
#include "residente.h"
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/cnab240.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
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

constexpr double kMetaRazao = 1.2;   // the run against its statement's COPY
constexpr double kMetaPar = 3.0;     // the CPython peer against the run

// A program run to its end, its output thrown away: its time in ms, -1 when it failed.
double processo(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    bool ok = false;
    const double ms = bench::cronometra([&] {
        p.start(programa, argumentos);
        ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    });
    return ok ? ms : -1;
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
    const double ms = bench::cronometra([&] {
        janela->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_cnab240"));
        gera_pagamento_eletronico_cnab240(janela, &senha);
    });
    // The run's own item statement, its values written in.
    const QString sql = bench::comoRodou(janela->Q_Arquivo);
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
    std::printf("remittance: %d items, %d batch(es), at most %lld records in one (%s)\n", itens, lotes, static_cast<long long>(maior),
                d.texts().isEmpty() ? "" : qPrintable(d.texts().last()));
    bench::Metas metas("remittance");
    const bool gerado = d.texts().size() == 1 && d.texts().first().endsWith(QStringLiteral(" gerado !"));
    if (!gerado || maior > cnab240::EscritorCnab240::kMaximoRegistrosLote)
        metas.falha();

    PGconn* piso = test::connect(info);
    const double copia = bench::copia(piso, sql, 1);
    PQfinish(piso);
    metas.ate(QStringLiteral("the run of %1 items (%2 us/item)").arg(itens).arg(ms * 1000.0 / itens, 0, 'f', 1), ms,
              QStringLiteral("COPY of its item statement"), copia, kMetaRazao);
    if (const QString python = QStandardPaths::findExecutable(QStringLiteral("python3")); !python.isEmpty()) {
        const QString instrucao = dir.filePath(QStringLiteral("itens.sql"));
        QFile f(instrucao);
        if (!f.open(QIODevice::WriteOnly) || f.write(sql.toUtf8()) < 0)
            return 1;
        f.close();
        const double par = processo(python, {test::sourcePath(QStringLiteral("bench/remessa_peer.py")), info, instrucao,
                                             dir.filePath(QStringLiteral("peer.REM"))});
        if (par < 0) {
            std::printf("remittance: the CPython peer failed\n");
            return 1;
        }
        // The peer reads the same COPY: no run that reads those rows can be more times faster than
        // the peer is the COPY's own time.
        metas.pelomenos(QStringLiteral("CPython peer of the same rows"), par, QStringLiteral("the run"), ms, kMetaPar);
        std::printf("remittance: the peer is %.1f times the COPY\n", copia > 0 ? par / copia : 0.0);
    }
    return metas.status();
}
