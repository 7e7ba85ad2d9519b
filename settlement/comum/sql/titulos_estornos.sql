-- Qr_TitulosEstornos: the titles of one reversal.
SELECT /* PRG # 3739 */ l.id_estorno_pagamento_titulo, t.sequencial_especie_titulo, es.codigo_especie, t.numero_titulo,
       CAST(substr(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), 1, 40) AS varchar(40)) AS razao_social,
       l.valor_bruto, COALESCE(l.acrescimo1, 0) + COALESCE(l.acrescimo2, 0) AS acrescimo,
       COALESCE(l.desconto1, 0) + COALESCE(l.desconto2, 0) AS desconto, l.valor_liquido, l.sequencial_titulo_pagar,
       l.id_estorno_pagamento, l.codigo_tipo_baixa, l.moeda_pagamento, l.data, l.id_titulo_pagar_modalidade,
       l.id_integracao_contabil, t.codigo_empresa, t.codigo_fornecedor
  FROM korvo_fin.estorno_pagamento_titulo l
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = l.sequencial_titulo_pagar
  LEFT JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo
 WHERE l.id_estorno_pagamento = :id_estorno_pagamento
 ORDER BY l.id_estorno_pagamento_titulo
