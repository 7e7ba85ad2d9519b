#pragma once
// A dataset's rows as a Qt table model, for the grids of the browse windows, the search
// dialogs and the editors' detail tabs.
#include "platform/db/datasource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>
#include <vector>

class QTableView;

namespace korvo::db {

struct GridColumn {
    QString fieldName;
    QString title;               // the field's label when empty
    int width = 0;               // pixels; 0: from the field's width in characters
    bool visible = true;
    bool readOnly = false;
    bool checkBox = false;       // a tick box that stores checkedValue / uncheckedValue
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
    QString displayFormat;       // the field's own when empty
    Qt::Alignment alignment = {};  // numbers right, the rest left, when not set
};

// What a row-colouring hook may change for one cell.
struct CellStyle {
    QColor foreground;           // invalid: the view's own
    QColor background;
    bool bold = false;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(DataSource* src, QObject* parent = nullptr);

    DataSource* dataSource() const { return src_; }
    DataSet* dataSet() const { return src_ ? src_->dataSet() : nullptr; }

    // Columns in display order. Without columns of its own the grid shows every visible field,
    // and follows the fields when the dataset is reopened.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int section);           // a shown column
    int sectionOf(const QString& fieldName) const;   // -1 when not shown
    void columnsChanged();                     // after changing titles, visibility, formats

    // Row colouring: called for every painted cell with the row in the dataset's order.
    std::function<void(int row, const GridColumn& column, CellStyle& style)> onCellStyle;
    // A click on a column title. Without a handler the rows are sorted in memory by that
    // column, ascending, and a second click on the same column reverses the order.
    std::function<void(const GridColumn& column)> onTitleClick;
    void titleClicked(int section);
    QString sortField() const { return sortField_; }
    bool sortAscending() const { return sortAscending_; }

    // Widths, title clicks and the current row kept in step both ways.
    void attach(QTableView* view);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The column's width: the designed one (or one from the field's width in characters), widened to
    // what its title and its values need in the grid's fonts.
    int defaultWidth(int section) const;

signals:
    // The dataset moved to another record: the row a view should make current.
    void currentRowChanged(int row);

private:
    void rebuild();
    int fieldOf(int section) const { return fieldIndex_.at(section); }
    void applyWidths();
    QPointer<DataSource> src_;
    std::vector<GridColumn> columns_;
    bool autoColumns_ = true;
    std::vector<int> shown_;        // sections -> index into columns_
    std::vector<int> fieldIndex_;   // sections -> field index, -1 when the field is missing
    QString sortField_;
    bool sortAscending_ = true;
    QPointer<QTableView> view_;
    bool syncing_ = false;
};

} // namespace korvo::db
