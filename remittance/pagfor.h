#pragma once
// Bradesco's PAGFOR supplier-payment file ("CNAB 500"): 500-character records, one header, one
// detail per item filled by the item's modality, and one trailer.
#include "platform/host/objects/payment_window.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_bradesco(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

} // namespace korvo::remittance
