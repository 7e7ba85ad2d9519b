#pragma once
#include "forms/report_default.h"
#include "platform/db/query.h"

#include <vector>

namespace korvo {

// A grid column as a listing prints it; the width is in the grid's 96-dpi pixels.
struct ListColumn {
    QString title;
    QString fieldName;
    int width = 64;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString displayFormat;
    bool visible = true;
    db::FieldType type = db::FieldType::String;
};

// A listing of a grid's rows: one column header and one data field per visible column.
class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();
    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    // Without rows the listing stays an empty frame.
    void CriaRelatorio(const std::vector<ListColumn>& columns, report::RowSource* rows);
};

// The later listing: from a data grid or a table view every column prints, from a banded
// view the visible ones; alignment follows the field's type.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    enum class Source { DataGrid, TableView, BandedView };
    TF_Listagem5();
    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    void CriaRelatorio(const std::vector<ListColumn>& columns, report::RowSource* rows, Source from = Source::DataGrid);
};

} // namespace korvo
