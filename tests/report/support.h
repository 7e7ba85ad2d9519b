#pragma once
#include "platform/report/rowsource.h"

#include <QDate>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace reporttest {

// Payable titles: CODIGO, FORNECEDOR, VALOR, VENCIMENTO, OBSERVACAO; suppliers change every `perSupplier` rows.
inline std::unique_ptr<korvo::report::VectorRowSource> titles(int n, int perSupplier = 1000, const QString& note = {})
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({i, QString("Fornecedor %1").arg((i - 1) / perSupplier + 1, 2, 10, QChar('0')), i * 100.5,
                        QDate(2024, 1, 1).addDays(i), note.isEmpty() ? QString("Obs %1").arg(i) : note});
    return std::make_unique<korvo::report::VectorRowSource>(
        QStringList{"CODIGO", "FORNECEDOR", "VALOR", "VENCIMENTO", "OBSERVACAO"}, std::move(rows));
}

// The text of a PDF as `pdftotext -layout` reads it, pages separated by form feeds.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reporttest
