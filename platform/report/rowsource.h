#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace korvo::db {
class DataSet;
class Query;
}

namespace korvo::report {

// One row as a report reads it: a value by field name (null when absent) and its default text.
class RowView {
public:
    virtual ~RowView() = default;
    virtual QVariant value(const QString& field) const = 0;
    virtual QString text(const QString& field) const;
};

// A forward cursor over rows. The report walks it once per preparation.
class RowSource : public RowView {
public:
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QStringList fieldNames() const = 0;
};

// A copy of one row, so that a group footer still sees the last row of its group.
class RowSnapshot : public RowView {
public:
    RowSnapshot() = default;
    explicit RowSnapshot(const RowSource& src);
    QVariant value(const QString& field) const override;
    QString text(const QString& field) const override;

private:
    QHash<QString, QVariant> values_;
    QHash<QString, QString> texts_;
};

// Rows held in memory; field names are matched without case.
class VectorRowSource : public RowSource {
public:
    VectorRowSource(QStringList fields, std::vector<QVariantList> rows);
    void first() override { row_ = 0; }
    void next() override { if (row_ < rows_.size()) ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(const QString& field) const override;

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
    size_t row_ = 0;
};

// An open query; its texts are the field's own (the workstation's formats).
class QueryRowSource : public RowSource {
public:
    explicit QueryRowSource(db::Query& q) : q_(q) {}
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString& field) const override;
    QString text(const QString& field) const override;

private:
    db::Query& q_;
};

// The rows of a dataset in its current order; its texts are the fields' display texts.
class DataSetRowSource : public RowSource {
public:
    explicit DataSetRowSource(db::DataSet& ds) : ds_(ds) {}
    void first() override { row_ = 0; }
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString& field) const override;
    QString text(const QString& field) const override;

private:
    db::DataSet& ds_;
    int row_ = 0;
};

} // namespace korvo::report
