#pragma once
// Bradesco's PAGFOR supplier-payment file ("CNAB 500"): 500-character records, one header, one
// detail per item filled by the item's modality, and one trailer.
#include "platform/host/objects/payment_window.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_bradesco(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace pagfor {

// The most records of a file: the record number (positions 495-500) has six digits.
constexpr qint64 kMaximoRegistros = 999999;
// The same run, refusing a payment of more than limiteRegistros records.
void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros);

} // namespace pagfor

} // namespace korvo::remittance
