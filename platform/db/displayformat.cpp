// Display formats of fields and grid columns, with the workstation's masks.
#include "platform/db/dataset.h"

#include "platform/text/numfmt.h"

#include <QStringList>

namespace korvo::db {

QString formatDisplay(const QVariant& value, FieldType type, const QString& mask)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (mask.isEmpty())
        return Value(value, type).AsString();
    switch (type) {
    case FieldType::Float:
    case FieldType::Integer:
        return korvo::FormatFloat(mask, value.toDouble());
    case FieldType::Date:
    case FieldType::DateTime:
        return korvo::FormatDateTime(mask, value.toDateTime());
    case FieldType::Boolean: {
        const QStringList s = mask.split(QLatin1Char(';'));
        // QStringList::value gives an empty string past the end, so the mask "Sim" shows "Sim" for
        // true and nothing for false.
        return value.toBool() ? s.value(0) : s.value(1);
    }
    default:
        return Value(value, type).AsString();
    }
}

} // namespace korvo::db
