// The payment return readers behind their entry points.
#include "exports/exports.h"
#include "host/module_entry.h"
#include "returns/bradesco500_returns.h"
#include "returns/cnab240_returns.h"
#include "returns/safra_returns.h"
#include "returns/unibanco_returns.h"

extern "C" {

// Return readers take Form alone, with no password window as the writers have. The DBSync check
// precedes the reader, so a call made too early ends before any of its work starts.
KORVO_EXPORT void ex_processar_retorno_cnab240(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_cnab240(Form); }
KORVO_EXPORT void ex_processar_retorno_brasil(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_brasil(Form); }
// Bradesco has two readers, this one and ex_processar_retorno_bradesco below. The caller must
// choose the right one, since the file's format is not examined here.
KORVO_EXPORT void ex_processar_retorno_bradescocnab240(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_bradescocnab240(Form); }
KORVO_EXPORT void ex_processar_retorno_real(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_real(Form); }
KORVO_EXPORT void ex_processar_retorno_santander(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_santander(Form); }
KORVO_EXPORT void ex_processar_retorno_itau(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_itau(Form); }
KORVO_EXPORT void ex_processar_retorno_hsbc(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_hsbc(Form); }
KORVO_EXPORT void ex_processar_retorno_bradesco(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_bradesco(Form); }
KORVO_EXPORT void ex_processar_retorno_unibanco(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_unibanco(Form); }
// Its ordinal, 22, lies apart from the other nine readers, which hold 5 to 13, so code that walks
// the readers by ordinal range would miss it.
KORVO_EXPORT void ex_processar_retorno_safra(KORVO_RETORNO_ARGS) { korvo::ExigeDBSync(__func__); korvo::returns::processar_retorno_safra(Form); }

}
