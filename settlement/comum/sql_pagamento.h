#pragma once
// The payment window's statements, kept as SQL files under settlement/comum/sql and built into the
// module: SqlPagamento("titulo_aberto") is the text of settlement/comum/sql/titulo_aberto.sql.
#include <QString>

namespace korvo::settlement {

// Throws when the module carries no statement of that name.
QString SqlPagamento(const char* nome);

} // namespace korvo::settlement
