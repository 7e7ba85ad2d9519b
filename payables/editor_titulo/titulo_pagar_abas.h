#pragma once
// The tabs of the payable-title editor that show what belongs to the title besides its document:
// each tab is an object the editor opens at every showing with the title's key and asks whether it
// is shown, so that a tab's contents grow without the editor's show changing. The editor builds one
// of each at creation; instalaAba puts another in its place.
#include "payables/editor_titulo/titulo_controles.h"
#include "platform/db/query.h"

#include <QString>
#include <QVariant>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe;
struct LegendasMoeda;

// The tabs in the order of the page control, "Documento" first, "Favorecido" third and
// "Histórico Aprovação" last being the editor's own.
enum class Aba {
    Distribuicao,         // "Distribuição Financeira"
    Modalidade,           // "Modalidade Pagamento"
    HistoricoPagamento,   // "Histórico Pagamento"
    Ocorrencias,          // "Ocorrências"
    Anexos,               // "Anexos"
    NotaEntrada,          // "Nota Entrada" ("Compensação" for an advance)
    CancelamentoPagFor,   // "Histórico Cancelamento PagFor"
    Conversao,            // "Conversão"
    TitulosAdiantamento,  // "Títulos de Adiantamento"
    CancelamentoBaixa,    // "Hist. Cancelamento Baixa"
};

class AbaTitulo {
public:
    // The page is made here, named `nome`; the editor places it in its page control.
    AbaTitulo(TF_Titulo_Pagar_Detalhe& editor, const QString& nome, const QString& legenda);
    virtual ~AbaTitulo();
    AbaTitulo(const AbaTitulo&) = delete;
    AbaTitulo& operator=(const AbaTitulo&) = delete;

    TF_Titulo_Pagar_Detalhe& editor;
    QWidget* TabSheet = nullptr;

    // At every showing, with the title's key (null for a title not stored yet): what the tab
    // shows is read again.
    virtual void abre(const QVariant& chave);
    // Whether the tab is shown, as the last abre left it; the editor's control pass decides over
    // "Nota Entrada" by the title's origin.
    virtual bool visivel() const;
    // The tab's caption for the title now shown.
    virtual QString legenda() const;
    // The user switched to the tab.
    virtual void selecionada();
    // After the control pass has set the editor's controls (those on the tab included).
    virtual void aplicaEstado(const MapaControles& estado);
    // The editor is closing: what the showing changed on the tab is put back.
    virtual void fecha();
    // Whether the tab's list has rows, as the last abre read it.
    virtual bool temLinhas() const;

protected:
    QString legenda_;
};

// A tab shown by a count of the title's rows: `sql` answers one number for the parameter :chave.
// With soComLinhas the tab is shown only when the count is above 0.
class AbaContada : public AbaTitulo {
public:
    AbaContada(TF_Titulo_Pagar_Detalhe& editor, const QString& nome, const QString& legenda, QString sql,
               bool soComLinhas);
    void abre(const QVariant& chave) override;
    bool visivel() const override;
    bool temLinhas() const override { return linhas_ > 0; }

private:
    QString sql_;
    bool soComLinhas_;
    qlonglong linhas_ = 0;
};

// "Histórico Pagamento": the title's settlements, with the summary panel whose captions carry the
// currency symbols of the showing: the settled totals per currency, the open value and the rate.
class AbaHistoricoPagamento : public AbaContada {
public:
    explicit AbaHistoricoPagamento(TF_Titulo_Pagar_Detalhe& editor);

    QFrame* Panel_Resumo = nullptr;
    QLabel* Label_MoedaNacional = nullptr;      // "Moeda Nacional"
    QLabel* Label_LiquidadoNacional = nullptr;  // "Liquidado"
    QLabel* Valor_LiquidadoNacional = nullptr;
    QLabel* Label_EmAberto = nullptr;           // "Em Aberto"
    QLabel* Valor_EmAberto = nullptr;
    QFrame* Panel_Cambio = nullptr;             // the exchange-rate panel
    QWidget* Valor_Cambio = nullptr;            // the title's COTACAO_HOJE
    QFrame* Panel_MoedaEstrangeira = nullptr;
    QLabel* Label_MoedaEstrangeira = nullptr;
    QLabel* Label_Liquidado1 = nullptr;
    QLabel* Valor_Liquidado1 = nullptr;
    QLabel* Label_Liquidado2 = nullptr;
    QLabel* Valor_Liquidado2 = nullptr;

    // The captions of the showing (the editor's show).
    void mostraLegendas(const LegendasMoeda& l);
    // ExibePaineisMoeda: the legend and national panels shown, the exchange-rate and foreign
    // panels by the flag (the foreign one captioned with the title's symbol).
    void ExibePaineisMoeda(bool exibe, const QString& cifra = {});
    void fecha() override;

protected:
    // The page's layout: what the tab lists goes above the summary.
    QVBoxLayout* corpo() const { return corpo_; }

private:
    QVBoxLayout* corpo_ = nullptr;
};

// "Nota Entrada": the entry invoices of the title; for an advance its compensations.
class AbaNotaEntrada : public AbaContada {
public:
    explicit AbaNotaEntrada(TF_Titulo_Pagar_Detalhe& editor);
    void abre(const QVariant& chave) override;
    QString legenda() const override;

private:
    bool adiantamento_ = false;
};

} // namespace korvo::payables
