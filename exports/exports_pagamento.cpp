// The payment window.
#include "exports/exports.h"
#include "host/module_entry.h"
#include "settlement/janela_pagamento/pagamento_titulo_janela.h"

extern "C" {

// The host's first pointer is left unnamed and ignored; only Modal reaches the payment routine.
KORVO_EXPORT void ex_pagamento_titulo(void*, bool Modal)
{
    korvo::ExigeDBSync(__func__);
    korvo::settlement::ex_pagamento_titulo(Modal);
}

} // extern "C"
