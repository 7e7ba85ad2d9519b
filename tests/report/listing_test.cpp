/*
 * Builds list reports from in-memory rows and checks them at two levels: the bands that
 * CriaRelatorio fills, and the exported PDF read back as text. The layout tests compare field
 * names, left edges and alignments, while the PDF tests run the pdfinfo and pdftotext programs,
 * which must be installed. Bands are inspected, extended or printed after CriaRelatorio has laid
 * out the columns. The last test turns to the logo provider, which the reports share and which has
 * to be cleared when the test ends.
 */
#include "forms/report_listagem.h"
#include "platform/report/format.h"
#include "support.h"
#include "support/testdb.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korvo;
using korvo::report::Band;
using korvo::report::DataField;
using korvo::report::Label;

namespace {

// The field names must match those of reporttest::titles. The last column is marked hidden:
// TF_Listagem leaves it out, so its caption must not reach the PDF, while TF_Listagem5 keeps it
// for two of its sources.
std::vector<ListColumn> titleColumns()
{
    return {
        {"Código", "CODIGO", 60, Qt::AlignRight, Qt::AlignRight, "", true, db::FieldType::Integer},
        {"Fornecedor", "FORNECEDOR", 150, Qt::AlignLeft, Qt::AlignLeft, "", true, db::FieldType::String},
        {"Valor", "VALOR", 100, Qt::AlignRight, Qt::AlignRight, "#,##0.00", true, db::FieldType::Float},
        {"Vencimento", "VENCIMENTO", 90, Qt::AlignHCenter, Qt::AlignHCenter, "dd/mm/yyyy", true, db::FieldType::Date},
        {"Interno", "OBSERVACAO", 90, Qt::AlignLeft, Qt::AlignLeft, "", false, db::FieldType::String},
    };
}

// The columns the listing kept: field name and left edge.
std::vector<std::pair<QString, double>> laidOut(const Band* detail)
{
    std::vector<std::pair<QString, double>> out;
    for (const auto& e : detail->elements())
        out.emplace_back(static_cast<const DataField*>(e.get())->field, e->rect.left());
    return out;
}

QString pdfPageSize(const QString& pdf)
{
    // Sizes come in points and are rounded, so 595.28 x 841.89 gives 595x842. If no size is found
    // the raw output is returned, and the failed comparison then shows what pdfinfo said.
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(out);
    return m.hasMatch() ? QString::number(qRound(m.captured(1).toDouble())) + "x" + QString::number(qRound(m.captured(2).toDouble()))
                        : out;
}

} // namespace

