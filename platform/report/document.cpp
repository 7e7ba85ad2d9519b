#include "platform/report/document.h"

#include "platform/text/gravacao.h"
#include "platform/db/errors.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>

namespace korvo::report {
namespace {

constexpr double kMeasureDpi = 1200.0;
constexpr double kMeasureScale = kMeasureDpi / kUnitsPerInch;
// The share of a box a line may fill when measured.
constexpr double kRoomToSpare = 0.97;

QPaintDevice* measureDevice()
{
    static QImage dev = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &dev;
}

QFont unhinted(QFont f)
{
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPageLayout layoutFor(const QSizeF& mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

TextMetrics::TextMetrics(const QFont& font) : font_(unhinted(font)) {}

double TextMetrics::width(const QString& text) const
{
    return QFontMetricsF(font_, measureDevice()).horizontalAdvance(text) / kMeasureScale;
}

bool TextMetrics::fits(const QString& text, double w) const
{
    return !text.contains(u'\n') && width(text) <= w * kRoomToSpare;
}

double TextMetrics::lineSpacing() const { return QFontMetricsF(font_, measureDevice()).lineSpacing() / kMeasureScale; }
double TextMetrics::height() const { return QFontMetricsF(font_, measureDevice()).height() / kMeasureScale; }

QStringList TextMetrics::wrap(const QString& text, double width) const
{
    QStringList lines;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& para : t.split(u'\n')) {
        if (para.isEmpty()) { lines << QString(); continue; }
        QTextLayout layout(para, font_, measureDevice());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * kRoomToSpare * kMeasureScale);
            lines << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

void Document::paintPage(QPainter& p, int index, double scale) const
{
    if (index < 0 || index >= pageCount())
        return;
    p.save();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fonts are sized by the device's resolution and then scaled again by the painter: undo the first.
    const double deviceDpi = p.device() ? p.device()->logicalDpiY() : kUnitsPerInch;
    for (const Primitive& it : pages[index].items) {
        switch (it.kind) {
        case Primitive::Text: {
            QFont f = unhinted(it.font);
            f.setPointSizeF(it.font.pointSizeF() * kUnitsPerInch / deviceDpi);
            p.setFont(f);
            p.setPen(it.color);
            p.drawText(it.rect, it.flags, it.text);
            break;
        }
        case Primitive::Image:
            p.drawImage(it.rect, it.image);
            break;
        case Primitive::Line:
            p.setPen(it.pen);
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case Primitive::Rect:
            p.setPen(it.pen);
            p.setBrush(it.brush);
            p.drawRect(it.rect);
            break;
        case Primitive::Ellipse:
            p.setPen(it.pen);
            p.setBrush(it.brush);
            p.drawEllipse(it.rect);
            break;
        }
    }
    p.restore();
}

bool Document::print(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(paperMm));
    if (!title.isEmpty() && printer.docName().isEmpty())
        printer.setDocName(title);
    if (pages.empty())
        return true;
    return imprimeInteiro(printer, [&] {
        QPainter p;
        if (!p.begin(&printer))
            return false;
        const double scale = printer.resolution() / kUnitsPerInch;
        int from = 0, to = pageCount() - 1;
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = std::max(0, printer.fromPage() - 1);
            to = std::min(to, std::max(from, printer.toPage() - 1));
        }
        for (int i = from; i <= to; ++i) {
            if (i > from)
                printer.newPage();
            paintPage(p, i, scale);
        }
        return p.end();
    });
}

bool Document::writePdf(QIODevice& device) const
{
    QPdfWriter w(&device);
    w.setResolution(1200);
    w.setPageLayout(layoutFor(paperMm));
    w.setTitle(title);
    w.setCreator(QStringLiteral("KORVO - Sistemas Corporativos"));
    QPainter p;
    if (!p.begin(&w))
        return false;
    const double scale = w.resolution() / kUnitsPerInch;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            w.newPage();
        paintPage(p, i, scale);
    }
    return p.end();
}

bool Document::exportPdf(const QString& path, QString* erro) const
{
    try {
        gravaArquivoInteiro(path, [&](QIODevice& arquivo) {
            if (!writePdf(arquivo))
                throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
        });
    } catch (const Error& e) {
        if (erro)
            *erro = e.message();
        return false;
    }
    return true;
}

QByteArray Document::pdf() const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!writePdf(buffer))
            return QByteArray();
    }
    return bytes;
}

QStringList Document::pageTexts(int index) const
{
    QStringList out;
    if (index < 0 || index >= pageCount())
        return out;
    std::vector<const Primitive*> texts;
    for (const Primitive& it : pages[index].items)
        if (it.kind == Primitive::Text) texts.push_back(&it);
    std::stable_sort(texts.begin(), texts.end(), [](const Primitive* a, const Primitive* b) {
        return a->rect.top() < b->rect.top() || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
    });
    for (const Primitive* t : texts) out << t->text;
    return out;
}

} // namespace korvo::report
