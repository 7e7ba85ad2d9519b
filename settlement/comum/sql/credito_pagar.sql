-- A supplier credit as the credit list and the identification show it: the credit, its supplier,
-- settlement type, return note (DOCUMENTO), the outgoing invoice's company and currency, what is
-- still to identify (VALOR_PENDENTE), its state. The caller puts its conditions and order in place
-- of the filter mark (alias c the credit, x the row).
SELECT x.*
  FROM (SELECT c.id_credito_pagar, c.data, c.codigo_fornecedor, c.codigo_tipo_baixa, c.valor, c.id_nota_devolucao,
               c.data_identificacao, c.usuario_identificacao,
               f.razao_social AS razao_social_fornecedor, tb.descricao AS descricao_tipo_baixa,
               nd.numero_nota_saida AS documento, ns.codigo_empresa, ns.codigo_indice, i.cifra AS cifra_indice,
               c.valor - COALESCE((SELECT sum(pf.valor_liquido)
                                     FROM korvo_fin.credito_pagar_identificado ci
                                     JOIN korvo_fin.pagamento_fatura pf ON pf.id_pagamento_fatura = ci.id_pagamento_fatura
                                    WHERE ci.id_credito_pagar = c.id_credito_pagar), 0) AS valor_pendente,
               CASE WHEN c.data_identificacao IS NULL THEN 'Pendente' ELSE 'Identificado' END AS situacao,
               CASE WHEN c.data_identificacao IS NOT NULL
                    THEN to_char(c.data_identificacao, 'DD/MM/YYYY') || ' - ' || c.usuario_identificacao END AS data_usuario_identificacao
          FROM korvo_fin.credito_pagar c
          LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = c.codigo_fornecedor
          LEFT JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = c.codigo_tipo_baixa
          LEFT JOIN korvo_mat.nota_devolucao nd ON nd.sequencial_nota_devolucao = c.id_nota_devolucao
          LEFT JOIN korvo_mat.nota_saida ns ON ns.sequencial_nota_saida = nd.sequencial_nota_saida
          LEFT JOIN korvo_fin.indice i ON i.codigo_indice = ns.codigo_indice) x
  JOIN korvo_fin.credito_pagar c ON c.id_credito_pagar = x.id_credito_pagar
 WHERE /*FILTRO*/
