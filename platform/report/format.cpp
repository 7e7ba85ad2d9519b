#include "platform/report/format.h"

#include "platform/text/numfmt.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace korvo::report {
namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::Short: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QString formatFloat(const QString& mask, double value)
{
    if (mask.isEmpty())
        return defaultText(value);
    return korvo::FormatFloat(mask, value);
}

QString formatValue(const QVariant& value, const QString& displayFormat)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (displayFormat.isEmpty())
        return defaultText(value);
    if (isNumber(value))
        return formatFloat(displayFormat, value.toDouble());
    if (value.typeId() == QMetaType::QDateTime)
        return korvo::FormatDateTime(displayFormat, value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return korvo::FormatDateTime(displayFormat, value.toDate());
    return defaultText(value);
}

QString defaultText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', u',');
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace korvo::report
