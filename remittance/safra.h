#pragma once
// Banco Safra's supplier-payment file: 400-character records, one header, one detail per item
// (credit, administrative cheque or boleto by the item's modality) and one trailer.
#include "platform/host/objects/payment_window.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_safra(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

} // namespace korvo::remittance
