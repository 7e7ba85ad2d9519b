/*
 * Builds the query that supplies the data for a batch of boletos, one row per selected receivable
 * title with its customer, company and collection-kind details. The titles are not passed as
 * parameters: their ids are read from korvo.clausula_in under a fixed key, so they must be there
 * before the query is opened.
 */
#include "platform/host/objects/titles_dataset.h"

namespace korvo::host {

// The street and number switch together on endereco_cobranca, while district, postcode, city and
// state each fall back separately when null. The left joins keep a title that has no company or
// collection kind, with those columns null. A null daily rate counts as 0; a valor of 1000.00 at
// 0.0033 gives a mora_diaria of 3.30.
QString sqlTitulosBoleto()
{
    // The collection address where the customer has one, the main address otherwise.
    return QStringLiteral(
        "SELECT CAST(:numero_primeiro_boleto AS numeric) AS numero_primeiro_boleto,\n"
        "       tr.sequencial_titulo_receber, tr.data_vencimento, tr.data_emissao, tr.numero_titulo, tr.valor,\n"
        "       CASE WHEN c.endereco_cobranca IS NOT NULL THEN concat_ws(' ', c.endereco_cobranca, c.numero_cobranca)\n"
        "            ELSE concat_ws(' ', c.endereco, c.numero) END AS endereco,\n"
        "       COALESCE(c.bairro_cobranca, c.bairro) AS bairro,\n"
        "       COALESCE(c.cep_cobranca, c.cep) AS cep,\n"
        "       COALESCE(c.cidade_cobranca, c.cidade) AS cidade,\n"
        "       COALESCE(c.uf_cobranca, c.uf) AS uf,\n"
        "       c.razao_social || ' - ' || COALESCE(c.cgc, '') AS nome_cgc_cliente,\n"
        "       c.razao_social, c.cgc AS cnpj_cliente, e.cgc AS cnpj,\n"
        "       round(tr.valor * COALESCE(tr.taxa_mora_diaria, 0), 2) AS mora_diaria,\n"
        "       COALESCE(tr.taxa_mora_diaria, 0) AS mora,\n"
        "       tr.desconto AS valor_desconto, tr.data_desconto,\n"
        "       ec.valor_minimo_boleto, ec.taxa_adicional, ec.observacao AS observacao_especie,\n"
        "       c.codigo_cliente::text || '/' || COALESCE(tr.codigo_representante::text, '') AS codigo_cliente_representante,\n"
        "       c.codigo_cliente::text AS codigo_cliente, tr.codigo_representante::text AS codigo_representante\n"
        "  FROM korvo_fin.titulo_receber tr\n"
        "  JOIN korvo_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente\n"
        "  LEFT JOIN korvo_fis.empresa e ON e.codigo_empresa = tr.codigo_empresa\n"
        "  LEFT JOIN korvo_fin.especie_cobranca ec ON ec.codigo_especie_cobranca = tr.codigo_especie_cobranca\n"
        " WHERE tr.sequencial_titulo_receber IN (SELECT numero FROM korvo.clausula_in WHERE chave = :chave)\n"
        " ORDER BY tr.numero_titulo, tr.sequencial_titulo_receber");
}

// The caller owns the returned query and opens it, and Database must outlive it.
// NumeroPrimeiroBoleto comes back unchanged on every row, so numbering later boletos is left to
// the reader of the rows.
std::unique_ptr<db::Query> CriaTitulosBoleto(const QVariant& NumeroPrimeiroBoleto, db::Database& Database)
{
    auto q = std::make_unique<db::Query>(Database);
    q->setSQL(sqlTitulosBoleto());
    q->ParamByName(QStringLiteral("numero_primeiro_boleto")).setValue(NumeroPrimeiroBoleto);
    q->ParamByName(QStringLiteral("chave")).setAsInteger(ChaveTitulosBoleto);
    return q;
}

} // namespace korvo::host
