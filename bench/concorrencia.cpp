// Many clerks at once, longer than the CI test: 8 sessions (or the first argument) settle, partially
// settle, reverse, undo and cancel the same 3 titles (second argument) for 300 rounds (third) or 15
// minutes, through the payment window's own calls. Prints what each operation came to, the
// deadlocks the server counted, the collisions and server texts a clerk read, the invariants
// broken and the longest operation. Needs the test cluster (scripts/pg-cluster, KORVO_TEMPLATE_DB).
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
    const test::estresse::Relatorio r = test::estresse::roda(cfg);
    std::printf("concorrencia: %d sessões, %d títulos, %d rodadas em %.1f s, operação mais longa %lld ms\n", cfg.sessoes, cfg.titulos,
                r.rodadas, r.duracaoMs / 1000.0, r.esperaMaximaMs);
    for (const auto& [o, n] : r.resultados)
        std::printf("  %-34s %6d\n", o.toLocal8Bit().constData(), n);
    std::printf("  deadlocks no servidor %lld, colisões mostradas %lld, textos do servidor mostrados %lld, invariantes violados %lld, "
                "sessões perdidas %lld\n",
                r.deadlocks, qint64(r.colisoes.size()), qint64(r.textosCrus.size()), qint64(r.violacoes.size()), qint64(r.falhas.size()));
    for (const QStringList* l : {&r.colisoes, &r.textosCrus, &r.violacoes, &r.falhas})
        for (const QString& t : l->mid(0, 5))
            std::printf("    %s\n", t.toLocal8Bit().constData());
    const bool bom = r.deadlocks == 0 && r.colisoes.isEmpty() && r.textosCrus.isEmpty() && r.violacoes.isEmpty() && r.falhas.isEmpty();
    return bom ? 0 : 1;
}
