#pragma once
// The reports of the cheque printing window: the receipt the payee of a cheque signs, one page a
// receipt, and the list of the cheques issued by a print run, by supplier.
#include "forms/base_print_form.h"
#include "forms/report_default.h"
#include "platform/text/extenso.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QList>
#include <functional>
#include <memory>

class QPrinter;

namespace korvo::settlement {

class TF_Impressao_Cheque_Verosta;

// One receipt for each row of Q_Recibo: a cheque paying titles gives a row for each payee, supplier
// and set of addition and discount accounts; a cheque paying none gives one with its own payee and
// amount. A4, portrait.
class TF_Recibo_Cheque : public report::Report {
public:
    explicit TF_Recibo_Cheque(db::Database& Database = db::Database::dataBase());
    ~TF_Recibo_Cheque() override;

    db::Query Q_Recibo;
    TExtenso Extenso1;
    report::Band* QRBand_Recibo = nullptr;      // the receipt up to what it pays
    report::Band* QRBand_Assinatura = nullptr;  // the date, the line to sign on and the payee
    report::DataField* QRLabel_Recebemos = nullptr;
    report::DataField* QRExtenso = nullptr;
    report::DataField* QRData = nullptr;

    // The receipts of the movements given, of the company and account given.
    void abre(const QList<qlonglong>& Movimentos, const QVariant& Empresa, int Conta);

    // "CIDADE, 05 de MARÇO de 2026": the city in capitals and the day, month name and year of Data.
    static QString LinhaData(const QString& Cidade, const QDateTime& Data);

protected:
    void BeforePrint() override;

private:
    std::unique_ptr<report::QueryRowSource> fonte_;
};

// "Relação Cheques Emitidos": the titles paid by the cheques given, by supplier in date order, with
// the sums of each supplier and of the list. Letter paper.
class TF_Rel_Cheque_Emitido : public TF_Relatorio_Default {
public:
    explicit TF_Rel_Cheque_Emitido(db::Database& Database = db::Database::dataBase());
    ~TF_Rel_Cheque_Emitido() override;

    db::Query Q_Relatorio;
    report::Label* QRLabel_Banco = nullptr;
    report::Band* QRGroup_Fornecedor = nullptr;
    report::Band* QRFooter_Fornecedor = nullptr;
    report::Band* QRBand_Detalhe = nullptr;
    report::Band* QRBand_Resumo = nullptr;

    // The list of the movements given (none: an empty list), under the bank's name.
    void abre(const QString& NomeBanco, const QList<qlonglong>& Movimentos);

private:
    std::unique_ptr<report::QueryRowSource> fonte_;
};

// "Impressão de Recibos": the receipts of the cheques selected in the window's list, on screen or on
// the printer. The print dialog comes before the screen once, before the printer twice.
class TF_Relatorio_Recibo : public TF_Print_Form {
    Q_OBJECT
public:
    explicit TF_Relatorio_Recibo(TF_Impressao_Cheque_Verosta& Janela);

    TF_Impressao_Cheque_Verosta& Janela;
    // The print dialog: true when confirmed. The system's dialog unless a host or a test sets another.
    std::function<bool(QPrinter&)> DialogoImpressao;

    void B_VisualizaClick() override { B_ImprimeClick(B_Visualiza); }
    void B_ImprimeClick() override { B_ImprimeClick(B_Imprime); }
    void B_ImprimeClick(QToolButton* Sender);

protected:
    void FormShow() override;

private:
    bool dialogo();
};

} // namespace korvo::settlement
