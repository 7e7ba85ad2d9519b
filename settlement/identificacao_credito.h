#pragma once
// The identification of a supplier credit (goods returned to the supplier) against its open
// payable titles, without widgets: the credit row, the payment rows identified against it and
// their total, and the identification stamp once the total equals the credit to the cent.
#include "platform/db/dataset.h"

#include <QtGlobal>

namespace korvo::settlement {

class IdentificacaoCredito {
public:
    // The credit of that key (its supplier and date bound as the credit list had them).
    explicit IdentificacaoCredito(qint64 idCreditoPagar);

    db::DataSet Q_Credito;             // the credit row; never written back
    qint64 idCreditoPagar = 0;

    void abre();
};

} // namespace korvo::settlement
