// The remittance writers behind their entry points.
#include "host/module/exports.h"
#include "remittance/citibank.h"
#include "remittance/itau.h"
#include "remittance/pagfor.h"
#include "remittance/safra.h"
#include "remittance/unibanco.h"

extern "C" {

KORVO_EXPORT void ex_gera_pagamento_eletronico_bradesco(KORVO_REMESSA_ARGS) { korvo::remittance::gera_pagamento_eletronico_bradesco(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_safra(KORVO_REMESSA_ARGS) { korvo::remittance::gera_pagamento_eletronico_safra(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_unibanco(KORVO_REMESSA_ARGS) { korvo::remittance::gera_pagamento_eletronico_unibanco(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_itau(KORVO_REMESSA_ARGS) { korvo::remittance::gera_pagamento_eletronico_itau(Form, Senha); }
KORVO_EXPORT void ex_gera_pagamento_eletronico_citibank(KORVO_REMESSA_ARGS) { korvo::remittance::gera_pagamento_eletronico_citibank(Form, Senha); }

}
