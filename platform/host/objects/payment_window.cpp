#include "platform/host/objects/payment_window.h"

#include <QDateTime>

namespace korvo::host {

FormaItens formaItensPara(const QString& exportName)
{
    const QString n = exportName.toLower();
    if (n == QLatin1String("ex_gera_pagamento_eletronico_bradesco"))
        return FormaItens::BradescoPagfor;
    if (n == QLatin1String("ex_gera_pagamento_eletronico_hsbc"))
        return FormaItens::Hsbc;
    return FormaItens::Padrao;
}

TF_Enviar_Pagamento_Banco::TF_Enviar_Pagamento_Banco(db::Database& database)
    : Q_Pagamento(database), Q_Parametro(database), Q_Arquivo(database), Q_Remessa(database), Q_Lote(database)
{
    Q_Pagamento.setSQL(QStringLiteral(
        "SELECT * FROM korvo_fin.v_pagamento_eletronico WHERE sequencial_pagamento = CAST(:sequencial_pagamento AS numeric)"));
    Q_Parametro.setSQL(QStringLiteral(R"SQL(
SELECT p.sequencial_conta_corrente,
       COALESCE(CAST(:diretorio AS varchar), p.diretorio_arquivo_remessa) AS diretorio_arquivo_remessa,
       p.codigo_convenio_pagamento,
       p.codigo_convenio_santander,
       p.identificacao_empresa,
       p.conta_complementar,
       p.sequencial_paga_eletronico,
       c.codigo_banco,
       b.nome AS banco,
       b.versao_leiaute_arquivo_pagfor,
       b.densidade_gravacao_pagfor,
       c.codigo_agencia,
       c.digito_agencia,
       c.numero_conta,
       c.digito_conta,
       c.numero_conta || COALESCE(LEFT(c.digito_conta, GREATEST(LENGTH(c.digito_conta) - 1, 0)), '') AS numero_conta_hsbc,
       RIGHT(c.digito_conta, 1) AS digito_conta_hsbc,
       e.razao_social AS razao_social_empresa,
       e.cgc AS cnpj_empresa,
       CASE WHEN LENGTH(REGEXP_REPLACE(COALESCE(e.cgc, ''), '[^0-9]', '', 'g')) = 14 THEN '02' ELSE '01' END AS tipo_inscricao_empresa,
       TRIM(COALESCE(e.endereco, '') || COALESCE(', ' || e.numero, '')) AS endereco,
       e.cidade,
       LEFT(REGEXP_REPLACE(COALESCE(e.cep, ''), '[^0-9]', '', 'g'), 5) AS cep,
       SUBSTR(REGEXP_REPLACE(COALESCE(e.cep, ''), '[^0-9]', '', 'g'), 6, 3) AS complemento_cep,
       e.uf
  FROM korvo_fin.parametro_pagamento_eletronico p
  JOIN korvo_fin.conta_corrente c ON c.sequencial_conta_corrente = p.sequencial_conta_corrente
  JOIN korvo_fin.banco b ON b.codigo_banco = c.codigo_banco
  LEFT JOIN korvo_fis.empresa e ON e.codigo_empresa = c.codigo_empresa
 WHERE p.sequencial_conta_corrente = CAST(:sequencial_conta_corrente AS numeric)
)SQL"));
    Q_Remessa.setSQL(sqlRemessa());
    Q_Lote.setSQL(sqlLote());
    SQL_Arquivo = sqlArquivo(FormaItens::Padrao);
    Q_Arquivo.setSQL(SQL_Arquivo);
}

void TF_Enviar_Pagamento_Banco::abrePagamento(double sequencialPagamento, const QString& exportName, const QString& diretorio)
{
    Q_Pagamento.Close();
    Q_Pagamento.ParamByName(QStringLiteral("sequencial_pagamento")).setAsFloat(sequencialPagamento);
    Q_Pagamento.Open();
    Q_Parametro.Close();
    Q_Parametro.ParamByName(QStringLiteral("diretorio")).setAsString(diretorio);
    Q_Parametro.ParamByName(QStringLiteral("sequencial_conta_corrente"))
        .setAsFloat(Q_Pagamento.FindField(QStringLiteral("sequencial_conta_corrente")).AsFloat());
    Q_Parametro.Open();
    SQL_Arquivo = sqlArquivo(formaItensPara(exportName));
    Q_Arquivo.Close();
    Q_Arquivo.setSQL(SQL_Arquivo);
}

QString TF_Enviar_Pagamento_Banco::sqlRemessa()
{
    // Names whose last two characters are not a number (a name typed in the file dialog) are not
    // remittance numbers and are left out.
    return QStringLiteral(R"SQL(
SELECT COALESCE(MAX(CASE WHEN RIGHT(nome_arquivo, 2) ~ '^[0-9]{2}$' THEN CAST(RIGHT(nome_arquivo, 2) AS integer) END), -1) + 1 AS remessa
  FROM korvo_fin.pagamento_eletronico
 WHERE date_trunc('day', data_pagamento) = date_trunc('day', CAST(:data AS timestamp))
)SQL");
}

namespace {

// Modalities and service types of the payment's items, titles and transfers together.
const char* kItensDoPagamento = R"SQL(
SELECT m.finalidade_doc, m.modalidade_pagamento
  FROM korvo_fin.item_pagamento_eletronico i
  JOIN korvo_fin.titulo_pagar_modalidade m ON m.id_titulo_pagar_modalidade = i.id_titulo_pagar_modalidade
 WHERE i.sequencial_pagamento = CAST(:sequencial_pagamento AS numeric)
UNION ALL
SELECT t.finalidade_doc, t.modalidade_pagamento
  FROM korvo_fin.item_pagamento_transferencia t
 WHERE t.sequencial_pagamento = CAST(:sequencial_pagamento AS numeric)
)SQL";

} // namespace

QString TF_Enviar_Pagamento_Banco::sqlLote()
{
    return QStringLiteral("SELECT CAST(ROW_NUMBER() OVER (ORDER BY L.finalidade_doc, L.modalidade_pagamento) AS numeric) AS numero_lote,\n"
                          "       L.finalidade_doc, L.modalidade_pagamento,\n"
                          "       CAST(COUNT(*) OVER () AS numeric) AS qtde_lotes\n"
                          "  FROM (SELECT DISTINCT X.finalidade_doc, X.modalidade_pagamento FROM (")
        + QString::fromUtf8(kItensDoPagamento)
        + QStringLiteral(") X WHERE X.finalidade_doc IS NOT NULL) L\n ORDER BY 1");
}

QString TF_Enviar_Pagamento_Banco::sqlArquivo(FormaItens forma)
{
    // A text's digits "0" to "9": the text without the characters it holds that are not one. Two
    // translations cost a fraction of a regular expression, which every row pays for every column.
    const auto digitos = [](const QString& col) {
        return QStringLiteral("TRANSLATE(COALESCE(%1, ''), TRANSLATE(COALESCE(%1, ''), '0123456789', ''), '')").arg(col);
    };
    // A CPF travels as its 9 digits, "0000" and its 2 check digits; any other number as 15 digits.
    const auto cpf15 = [](const QString& d) {
        return QStringLiteral("CASE WHEN LENGTH(%1) = 11 THEN LEFT(%1, 9) || '0000' || RIGHT(%1, 2) ELSE LPAD(%1, 15, '0') END").arg(d);
    };

    // Columns that two writers read in different forms.
    QString dataVencimento = QStringLiteral("TO_CHAR(t.data_vencimento, 'DDMMYYYY')");
    QString dataVencimentoT = QStringLiteral("TO_CHAR(CAST(:DATA_PAGAMENTO AS timestamp), 'DDMMYYYY')");
    QString cpfFornecedor = QStringLiteral("f.cgc");
    QString cpfFavorecido = QStringLiteral("COALESCE(m.cnpj_cpf_favorecido, f.cgc)");
    QString cpfEmpresaT = QStringLiteral("de.cgc");
    QString digitosTitulo;
    if (forma == FormaItens::BradescoPagfor) {
        dataVencimento = QStringLiteral("TO_CHAR(t.data_vencimento, 'YYYYMMDD')");
        dataVencimentoT = QStringLiteral("TO_CHAR(CAST(:DATA_PAGAMENTO AS timestamp), 'YYYYMMDD')");
        // Each number's digits once a row, which the form then reads four times: OFFSET 0 keeps
        // the planner from writing the digits' expression into every place that reads them.
        digitosTitulo = QStringLiteral("  CROSS JOIN LATERAL (SELECT %1 AS fornecedor, %2 AS favorecido OFFSET 0) dg\n")
                            .arg(digitos(QStringLiteral("f.cgc")), digitos(QStringLiteral("COALESCE(m.cnpj_cpf_favorecido, f.cgc)")));
        cpfFornecedor = cpf15(QStringLiteral("dg.fornecedor"));
        cpfFavorecido = cpf15(QStringLiteral("dg.favorecido"));
        cpfEmpresaT = cpf15(digitos(QStringLiteral("de.cgc")));
    }

    const QString dias = QStringLiteral(
        "CASE WHEN t.data_vencimento IS NULL THEN 0"
        " WHEN EXTRACT(ISODOW FROM CAST(:DATA_PAGAMENTO AS timestamp)) = 1"
        "  AND CAST(t.data_vencimento AS date) >= CAST(:DATA_PAGAMENTO AS date) - 2 THEN 0"
        " ELSE GREATEST(CAST(:DATA_PAGAMENTO AS date) - CAST(t.data_vencimento AS date), 0) END");

    // The INSS parameter is looked up only for the items that name one: as a join kept in the
    // items' order it would be probed once for every item.
    QString titulos = QStringLiteral(R"SQL(
SELECT CAST('D' AS varchar(1)) AS tipo,
       i.sequencial_item_pagamento,
       t.sequencial_titulo_pagar,
       t.codigo_fornecedor,
       i.id_titulo_pagar_modalidade,
       t.numero_titulo,
       t.numero_titulo_banco,
       t.origem,
       COALESCE(m.tipo_documento, t.tipo_documento) AS tipo_documento,
       m.modalidade_pagamento,
       m.descricao_modalidade,
       m.finalidade_doc,
       m.codigo_compensacao,
       m.finalidade_ted,
       m.comp_tipo_servico,
       m.indicativo_forma_pagamento,
       TO_CHAR(m.hora_consulta_saldo, 'HH24MI') AS hora_consulta_saldo,
       m.instrucao,
       m.codigo_filial,
       f.razao_social AS razao_social_fornecedor,
       f.tipo_pessoa,
       f.cgc AS cgc_fornecedor,
       @CPF_FORNECEDOR@ AS cpf_fornecedor,
       m.razao_social_favorecido,
       COALESCE(m.tipo_pessoa_favorecido, f.tipo_pessoa) AS tipo_pessoa_favorecido,
       COALESCE(m.cnpj_cpf_favorecido, f.cgc) AS cnpj_favorecido,
       @CPF_FAVORECIDO@ AS cpf_favorecido,
       TRIM(COALESCE(f.endereco, '') || COALESCE(', ' || f.numero, '')) AS endereco_fornecedor,
       f.bairro AS bairro_fornecedor,
       f.cidade AS cidade_fornecedor,
       f.uf AS uf_fornecedor,
       @CEP_FORNECEDOR@ AS cep_fornecedor,
       f.email AS email_fornecedor,
       f.fone AS fone_fornecedor,
       COALESCE(m.codigo_banco_fornecedor, f.codigo_banco) AS codigo_banco_fornecedor,
       COALESCE(CAST(m.codigo_agencia_fornecedor AS varchar), f.codigo_agencia) AS codigo_agencia_fornecedor,
       COALESCE(m.digito_agencia_fornecedor, f.digito_agencia) AS digito_agencia_fornecedor,
       COALESCE(CAST(m.conta_corrente_fornecedor AS varchar), f.conta_corrente_fornecedor) AS conta_corrente,
       COALESCE(m.digito_conta_fornecedor, f.digito_conta_corrente) AS digito_conta_corrente,
       bf.nome AS nome_banco_fornecedor,
       bf.codigo_ispb,
       COALESCE(m.tipo_conta, f.tipo_conta) AS tipo_conta_modalidade,
       m.codigo_barra_boleto,
       m.linha_digitavel_boleto,
       m.digito_codigo_barra,
       m.codigo_banco AS codigo_banco_boleto,
       CASE WHEN m.codigo_indice = 1 THEN 9 ELSE m.codigo_indice END AS codigo_indice,
       m.moeda,
       m.fator_vencimento,
       m.valor_documento,
       m.carteira,
       m.nosso_numero,
       m.campo_livre,
       m.data_vencimento_boleto,
       m.data_pagamento_boleto,
       m.tipo_contribuinte,
       m.id_contribuinte,
       m.nome_contribuinte,
       m.codigo_receita_tributo,
       m.numero_referencia_tributo,
       m.codigo_divida_ativa,
       m.inscricao_estadual AS inscricao_estadual_tributo,
       m.numero_parcela_notificacao,
       m.exercicio,
       m.renavam,
       m.novo_renavam,
       m.placa,
       m.unidade_federativa,
       m.codigo_municipio,
       m.valor_receita_bruta_acumulada,
       m.valor_outras_entidades,
       m.valor_honorario,
       CASE WHEN m.id_parametro_pagamento_inss IS NOT NULL
            THEN (SELECT pi.codigo FROM korvo_rh.parametro_pagamento_inss pi
                   WHERE pi.id_parametro_pagamento_inss = m.id_parametro_pagamento_inss) END AS codigo_parametro_pag_inss,
       COALESCE(m.pagamento_fgts, 0) AS pagamento_fgts,
       m.id_fgts,
       m.numero_lacre_conect_social,
       m.digito_lacre_conect_social,
       m.codigo_rastreamento,
       m.reconhecimento_divida,
       m.codigo_motivo_alegacao,
       m.razao_social_pagador,
       m.tipo_pessoa_pagador,
       m.cnpj_cpf_pagador,
       m.razao_social_sacador,
       m.tipo_pessoa_sacador,
       m.cnpj_cpf_sacador,
       COALESCE(m.tipo_chave, f.tipo_chave) AS tipo_chave,
       COALESCE(m.chave_pix, f.chave_pix) AS chave_pix,
       m.pix_qrcode,
       t.observacao_pagfor AS informacao_pix,
       t.observacao_pagfor,
       t.data_vencimento AS data_vencimento_sem_formato,
       @DATA_VENCIMENTO@ AS data_vencimento,
       TO_CHAR(t.data_emissao, 'YYYYMMDD') AS data_emissao,
       TO_CHAR(t.data_desconto, 'YYYYMMDD') AS data_desconto,
       t.data_vencimento_original,
       t.data_desconto AS data_desconto1,
       CAST(:DATA_PAGAMENTO AS timestamp) AS data_pagamento_sem_formato,
       i.valor AS valor_bruto,
       COALESCE(t.despesas, 0) AS despesas,
       COALESCE(t.taxa_boleto, 0) AS taxa_boleto,
       COALESCE(t.multa, 0) AS multa,
       COALESCE(t.mora_diaria, 0) AS mora_diaria,
       COALESCE(t.abatimento, 0) AS abatimento,
       COALESCE(t.desconto, 0) AS desconto,
       t.tipo_desconto,
       COALESCE(t.desconto_diario, 0) AS desconto_diario,
       @DIAS@ AS dias_atraso,
       CASE WHEN t.data_baixa IS NULL THEN 0 ELSE 1 END AS titulo_liquidado
  FROM korvo_fin.item_pagamento_eletronico i
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = i.sequencial_titulo_pagar
  JOIN korvo_fin.titulo_pagar_modalidade m ON m.id_titulo_pagar_modalidade = i.id_titulo_pagar_modalidade
  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
  LEFT JOIN korvo_fin.banco bf ON bf.codigo_banco = COALESCE(m.codigo_banco_fornecedor, f.codigo_banco)
@DIGITOS@ WHERE i.sequencial_pagamento = CAST(:SEQUENCIAL_PAGAMENTO AS numeric)
)SQL");

    // A transfer pays another account of a company of the system: the destination company is the
    // payee and its code takes the supplier's place.
    QString transferencias = QStringLiteral(R"SQL(
SELECT CAST('T' AS varchar(1)),
       x.id_item_pagamento_transf,
       CAST(0 AS numeric),
       de.codigo_empresa,
       CAST(NULL AS numeric),
       CAST(x.id_item_pagamento_transf AS varchar),
       CAST(NULL AS varchar),
       CAST(NULL AS varchar),
       CAST(NULL AS varchar),
       x.modalidade_pagamento,
       CAST(NULL AS varchar),
       x.finalidade_doc,
       x.codigo_compensacao,
       CAST(NULL AS varchar),
       CAST(NULL AS varchar),
       CAST(NULL AS varchar),
       CAST(NULL AS text),
       CAST(NULL AS varchar),
       CAST(NULL AS varchar),
       de.razao_social,
       CAST('J' AS varchar),
       de.cgc,
       @CPF_EMPRESA_T@,
       de.razao_social,
       CAST('J' AS varchar),
       de.cgc,
       @CPF_EMPRESA_T@,
       TRIM(COALESCE(de.endereco, '') || COALESCE(', ' || de.numero, '')),
       de.bairro,
       de.cidade,
       de.uf,
       @CEP_EMPRESA_T@,
       CAST(NULL AS varchar),
       de.telefone,
       d.codigo_banco,
       d.codigo_agencia,
       d.digito_agencia,
       d.numero_conta,
       d.digito_conta,
       bd.nome,
       bd.codigo_ispb,
       x.tipo_conta,
       CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS numeric), CAST(NULL AS numeric),
       CAST(NULL AS numeric), CAST(NULL AS varchar), CAST(NULL AS numeric), CAST(NULL AS numeric), CAST(NULL AS numeric),
       CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS timestamp), CAST(NULL AS timestamp),
       CAST(NULL AS numeric), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar),
       CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar),
       CAST(0 AS numeric), CAST(0 AS numeric), CAST(NULL AS numeric), CAST(NULL AS varchar), CAST(0 AS numeric),
       CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar),
       CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar),
       CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar), CAST(NULL AS varchar),
       CAST(:DATA_PAGAMENTO AS timestamp), @DATA_VENCIMENTO_T@, CAST(NULL AS text), CAST(NULL AS text), CAST(NULL AS timestamp), CAST(NULL AS timestamp), CAST(:DATA_PAGAMENTO AS timestamp),
       x.valor, CAST(0 AS numeric), CAST(0 AS numeric), CAST(0 AS numeric), CAST(0 AS numeric), CAST(0 AS numeric), CAST(0 AS numeric), CAST(NULL AS varchar), CAST(0 AS numeric), 0, 0
  FROM korvo_fin.item_pagamento_transferencia x
  JOIN korvo_fin.conta_corrente d ON d.sequencial_conta_corrente = x.sequencial_conta_destino
  LEFT JOIN korvo_fis.empresa de ON de.codigo_empresa = d.codigo_empresa
  LEFT JOIN korvo_fin.banco bd ON bd.codigo_banco = d.codigo_banco
 WHERE x.sequencial_pagamento = CAST(:SEQUENCIAL_PAGAMENTO AS numeric)
)SQL");

    titulos.replace(QStringLiteral("@CPF_FORNECEDOR@"), cpfFornecedor)
        .replace(QStringLiteral("@CPF_FAVORECIDO@"), cpfFavorecido)
        .replace(QStringLiteral("@DATA_VENCIMENTO@"), dataVencimento)
        .replace(QStringLiteral("@CEP_FORNECEDOR@"), digitos(QStringLiteral("f.cep")))
        .replace(QStringLiteral("@DIGITOS@"), digitosTitulo)
        .replace(QStringLiteral("@DIAS@"), dias);
    transferencias.replace(QStringLiteral("@CPF_EMPRESA_T@"), cpfEmpresaT)
        .replace(QStringLiteral("@CEP_EMPRESA_T@"), digitos(QStringLiteral("de.cep")))
        .replace(QStringLiteral("@DATA_VENCIMENTO_T@"), dataVencimentoT);

    // The payment's count and total from the item tables alone, not a window over the wide rows:
    // the foreign keys give an item that names its title and modality, and a transfer that names
    // its destination account, exactly one row below each.
    const QString totais = QStringLiteral(R"SQL(
SELECT CAST(COUNT(*) AS numeric) AS qtd_pagamentos, SUM(Y.valor) AS valor_total
  FROM (SELECT i.valor
          FROM korvo_fin.item_pagamento_eletronico i
         WHERE i.sequencial_pagamento = CAST(:SEQUENCIAL_PAGAMENTO AS numeric)
           AND i.sequencial_titulo_pagar IS NOT NULL AND i.id_titulo_pagar_modalidade IS NOT NULL
        UNION ALL
        SELECT x.valor
          FROM korvo_fin.item_pagamento_transferencia x
         WHERE x.sequencial_pagamento = CAST(:SEQUENCIAL_PAGAMENTO AS numeric)
           AND x.sequencial_conta_destino IS NOT NULL) Y
)SQL");

    // Titles first, then transfers, each in its item's order. Each part is put in order on its own,
    // where the planner can sort the narrow item rows before the wide columns join them; a sort of
    // the wide rows of both would spill to disk and cost the statement enough to be compiled (JIT).
    // OFFSET 0 keeps the union a plain Append, which gives its parts whole and in the order
    // written, never interleaved by parallel workers. Around it, the modality's account type in
    // the two forms the layouts read it.
    return QStringLiteral(
                          "SELECT V.*,\n"
                          "       CASE WHEN V.tipo = 'D' AND V.dias_atraso > 0 THEN V.dias_atraso * V.mora_diaria ELSE 0 END AS valor_mora,\n"
                          "       LPAD(COALESCE(V.tipo_conta_modalidade, ''), 2, '0') AS tipo_conta_titulo_pagar,\n"
                          "       RIGHT(COALESCE(V.tipo_conta_modalidade, ''), 1) AS tipo_conta,\n"
                          "       CASE WHEN LENGTH(COALESCE(V.digito_conta_corrente, '')) > 1\n"
                          "            THEN V.conta_corrente || LEFT(V.digito_conta_corrente, LENGTH(V.digito_conta_corrente) - 1)\n"
                          "            ELSE V.conta_corrente END AS conta_corrente_hsbc,\n"
                          "       RIGHT(V.digito_conta_corrente, 1) AS digito_conta_corrente_hsbc\n"
                          "  FROM (SELECT U.*, S.qtd_pagamentos, S.valor_total\n"
                          "          FROM ((")
        + titulos + QStringLiteral(" ORDER BY i.sequencial_item_pagamento)\n UNION ALL\n (") + transferencias
        + QStringLiteral(" ORDER BY x.id_item_pagamento_transf)\n OFFSET 0) U\n         CROSS JOIN (") + totais
        + QStringLiteral(") S) V\n");
}

} // namespace korvo::host
