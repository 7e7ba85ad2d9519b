#pragma once
// The write-off report "Liquidação por Cancelamento - Pagar" of a work row, which a write-off
// awaiting approval carries as a PDF.
#include "platform/report/report.h"

#include <QByteArray>
#include <memory>

namespace korvo::db {
class DataSet;
}

namespace korvo::settlement {

class RelatorioLiquidacao : public report::Report {
public:
    RelatorioLiquidacao();
    ~RelatorioLiquidacao() override;
    // The current row of the work rows (Q_Pagamento_Titulo) becomes the report's one row.
    void carrega(const db::DataSet& linhas);

private:
    std::unique_ptr<report::RowSource> linha_;
};

// The report of the current work row, prepared and written as a PDF in memory: no file is made.
QByteArray relatorioLiquidacaoPdf(const db::DataSet& linhas);

} // namespace korvo::settlement
