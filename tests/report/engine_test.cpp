#include "platform/report/report.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace korvo::report;

namespace {

Label* label(Band* b, const QString& text, double x, double w = 100)
{
    auto* l = b->add<Label>();
    l->caption = text;
    l->rect = QRectF(x, 2, w, 15);
    return l;
}

DataField* field(Band* b, const QString& name, double x, const QString& format = {}, DataField::Aggregate a = DataField::None)
{
    auto* f = b->add<DataField>();
    f->field = name;
    f->displayFormat = format;
    f->aggregate = a;
    f->rect = QRectF(x, 1, 120, 14);
    return f;
}

// A report over titles: a group per supplier with its sum, a summary and "Página n de m" at the foot.
struct GroupedReport {
    Report r;
    Band* detail;
    Band* group;
    GroupedReport()
    {
        r.printTime = QDateTime(QDate(2024, 5, 6), QTime(8, 30));
        label(r.addBand(Band::PageHeader), "Cabeçalho", 0)->rect.setHeight(30);
        r.band(Band::PageHeader)->height = 40;
        label(r.addBand(Band::ColumnHeader), "Código", 0);
        group = r.addGroup("FORNECEDOR");
        field(group, "FORNECEDOR", 0);
        detail = r.addBand(Band::Detail);
        detail->height = 15;
        field(detail, "CODIGO", 0);
        field(detail, "VALOR", 200, "#,##0.00");
        field(group->footer, "FORNECEDOR", 0);
        field(group->footer, "VALOR", 200, "#,##0.00", DataField::Sum);
        Band* summary = r.addBand(Band::Summary);
        field(summary, "CODIGO", 0, "0 títulos", DataField::Count);
        field(summary, "VALOR", 200, "#,##0.00", DataField::Sum);
        Band* foot = r.addBand(Band::PageFooter);
        auto* n = foot->add<SysData>();
        n->kind = SysData::PageNumber;
        n->prefix = "Página ";
        n->rect = QRectF(0, 2, 60, 15);
        auto* m = foot->add<SysData>();
        m->kind = SysData::PageCount;
        m->prefix = "de ";
        m->rect = QRectF(70, 2, 60, 15);
        auto* d = foot->add<SysData>();
        d->kind = SysData::Date;
        d->rect = QRectF(300, 2, 100, 15);
    }
};

double topOf(const Page& p, const QString& text)
{
    for (const Primitive& it : p.items)
        if (it.kind == Primitive::Text && it.text == text) return it.rect.top();
    return -1;
}

} // namespace

TEST(ReportEngine, GroupsPrintTheirHeadersFootersAndTotalsInOrder)
{
    GroupedReport g;
    auto rows = reporttest::titles(6, 3);
    g.r.setDataSource(rows.get());
    const Document d = g.r.prepare();
    ASSERT_EQ(d.pageCount(), 1);
    const QStringList expected = {
        "Cabeçalho", "Código",
        "Fornecedor 01", "1", "100,50", "2", "201,00", "3", "301,50",
        "Fornecedor 01", "603,00",          // footer on the group's own last row, its own sum
        "Fornecedor 02", "4", "402,00", "5", "502,50", "6", "603,00",
        "Fornecedor 02", "1.507,50",
        "6 títulos", "2.110,50",
        "Página 1", "de 1", "06/05/2024",
    };
    EXPECT_EQ(d.pageTexts(0), expected);

    // A second preparation starts its totals afresh.
    EXPECT_EQ(g.r.prepare().pageTexts(0), expected);
}

TEST(ReportEngine, PagesBreakBeforeTheFooterAndRepeatTheirHeaders)
{
    GroupedReport g;
    auto rows = reporttest::titles(120);
    g.r.setDataSource(rows.get());
    const Document d = g.r.prepare();
    ASSERT_EQ(d.pageCount(), 2);
    const double footerTop = mmToUnits(297 - 10) - g.r.band(Band::PageFooter)->height;
    QStringList codes;
    for (int p = 0; p < d.pageCount(); ++p) {
        const QStringList t = d.pageTexts(p);
        EXPECT_EQ(t.count("Cabeçalho"), 1);
        EXPECT_EQ(t.count("Código"), 1);
        EXPECT_EQ(t.count(QString("Página %1").arg(p + 1)), 1);
        EXPECT_EQ(t.count("de 2"), 1);
        for (const Primitive& it : d.pages[p].items)
            if (it.kind == Primitive::Text && !it.text.startsWith("Página") && !it.text.startsWith("de ")
                && it.text != "06/05/2024")
                EXPECT_LE(it.rect.bottom(), footerTop + 0.01) << it.text.toStdString();
    }
    for (int p = 0; p < d.pageCount(); ++p)
        for (const Primitive& it : d.pages[p].items)
            if (it.kind == Primitive::Text && it.rect.left() == mmToUnits(10) && it.text.toInt() > 0)
                codes << it.text;
    QStringList all;
    for (int i = 1; i <= 120; ++i) all << QString::number(i);
    EXPECT_EQ(codes, all);   // every row once, in order, across the break
}

