// A payment too big for its layout: N credits (1,000,000 unless given) through the generic CNAB 240
// writer, whose file trailer counts at most 999,999 records. The run must refuse it from its count
// of items, before reading them, within 2 s; the time of the refusal and its message. Needs the
// test cluster (scripts/pg-cluster, KORVO_TEMPLATE_DB).
//   build/bench/bench_oversized [N]
#include "creditos.h"
#include "residente.h"
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/cnab240.h"
#include "remittance/problem_report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace korvo;
using namespace korvo::remittance;

namespace {
constexpr qint64 kMetaMs = 2000;
}

int main(int argc, char** argv)
{
    bench::residenteAoSair("oversized");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int itens = argc > 1 ? std::atoi(argv[1]) : 1000000;
    if (itens <= 0) {
        std::fprintf(stderr, "usage: bench_oversized [ITEMS]\n");
        return 2;
    }
    QTemporaryDir dir;
    bench::semeiaCreditos(dir.path(), itens);

    QStringList problemas;
    setApresentacaoRelatorio([&](TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
        for (const QStringList& l : r.linhas())
            problemas << l.value(4);
    });
    ScriptedDialogs d;
    ScopedDialogs s(&d);
    host::TF_Enviar_Pagamento_Banco janela;
    host::TF_Enviar_Pagamento_Banco* p = &janela;
    host::TF_Enviar_Pagamento_Banco_Senha senha;
    janela.abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_cnab240"));
    QElapsedTimer t;
    t.start();
    bool recusado = false;
    try {
        gera_pagamento_eletronico_cnab240(p, &senha);
    } catch (const Abort&) {
        recusado = true;
    }
    const qint64 ms = t.elapsed();
    const bool semArquivo = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    const bool bom = recusado && semArquivo && problemas.size() == 1 && d.texts() == QStringList{QStringLiteral("Envio do arquivo cancelado !")}
        && ms < kMetaMs;
    std::printf("oversized: %d items refused in %lld ms (goal < %lld ms): %s%s\n", itens, static_cast<long long>(ms),
                static_cast<long long>(kMetaMs), qPrintable(problemas.join(QStringLiteral(" | "))), bom ? "" : " MISSED");
    return bom ? 0 : 1;
}
