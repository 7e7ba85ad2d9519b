#pragma once
// The four sides of a settlement row (surcharge 1, surcharge 2, discount 1, discount 2), each with
// its amount and its ledger account, as the line editor and the supplier credit's row editor show
// them: the account number typed, the account key stored, the account's description.
#include "platform/db/dataset.h"

#include <QVariant>
#include <functional>

namespace korvo::settlement {

struct LadoConta {
    const char* valor;       // the amount
    const char* numero;      // the account number shown and typed (KORVO_FIS.CONTA_CONTABIL.CONTA)
    const char* chave;       // the account key stored (CODIGO_CONTA_CONTABIL)
    const char* descricao;   // the account's description
    const char* nome;        // the side as the messages name it
};
extern const LadoConta kLadosConta[4];

// Over KORVO_FIS.CONTA_CONTABIL: an account of the company bound as :empresa or of a company it
// is the head of.
extern const char* const kContaDaEmpresa;

// The description of an account number of that company (only an active one with soAtivas); null
// when there is none or no number.
QVariant descricaoContaContabil(const QVariant& numero, qint64 empresa, bool soAtivas);

// After an amount changed: a side with an amount and no account takes its default account
// (padrao(lado), null for none) and runs descreve(lado); a side without an amount loses its account
// and description.
void contasDosValores(db::DataSet& w, const std::function<QVariant(int lado)>& padrao, const std::function<void(int lado)>& descreve);

} // namespace korvo::settlement
