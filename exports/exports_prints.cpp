// The boleto and duplicata prints.
#include "exports/exports.h"
#include "host/module_entry.h"
#include "platform/host/objects/nota_faturada.h"
#include "returns/boleto_prints.h"
#include "returns/duplicata_prints.h"

extern "C" {

// DataSet and Printer are references to the host's own pointers, and both go on to the print
// routine exactly as they came.
KORVO_EXPORT void ex_impressao_boleto_molvena(KORVO_BOLETO_ARGS)
{
    // Stays the first statement, so that without DBSync the error leaves before the routine
    // touches the dataset or the printer.
    korvo::ExigeDBSync(__func__);
    korvo::returns::impressao_boleto_molvena(DataSet, Printer);
}

KORVO_EXPORT void ex_imprime_boletos_nota_saida_banco_do_brasil(KORVO_BOLETO_ARGS)
{
    korvo::ExigeDBSync(__func__);
    korvo::returns::imprime_boletos_nota_saida_banco_do_brasil(DataSet, Printer);
}

KORVO_EXPORT void ex_imprime_boletos_nota_saida_bradesco(KORVO_BOLETO_ARGS)
{
    korvo::ExigeDBSync(__func__);
    korvo::returns::imprime_boletos_nota_saida_bradesco(DataSet, Printer);
}

// The bank is fixed by the entry point's name; nothing here looks into DataSet to choose a layout.
KORVO_EXPORT void ex_imprime_boletos_nota_saida_credinosp(KORVO_BOLETO_ARGS)
{
    korvo::ExigeDBSync(__func__);
    korvo::returns::imprime_boletos_nota_saida_credinosp(DataSet, Printer);
}

KORVO_EXPORT void ex_imprime_boletos_nota_saida_real(KORVO_BOLETO_ARGS)
{
    korvo::ExigeDBSync(__func__);
    korvo::returns::imprime_boletos_nota_saida_real(DataSet, Printer);
}

// Unlike the boleto prints, the duplicata prints receive neither dataset nor printer from the
// host, only the Form pointer.
KORVO_EXPORT void ex_impressao_duplicata_quandorill(KORVO_DUPLICATA_ARGS)
{
    korvo::ExigeDBSync(__func__);
    korvo::returns::impressao_duplicata_quandorill(Form);
}

KORVO_EXPORT void ex_impressao_duplicata_brumetova(KORVO_DUPLICATA_ARGS)
{
    korvo::ExigeDBSync(__func__);
    korvo::returns::impressao_duplicata_brumetova(Form);
}

} // extern "C"
