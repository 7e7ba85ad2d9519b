#pragma once
// The statements of a title's payment modalities: the editing query Q_Titulo_Modalidade with its
// derived columns, its update statements, the totals query Q_Total_Modalidade, and the values a
// new modality row starts with.
#include "payables/editor_modalidade/modalidade_row.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QVariant>

namespace korvo::payables {

// Every column of the title's rows (parameter :SEQUENCIAL_TITULO_PAGAR), in key order. The payee
// account is the row's, else the supplier's, else the first active account of the supplier's
// entity (lowest key first): the source is chosen as a whole, by the first that has a bank or an
// account number, so that no account mixes two sources; agency and account come as text. The
// person kind falls back to the supplier's, and so does the PIX key with its type (as a pair).
QString sqlTituloModalidade();
// VALOR_TOTAL (the rows' VALOR less the rejected ones) and VALOR_MODALIDADE_BAIXADA (the rows a
// settlement names) of the title (:SEQUENCIAL_TITULO_PAGAR); 0 without rows.
QString sqlTotalModalidade();

// The insert (all 73 columns), modify (the 72 but the key, by the old key) and delete statements.
void gravacaoTituloModalidade(db::UpdateSQL& u);

// Q_Titulo_Modalidade as the title editor keeps it: the SQL, cached updates through the update
// object.
void configuraTituloModalidade(db::DataSet& q, db::UpdateSQL& u);
// After each open: writing LINHA_DIGITAVEL_BOLETO rewrites its four blocks, and writing a block
// rewrites the line from the four.
void ligaBlocosLinhaDigitavel(db::DataSet& q);

// The totals of Q_Total_Modalidade for a title; zeros without a key.
struct TotaisModalidade {
    double VALOR_TOTAL = 0;
    double VALOR_MODALIDADE_BAIXADA = 0;
    // What live rows not yet settled cover: VALOR_TOTAL - VALOR_MODALIDADE_BAIXADA.
    double coberto() const { return VALOR_TOTAL - VALOR_MODALIDADE_BAIXADA; }
};
TotaisModalidade leTotaisModalidade(db::Query& q, const QVariant& chaveTitulo);

// Whether a stored row counts in VALOR_TOTAL - VALOR_MODALIDADE_BAIXADA: not rejected by the bank
// and not settled.
bool modalidadeViva(const QVariant& idModalidade);

// The values a new row takes (the title editor's after-insert).
struct DadosNovaModalidade {
    QVariant id;                   // the next value of KORVO_FIN.SQ_TITULO_PAGAR_MODALIDADE
    QVariant chaveTitulo;
    double valorAtualizadoTitulo = 0;
    TotaisModalidade totais;
    QString tipoContaFornecedor;   // tipo_conta of the title's supplier
};
// "01" "Crédito Conta Corrente", zeros, currency 1, what is not yet covered as VALOR (to the cent),
// and account kind "2" only for a supplier whose own kind is "2".
void preencheNovaModalidade(ModalidadeRow& row, const DadosNovaModalidade& d);

} // namespace korvo::payables
