-- Q_Titulo_Compensacao of the offset detail: the receivable titles a payment by financial offset
-- settled, once each: the offset's lines (gross) and the receipts paired with the payment's rows (net).
WITH recebidos AS (
  SELECT DISTINCT ttr.id_transacao_titulo_receber, ttr.sequencial_titulo_receber, ttr.valor_bruto,
         rf.sequencial_recebimento_fatura, rf.valor_liquido
    FROM korvo_fin.transacao_receber_pagar rp
    JOIN korvo_fin.transacao_liquidacao l ON l.id_transacao_liquidacao = rp.id_transacao_liquidacao
    JOIN korvo_fin.transacao_baixas_efetuadas be ON be.id_transacao_liquidacao = l.id_transacao_liquidacao
                                                AND be.sequencial_recebimento_fatura = rp.sequencial_recebimento_fatura
    JOIN korvo_fin.transacao_titulo_receber ttr ON ttr.id_transacao_titulo_receber = be.id_transacao_titulo_receber
    JOIN korvo_fin.recebimento_fatura rf ON rf.sequencial_recebimento_fatura = be.sequencial_recebimento_fatura
                                        AND rf.sequencial_titulo_receber = ttr.sequencial_titulo_receber
   WHERE rp.id_transacao_pagamento = :id_transacao_pagamento
)
SELECT /*PRG# 3739*/ tr.sequencial_especie_titulo AS codigo_especie, tr.sequencial_titulo_receber, tr.numero_titulo,
       tr.data_emissao, tr.data_vencimento, c.razao_social AS favorecido, sum(r.valor_bruto) AS valor,
       sum(r.valor_liquido) AS valor_liquido, i.cifra
  FROM recebidos r
  JOIN korvo_fin.titulo_receber tr ON tr.sequencial_titulo_receber = r.sequencial_titulo_receber
  LEFT JOIN korvo_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente
  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = COALESCE(tr.codigo_indice, (SELECT k.moeda_nacional FROM korvo.config_korvo k))
 GROUP BY tr.sequencial_especie_titulo, tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao, tr.data_vencimento,
          c.razao_social, i.cifra
 ORDER BY tr.sequencial_titulo_receber
