// korvo-host: the stand-in for the ERP executable. It opens its own connection, leaves its
// hand-over rows in KORVO.KORVO_SESSION, loads libkorvofin.so, binds it with DBSync, calls one
// export (or, with --gui, those chosen from a menu), shuts the module down with LibExit and
// unloads it.
#include "exports/exports.h"
#include "platform/text/idioma.h"
#include "platform/db/errors.h"
#include "korvo-host/commands.h"
#include "korvo-host/host_window.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>
#include <exception>
#include <vector>

using namespace korvo::host;

namespace {

const char* usageText =
    "uso: korvo-host [opções] COMANDO [opções do comando]\n"
    "     korvo-host --list\n"
    "     korvo-host --gui [opções]\n"
    "opções:\n"
    "  --db CONNINFO     conexão (padrão: o ambiente PG*)\n"
    "  --language N      LANGUAGE entregue ao módulo (1 português, 2 espanhol, 3 inglês; padrão 1)\n"
    "  --company N       DEFAULT COMPANY entregue ao módulo (padrão 1)\n"
    "  --user NOME       USER NAME entregue ao módulo (padrão: o usuário da conexão)\n"
    "  --yes             responde sim às confirmações\n"
    "  --gui             uma janela com um item de menu por exportação (precisa de uma tela)\n"
    "  --list            cada exportação do módulo com o seu ordinal\n"
    "  --out DIR         pasta de saída dos comandos que gravam arquivos\n"
    "o módulo: KORVO_MODULE, ou libkorvofin.so ao lado deste programa, ou o da instalação\n";

// Language and company stay text because they are sent to the database as text parameters; neither
// is checked for being a number here.
struct Options {
    QString db, language = QStringLiteral("1"), company = QStringLiteral("1"), user, out, command;
    bool yes = false, gui = false, list = false, help = false;
    QStringList args;
};

// Host options may stand anywhere; the first other word is the command and the rest is its own.
bool parse(const QStringList& argv, Options& o, QString& error)
{
    for (int i = 0; i < argv.size(); ++i) {
        const QString& a = argv[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it again as a command. The word is not inspected, even if it begins with "--".
        auto value = [&](QString& into) {
            if (i + 1 >= argv.size()) {
                error = a + QStringLiteral(" precisa de um valor");
                return false;
            }
            into = argv[++i];
            return true;
        };
        // --out is kept twice, in its own field and among the command's arguments. "--out /tmp
        // demo --x 5" gives the command "demo" and the arguments --out, /tmp, --x, 5. A command's
        // own options must follow its name: in "--pagamento 12 demo" the word 12 would be taken as
        // the command.
        if (a == QLatin1String("--db")) { if (!value(o.db)) return false; }
        else if (a == QLatin1String("--language")) { if (!value(o.language)) return false; }
        else if (a == QLatin1String("--company")) { if (!value(o.company)) return false; }
        else if (a == QLatin1String("--user")) { if (!value(o.user)) return false; }
        else if (a == QLatin1String("--out")) { if (!value(o.out)) return false; o.args << a << o.out; }
        else if (a == QLatin1String("--yes")) o.yes = true;
        else if (a == QLatin1String("--gui")) o.gui = true;
        else if (a == QLatin1String("--list")) o.list = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) o.help = true;
        else if (o.command.isEmpty() && !a.startsWith(QLatin1String("--"))) o.command = a;
        else o.args << a;
    }
    return true;
}

// Beside the program in a build folder; in the library folder of an installation.
QString modulePath()
{
    // KORVO_MODULE wins without a check that the file exists; a wrong path shows up as the dlopen
    // error in loadModule.
    const QString env = qEnvironmentVariable("KORVO_MODULE");
    if (!env.isEmpty())
        return env;
    const QDir aqui(QCoreApplication::applicationDirPath());
    const QString aoLado = aqui.filePath(QStringLiteral("libkorvofin.so"));
    if (QFileInfo::exists(aoLado))
        return aoLado;
    return QDir::cleanPath(aqui.filePath(QStringLiteral(KORVO_MODULO_INSTALADO)));
}

void* loadModule()
{
    const QByteArray path = QFile::encodeName(modulePath());
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of an export.
    // RTLD_LOCAL keeps the module's symbols out of the global scope, which is why its entry points
    // are reached through dlsym on this handle.
    void* m = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m)
        std::fprintf(stderr, "korvo-host: não foi possível carregar %s: %s\n", path.constData(), dlerror());
    return m;
}

void exec(PGconn* c, const char* sql, const std::vector<QByteArray>& values)
{
    // These pointers lead into the byte arrays of values, which the caller keeps alive until the
    // call returns. All parameters go as text, and the server infers their types.
    std::vector<const char*> v;
    for (const QByteArray& b : values)
        v.push_back(b.constData());
    PGresult* r = PQexecParams(c, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    // The message is copied out before PQclear frees the result that holds it.
    const QString msg = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (!ok)
        throw korvo::Error(msg);
}

// The rows the module takes over as its connection parameters, in this N_VALUE order.
void writeHandOver(PGconn* c, const Options& o)
{
    // Without --user the name is the one the connection was really opened with, which may have
    // come from the PG* environment.
    const QString user = o.user.isEmpty() ? QString::fromUtf8(PQuser(c)) : o.user;
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("*BDE*LANGUAGE"), o.language},
        {QStringLiteral("*BDE*DEFAULT COMPANY"), o.company},
        {QStringLiteral("*BDE*USER NAME"), user},
    };
    // The counter is raised before use, so language gets n_value 1, company 2 and user 3;
    // reordering the rows above changes these numbers.
    int n = 0;
    for (const auto& [name, value] : rows)
        exec(c, "INSERT INTO korvo.korvo_session (name, c_value, n_value) VALUES ($1, $2, $3)",
             {name.toUtf8(), value.toUtf8(), QByteArray::number(++n)});
    // The host's own session works in its company, as the module's windows read it (EmpresaAtual).
    if (!o.company.isEmpty())
        exec(c, "SELECT pkg_korvo.set_empresa(CAST($1 AS numeric))", {o.company.toUtf8()});
}

