/*
 * Keeps the table of commands and runs them by name for both the terminal and the window. Static
 * objects in the command files fill the table before main starts; after that it is only read.
 * runCommand finds the entry, calls its function with the HostContext and turns a result or an
 * exception into an exit status and a text. The functions it calls use the same context to read
 * their arguments and to find entry points in the loaded module.
 */
#include "korvo-host/commands.h"

#include "exports/exports.h"
#include "platform/text/terminal.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"

#include <cstdio>
#include <exception>
#include <dlfcn.h>

namespace korvo::host {

namespace {
std::vector<HostCommand>& registry()
{
    // A static inside the function is built on the first call, so registrations work in whatever
    // order the files' static objects are initialised.
    static std::vector<HostCommand> r;
    return r;
}

// The module's exports by name, in its table's order (what --list shows); empty without a module.
QStringList exportacoes(const HostContext& ctx)
{
    QStringList r;
    auto table = ctx.module ? reinterpret_cast<decltype(&korvo_export_table)>(dlsym(ctx.module, "korvo_export_table")) : nullptr;
    if (!table)
        return r;
    int n = 0;
    const KorvoExport* e = table(&n);
    for (int i = 0; i < n; ++i)
        r << QString::fromLatin1(e[i].name);
    return r;
}

// Tells three cases apart: a name without the "ex_" prefix is an unknown command, one found in the
// module's table is an export without a command here, and any other "ex_" name is answered with
// the list of real exports.
QString semComando(const HostContext& ctx, const QString& name)
{
    if (!name.startsWith(QLatin1String("ex_")))
        return QStringLiteral("comando desconhecido %1 (korvo-host --help)").arg(name);
    const QStringList nomes = exportacoes(ctx);
    if (nomes.contains(name))
        return QStringLiteral("%1: as entradas do host para esta exportação não fazem parte desta versão").arg(name);
    return QStringLiteral("exportação desconhecida %1; as exportações do módulo (korvo-host --list) são:\n  %2")
        .arg(name, nomes.join(QStringLiteral("\n  ")));
}
} // namespace

void registerCommand(HostCommand cmd)
{
    auto& r = registry();
    for (const HostCommand& c : r) {
        // Runs before main: say so and keep the first rather than end the program.
        if (c.name == cmd.name) {
            std::fprintf(stderr, "korvo-host: comando %s registrado duas vezes; fica o primeiro\n", qPrintable(cmd.name));
            return;
        }
    }
    r.push_back(std::move(cmd));
}

const std::vector<HostCommand>& commands()
{
    return registry();
}

const HostCommand* findCommand(const QString& name)
{
    // The pointer returned points into the vector, so it holds only while nothing more is
    // registered.
    for (const HostCommand& c : registry()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

int runCommand(HostContext& ctx, const QString& name, QString* message)
{
    const HostCommand* cmd = findCommand(name);
    QString text;
    int status = 0;
    if (!cmd) {
        text = semComando(ctx, name);
        status = 2;
    } else {
        try {
            status = cmd->run(ctx);
        } catch (const korvo::Abort&) {
            text = QStringLiteral("%1: operação cancelada").arg(name);
            status = 3;
        } catch (const std::exception& e) {
            const QString what = QString::fromUtf8(e.what());
            // Commands often put their own name in front of the error, as in "NAME: informe
            // --pagamento N"; the test keeps the name from appearing twice.
            text = what.startsWith(name + QLatin1Char(':')) ? what : QStringLiteral("%1: %2").arg(name, what);
            status = 1;
        }
    }
    // The caller's string is overwritten even on success, when it becomes empty. A command that
    // returns a nonzero status by itself also leaves it empty.
    if (message)
        *message = text;
    else if (!text.isEmpty())
        std::fprintf(stderr, "korvo-host: %s\n", escapaControles(text, true).toLocal8Bit().constData());
    return status;
}


void* HostContext::symbol(const char* name) const
{
    void* s = module ? dlsym(module, name) : nullptr;
    if (!s)
        throw Error(QStringLiteral("korvo-host: o módulo não tem o ponto de entrada %1").arg(QLatin1String(name)));
    return s;
}

QString HostContext::option(const QString& name, const QString& deflt) const
{
    const QString key = QStringLiteral("--") + name;
    // The two-word form wins wherever it stands: "--pagamento=5 --pagamento 7" gives "7". The loop
    // stops one short of the end, so a last "--pagamento" with nothing after it is not matched and
    // falls through.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == key)
            return args[i + 1];
    }
    const QString joined = key + QLatin1Char('=');
    for (const QString& a : args) {
        if (a.startsWith(joined))
            return a.mid(joined.size());
    }
    return deflt;
}

bool HostContext::flag(const QString& name) const
{
    return args.contains(QStringLiteral("--") + name);
}

} // namespace korvo::host
