/*
 * Records an own cheque as cancelled, either while its payment is being cancelled or when the
 * cheque gets a new number. Both dialogs take the cheque from the current Q_Cheque row of the
 * payment window and write it through the same insert, so that row must still be the cheque in
 * question when they run. The cancellation dialog leaves the commit to its caller. The change
 * dialog checks first, then records the old number and sets the new one in a single transaction,
 * reopens Q_Cheque and offers the print. The window's entry point refuses reconciled movements
 * before any dialog appears.
 */
#include "settlement/cheques/cheque_cancelado.h"

#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/comum/verificacao_baixa.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

namespace {

// Memo text as it is stored, each break two characters, without the break a last line lacks.
int comprimentoMemo(const QString& texto)
{
    // toPlainText gives each break as one character, so each is counted once more: "ab\ncd" has
    // size 5 and counts 6.
    return int(texto.size() + texto.count(QLatin1Char('\n')));
}

// A memo that takes at most that many characters, a line break counting two, typed or pasted.
void limitaMemo(QPlainTextEdit* memo, int maximo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximo] {
        QString t = memo->toPlainText();
        if (comprimentoMemo(t) <= maximo)
            return;
        // Cuts from the end, one character at a time. Dropping a break takes two off the count, so
        // a text can end one below the limit: 201 ending in a break becomes 199.
        while (!t.isEmpty() && comprimentoMemo(t) > maximo)
            t.chop(1);
        // setPlainText would emit textChanged and enter this handler again, so the memo's signals
        // are held until the block ends.
        const QSignalBlocker b(memo);
        memo->setPlainText(t);
        // Replacing the text puts the cursor at the start; without this the clerk's next character
        // would land before the text.
        memo->moveCursor(QTextCursor::End);
    });
}

// The text of a failure for the clerk: the message of the program's own Error, or what() read in
// the local encoding for other exceptions.
QString causa(const std::exception& e)
{
    const auto* erro = dynamic_cast<const Error*>(&e);
    return erro ? erro->message() : QString::fromLocal8Bit(e.what());
}

} // namespace

int comprimentoJustificativa(const QString& texto)
{
    // Splitting an empty text gives one empty line, which would count 2 instead of 0.
    if (texto.isEmpty())
        return 0;
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // A closing break leaves an empty last piece that is no line of its own: "ab\n" counts 4, the
    // same as "ab", while "ab\ncd" counts 8.
    if (texto.endsWith(QLatin1Char('\n')))
        linhas.removeLast();
    int n = 0;
    for (const QString& l : linhas)
        n += int(l.size()) + 2;
    return n;
}

// Returns at the first failure, so the order decides which message the clerk sees. The checks on
// the texts need no database; the caller looks up emitido beforehand and passes it in, and it is
// weighed last.
std::optional<QString> recusaTrocaCheque(const QString& justificativa, const QString& numeroNovo, const QString& documentoAtual,
                                         const std::optional<ChequeEmitido>& emitido)
{
    if (justificativa.trimmed().isEmpty())
        return QStringLiteral("Atenção! Prencher a Justificativa para Trocar o Cheque.");
    // Breaks help to reach the minimum: two lines of 5 and 6 characters make 7 + 8 = 15 and pass,
    // while 12 characters on one line make 14 and are refused. The text is counted as typed, outer
    // blanks included.
    if (comprimentoJustificativa(justificativa) < 15)
        return QStringLiteral("Atenção! A Justificativa precisa ter mais de 15 Caracteres. Verifique!");
    const QString numero = numeroNovo.trimmed();
    if (numero.isEmpty())
        return QStringLiteral("Atenção! Prencher O Número Novo do Cheque para Trocar o Cheque.");
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (!digitos.match(numero).hasMatch())
        return QStringLiteral("Atenção! O Número Novo do Cheque não é um numero válido. Verifique!");
    // Compared as numbers: "000123" is cheque 123. A document that is no number matches none.
    const QString atual = documentoAtual.trimmed();
    // Keeps the last digit, so "000" becomes "0" and not an empty text. Comparing the digits as
    // text also spares a conversion that a number of up to 30 digits would overflow.
    const auto semZeros = [](const QString& s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s.at(i) == QLatin1Char('0'))
            ++i;
        return s.mid(i);
    };
    if (digitos.match(atual).hasMatch() && semZeros(atual) == semZeros(numero))
        return QStringLiteral("Atenção! O Número Novo do Cheque informado é o mesmo Número do Movimento Atual. Verifique!");
    if (emitido)
        return mensagemChequeEmitido(*emitido);
    return std::nullopt;
}

const QString kPagamentoNaoExisteMais = QStringLiteral(
    "ATENÇÃO: Este pagamento não existe mais: já foi cancelado ou estornado por outro usuário. Nada foi alterado.");