int listExports(void* module)
{
    // The table is looked up directly because --list works without a HostContext; a missing table
    // becomes status 1 instead of an exception.
    auto table = reinterpret_cast<decltype(&korvo_export_table)>(dlsym(module, "korvo_export_table"));
    if (!table) {
        std::fprintf(stderr, "korvo-host: o módulo não traz a tabela de exportações\n");
        return 1;
    }
    int n = 0;
    const KorvoExport* e = table(&n);
    for (int i = 0; i < n; ++i)
        std::printf("%s\t%d\n", e[i].name, e[i].ordinal);
    return 0;
}

void callLibExit(void* module)
{
    // A module without LibExit is passed over, and an exception from it is only printed, so the
    // callers still go on to unload the module and close the connection.
    if (auto libExit = reinterpret_cast<decltype(&LibExit)>(dlsym(module, "LibExit"))) {
        try {
            libExit();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "korvo-host: LibExit: %s\n", e.what());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // --gui has to be known before QApplication exists, since Qt picks its platform plugin while
    // that object is built, and parse runs only afterwards on the application's argument list.
    bool gui = false;
    for (int i = 1; i < argc; ++i)
        gui = gui || QByteArray(argv[i]) == "--gui";
    // With --gui a display that is missing or cannot be reached falls back to no screen at all, which
    // is refused below: the windows would otherwise wait for clicks nobody can give.
    if (!gui)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                       ? "wayland;xcb;offscreen" : "xcb;wayland;offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvo-host"));
    korvo::InstalaTraducoesQt();
    // The platform actually loaded is checked, not the one asked for, so this catches both the
    // fallback to offscreen and a QT_QPA_PLATFORM set by the user to a platform without a screen.
    if (gui) {
        const QString plataforma = QGuiApplication::platformName();
        if (plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal")) {
            std::fprintf(stderr, "korvo-host: --gui precisa de uma tela (DISPLAY ou WAYLAND_DISPLAY); "
                                 "sem tela, chame o comando da exportação sem --gui\n");
            return 2;
        }
    }

    Options o;
    QString error;
    if (!parse(app.arguments().mid(1), o, error)) {
        std::fprintf(stderr, "korvo-host: %s\n%s", qPrintable(error), usageText);
        return 2;
    }
    // Help is answered from the registered commands alone, before any module is loaded or
    // connection opened.
    if (o.help) {
        std::printf("%scomandos:\n", usageText);
        for (const HostCommand& c : commands())
            std::printf("  %s %s\n", qPrintable(c.name), qPrintable(c.usage));
        return 0;
    }
    // A window session may start without a command, since the user picks one from the menu.
    if (!o.list && !o.gui && o.command.isEmpty()) {
        std::fprintf(stderr, "%s", usageText);
        return 2;
    }
    // The module reads these at load: the terminal answers for a run without windows.
    if (!o.gui) {
        // The answer is written as "0" too, so a KORVO_ASSUME_YES left in the environment cannot
        // confirm anything by itself.
        qputenv("KORVO_DIALOGS", "terminal");
        qputenv("KORVO_ASSUME_YES", o.yes ? "1" : "0");
    }

    // Listing needs only the module: no connection is opened and DBSync is not called, but LibExit
    // still runs before unloading.
    if (o.list) {
        void* module = loadModule();
        if (!module)
            return 1;
        const int status = listExports(module);
        callLibExit(module);
        dlclose(module);
        return status;
    }

    // libpq returns a connection object even when connecting fails, so the failure branch also
    // needs PQfinish, after the error text has been read from it.
    PGconn* conn = PQconnectdb(o.db.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "korvo-host: não foi possível conectar: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    // Starting from 1 covers the case where loadModule returns null: it has already printed the
    // reason, and nothing below changes the status.
    int status = 1;
    void* module = nullptr;
    try {
        // The hand-over rows go in before the module is loaded and bound, because it takes its
        // connection parameters from them.
        writeHandOver(conn, o);
        module = loadModule();
        if (module) {
            HostContext ctx;
            ctx.conn = conn;
            ctx.module = module;
            ctx.assumeYes = o.yes;
            ctx.gui = o.gui;
            ctx.outDir = o.out;
            ctx.args = o.args;
            // If DBSync is missing, symbol throws with module already set, so the steps after the
            // catch still shut it down and unload it. Binding comes before any command, as the
            // exports work on the connection handed over here.
            auto dbSync = reinterpret_cast<decltype(&DBSync)>(ctx.symbol("DBSync"));
            dbSync(nullptr, conn, nullptr);
            if (o.gui)
                status = runHostWindow(ctx, o.command);
            else
                status = runCommand(ctx, o.command);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvo-host: %s\n", e.what());
        status = 1;
    }
    // The order matters: LibExit needs the module's code still loaded, and the connection lent to
    // the module must stay open until the module is gone.
    if (module) {
        callLibExit(module);
        dlclose(module);
    }
    PQfinish(conn);
    return status;
}
