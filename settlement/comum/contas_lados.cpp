/*
 * Keeps the ledger accounts of a settlement row in step with its four amounts. One table gives the
 * column names of each side, and contasDosValores walks it to fill or clear accounts; the caller
 * supplies the defaults and the step that describes an account, for which descricaoContaContabil
 * offers the lookup.
 */
#include "settlement/comum/contas_lados.h"

#include "host/dbroutines.h"

namespace korvo::settlement {

const LadoConta kLadosConta[4] = {
    {"ACRESCIMO1", "CONTA_CA1", "CONTA_ACRESCIMO1", "DESCRICAO_CONTA_CA1", "acréscimo 1"},
    {"ACRESCIMO2", "CONTA_CA2", "CONTA_ACRESCIMO2", "DESCRICAO_CONTA_CA2", "acréscimo 2"},
    {"DESCONTO1", "CONTA_CD1", "CONTA_DESCONTO1", "DESCRICAO_CONTA_CD1", "desconto 1"},
    {"DESCONTO2", "CONTA_CD2", "CONTA_DESCONTO2", "DESCRICAO_CONTA_CD2", "desconto 2"},
};

// The outer parentheses are needed because the lookup appends " AND ativa = 1"; without them that
// condition would bind only to the second half of the OR.
const char* const kContaDaEmpresa =
    "(codigo_empresa = :empresa"
    " OR codigo_empresa IN (SELECT f.codigo_empresa FROM korvo_fis.filial f WHERE f.codigo_empresa_filial = :empresa))";

QVariant descricaoContaContabil(const QVariant& numero, qint64 empresa, bool soAtivas)
{
    if (numero.isNull() || numero.toString().trimmed().isEmpty())
        return {};
    return BuscaValor(QStringLiteral("korvo_fis.conta_contabil"), QStringLiteral("descricao"), QStringLiteral("conta"),
                      QLatin1String(kContaDaEmpresa) + (soAtivas ? QStringLiteral(" AND ativa = 1") : QString()),
                      {{QStringLiteral("empresa"), double(empresa)}}, numero.toDouble());
}

void contasDosValores(db::DataSet& w, const std::function<QVariant(int lado)>& padrao, const std::function<void(int lado)>& descreve)
{
    for (int i = 0; i < 4; ++i) {
        const LadoConta& lado = kLadosConta[i];
        db::DataField& conta = w.FieldByName(QLatin1String(lado.numero));
        const double valor = w.FieldByName(QLatin1String(lado.valor)).AsFloat();
        // An account already typed is kept when the amount changes; only a blank one takes the
        // default. descreve runs even if the default is null.
        if (valor != 0 && conta.AsString().trimmed().isEmpty()) {
            conta.setValue(padrao(i));
            descreve(i);
        } else if (valor == 0) {
            conta.Clear();
            w.FieldByName(QLatin1String(lado.descricao)).Clear();
        }
    }
}

} // namespace korvo::settlement
