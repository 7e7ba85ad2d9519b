/*
 * Serves statement texts from the module's embedded resources: the first request for a name reads
 * its file and keeps the text for later requests, which return the kept copy.
 */
#include "settlement/comum/sql_pagamento.h"

#include "platform/db/errors.h"

#include <QFile>
#include <QHash>

namespace korvo::settlement {

QString SqlPagamento(const char* nome)
{
    static QHash<QString, QString> lidos;
    const QString n = QString::fromLatin1(nome);
    auto it = lidos.constFind(n);
    if (it != lidos.constEnd())
        return *it;
    QFile f(QStringLiteral(":/sql/pagamento/%1.sql").arg(n));
    // A failed open stores nothing, so the next call with the same name tries the file again.
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Comando SQL %1 ausente do módulo").arg(n));
    const QString texto = QString::fromUtf8(f.readAll());
    lidos.insert(n, texto);
    return texto;
}

} // namespace korvo::settlement
