#pragma once
// The barcode that an item's segment J (a boleto) or O (a bill or tax) carries, looked at before
// anything is written: a barcode missing or cut short is the item's problem in the validation, never
// a blank field the bank refuses days later.
#include "remittance/fields.h"

#include <QString>
#include <optional>

namespace korvo::remittance {

// The text the record's fields give at positions de..ate: the fields wholly inside them, in order.
// Nothing when a value cannot be worked out (another check of the validation refuses it).
std::optional<QString> textoDasPosicoes(const Registro& registro, int de, int ate);

// A boleto barcode as segment J carries it: 44 digits, its general check digit (position 5, never 0
// in a boleto) among them. A free field left blank, or a general digit never read, is none.
bool codigoBarrasBoletoCompleto(const QString& texto);
// A bill or tax barcode as segment O carries it: 44 digits, the first the collection product's "8"
// (a field that fills with zeros is no barcode).
bool codigoBarrasContaCompleto(const QString& texto);
// The typed line of a bill or tax as Itaú's segment O carries it: 48 digits, "8" first.
bool linhaDigitavelContaCompleta(const QString& texto);

// Whether a segment J (boleto true) or O record would carry, at 18-61, a barcode that is not whole. A
// value that cannot be worked out, or one longer than 44, is another check's (the widths tell it).
bool faltaCodigoBarras(const Registro& registro, bool boleto);

// The problems as the log tells them.
QString problemaCodigoBarrasBoleto();
QString problemaCodigoBarrasConta();
QString problemaLinhaDigitavelConta();

} // namespace korvo::remittance