TEST(Listing, PrintsToPdfWithHeaderTitlesEveryRowPageNumbersAndTotals)
{
    auto rows = reporttest::titles(80);
    TF_Listagem l;
    l.printTime = QDateTime(QDate(2024, 5, 6), QTime(9, 15, 0));
    l.CriaRelatorio(titleColumns(), rows.get());
    l.QRLabel1->caption = "Listagem Títulos a Pagar";
    // The caller's own totals under the columns.
    Band* summary = l.addBand(Band::Summary);
    summary->height = 18;
    auto* count = summary->add<DataField>();
    count->aggregate = DataField::Count;
    count->displayFormat = "Total:,0";
    count->rect = QRectF(1, 2, 150, 15);
    auto* sum = summary->add<DataField>();
    sum->aggregate = DataField::Sum;
    sum->field = "VALOR";
    sum->displayFormat = "#,##0.00";
    sum->alignment = Qt::AlignRight;
    // Elements follow the order of the kept columns, so index 2 is VALOR; the sum takes that
    // rectangle, one unit lower, and lines up with its column.
    sum->rect = l.DetailBand1->elements()[2]->rect.translated(0, 1);

    // Kept under the build tree for a look.
    const QString pdf = QDir(korvo::test::artifactDir("reports")).filePath("listagem.pdf");
    ASSERT_TRUE(l.exportPdf(pdf));
    EXPECT_EQ(pdfPageSize(pdf), "595x842");   // A4 portrait
    const QStringList pages = reporttest::pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    const QRegularExpression header("Código\\s+Fornecedor\\s+Valor\\s+Vencimento");
    for (int p = 0; p < 2; ++p) {
        const QString& t = pages[p];
        EXPECT_TRUE(t.contains("Listagem Títulos a Pagar")) << p;
        EXPECT_EQ(t.count(QRegularExpression(header)), 1) << "column header on page " << p + 1;
        EXPECT_FALSE(t.contains("Interno"));
        EXPECT_TRUE(t.contains(QRegularExpression(QString("KORVO - Sistemas Corporativos\\s+Emissão:\\s+06/05/2024 09:15:00\\s+Página:\\s+%1\\b").arg(p + 1))))
            << t.toStdString();
    }
    const QString all = pages.join('\n');
    double total = 0;
    for (int i = 1; i <= 80; ++i) {
        total += i * 100.5;
        // The supplier stays 01 because titles() changes it after 1000 rows by default. Row 1 is
        // worth 100,50 and due on 02/01/2024.
        const QString line = QString("%1\\s+Fornecedor 01\\s+%2\\s+%3")
                                 .arg(i)
                                 .arg(QRegularExpression::escape(report::formatFloat("#,##0.00", i * 100.5)))
                                 .arg(QDate(2024, 1, 1).addDays(i).toString("dd/MM/yyyy"));
        // Anchoring at both ends of the line keeps row 1 from matching inside row 11, and a count
        // of one catches a row lost at the page break as well as one printed twice.
        EXPECT_EQ(all.count(QRegularExpression("(^|\\n)\\s*" + line + "\\s*\\n")), 1) << "row " << i;
    }
    // The sum is 100.5 * (1 + ... + 80) = 100.5 * 3240, printed as 325.620,00.
    EXPECT_TRUE(pages[1].contains(QRegularExpression("Total:80\\s+" + QRegularExpression::escape(report::formatFloat("#,##0.00", total)))))
        << pages[1].toStdString();
}

TEST(Listing, ColumnsTurnThePageOrAreLeftOut)
{
    struct Case {
        const char* name;
        std::vector<int> widths;
        bool landscape;
        std::vector<std::pair<QString, double>> kept;
    };
    // A column starts 10 units after the previous one ends: 1, then 1 + 200 + 10 = 211, then 421.
    // Three columns of 200 end at 621 and stay portrait; a fourth ends at 831 and turns the page.
    // The one of 2000 fits neither way and takes up no room, so C2 gets the left edge 211.
    const Case cases[] = {
        {"fits portrait", {200, 200, 200}, false, {{"C0", 1}, {"C1", 211}, {"C2", 421}}},
        {"one more turns landscape", {200, 200, 200, 200}, true, {{"C0", 1}, {"C1", 211}, {"C2", 421}, {"C3", 631}}},
        {"too wide for any page, a narrower one takes its place", {200, 2000, 100}, true, {{"C0", 1}, {"C2", 211}}},
        {"exactly the portrait width", {717}, false, {{"C0", 1}}},
    };
    for (const Case& c : cases) {
        std::vector<ListColumn> cols;
        for (size_t i = 0; i < c.widths.size(); ++i)
            cols.push_back({QString("T%1").arg(i), QString("C%1").arg(i), c.widths[i]});
        TF_Listagem l;
        const double dateLeft = l.QRSysData1->rect.left();
        report::VectorRowSource rows({"C0"}, {});
        l.CriaRelatorio(cols, &rows);
        EXPECT_EQ(l.landscape, c.landscape) << c.name;
        EXPECT_EQ(laidOut(l.DetailBand1), c.kept) << c.name;
        EXPECT_EQ(l.ColumnHeaderBand1->elements().size(), c.kept.size()) << c.name;
        EXPECT_EQ(l.QRSysData1->rect.left(), dateLeft + (c.landscape ? 328 : 0)) << c.name;
    }

    // Without rows the listing is its frame alone.
    TF_Listagem none;
    none.CriaRelatorio(titleColumns(), nullptr);
    EXPECT_TRUE(none.DetailBand1->elements().empty());
    EXPECT_EQ(none.prepare().pageCount(), 1);
}

