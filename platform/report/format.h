#pragma once
#include <QString>
#include <QVariant>

namespace korvo::report {

// A number through a workstation mask ("###,###,##0.00", "#,0.00;-#,0.00", "Total:,0"):
// "." thousands, "," decimals whatever the machine's locale, halves rounded away from zero.
QString formatFloat(const QString& mask, double value);

// A value as a data field prints it: numbers through the mask, dates through a date mask
// ("dd/mm/yyyy hh:nn"), texts unchanged; no mask gives the default text.
QString formatValue(const QVariant& value, const QString& displayFormat);

// Decimal comma, dd/mm/yyyy[ hh:nn:ss], null empty.
QString defaultText(const QVariant& value);

} // namespace korvo::report
