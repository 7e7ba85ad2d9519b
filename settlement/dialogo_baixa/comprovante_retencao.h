#pragma once
// The IVA retention receipt of a settlement in country 5860 (CODIGO_PAIS_EMPRESA): the row the
// settlement dialog prepares (key, "D", this transaction, the number the user types with the
// company's mask), the total retained, the receipt's steps in the posting (saved, linked or
// posted with the own cheques, generated) and its printing. No widgets: the dialog's window shows
// what this holds.
#include "forms/mascara_edicao.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "settlement/servicos/servico.h"

#include <QDate>
#include <QString>
#include <memory>

namespace korvo::settlement {

class PagamentoTitulo;

// Where the printed receipt goes: the module's current printer on the "Custom" form, unless a
// test installs another.
class SaidaComprovante {
public:
    virtual ~SaidaComprovante() = default;
    // Prints the report as the print job named nome; a failure raises.
    virtual void imprime(report::Report& relatorio, const QString& nome) = 0;
};
template <>
SaidaComprovante& Servico<SaidaComprovante>::substituto();

// The receipt's fixed layout on the 18 x 18 cm form over one row of Q_Imprime_Comprovante_Retencao.
class RelatorioComprovanteRetencao : public report::Report {
public:
    explicit RelatorioComprovanteRetencao(db::Query& dados);
    ~RelatorioComprovanteRetencao() override;

private:
    std::unique_ptr<report::RowSource> fonte_;
};

// The statement of the receipt's print data, parameter :id (the receipt's key).
QString sqlImprimeComprovanteRetencao();

// The stored number mask as the number field takes it: a mask without a typed position is no
// mask, and the field stays free.
MascaraEdicao mascaraComprovante(const QString& mascaraGravada);

class ComprovanteRetencao {
public:
    explicit ComprovanteRetencao(PagamentoTitulo& janela);

    db::DataSet Q_ComprovanteRetencao;
    db::UpdateSQL UPd_ComprovanteRetencao;
    db::Query Q_Imprime_Comprovante_Retencao;

    // What the panel shows.
    MascaraEdicao mascara;             // dbComprovanteRetencao's mask, from the payment's company
    QString mascaraGravada;            // the same as stored; empty when it is no mask
    QString lblSigla = QStringLiteral("Gs");
    QString lblTotalRetencao = QStringLiteral("0,00");
    double total = 0;

    // The query opened without rows and a new receipt row inserted: its key from
    // KORVO_FIS.SQ_COMP_RETENCAO_IVA, "D" and this transaction; the company's number mask read.
    void abre();
    bool aberto() const { return Q_ComprovanteRetencao.Active() && !Q_ComprovanteRetencao.IsEmpty(); }
    // The total retained from the transaction's lines on the window's base date.
    void AtualizaTotalRetencao();
    QString numero() const;
    QVariant chave() const;

    // "&OK": the lines' retention total and the supplier put on the pending row.
    void preenche(double valorRetencao, qint64 fornecedor);
    // Inside the posting's transaction: the pending row written (the cache stays until confirma).
    void grava();
    void confirma();
    // The own-cheque posting with the receipt (the three-argument liquidation).
    void liquidaCheques(qint64 transacao);
    // The link of the receipt to a payment without own cheques.
    void liga(qint64 transacao);
    // The receipt generated for this transaction and this receipt's key.
    void gera(qint64 transacao, qint64 fornecedor, const QDate& dataBase);
    // The pending row dropped.
    void cancela();
    // "&Cancela": every receipt of the transaction deleted.
    static void excluiDaTransacao(qint64 transacao);

    // Prints the receipt of the pending row's key and marks it printed ("I", DATA_IMPRESSO),
    // committed; without a layout in the company's retention parameters, its message and no print.
    void ImprimeComprovanteRetencao();

private:
    PagamentoTitulo& j_;
};

} // namespace korvo::settlement
