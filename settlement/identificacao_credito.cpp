#include "settlement/identificacao_credito.h"

#include "settlement/baixa_seletores.h"
#include "settlement/sql_pagamento.h"

namespace korvo::settlement {

IdentificacaoCredito::IdentificacaoCredito(qint64 id) : idCreditoPagar(id)
{
    Q_Credito.CachedUpdates = true;
    Q_Credito.query().setSQL(SqlPagamento("credito_pagar").replace(QLatin1String("/*FILTRO*/"),
                                                                   QStringLiteral("c.id_credito_pagar = CAST(:chave AS numeric)")));
}

void IdentificacaoCredito::abre()
{
    Q_Credito.Close();
    Q_Credito.ParamByName(QStringLiteral("chave")).setAsFloat(double(idCreditoPagar));
    Q_Credito.Open();
}

void ListaCreditos::b_detalhesClick(QWidget* dono)
{
    if (!Q_Credito.Active() || Q_Credito.IsEmpty())
        return;
    IdentificacaoCredito credito(Q_Credito.FieldByName(QStringLiteral("ID_CREDITO_PAGAR")).AsInteger());
    credito.abre();
    seletoresBaixa().mostra(credito, dono);
    abre(idTransacao_);
}

} // namespace korvo::settlement
