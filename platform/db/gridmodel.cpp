#include "platform/db/gridmodel.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QStyle>
#include <QTableView>

namespace korvo::db {

namespace {
bool numeric(FieldType t) { return t == FieldType::Integer || t == FieldType::Float; }
// How many rows a column's width is measured over, and how wide its contents may make it.
constexpr int kRowsMeasured = 500;
constexpr int kWidestByContent = 400;
} // namespace

GridModel::GridModel(DataSource* src, QObject* parent) : QAbstractTableModel(parent), src_(src)
{
    if (!src_)
        return;
    connect(src_, &DataSource::dataSetChanged, this, [this] { rebuild(); });
    connect(src_, &DataSource::dataChanged, this, [this](DataField* f) {
        DataSet* ds = dataSet();
        if (!ds || ds->currentRow() < 0 || shown_.empty())
            return;
        const int row = ds->currentRow();
        if (row >= rowCount())
            return;
        int first = 0, last = columnCount() - 1;
        if (f) {
            const int s = sectionOf(f->FieldName());
            if (s < 0)
                return;
            first = last = s;
        }
        emit dataChanged(index(row, first), index(row, last));
    });
    connect(src_, &DataSource::stateChanged, this, [this] {
        DataSet* ds = dataSet();
        if (ds && ds->currentRow() >= 0 && ds->currentRow() < rowCount() && columnCount() > 0)
            emit dataChanged(index(ds->currentRow(), 0), index(ds->currentRow(), columnCount() - 1));
    });
    connect(src_, &DataSource::scrolled, this, [this] {
        if (DataSet* ds = dataSet())
            emit currentRowChanged(ds->currentRow());
    });
    rebuild();
}

void GridModel::setColumns(std::vector<GridColumn> columns)
{
    columns_ = std::move(columns);
    autoColumns_ = columns_.empty();
    rebuild();
}

GridColumn& GridModel::column(int section)
{
    return columns_.at(shown_.at(section));
}

int GridModel::sectionOf(const QString& fieldName) const
{
    for (size_t s = 0; s < shown_.size(); ++s)
        if (columns_[shown_[s]].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(s);
    return -1;
}

void GridModel::columnsChanged()
{
    rebuild();
}

void GridModel::rebuild()
{
    beginResetModel();
    DataSet* ds = dataSet();
    if (autoColumns_) {
        columns_.clear();
        if (ds)
            for (int i = 0; i < ds->FieldCount(); ++i) {
                GridColumn c;
                c.fieldName = ds->FieldAt(i).FieldName();
                c.visible = ds->FieldAt(i).Visible;
                columns_.push_back(c);
            }
    }
    shown_.clear();
    fieldIndex_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].visible)
            continue;
        shown_.push_back(int(i));
        fieldIndex_.push_back(ds ? ds->FieldIndex(columns_[i].fieldName) : -1);
    }
    endResetModel();
    applyWidths();
    if (view_ && ds && ds->currentRow() >= 0 && columnCount() > 0) {
        syncing_ = true;
        view_->setCurrentIndex(index(ds->currentRow(), qMax(0, view_->currentIndex().column())));
        syncing_ = false;
    }
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const DataSet* ds = dataSet();
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const DataSet* ds = dataSet();
    if (!ds || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int col = fieldOf(index.column());
    if (col < 0)
        return {};
    const GridColumn& c = columns_[shown_[index.column()]];
    const DataField& f = ds->FieldAt(col);
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        if (c.checkBox)
            return {};
        if (!c.displayFormat.isEmpty())
            return formatDisplay(ds->valueAt(row, col), f.DataType(), c.displayFormat);
        return ds->textAt(row, col);
    case Qt::EditRole:
        return Value(ds->valueAt(row, col), f.DataType()).AsString();
    case Qt::CheckStateRole: {
        if (!c.checkBox)
            return {};
        const QVariant v = ds->valueAt(row, col);
        const bool on = f.DataType() == FieldType::Boolean ? v.toBool()
                                                           : Value(v, f.DataType()).AsString() == c.checkedValue;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = c.alignment;
        if (!a)
            a = c.checkBox ? Qt::AlignCenter : (numeric(f.DataType()) ? Qt::AlignRight : Qt::AlignLeft);
        if (!(a & Qt::AlignVertical_Mask))
            a |= Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        if (!onCellStyle)
            return {};
        CellStyle s;
        onCellStyle(row, c, s);
        if (role == Qt::ForegroundRole)
            return s.foreground.isValid() ? QVariant(s.foreground) : QVariant();
        if (role == Qt::BackgroundRole)
            return s.background.isValid() ? QVariant(s.background) : QVariant();
        if (!s.bold)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, o, role);
    const GridColumn& c = columns_[shown_[section]];
    if (role == Qt::DisplayRole) {
        if (!c.title.isEmpty())
            return c.title;
        const DataSet* ds = dataSet();
        const int col = fieldOf(section);
        return ds && col >= 0 ? ds->FieldAt(col).DisplayLabel : c.fieldName;
    }
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const DataSet* ds = dataSet();
    const int col = fieldOf(index.column());
    const GridColumn& c = columns_[shown_[index.column()]];
    if (ds && col >= 0 && !c.readOnly && !ds->FieldAt(col).ReadOnly && ds->CanModify())
        fl |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    DataSet* ds = dataSet();
    if (!ds || !index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int col = fieldOf(index.column());
    const GridColumn& c = columns_[shown_[index.column()]];
    if (c.checkBox ? role != Qt::CheckStateRole : role != Qt::EditRole)
        return false;
    try {
        if (index.row() != ds->currentRow())
            ds->setRecNo(index.row() + 1);
        if (!src_->edit())
            return false;
        DataField& f = ds->FieldAt(col);
        if (c.checkBox) {
            const bool on = value.toInt() == Qt::Checked;
            if (f.DataType() == FieldType::Boolean)
                f.setAsBoolean(on);
            else
                f.setAsString(on ? c.checkedValue : c.uncheckedValue);
        } else {
            f.setAsString(value.toString());
        }
    } catch (...) {
        reportControlError(std::current_exception());
        return false;
    }
    return true;
}

void GridModel::titleClicked(int section)
{
    DataSet* ds = dataSet();
    if (!ds || section < 0 || section >= columnCount())
        return;
    const GridColumn c = columns_[shown_[section]];
    try {
        if (onTitleClick) {
            onTitleClick(c);
            return;
        }
        const bool asc = sortField_.compare(c.fieldName, Qt::CaseInsensitive) == 0 ? !sortAscending_ : true;
        ds->SortBy(c.fieldName, asc);
        sortField_ = c.fieldName;
        sortAscending_ = asc;
    } catch (...) {
        reportControlError(std::current_exception());
    }
}

int GridModel::defaultWidth(int section) const
{
    const GridColumn& c = columns_.at(shown_.at(section));
    const QFont font = view_ ? view_->font() : QApplication::font();
    const QFontMetrics fm(font);
    // The designed width: the column's, or the field's display width in characters. Without either
    // the column takes what its title and values need, or, before there are rows, a width from the
    // field's size or type.
    int designed = c.width;
    const DataSet* ds = dataSet();
    const int col = fieldOf(section);
    const DataField* f = ds && col >= 0 ? &ds->FieldAt(col) : nullptr;
    if (designed <= 0 && f && f->DisplayWidth > 0)
        designed = f->DisplayWidth * fm.averageCharWidth() + 10;
    if (designed <= 0 && rowCount() == 0) {
        int chars = 20;
        if (f) {
            if (f->Size() > 0) chars = qMin(f->Size(), 40);
            else switch (f->DataType()) {
                case FieldType::Integer: chars = 10; break;
                case FieldType::Float: chars = 14; break;
                case FieldType::Date: chars = 10; break;
                case FieldType::DateTime: chars = 19; break;
                case FieldType::Boolean: chars = 5; break;
                default: chars = 20; break;
            }
        }
        if (c.checkBox) chars = 3;
        designed = chars * fm.averageCharWidth() + 10;
    }
    // The title and the values take the room they need in the grid's own fonts: a designed width
    // that is too narrow for them never cuts a date or a caption.
    int needed = 0;
    if (view_)
        needed = view_->horizontalHeader()->sectionSizeHint(section);
    else
        needed = fm.horizontalAdvance(headerData(section, Qt::Horizontal).toString()) + 12;
    if (!c.checkBox) {
        const int margin = 2 * (QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
        const int rows = qMin(rowCount(), kRowsMeasured);
        // A long text (a remark, an address) shows what its width allows and the rest on demand.
        const int widestShown = qMax(designed, kWidestByContent);
        // Shaping a text is what costs here, and a column repeats its values (a date, a currency, a
        // situation): each text is measured once, an empty one not at all.
        QSet<QString> measured;
        measured.reserve(rows);
        int widest = 0;
        for (int r = 0; r < rows && widest + margin < widestShown; ++r) {
            const QString text = data(index(r, section), Qt::DisplayRole).toString();
            if (text.isEmpty() || measured.contains(text))
                continue;
            measured.insert(text);
            widest = qMax(widest, fm.horizontalAdvance(text));
        }
        needed = qMax(needed, qMin(widest + margin, widestShown));
    }
    return qMax(designed, needed);
}

void GridModel::applyWidths()
{
    if (!view_)
        return;
    for (int s = 0; s < columnCount(); ++s)
        view_->horizontalHeader()->resizeSection(s, defaultWidth(s));
}

void GridModel::attach(QTableView* view)
{
    view_ = view;
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionsClickable(true);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { titleClicked(s); });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                DataSet* ds = dataSet();
                if (syncing_ || !ds || !now.isValid() || now.row() == ds->currentRow())
                    return;
                try {
                    ds->setRecNo(now.row() + 1);
                } catch (...) {
                    // The record could not be left (its post was refused): stay on it.
                    reportControlError(std::current_exception());
                    syncing_ = true;
                    if (view_) view_->setCurrentIndex(index(ds->currentRow(), now.column()));
                    syncing_ = false;
                }
            });
    connect(this, &GridModel::currentRowChanged, this, [this](int row) {
        if (!view_ || row < 0 || row >= rowCount() || columnCount() == 0)
            return;
        syncing_ = true;
        view_->setCurrentIndex(index(row, qMax(0, view_->currentIndex().column())));
        syncing_ = false;
    });
    applyWidths();
    DataSet* ds = dataSet();
    if (ds && ds->currentRow() >= 0 && columnCount() > 0) {
        syncing_ = true;
        view->setCurrentIndex(index(ds->currentRow(), 0));
        syncing_ = false;
    }
}

} // namespace korvo::db
