#pragma once
// Check digits of boletos, utility bills and bank numbers, and the boleto due-date factor.
#include "platform/text/banktext.h"

#include <QDate>
#include <QString>

namespace korvo {

// The modulo-10 or modulo-11 check digit of the digits of Texto, read from the right; other characters
// are skipped without advancing the weight. Modulo 10: weights 2,1,2,... adding the digits of each
// product, digit 10 - r (0 when r is 0). Modulo 11: weights 2..9 repeating, digit 0 when r is 0 or 1,
// else 11 - r. A sum of 0, or any other Modulo, gives 0. Utility bills use both, chosen by their third digit.
int DigitoModulo(const QString& Texto, int Modulo);

// The modulo-11 check digit of a bank agency or account number of up to 7 digits, as "0" to "9".
// Numero is padded to 7 with AlinhaDireitaZeros; surrounding blanks (which that pad counts) read as
// leading zeros. A character that is no digit, or more than 7 characters, raises ConvertError.
QString DigitoAgenciaConta(const QString& Numero);

// Whether position 5 of a 44-digit boleto barcode is its general (modulo-11) check digit.
// A shorter text counts its missing positions as 0 but must reach position 5; a text shorter than 5 or
// longer than 44 is no barcode (false). A character that is no digit raises ConvertError.
bool ValidaDigitoCodigoBarras(const QString& CodigoBarras);

// Whether the modulo-10 check digits of the first three fields of a 47-digit typed line (positions 10,
// 21 and 32) are right; the general digit, the factor and the amount are not examined. A line of other
// than 47 characters is never accepted. A character that is no digit raises ConvertError.
bool ValidaLinhaDigitavel(const QString& Linha);

// Whether position 4 of a 44-digit collection barcode of bills and taxes is its general check digit
// over the other 43: modulo 10 when the value identifier (the third digit) is 6 or 7, else modulo 11,
// both by DigitoModulo. A text of other than 44 digits is no barcode (false).
bool ValidaDigitoCodigoBarrasArrecadacao(const QString& CodigoBarras);

// The general check digit (1 to 9) of a boleto barcode, reading tolerantly: the text without surrounding
// blanks, cut to 44 and filled with "0" on the right; a character that is no digit counts as 0.
int DigitoCodigoBarras(const QString& CodigoBarras);

// The boleto due-date factor of a due date: the days since 07/10/1997 up to 21/02/2025 (factor 9999);
// from 22/02/2025 (factor 1000) it counts up again, ((days - 1000) mod 9000) + 1000.
// A null date, or one before 07/10/1997, gives 0 (a barcode without due date).
int FatorVencimento(const QDate& Vencimento);

} // namespace korvo
