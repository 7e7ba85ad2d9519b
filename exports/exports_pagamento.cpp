// The payment window.
#include "exports/exports.h"
#include "settlement/janela_pagamento/pagamento_titulo_janela.h"

extern "C" {

KORVO_EXPORT void ex_pagamento_titulo(void*, bool Modal)
{
    korvo::settlement::ex_pagamento_titulo(Modal);
}

} // extern "C"
