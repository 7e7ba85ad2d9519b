#pragma once
// The settlement's own cheques: the value per cheque, the split of the total into cheques of that
// value (the last taking what is left), their numbering from the document, the cheque grid over the
// session's KORVO_FIN.TEMP_PAG_CHEQUES and the check "&OK" runs on them before it books. Amounts are
// handled in cents throughout: a split never loses or invents a cent.
#include "platform/db/dataset.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::settlement {

class PagamentoTituloBaixa;

// ---- rules over plain values

// An amount as the dialog's texts show it ("1.000,00": every "." dropped, "," the decimal
// separator), in cents; nothing when the text is no number.
std::optional<qint64> centavosDoTexto(const QString& texto);

// q_rateio: a total split into cheques of one value, in cents. The value must be above 0.
struct RateioCheques {
    int QTDE = 0;
    qint64 VALOR_RATEIO = 0;
    qint64 VALOR_ULTIMA_PARCELA = 0;   // the cheque with ID 1
};
RateioCheques q_rateio(qint64 valor, qint64 total);

// One row of TEMP_PAG_CHEQUES.
struct ChequeProprio {
    int ID_TEMP_PAG_CHEQUES = 0;
    qint64 VALOR = 0;                  // cents
    QString DOCUMENTO;
    QString NOMINAL;
    QDate DATA_VENCIMENTO;             // invalid: not post-dated
    bool operator==(const ChequeProprio&) const = default;
};

// The cheques of a split, ID 1 first. A document of digits numbers them: the cheque with the highest
// ID takes it and each lower ID the next number, so ID 1 (the remainder) carries the highest; any
// other document is repeated on every cheque.
std::vector<ChequeProprio> chequesDoRateio(const RateioCheques& r, const QString& documento, const QString& nominal,
                                           const QDate& vencimento);

// What DistribuiCheques does with the value per cheque against the total.
enum class Distribuicao {
    FaltaVencimento,   // post-dated without a due date: warned, nothing split
    Divide,            // the grid shown, the cheques written
    MaiorQueTotal,     // warned, nothing split
    UmCheque,          // the grid hidden: one cheque pays the whole total
    MuitosCheques,     // more cheques than a settlement takes: warned, nothing split
};
Distribuicao distribuicao(bool preDatado, const QDate& vencimento, qint64 total, qint64 valor);
// The most cheques one split writes: a mistyped value (0,01 of a large total) would otherwise write
// millions of rows and hold the dialog.
inline constexpr int kMaximoCheques = 999;

// The messages of the own cheques.
inline const QString kInformeValorCheque = QStringLiteral("Atenção! Informe o valor do cheque!");
inline const QString kValorChequeNaoPositivo = QStringLiteral("Atenção! O valor do cheque deve ser maior que zero!");
// Why a cheque's value (in cents; none: nothing typed, or no number) cannot be taken; nothing when
// it is above zero.
std::optional<QString> recusaValorCheque(std::optional<qint64> centavos);
inline const QString kInformeVencimentoPre = QStringLiteral("Atenção! Informe a Data de vencimento do Cheque pré!");
inline const QString kChequeMaiorQueTotal =
    QStringLiteral("O valor do(s) cheque(s) é maior que o total do(s) título(s), favor verificar!");
inline const QString kVencimentoPreNaoInformado = QStringLiteral("Atenção! Data de vencimento do Cheque Pré não informada!");
QString MuitosChequesMensagem(qint64 quantidade);

// ValidaCheques over the table's sum and the total shown in "Total" (totalTexto), compared in cents:
// the refusal's text, and whether it is an error (else a warning); nothing when the cheques may be booked.
struct RecusaCheques {
    QString mensagem;
    bool erro = false;
};
std::optional<RecusaCheques> verificaCheques(qint64 somaCheques, qint64 total, const QString& totalTexto, bool preDatado,
                                             bool algumSemVencimento);

// ---- the dialog's own-cheque panel and grid

class ChequesBaixa {
public:
    explicit ChequesBaixa(PagamentoTituloBaixa& baixa);

    // The cheques of the split (TEMP_PAG_CHEQUES of this session, by ID), edited in the grid; each
    // posted row reaches the table at once.
    db::DataSet Q_Cheques;
    db::UpdateSQL upd_Cheques;
    bool colunaVencimento = false;     // the grid's "Data Vencto" column shown

    // The value per cheque left (the dialog's tela.EdtValor): refused unless a number above 0, then
    // split and written back as money. A value refused, or one the split refuses, gives way to the
    // value in force, so the field never shows what "&OK" would not post. False: refused (told).
    bool EdtValorExit();
    // The value per cheque the settlement would post now, in cents: that of the split while the grid
    // is shown, else the total (one cheque).
    qint64 valorEmVigor() const;
    // The field shows another value than the one in force (typed and not left yet).
    bool valorPendente() const;
    // The value per cheque against the total; splits when it is lower. False: refused, nothing split.
    bool DistribuiCheques();
    void GeraCheques();
    // The posting's check while the grid is shown: the cheques add up to the total, and each
    // post-dated cheque has its due date. Shows its own message; false: nothing is booked.
    bool ValidaCheques();

    // "Cheque Pré-Datado Para" left: unticked, the due date is emptied.
    void CbDtVencimentoExit();
    // A due date validated or changed: the shown cheques take it (a date left as the split took it
    // keeps the cheques as they were edited).
    void dbdVencimentoChange();
    void cbLiqChequeFracionadaClick(bool marcado);

private:
    void Q_ChequesBeforePost();
    void Q_ChequesAfterPost();
    void abreCheques();
    // The value per cheque typed, or the warning and a silent stop.
    qint64 valorPorCheque();
    QDate vencimento() const;

    PagamentoTituloBaixa& b_;
    QDate vencimentoRateio_;           // the due date the cheques were written with
    qint64 valorRateio_ = 0;           // the value per cheque the cheques were written with, cents
};

} // namespace korvo::settlement