TEST(Listing, LandscapePdfKeepsTheFooterOnThePage)
{
    QTemporaryDir dir;
    std::vector<ListColumn> cols = titleColumns();
    // With 500 instead of 150 the visible columns end at 781 instead of 431, which is past 718,
    // where the widest portrait column ends.
    cols[1].width = 500;
    auto rows = reporttest::titles(3);
    TF_Listagem l;
    l.CriaRelatorio(cols, rows.get());
    ASSERT_TRUE(l.landscape);
    const QString pdf = dir.filePath("largo.pdf");
    ASSERT_TRUE(l.exportPdf(pdf));
    EXPECT_EQ(pdfPageSize(pdf), "842x595");
    // The dot does not match a line break, so both texts must stand on the same line.
    EXPECT_TRUE(reporttest::pdfText(pdf).contains(QRegularExpression("Emissão:.*Página:\\s+1")));
}

// The source decides both the alignment and whether the hidden column is kept: the banded view
// drops it and yields four columns. The alignments in titleColumns are not simply copied, as the
// centred date comes out left aligned from all three sources.
TEST(Listing, LaterListingColumnsAndAlignments)
{
    using S = TF_Listagem5::Source;
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    struct Case { S from; std::vector<Qt::Alignment> align; };   // per column kept, in order
    // Columns: integer, string, float, date, hidden string.
    const Case cases[] = {
        {S::DataGrid, {R, L, R, L, L}},
        {S::TableView, {R, R, R, L, R}},
        {S::BandedView, {R, R, R, L}},
    };
    for (const Case& c : cases) {
        TF_Listagem5 l;
        auto rows = reporttest::titles(1);
        l.CriaRelatorio(titleColumns(), rows.get(), c.from);
        // An assertion, because the loop below would index past the end if columns were missing.
        ASSERT_EQ(l.DetailBand1->elements().size(), c.align.size()) << int(c.from);
        for (size_t i = 0; i < c.align.size(); ++i) {
            EXPECT_EQ(l.DetailBand1->elements()[i]->alignment, c.align[i]) << int(c.from) << " column " << i;
            EXPECT_EQ(l.ColumnHeaderBand1->elements()[i]->alignment, c.align[i]) << int(c.from) << " column " << i;
        }
    }
    TF_Listagem5 l;
    EXPECT_EQ(l.QRBand2->height, 66);
    EXPECT_EQ(l.QRLabel1->rect.top(), 40);
    EXPECT_EQ(l.title, "Visualização");
}

TEST(ReportFrame, LogoIsReadOncePerReportAndNeverStopsIt)
{
    int calls = 0;
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The lambda refers to locals of this test, so the provider must be cleared before they go out
    // of scope; the last line does that.
    setLogoProvider([&] { ++calls; return logo; });
    {
        TF_Relatorio_Default r;
        r.prepare();
        r.prepare();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(r.QRImage1->picture, logo);
        TF_Relatorio_Default5 r5;   // both of its handlers look at the tag
        r5.prepare();
        EXPECT_EQ(calls, 2);
        TF_Relatorio_Default off;
        off.QRImage1->enabled = false;
        off.prepare();
        EXPECT_EQ(calls, 2);
    }
    // The counter goes up before the throw, so a count of 3 proves that the provider was called
    // and that prepare() absorbed its exception, leaving the picture null.
    setLogoProvider([&]() -> QImage { ++calls; throw std::runtime_error("sem logotipo"); });
    TF_Relatorio_Default failing;
    failing.printIfEmpty = true;
    const report::Document d = failing.prepare();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(failing.QRImage1->picture.isNull());
    EXPECT_TRUE(d.pageTexts(0).contains("Título do Relatório"));
    setLogoProvider({});
}
