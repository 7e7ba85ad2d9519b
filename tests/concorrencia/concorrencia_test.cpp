// Four clerks at once on three titles, through the payment window's own calls: settlements whole
// and partial, reversals, their undos and cancellations meet on the same rows, round after round.
// None may end in a deadlock, no clerk may read the server's own text, and the ledger's invariants
// hold after every round. Bounded to about a minute; bench/concorrencia.cpp runs it longer.
#include "concorrencia/estresse.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::test;

QString junta(const QStringList& l)
{
    return l.mid(0, 10).join(QLatin1Char('\n'));
}

TEST(Concorrencia, QuatroSessoesNosMesmosTitulosEsperamSemDeadlock)
{
    estresse::Configuracao cfg;
    cfg.sessoes = 4;
    cfg.titulos = 3;
    cfg.rodadasMaximas = 200;
    cfg.segundos = 45;
    const estresse::Relatorio r = estresse::roda(cfg);
    QStringList resumo;
    for (const auto& [o, n] : r.resultados)
        resumo << QStringLiteral("%1 %2").arg(o).arg(n);
    std::printf("%d rodadas em %lld ms, espera máxima %lld ms:\n  %s\n", r.rodadas, r.duracaoMs, r.esperaMaximaMs,
                resumo.join(QStringLiteral("\n  ")).toLocal8Bit().constData());

    EXPECT_EQ(r.falhas, QStringList()) << junta(r.falhas).toStdString();
    EXPECT_EQ(r.deadlocks, 0) << "deadlocks counted by the server";
    EXPECT_EQ(r.colisoes, QStringList()) << junta(r.colisoes).toStdString();
    EXPECT_EQ(r.textosCrus, QStringList()) << junta(r.textosCrus).toStdString();
    EXPECT_EQ(r.violacoes, QStringList()) << junta(r.violacoes).toStdString();
    EXPECT_GE(r.rodadas, 10);
    // Every road was taken, and clerks met: some settlement lost its title to another.
    for (const char* o : {"baixa", "baixa parcial", "estorno", "desfaz estorno"}) {
        const QString k = QString::fromUtf8(o);
        EXPECT_GT(r.resultados.count(k + QStringLiteral(": feita")) ? r.resultados.at(k + QStringLiteral(": feita")) : 0, 0) << o;
    }
    int cancelamentos = 0, perdidas = 0;
    for (const auto& [o, n] : r.resultados) {
        if (o.startsWith(QLatin1String("cancelamento")) && o.endsWith(QLatin1String(": feita")))
            cancelamentos += n;
        if (o.startsWith(QLatin1String("baixa")) && o.endsWith(QLatin1String(": recusada")))
            perdidas += n;
    }
    EXPECT_GT(cancelamentos, 0);
    EXPECT_GT(perdidas, 0);
}

} // namespace
