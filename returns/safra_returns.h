#pragma once
// Banco Safra's answer to its 400-character supplier-payment remittance: one record per item,
// told apart by its kind and occurrence; a remittance offered in its place is refused.
#include "platform/host/objects/return_window.h"

namespace korvo::returns {

void processar_retorno_safra(host::TF_Processar_Retorno*& Form);

} // namespace korvo::returns
