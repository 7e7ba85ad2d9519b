#pragma once
// Unibanco's supplier-payment file ("CONTAS A PAGAR"): 320-character records, one header, one
// detail per item in the layout of its modality (01 to 07, 30, 31) and one trailer. Every detail
// pays, and the trailer totals, the gross amount the company settles.
#include "platform/host/objects/payment_window.h"

#include <QString>
#include <optional>

namespace korvo::remittance {

void gera_pagamento_eletronico_unibanco(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace unibanco {

// The most records of a file: the record number (positions 315-320) has six digits.
constexpr qint64 kMaximoRegistros = 999999;
// The same run, refusing a payment of more than limiteRegistros records.
void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros);

} // namespace unibanco

// The 18-digit control number of a detail record: (payee + amount) x operation type, zero-filled to
// 18 digits; a product of 19 digits gives its first 18. The payee is 18 digits, the amount 13
// (cents), the operation type one digit; nothing when one of them is not made of digits.
std::optional<QString> numeroControleUnibanco(const QString& favorecido, const QString& valor, const QString& tipoOperacao);

} // namespace korvo::remittance
