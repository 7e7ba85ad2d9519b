#pragma once
// An own cheque of a payment cancelled with the payment ("Justificativa") or replaced by a new
// number ("Trocar o Cheque"): either way the old cheque is recorded in KORVO_FIN.CHEQUE_CANCELADO
// with the clerk's justification. The cancellation records it inside the cancellation's
// transaction; the change is a transaction of its own, committed before the new cheque is
// offered to the printer.
#include "forms/base_filter.h"
#include "settlement/cheques/numero_cheque.h"
#include "settlement/servicos/troca_cheque.h"

#include <QString>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace korvo::db {
class DataSet;
}

namespace korvo::settlement {

class PagamentoTitulo;

// A memo's text counted as the justification rules count it: every line with the line break
// after it, two characters (13 visible characters on one line make 15).
int comprimentoJustificativa(const QString& texto);

// The first check of a cheque change that fails, as its message: the justification (trimmed
// empty, or under 15 characters as counted above), the new number (empty, not digits only, the
// movement's current number, the number of another live cheque of the account: emitido).
std::optional<QString> recusaTrocaCheque(const QString& justificativa, const QString& numeroNovo, const QString& documentoAtual,
                                         const std::optional<ChequeEmitido>& emitido = std::nullopt);

// What a cancellation, reversal or change says when the payment it was about went meanwhile
// (another user cancelled or reversed it first); nothing was changed.
extern const QString kPagamentoNaoExisteMais;

// The cheque of the payments row Q_Cheque (its account, DOCUMENTO and VALOR) recorded as
// cancelled with the justification trimmed, in the caller's transaction. tag is the statement's
// mark, program text.
void gravaChequeCancelado(const db::DataSet& Q_Cheque, const QString& justificativa, const char* tag);

// "Justificativa": the justification of a cheque cancelled with its payment, written on "&OK".
class TF_Pagamento_Titulo_Novo_Cancelar_Cheque : public TFilter5 {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Cancelar_Cheque(PagamentoTitulo& janela, QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;   // at most 200 characters, a line break counting two

    // An empty justification is refused (the dialog stays open); else the cheque is recorded
    // and the dialog ends with mrOk.
    void SpeedButton2Click() override;

private:
    PagamentoTitulo& j_;
};

// The justification dialog over the window's current payments row, shown modally in the
// caller's transaction; true when the cheque was recorded.
bool justificaCancelamentoCheque(PagamentoTitulo& janela);

// "Trocar o Cheque": the old cheque recorded, the movement given the new number, the new cheque
// offered to the printer.
class TF_Pagamento_Titulo_Novo_Trocar_Cheque : public TFilter {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Trocar_Cheque(PagamentoTitulo& janela, QWidget* parent = nullptr);
    QPlainTextEdit* mMotivo = nullptr;   // "Justificativa da Troca do Cheque"
    QLineEdit* eNumeroCheque = nullptr;  // "Número Novo Cheque"

    // "&Imprime": the checks in order (each keeps the dialog open, the focus on the field at
    // fault), then the change in one
    // committed transaction (a failure rolled back and reported, the dialog open), then the
    // print question, and mrOk.
    void B_OKClick() override;
    void B_CancelaClick() override;

protected:
    void FormShow() override;

private:
    PagamentoTitulo& j_;
};

class TrocaChequeJanela : public TrocaCheque {
public:
    // A reconciled movement is refused; after the dialog's OK the payments and the open titles
    // are read again.
    void troca(PagamentoTitulo& janela) override;
};

} // namespace korvo::settlement
