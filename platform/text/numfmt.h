#pragma once
// Number and date formatting of the workstation, fixed to Brazilian Portuguese whatever the machine's
// locale: "." groups thousands, "," separates decimals, dates are day/month/year.
//
// Rounding: a double is taken as the shortest decimal text that reads back as the same double (what the
// user typed or the database stored: 1.005, not 1.00499999999999989...) and that decimal is rounded half
// away from zero. So 1.005 rounds to 1,01 and -2.5 to -3, and 0.29 gives 29 cents, although in binary
// 0.29 * 100 is 28.999999999999996 and 1.005 * 100 is 100.49999999999999. An amount that went through
// arithmetic first keeps its binary error (0.1 + 0.2 is 0.30000000000000004, which still rounds to 0,30).
#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvo {

// The amount in cents, round-half-away(Valor x 100) decided on the decimal digits of Valor, never on the
// binary product. Bank files write amounts with this, not with FormatFloat of Valor * 100.
// Raises Error when Valor is not finite or its cents do not fit in 64 bits.
qint64 centavos(double Valor);

// FormatFloat-style masks: "0" a digit or 0, "#" a digit or nothing, the first "." the decimal separator
// (written ","), a "," anywhere in the integer part groups the thousands (written "."), text in quotes and
// any other character copied as it stands. A value with more integer digits than the mask has is written
// whole. Up to three sections split by ";": positive, negative (written without sign), zero. A value that
// rounds to zero is never written with a minus sign. An empty mask gives the general format (15
// significant digits); there is no scientific notation. Not-a-number and infinities give "NAN", "INF", "-INF".
QString FormatFloat(const QString& Mascara, double Valor);

// FormatDateTime-style masks, letters in either case: d dd (day), ddd dddd (weekday name), m mm (month;
// the minutes right after an hour), mmm mmmm (month name), yy yyyy, h hh, n nn (minutes), s ss, z zzz
// (milliseconds), "/" and ":" as written, text in quotes copied. A null date or date-time formats as the
// zero date of the original platform, 30/12/1899 00:00:00.
QString FormatDateTime(const QString& Mascara, const QDateTime& DataHora);
QString FormatDateTime(const QString& Mascara, const QDate& Data);

} // namespace korvo
