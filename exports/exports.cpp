/*
 * Runs the module's start-up and shutdown around dlopen and dlclose, answers the host's queries
 * about its state and windows, and supplies weak fallbacks for the ex_ entry points. After
 * loading, the host hands over its database connection through DBSync, and the query functions
 * read the shared state that results. A strong definition of the same C name elsewhere in exports/
 * replaces a fallback at link time, so the host looks up one name either way.
 */
#include "exports/exports.h"
#include "forms/inconsistencia_contabil.h"
#include "forms/pesquisa.h"
#include "forms/pesquisa_multi.h"

#include "host/datamodule_library.h"
#include "host/janelas.h"
#include "host/module_entry.h"
#include "platform/db/errors.h"

#include <QByteArray>
#include <cstdio>
#include <exception>
#include <iterator>
#include <vector>

namespace {

// The library's main block and its end: run by the loader at dlopen and dlclose.
struct ModuleLifetime {
    ModuleLifetime()
    {
        // An exception leaving a static constructor would terminate the host process, so a failed
        // start is printed to stderr and the library stays loaded.
        try {
            // Only stores the factory: the four dialogs are created when it is called, and another
            // call replaces all four global pointers.
            korvo::CriaDialogosPesquisa = [](QWidget* owner) {
                korvo::F_PesquisaGlobal = new korvo::TF_PesquisaGlobal(owner);
                korvo::F_PesquisaGlobal2 = new korvo::TF_PesquisaGlobal2(owner);
                korvo::F_PesquisaGlobal5 = new korvo::TF_PesquisaGlobal5(owner);
                korvo::F_PesquisaGlobal5Report = new korvo::TF_PesquisaGlobal5Report(owner);
            };
            korvo::Load();
            korvo::InstalaListaInconsistencias();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "korvofin: %s\n", e.what());
        }
    }
    // The constructor swallows std::exception, so the object counts as built and Unload runs even
    // after a Load that failed midway.
    ~ModuleLifetime() { korvo::Unload(); }
} lifetime;

// For the stub of ex_pagamento_titulo the text is "ex_pagamento_titulo: não disponível nesta
// versão".
[[noreturn]] void notAvailable(const char* name)
{
    throw korvo::Error(QStringLiteral("%1: não disponível nesta versão").arg(QLatin1String(name)));
}

// The 32 rows use the ordinals 4 to 35 once each, in no sorted order. They are kept by hand: a new
// entry point needs a row here besides its declaration and stub.
const KorvoExport exportTable[] = {
    {"DBSync", 34},
    {"LibExit", 35},
    {"ex_gera_pagamento_eletronico_bradesco", 33},
    {"ex_gera_pagamento_eletronico_safra", 23},
    {"ex_gera_pagamento_eletronico_bradescocnab240", 32},
    {"ex_gera_pagamento_eletronico_cnab240", 31},
    {"ex_gera_pagamento_eletronico_brasil", 30},
    {"ex_gera_pagamento_eletronico_citibank", 29},
    {"ex_gera_pagamento_eletronico_hsbc", 28},
    {"ex_gera_pagamento_eletronico_itau", 27},
    {"ex_gera_pagamento_eletronico_real", 26},
    {"ex_gera_pagamento_eletronico_unibanco", 25},
    {"ex_gera_pagamento_eletronico_santander", 24},
    {"ex_processar_retorno_bradesco", 13},
    {"ex_processar_retorno_bradescocnab240", 12},
    {"ex_processar_retorno_cnab240", 11},
    {"ex_processar_retorno_brasil", 10},
    {"ex_processar_retorno_hsbc", 9},
    {"ex_processar_retorno_itau", 8},
    {"ex_processar_retorno_real", 7},
    {"ex_processar_retorno_unibanco", 6},
    {"ex_processar_retorno_santander", 5},
    {"ex_processar_retorno_safra", 22},
    {"ex_impressao_boleto_molvena", 21},
    {"ex_imprime_boletos_nota_saida_banco_do_brasil", 17},
    {"ex_imprime_boletos_nota_saida_bradesco", 16},
    {"ex_imprime_boletos_nota_saida_credinosp", 15},
    {"ex_imprime_boletos_nota_saida_real", 14},
    {"ex_impressao_duplicata_quandorill", 19},
    {"ex_impressao_duplicata_brumetova", 18},
    {"ex_pagamento_titulo", 4},
    {"ex_impressao_cheque_verosta", 20},
};

} // namespace

