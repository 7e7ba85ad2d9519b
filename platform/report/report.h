#pragma once
#include "platform/report/document.h"
#include "platform/report/rowsource.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace korvo::report {

class Band;
class Report;

// What an element sees while its band prints.
struct PrintContext {
    const Report* report = nullptr;
    const RowView* row = nullptr;   // null when the report has no data
    int page = 1;                   // 1-based
    QDateTime now;
};

// An element of a band; geometry in units relative to the band's top-left corner.
class Element {
public:
    virtual ~Element() = default;
    QString name;
    QRectF rect;
    bool enabled = true;
    int tag = 0;
    // Placed against the band's width by its alignment (left, right or centred), not by rect.left().
    bool alignToBand = false;
    Qt::Alignment alignment = Qt::AlignLeft;

    Band* band() const { return band_; }
    // Height the element needs on this row; more than rect.height() only for stretching text.
    virtual double heightFor(const PrintContext&) const { return rect.height(); }
    virtual void render(Page& page, QPointF bandOrigin, double bandWidth, double bandHeight, const PrintContext& ctx) const = 0;

protected:
    double leftFor(double width, double bandWidth) const;

private:
    Band* band_ = nullptr;
    friend class Band;
};

// Text of a label, a data field, a memo or system data.
class TextElement : public Element {
public:
    std::optional<QFont> font;      // the report's font when unset
    QColor color = Qt::black;
    std::optional<QColor> background;  // transparent when unset
    bool autoSize = false;          // the width follows the text (single line)
    bool wordWrap = false;
    // Grows downwards with its wrapped lines, and its band with it. Any text that does not fit its
    // box wraps and grows so: no character is ever cut off.
    bool stretch = false;

    QFont effectiveFont() const;
    void setFontSize(double pt);
    void setBold(bool on);
    virtual QString content(const PrintContext& ctx) const = 0;
    double heightFor(const PrintContext& ctx) const override;
    void render(Page& page, QPointF bandOrigin, double bandWidth, double bandHeight, const PrintContext& ctx) const override;

protected:
    virtual bool isPageCount() const { return false; }
    // Whether the text is laid out in wrapped lines: asked for, or too wide for one line of its box.
    bool wraps(const QString& text, const TextMetrics& m) const;
};

class Label : public TextElement {
public:
    QString caption;
    QString content(const PrintContext&) const override { return caption; }
};

// A field of the report's rows, an expression over them, or a running sum or count of either.
class DataField : public TextElement {
public:
    enum Aggregate { None, Sum, Count };
    QString field;
    std::function<QVariant(const RowView&)> expression;   // instead of field when set
    QString displayFormat;
    Aggregate aggregate = None;

    QVariant valueOf(const RowView& row) const;
    QString content(const PrintContext& ctx) const override;
    // Running totals: a group footer's restart after it prints, the summary's run through the report.
    void accumulate(const RowView& row);
    void reset() { sum_ = 0; count_ = 0; }
    double total() const { return aggregate == Count ? double(count_) : sum_; }

private:
    double sum_ = 0;
    qlonglong count_ = 0;
};

// Word-wrapped text that grows with its lines: fixed lines, or a field of the rows.
class Memo : public DataField {
public:
    Memo() { wordWrap = true; stretch = true; }
    QStringList lines;
    QString content(const PrintContext& ctx) const override;
};

class SysData : public TextElement {
public:
    enum Kind { Date, Time, DateTime, PageNumber, PageCount, ReportTitle };
    Kind kind = Date;
    QString prefix;   // printed before the value
    QString content(const PrintContext& ctx) const override;

protected:
    bool isPageCount() const override { return kind == PageCount; }
};

class ImageElement : public Element {
public:
    QImage picture;
    bool stretch = true;       // fill the rectangle; otherwise keep proportions, centred when `center`
    bool center = false;
    void render(Page& page, QPointF bandOrigin, double bandWidth, double bandHeight, const PrintContext& ctx) const override;
};

class Shape : public Element {
public:
    enum Kind { HorizontalLine, VerticalLine, Rectangle, Ellipse };
    Kind kind = HorizontalLine;
    bool spanBand = false;     // as wide as the band, whatever the paper's orientation
    double penWidth = 1;
    QColor color = Qt::black;
    QBrush brush = Qt::NoBrush;
    void render(Page& page, QPointF bandOrigin, double bandWidth, double bandHeight, const PrintContext& ctx) const override;
};

class Band {
public:
    enum Kind { PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    Band(Report& report, Kind kind, QString bandName) : name(std::move(bandName)), report_(report), kind_(kind) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Kind kind() const { return kind_; }
    Report& report() const { return report_; }
    QString name;
    double height = 20;
    bool enabled = true;
    std::optional<QColor> color;    // transparent when unset
    // Before every print of the band; false leaves it out this time.
    std::function<bool(Band&, const PrintContext&)> beforePrint;

    // Group headers: the key of a group, and whether each group starts a new page.
    QString groupField;
    std::function<QVariant(const RowView&)> groupExpression;
    bool newPagePerGroup = false;
    Band* footer = nullptr;         // a group header's footer

    template <class T>
    T* add(QString elementName = {})
    {
        auto e = std::make_unique<T>();
        e->name = std::move(elementName);
        e->band_ = this;
        T* raw = e.get();
        elements_.push_back(std::move(e));
        return raw;
    }
    void remove(Element* e);
    Element* find(const QString& name) const;
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
    double width() const;
    // The rightmost edge of its elements, 0 when it has none.
    double rightmost() const;
    double heightFor(const PrintContext& ctx) const;

private:
    Report& report_;
    Kind kind_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// A banded report: page frame, data and bands; `prepare` lays it out into pages.
class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Paper, in millimetres as the paper is held (landscape swaps the sides).
    QSizeF paperMm{210, 297};
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10};
    void setPaper(const QSizeF& portraitMm) { paperMm = portraitMm; }
    void setA4() { paperMm = {210, 297}; }
    void setLetter() { paperMm = {215.9, 279.4}; }
    QSizeF pageMm() const { return landscape ? paperMm.transposed() : paperMm; }
    // The bands' width in units.
    double bandWidth() const;

    QString title;
    QFont font;
    bool printIfEmpty = true;
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    // The instant the system data print; the clock's when unset.
    std::optional<QDateTime> printTime;

    // The rows; the report does not own them. Without rows the report prints its frame once.
    void setDataSource(RowSource* source) { source_ = source; }
    RowSource* dataSource() const { return source_; }

    Band* addBand(Band::Kind kind, const QString& name = {});
    // A group on a field (or set groupExpression on the result); its footer is optional.
    Band* addGroup(const QString& field, const QString& headerName = {}, bool withFooter = true);
    Band* band(Band::Kind kind) const;   // the first of that kind
    Band* findBand(const QString& name) const;
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }

    // Before the report prints, once per preparation.
    std::function<void(Report&)> onBeforePrint;

    Document prepare();
    bool print(QPrinter& printer);
    bool exportPdf(const QString& path, QString* erro = nullptr);

protected:
    virtual void BeforePrint() {}

private:
    RowSource* source_ = nullptr;
    std::vector<std::unique_ptr<Band>> bands_;
};

} // namespace korvo::report
