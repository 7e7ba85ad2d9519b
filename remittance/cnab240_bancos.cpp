/*
 * Adapts the generic writer's item amounts to these banks, refuses items before writing and
 * computes the DARF Simples revenue share. valoresItem supplies amounts for the current item,
 * validaRotas reports problems to the context, and percentualReceita defers its division until the
 * field is formatted.
 */
#include "remittance/cnab240_bancos.h"

#include "platform/text/banktext.h"
#include "remittance/proprios.h"

#include <cmath>

namespace korvo::remittance::cnab240 {

ValoresItem EscritorBanco240::valoresItem() const
{
    proprios::OpcoesEncargos o;
    o.DescontoDiarioNegativoZero = true;
    const proprios::ValoresItem p = proprios::valoresDoItem(*c_, hoje_, o);
    ValoresItem v;
    v.Bruto = p.Bruto;
    v.Acrescimos = p.Acrescimos;
    v.Reducoes = p.Reducoes;
    return v;
}

void EscritorBanco240::validaRotas(ContextoRemessa& c, const QString& semFinalidade, bool darfSimples)
{
    const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
    if (!semFinalidade.isEmpty() && c.vazio(QStringLiteral("finalidade_doc")))
        c.problema(semFinalidade);
    if (!mod.isEmpty() && !temRegistro(mod))
        c.problema(QStringLiteral("A modalidade de pagamento ") + mod + QStringLiteral(" não pode ser enviada neste arquivo!"));
    // A missing revenue counts as zero. Reporting it here lets validation collect the problem
    // before percentualReceita has to throw.
    if (darfSimples && mod == QLatin1String("18") && c.numero(QStringLiteral("valor_receita_bruta_acumulada")).value_or(0) == 0)
        c.problema(QStringLiteral("DARF Simples sem o valor da receita bruta acumulada!"));
    validaRegistros(c);
}

Campo::Conteudo EscritorBanco240::percentualReceita() const
{
    return [this] {
        const double receita = itemValor(QStringLiteral("valor_receita_bruta_acumulada"));
        if (receita == 0)
            throw Error(QStringLiteral("DARF Simples sem o valor da receita bruta acumulada!"));
        // A face amount of 50 over a revenue of 2000 gives 0.025, written as 250, which is 2.50%.
        return QString::number(qint64(std::nearbyint(valores_.Face() / receita * 10000)));
    };
}

} // namespace korvo::remittance::cnab240