TEST(ReportEngine, StretchingMemoGrowsItsBandAndKeepsEveryWord)
{
    Report r;
    Band* detail = r.addBand(Band::Detail);
    detail->height = 15;
    field(detail, "CODIGO", 0);
    auto* memo = detail->add<Memo>();
    memo->field = "OBSERVACAO";
    memo->rect = QRectF(100, 1, 120, 14);
    const QString note = "Título já está liquidado e o fornecedor não tem conta corrente cadastrada para crédito";
    auto rows = reporttest::titles(2, 1000, note);
    r.setDataSource(rows.get());
    const Document d = r.prepare();
    ASSERT_EQ(d.pageCount(), 1);
    const TextMetrics m(r.font);
    const int lines = int(m.wrap(note, 120).size());
    ASSERT_GT(lines, 2);
    EXPECT_NEAR(topOf(d.pages[0], "2") - topOf(d.pages[0], "1"), 15 + lines * m.lineSpacing() - 14, 0.01);
    QStringList words;
    for (const Primitive& it : d.pages[0].items)
        if (it.kind == Primitive::Text && it.rect.left() > mmToUnits(10) + 50) words << it.text;
    EXPECT_EQ(words.join(' '), note + ' ' + note);

    // A memo taller than a page prints on its own page rather than looping for ever.
    memo->field.clear();
    memo->lines = QStringList(300, "linha");
    EXPECT_EQ(r.prepare().pageCount(), 2);   // one overfull page per row
}

// A text too long for its box is never cut: it wraps inside its band, which grows with it.
TEST(ReportEngine, TextThatDoesNotFitWrapsAndItsBandGrows)
{
    Report r;
    Band* detail = r.addBand(Band::Detail);
    detail->height = 15;
    field(detail, "CODIGO", 0)->rect.setWidth(30);
    auto* f = field(detail, "OBSERVACAO", 40);
    f->rect.setWidth(90);
    Band* foot = r.addBand(Band::Summary);
    foot->height = 20;
    label(foot, "Inconsistências encontradas no arquivo de remessa", 0, 110);
    const QString note = "Para a modalidade de pagamento 01 e tipo de documento 01 ou 03";
    auto rows = reporttest::titles(2, 1000, note);
    r.setDataSource(rows.get());
    const Document d = r.prepare();
    ASSERT_EQ(d.pageCount(), 1);
    const TextMetrics m(r.font);
    const int lines = int(m.wrap(note, 90).size());
    ASSERT_GT(lines, 1);
    // The band's 15 grew by what the note needs beyond its own box of 14.
    EXPECT_NEAR(topOf(d.pages[0], "2") - topOf(d.pages[0], "1"), 15 + lines * m.lineSpacing() - 14, 0.01);
    QStringList notes, summary;
    for (const Primitive& it : d.pages[0].items) {
        if (it.kind != Primitive::Text)
            continue;
        EXPECT_LE(m.width(it.text), it.rect.width()) << it.text.toStdString();
        if (it.rect.left() >= mmToUnits(10) + 40 && it.text != "1" && it.text != "2")
            notes << it.text;
        else if (it.rect.top() > topOf(d.pages[0], "2") + 1)
            summary << it.text;
    }
    EXPECT_EQ(notes.join(' '), note + ' ' + note);
    EXPECT_EQ(summary.join(' ').toStdString(), "Inconsistências encontradas no arquivo de remessa");
}

TEST(ReportEngine, EmptyDataAndMissingData)
{
    struct Case { const char* name; bool withSource; int rows; bool printIfEmpty; int pages; bool summary; };
    const Case cases[] = {
        {"empty rows, not printed", true, 0, false, 0, false},
        {"empty rows, printed", true, 0, true, 1, true},
        {"no rows at all: the frame", false, 0, false, 1, true},
    };
    for (const Case& c : cases) {
        Report r;
        r.printIfEmpty = c.printIfEmpty;
        label(r.addBand(Band::PageHeader), "Topo", 0);
        field(r.addBand(Band::Detail), "CODIGO", 0);
        label(r.addBand(Band::Summary), "Fim", 0);
        auto rows = reporttest::titles(c.rows);
        if (c.withSource) r.setDataSource(rows.get());
        const Document d = r.prepare();
        ASSERT_EQ(d.pageCount(), c.pages) << c.name;
        if (c.pages)
            EXPECT_EQ(d.pageTexts(0), c.summary ? QStringList({"Topo", "Fim"}) : QStringList({"Topo"})) << c.name;
    }
}

TEST(ReportEngine, BandHandlersAndGroupsOnNewPages)
{
    Report r;
    Band* group = r.addGroup("FORNECEDOR", "G", false);
    group->newPagePerGroup = true;
    field(group, "FORNECEDOR", 0);
    Band* detail = r.addBand(Band::Detail);
    field(detail, "CODIGO", 0);
    // Odd titles left out by the band's handler.
    detail->beforePrint = [](Band&, const PrintContext& ctx) { return ctx.row->value("CODIGO").toInt() % 2 == 0; };
    auto rows = reporttest::titles(6, 3);
    r.setDataSource(rows.get());
    const Document d = r.prepare();
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(d.pageTexts(0), QStringList({"Fornecedor 01", "2"}));
    EXPECT_EQ(d.pageTexts(1), QStringList({"Fornecedor 02", "4", "6"}));
}
