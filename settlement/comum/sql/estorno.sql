-- Qr_Estorno: the movements reversals generated in a period, one row per reversal: its titles'
-- latest reversal in the period, titles not paid again since.
SELECT /* PRG # 3739 */ m.sequencial_conta_corrente, m.data, m.codigo_especie_movimento AS codigo_especie, m.documento, tb.tipo,
       tb.descricao AS descricao_baixa, hb.descricao AS historico_bancario,
       cc.numero_conta || '-' || COALESCE(cc.digito_conta, '') AS conta_corrente, cc.numero_conta, i.cifra, m.valor,
       m.sequencial_movimento_bancario, m.situacao, m.nominal, e.id_estorno_pagamento
  FROM korvo_fin.estorno_pagamento e
  JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = e.id_movimento_gerado
  JOIN korvo_fin.estorno_pagamento_titulo l ON l.id_estorno_pagamento = e.id_estorno_pagamento
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = l.sequencial_titulo_pagar
  LEFT JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente
  LEFT JOIN korvo_fin.historico_bancario hb ON hb.codigo_historico_bancario = m.codigo_historico
  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = l.moeda_pagamento
  LEFT JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = l.codigo_tipo_baixa
 WHERE NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = l.sequencial_titulo_pagar)
   AND CAST(l.data AS date) BETWEEN CAST(:DATA_INICIAL AS date) AND CAST(:DATA_FINAL AS date)
   AND e.id_estorno_pagamento = (SELECT max(l2.id_estorno_pagamento) FROM korvo_fin.estorno_pagamento_titulo l2
                                  WHERE l2.sequencial_titulo_pagar = l.sequencial_titulo_pagar
                                    AND CAST(l2.data AS date) BETWEEN CAST(:DATA_INICIAL AS date) AND CAST(:DATA_FINAL AS date))
   AND t.codigo_empresa = COALESCE(NULLIF(CAST(:CODIGO_EMPRESA AS numeric), 0), m.codigo_empresa)
 GROUP BY m.sequencial_conta_corrente, m.data, m.codigo_especie_movimento, m.documento, tb.tipo, tb.descricao, hb.descricao,
          cc.numero_conta, cc.digito_conta, i.cifra, m.valor, m.sequencial_movimento_bancario, m.situacao, m.nominal,
          e.id_estorno_pagamento
 ORDER BY m.data, m.sequencial_movimento_bancario
