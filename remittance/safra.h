#pragma once
// Banco Safra's supplier-payment file: 400-character records, one header, one detail per item
// (credit, administrative cheque or boleto by the item's modality) and one trailer.
#include "platform/host/objects/payment_window.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_safra(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace safra {

// The most records of a file: the record number (positions 395-400) has six digits.
constexpr qint64 kMaximoRegistros = 999999;
// The same run, refusing a payment of more than limiteRegistros records.
void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros);

} // namespace safra

} // namespace korvo::remittance
