-- Q_Pagamento_Fatura: the payment rows of a payment without a bank movement: the row itself, or,
-- for a compensation with received cheques ("T") and a financial offset ("CD"), the rows its
-- transaction posted.
SELECT /* PRG # 3739 */ f.id_pagamento_fatura AS chave, CAST(0 AS numeric) AS sequencial_movimento_bancario, es.codigo_especie,
       t.numero_titulo, t.numero_titulo_banco, f.sequencial_titulo_pagar, t.codigo_empresa, t.codigo_fornecedor,
       CAST(substr(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), 1, 40) AS varchar(40)) AS descricao,
       f.valor_bruto, f.valor_liquido,
       COALESCE(f.acrescimo1, 0) + COALESCE(f.acrescimo2, 0) AS acrescimo,
       COALESCE(f.desconto1, 0) + COALESCE(f.desconto2, 0) AS desconto
  FROM korvo_fin.pagamento_fatura f
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar
  JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo
 WHERE korvo.permissao_empresa(t.codigo_empresa) = 1
   AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario eu
                WHERE eu.id_especie_titulo = t.sequencial_especie_titulo AND eu.usuario = :usuario)
   AND ((CAST(:Tipo AS varchar) NOT IN ('T', 'CD') AND f.id_pagamento_fatura = :id_pagamento_fatura)
        OR (CAST(:Tipo AS varchar) IN ('T', 'CD')
            AND f.id_pagamento_fatura IN (SELECT e.id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada e
                                           WHERE e.id_transacao_pagamento = :id_pagamento_fatura)))
 ORDER BY f.id_pagamento_fatura
