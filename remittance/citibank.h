#pragma once
// Citibank's supplier-payment file: one 600-character "PAY" record per item, in the order of the
// items, and one 100-character "TRL" trailer; no header and no batches.
#include "platform/host/objects/payment_window.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_citibank(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

} // namespace korvo::remittance
