/*
 * Keeps a cheque number from being issued twice. numeroRepetido looks for a repeat inside the
 * typed list, in memory and without a connection; chequeEmitido asks a database function which of
 * the numbers the account has already issued; mensagemChequeEmitido turns that answer into the
 * text of the refusal.
 */
#include "settlement/cheques/numero_cheque.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QSet>
#include <algorithm>

namespace korvo::settlement {

namespace {

// "000123" and "123" are one cheque; nothing for a text that is not digits.
std::optional<QString> semZeros(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    qsizetype i = 0;
    // Stops one short of the end so that a number made only of zeros keeps its last digit: "000"
    // gives "0", not an empty text.
    while (i + 1 < t.size() && t.at(i) == u'0')
        ++i;
    return t.mid(i);
}

} // namespace

QString mensagemChequeEmitido(const ChequeEmitido& c)
{
    return QStringLiteral("Atenção! O cheque nº %1 já foi emitido nesta conta, no movimento %2. Verifique!")
        .arg(c.numero.trimmed())
        .arg(c.movimento);
}

std::optional<ChequeEmitido> chequeEmitido(db::Database& base, qint64 conta, const QStringList& numeros, qint64 exceto)
{
    if (numeros.isEmpty())
        return std::nullopt;
    db::Query q(base);
    q.setSQL(QStringLiteral("SELECT numero, movimento FROM korvo_fin.cheque_emitido(CAST(:conta AS numeric), CAST(:numeros AS text[]), CAST(:exceto AS numeric))"));
    q.ParamByName(QStringLiteral("conta")).setAsInteger(conta);
    q.ParamByName(QStringLiteral("numeros")).setAsArray(numeros);
    // A movement being changed is passed as exceto so that its own cheque does not count against
    // it; 0 stands for no such movement and is bound as null.
    if (exceto != 0)
        q.ParamByName(QStringLiteral("exceto")).setAsInteger(exceto);
    else
        q.ParamByName(QStringLiteral("exceto")).Clear();
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return ChequeEmitido{q.FieldAt(0).AsString(), q.FieldAt(1).AsInteger()};
}

std::optional<QString> numeroRepetido(const QStringList& numeros)
{
    QSet<QString> vistos;
    for (const QString& n : numeros) {
        const std::optional<QString> s = semZeros(n);
        if (!s)
            continue;
        if (vistos.contains(*s))
            return n.trimmed();
        vistos.insert(*s);
    }
    return std::nullopt;
}

} // namespace korvo::settlement
