#pragma once
// Citibank's supplier-payment file: one 600-character "PAY" record per item, in the order of the
// items, and one 100-character "TRL" trailer; no header and no batches.
#include "platform/host/objects/payment_window.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_citibank(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace citibank {

// The most records of a file: the PAY record's number (positions 41-48) has eight digits.
constexpr qint64 kMaximoRegistros = 99999999;
// The same run, refusing a payment of more than limiteRegistros records.
void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros);

} // namespace citibank

} // namespace korvo::remittance
