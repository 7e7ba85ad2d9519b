#pragma once
// The entry points of libkorvofin.so as the host calls them: C names, arguments in the host's
// order, objects by pointer and "by reference" as a reference to the host's own pointer.
// None returns a value; an exception raised inside a call returns to the host.
//
// An entry point whose routine is not part of the build is a weak definition that raises
// "não disponível nesta versão". To bring the routine in, define the entry point again
// (KORVO_EXPORT, same signature) in a file of exports/: that definition takes the weak one's
// place at link time. It must be there and not in a static piece, whose members the linker
// never pulls in for a name already defined.
//
// Load the module by KORVO_MODULE_SONAME, and call DBSync before any other entry point: an entry
// point called before it (or after LibExit) raises an error naming the call and does nothing.
#include "platform/host/objects/interface.h"

typedef struct pg_conn PGconn;

#ifndef KORVO_EXPORT
#define KORVO_EXPORT __attribute__((visibility("default")))
#endif

namespace korvo::db {
class Query;
}
namespace korvo::host {
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
class TF_Processar_Retorno;
class TF_Nota_Faturada;
class TRDprint;
} // namespace korvo::host

#define KORVO_REMESSA_ARGS korvo::host::TF_Enviar_Pagamento_Banco*& Form, korvo::host::TF_Enviar_Pagamento_Banco_Senha* Senha
#define KORVO_RETORNO_ARGS korvo::host::TF_Processar_Retorno*& Form
#define KORVO_BOLETO_ARGS korvo::db::Query*& DataSet, korvo::host::TRDprint*& Printer
#define KORVO_DUPLICATA_ARGS korvo::host::TF_Nota_Faturada*& Form
#define KORVO_JANELA_ARGS void* Unused, bool Modal

extern "C" {

KORVO_EXPORT void DBSync(void* Unused1, PGconn* Handle, void* Unused3);
KORVO_EXPORT void LibExit();

KORVO_EXPORT void ex_gera_pagamento_eletronico_bradesco(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_safra(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_bradescocnab240(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_cnab240(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_brasil(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_citibank(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_hsbc(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_itau(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_real(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_unibanco(KORVO_REMESSA_ARGS);
KORVO_EXPORT void ex_gera_pagamento_eletronico_santander(KORVO_REMESSA_ARGS);

KORVO_EXPORT void ex_processar_retorno_bradesco(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_bradescocnab240(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_cnab240(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_brasil(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_hsbc(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_itau(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_real(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_unibanco(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_santander(KORVO_RETORNO_ARGS);
KORVO_EXPORT void ex_processar_retorno_safra(KORVO_RETORNO_ARGS);

KORVO_EXPORT void ex_impressao_boleto_molvena(KORVO_BOLETO_ARGS);
KORVO_EXPORT void ex_imprime_boletos_nota_saida_banco_do_brasil(KORVO_BOLETO_ARGS);
KORVO_EXPORT void ex_imprime_boletos_nota_saida_bradesco(KORVO_BOLETO_ARGS);
KORVO_EXPORT void ex_imprime_boletos_nota_saida_credinosp(KORVO_BOLETO_ARGS);
KORVO_EXPORT void ex_imprime_boletos_nota_saida_real(KORVO_BOLETO_ARGS);

KORVO_EXPORT void ex_impressao_duplicata_quandorill(KORVO_DUPLICATA_ARGS);
KORVO_EXPORT void ex_impressao_duplicata_brumetova(KORVO_DUPLICATA_ARGS);

KORVO_EXPORT void ex_pagamento_titulo(KORVO_JANELA_ARGS);
KORVO_EXPORT void ex_impressao_cheque_verosta(KORVO_JANELA_ARGS);

// ELF carries no ordinals: the module keeps the ordinal of every entry point above as data.
struct KorvoExport {
    const char* name;
    int ordinal;
};
KORVO_EXPORT const KorvoExport* korvo_export_table(int* count);

// What DBSync left in force, for the host stand-in and the tests: the active window language
// (0 once shut down), the connection's parameter lines (UTF-8, one per line; valid until the
// next call) and the handle the shared connection runs on (null when none).
KORVO_EXPORT int korvo_active_language();
KORVO_EXPORT const char* korvo_connection_parameters();
KORVO_EXPORT PGconn* korvo_connection_handle();

// The module's windows that no export opens (host/janelas.h), for the host stand-in: the names
// (UTF-8, valid until the next call) and their opening, modal or not. An unknown name raises
// "não disponível nesta versão"; an error of the window's creation returns to the caller.
KORVO_EXPORT const char* const* korvo_janelas(int* count);
KORVO_EXPORT void korvo_abre_janela(const char* nome, bool modal);

} // extern "C"
