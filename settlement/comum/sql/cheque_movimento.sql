-- Q_ChequeMovimento: the customers' cheques a payment transaction used.
SELECT /*PRG #0000*/ c.sequencial_cheque_pre, c.codigo_banco, c.codigo_agencia, c.numero_conta, c.numero_cheque,
       c.vencimento AS data_vencimento, c.data_baixa, c.codigo_cliente, c.codigo_empresa, c.valor, r.valor_liquido,
       c.valor_baixado, r.codigo_tipo_baixa, tb.descricao AS descricao_baixa, cl.razao_social AS razao_social_cliente,
       c.codigo_empenho
  FROM korvo_fin.cheque_pre c
  JOIN korvo_fin.transacao_pagar_cheques pc ON pc.sequencial_cheque_pre = c.sequencial_cheque_pre
  JOIN korvo_fin.recebimento_cheque_fatura r ON r.id_recebimento_cheque_fatura = pc.id_recebimento_cheque_fatura
                                           AND r.sequencial_cheque_pre = c.sequencial_cheque_pre
  JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = r.codigo_tipo_baixa
  LEFT JOIN korvo_fin.cliente cl ON cl.codigo_cliente = c.codigo_cliente
 WHERE pc.id_transacao_pagamento = :ID_PAGAMENTO_FATURA
   AND tb.tipo <> 'CD'
   AND EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_pagamento = pc.id_transacao_pagamento)
   AND korvo.permissao_empresa(c.codigo_empresa) = 1
 ORDER BY c.sequencial_cheque_pre, c.codigo_banco
