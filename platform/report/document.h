#pragma once
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;

namespace korvo::report {

// Layout unit: a 96-dpi pixel, the unit the report designs are drawn in.
constexpr double kUnitsPerInch = 96.0;
constexpr double mmToUnits(double mm) { return mm * kUnitsPerInch / 25.4; }
constexpr double unitsToMm(double u) { return u * 25.4 / kUnitsPerInch; }

// One drawing on a prepared page, in units from the paper's top-left corner.
struct Primitive {
    enum Kind { Text, Image, Line, Rect, Ellipse };
    Kind kind = Text;
    QRectF rect;              // a line runs from topLeft to bottomRight
    QString text;
    QFont font;               // point size as designed; scaled to the device when painted
    int flags = 0;            // Qt::Alignment | Qt::TextSingleLine
    QColor color = Qt::black;
    QImage image;
    QPen pen;
    QBrush brush;
    bool pageCount = false;   // text is a prefix that receives the number of pages
};

struct Page {
    std::vector<Primitive> items;
};

// A prepared report: its pages, ready for the screen, a printer or a PDF file.
class Document {
public:
    QSizeF paperMm{210, 297};
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    QSizeF paperUnits() const { return {mmToUnits(paperMm.width()), mmToUnits(paperMm.height())}; }

    // Paints page `index` (0-based) with `scale` device pixels per unit, from the painter's origin.
    void paintPage(QPainter& p, int index, double scale) const;
    // Every page to the printer, which takes this paper; false when the printer could not start.
    // A printer's PDF file is written whole or not at all (see imprimeInteiro; korvo::Error then).
    bool print(QPrinter& printer) const;
    // The whole document, or no file at all (see gravaArquivoInteiro); false with the reason in erro.
    bool exportPdf(const QString& path, QString* erro = nullptr) const;
    // The whole document as a PDF in memory; empty when it could not be written.
    QByteArray pdf() const;
    // All the text of a page, top to bottom, for callers that check what a page holds.
    QStringList pageTexts(int index) const;

private:
    // The PDF onto the device; false when the painter could not start or finish.
    bool writePdf(QIODevice& device) const;
};

// Text measured as it will print: metrics taken at a high resolution and given in units. A line is
// only taken to fit with some room to spare, for the glyphs that a screen or a printer of lower
// resolution draws a little wider.
class TextMetrics {
public:
    explicit TextMetrics(const QFont& font);
    double width(const QString& text) const;
    double lineSpacing() const;
    double height() const;
    // One line of `text` fits in `width` units.
    bool fits(const QString& text, double width) const;
    // Word-wrapped lines of `text` in `width` units, each of which fits; explicit line breaks are kept.
    QStringList wrap(const QString& text, double width) const;

private:
    QFont font_;
};

} // namespace korvo::report
