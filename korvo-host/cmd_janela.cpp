// korvo-host janela NOME [--modeless]: a window of the module that no export opens, by the name it
// is registered under. A window needs --gui; without it the name is only checked.
#include "exports/exports.h"
#include "platform/db/errors.h"
#include "korvo-host/commands.h"
#include "korvo-host/host_window.h"

#include <QStringList>

namespace korvo::host {

QStringList nomesJanelas(const HostContext& ctx)
{
    auto lista = reinterpret_cast<decltype(&korvo_janelas)>(ctx.symbol("korvo_janelas"));
    int n = 0;
    const char* const* nomes = lista(&n);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(nomes[i]);
    return out;
}

namespace {

int abreJanela(HostContext& ctx)
{
    QString nome;
    for (const QString& a : ctx.args)
        if (!a.startsWith(QLatin1String("--"))) {
            nome = a;
            break;
        }
    if (nome.isEmpty())
        throw Error(QStringLiteral("informe o nome da janela: %1").arg(nomesJanelas(ctx).join(QStringLiteral(", "))));
    const bool modal = !ctx.flag(QStringLiteral("modeless"));
    if (!ctx.gui) {
        if (!nomesJanelas(ctx).contains(nome))
            throw Error(QStringLiteral("%1: não disponível nesta versão").arg(nome));
        throw Error(QStringLiteral("%1: uma janela precisa de --gui (uma tela)").arg(nome));
    }
    auto abre = reinterpret_cast<decltype(&korvo_abre_janela)>(ctx.symbol("korvo_abre_janela"));
    abre(nome.toUtf8().constData(), modal);
    return 0;
}

CommandRegistrar janela{{QStringLiteral("janela"), QStringLiteral("NOME [--modeless] (com --gui)"), abreJanela}};

} // namespace
} // namespace korvo::host
