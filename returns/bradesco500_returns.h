#pragma once
// Bradesco's answer to a PAGFOR supplier-payment remittance: 500-character records. The header
// says whether the file confirms payments or schedulings; each record is tied to a transfer item,
// a payment item, or (a boleto paid by its tracking code) to the modality that holds the code.
#include "platform/host/objects/return_window.h"

namespace korvo::returns {

void processar_retorno_bradesco(host::TF_Processar_Retorno*& Form);

} // namespace korvo::returns
