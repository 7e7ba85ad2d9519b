#pragma once
// The report of the problems a remittance run's validation logged: "Inconsistências Arquivo
// Remessa Pag-For", over the run's own rows of KORVO_FIN.LOG_REMESSA_PAGFOR.
#include "forms/report_default.h"
#include "platform/db/query.h"

#include <functional>
#include <memory>

namespace korvo::host { class TF_Enviar_Pagamento_Banco; }

namespace korvo::remittance {

class TF_Relatorio_Log_Remessa_Pagfor : public TF_Relatorio_Default {
public:
    TF_Relatorio_Log_Remessa_Pagfor();
    ~TF_Relatorio_Log_Remessa_Pagfor() override;

    db::Query Q_Relatorio;              // parameter chave_execucao: the run's key
    report::Label* QRLabel2 = nullptr;  // company line
    report::Label* QRLabel11 = nullptr; // payment number line
    report::Label* QRLabel3 = nullptr;  // payment date line

    // Re-reads the run's rows.
    void abre(const QString& chaveExecucao);
    // The rows as the detail band prints them, one text per column.
    std::vector<QStringList> linhas() const;

private:
    std::unique_ptr<report::QueryRowSource> fonte_;
};

// How the report reaches the user: the preview on a screen; without one (the headless host) its
// rows on standard output and the report as the PDF arquivoPdf (beside the remittance files; none
// when empty). Tests put their own in place.
using ApresentacaoRelatorio = std::function<void(TF_Relatorio_Log_Remessa_Pagfor&, const QString& arquivoPdf)>;
ApresentacaoRelatorio setApresentacaoRelatorio(ApresentacaoRelatorio apresentacao);
void apresentaRelatorio(TF_Relatorio_Log_Remessa_Pagfor& relatorio, const QString& arquivoPdf);

} // namespace korvo::remittance
