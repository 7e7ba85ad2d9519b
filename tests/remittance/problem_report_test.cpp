// The report a clerk reads when a remittance is refused: every word of every message on paper.
#include "remittance/problem_report.h"
#include "support/testdb.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace korvo::remittance {
namespace {

QString pdfText(const QString& pdf, bool layout)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Words in their order, whatever the lines they were broken into.
QString words(const QString& text)
{
    return text.simplified();
}

TEST(ProblemReport, EveryMessageIsPrintedWhole)
{
    const QString longa = QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!");
    const QString fornecedor = QStringLiteral("Distribuidora de Produtos Agropecuários do Vale do Paranapanema Ltda");
    report::VectorRowSource rows({QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("NUMERO_TITULO"),
                                  QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("OBSERVACAO")},
                                 {{1234567, QStringLiteral("NF 000123456/01"), 987654, fornecedor, longa},
                                  {12, QStringLiteral("77/1"), 5, QStringLiteral("Casa Sul"), QStringLiteral("Título já está liquidado!")}});
    TF_Relatorio_Log_Remessa_Pagfor r;
    r.QRLabel2->caption = QStringLiteral("Empresa: KORVO Indústria e Comércio de Máquinas Agrícolas do Brasil S.A.");
    r.QRLabel11->caption = QStringLiteral("Número Pagamento: 11");
    r.QRLabel3->caption = QStringLiteral("Data Pagamento: 15/03/2024");
    r.setDataSource(&rows);
    const QString dir = test::artifactDir(QStringLiteral("screenshots"));
    const QString pdf = QDir(dir).filePath(QStringLiteral("inconsistencias_remessa.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    const QString text = words(pdfText(pdf, false));
    for (const QString& s : {longa, fornecedor, QStringLiteral("NF 000123456/01"), QStringLiteral("1234567"),
                             QStringLiteral("Título já está liquidado!"), r.QRLabel2->caption})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n--- in ---\n" << text.toStdString();

    // Every line of text fits the box it is drawn in: nothing is cut at a column's edge.
    const report::Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    for (const report::Primitive& it : doc.pages[0].items) {
        if (it.kind != report::Primitive::Text)
            continue;
        EXPECT_TRUE(it.flags & Qt::TextDontClip) << it.text.toStdString();
        EXPECT_LE(report::TextMetrics(it.font).width(it.text), it.rect.width() + 1) << it.text.toStdString();
    }
    QImage page(QSize(int(doc.paperUnits().width()), int(doc.paperUnits().height())), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    doc.paintPage(p, 0, 1.0);
    p.end();
    page.save(QDir(dir).filePath(QStringLiteral("inconsistencias_remessa.png")));
}

} // namespace
} // namespace korvo::remittance
