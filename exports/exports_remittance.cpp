// The remittance writers behind their entry points.
#include "exports/exports.h"
#include "host/module_entry.h"
#include "remittance/bancobrasil.h"
#include "remittance/bradesco240.h"
#include "remittance/citibank.h"
#include "remittance/hsbc.h"
#include "remittance/itau.h"
#include "remittance/pagfor.h"
#include "remittance/real.h"
#include "remittance/safra.h"
#include "remittance/santander.h"
#include "remittance/unibanco.h"

extern "C" {

// Every line here has the same shape: the DBSync check comes first, then the routine of the same
// name without ex_. Inside the function __func__ is the exported name, so the error tells the host
// which call came too early.
KORVO_EXPORT void ex_gera_pagamento_eletronico_bradesco(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_bradesco(Form, Senha); }
// Form is a reference to the host's pointer, while Senha is a pointer passed by value, so only
// Form could be reseated for the host.
KORVO_EXPORT void ex_gera_pagamento_eletronico_safra(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_safra(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_unibanco(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_unibanco(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_itau(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_itau(Form, Senha); }
// Citibank has a writer only: the export table holds no matching ex_processar_retorno entry.
KORVO_EXPORT void ex_gera_pagamento_eletronico_citibank(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_citibank(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_hsbc(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_hsbc(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_real(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_real(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_santander(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_santander(Form, Senha); }

// A separate export from ex_gera_pagamento_eletronico_bradesco, with ordinal 32 against 33: the
// host picks the layout by the name it calls, and nothing here tests for it.
KORVO_EXPORT void ex_gera_pagamento_eletronico_bradescocnab240(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_bradescocnab240(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_brasil(KORVO_REMESSA_ARGS) { korvo::ExigeDBSync(__func__); korvo::remittance::gera_pagamento_eletronico_brasil(Form, Senha); }

}
