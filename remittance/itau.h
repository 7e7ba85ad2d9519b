#pragma once
// Itaú's arrangement of the CNAB 240 supplier-payment file (file layout 080, batch layout 040): one
// batch per service type and modality, each item written as the segments its modality takes (A and
// B, A B J J-52 for a PIX QR code, J J-52 B for boletos, O for bills, N and B for taxes).
#include "platform/host/objects/payment_window.h"
#include "remittance/cnab240.h"
#include "remittance/proprios.h"

#include <QDate>

namespace korvo::remittance {

void gera_pagamento_eletronico_itau(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace itau {

// The surcharges and reductions of a payable title paid on pagamento, the daily discount counted
// from hoje. Without an abatement the daily discount applies only while hoje is still before the
// original due date.
proprios::ValoresItem encargos(const proprios::DadosEncargos& d, const QDate& pagamento, const QDate& hoje);

// The run with batches of at most limiteRegistrosLote detail records instead of the layout's
// 99.999 (a modality with more goes on in consecutive batches), refusing a file of more than
// limiteRegistrosArquivo records.
void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, int limiteRegistrosLote,
                   qint64 limiteRegistrosArquivo = cnab240::kMaximoRegistrosArquivo);

} // namespace itau

} // namespace korvo::remittance
