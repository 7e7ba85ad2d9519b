#pragma once
// The host's dataset of titles for the boleto prints: the receivable titles the host listed in
// KORVO.CLAUSULA_IN under ChaveTitulosBoleto, in print order, each with the customer's collection
// address, the issuing company's CNPJ, the collection species' boleto settings and the first bank
// number of the run (numero_primeiro_boleto, the same on every row).
#include "platform/db/query.h"
#include "platform/host/objects/rdprint.h"

#include <QVariant>
#include <memory>

namespace korvo::host {

inline constexpr int ChaveTitulosBoleto = 1;

QString sqlTitulosBoleto();

// The query, not yet open, with numero_primeiro_boleto bound (a null QVariant leaves it null).
std::unique_ptr<db::Query> CriaTitulosBoleto(const QVariant& NumeroPrimeiroBoleto,
                                             db::Database& Database = db::Database::dataBase());

} // namespace korvo::host
