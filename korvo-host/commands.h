#pragma once
// The host stand-in's command line: each export (and a few helpers) is a command that a
// file of korvo-host registers at start-up.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

typedef struct pg_conn PGconn;

namespace korvo::host {

struct HostContext {
    PGconn* conn = nullptr;        // the host's own connection, lent to the module
    void* module = nullptr;        // dlopen handle of libkorvofin.so
    bool assumeYes = false;        // --yes: confirmations answered yes
    QString outDir;                // --out DIR
    QStringList args;              // the command's own arguments (after its name)
    bool gui = false;              // --gui: a display and Qt windows instead of the terminal

    // The address of an export of the module; throws korvo::Error when missing.
    void* symbol(const char* name) const;
    // Value of "--name VALUE" (or "--name=VALUE") among args, or deflt.
    QString option(const QString& name, const QString& deflt = {}) const;
    bool flag(const QString& name) const;
};

struct HostCommand {
    QString name;
    QString usage;
    std::function<int(HostContext&)> run;   // exit status
};

// Registered by static objects in the command files; of a name registered twice the first stays.
void registerCommand(HostCommand cmd);
const std::vector<HostCommand>& commands();
const HostCommand* findCommand(const QString& name);   // null when none has that name

// Runs a registered command and turns what escapes it into an exit status: 2 no such command,
// 3 the module's silent abort, 1 any other error. The text for the user goes to *message, or to
// stderr when message is null.
int runCommand(HostContext& ctx, const QString& name, QString* message = nullptr);

struct CommandRegistrar {
    explicit CommandRegistrar(HostCommand cmd) { registerCommand(std::move(cmd)); }
};

} // namespace korvo::host
