-- The posted payment row without a bank movement, for "&Modifica": its accounts, receipt number
-- and remark may change (Upd_Pagamento_Titulo3).
SELECT /*PRG# 3739*/
       temp_pagamento.id_pagamento_fatura, temp_pagamento.sequencial_titulo_pagar, temp_pagamento.codigo_tipo_baixa,
       temp_pagamento.data, temp_pagamento.valor_bruto, temp_pagamento.acrescimo1, temp_pagamento.acrescimo2,
       temp_pagamento.desconto1, temp_pagamento.desconto2, temp_pagamento.valor_liquido,
       temp_pagamento.valor_liquido AS valor_liquido_old,
       temp_pagamento.conta_acrescimo1, temp_pagamento.conta_acrescimo2, temp_pagamento.conta_desconto1,
       temp_pagamento.conta_desconto2, temp_pagamento.valor_cotacao, temp_pagamento.numero_recibo, temp_pagamento.observacao,
       temp_pagamento.origem, temp_pagamento.origem_lancamento, temp_pagamento.moeda_pagamento, temp_pagamento.usuario,
       temp_pagamento.data_criacao,
       temp_pagamento.valor_bruto AS valor_bruto2,
       es.codigo_especie, t.numero_titulo, t.numero_titulo_banco, t.codigo_empresa, t.data_vencimento, t.codigo_indice,
       c1.conta AS conta_ca1, c2.conta AS conta_ca2, d1.conta AS conta_cd1, d2.conta AS conta_cd2,
       c1.descricao AS descricao_conta_ca1, c2.descricao AS descricao_conta_ca2,
       d1.descricao AS descricao_conta_cd1, d2.descricao AS descricao_conta_cd2,
       i.mascara, t.valor,
       pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, CAST(current_date AS timestamp),
                                     CASE WHEN cfg.moeda_estrangeira1 IS NULL THEN 1 ELSE 0 END) AS valor_aberto,
       COALESCE(temp_pagamento.acrescimo1, 0) + COALESCE(temp_pagamento.acrescimo2, 0) AS acrescimos,
       COALESCE(temp_pagamento.desconto1, 0) + COALESCE(temp_pagamento.desconto2, 0) AS descontos,
       CASE WHEN t.codigo_indice = cfg.moeda_nacional OR t.codigo_indice = COALESCE(cfg.moeda_estrangeira1, 0)
              OR cfg.conta_moeda_internacional = 1 OR t.codigo_indice <> cfg.moeda_nacional
            THEN t.codigo_indice ELSE cfg.moeda_nacional END AS indice_vlr_aberto,
       CAST(substr(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), 1, 40) AS varchar(40)) AS descricao_titulo,
       t.valor_fechamento_cambio, t.data_fechamento_cambio
  FROM korvo_fin.pagamento_fatura temp_pagamento
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = temp_pagamento.sequencial_titulo_pagar
  JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo
 CROSS JOIN korvo.config_korvo cfg
  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = t.codigo_indice
  LEFT JOIN korvo_fis.conta_contabil c1 ON c1.codigo_conta_contabil = temp_pagamento.conta_acrescimo1
  LEFT JOIN korvo_fis.conta_contabil c2 ON c2.codigo_conta_contabil = temp_pagamento.conta_acrescimo2
  LEFT JOIN korvo_fis.conta_contabil d1 ON d1.codigo_conta_contabil = temp_pagamento.conta_desconto1
  LEFT JOIN korvo_fis.conta_contabil d2 ON d2.codigo_conta_contabil = temp_pagamento.conta_desconto2
 WHERE temp_pagamento.id_pagamento_fatura = :id_pagamento_fatura
   AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario eu
                WHERE eu.id_especie_titulo = t.sequencial_especie_titulo AND eu.usuario = :usuario)
