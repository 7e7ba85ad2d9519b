// Commands for the module's own windows and for the binding itself.
#include "exports/exports.h"
#include "platform/db/errors.h"
#include "korvo-host/commands.h"

#include <cstdio>

namespace korvo::host {

namespace {

// A window waits for clicks: without a screen nobody could give them.
int showWindow(HostContext& ctx, const char* exportName)
{
    if (!ctx.gui)
        throw Error(QStringLiteral("%1: uma janela precisa de --gui (uma tela)").arg(QLatin1String(exportName)));
    auto fn = reinterpret_cast<decltype(&ex_pagamento_titulo)>(ctx.symbol(exportName));
    fn(nullptr, !ctx.flag(QStringLiteral("modeless")));
    return 0;
}

// What DBSync made of the hand-over rows: the connection parameters and the window language.
int showSession(HostContext& ctx)
{
    auto params = reinterpret_cast<decltype(&korvo_connection_parameters)>(ctx.symbol("korvo_connection_parameters"));
    auto language = reinterpret_cast<decltype(&korvo_active_language)>(ctx.symbol("korvo_active_language"));
    auto handle = reinterpret_cast<decltype(&korvo_connection_handle)>(ctx.symbol("korvo_connection_handle"));
    const char* text = params();
    if (*text)
        std::printf("%s\n", text);
    std::printf("idioma=%d\n", language());
    std::printf("conexao=%s\n", handle() == ctx.conn ? "host" : "outra");
    return 0;
}

CommandRegistrar pagamentoTitulo{{QStringLiteral("ex_pagamento_titulo"), QStringLiteral("[--modeless]"),
                                  [](HostContext& ctx) { return showWindow(ctx, "ex_pagamento_titulo"); }}};
CommandRegistrar impressaoCheque{{QStringLiteral("ex_impressao_cheque_verosta"), QStringLiteral("[--modeless]"),
                                  [](HostContext& ctx) { return showWindow(ctx, "ex_impressao_cheque_verosta"); }}};
CommandRegistrar session{{QStringLiteral("session"), QStringLiteral("(os parâmetros e o idioma que o DBSync definiu)"), showSession}};

} // namespace
} // namespace korvo::host