// The number recorded is the row's DOCUMENTO, so this must run before Q_Cheque is reopened with a
// new one. It neither opens nor commits a transaction, so the record stands or falls with the
// caller's other writes.
void gravaChequeCancelado(const db::DataSet& Q_Cheque, const QString& justificativa, const char* tag)
{
    const auto f = [&](const char* c) { return Q_Cheque.FieldByName(QLatin1String(c)).AsValue(); };
    db::Query q;
    q.setSQL(QStringLiteral("INSERT %1 INTO korvo_fin.cheque_cancelado (id_cheque_cancelado, sequencial_conta_corrente, numero_cheque,"
                            " valor, justificativa) VALUES (nextval('korvo_fin.sq_cheque_cancelado'), :sequencial_conta_corrente,"
                            " :numero_cheque, :valor, :justificativa)")
                 .arg(QLatin1String(tag)));
    // The lambda reads the row by column name, and the values go in as parameters; only the tag is
    // placed into the statement's text.
    q.ParamByName(QStringLiteral("sequencial_conta_corrente")).setAsFloat(f("SEQUENCIAL_CONTA_CORRENTE").AsFloat());
    q.ParamByName(QStringLiteral("numero_cheque")).setAsString(f("DOCUMENTO").AsString());
    q.ParamByName(QStringLiteral("valor")).setAsFloat(f("VALOR").AsFloat());
    q.ParamByName(QStringLiteral("justificativa")).setAsString(justificativa.trimmed());
    q.ExecSQL();
}

// ---------------------------------------------------------------- "Justificativa"

TF_Pagamento_Titulo_Novo_Cancelar_Cheque::TF_Pagamento_Titulo_Novo_Cancelar_Cheque(PagamentoTitulo& janela, QWidget* parent)
    : TFilter5(parent), j_(janela)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Cancelar_Cheque"));
    setWindowTitle(QStringLiteral("Justificativa"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(431, 162);
    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(cliente);
    box->setContentsMargins(10, 6, 10, 8);
    Memo1 = new QPlainTextEdit(cliente);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    limitaMemo(Memo1, 200);
    box->addWidget(payables::Rotulo(QStringLiteral("Digite a justificativa por cancelar o Cheque"), cliente, Memo1));
    box->addWidget(Memo1, 1);
    alignClient(cliente);
}

void TF_Pagamento_Titulo_Novo_Cancelar_Cheque::SpeedButton2Click()
{
    // A justification of blanks is none.
    if (Memo1->toPlainText().trimmed().isEmpty()) {
        dialogs().error(QStringLiteral("ATENÇÃO: É necessário informar a justificativa !"));
        Memo1->setFocus();
        return;
    }
    // Written before the base class ends the dialog: if the insert throws, the dialog does not
    // report mrOk and the caller does not take the cheque as recorded.
    gravaChequeCancelado(j_.Q_Cheque, Memo1->toPlainText(), "/*PRG #8149*/");
    TFilter5::SpeedButton2Click();
}

bool justificaCancelamentoCheque(PagamentoTitulo& janela)
{
    // The insert has already run by the time ShowModal returns mrOk; on any other result nothing
    // was written, and it is for the caller to stop its cancellation.
    TF_Pagamento_Titulo_Novo_Cancelar_Cheque dialogo(janela, janela.janela());
    return dialogo.ShowModal() == mrOk;
}

// ---------------------------------------------------------------- "Trocar o Cheque"

TF_Pagamento_Titulo_Novo_Trocar_Cheque::TF_Pagamento_Titulo_Novo_Trocar_Cheque(PagamentoTitulo& janela, QWidget* parent)
    : TFilter(parent), j_(janela)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Trocar_Cheque"));
    setWindowTitle(QStringLiteral("Trocar o Cheque"));
    resize(511, 265 + 42);
    B_OK->setText(QStringLiteral("&Imprime"));
    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("Panel_Client"));
    auto* g = new QGridLayout(cliente);
    g->setContentsMargins(10, 6, 10, 8);
    mMotivo = new QPlainTextEdit(cliente);
    mMotivo->setObjectName(QStringLiteral("mMotivo"));
    eNumeroCheque = new QLineEdit(cliente);
    eNumeroCheque->setObjectName(QStringLiteral("eNumeroCheque"));
    eNumeroCheque->setMaxLength(30);
    eNumeroCheque->setMaximumWidth(160);
    g->addWidget(payables::Rotulo(QStringLiteral("Justificativa da Troca do Cheque"), cliente, mMotivo), 0, 0);
    g->addWidget(mMotivo, 1, 0, 1, 2);
    g->addWidget(payables::Rotulo(QStringLiteral("Número Novo Cheque"), cliente, eNumeroCheque), 2, 0, 1, 2);
    g->addWidget(eNumeroCheque, 3, 0);
    g->setRowStretch(1, 1);
    g->setColumnStretch(1, 1);
    alignClient(cliente);
}

