#pragma once
// What the boleto and duplicata prints share: how an amount, a currency value and a bank number
// look on the stationery, the upper-casing of the stationery, and the marking of printed titles.
#include "platform/text/banktext.h"
#include "platform/db/database.h"

#include <QString>
#include <functional>

namespace korvo::returns {

// "1.234,56": thousands grouped, two decimals.
QString TextoValor(double Valor);
// "R$ 1.234,56".
QString TextoMoeda(double Valor);
// "1.000": thousands grouped, no decimals.
QString TextoNumero(qlonglong Numero);

// Runs Trabalho so that its updates are kept together or not at all, without ending a transaction
// somebody else has open on the connection: with none open it starts, commits or rolls back its own;
// inside the host's it works under a savepoint and leaves the commit to the host.
void GravaEmTransacaoPropria(db::Database& Database, const std::function<void()>& Trabalho);

} // namespace korvo::returns
