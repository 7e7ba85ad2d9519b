-- The default account of a settlement type for the local company, the company's own row before the
-- one for every company, with its bank and agency, and the configured currencies as "code-name".
SELECT /*PRG# 3739*/ COALESCE(cc.codigo_indice, cfg.moeda_nacional) AS codigo_indice, cc.numero_conta, cc.nome AS nome_conta, ag.codigo_agencia, ag.nome AS nome_agencia,
       b.codigo_banco, b.nome AS nome_banco,
       cfg.moeda_nacional || '-' || COALESCE(inac.descricao, '') AS moeda_nacional,
       CASE WHEN cfg.moeda_estrangeira1 IS NOT NULL THEN cfg.moeda_estrangeira1 || '-' || COALESCE(iest.descricao, '') END AS moeda_estrangeira1
  FROM korvo_fin.tipo_baixa_conta_default d
  JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = d.sequencial_conta_corrente
  LEFT JOIN korvo_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia
  LEFT JOIN korvo_fin.banco b ON b.codigo_banco = cc.codigo_banco
 CROSS JOIN korvo.config_korvo cfg
  LEFT JOIN korvo_fin.indice inac ON inac.codigo_indice = cfg.moeda_nacional
  LEFT JOIN korvo_fin.indice iest ON iest.codigo_indice = cfg.moeda_estrangeira1
 WHERE d.codigo_tipo_baixa = :codigo_tipo_baixa
   AND (d.codigo_empresa = :codigo_empresa OR d.codigo_empresa IS NULL)
 ORDER BY d.codigo_empresa NULLS LAST
 LIMIT 1
