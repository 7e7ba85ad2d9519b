#pragma once
#include "korvo-host/commands.h"

namespace korvo::host {

// The host as a small window: one menu entry per export of the module, each running the command
// of that name with the host's options, and a menu of the module's windows that no export opens.
// A command given on the command line runs first. Returns when the window is closed.
int runHostWindow(HostContext& ctx, const QString& initialCommand);

// The names of the module's windows that no export opens (korvo-host janela NOME).
QStringList nomesJanelas(const HostContext& ctx);

} // namespace korvo::host
