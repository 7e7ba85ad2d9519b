#include "platform/report/report.h"
#include "platform/report/format.h"

#include <QPainter>
#include <algorithm>

namespace korvo::report {

// ---- elements ----

double Element::leftFor(double width, double bandWidth) const
{
    if (!alignToBand)
        return rect.left();
    if (alignment & Qt::AlignRight) return bandWidth - width;
    if (alignment & Qt::AlignHCenter) return (bandWidth - width) / 2;
    return 0;
}

QFont TextElement::effectiveFont() const
{
    if (font) return *font;
    return band() ? band()->report().font : QFont();
}

void TextElement::setFontSize(double pt)
{
    QFont f = effectiveFont();
    f.setPointSizeF(pt);
    font = f;
}

void TextElement::setBold(bool on)
{
    QFont f = effectiveFont();
    f.setBold(on);
    font = f;
}

bool TextElement::wraps(const QString& text, const TextMetrics& m) const
{
    if (wordWrap)
        return true;
    if (autoSize || rect.width() <= 0)
        return false;
    return !m.fits(text, rect.width());
}

double TextElement::heightFor(const PrintContext& ctx) const
{
    const QString text = content(ctx);
    const TextMetrics m(effectiveFont());
    if (!wraps(text, m))
        return rect.height();
    const int n = int(m.wrap(text, rect.width()).size());
    return std::max(rect.height(), n * m.lineSpacing());
}

void TextElement::render(Page& page, QPointF origin, double bandWidth, double, const PrintContext& ctx) const
{
    const QString text = content(ctx);
    const QFont f = effectiveFont();
    const TextMetrics m(f);
    double w = rect.width();
    if (autoSize && !wordWrap)
        w = m.width(text) + 1;
    const double left = leftFor(w, bandWidth);
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    const double boxHeight = heightFor(ctx);
    if (background) {
        Primitive bg;
        bg.kind = Primitive::Rect;
        bg.rect = QRectF(origin.x() + left, origin.y() + rect.top(), w, boxHeight);
        bg.pen = Qt::NoPen;
        bg.brush = *background;
        page.items.push_back(bg);
    }
    // Never clipped: a glyph drawn a little wider than measured still shows whole.
    Primitive t;
    t.kind = Primitive::Text;
    t.font = f;
    t.color = color;
    t.flags = int(h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip);
    t.pageCount = isPageCount();
    if (!wraps(text, m)) {
        t.rect = QRectF(origin.x() + left, origin.y() + rect.top(), w, rect.height());
        t.text = text;
        page.items.push_back(t);
        return;
    }
    const double ls = m.lineSpacing();
    const QStringList lines = m.wrap(text, w);
    for (int i = 0; i < lines.size(); ++i) {
        t.rect = QRectF(origin.x() + left, origin.y() + rect.top() + i * ls, w, ls);
        t.text = lines[i];
        page.items.push_back(t);
    }
}

QVariant DataField::valueOf(const RowView& row) const
{
    if (expression) return expression(row);
    return row.value(field);
}

QString DataField::content(const PrintContext& ctx) const
{
    if (aggregate != None)
        return formatValue(aggregate == Count ? QVariant(qlonglong(count_)) : QVariant(sum_), displayFormat);
    if (!ctx.row)
        return {};
    if (!expression && displayFormat.isEmpty())
        return ctx.row->text(field);
    return formatValue(valueOf(*ctx.row), displayFormat);
}

void DataField::accumulate(const RowView& row)
{
    if (aggregate == None)
        return;
    const QVariant v = (expression || !field.isEmpty()) ? valueOf(row) : QVariant(1);
    if (aggregate == Count) {
        if (field.isEmpty() && !expression) ++count_;
        else if (!v.isNull()) ++count_;
        return;
    }
    if (!v.isNull())
        sum_ += v.toDouble();
}

QString Memo::content(const PrintContext& ctx) const
{
    if (field.isEmpty() && !expression)
        return lines.join(u'\n');
    return DataField::content(ctx);
}

QString SysData::content(const PrintContext& ctx) const
{
    switch (kind) {
    case Date: return prefix + ctx.now.toString(QStringLiteral("dd/MM/yyyy"));
    case Time: return prefix + ctx.now.toString(QStringLiteral("HH:mm:ss"));
    case DateTime: return prefix + ctx.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case PageNumber: return prefix + QString::number(ctx.page);
    case PageCount: return prefix;   // the number follows once every page is laid out
    case ReportTitle: return prefix + (ctx.report ? ctx.report->title : QString());
    }
    return prefix;
}

void ImageElement::render(Page& page, QPointF origin, double bandWidth, double, const PrintContext&) const
{
    if (picture.isNull())
        return;
    QRectF r(origin.x() + leftFor(rect.width(), bandWidth), origin.y() + rect.top(), rect.width(), rect.height());
    if (!stretch) {
        QSizeF s = QSizeF(picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
        if (s.width() > picture.width() && !center) s = picture.size();
        const QPointF tl = center ? r.center() - QPointF(s.width() / 2, s.height() / 2) : r.topLeft();
        r = QRectF(tl, s);
    }
    Primitive p;
    p.kind = Primitive::Image;
    p.rect = r;
    p.image = picture;
    page.items.push_back(p);
}

void Shape::render(Page& page, QPointF origin, double bandWidth, double, const PrintContext&) const
{
    const double w = spanBand ? bandWidth : rect.width();
    const QRectF r(origin.x() + (spanBand ? 0 : leftFor(w, bandWidth)), origin.y() + rect.top(), w, rect.height());
    Primitive p;
    p.pen = QPen(color, penWidth);
    p.brush = brush;
    switch (kind) {
    case HorizontalLine:
        p.kind = Primitive::Line;
        p.rect = QRectF(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case VerticalLine:
        p.kind = Primitive::Line;
        p.rect = QRectF(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case Rectangle: p.kind = Primitive::Rect; p.rect = r; break;
    case Ellipse: p.kind = Primitive::Ellipse; p.rect = r; break;
    }
    page.items.push_back(p);
}

// ---- bands ----

void Band::remove(Element* e)
{
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [e](const auto& p) { return p.get() == e; }),
                    elements_.end());
}

Element* Band::find(const QString& n) const
{
    for (const auto& e : elements_)
        if (e->name.compare(n, Qt::CaseInsensitive) == 0) return e.get();
    return nullptr;
}

double Band::width() const { return report_.bandWidth(); }

double Band::rightmost() const
{
    double r = 0;
    for (const auto& e : elements_) r = std::max(r, e->rect.right());
    return r;
}

double Band::heightFor(const PrintContext& ctx) const
{
    double grow = 0;
    for (const auto& e : elements_)
        if (e->enabled) grow = std::max(grow, e->heightFor(ctx) - e->rect.height());
    return height + grow;
}

// ---- the report ----

Report::Report()
{
    font = QFont(QStringLiteral("Arial"), 10);
}

Report::~Report() = default;

double Report::bandWidth() const
{
    return mmToUnits(pageMm().width() - marginsMm.left() - marginsMm.right());
}

Band* Report::addBand(Band::Kind kind, const QString& name)
{
    bands_.push_back(std::make_unique<Band>(*this, kind, name));
    return bands_.back().get();
}

Band* Report::addGroup(const QString& field, const QString& headerName, bool withFooter)
{
    Band* h = addBand(Band::GroupHeader, headerName);
    h->groupField = field;
    if (withFooter)
        h->footer = addBand(Band::GroupFooter, headerName.isEmpty() ? QString() : headerName + QStringLiteral("Footer"));
    return h;
}

Band* Report::band(Band::Kind kind) const
{
    for (const auto& b : bands_)
        if (b->kind() == kind) return b.get();
    return nullptr;
}

Band* Report::findBand(const QString& n) const
{
    for (const auto& b : bands_)
        if (b->name.compare(n, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

namespace {

// Lays bands out page by page.
class Layouter {
public:
    Layouter(Report& r, Document& d) : r_(r), d_(d)
    {
        ctx_.report = &r;
        ctx_.now = r.printTime ? *r.printTime : QDateTime::currentDateTime();
        const QSizeF page = r.pageMm();
        left_ = mmToUnits(r.marginsMm.left());
        top_ = mmToUnits(r.marginsMm.top());
        bottom_ = mmToUnits(page.height() - r.marginsMm.bottom());
        width_ = r.bandWidth();
        footer_ = usable(r.band(Band::PageFooter));
    }

    void setRow(const RowView* row) { ctx_.row = row; }

    void startPage()
    {
        d_.pages.emplace_back();
        ctx_.page = d_.pageCount();
        y_ = top_;
        body_ = false;
        if (ctx_.page > 1 || r_.firstPageHeader)
            place(r_.band(Band::PageHeader), false);
        place(r_.band(Band::ColumnHeader), false);
    }

    void finishPage(bool last)
    {
        if (footer_ && (!last || r_.lastPageFooter)) {
            const double h = footer_->heightFor(ctx_);
            renderBand(*footer_, bottom_ - h, h);
        }
    }

    // Prints a body band, on a new page when it does not fit in what is left of this one.
    void print(Band* b)
    {
        if (!usable(b) || (b->beforePrint && !b->beforePrint(*b, ctx_)))
            return;
        const double h = b->heightFor(ctx_);
        if ((b->kind() == Band::GroupHeader && b->newPagePerGroup && body_) || (y_ + h > limit() && body_)) {
            finishPage(false);
            startPage();
        }
        renderBand(*b, y_, h);
        y_ += h;
        body_ = true;
    }

private:
    static Band* usable(Band* b) { return b && b->enabled ? b : nullptr; }
    double limit() const { return bottom_ - (footer_ ? footer_->height : 0); }

    void place(Band* b, bool)
    {
        if (!usable(b) || (b->beforePrint && !b->beforePrint(*b, ctx_)))
            return;
        const double h = b->heightFor(ctx_);
        renderBand(*b, y_, h);
        y_ += h;
    }

    void renderBand(const Band& b, double y, double h)
    {
        Page& page = d_.pages.back();
        if (b.color) {
            Primitive bg;
            bg.kind = Primitive::Rect;
            bg.rect = QRectF(left_, y, width_, h);
            bg.pen = Qt::NoPen;
            bg.brush = *b.color;
            page.items.push_back(bg);
        }
        for (const auto& e : b.elements())
            if (e->enabled) e->render(page, QPointF(left_, y), width_, h, ctx_);
    }

    Report& r_;
    Document& d_;
    PrintContext ctx_;
    Band* footer_ = nullptr;
    double left_ = 0, top_ = 0, bottom_ = 0, width_ = 0, y_ = 0;
    bool body_ = false;
};

QVariant groupKey(const Band& g, const RowView& row)
{
    return g.groupExpression ? g.groupExpression(row) : row.value(g.groupField);
}

std::vector<DataField*> aggregates(const Band* b)
{
    std::vector<DataField*> out;
    if (!b) return out;
    for (const auto& e : b->elements())
        if (auto* f = dynamic_cast<DataField*>(e.get()); f && f->aggregate != DataField::None) out.push_back(f);
    return out;
}

} // namespace

Document Report::prepare()
{
    BeforePrint();
    if (onBeforePrint)
        onBeforePrint(*this);

    Document doc;
    doc.paperMm = pageMm();
    doc.title = title;

    std::vector<Band*> groups;
    std::vector<DataField*> totals;   // every running total of the report
    for (const auto& b : bands_) {
        if (b->kind() == Band::GroupHeader && b->enabled) groups.push_back(b.get());
        if (b->kind() == Band::GroupFooter || b->kind() == Band::Summary)
            for (DataField* f : aggregates(b.get())) totals.push_back(f);
    }
    for (DataField* f : totals) f->reset();

    if (source_) source_->first();
    if (source_ && source_->eof() && !printIfEmpty)
        return doc;

    Layouter L(*this, doc);
    L.startPage();
    Band* detail = band(Band::Detail);
    RowSnapshot previous;
    bool any = false;
    if (source_) {
        std::vector<QVariant> keys(groups.size());
        for (; !source_->eof(); source_->next()) {
            size_t from = 0;
            std::vector<QVariant> now(groups.size());
            for (size_t g = 0; g < groups.size(); ++g) now[g] = groupKey(*groups[g], *source_);
            if (any) {
                from = groups.size();
                for (size_t g = 0; g < groups.size(); ++g)
                    if (now[g] != keys[g]) { from = g; break; }
                // Footers of the groups that end, innermost first, on the last row of their group.
                L.setRow(&previous);
                for (size_t g = groups.size(); g-- > from;) {
                    L.print(groups[g]->footer);
                    for (DataField* f : aggregates(groups[g]->footer)) f->reset();
                }
            }
            L.setRow(source_);
            for (size_t g = from; g < groups.size(); ++g) L.print(groups[g]);
            keys = now;
            for (DataField* f : totals) f->accumulate(*source_);
            L.print(detail);
            previous = RowSnapshot(*source_);
            any = true;
        }
        L.setRow(any ? &previous : nullptr);
        if (any)
            for (size_t g = groups.size(); g-- > 0;) L.print(groups[g]->footer);
    }
    L.print(band(Band::Summary));
    L.finishPage(true);

    const QString count = QString::number(doc.pageCount());
    for (Page& p : doc.pages)
        for (Primitive& it : p.items)
            if (it.pageCount) { it.text += count; it.pageCount = false; }
    return doc;
}

bool Report::print(QPrinter& printer) { return prepare().print(printer); }
bool Report::exportPdf(const QString& path, QString* erro) { return prepare().exportPdf(path, erro); }

} // namespace korvo::report
