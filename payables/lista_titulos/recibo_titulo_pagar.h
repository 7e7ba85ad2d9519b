#pragma once
// The payment receipts of payable titles, without widgets: which layout the installation prints,
// the receipts of the titles handed over in KORVO.CLAUSULA_IN key 0 (one payment's work rows and
// transactions in keys 99 and 12) as the database holds them, the rules of their texts, and the six
// layouts as reports. The receipt dialog and imprimeRecibo drive it.
#include "platform/report/report.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace korvo::payables {

enum class LeiauteRecibo { A, B, C, D, E, F };

// KORVO.CONFIG_KORVO.IMPRIME_RECIBO_PAGAR: "LAYOUT_B" to "LAYOUT_F"; anything else, or null, is A.
LeiauteRecibo leiauteRecibo(const QVariant& imprimeReciboPagar);
// C and D receipt the payments of one date; the others print the date only in the place-and-date line.
bool leiautePorData(LeiauteRecibo l);
// B, E and F: a receipt without a paid total is refused before anything prints.
bool leiauteComPagamento(LeiauteRecibo l);

// The date the receipt queries take: from 01/01/1970 to hoje + 3650 days, else none.
std::optional<QDate> dataReciboValida(const QDate& data, const QDate& hoje);
// "07 de MARÇO de 2026".
QString atualEmissao(const QDate& data);
// Layout A's place and due date: "JUNDIAÍ, 07 de MARÇO    de 2026" (the month padded to nine).
QString dataVencimentoDesc(const QString& cidade, const QDate& vencimento);
// The history phrase of layouts C and D for the first payment of the date, by the title's number of
// paying settlements and whether it was settled on that date; empty below one settlement.
QString fraseHistorico(qlonglong qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento);
// The closing sentence, by the receipt's settled state.
QString fraseFechamento(bool baixaLiquidada);
// An amount as the receipts write it: "1.234,56", "-10,00".
QString valorRecibo(double v);
// "(" + the amount in words (real, reais, centavo, centavos) + ")".
QString valorPorExtenso(double v);

// One payment of the date in a receipt's history.
struct PagamentoHistorico {
    bool fatura = false;       // a PAGAMENTO_FATURA row
    QDate dataPagamento;
    QDate dataBaixa;           // the title's
    qlonglong qtdBaixas = 0;   // the title's paying settlements, of any date
    QVariant titulo;           // SEQUENCIAL_TITULO_PAGAR
    QString numeroTitulo;      // "Título No. " + number + ": "
    QString observacao;
    QString descricao;         // the payment in words
    double valor = 0;
};
// The history's description of a payment: the type, " Nº " + document (not for type 29), the bank,
// then " no valor de " + symbol + amount when asked.
QString descricaoHistorico(const QString& tipo, const QString& codigoTipo, const QString& documento, const QString& banco,
                           const QString& nomeBanco, bool comValor, const QString& cifra, double valor);

// Layout C's memos of one copy: the first four payments' descriptions; of the first four payments
// with an observation, the title number (once per run of one title, a blank line after) and the text.
struct MemosHistorico {
    QStringList formas, titulos, observacoes;
};
MemosHistorico memosLayoutC(const std::vector<PagamentoHistorico>& h);

// One line of "Através das formas de Pagamento:".
struct FormaPagamento {
    int fonte = 0;             // 1 to 5
    QString descricao, documento;
    QDate data;
    double valor = 0;
};
QString linhaFormaPagamento(const FormaPagamento& f);

// One receipt: its titles and texts (by column name, upper case) and what its layout reads for it.
struct Recibo {
    QVariantMap linha;
    QVariantList titulos;                      // SEQUENCIAL_TITULO_PAGAR of its titles
    double valorPago = 0;                      // the paid total of its own titles
    std::vector<FormaPagamento> formas;
    std::vector<PagamentoHistorico> historico; // C, D
    QString frase;                             // the history phrase (C, D)
    double valorHistorico = 0;                 // the history total (C, D)
};

struct DadosRecibo {
    LeiauteRecibo leiaute = LeiauteRecibo::A;
    bool estePagamento = false;   // "S": only the payment of keys 99 and 12
    std::optional<QDate> data;    // the valid date, or none
    QDate hoje;                   // the server's day
    QVariantMap empresa;          // the company block
    QVariantMap firma;            // the paying firm
    std::vector<Recibo> recibos;  // layout A: one per title
    QImage logo;
};

// The receipts of the titles of key 0 as the database holds them now.
DadosRecibo carregaRecibos(LeiauteRecibo leiaute, bool estePagamento, const std::optional<QDate>& data, const QVariant& empresa,
                           const QVariant& firma);
// B, E and F: the message of the first receipt whose paid total is not above 0, naming its titles.
std::optional<QString> faltaPagamento(const DadosRecibo& d);
// The layout's report over the receipts; it keeps its own copy of the data.
std::unique_ptr<report::Report> relatorioRecibo(const DadosRecibo& d);

// Empties KORVO.CLAUSULA_IN key 0 (and keys 99 and 12 when work rows or transactions are given) and
// lists the titles, work rows and transactions.
void listaRecibo(const QVariantList& titulos, const QVariantList& linhasTrabalho, const QVariantList& transacoes);
// The last date a title was paid by a paying settlement; none when never.
std::optional<QDate> ultimoPagamento(const QVariant& titulo);

// Where a prepared receipt goes: the preview window, or what a test records.
class SaidaRecibo {
public:
    virtual ~SaidaRecibo() = default;
    virtual void mostra(report::Report& relatorio, QWidget* dono) = 0;
};
// The output in force (the module's preview, modal, unless a test set another); returns the previous one.
SaidaRecibo& saidaRecibo();
SaidaRecibo* defineSaidaRecibo(SaidaRecibo* saida);

} // namespace korvo::payables
