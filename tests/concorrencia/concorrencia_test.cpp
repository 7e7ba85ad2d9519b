// Four clerks at once on three titles, through the payment window's own calls: settlements whole
// and partial, reversals, their undos and cancellations meet on the same rows, round after round.
// None may end in a deadlock, no clerk may read the server's own text, and the ledger's invariants
// hold after every round. Then the same with own cheques of one account: clerks settling by cheque,
// numbering and printing cheques and changing them meet on the account's numbering, and no face
// may be printed twice with one number nor without its record. Each mix bounded to well under a
// minute; bench/concorrencia.cpp runs them longer.
#include "concorrencia/estresse.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::test;

QString junta(const QStringList& l)
{
    return l.mid(0, 10).join(QLatin1Char('\n'));
}

int feitas(const estresse::Relatorio& r, const char* operacao)
{
    const auto i = r.resultados.find(QString::fromUtf8(operacao) + QStringLiteral(": feita"));
    return i == r.resultados.end() ? 0 : i->second;
}

// Runs the mix, prints what each operation came to, and checks what no run may show.
estresse::Relatorio corre(int sessoes, int titulos, int rodadas, int segundos, bool cheques)
{
    estresse::Configuracao cfg;
    cfg.sessoes = sessoes;
    cfg.titulos = titulos;
    cfg.rodadasMaximas = rodadas;
    cfg.segundos = segundos;
    cfg.cheques = cheques;
    const estresse::Relatorio r = estresse::roda(cfg);
    QStringList resumo;
    for (const auto& [o, n] : r.resultados)
        resumo << QStringLiteral("%1 %2").arg(o).arg(n);
    std::printf("%d rodadas em %lld ms, espera máxima %lld ms, %d folhas de cheque:\n  %s\n", r.rodadas, r.duracaoMs, r.esperaMaximaMs,
                r.faces, resumo.join(QStringLiteral("\n  ")).toLocal8Bit().constData());
    EXPECT_EQ(r.falhas, QStringList()) << junta(r.falhas).toStdString();
    EXPECT_EQ(r.deadlocks, 0) << "deadlocks counted by the server";
    EXPECT_EQ(r.colisoes, QStringList()) << junta(r.colisoes).toStdString();
    EXPECT_EQ(r.textosCrus, QStringList()) << junta(r.textosCrus).toStdString();
    EXPECT_EQ(r.violacoes, QStringList()) << junta(r.violacoes).toStdString();
    EXPECT_GE(r.rodadas, 10);
    return r;
}

TEST(Concorrencia, QuatroSessoesNosMesmosTitulosEsperamSemDeadlock)
{
    const estresse::Relatorio r = corre(4, 3, 200, 45, false);
    // Every road was taken, and clerks met: some settlement lost its title to another.
    for (const char* o : {"baixa", "baixa parcial", "estorno", "desfaz estorno"})
        EXPECT_GT(feitas(r, o), 0) << o;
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

TEST(Concorrencia, SeisSessoesNumerandoChequesDeUmaContaEsperamSemDeadlock)
{
    const estresse::Relatorio r = corre(6, 4, 120, 35, true);
    for (const char* o : {"baixa em cheque", "numeração de cheques", "estorno"})
        EXPECT_GT(feitas(r, o), 0) << o;
    EXPECT_GT(r.faces, 0);
}

} // namespace
