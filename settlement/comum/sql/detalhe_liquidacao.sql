-- Q_Detalhe: the payable titles a payment by financial offset paid, once each, with what the payment
-- rows settled of them. The payee is the customer that shares the title's supplier's entity.
WITH pagos AS (
  SELECT DISTINCT p.id_pagamento_fatura, p.sequencial_titulo_pagar, p.valor_liquido
    FROM korvo_fin.transacao_receber_pagar rp
    JOIN korvo_fin.transacao_pagar_efetuada e ON e.id_pagamento_fatura = rp.id_pagamento_fatura
                                             AND e.id_transacao_pagamento = rp.id_transacao_pagamento
    JOIN korvo_fin.pagamento_fatura p ON p.id_pagamento_fatura = e.id_pagamento_fatura
                                     AND p.sequencial_titulo_pagar = e.sequencial_titulo_pagar
   WHERE rp.id_transacao_pagamento = :id_transacao_pagamento
)
SELECT /*PRG# 3739*/ t.sequencial_especie_titulo AS codigo_especie, t.sequencial_titulo_pagar, t.numero_titulo,
       t.data_emissao, t.data_vencimento, cl.razao_social AS favorecido, t.valor, sum(pg.valor_liquido) AS valor_liquido,
       i.cifra
  FROM pagos pg
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = t.codigo_indice
  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
  LEFT JOIN LATERAL (SELECT c.razao_social FROM korvo_fin.cliente c
                      WHERE c.id_entidade = f.id_entidade ORDER BY c.codigo_cliente LIMIT 1) cl ON true
 GROUP BY t.sequencial_especie_titulo, t.sequencial_titulo_pagar, t.numero_titulo, t.data_emissao, t.data_vencimento,
          cl.razao_social, t.valor, i.cifra
 ORDER BY t.sequencial_titulo_pagar