// Emptied when shown, not on every activation: a refusal's message box must not wipe what was typed.
void TF_Pagamento_Titulo_Novo_Trocar_Cheque::FormShow()
{
    mMotivo->clear();
    eNumeroCheque->clear();
}

void TF_Pagamento_Titulo_Novo_Trocar_Cheque::B_OKClick()
{
    // Read once, before anything changes. The old number serves three times: for the comparison
    // with the new one, for the record and as the number the database must still find on the
    // movement.
    const QString documento = j_.Q_Cheque.FieldByName(QStringLiteral("DOCUMENTO")).AsString();
    const qint64 movimento = j_.Q_Cheque.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger();
    const qint64 conta = j_.Q_Cheque.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsInteger();
    if (const std::optional<QString> recusa =
            recusaTrocaCheque(mMotivo->toPlainText(), eNumeroCheque->text(), documento,
                              chequeEmitido(db::Database::dataBase(), conta, {eNumeroCheque->text()}, movimento))) {
        dialogs().error(*recusa);
        // The field at fault is told by the message's wording: both justification messages contain
        // this word and the number messages written here do not. Rewording them can send the focus
        // to the wrong field.
        if (recusa->contains(QLatin1String("Justificativa")))
            mMotivo->setFocus();
        else
            eNumeroCheque->setFocus();
        return;
    }
    if (movimento > 0) {
        try {
            // Record and renumbering belong together: a failure in either undoes both, so no
            // cheque is listed as cancelled while its movement still carries that number.
            db::runInTransaction(db::Database::dataBase(), [&] {
                gravaChequeCancelado(j_.Q_Cheque, mMotivo->toPlainText(), "/*PRG#4083*/");
                // Under the account's numbering lock, and only while the cheque is still the one
                // listed: not reversed, not numbered anew by another clerk.
                db::Query q;
                q.setSQL(QStringLiteral("SELECT /*PRG#4083*/ korvo_fin.troca_numero_cheque(CAST(:movimento AS numeric),"
                                        " CAST(:atual AS text), CAST(:documento AS text)) AS trocou"));
                q.ParamByName(QStringLiteral("movimento")).setAsFloat(double(movimento));
                q.ParamByName(QStringLiteral("atual")).setAsString(documento);
                q.ParamByName(QStringLiteral("documento")).setAsString(eNumeroCheque->text().trimmed());
                q.Open();
                // False means the movement no longer has the number read above. Throwing, rather
                // than returning, is what rolls back the record just inserted.
                if (!q.FieldAt(0).AsBoolean())
                    throw Error(kPagamentoNaoExisteMais);
            });
        } catch (const Abort&) {
            // Passed on unwrapped, ahead of the general handler, which would turn it into an error
            // message.
            throw;
        } catch (const std::exception& e) {
            // The exception leaves before setModalResult, so the dialog stays open with what was
            // typed.
            throw Error(causa(e) + QStringLiteral("\r\rOperação cancelada!"));
        }
        // The open rows still hold the old number; reading them again brings the new one into the
        // window's list.
        j_.Q_Cheque.Close();
        j_.Q_Cheque.Open();
        // Committed first, so that the cheque printed carries the new number.
        if (dialogs().confirm(QStringLiteral("Deseja imprimir o Cheque?")))
            j_.Impressao_Cheque(movimento);
    }
    // Reached whether or not the clerk wants the print, since the change is already committed.
    setModalResult(mrOk);
}

void TF_Pagamento_Titulo_Novo_Trocar_Cheque::B_CancelaClick()
{
    setModalResult(mrCancel);
}

void TrocaChequeJanela::troca(PagamentoTitulo& j)
{
    // Only an own cheque, of a settlement type the user may use.
    if (j.Q_Cheque.FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString() != QLatin1String("CHE")
        || !j.PermissaoTipoBaixa(j.Q_Cheque.FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA")).AsString()))
        return;
    // The check comes before the dialog, so the clerk does not type a justification for a change
    // that cannot be made. Abort then ends the action, the message having been shown already.
    const double movimento = j.Q_Cheque.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsFloat();
    if (MovimentoConciliado(movimento)) {
        dialogs().error(QStringLiteral("Atenção! Não é possível fazer a troca do Cheque pois o movimento já está conciliado! Verifique!"));
        throw Abort();
    }
    TF_Pagamento_Titulo_Novo_Trocar_Cheque dialogo(j, j.janela());
    // After a cancel nothing was written, so the lists are not read again.
    if (dialogo.ShowModal() != mrOk)
        return;
    j.b_ExecutaTitClick();
    j.Reativa_Sql();
}

} // namespace korvo::settlement
