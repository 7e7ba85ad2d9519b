#pragma once
// The host stand-in's command line: each export (and a few helpers) is a command that a
// file of platform/host registers at start-up.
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

    // The address of an export of the module; throws korvo::Error when missing.
    void* symbol(const char* name) const;
    // Value of "--name VALUE" among args, or deflt.
    QString option(const QString& name, const QString& deflt = {}) const;
    bool flag(const QString& name) const;
};

struct HostCommand {
    QString name;
    QString usage;
    std::function<int(HostContext&)> run;   // exit status
};

// Registered by static objects in the command files.
void registerCommand(HostCommand cmd);
const std::vector<HostCommand>& commands();

struct CommandRegistrar {
    explicit CommandRegistrar(HostCommand cmd) { registerCommand(std::move(cmd)); }
};

} // namespace korvo::host