extern "C" {

KORVO_EXPORT void DBSync(void*, PGconn* Handle, void*)
{
    korvo::DBSync(Handle);
}

KORVO_EXPORT void LibExit()
{
    korvo::LibExit();
}

KORVO_EXPORT const KorvoExport* korvo_export_table(int* count)
{
    // The table has no terminating row, so a caller needs the count (32) to walk it; a null count
    // is simply not filled in.
    if (count)
        *count = static_cast<int>(std::size(exportTable));
    return exportTable;
}

KORVO_EXPORT int korvo_active_language()
{
    return korvo::ActiveLanguage();
}

KORVO_EXPORT const char* korvo_connection_parameters()
{
    // Static so that the returned pointer outlives the call. Parameters a=1 and b=2 come back as
    // two lines; without a data module the result is an empty string, not null.
    static QByteArray text;
    text = korvo::DataModule_Library
        ? korvo::DataModule_Library->Database1.params().join(QLatin1Char('\n')).toUtf8()
        : QByteArray();
    return text.constData();
}

KORVO_EXPORT PGconn* korvo_connection_handle()
{
    if (!korvo::DataModule_Library || !korvo::DataModule_Library->Database1.connected())
        return nullptr;
    return korvo::DataModule_Library->Database1.handle();
}

KORVO_EXPORT const char* const* korvo_janelas(int* count)
{
    // ponteiros points into the bytes held by nomes, so both are static and are rebuilt together.
    static std::vector<QByteArray> nomes;
    static std::vector<const char*> ponteiros;
    nomes.clear();
    ponteiros.clear();
    for (const QString& n : korvo::NomesJanelas())
        nomes.push_back(n.toUtf8());
    for (const QByteArray& n : nomes)
        ponteiros.push_back(n.constData());
    // The closing null is not counted: two names give three pointers and a count of 2.
    ponteiros.push_back(nullptr);
    if (count)
        *count = static_cast<int>(nomes.size());
    return ponteiros.data();
}

KORVO_EXPORT void korvo_abre_janela(const char* nome, bool modal)
{
    korvo::ExigeDBSync(__func__);
    korvo::AbreJanela(QString::fromUtf8(nome ? nome : ""), modal);
}

} // extern "C"

// The args macros hold commas yet pass as one argument: KORVO_REMESSA_ARGS expands to its two
// parameters only after the arguments are split. There is no ExigeDBSync check, so a stub raises
// its error whether or not DBSync has run.
#define KORVO_NOT_BUILT(name, args) \
    extern "C" KORVO_EXPORT __attribute__((weak)) void name(args) { notAvailable(#name); }

KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_bradesco, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_safra, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_bradescocnab240, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_cnab240, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_brasil, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_citibank, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_hsbc, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_itau, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_real, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_unibanco, KORVO_REMESSA_ARGS)
KORVO_NOT_BUILT(ex_gera_pagamento_eletronico_santander, KORVO_REMESSA_ARGS)

KORVO_NOT_BUILT(ex_processar_retorno_bradesco, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_bradescocnab240, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_cnab240, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_brasil, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_hsbc, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_itau, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_real, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_unibanco, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_santander, KORVO_RETORNO_ARGS)
KORVO_NOT_BUILT(ex_processar_retorno_safra, KORVO_RETORNO_ARGS)

KORVO_NOT_BUILT(ex_impressao_boleto_molvena, KORVO_BOLETO_ARGS)
KORVO_NOT_BUILT(ex_imprime_boletos_nota_saida_banco_do_brasil, KORVO_BOLETO_ARGS)
KORVO_NOT_BUILT(ex_imprime_boletos_nota_saida_bradesco, KORVO_BOLETO_ARGS)
KORVO_NOT_BUILT(ex_imprime_boletos_nota_saida_credinosp, KORVO_BOLETO_ARGS)
KORVO_NOT_BUILT(ex_imprime_boletos_nota_saida_real, KORVO_BOLETO_ARGS)

KORVO_NOT_BUILT(ex_impressao_duplicata_quandorill, KORVO_DUPLICATA_ARGS)
KORVO_NOT_BUILT(ex_impressao_duplicata_brumetova, KORVO_DUPLICATA_ARGS)

KORVO_NOT_BUILT(ex_pagamento_titulo, KORVO_JANELA_ARGS)
KORVO_NOT_BUILT(ex_impressao_cheque_verosta, KORVO_JANELA_ARGS)
