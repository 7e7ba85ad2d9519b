#pragma once
// An own cheque's number is issued once per account. The settlement dialog, the cheque change and
// the cheque printing window ask before they write; the database refuses a number taken in the
// meantime (the unique index and trigger of KORVO_FIN.MOVIMENTO_BANCARIO).
#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::db {
class Database;
}

namespace korvo::settlement {

// A number already on a live own cheque of the account, and the movement that carries it.
struct ChequeEmitido {
    QString numero;
    qint64 movimento = 0;
};

// The refusal, naming the number and the movement that holds it.
QString mensagemChequeEmitido(const ChequeEmitido& c);

// The first of the numbers (in their order) that a live own cheque of the account other than
// movement exceto already carries; numbers that are not digits carry no cheque number.
std::optional<ChequeEmitido> chequeEmitido(db::Database& base, qint64 conta, const QStringList& numeros, qint64 exceto = 0);

// The first number typed twice among the numbers (compared as numbers), as typed the second time.
std::optional<QString> numeroRepetido(const QStringList& numeros);

} // namespace korvo::settlement
