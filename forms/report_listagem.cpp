#include "forms/report_listagem.h"

namespace korvo {
namespace {

using report::Band;

constexpr double kLandscapeShift = 328;   // the extra width of A4 landscape, in units

void addListBands(report::Report& r, Band*& header, Band*& detail)
{
    r.font.setPointSize(8);
    header = r.addBand(Band::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    header->height = 18;
    header->color = QColor(Qt::lightGray);
    detail = r.addBand(Band::Detail, QStringLiteral("DetailBand1"));
    detail->height = 15;
    detail->color = QColor(Qt::white);
}

struct Alignments { Qt::Alignment title, data; };

// Lays the columns out left to right; a column too wide for portrait turns the page, and one
// too wide for landscape is left out, so that a narrower one after it may still fit.
void build(report::Report& r, Band* header, Band* detail, const std::vector<report::Element*>& movedFooter,
           const std::vector<ListColumn>& columns, report::RowSource* rows, bool visibleOnly,
           const std::function<Alignments(const ListColumn&)>& align)
{
    r.setDataSource(rows);
    if (!rows)
        return;
    for (const ListColumn& c : columns) {
        if (visibleOnly && !c.visible)
            continue;
        const Alignments a = align(c);
        const double left = header->elements().empty() ? 1 : header->rightmost() + 10;
        auto* title = header->add<report::Label>();
        title->caption = c.title;
        title->rect = QRectF(left, 2, c.width, 15);
        title->setBold(true);
        title->alignment = a.title;
        auto* field = detail->add<report::DataField>();
        field->field = c.fieldName;
        field->displayFormat = c.displayFormat;
        field->rect = QRectF(left, 1, c.width, 14);
        field->alignment = a.data;
        if (field->rect.right() > detail->width() && !r.landscape) {
            r.landscape = true;
            for (report::Element* e : movedFooter) e->rect.translate(kLandscapeShift, 0);
        }
        if (field->rect.right() > detail->width()) {
            header->remove(title);
            detail->remove(field);
        }
    }
}

bool numeric(db::FieldType t) { return t == db::FieldType::Integer || t == db::FieldType::Float; }

} // namespace

TF_Listagem::TF_Listagem()
{
    QRBand2->height = 49;
    QRImage1->rect.setHeight(41);
    QRShape1->enabled = false;
    QRShape2->enabled = false;
    addListBands(*this, ColumnHeaderBand1, DetailBand1);
}

void TF_Listagem::CriaRelatorio(const std::vector<ListColumn>& columns, report::RowSource* rows)
{
    build(*this, ColumnHeaderBand1, DetailBand1, {QRLabel5, QRSysData1, QRLabel6, QRSysData2}, columns, rows, true,
          [](const ListColumn& c) { return Alignments{c.titleAlignment, c.alignment}; });
}

TF_Listagem5::TF_Listagem5()
{
    QRBand2->height = 66;
    QRImage1->rect.setHeight(61);
    QRLabel1->rect.moveTop(40);
    QRShape2->enabled = false;
    ShapeRodape->enabled = false;
    addListBands(*this, ColumnHeaderBand1, DetailBand1);
}

void TF_Listagem5::CriaRelatorio(const std::vector<ListColumn>& columns, report::RowSource* rows, Source from)
{
    const bool view = from != Source::DataGrid;
    build(*this, ColumnHeaderBand1, DetailBand1, {QRLabel5, QRSysData1, QRLabel6, QRSysData2}, columns, rows,
          from == Source::BandedView, [view](const ListColumn& c) {
              // The grid views also right-justify texts and date-times; a plain grid only numbers.
              const bool right = numeric(c.type)
                  || (view && (c.type == db::FieldType::String || c.type == db::FieldType::DateTime));
              const Qt::Alignment a = right ? Qt::AlignRight : Qt::AlignLeft;
              return Alignments{a, a};
          });
}

} // namespace korvo
