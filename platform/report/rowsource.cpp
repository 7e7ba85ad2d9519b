#include "platform/report/rowsource.h"
#include "platform/report/format.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

namespace korvo::report {

QString RowView::text(const QString& field) const { return defaultText(value(field)); }

RowSnapshot::RowSnapshot(const RowSource& src)
{
    for (const QString& f : src.fieldNames()) {
        const QString key = f.toUpper();
        values_.insert(key, src.value(f));
        texts_.insert(key, src.text(f));
    }
}

QVariant RowSnapshot::value(const QString& field) const { return values_.value(field.toUpper()); }
QString RowSnapshot::text(const QString& field) const { return texts_.value(field.toUpper()); }

VectorRowSource::VectorRowSource(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

QVariant VectorRowSource::value(const QString& field) const
{
    if (eof())
        return {};
    int i = -1;
    for (int k = 0; k < fields_.size() && i < 0; ++k)
        if (fields_[k].compare(field, Qt::CaseInsensitive) == 0) i = k;
    const QVariantList& r = rows_[row_];
    return i >= 0 && i < r.size() ? r[i] : QVariant();
}

void QueryRowSource::first() { q_.First(); }
void QueryRowSource::next() { q_.Next(); }
bool QueryRowSource::eof() const { return q_.Eof(); }

QStringList QueryRowSource::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < q_.FieldCount(); ++i)
        names << q_.FieldName(i);
    return names;
}

// A report names fields of its own design; one the query lacks prints empty instead of failing the report.
QVariant QueryRowSource::value(const QString& field) const
{
    if (q_.Eof() || !q_.HasField(field))
        return {};
    const db::Field f = q_.FieldByName(field);
    if (f.IsNull())
        return {};
    switch (f.type()) {
    case db::FieldType::Float: return f.AsFloat();
    case db::FieldType::Integer: return f.AsInteger();
    case db::FieldType::Date:
    case db::FieldType::DateTime: return f.AsDateTime();
    default: return f.variant();
    }
}

QString QueryRowSource::text(const QString& field) const
{
    const int i = q_.FieldIndex(field);
    if (q_.Eof() || i < 0)
        return {};
    const db::Field f = q_.FieldAt(i);
    const QString mascara = db::mascaraPadrao(f.type(), q_.fieldScale(i));
    return mascara.isEmpty() ? f.AsString() : formatValue(f.IsNull() ? QVariant() : QVariant(f.AsFloat()), mascara);
}

void DataSetRowSource::next()
{
    if (row_ < ds_.RecordCount())
        ++row_;
}

bool DataSetRowSource::eof() const { return row_ >= ds_.RecordCount(); }

QStringList DataSetRowSource::fieldNames() const { return ds_.FieldNames(); }

QVariant DataSetRowSource::value(const QString& field) const
{
    const int col = ds_.FieldIndex(field);
    return col < 0 || eof() ? QVariant() : ds_.valueAt(row_, col);
}

QString DataSetRowSource::text(const QString& field) const
{
    const int col = ds_.FieldIndex(field);
    return col < 0 || eof() ? QString() : ds_.textAt(row_, col);
}

} // namespace korvo::report
