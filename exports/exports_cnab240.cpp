// The generic CNAB 240 writer in place of its weak stand-in.
#include "exports/exports.h"
#include "host/module_entry.h"
#include "remittance/cnab240.h"

extern "C" KORVO_EXPORT void ex_gera_pagamento_eletronico_cnab240(KORVO_REMESSA_ARGS)
{
    korvo::ExigeDBSync(__func__);
    korvo::remittance::gera_pagamento_eletronico_cnab240(Form, Senha);
}
