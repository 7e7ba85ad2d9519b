#include "returns/boleto_common.h"

#include "platform/text/numfmt.h"

namespace korvo::returns {

QString TextoValor(double Valor)
{
    return FormatFloat(QStringLiteral("#,##0.00"), Valor);
}

QString TextoMoeda(double Valor)
{
    return QStringLiteral("R$ ") + TextoValor(Valor);
}

QString TextoNumero(qlonglong Numero)
{
    return FormatFloat(QStringLiteral("#,##0"), double(Numero));
}

void GravaEmTransacaoPropria(db::Database& Database, const std::function<void()>& Trabalho)
{
    if (Database.InTransaction()) {
        Database.execRaw(QStringLiteral("SAVEPOINT korvo_impressao"));
        try {
            Trabalho();
        } catch (...) {
            try {
                Database.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT korvo_impressao"));
                Database.execRaw(QStringLiteral("RELEASE SAVEPOINT korvo_impressao"));
            } catch (...) {
            }
            throw;
        }
        Database.execRaw(QStringLiteral("RELEASE SAVEPOINT korvo_impressao"));
        return;
    }
    Database.StartTransaction();
    try {
        Trabalho();
        Database.Commit();
    } catch (...) {
        try {
            if (Database.InTransaction())
                Database.Rollback();
        } catch (...) {
        }
        throw;
    }
}

} // namespace korvo::returns
