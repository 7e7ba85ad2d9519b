-- Q_Transacao: the work rows of the transaction with the columns its posted lines copy
-- (KORVO_FIN.TRANSACAO_TITULO_PAGAR, through Upd_Transacao).
SELECT /* PRG # 3739 */
       ttp.id_transacao_titulo_pagar, ttp.id_transacao_pagamento, ttp.sequencial_titulo_pagar, ttp.codigo_tipo_baixa,
       ttp.valor_bruto, ttp.valor_bruto2, ttp.acrescimo1, ttp.acrescimo2, ttp.desconto1, ttp.desconto2, ttp.valor_liquido,
       ttp.conta_acrescimo1, ttp.conta_acrescimo2, ttp.conta_desconto1, ttp.conta_desconto2, ttp.data,
       ttp.moeda_pagamento, ttp.valor_cotacao, ttp.valor_aberto, ttp.numero_recibo, ttp.observacao,
       t.numero_titulo, t.valor, t.codigo_indice, i.mascara,
       COALESCE(ttp.acrescimo1, 0) + COALESCE(ttp.acrescimo2, 0) AS acrescimos,
       COALESCE(ttp.desconto1, 0) + COALESCE(ttp.desconto2, 0) AS descontos
  FROM korvo_fin.temp_transacao_titulo_pagar ttp
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = ttp.sequencial_titulo_pagar
  JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo
  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = t.codigo_indice
 WHERE ttp.sequencial_titulo_pagar > 0
   AND ttp.id_transacao_pagamento = :ID_TRANSACAO_PAGAMENTO
   AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario eu
                WHERE eu.id_especie_titulo = t.sequencial_especie_titulo AND eu.usuario = :USUARIO)
   AND (CAST(:CHAVES AS numeric[]) IS NULL OR ttp.sequencial_titulo_pagar = ANY (CAST(:CHAVES AS numeric[])))
 ORDER BY ttp.id_transacao_titulo_pagar
