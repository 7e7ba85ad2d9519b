#pragma once
// The history tabs of the payable-title editor: "Histórico Pagamento" (settlements, reversals and
// write-offs awaiting approval, with the totals per currency and the printed history),
// "Hist. Cancelamento Baixa" (cancelled settlements) and "Histórico Cancelamento PagFor"
// (electronic-payment items cancelled).
#include "payables/editor_titulo/titulo_pagar_abas.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"

#include <QColor>
#include <memory>

class QMenu;
class QPushButton;
class QTableView;

namespace korvo::db {
class GridModel;
}

namespace korvo::payables {

extern const char* const kSemDadosParaImprimir;   // "Não há Dados para Imprimir! "

// The title's settled totals in the national currency and in the two foreign ones: parameters
// :sequencial, :moeda_internacional1 and :moeda_internacional2 (the title's first two foreign
// payment currencies).
QString SqlResumo();

// The three total lines of the printed history: shown, their distance from the top of their band
// and their caption.
struct LinhaTotal {
    bool visivel = true;
    double topoMm = 0;
    QString legenda;
};
struct TotaisRelatorio {
    LinhaTotal nacional, estrangeira, aberto;
};
// With the tab's foreign total hidden the foreign line goes and the open line moves up, the
// national line taking the tab's national caption; else with the national total hidden the
// national line goes and the other two move up, the foreign line taking the tab's foreign caption.
TotaisRelatorio totaisRelatorio(bool nacionalVisivel, bool estrangeiraVisivel, const QString& legendaNacional,
                                const QString& legendaEstrangeira);

// The text colour of a history row: white for the selected row of the focused list, else red for
// a reversal and black for the rest.
QColor corLinhaBaixa(bool estorno, bool selecionadaComFoco);

// The printed payment history: A4 landscape over the history's rows, the title on top, the totals
// at the end.
class RB_Relatorio : public report::Report {
public:
    RB_Relatorio();

    report::Band* Band_Cabecalho = nullptr;
    report::ImageElement* Image_Logotipo = nullptr;
    report::Label* Label_Titulo = nullptr;
    report::Label* Label_Documento = nullptr;   // the title's number, key, supplier, value, due date
    report::Band* Band_Colunas = nullptr;
    report::Band* Band_Detalhe = nullptr;
    report::Band* Band_Totais = nullptr;
    report::Label* Label_LiquidadoN = nullptr;
    report::Label* Valor_LiquidadoN = nullptr;
    report::Label* Label_LiquidadoE = nullptr;
    report::Label* Valor_LiquidadoE = nullptr;
    report::Label* Label_Aberto = nullptr;
    report::Label* Valor_Aberto = nullptr;

    // Places and captions the total lines.
    void aplicaTotais(const TotaisRelatorio& t);
    // The rows printed, kept with the report.
    std::unique_ptr<report::RowSource> linhas;

protected:
    void BeforePrint() override { RB_RelatorioBeforePrint(); }
    void RB_RelatorioBeforePrint();
};

class AbaHistoricoBaixas : public AbaHistoricoPagamento {
public:
    explicit AbaHistoricoBaixas(TF_Titulo_Pagar_Detalhe& editor);
    ~AbaHistoricoBaixas() override;

    // The editor's payment history, read again at every showing.
    db::DataSet& Q_Baixa;
    db::DataSource DS_Baixa;
    db::DataSet Q_Resumo;
    db::DataSource DS_Resumo;
    QTableView* DBGrid1 = nullptr;
    db::GridModel* GridModel1 = nullptr;
    QPushButton* b_imprimir = nullptr;
    QMenu* PopupMenu_Historico = nullptr;

    void abre(const QVariant& chave) override;
    bool temLinhas() const override;

    // The open value the tab shows: the history's, or the title's updated value without history.
    QVariant valorEmAberto();
    // The report as "Im&prime" shows it, its total lines laid out by the tab's.
    std::unique_ptr<RB_Relatorio> criaRelatorio();
    void b_imprimirClick();

private:
    void mostraTotais();
};

// "Hist. Cancelamento Baixa": the title's cancelled settlements, newest first.
class AbaCancelamentoBaixa : public AbaTitulo {
public:
    explicit AbaCancelamentoBaixa(TF_Titulo_Pagar_Detalhe& editor);
    db::DataSet Q_HistoricoCancelamento;
    db::DataSource DS_HistoricoCancelamento;
    QTableView* DBGrid_Cancelamento = nullptr;
    db::GridModel* GridModel_Cancelamento = nullptr;
    void abre(const QVariant& chave) override;
    bool temLinhas() const override;
};

// "Histórico Cancelamento PagFor": shown only when the title has such rows.
class AbaCancelamentoPagFor : public AbaTitulo {
public:
    explicit AbaCancelamentoPagFor(TF_Titulo_Pagar_Detalhe& editor);
    db::DataSet Q_HistoricoCancelamentoPagFor;
    db::DataSource DS_HistoricoCancelamentoPagFor;
    QTableView* DBGrid_CancelamentoPagFor = nullptr;
    db::GridModel* GridModel_CancelamentoPagFor = nullptr;
    void abre(const QVariant& chave) override;
    bool visivel() const override { return temLinhas(); }
    bool temLinhas() const override;
};

} // namespace korvo::payables
