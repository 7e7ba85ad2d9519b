#pragma once
// Unibanco's answer in the bank's own layout: records of kind "1" (boletos of the bank) and "2"
// (the other modalities, told apart by a sub-kind), read to the end of the file.
#include "platform/host/objects/return_window.h"

namespace korvo::returns {

void processar_retorno_unibanco(host::TF_Processar_Retorno*& Form);

} // namespace korvo::returns
