#include "platform/db/groupmodel.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

namespace korvo::db {

GroupedGridModel::GroupedGridModel(DataSource* src, const QString& groupField, const QString& groupTitle, QObject* parent)
    : QAbstractItemModel(parent), src_(src), groupField_(groupField), groupTitle_(groupTitle)
{
    if (!src_)
        return;
    connect(src_, &DataSource::dataSetChanged, this, [this] { rebuild(); });
    connect(src_, &DataSource::dataChanged, this, [this] { rebuild(); });
    connect(src_, &DataSource::scrolled, this, [this] { selectCurrent(); });
    rebuild();
}

void GroupedGridModel::setColumns(std::vector<GridColumn> columns)
{
    columns_ = std::move(columns);
    rebuild();
}

void GroupedGridModel::rebuild()
{
    beginResetModel();
    groups_.clear();
    place_.clear();
    DataSet* ds = dataSet();
    const int gf = ds && ds->Active() ? ds->FieldIndex(groupField_) : -1;
    if (gf >= 0) {
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const QString text = ds->textAt(r, gf);
            size_t g = 0;
            while (g < groups_.size() && groups_[g].text != text)
                ++g;
            if (g == groups_.size())
                groups_.push_back({text, {}});
            place_.emplace_back(int(g), int(groups_[g].rows.size()));
            groups_[g].rows.push_back(r);
        }
    }
    endResetModel();
    if (view_) {
        for (int g = 0; g < groupCount(); ++g)
            view_->setFirstColumnSpanned(g, QModelIndex(), true);
        expandGroups();
        selectCurrent();
    }
}

QString GroupedGridModel::groupText(int group) const
{
    return groupTitle_ + QStringLiteral(": ") + groups_.at(size_t(group)).text;
}

int GroupedGridModel::recordRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return -1;
    const Group& g = groups_.at(size_t(index.internalId() - 1));
    return g.rows.at(size_t(index.row()));
}

QModelIndex GroupedGridModel::indexOfRecord(int row, int column) const
{
    if (row < 0 || row >= int(place_.size()))
        return {};
    const auto [g, pos] = place_[size_t(row)];
    return createIndex(pos, column, quintptr(g + 1));
}

QModelIndex GroupedGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < groupCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= groupCount())
        return {};
    if (row >= int(groups_[size_t(parent.row())].rows.size()))
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupedGridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int GroupedGridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return groupCount();
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return int(groups_.at(size_t(parent.row())).rows.size());
}

int GroupedGridModel::columnCount(const QModelIndex&) const
{
    return int(columns_.size());
}

QVariant GroupedGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return groupText(index.row());
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const DataSet* ds = dataSet();
    const int row = recordRow(index);
    const int col = ds ? ds->FieldIndex(columns_.at(size_t(index.column())).fieldName) : -1;
    if (col < 0 || row < 0 || row >= ds->RecordCount())
        return {};
    const GridColumn& c = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (!c.displayFormat.isEmpty())
            return formatDisplay(ds->valueAt(row, col), ds->FieldAt(col).DataType(), c.displayFormat);
        return ds->textAt(row, col);
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = c.alignment;
        if (!a) {
            const FieldType t = ds->FieldAt(col).DataType();
            a = t == FieldType::Integer || t == FieldType::Float ? Qt::AlignRight : Qt::AlignLeft;
        }
        return QVariant::fromValue(a | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant GroupedGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    const GridColumn& c = columns_[size_t(section)];
    return c.title.isEmpty() ? c.fieldName : c.title;
}

Qt::ItemFlags GroupedGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return index.internalId() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GroupedGridModel::attach(QTreeView* view)
{
    view_ = view;
    view->setModel(this);
    view->setRootIsDecorated(true);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
    for (int s = 0; s < columnCount(); ++s)
        if (columns_[size_t(s)].width > 0)
            view->header()->resizeSection(s, columns_[size_t(s)].width);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                DataSet* ds = dataSet();
                const int row = recordRow(now);
                if (syncing_ || !ds || row < 0 || row == ds->currentRow())
                    return;
                try {
                    ds->setRecNo(row + 1);
                } catch (...) {
                    reportControlError(std::current_exception());
                    selectCurrent();
                }
            });
    for (int g = 0; g < groupCount(); ++g)
        view->setFirstColumnSpanned(g, QModelIndex(), true);
    expandGroups();
    selectCurrent();
}

void GroupedGridModel::expandGroups()
{
    if (view_)
        view_->expandAll();
}

void GroupedGridModel::selectCurrent()
{
    DataSet* ds = dataSet();
    if (!view_ || !ds || !ds->Active())
        return;
    const QModelIndex at = indexOfRecord(ds->currentRow());
    if (!at.isValid())
        return;
    syncing_ = true;
    view_->setCurrentIndex(at);
    syncing_ = false;
}

} // namespace korvo::db
