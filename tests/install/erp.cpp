// An ERP of its own, built against an installed korvo-fin and nothing else: it opens its database
// connection, loads the module, lends it the connection with DBSync (and does nothing more for it),
// then has it write a payment's remittance file and read a bank's return file, as the host does.
//   erp CONNINFO PAYMENT FOLDER RETURN_FILE
// Prints the return rows (ID, situation, payment number, amount paid), one a line.
#include "exports/exports.h"
#include "platform/db/errors.h"
#include "platform/host/objects/payment_window.h"
#include "platform/host/objects/return_window.h"

#include <libpq-fe.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

void* module = nullptr;

template <class F>
F* entry(const char* name)
{
    void* s = dlsym(module, name);
    if (!s) {
        std::fprintf(stderr, "erp: o módulo não tem %s\n", name);
        std::exit(1);
    }
    return reinterpret_cast<F*>(s);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "uso: erp CONNINFO PAGAMENTO PASTA RETORNO\n");
        return 2;
    }
    QApplication app(argc, argv);
    PGconn* conn = PQconnectdb(argv[1]);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "erp: %s", PQerrorMessage(conn));
        return 1;
    }
    // KORVO_MODULE is the path the package gives (KorvoFin_MODULE, pkg-config's "module").
    module = dlopen(KORVO_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "erp: %s\n", dlerror());
        return 1;
    }
    int status = 0;
    try {
        entry<decltype(DBSync)>("DBSync")(nullptr, conn, nullptr);

        korvo::host::TF_Enviar_Pagamento_Banco pagamento;
        pagamento.abrePagamento(std::atof(argv[2]), QStringLiteral("ex_gera_pagamento_eletronico_cnab240"),
                                QString::fromLocal8Bit(argv[3]));
        korvo::host::TF_Enviar_Pagamento_Banco_Senha senha;
        korvo::host::TF_Enviar_Pagamento_Banco* janela = &pagamento;
        entry<decltype(ex_gera_pagamento_eletronico_cnab240)>("ex_gera_pagamento_eletronico_cnab240")(janela, &senha);

        korvo::host::TF_Processar_Retorno retorno;
        retorno.Edit2.Text = QString::fromLocal8Bit(argv[4]);
        korvo::host::TF_Processar_Retorno* janelaRetorno = &retorno;
        entry<decltype(ex_processar_retorno_cnab240)>("ex_processar_retorno_cnab240")(janelaRetorno);
        auto& linhas = retorno.Q_Retorno;
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            std::printf("%s %s %s %s\n", qPrintable(linhas.FieldByName(QStringLiteral("ID")).AsString()),
                        qPrintable(linhas.FieldByName(QStringLiteral("SITUACAO")).AsString()),
                        qPrintable(linhas.FieldByName(QStringLiteral("NUMERO_PAGAMENTO")).AsString()),
                        qPrintable(linhas.FieldByName(QStringLiteral("VALOR_PAGAMENTO")).AsString()));
        }
    } catch (const korvo::Abort&) {
        status = 3;
    } catch (const korvo::Error& e) {
        std::fprintf(stderr, "erp: %s\n", e.what());
        status = 1;
    }
    entry<decltype(LibExit)>("LibExit")();
    dlclose(module);
    PQfinish(conn);
    return status;
}
