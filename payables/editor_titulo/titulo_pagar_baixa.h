#pragma once
// The payment history of a payable title (Q_Baixa): one row per event, ordered by DATA then
// DATA_CRIACAO, from five branches: settlements under a bank movement, invoice settlements, those
// awaiting approval, reversed settlements and the reversals themselves (ESTORNO 1). The history tab
// shows it; the modality tab sums the settlements tied to no modality.
//
// Columns: ESTORNO, SITUACAO ("Aprovado", "Aguardando Aprovação", "Estornado" for a reversed
// settlement, "Estorno" for its reversal), DATA, CODIGO_TIPO_BAIXA, USUARIO, DATA_CRIACAO,
// CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, DOCUMENTO, ACRESCIMOS, DESCONTOS, VALOR_LIQUIDO,
// VALOR_BRUTO, DESCONTO_DIARIO, CONCILIADO ("*" for a reconciled movement), VALOR_ABERTO (of the
// title at :HOJE, the same on every row), VALOR_LIQUIDADO (VALOR_LIQUIDO summed over the "Aprovado"
// rows, on every row), CIFRA, VALOR_COTACAO, OBSERVACAO.
#include "platform/db/dataset.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace korvo::payables {

// The marker inside the first branch where a condition on KORVO_FIN.PAGAMENTO_TITULO (referred to
// by that name) goes.
extern const char* const kMarcadorFiltroBaixa;                  // "/*FILTRO*/"
// The condition that leaves the settlements tied to a modality out.
extern const char* const kFiltroBaixaSemModalidade;             // "AND pagamento_titulo.id_titulo_pagar_modalidade is null"

// The designed text, parameters :sequencial (the title's key) and :HOJE (today's date).
QString sqlBaixa();

// VALOR_BRUTO of the rows with ESTORNO 0 less that of the reversals, over the whole dataset, each
// in the title's currency (over its VALOR_COTACAO, null or 0 read as 1, as the title's settled
// total counts it): a title in a foreign currency is settled in another. The current row is where
// it was afterwards.
double somaBaixas(db::DataSet& q);

// The history query of a title editor with its designed text kept apart.
class HistoricoBaixa {
public:
    HistoricoBaixa();

    db::DataSet Q_Baixa;
    QString sql_baixa;   // the designed text, put back before every reopening

    // Reopens Q_Baixa on the title and day, with the marker replaced by the filter (none: as designed).
    void abre(const QVariant& chave, const QDate& hoje, const QString& filtro = {});
    // The sum of the title's settlements tied to no modality (somaBaixas over the filtered history);
    // Q_Baixa is left filtered: reopen it to show every settlement again.
    double Calcula_Baixas_Sem_Modalidade(const QVariant& chave, const QDate& hoje);
};

} // namespace korvo::payables
