#pragma once
#include "platform/report/report.h"

#include <QImage>
#include <functional>

namespace korvo {

// Where the report frames take the current company's logo from; a null image prints no logo.
using LogoProvider = std::function<QImage()>;
void setLogoProvider(LogoProvider provider);

// The page frame of the module's printed reports: logo and title on top, product line,
// issue date and time and page number at the foot. A4 portrait, 10 mm margins.
class TF_Relatorio_Default : public report::Report {
public:
    TF_Relatorio_Default();

    report::Band* QRBand2 = nullptr;          // page header
    report::ImageElement* QRImage1 = nullptr;
    report::Label* QRLabel1 = nullptr;        // the title
    report::Shape* QRShape1 = nullptr;
    report::Band* QRBand4 = nullptr;          // page footer
    report::Shape* QRShape2 = nullptr;
    report::Label* QRLabel4 = nullptr;
    report::Label* QRLabel5 = nullptr;
    report::SysData* QRSysData1 = nullptr;
    report::Label* QRLabel6 = nullptr;
    report::SysData* QRSysData2 = nullptr;

    // On screen, in the module's viewer; returns when it closes.
    void Preview();

protected:
    void BeforePrint() override { F_Relatorio_DefaultBeforePrint(); }
    void F_Relatorio_DefaultBeforePrint();
};

// The later generation of the frame: titled "Visualização", prints when it has no rows.
class TF_Relatorio_Default5 : public report::Report {
public:
    TF_Relatorio_Default5();

    report::Band* QRBand2 = nullptr;
    report::Label* QRLabel1 = nullptr;
    report::ImageElement* QRImage1 = nullptr;
    report::Shape* QRShape2 = nullptr;
    report::Band* QRBand4 = nullptr;
    report::Label* QRLabel4 = nullptr;
    report::Label* QRLabel5 = nullptr;
    report::SysData* QRSysData1 = nullptr;
    report::Label* QRLabel6 = nullptr;
    report::SysData* QRSysData2 = nullptr;
    report::Shape* ShapeRodape = nullptr;

    void Preview();

protected:
    void BeforePrint() override { QuickRepBeforePrint(); }
    void QuickRepBeforePrint();
    bool QRBand2BeforePrint();
};

namespace detail {
// Reads the logo into the picture once per report: the tag marks it; a disabled picture stays empty.
void loadLogoOnce(report::ImageElement* image);
}

} // namespace korvo
