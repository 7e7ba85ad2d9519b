// Many clerks at once, longer than the CI test: 8 sessions (or the first argument) settle, partially
// settle, reverse, undo and cancel the same 3 titles (second argument) for 300 rounds (third) or 15
// minutes, through the payment window's own calls; then as many sessions, for as many rounds, do the
// same with own cheques of one account among them: settlements by cheque typed with the next number
// or unnumbered, the cheque printing window's "&Cheque" and the cheque change. Prints, for each mix,
// what each operation came to, the faces printed, the deadlocks the server counted, the collisions
// and server texts a clerk read, the invariants broken (a number printed twice, a face printed with
// no record among them) and the longest operation. Needs the test cluster (scripts/pg-cluster,
// KORVO_TEMPLATE_DB).
#include "concorrencia/estresse.h"
#include "residente.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

using namespace korvo;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::residenteAoSair("concorrencia");
    test::estresse::Configuracao cfg;
    cfg.sessoes = argc > 1 ? std::atoi(argv[1]) : 8;
    cfg.titulos = argc > 2 ? std::atoi(argv[2]) : 3;
    cfg.rodadasMaximas = argc > 3 ? std::atoi(argv[3]) : 300;
    cfg.segundos = 900;
    bool bom = true;
    for (const bool cheques : {false, true}) {
        cfg.cheques = cheques;
        const test::estresse::Relatorio r = test::estresse::roda(cfg);
        std::printf("concorrencia%s: %d sessões, %d títulos, %d rodadas em %.1f s, operação mais longa %lld ms\n",
                    cheques ? " com cheques de uma conta" : "", cfg.sessoes, cfg.titulos, r.rodadas, r.duracaoMs / 1000.0,
                    r.esperaMaximaMs);
        for (const auto& [o, n] : r.resultados)
            std::printf("  %-34s %6d\n", o.toLocal8Bit().constData(), n);
        if (cheques)
            std::printf("  folhas de cheque impressas %d\n", r.faces);
        std::printf("  deadlocks no servidor %lld, colisões mostradas %lld, textos do servidor mostrados %lld, invariantes violados %lld, "
                    "sessões perdidas %lld\n",
                    r.deadlocks, qint64(r.colisoes.size()), qint64(r.textosCrus.size()), qint64(r.violacoes.size()), qint64(r.falhas.size()));
        for (const QStringList* l : {&r.colisoes, &r.textosCrus, &r.violacoes, &r.falhas})
            for (const QString& t : l->mid(0, 5))
                std::printf("    %s\n", t.toLocal8Bit().constData());
        bom = bom && r.deadlocks == 0 && r.colisoes.isEmpty() && r.textosCrus.isEmpty() && r.violacoes.isEmpty() && r.falhas.isEmpty();
    }
    return bom ? 0 : 1;
}
