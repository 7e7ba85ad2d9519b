#pragma once
// The record tabs of the payable-title editor put in their slots: the payment history and the two
// cancellation histories, the occurrences, the attachments, the entry invoices (compensations of
// an advance), the advances that paid the title and its conversion.
namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe;

void instalaAbasRegistro(TF_Titulo_Pagar_Detalhe& editor);

} // namespace korvo::payables
