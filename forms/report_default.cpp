#include "forms/report_default.h"
#include "forms/preview.h"

namespace korvo {
namespace {

LogoProvider& logoProvider()
{
    static LogoProvider p;
    return p;
}

using report::Band;
using report::Label;
using report::Shape;
using report::SysData;

// The foot both frames share; `productLine` is the only text in which they differ.
struct Footer {
    Band* band; Shape* line; Label* product; Label* issued; SysData* when; Label* pageLabel; SysData* page;
};

Footer buildFooter(report::Report& r, const QString& productLine, bool productToBand)
{
    Footer f{};
    f.band = r.addBand(Band::PageFooter, QStringLiteral("QRBand4"));
    f.band->height = 24;
    f.line = f.band->add<Shape>();
    f.line->rect = QRectF(0, 0, r.bandWidth(), 3);
    f.line->spanBand = true;
    f.product = f.band->add<Label>(QStringLiteral("QRLabel4"));
    f.product->caption = productLine;
    f.product->rect = QRectF(0, 6, 300, 16);
    f.product->autoSize = true;
    f.product->alignToBand = productToBand;
    f.issued = f.band->add<Label>(QStringLiteral("QRLabel5"));
    f.issued->caption = QStringLiteral("Emissão:");
    f.issued->rect = QRectF(380, 6, 60, 16);
    f.issued->autoSize = true;
    f.when = f.band->add<SysData>(QStringLiteral("QRSysData1"));
    f.when->kind = SysData::DateTime;
    f.when->rect = QRectF(444, 6, 150, 16);
    f.when->autoSize = true;
    f.pageLabel = f.band->add<Label>(QStringLiteral("QRLabel6"));
    f.pageLabel->caption = QStringLiteral("Página:");
    f.pageLabel->rect = QRectF(610, 6, 55, 16);
    f.pageLabel->autoSize = true;
    f.page = f.band->add<SysData>(QStringLiteral("QRSysData2"));
    f.page->kind = SysData::PageNumber;
    f.page->rect = QRectF(670, 6, 48, 16);
    f.page->autoSize = true;
    f.page->alignToBand = true;
    f.page->alignment = Qt::AlignRight;
    for (auto* t : {static_cast<report::TextElement*>(f.product), static_cast<report::TextElement*>(f.issued),
                    static_cast<report::TextElement*>(f.when), static_cast<report::TextElement*>(f.pageLabel),
                    static_cast<report::TextElement*>(f.page)})
        t->setFontSize(10);
    return f;
}

Label* buildTitle(Band* header)
{
    Label* t = header->add<Label>(QStringLiteral("QRLabel1"));
    t->caption = QStringLiteral("Título do Relatório");
    t->rect = QRectF(300, 14, 418, 24);
    t->autoSize = true;
    t->alignToBand = true;
    t->alignment = Qt::AlignRight;
    t->setFontSize(14);
    return t;
}

} // namespace

void setLogoProvider(LogoProvider provider) { logoProvider() = std::move(provider); }

void detail::loadLogoOnce(report::ImageElement* image)
{
    if (!image || !image->enabled || image->tag != 0)
        return;
    image->tag = 1;
    // The logo never stops a report.
    try {
        if (logoProvider())
            image->picture = logoProvider()();
    } catch (...) {
        image->picture = QImage();
    }
}

TF_Relatorio_Default::TF_Relatorio_Default()
{
    printIfEmpty = false;
    QRBand2 = addBand(report::Band::PageHeader, QStringLiteral("QRBand2"));
    QRBand2->height = 56;
    QRImage1 = QRBand2->add<report::ImageElement>(QStringLiteral("QRImage1"));
    QRImage1->rect = QRectF(0, 4, 146, 47);
    QRImage1->stretch = true;
    QRLabel1 = buildTitle(QRBand2);
    QRShape1 = QRBand2->add<report::Shape>(QStringLiteral("QRShape1"));
    QRShape1->rect = QRectF(0, 51, bandWidth(), 4);
    QRShape1->spanBand = true;

    const Footer f = buildFooter(*this, QStringLiteral("KORVO - Sistemas Corporativos"), false);
    QRBand4 = f.band;
    QRShape2 = f.line;
    QRShape2->name = QStringLiteral("QRShape2");
    QRLabel4 = f.product;
    QRLabel5 = f.issued;
    QRSysData1 = f.when;
    QRLabel6 = f.pageLabel;
    QRSysData2 = f.page;
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint() { detail::loadLogoOnce(QRImage1); }

void TF_Relatorio_Default::Preview()
{
    TF_Preview viewer;
    viewer.Execute(*this, TF_Preview::WholePage);
}

TF_Relatorio_Default5::TF_Relatorio_Default5()
{
    title = QStringLiteral("Visualização");
    printIfEmpty = true;
    QRBand2 = addBand(report::Band::PageHeader, QStringLiteral("QRBand2"));
    QRBand2->height = 56;
    QRLabel1 = buildTitle(QRBand2);
    QRImage1 = QRBand2->add<report::ImageElement>(QStringLiteral("QRImage1"));
    QRImage1->rect = QRectF(0, 4, 145, 47);
    QRImage1->stretch = true;
    QRShape2 = QRBand2->add<report::Shape>(QStringLiteral("QRShape2"));
    QRShape2->rect = QRectF(0, 51, bandWidth(), 4);
    QRShape2->spanBand = true;
    QRBand2->beforePrint = [this](report::Band&, const report::PrintContext&) { return QRBand2BeforePrint(); };

    const Footer f = buildFooter(*this, QStringLiteral(" KORVO - Sistemas Corporativos"), true);
    QRBand4 = f.band;
    ShapeRodape = f.line;
    ShapeRodape->name = QStringLiteral("ShapeRodape");
    QRLabel4 = f.product;
    QRLabel5 = f.issued;
    QRSysData1 = f.when;
    QRLabel6 = f.pageLabel;
    QRSysData2 = f.page;
}

void TF_Relatorio_Default5::QuickRepBeforePrint() { detail::loadLogoOnce(QRImage1); }

bool TF_Relatorio_Default5::QRBand2BeforePrint()
{
    detail::loadLogoOnce(QRImage1);
    return true;
}

void TF_Relatorio_Default5::Preview()
{
    TF_Preview viewer;
    viewer.Execute(*this, TF_Preview::WholePage);
}

} // namespace korvo
