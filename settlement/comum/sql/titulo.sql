-- Q_Titulo: the titles a bank movement paid.
SELECT /* PRG # 3739 */ p.sequencial_movimento_bancario AS chave, p.sequencial_movimento_bancario, es.codigo_especie,
       t.numero_titulo, t.numero_titulo_banco, p.sequencial_titulo_pagar, t.codigo_empresa, t.codigo_fornecedor,
       CAST(substr(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), 1, 40) AS varchar(40)) AS descricao,
       p.valor_bruto, p.valor_liquido,
       COALESCE(p.acrescimo1, 0) + COALESCE(p.acrescimo2, 0) AS acrescimo,
       COALESCE(p.desconto1, 0) + COALESCE(p.desconto2, 0) AS desconto,
       p.id_pagamento_titulo
  FROM korvo_fin.pagamento_titulo p
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
  JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo
  JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = p.codigo_tipo_baixa
 WHERE p.sequencial_movimento_bancario = :movimento
   AND tb.tipo <> 'CD'
   AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario eu
                WHERE eu.id_especie_titulo = t.sequencial_especie_titulo AND eu.usuario = :usuario)
 ORDER BY p.sequencial_titulo_pagar
