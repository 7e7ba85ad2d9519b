#pragma once
// A dataset's rows grouped by the value of one field, as a tree for a QTreeView: one group row
// per value (in the order the values first come), the records below it. The records keep their
// order; selecting one makes it the dataset's current record and the other way round.
#include "platform/db/gridmodel.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <vector>

class QTreeView;

namespace korvo::db {

class GroupedGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Groups by groupField; a group row reads groupTitle + ": " + the field's text.
    GroupedGridModel(DataSource* src, const QString& groupField, const QString& groupTitle, QObject* parent = nullptr);

    DataSet* dataSet() const { return src_ ? src_->dataSet() : nullptr; }
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }

    int groupCount() const { return int(groups_.size()); }
    QString groupText(int group) const;
    // The dataset row (0-based, in its order) behind an index; -1 for a group row.
    int recordRow(const QModelIndex& index) const;
    QModelIndex indexOfRecord(int row, int column = 0) const;

    // Column widths, the group rows spanning the columns, and the current record kept in step.
    void attach(QTreeView* view);
    // Every group opened.
    void expandGroups();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group {
        QString text;
        std::vector<int> rows;   // dataset rows
    };
    void rebuild();
    void selectCurrent();
    QPointer<DataSource> src_;
    QString groupField_, groupTitle_;
    std::vector<GridColumn> columns_;
    std::vector<Group> groups_;
    std::vector<std::pair<int, int>> place_;   // dataset row -> (group, position)
    QPointer<QTreeView> view_;
    bool syncing_ = false;
};

} // namespace korvo::db
